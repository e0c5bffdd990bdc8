// SPDX-License-Identifier: MIT
// Date-time patterns in the program's own notation and the system's short date format.
#include "DatePattern.h"

#include "DayNumbers.h"

#include <QLocale>
#include <cmath>

namespace {

// Null means that the system locale decides. The object is read anew at each call, so whoever
// installs it must keep it alive until it is replaced.
DateTimeSeparators* g_separators = nullptr;

// The first character of a format that is neither a field letter nor quoted text.
QString FirstSeparator(const QString& format, const QString& fallback)
{
    // Quoted text may hold punctuation of its own, so each apostrophe switches the search off or
    // on. Blanks are passed over too: "d. M. yy" gives ".".
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

// Fills up with zeros but does not cut: 7 at width 2 gives "07", 123 stays "123".
QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString ShortDateFormat()
{
    return QStringLiteral("dd/mm/yyyy");
}

DateTimeSeparators LocaleDateTimeSeparators(const QLocale& locale)
{
    DateTimeSeparators s;
    // The second argument is still the default of the struct, which therefore serves as the
    // fallback.
    s.date = FirstSeparator(locale.dateFormat(QLocale::ShortFormat), s.date);
    s.time = FirstSeparator(locale.timeFormat(QLocale::ShortFormat), s.time);
    return s;
}

DateTimeSeparators CurrentDateTimeSeparators()
{
    return g_separators ? *g_separators : LocaleDateTimeSeparators(QLocale::system());
}

DateTimeSeparators* SetDateTimeSeparators(DateTimeSeparators* separators)
{
    DateTimeSeparators* previous = g_separators;
    g_separators = separators;
    return previous;
}

QString FormatDatePattern(const QString& pattern, double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hours = 0.0;
    if (!DecodeDateTime(dateTime, year, month, day, hours))
        return {};
    // Whole seconds of the day; the decoded hour is already rounded to the millisecond.
    const auto seconds = static_cast<int>(std::floor(hours * 3600.0 + 1e-6));
    const int hour = seconds / 3600;
    const int minute = seconds / 60 % 60;
    const int second = seconds % 60;

    const DateTimeSeparators separators = CurrentDateTimeSeparators();
    QString out;
    bool afterHour = false; // an "m" right after an hour field means minutes
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    // Each turn takes either a quoted stretch or a run of one repeated character, and moves i past
    // it.
    while (i < n) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Without a closing mark the literal reaches to the end of the pattern. Quoted text
            // leaves afterHour alone, so in "hh'h'mm" the "mm" still means minutes.
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        // The run ignores letter case, so "Dd" counts as a two-letter day field.
        while (i + run < n && pattern[i + run].toLower() == lower)
            ++run;
        if (lower == QLatin1Char('d')) {
            out += Padded(day, run >= 2 ? 2 : 1);
            afterHour = false;
        } else if (lower == QLatin1Char('m')) {
            // The flag serves one field only: in "hh:mm mm" the first "mm" writes the minutes and
            // the second the month.
            out += afterHour ? Padded(minute, run >= 2 ? 2 : 1) : Padded(month, run >= 2 ? 2 : 1);
            afterHour = false;
        } else if (lower == QLatin1Char('y')) {
            // One or two letters give the last two digits of the year, three or more give four:
            // 2024 becomes "24" or "2024".
            out += run >= 3 ? Padded(year, 4) : Padded(year % 100, 2);
            afterHour = false;
        } else if (lower == QLatin1Char('h')) {
            out += Padded(hour, run >= 2 ? 2 : 1);
            afterHour = true;
        } else if (lower == QLatin1Char('n')) {
            out += Padded(minute, run >= 2 ? 2 : 1);
            afterHour = false;
        } else if (lower == QLatin1Char('s')) {
            out += Padded(second, run >= 2 ? 2 : 1);
            afterHour = false;
        } else {
            // Every character of the run is written, so "//" gives two date separators.
            for (qsizetype k = 0; k < run; ++k)
                out += c == QLatin1Char('/') ? separators.date
                    : c == QLatin1Char(':')  ? separators.time
                                             : QString(c);
            // Only another field letter ends the minutes meaning of a following "m".
            if (c.isLetter())
                afterHour = false;
        }
        i += run;
    }
    return out;
}
