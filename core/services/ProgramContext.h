// SPDX-License-Identifier: MIT
// Process-wide state that the records read and other parts of the program own: the current case and
// page, program-state flags, facts of the open project, the run's climate text and a settable clock.
#pragma once

#include "ScopedInstall.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class InputPage;
class TBauteil_LSR;
class TVariante_LSR;

// The values start neutral (no project, SI, defaults of a new project) so that code runs before their
// owners exist; each owner sets its value instead of keeping a copy of its own. The hooks ask the open
// project at the moment of the question, so their answers never go stale.
struct ProgramContext {
    // The current case and the first component of it (not owned). Set when a case becomes current
    // (its node action 0 and MakeCurrent) and when a project is created or opened.
    TVariante_LSR* currentCase = nullptr;
    TBauteil_LSR* currentComponent = nullptr;
    // Position of the current case in the project's case list, from 0.
    int currentCaseIndex = 0;
    // The input page docked in the main window's page panel, or none (owned by the shell).
    InputPage* currentInputPage = nullptr;
    // Help context of the selected project-tree node.
    int helpContextId = 0;

    // Full name of the open project file; empty for a new project. Set by the project document when it
    // opens, saves under a name or creates a project.
    QString projectFileName;
    // Set by changes of the project outside its records (project pictures); cleared when saving.
    bool forcedModified = false;

    // Text naming the exterior climate of the run: its summary lines joined by "; ". Set by the main window
    // before a run; read by the calculation set-up for the film header.
    QString runClimateDescription;
    // Run mode of the command line: 0 none, 1 run the current case ("-c"), 2 run all cases ("-C").
    int runMode = 0;

    // The options' heat-transfer form (0 coefficients, otherwise resistances); default of new options: 1.
    std::function<int()> heatTransferForm = [] { return 1; };
    // "VersionID" and "SystemUnitID" (0 SI, 1 IP) of the current project's root.
    std::function<int()> projectVersionId = [] { return 0; };
    std::function<int()> projectSystemUnitId = [] { return 0; };
    // Whether the current case's numerics have moisture transport on (default of a new case: on).
    std::function<bool()> moistureTransportOn = [] { return true; };
    // Local date and time of "now"; tests set a fixed one.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // The user's and the common application-data folders; empty takes "VELM/VELM1D" under the platform's
    // writable and shared data locations. Tests set folders of their own.
    QString userDataFolder;
    QString commonDataFolder;
};

// The context in use: the installed one, else a process-wide default.
ProgramContext& CurrentProgramContext();
// Installs a context (not owned; null puts the process-wide default back); returns the previously installed.
ProgramContext* SetProgramContext(ProgramContext* context);

// Installs a context for the lifetime of this object and puts the previous one back afterwards.
using ScopedProgramContext = ScopedInstall<ProgramContext, SetProgramContext>;

// Readers of the context in use. An emptied hook answers the neutral value.
TVariante_LSR* CurrentCase();
// The folder of the project file, without a trailing separator; empty for a new project.
QString ProjectFileFolder();
int OptionsHeatTransferForm();
int ProjectVersionId();
int ProjectSystemUnitId();
bool CurrentCaseMoistureTransport();
QDateTime ClockNow();
QDate ClockToday();
// The user's application-data folder, without a trailing separator; created when missing.
QString UserDataFolder();
// The application-data folder shared by the users of the machine, without a trailing separator; created
// when missing and the rights allow it.
QString CommonDataFolder();

// Docks the current input page, when there is one, into the shell's page panel; it fills the panel,
// scrolls when larger and becomes visible.
void ShowInputPage();

// The run mode given by the command-line switches after the project file: "-c" sets 1 while no mode is
// set, "-C" sets 2; any other argument leaves it. Letters are case-sensitive.
int RunModeFromArguments(const QStringList& arguments);
