// SPDX-License-Identifier: MIT
// Calendar dates <-> climate seconds in the 365-day climate calendar and the historical calendar.
#include "ClimateDates.h"

#include "Sorvane.h"

#include <cmath>
#include <ctime>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Computed once at load: t - mktime(gmtime(t)) with daylight saving unknown.
int computeLocalTimeOffset()
{
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    if (gmtime_r(&now, &utc) == nullptr)
        return 0;
    utc.tm_isdst = -1;
    std::time_t back = std::mktime(&utc);
    if (back == static_cast<std::time_t>(-1))
        return 0;
    return static_cast<int>(now - back);
}

const int g_localTimeOffset = computeLocalTimeOffset();

} // namespace

int localTimeOffset()
{
    return g_localTimeOffset;
}

bool dateTimeToCTime(double dateTime, int* t)
{
    // Only values whose seconds an int holds convert; NaN fails the range test as well.
    const double s = (dateTime - 25569.0) * 86400.0 - static_cast<double>(g_localTimeOffset);
    if (!(s > -2147483648.0 && s < 2147483648.0))
        return false;
    *t = static_cast<int>(s);
    return true;
}

double cTimeToDateTime(int t)
{
    return static_cast<double>(t + g_localTimeOffset) / 86400.0 + 25569.0;
}

int dateToSeconds(int day, int month, int year, double hour, bool historical, int64_t* seconds)
{
    *seconds = -1;
    // NaN fails both comparisons of a plain range test, so test for the accepted range instead.
    if (!(hour >= 0.0 && hour <= 24.0))
        return ClimateInvalidHour;
    if (year < 0)
        return ClimateNegativeYear;
    if (month < 1 || month > 12)
        return ClimateInvalidMonth;
    if (day < 1 || day > 31)
        return ClimateInvalidDay;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30)
        return ClimateDayAfter30;
    if (month == 2 && day > 29)
        return ClimateDayAfter29InFebruary;
    if (!historical && month == 2 && day == 29)
        return ClimateLeapDayNotAllowed;
    const int64_t key = int64_t(year) * 10000 + month * 100 + day;
    if (historical) {
        // 5..14 October 1582 were skipped by the Gregorian reform.
        if (key >= 15821005 && key <= 15821014)
            return ClimateDateInReformGap;
        if (month == 2 && day == 29) {
            if (year % 4 != 0)
                return ClimateNotALeapYear;
            if (key > 15821014 && year % 100 == 0 && year % 400 != 0)
                return ClimateNotALeapCentury;
        }
    }
    int64_t y = year;
    int64_t m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    int64_t b = 0;
    if (historical) {
        if (key > 15821004)
            b = y / 400 - y / 100 + y / 4 + 3; // Gregorian correction
        else
            b = static_cast<int64_t>(std::floor((static_cast<double>(y) + 4.0) / 4.0)); // Julian
    }
    // Day count after the month formula of Meeus, shifted so that 1 January of year 0 is day 0.
    const int64_t days = static_cast<int64_t>(30.6001 * static_cast<double>(m + 1)) + 365 * y + b + day - 64;
    *seconds = days * kSecondsPerDay + static_cast<int64_t>(hour * 3600.0);
    return 0;
}

int secondsToDate(int64_t seconds, bool historical, int* day, int* month, int* year, double* hour)
{
    *day = -1;
    *month = -1;
    *year = -1;
    *hour = -1.0;
    if (seconds < 0)
        return ClimateInvalidDate;
    const int64_t z = seconds / kSecondsPerDay;
    const int64_t r = seconds % kSecondsPerDay;
    const double h = static_cast<double>(r) / 86400.0 * 24.0;
    int64_t t = 0;
    int64_t c = 0;
    int64_t y = 0;
    if (historical) {
        // Meeus: Julian day number J = Z + 1721058, Gregorian after 4 October 1582.
        const int64_t j = z + 1721058;
        int64_t a = j;
        if (j > 2299160) {
            const int64_t alpha = (100 * z - 14615825) / 3652425;
            a = z + alpha - alpha / 4 + 1721059;
        }
        c = (100 * a + 140190) / 36525;
        const int64_t d = (c * 36525) / 100;
        t = a - d + 1524;
    } else {
        y = (z + 306) / 365;
        t = z + 365 - 365 * y + 64;
    }
    const int64_t e = static_cast<int64_t>(static_cast<double>(t) / 30.6001);
    const int64_t dd = t - static_cast<int64_t>(static_cast<double>(e) * 30.6001);
    const int64_t mm = e <= 13 ? e - 1 : e - 13;
    int64_t yy = 0;
    if (historical)
        yy = mm > 2 ? c - 4716 : c - 4715;
    else
        yy = mm > 2 ? y - 1 : y;
    *day = static_cast<int>(dd);
    *month = static_cast<int>(mm);
    *year = static_cast<int>(yy);
    *hour = h;
    return 0;
}
