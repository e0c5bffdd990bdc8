// SPDX-License-Identifier: MIT
// The main window's start-up in a fixed order (database, climate module, lookups, the project of the
// command line, the language file, the help), the batch run that follows it, the exit code and the end of
// the program.
#include "VelmStartUp.h"

#include "ClimateModule.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "DatabaseOpening.h"
#include "DatabaseServices.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "ProjectCommands.h"
#include "RegistryReader.h"
#include "RunCommands.h"
#include "SorvaneBinding.h"
#include "TBauteil_LSR.h"
#include "TClimateDataConnector.h"
#include "TInfo.h"
#include "TOberflacheUbergang_LSR.h"
#include "TPQTable.h"
#include "TVELMDialog.h"
#include "TVelmParameters.h"
#include "TextTranslation.h"
#include "Tstan.h"
#include "WarningList.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

// Said on the error output and in a box (in a batch run where the message host says it).
void TellSettingsNotRead(QWidget& window, const QString& what, const QString& caption, const QString& refused,
    const QString& instead)
{
    if (refused.isEmpty())
        return;
    std::fprintf(stderr, "VELM: %s is not read: %s\n", qPrintable(what), qPrintable(refused));
    ShowMessageBox(&window, TranslateText(caption) + u'\n' + refused + u'\n' + TranslateText(instead),
        TranslateText(QStringLiteral("Warning")), MessageStyle::Ok | MessageStyle::IconWarning);
}

} // namespace

VelmStartUp::VelmStartUp(Services services)
    : m_services(std::move(services))
{
}

VelmStartUp::~VelmStartUp() = default;

void VelmStartUp::Run()
{
    if (m_started)
        return;
    m_started = true;
    QWidget& window = m_services.window;
    const TVelmParameters& parameters = m_services.parameters;
    ProgramContext& context = m_services.context;
    // 1. Disabled meanwhile; hidden in a batch run.
    window.setEnabled(false);
    if (parameters.IsBatch)
        window.hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // 3. The database: the user's file named by the settings, else the one in the user's data folder.
    const GlobalSettings& settings = CurrentGlobalSettings();
    const QString databaseFile = settings.databaseFile.isEmpty()
        ? QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName())
        : settings.databaseFile;
    QString error;
    // Only the super-user mode writes the stock file; "DBEdit" merely offers a layer's material to the
    // user's database.
    DatabaseConnection& database = m_services.database;
    // Another program building the files or holding them locked keeps the start waiting: the user hears
    // what it waits for, and a window keeps painting meanwhile (without taking input).
    database.SetWaitHooks({
        .began = [this](const QString& what) { BeginWait(what); },
        .waiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
        .ended = [this] { EndWait(); },
    });
    bool ok = OpenDatabase(true, ProgramFileFolder(), databaseFile, settings.superUserMode == 2, database,
        error, &m_services.databaseVersion);
    database.SetWaitHooks({});
    // A stock file built again, a user's file that cannot be written: the program goes on, the user is told.
    if (ok && !database.Notice().isEmpty())
        ShowMessageBox(&window, database.Notice(), TranslateText(QStringLiteral("Warning")),
            MessageStyle::Ok | MessageStyle::IconWarning);

    // A settings file the door refused (a pipe, a device, a file past its bound) is said, with what the
    // program does instead; the file is kept as it is and never written.
    TellSettingsNotRead(window, QStringLiteral("the recent-files list"),
        QStringLiteral("The recent-files list is not read:"), m_services.recentFilesRefused,
        QStringLiteral(
            "VELM starts with an empty list, does not save it and keeps the file as it is. Replace it "
            "by a regular file or remove it."));
    TellSettingsNotRead(window, QStringLiteral("the machine settings file"),
        QStringLiteral("The machine settings file is not read:"), MachineRegistryFileRefused(),
        QStringLiteral("VELM starts with the default settings and keeps the file as it is. Replace it by a "
                       "regular file or remove it."));

    // 4. The climate module, whatever the database result (its catalogue comes from the open connection's
    // stock file); then the texts of quantities and checks.
    if (!m_services.climateModule) {
        m_services.climateModule
            = std::make_unique<ClimateModule>(LoadSorvaneBinding(ProgramFileFolder()), ClockToday().year());
        m_services.climateSettings.Config().SetProgramOptions(&m_services.state.Options());
        m_services.climateSettings.Config().SetHelpViewer([](int topic) {
            if (ContextHelp* help = InstalledContextHelp())
                help->ShowContext(topic);
        });
        m_services.climateSettings.InitClimateModule(m_services.databaseServices);
    }
    TranslateQuantityNames();
    TranslateInputCheckTexts();

    // 5. Lookups and the current component's defaults.
    if (ok) {
        // A database error is shown by the lookups' start itself.
        MessageInfo().Reset(&window);
        InstallSurfaceTransferDefaults(m_services.lookups, [&context]() -> TOberflacheUbergang_LSR* {
            return context.currentComponent ? &context.currentComponent->Surface : nullptr;
        });
        ok = StartDatabaseLookups(m_services.lookups, settings.languageId);
    }
    if (ok) {
        // The machine's projects folder, when one is set, is where the file dialogs begin.
        QString projects;
        if (ReadRegistryString(
                QStringLiteral("SOFTWARE\\QOR-Software\\VELM5"), QStringLiteral("Projects"), projects)
            && !projects.trimmed().isEmpty() && QFileInfo(projects.trimmed()).isDir())
            QDir::setCurrent(projects.trimmed());
        if (TBauteil_LSR* component = context.currentComponent)
            component->SetDefaultRainCoefficients();
    }

    // 6-7.
    QApplication::restoreOverrideCursor();
    m_services.closeSplash();
    if (!ok) {
        m_failed = true;
        SetExitCode(VelmExit::StartUpFailed);
        if (!error.isEmpty())
            ShowMessageBox(&window, error.left(250), TranslateText(QStringLiteral("Error")),
                MessageStyle::Ok | MessageStyle::IconError);
        // The remaining steps need the database: the program ends here.
        Quit();
        return;
    }
    window.setEnabled(true);
    if (!parameters.IsBatch) {
        window.raise();
        window.activateWindow();
    }
    m_services.showStarted();

    // 8. The project of the command line.
    if (!parameters.ProjectFileName.isEmpty()) {
        m_services.fileToOpen = parameters.ProjectFileName;
        if (!m_services.project.Open(false))
            SetExitCode(VelmExit::ProjectNotOpened);
    }

    // 9. Without its language file the program does not run.
    QString languageFile;
    if (!LanguageFileAvailable(languageFile)) {
        SetExitCode(VelmExit::StartUpFailed);
        ShowNotice(TranslateText(QStringLiteral("Translation File ")) + QLatin1Char('"') + languageFile
            + QLatin1Char('"') + QLatin1Char('\r') + TranslateText(QStringLiteral("is not available")));
        Quit();
        return;
    }

    // 10.
    m_services.startHelpSystem();

    // 11-12. Batch actions, then the end of a batch run. A project that did not open is not run.
    if (parameters.IsBatch) {
        if (m_exitCode == VelmExit::Done)
            m_services.runs.RunBatchActions();
        Quit();
        return;
    }
    if (!parameters.AsciiMask.isEmpty() || parameters.EndFromClimate)
        m_services.runs.RunBatchActions();

    // 13. Post-processors.
    m_services.buildPostProcMenus();
}

bool VelmStartUp::LanguageFileAvailable(QString& languageFile) const
{
    if (m_services.languageFileAvailable)
        return m_services.languageFileAvailable(languageFile);
    languageFile = SetLanguageFile(QString());
    if (languageFile.isEmpty())
        languageFile = CurrentGlobalSettings().languageFile;
    return !languageFile.isEmpty() && QFileInfo(languageFile).isFile();
}

void VelmStartUp::ShowNotice(const QString& text)
{
    ShowMessageBox(&m_services.window, text, m_services.window.windowTitle(), MessageStyle::Ok);
}

void VelmStartUp::BeginWait(const QString& what)
{
    if (m_services.parameters.IsBatch) {
        WriteOutput(what);
        return;
    }
    QWidget& window = m_services.window;
    auto notice
        = std::make_unique<QDialog>(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    notice->setObjectName(QString::fromLatin1(kStartWaitingName));
    notice->setWindowTitle(window.windowTitle());
    notice->setModal(false);
    auto* text = new QLabel(what, notice.get()); // owned by the notice
    text->setObjectName(QString::fromLatin1(kStartWaitingTextName));
    text->setWordWrap(true);
    // Wide enough for the sentence, tall enough for the wrapped lines of a long folder name.
    constexpr int kTextWidth = 460; // [px]
    text->setFixedSize(kTextWidth, text->heightForWidth(kTextWidth));
    auto* layout = new QVBoxLayout(notice.get()); // owned by the notice
    layout->addWidget(text);
    notice->adjustSize();
    notice->show();
    notice->raise();
    m_waitWindow = std::move(notice);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void VelmStartUp::EndWait()
{
    m_waitWindow.reset();
}

void VelmStartUp::SetExitCode(int code)
{
    if (m_exitCode == VelmExit::Done)
        m_exitCode = code;
}

void VelmStartUp::WriteOutput(const QString& line)
{
    if (m_services.standardOutput) {
        m_services.standardOutput(line);
        return;
    }
    const QByteArray bytes = line.toLocal8Bit();
    std::fprintf(stdout, "%s\n", bytes.constData());
    std::fflush(stdout);
}

void VelmStartUp::Quit()
{
    if (m_services.quitApplication) {
        m_services.quitApplication(m_exitCode);
        return;
    }
    // Queued: the event loop may not run yet when the start-up runs.
    QMetaObject::invokeMethod(
        qApp, [code = m_exitCode] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}
