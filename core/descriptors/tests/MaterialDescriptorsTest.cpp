// SPDX-License-Identifier: MIT
// Tests of the material function and parameter descriptors and the function-table check.
#include "MaterialDescriptors.h"

#include "NumericText.h"
#include "TPQTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

using Points = std::vector<FunctionTextPoint>;

struct ValidateCase {
    const char* name;
    int32_t function;
    Points points;
    double limit;
    bool ok;
    const char* messageEnd; // checked when not ok
};

class ValidateFunctionTableTest : public ::testing::TestWithParam<ValidateCase> { };

TEST_P(ValidateFunctionTableTest, ChecksInOrder)
{
    const ValidateCase& c = GetParam();
    TFunctionCalcData data;
    data.Points.push_back({ 9, 9 }); // stale point: must be cleared either way
    QString message;
    const bool ok = ValidateFunctionTable(c.function, c.points, c.limit, data, message);
    EXPECT_EQ(ok, c.ok) << message.toStdString();
    if (ok) {
        EXPECT_EQ(data.Points.size(), c.points.size());
        EXPECT_TRUE(message.isEmpty());
    } else {
        EXPECT_TRUE(data.Points.empty());
        const QString title = GetFunctionInfo(c.function).Title;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Material Function: ") + title + QStringLiteral(".\n")))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(QString::fromUtf8(c.messageEnd))) << message.toStdString();
        EXPECT_FALSE(message.endsWith(QStringLiteral(".."))) << message.toStdString();
    }
}

const ValidateCase kValidateCases[] = {
    { "empty", 1, {}, 1001, true, "" },
    { "storage", 1, { { "0", "0" }, { "0,5", "40" }, { "1", "146" } }, 146.146, true, "" },
    { "bad_x", 1, { { "0", "0" }, { "abc", "5" } }, 1001, false, "\nInvalid input RH." },
    { "x_out_of_range", 1, { { "0", "0" }, { "1.2", "5" } }, 1001, false, "\nInvalid input RH." },
    { "bad_y", 4, { { "0", "0.5" }, { "10", "" } }, 1001, false, "\nInvalid input Therm. Cond." },
    // The y that does not parse is reported before the x that does not rise.
    { "bad_y_before_order", 4, { { "5", "0.5" }, { "5", "x" } }, 1001, false,
        "\nInvalid input Therm. Cond." },
    { "same_x", 2, { { "10", "1e-8" }, { "10", "2e-8" } }, 1001, false, "\nWater Content not ascending." },
    { "falling_y_2", 2, { { "10", "2e-8" }, { "20", "1e-8" } }, 1001, true, "" },
    { "falling_y_3", 3, { { "10", "2e-8" }, { "20", "1e-8" } }, 1001, true, "" },
    { "falling_y_4", 4, { { "0", "2" }, { "20", "1" } }, 1001, true, "" },
    { "falling_y_5", 5, { { "0", "200" }, { "0.9", "100" } }, 1001, true, "" },
    { "falling_y_6", 6, { { "-20", "2" }, { "80", "1" } }, 1001, true, "" },
    { "falling_y_1", 1, { { "0", "10" }, { "1", "5" } }, 1001, false, "\nWater Content not ascending." },
    { "equal_y_1", 1, { { "0", "10" }, { "1", "10" } }, 1001, false, "\nWater Content not ascending." },
    { "falling_y_7", 7, { { "0", "20" }, { "10", "5" } }, 1001, false, "\nEnthalpy not ascending." },
    { "storage_over_limit", 1, { { "0", "0" }, { "1", "147" } }, 146.146, false,
        "\nWater Content greater than allowed (See Porosity)." },
    { "storage_at_limit", 1, { { "0", "0" }, { "1", "146" } }, 146, true, "" },
    { "suction_over_limit", 2, { { "10", "1e-9" }, { "150", "1e-8" } }, 146.146, false,
        "\nWater Content greater than allowed (See Porosity)." },
    { "conductivity_over_limit", 4, { { "0", "1.5" }, { "200", "2" } }, 146.146, false,
        "\nWater Content greater than allowed (See Porosity)." },
    // Functions 5 to 7 have no water content to limit.
    { "diffusion_no_limit", 5, { { "0", "2000" } }, 1, true, "" },
    { "temperature_below_range", 6, { { "-271", "1" } }, 1001, false, "\nInvalid input Temp." },
};

INSTANTIATE_TEST_SUITE_P(Cases, ValidateFunctionTableTest, ::testing::ValuesIn(kValidateCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidateFunctionTable, RangesAndLogAxis)
{
    TFunctionCalcData data;
    QString message;
    const Points suction { { "0", "0" }, { "50", "1e-9" }, { "100", "1e-7" }, { "140", "5e-8" } };
    ASSERT_TRUE(ValidateFunctionTable(2, suction, 1001, data, message));
    EXPECT_DOUBLE_EQ(data.XMin, 0);
    EXPECT_DOUBLE_EQ(data.XMax, 140);
    // Only positive coefficients count: the leading 0 neither sets nor lowers the minimum.
    EXPECT_DOUBLE_EQ(data.YMin, 1e-9);
    EXPECT_DOUBLE_EQ(data.YMax, 1e-7);
    EXPECT_LE(data.AxisStart, -9.0);
    EXPECT_GE(data.AxisEnd, -7.0);
    EXPECT_LT(data.AxisEnd - data.AxisStep, -7.0 + 1e-12);
    EXPECT_GT(data.AxisStep, 0.0);

    // All zero: scaled between the logarithms -10 and -5.
    const Points zero { { "0", "0" }, { "100", "0" } };
    ASSERT_TRUE(ValidateFunctionTable(3, zero, 1001, data, message));
    EXPECT_DOUBLE_EQ(data.YMin, 0);
    EXPECT_DOUBLE_EQ(data.YMax, 0);
    EXPECT_LE(data.AxisStart, -10.0);
    EXPECT_GE(data.AxisEnd, -5.0);
    EXPECT_LT(data.AxisStart, data.AxisEnd);

    // Linear functions start the axis at 0 and reach the largest y.
    const Points storage { { "0", "0" }, { "0.8", "60" }, { "1", "140" } };
    ASSERT_TRUE(ValidateFunctionTable(1, storage, 1001, data, message));
    EXPECT_DOUBLE_EQ(data.AxisStart, 0);
    EXPECT_GE(data.AxisEnd, 140);
    EXPECT_DOUBLE_EQ(data.YMin, 0);
    EXPECT_DOUBLE_EQ(data.YMax, 140);
}

TEST(ValidateFunctionTable, TemperatureRangeInFahrenheit)
{
    struct Case {
        int32_t system;
        int32_t function;
        const char* x;
        bool ok;
    };
    const Case cases[] = {
        { kSystemIP, 6, "-454", true },
        { kSystemIP, 6, "-455", false },
        { kSystemIP, 7, "7232", true },
        { kSystemIP, 7, "7233", false },
        { kSystemSI, 6, "-270", true },
        { kSystemSI, 6, "-454", false },
        { kSystemSI, 6, "4000", true },
        { kSystemSI, 6, "4001", false },
    };
    for (const Case& c : cases) {
        UnitSystemScope scope(c.system);
        TFunctionCalcData data;
        QString message;
        const Points points { { c.x, "1" } };
        EXPECT_EQ(ValidateFunctionTable(c.function, points, 1001, data, message), c.ok)
            << c.system << " " << c.function << " " << c.x;
    }
}

// SI → IP → SI gives the entered values back exactly, also where four decimals in IP would not hold them
// (36.7709 kg/m³ is 2.29556 lb/ft³; with 2.2956 it came back as 36.7716).
TEST(ConvertFunctionTableUnits, RoundTrip)
{
    struct Case {
        int32_t function;
        Points points;
    };
    const std::vector<Case> cases = {
        { 1, { { "0", "0" }, { "0.8", "79.2" }, { "0.9", "36.7709" }, { "1", "146" } } },
        { 2, { { "10", "1e-9" }, { "146", "2.5e-7" } } },
        { 4, { { "0", "1.5" }, { "146", "2.1" } } },
        { 5, { { "0", "200" }, { "0.95", "50" } } },
        { 6, { { "-20", "0.04" }, { "10", "0.042" }, { "80", "0.05" } } },
        { 7, { { "0", "0" }, { "20", "18000" } } },
        { 10, { { "20", "1.5" }, { "21.3", "0.0437" } } },
    };
    auto number = [](const QString& text) {
        double value = std::nan("");
        EXPECT_TRUE(ParseFloatComma(text, value)) << text.toStdString();
        return value;
    };
    for (const Case& c : cases) {
        Points table = c.points;
        {
            UnitSystemScope ip(kSystemIP);
            ConvertFunctionTableUnits(c.function, table);
            const TFunctionInfo info = GetFunctionInfo(c.function);
            for (std::size_t i = 0; i < table.size(); ++i) {
                for (const auto& [got, si, quantity] :
                    { std::tuple { table[i].x, c.points[i].x, info.XQuantity },
                        std::tuple { table[i].y, c.points[i].y, info.YQuantity } }) {
                    const double expected = ConvertUnits(quantity, false, number(si));
                    EXPECT_NEAR(
                        number(got), expected, 0.5e-4 + 1e-4 * std::abs(expected)) // four decimals at least
                        << "function " << c.function << ": " << si.toStdString() << " in IP "
                        << got.toStdString();
                    EXPECT_LE(got.size(), 15);
                }
            }
        }
        ConvertFunctionTableUnits(c.function, table);
        for (std::size_t i = 0; i < table.size(); ++i) {
            for (const auto& [got, want] :
                { std::pair { table[i].x, c.points[i].x }, std::pair { table[i].y, c.points[i].y } }) {
                EXPECT_NEAR(number(got), number(want), 1e-12 * std::abs(number(want)))
                    << "function " << c.function << ": " << got.toStdString() << " vs " << want.toStdString();
            }
        }
    }
}

TEST(ConvertFunctionTableUnits, FormulaCommaAndText)
{
    const QChar previous = SystemDecimalSeparator();
    SetSystemDecimalSeparator(QLatin1Char(','));
    Points table { { "10", "200" }, { "abc", "" } };
    {
        UnitSystemScope ip(kSystemIP);
        // Function 5: y μ → perm by 128.8/μ; function 6: x by the Fahrenheit formula.
        ConvertFunctionTableUnits(5, table);
    }
    EXPECT_EQ(table[0].y, QStringLiteral("0,644"));
    EXPECT_EQ(table[1].x, QStringLiteral("abc"));
    EXPECT_EQ(table[1].y, QString());
    Points temperatures { { "50", "1" } };
    ConvertFunctionTableUnits(6, temperatures); // SI current: from °F
    EXPECT_EQ(temperatures[0].x, QStringLiteral("10"));
    SetSystemDecimalSeparator(previous);
}

TEST(FunctionInfo, Captions)
{
    const TFunctionInfo storage = GetFunctionInfo(1);
    EXPECT_EQ(storage.Title, QStringLiteral("Moisture Storage Function"));
    EXPECT_EQ(storage.XLong, QStringLiteral("Relative Humidity [") + QuantityUnitText(11) + "]");
    EXPECT_EQ(storage.YLong, QStringLiteral("Water Content [") + QuantityUnitText(6) + "]");

    const TFunctionInfo suction = GetFunctionInfo(2);
    EXPECT_EQ(suction.Title, QStringLiteral("Liquid Transport Coefficient, Suction"));
    EXPECT_EQ(suction.XLong, QStringLiteral("Normalized Water Content [ - ]"));
    EXPECT_EQ(suction.XInfo.m_unitText, QuantityUnitText(6)); // still describes water content
    EXPECT_EQ(GetFunctionInfo(4).XLong, QStringLiteral("Normalized Water Content [ - ]"));

    EXPECT_EQ(GetFunctionInfo(5).Title,
        QStringLiteral("Water Vapour Diffusion Resistance Factor, moisture-dependent"));
    EXPECT_EQ(GetFunctionInfo(5).YShort, QStringLiteral("µ-Value"));
    {
        UnitSystemScope ip(kSystemIP);
        const TFunctionInfo permeability = GetFunctionInfo(5);
        EXPECT_EQ(permeability.Title, QStringLiteral("Permeability, moisture-dependent"));
        EXPECT_EQ(permeability.YShort, QStringLiteral("Perm."));
        EXPECT_TRUE(permeability.YLong.startsWith(QStringLiteral("Permeability [")));
    }

    const TFunctionInfo sorption = GetFunctionInfo(8);
    EXPECT_EQ(sorption.XQuantity, 6);
    EXPECT_EQ(sorption.YQuantity, 46);
    const TFunctionInfo load = GetFunctionInfo(10);
    EXPECT_TRUE(load.Title.isEmpty());
    EXPECT_EQ(load.XQuantity, 14);
    EXPECT_EQ(load.YQuantity, 24);

    for (const int32_t unknown : { 0, 9, 11, -1 }) {
        const TFunctionInfo none = GetFunctionInfo(unknown);
        EXPECT_TRUE(none.Title.isEmpty());
        EXPECT_EQ(none.XQuantity, -1);
    }
}

TEST(MaterialParameterInfo, Table)
{
    struct Case {
        int32_t parameter;
        int32_t field;
        int32_t quantity;
        const char* key;
        const char* shortName;
    };
    const Case cases[] = {
        { 1, 1, 1, "Bulk_Density", "Den." },
        { 2, 2, 2, "Porosity", "Poro." },
        { 4, 4, 4, "Thermal_Conductivity_Dry", "Ther.Cond." },
        { 5, 5, 5, "Vapour_Diffusion_Resistance_Dry", "Diff.Res.Fac." },
        { 7, 7, 6, "Free_Water_Saturation", "Free Water Satur." },
        { 10, 32, 47, "Thermal_Conductivity_Supplement_T", "Cond. Supplement" },
        { 11, 34, 4, "Thermal_Conductivity_Dry", "Ther.Cond." },
        { 12, 12, 5, "Drying Factor", "Dr.Fac." },
        { 13, 24, 6, "Typical Built-In Moisture", "Typical Built-In Moisture" },
        { 0, -1, -1, "", "" },
        { 14, -1, -1, "", "" },
    };
    for (const Case& c : cases) {
        const MaterialParameterInfo info = GetMaterialParameterInfo(c.parameter);
        EXPECT_EQ(info.Field, c.field) << c.parameter;
        EXPECT_EQ(info.Quantity, c.quantity) << c.parameter;
        EXPECT_EQ(info.Key, QString::fromLatin1(c.key)) << c.parameter;
        EXPECT_EQ(info.ShortName, QString::fromUtf8(c.shortName)) << c.parameter;
    }
    EXPECT_EQ(GetMaterialParameterInfo(4).LongName,
        QStringLiteral("Thermal Conductivity, Dry, 10") + LookupUnitText(QStringLiteral("SI_TE")));
    UnitSystemScope ip(kSystemIP);
    EXPECT_EQ(GetMaterialParameterInfo(4).LongName,
        QStringLiteral("Thermal Conductivity, Dry, 50") + LookupUnitText(QStringLiteral("IP_TE")));
    EXPECT_EQ(GetMaterialParameterInfo(5).LongName, QStringLiteral("Permeability"));
    EXPECT_EQ(GetMaterialParameterInfo(5).ShortName, QStringLiteral("Permeability"));
}

TEST(Captions, ParameterRowsAndFunctionColumns)
{
    const auto caption = [](int32_t parameter) {
        const MaterialParameterInfo info = GetMaterialParameterInfo(parameter);
        return info.LongName + " [" + QuantityUnitText(info.Quantity) + "]";
    };
    const int32_t codes[] = { 6, 7, -1, 32, 0 };
    EXPECT_EQ(ParameterRowCaptions(1, codes), QStringList({ caption(9), caption(10) }));
    EXPECT_EQ(ParameterRowCaptions(2, codes), QStringList({ caption(6), caption(7), caption(10) }));
    EXPECT_EQ(ParameterRowCaptions(0, codes),
        QStringList({ caption(1), caption(2), caption(3), caption(4), caption(5) }));

    const int32_t order[] = { 1, 2, 3, 5, 4, 6, 7 };
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(FunctionOfListIndex(i), order[i]);
    EXPECT_EQ(FunctionOfListIndex(-1), -1);
    EXPECT_EQ(FunctionOfListIndex(7), -1);
    EXPECT_TRUE(FunctionTableCaptions(-1).isEmpty());
    const QStringList columns = FunctionTableCaptions(3); // function 5
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0], QStringLiteral("No."));
    EXPECT_EQ(columns[1], QStringLiteral("RH\\[") + QuantityUnitText(11) + "]");
    EXPECT_EQ(columns[2], QStringLiteral("µ-Value\\[") + QuantityUnitText(5) + "]");
}

TEST(ResultQuantityUnit, Kinds)
{
    const int32_t quantities[] = { 14, 22, 6, 21, 23, 21, 15, 13, 42, 25, 21, 25, 19 };
    for (int32_t kind = 1; kind <= 13; ++kind) {
        const ResultQuantity si = ResultQuantityUnit(kind);
        EXPECT_EQ(si.Quantity, quantities[kind - 1]);
        EXPECT_EQ(si.FactorToIP, 1.0);
        EXPECT_EQ(si.UnitText, QuantityUnitText(si.Quantity));
    }
    {
        UnitSystemScope ip(kSystemIP);
        EXPECT_NEAR(ResultQuantityUnit(3).FactorToIP, 1 / 16.01846, 1e-9);
    }
    for (const int32_t kind : { 0, 14 }) {
        const ResultQuantity none = ResultQuantityUnit(kind);
        EXPECT_TRUE(none.UnitText.isEmpty());
        EXPECT_EQ(none.FactorToIP, 1.0);
        EXPECT_EQ(none.Quantity, 0);
    }
}

} // namespace
