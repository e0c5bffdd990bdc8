// SPDX-License-Identifier: MIT
// The quantity table: unit texts, names, conversions of both systems and forms, range checks and texts.
#include "TPQTable.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The tolerance is relative to b, so the expected value belongs in second place. For b = 68 and
// rtol = 1e-12 the difference may be about 6.8e-11. When b is 0 the relative part vanishes and
// only atol leaves room for rounding.
bool Near(double a, double b, double rtol, double atol = 0.0)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

// Each test gets a table initialized just before it and finalized after it, also when an assertion
// ends the test early.
class QuantityTable : public ::testing::Test {
protected:
    void SetUp() override { InitializeQuantityTable(); }
    void TearDown() override { FinalizeQuantityTable(); }
};

TEST_F(QuantityTable, RowsAndFlags)
{
    // Valid indices are therefore 0 to 50. The tests below use 51 as the first index without a
    // row.
    EXPECT_EQ(PQTable().Count(), 51);
    EXPECT_FALSE(ReducedUnits());
    EXPECT_EQ(ReferenceTemperature(), 10.0);
    EXPECT_EQ(ReferencePressure(), 1013.25);
    // Factors are evaluated from their unit expressions.
    EXPECT_TRUE(Near(PQTable().Row(1).m_factor, 16.01846337, 1e-9));
    // A factor is the SI value of one IP unit, so SI values are divided by it: 1000 in row 1 gives
    // 1000 / 16.01846337 = 62.43.
    EXPECT_TRUE(Near(PQTable().Row(10).m_factor, 0.1761101591, 1e-9));
    EXPECT_TRUE(Near(PQTable().Row(13).m_factor, 5.678264134, 1e-9));
    EXPECT_TRUE(Near(PQTable().Row(19).m_factor, 68.94757293, 1e-9));
    EXPECT_TRUE(Near(PQTable().Row(34).m_factor, 1.457262974, 1e-9));
    EXPECT_TRUE(Near(PQTable().Row(35).m_factor, 57.37255802, 1e-9));
    EXPECT_TRUE(Near(PQTable().Row(42).m_factor, 1.967045164e-07, 1e-9));
    EXPECT_TRUE(Near(PQTable().Row(47).m_factor, 3.115322835, 1e-9));
    // Every row admits some values.
    for (int32_t i = 0; i < PQTable().Count(); ++i)
        EXPECT_LT(PQTable().Row(i).m_minimum, PQTable().Row(i).m_maximum) << i;
}

TEST_F(QuantityTable, UnitTextsAndNames)
{
    const struct {
        int32_t index;
        int32_t system;
        bool brackets;
        bool inverse;
        QString text;
    } cases[] = {
        { 0, kSystemIP, true, false, QStringLiteral("[in]") },
        { 5, kSystemSI, false, true, QStringLiteral("ng/smPa") }, // index 34
        { 9, kSystemIP, false, false, QStringLiteral("in") },
        { 9, kSystemIP, false, true, QStringLiteral("perm") }, // index 35
        { 10, kSystemSI, false, true, QStringLiteral("W/m\u00B2K") },
        { 14, kSystemIP, true, false, QStringLiteral("[\u00B0F]") },
        { 24, kSystemSI, false, false, QStringLiteral("M.-%") },
        { 5, kSystemSI, false, false, QStringLiteral(" - ") },
        { 51, kSystemSI, true, false, QStringLiteral("???") },
        { -1, kSystemSI, false, false, QStringLiteral("???") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PQUnitText(c.index, c.system, c.brackets, c.inverse), c.text) << c.index;

    // The flag changes what PQUnitText returns for every later call until it is reset, so it is
    // switched off again before the remaining checks.
    SetReducedUnits(true);
    EXPECT_EQ(PQUnitText(1, kSystemSI, false, false), QStringLiteral("kg/m^3"));
    EXPECT_EQ(PQUnitText(14, kSystemSI, false, false), QStringLiteral("degC"));
    SetReducedUnits(false);
    // Called with the flag off: the function replaces the characters by itself, ² with ^2 and °
    // with deg.
    EXPECT_EQ(PlainUnitText(QStringLiteral("m\u00B2K/W \u00B0")), QStringLiteral("m^2K/W deg"));

    EXPECT_EQ(PQName(5, true), QStringLiteral("Permeability"));
    EXPECT_EQ(PQShortName(10, true), QStringLiteral("Heat Coef."));
    EXPECT_EQ(PQName(99, false), QStringLiteral("???"));
    TranslateQuantityNames();
    TranslateQuantityNames(); // later calls do nothing
    EXPECT_EQ(PQName(0, false), QStringLiteral("Thickness"));
}

TEST_F(QuantityTable, ConversionEdgeCases)
{
    // Expected values of the inverse forms of 5 and 9 are built from this number, for example
    // 188.04 / 10 = 18.804. The check below pins the number itself, so that an error in it cannot
    // hide on both sides of a comparison.
    const double deltaA0 = StillAirPermeability(kSystemSI);
    EXPECT_NEAR(deltaA0, 188.04, 0.01);
    // Each row reads: value in the source system and form, then target system and form.
    // Temperature uses factor and offset, 20 * 1.8 + 32 = 68, while the interval in row 17 uses
    // the factor alone, 10 * 1.8 = 18. Inverting 0 yields the cap 1e10 instead of infinity.
    const struct {
        int32_t index;
        double value;
        int32_t sS, sF, dS, dF;
        bool ok;
        double expected;
    } cases[] = {
        { 14, 20, kSystemSI, kFormDirect, kSystemIP, kFormDirect, true, 68 },
        { 14, 212, kSystemIP, kFormDirect, kSystemSI, kFormDirect, true, 100 },
        { 31, -40, kSystemSI, kFormDirect, kSystemIP, kFormDirect, true, -40 },
        { 17, 10, kSystemSI, kFormDirect, kSystemIP, kFormDirect, true, 18 }, // an interval has no offset
        { 10, 0, kSystemSI, kFormInverse, kSystemSI, kFormDirect, true, 1e10 },
        { 10, 4, kSystemSI, kFormDirect, kSystemSI, kFormInverse, true, 0.25 },
        { 5, 10, kSystemSI, kFormDirect, kSystemSI, kFormInverse, true, deltaA0 / 10 },
        { 9, 2, kSystemSI, kFormDirect, kSystemSI, kFormInverse, true, deltaA0 / 2 },
        { 0, 1, kSystemSI, kFormDirect, kSystemSI, kFormDirect, true, 1 },
        { 0, 0.0254, kSystemSI, kFormDirect, kSystemIP, kFormDirect, true, 1 },
        { 0, 1, kSystemSI, kFormDirect, kSystemSI, kFormInverse, false, 0 }, // no inverse form
        { 51, 1, kSystemSI, kFormDirect, kSystemIP, kFormDirect, false, 0 },
    };
    for (const auto& c : cases) {
        // A value no conversion here produces. If the call fails it must still be there, which
        // proves that the output is left alone.
        double result = -12345;
        EXPECT_EQ(PQConvert(c.index, c.value, c.sS, c.sF, c.dS, c.dF, result), c.ok) << c.index;
        if (c.ok)
            EXPECT_TRUE(Near(result, c.expected, 1e-12, 1e-12)) << c.index << ": " << result;
        else
            EXPECT_EQ(result, -12345);
    }
    EXPECT_EQ(Reciprocal(0), 1e10);
    EXPECT_EQ(Reciprocal(4), 0.25);
    // The still-air permeability is expressed in the unit of row 34, the inverse form of quantity
    // 5, so that row's factor takes it to IP.
    EXPECT_TRUE(Near(StillAirPermeability(kSystemIP), deltaA0 / PQTable().Row(34).m_factor, 1e-14));
}

// Any path between two (system, form) pairs gives the same value as the direct conversion.
TEST_F(QuantityTable, InversePairsAreConsistent)
{
    // Quantities with an inverse form. The loops run all 16 combinations of source and target for
    // each of them.
    for (int32_t index : { 5, 9, 10 }) {
        const double x = 7.5;
        for (int32_t sS : { 0, 1 })
            for (int32_t sF : { 0, 1 })
                for (int32_t dS : { 0, 1 })
                    for (int32_t dF : { 0, 1 }) {
                        double direct = 0;
                        ASSERT_TRUE(PQConvert(index, x, sS, sF, dS, dF, direct));
                        double viaSI = 0, back = 0;
                        // 1 - sF swaps form 0 and form 1, so the detour goes through SI in the
                        // opposite form and forces an inversion that the direct path may not have.
                        ASSERT_TRUE(PQConvert(index, x, sS, sF, 0, 1 - sF, viaSI));
                        ASSERT_TRUE(PQConvert(index, viaSI, 0, 1 - sF, dS, dF, back));
                        EXPECT_TRUE(Near(back, direct, 1e-12)) << index << " " << sS << sF << dS << dF;
                        double round = 0;
                        // Source and target change places here, so the result has to be x again.
                        ASSERT_TRUE(PQConvert(index, direct, dS, dF, sS, sF, round));
                        EXPECT_TRUE(Near(round, x, 1e-12)) << index << " " << sS << sF << dS << dF;
                    }
    }
}

// SI → IP → SI returns every quantity's value, as numbers and as texts within the row's digits.
TEST_F(QuantityTable, RoundTripSIToIPForEveryQuantity)
{
    for (int32_t i = 0; i < PQTable().Count(); ++i) {
        const TPQDataSet& row = PQTable().Row(i);
        // A point 37 % of the way up the range, clear of both limits. For a range of 100 to 1500
        // it is 555 + 63 = 618.
        const double v = 0.37 * row.m_maximum + 0.63 * row.m_minimum;
        EXPECT_TRUE(Near(ConvertToSI(i, ConvertFromSI(i, v)), v, 1e-13, 1e-300)) << i;

        double ip = 0, back = 0;
        ASSERT_TRUE(PQConvert(i, v, kSystemSI, kFormDirect, kSystemIP, kFormDirect, ip));
        ASSERT_TRUE(PQConvert(i, ip, kSystemIP, kFormDirect, kSystemSI, kFormDirect, back));
        EXPECT_TRUE(Near(back, v, 1e-13, 1e-300)) << i;

        QString ipText, siText;
        // 17 significant digits reproduce a double exactly, so any loss measured below comes from
        // the two text conversions and not from the input.
        const QString text = QString::number(v, 'g', 17);
        ASSERT_TRUE(PQConvertText(i, text, kSystemSI, kFormDirect, kSystemIP, kFormDirect, ipText)) << i;
        ASSERT_TRUE(PQConvertText(i, ipText, kSystemIP, kFormDirect, kSystemSI, kFormDirect, siText)) << i;
        double siValue = 0;
        ASSERT_TRUE(ParseFloatComma(siText, siValue)) << siText.toStdString();
        // Two roundings to d significant digits: at most one unit of the d-th digit (temperatures
        // also carry the 32 °F offset, measured against 100 K).
        const int32_t digits = std::min(row.m_siDigits > 0 ? row.m_siDigits : 15, row.m_ipDigits);
        const double scale = (i == 14 || i == 31) ? 100.0 : std::fabs(v);
        // With three digits and v = 618 the allowed difference is 0.01 * 618 = 6.18.
        EXPECT_LE(std::fabs(siValue - v), std::pow(10.0, 1 - digits) * scale)
            << i << " " << siText.toStdString();
    }
}

TEST_F(QuantityTable, TextConversionAndRanges)
{
    QString out = QStringLiteral("untouched");
    ASSERT_TRUE(
        PQConvertText(1, QStringLiteral("1000"), kSystemSI, kFormDirect, kSystemIP, kFormDirect, out));
    EXPECT_EQ(out, QStringLiteral("62.4"));
    ASSERT_TRUE(
        PQConvertText(14, QStringLiteral("37,5"), kSystemSI, kFormDirect, kSystemIP, kFormDirect, out));
    // A decimal comma is accepted on input: 37.5 * 1.8 + 32 = 99.5.
    EXPECT_EQ(out, QStringLiteral("99.5"));
    // Set again because the successful calls above have overwritten it. Both refused texts,
    // letters and an empty string, must leave it as it is.
    out = QStringLiteral("untouched");
    EXPECT_FALSE(
        PQConvertText(1, QStringLiteral("abc"), kSystemSI, kFormDirect, kSystemIP, kFormDirect, out));
    EXPECT_FALSE(PQConvertText(1, QString(), kSystemSI, kFormDirect, kSystemIP, kFormDirect, out));
    EXPECT_EQ(out, QStringLiteral("untouched"));

    // The outward bracket marks 0 as excluded. This agrees with the cases below, where "0" is out
    // of range for this row and "1e-10" is not.
    EXPECT_TRUE(PQRangeText(0, kSystemSI, false).startsWith(QStringLiteral("]0..")));
    EXPECT_EQ(PQRangeText(0, kSystemSI, false), QStringLiteral("]0..1E3]"));
    EXPECT_TRUE(PQRangeText(19, kSystemSI, false).startsWith(QStringLiteral("[")));
    EXPECT_EQ(PQRangeText(19, kSystemSI, false), QStringLiteral("[1E2..1.5E3]"));
    // The limits are shown rounded to two digits, so the text is coarser than the check: -149 °F
    // lies inside the text shown here and is still out of range below.
    EXPECT_EQ(PQRangeText(14, kSystemIP, false), QStringLiteral("[-1.5E2..2.1E2]"));
    EXPECT_EQ(PQRangeText(2, kSystemSI, false), QStringLiteral("]0..1]"));
    EXPECT_EQ(PQRangeText(60, kSystemSI, false), QStringLiteral("???"));

    // A text that is not a number, the empty one included, counts as out of range. The two
    // Fahrenheit cases enclose the lower limit: -147.9 °F is about -99.9 °C and accepted, -149 °F
    // is about -100.6 °C and refused.
    const struct {
        int32_t index;
        const char* text;
        int32_t system;
        bool out;
    } cases[] = {
        { 1, "abc", kSystemSI, true },
        { 1, "2000", kSystemSI, false },
        { 1, "6000", kSystemSI, true },
        { 1, "", kSystemSI, true },
        { 14, "-150", kSystemSI, true },
        { 14, "-147.9", kSystemIP, false },
        { 14, "-149", kSystemIP, true },
        { 0, "0", kSystemSI, true },
        { 0, "1e-10", kSystemSI, false },
        { 45, "-500", kSystemSI, false },
        { 46, "2500", kSystemSI, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PQTextOutOfRange(c.index, QString::fromLatin1(c.text), c.system, kFormDirect), c.out)
            << c.index << " " << c.text;
    // Not convertible: not out of range.
    EXPECT_FALSE(PQOutOfRange(0, kSystemSI, kFormInverse, 5));
    // No row has index 70, so there is no limit to compare with and the answer is false, unlike
    // for an unreadable text.
    EXPECT_FALSE(PQOutOfRange(70, kSystemSI, kFormDirect, 5));
}

} // namespace
