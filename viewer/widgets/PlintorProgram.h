// SPDX-License-Identifier: MIT
// The film viewer's start after the single-instance rule: film master and control, main window,
// instructions from the channel, the TCP command port, the splash and the event loop.
#pragma once

#include <QString>
#include <QStringList>

class LocalChannelServer;

// The paths of a normal start: the installation folder from the machine settings (the program folder
// when empty), the properties files and VELM's options file in the user's data folder.
struct PlintorPaths;
PlintorPaths DefaultPlintorPaths();

// Before the application object: the usage after "-h"/"--help" (exit code 0), an unknown switch (the usage on
// standard error, exit code 2), no display for the window (a message, exit code 1). The exit code when the
// program ends here, else -1.
int CheckPlintorStart(const QStringList& arguments);
QString PlintorUsage();

// The viewer's own settings file, "QOR-Software/Plintor.conf" in the user's configuration folder (where
// QSettings keeps the settings of the organisation's program "Plintor").
QString PlintorSettingsFile();
// What the viewer takes from it, read through the door (a regular file of at most kMaxSettingsFileBytes):
// the TCP port of its command channel and the channel's idle time. A file refused keeps the defaults and is
// named with the reason in `refused`.
struct PlintorSettings {
    int tcpPort = 6000;
    int tcpIdleMs = 10000;
    QString refused;
};
PlintorSettings ReadPlintorSettings(const QString& fileName);

// Runs the viewer; the exit code of the event loop. The TCP port comes from the setting "TcpPort" of
// the viewer's settings group (default 6000).
int RunPlintor(const QStringList& arguments, LocalChannelServer& server);
