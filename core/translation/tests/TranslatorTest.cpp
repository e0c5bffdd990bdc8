// SPDX-License-Identifier: MIT
// Texts without a loaded language come back unchanged.
#include "VELMTranslator.h"

#include <gtest/gtest.h>

TEST(Translation, WithoutLanguageTextsPassThrough)
{
    EXPECT_EQ(TranslateText(QStringLiteral("Warning")), QStringLiteral("Warning"));
    EXPECT_EQ(TranslateText(QString()), QString());
}
