// SPDX-License-Identifier: MIT
// Number patterns of the export formats: digits, optional digits, exponents, rounding and literals, with
// the decimal separator given by the caller whatever the locale.
#include "NumberPattern.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Case {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(NumberPattern, PatternsTimesValues)
{
    const Case cases[] = {
        // Seven decimals and a four-digit exponent with its sign.
        { "0.0000000E+0000", 0.0, "0.0000000E+0000" }, { "0.0000000E+0000", 12.5, "1.2500000E+0001" },
        { "0.0000000E+0000", -0.00123456789, "-1.2345679E-0003" },
        { "0.0000000E+0000", 9.999999999, "1.0000000E+0001" }, // rounding carries into the exponent
        { "0.0000000E+0000", 1.5e-300, "1.5000000E-0300" },
        { "0.0000000E+0000", 6.02214076e23, "6.0221408E+0023" },
        // Two decimals always, up to thirteen; never more than fifteen significant digits.
        { "0.00###########", 0.0, "0.00" }, { "0.00###########", 12.5, "12.50" },
        { "0.00###########", -1.0 / 3.0, "-0.3333333333333" },
        { "0.00###########", 123456.789, "123456.789" },
        { "0.00###########", 2.0 / 3.0 * 1e6, "666666.666666667" },
        { "0.00###########", 1e20, "100000000000000000000.00" },
        // Up to seven decimals; the point goes when none remain.
        { "0.#######", 12.0, "12" }, { "0.#######", 0.1, "0.1" }, { "0.#######", 0.123456789, "0.1234568" },
        { "0.#######", -0.00000001, "0" }, // rounds to zero: no minus
        { "0.#######", 0.99999999, "1" }, { "0.#######", -273.15, "-273.15" },
        // Nine decimals.
        { "0.000000000E+0000", 1.0, "1.000000000E+0000" },
        { "0.000000000E+0000", -98765.4321, "-9.876543210E+0004" },
        // Two to six decimals and a two-digit exponent, wider when needed.
        { "0.00####E+00", 0.0, "0.00E+00" }, { "0.00####E+00", 12.5, "1.25E+01" },
        { "0.00####E+00", 1.23456789, "1.234568E+00" }, { "0.00####E+00", 1e-123, "1.00E-123" },
        // "E-" writes only a minus; literals stand before and after the number.
        { "0.0E-0", 250.0, "2.5E2" }, { "0.0E-0", 0.025, "2.5E-2" },
        { "'T='0.0' K'", 21.25, "T=21.3 K" }, // half away from zero
        { "000.0", 1.25, "001.3" }, { "#.##", 0.5, ".5" }, // no integer digit asked for
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            FormatNumberPattern(QString::fromLatin1(c.pattern), c.value, QLatin1Char('.')).toStdString(),
            c.expected)
            << c.pattern << " " << c.value;
}

TEST(NumberPattern, GeneralFormSeparatorAndSpecialValues)
{
    // An empty pattern: the general form with 15 significant digits.
    EXPECT_EQ(FormatNumberPattern(QString(), 0.1, QLatin1Char('.')), QStringLiteral("0.1"));
    EXPECT_EQ(
        FormatNumberPattern(QString(), 1.0 / 3.0, QLatin1Char('.')), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(FormatNumberPattern(QString(), 1e20, QLatin1Char('.')), QStringLiteral("1E20"));
    EXPECT_EQ(FormatNumberPattern(QString(), -2.5e-7, QLatin1Char('.')), QStringLiteral("-2.5E-7"));

    // The caller's separator, never the locale's.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatNumberPattern(QStringLiteral("0.00"), 1.5, QLatin1Char('.')), QStringLiteral("1.50"));
    EXPECT_EQ(FormatNumberPattern(QStringLiteral("0.00"), 1.5, QLatin1Char(',')), QStringLiteral("1,50"));
    EXPECT_EQ(FormatNumberPattern(QString(), 1.5, QLatin1Char(',')), QStringLiteral("1,5"));
    QLocale::setDefault(previous);

    EXPECT_EQ(
        FormatNumberPattern(QStringLiteral("0.0"), std::nan(""), QLatin1Char('.')), QStringLiteral("NAN"));
    EXPECT_EQ(FormatNumberPattern(
                  QStringLiteral("0.0"), -std::numeric_limits<double>::infinity(), QLatin1Char('.')),
        QStringLiteral("-INF"));
}

} // namespace
