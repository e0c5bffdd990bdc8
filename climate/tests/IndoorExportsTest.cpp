// SPDX-License-Identifier: MIT
// Derived indoor climates through the C exports: creation, start, stepping, queries and finalisation order.
#include "IndoorTestData.h"
#include "Sorvane.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace indoortest;

class IndoorExports : public ::testing::Test {
protected:
    void TearDown() override { finalizeClimate(); }

    // Registers a generated outdoor climate; humidity ratio (set-up id 4) as given.
    ClimateId Outdoor(const std::string& name, const std::vector<Row>& rows, double humidityRatio = 0.0)
    {
        const double params[6] = { 0.5, 0.9, 0.2, 0.1, humidityRatio, 0.0 };
        ClimateId id = -1;
        EXPECT_EQ(setClimateFile(&id, WriteVac(name, rows).c_str(), 6, params), 0);
        return id;
    }

    static int Derive(ClimateId* id, ClimateId parent, int type, const std::vector<double>& params)
    {
        *id = 42;
        return setClimateDerivated(id, parent, type, static_cast<int>(params.size()), params.data());
    }

    // Starts at the date of a row of the generated year and makes the host's first call of 0 hours.
    static void StartAtRow(ClimateId id, int row)
    {
        const RowDate d = DateOfRow(row);
        ASSERT_EQ(startCalcS(id, 2010, d.month, d.day, d.hour), 0);
        ASSERT_EQ(nextTimeStepS(id, 0.0, 0), 0);
    }

    struct Data {
        double pressure = -1, temperature = -1, relHumidity = -1;
    };
    static Data Query(ClimateId id)
    {
        Data d;
        EXPECT_EQ(getClimateData(id, &d.pressure, &d.temperature, &d.relHumidity), 0);
        return d;
    }
};

TEST_F(IndoorExports, EN15026RunThroughAYear)
{
    const ClimateId parent = Outdoor("run.vac", BlockYear());
    ClimateId indoor = -1;
    ASSERT_EQ(Derive(&indoor, parent, DerivedTC89, { 1 }), 0);
    EXPECT_GT(indoor, 0);
    EXPECT_STREQ(getFileNameJ(indoor), "not Outer");
    StartAtRow(indoor, MiddleRow(5)); // 15 °C outdoors
    Data d = Query(indoor);
    EXPECT_DOUBLE_EQ(d.pressure, 101300.0);
    EXPECT_DOUBLE_EQ(d.temperature, 22.5);
    EXPECT_DOUBLE_EQ(d.relHumidity, 0.55);
    int n = 0;
    ASSERT_EQ(getNumberOfTimeStepsS(indoor, &n), 0);
    EXPECT_EQ(n, 8760);
    // A whole year of hourly steps, as the host runs it: until value 135 turns 1.
    StartAtRow(indoor, 0);
    double end = 0;
    int steps = 0;
    while (getValue(indoor, ValueEndOfPeriod, &end) == 0 && end == 0.0 && steps < 9000) {
        ASSERT_EQ(nextTimeStepS(indoor, 1.0, 0), 0);
        d = Query(indoor);
        ASSERT_GE(d.temperature, 20.0);
        ASSERT_LE(d.temperature, 25.0);
        ++steps;
    }
    EXPECT_EQ(steps, 8760);
    // Surface quantities of an indoor climate are 0; the selected values follow getClimateData.
    const int which[4] = { 2, 1, 0, 7 };
    double values[4] = { -1, -1, -1, -1 };
    ASSERT_EQ(getClimateDataExt(indoor, 2, 0, 90, 0, 0, 4, which, values), 0);
    EXPECT_EQ(values[0], d.relHumidity);
    EXPECT_EQ(values[1], d.temperature);
    EXPECT_EQ(values[2], 101300.0);
    EXPECT_EQ(values[3], 0.0);
    double v = 1;
    EXPECT_EQ(getValue(indoor, 12, &v), 21);
}

struct CreateCase {
    const char* name;
    int type;
    std::vector<double> params;
    int result;
    int block; // where the climate is queried when created
    double temperature; // expected there
    double relHumidity; // expected there; < 0: computed by the CEN formula of the test
};

void PrintTo(const CreateCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndoorExportsCreate : public IndoorExports, public ::testing::WithParamInterface<CreateCase> { };

TEST_P(IndoorExportsCreate, ParametersOfEachModel)
{
    const CreateCase& cc = GetParam();
    const ClimateId parent = Outdoor(std::string(cc.name) + ".vac", BlockYear(), 0.01);
    ClimateId indoor = -1;
    ASSERT_EQ(Derive(&indoor, parent, cc.type, cc.params), cc.result);
    if (cc.result != 0) {
        EXPECT_EQ(indoor, -1);
        return;
    }
    StartAtRow(indoor, MiddleRow(cc.block));
    const Data d = Query(indoor);
    EXPECT_NEAR(d.temperature, cc.temperature, 1e-9);
    const double te = kBlockTemperature[cc.block];
    const double phiE = kBlockRelHumidity[cc.block];
    // CEN class 4 with the table (-10, 6), (20, 0): 6 - 6 x (Te + 10) / 30 g/m³.
    const double expectedPhi = cc.relHumidity >= 0
        ? cc.relHumidity
        : (Nu(te, phiE) + 6.0 - 6.0 * (te + 10) / 30) / Nu(cc.temperature, 1);
    EXPECT_NEAR(d.relHumidity, expectedPhi, 1e-9);
}

const CreateCase kCreateCases[] = {
    { "en15026_high", DerivedTC89, { 2 }, 0, 3, 20.0, 0.55 },
    // The caller's tables: 2 points of relative humidity, then 1 point of temperature.
    { "en15026_own_tables", DerivedTC89, { 4, 2, -10, 0.3, 20, 0.6, 1, 0, 21 }, 0, 3, 21.0, 0.45 },
    // Variant 4 with the variant alone, or with a table cut short, or with an empty table.
    { "en15026_own_without_tables", DerivedTC89, { 4 }, -96, 0, 0, 0 },
    { "en15026_own_cut_short", DerivedTC89, { 4, 2, -10, 0.3, 20, 0.6, 1, 0 }, -96, 0, 0, 0 },
    { "en15026_own_empty", DerivedTC89, { 4, 0, 1, 0, 21 }, -96, 0, 0, 0 },
    { "en15026_unknown_variant", DerivedTC89, { 3 }, -14, 0, 0, 0 },
    { "en13788_class2", DerivedCEN, { 2, 20 }, 0, 4, 20.0, (Nu(10, 0.7f) + 3.0) / Nu(20, 1) },
    { "en13788_own_table", DerivedCEN, { 4, 20, 2, -10, 6, 20, 0 }, 0, 4, 20.0, -1 },
    { "en13788_own_empty", DerivedCEN, { 4, 20, 0 }, -96, 0, 0, 0 },
    { "en13788_class5", DerivedCEN, { 5, 20 }, -13, 0, 0, 0 },
    { "en13788_one_value", DerivedCEN, { 2 }, -96, 0, 0, 0 },
    // Mode 1, offset 2.5 K, 21.1 .. 23.9 °C, excess 300 Pa: 30 °C outdoors cools to 23.9 °C.
    { "ashrae_cooling", DerivedAshrae160P, { 1, 2.5, 21.1, 23.9, 0, 300 }, 0, 8, 23.9,
        1000.0 * 100 / (0.6219800221013629 / (0.4 * 0.01 + 0.004) + 1) / Psat(23.9) },
    { "ashrae_heating", DerivedAshrae160P, { 0, 2.5, 21.1, 23.9, 0, 300 }, 0, 4, 21.1,
        (Psat(10) * double(0.7f) + 300) / Psat(21.1) },
    { "ashrae_five_values", DerivedAshrae160P, { 0, 2.5, 21.1, 23.9, 0 }, -96, 0, 0, 0 },
    // Sine curves of the caller, queried at row 365 (hour of the year 366, day 15.25).
    { "wta_own_curves", DerivedWTA, { 4, 0.5, 0.1, 227, 20, 2, 199 }, 0, 0,
        20 + 2 * std::cos((366.0 / 24 - 199) * 2 * M_PI / 365),
        0.5 + 0.1 * std::cos((366.0 / 24 - 227) * 2 * M_PI / 365) },
    { "wta_own_too_few", DerivedWTA, { 4, 0.5, 0.1, 227, 20, 2 }, -96, 0, 0, 0 },
    { "wta_unknown_variant", DerivedWTA, { 6 }, -14, 0, 0, 0 },
};
INSTANTIATE_TEST_SUITE_P(Generated, IndoorExportsCreate, ::testing::ValuesIn(kCreateCases),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

TEST_F(IndoorExports, FinalisingDerivedBeforeParent)
{
    const ClimateId parent = Outdoor("order.vac", BlockYear());
    ClimateId indoor = -1;
    ASSERT_EQ(Derive(&indoor, parent, DerivedCEN, { 1, 20 }), 0);
    StartAtRow(indoor, MiddleRow(2));
    EXPECT_EQ(finalizeClimateS(indoor), 0);
    double v = 0;
    EXPECT_EQ(getValue(indoor, ValueHourOfYear, &v), -98);
    // The parent goes on as an outdoor climate.
    ASSERT_EQ(nextTimeStepS(parent, 0.0, 0), 0);
    EXPECT_EQ(getValue(parent, 0, &v), 0);
    EXPECT_FLOAT_EQ(float(v), kBlockTemperature[2]);
    EXPECT_EQ(finalizeClimateS(parent), 0);
}

TEST_F(IndoorExports, FinalisingTheParentFirstLeavesNoDanglingParent)
{
    const ClimateId parent = Outdoor("reverse.vac", BlockYear());
    ClimateId indoor = -1;
    ASSERT_EQ(Derive(&indoor, parent, DerivedTC89, { 1 }), 0);
    StartAtRow(indoor, MiddleRow(3));
    EXPECT_EQ(finalizeClimateS(parent), 0);
    // The derived climate keeps the series of its start and reaches nothing of the deleted parent.
    EXPECT_DOUBLE_EQ(Query(indoor).relHumidity, 0.45);
    EXPECT_EQ(nextTimeStepS(indoor, 1.0, 0), 0);
    double v = 0;
    EXPECT_EQ(getValue(indoor, 0, &v), 21);
    EXPECT_EQ(startCalcS(indoor, 2010, 1, 1, 0.0), -97);
    EXPECT_STREQ(decodeError(-97), "Invalid parent climate");
    EXPECT_EQ(finalizeClimateS(indoor), 0);
    // Deleting all at once, in id order, whichever of the two comes first.
    const ClimateId parent2 = Outdoor("reverse2.vac", BlockYear());
    ClimateId a = -1, b = -1;
    ASSERT_EQ(Derive(&a, parent2, DerivedTC89, { 2 }), 0);
    ASSERT_EQ(Derive(&b, parent2, DerivedWTA, { 0 }), 0);
    StartAtRow(a, 0);
    StartAtRow(b, 0);
    EXPECT_EQ(finalizeClimate(), 0);
}

TEST_F(IndoorExports, QueriesBeforeAStartAndShortParents)
{
    const ClimateId parent = Outdoor("short.vac", VariedYear(100), -1.0);
    ClimateId indoor = -1;
    ASSERT_EQ(Derive(&indoor, parent, DerivedAshrae160P, { 1, 2.5, 21.1, 23.9, 0.6, 0 }), 0);
    double p = 0, t = 0, rh = 0;
    EXPECT_EQ(getClimateData(indoor, &p, &t, &rh), 21); // no series yet
    // The design humidity ratio needs a year of hourly rows.
    EXPECT_EQ(startCalcS(indoor, 2010, 1, 1, 0.0), -98);
    EXPECT_STREQ(decodeError(-98), "Index out of bounds");
    EXPECT_EQ(getClimateData(indoor, &p, &t, &rh), 21);
    // Derived climates need a registered outdoor parent; the sine curves do without.
    ClimateId other = -1;
    EXPECT_EQ(Derive(&other, 0, DerivedTC89, { 1 }), -97);
    EXPECT_EQ(Derive(&other, indoor, DerivedCEN, { 1, 20 }), -97);
    ASSERT_EQ(Derive(&other, 0, DerivedWTA, { 1 }), 0);
    ASSERT_EQ(startCalcS(other, 2010, 6, 3, 23.0), 0);
    EXPECT_DOUBLE_EQ(Query(other).temperature, 22.0);
}

// An outdoor file whose temperature reads "nan" never reaches the indoor models' table look-up: the parent
// refuses the file when a derived climate starts it, and the derived climate has nothing to answer.
TEST_F(IndoorExports, OutdoorTemperatureNotANumberIsRefusedAtTheStart)
{
    // Test reference year 2004: fixed columns, the temperature in characters 38..44.
    std::string line(100, ' ');
    line.replace(37, 7, "    nan");
    std::string good = line;
    good.replace(37, 7, "   12.0");
    const std::string file = climatetest::WriteTestFile("nan_temperature.try", line + "\n" + good + "\n");
    const double params[10] = { 0.5, 0.9, 0.2, 0.1, 0.0, 0.0, 200, 50.8, 6.0, 1 };
    ClimateId parent = -1;
    ASSERT_EQ(setClimateFile(&parent, file.c_str(), 10, params), 0);
    for (int type : { DerivedCEN, DerivedTC89 }) {
        ClimateId indoor = -1;
        ASSERT_EQ(Derive(&indoor, parent, type,
                      type == DerivedCEN ? std::vector<double> { 1, 20 } : std::vector<double> { 1 }),
            0);
        EXPECT_EQ(startCalcS(indoor, 2010, 1, 1, 1.0), -99) << type;
        EXPECT_EQ(getFaultyLineNumber(parent), 1) << type;
        Data d;
        EXPECT_EQ(getClimateData(indoor, &d.pressure, &d.temperature, &d.relHumidity), 21) << type;
    }
}

} // namespace
