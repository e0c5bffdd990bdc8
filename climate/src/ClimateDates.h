// SPDX-License-Identifier: MIT
// Calendar dates <-> climate seconds in the 365-day climate calendar and the historical calendar.
#pragma once

#include <cstdint>

// Seconds of 1 January 1801, 0:00, climate calendar: the date that means "not set".
constexpr int64_t kNotSetSeconds = 56796336000LL;
// Seconds of one climate year of 365 days.
constexpr int64_t kClimateYearSeconds = 31536000LL;

// The date and hour as seconds since 1 January of year 0 (historical: Julian/Gregorian calendar,
// else the 365-day climate calendar). *seconds is -1 on failure. Returns 0 or a date code (101..110).
int dateToSeconds(int day, int month, int year, double hour, bool historical, int64_t* seconds);

// The inverse; all outputs are -1 on failure (111 for negative seconds).
int secondsToDate(int64_t seconds, bool historical, int* day, int* month, int* year, double* hour);

// Distance of the local zone east of UTC at library load [s].
int localTimeOffset();
// Host date-time (days since 30.12.1899) <-> calendar time of the C library [s]. dateTimeToCTime is
// false (and leaves *t) for a value that is not a number or whose seconds an int does not hold.
bool dateTimeToCTime(double dateTime, int* t);
double cTimeToDateTime(int t);
