// SPDX-License-Identifier: MIT
// What every database test installs for its run: a temporary folder for the database files, the
// connection in use, lookup lists, a scripted message host, the decimal point and SI units. Each fixture
// opens the connection itself.
#pragma once

#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "SqlHelpers.h"
#include "UnitSystem.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

class DatabaseTestEnvironment {
protected:
    // The first column of the first row of a query; −1 without a row.
    int Count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query = RunSql(sql, values, QStringLiteral("test"));
        return query.next() ? query.value(0).toInt() : -1;
    }

    // The texts of the messages shown so far.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const MessageRequest& m : m_host.messages)
            texts.append(m.text);
        return texts;
    }

    QTemporaryDir m_dir;
    DatabaseConnection m_db;
    ScopedDatabaseConnection m_dbScope { m_db };
    TDBdata m_lookups;
    ScopedDBLookups m_lookupScope { m_lookups };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_hostScope { m_host };
    ScopedDecimalSeparator m_separator { u'.' };
    UnitSystemScope m_units { 0 };
};
