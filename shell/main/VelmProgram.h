// SPDX-License-Identifier: MIT
// The VELM program after its application object exists: message host, start of the modules, the main
// window and the event loop, and the exit code of the run.
#pragma once

#include <QStringList>

// Before the application object: the display platform of an unattended run. A batch switch selects the
// offscreen platform unless the environment names one already.
void PrepareVelmPlatform(const QStringList& arguments);

// Runs VELM with the arguments after the program name and answers the exit code (see VelmExit).
int RunVelm(const QStringList& arguments);
