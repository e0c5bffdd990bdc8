// SPDX-License-Identifier: MIT
// The VELM program after its application object exists.
#include "VelmProgram.h"

#include "ConsoleMessageHost.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MessageHost.h"
#include "ProgramStartUp.h"
#include "TForm_Hauptfenster.h"
#include "TVELMDialog.h"
#include "VELMTranslator.h"
#include "VelmCalculation.h"
#include "WidgetMessageHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The program's user guide in the system browser; a help context becomes the anchor "context-<n>".
class BrowserHelp final : public ContextHelp {
public:
    void ShowContext(int helpContext) override
    {
        const QString guide = QDir(ProgramFileFolder()).filePath(QStringLiteral("VELM_en.html"));
        if (!QFileInfo(guide).isFile()) {
            ShowMessageBox(nullptr,
                TranslateText(QStringLiteral("Help-File not found")) + QLatin1Char('\r') + guide,
                QStringLiteral("VELM"), MessageStyle::Ok | MessageStyle::IconWarning);
            return;
        }
        QUrl url = QUrl::fromLocalFile(guide);
        if (helpContext > 0)
            url.setFragment(QStringLiteral("context-") + QString::number(helpContext));
        QDesktopServices::openUrl(url);
    }
};

void WriteError(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

} // namespace

void PrepareVelmPlatform(const QStringList& arguments)
{
    if (HasBatchSwitch(arguments) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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

    // A batch switch needs an existing project file as first argument; the window would open empty.
    if (batch && TVelmParameters::FromArguments(arguments).ProjectFileName.isEmpty()) {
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

    BrowserHelp help;
    ScopedContextHelp helpScope(help);
    WheelToArrowKeys wheel;
    qApp->installEventFilter(&wheel);

    TForm_Hauptfenster window(arguments);
    InstallCalculationWindows(window);
    if (!window.Parameters().IsBatch)
        window.show();
    const int loop = QApplication::exec();
    return window.ExitCode() != VelmExit::Done ? window.ExitCode() : loop;
}
