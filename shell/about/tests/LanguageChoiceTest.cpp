// SPDX-License-Identifier: MIT
// The language table: rows 0, 10, 12 and one outside the table, the language file name, and the positions
// above 11 the dialog offers.
#include "LanguageChoice.h"

#include <gtest/gtest.h>

TEST(LanguageChoice, TableRows)
{
    const struct {
        int p;
        const char* extension;
        const char* help;
        bool reduced;
        const char* calvane;
    } rows[] = {
        { 0, "Ger", "D.chm", false, "Calvane.ger" },
        { 10, "Cze", "E.chm", true, "Calvane.eng" },
        { 12, "Chn", "CN.chm", true, "Calvane.eng" },
        { 14, "Eng", "E.chm", false, "Calvane.eng" },
        { -1, "Eng", "E.chm", false, "Calvane.eng" },
    };
    for (const auto& r : rows) {
        const LanguageSettings s = LanguageSettingsFor(r.p);
        EXPECT_EQ(s.extension, QLatin1String(r.extension)) << r.p;
        EXPECT_EQ(s.helpSuffix, QLatin1String(r.help)) << r.p;
        EXPECT_EQ(s.reducedUnits, r.reduced) << r.p;
        EXPECT_EQ(s.calvaneFile, QLatin1String(r.calvane)) << r.p;
    }
    EXPECT_EQ(LanguageFileFor(QStringLiteral("/opt/velm/VELM"), 4), QStringLiteral("VELM.Fre"));
    EXPECT_EQ(LanguageFileFor(QStringLiteral("/opt/velm/VELM.bin"), 11), QStringLiteral("VELM.Jap"));
}

TEST(LanguageChoice, PositionsAboveElevenNeedTheirFiles)
{
    const struct {
        int count;
        bool chn, kor;
        int offered;
    } cases[] = { { 10, true, true, 10 }, { 16, false, false, 12 }, { 16, true, false, 13 },
        { 16, true, true, 14 }, { 16, false, true, 12 }, { 13, true, true, 13 } };
    for (const auto& c : cases)
        EXPECT_EQ(OfferedLanguageCount(c.count, c.chn, c.kor), c.offered)
            << c.count << ' ' << c.chn << ' ' << c.kor;
}
