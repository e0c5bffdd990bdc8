// SPDX-License-Identifier: MIT
// The material database: the stock file (built from the schema and the stock seed, read-only) and the
// user's own file (built from the schema) in one folder, reached through one process-wide connection.
#pragma once

#include "DatabaseVersion.h"
#include "ScopedInstall.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

// Fixed name of the stock file beside the user's file, and the user's file name when none is set.
QString StockDatabaseFileName();
QString DefaultUserDatabaseFileName();

// The longest path [byte, in the file system's encoding] through which the database (SQLite) opens a file:
// its file layer takes full paths of up to 512 bytes, and a database's path leaves room in them for its
// journal's name ("-journal"). The path counts as SQLite sees it: absolute, with its links resolved.
inline constexpr qsizetype kDatabasePathLimit = 504;

// The schema as built into the program.
QString DatabaseSchemaScript();

// Writes a new database file: the stock file is a copy of the one built from the schema and the stock seed
// when the program was built (built into it), the user's file is made from the schema in one transaction.
// Both carry the schema version. The file is written under a temporary name of its own and renamed at the
// end: an existing file is never overwritten and a failed build leaves no file. Builds of one file by
// several programs at once take turns through a lock file beside it ("<file>.lock"); what a killed
// build left is removed by the next. The messages give the cause first and the file last.
bool BuildStockDatabase(const QString& file, QString& error);
bool BuildUserDatabase(const QString& file, QString& error);

// What a start hears while it waits for another program (a build of a database file, a lock on one):
// `began` once, when the wait begins, with a line saying what it waits for and naming the file; `waiting`
// every few milliseconds meanwhile (a window lets its events run); `ended` once the wait is over. Any of
// them may be empty.
struct DatabaseWaitHooks {
    std::function<void(const QString& what)> began;
    std::function<void()> waiting;
    std::function<void()> ended;
};

// Waits while another program holds `file` locked against reading, as long as the driver would wait, with
// `hooks` told of the wait. False, with what the user is told (the lock named) in `locked`, when the file is
// still locked then; true when it can be read or fails for another reason (left to the open, which names
// it) or does not exist.
bool WaitWhileFileLocked(const QString& file, const DatabaseWaitHooks& hooks, QString& locked);

// One open material database. Normal mode: the user's file is the main database, the stock file is
// attached read-only as "stock", and temporary views named like the tables show the stock rows followed
// by the user's rows; writes name the user's table (WriteTable) and a write to a view or to the stock
// file fails. Super-user mode: the stock file alone, writable, under the plain table names.
class DatabaseConnection {
public:
    DatabaseConnection();
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Opens the user's file and the stock file beside it, building whichever is missing (or opening the one
    // that another program's start has built meanwhile, waiting while it builds). A file that is
    // not a database of this schema version, or a stock file older than the accepted version, is refused
    // with a message naming it; nothing is overwritten. Closes a connection that was open.
    // A stock file that cannot be read at all is kept as "<stock file>.damaged" and built again from the
    // seed (not in super-user mode); Notice() then says so. A file that another program holds locked longer
    // than the driver waits is not damaged: the open is refused with the lock named, and the file is left
    // where and as it is.
    // A wait for another program (its build of a file, its write to the user's file) is told to the hooks
    // of SetWaitHooks; a build lock is waited for while a program holds it. A lock file that no program holds
    // (no file lock taken on it, and no running program at the process it names) and that the start neither
    // takes nor removes refuses the build at once with the lock file named and what it is: a folder, a link
    // to a folder or to nothing, an empty file or one that is no lock, the lock of an ended process that
    // this user may not remove, a lock naming a process of another program.
    // A file whose path is longer than the database takes (kDatabasePathLimit; a user's file to be built,
    // less what the temporary name of its build adds) is refused before anything is built, with the path's
    // length and the limit.
    bool Open(const QString& userDatabaseFile, bool superUser, QString& error);
    // Who hears of the waits of Open (none by default).
    void SetWaitHooks(DatabaseWaitHooks hooks) { m_wait = std::move(hooks); }
    const DatabaseWaitHooks& WaitHooks() const { return m_wait; }
    // What the user should hear about the last successful Open: a stock file built again, a user's file
    // that cannot be written. Empty when there is nothing to tell.
    const QString& Notice() const { return m_notice; }
    void Close();
    bool IsOpen() const { return m_open; }
    bool SuperUserMode() const { return m_superUser; }
    const QString& UserFile() const { return m_userFile; }
    const QString& StockFile() const { return m_stockFile; }

    // The table that INSERT, UPDATE and DELETE statements name: "main." + table in normal mode (the
    // user's file), the table itself in super-user mode (the stock file).
    QString WriteTable(const QString& table) const;

    // The underlying connection (valid while open), and a new query on it for the SQL helpers.
    QSqlDatabase Database() const;
    QSqlQuery NewQuery() const;

    // Prepares `sql`, binds `values` to its "?" placeholders in order and executes it; the query is left
    // positioned before its first row. False with the database's message in `error` on failure.
    bool Execute(QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error) const;
    // Execute on a query of its own, for statements without a result.
    bool Execute(const QString& sql, const QVariantList& values, QString& error) const;

    // Runs a script statement by statement in one transaction (see RunSqlScript).
    bool RunScript(const QString& script, const QString& scriptName, QString& error);

private:
    bool OpenChecked(QString& error);
    bool OpenFile(const QString& file, bool readOnly, QString& error);
    bool CreateViews(QString& error);

    QString m_connectionName;
    QString m_userFile;
    QString m_stockFile;
    bool m_superUser = false;
    bool m_open = false;
    bool m_stockUnreadable = false; // the last OpenChecked failed reading the stock file
    bool m_stockLockHeld = false; // this connection holds the stock file's build lock
    QString m_notice;
    DatabaseWaitHooks m_wait;
};

// The connection in use; null until the application installs one.
DatabaseConnection* CurrentDatabase();
// Installs a connection (not owned; it must outlive its use) and returns the previous one.
DatabaseConnection* SetCurrentDatabase(DatabaseConnection* connection);

// Installs a connection for the lifetime of this object and puts the previous one back afterwards.
using ScopedDatabaseConnection = ScopedInstall<DatabaseConnection, SetCurrentDatabase>;
