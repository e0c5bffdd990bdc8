// SPDX-License-Identifier: MIT
// Date-time patterns of the program's notation: "mm" is the month, minutes only right after an hour.
#include "DatePattern.h"

#include "DayNumbers.h"

#include <gtest/gtest.h>

namespace {

TEST(DatePattern, FieldsOfTheProgramsNotation)
{
    const double t = EncodeDateTime(2001, 3, 7, 9.0 + 5.0 / 60.0 + 4.0 / 3600.0);
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        { "dd/mm/yyyy", "07/03/2001" },
        { "d/m/yy", "7/3/01" },
        { "dd/mm/yy hh:mm:ss", "07/03/01 09:05:04" },
        { "h:nn", "9:05" },
        { "yyyy-mm-dd 'mm' hh", "2001-03-07 mm 09" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDatePattern(QString::fromLatin1(c.pattern), t), QString::fromLatin1(c.expected))
            << c.pattern;
    EXPECT_EQ(ShortDateFormat(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_TRUE(FormatDatePattern(ShortDateFormat(), 1e12).isEmpty());
}

} // namespace
