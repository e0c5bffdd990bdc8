// SPDX-License-Identifier: MIT
// Day numbers of the film engine: every film date passes through the 365-day climate-year arithmetic here.
#include "FilmDayNumbers.h"

#include "DayNumbers.h"

#include <cmath>

bool DateToDayNumber(
    int day, int month, int year, bool calendarMode, double hours, uint8_t& errorCode, long double& dayNumber)
{
    return DateToJulian(day, month, year, errorCode, dayNumber, calendarMode, hours);
}

bool DayNumberToDate(bool calendarMode, long double dayNumber, int& day, int& month, int& year, double& hours,
    uint8_t& errorFlag)
{
    return JulianToDate(calendarMode, dayNumber, day, month, year, hours, errorFlag);
}

double AddHours(double hours, double dateTime)
{
    long double start = 0;
    if (!DateTimeToJulian(dateTime, start) || !std::isfinite(hours))
        return dateTime;
    int day = 0, month = 0, year = 0;
    double hour = 0.0;
    uint8_t error = 0;
    if (!JulianToDate(false, start + static_cast<long double>(hours) / 24.0L, day, month, year, hour, error))
        return dateTime;
    static constexpr int MonthLength[13] = { 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Hour to 1/1000 h, then the hour's fraction to whole minutes; each field carries into the next.
    const double rounded = std::round(hour * 1000.0) / 1000.0;
    int wholeHour = static_cast<int>(std::floor(rounded));
    int minute = static_cast<int>(std::lround((rounded - wholeHour) * 60.0));
    if (minute >= 60) {
        minute -= 60;
        ++wholeHour;
    }
    if (wholeHour >= 24) {
        wholeHour -= 24;
        ++day;
    }
    if (day > MonthLength[month]) {
        day = 1;
        ++month;
    }
    if (month > 12) {
        month = 1;
        ++year;
    }
    if (year > 9999)
        return dateTime;
    return EncodeDateTime(year, month, day, wholeHour + minute / 60.0);
}

double HoursBetween(double endDateTime, double startDateTime)
{
    // DateTimeToJulian takes 29 February as 1 March.
    return static_cast<double>(
        (DateTimeToJulianValue(endDateTime) - DateTimeToJulianValue(startDateTime)) * 24.0L);
}
