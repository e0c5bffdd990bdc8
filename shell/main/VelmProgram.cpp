// SPDX-License-Identifier: MIT
// The VELM program after its application object exists.
#include "VelmProgram.h"

#include "ConsoleMessageHost.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "GuideViewer.h"
#include "MessageHost.h"
#include "ProgramStart.h"
#include "ProgramStartUp.h"
#include "ScreenKeeper.h"
#include "TForm_Hauptfenster.h"
#include "TVELMDialog.h"
#include "TVelmParameters.h"
#include "TextTranslation.h"
#include "VelmCalculation.h"
#include "WidgetMessageHost.h"

#include <QApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

void WriteError(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

} // namespace

QString VelmUsage()
{
    return QStringLiteral(
        "Usage: velm [project file [switches]]\n"
        "Starts VELM and opens the project file. A run switch (-c, -C, -s or -f) makes an unattended run:\n"
        "no window is shown and no display is needed, and VELM ends when the actions are done.\n"
        "Switches (they count after an existing project file):\n"
        "  -c          calculate the current case\n"
        "  -C          calculate all cases (wins over -c)\n"
        "  -e          take the end of the calculation from the outdoor climate\n"
        "  -s          save the project after the run\n"
        "  -f          export the film after the run\n"
        "  -vMASK      export results as ASCII text; MASK is a row of 0 and 1 that selects the outputs\n"
        "              and holds at least one 1\n"
        "  -h, --help  show this text and end\n"
        "Exit codes:\n"
        "  0  done\n"
        "  1  start-up failed (database, language file, or no display for the window)\n"
        "  2  the command line cannot run: an unknown switch, or a run switch without an existing\n"
        "     project file\n"
        "  3  the project could not be opened\n"
        "  4  a case was not calculated\n"
        "  5  saving or exporting failed\n"
        "Messages go to standard error; progress and the names of the written files to standard output.\n"
        "User guide: %1\n")
        .arg(QDir(ProgramFolderBeforeStart()).filePath(QStringLiteral("VELM_en.html")));
}

int PrepareVelmStart(const QStringList& arguments)
{
    // A file that grows past the process's file-size limit (ulimit -f) is a failed write like a full disk:
    // ignored, the signal no longer ends the program without a word, and write(2) fails with EFBIG, which
    // the save and the exports report.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool batch = HasBatchSwitch(arguments);
    // A batch run shows and draws nothing: the platform without screen and without the system's fonts,
    // whose set-up would take longer than many a calculation step.
    if (batch && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    return CheckProgramStart(QStringLiteral("VELM"), arguments, VelmUsage(), IsVelmSwitch, !batch);
}

int RunVelm(const QStringList& arguments)
{
    QApplication::setApplicationName(QStringLiteral("VELM"));
    QApplication::setOrganizationName(QStringLiteral("QOR-Software"));
    const bool batch = HasBatchSwitch(arguments);
    ConsoleMessageHost console;
    std::unique_ptr<ScopedMessageHost> consoleScope;
    if (batch)
        consoleScope = std::make_unique<ScopedMessageHost>(console);
    else
        InstallWidgetMessageHost();

    // The command line is read here once and handed to the window: read again, a project name that stopped
    // being a file in between would drop the batch switches and leave a window program that never ends.
    const TVelmParameters parameters = TVelmParameters::FromArguments(arguments);
    // A batch switch needs an existing project file as first argument; the window would open empty.
    if (batch && parameters.ProjectFileName.isEmpty()) {
        WriteError(QStringLiteral("VELM: ")
            + TranslateText(QStringLiteral("A batch run needs an existing project file as first argument."))
            + (arguments.isEmpty() ? QString()
                                   : QStringLiteral(" (") + arguments.front() + QLatin1Char(')')));
        return VelmExit::NoProjectFile;
    }

    try {
        RunProgramStartUp([] { BindGridLibrary(); });
    } catch (const std::exception& e) {
        ShowMessageBox(nullptr, QString::fromUtf8(e.what()), QStringLiteral("VELM"),
            MessageStyle::Ok | MessageStyle::IconError);
        return VelmExit::StartUpFailed;
    }

    // The user guide in the system browser; a help context becomes the anchor "context-<n>".
    GuideContextHelp help(
        QDir(ProgramFileFolder()).filePath(QStringLiteral("VELM_en.html")), QStringLiteral("VELM"));
    ScopedContextHelp helpScope(help);
    WheelToArrowKeys wheel;
    qApp->installEventFilter(&wheel);
    ScreenKeeper screen;

    TForm_Hauptfenster window(parameters);
    InstallCalculationWindows(window);
    if (!window.Parameters().IsBatch)
        window.show();
    const int loop = QApplication::exec();
    return window.ExitCode() != VelmExit::Done ? window.ExitCode() : loop;
}
