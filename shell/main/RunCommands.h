// SPDX-License-Identifier: MIT
// The main window's run commands: the checks before a run, Run, Run with Film and Run all, the end of the
// period from the climate file, and what is launched on a case's results (graphs, status, film, exports,
// measured data, post-processors).
#pragma once

#include "CalculationLauncher.h"

#include <QString>
#include <functional>

class Daten_Typ;
class ProjectCommands;
class ProjectTree;
class QMainWindow;
class TPostProcs;
class Tstan;
struct ExportFormat;
struct ProgramContext;
struct TVelmParameters;

// Runs the current case (or every case) through the calculation window the services name. In a batch run
// nothing is asked: failures set the exit code and progress and file lines go to the batch output.
class RunCommands {
public:
    // What the run commands use of the main window.
    struct Services {
        QMainWindow& window; // owner of the calculation window and the dialogs; its status bar
        Daten_Typ& document;
        Tstan& state;
        ProgramContext& context;
        const TVelmParameters& parameters;
        ProjectTree& tree;
        ProjectCommands& project; // the save after a run
        TPostProcs& postProcs;
        const CalculationWindow& calculationWindow;
        const CalculationWindow& filmWindow;
        // The target of Export Film, when set (see the main window).
        const std::function<QString(const QString& filter, const QString& suffix)>& chooseFilmExportFileName;
        // Records a failure of an unattended run as the exit code (only the first one counts); writes a
        // line of a batch run's output.
        std::function<void(int exitCode)> setExitCode;
        std::function<void(const QString& line)> writeOutput;
        // After a run of the current case: the status bar and the pages that show results.
        std::function<void()> caseRun;
    };

    explicit RunCommands(Services services);

    // The export format of the ASCII exports as the program state holds it.
    static ExportFormat ExportFormatOf(const Tstan& state);

    // The checks before the current case is run (see the message object for a stored stop). `caseLabel`,
    // when given, heads the message of refused inputs (a run of several cases names the case).
    bool CheckRun(bool askOverwrite, const QString& caseLabel = QString());
    // `interactive`: called from the menu or tool bar, which enables the questions.
    void Run(bool interactive);
    void RunWithFilm(bool interactive);
    void RunAll(bool interactive);
    // The actions of the command line after start-up: run, end from the climate file, save and exports.
    void RunBatchActions();
    // "-e" on the current case: its exterior climate file's last line gives the hours of the period.
    bool SetEndFromClimateFile();
    // Unattended exports of the current case after a run; false when an export was wanted and failed.
    bool ExportAsciiUnattended();
    bool ExportFilmUnattended() { return ExportFilm(false); }

    // Launched on the current case's results.
    void ShowRunStatus();
    void SelectQuickGraphs();
    void ShowResultGraphs();
    void ViewFilm();
    void StartPostProcessor(int index);
    void EditMeasuredData();
    bool ExportAscii(bool interactive);
    // Copies the current case's film result file to a ".fid" (".fex" for the older layout) target: the
    // chosen one, or in a batch run the project file's name with "_" and the case position. False when
    // there was no film, the dialog was cancelled or the copy failed.
    bool ExportFilm(bool interactive);

private:
    // One calculation of the current case through `window`; shared by Run and Run with Film.
    void RunCurrentCase(bool interactive, const CalculationWindow& window);
    CalculationOutcome CallCalculation(const CalculationWindow& window, bool moreCasesFollow);
    void ReportCaseFailure(const QString& reason);
    // A failure of the command line's actions becomes the exit code; what the user runs in the window
    // reports through its messages only, and the window program that the user closes ends with 0.
    void SetExitCode(int code);
    void NotifyNewData(int caseId);
    void ShowError(const QString& text);

    Services m_services;
    bool m_unattended = false; // the command line's actions are running
    bool m_lastRunCompleted = true; // the last run of the current case reached the end of its period
};

// The target of a batch film export: the project file's name with "_" and the case position before the
// extension ".fid" (".fex" for a film of the older layout), in the project's folder; a dot in a folder name
// stays where it is.
QString BatchFilmFileName(const QString& projectFileName, int casePosition, bool fexLayout);
