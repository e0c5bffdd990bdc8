// SPDX-License-Identifier: MIT
// Date-time patterns in the program's own notation and the system's short date format.
#pragma once

#include <QString>

// The system's short date format in the program's notation: "dd/mm/yyyy".
QString ShortDateFormat();

// A date-time (days since 30 December 1899, the fraction the time of day) written with a pattern of the
// program's notation: d, dd day; m, mm month, but minutes right after an hour; yy, yyyy year; h, hh hour;
// n, nn minutes; s, ss seconds; "/" and ":" themselves; text in apostrophes or quotes literal; anything else
// as it stands. An empty text for a date-time outside the years 0..9999. Never the Qt notation, where "mm"
// means minutes.
QString FormatDatePattern(const QString& pattern, double dateTime);
