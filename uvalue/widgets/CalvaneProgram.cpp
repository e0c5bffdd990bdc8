// SPDX-License-Identifier: MIT
// The U-value tool's start.
#include "CalvaneProgram.h"

#include "LocalChannel.h"
#include "TFormMainCalvane.h"
#include "TPropTrans.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

QString CalvaneCaseFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("VELM/Calvane"));
}

int RunCalvane(const QStringList& arguments, LocalChannelServer& server)
{
    // Untranslated texts are not collected in the tool.
    SetCollectMissing(false);
    CalvanePaths paths;
    paths.programFolder = QCoreApplication::applicationDirPath();
    paths.exchangeFolder = PostProcExchangeFolder();
    paths.caseFolder = CalvaneCaseFolder();
    paths.programIniFile = DefaultProgramIniFile();
    paths.userIniFile = DefaultUserIniFile();
    paths.hostOptionsFile = QDir(DefaultUserDataFolder()).filePath(QStringLiteral("VELM1.cfg"));
    TFormMainCalvane window(paths);
    server.SetHandler([&window](uint32_t code, const QString& text) {
        if (code == InstructionCode)
            window.ProcessInstructionText(text);
    });
    window.Start(arguments);
    window.show();
    const int code = QApplication::exec();
    server.SetHandler({});
    return code;
}
