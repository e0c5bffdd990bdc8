// SPDX-License-Identifier: MIT
// The stock database built from the program's seed, with an empty user database beside it, installed as
// the connection in use together with lookup lists (English), a scripted message host, the decimal point
// and SI units.
#pragma once

#include "../../construction/tests/DatabaseTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class StockDatabase : public ::testing::Test, protected DatabaseTestEnvironment {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_db.Open(m_dir.filePath(DefaultUserDatabaseFileName()), false, error))
            << error.toStdString();
        m_lookups.CurrentLanguage = 1;
        m_lookups.CurrentDataSource = 0;
        m_lookups.LoadLanguages();
    }

    void Exec(const QString& sql, const QVariantList& values = {})
    {
        QString error;
        ASSERT_TRUE(m_db.Execute(sql, values, error)) << sql.toStdString() << ": " << error.toStdString();
    }

    // A user material of data source 0 in the user's file, calculable, with its basic values.
    void AddUserMaterial(int32_t n, const QString& name, int manufacturer = 0, double density = 500)
    {
        Exec(QStringLiteral(
                 "INSERT INTO main.Material (Material_Nr, Datasource_Nr, Manufacturer_Nr, Velm_Mat) "
                 "VALUES (?, 0, ?, 1)"),
            { n, manufacturer });
        Exec(QStringLiteral("INSERT INTO main.Material_Quantity (Material_Nr, Bulk_Density, Porosity) VALUES "
                            "(?, ?, 0.3)"),
            { n, density });
        Exec(QStringLiteral(
                 "INSERT INTO main.Material_Language (Material_Nr, Language_Nr, Name) VALUES (?, 1, ?)"),
            { n, name });
        Exec(QStringLiteral("INSERT INTO main.Material_Datasource VALUES (?, 0)"), { n });
    }
};

} // namespace
