// SPDX-License-Identifier: MIT
// Date conversions of the climate and the historical calendar, through the exports and internally.
#include "ClimateDates.h"

#include "Sorvane.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// One input date with its expected result. The flag picks the calendar: 0 is the climate calendar,
// where a year has 365 days, 1 the historical one with leap days and the 1582 reform.
struct VjdCase {
    int day, month, year;
    double hour;
    int flag;
    int code;
    double vjd; // checked when code is 0
};

class DateToVjdTable : public ::testing::TestWithParam<VjdCase> { };

// A refused date must still overwrite the output: the day number becomes minus one second,
// expressed in days, which no valid date gives.
TEST_P(DateToVjdTable, GivesCodeAndDayNumber)
{
    const VjdCase& c = GetParam();
    double vjd = 0.0;
    EXPECT_EQ(DateToVJD(c.day, c.month, c.year, c.hour, c.flag, &vjd), c.code);
    if (c.code == 0)
        EXPECT_DOUBLE_EQ(vjd, c.vjd);
    else
        EXPECT_DOUBLE_EQ(vjd, -1.0 / 86400.0);
}

// Climate calendar: 2000 * 365 = 730000. Historical: 1 January 2000 is 730487, and 31 + 28 days
// later 29 February is 730546. 1500 has a leap day by the Julian rule, 1900 has none. 4 October
// 1582 is followed by 15 October, so their numbers differ by one and 10 October gives 108.
INSTANTIATE_TEST_SUITE_P(Cases, DateToVjdTable,
    ::testing::Values(VjdCase { 1, 1, 2000, 0, 0, 0, 730000 }, VjdCase { 1, 1, 2000, 0, 1, 0, 730487 },
        VjdCase { 1, 1, 1970, 0, 1, 0, 719530 }, VjdCase { 1, 1, 1801, 0, 0, 0, 657365 },
        VjdCase { 1, 1, 0, 0, 0, 0, 0 }, VjdCase { 1, 1, 0, 0, 1, 0, 0 },
        VjdCase { 29, 2, 2000, 0, 0, 107, 0 }, VjdCase { 29, 2, 2000, 0, 1, 0, 730546 },
        VjdCase { 29, 2, 1900, 0, 1, 110, 0 }, VjdCase { 29, 2, 1500, 0, 1, 0, 547934 },
        VjdCase { 29, 2, 2001, 0, 1, 109, 0 }, VjdCase { 10, 10, 1582, 0, 1, 108, 0 },
        VjdCase { 4, 10, 1582, 0, 1, 0, 578102 }, VjdCase { 15, 10, 1582, 0, 1, 0, 578103 },
        VjdCase { 31, 4, 2000, 0, 0, 105, 0 }, VjdCase { 30, 2, 2000, 0, 1, 106, 0 },
        VjdCase { 1, 13, 2000, 0, 0, 103, 0 }, VjdCase { 1, 0, 2000, 0, 0, 103, 0 },
        VjdCase { 0, 1, 2000, 0, 0, 104, 0 }, VjdCase { 32, 1, 2000, 0, 0, 104, 0 },
        VjdCase { 1, 1, -1, 0, 0, 102, 0 }, VjdCase { 1, 1, 2000, 24.5, 0, 101, 0 },
        VjdCase { 1, 1, 2000, -0.1, 0, 101, 0 }, VjdCase { 1, 1, 2000, NAN, 0, 101, 0 },
        VjdCase { 1, 1, 2000, 12, 0, 0, 730000.5 }));

// 31 December 2000 is climate day 730364, so hour 24 gives 730365 = 2001 * 365. Hour 24 itself is
// valid, whereas 24.5 gives code 101.
TEST(ClimateDates, HourTwentyFourIsMidnightOfTheNextDay)
{
    double a = 0.0, b = 0.0;
    ASSERT_EQ(DateToVJD(31, 12, 2000, 24, 0, &a), 0);
    ASSERT_EQ(DateToVJD(1, 1, 2001, 0, 0, &b), 0);
    EXPECT_DOUBLE_EQ(a, b);
}

// The mark for "no date" is an ordinary value of the climate calendar, 657365 days * 86400 s, so
// code that compares with it depends on this conversion.
TEST(ClimateDates, NotSetDateIsFirstOf1801)
{
    int64_t s = 0;
    ASSERT_EQ(dateToSeconds(1, 1, 1801, 0.0, false, &s), 0);
    EXPECT_EQ(s, kNotSetSeconds);
}

TEST(ClimateDates, VjdToDateCases)
{
    int d = 0, m = 0, y = 0;
    double h = 0.0;
    // Negative day numbers are refused, and all four outputs are set to -1 so that no earlier date
    // is left in them.
    EXPECT_EQ(VJDToDate(-0.5, 0, &d, &m, &y, &h), 111);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(h, -1.0);

    ASSERT_EQ(VJDToDate(730000.5, 0, &d, &m, &y, &h), 0);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(y, 2000);
    EXPECT_DOUBLE_EQ(h, 12.0);

    ASSERT_EQ(VJDToDate(0, 1, &d, &m, &y, &h), 0);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(y, 0);

    // Truncated to the last whole second of the day, never rounded into the next day.
    ASSERT_EQ(VJDToDate(730000.99999999, 0, &d, &m, &y, &h), 0);
    // 0.99999999 of a day is 86399.999 s, cut to 86399 s, which is 23:59:59 on the same day.
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(y, 2000);
    EXPECT_NEAR(h, 24.0 - 1.0 / 3600.0, 1e-9);

    // Not a number or far beyond any calendar: no date, no overflow.
    EXPECT_EQ(VJDToDate(NAN, 0, &d, &m, &y, &h), 111);
    EXPECT_EQ(VJDToDate(1e300, 1, &d, &m, &y, &h), 111);
}

// Every valid date survives the round trip, to the whole second, in both calendars.
TEST(ClimateDates, RoundTripSweep)
{
    // February has 29 days here so that the leap day is tried in each year. Index 0 is a filler,
    // as months count from 1.
    static const int kDays[13] = { 0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    for (int historical = 0; historical <= 1; ++historical) {
        // The years sit around the leap rules (4, 100, 400, 1900, 2000) and around the reform of
        // 1582.
        for (int year : { 0, 1, 3, 4, 100, 400, 1500, 1581, 1582, 1583, 1600, 1700, 1800, 1900, 1999, 2000,
                 2004, 2023, 2100, 2400, 9999 }) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= kDays[month]; ++day) {
                    for (double hour : { 0.0, 0.5, 13.25, 23.999722222222222 }) {
                        int64_t s = 0;
                        if (dateToSeconds(day, month, year, hour, historical != 0, &s) != 0)
                            continue; // dates that the calendar lacks
                        int d = 0, m = 0, y = 0;
                        double h = 0.0;
                        ASSERT_EQ(secondsToDate(s, historical != 0, &d, &m, &y, &h), 0);
                        ASSERT_EQ(d, day) << year << "-" << month << "-" << day << " cal " << historical;
                        ASSERT_EQ(m, month);
                        ASSERT_EQ(y, year);
                        // Seconds are whole, so the expected hour is truncated the same way as the
                        // stored one.
                        ASSERT_NEAR(h, std::trunc(hour * 3600.0) / 3600.0, 1e-9);
                    }
                }
            }
        }
    }
}

// Consecutive days are consecutive day numbers across month, year and reform boundaries.
TEST(ClimateDates, DayNumbersAreContiguous)
{
    for (int historical = 0; historical <= 1; ++historical) {
        int64_t previous = -1;
        // The range holds the reform: historical day 578102 is 4 October 1582 and 578103 is 15
        // October.
        for (int64_t day = 577000; day < 580000; ++day) {
            int d = 0, m = 0, y = 0;
            double h = 0.0;
            ASSERT_EQ(secondsToDate(day * 86400, historical != 0, &d, &m, &y, &h), 0);
            int64_t s = 0;
            ASSERT_EQ(dateToSeconds(d, m, y, 0.0, historical != 0, &s), 0);
            ASSERT_EQ(s, day * 86400);
            if (previous >= 0) {
                ASSERT_EQ(s - previous, 86400);
            }
            previous = s;
        }
    }
}

} // namespace
