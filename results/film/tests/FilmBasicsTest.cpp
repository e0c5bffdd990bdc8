// SPDX-License-Identifier: MIT
// Film day numbers, value conversion, the film axis and the measured-data connector.
#include "DayNumbers.h"
#include "FilmDayNumbers.h"
#include "FilmValues.h"
#include "TAxis.h"
#include "TObxConnector.h"

#include <gtest/gtest.h>

namespace {

// Checks the film's conversions and small helpers against fixed expected results: dates to day
// numbers and back, hour arithmetic, metric to IP values, axis ranges and the connector for
// measured data. Most tests walk a table of inputs and compare each result, and each test builds
// its own objects, so none depends on another. The connector tests load libraries whose paths come
// from compile-time definitions. The value -9e9 recurs as the mark for "no value".
TEST(FilmDayNumbers, DatesGiveCodesAndDayNumbers)
{
    struct Case {
        int day, month, year;
        bool calendar;
        double hours;
        uint8_t code;
        long double dayNumber; // checked when code is 0
    };
    // The calendar flag decides about leap days: 29 February 2000 is day 730546 with it, 59 days
    // (31 + 28) after 1 January, but is refused with code 7 without it. There 1 March of year 0 is
    // day 59. With the calendar, 29 February 1900 is refused because 1900 was no leap year, and 5
    // October 1582 because it falls into the days dropped at the Gregorian reform.
    const Case cases[] = {
        { 5, 10, 1582, true, 0.0, 8, 0 },
        { 29, 2, 1900, true, 0.0, 10, 0 },
        { 29, 2, 2000, true, 0.0, 0, 730546 },
        { 1, 1, 2000, true, 0.0, 0, 730487 },
        { 1, 1, 2000, true, 24.5, 1, 0 },
        { 31, 4, 2001, false, 0.0, 5, 0 },
        { 29, 2, 2000, false, 0.0, 7, 0 },
        { 1, 3, 0, false, 0.0, 0, 59 },
    };
    for (const Case& c : cases) {
        // 99 is none of the expected codes, so a code left unwritten fails the comparison.
        uint8_t code = 99;
        long double dayNumber = 0;
        const bool ok = DateToDayNumber(c.day, c.month, c.year, c.calendar, c.hours, code, dayNumber);
        EXPECT_EQ(ok, c.code == 0) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(code, c.code) << c.day << "." << c.month << "." << c.year;
        if (c.code == 0) {
            EXPECT_NEAR(static_cast<double>(dayNumber), static_cast<double>(c.dayNumber), 1e-9);
            // Way back for accepted dates only; the flag starts at 1 so that the 0 expected below
            // must have been written.
            int day = 0, month = 0, year = 0;
            double hours = -1;
            uint8_t flag = 1;
            ASSERT_TRUE(DayNumberToDate(c.calendar, dayNumber, day, month, year, hours, flag));
            // Packs the date into one number, 29.2.2000 into 290200. The year enters with its last
            // two digits, so the century is not compared.
            EXPECT_EQ(day * 10000 + month * 100 + year % 100, c.day * 10000 + c.month * 100 + c.year % 100);
            EXPECT_EQ(flag, 0);
        }
    }
    int day = 0, month = 0, year = 0;
    double hours = 0;
    uint8_t flag = 0;
    // A negative day number is refused, and the flag goes from 0 to 1.
    EXPECT_FALSE(DayNumberToDate(true, -1, day, month, year, hours, flag));
    EXPECT_EQ(flag, 1);
}

TEST(FilmDayNumbers, AddHoursRoundsAndCarries)
{
    struct Case {
        int year, month, day;
        double hour, add;
        int eYear, eMonth, eDay;
        double eHour;
    };
    const Case cases[] = {
        { 2000, 2, 28, 0.0, 24.0, 2000, 3, 1, 0.0 }, // leap year: 29 February is skipped
        { 2001, 2, 28, 0.0, 24.0, 2001, 3, 1, 0.0 },
        { 2001, 5, 10, 23.0 + 59.0 / 60.0, 1.0 / 60.0, 2001, 5, 11, 0.0 },
        { 2001, 12, 31, 23.0, 1.0, 2002, 1, 1, 0.0 },
        { 2001, 6, 30, 10.0, 0.9999, 2001, 6, 30, 11.0 }, // 10.9999 h rounds to 11:00
        { 2001, 6, 30, 10.0, 0.5, 2001, 6, 30, 10.5 },
        { 2001, 4, 30, 23.5, 0.5, 2001, 5, 1, 0.0 },
    };
    for (const Case& c : cases) {
        // The rounding row depends on the tight tolerance: 10.9999 h lies 0.36 s before 11:00, far
        // more than 1e-9 lets through.
        const double result = AddHours(c.add, EncodeDateTime(c.year, c.month, c.day, c.hour));
        EXPECT_NEAR(result, EncodeDateTime(c.eYear, c.eMonth, c.eDay, c.eHour), 1e-9)
            << c.year << "-" << c.month << "-" << c.day << " + " << c.add;
    }
}

TEST(FilmDayNumbers, HoursBetweenCountsTwentyNinthFebruaryAsFirstMarch)
{
    // The later date comes first. As 29 February equals 1 March, a leap year also counts 365 days;
    // the last row is 365 x 24 + 6 = 8766 hours.
    EXPECT_DOUBLE_EQ(HoursBetween(EncodeDateTime(2000, 2, 29), EncodeDateTime(2000, 2, 28)), 24.0);
    EXPECT_DOUBLE_EQ(HoursBetween(EncodeDateTime(2000, 3, 1), EncodeDateTime(2000, 2, 29)), 0.0);
    EXPECT_DOUBLE_EQ(HoursBetween(EncodeDateTime(2002, 1, 1, 6.0), EncodeDateTime(2001, 1, 1)), 8766.0);
}

TEST(FilmValues, EveryKindConvertsToIP)
{
    struct Case {
        int kind;
        bool variant;
        double value, ip;
    };
    // The variant flag matters for some kinds only: kind 2 stays unchanged with it, kind 3 without
    // it. Kind 0 is a temperature, 20 x 1.8 + 32 = 68, while kind 5 scales without the offset, 10
    // x 1.8 = 18. Kinds outside the known range, here 9 and -1, give -9e9.
    const Case cases[] = {
        { 0, false, 20.0, 68.0 },
        { 1, true, -40.0, -40.0 },
        { 2, false, 16.01846, 1.0 },
        { 2, true, 16.01846, 16.01846 },
        { 3, false, 80.0, 80.0 },
        { 3, true, 68.947, 1.0 },
        { 4, false, 2.54, 1.0 },
        { 5, true, 10.0, 18.0 },
        { 6, false, 3.154591, 1.0 },
        { 7, false, 25.4, 1.0 },
        { 8, false, 0.001356, 1.0 },
        { 9, false, 1.0, -9e9 },
        { -1, true, 1.0, -9e9 },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FilmValueToIP(c.kind, false, c.variant, c.value), c.ip, 1e-12) << c.kind;
        // With the second argument true the value comes back exactly as it went in, even for an
        // unknown kind.
        EXPECT_EQ(FilmValueToIP(c.kind, true, c.variant, c.value), c.value) << c.kind;
    }
    // A decimal comma is accepted: 1.5 x 1.8 + 32 = 34.7. Text that is no number becomes empty
    // when converting, but passes through unchanged when the third argument is true.
    EXPECT_EQ(FormatFilmValue(0, QStringLiteral("1,5"), false, 4, false), QStringLiteral("34.7"));
    EXPECT_EQ(FormatFilmValue(0, QStringLiteral("abc"), false, 4, false), QString());
    EXPECT_EQ(FormatFilmValue(0, QStringLiteral("abc"), true, 4, false), QStringLiteral("abc"));
    EXPECT_EQ(ShortDateFormatLower(true), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(ShortDateFormatLower(false), QStringLiteral("dd/mm/yy"));
}

TEST(FilmAxis, RangesAreCheckedAndWrittenWithFourDigits)
{
    TAxis axis;
    EXPECT_TRUE(axis.AutoScale);
    // SetRange takes step, maximum, minimum, whereas SetRangeText below takes minimum, maximum,
    // step.
    EXPECT_TRUE(axis.SetRange(250.0, 1234.5678, -0.5));
    EXPECT_EQ(axis.MaxText, QStringLiteral("1235"));
    EXPECT_EQ(axis.MinText, QStringLiteral("-0.5"));
    EXPECT_EQ(axis.StepText, QStringLiteral("250"));
    struct Case {
        double step, max, min;
    };
    // Refused are a maximum equal to or below the minimum and a step of zero or less.
    for (const Case& c : { Case { 1, 5, 5 }, Case { 1, 4, 5 }, Case { 0, 10, 0 }, Case { -1, 10, 0 } }) {
        EXPECT_FALSE(axis.SetRange(c.step, c.max, c.min));
        EXPECT_EQ(axis.Max, 1234.5678); // unchanged
    }
    EXPECT_TRUE(axis.SetRangeText(QStringLiteral("0"), QStringLiteral("2,5"), QStringLiteral("0.5")));
    EXPECT_EQ(axis.Max, 2.5);
    EXPECT_FALSE(axis.SetRangeText(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")));
    EXPECT_FALSE(axis.SetRangeText(QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("1")));
    TAxis copy;
    copy.Assign(axis);
    // The texts and numbers of an axis can differ: the refused "x" stays as the text, while the
    // minimum is still the 0 of the last accepted range.
    EXPECT_EQ(copy.MaxText, QStringLiteral("x"));
    EXPECT_EQ(copy.Min, 0.0);
}

TEST(FilmConnector, ChannelsComeFromABoundLibraryOnly)
{
    const ObrastLibrary library(QStringLiteral(VELM_TEST_OBRAST));
    ASSERT_TRUE(library.Bound());
    TObxConnector connector(QStringLiteral("wall.fid"), library);
    // Stops the test here on a wrong count, since the lines below index the channels directly.
    ASSERT_EQ(connector.Channels.size(), 3u);
    EXPECT_EQ(connector.Channels[0].Name, QStringLiteral("T outside"));
    EXPECT_EQ(connector.Channels[1].Kind, 3);
    EXPECT_EQ(connector.Channels[2].Depth, 3.0);
    // A name that fills its buffer without an end is read up to the buffer only.
    EXPECT_EQ(connector.Channels[2].Name, QString(255, QLatin1Char('x')));
    connector.ReadValues(2.0);
    EXPECT_TRUE(connector.Channels[0].Valid);
    EXPECT_EQ(connector.Channels[2].Value, 4.0);
    // Only the exact value -9e9 marks a channel as invalid; a number below it still counts as
    // measured.
    connector.ReadValues(5.0);
    EXPECT_FALSE(connector.Channels[0].Valid); // exactly -9e9
    EXPECT_TRUE(connector.Channels[1].Valid); // -9.1e9 is a value

    // A bound library alone is not enough: without data for the film there are no channels.
    EXPECT_TRUE(TObxConnector(QStringLiteral("nodata.fid"), library).Channels.empty());

    const ObrastLibrary incomplete(QStringLiteral(VELM_TEST_OBRAST_INCOMPLETE));
    // A library that is present but not bound behaves like a missing one.
    EXPECT_FALSE(incomplete.Bound());
    EXPECT_TRUE(TObxConnector(QStringLiteral("wall.fid"), incomplete).Channels.empty());

    const ObrastLibrary missing(QStringLiteral("/nonexistent/libObrast.so"));
    EXPECT_FALSE(missing.Bound());
    TObxConnector none(QStringLiteral("wall.fid"), missing);
    none.ReadValues(1.0); // does nothing
    EXPECT_TRUE(none.Channels.empty());
    // The program's own binding: no Obrast is shipped, so no channels and no message.
    EXPECT_TRUE(TObxConnector(QStringLiteral("wall.fid")).Channels.empty());
}

TEST(FilmConnector, MeasuredCourseOnlyFromABoundLibraryWithData)
{
    const ObrastLibrary library(QStringLiteral(VELM_TEST_OBRAST));
    ASSERT_TRUE(library.Bound());
    const TObxConnector connector(QStringLiteral("wall.fid"), library);
    ASSERT_EQ(connector.CourseCount(), 4);
    // The arrays are sized from the course count beforehand; GetCourse fills them entry by entry.
    std::vector<double> dates(4), humidities(4), temperatures(4);
    connector.GetCourse(dates, 1, 2, humidities, temperatures, 1.0, 3.0);
    // The stand-in answers with hourly dates, lower bound + entry and upper bound + 10 x entry, and the
    // last humidity missing: so every array went over with its size and the bounds arrived.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(dates[static_cast<std::size_t>(i)], 36892.0 + i / 24.0);
        EXPECT_DOUBLE_EQ(temperatures[static_cast<std::size_t>(i)], 1.0 + i);
        // The upper bound 3 gives humidities of 3, 13 and 23; the fourth entry is the missing one.
        EXPECT_DOUBLE_EQ(humidities[static_cast<std::size_t>(i)], i == 3 ? -9e9 : 3.0 + 10.0 * i);
    }

    // No measured data, no library, or nothing to write into: no course, and the first date says so.
    const ObrastLibrary missing(QStringLiteral("/nonexistent/libObrast.so"));
    const TObxConnector noData(QStringLiteral("nodata.fid"), library);
    const TObxConnector unbound(QStringLiteral("wall.fid"), missing);
    struct Row {
        const char* name;
        const TObxConnector& connector;
        std::size_t size;
    } rows[] = { { "no data", noData, 2 }, { "unbound", unbound, 2 }, { "unbound, empty", unbound, 0 },
        { "bound, empty", connector, 0 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Compared by address, as the rows hold references; the bound connector has a course of 4
        // and is left out.
        if (&row.connector != &connector)
            EXPECT_EQ(row.connector.CourseCount(), 0);
        // Filled with 1.0 so that the expected -9e9 must come from the call.
        std::vector<double> d(row.size, 1.0), h(row.size, 1.0), t(row.size, 1.0);
        row.connector.GetCourse(d, 1, 2, h, t, 0.0, 1.0);
        // With size 0 the call has to enlarge the dates to hold the mark; reading front() of an
        // empty vector would be undefined.
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.front(), -9e9);
    }
}

} // namespace
