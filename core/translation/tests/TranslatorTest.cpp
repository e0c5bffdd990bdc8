// SPDX-License-Identifier: MIT
// Texts without a loaded language come back unchanged, literals read as UTF-8.
#include "TextTranslation.h"

#include <gtest/gtest.h>

TEST(Translation, WithoutLanguageTextsPassThrough)
{
    EXPECT_EQ(TranslateText(QStringLiteral("Warning")), QStringLiteral("Warning"));
    EXPECT_EQ(TranslateText(QString()), QString());
}

TEST(Translation, LiteralsAreReadAsUtf8)
{
    EXPECT_EQ(TranslateText("Warning"), QStringLiteral("Warning"));
    EXPECT_EQ(TranslateText("Wärmeübergang [°C]"), QString::fromUtf8("Wärmeübergang [°C]"));
    EXPECT_EQ(TranslateText(static_cast<const char*>(nullptr)), QString());
}
