// SPDX-License-Identifier: MIT
// Date-time patterns in the program's own notation and the system's short date format.
#pragma once

#include "ScopedInstall.h"

#include <QString>

class QLocale;

// The system's short date format in the program's notation: "dd/mm/yyyy".
QString ShortDateFormat();

// What "/" and ":" of a date pattern write: the date and time separators of the system locale's short
// formats, unless a program or test installs its own.
struct DateTimeSeparators {
    QString date = QStringLiteral("/");
    QString time = QStringLiteral(":");
};
// The installed separators, else those of the system locale.
DateTimeSeparators CurrentDateTimeSeparators();
// The separators of a locale's short date and time formats ("/" and ":" where a format has none).
DateTimeSeparators LocaleDateTimeSeparators(const QLocale& locale);
// Installs separators (not owned; null goes back to the system's); returns the previous ones.
DateTimeSeparators* SetDateTimeSeparators(DateTimeSeparators* separators);
using ScopedDateTimeSeparators = ScopedInstall<DateTimeSeparators, SetDateTimeSeparators>;

// A date-time (days since 30 December 1899, the fraction the time of day) written with a pattern of the
// program's notation: d, dd day; m, mm month, but minutes right after an hour; yy, yyyy year; h, hh hour;
// n, nn minutes; s, ss seconds; "/" and ":" the current date and time separators; text in apostrophes or
// quotes literal; anything else as it stands. A letter that is no field ends the minutes meaning of "m"; a
// separator or blank does not. An empty text for a date-time outside the years 0..9999. Never the Qt
// notation, where "mm" means minutes.
QString FormatDatePattern(const QString& pattern, double dateTime);
