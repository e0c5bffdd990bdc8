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
#include "TClimateDataConnector.h"
#include "TKlima_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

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
    ProgramContext context;
    context.currentCase = &variant;
    ScopedProgramContext scopedContext(context);

    DatabaseServices services;
    ScopedDatabaseServices scopedServices(services);
    ClimateSettingsServices climate;
    climate.InitClimateModule(services);

    TKlima_LSR& record = variant.Climate();
    climatetest::UseFileOutsideEn15026Inside(climate, record, epw);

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

} // namespace
