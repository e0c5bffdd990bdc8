// SPDX-License-Identifier: MIT
// The committed example projects equal ones written afresh by the generator's code through VELM's own
// project document, and they hold the walls, periods and climates they promise.
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "ExampleWall.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TInfo.h"
#include "TKlima_LSR.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Writer = std::function<int(Daten_Typ&, const QString&, QString&)>;

class ExampleProjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_context.clock = ExampleClock;
        m_context.userDataFolder = m_home.filePath(QStringLiteral("data"));
        m_context.commonDataFolder = m_home.filePath(QStringLiteral("common"));
        m_contextScope = std::make_unique<ScopedProgramContext>(m_context);
        m_questionScope = std::make_unique<ScopedQuestionOptions>(m_questions);
        QString error;
        ASSERT_TRUE(
            m_database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error))
            << error.toStdString();
        m_databaseScope = std::make_unique<ScopedDatabaseConnection>(m_database);
        m_lookupsScope = std::make_unique<ScopedDBLookups>(m_lookups);
        ASSERT_TRUE(StartDatabaseLookups(m_lookups, 1));
        m_state.ConnectContext(m_context);
        m_state.LoadConfiguration();
    }
    void TearDown() override
    {
        m_shipped.reset();
        m_lookupsScope.reset();
        m_databaseScope.reset();
        m_questionScope.reset();
        m_contextScope.reset();
    }

    std::unique_ptr<Daten_Typ> Open(const QString& file)
    {
        auto document = std::make_unique<Daten_Typ>(m_state);
        document->ConnectContext(m_context, m_questions);
        document->NewProjectData();
        document->OpenV5P(file);
        return document;
    }

    // The committed project as read back, after checking that it equals one the writer makes afresh.
    const TDane& Shipped(const QString& relative, const Writer& write)
    {
        const QString committed = QStringLiteral(VELM_TEST_SOURCE_DIR "/") + relative;
        EXPECT_TRUE(QFileInfo::exists(committed)) << committed.toStdString();
        Daten_Typ fresh(m_state);
        fresh.ConnectContext(m_context, m_questions);
        fresh.NewProjectData();
        const QString freshFile = m_home.filePath(QStringLiteral("fresh.v5p"));
        QString error;
        EXPECT_EQ(write(fresh, freshFile, error), 0) << error.toStdString();
        // Both as read back from their files.
        const std::unique_ptr<Daten_Typ> written = Open(freshFile);
        m_shipped = Open(committed);
        EXPECT_TRUE(m_shipped->Current().IsEqual(written->Current()))
            << "examples/" << relative.toStdString() << " is out of date: run velm_make_example";
        return m_shipped->Current();
    }

    // One hourly year from 1 January of the example year, the stock climate file `fileId` outside.
    static void ExpectYearAndClimate(const TVariante_LSR& variant, int fileId)
    {
        const TZeitProfileKolekcja_LSR& profiles = variant.ControlParameters().Profiles();
        EXPECT_DOUBLE_EQ(profiles.Profile(0)->CombinedDateTime(), EncodeDateTime(kExampleYear, 1, 1));
        EXPECT_DOUBLE_EQ(profiles.Profile(profiles.Count() - 1)->CombinedDateTime(),
            EncodeDateTime(kExampleYear + 1, 1, 1));
        EXPECT_EQ(variant.Climate().GetLongInt(TKlima_LSR::fClimateSelectTypeID), 0);
        EXPECT_EQ(variant.Climate().GetLongInt(TKlima_LSR::fClimateFileID), fileId);
    }

    QTemporaryDir m_home;
    ProgramContext m_context;
    std::unique_ptr<ScopedProgramContext> m_contextScope;
    QuestionSwitches m_questions;
    std::unique_ptr<ScopedQuestionOptions> m_questionScope;
    UnitSystemScope m_si { 0 };
    DatabaseConnection m_database;
    std::unique_ptr<ScopedDatabaseConnection> m_databaseScope;
    TDBdata m_lookups;
    std::unique_ptr<ScopedDBLookups> m_lookupsScope;
    Tstan m_state;
    std::unique_ptr<Daten_Typ> m_shipped;
};

TEST_F(ExampleProjects, WallEqualsAFreshOne)
{
    const TDane& project = Shipped(QStringLiteral("wall/wall.v5p"),
        [](Daten_Typ& d, const QString& f, QString& e) { return WriteExampleProject(d, f, e); });
    ASSERT_EQ(project.Cases().Count(), 1);
    const TVariante_LSR& variant = *project.Cases().At(0);
    const TBauteil_LSR& component = variant.Component();
    ASSERT_EQ(component.Layers.Count(), 3);
    const double thicknesses[] = { 0.015, 0.24, 0.015 };
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(component.Layers.At(i)->GetString(TSchicht::fThickness).toDouble(), thicknesses[i]);
    ExpectYearAndClimate(variant, kStockClimateFileId);
}

// The second example: the catalogue construction with its stock materials, the IEA Annex 24 concrete
// behind the Portland stucco render, under the Aachen climate.
TEST_F(ExampleProjects, CatalogueConstructionInAachenEqualsAFreshOne)
{
    const TDane& project = Shipped(QStringLiteral("aachen/aachen.v5p"),
        [](Daten_Typ& d, const QString& f, QString& e) { return WriteCatalogueExampleProject(d, f, e); });
    ASSERT_EQ(project.Cases().Count(), 1);
    const TVariante_LSR& variant = *project.Cases().At(0);
    const TBauteil_LSR& component = variant.Component();
    struct Layer {
        const char* material;
        double thickness; // [m]
    };
    const Layer layers[] = {
        { "Portland stucco 1985 kg/m³ (ASHRAE/Kumaran 2002)", 0.015 },
        { "Concrete (IEA Annex 24 data)", 0.2 },
        { "HAMSTAD BM5 mortar (glue layer)", 0.01 },
        { "HAMSTAD BM5 capillary-active inside insulation", 0.06 },
        { "HAMSTAD BM4 finishing material (inside plaster)", 0.01 },
    };
    ASSERT_EQ(component.Layers.Count(), int(std::size(layers)));
    for (int i = 0; i < component.Layers.Count(); ++i) {
        const TSchicht& layer = *component.Layers.At(i);
        EXPECT_EQ(layer.Material.GetString(TDB_Material::fName).toStdString(), layers[i].material) << i;
        EXPECT_DOUBLE_EQ(layer.GetString(TSchicht::fThickness).toDouble(), layers[i].thickness) << i;
    }
    ExpectYearAndClimate(variant, kAachenClimateFileId);
}

} // namespace
