// SPDX-License-Identifier: MIT
// A stock database built from the schema and a small seed of constructions, with the user's database
// beside it, installed as the connection in use together with lookup lists, a scripted message host, the
// decimal point and SI units.
#pragma once

#include "DatabaseTestEnvironment.h"
#include "SqlScript.h"
#include "TDB_BT.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Two languages (1 English, 0 German), one data source with two construction catalogues, three
// materials, and two stock constructions: 0 (the smallest number in use) and 3 (one layer of 0.1 m).
const QString kSeed = QStringLiteral(R"(
INSERT INTO AA_Info VALUES (24, 76);
INSERT INTO Language_Language VALUES (0, 1, 'German'), (1, 1, 'English');
INSERT INTO Datasource VALUES (1, 1);
INSERT INTO Datasource_Language VALUES (1, 1, 'Mine');
INSERT INTO Constructioncatalogue VALUES (7, 1, 1), (8, 1, 1);
INSERT INTO Constructioncatalogue_Language VALUES (7, 1, 'Walls'), (8, 1, 'Roofs');
INSERT INTO Material (Material_Nr, Datasource_Nr, Color) VALUES (5, 1, 255), (6, 1, 65280), (9, 1, 1);
INSERT INTO Material_Language (Material_Nr, Language_Nr, Name) VALUES (5, 1, 'Brick'), (6, 1, 'Wool'),
  (9, 1, 'Plaster'), (5, 0, 'Ziegel');
INSERT INTO Construction VALUES (0, 1, 1), (3, 1, 1);
INSERT INTO Construction_Language VALUES (0, 1, 'Empty wall', ''), (0, 0, 'Leere Wand', ''),
  (3, 1, 'Brick wall', 'Stock'), (3, 0, 'Ziegelwand', 'Bestand');
INSERT INTO Construction_Material VALUES (3, 5, 1, 0.1);
INSERT INTO Construction_Constructioncatalogue VALUES (3, 7);
)");

class ConstructionDatabase : public ::testing::Test, protected DatabaseTestEnvironment {
protected:
    void SetUp() override
    {
        {
            QSqlDatabase build
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bt-build"));
            build.setDatabaseName(m_dir.filePath(StockDatabaseFileName()));
            ASSERT_TRUE(build.open());
            QString error;
            ASSERT_TRUE(
                RunSqlScript(build, DatabaseSchemaScript() + u'\n' + kSeed, QStringLiteral("seed"), error))
                << error.toStdString();
            QSqlQuery(build).exec(QStringLiteral("PRAGMA user_version = %1").arg(kDatabaseSchemaVersion));
            build.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bt-build"));
        Reopen(false);
    }

    void Reopen(bool superUser)
    {
        QString error;
        ASSERT_TRUE(m_db.Open(m_dir.filePath(DefaultUserDatabaseFileName()), superUser, error))
            << error.toStdString();
        m_lookups.CurrentLanguage = 1;
        m_lookups.CurrentDataSource = 1;
        m_lookups.LoadLanguages();
        ASSERT_EQ(m_lookups.Languages.Count(), 2);
    }

    // A new construction of the given layers (material, thickness text) named in every language.
    static void Fill(TDB_BT& bt, const QString& name, const std::vector<std::pair<int32_t, QString>>& layers)
    {
        for (int i = 0; i < bt.Language.Count(); ++i)
            bt.SetLanguageName(i, name);
        bt.SetString(TDB_BT::fName, name);
        bt.Layers.ClearItems();
        for (const auto& [material, thickness] : layers) {
            auto layer = std::make_unique<TSchichtDB>();
            layer->SetLongInt(TSchichtDB::fMaterialNr, material);
            layer->SetString(TSchichtDB::fThickness, thickness);
            layer->SetString(TSchichtDB::fMaterialName, QStringLiteral("M%1").arg(material));
            bt.Layers.Add(std::move(layer));
        }
    }
};

} // namespace
