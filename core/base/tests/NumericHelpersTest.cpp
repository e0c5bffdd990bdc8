// SPDX-License-Identifier: MIT
// Dew point against published values, number parsing and formatting (also under a German locale), axis steps.
#include "NumericHelpers.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <string>

namespace {

// Drives the number routines mostly from constant tables: each row holds the arguments of one call
// and the exact result it must give, and a loop prints the row's input when a check fails. The
// parse, fixed and auto tables stand apart from their tests because the locale fixture at the end
// runs them again after switching the C and C++ locales, so a new row there is checked under both.
// Near serves the checks with a mixed tolerance and takes its second argument as the reference.
// Against a reference of 0 only atol counts, and a NaN on either side gives false.
bool Near(double a, double b, double rtol, double atol)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

// ---------------------------------------------------------------------------------------------------------
// Dew point
// ---------------------------------------------------------------------------------------------------------

struct DewCase {
    double t; // [°C]
    double phi; // [-]
    double expected; // [°C], published Magnus table value rounded to 0.1 K
};

// Tabulated dew points of the Magnus formula with these constants (building-physics tables, 0.1 K).
const DewCase kDewCases[] = {
    { 20.0, 0.30, 1.9 },
    { 20.0, 0.50, 9.3 },
    { 20.0, 0.65, 13.2 },
    { 20.0, 0.80, 16.4 },
    { 22.0, 0.50, 11.1 },
    { 25.0, 0.50, 13.9 },
    { 30.0, 0.50, 18.4 },
    { 10.0, 0.50, 0.1 },
    { 0.0, 0.50, -9.1 },
    { -10.0, 0.80, -12.5 },
};

TEST(DewPoint, MatchesPublishedMagnusValues)
{
    for (const DewCase& c : kDewCases) {
        const double td = DewPoint(AirTemperature(c.t), RelativeHumidity(c.phi));
        // Half a table step is 0.05, and the extra 0.001 keeps a value on the rounding edge from
        // failing. For 0 °C and 0.50 the formula gives about -9.13, which is 0.03 from the
        // tabulated -9.1.
        EXPECT_NEAR(td, c.expected, 0.051) << "T=" << c.t << " phi=" << c.phi;
        // The argument order cannot be confused: both orders give the same value.
        EXPECT_DOUBLE_EQ(DewPoint(RelativeHumidity(c.phi), AirTemperature(c.t)), td);
    }
}

TEST(DewPoint, EdgeCases)
{
    // Saturated air condenses at its own temperature, on both sides of 0 °C.
    for (double t : { -25.0, -0.5, 0.0, 12.5, 40.0 })
        EXPECT_TRUE(Near(DewPoint(AirTemperature(t), RelativeHumidity(1.0)), t, 1e-12, 1e-12)) << t;
    // The logarithm of a humidity of zero or less is not finite, so the result is the fixed value
    // -100.0, compared exactly because it is not computed.
    EXPECT_EQ(DewPoint(AirTemperature(20.0), RelativeHumidity(0.0)), -100.0);
    EXPECT_EQ(DewPoint(AirTemperature(20.0), RelativeHumidity(-0.2)), -100.0);
    // A comparison with NaN is false, so a guard that only asks for phi <= 0 would let this input
    // through to the logarithm.
    EXPECT_EQ(DewPoint(AirTemperature(20.0), RelativeHumidity(std::nan(""))), -100.0);
    // T = 0 takes the constants over water: y = ln(0.5)/17.08.
    const double y = std::log(0.5) / 17.08;
    // At T = 0 the temperature term of the formula drops out, which leaves y as the humidity term
    // alone: about -0.0406, and so about -9.13 °C. The tight tolerance pins the choice of
    // constants at the boundary.
    EXPECT_NEAR(DewPoint(AirTemperature(0.0), RelativeHumidity(0.5)), 234.18 * y / (1 - y), 1e-12);
    // Below absolute zero the formula has no meaning; no division by zero.
    EXPECT_EQ(DewPoint(AirTemperature(-272.44), RelativeHumidity(0.5)), -100.0);
    // The dew point never exceeds the air temperature for unsaturated air.
    for (double phi = 0.05; phi < 1.0; phi += 0.05)
        EXPECT_LT(DewPoint(AirTemperature(15.0), RelativeHumidity(phi)), 15.0);
}

// ---------------------------------------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------------------------------------

struct ParseCase {
    const char* text;
    // Both bounds are inclusive: with 0 to 2 the texts "0" and "2" pass and "3" fails.
    double minimum;
    double maximum;
    bool ok;
    double value; // value after the call (failure value 1.0 of ParseFloatRange)
};

// Comma and point are both decimal signs, but a text may hold only one. Leading blanks pass and
// trailing ones fail. "inf", "nan" and "0x10" are forms that strtod would take, so they guard
// against handing the text to it unchecked; "0x10" would even be in range as 16. "1e400" overflows
// a double, and the last row has its bounds reversed, so no value can fit.
const ParseCase kParseCases[] = {
    { "1,5", 0, 2, true, 1.5 },
    { "1.5", 0, 2, true, 1.5 },
    { "1e", 0, 2, false, 1.0 },
    { "1E", 0, 2, false, 1.0 },
    { "", 0, 2, false, 1.0 },
    { "3", 0, 2, false, 1.0 },
    { "0", 0, 2, true, 0.0 },
    { "2", 0, 2, true, 2.0 },
    { "-0.5", -1, 0, true, -0.5 },
    { "+0.5", 0, 1, true, 0.5 },
    { "  0.25", 0, 1, true, 0.25 },
    { "0.25 ", 0, 1, false, 1.0 },
    { "1.2.3", 0, 9, false, 1.0 },
    { "1,2,3", 0, 9, false, 1.0 },
    { "abc", 0, 9, false, 1.0 },
    { "1e3", 0, 1e4, true, 1000.0 },
    { "1.5E-2", 0, 1, true, 0.015 },
    { ".5", 0, 1, true, 0.5 },
    { "5.", 0, 9, true, 5.0 },
    { ".", 0, 1, false, 1.0 },
    { "-", -1, 1, false, 1.0 },
    { "inf", 0, 1e308, false, 1.0 },
    { "nan", 0, 1, false, 1.0 },
    { "0x10", 0, 100, false, 1.0 },
    { "1e400", 0, 1e308, false, 1.0 },
    { "1e+", 0, 9, false, 1.0 },
    { "7", 9, 3, false, 1.0 },
};

TEST(ParseFloatRange, TableOfCases)
{
    for (const ParseCase& c : kParseCases) {
        // No row expects -42, so a parser that returns without writing its output is caught as
        // well.
        double value = -42.0;
        EXPECT_EQ(ParseFloatRange(c.text, value, c.minimum, c.maximum), c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';

        // The record form must agree with the plain form in both flag and value, including the
        // value 1.0 after a failure.
        FloatRangeRec rec;
        ParseFloatRangeRec(c.text, rec, c.minimum, c.maximum);
        EXPECT_EQ(rec.OK, c.ok);
        EXPECT_DOUBLE_EQ(rec.Value, c.value);

        // The string form leaves 0.0 on failure.
        double strValue = -42.0;
        EXPECT_EQ(ParseFloatRangeStr(c.text, strValue, c.minimum, c.maximum), c.ok);
        // A successful "0" also leaves 0.0 here, so only the returned flag tells it from a
        // failure.
        EXPECT_DOUBLE_EQ(strValue, c.ok ? c.value : 0.0);
    }
    double value = -42.0;
    // A null text counts as an ordinary failure: false, with the failure value 1.0 written.
    EXPECT_FALSE(ParseFloatRange(nullptr, value, 0, 1));
    EXPECT_EQ(value, 1.0);
}

// A failed parse leaves 1 in the output, just as the floating-point form leaves 1.0.
struct IntCase {
    const char* text;
    int32_t minimum;
    int32_t maximum;
    bool ok;
    int32_t value;
};

// A decimal sign of either kind makes the text invalid instead of being cut off. "99999999999"
// does not fit 32 bits and must fail rather than wrap into the range. The lowest int32_t is
// written as -2147483647 - 1 because the minus is applied after the literal, and 2147483648 alone
// does not fit an int.
const IntCase kIntCases[] = {
    { "5", 0, 10, true, 5 },
    { "-3", -5, 5, true, -3 },
    { "11", 0, 10, false, 1 },
    { "", 0, 10, false, 1 },
    { "1,5", 0, 10, false, 1 },
    { "1.5", 0, 10, false, 1 },
    { " 7", 0, 10, true, 7 },
    { "7 ", 0, 10, false, 1 },
    { "99999999999", 0, 2147483647, false, 1 },
    { "-2147483648", -2147483647 - 1, 0, true, -2147483647 - 1 },
    { "+", 0, 10, false, 1 },
};

TEST(ParseIntRange, TableOfCases)
{
    for (const IntCase& c : kIntCases) {
        int32_t value = -42;
        // The bounds come before the text here, the reverse of the order in ParseFloatRange.
        EXPECT_EQ(ParseIntRange(c.minimum, c.maximum, c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(ReadNumberToken, WalksASeparatedList)
{
    const std::string text = "  1.5, 2";
    // Positions count from 1, so 1 is the first character of the text.
    int32_t pos = 1;
    double value = 0;
    ASSERT_TRUE(ReadNumberToken(pos, text, value));
    EXPECT_EQ(value, 1.5);
    // The token "1.5" fills positions 3 to 5, and the position is left on the comma behind it. The
    // next call skips that comma and the blank before it reads.
    EXPECT_EQ(pos, 6);
    ASSERT_TRUE(ReadNumberToken(pos, text, value));
    EXPECT_EQ(value, 2.0);
    // The text has 8 characters, so 9 is one past the end, the state in which the next call finds
    // nothing.
    EXPECT_EQ(pos, 9);
    // Beyond the end: false and nothing changes.
    EXPECT_FALSE(ReadNumberToken(pos, text, value));
    EXPECT_EQ(pos, 9);
    EXPECT_EQ(value, 2.0);

    // Trailing separators give an empty token; a bad token is false with the position behind it.
    pos = 1;
    EXPECT_FALSE(ReadNumberToken(pos, " ,\t", value));
    // The three separators are consumed although no number follows, so a false result can still
    // move the position.
    EXPECT_EQ(pos, 4);
    pos = 1;
    EXPECT_FALSE(ReadNumberToken(pos, "1x\t3", value));
    // The bad token "1x" is passed over as a whole and the position stops on the tab. A caller can
    // therefore go on after a bad token, as the next call does when it reads the 3.
    EXPECT_EQ(pos, 3);
    ASSERT_TRUE(ReadNumberToken(pos, "1x\t3", value));
    EXPECT_EQ(value, 3.0);
    pos = 1;
    EXPECT_FALSE(ReadNumberToken(pos, "", value));
}

// ---------------------------------------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------------------------------------

struct FixedCase {
    double value;
    // A minimum field, filled with blanks on the left: 1.5 with two decimals has 4 characters and
    // gets two blanks in a field of 6. A longer number is written in full, not cut.
    int32_t width;
    int32_t decimals;
    bool trimLeading;
    bool comma;
    const char* expected;
};

// The exact ties 2.5 and 0.125 pin rounding away from zero, where printf under the usual rounding
// mode gives 2 and 0.12. A value that rounds to zero loses its minus sign. The row with 17
// decimals shows the digits of the stored double, so it fails if the digits are limited too early.
const FixedCase kFixedCases[] = {
    { 1.5, 6, 2, false, false, "  1.50" },
    { 1.5, 6, 2, true, false, "1.50" },
    { 1.5, 6, 2, false, true, "  1,50" },
    { -1.5, 6, 2, false, false, " -1.50" },
    { 123456.789, 4, 1, false, false, "123456.8" }, // longer than the field
    { 1.5, 2, 2, false, false, "" }, // decimals >= width
    { 1.5, 0, 0, false, false, "" }, // no field
    { 2.5, 3, 0, false, false, "  3" }, // exact tie rounds away from zero
    { -2.5, 3, 0, false, false, " -3" },
    { 0.125, 5, 2, false, false, " 0.13" },
    { 0.1, 20, 17, false, false, " 0.10000000000000001" },
    { -0.001, 6, 2, false, false, "  0.00" }, // no "-0.00"
    { 1e21, 4, 0, false, false, "1000000000000000000000" },
    { 9.999, 5, 2, true, false, "10.00" },
};

TEST(FloatToFixedText, TableOfCases)
{
    for (const FixedCase& c : kFixedCases)
        EXPECT_EQ(FloatToFixedText(c.value, c.width, c.decimals, c.trimLeading, c.comma), c.expected)
            << c.value << " w=" << c.width << " d=" << c.decimals;

    char buffer[8];
    FloatToFixedPChar(3.25, 6, 2, false, true, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "  3,25");
    // The full text has six blanks and "3.25", 10 characters in all. The size passed includes the
    // closing null, so 7 characters fit and the cut falls right after the 3.
    FloatToFixedPChar(3.25, 10, 2, false, false, buffer, sizeof buffer); // cut to the buffer
    EXPECT_STREQ(buffer, "      3");
}

TEST(FloatToTrimmedText, TrimsAndStrips)
{
    // The width of 10 adds no padding here, as the leading blanks are trimmed. Without stripping,
    // the zeros of the requested decimals stay.
    EXPECT_EQ(FloatToTrimmedText(1.0, 10, 3, false, false), "1.000");
    EXPECT_EQ(FloatToTrimmedText(1.0, 10, 3, true, false), "1.0");
    EXPECT_EQ(FloatToTrimmedText(2.5, 10, 2, true, true), "2,5");
    // The zeros of "100" belong to the integer part: with no decimal sign in the text, stripping
    // must leave them alone.
    EXPECT_EQ(FloatToTrimmedText(100.0, 10, 0, true, false), "100");
}

TEST(StripTrailingZeros, KeepsOneDecimal)
{
    const std::pair<std::string, std::string> cases[] = {
        { "1.000", "1.0" },
        { "2,50", "2,5" },
        { "100", "100" },
        { "1.0", "1.0" },
        { "1.", "1." },
        { "10.200", "10.2" },
        { "", "" },
        { "0.00", "0.0" },
        { "1.5E+0005", "1.5E+0005" },
    };
    for (const auto& [in, out] : cases) {
        // The routine edits its argument in place and the table is const, so each case works on a
        // copy.
        std::string s = in;
        StripTrailingZeros(s);
        EXPECT_EQ(s, out) << in;
    }
}

struct AutoCase {
    double value;
    int32_t width;
    int32_t decimals;
    bool strip;
    // Keeps the fixed form with the given decimals for a value above high: 1.5e5 becomes
    // "150000.00" instead of "1.5E+0005".
    bool keep;
    bool comma;
    // The range for the fixed form: 12.5 lies between low and high and is written out, while
    // 1.5e-7 lies below low and takes an exponent. Zero is below low too but stays fixed.
    double low;
    double high;
    const char* expected;
};

// The width limits the mantissa: 1.23456e-7 in a field of 10 keeps one decimal although four are
// asked for. In the last row 9.99 rounds to 10.0 at that one decimal, so the mantissa becomes 1
// and the exponent rises from -6 to -5.
const AutoCase kAutoCases[] = {
    { 12.5, 10, 4, true, false, false, 0.0001, 99999.99, "12.5" },
    { 12.5, 10, 4, false, false, true, 0.0001, 99999.99, "12,5000" },
    { 1.5e-7, 12, 4, true, false, false, 0.0001, 99999.99, "1.5E-7" }, // below low: no leading zeros
    { 2.0e-7, 12, 4, true, false, false, 0.0001, 99999.99, "2E-7" }, // "." left before E goes
    { -3.25e-12, 14, 4, true, false, true, 0.0001, 99999.99, "-3,25E-12" },
    { 1.5e5, 12, 4, true, false, false, 0.0001, 99999.99, "1.5E+0005" }, // above high: "+" and 4 digits
    { 1.0e5, 10, 4, true, false, false, 0.0001, 99999.99, "1E+0005" },
    { 1.5e5, 12, 2, true, true, false, 0.0001, 99999.99, "150000.00" }, // keep decimals: fixed
    { 0.0, 10, 4, true, false, false, 0.0001, 99999.99, "0.0" }, // |x| < 1e-300 stays fixed
    { 1.23456e-7, 10, 4, false, false, false, 0.0001, 99999.99, "1.2E-7" },
    { 9.99e-6, 10, 4, false, false, false, 0.0001, 99999.99, "1E-5" }, // mantissa carry
};

TEST(FloatToAutoText, TableOfCases)
{
    for (const AutoCase& c : kAutoCases)
        EXPECT_EQ(FloatToAutoText(c.value, c.width, c.decimals, c.strip, c.keep, c.comma, c.low, c.high),
            c.expected)
            << c.value;
}

TEST(DecimalsNeeded, CountsSignificantDecimals)
{
    // The count stops at six decimals: 0.1234567 has seven but gives 6, and 1e-9 is zero at that
    // resolution and gives 0. Near 1e15 doubles are 0.125 apart, so the added 0.5 is held exactly
    // and must still be found.
    const std::pair<double, int32_t> cases[] = {
        { 2.5, 1 },
        { 3.0, 0 },
        { 0.1234567, 6 },
        { 0.05, 2 },
        { -0.125, 3 },
        { 1e15 + 0.5, 1 },
        { 0.0, 0 },
        { 1e-9, 0 },
    };
    for (const auto& [value, decimals] : cases)
        EXPECT_EQ(DecimalsNeeded(value), decimals) << value;
    EXPECT_EQ(DecimalsNeeded(std::nan("")), 0);
}

TEST(FloatToGeneralText, SignificantDigits)
{
    // The precision counts significant digits, not decimals: 62.42796 with 3 gives two digits
    // before the point and one behind. 1000 needs four digits to be written out, so with 2 it
    // turns into "1E3". 99.96 rounds up to 100 and drops its decimal part, and a precision of 0
    // still gives all of "850".
    const std::tuple<double, int32_t, const char*> cases[] = {
        { 62.42796, 3, "62.4" },
        { 1000.0, 2, "1E3" },
        { 1000.0, 4, "1000" },
        { 1e-10, 2, "1E-10" },
        { 0.5, 2, "0.5" },
        { -39.37, 2, "-39" },
        { 0.00012345, 3, "0.000123" },
        { 1e-6, 3, "1E-6" },
        { 99.96, 3, "100" },
        { 850.0, 0, "850" },
        { 0.0, 3, "0" },
    };
    for (const auto& [value, precision, text] : cases)
        EXPECT_EQ(FloatToGeneralText(value, precision), text) << value;
}

// ---------------------------------------------------------------------------------------------------------
// Axis steps
// ---------------------------------------------------------------------------------------------------------

struct AxisCase {
    // An upper limit in these rows, not an exact number of steps: 0 to 100 with n = 5 gives four
    // steps of 25. The row notes call (maximum - minimum) / n the raw step, here 20.
    int32_t n;
    double minimum;
    double maximum;
    double start;
    double end;
    double step;
    int32_t decimals;
};

// Start and end are multiples of the step around an ordinary range: -4 to 7 with step 3 widens to
// -6 to 9. An empty or reversed range instead starts at its minimum and spans 10, divided evenly
// by n: 5 to 15 in 4 steps gives 2.5.
const AxisCase kAxisCases[] = {
    { 5, 0, 100, 0, 100, 25, 0 }, // raw 20 equals a rung: the next one
    { 5, -3, 7, -6, 9, 3, 0 }, // exact negative multiple starts one step lower
    { 5, 2, 2, 2, 12, 2, 0 }, // empty range
    { 4, 5, 1, 5, 15, 2.5, 0 }, // reversed range
    { 5, 0, 0.015, 0, 0.015, 0.005, 3 }, // raw 0.003
    { 10, 0, 1, 0, 1, 0.2, 1 }, // raw 0.1 equals a rung
    { 5, -4, 7, -6, 9, 3, 0 }, { 2, 0, 400000, 0, 400000, 200000, 0 }, // raw >= 100000 is its own step
};

TEST(CalcAxisScale, TableOfCases)
{
    for (const AxisCase& c : kAxisCases) {
        const AxisScale s = CalcAxisScale(c.n, c.minimum, c.maximum);
        // The absolute part of the tolerance is needed for the rows that start at 0, where the
        // relative part vanishes.
        EXPECT_TRUE(Near(s.start, c.start, 1e-12, 1e-15))
            << c.minimum << ".." << c.maximum << " start " << s.start;
        EXPECT_TRUE(Near(s.end, c.end, 1e-12, 1e-15)) << c.minimum << ".." << c.maximum << " end " << s.end;
        EXPECT_TRUE(Near(s.step, c.step, 1e-12, 1e-15)) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s.decimals, c.decimals) << c.minimum << ".." << c.maximum;
    }
}

// Every input ends with a finite, increasing axis and a positive step: no endless loop, no division by 0.
TEST(CalcAxisScale, TerminatesForDegenerateInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Besides counts below 1, NaN and infinities, the rows aim at the limits of a double. The
    // width of -1e308 to 1e308 overflows to infinity. At 1e300 adding 10 changes nothing, so an
    // empty range there needs more than a fixed span. At 1e17 neighbouring doubles are 16 apart,
    // wider than the raw step of 12.8.
    const struct {
        int32_t n;
        double minimum;
        double maximum;
    } cases[] = {
        { 0, 0, 10 },
        { -3, 0, 10 },
        { 5, nan, 10 },
        { 5, 0, nan },
        { 5, nan, nan },
        { 5, -inf, inf },
        { 5, 0, inf },
        { 5, -inf, 0 },
        { 5, 1e20, 1e20 + 1e5 },
        { 2147483647, 0, 100 },
        { 5, 0, 1e-300 },
        { 5, -1e308, 1e308 },
        { 1, 1e300, 1e300 },
        { 5, 1e17, 1e17 + 64 },
        { 2147483647, -1e16, 1e16 },
    };
    for (const auto& c : cases) {
        const AxisScale s = CalcAxisScale(c.n, c.minimum, c.maximum);
        EXPECT_TRUE(std::isfinite(s.start) && std::isfinite(s.end) && std::isfinite(s.step))
            << c.n << " " << c.minimum << ".." << c.maximum;
        EXPECT_GT(s.end, s.start) << c.n << " " << c.minimum << ".." << c.maximum;
        EXPECT_GT(s.step, 0.0);
        // Only a finite, increasing range can be required to lie inside the axis. The other inputs
        // are replaced by some usable axis, so their bounds say nothing about it. Infinities need
        // their own test, as -inf < inf is true.
        if (std::isfinite(c.maximum) && std::isfinite(c.minimum) && c.minimum < c.maximum) {
            EXPECT_LE(s.start, c.minimum);
            EXPECT_GE(s.end, c.maximum);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Small routines
// ---------------------------------------------------------------------------------------------------------

TEST(SmallRoutines, IntegersPowersAndTexts)
{
    EXPECT_EQ(OrderPair(5, 2).lower, 2);
    EXPECT_EQ(OrderPair(5, 2).higher, 5);
    EXPECT_EQ(OrderPair(-1, 3).lower, -1);
    EXPECT_EQ(IntMin(3, -4), -4);
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_NEAR(static_cast<double>(PowerPositive(2.0L, 10.0L)), 1024.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(PowerPositive(1.2L, 0.5L)), std::sqrt(1.2), 1e-15);
    // A base of zero or below gives exactly 0, even where the power exists: (-2)^2 is 0 here, not
    // 4.
    EXPECT_EQ(PowerPositive(0.0L, 2.0L), 0.0L);
    EXPECT_EQ(PowerPositive(-2.0L, 2.0L), 0.0L);

    std::string s = "\t  a b  ";
    TrimLeadingSpaces(s);
    EXPECT_EQ(s, "\t  a b  "); // only code 32 counts as blank
    s = "  a b  ";
    TrimLeadingSpaces(s);
    EXPECT_EQ(s, "a b  ");
    TrimTrailingSpaces(s);
    EXPECT_EQ(s, "a b");
    // With nothing but blanks the trimming must stop at the start of the string, not run past it.
    s = "   ";
    TrimTrailingSpaces(s);
    EXPECT_EQ(s, "");
    // Only commas are replaced, so a semicolon can still separate the numbers of a list.
    EXPECT_EQ(CommaToPoint("1,5;2,25"), "1.5;2.25");
}

// ---------------------------------------------------------------------------------------------------------
// The process locale never changes a number text
// ---------------------------------------------------------------------------------------------------------

// German numeric conventions for the C++ streams (decimal comma, "." grouping).
struct GermanNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit '3': groups of three digits, so a stream with this
    // locale writes 1234567 as "1.234.567".
    std::string do_grouping() const override { return "\3"; }
};

// Switches the C library to a German locale (built with localedef when not installed) and the C++
// global locale to German number punctuation; restores both afterwards.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null name only asks for the current locale. The text is copied because a later
        // setlocale call may overwrite the returned buffer.
        m_oldC = std::setlocale(LC_ALL, nullptr);
        m_oldCpp = std::locale();
        m_cSwitched = TrySetC();
        if (!m_cSwitched) {
            const std::string dir = ::testing::TempDir() + "velm_locales";
            const std::string cmd = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir
                + "/de_DE.UTF-8' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) == 0) {
                // The C library looks up compiled locales in this directory, so the variable must
                // be set before the second attempt.
                setenv("LOCPATH", dir.c_str(), 1);
                m_cSwitched = TrySetC();
            }
        }
        // The locale takes ownership of the facet, so nothing deletes it here. A locale built with
        // a facet of its own has no name, and installing an unnamed one as the global C++ locale
        // does not set the C locale to match; the German C locale chosen above stays in force.
        std::locale::global(std::locale(std::locale::classic(), new GermanNumpunct));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_oldC.c_str());
        std::locale::global(m_oldCpp);
    }
    // Tries common spellings of the same locale, as systems name it differently. A failed
    // setlocale returns null and changes nothing; a success leaves the C library switched.
    static bool TrySetC()
    {
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE" })
            if (std::setlocale(LC_ALL, name) != nullptr)
                return true;
        return false;
    }
    std::string m_oldC;
    std::locale m_oldCpp;
    bool m_cSwitched = false;
};

TEST_F(GermanLocale, ParsersAndFormattersGiveTheSameResults)
{
    if (m_cSwitched) {
        // Proves that the switch took effect. Without a decimal comma in force, the checks below
        // would pass without testing the C library's influence.
        ASSERT_EQ(*std::localeconv()->decimal_point, ',') << "the C library should now use a decimal comma";
    }
    // Under a comma locale strtod stops at the point of "1.5" and printf writes "1,50", so a
    // routine that relies on either one unadjusted fails these rows.
    for (const ParseCase& c : kParseCases) {
        double value = -42.0;
        EXPECT_EQ(ParseFloatRange(c.text, value, c.minimum, c.maximum), c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }
    for (const FixedCase& c : kFixedCases)
        EXPECT_EQ(FloatToFixedText(c.value, c.width, c.decimals, c.trimLeading, c.comma), c.expected);
    // The exponent form is covered as well, since its mantissa also holds a decimal sign.
    for (const AutoCase& c : kAutoCases)
        EXPECT_EQ(FloatToAutoText(c.value, c.width, c.decimals, c.strip, c.keep, c.comma, c.low, c.high),
            c.expected);
    int32_t pos = 1;
    double value = 0;
    ASSERT_TRUE(ReadNumberToken(pos, "  1.5, 2", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(FloatToGeneralText(62.42796, 3), "62.4");
    EXPECT_EQ(DecimalsNeeded(2.5), 1);
    // The skip comes last so that the checks under the C++ punctuation have already run; a failure
    // among them still counts.
    if (!m_cSwitched)
        GTEST_SKIP() << "no German C locale could be installed; checked under German C++ punctuation only";
}

} // namespace
