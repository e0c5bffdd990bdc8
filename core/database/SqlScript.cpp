// SPDX-License-Identifier: MIT
// Splitting SQL scripts into statements and running them in one transaction.
#include "SqlScript.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

bool HasCode(const QString& text)
{
    // A statement left with only blanks (comments were not copied) is dropped.
    for (const QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}

} // namespace

// Walks through the script once with a state for where the character stands. A semicolon ends a
// statement only in the Code state, so 'a;b' stays whole. Comments are left out, quoted text is
// copied unchanged.
std::vector<SqlStatement> SplitSqlStatements(const QString& script)
{
    enum class State { Code, Single, Double, Bracket, Backtick, LineComment, BlockComment };
    std::vector<SqlStatement> statements;
    State state = State::Code;
    QString current;
    int line = 1;
    int startLine = 0; // line of the current statement's first code character; 0 while none
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        // Counted before the states are looked at, so line breaks inside quotes and comments count
        // too. The second characters skipped with ++i below are dashes, stars, slashes or quotes,
        // so no line break is missed.
        if (c == QLatin1Char('\n'))
            ++line;
        switch (state) {
        case State::Code:
            if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = State::LineComment;
                ++i;
                continue;
            }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = State::BlockComment;
                current += QLatin1Char(' ');
                ++i;
                continue;
            }
            if (c == QLatin1Char(';')) {
                if (HasCode(current))
                    statements.push_back({ current.trimmed(), startLine });
                current.clear();
                startLine = 0;
                continue;
            }
            if (c == QLatin1Char('\''))
                state = State::Single;
            else if (c == QLatin1Char('"'))
                state = State::Double;
            else if (c == QLatin1Char('['))
                state = State::Bracket;
            else if (c == QLatin1Char('`'))
                state = State::Backtick;
            // Blanks and comments before a statement do not set the line, so an error message
            // points to the statement's first word.
            if (startLine == 0 && !c.isSpace())
                startLine = line;
            current += c;
            break;
        case State::Single:
        case State::Double:
        case State::Backtick: {
            current += c;
            const QChar quote = state == State::Single ? QLatin1Char('\'')
                : state == State::Double               ? QLatin1Char('"')
                                                       : QLatin1Char('`');
            if (c == quote) {
                // A doubled quote stands for the quote character itself.
                if (next == quote) {
                    current += next;
                    ++i;
                } else {
                    state = State::Code;
                }
            }
            break;
        }
        case State::Bracket:
            current += c;
            if (c == QLatin1Char(']'))
                state = State::Code;
            break;
        case State::LineComment:
            if (c == QLatin1Char('\n')) {
                state = State::Code;
                // The line break is kept as the separator between the words before and after the
                // comment.
                current += c;
            }
            break;
        case State::BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = State::Code;
                ++i;
            }
            break;
        }
    }
    // The last statement may lack its semicolon. An unclosed quote also ends up here and is left
    // for the database to refuse.
    if (HasCode(current))
        statements.push_back({ current.trimmed(), startLine });
    return statements;
}

// All statements of the script take effect or none does. The script must not contain BEGIN or
// COMMIT itself, as SQLite does not nest transactions.
bool RunSqlScript(QSqlDatabase& database, const QString& script, const QString& scriptName, QString& error)
{
    if (!database.transaction()) {
        error = scriptName + QStringLiteral(": ") + database.lastError().text();
        return false;
    }
    QSqlQuery query(database);
    for (const SqlStatement& statement : SplitSqlStatements(script)) {
        if (!query.exec(statement.text)) {
            error = scriptName + QStringLiteral(", line ") + QString::number(statement.line)
                + QStringLiteral(": ") + query.lastError().text();
            query.finish();
            database.rollback();
            return false;
        }
    }
    // No statement may still be pending when the transaction ends.
    query.finish();
    if (!database.commit()) {
        // Read before rollback(), which can replace the connection's last error.
        error = scriptName + QStringLiteral(": ") + database.lastError().text();
        database.rollback();
        return false;
    }
    return true;
}

// Each script has its own transaction: when the second fails, the first stays committed and the
// file remains. The user version is written only after all scripts succeeded.
bool WriteDatabaseFile(const QString& file, const QStringList& scripts, const QStringList& scriptNames,
    int userVersion, QString& error)
{
    // Gives each call its own connection name, also across threads; addDatabase would replace a
    // connection of the same name.
    static std::atomic<int> counter { 0 };
    const QString name = QStringLiteral("velm_database_file_") + QString::number(++counter);
    bool ok = false;
    {
        // The inner block destroys the connection object and its query before removeDatabase,
        // which needs the connection to be out of use.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file);
        if (!database.open()) {
            error = database.lastError().text();
        } else {
            ok = true;
            // value(i) gives an empty name when there are fewer names than scripts.
            for (qsizetype i = 0; ok && i < scripts.size(); ++i)
                ok = RunSqlScript(database, scripts[i], scriptNames.value(i), error);
            if (ok) {
                QSqlQuery query(database);
                ok = query.exec(QStringLiteral("PRAGMA user_version = ") + QString::number(userVersion));
                if (!ok)
                    error = query.lastError().text();
            }
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
