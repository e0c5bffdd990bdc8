// SPDX-License-Identifier: MIT
// A program installed in a temporary folder: program, user and common data folders, machine settings,
// installation settings, program context, filer slot, message host, question switches and page settings
// of its own, so that no test sees what another left behind.
#pragma once

#include "GlobalSettings.h"
#include "MessageHost.h"
#include "PageFrame.h"
#include "ProgramContext.h"
#include "RegistryReader.h"
#include "TInfo.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class RootFixture : public ::testing::Test {
protected:
    RootFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        for (const char* folder : { "prog", "user", "common" })
            QDir().mkpath(dir.filePath(QLatin1String(folder)));
        global.programFile = Path("prog/VELM");
        context.userDataFolder = Path("user");
        context.commonDataFolder = Path("common");
        context.clock = [] { return QDateTime(QDate(2031, 5, 6), QTime(10, 0)); };
    }

    QString Path(const QString& relative) const { return dir.filePath(relative); }
    QString Path(const char* relative) const { return dir.filePath(QLatin1String(relative)); }
    QString ProgramFolder() const { return Path("prog") + u'/'; }

    // A value of the machine settings ("SOFTWARE/QOR-Software/VELM5" and the like as the group).
    void SetRegistry(const QString& group, const QString& name, const QString& value)
    {
        QSettings s(registryFile, QSettings::IniFormat);
        s.beginGroup(group);
        s.setValue(name, value);
    }
    // Writes the file. A rewrite always gets another modification time than the file had: QSettings keeps
    // the files it has read in a cache of the process and reads one again only when its size or its
    // modification time changed, and the file system's clock is coarse, so a rewrite of the same
    // size soon after the last one would otherwise be read as the old contents.
    void WriteFile(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(name).absolutePath());
        const QFileInfo before(name);
        const QDateTime previous = before.exists() ? before.lastModified() : QDateTime();
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        f.write(content);
        f.flush();
        if (previous.isValid() && QFileInfo(name).lastModified().msecsTo(previous) > -1000) {
            ASSERT_TRUE(f.setFileTime(previous.addSecs(1), QFileDevice::FileModificationTime));
        }
    }
    static QByteArray ReadFile(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString registryFile = dir.filePath(QStringLiteral("machine.ini"));
    ScopedMachineRegistryFile scopedRegistry { registryFile };
    GlobalSettings global;
    ScopedGlobalSettings scopedGlobal { global };
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    ScopedFilerSlot slot;
    UnitSystemScope si { 0 };
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    QuestionSwitches questions;
    ScopedQuestionOptions scopedQuestions { questions };
    PagePrintSettings page;
    ScopedPageSettings scopedPage { page };
};
