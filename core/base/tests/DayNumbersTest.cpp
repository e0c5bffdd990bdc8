// SPDX-License-Identifier: MIT
// Day numbers of both calendars, date-time conversions, duration texts and climate file types.
#include "DayNumbers.h"

#include "ClimateFileType.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// One row of the table below: the date and hour given to DateToJulian, and the result, code and
// day number expected back. A row can leave the number unchecked, so that a date whose count is
// not written out can still be tested for being accepted.
struct DateCase {
    const char* what;
    int day, month, year;
    double hour;
    bool realCalendar;
    bool valid;
    uint8_t code;
    // The valid leap days of 1500 and 2000 carry -2 to skip the comparison. The -1 of rejected
    // rows is not read, as the test states that value itself.
    long double dayNumber; // checked when valid and >= 0
};

// Some rows break two rules at once and so fix the order of the checks: hour 24.5 in year -1 must
// give code 1 (hour), not 2 (year). The codes also separate near neighbours: day 32 gives 4, 31
// April 5, 30 February 6, and 29 February 7 in the climate year but 9 or 10 in the real calendar.
// Hour 24 is still accepted: 31 December is day 364, and 24/24 brings it to 365.
const DateCase dateCases[] = {
    { "climate 1 Jan 0 is day 0", 1, 1, 0, 0.0, false, true, 0, 0.0L },
    { "climate 1 Mar 0 is day 59", 1, 3, 0, 0.0, false, true, 0, 59.0L },
    { "climate 1 Jan 1 is day 365", 1, 1, 1, 0.0, false, true, 0, 365.0L },
    { "climate hour is a fraction", 1, 1, 0, 6.0, false, true, 0, 0.25L },
    { "climate hour 24 is the next day", 31, 12, 0, 24.0, false, true, 0, 365.0L },
    { "climate 29 Feb rejected", 29, 2, 2000, 0.0, false, false, 7, -1.0L },
    { "real 1 Jan 0 is day 0", 1, 1, 0, 0.0, true, true, 0, 0.0L },
    { "real 1 Mar 0 follows the Julian leap day", 1, 3, 0, 0.0, true, true, 0, 60.0L },
    { "real 10 Oct 1582 in the reform gap", 10, 10, 1582, 0.0, true, false, 8, -1.0L },
    { "real 5 Oct 1582 in the reform gap", 5, 10, 1582, 0.0, true, false, 8, -1.0L },
    { "real 14 Oct 1582 in the reform gap", 14, 10, 1582, 0.0, true, false, 8, -1.0L },
    { "real 29 Feb 1900 not Gregorian leap", 29, 2, 1900, 0.0, true, false, 10, -1.0L },
    { "real 29 Feb 1500 Julian leap", 29, 2, 1500, 0.0, true, true, 0, -2.0L },
    { "real 29 Feb 2000 leap", 29, 2, 2000, 0.0, true, true, 0, -2.0L },
    { "real 29 Feb 1999", 29, 2, 1999, 0.0, true, false, 9, -1.0L },
    { "hour below 0", 1, 1, 2000, -0.5, false, false, 1, -1.0L },
    { "hour above 24 before the year", 1, 1, -1, 24.5, false, false, 1, -1.0L },
    { "year below 0", 1, 1, -1, 0.0, true, false, 2, -1.0L },
    { "month 0", 1, 0, 2000, 0.0, false, false, 3, -1.0L },
    { "month 13", 1, 13, 2000, 0.0, false, false, 3, -1.0L },
    { "day 0", 0, 1, 2000, 0.0, false, false, 4, -1.0L },
    { "day 32", 32, 1, 2000, 0.0, false, false, 4, -1.0L },
    { "31 April", 31, 4, 2000, 0.0, false, false, 5, -1.0L },
    { "31 November", 31, 11, 2000, 0.0, true, false, 5, -1.0L },
    { "30 February", 30, 2, 2000, 0.0, true, false, 6, -1.0L },
    { "31 February climate", 31, 2, 2000, 0.0, false, false, 6, -1.0L },
};

// GoogleTest finds this overload by the argument's type and prints the row's text in a failure
// message instead of its raw bytes.
void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.what;
}

class DayNumberEdgeCases : public ::testing::TestWithParam<DateCase> { };

TEST_P(DayNumberEdgeCases, DateToJulianValidatesAndCounts)
{
    const DateCase& c = GetParam();
    // Neither 99 nor the -5 below is an expected result, so a call that leaves an output unwritten
    // fails the test.
    uint8_t code = 99;
    long double dn = -5.0L;
    EXPECT_EQ(DateToJulian(c.day, c.month, c.year, code, dn, c.realCalendar, c.hour), c.valid);
    EXPECT_EQ(code, c.code);
    if (!c.valid) {
        // A rejected date must still write the day number, as -1.
        EXPECT_EQ(dn, -1.0L);
    } else if (c.dayNumber >= 0.0L) {
        // The casts are there because EXPECT_NEAR compares doubles.
        EXPECT_NEAR(static_cast<double>(dn), static_cast<double>(c.dayNumber), 1e-12);
    }
}

// The rows are named by index (case0, case1 and so on) because GoogleTest allows no spaces in test
// names, and the texts in `what` contain them.
INSTANTIATE_TEST_SUITE_P(Table, DayNumberEdgeCases, ::testing::ValuesIn(dateCases),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Day number of a date that must be valid. It uses EXPECT_TRUE because the ASSERT macros need a
// function returning void; after a failure the test goes on with whatever number the call left.
long double Day(int d, int m, int y, bool real, double hour = 0.0)
{
    uint8_t code = 0;
    long double dn = 0;
    EXPECT_TRUE(DateToJulian(d, m, y, code, dn, real, hour)) << d << "." << m << "." << y;
    return dn;
}

TEST(DayNumbers, CalendarReformDaysAreConsecutive)
{
    // 4 October 1582 is followed directly by 15 October, so the dates differ by 11 but the day
    // numbers by 1.
    EXPECT_EQ(Day(15, 10, 1582, true) - Day(4, 10, 1582, true), 1.0L);
    // 29 February 1500 exists in the Julian calendar: 1 March follows it.
    EXPECT_EQ(Day(1, 3, 1500, true) - Day(29, 2, 1500, true), 1.0L);
}

// Every date the calendar knows, in order: day numbers rise by exactly one, and JulianToDate returns the date
// and hour. Invalid dates are exactly those the calendar does not know.
void SweepCalendar(bool real, int firstYear, int lastYear)
{
    // February is listed with 28 days; the leap day is added in the loop for the real calendar
    // only.
    static constexpr int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    static constexpr double hours[] = { 0.0, 0.5, 6.25, 13.0, 23.75 };
    long double previous = -1.0L;
    // The first date of a sweep has no predecessor to compare with, as a sweep may start at any
    // year.
    bool havePrevious = false;
    int count = 0;
    for (int year = firstYear; year <= lastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                int length = lengths[month - 1];
                if (real && month == 2) {
                    // Comparing whole years is enough although the reform fell in October: the
                    // rule only decides February, and 1582 is no leap year under either rule. The
                    // two differ at 1700, a leap year only by the Julian rule.
                    const bool gregorian = year > 1582;
                    const bool leap
                        = gregorian ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) : year % 4 == 0;
                    length += leap ? 1 : 0;
                }
                bool known = day <= length;
                if (real && year == 1582 && month == 10 && day >= 5 && day <= 14)
                    known = false;
                // The hour moves on with each accepted date, not with each attempt. As 365 is a
                // multiple of 5, a climate-year date meets the same hour every year, while leap
                // days shift the pattern in the real calendar.
                const double hour = hours[count % 5];
                uint8_t code = 0;
                long double dn = 0;
                const bool ok = DateToJulian(day, month, year, code, dn, real, hour);
                // Days up to 31 are tried in every month, so this also checks that dates such as
                // 31 April are refused. An ASSERT leaves only this sweep; the calling test goes on
                // with its next range.
                ASSERT_EQ(ok, known) << day << "." << month << "." << year << " real " << real;
                if (!ok)
                    continue;
                ++count;
                // Removes the time of day, so that 23:45 on one day and 0:00 on the next still
                // count as one day apart.
                const long double whole = std::floor(dn);
                if (havePrevious) {
                    ASSERT_EQ(whole - previous, 1.0L) << "gap before " << day << "." << month << "." << year;
                }
                previous = whole;
                havePrevious = true;
                int d = 0, m = 0, y = 0;
                // The hour and the flag start at values the checks below refuse, so JulianToDate
                // has to write both.
                double h = -1;
                uint8_t flag = 9;
                ASSERT_TRUE(JulianToDate(real, dn, d, m, y, h, flag));
                EXPECT_EQ(flag, 0);
                ASSERT_EQ(d, day) << day << "." << month << "." << year;
                ASSERT_EQ(m, month) << day << "." << month << "." << year;
                ASSERT_EQ(y, year) << day << "." << month << "." << year;
                ASSERT_NEAR(h, hour, 1e-9);
            }
        }
    }
    // Guards against a sweep that passes because it visited almost nothing; even the shortest
    // range used here has over 11000 dates.
    EXPECT_GT(count, 1000);
}

TEST(DayNumbers, ClimateYearSweepRoundTrips)
{
    SweepCalendar(false, 0, 60);
    SweepCalendar(false, 1890, 2110);
}

TEST(DayNumbers, RealCalendarSweepRoundTrips)
{
    // Starts at year 0, which is a leap year by the Julian rule.
    SweepCalendar(true, 0, 30);
    SweepCalendar(true, 1490, 1710); // Julian, the reform, Gregorian centuries 1600 and 1700
    SweepCalendar(true, 1890, 2110); // 1900 no leap year, 2000 leap year
}

TEST(DayNumbers, GregorianDaysAgreeWithDateTimes)
{
    // After the reform, differences of day numbers are differences of the proleptic Gregorian date-time.
    const long double base = Day(15, 10, 1582, true);
    // Both counts are taken from 15 October 1582, so their different zero days cancel out.
    const double baseDt = EncodeDateTime(1582, 10, 15);
    // 1 March lies behind a possible leap day, so a wrong leap rule in any year up to it shows in
    // the difference. Both sides are whole days and can be compared exactly.
    for (int year : { 1600, 1700, 1899, 1900, 2000, 2024, 2100 })
        EXPECT_EQ(static_cast<double>(Day(1, 3, year, true) - base), EncodeDateTime(year, 3, 1) - baseDt)
            << year;
}

TEST(DayNumbers, NegativeDayNumbersHaveNoDate)
{
    int d = 0, m = 0, y = 0;
    double h = 0;
    uint8_t flag = 0;
    for (bool real : { false, true }) {
        // Only the refusal is checked here; the outputs examined below come from the call with
        // -0.5.
        EXPECT_FALSE(JulianToDate(real, 1e30L, d, m, y, h, flag)) << "no year fits";
        EXPECT_FALSE(JulianToDate(real, -0.5L, d, m, y, h, flag));
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(d, -1);
        EXPECT_EQ(m, -1);
        EXPECT_EQ(y, -1);
        EXPECT_EQ(h, -1.0);
    }
    EXPECT_FALSE(JulianToDateHours(false, -1.0L, d, m, y, h));
    // JulianToDateHours reports failure with zeros where JulianToDate uses -1, so the -1 values
    // left by the loop must be gone.
    EXPECT_EQ(d + m + y, 0);
    EXPECT_EQ(h, 0.0);
    // This conversion returns the date-time itself and has no flag for failure, so it throws.
    EXPECT_THROW(JulianToDateTime(-1.0L), DayNumberError);
}

TEST(DayNumbers, JulianToDateHours)
{
    // The nonzero start shows that the date fields are really cleared: with true as first argument
    // the result is hours alone, 2.5 · 24 = 60, and no date.
    int d = 9, m = 9, y = 9;
    double h = 0;
    ASSERT_TRUE(JulianToDateHours(true, 2.5L, d, m, y, h));
    EXPECT_EQ(h, 60.0);
    EXPECT_EQ(d + m + y, 0);
    // With false the number is split into a date and an hour: 31 + 28 = 59 days lead to 1 March of
    // year 0, and the remaining 0.5 is 12:00.
    ASSERT_TRUE(JulianToDateHours(false, 59.5L, d, m, y, h));
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 0);
    EXPECT_NEAR(h, 12.0, 1e-9);
}

TEST(DayNumbers, DateTimeConversions)
{
    // 30 December 1899 is date-time 0; times of day carry milliseconds.
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    // The time is 13:30:15.5, written as a fraction of a day.
    const double dt = EncodeDateTime(2023, 7, 14) + (13.0 + 30.0 / 60.0 + 15.5 / 3600.0) / 24.0;
    long double dn = 0;
    ASSERT_TRUE(DateTimeToJulian(dt, dn));
    // DateTimeToJulian counts in the climate year, hence the false passed to Day.
    EXPECT_NEAR(
        static_cast<double>(dn), static_cast<double>(Day(14, 7, 2023, false, 13.5 + 15.5 / 3600.0)), 1e-9);
    EXPECT_NEAR(JulianToDateTime(dn), dt, 1e-8);

    // 29 February is taken as 1 March.
    const double leapDay = EncodeDateTime(2024, 2, 29, 6.0);
    EXPECT_TRUE(IsFebruary29(leapDay));
    EXPECT_FALSE(IsFebruary29(EncodeDateTime(2024, 3, 1)));
    EXPECT_NEAR(static_cast<double>(DateTimeToJulianValue(leapDay)),
        static_cast<double>(Day(1, 3, 2024, false, 6.0)), 1e-9);

    // A negative date-time counts its time of day forwards: -1.25 is 29 December 1899, 6:00.
    int y = 0, m = 0, d = 0;
    double h = 0;
    // The whole part is cut towards zero: -1 is the day and 0.25 the time. Rounding down instead
    // would give -2 and 18:00, a day too early.
    ASSERT_TRUE(DecodeDateTime(-1.25, y, m, d, h));
    EXPECT_EQ(y, 1899);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 29);
    EXPECT_NEAR(h, 6.0, 1e-9);
    // Encoding follows the same rule, so dates before the epoch with a time of day decode to themselves.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6.0), -1.25);
    EXPECT_EQ(DateTimeDay(1899, 12, 29), -1);
    ASSERT_TRUE(DecodeDateTime(EncodeDateTime(1600, 2, 29, 18.0), y, m, d, h));
    // Year, month and day are packed into one number, so that a single comparison covers all
    // three.
    EXPECT_EQ(y * 10000 + m * 100 + d, 16000229);
    EXPECT_NEAR(h, 18.0, 1e-6);
    // Year 0 lies before the epoch, so by the rule above the 6 hours make the date-time smaller by
    // 0.25, although the day number 59.25 grows with them.
    EXPECT_EQ(JulianToDateTime(59.25L), EncodeDateTime(0, 3, 1, 6.0));
    ASSERT_TRUE(DecodeDateTime(JulianToDateTime(59.25L), y, m, d, h));
    EXPECT_EQ(y * 10000 + m * 100 + d, 301);

    // Outside the years 0..9999 there is no day number.
    EXPECT_EQ(DateTimeToJulianValue(1e9), -1.0L);
    // A NaN has no day number either and must give -1.
    EXPECT_EQ(DateTimeToJulianValue(std::nan("")), -1.0L);

    // Climate-year day numbers of year 0 still give a date-time.
    EXPECT_EQ(JulianToDateTime(59.0L), EncodeDateTime(0, 3, 1));
}

// A run's hours count 365-day years: the date-time they reach never is 29 February, and a run of several
// years ends on its start's date whatever leap days lie between.
TEST(DayNumbers, RunDateTimeCountsTheRunsClock)
{
    struct Case {
        const char* what;
        double start;
        double hours;
        double expected;
    };
    // The July row counts five years of 365 days, then 181 days to 1 July and 14 more, which is
    // 195. The leap days of 2024 and 2028 are left out, so plain addition of days would end two
    // days early. The last row starts outside the years that have day numbers and simply gains 48
    // / 24 = 2 days.
    const Case cases[] = {
        { "within a day", EncodeDateTime(2023, 1, 1), 10.0, EncodeDateTime(2023, 1, 1, 10.0) },
        { "the day after 28 February is 1 March", EncodeDateTime(2024, 2, 28, 18.0), 6.0,
            EncodeDateTime(2024, 3, 1) },
        { "a year of 8760 hours over a leap day", EncodeDateTime(2024, 1, 1), 8760.0,
            EncodeDateTime(2025, 1, 1) },
        { "ten years", EncodeDateTime(2023, 1, 1), 87600.0, EncodeDateTime(2033, 1, 1) },
        { "15 July 2028, 12:00", EncodeDateTime(2023, 1, 1), (5 * 365 + 195) * 24 + 12.0,
            EncodeDateTime(2028, 7, 15, 12.0) },
        { "a start on 29 February counts from 1 March", EncodeDateTime(2024, 2, 29, 6.0), 24.0,
            EncodeDateTime(2024, 3, 2, 6.0) },
        { "a start without a day number adds plain days", 1e9, 48.0, 1e9 + 2.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tolerance is in days: 1e-8 is just under a millisecond.
        EXPECT_NEAR(RunDateTime(c.start, c.hours), c.expected, 1e-8);
    }
}

TEST(DayNumbers, DateTimeSweepRoundTrips)
{
    // Every day of several years at a few times of day; 29 February maps to 1 March and is skipped back.
    const double first = EncodeDateTime(1995, 1, 1);
    // The end is exclusive: the last day tested is 31 December 2004.
    const double last = EncodeDateTime(2005, 1, 1);
    for (double day = first; day < last; day += 1.0) {
        // 0.375 of a day is 9:00 and exact in binary, so the time adds no rounding of its own.
        const double dt = day + 0.375;
        long double dn = 0;
        ASSERT_TRUE(DateTimeToJulian(dt, dn));
        // 29 February shares the day number of 1 March, so the way back ends one day later, at the
        // same time of day.
        if (IsFebruary29(dt))
            EXPECT_EQ(JulianToDateTime(dn), dt + 1.0);
        else
            EXPECT_NEAR(JulianToDateTime(dn), dt, 1e-9);
    }
}

// The unit selects what the hours are shown in: 0 hours, 1 days, 2 years of 8760 hours.
struct DurationCase {
    int unit;
    double hours;
    const char* text;
};

TEST(DayNumbers, FormatDuration)
{
    // Values of magnitude 1 or more, and zero, have two decimals; smaller ones have four: 0.5
    // hours is 0.000057 years and becomes "0.0001". An unknown unit, an infinite value or a number
    // as long as 12345678 gives an empty text.
    const DurationCase cases[] = {
        { 1, 36.0, "1.50" },
        { 2, 0.5, "0.0001" },
        { 0, 0.0, "0.00" },
        { 0, 0.25, "0.2500" },
        { 0, -2.5, "-2.50" },
        { 0, -0.5, "-0.5000" },
        { 2, 8760.0, "1.00" },
        { 0, 1234567.0, "1234567.00" },
        { 0, 12345678.0, "" },
        { 3, 10.0, "" },
        { -1, 10.0, "" },
        { 0, INFINITY, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(c.unit, c.hours), c.text) << c.unit << " " << c.hours;
}

TEST(DayClimateFileType, ByExtension)
{
    // Code 8 stands for any name without a known extension. Only the last extension counts, in any
    // letter case, and a dot in a folder name does not, whether the separator is a slash or a
    // backslash. A name that is nothing but ".epw" still has its type.
    const std::pair<const char*, ClimateFileTypeId> cases[] = {
        { "a.TRY", 0 },
        { "a.wet", 1 },
        { "x/y/a.Vbc", 2 },
        { "a.kli", 3 },
        { "a.VAC", 4 },
        { "a.iwc", 5 },
        { "a.dat", 6 },
        { "/data/site.epw", 7 },
        { "noextension", 8 },
        { "dir.epw/file", 8 },
        { "a.csv", 8 },
        { "C:\\clim.try\\file", 8 },
        { "", 8 },
        { "a.epw.bak", 8 },
        { ".epw", 7 },
        { "a.", 8 },
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(ClimateFileType(name), code) << name;
}

} // namespace

// The dates a run takes are exactly those its 365-day calendar gives a day number: every day of the
// Gregorian calendar but 29 February, in common and leap years and at the turns of the centuries.
TEST(RunCalendar, TakesTheDatesThatHaveADayNumber)
{
    int taken = 0;
    // 1900 and 2100 are century years without a leap day, 2000 is one with it, and 2023 and 2024
    // are a common and a leap year. The loops run one past each end of the months and days, so
    // that impossible dates are compared too.
    for (const int year : { 1900, 2000, 2023, 2024, 2100 })
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day) {
                uint8_t code = 0;
                long double dayNumber = 0;
                const bool hasDay = DateToJulian(day, month, year, code, dayNumber, false, 0.0);
                ASSERT_EQ(IsRunCalendarDate(year, month, day), hasDay) << day << "." << month << "." << year;
                // The month is tested first, so GregorianDaysInMonth is not called with month 0 or
                // 13.
                const bool gregorian
                    = month >= 1 && month <= 12 && day >= 1 && day <= GregorianDaysInMonth(year, month);
                // Only dates that exist are encoded. 29 February of 2000 and 2024 are among them
                // and must be refused; the time of day, 13:30, must not change the answer.
                if (gregorian)
                    EXPECT_EQ(IsRunCalendarDateTime(EncodeDateTime(year, month, day, 13.5)), hasDay)
                        << day << "." << month << "." << year;
                taken += hasDay ? 1 : 0;
            }
    // The comparisons above would also hold if both functions refused everything; the total of
    // 1825 rules that out.
    EXPECT_EQ(taken, 5 * 365);
}
