// SPDX-License-Identifier: MIT
// Day numbers in the 365-day climate-year calendar and the Julian/Gregorian calendar, date-time conversions.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A day number is a count of days (long double, the fraction is hour / 24). Two calendars:
//  - climate-year mode (realCalendar false): years of 365 days without leap days; day 0 is 1 January of
//    year 0, 0:00, and 1 March of year 0 is day 59. Every caller of the program uses this mode.
//  - real-calendar mode (realCalendar true): the Julian calendar up to 4 October 1582 and the Gregorian
//    calendar from 15 October 1582; day 0 is 1 January of year 0 of the proleptic Julian calendar, 0:00.
// A date-time is the run time's value: days since 30 December 1899 0:00 (proleptic Gregorian), the fraction
// the time of day.

// Raised where a day number cannot be turned into a date-time (negative day numbers).
class DayNumberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Validation codes of DateToJulian; the first failing rule wins.
enum DateErrorCode : uint8_t {
    DateOk = 0,
    DateHourOutOfRange = 1, // hour outside 0..24
    DateYearNegative = 2, // year below 0
    DateMonthOutOfRange = 3, // month outside 1..12
    DateDayOutOfRange = 4, // day outside 1..31
    DateDay31InShortMonth = 5, // 31 April, June, September or November
    DateDay30Or31InFebruary = 6,
    DateFebruary29ClimateYear = 7, // no leap days in climate-year mode
    DateInCalendarReformGap = 8, // 5..14 October 1582 in the real calendar
    DateFebruary29NotLeapJulian = 9, // year not divisible by 4
    DateFebruary29NotLeapGregorian = 10, // after the reform, divisible by 100 but not by 400
};

// True and the day number of the date and hour (0..24) when the date is valid; otherwise False, the
// error code and day number -1.
bool DateToJulian(
    int day, int month, int year, uint8_t& errorCode, long double& dayNumber, bool realCalendar, double hour);

// Inverse of DateToJulian. A negative day number (or NaN, or one above 1e11) sets errorFlag to 1 and gives
// False with day, month, year and hour -1; otherwise errorFlag is 0.
bool JulianToDate(bool realCalendar, long double dayNumber, int& day, int& month, int& year, double& hour,
    uint8_t& errorFlag);

// With elapsed set only hour is set (dayNumber × 24) and day, month, year stay 0; otherwise JulianToDate in
// climate-year mode. A negative day number gives False with all outputs 0.
bool JulianToDateHours(bool elapsed, long double dayNumber, int& day, int& month, int& year, double& hour);

// Duration in hours as text in the unit 0 hours, 1 days (÷ 24) or 2 years (÷ 24 ÷ 365): 2 decimals when the
// absolute value is at least 1 or it is 0, else 4; an empty text when longer than 10 characters or for any
// other unit code.
std::string FormatDuration(int unit, double hours);

// Splits the date-time into date and hour, takes 29 February as 1 March, then DateToJulian in climate-year
// mode. False (day number -1) for a date-time outside the years 0..9999.
bool DateTimeToJulian(double dateTime, long double& dayNumber);

// DateTimeToJulian's day number, -1 when invalid.
long double DateTimeToJulianValue(double dateTime);

// JulianToDate in climate-year mode, then the date-time of that date plus hour / 24. Day numbers of year 0
// (below 365) give the proleptic Gregorian date-time of that date of year 0. Throws DayNumberError for a
// negative day number, which has no date.
double JulianToDateTime(long double dayNumber);

// The date-time that lies `hours` after `start` on a run's clock. A run steps its hours through the 365-day
// climate year: the day number of the start (DateTimeToJulian) plus hours / 24, turned back into a date-time
// (JulianToDateTime), so that the day after 28 February is always 1 March and a run's results never fall
// on 29 February. A start that has no day number, or a result before year 0, gives start + hours / 24.
double RunDateTime(double start, double hours);

// True when the date of the date-time is 29 February.
bool IsFebruary29(double dateTime);

// Whether a run takes the date as a time of its calendar: a day of the proleptic Gregorian calendar that
// the 365-day climate year has too, which leaves out 29 February. The one rule for the dates a run is given,
// wherever they are typed or checked.
bool IsRunCalendarDate(int year, int month, int day);
// The same for the date of a date-time (false outside the years 0..9999).
bool IsRunCalendarDateTime(double dateTime);

// Days of the proleptic Gregorian calendar counted from the date-time epoch (30 December 1899 is day 0,
// earlier days are negative), and back.
int64_t DateTimeDay(int year, int month, int day);
void DateOfDateTimeDay(int64_t dayCount, int& year, int& month, int& day);
bool IsGregorianLeapYear(int year);
// 28 to 31; 0 for a month outside 1..12.
int GregorianDaysInMonth(int year, int month);

// Date-time helpers of the run time (proleptic Gregorian): the date-time of a date, and back. Before
// the epoch the time of day counts forward from the start of the (negative) day: -1.25 is 29 December
// 1899, 6:00.
double EncodeDateTime(int year, int month, int day, double hour = 0.0);
// False when the date-time lies outside the years 0..9999. hour is the time of day in hours, rounded to
// the millisecond.
bool DecodeDateTime(double dateTime, int& year, int& month, int& day, double& hour);
