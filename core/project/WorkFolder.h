// SPDX-License-Identifier: MIT
// The per-process work folder that holds the result temp files of all cases, and the names of those files.
#pragma once

#include "FieldValues.h"
#include "ScopedInstall.h"

#include <QChar>
#include <QString>
#include <functional>

class TDocFile;

// The work folder cannot be named: its base is empty or relative, or the process id text is empty.
class EWorkFolder : public ERecordError {
public:
    using ERecordError::ERecordError;
};

// Where the work folder lies and how a file of it is deleted. The defaults: the process id of this
// process, the user's cache folder (the local application data), QFile::remove and a sleep of the calling
// thread. Tests set their own.
struct WorkFolderSettings {
    WorkFolderSettings();

    QString processIdText; // decimal
    QString localDataFolder; // absolute; the work folder lies below it
    std::function<bool(const QString& path)> deleteFile; // true when the file is gone
    std::function<void(int milliseconds)> wait;
};

// The settings in use: the installed ones, else process-wide defaults.
WorkFolderSettings& CurrentWorkFolderSettings();
// Installs settings (not owned; null puts the defaults back); returns the previously installed ones.
WorkFolderSettings* SetWorkFolderSettings(WorkFolderSettings* settings);
using ScopedWorkFolderSettings = ScopedInstall<WorkFolderSettings, SetWorkFolderSettings>;

// Letters of the result temp files.
inline constexpr QChar CourseFileLetter = u'V';
inline constexpr QChar ProfileFileLetter = u'P';
inline constexpr QChar MeasuredDataFileLetter = u'M';
inline constexpr QChar FilmFileLetter = u'F';
// Bytes of the head of the course, profile and measured-data files: the short string "@VELM" (length byte
// 5 and five characters), then a date-time stamp as a little-endian 8-byte double.
inline constexpr int ResultTempHeadBytes = 14;

// "<local data>/VELM/VELM1D/<process id>/", created (with missing parents) on every call, so that two
// running programs never share result files. Throws EWorkFolder when it cannot be named.
QString WorkFolder();
// WorkFolder() + letter + "_" + position + ".tmp"; the position of the case in the list counts from 0.
QString CaseResultFileName(QChar letter, int position);
// The file of the current case (CurrentProgramContext().currentCaseIndex).
QString ResultFileName(QChar letter);
// Tells the running post-processors that every case is closed, then deletes every file of the work folder
// (folders below it and anything outside it are never touched). A file that cannot be deleted is tried
// again 100 ms later, 21 attempts in all, and then left. False, with nothing deleted, when the work folder
// cannot be named.
bool ClearWorkFolder();
// Removes the work folders that programs which ended without cleaning up (killed, crashed) left beside
// this one: folders named by the id of a process that no longer runs. Folders of running processes and
// anything not named by a number stay. Returns how many were removed.
int RemoveStaleWorkFolders();
// Removes this process's work folder once it is empty (at the end of the program).
void RemoveEmptyWorkFolder();
// ClearWorkFolder, then for every case position below caseCount and the letters V, P, M and F the stream
// "<letter>_<position>" of the open compound document, where it exists, into CaseResultFileName.
void ImportResultStreams(TDocFile& document, int caseCount);
