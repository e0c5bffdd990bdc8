// SPDX-License-Identifier: MIT
// The per-process work folder and the result temp file names.
#include "WorkFolder.h"

#include "ApplicationShell.h"
#include "ProgramContext.h"
#include "TDocFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/types.h>

namespace {

// Names, fills and empties a folder private to one process, where each result file is addressed by
// a letter and a case position. The functions below take the base folder, process id, delete and
// wait calls from one shared settings object, reached through this pointer, which is not owned;
// null selects the process-wide defaults. Naming a file goes through WorkFolder, which checks the
// settings and creates the folder, while the cleanup functions at the end build paths themselves.
WorkFolderSettings* g_settings = nullptr;

// With the 100 ms pause, a file that cannot be deleted holds up the caller for about 2 s (20
// waits).
constexpr int kDeleteAttempts = 21; // one attempt and 20 retries
constexpr int kRetryDelay = 100; // [ms]

const QString kProgramFolder = QStringLiteral("VELM/VELM1D");

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

WorkFolderSettings::WorkFolderSettings()
    : processIdText(QString::number(QCoreApplication::applicationPid()))
    , localDataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
    , deleteFile([](const QString& path) { return QFile::remove(path); })
    , wait([](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); })
{
}

WorkFolderSettings& CurrentWorkFolderSettings()
{
    if (g_settings)
        return *g_settings;
    // Built on the first call that finds nothing installed, so the process id and cache folder are
    // read then.
    static WorkFolderSettings processSettings;
    return processSettings;
}

WorkFolderSettings* SetWorkFolderSettings(WorkFolderSettings* settings)
{
    WorkFolderSettings* previous = g_settings;
    g_settings = settings;
    return previous;
}

QString WorkFolder()
{
    const WorkFolderSettings& settings = CurrentWorkFolderSettings();
    // The folder is emptied file by file: an empty or relative base would put it below the current
    // directory, and an empty process id would make it the folder every program shares.
    if (settings.localDataFolder.isEmpty() || QDir::isRelativePath(settings.localDataFolder))
        throw EWorkFolder(QStringLiteral("The work folder needs an absolute base folder, not \"%1\"")
                              .arg(settings.localDataFolder));
    bool number = false;
    // Only the success flag matters: text such as "" or "../x" fails, so the id cannot lead the
    // path elsewhere.
    settings.processIdText.toLongLong(&number);
    if (!number)
        throw EWorkFolder(
            QStringLiteral("The work folder needs the process id, not \"%1\"").arg(settings.processIdText));
    // Base "/c" and id "4711" give "/c/VELM/VELM1D/4711"; cleanPath leaves no trailing slash, so
    // WithSlash adds the one that callers append file names to.
    const QString folder = QDir::cleanPath(
        QDir(settings.localDataFolder).filePath(kProgramFolder + QLatin1Char('/') + settings.processIdText));
    QDir().mkpath(folder);
    return WithSlash(folder);
}

QString CaseResultFileName(QChar letter, int position)
{
    return WorkFolder() + letter + QLatin1Char('_') + QString::number(position) + QStringLiteral(".tmp");
}

QString ResultFileName(QChar letter)
{
    return CaseResultFileName(letter, CurrentProgramContext().currentCaseIndex);
}

bool ClearWorkFolder()
{
    // Sent before the folder is named, so it goes out even when the function then returns false.
    Shell().NotifyPostProcsClosed();
    QString folder;
    try {
        folder = WorkFolder();
    } catch (const EWorkFolder&) {
        return false;
    }
    const WorkFolderSettings& settings = CurrentWorkFolderSettings();
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        for (int attempt = 1; attempt <= kDeleteAttempts; ++attempt) {
            if (settings.deleteFile(path))
                break;
            // No wait follows the last attempt; the loop moves on to the next file and the result
            // stays true.
            if (attempt < kDeleteAttempts)
                settings.wait(kRetryDelay);
        }
    }
    return true;
}

int RemoveStaleWorkFolders()
{
    const WorkFolderSettings& settings = CurrentWorkFolderSettings();
    if (settings.localDataFolder.isEmpty() || QDir::isRelativePath(settings.localDataFolder))
        return 0;
    QDir base(QDir(settings.localDataFolder).filePath(kProgramFolder));
    int removed = 0;
    for (const QString& name : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qlonglong pid = name.toLongLong(&number);
        // kill treats 0 and negative ids as process groups, and an id beyond pid_t would be
        // narrowed to another number, so such names are skipped.
        if (!number || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || name == settings.processIdText)
            continue;
        // kill(pid, 0) sends nothing; ESRCH says no process has the id. A process that runs, or that this
        // user may not signal, keeps its folder.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        // A folder removed only in part is not counted and stays for a later call.
        if (QDir(base.filePath(name)).removeRecursively())
            ++removed;
    }
    return removed;
}

void RemoveEmptyWorkFolder()
{
    const WorkFolderSettings& settings = CurrentWorkFolderSettings();
    if (settings.localDataFolder.isEmpty() || QDir::isRelativePath(settings.localDataFolder))
        return;
    // rmdir refuses a folder that still holds files. WorkFolder() is not used here because it
    // would create the folder again.
    QDir(QDir(settings.localDataFolder).filePath(kProgramFolder)).rmdir(settings.processIdText);
}

void ImportResultStreams(TDocFile& document, int caseCount)
{
    // Clearing first keeps files of earlier results from standing in for streams this document
    // lacks.
    ClearWorkFolder();
    for (int position = 0; position < caseCount; ++position)
        for (QChar letter : { CourseFileLetter, ProfileFileLetter, MeasuredDataFileLetter, FilmFileLetter })
            document.ExtractStream(
                letter + QLatin1Char('_') + QString::number(position), CaseResultFileName(letter, position));
}
