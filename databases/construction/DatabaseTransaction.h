// SPDX-License-Identifier: MIT
// A transaction on the material database that rolls back unless committed.
#pragma once

#include "DatabaseConnection.h"
#include "SqlHelpers.h"

#include <QSqlDatabase>
#include <QSqlError>

// Opens a transaction on the connection; the destructor rolls it back unless Commit succeeded, so a
// DatabaseError thrown between the two leaves the database as it was. Throws DatabaseError when the
// transaction cannot be opened or committed.
class DatabaseTransaction {
public:
    explicit DatabaseTransaction(DatabaseConnection& connection)
        : m_database(connection.Database())
    {
        if (!m_database.transaction())
            throw DatabaseError(QStringLiteral("transaction: ") + m_database.lastError().text());
    }
    ~DatabaseTransaction()
    {
        if (!m_committed)
            m_database.rollback();
    }
    DatabaseTransaction(const DatabaseTransaction&) = delete;
    DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;

    void Commit()
    {
        if (!m_database.commit())
            throw DatabaseError(QStringLiteral("commit: ") + m_database.lastError().text());
        m_committed = true;
    }

private:
    QSqlDatabase m_database;
    bool m_committed = false;
};
