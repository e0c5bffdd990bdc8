// SPDX-License-Identifier: MIT
// The stock database as the programs build it from the seed: every material loads, validates for a
// calculation and has physically sound functions (storage rising from dry to its free saturation within the
// pore volume, positive conductivity that does not fall with water content, diffusion resistance of at
// least that of still air, non-negative liquid transport); every construction is made of such materials;
// and data/README.md names the source of every material and lists every construction.
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "SqlHelpers.h"
#include "TDB_Material.h"
#include "TInfo.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

class StockData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_context.userDataFolder = m_home.filePath(QStringLiteral("data"));
        m_context.commonDataFolder = m_home.filePath(QStringLiteral("common"));
        m_contextScope = std::make_unique<ScopedProgramContext>(m_context);
        QString error;
        ASSERT_TRUE(
            m_database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error))
            << error.toStdString();
        m_databaseScope = std::make_unique<ScopedDatabaseConnection>(m_database);
        m_lookupsScope = std::make_unique<ScopedDBLookups>(m_lookups);
        ASSERT_TRUE(StartDatabaseLookups(m_lookups, 1));
    }
    void TearDown() override
    {
        m_lookupsScope.reset();
        m_databaseScope.reset();
        m_contextScope.reset();
    }

    // Number → English name of the rows of a query "SELECT nr, name ...".
    std::map<int, QString> Names(const QString& sql)
    {
        std::map<int, QString> names;
        QSqlQuery query = RunSql(sql, {}, QStringLiteral("stock names"));
        while (query.next())
            names[query.value(0).toInt()] = query.value(1).toString();
        return names;
    }
    std::map<int, QString> Materials()
    {
        return Names(QStringLiteral("SELECT Material_Nr, Name FROM Material_Language WHERE Language_Nr = 1"));
    }
    std::map<int, QString> Constructions()
    {
        return Names(
            QStringLiteral("SELECT Construction_Nr, Name FROM Construction_Language WHERE Language_Nr = 1"));
    }

    QTemporaryDir m_home;
    ProgramContext m_context;
    std::unique_ptr<ScopedProgramContext> m_contextScope;
    UnitSystemScope m_si { 0 };
    DatabaseConnection m_database;
    std::unique_ptr<ScopedDatabaseConnection> m_databaseScope;
    TDBdata m_lookups;
    std::unique_ptr<ScopedDBLookups> m_lookupsScope;
};

TEST_F(StockData, EveryMaterialValidatesWithSoundFunctions)
{
    const std::map<int, QString> materials = Materials();
    EXPECT_EQ(materials.size(), 45u);
    for (const auto& [nr, name] : materials) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(nr).arg(name).toStdString());
        TDB_Material material;
        material.LoadFromDB(nr);
        EXPECT_TRUE(material.IsLocked());
        material.GenerateFunctions();
        ASSERT_TRUE(material.Validate(false, true, false)) << material.ErrorText.toStdString();
        const double porosity = material.ParamValues[2];
        const double rho = material.ParamValues[1];
        EXPECT_GT(rho, 0.0);
        EXPECT_GT(porosity, 0.0);
        EXPECT_LE(porosity, 1.0);
        EXPECT_GT(material.ParamValues[3], 0.0); // heat capacity
        EXPECT_GT(material.ParamValues[4], 0.0); // dry conductivity

        // Storage: from (0, 0), rising with RH to the free saturation at RH 1, within the pore volume.
        const std::vector<TXYR>& storage = material.CalcTables[1].Points;
        ASSERT_GE(storage.size(), 2u);
        EXPECT_EQ(storage.front().x, 0.0);
        EXPECT_EQ(storage.front().y, 0.0);
        for (std::size_t i = 1; i < storage.size(); ++i) {
            EXPECT_GT(storage[i].x, storage[i - 1].x) << i;
            EXPECT_GE(storage[i].y, storage[i - 1].y) << i;
        }
        EXPECT_DOUBLE_EQ(storage.back().x, 1.0);
        EXPECT_LE(storage.back().y, porosity * 1000.0 * 1.001 + 1e-9);
        double wf = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(material.GetString(TDB_Material::fFreeSaturation), wf, 0, 1000));
        EXPECT_NEAR(storage.back().y, wf, 0.01 * wf);
        // w80 as the storage function gives it at 80 % RH.
        double w80 = 0;
        double w80Table = 0;
        if (qstr::ParseFloatRange(material.GetString(TDB_Material::fReferenceWaterContent), w80, 0, 1000)) {
            ASSERT_TRUE(material.WaterContentAtRH(0.8, w80Table));
            EXPECT_NEAR(w80Table, w80, 0.02 * w80 + 0.01);
        }

        // Conductivity: positive and not falling as the pores fill with water.
        const std::vector<TXYR>& conductivity = material.CalcTables[4].Points;
        ASSERT_FALSE(conductivity.empty());
        EXPECT_NEAR(conductivity.front().y, material.ParamValues[4], 1e-9);
        for (std::size_t i = 0; i < conductivity.size(); ++i) {
            EXPECT_GT(conductivity[i].y, 0.0) << i;
            if (i > 0) {
                EXPECT_GE(conductivity[i].y, conductivity[i - 1].y) << i;
            }
        }
        // Diffusion resistance: no material lets vapour through faster than still air.
        for (const TXYR& p : material.CalcTables[5].Points)
            EXPECT_GE(p.y, 1.0) << p.x;
        // Liquid transport generated from the water absorption coefficient has a positive coefficient at the
        // free saturation.
        for (int function : { 2, 3 })
            if (material.IsFunctionGenerated(function)) {
                const std::vector<TXYR>& liquid = material.CalcTables[function].Points;
                const auto atWf = std::find_if(liquid.begin(), liquid.end(),
                    [wf](const TXYR& p) { return std::abs(p.x - wf) <= 0.01 * wf; });
                ASSERT_NE(atWf, liquid.end()) << function;
                EXPECT_GT(atWf->y, 0.0) << function;
            }
        // A material without a water absorption coefficient has no generated liquid transport; without a
        // stored table either (a non-capillary insulation) it carries none at all.
        if (material.GetString(TDB_Material::fWaterAbsorption).trimmed().isEmpty())
            for (int function : { 2, 3 }) {
                EXPECT_FALSE(material.IsFunctionGenerated(function)) << function;
                bool stored = false;
                for (int i = 0; i < material.UserTables[function].Count(); ++i)
                    stored = stored || material.UserTables[function].Point(i)->Y().toDouble() > 0.0;
                if (!stored)
                    for (const TXYR& p : material.CalcTables[function].Points)
                        EXPECT_EQ(p.y, 0.0) << function << " at " << p.x;
            }
        // Liquid transport: coefficients are not negative and lie within the pore volume.
        for (int function : { 2, 3 })
            for (const TXYR& p : material.CalcTables[function].Points) {
                EXPECT_GE(p.y, 0.0) << function << " at " << p.x;
                EXPECT_LE(p.x, porosity * 1000.0 * 1.001 + 1e-9) << function;
            }
    }
}

TEST_F(StockData, EveryConstructionIsMadeOfCalculableStockMaterials)
{
    const std::map<int, QString> constructions = Constructions();
    EXPECT_EQ(constructions.size(), 9u);
    for (const auto& [nr, name] : constructions) {
        SCOPED_TRACE(name.toStdString());
        QSqlQuery layers
            = RunSql(QStringLiteral("SELECT l.Material_Nr, l.Thickness, m.Velm_Mat FROM "
                                    "Construction_Material l, Material m WHERE l.Construction_Nr "
                                    "= ? AND m.Material_Nr = l.Material_Nr ORDER BY l.Position_"),
                { nr }, QStringLiteral("layers"));
        int count = 0;
        double total = 0; // [m]
        while (layers.next()) {
            ++count;
            EXPECT_GT(layers.value(0).toInt(), 0); // a stock material
            EXPECT_NE(layers.value(2).toInt(), 0); // that can be calculated
            total += layers.value(1).toDouble();
        }
        EXPECT_GE(count, 1);
        EXPECT_GT(total, 0.05);
        EXPECT_LT(total, 1.0);
    }
    // The assembly the example cases start from.
    bool brickWall = false;
    for (const auto& entry : constructions)
        brickWall = brickWall || entry.second == QStringLiteral("Solid brick wall, rendered and plastered");
    EXPECT_TRUE(brickWall);
}

// data/README.md has a table row for every stock material with its source, and one for every construction
// with its layers.
TEST_F(StockData, ReadmeNamesTheSourceOfEveryMaterialAndEveryConstruction)
{
    QFile file(QStringLiteral(VELM_REPO_DATA_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const auto row = [&lines](int nr, const QString& name) {
        const QString start = QStringLiteral("| %1 | %2 | ").arg(nr).arg(name);
        for (const QString& line : lines)
            if (line.startsWith(start))
                return line.mid(start.size()).chopped(2).trimmed();
        return QString();
    };
    for (const auto& [nr, name] : Materials()) {
        const QString source = row(nr, name);
        EXPECT_GT(source.size(), 20) << "no source for material " << nr << " " << name.toStdString();
    }
    for (const auto& [nr, name] : Constructions())
        EXPECT_FALSE(row(nr, name).isEmpty()) << "construction " << nr << " " << name.toStdString();
}

} // namespace
