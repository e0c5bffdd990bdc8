// SPDX-License-Identifier: MIT
// Outdoor climate stepping on generated hourly files and on a shared full-year EPW through the C exports.
#include "ClimateReaders.h"
#include "OuterModel.h"
#include "Sorvane.h"
#include "TestFiles.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using climatetest::TempDir;

// An hourly ASCII climate file of `rows` rows whose temperature is the row number (1-based) in hundredths
// of a degree, so that the row a climate stands on can be read off its temperature (and the temperature
// stays within the range that the reader accepts). With `withTime`, a TIME column of
// dates from 1 January 2010, 1:00 on (the end of each hour).
std::string WriteHourlyVac(
    const std::string& name, int rows, bool withTime, const std::string& extraColumn = "")
{
    std::ostringstream s;
    s << "Sorvane vac2\n10\nGenerated station\n-\n6.0\n50.8\n200\n1\n1\n" << rows << "\n";
    const int columns = 2 + (withTime ? 1 : 0) + (extraColumn.empty() ? 0 : 1);
    s << columns << "\n"
      << (withTime ? "TIME " : "") << "TA HREL" << (extraColumn.empty() ? "" : " " + extraColumn) << "\n";
    for (int k = 1; k <= rows; ++k) {
        if (withTime) {
            // End of hour k: day and hour in the 365-day year.
            const int hourOfYear = k;
            int dayOfYear = hourOfYear / 24 + 1;
            const int h = hourOfYear % 24;
            static constexpr int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
            int m = 0;
            while (m < 11 && dayOfYear > kDays[m]) {
                dayOfYear -= kDays[m];
                ++m;
            }
            if (m == 11 && dayOfYear > 31) {
                s << "1.1.2011 " << h << ":00:00 "; // the end of the last hour
            } else {
                s << dayOfYear << "." << (m + 1) << ".2010 " << h << ":00:00 ";
            }
        }
        s << k / 100.0 << " 0.5";
        if (!extraColumn.empty()) {
            s << " " << (k % 7);
        }
        s << "\n";
    }
    return climatetest::WriteTestFile(name, s.str());
}

std::unique_ptr<VAClimate> OpenHourly(const std::string& file)
{
    auto c = std::make_unique<VAClimate>(file);
    c->setParameters(0.5, 0.9, 0.2, 0.1, 0.0, 0.0);
    return c;
}

double Value(Climate& c, int which)
{
    double v = -12345.0;
    EXPECT_TRUE(c.getValue(which, &v)) << "value " << which;
    return v;
}

double RowNumber(Outer& c)
{
    // The generated files hold the row number / 100 as a float; means of rows keep three decimals.
    return std::round(c.getTemperature() * 1e5) / 1e3;
}

// ---- half-hour and two-hour steps ------------------------------------------------------------------

struct StepCase {
    const char* name;
    double firstStep; // [h] the call that ends the fresh state
    double step; // [h] every later call
    // Expected after each later call: clock hour since the start and the row number.
    std::vector<std::pair<double, double>> expected;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class SteppingThroughRows : public ::testing::TestWithParam<StepCase> { };

TEST_P(SteppingThroughRows, LoadsTheRowsThatBelongToTheClock)
{
    const StepCase& sc = GetParam();
    auto c = OpenHourly(WriteHourlyVac(std::string(sc.name) + ".vac", 48, false));
    ASSERT_EQ(c->startCalc(2010, 1, 1, 0.0), 0);
    EXPECT_EQ(RowNumber(*c), 1.0);
    ASSERT_EQ(c->nextTimeStep(sc.firstStep, false), 0);
    EXPECT_EQ(c->getHour(), 0.0) << "the first call after a start keeps the time";
    for (size_t i = 0; i < sc.expected.size(); ++i) {
        ASSERT_EQ(c->nextTimeStep(sc.step, false), 0);
        const double hours = double(c->currentSeconds - c->startSeconds) / 3600.0;
        EXPECT_DOUBLE_EQ(hours, sc.expected[i].first) << "call " << i + 1;
        EXPECT_EQ(RowNumber(*c), sc.expected[i].second) << "call " << i + 1 << " at " << hours << " h";
    }
}

const StepCase kStepCases[] = {
    // The first call after a start only ends the fresh state, whatever its length: it keeps the row as
    // it keeps the time, and row k + 1 is current from k:00 on.
    { "half_hours_after_zero_call", 0.0, 0.5, { { 0.5, 1 }, { 1.0, 2 }, { 1.5, 2 }, { 2.0, 3 } } },
    { "half_hours_after_half_hour_call", 0.5, 0.5, { { 0.5, 1 }, { 1.0, 2 }, { 1.5, 2 }, { 2.0, 3 } } },
    { "hours_after_zero_call", 0.0, 1.0, { { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 } } },
    { "hours_after_hour_call", 1.0, 1.0, { { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 } } },
    { "hours_after_two_hour_call", 2.0, 1.0, { { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 } } },
    // Steps of two or three rows pass as many rows, so the data keep pace with the clock: at the clock
    // time t the row of t .. t + 1 h is current, as with hourly steps.
    { "two_hours_after_zero_call", 0.0, 2.0, { { 2, 3 }, { 4, 5 }, { 6, 7 }, { 8, 9 } } },
    { "two_hours_after_two_hour_call", 2.0, 2.0, { { 2, 3 }, { 4, 5 }, { 6, 7 }, { 8, 9 } } },
    { "three_hours_after_zero_call", 0.0, 3.0, { { 3, 4 }, { 6, 7 }, { 9, 10 } } },
};
INSTANTIATE_TEST_SUITE_P(Generated, SteppingThroughRows, ::testing::ValuesIn(kStepCases),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(OuterStepping, TwoHourStepsStayWithTheClockForAWholeYear)
{
    auto c = OpenHourly(WriteHourlyVac("year2h.vac", 8760, false));
    ASSERT_EQ(c->startCalc(2010, 1, 1, 0.0), 0);
    ASSERT_EQ(c->nextTimeStep(0.0, false), 0);
    int steps = 0;
    while (Value(*c, 135) == 0.0 && steps < 10000) {
        ASSERT_EQ(c->nextTimeStep(2.0, false), 0);
        ++steps;
        const double hours = double(c->currentSeconds - c->startSeconds) / 3600.0;
        ASSERT_EQ(RowNumber(*c), std::fmod(hours, 8760.0) + 1.0) << "after " << steps << " steps";
    }
    // The year ends at 8760 h, after 4380 steps, where the first row follows the last.
    EXPECT_EQ(steps, 4380);
}

// ---- the start --------------------------------------------------------------------------------------

TEST(OuterStepping, StartBeforeTheData)
{
    auto c = OpenHourly(WriteHourlyVac("start.vac", 8760, false));
    ASSERT_EQ(c->startCalc(2005, 1, 1, 0.0), 0); // the data begin with the first start year
    EXPECT_EQ(c->startCalc(2004, 12, 31, 23.0), 7);
    // 1 January 2004, 0:00 is always accepted and, a whole year of rows before the data, starts at the
    // first row.
    EXPECT_EQ(c->startCalc(2004, 1, 1, 0.0), 0);
    EXPECT_EQ(RowNumber(*c), 1.0);
    // A start before the data that is no whole number of data spans away cannot be placed.
    auto shortFile = OpenHourly(WriteHourlyVac("start48.vac", 48, false));
    ASSERT_EQ(shortFile->startCalc(2005, 1, 1, 0.0), 0);
    EXPECT_EQ(shortFile->startCalc(2004, 1, 1, 0.0), 40);
    // The climate calendar has no 29 February.
    EXPECT_EQ(c->startCalc(2008, 2, 29, 0.0), 107);
}

struct StartCase {
    const char* name;
    bool withTime;
};
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}
class StartRow : public ::testing::TestWithParam<StartCase> { };

// A start one year and 5 hours after the data start begins at row index 5 of 8760 rows, by counting
// hours (no TIME column) or by searching the TIME column.
TEST_P(StartRow, OneYearAndFiveHoursAfterTheDataStart)
{
    auto c = OpenHourly(WriteHourlyVac(std::string(GetParam().name) + ".vac", 8760, GetParam().withTime));
    ASSERT_EQ(c->startCalc(2010, 1, 1, 0.0), 0);
    EXPECT_EQ(RowNumber(*c), 1.0);
    ASSERT_EQ(c->startCalc(2011, 1, 1, 5.0), 0);
    EXPECT_EQ(RowNumber(*c), 6.0);
    EXPECT_EQ(Value(*c, 135), 0.0);
    EXPECT_DOUBLE_EQ(Value(*c, 131), 6.0);
    EXPECT_EQ(Value(*c, 130), 1.0);
    // Stepping on from there follows the rows one by one.
    ASSERT_EQ(c->nextTimeStep(0.0, false), 0);
    ASSERT_EQ(c->nextTimeStep(1.0, false), 0);
    EXPECT_EQ(RowNumber(*c), 7.0);
}
// A start at 5:30 stands in the row of 5:00 .. 6:00 with the sun at its middle (as a start at 5:00 has it),
// and reaches the next row, with its own middle's sun, at 6:00, whether the rows are found by counting
// hours or by their TIME column.
TEST_P(StartRow, AStartWithinAnHourStandsInThatHoursRow)
{
    auto c
        = OpenHourly(WriteHourlyVac(std::string(GetParam().name) + "_half.vac", 8760, GetParam().withTime));
    auto sunAt = [&c](double hour) {
        EXPECT_EQ(c->startCalc(2010, 6, 21, hour), 0);
        return Value(*c, 144);
    };
    const double sunOfRow6 = sunAt(5.0);
    const double sunOfRow7 = sunAt(6.0);
    ASSERT_NE(sunOfRow6, sunOfRow7);
    const double row = 171 * 24 + 6; // 5:00 .. 6:00 of 21 June
    ASSERT_EQ(c->startCalc(2010, 6, 21, 5.5), 0);
    EXPECT_EQ(RowNumber(*c), row);
    EXPECT_EQ(Value(*c, 144), sunOfRow6);
    ASSERT_EQ(c->nextTimeStep(0.0, false), 0);
    ASSERT_EQ(c->nextTimeStep(0.5, false), 0); // 6:00
    EXPECT_EQ(RowNumber(*c), row + 1);
    EXPECT_EQ(Value(*c, 144), sunOfRow7);
    ASSERT_EQ(c->nextTimeStep(0.5, false), 0); // 6:30
    EXPECT_EQ(RowNumber(*c), row + 1);
    EXPECT_EQ(Value(*c, 144), sunOfRow7);
    ASSERT_EQ(c->nextTimeStep(0.5, false), 0); // 7:00
    EXPECT_EQ(RowNumber(*c), row + 2);
}
INSTANTIATE_TEST_SUITE_P(Generated, StartRow,
    ::testing::Values(StartCase { "counted_hours", false }, StartCase { "time_column", true }),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The hour of the year (value 131) counts from 1: 24 x (day of year - 1) + hour + 1, with the whole hour of
// the start until the clock moves, and with the hour and its fraction after every later step.
TEST(OuterStepping, TheHourOfTheYearCountsFromOneWithTheFractionOfTheHour)
{
    auto c = OpenHourly(WriteHourlyVac("hour131.vac", 8760, false));
    const struct {
        int month, day;
        double startHour;
        double step; // [h] after the call that ends the fresh state; 0: none
        double atStart; // value 131 after the start and the first call
        double hourOfYear; // after the step
    } rows[] = {
        { 1, 1, 0.0, 0, 1, 1.0 }, { 1, 1, 0.5, 0, 1, 1.0 }, // a start keeps the whole hour
        { 1, 1, 0.0, 0.5, 1, 1.5 }, // 0:30
        { 1, 1, 0.0, 1.0, 1, 2.0 }, { 1, 2, 11.0, 0.5, 36, 36.5 }, // 11:30 of 2 January
        { 12, 31, 23.0, 0.5, 8760, 8760.5 }, // 23:30 of 31 December
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.month) + "/" + std::to_string(row.day) + " "
            + std::to_string(row.startHour) + " + " + std::to_string(row.step));
        ASSERT_EQ(c->startCalc(2010, row.month, row.day, row.startHour), 0);
        EXPECT_EQ(Value(*c, 131), row.atStart);
        ASSERT_EQ(c->nextTimeStep(0.5, false), 0); // ends the fresh state: the clock stays
        EXPECT_EQ(Value(*c, 131), row.atStart);
        if (row.step > 0)
            ASSERT_EQ(c->nextTimeStep(row.step, false), 0);
        EXPECT_DOUBLE_EQ(Value(*c, 131), row.hourOfYear);
    }
}

// ---- the end of the year ------------------------------------------------------------------------------

TEST(OuterStepping, WrapsAtTheEndOfTheYear)
{
    auto c = OpenHourly(WriteHourlyVac("wrap.vac", 8760, false));
    ASSERT_EQ(c->startCalc(2010, 1, 1, 0.0), 0);
    ASSERT_EQ(c->startCalc(2010, 12, 31, 22.0), 0);
    ASSERT_EQ(c->nextTimeStep(0.0, false), 0);
    EXPECT_EQ(RowNumber(*c), 8759.0);
    EXPECT_EQ(Value(*c, 135), 0.0);
    ASSERT_EQ(c->nextTimeStep(1.0, false), 0);
    EXPECT_EQ(RowNumber(*c), 8760.0);
    EXPECT_EQ(Value(*c, 135), 1.0) << "the last row ends the climate period";
    ASSERT_EQ(c->nextTimeStep(1.0, false), 0);
    EXPECT_EQ(RowNumber(*c), 1.0) << "the data go on from the first row";
    EXPECT_EQ(c->getYear(), 2011);
    EXPECT_EQ(Value(*c, 135), 1.0);
    ASSERT_EQ(c->nextTimeStep(1.0, false), 0);
    EXPECT_EQ(RowNumber(*c), 2.0);
    EXPECT_EQ(Value(*c, 130), 1.0);
}

// ---- current values and value queries ---------------------------------------------------------------------

TEST(OuterStepping, WindSpeedColumnsStandInForEachOther)
{
    auto c = OpenHourly(WriteHourlyVac("wind.vac", 24, false, "WV"));
    ASSERT_EQ(c->startCalc(2010, 1, 1, 3.0), 0);
    EXPECT_EQ(Value(*c, WV), 4.0); // row 4: 4 % 7
    EXPECT_EQ(Value(*c, WS), Value(*c, WV));
    EXPECT_EQ(c->current.windSpeed, 4.0);
    EXPECT_EQ(Value(*c, 147), 0.0) << "speed without direction is no wind data";
    EXPECT_EQ(Value(*c, 141), 0.0);
    EXPECT_EQ(Value(*c, 136), 0.0);
    double v = 0;
    EXPECT_FALSE(c->getValue(ISD, &v)) << "a missing column is undefined";
    EXPECT_FALSE(c->getValue(200, &v));
    // Without a direction the heat-transfer coefficient is not available.
    const auto snapshot = OuterModel::SnapshotOf(*c);
    EXPECT_EQ(SurfaceLoads::HeatTransferCoefficient(snapshot, 1.0, 1.0), -1.0);
}

TEST(OuterStepping, StepErrorsKeepTheTime)
{
    auto c = OpenHourly(WriteHourlyVac("errors.vac", 24, false));
    ASSERT_EQ(c->startCalc(2010, 1, 1, 0.0), 0);
    ASSERT_EQ(c->nextTimeStep(0.0, false), 0);
    const int64_t before = c->currentSeconds;
    EXPECT_NE(c->nextTimeStep(std::nan(""), false), 0);
    EXPECT_NE(c->nextTimeStep(-1e9, false), 0); // before year 0
    EXPECT_EQ(c->currentSeconds, before);
    EXPECT_EQ(OuterModel::DayOfYear(1, 3), 60);
    EXPECT_EQ(OuterModel::DayOfYear(1, 13), 0);
}

// Averaging over two hours: the mean of the two rows of the step from the clock on, and after the next
// step the mean of the next two; a half-hour step averages the half hour from the clock on.
TEST(OuterStepping, IntervalAveragingTakesTheMeanOfTheRowsOfEachInterval)
{
    auto c = OpenHourly(WriteHourlyVac("average.vac", 48, false));
    ASSERT_EQ(c->startCalc(2010, 1, 1, 0.0), 0);
    ASSERT_EQ(c->nextTimeStep(2.0, true), 0);
    EXPECT_DOUBLE_EQ(RowNumber(*c), 1.5);
    ASSERT_EQ(c->nextTimeStep(2.0, true), 0);
    EXPECT_DOUBLE_EQ(RowNumber(*c), 3.5);
    ASSERT_EQ(c->nextTimeStep(0.5, true), 0);
    EXPECT_DOUBLE_EQ(RowNumber(*c), 3.0) << "the half hour 2:30 .. 3:00 lies in the third row";
    ASSERT_EQ(c->nextTimeStep(1.0, true), 0);
    EXPECT_DOUBLE_EQ(RowNumber(*c), 4.5) << "3:30 .. 4:00 lies in the fourth row, 4:00 .. 4:30 in the fifth";
    // A step without averaging after one with it returns to the row of the clock.
    ASSERT_EQ(c->nextTimeStep(0.5, false), 0);
    EXPECT_DOUBLE_EQ(RowNumber(*c), 5.0);
}

// ---- a shared full-year EPW through the exports -----------------------------------------------------------

std::vector<double> EpwDryBulb(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    for (int i = 0; i < 8 && std::getline(in, line); ++i) { }
    std::vector<double> t;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string f;
        for (int i = 0; i <= 6 && std::getline(fields, f, ','); ++i) { }
        t.push_back(std::stod(f)); // test-side parsing of the file's plain "12.3" numbers
    }
    return t;
}

// Registers a file through the exports with the surface set-up of these tests and starts it on
// 1 January 2010; -1 when either is refused.
ClimateId RegisterAndStart(const std::string& file)
{
    int count = 0;
    int ids[36];
    getParamInfo(file.c_str(), &count, ids);
    std::vector<double> params(size_t(std::max(count, 4)), 0.0);
    params[0] = 0.5;
    params[1] = 0.9;
    params[2] = 0.2;
    params[3] = 0.1;
    ClimateId id = -1;
    if (setClimateFile(&id, file.c_str(), count, params.data()) != 0)
        return -1;
    return startCalcS(id, 2010, 1, 1, 0.0) == 0 ? id : -1;
}

TEST(OuterSteppingEpw, AFullYearHourByHourThroughTheExports)
{
    const std::string file = std::string(VELM_SHARED_DATA_DIR) + "/climate/DEU_NW_Aachen.105010_TMYx.epw";
    if (!fs::exists(file)) {
        GTEST_SKIP() << "shared climate data not found: " << file;
    }
    const std::vector<double> expected = EpwDryBulb(file);
    ASSERT_EQ(expected.size(), 8760u);

    int count = 0;
    int ids[36];
    getParamInfo(file.c_str(), &count, ids);
    ASSERT_GE(count, 7);
    const ClimateId id = RegisterAndStart(file);
    ASSERT_GE(id, 0);
    ASSERT_EQ(nextTimeStepS(id, 0.0, 0), 0);

    int mismatches = 0;
    int closureFailures = 0;
    double end = 0.0;
    for (size_t hour = 0; hour < 8760; ++hour) {
        double p = 0, t = 0, rh = 0;
        ASSERT_EQ(getClimateData(id, &p, &t, &rh), 0);
        // Rows are stored as 32-bit floats.
        if (std::fabs(t - expected[hour]) > 1e-5 * std::fabs(expected[hour]) + 1e-4) {
            if (mismatches++ < 5) {
                ADD_FAILURE() << "hour " << hour + 1 << ": " << t << " vs file " << expected[hour];
            }
        }
        ASSERT_EQ(getValue(id, ValueEndOfPeriod, &end), 0);
        ASSERT_EQ(end, hour == 8759 ? 1.0 : 0.0) << "hour " << hour + 1;

        // A roof receives direct + diffuse = global horizontal while the sun is above 5.7 degrees and
        // the direct normal radiation is below its cap.
        const int which[5] = { 3, 4, 13, 5, 11 };
        double v[5] = {};
        ASSERT_EQ(getClimateDataExt(id, 0, 0.0, 0.0, 0.0, 0.0, 5, which, v), 0);
        double global = 0, diffuse = 0;
        getValue(id, ISGH, &global);
        getValue(id, ISD, &diffuse);
        const double sinH = v[2] / std::sqrt(1.0 + v[2] * v[2]);
        if (sinH > 0.1 && (global - diffuse) / sinH < 1200.0 && diffuse > 0.0) {
            if (std::fabs(v[0] + v[1] - global) > 1e-6 * global + 1e-3) {
                ++closureFailures;
            }
        }
        EXPECT_EQ(v[3], 0.0) << "a roof sees no ground";
        if (hour < 8759) {
            ASSERT_EQ(nextTimeStepS(id, 1.0, 0), 0);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(closureFailures, 0);

    // Ground temperatures: three depths, the first at 0.5 m; January's value now, July's by hand.
    double n = 0;
    ASSERT_EQ(getValue(id, ValueGroundDepthCount, &n), 0);
    EXPECT_EQ(n, 3.0);
    double depth = 0; // index 0
    ASSERT_EQ(getValue(id, ValueGroundDepth, &depth), 0);
    EXPECT_NEAR(depth, 0.5, 1e-6);
    ASSERT_EQ(startCalcS(id, 2010, 1, 15, 12.0), 0);
    double ground = 0;
    ASSERT_EQ(getValue(id, ValueGroundTemperature, &ground), 0);
    EXPECT_NEAR(ground, 3.10, 1e-5);
    ASSERT_EQ(setManualMonth(id, 7), 0);
    ground = 0;
    ASSERT_EQ(getValue(id, ValueGroundTemperatureManualMonth, &ground), 0);
    EXPECT_NEAR(ground, 16.20, 1e-5);
    ground = 3;
    EXPECT_EQ(getValue(id, ValueGroundTemperature, &ground), 21) << "no fourth depth";

    // Midsummer noon: the sun high in the south, a south wall in the sun, a north wall without beam.
    ASSERT_EQ(startCalcS(id, 2010, 6, 21, 12.0), 0);
    double height = 0, azimuth = 0;
    ASSERT_EQ(getSunAngles(id, &height, &azimuth), 0);
    EXPECT_NEAR(height, (90.0 - 50.8 + 23.4) * M_PI / 180.0, 0.05);
    EXPECT_NEAR(azimuth, 0.0, 0.2);
    double out[12] = {};
    ASSERT_EQ(getOrientedClimateData(id, 2, M_PI, M_PI / 2, 0.0, 0.0, &out[0], &out[1], &out[2], &out[3],
                  &out[4], &out[5], &out[6], &out[7], &out[8], &out[9], &out[10], &out[11]),
        0);
    EXPECT_EQ(out[0], 0.0) << "north wall";
    EXPECT_LT(out[8], 0.0) << "the sun is behind a north wall";
    EXPECT_GT(out[3], 100.0) << "counter-radiation on a wall";

    EXPECT_EQ(finalizeClimateS(id), 0);
    EXPECT_EQ(getValue(id, 130, &end), -98);
}

} // namespace

// Asking a running climate for its station or position leaves it on its row.
TEST(OuterStepping, StationNameAndPositionQueriesKeepARunningClimateOnItsRow)
{
    const std::string file = WriteHourlyVac("queries.vac", 30, false);
    const ClimateId id = RegisterAndStart(file);
    ASSERT_GE(id, 0);
    ASSERT_EQ(nextTimeStepS(id, 0.0, 0), 0);
    for (int h = 0; h < 5; ++h)
        ASSERT_EQ(nextTimeStepS(id, 1.0, 0), 0);
    double p = 0, t = 0, rh = 0;
    ASSERT_EQ(getClimateData(id, &p, &t, &rh), 0);
    const double beforeQueries = t;

    EXPECT_EQ(std::string(getStationNameJ(id)).rfind("Generated station", 0), 0u);
    double longitude = 0, latitude = 0;
    EXPECT_EQ(getLongitudeLatitude(id, &longitude, &latitude), 0);
    EXPECT_DOUBLE_EQ(latitude, 50.8);
    ASSERT_EQ(getClimateData(id, &p, &t, &rh), 0);
    EXPECT_EQ(t, beforeQueries);
    ASSERT_EQ(nextTimeStepS(id, 1.0, 0), 0);
    ASSERT_EQ(getClimateData(id, &p, &t, &rh), 0);
    EXPECT_NEAR(t, beforeQueries + 0.01, 1e-6); // the next row
    finalizeClimateS(id);
}
