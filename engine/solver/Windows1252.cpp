// SPDX-License-Identifier: MIT
// Conversion between UTF-8 and the Windows-1252 code page of the texts in the film files.
#include "Windows1252.h"

#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; the other bytes equal their code point (Latin-1).
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Inverse of HighControlRange: a hit at index i gives byte 0x80 + i, so U+20AC at index 0 becomes
// 0x80. The entries that equal their own byte, such as U+0081 at index 1, let undefined bytes
// survive a round trip.
char EncodeCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i)
        if (HighControlRange[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Stops at three-byte sequences, which is enough because Windows1252ToUtf8 passes only raw bytes
// and table entries, the largest being U+2122. A code point above U+FFFF would need a fourth
// branch.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 gives 0xC3 0xA9: the upper bits go into the lead byte, the low six into the
        // continuation byte.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string Utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    // Each pass appends one byte and consumes at least one, so the output never outgrows this
    // reservation.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        int length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else { // a stray continuation byte or an invalid lead byte
            out.push_back('?');
            ++i;
            continue;
        }
        // Tested before the continuation bytes are read, so a sequence cut off by the end of the
        // text is never read past it.
        bool wellFormed = i + length <= utf8.size();
        for (int k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                wellFormed = false;
            else
                cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms would smuggle ASCII past the check; they are malformed.
        static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // The table is indexed by sequence length. The bytes 0xC1 0x81 decode to 0x41, below the
        // 0x80 a two-byte form must reach, and are refused.
        if (!wellFormed || cp < smallest[length]) {
            out.push_back('?');
            // Skips only the lead byte, so decoding resumes at the next byte; 0xC1 0x81 therefore
            // yields two question marks.
            ++i;
            continue;
        }
        out.push_back(EncodeCodePoint(cp));
        i += length;
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view windows1252)
{
    std::string out;
    out.reserve(windows1252.size() * 2);
    for (char c : windows1252) {
        const auto byte = static_cast<uint8_t>(c);
        const char32_t cp = (byte >= 0x80 && byte <= 0x9F) ? HighControlRange[byte - 0x80] : char32_t(byte);
        AppendUtf8(out, cp);
    }
    return out;
}
