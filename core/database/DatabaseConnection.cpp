// SPDX-License-Identifier: MIT
// The material database connection: building, opening and checking the stock and user files.
#include "DatabaseConnection.h"

#include "FileSizeLimit.h"
#include "SqlHelpers.h"
#include "SqlScript.h"
#include "TextTranslation.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <functional>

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
    error = TranslateFormat(
        QStringLiteral("The database file \"%s\" cannot be read: %s"), NativeName(file), failure.text());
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
        error = TranslateFormat(
            QStringLiteral("The database file \"%s\" has schema version %d; this program reads version %d. "
                           "The file was left unchanged."),
            NativeName(file), found, kDatabaseSchemaVersion);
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
        error = TranslateFormat(
            QStringLiteral(
                "The stock database \"%s\" has version %d, stock %d; this program needs version %d, "
                "stock %d or later."),
            NativeName(file), version, stock, kMinimumDatabaseVersion, kMinimumStockNumber);
        return false;
    }
    return true;
}

// Writes a new database file through `write`, which fills the file it is given (a temporary name beside
// `file`, removed first) and says why it failed in `error`.
bool BuildDatabase(
    const QString& file, const std::function<bool(const QString&, QString&)>& write, QString& error)
{
    if (QFileInfo::exists(file)) {
        error = TranslateFormat(
            QStringLiteral("The database file \"%s\" exists already; it was left unchanged."),
            NativeName(file));
        return false;
    }
    // Written under a temporary name (a leftover of an interrupted build is ours to replace) and renamed
    // at the end, so that a failed build leaves no file that would be taken for a database.
    const QString partial = file + QStringLiteral(".partial");
    QFile::remove(partial);
    bool ok = write(partial, error);
    if (ok && !QFile::rename(partial, file)) {
        ok = false;
        error = TranslateFormat(QStringLiteral("cannot be renamed from \"%s\""), NativeName(partial));
    }
    if (!ok) {
        QFile::remove(partial);
        error = TranslateFormat(
            QStringLiteral("The database file \"%s\" cannot be built: %s"), NativeName(file), error);
    }
    return ok;
}

bool MissingScripts(const QString& file, QString& error)
{
    error = TranslateFormat(
        QStringLiteral("The database file \"%s\" cannot be built: its scripts are missing."),
        NativeName(file));
    return false;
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

bool BuildStockDatabase(const QString& file, QString& error)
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
        error);
}

bool BuildUserDatabase(const QString& file, QString& error)
{
    const QString schema = DatabaseSchemaScript();
    if (schema.isEmpty())
        return MissingScripts(file, error);
    return BuildDatabase(
        file,
        [&schema](const QString& partial, QString& reason) {
            return WriteDatabaseFile(
                partial, { schema }, { QStringLiteral("schema.sql") }, kDatabaseSchemaVersion, reason);
        },
        error);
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
        error = TranslateFormat(QStringLiteral("The database file \"%s\" cannot be opened: %s"),
            NativeName(file), database.lastError().text());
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
    m_open = OpenChecked(error);
    // The stock file holds only what the program ships: one that cannot be read is put aside and built
    // again from the seed, and the user is told. (A stock file of another version is refused instead: it
    // may belong to another installation.) The super-user maintains the stock file itself: never rebuilt.
    if (!m_open && m_stockUnreadable && !m_superUser) {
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
    if (!m_open) {
        Close();
        return false;
    }
    // A user's file that cannot be written (read-only file or folder) still shows every material; what
    // the user adds cannot be kept, and the user is told so now rather than at the first save.
    if (!m_superUser) {
        // A file that another program is writing just now (its lock outlasts the driver's wait) can be
        // written once it has finished: the user hears that it is busy, not that it cannot be written.
        QSqlQuery probe(Database());
        if (!probe.exec(QStringLiteral("BEGIN IMMEDIATE")))
            m_notice += (m_notice.isEmpty() ? QString() : QStringLiteral("\n"))
                + (IsDatabaseBusy(probe.lastError())
                        ? DatabaseBusyText(m_userFile)
                        : TranslateFormat(
                            QStringLiteral("The database file \"%s\" cannot be written (%s): materials and "
                                           "constructions you add or change cannot be saved."),
                            NativeName(m_userFile), probe.lastError().text()));
        else
            probe.exec(QStringLiteral("ROLLBACK"));
    }
    return true;
}

bool DatabaseConnection::OpenChecked(QString& error)
{
    if (!QFileInfo::exists(m_stockFile) && !BuildStockDatabase(m_stockFile, error))
        return false;
    if (m_superUser) {
        if (!OpenFile(m_stockFile, false, error))
            return false;
        QSqlDatabase database = Database();
        return CheckSchemaVersion(database, QStringLiteral("main"), m_stockFile, error);
    }

    if (!QFileInfo::exists(m_userFile) && !BuildUserDatabase(m_userFile, error))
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
            error = TranslateFormat(QStringLiteral("The database file \"%s\" cannot be opened: %s"),
                NativeName(m_stockFile), attach.lastError().text());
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
            error = TranslateFormat(QStringLiteral("The database file \"%s\" cannot be opened: %s"),
                NativeName(m_stockFile), query.lastError().text());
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
