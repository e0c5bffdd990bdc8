// SPDX-License-Identifier: MIT
// Film texts convert between UTF-8 and Windows-1252 both ways.
#include "Windows1252.h"

#include <gtest/gtest.h>
#include <string>

TEST(WriterWindows1252, ConvertsBothWays)
{
    const struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        { "Ziegel", "Ziegel" }, { "Mineralw\xC3\xB6lle", "Mineralw\xF6lle" }, // ö
        { "\xE2\x82\xAC 5", "\x80 5" }, // €
        { "\xC5\x92\xE2\x80\x9Cq\xE2\x80\x9D", "\x8C\x93q\x94" }, // Œ “ ”
        { "\xC3\xBF\xC2\xA0", "\xFF\xA0" }, // ÿ and no-break space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.cp1252) << c.utf8;
        EXPECT_EQ(Windows1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
    }
}

TEST(WriterWindows1252, UnmappableAndMalformedBecomeQuestionMarks)
{
    const struct {
        std::string utf8;
        const char* cp1252;
    } cases[] = {
        { "\xE6\x9D\xB1x", "?x" }, // a CJK character
        { "\xF0\x9F\x98\x80", "?" }, // an emoji (4 bytes)
        { "a\x80"
          "b",
            "a?b" }, // stray continuation byte
        { "\xC3", "?" }, // truncated sequence
        { "\xC0\xAF", "??" }, // overlong "/"
        { "\xC3(", "?(" }, // lead byte without continuation
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.cp1252);
    // Every byte decodes; undefined positions become the control character of the same number.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}
