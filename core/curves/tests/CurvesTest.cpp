// SPDX-License-Identifier: MIT
// Number and point lists: sorting, out-of-range access, conversions between text and real curves.
#include "Curves.h"

#include <gtest/gtest.h>

TEST(TVektor, KeptSortedAddReturnsAppendIndexAndSorts)
{
    TVektor v(4, true);
    EXPECT_EQ(v.Add(3.0), 0);
    EXPECT_EQ(v.Add(1.0), 1); // appended at 1, then sorted in front
    EXPECT_EQ(v.Add(2.0), 2);
    EXPECT_EQ(v.Values(), (std::vector<double> { 1.0, 2.0, 3.0 }));
}

TEST(TVektor, SwitchingSortOnSortsOffKeepsOrder)
{
    TVektor v;
    v.Add(5);
    v.Add(-1);
    v.SetSorted(true);
    EXPECT_EQ(v.Values(), (std::vector<double> { -1, 5 }));
    v.SetSorted(false);
    v.Add(-7);
    EXPECT_EQ(v.Values(), (std::vector<double> { -1, 5, -7 }));
}

TEST(TVektor, ScaleAndIndexErrors)
{
    TVektor v;
    v.Add(2);
    v.Add(-3);
    v.Scale(1.5);
    EXPECT_DOUBLE_EQ(v.GetValue(0), 3.0);
    EXPECT_DOUBLE_EQ(v.GetValue(1), -4.5);
    EXPECT_THROW(v.GetValue(2), EListError);
    EXPECT_THROW(v.SetValue(-1, 0), EListError);
    int record = 0;
    v.SetAssociatedRecord(&record);
    v.Clear();
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.AssociatedRecord(), nullptr);
}

TEST(TVektor, MeanOverRangesAndRefusedRanges)
{
    TVektor v;
    double mean = -99;
    EXPECT_FALSE(v.Mean(0, 0, mean)); // empty list
    EXPECT_EQ(mean, -99);
    for (double x : { 1.0, 2.0, 4.0, 8.0 })
        v.Add(x);
    struct Case {
        int first, last;
        bool ok;
        double mean;
    };
    const Case cases[] = {
        { 0, 0, true, 3.75 }, // (0, 0): the whole list
        { 1, 1, true, 2.0 },
        { 1, 3, true, 14.0 / 3.0 },
        { 0, 3, true, 3.75 },
        { 2, 1, false, 0 },
        { -1, 2, false, 0 },
        { 0, 4, false, 0 },
    };
    for (const Case& c : cases) {
        mean = -99;
        EXPECT_EQ(v.Mean(c.first, c.last, mean), c.ok) << c.first << ".." << c.last;
        EXPECT_DOUBLE_EQ(mean, c.ok ? c.mean : -99) << c.first << ".." << c.last;
    }
}

TEST(TRealKurve, DefaultsOutOfRangeAndChangedFlag)
{
    TRealKurve c = TRealKurve::CreateDefault();
    EXPECT_EQ(c.Colour, 0xFFFFFFu);
    EXPECT_EQ(c.PenStyle, 5);
    EXPECT_FALSE(c.IsChanged);
    c.Add(RealPoint(1, 2));
    EXPECT_TRUE(c.IsChanged);
    EXPECT_EQ(c.GetPoint(-1), RealPoint(0, 0));
    EXPECT_EQ(c.GetPoint(1), RealPoint(0, 0));
    EXPECT_EQ(c.GetPoint(0), RealPoint(1, 2));
}

TEST(TStringKurve, OutOfRangeGivesEmptyTexts)
{
    TStringKurve s(0, "t");
    s.Add(StringPoint("1", "2"));
    EXPECT_EQ(s.GetPoint(1), TSPoint {});
    EXPECT_EQ(s.GetPoint(0), StringPoint("1", "2"));
}

TEST(CurveAssign, TextToRealParsesCommaAndFailsWhole)
{
    TStringKurve text;
    text.SetTypeCode(7);
    text.Add(StringPoint("1,5", "2"));
    text.Add(StringPoint(" 3e2 ", "-4"));
    TRealKurve real = TRealKurve::CreateDefault();
    ASSERT_TRUE(real.Assign(text));
    EXPECT_EQ(real.TypeCode(), 7);
    ASSERT_EQ(real.Count(), 2);
    EXPECT_EQ(real.GetPoint(0), RealPoint(1.5, 2));
    EXPECT_EQ(real.GetPoint(1), RealPoint(300, -4));

    text.Add(StringPoint("5", "x"));
    EXPECT_FALSE(real.Assign(text));
    EXPECT_TRUE(real.IsEmpty());
}

TEST(CurveAssign, RealToTextUsesFourSignificantDigits)
{
    TRealKurve real = TRealKurve::CreateDefault();
    real.Add(RealPoint(1.23456, 1234567.0));
    real.Add(RealPoint(0.000012346, -0.5));
    TStringKurve text;
    ASSERT_TRUE(text.Assign(real));
    EXPECT_EQ(text.GetPoint(0), StringPoint("1.235", "1.235E+0006"));
    EXPECT_EQ(text.GetPoint(1), StringPoint("0.00001235", "-0.5"));
}

TEST(FormatGeneral, FixedOrExponent)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        { 0, "0" },
        { 100, "100" },
        { 1234, "1234" },
        { 12346, "1.235E+0004" },
        { 0.1, "0.1" },
        { 1e-5, "0.00001" },
        { 9.9999e-6, "1E-0005" },
        { -2.5, "-2.5" },
        { 2.00001, "2" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, 4, 4), QString::fromLatin1(c.text)) << c.value;
}

TEST(TKurve, CheckAscending)
{
    TStringKurve s;
    EXPECT_EQ(s.CheckAscending(), 0);
    s.Add(StringPoint("1", "5"));
    EXPECT_EQ(s.CheckAscending(), 3);
    s.Add(StringPoint("2", "5"));
    EXPECT_EQ(s.CheckAscending(), 1);
    s.Add(StringPoint("1,5", "6"));
    EXPECT_EQ(s.CheckAscending(), 0);
    s.Add(StringPoint("?", "6"));
    EXPECT_EQ(s.CheckAscending(), 0);

    TRealKurve r = TRealKurve::CreateDefault();
    r.Add(RealPoint(3, 1));
    r.Add(RealPoint(2, 2));
    EXPECT_EQ(r.CheckAscending(), 2);
}
