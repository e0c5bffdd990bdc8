// SPDX-License-Identifier: MIT
// The run records taken from a case: records of the case, result files by list position, profile days,
// time step, thickness in cm from either unit system, and the output switches of the course plan.
#include "RunCaseSetup.h"

#include "DayNumbers.h"
#include "TBauteil_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

struct UnitCase {
    int unitSystem; // 0 SI, 1 IP
    double thickness; // in the system's length unit (m or in)
    double expectedCm;
};

class RunCaseSetupTest : public ::testing::TestWithParam<UnitCase> { };

TEST_P(RunCaseSetupTest, RecordsFollowTheCase)
{
    QStandardPaths::setTestModeEnabled(true);
    const UnitCase& row = GetParam();
    UnitSystemScope units(row.unitSystem);

    TVariante_LSR variant;
    variant.SetString(TVariante_LSR::fName, QStringLiteral("Wall A"));
    variant.Position = 3;
    TSteuerParameter_LSR& control = variant.ControlParameters();
    ASSERT_EQ(control.Profiles().Count(), 2);
    control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 1, 1));
    control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fTime, 0.25);
    control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 1, 3));
    control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fTime, 0.0);
    control.Numerik().TimeStepHours = 0.25;
    control.SetBoolean(TSteuerParameter_LSR::fDoHeatFlowsExtInt, true);
    control.SetBoolean(TSteuerParameter_LSR::fDoTempRHMonitorPositions, false);
    control.SetBoolean(TSteuerParameter_LSR::fDoWCInComponentLayers, true);
    TBauteil_LSR& component = variant.Component();
    component.TotalThickness = row.thickness;
    component.MonitorPointCount = 4;
    component.Surface.WindDependent = true;

    const RunCaseRecords records = CaseRunRecords(variant);
    EXPECT_EQ(records.grafika, &variant.Graphs());
    EXPECT_EQ(records.results, &variant.Statistics());
    EXPECT_EQ(records.film, &variant.Film());
    EXPECT_EQ(records.climate, &variant.Climate());
    EXPECT_EQ(records.caseName, QStringLiteral("Wall A"));
    EXPECT_EQ(QFileInfo(records.profileFileName).fileName(), QStringLiteral("P_3.tmp"));
    EXPECT_EQ(QFileInfo(records.courseFileName).fileName(), QStringLiteral("V_3.tmp"));
    // Day numbers of the 365-day counting, in which the climates step; date-times beside them.
    ASSERT_EQ(records.profileDays.size(), 2u);
    EXPECT_DOUBLE_EQ(
        records.profileDays[0], double(DateTimeToJulianValue(EncodeDateTime(2026, 1, 1) + 0.25)));
    EXPECT_NEAR(records.profileDays[1] - records.profileDays[0], 1.75, 1e-9);
    EXPECT_DOUBLE_EQ(records.startDateTime, EncodeDateTime(2026, 1, 1) + 0.25);
    EXPECT_DOUBLE_EQ(records.endDateTime, EncodeDateTime(2026, 1, 3));
    EXPECT_DOUBLE_EQ(records.timeStepHours, 0.25);
    EXPECT_EQ(records.si, row.unitSystem == 0);
    EXPECT_DOUBLE_EQ(records.axisThickness, row.thickness);
    EXPECT_NEAR(records.totalThicknessCm, row.expectedCm, 1e-9);
    EXPECT_TRUE(records.windDependent);
    // A run writes every column whatever the control page's switches say.
    EXPECT_TRUE(records.plan.fluxes);
    EXPECT_TRUE(records.plan.monitorPositions);
    EXPECT_TRUE(records.plan.layerWaterContents);
    EXPECT_EQ(records.plan.monitorCount, 4);
}

INSTANTIATE_TEST_SUITE_P(UnitSystems, RunCaseSetupTest,
    ::testing::Values(UnitCase { 0, 0.2, 20.0 }, UnitCase { 1, 20.0 / 2.54, 20.0 }));

} // namespace

namespace {

TEST(RunCaseSetupCalendarTest, PeriodCountsTheClimateYear)
{
    // The climates step in 365-day years: 28 February to 1 March 2028 is one day, as the climates see it.
    QStandardPaths::setTestModeEnabled(true);
    TVariante_LSR variant;
    TSteuerParameter_LSR& control = variant.ControlParameters();
    control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2028, 2, 28));
    control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2028, 3, 1));
    const RunCaseRecords records = CaseRunRecords(variant);
    ASSERT_EQ(records.profileDays.size(), 2u);
    EXPECT_NEAR(records.profileDays[1] - records.profileDays[0], 1.0, 1e-9);
    EXPECT_NEAR(records.endDateTime - records.startDateTime, 2.0, 1e-9);
}

} // namespace
