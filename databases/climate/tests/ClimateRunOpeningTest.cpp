// SPDX-License-Identifier: MIT
// A run's two climates opened through the installed climate module: the stock EPW outside and an EN 15026
// interior derived from it, stepped as the same file opened directly; and a side without a file.
#include "ClimateModule.h"
#include "DatabaseServices.h"
#include "DayNumbers.h"
#include "EpwCaseClimates.h"
#include "ProgramContext.h"
#include "RunClimates.h"
#include "SorvaneBinding.h"
#include "TBauteil_LSR.h"
#include "TClimateDataConnector.h"
#include "TKlima_LSR.h"
#include "TOberflacheUbergang_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The case as the program's current one.
struct CurrentCase {
    explicit CurrentCase(TVariante_LSR& variant) { context.currentCase = &variant; }
    ProgramContext context;
};

// A case's climates as a run opens them: the case current, the database services and the climate module
// installed, the file outside and the EN 15026 interior derived from it.
struct CaseClimates : CurrentCase {
    CaseClimates(TVariante_LSR& variant, const QString& file)
        : CurrentCase(variant)
    {
        climate.InitClimateModule(services);
        climatetest::UseFileOutsideEn15026Inside(climate, variant.Climate(), file);
    }
    ScopedProgramContext scopedContext { context };
    DatabaseServices services;
    ScopedDatabaseServices scopedServices { services };
    ClimateSettingsServices climate;
};

TEST(ClimateRunOpeningTest, TheRunsClimatesComeThroughTheInstalledConnector)
{
    const QString epw = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");
    if (!QFileInfo::exists(epw))
        GTEST_SKIP() << "shared climate data not found: " << epw.toStdString();
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded());
    UnitSystemScope si(0);

    TVariante_LSR variant;
    ASSERT_GT(variant.ControlParameters().Profiles().Count(), 0);
    TZeitProfil_LSR& start = *variant.ControlParameters().Profiles().Profile(0);
    start.SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 1, 1));
    start.SetDouble(TZeitProfil_LSR::fTime, 0.0);
    CaseClimates run(variant, epw);
    ClimateSettingsServices& climate = run.climate;
    TKlima_LSR& record = variant.Climate();

    RunClimates streams;
    QString error;
    ASSERT_TRUE(OpenRunClimates(record, streams, error)) << error.toStdString();
    ASSERT_NE(streams.exterior, nullptr);
    ASSERT_NE(streams.interior, nullptr);
    EXPECT_TRUE(streams.interior->IsIndoorClimate());

    // The same file stepped directly through the binding from the run's start: no offset.
    ClimateFileSetup direct;
    direct.startDate = start.CombinedDateTime();
    const auto opened = OpenClimateFile(epw, direct);
    ASSERT_NE(opened, nullptr);
    for (int hour = 0; hour < 48; ++hour) {
        ASSERT_NEAR(streams.exterior->GetTemperature(), opened->GetTemperature(), 1e-9) << "hour " << hour;
        // EN 15026 indoor air stays within its 20..25 °C band.
        ASSERT_GE(streams.interior->GetTemperature(), 20.0 - 1e-9) << "hour " << hour;
        ASSERT_LE(streams.interior->GetTemperature(), 25.0 + 1e-9) << "hour " << hour;
        streams.exterior->NextStep(1.0);
        streams.interior->NextStep(1.0);
        opened->NextStep(1.0);
    }
    streams = {};

    // An interior side of its own without a file.
    TClimateImpl& interior = *climate.Interior();
    interior.SetUseClimateFileLink(false);
    interior.SetClimateTypeID(0);
    interior.SetClimateSelectTypeID(1);
    interior.SetClimateFileName(QString());
    EXPECT_FALSE(OpenRunClimates(record, streams, error));
    EXPECT_EQ(error, QStringLiteral("No Climate File selected; Interior (Right Side)"));
}

// A climate file replaced between the readings of one opening (here: right after the outdoor side read it,
// before the EN 15026 indoor side derived from it reads it again) would give a run of two climates: the
// opening stops with a message naming the file. Opened again, both sides come from the new file.
TEST(ClimateRunOpeningTest, AFileReplacedBetweenTheSidesReadingsStopsTheOpening)
{
    const QString first = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");
    const QString second = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/DEU_NW_Aachen.105010_TMYx.epw");
    if (!QFileInfo::exists(first) || !QFileInfo::exists(second))
        GTEST_SKIP() << "shared climate data not found";
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded());
    UnitSystemScope si(0);
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("site.epw"));
    const QString replacement = dir.filePath(QStringLiteral("other.epw"));
    ASSERT_TRUE(QFile::copy(first, site));

    TVariante_LSR variant;
    TZeitProfil_LSR& start = *variant.ControlParameters().Profiles().Profile(0);
    start.SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 1, 1));
    start.SetDouble(TZeitProfil_LSR::fTime, 0.0);
    CaseClimates run(variant, site);
    ClimateSettingsServices& climate = run.climate;
    TKlima_LSR& record = variant.Climate();

    // The seam: once the outdoor side has read the file, another climate is renamed over it.
    int readings = 0;
    climate.Connector().OpenFile = [&](const QString& name, const ClimateFileSetup& setup) {
        auto stream = OpenClimateFile(name, setup);
        if (++readings == 1) {
            EXPECT_TRUE(QFile::copy(second, replacement));
            EXPECT_EQ(
                std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(site).constData()),
                0);
        }
        return stream;
    };
    RunClimates streams;
    QString error;
    EXPECT_FALSE(OpenRunClimates(record, streams, error)) << "a run of two climates";
    EXPECT_TRUE(error.contains(site)) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("changed or replaced"))) << error.toStdString();
    EXPECT_EQ(streams.exterior, nullptr);
    EXPECT_EQ(streams.interior, nullptr);

    // The file stays as it is now: both sides open, the outside as the new file opened directly.
    ASSERT_TRUE(OpenRunClimates(record, streams, error)) << error.toStdString();
    ClimateFileSetup direct;
    direct.startDate = start.CombinedDateTime();
    const auto opened = OpenClimateFile(second, direct);
    for (int hour = 0; hour < 24; ++hour) {
        ASSERT_NEAR(streams.exterior->GetTemperature(), opened->GetTemperature(), 1e-9) << "hour " << hour;
        streams.exterior->NextStep(1.0);
        opened->NextStep(1.0);
    }
}

// The component's terrain values reach the library as the surface's input check leaves them: with the
// explicit radiation balance off the long-wave values are not used and one outside 0..1 or no number goes as
// 0, which asks the file for no cloud data, so the run's climates open; with the balance on a cloud index
// outside 0..1 goes as -1 (the file's own cloud data) and an emissivity the check refuses stops the opening
// with its name.
TEST(ClimateRunOpeningTest, TerrainValuesGoAsTheSurfacesInputCheckLeavesThem)
{
    const QString epw = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");
    if (!QFileInfo::exists(epw))
        GTEST_SKIP() << "shared climate data not found: " << epw.toStdString();
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded());
    UnitSystemScope si(0);

    using S = TOberflacheUbergang_LSR;
    const struct Row {
        const char* what;
        bool balance;
        int field;
        const char* text;
        double cloud, emissivity, shortReflectivity, longReflectivity; // handed over
        const char* refusal; // empty: the climates open
    } rows[] = {
        { "stored values, balance off", false, S::fCloudIndex, "0.66", 0.66, 0.9, 0.2, 0.1, "" },
        { "cloud index 1.5, balance off", false, S::fCloudIndex, "1.5", 0, 0.9, 0.2, 0.1, "" },
        { "cloud index x, balance off", false, S::fCloudIndex, "x", 0, 0.9, 0.2, 0.1, "" },
        { "no cloud index, balance off", false, S::fCloudIndex, "", 0, 0.9, 0.2, 0.1, "" },
        { "cloud index ----, balance off", false, S::fCloudIndex, " ----", 0, 0.9, 0.2, 0.1, "" },
        { "emissivity 1.2, balance off", false, S::fTerrLongWaveEmissivity, "1.2", 0.66, 0, 0.2, 0.1, "" },
        { "long-wave reflectivity -0.5, balance off", false, S::fTerrLongWaveReflectivity, "-0.5", 0.66, 0.9,
            0.2, 0, "" },
        { "no short-wave reflectivity, balance off", false, S::fTerrShortWaveReflectivity, " ----", 0.66, 0.9,
            0, 0.1, "" },
        { "cloud index 0,4, balance on", true, S::fCloudIndex, "0,4", 0.4, 0.9, 0.2, 0.1, "" },
        { "cloud index 1.5, balance on", true, S::fCloudIndex, "1.5", -1, 0.9, 0.2, 0.1, "" },
        { "emissivity 1.2, balance on", true, S::fTerrLongWaveEmissivity, "1.2", 0.66, 1.2, 0.2, 0.1,
            "Invalid input for Terrestrial Long-Wave Emissivity: 1.2 lies outside 0 to 1." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TVariante_LSR variant;
        TZeitProfil_LSR& start = *variant.ControlParameters().Profiles().Profile(0);
        start.SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 1, 1));
        start.SetDouble(TZeitProfil_LSR::fTime, 0.0);
        TOberflacheUbergang_LSR& surface = variant.Component().Surface;
        surface.SetBoolean(S::fExplicitRadiation, row.balance);
        surface.SetString(row.field, QLatin1String(row.text));
        CaseClimates run(variant, epw);
        ClimateSettingsServices& climate = run.climate;
        TKlima_LSR& record = variant.Climate();

        std::vector<ClimateFileSetup> handed;
        climate.Connector().OpenFile = [&](const QString& name, const ClimateFileSetup& setup) {
            handed.push_back(setup);
            return OpenClimateFile(name, setup);
        };
        RunClimates streams;
        QString error;
        const bool opened = OpenRunClimates(record, streams, error);
        ASSERT_FALSE(handed.empty());
        const ClimateFileSetup& outside = handed.front();
        EXPECT_EQ(outside.radiationMode, row.balance ? 2 : 0);
        EXPECT_DOUBLE_EQ(outside.cloudIndex, row.cloud);
        EXPECT_DOUBLE_EQ(outside.terrLongWaveEmissivity, row.emissivity);
        EXPECT_DOUBLE_EQ(outside.terrShortWaveReflectivity, row.shortReflectivity);
        EXPECT_DOUBLE_EQ(outside.terrLongWaveReflectivity, row.longReflectivity);
        if (*row.refusal == 0) {
            EXPECT_TRUE(opened) << error.toStdString();
        } else {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(error.contains(QLatin1String(row.refusal))) << error.toStdString();
        }
    }
}

} // namespace
