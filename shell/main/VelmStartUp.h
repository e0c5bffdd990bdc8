// SPDX-License-Identifier: MIT
// The main window's start-up in a fixed order (database, climate module, lookups, the project of the
// command line, the language file, the help), the batch run that follows it, the exit code and the end of
// the program.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class ClimateModule;
class ClimateSettingsServices;
class DatabaseConnection;
class ProjectCommands;
class QWidget;
class RunCommands;
class TDBdata;
class Tstan;
struct DatabaseServices;
struct DatabaseVersion;
struct ProgramContext;
struct TVelmParameters;

// Exit codes of the program; the first failure sets the code, later actions still run.
namespace VelmExit {
constexpr int Done = 0;
constexpr int StartUpFailed = 1; // database or language file
constexpr int NoProjectFile = 2; // a batch switch without an existing project file
constexpr int ProjectNotOpened = 3;
constexpr int CaseNotCalculated = 4; // blocked, stopped by the input check, run error, divergence, aborted
constexpr int SaveOrExportFailed = 5;
} // namespace VelmExit

// Runs the start-up once and keeps the program's exit code. A failed start or the end of a batch run
// quits the application. The window shown while the start waits for another program is named
// kStartWaitingName, its text kStartWaitingTextName.
class VelmStartUp {
public:
    static constexpr const char* kStartWaitingName = "StartWaiting";
    static constexpr const char* kStartWaitingTextName = "lblWaiting";

    // What the start-up uses of the main window.
    struct Services {
        QWidget& window; // disabled meanwhile, hidden in a batch run; owner of the messages
        const TVelmParameters& parameters;
        ProgramContext& context;
        Tstan& state;
        DatabaseConnection& database;
        DatabaseVersion& databaseVersion;
        DatabaseServices& databaseServices;
        TDBdata& lookups;
        ClimateSettingsServices& climateSettings;
        std::unique_ptr<ClimateModule>& climateModule; // made on the first start-up
        QString& fileToOpen;
        ProjectCommands& project;
        RunCommands& runs;
        // The window's hooks (see the main window).
        const std::function<bool(QString& languageFile)>& languageFileAvailable;
        const std::function<void(int exitCode)>& quitApplication;
        const std::function<void(const QString& line)>& standardOutput;
        // The window's own steps: the splash goes; the started window shows its logo, status bar and tree;
        // the help file is looked for; the post-processor menus are built.
        std::function<void()> closeSplash;
        std::function<void()> showStarted;
        std::function<void()> startHelpSystem;
        std::function<void()> buildPostProcMenus;
        // Why the recent-files list's settings file was not read (TReOpenList::Refused); empty when it was.
        QString recentFilesRefused;
    };

    explicit VelmStartUp(Services services);
    ~VelmStartUp();

    // The start-up's work; runs once (a second call does nothing).
    void Run();
    bool Started() const { return m_started; }
    // The start stopped (database or lookups): the program ends and writes nothing on its way out.
    bool Failed() const { return m_failed; }

    int ExitCode() const { return m_exitCode; }
    // Records a failure; only the first one counts.
    void SetExitCode(int code);
    // A line of a batch run's output (the hook, else the process's standard output).
    void WriteOutput(const QString& line);
    // Ends the application with the exit code (the hook, else the event loop, queued).
    void Quit();

private:
    bool LanguageFileAvailable(QString& languageFile) const;
    void ShowNotice(const QString& text);
    // A wait for another program while the database opens: a batch run says so once on its output, a
    // window start in a small window of its own, shown until the wait is over.
    void BeginWait(const QString& what);
    void EndWait();

    Services m_services;
    std::unique_ptr<QWidget> m_waitWindow; // while a start waits; a child of the main window
    int m_exitCode = VelmExit::Done;
    bool m_started = false;
    bool m_failed = false;
};
