// SPDX-License-Identifier: MIT
// Number parsing with comma, splitting at separators and listing files.
#include "TextTools.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ParseFloatDef, AcceptsCommaAndRejectsTrailingText)
{
    double v = 0;
    EXPECT_TRUE(ParseFloatDef("1,5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_TRUE(ParseFloatDef(" -2.5e3 ", v));
    EXPECT_DOUBLE_EQ(v, -2500);
    for (const char* bad : { "", "1x", "   ", "1,5,5", "abc" }) {
        v = 0;
        EXPECT_FALSE(ParseFloatDef(bad, v)) << bad;
        EXPECT_EQ(v, -9e9) << bad;
    }
}

TEST(SplitString, PiecesBetweenSeparators)
{
    struct Case {
        const char* text;
        bool skip;
        QStringList pieces;
    } cases[] = {
        { "a;;b", false, { "a", "", "b" } },
        { "a;;b", true, { "a", "b" } },
        { "a;", false, { "a" } },
        { "", false, { "" } },
        { "", true, { "" } },
        { "a;;", true, { "a", "" } },
        { ";;a", true, { "a" } },
        { "abc", false, { "abc" } },
        { ";", false, { "" } },
    };
    for (const auto& c : cases) {
        QStringList out { "stale" };
        SplitString(c.text, out, ';', c.skip);
        EXPECT_EQ(out, c.pieces) << c.text << " skip=" << c.skip;
    }
}

TEST(ListFiles, MatchesFilesButNotFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : { "a.epw", "b.epw", "c.txt" }) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir("d.epw");
    QStringList list { "stale" };
    ListFiles(dir.filePath("*.epw"), list);
    list.sort();
    EXPECT_EQ(list, (QStringList { "a.epw", "b.epw" }));
}
