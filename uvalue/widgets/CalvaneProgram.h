// SPDX-License-Identifier: MIT
// The U-value tool's start after the single-instance rule: window, instructions from the channel, event loop.
#pragma once

#include <QStringList>

class LocalChannelServer;

// Builds the window with the program's folders, hands the channel's instruction texts to it, loads and
// calculates the command line's cases and runs the event loop; the exit code of the loop.
int RunCalvane(const QStringList& arguments, LocalChannelServer& server);
