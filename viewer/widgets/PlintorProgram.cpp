// SPDX-License-Identifier: MIT
// The film viewer's start after the single-instance rule: film master and control, main window,
// instructions from the channel, the TCP command port, the splash and the event loop.
#include "PlintorProgram.h"

#include "CalvaneInstruction.h"
#include "FileBounds.h"
#include "FilmParameterLibrary.h"
#include "IniSettingsFile.h"
#include "LocalChannel.h"
#include "MessageHost.h"
#include "PostProc.h"
#include "ProgramStart.h"
#include "RegistryReader.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TFormMainPlintor.h"
#include "TForm_GHLogo.h"
#include "TReOpenList.h"
#include "TextTranslation.h"
#include "ViewerPostProc.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

QString PlintorSettingsFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("QOR-Software/Plintor.conf"));
}

PlintorSettings ReadPlintorSettings(const QString& fileName)
{
    PlintorSettings settings;
    const IniSettingsRead read = ReadIniSettingsFile(fileName, kMaxSettingsFileBytes);
    settings.refused = read.refused;
    // As QSettings::value(...).toInt() read them: a value that is no number reads as 0.
    if (const auto port = read.values.constFind(QStringLiteral("TcpPort")); port != read.values.constEnd())
        settings.tcpPort = port->toInt();
    if (const auto idle = read.values.constFind(QStringLiteral("TcpIdleTimeoutMs"));
        idle != read.values.constEnd())
        settings.tcpIdleMs = idle->toInt();
    return settings;
}

PlintorPaths DefaultPlintorPaths()
{
    PlintorPaths paths;
    paths.programFolder = QCoreApplication::applicationDirPath();
    QString install;
    ReadRegistryString(QStringLiteral("Software\\QOR-Software\\VELM5"), QStringLiteral("InstDir"), install);
    paths.installFolder = install.isEmpty() ? paths.programFolder : install;
    paths.programPropertiesFile = QDir(paths.programFolder).filePath(QStringLiteral("plintor.kfg"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    paths.userPropertiesFile = QDir(data).filePath(QStringLiteral("VELM/VELM1D/Plintor.kfg"));
    paths.hostOptionsFile = QDir(data).filePath(QStringLiteral("VELM/VELM1D/VELM1.cfg"));
    return paths;
}

QString PlintorUsage()
{
    return QStringLiteral(
        "Usage: plintor [film file ...] [/Action=open|newdata|closed] [/CaseID=ID] [/NOMUTEX]\n"
        "Shows the films VELM writes. A viewer that runs already takes the films over and this start ends.\n"
        "  /Action=    what to do with the film: open (default), newdata or closed\n"
        "  /CaseID=    the case the film belongs to (VELM's process id, \"_\" and the case number)\n"
        "  /NOMUTEX    start a viewer of its own even when one runs\n"
        "  -h, --help  show this text and end\n"
        "Exit codes: 0 done; 1 no display for the window; 2 an unknown switch.\n"
        "The viewer is described in VELM's user guide (VELM_en.html beside the program velm).\n");
}

int CheckPlintorStart(const QStringList& arguments)
{
    return CheckProgramStart(QStringLiteral("Plintor"), arguments, PlintorUsage(), IsCalvaneSwitch, true);
}

int RunPlintor(const QStringList& arguments, LocalChannelServer& server)
{
    SetCollectMissing(false);
    TFilmMaster master;
    master.ReducedUnits = ReadFilmReducedUnits(QStringLiteral("SOFTWARE\\QOR-Software\\VELM5"));
    ScopedFilmMaster installedMaster(master);
    TFilmControl control(master);
    const PlintorPaths paths = DefaultPlintorPaths();
    // Tarmiel from the program's library folder: beside the program, else the "lib" folder next to it.
    for (const QString& candidate : { QDir(paths.programFolder).filePath(QStringLiteral("libTarmiel.so")),
             QDir(paths.programFolder).filePath(QStringLiteral("../lib/libTarmiel.so")) }) {
        if (QFileInfo::exists(candidate) && BindFilmParameterLibrary(candidate))
            break;
    }

    int code = 0;
    {
        // The post-processors of host 5; the list outlives the window whose items start them.
        TPostProcs postProcs;
        TFormMainPlintor window(paths, master, control);
        BuildViewerPostProcs(window, postProcs);
        server.SetHandler([&window](uint32_t channelCode, const QString& text) {
            if (channelCode == InstructionCode)
                window.ProcessInstructionText(text);
        });
        const PlintorSettings settings = ReadPlintorSettings(PlintorSettingsFile());
        // Each settings file refused by the door (a pipe, a device, a file past its bound) is said on the
        // error output and in one box, with what the program does instead; the files are kept as they are.
        QStringList told;
        const auto tell = [&told](const char* what, const QString& caption, const QString& refused,
                              const QString& instead) {
            if (refused.isEmpty())
                return;
            std::fprintf(stderr, "Plintor: %s is not read: %s\n", what, qPrintable(refused));
            told << TranslateText(caption) + u'\n' + refused + u'\n' + TranslateText(instead);
        };
        tell("its settings file", QStringLiteral("Plintor's settings file is not read:"), settings.refused,
            QStringLiteral(
                "Plintor starts with its default settings and keeps the file as it is. Replace it by a "
                "regular file or remove it."));
        tell("the recent-files list", QStringLiteral("The recent-files list is not read:"),
            window.RecentFiles() ? window.RecentFiles()->Refused() : QString(),
            QStringLiteral("Plintor starts with an empty list, does not save it and keeps the file as it is. "
                           "Replace it by a regular file or remove it."));
        tell("the machine settings file", QStringLiteral("The machine settings file is not read:"),
            MachineRegistryFileRefused(),
            QStringLiteral("Plintor starts with the default settings and keeps the file as it is. Replace it "
                           "by a regular file or remove it."));
        if (!told.isEmpty()) {
            const QString text = told.join(QStringLiteral("\n\n"));
            QTimer::singleShot(0, &window, [&window, text] {
                ShowMessageBox(&window, text, TranslateText(QStringLiteral("Warning")),
                    MessageStyle::Ok | MessageStyle::IconWarning);
            });
        }
        window.StartTcp(static_cast<quint16>(settings.tcpPort), settings.tcpIdleMs);

        AboutInfo info;
        info.version = QCoreApplication::applicationVersion();
        info.processId = QCoreApplication::applicationPid();
        std::unique_ptr<TForm_GHLogo> splash = ShowAboutForm(false, info);
        QCoreApplication::processEvents();
        QTimer::singleShot(1, [&splash] { CloseAboutForm(splash); });

        window.showMaximized();
        window.Start(arguments);
        code = QApplication::exec();
        server.SetHandler({});
        if (splash)
            CloseAboutForm(splash);
    }
    return code;
}
