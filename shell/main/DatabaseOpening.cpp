// SPDX-License-Identifier: MIT
// Opening the material database at start.
#include "DatabaseOpening.h"

#include "DatabaseConnection.h"
#include "SqlHelpers.h"
#include "TextTranslation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// Picks the user's database file, checks the stock file in the same folder and only then opens the
// connection. OpenDatabase keeps a fixed order: close, choose the file, wait for locks, check the
// version, open. ReadStockVersion serves both the check before opening and the version reported
// afterwards.
DatabaseVersion ReadStockVersion(const QString& stockFile, QString* locked)
{
    DatabaseVersion v;
    if (locked)
        locked->clear();
    if (!QFileInfo(stockFile).isFile())
        return v;
    // addDatabase replaces an existing connection of the same name, so each read takes a new one.
    const QString name = QStringLiteral("velm-version-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // This block destroys the query and the handle before removeDatabase, which must not run
        // while either still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(stockFile);
        // Read-only, so that looking at the version can neither create nor change the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT Version_Nr, Stock_Nr FROM AA_Info"))) {
                // The last row counts, as when the main connection reads it.
                while (query.next()) {
                    // A NULL or non-numeric value becomes 0, which counts as read and is refused
                    // by the version check; -1 remains only when no row was read.
                    v.version = query.value(0).toInt();
                    v.stockNumber = query.value(1).toInt();
                }
            } else if (locked && IsDatabaseBusy(query.lastError())) {
                *locked = DatabaseLockedText(stockFile, query.lastError());
            }
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return v;
}

bool AcceptedDatabaseVersion(const DatabaseVersion& v)
{
    return v.version >= kMinimumDatabaseVersion && v.stockNumber >= kMinimumStockNumber;
}

bool OpenDatabase(bool tryProgramFolder, const QString& programFolder, const QString& databaseFile,
    bool superUser, DatabaseConnection& connection, QString& error, DatabaseVersion* opened)
{
    error.clear();
    // Closed first, so that every early return below leaves the connection closed.
    connection.Close();
    QString file;
    if (tryProgramFolder && !databaseFile.isEmpty()) {
        // Only the file name is kept: with program folder C:/app, D:/data/my.db is looked for as
        // C:/app/my.db, and D:/data/my.db is used when that is not a file.
        const QString beside = QDir(programFolder).filePath(QFileInfo(databaseFile).fileName());
        if (QFileInfo(beside).isFile())
            file = beside;
    }
    if (file.isEmpty() && !databaseFile.isEmpty()) {
        const QFileInfo info(databaseFile);
        if (info.isFile() || info.absoluteDir().exists())
            file = info.absoluteFilePath();
    }
    if (file.isEmpty()) {
        error = TranslateText(QStringLiteral("Database not found"));
        return false;
    }

    const QString stock = QFileInfo(file).absoluteDir().filePath(StockDatabaseFileName());
    // A file that another program holds locked is waited for once, as long as the driver waits, with the
    // wait told to the connection's hooks: it is refused with the lock named rather than waited for again by
    // the connection.
    const auto refuseLocked = [&error](const QString& locked) {
        error = TranslateText(QStringLiteral("Error during opening database")) + QLatin1Char('\n') + locked;
        return false;
    };
    QString locked;
    if (!WaitWhileFileLocked(stock, connection.WaitHooks(), locked))
        return refuseLocked(locked);
    if (!superUser && !WaitWhileFileLocked(file, connection.WaitHooks(), locked))
        return refuseLocked(locked);
    if (QFileInfo(stock).isFile()) {
        const DatabaseVersion v = ReadStockVersion(stock, &locked);
        // Tested before the version: a locked file also gives -1, which the next condition would
        // let through to the connection.
        if (!locked.isEmpty())
            return refuseLocked(locked);
        // An unreadable file is left to the connection, which names the reason.
        if (v.version >= 0 && !AcceptedDatabaseVersion(v)) {
            // The carriage return is passed as an argument, which keeps it out of the text to be
            // translated.
            error = TranslateFormat(
                QStringLiteral("Incompatible Version of Database.%sRequired is Version %d.%d!"),
                QStringLiteral("\r"), kMinimumDatabaseVersion, kMinimumStockNumber);
            return false;
        }
    }

    QString reason;
    if (!connection.Open(file, superUser, reason)) {
        error = TranslateText(QStringLiteral("Error during opening database")) + QLatin1Char('\n') + reason;
        connection.Close();
        return false;
    }
    // Read again after opening, because a stock file that was missing before is built by Open. A
    // failed read gives -1, -1 and does not change the result.
    if (opened)
        *opened = ReadStockVersion(connection.StockFile());
    return true;
}
