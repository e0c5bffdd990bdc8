// SPDX-License-Identifier: MIT
// Day numbers in the climate-year and Julian/Gregorian calendars, date-time conversions, duration texts.
#include "DayNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// A date as year * 10000 + month * 100 + day; compared against the days around the calendar reform.
constexpr int64_t DateKey(int64_t day, int64_t month, int64_t year)
{
    return year * 10000 + month * 100 + day;
}
constexpr int64_t LastJulianDay = 15821004; // 4 October 1582
constexpr int64_t FirstGapDay = 15821005; // 5 October 1582
constexpr int64_t LastGapDay = 15821014; // 14 October 1582
// The factor of the month term: trunc((M + 1) × 30.6001) counts the days before month M of a year that
// starts on 1 March (months 3..14). 30.6001 instead of 30.6 keeps the truncation clear of rounding.
constexpr long double MonthFactor = 30.6001L;
constexpr long double MaxDayNumber = 1e11L;

// The date-time epoch 30 December 1899 in days since 1970-01-01.
constexpr int64_t DateTimeEpoch = -25569;
constexpr double MillisecondsPerDay = 86400000.0;

} // namespace

namespace {

// Days of the proleptic Gregorian calendar since 1970-01-01 (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil.
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

} // namespace

int64_t DateTimeDay(int year, int month, int day)
{
    return DaysFromCivil(year, month, day) - DateTimeEpoch;
}

void DateOfDateTimeDay(int64_t dayCount, int& year, int& month, int& day)
{
    CivilFromDays(dayCount + DateTimeEpoch, year, month, day);
}

bool IsGregorianLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int GregorianDaysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsGregorianLeapYear(year) ? 29 : days[month - 1];
}

bool DateToJulian(
    int day, int month, int year, uint8_t& errorCode, long double& dayNumber, bool realCalendar, double hour)
{
    const int64_t key = DateKey(day, month, year);
    errorCode = DateOk;
    if (!(hour >= 0.0 && hour <= 24.0)) // also rejects NaN
        errorCode = DateHourOutOfRange;
    else if (year < 0)
        errorCode = DateYearNegative;
    else if (month < 1 || month > 12)
        errorCode = DateMonthOutOfRange;
    else if (day < 1 || day > 31)
        errorCode = DateDayOutOfRange;
    else if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11))
        errorCode = DateDay31InShortMonth;
    else if (month == 2 && day >= 30)
        errorCode = DateDay30Or31InFebruary;
    else if (!realCalendar && month == 2 && day == 29)
        errorCode = DateFebruary29ClimateYear;
    else if (realCalendar && key >= FirstGapDay && key <= LastGapDay)
        errorCode = DateInCalendarReformGap;
    else if (realCalendar && month == 2 && day == 29 && year % 4 != 0)
        errorCode = DateFebruary29NotLeapJulian;
    else if (realCalendar && month == 2 && day == 29 && key > LastJulianDay && year % 100 == 0
        && year % 400 != 0)
        errorCode = DateFebruary29NotLeapGregorian;

    if (errorCode != DateOk) {
        dayNumber = -1.0L;
        return false;
    }

    // Count from 1 March: January and February belong to the previous year as months 13 and 14, so the
    // leap day (if any) is the last day of that year and needs no month-dependent correction.
    int64_t y = year;
    int64_t m = month;
    if (m <= 2) {
        m += 12;
        y -= 1;
    }
    // Leap days before the date; integer divisions truncate toward zero (y >= -1 here).
    int64_t leapDays = 0;
    if (realCalendar) {
        if (key > LastJulianDay)
            leapDays = y / 400 + y / 4 - y / 100 + 3; // Gregorian rule; + 3 joins it to the Julian count
        else
            leapDays = (y + 4) / 4; // Julian rule; year 0 is a leap year
    }
    const auto monthDays = static_cast<int64_t>(std::trunc(static_cast<long double>(m + 1) * MonthFactor));
    // d = trunc((M + 1) × 30.6001) + 365 Y + L + day + hour / 24 − 64; the constant puts 1 January 0 at 0.
    dayNumber = static_cast<long double>(monthDays + 365 * y + leapDays + day - 64)
        + static_cast<long double>(hour) / 24.0L;
    return true;
}

bool JulianToDate(bool realCalendar, long double dayNumber, int& day, int& month, int& year, double& hour,
    uint8_t& errorFlag)
{
    // Negative and NaN have no date; beyond 1e11 days (some 270 million years) the year would not fit the
    // integer results, so such values are refused the same way.
    if (!(dayNumber >= 0.0L && dayNumber <= MaxDayNumber)) {
        errorFlag = 1;
        day = month = year = -1;
        hour = -1.0;
        return false;
    }
    errorFlag = 0;
    int64_t e = 0;
    int64_t dayOfMonth = 0;
    int64_t yearBase = 0;
    long double fraction = 0.0L;
    if (realCalendar) {
        // Meeus' algorithm on the chronological Julian day number X = d + 1721058.
        const long double x = dayNumber + 1721058.0L;
        const auto z = static_cast<int64_t>(std::floor(x));
        fraction = x - static_cast<long double>(z);
        int64_t a = z;
        if (z >= 2299161) { // 15 October 1582 and later: remove the Gregorian century days
            const int64_t alpha = (100 * z - 186721625) / 3652425;
            a = z + 1 + alpha - alpha / 4;
        }
        const int64_t b = a + 1524;
        const int64_t c = (100 * b - 12210) / 36525;
        const int64_t d = 36525 * c / 100;
        e = static_cast<int64_t>(std::trunc(static_cast<long double>(b - d) / MonthFactor));
        dayOfMonth = b - d - static_cast<int64_t>(std::trunc(static_cast<long double>(e) * MonthFactor));
        month = static_cast<int>(e < 14 ? e - 1 : e - 13);
        yearBase = month > 2 ? c - 4716 : c - 4715;
    } else {
        // Climate years: N counts the days from 1 January of year -1; Y numbers the years that start on
        // 1 March (the one starting on 1 March of year -1 is 0) and R is the day within it, offset so that
        // R + 64 is the month term of DateToJulian.
        const auto whole = static_cast<int64_t>(std::floor(dayNumber));
        fraction = dayNumber - static_cast<long double>(whole);
        const int64_t n = whole + 365;
        const int64_t y = (n - 59) / 365;
        const int64_t r = n - 365 * y;
        e = static_cast<int64_t>(std::trunc(static_cast<long double>(r + 64) / MonthFactor));
        dayOfMonth = r + 64 - static_cast<int64_t>(std::trunc(static_cast<long double>(e) * MonthFactor));
        month = static_cast<int>(e < 14 ? e - 1 : e - 13);
        yearBase = month > 2 ? y - 1 : y;
    }
    day = static_cast<int>(dayOfMonth);
    year = static_cast<int>(yearBase);
    hour = static_cast<double>(fraction * 24.0L);
    return true;
}

bool JulianToDateHours(bool elapsed, long double dayNumber, int& day, int& month, int& year, double& hour)
{
    day = month = year = 0;
    hour = 0.0;
    if (!(dayNumber >= 0.0L))
        return false;
    if (elapsed) {
        hour = static_cast<double>(dayNumber * 24.0L);
        return true;
    }
    uint8_t errorFlag = 0;
    return JulianToDate(false, dayNumber, day, month, year, hour, errorFlag);
}

std::string FormatDuration(int unit, double hours)
{
    double value = 0.0;
    switch (unit) {
    case 0:
        value = hours;
        break;
    case 1:
        value = hours / 24.0;
        break;
    case 2:
        value = hours / 24.0 / 365.0;
        break;
    default:
        return {};
    }
    if (!std::isfinite(value))
        return {};
    const int decimals = (std::fabs(value) >= 1.0 || value == 0.0) ? 2 : 4;
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    std::string text(buffer, result.ptr);
    if (text.size() > 10)
        return {};
    return text;
}

double EncodeDateTime(int year, int month, int day, double hour)
{
    // Before the epoch the integer part is the day and the fraction counts forward from its start, so
    // the time of day is subtracted: 29 December 1899, 6:00 is -1.25 (as DecodeDateTime reads it).
    const int64_t days = DateTimeDay(year, month, day);
    return days >= 0 ? static_cast<double>(days) + hour / 24.0 : static_cast<double>(days) - hour / 24.0;
}

bool DecodeDateTime(double dateTime, int& year, int& month, int& day, double& hour)
{
    year = month = day = 0;
    hour = 0.0;
    // Years 0..9999 only: beyond them the integer day count below would lose meaning.
    static const double first = static_cast<double>(DaysFromCivil(0, 1, 1) - DateTimeEpoch);
    static const double last = static_cast<double>(DaysFromCivil(10000, 1, 1) - DateTimeEpoch);
    if (!(dateTime > first - 1.0 && dateTime < last))
        return false;
    // The date part is the truncated value; the time of day is the absolute fraction (a negative date-time
    // -1.25 is 29 December 1899, 6:00), rounded to the millisecond like the run time's decoding.
    auto days = static_cast<int64_t>(std::trunc(dateTime));
    auto milliseconds
        = static_cast<int64_t>(std::llround(std::fabs(dateTime - std::trunc(dateTime)) * MillisecondsPerDay));
    if (milliseconds >= static_cast<int64_t>(MillisecondsPerDay)) {
        milliseconds = 0;
        days += 1;
    }
    CivilFromDays(days + DateTimeEpoch, year, month, day);
    if (year < 0 || year > 9999) {
        year = month = day = 0;
        return false;
    }
    hour = static_cast<double>(milliseconds) / 3600000.0;
    return true;
}

bool DateTimeToJulian(double dateTime, long double& dayNumber)
{
    int year = 0, month = 0, day = 0;
    double hour = 0.0;
    if (!DecodeDateTime(dateTime, year, month, day, hour)) {
        dayNumber = -1.0L;
        return false;
    }
    if (month == 2 && day == 29) { // the climate year has no leap day: take the following day
        month = 3;
        day = 1;
    }
    uint8_t errorCode = 0;
    return DateToJulian(day, month, year, errorCode, dayNumber, false, hour);
}

long double DateTimeToJulianValue(double dateTime)
{
    long double dayNumber = -1.0L;
    if (!DateTimeToJulian(dateTime, dayNumber))
        return -1.0L;
    return dayNumber;
}

double JulianToDateTime(long double dayNumber)
{
    int day = 0, month = 0, year = 0;
    double hour = 0.0;
    uint8_t errorFlag = 0;
    if (!JulianToDate(false, dayNumber, day, month, year, hour, errorFlag)) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(dayNumber)).ptr;
        throw DayNumberError("day number " + std::string(text, end)
            + " has no date: day numbers start at 0 (1 January of year 0)");
    }
    return EncodeDateTime(year, month, day, hour);
}

double RunDateTime(double start, double hours)
{
    long double first = 0;
    const long double day = static_cast<long double>(hours) / 24.0L;
    if (!DateTimeToJulian(start, first) || !std::isfinite(hours) || first + day < 0
        || first + day > MaxDayNumber)
        return start + hours / 24.0;
    return JulianToDateTime(first + day);
}

bool IsFebruary29(double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0.0;
    return DecodeDateTime(dateTime, year, month, day, hour) && month == 2 && day == 29;
}

bool IsRunCalendarDate(int year, int month, int day)
{
    return day >= 1 && day <= GregorianDaysInMonth(year, month) && !(month == 2 && day == 29);
}

bool IsRunCalendarDateTime(double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0.0;
    return DecodeDateTime(dateTime, year, month, day, hour) && IsRunCalendarDate(year, month, day);
}
