// SPDX-License-Identifier: MIT
// The material database connection: building, opening and checking the stock and user files.
#include "DatabaseConnection.h"

#include "FileSizeLimit.h"
#include "SqlHelpers.h"
#include "SqlScript.h"
#include "TextTranslation.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DatabaseConnection* g_current = nullptr;
QAtomicInt g_connectionCounter;

const QString kDriver = QStringLiteral("QSQLITE");

QString NewConnectionName()
{
    return QStringLiteral("velm_database_") + QString::number(g_connectionCounter.fetchAndAddRelaxed(1));
}

QString ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString Quoted(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString NativeName(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

// The messages about a database file name the file last: a start-up message is shown cut to its first
// characters, and what went wrong and what to do must stay in them however long the user's folder is.
// `text` is translated and formatted with `args` followed by the file's name for its last "%s".
template <typename... Args> QString FileText(const char* text, const QString& file, const Args&... args)
{
    return TranslateFormat(QString::fromUtf8(text), args..., NativeName(file));
}

// Runs a statement on `database` and returns the first column of its first row; false when it fails.
bool QueryValue(QSqlDatabase& database, const QString& sql, QVariant& value, QSqlError& error)
{
    QSqlQuery query(database);
    if (!query.exec(sql)) {
        error = query.lastError();
        return false;
    }
    value = query.next() ? query.value(0) : QVariant();
    return true;
}

// Why `file` could not be read. A file that another program holds locked longer than the driver waits is
// not damaged: it is named with its lock and never counts as unreadable, so that it is neither set aside
// nor built again while the other program holds it. Any other failure (no database, damaged pages) sets
// `unreadable` when given.
void ReadFailure(const QSqlError& failure, const QString& file, QString& error, bool* unreadable)
{
    if (IsDatabaseBusy(failure)) {
        error = DatabaseLockedText(file, failure);
        return;
    }
    error = FileText("The database file cannot be read: %s. File: \"%s\"", file, failure.text());
    if (unreadable)
        *unreadable = true;
}

// The schema version of the file behind `schema` ("main" or "stock"); the file name in the message.
// `unreadable`, when given, is set when the file could not be read at all (damaged, or no database).
bool CheckSchemaVersion(QSqlDatabase& database, const QString& schema, const QString& file, QString& error,
    bool* unreadable = nullptr)
{
    QVariant version;
    QSqlError failure;
    if (!QueryValue(database, QStringLiteral("PRAGMA ") + schema + QStringLiteral(".user_version"), version,
            failure)) {
        ReadFailure(failure, file, error, unreadable);
        return false;
    }
    const int found = version.toInt();
    if (found != kDatabaseSchemaVersion) {
        error = FileText("The database file has schema version %d; this program reads version %d. File: "
                         "\"%s\" (left unchanged)",
            file, found, kDatabaseSchemaVersion);
        return false;
    }
    return true;
}

// The stock file must carry at least the accepted database version and stock number.
bool CheckStockVersion(
    QSqlDatabase& database, const QString& schema, const QString& file, QString& error, bool* unreadable)
{
    QSqlQuery query(database);
    if (!query.exec(
            QStringLiteral("SELECT Version_Nr, Stock_Nr FROM ") + schema + QStringLiteral(".AA_Info"))) {
        ReadFailure(query.lastError(), file, error, unreadable);
        return false;
    }
    int version = -1;
    int stock = -1;
    while (query.next()) {
        version = query.value(0).toInt();
        stock = query.value(1).toInt();
    }
    if (version < kMinimumDatabaseVersion || stock < kMinimumStockNumber) {
        error = FileText("The stock database has version %d, stock %d; this program needs version %d, stock "
                         "%d or later. File: \"%s\"",
            file, version, stock, kMinimumDatabaseVersion, kMinimumStockNumber);
        return false;
    }
    return true;
}

// Building a database file is one program's work at a time: a lock file beside the file serialises the
// builders of all programs (two starts on a fresh folder build the same files at once). A builder that
// died leaves a lock that its process no longer holds, which the next one takes at once; a lock older than
// kBuildLockStaleMs counts as left behind also where its process cannot be asked (another machine).
// A build takes well under a second; the wait gives a slow disk room.
constexpr int kBuildLockStaleMs = 120000;
constexpr int kBuildLockWaitMs = 180000;
constexpr unsigned long kBuildLockPollMs = 10;
// A lock file that no program holds and that is still there this long after it was first seen so is not
// being removed by another start just now, nor being written by a start that has just made it (each takes
// microseconds): it stays.
constexpr qint64 kUnheldLockMs = 1000;
// How long the driver waits for a file that another program holds locked before it gives up (its default,
// which the connection keeps).
constexpr int kLockedFileWaitMs = 5000;
constexpr unsigned long kLockedFilePollMs = 20;

QString BuildLockFileName(const QString& file)
{
    return file + QStringLiteral(".lock");
}

// The length [byte] of the path through which SQLite opens `file`: absolute, its links resolved (as SQLite
// resolves them), in the file system's encoding; a missing file counts by its folder.
qsizetype DatabasePathLength(const QString& file)
{
    const QFileInfo info(file);
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        const QString folder = info.absoluteDir().canonicalPath();
        path = folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
    }
    return QFile::encodeName(path).size();
}

// Why SQLite cannot take `file` (a longer path fails there with no more than "unable to open database
// file"): to open it, or, with `extra` bytes more for the temporary name of its build, to build it. Empty
// when it can.
QString DatabasePathProblem(const QString& file, qsizetype extra = 0)
{
    const qsizetype length = DatabasePathLength(file);
    const qsizetype limit = kDatabasePathLimit - extra;
    if (length <= limit)
        return {};
    return extra == 0
        ? FileText("The database file cannot be opened: its path is %d bytes long, and the database opens "
                   "files at paths of at most %d bytes. File: \"%s\"",
            file, length, limit)
        : FileText("The database file cannot be built: its path is %d bytes long, and the database builds "
                   "files at paths of at most %d bytes. File: \"%s\"",
            file, length, limit);
}

// Tells the hooks of a wait: `began` at the first poll, `waiting` at every poll, `ended` when it goes.
class WaitNotice {
public:
    WaitNotice(const DatabaseWaitHooks* hooks, QString what)
        : m_hooks(hooks)
        , m_what(std::move(what))
    {
    }
    ~WaitNotice()
    {
        if (m_began && m_hooks && m_hooks->ended)
            m_hooks->ended();
    }
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;
    void Waiting()
    {
        if (!m_hooks)
            return;
        if (!m_began) {
            m_began = true;
            if (m_hooks->began)
                m_hooks->began(m_what);
        }
        if (m_hooks->waiting)
            m_hooks->waiting();
    }

private:
    const DatabaseWaitHooks* m_hooks;
    QString m_what;
    bool m_began = false;
};

// Why the lock file at `lockFile` can never be a lock that a program holds, judged before the lock file is
// asked (a pipe there would stop the lock's own reading): empty when it is a file or missing.
QString UnusableLockReason(const QString& lockFile)
{
    const QFileInfo info(lockFile);
    if (info.isSymLink()) {
        if (!info.exists())
            return TranslateText(QStringLiteral("it is a link to a missing file"));
        if (info.isDir())
            return TranslateText(QStringLiteral("it is a link to a folder"));
        return info.isFile() ? QString()
                             : TranslateText(QStringLiteral("it is a link to something not a file"));
    }
    if (!info.exists())
        return {};
    if (info.isDir())
        return TranslateText(QStringLiteral("it is a folder"));
    return info.isFile() ? QString() : TranslateText(QStringLiteral("it is not a file"));
}

bool ProcessRunning(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Whether process `pid` runs the program that `application` names (a lock file gives the file name of its
// writer's executable): what the system tells of the process's executable, or of its name (cut to 15
// characters) where the executable is another user's to see. True while the process runs and neither can
// be read: it may be the writer.
bool RunsProgram(qint64 pid, const QString& application)
{
    if (!ProcessRunning(pid))
        return false;
    const QString program = QFileInfo(application).fileName();
    const QString proc = QStringLiteral("/proc/") + QString::number(pid);
    QString executable = QFileInfo(QFile::symLinkTarget(proc + QStringLiteral("/exe"))).fileName();
    if (!executable.isEmpty()) {
        // An executable replaced while it runs (a new build) is still the program that was started.
        executable.remove(QRegularExpression(QStringLiteral(" \\(deleted\\)$")));
        return executable == program;
    }
    QFile comm(proc + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return true;
    const QString name = QFile::decodeName(comm.readAll().trimmed());
    constexpr qsizetype kProcessNameLength = 15;
    return name.isEmpty() || name == program.left(kProcessNameLength);
}

// Whether a program holds the lock file at `lockFile` through the file lock that the lock file's holder
// takes on it (on this machine, and through file systems that pass file locks on). Unknown where that
// cannot be asked: the file cannot be read, or its file system takes no file locks.
enum class FileLockState { Held, Free, Unknown };

FileLockState FileLockOf(const QString& lockFile)
{
    // Not kept waiting by a pipe put there meanwhile.
    const int fd
        = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FileLockState::Unknown;
    FileLockState state = FileLockState::Unknown;
    struct stat status { };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // A shared lock, let go at once: it fails while a holder has its exclusive one.
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            state = FileLockState::Free;
            ::flock(fd, LOCK_UN);
        } else if (errno == EWOULDBLOCK) {
            state = FileLockState::Held;
        }
    }
    ::close(fd);
    return state;
}

// Holds the build lock of one database file.
class BuildLock {
public:
    BuildLock(const QString& file, const DatabaseWaitHooks* hooks)
        : m_file(file)
        , m_lock(BuildLockFileName(file))
        , m_hooks(hooks)
    {
        m_lock.setStaleLockTime(kBuildLockStaleMs);
    }
    bool Take(QString& error)
    {
        // Asked again every few milliseconds: a build is short, and a start that waits for one should go on
        // as soon as it is done (the lock file's own wait doubles its pauses up to seconds).
        const QDeadlineTimer deadline(kBuildLockWaitMs);
        WaitNotice notice(m_hooks,
            FileText(
                "Waiting for another program, which is building the database file. File: \"%s\"", m_file));
        QElapsedTimer unheld;
        for (;;) {
            if (const QString reason = UnusableLockReason(BuildLockFileName(m_file)); !reason.isEmpty())
                return Refuse(reason, error);
            if (m_lock.tryLock(0))
                return true;
            if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
                break;
            // The lock file's own try removes the lock of an ended process where it may: what stays and
            // that no program holds is named at once, not waited for. It is seen so for a moment first
            // (another start may be removing it, or its owner writing it), and no wait for another program
            // is told meanwhile: only a holder is waited for.
            if (const QString reason = NoHolderReason(); reason.isEmpty()) {
                unheld.invalidate();
                notice.Waiting();
            } else if (!unheld.isValid()) {
                unheld.start();
            } else if (unheld.hasExpired(kUnheldLockMs)) {
                return Refuse(reason, error);
            }
            QThread::msleep(kBuildLockPollMs);
        }
        error = m_lock.error() == QLockFile::LockFailedError
            ? FileText("The database file cannot be built: another program is building it and has not "
                       "finished in %d s. Close the other program, then start again. File: \"%s\"",
                m_file, kBuildLockWaitMs / 1000)
            : FileText(
                "The database file cannot be built: no lock file can be made in its folder. File: \"%s\"",
                m_file);
        return false;
    }

private:
    // What stands at the lock path, which the lock file's own try has neither taken nor removed, when no
    // program holds it: no file lock is taken on it, and the process it names, if any, has ended or runs
    // another program than the one the lock names (the lock of another user's ended start, a file that is
    // no lock, a lock naming a process of another program). Empty while a program may hold it: its file
    // lock is taken, or the program it names runs here (it may be taking it just now), or, where the file
    // lock cannot be asked or the lock is another machine's, until its stale time.
    QString NoHolderReason() const
    {
        const QString lockFile = BuildLockFileName(m_file);
        const QFileInfo info(lockFile);
        if (!info.isFile())
            return {};
        const FileLockState fileLock = FileLockOf(lockFile);
        if (fileLock == FileLockState::Held)
            return {};
        qint64 pid = 0;
        QString host;
        QString application;
        const bool known = info.isReadable() && m_lock.getLockInfo(&pid, &host, &application);
        const bool here = known && (host.isEmpty() || host == QSysInfo::machineHostName());
        if (here && RunsProgram(pid, application))
            return {};
        if (here && !ProcessRunning(pid))
            return TranslateFormat(QStringLiteral("it was left by process %d, which has ended"), pid);
        if (here)
            return TranslateFormat(QStringLiteral("its process %d does not hold it"), pid);
        if (fileLock == FileLockState::Free && !known) {
            const bool empty = info.size() == 0;
            if (info.isSymLink())
                return TranslateText(empty ? QStringLiteral("it is a link to an empty file")
                                           : QStringLiteral("it is a link to a file that is no lock"));
            return TranslateText(empty ? QStringLiteral("it is an empty file")
                                       : QStringLiteral("it is a file that is no lock"));
        }
        const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime()); // [ms]
        if (std::abs(age) <= kBuildLockStaleMs)
            return {};
        return TranslateFormat(
            QStringLiteral("it is older than %d s and no program here holds it"), kBuildLockStaleMs / 1000);
    }

    // The lock file's name comes early and its folder last: a start-up message is shown cut to its first
    // characters.
    bool Refuse(const QString& reason, QString& error) const
    {
        const QFileInfo lockFile(BuildLockFileName(m_file));
        error = TranslateFormat(QStringLiteral("The database's lock file \"%s\" cannot be taken or removed "
                                               "(%s). Remove it, then start again. Folder: \"%s\""),
            lockFile.fileName(), reason, NativeName(lockFile.absolutePath()));
        return false;
    }

    QString m_file;
    QLockFile m_lock;
    const DatabaseWaitHooks* m_hooks; // not owned; may be null
};

// The temporary names of builds of `file`: the file's name, a tag of the builder and ".partial" (with the
// driver's journal beside it while it writes).
QString PartialPattern(const QString& file)
{
    return QFileInfo(file).fileName() + QStringLiteral(".*partial*");
}

QAtomicInt g_partialCounter;

QString PartialName(const QString& file, int number)
{
    return file + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
        + QString::number(number) + QStringLiteral(".partial");
}

QString NewPartialName(const QString& file)
{
    return PartialName(file, g_partialCounter.fetchAndAddRelaxed(1));
}

// The bytes that the temporary name of the next build of `file` adds to its path (all of them ASCII).
qsizetype PartialNameExtra(const QString& file)
{
    return PartialName(file, g_partialCounter.loadRelaxed()).size() - file.size();
}

// Removes what builds of `file` left that did not finish (the builder was killed): only while the build lock
// is held, when no other build is running.
void RemoveLeftoverPartials(const QString& file)
{
    const QDir folder = QFileInfo(file).absoluteDir();
    for (const QString& name :
        folder.entryList({ PartialPattern(file) }, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
}

// What a build does when the file is there already: refused (the file is never overwritten), or taken as
// it is (another program built it while this one looked).
enum class Existing { Refused, Taken };

// How a build writes its file: through the database (its temporary name must be a path that SQLite takes),
// or as a copy.
enum class Writer { Database, Copy };

// Writes a new database file through `write`, which fills the file it is given (a temporary name of this
// build beside `file`) and says why it failed in `error`. With `lockHeld` the caller holds the build lock.
bool BuildDatabase(const QString& file, const std::function<bool(const QString&, QString&)>& write,
    Writer writer, Existing existing, bool lockHeld, const DatabaseWaitHooks* hooks, QString& error)
{
    const auto there = [&] {
        if (!QFileInfo::exists(file))
            return false;
        if (existing == Existing::Refused)
            error = FileText("The database file exists already; it was left unchanged. File: \"%s\"", file);
        return true;
    };
    if (there())
        return existing == Existing::Taken;
    if (writer == Writer::Database) {
        if (const QString problem = DatabasePathProblem(file, PartialNameExtra(file)); !problem.isEmpty()) {
            error = problem;
            return false;
        }
    }
    BuildLock lock(file, hooks);
    if (!lockHeld && !lock.Take(error))
        return false;
    // Another program may have built the file while this one waited for the lock.
    if (there())
        return existing == Existing::Taken;
    RemoveLeftoverPartials(file);
    // Written under a temporary name of its own and renamed at the end, so that a failed build leaves no
    // file that would be taken for a database.
    const QString partial = NewPartialName(file);
    bool ok = write(partial, error);
    if (ok) {
        QFile built(partial);
        if (!built.rename(file)) {
            // Only a builder that outlived its lock's stale time can have put the file there meanwhile.
            QFile::remove(partial);
            if (there())
                return existing == Existing::Taken;
            ok = false;
            error = TranslateFormat(
                QStringLiteral("the file built cannot be given its name (%s)"), built.errorString());
        }
    }
    if (!ok) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        error = FileText("The database file cannot be built: %s. File: \"%s\"", file, error);
    }
    return ok;
}

bool MissingScripts(const QString& file, QString& error)
{
    error = FileText("The database file cannot be built: its scripts are missing. File: \"%s\"", file);
    return false;
}

// The size [byte] of the database that `scripts` make, built in memory; 0 when they cannot be run there.
quint64 DatabaseSize(const QStringList& scripts, const QStringList& scriptNames)
{
    static QAtomicInt counter;
    const QString name
        = QStringLiteral("velm_database_size_") + QString::number(counter.fetchAndAddRelaxed(1));
    quint64 size = 0;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(kDriver, name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        if (database.open()) {
            QString error;
            bool ok = true;
            for (qsizetype i = 0; ok && i < scripts.size(); ++i)
                ok = RunSqlScript(database, scripts[i], scriptNames.value(i), error);
            QVariant pages;
            QVariant pageSize;
            QSqlError failure;
            if (ok && QueryValue(database, QStringLiteral("PRAGMA page_count"), pages, failure)
                && QueryValue(database, QStringLiteral("PRAGMA page_size"), pageSize, failure))
                size = quint64(std::max<qlonglong>(pages.toLongLong(), 0))
                    * quint64(std::max<qlonglong>(pageSize.toLongLong(), 0));
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return size;
}

// Writes the database of `scripts` into `file`. A write that the file-size limit stops leaves the driver
// with no more than "disk I/O error": the limit is named when the database cannot reach its size under it.
bool WriteScriptsDatabase(
    const QString& file, const QStringList& scripts, const QStringList& scriptNames, QString& error)
{
    if (WriteDatabaseFile(file, scripts, scriptNames, kDatabaseSchemaVersion, error))
        return true;
    if (const std::string limit = FileSizeLimitProblem(DatabaseSize(scripts, scriptNames)); !limit.empty())
        error = QString::fromStdString(limit);
    return false;
}

bool BuildStockFile(
    const QString& file, Existing existing, bool lockHeld, const DatabaseWaitHooks* hooks, QString& error)
{
    // The stock file was built from the schema and the seed when the program was built: a first start
    // copies it. The copy is the user's to write (the super-user maintains it).
    const QString builtIn = QStringLiteral(":/database/") + StockDatabaseFileName();
    if (!QFileInfo::exists(builtIn))
        return MissingScripts(file, error);
    return BuildDatabase(
        file,
        [&builtIn](const QString& partial, QString& reason) {
            QFile source(builtIn);
            if (!source.copy(partial)) {
                // A copy that the file-size limit stops leaves Qt without a reason of its own ("Unknown
                // error"): the limit is named when the file cannot reach the size of the built-in one.
                const std::string limit = FileSizeLimitProblem(quint64(std::max<qint64>(source.size(), 0)));
                reason = limit.empty() ? source.errorString() : QString::fromStdString(limit);
                return false;
            }
            return QFile::setPermissions(partial,
                QFile::permissions(partial) | QFileDevice::ReadOwner | QFileDevice::WriteOwner
                    | QFileDevice::ReadUser | QFileDevice::WriteUser);
        },
        Writer::Copy, existing, lockHeld, hooks, error);
}

bool BuildUserFile(const QString& file, Existing existing, const DatabaseWaitHooks* hooks, QString& error)
{
    const QString schema = DatabaseSchemaScript();
    if (schema.isEmpty())
        return MissingScripts(file, error);
    return BuildDatabase(
        file,
        [&schema](const QString& partial, QString& reason) {
            return WriteScriptsDatabase(partial, { schema }, { QStringLiteral("schema.sql") }, reason);
        },
        Writer::Database, existing, false, hooks, error);
}

} // namespace

QString StockDatabaseFileName()
{
    return QStringLiteral("VELM_Stock.sqlite");
}

QString DefaultUserDatabaseFileName()
{
    return QStringLiteral("VELM_User.sqlite");
}

QString DatabaseSchemaScript()
{
    return ReadResource(QStringLiteral(":/database/schema.sql"));
}

bool WaitWhileFileLocked(const QString& file, const DatabaseWaitHooks& hooks, QString& locked)
{
    locked.clear();
    if (!QFileInfo(file).isFile())
        return true;
    QSqlError held;
    const QString name = NewConnectionName();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(kDriver, name);
        database.setDatabaseName(file);
        // Asked without the driver's own wait, which would keep the program from saying what it waits for.
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        if (database.open()) {
            const QDeadlineTimer deadline(kLockedFileWaitMs);
            WaitNotice notice(&hooks,
                FileText(
                    "Waiting for another program, which holds the database file locked. File: \"%s\"", file));
            for (;;) {
                QSqlQuery query(database);
                if (query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))
                    || !IsDatabaseBusy(query.lastError()))
                    break;
                if (deadline.hasExpired()) {
                    held = query.lastError();
                    break;
                }
                notice.Waiting();
                QThread::msleep(kLockedFilePollMs);
            }
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (held.type() == QSqlError::NoError)
        return true;
    locked = DatabaseLockedText(file, held);
    return false;
}

bool BuildStockDatabase(const QString& file, QString& error)
{
    return BuildStockFile(file, Existing::Refused, false, nullptr, error);
}

bool BuildUserDatabase(const QString& file, QString& error)
{
    return BuildUserFile(file, Existing::Refused, nullptr, error);
}

DatabaseConnection::DatabaseConnection()
    : m_connectionName(NewConnectionName())
{
}

DatabaseConnection::~DatabaseConnection()
{
    Close();
}

QSqlDatabase DatabaseConnection::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery DatabaseConnection::NewQuery() const
{
    return QSqlQuery(Database());
}

bool DatabaseConnection::OpenFile(const QString& file, bool readOnly, QString& error)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(kDriver, m_connectionName);
    database.setDatabaseName(file);
    // URI names let the stock file be attached with "mode=ro".
    database.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                                        : QStringLiteral("QSQLITE_OPEN_URI"));
    if (!database.open()) {
        error = FileText(
            "The database file cannot be opened: %s. File: \"%s\"", file, database.lastError().text());
        return false;
    }
    QSqlQuery query(database);
    query.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    return true;
}

bool DatabaseConnection::Open(const QString& userDatabaseFile, bool superUser, QString& error)
{
    Close();
    const QFileInfo userInfo(userDatabaseFile);
    m_userFile = userInfo.absoluteFilePath();
    m_stockFile = userInfo.absoluteDir().filePath(StockDatabaseFileName());
    m_superUser = superUser;
    m_notice.clear();
    m_stockUnreadable = false;
    // A path that the database cannot take is refused before anything is built: the stock file (copied when
    // built) is opened, the user's file is built through the database when it is missing, then opened.
    QString tooLong = DatabasePathProblem(m_stockFile);
    if (tooLong.isEmpty() && !m_superUser)
        tooLong = DatabasePathProblem(
            m_userFile, QFileInfo::exists(m_userFile) ? 0 : PartialNameExtra(m_userFile));
    if (!tooLong.isEmpty()) {
        error = tooLong;
        return false;
    }
    m_open = OpenChecked(error);
    // The stock file holds only what the program ships: one that cannot be read is put aside and built
    // again from the seed, and the user is told. (A stock file of another version is refused instead: it
    // may belong to another installation.) The super-user maintains the stock file itself: never rebuilt.
    if (!m_open && m_stockUnreadable && !m_superUser) {
        Close();
        // Set aside and built again under the build lock: another program's start that found the same
        // file unreadable waits, then opens the file built again (looked at once more below).
        // Without the lock (a folder that cannot be written, for one) the file stays, and so does the reason.
        BuildLock lock(m_stockFile, &m_wait);
        QString lockProblem;
        if (lock.Take(lockProblem)) {
            m_stockLockHeld = true;
            m_stockUnreadable = false;
            m_open = OpenChecked(error);
            if (!m_open && m_stockUnreadable) {
                Close();
                const QString kept = m_stockFile + QStringLiteral(".damaged");
                QFile::remove(kept);
                if (QFile::rename(m_stockFile, kept)) {
                    const QString reason = error;
                    m_stockUnreadable = false;
                    m_open = OpenChecked(error);
                    if (m_open)
                        m_notice = TranslateFormat(
                            QStringLiteral("%s\nThe stock database was built again from the program's "
                                           "data; the damaged file is kept as \"%s\"."),
                            reason, NativeName(kept));
                }
            }
            m_stockLockHeld = false;
        }
    }
    if (!m_open) {
        Close();
        return false;
    }
    // A user's file that cannot be written (read-only file or folder) still shows every material; what
    // the user adds cannot be kept, and the user is told so now rather than at the first save.
    if (!m_superUser) {
        // A file that another program is writing just now (its lock outlasts the driver's wait) can be
        // written once it has finished: the user hears that it is busy, not that it cannot be written.
        // Asked without the driver's own wait, so that the wait is told to the hooks.
        QSqlQuery probe(Database());
        probe.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        bool writable = false;
        {
            const QDeadlineTimer deadline(kLockedFileWaitMs);
            WaitNotice notice(&m_wait,
                FileText("Waiting for another program, which is writing to the database file. File: \"%s\"",
                    m_userFile));
            while (!(writable = probe.exec(QStringLiteral("BEGIN IMMEDIATE")))
                && IsDatabaseBusy(probe.lastError()) && !deadline.hasExpired()) {
                notice.Waiting();
                QThread::msleep(kLockedFilePollMs);
            }
        }
        const QSqlError failure = probe.lastError();
        if (writable)
            probe.exec(QStringLiteral("ROLLBACK"));
        probe.exec(QStringLiteral("PRAGMA busy_timeout = ") + QString::number(kLockedFileWaitMs));
        if (!writable)
            m_notice += (m_notice.isEmpty() ? QString() : QStringLiteral("\n"))
                + (IsDatabaseBusy(failure)
                        ? DatabaseBusyText(m_userFile)
                        : FileText("The database file cannot be written (%s): materials and constructions "
                                   "you add or change cannot be saved. File: \"%s\"",
                            m_userFile, failure.text()));
    }
    return true;
}

bool DatabaseConnection::OpenChecked(QString& error)
{
    // A file that another program built meanwhile is taken as it is.
    if (!QFileInfo::exists(m_stockFile)
        && !BuildStockFile(m_stockFile, Existing::Taken, m_stockLockHeld, &m_wait, error))
        return false;
    if (m_superUser) {
        if (!OpenFile(m_stockFile, false, error))
            return false;
        QSqlDatabase database = Database();
        return CheckSchemaVersion(database, QStringLiteral("main"), m_stockFile, error);
    }

    if (!QFileInfo::exists(m_userFile) && !BuildUserFile(m_userFile, Existing::Taken, &m_wait, error))
        return false;
    if (!OpenFile(m_userFile, false, error))
        return false;
    QSqlDatabase database = Database();
    if (!CheckSchemaVersion(database, QStringLiteral("main"), m_userFile, error))
        return false;
    QSqlQuery attach(database);
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS stock"));
    QUrl uri = QUrl::fromLocalFile(m_stockFile);
    uri.setQuery(QStringLiteral("mode=ro"));
    attach.addBindValue(uri.toString(QUrl::FullyEncoded));
    if (!attach.exec()) {
        if (IsDatabaseBusy(attach.lastError())) {
            error = DatabaseLockedText(m_stockFile, attach.lastError());
        } else {
            error = FileText("The database file cannot be opened: %s. File: \"%s\"", m_stockFile,
                attach.lastError().text());
            m_stockUnreadable = true;
        }
        return false;
    }
    attach.finish();
    return CheckSchemaVersion(database, QStringLiteral("stock"), m_stockFile, error, &m_stockUnreadable)
        && CheckStockVersion(database, QStringLiteral("stock"), m_stockFile, error, &m_stockUnreadable)
        && CreateViews(error);
}

QString DatabaseConnection::WriteTable(const QString& table) const
{
    return m_superUser ? table : QStringLiteral("main.") + table;
}

// For every table of the user's file a temporary view of the same name shows the stock rows and then the
// user's rows. Views cannot be written, so a write that does not name the user's table is refused.
bool DatabaseConnection::CreateViews(QString& error)
{
    QSqlDatabase database = Database();
    QSqlQuery query(database);
    QStringList tables;
    if (!query.exec(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT "
                                   "LIKE 'sqlite_%' ORDER BY name"))) {
        error = query.lastError().text();
        return false;
    }
    while (query.next())
        tables.append(query.value(0).toString());
    for (const QString& table : tables) {
        const QString t = Quoted(table);
        if (!query.exec(QStringLiteral("CREATE TEMP VIEW ") + t + QStringLiteral(" AS SELECT * FROM stock.")
                + t + QStringLiteral(" UNION ALL SELECT * FROM main.") + t)) {
            error = FileText("The database file cannot be opened: %s. File: \"%s\"", m_stockFile,
                query.lastError().text());
            return false;
        }
    }
    return true;
}

void DatabaseConnection::Close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
}

bool DatabaseConnection::Execute(
    QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error) const
{
    if (!query.prepare(sql)) {
        error = query.lastError().text();
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    return true;
}

bool DatabaseConnection::Execute(const QString& sql, const QVariantList& values, QString& error) const
{
    QSqlQuery query = NewQuery();
    return Execute(query, sql, values, error);
}

bool DatabaseConnection::RunScript(const QString& script, const QString& scriptName, QString& error)
{
    QSqlDatabase database = Database();
    return RunSqlScript(database, script, scriptName, error);
}

DatabaseConnection* CurrentDatabase()
{
    return g_current;
}

DatabaseConnection* SetCurrentDatabase(DatabaseConnection* connection)
{
    DatabaseConnection* previous = g_current;
    g_current = connection;
    return previous;
}
