// SPDX-License-Identifier: MIT
// The climate module's start on the stock database (catalogue, EN 15026 functions, texts, shift caption),
// the configuration it reads and writes, and the input check of a case with the module's connector.
#include "../../../core/project/tests/component/ComponentFixture.h"
#include "../../../core/translation/tests/LanguageFileWriter.h"
#include "CaseInputs.h"
#include "ClimateMessageTexts.h"
#include "ClimateModule.h"
#include "DatabaseConnection.h"
#include "DatabaseServices.h"
#include "GlobalSettings.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "SorvaneBinding.h"
#include "TBauteil_LSR.h"
#include "TClimateConfigImpl.h"
#include "TClimateDataConnector.h"
#include "TFunction.h"
#include "TInfo.h"
#include "TKlima_LSR.h"
#include "TOptionen.h"
#include "TPQTable.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "WarningList.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<QString, QString>>;

Points PointsOf(const TFunction& f)
{
    Points points;
    for (int i = 0; i < f.Count(); ++i) {
        const TSPoint p = f.GetPoint(i);
        points.emplace_back(p.X, p.Y);
    }
    return points;
}

// The climate folder of the repository, holding the stock climate file.
QString RepositoryClimateFolder()
{
    return QDir::cleanPath(QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate")) + QLatin1Char('/');
}

// A stock database in a folder of its own, the installation settings naming the user's file beside it
// and the repository's climate folder.
class StockDatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(BuildStockDatabase(m_dir.filePath(StockDatabaseFileName()), error))
            << error.toStdString();
        settings.databaseFile = m_dir.filePath(DefaultUserDatabaseFileName());
        settings.climateFolder = RepositoryClimateFolder();
        settings.languageId = 1;
    }

    QTemporaryDir m_dir;
    GlobalSettings settings;
    ScopedGlobalSettings scopedSettings { settings };
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages { messages };
};

TEST_F(StockDatabaseFixture, StartBuildsTheCatalogueFunctionsTextsAndCaptionInTheUnitsInUse)
{
    SetCollectMissing(false);
    QTemporaryDir languageDir;
    const QString german = languageDir.filePath(QStringLiteral("VELM.ger"));
    WriteLanguageFile(german,
        { QStringLiteral("Temperature Shift\tTemperaturverschiebung"),
            QStringLiteral("Climate File\tKlimadatei") });
    const QString english = languageDir.filePath(QStringLiteral("VELM.eng"));
    WriteLanguageFile(english, { QStringLiteral("Climate File\tClimate File") });

    struct Case {
        int system;
        Points temperature; // EN 15026 type 0: indoor over outdoor temperature
        Points normalLoad; // type 1: relative humidity [%] over outdoor temperature
        QString caption;
    };
    const std::vector<Case> cases = {
        { 0, { { "10", "20" }, { "20", "25" } }, { { "-10", "30" }, { "20", "60" } },
            QStringLiteral("Temperaturverschiebung %s ") + PQUnitText(17, 0, false) },
        { 1, { { "50", "68" }, { "68", "77" } }, { { "14", "30" }, { "68", "60" } },
            QStringLiteral("Temperaturverschiebung %s ") + PQUnitText(17, 1, false) },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.system);
        SetLanguageFile(german);
        UnitSystemScope units(test.system);
        ClimateModule module(SorvaneBinding {}, 2026);
        DatabaseServices services;
        {
            ClimateSettingsServices climate;
            climate.InitClimateModule(services);

            const TDBClimate& tree = CurrentDBClimate();
            EXPECT_EQ(&tree, &climate.Catalogue());
            ASSERT_EQ(tree.Maps.size(), 2u);
            const int california = tree.FindMap(0);
            ASSERT_NE(california, -1);
            ASSERT_EQ(tree.Maps[california].Locations.size(), 1u);
            EXPECT_EQ(tree.Maps[california].Locations[0].Name, QStringLiteral("San Francisco"));

            // A database file of a side resolves into the climate folder.
            TKlima_LSR record;
            climate.Exterior()->SetRecord(&record);
            climate.Exterior()->SetClimateSelectTypeID(0);
            climate.Exterior()->SetClimateFileID(1);
            EXPECT_EQ(GetClimateFileName(*climate.Exterior()),
                RepositoryClimateFolder() + QStringLiteral("USA_CA_San_Francisco_TMY3.epw"));
            EXPECT_EQ(ClimateDisplayName(*climate.Exterior()).section(QStringLiteral("; "), 0, 0),
                QStringLiteral("San Francisco"));

            EXPECT_EQ(PointsOf(module.EN15026TemperatureFunction()), test.temperature);
            EXPECT_EQ(PointsOf(module.EN15026MoistureFunction(0)), test.normalLoad);
            EXPECT_EQ(PointsOf(module.EN15026MoistureFunction(1)),
                (Points { { test.normalLoad[0].first, "40" }, { test.normalLoad[1].first, "70" } }));

            EXPECT_EQ(module.Texts().Text(ClimateMessage::ClimateFile), QStringLiteral("Klimadatei"));
            EXPECT_EQ(climate.TempShiftCaption(), test.caption);

            // Once only: a second start leaves the services as they are.
            services.climateConnectorHook = nullptr;
            climate.InitClimateModule(services);
            EXPECT_FALSE(bool(services.climateConnectorHook));
        }
        // The catalogue leaves with its owner.
        EXPECT_TRUE(CurrentDBClimate().Maps.empty());
        SetLanguageFile(english);
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(StockDatabaseFixture, ADatabaseThatCannotBeReadLeavesCatalogueAndFunctionsEmptyWithoutAMessage)
{
    QTemporaryDir empty;
    settings.databaseFile = empty.filePath(DefaultUserDatabaseFileName());
    ClimateModule module(SorvaneBinding {}, 2026);
    DatabaseServices services;
    ClimateSettingsServices climate;
    climate.InitClimateModule(services);
    EXPECT_TRUE(climate.Catalogue().Maps.empty());
    EXPECT_EQ(module.EN15026TemperatureFunction().Count(), 0);
    EXPECT_EQ(module.EN15026MoistureFunction(1).Count(), 0);
    EXPECT_TRUE(bool(services.climateConnectorHook));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(StockDatabaseFixture, ConfigurationReadsTheSettingsAndStoresTheDefaultMapInTheOptions)
{
    settings.languageId = 4;
    settings.defaultMapId = 2;
    TClimateConfigImpl config;
    EXPECT_EQ(config.GetLanguage(), 4);
    EXPECT_EQ(config.GetDefaultMap(), 2);
    EXPECT_EQ(config.GetClimateDirectory(), RepositoryClimateFolder());
    EXPECT_EQ(config.GetDatabasePath(), m_dir.filePath(StockDatabaseFileName()));

    // Without program options only the settings change.
    config.SetDefaultMap(5);
    EXPECT_EQ(settings.defaultMapId, 5);
    TOptionen options;
    config.SetProgramOptions(&options);
    config.SetDefaultMap(3);
    EXPECT_EQ(settings.defaultMapId, 3);
    EXPECT_EQ(config.GetDefaultMap(), 3);
    EXPECT_EQ(options.GetSmallInt(TOptionen::fMapID), 3);
    EXPECT_EQ(options.GetSmallInt(18), 3);

    settings.databaseFile.clear();
    EXPECT_EQ(config.GetDatabasePath(), QString());

    // The help topics of the three kinds; other kinds and a missing viewer do nothing.
    config.ShowHelp(1);
    std::vector<int> topics;
    config.SetHelpViewer([&topics](int topic) { topics.push_back(topic); });
    for (int kind = 0; kind <= 4; ++kind)
        config.ShowHelp(kind);
    EXPECT_EQ(topics, (std::vector<int> { 5010, 5011, 5020 }));
}

// The input check through the module's connector: the catalogue's file opens outside, an interior side
// without a file is reported by name.
TEST_F(StockDatabaseFixture, TheInputCheckListsASideWithoutAFile)
{
    ScopedDecimalSeparator point { QLatin1Char('.') };
    UnitSystemScope si(0);
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded()) << module.Binding().loadError.toStdString();
    TSourceData sourceData;
    ScopedSourceData scopedSourceData { sourceData };
    DatabaseServices services;
    ScopedDatabaseServices scopedServices { services };
    ClimateSettingsServices climate;
    climate.InitClimateModule(services);

    TVariante_LSR variant;
    TBauteil_LSR& c = variant.Component();
    c.Layers.ClearItems();
    auto layer = std::make_unique<TSchicht>(1);
    layer->SetString(TSchicht::fThickness, QStringLiteral("0.1"));
    componenttest::MakeMaterial(layer->Material, QStringLiteral("M1"), QString());
    c.Layers.Add(std::move(layer));
    c.SetSmallInt(TBauteil_LS::fGridID, 1);
    c.SetBoolean(TBauteil_LS::fIsAutoGrid, true);
    c.SetBoolean(TBauteil_LS::fEnhancedGridGenerator, false);
    componenttest::MakeValidSurface(c.Surface);
    ProgramContext context;
    context.currentCase = &variant;
    context.currentComponent = &c;
    ScopedProgramContext scopedContext { context };

    TClimateImpl& exterior = *climate.Exterior();
    TClimateImpl& interior = *climate.Interior();
    exterior.SetRecord(&variant.Climate());
    interior.SetRecord(&variant.Climate());
    exterior.SetClimateTypeID(0);
    exterior.SetClimateSelectTypeID(0);
    exterior.SetClimateFileID(1);
    exterior.SetTempShift(QStringLiteral("0"));
    interior.SetUseClimateFileLink(false);
    interior.SetClimateTypeID(0);
    interior.SetClimateSelectTypeID(1);
    interior.SetClimateFileName(QString());

    MessageInfo().Reset(nullptr);
    ClearWarningList();
    EXPECT_FALSE(CheckCaseInputs());
    EXPECT_EQ(MessageInfo().Text(), QStringLiteral("No Climate File selected; Interior (Right Side)"));
    MessageInfo().Reset(nullptr);
    ClearWarningList();
}

} // namespace
