// SPDX-License-Identifier: MIT
// QString forms of the number helpers, also under a German default locale.
#include "NumericText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Checks the qstr wrappers against known results, then their independence from Qt's default
// locale, and last the process-wide decimal separator. The default locale and the separator
// outlive a test, so each test that changes one puts it back. This first test reuses value from
// call to call, which also shows what a refused text leaves in it.
TEST(NumericText, QStringFormsMatchTheByteForms)
{
    double value = 0;
    EXPECT_TRUE(qstr::ParseFloatRange(QStringLiteral("1,5"), value, 0, 2));
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(qstr::ParseFloatRange(QStringLiteral("1e"), value, 0, 2));
    // A refused text still overwrites value: here with the leading 1, and below with 0.0 instead
    // of the out-of-range 3.
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(qstr::ParseFloatRangeStr(QStringLiteral("3"), value, 0, 2));
    EXPECT_EQ(value, 0.0);
    // A character outside Latin-1 makes the text no number (it is not dropped).
    EXPECT_FALSE(qstr::ParseFloatRange(QStringLiteral("1\u20AC5"), value, 0, 100));
    FloatRangeRec rec;
    qstr::ParseFloatRangeRec(QStringLiteral(" 0.25"), rec, 0, 1);
    EXPECT_TRUE(rec.OK);
    EXPECT_EQ(rec.Value, 0.25);
    int32_t i = 0;
    EXPECT_TRUE(qstr::ParseIntRange(0, 10, QStringLiteral("7"), i));
    EXPECT_EQ(i, 7);

    int32_t pos = 1;
    ASSERT_TRUE(qstr::ReadNumberToken(pos, QStringLiteral("  1.5, 2"), value));
    // Positions count from 1: the number fills 3 to 5, so 6 is the comma. The next call passes the
    // comma and space and ends at 9, one past the last character.
    EXPECT_EQ(pos, 6);
    ASSERT_TRUE(qstr::ReadNumberToken(pos, QStringLiteral("  1.5, 2"), value));
    EXPECT_EQ(value, 2.0);
    EXPECT_EQ(pos, 9);

    EXPECT_EQ(qstr::FloatToFixedText(1.5, 6, 2, false, true), QStringLiteral("  1,50"));
    EXPECT_EQ(qstr::FloatToTrimmedText(1.0, 10, 3, true, false), QStringLiteral("1.0"));
    EXPECT_EQ(
        qstr::FloatToAutoText(1.5e-7, 12, 4, true, false, false, 1e-4, 99999.99), QStringLiteral("1.5E-7"));
    EXPECT_EQ(qstr::FloatToGeneralText(1000.0, 2), QStringLiteral("1E3"));

    QString s = QStringLiteral("  2,500  ");
    qstr::TrimLeadingSpaces(s);
    // Must come before StripTrailingZeros, which looks for "0" as the very last character.
    qstr::TrimTrailingSpaces(s);
    qstr::StripTrailingZeros(s);
    EXPECT_EQ(s, QStringLiteral("2,5"));
    EXPECT_EQ(qstr::CommaToPoint(QStringLiteral("1,5")), QStringLiteral("1.5"));
}

TEST(NumericText, GermanDefaultLocaleChangesNothing)
{
    // A default-constructed QLocale is the current default, kept for restoring.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    double value = 0;
    EXPECT_TRUE(qstr::ParseFloatRange(QStringLiteral("1.5"), value, 0, 2));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(qstr::FloatToTrimmedText(1234.5, 10, 2, false, false), QStringLiteral("1234.50"));
    QLocale::setDefault(old);
}

TEST(NumericText, DecimalSeparatorSetting)
{
    const QChar old = SystemDecimalSeparator();
    SetSystemDecimalSeparator(QChar(','));
    EXPECT_TRUE(SystemDecimalComma());
    SetSystemDecimalSeparator(QChar('.'));
    EXPECT_FALSE(SystemDecimalComma());
    SetSystemDecimalSeparator(old);
}

TEST(NumericText, ScopedDecimalSeparatorPutsThePreviousOneBack)
{
    const QChar old = SystemDecimalSeparator();
    // Differs from old in either case, so the checks below cannot pass by chance.
    const QChar other = old == QChar(',') ? QChar('.') : QChar(',');
    {
        const ScopedDecimalSeparator outer(other);
        EXPECT_EQ(SystemDecimalSeparator(), other);
        {
            const ScopedDecimalSeparator inner(old);
            EXPECT_EQ(SystemDecimalSeparator(), old);
        }
        EXPECT_EQ(SystemDecimalSeparator(), other);
    }
    EXPECT_EQ(SystemDecimalSeparator(), old);
}

} // namespace
