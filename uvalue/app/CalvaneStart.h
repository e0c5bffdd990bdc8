// SPDX-License-Identifier: MIT
// The U-value tool's command line before its application object exists.
#pragma once

#include <QString>
#include <QStringList>

// Before the application object: the usage after "-h"/"--help" (exit code 0), an unknown switch (the usage on
// standard error, exit code 2), no display for the window (a message, exit code 1). The exit code when the
// program ends here, else -1.
int CheckCalvaneStart(const QStringList& arguments);
QString CalvaneUsage();
