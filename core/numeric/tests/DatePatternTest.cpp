// SPDX-License-Identifier: MIT
// Date-time patterns of the program's notation: "mm" is the month, minutes only right after an hour; "/"
// and ":" are the installed separators.
#include "DatePattern.h"

#include "DayNumbers.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* pattern;
    const char* expected;
};

void ExpectPatterns(double t, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(FormatDatePattern(QString::fromLatin1(c.pattern), t).toStdString(), c.expected)
            << c.pattern;
}

TEST(DatePattern, FieldsOfTheProgramsNotation)
{
    DateTimeSeparators slashColon;
    ScopedDateTimeSeparators installed(slashColon);
    const double t = EncodeDateTime(2001, 3, 7, 9.0 + 5.0 / 60.0 + 4.0 / 3600.0);
    ExpectPatterns(t,
        {
            { "dd/mm/yyyy", "07/03/2001" }, { "d/m/yy", "7/3/01" },
            { "dd/mm/yy hh:mm:ss", "07/03/01 09:05:04" }, { "h:nn", "9:05" },
            { "yyyy-mm-dd 'mm' hh", "2001-03-07 mm 09" },
            // The export's patterns: "M" right after an hour is minutes too.
            { "dd/mm/yyyy hh:MM", "07/03/2001 09:05" }, { "mm/dd/yyyy hh:MM:ss", "03/07/2001 09:05:04" },
            { "yyyy-mm-dd'T'hh:MM:ss", "2001-03-07T09:05:04" }, { "hh mm", "09 05" }, { "hh/mm", "09/05" },
            { "hh dd mm", "09 07 03" }, // another field between them: the month
        });
    EXPECT_EQ(ShortDateFormat(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_TRUE(FormatDatePattern(ShortDateFormat(), 1e12).isEmpty());

    // Midnight and the last second of a day.
    ExpectPatterns(EncodeDateTime(1999, 12, 31, 0.0), { { "yyyy-mm-dd hh:MM:ss", "1999-12-31 00:00:00" } });
    ExpectPatterns(EncodeDateTime(1999, 12, 31, 24.0 - 1.0 / 3600.0), { { "hh:MM:ss", "23:59:59" } });
}

TEST(DatePattern, SeparatorsComeFromOnePlace)
{
    const double t = EncodeDateTime(2001, 3, 7, 9.5);
    DateTimeSeparators german { QStringLiteral("."), QStringLiteral(":") };
    {
        ScopedDateTimeSeparators installed(german);
        ExpectPatterns(t, { { "dd/mm/yyyy hh:MM", "07.03.2001 09:30" }, { "'a/b' dd/mm", "a/b 07.03" } });
    }
    DateTimeSeparators dots { QStringLiteral("-"), QStringLiteral(".") };
    ScopedDateTimeSeparators installed(dots);
    ExpectPatterns(t, { { "dd/mm/yyyy hh:MM", "07-03-2001 09.30" } });

    // Taken from a locale's short formats.
    const DateTimeSeparators de = LocaleDateTimeSeparators(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.date, QStringLiteral("."));
    EXPECT_EQ(de.time, QStringLiteral(":"));
    const DateTimeSeparators us = LocaleDateTimeSeparators(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.date, QStringLiteral("/"));
    EXPECT_EQ(us.time, QStringLiteral(":"));
}

} // namespace
