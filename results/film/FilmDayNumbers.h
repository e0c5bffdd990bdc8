// SPDX-License-Identifier: MIT
// Day numbers of the film engine: every film date passes through the 365-day climate-year arithmetic here.
#pragma once

#include <cstdint>

// The landed day-number conversion under the film engine's names (same formulas, same error codes as
// DateToJulian and JulianToDate of DayNumbers.h). calendarMode false: 365-day climate year.
bool DateToDayNumber(int day, int month, int year, bool calendarMode, double hours, uint8_t& errorCode,
    long double& dayNumber);
bool DayNumberToDate(bool calendarMode, long double dayNumber, int& day, int& month, int& year, double& hours,
    uint8_t& errorFlag);

// The date-time (days since 30 December 1899) advanced by hours in the 365-day year: the hour is rounded to
// 1/1000 h, the minutes to whole minutes, seconds are 0, and minutes, hours, days (by the fixed month
// lengths) and months carry. 29 February counts as 1 March, so a film never shows it. A date-time outside
// the years 0..9999 comes back unchanged.
double AddHours(double hours, double dateTime);

// (day number of end - day number of start) x 24 in the 365-day year; 29 February counts as 1 March.
double HoursBetween(double endDateTime, double startDateTime);
