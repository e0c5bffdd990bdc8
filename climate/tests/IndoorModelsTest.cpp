// SPDX-License-Identifier: MIT
// Indoor climate models on generated outdoor years: hand values of each standard, running means, stepping.
#include "ClimateReaders.h"
#include "Indoor.h"
#include "IndoorTestData.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace indoortest;

std::unique_ptr<VAClimate> Parent(
    const std::string& name, const std::vector<Row>& rows, double humidityRatio = 0.0, double shift = 0.0)
{
    auto c = std::make_unique<VAClimate>(WriteVac(name, rows));
    c->setParameters(0.5, 0.9, 0.2, 0.1, humidityRatio, shift);
    return c;
}

int CodeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ClimateError& e) {
        return e.Code();
    }
    return 0;
}

struct Data {
    double pressure = -1, temperature = -1, relHumidity = -1;
};

Data Query(Climate& c)
{
    Data d;
    c.getClimateData(&d.pressure, &d.temperature, &d.relHumidity);
    return d;
}

// Starts a climate at the date of a row of the generated year and ends the fresh state.
void StartAtRow(Climate& c, int row, int year = 2010)
{
    const RowDate d = DateOfRow(row);
    ASSERT_EQ(c.startCalc(year, d.month, d.day, d.hour), 0) << "row " << row;
    ASSERT_EQ(c.nextTimeStep(0.0, false), 0);
}

double Value(Climate& c, int which)
{
    double v = -12345;
    EXPECT_TRUE(c.getValue(which, &v)) << which;
    return v;
}

// ---- tables and physics ---------------------------------------------------------------------------------

TEST(IndoorPhysics, SaturationPressureAndVapourDensityMatchTabulatedValues)
{
    // Tabulated: 1228 Pa at 10 °C, 4246 Pa at 30 °C, 259.9 Pa over ice at -10 °C; 17.3 g/m³ at 20 °C.
    EXPECT_NEAR(SaturationVapourPressure(10.0), 1228.0, 2.0);
    EXPECT_NEAR(SaturationVapourPressure(30.0), 4246.0, 5.0);
    EXPECT_NEAR(SaturationVapourPressure(-10.0), 259.9, 1.0);
    EXPECT_NEAR(VapourDensity(20.0, 1.0), 17.3, 0.05);
    EXPECT_NEAR(VapourDensity(20.0, 0.5), VapourDensity(20.0, 1.0) / 2, 1e-12);
}

TEST(IndoorPhysics, TableLookupIsPiecewiseLinearAndConstantBeyondTheEnds)
{
    const std::vector<TablePoint> two = { { -10, 0.3 }, { 20, 0.6 } };
    EXPECT_DOUBLE_EQ(tableValue(two, -50), 0.3);
    EXPECT_DOUBLE_EQ(tableValue(two, 5), 0.45);
    EXPECT_DOUBLE_EQ(tableValue(two, 80), 0.6);
    // More than 7 points: y = x² sampled at 0..9, interpolated between the points.
    std::vector<TablePoint> many;
    for (int i = 0; i < 10; ++i)
        many.push_back({ double(i), double(i * i) });
    EXPECT_DOUBLE_EQ(tableValue(many, 4.0), 16.0);
    EXPECT_DOUBLE_EQ(tableValue(many, 4.5), 20.5);
    EXPECT_DOUBLE_EQ(tableValue(many, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(tableValue(many, 8.75), 64 + 17 * 0.75);
    const std::vector<TablePoint> single = { { 0, 21 } };
    EXPECT_DOUBLE_EQ(tableValue(single, -30), 21);
    EXPECT_DOUBLE_EQ(tableValue(single, 30), 21);
    // A look-up value that is not a number stays inside every table and gives no number.
    for (const std::vector<TablePoint>& table : { single, two, many })
        EXPECT_TRUE(std::isnan(tableValue(table, std::nan(""))));
    EXPECT_EQ(CodeOf([] { tableValue({}, 1.0); }), -96);
    const double a[2] = { 1, 9 }, b[2] = { 2, 0 };
    EXPECT_EQ(compare(a, b), -1);
    EXPECT_EQ(compare(b, a), 1);
    EXPECT_EQ(compare(a, a), 0);
}

// ---- WTA ------------------------------------------------------------------------------------------------

TEST(IndoorWTA, SineCurvesAtTheirPeaks)
{
    WTA wta(nullptr, 1);
    // Hour of the year 24 x 154: day of year 154 (3 June), 23:00.
    ASSERT_EQ(wta.startCalc(2010, 6, 3, 23.0), 0);
    EXPECT_DOUBLE_EQ(wta.hourOfYear, 24.0 * 154);
    Data d = Query(wta);
    EXPECT_DOUBLE_EQ(d.temperature, 22.0);
    EXPECT_DOUBLE_EQ(d.pressure, 101300.0);
    // Hour 24 x 228: 16 August, 23:00, the humidity peak.
    ASSERT_EQ(wta.startCalc(2010, 8, 16, 23.0), 0);
    EXPECT_NEAR(Query(wta).relHumidity, 0.6, 1e-12);
    // Half a year (182.5 days) before the peak the curve stands at its minimum: variant 3 (9 ± 9 °C, peak on
    // day 196) gives 0 °C at day 13.5, hour of the year 324 (14 January, 11:00).
    WTA outdoor(nullptr, 3);
    ASSERT_EQ(outdoor.startCalc(2010, 1, 14, 11.0), 0);
    EXPECT_DOUBLE_EQ(outdoor.hourOfYear, 324.0);
    EXPECT_NEAR(Query(outdoor).temperature, 0.0, 1e-12);
}

TEST(IndoorWTA, VariantsAndParameters)
{
    EXPECT_EQ(CodeOf([] { WTA w(nullptr, -1); }), -14);
    EXPECT_EQ(CodeOf([] { WTA w(nullptr, 5); }), -14);
    WTA own(nullptr, 4);
    EXPECT_DOUBLE_EQ(own.rhMean, 0.45); // variant 0 until set
    ASSERT_EQ(own.setParameters(0.5, 0.1, 227, 20, 2, 199), 0);
    EXPECT_DOUBLE_EQ(own.rhMean, 0.5);
    EXPECT_DOUBLE_EQ(own.rhAmplitude, 0.1);
    EXPECT_DOUBLE_EQ(own.rhPeakDay, 227);
    EXPECT_DOUBLE_EQ(own.tempMean, 20);
    EXPECT_DOUBLE_EQ(own.tempAmplitude, 2);
    EXPECT_DOUBLE_EQ(own.tempPeakDay, 199);
    // A humidity curve reaching beyond 0..1 is cut.
    ASSERT_EQ(own.setParameters(0.9, 0.3, 0, 20, 0, 0), 0);
    ASSERT_EQ(own.startCalc(2010, 1, 1, 0.0), 0);
    EXPECT_DOUBLE_EQ(Query(own).relHumidity, 1.0);
}

TEST(IndoorWTA, WithoutParentAYearIs8760Hours)
{
    WTA wta(nullptr, 0);
    ASSERT_EQ(wta.startCalc(2010, 1, 1, 0.0), 0);
    EXPECT_EQ(wta.getNumberOfTimeSteps(), 8760);
    ASSERT_EQ(wta.nextTimeStep(1.0, false), 0); // ends the fresh state
    for (int h = 0; h < 8759; ++h)
        ASSERT_EQ(wta.nextTimeStep(1.0, false), 0);
    EXPECT_EQ(Value(wta, 135), 0.0);
    ASSERT_EQ(wta.nextTimeStep(1.0, false), 0);
    EXPECT_EQ(Value(wta, 135), 1.0);
    // Without parent the parent's values are undefined.
    double v = 7;
    EXPECT_FALSE(wta.getValue(0, &v));
    EXPECT_EQ(v, 7);
}

// ---- TC89: EN 15026
// ----------------------------------------------------------------------------------------

struct TC89Case {
    int variant;
    int block; // outdoor block whose 24-hour mean is its temperature
    double relHumidity; // expected indoor values
    double temperature;
};

void PrintTo(const TC89Case& c, std::ostream* os)
{
    *os << "variant " << c.variant << " at " << kBlockTemperature[c.block] << " C";
}

class IndoorTC89 : public ::testing::TestWithParam<TC89Case> { };

TEST_P(IndoorTC89, HandValuesOverTheMeanOutdoorTemperature)
{
    const TC89Case& tc = GetParam();
    auto parent
        = Parent("tc89_" + std::to_string(tc.variant) + "_" + std::to_string(tc.block) + ".vac", BlockYear());
    TC89 indoor(parent.get(), tc.variant);
    StartAtRow(indoor, MiddleRow(tc.block));
    const Data d = Query(indoor);
    EXPECT_NEAR(d.relHumidity, tc.relHumidity, 1e-12);
    EXPECT_NEAR(d.temperature, tc.temperature, 1e-12);
    EXPECT_EQ(d.pressure, 101300.0);
}

// 20 °C below 10 °C outdoors, 25 °C from 20 °C on, linear between; 30 % (40 %) at -10 °C to 60 % (70 %) at 20
// °C.
const TC89Case kTC89Cases[] = {
    { 1, 0, 0.3, 20.0 }, // -20 °C
    { 1, 3, 0.45, 20.0 }, // 5 °C
    { 1, 5, 0.55, 22.5 }, // 15 °C
    { 1, 2, 0.4, 20.0 }, // 0 °C
    { 1, 4, 0.5, 20.0 }, // 10 °C
    { 1, 7, 0.6, 25.0 }, // 25 °C
    { 2, 3, 0.55, 20.0 }, // 5 °C
    { 2, 8, 0.7, 25.0 }, // 30 °C
    { 2, 1, 0.4, 20.0 }, // -10 °C
};
INSTANTIATE_TEST_SUITE_P(Generated, IndoorTC89, ::testing::ValuesIn(kTC89Cases),
    [](const ::testing::TestParamInfo<TC89Case>& info) {
        return "variant" + std::to_string(info.param.variant) + "_block" + std::to_string(info.param.block);
    });

TEST(IndoorTC89Tables, VariantsAndTablesOfTheCaller)
{
    EXPECT_EQ(CodeOf([] { TC89 t(nullptr, 3); }), -14);
    EXPECT_EQ(CodeOf([] { TC89 t(nullptr, 0); }), -14);
    TC89 own(nullptr, 4);
    // Unsorted input is sorted by x.
    const double moisture[6] = { 20, 0.5, -10, 0.35, 0, 0.4 };
    const double temperature[4] = { 15, 24, 5, 19 };
    ASSERT_EQ(own.setTables(3, moisture, 2, temperature), 0);
    ASSERT_EQ(own.moistureTable.size(), 3u);
    EXPECT_EQ(own.moistureTable[0].x, -10);
    EXPECT_EQ(own.moistureTable[2].x, 20);
    EXPECT_DOUBLE_EQ(tableValue(own.temperatureTable, 10), 21.5);
    // Empty tables and values that are no numbers are refused.
    EXPECT_EQ(CodeOf([&] { own.setTables(0, moisture, 2, temperature); }), -96);
    const double bad[2] = { NAN, 0.5 };
    EXPECT_EQ(CodeOf([&] { own.setTables(1, bad, 2, temperature); }), -96);
}

TEST(IndoorTC89Tables, RelativeHumidityIsLimitedTo10To90Percent)
{
    auto parent = Parent("tc89_limits.vac", BlockYear());
    TC89 indoor(parent.get(), 4);
    const double moisture[4] = { -10, 0.02, 20, 1.5 };
    const double temperature[2] = { 0, 20 };
    ASSERT_EQ(indoor.setTables(2, moisture, 1, temperature), 0);
    StartAtRow(indoor, MiddleRow(0)); // -20 °C
    EXPECT_DOUBLE_EQ(Query(indoor).relHumidity, 0.1);
    StartAtRow(indoor, MiddleRow(8)); // 30 °C
    EXPECT_DOUBLE_EQ(Query(indoor).relHumidity, 0.9);
}

// ---- CEN: EN 13788
// --------------------------------------------------------------------------------------------

struct CENCase {
    int humidityClass;
    double indoorTemperature;
    int block;
    double excess; // expected vapour excess [g/m³] at the block's monthly mean
};

void PrintTo(const CENCase& c, std::ostream* os)
{
    *os << "class " << c.humidityClass << " indoors " << c.indoorTemperature << " C at "
        << kBlockTemperature[c.block] << " C";
}

class IndoorCEN : public ::testing::TestWithParam<CENCase> { };

TEST_P(IndoorCEN, VapourExcessByMonthlyMean)
{
    const CENCase& cc = GetParam();
    auto parent = Parent(
        "cen_" + std::to_string(cc.humidityClass) + "_" + std::to_string(cc.block) + ".vac", BlockYear());
    CEN indoor(parent.get(), cc.humidityClass, cc.indoorTemperature);
    StartAtRow(indoor, MiddleRow(cc.block));
    const double te = kBlockTemperature[cc.block];
    const double phiE = kBlockRelHumidity[cc.block];
    const double expected = std::clamp((Nu(te, phiE) + cc.excess) / Nu(cc.indoorTemperature, 1.0), 0.1, 0.9);
    const Data d = Query(indoor);
    EXPECT_NEAR(d.relHumidity, expected, 1e-9);
    EXPECT_DOUBLE_EQ(d.temperature, cc.indoorTemperature);
}

const CENCase kCENCases[] = {
    { 2, 20.0, 4, 3.0 }, // class 2 at 10 °C: half of 6 g/m³
    { 0, 20.0, 2, 2.0 }, // class 0 at 0 °C: the full 2 g/m³
    { 1, 20.0, 0, 4.0 }, // class 1 below 0 °C: constant 4 g/m³
    { 3, 20.0, 3, 6.0 }, // class 3 at 5 °C: 8 x 15/20
    { 3, 22.0, 8, 0.0 }, // above 20 °C no excess
    { 3, 5.0, 0, 8.0 }, // would exceed 90 %: limited
    { 0, 40.0, 0, 2.0 }, // would fall below 10 %: limited
};
INSTANTIATE_TEST_SUITE_P(
    Generated, IndoorCEN, ::testing::ValuesIn(kCENCases), [](const ::testing::TestParamInfo<CENCase>& info) {
        return "case" + std::to_string(info.index) + "_class" + std::to_string(info.param.humidityClass);
    });

TEST(IndoorCENClasses, ClassesAndTheCallersTable)
{
    EXPECT_EQ(CodeOf([] { CEN c(nullptr, 5, 20); }), -13);
    EXPECT_EQ(CodeOf([] { CEN c(nullptr, -1, 20); }), -13);
    EXPECT_EQ(CodeOf([] { CEN c(nullptr, 2, NAN); }), -96);
    auto parent = Parent("cen_table.vac", BlockYear());
    CEN own(parent.get(), 4, 21.0);
    const double load[6] = { -10, 5, 10, 1, 30, 0 };
    const double indoor[2] = { 0, 21.0 };
    ASSERT_EQ(own.setTables(3, load, 1, indoor), 0);
    StartAtRow(own, MiddleRow(3)); // 5 °C: 5 - 4 x 15/20 = 2 g/m³
    EXPECT_NEAR(Query(own).relHumidity, (Nu(5, 0.75f) + 2.0) / Nu(21, 1), 1e-9);
}

// ---- running means
// -----------------------------------------------------------------------------------------

TEST(IndoorRunningMeans, SeriesAreCentredCyclicMeansOfTheParentRows)
{
    const std::vector<Row> rows = VariedYear();
    auto parent = Parent("varied.vac", rows);
    TC89 daily(parent.get(), 1);
    CEN monthly(parent.get(), 2, 20.0);
    Ashrae160P ashrae(parent.get(), 0, 0, 0, 100, 1, 0);
    ASSERT_EQ(daily.startCalc(2010, 1, 1, 0.0), 0);
    ASSERT_EQ(monthly.startCalc(2010, 1, 1, 0.0), 0);
    ASSERT_EQ(ashrae.startCalc(2010, 1, 1, 0.0), 0);
    const int n = int(rows.size());
    auto t = [&](int k) { return double(rows[size_t(k)].temperature); };
    auto phi = [&](int k) { return double(rows[size_t(k)].relHumidity); };
    auto pv = [&](int k) { return Psat(t(k)) * phi(k); };
    for (int k : { 0, 1, 11, 12, 13, 364, 365, 4000, 8747, 8748, 8759 }) {
        EXPECT_TRUE(Near(daily.tempSeries[size_t(k)], CentredMean(n, 24, k, t), 1e-9, 1e-9)) << k;
        EXPECT_TRUE(Near(daily.moistSeries[size_t(k)], CentredMean(n, 24, k, phi), 1e-9, 1e-9)) << k;
        EXPECT_TRUE(Near(monthly.tempSeries[size_t(k)], CentredMean(n, 730, k, t), 1e-9, 1e-9)) << k;
        EXPECT_TRUE(Near(monthly.moistSeries[size_t(k)], CentredMean(n, 730, k, phi), 1e-9, 1e-9)) << k;
        EXPECT_TRUE(Near(ashrae.moistSeries[size_t(k)], CentredMean(n, 24, k, pv), 1e-9, 1e-6)) << k;
    }
    // The indoor temperature of hour 100 follows the 24-hour mean of the outdoor rows 88 .. 111.
    StartAtRow(daily, 100);
    EXPECT_NEAR(
        Query(daily).relHumidity, std::clamp(0.3 + 0.01 * (CentredMean(n, 24, 100, t) + 10), 0.3, 0.6), 1e-9);
}

TEST(IndoorRunningMeans, ParentStaysOnItsStartRow)
{
    const std::vector<Row> rows = VariedYear();
    auto parent = Parent("varied_restore.vac", rows, 0.0, 1.5);
    TC89 indoor(parent.get(), 1);
    StartAtRow(indoor, 500);
    // The parent stands on row 500, with its shift, and steps on to row 501.
    EXPECT_FLOAT_EQ(float(parent->getTemperature() - 1.5), rows[500].temperature);
    EXPECT_DOUBLE_EQ(parent->current.stationPressure, double(rows[500].pressure) * 100.0);
    ASSERT_EQ(parent->nextTimeStep(0.0, false), 0);
    ASSERT_EQ(parent->nextTimeStep(1.0, false), 0);
    EXPECT_FLOAT_EQ(float(parent->getTemperature() - 1.5), rows[501].temperature);
    // The series hold the parent's temperature with its shift.
    EXPECT_NEAR(indoor.tempSeries[500],
        CentredMean(8760, 24, 500, [&](int k) { return rows[size_t(k)].temperature + 1.5; }), 1e-9);
}

// ---- stepping
// --------------------------------------------------------------------------------------------------

TEST(IndoorStepping, RowsFollowTheClockAcrossTheEndOfTheYear)
{
    auto parent = Parent("wrap.vac", BlockYear());
    TC89 indoor(parent.get(), 1);
    StartAtRow(indoor, 8758); // 31 December, 22:00
    EXPECT_EQ(Value(indoor, 131), 8758);
    ASSERT_EQ(indoor.nextTimeStep(1.0, false), 0);
    EXPECT_EQ(Value(indoor, 131), 8759);
    ASSERT_EQ(indoor.nextTimeStep(1.0, false), 0); // into 1 January
    EXPECT_EQ(Value(indoor, 131), 0);
    // A step of three hours across the end lands on the row of the new hour.
    StartAtRow(indoor, 8758);
    ASSERT_EQ(indoor.nextTimeStep(3.0, false), 0); // 1 January, 1:00
    EXPECT_EQ(Value(indoor, 131), 1);
    EXPECT_DOUBLE_EQ(Value(indoor, 133), 3.0);
    // Half-hour steps change the row every second step.
    StartAtRow(indoor, 10);
    ASSERT_EQ(indoor.nextTimeStep(0.5, false), 0);
    EXPECT_EQ(Value(indoor, 131), 10);
    ASSERT_EQ(indoor.nextTimeStep(0.5, false), 0);
    EXPECT_EQ(Value(indoor, 131), 11);
}

TEST(IndoorStepping, EndOfPeriodAfterAsManyHoursAsTheParentHasRows)
{
    auto parent = Parent("period.vac", BlockYear());
    TC89 indoor(parent.get(), 1);
    StartAtRow(indoor, 0);
    EXPECT_EQ(indoor.getNumberOfTimeSteps(), 8760);
    for (int h = 0; h < 8759; ++h)
        ASSERT_EQ(indoor.nextTimeStep(1.0, false), 0);
    EXPECT_EQ(Value(indoor, 135), 0.0);
    ASSERT_EQ(indoor.nextTimeStep(1.0, false), 0);
    EXPECT_EQ(Value(indoor, 135), 1.0);
    EXPECT_EQ(Value(indoor, 131), 0);
}

TEST(IndoorStepping, ParentWhoseDataBeginInJuly)
{
    // The parent counts its rows from its own data start: 1 August is row 744 of data that begin on 1 July.
    auto parent = Parent("july.vac", VariedYear());
    int64_t july = 0;
    ASSERT_EQ(dateToSeconds(1, 7, 2010, 0.0, false, &july), 0);
    parent->dataStartSeconds = july;
    TC89 indoor(parent.get(), 1);
    ASSERT_EQ(indoor.startCalc(2010, 8, 1, 0.0), 0);
    EXPECT_EQ(Value(indoor, 131), 744);
    EXPECT_EQ((parent->readOffset - parent->firstRowOffset) / parent->rowBytes(), 744);
    // A start before the parent's data is refused with the parent's code.
    EXPECT_EQ(indoor.startCalc(2010, 6, 30, 0.0), 7);
}

// ---- values, surfaces, queries before a start
// ---------------------------------------------------------------------

TEST(IndoorValues, ValuesSurfacesAndQueriesBeforeAStart)
{
    auto parent = Parent("values.vac", BlockYear());
    TC89 indoor(parent.get(), 1);
    EXPECT_EQ(CodeOf([&] { Query(indoor); }), 21); // no series before a successful start
    StartAtRow(indoor, MiddleRow(5));
    double v = 5;
    EXPECT_FALSE(indoor.getValue(12, &v));
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(Value(indoor, 136), 0.0);
    EXPECT_EQ(Value(indoor, 147), 0.0);
    EXPECT_FLOAT_EQ(float(Value(indoor, 0)), 15.0f); // the parent's row value
    EXPECT_DOUBLE_EQ(Value(indoor, 132), double(indoor.currentSeconds) / 86400.0);
    const int which[4] = { 2, 1, 0, 7 };
    double values[4] = { -1, -1, -1, -1 };
    EXPECT_EQ(indoor.getClimateDataExt(2, 0, 90, 0, 0, 4, which, values), 4);
    EXPECT_DOUBLE_EQ(values[0], 0.55);
    EXPECT_DOUBLE_EQ(values[1], 22.5);
    EXPECT_DOUBLE_EQ(values[2], 101300.0);
    EXPECT_DOUBLE_EQ(values[3], 0.0);
    const SurfaceLoads::OrientedLoads l = indoor.getOrientedLoads(2, 0, 90, 1, 1);
    for (double o : { l.direct, l.diffuse, l.reflected, l.counterRadiation, l.terrestrialEmission,
             l.reflectedCounterRadiation, l.drivingRain, l.heatTransfer, l.cosIncidence, l.windFactor,
             l.tanSunHeight, l.tanAzimuthDifference })
        EXPECT_EQ(o, 0.0);
    // A failed start leaves no series to read.
    EXPECT_EQ(indoor.startCalc(2010, 2, 29, 0.0), 107);
    EXPECT_EQ(CodeOf([&] { Query(indoor); }), 21);
}

// ---- ASHRAE 160
// ------------------------------------------------------------------------------------------------

struct AshraeCase {
    const char* name;
    int mode;
    double maxRelHumidity;
    double excess; // [Pa]
    int block;
    bool cooled; // indoor temperature at the cooling set point
};

void PrintTo(const AshraeCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndoorAshrae : public ::testing::TestWithParam<AshraeCase> { };

TEST_P(IndoorAshrae, SimplifiedMethodHandValues)
{
    const AshraeCase& ac = GetParam();
    const double ratio = 0.01; // given design humidity ratio
    auto parent = Parent(std::string("ashrae_") + ac.name + ".vac", BlockYear(), ratio, 3.0);
    const double offset = 2.5, heating = 21.1, cooling = 23.9;
    Ashrae160P indoor(parent.get(), ac.mode, offset, heating, cooling, ac.maxRelHumidity, ac.excess);
    EXPECT_EQ(parent->temperatureShift, 0.0);
    StartAtRow(indoor, MiddleRow(ac.block));
    EXPECT_EQ(parent->humidityRatio, ratio); // a given ratio is used as it is
    const double te = kBlockTemperature[ac.block];
    const double pve = Psat(te) * double(kBlockRelHumidity[ac.block]);
    double t = std::max(te + offset, heating);
    double phi = (pve + ac.excess) / Psat(t);
    if (ac.cooled) {
        // g = 0.4 W + 0.004; pv = P1 / (0.62198 / g + 1) with P1 the first row's pressure
        const double g = 0.4 * ratio + 0.004;
        t = cooling;
        phi = BlockPressure(0) * 100.0 / (0.6219800221013629 / g + 1) / Psat(cooling);
    }
    if (ac.mode == 2)
        phi = std::min(phi, ac.maxRelHumidity);
    const Data d = Query(indoor);
    EXPECT_NEAR(d.temperature, t, 1e-9);
    EXPECT_NEAR(d.relHumidity, std::clamp(phi, 0.1, 0.7), 1e-9);
}

const AshraeCase kAshraeCases[] = {
    { "heating_setpoint", 0, 1.0, 300, 4, false }, // 10 + 2.5 < 21.1
    { "mode0_never_caps", 0, 1.0, 300, 8, false }, // 32.5 °C stays
    { "mode1_cools", 1, 1.0, 300, 8, true },
    { "mode1_below_cooling", 1, 1.0, 300, 6, false }, // 22.5 °C
    { "mode2_dehumidifies", 2, 0.3, 300, 3, false },
    { "mode2_cools", 2, 0.3, 300, 8, true },
    { "limited_to_70_percent", 0, 1.0, 5000, 4, false },
    { "limited_to_10_percent", 0, 1.0, -5000, 0, false },
};
INSTANTIATE_TEST_SUITE_P(Generated, IndoorAshrae, ::testing::ValuesIn(kAshraeCases),
    [](const ::testing::TestParamInfo<AshraeCase>& info) { return std::string(info.param.name); });

TEST(IndoorAshraeDesign, MissingHumidityRatioIsTheDesignValue)
{
    auto parent = Parent("ashrae_design.vac", BlockYear(), -1.0);
    Ashrae160P indoor(parent.get(), 1, 2.5, 21.1, 23.9, 0.6, 0);
    StartAtRow(indoor, MiddleRow(4));
    // The 1 % design temperature is 30 °C (the warmest block of 730 hours); its mean humidity 0.5; the
    // pressure that of the start row.
    const double pw = Psat(30.0) * 0.5;
    const double p = BlockPressure(4) * 100.0;
    const double w = 0.6219800221013629 * pw / (p - pw);
    EXPECT_NEAR(parent->humidityRatio, w, 1e-12);
    EXPECT_NEAR(Value(indoor, 137), w, 1e-12);
    // A later start finds the ratio set and keeps it.
    StartAtRow(indoor, MiddleRow(2));
    EXPECT_NEAR(parent->humidityRatio, w, 1e-12);
    const double g = 0.4 * w + 0.004;
    EXPECT_NEAR(indoor.coolingRelHumidity,
        BlockPressure(0) * 100.0 / (0.6219800221013629 / g + 1) / Psat(23.9), 1e-12);
}

TEST(IndoorAshraeDesign, EveryHourOfAVariedYearStaysWithinTheLimits)
{
    auto parent = Parent("ashrae_varied.vac", VariedYear(), -1.0);
    Ashrae160P indoor(parent.get(), 2, 2.5, 21.1, 23.9, 0.6, 800);
    StartAtRow(indoor, 0);
    for (int h = 0; h < 8760; ++h) {
        const Data d = Query(indoor);
        ASSERT_GE(d.relHumidity, 0.1) << h;
        ASSERT_LE(d.relHumidity, 0.6) << h;
        ASSERT_GE(d.temperature, 21.1) << h;
        ASSERT_LE(d.temperature, 23.9) << h;
        ASSERT_EQ(indoor.nextTimeStep(1.0, false), 0);
    }
    EXPECT_EQ(CodeOf([] { Ashrae160P a(nullptr, 0, 0, 0, 0, 0, 0); }), -97);
}

// ---- parents that are too short
// -----------------------------------------------------------------------------

TEST(IndoorShortParent, FewerRowsThanTheModelReads)
{
    const std::vector<Row> rows = VariedYear(100);
    // The design humidity ratio needs a year of hours: an error code, no read past the rows.
    auto withoutRatio = Parent("short_design.vac", rows, -1.0);
    Ashrae160P design(withoutRatio.get(), 1, 2.5, 21.1, 23.9, 0.6, 0);
    EXPECT_EQ(design.startCalc(2010, 1, 1, 0.0), -98);
    EXPECT_EQ(CodeOf([&] { Query(design); }), 21);
    EXPECT_EQ(withoutRatio->humidityRatio, -1.0);
    // With a given ratio the short parent serves, averaged over 24 hours.
    auto withRatio = Parent("short_given.vac", rows, 0.008);
    Ashrae160P given(withRatio.get(), 1, 2.5, 21.1, 23.9, 0.6, 0);
    ASSERT_EQ(given.startCalc(2010, 1, 1, 0.0), 0);
    EXPECT_EQ(given.getNumberOfTimeSteps(), 100);
    // A window longer than the data leaves the rows unaveraged.
    auto tiny = Parent("short_tiny.vac", VariedYear(10));
    TC89 daily(tiny.get(), 1);
    CEN monthly(withRatio.get(), 2, 20);
    ASSERT_EQ(daily.startCalc(2010, 1, 1, 0.0), 0);
    ASSERT_EQ(monthly.startCalc(2010, 1, 1, 0.0), 0);
    EXPECT_FLOAT_EQ(float(daily.tempSeries[3]), VariedYear(10)[3].temperature);
    EXPECT_FLOAT_EQ(float(monthly.tempSeries[42]), rows[42].temperature);
    // Stepping goes round the rows of the short parent.
    ASSERT_EQ(daily.nextTimeStep(0.0, false), 0);
    for (int h = 0; h < 25; ++h) {
        ASSERT_EQ(daily.nextTimeStep(1.0, false), 0);
        ASSERT_EQ(Value(daily, 131), (h + 1) % 10);
        Query(daily);
    }
}

// ---- the parent's lifetime
// ------------------------------------------------------------------------------------

TEST(IndoorParentLifetime, DeletingTheParentFirstDetachesTheDerivedClimate)
{
    auto parent = Parent("lifetime.vac", BlockYear());
    TC89 indoor(parent.get(), 1);
    WTA sine(parent.get(), 1);
    StartAtRow(indoor, MiddleRow(5));
    ASSERT_EQ(sine.startCalc(2010, 1, 1, 0.0), 0);
    parent.reset();
    EXPECT_EQ(indoor.parent, nullptr);
    EXPECT_EQ(sine.parent, nullptr);
    // The collected series still answer; nothing reaches the deleted parent.
    EXPECT_DOUBLE_EQ(Query(indoor).temperature, 22.5);
    ASSERT_EQ(indoor.nextTimeStep(1.0, false), 0);
    EXPECT_EQ(indoor.getNumberOfTimeSteps(), 8760);
    double v = 3;
    EXPECT_FALSE(indoor.getValue(0, &v));
    EXPECT_EQ(indoor.startCalc(2010, 1, 1, 0.0), -97);
    EXPECT_EQ(sine.getNumberOfTimeSteps(), 8760);
    EXPECT_EQ(Value(sine, 135), 0.0);
}

} // namespace
