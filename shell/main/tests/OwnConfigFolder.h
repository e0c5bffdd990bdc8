// SPDX-License-Identifier: MIT
// A test's own folder of user settings. QSettings takes its folders from the environment once, at its first
// use in the process: the variable alone would leave a case writing the user's real recent-files list, which
// cases running beside it share. The folder is therefore also set as QSettings' path of both formats.
#pragma once

#include <QSettings>
#include <QString>

inline void UseOwnConfigFolder(const QString& folder)
{
    qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
