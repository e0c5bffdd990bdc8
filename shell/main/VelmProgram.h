// SPDX-License-Identifier: MIT
// The VELM program after its application object exists: message host, start of the modules, the main
// window and the event loop, and the exit code of the run.
#pragma once

#include <QStringList>

// Before the application object: "-h"/"--help" writes the usage and ends with 0; an unknown switch ends
// with the usage on standard error and exit code 2; a batch switch selects the minimal platform unless the
// environment names one already (an unattended run needs no display and draws nothing, so it also does
// without the system's fonts); a window start without a display ends with a message and exit code 1. Answers
// the exit code when the program ends here, else -1. SIGXFSZ is ignored from here on, so that a write past
// the file-size limit fails as a write error instead of ending the program.
int PrepareVelmStart(const QStringList& arguments);

// The usage text of the command line: switches, exit codes and where the user guide is.
QString VelmUsage();

// Runs VELM with the arguments after the program name and answers the exit code (see VelmExit). The command
// line is read once, and what was read decides the run: a batch run ends with its exit code.
int RunVelm(const QStringList& arguments);
