// SPDX-License-Identifier: MIT
// SQL scripts: splitting into statements (aware of quotes and comments) and running them in one transaction.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// One statement of a script and the line (from 1) on which it begins.
struct SqlStatement {
    QString text; // without the terminating ";"
    int line = 1;
};

// Splits at each ";" outside '…', "…", […], `…` and outside -- and /* */ comments. Statements holding only
// blanks and comments are dropped. Trigger bodies (BEGIN … END) are not recognised: scripts hold none.
std::vector<SqlStatement> SplitSqlStatements(const QString& script);

// Runs the statements one by one inside one transaction on the open database. On the first failure the
// transaction is rolled back and `error` names the script, the line and the database's message.
bool RunSqlScript(QSqlDatabase& database, const QString& script, const QString& scriptName, QString& error);

// Creates the database file `file` (SQLite; it must not exist yet), runs the scripts on it in order, each
// in one transaction (their names for the messages), and sets PRAGMA user_version to `userVersion`. False
// with the database's message in `error` on failure; the file may then be left partly written.
bool WriteDatabaseFile(const QString& file, const QStringList& scripts, const QStringList& scriptNames,
    int userVersion, QString& error);
