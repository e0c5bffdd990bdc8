// SPDX-License-Identifier: MIT
// Locale-free number parsing and the text helpers shared by the climate file readers.
#include "ClimateText.h"

#include "Climate.h"
#include "RegularFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Turns the raw text of climate files into numbers, words and fields. Floating-point parsing runs
// through parseLeadingDouble, on which the strict, optional, column and coordinate variants build,
// while the integer helpers end in parseLeadingInt. Splitting works in two ways: splitFields cuts
// a character buffer in place for parseFloatToken to walk, and the other splitters collect pieces
// in a vector. The stream readers advance the position of the file they are given; otherwise the
// functions keep no state between calls.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// Reads the number at the start of the text and ignores what follows it, as atof does. The
// consumed count includes leading blanks and the sign, so " -2.5x" gives -2.5 with 5 consumed. A
// count of 0 is the only way to tell a missing number from a real zero.
double parseLeadingDouble(std::string_view text, size_t* consumed)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    size_t signPos = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no '+' and no leading blanks; the sign is applied here.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // A second sign is refused here because from_chars accepts a minus itself and would read
        // "+-5" as -5.
        if (consumed)
            *consumed = 0;
        return 0.0;
    }
    double value = 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ptr == first) {
        if (consumed)
            *consumed = 0;
        (void)signPos;
        return 0.0;
    }
    if (ec == std::errc::result_out_of_range) {
        // Over- or underflow: atof gives +-HUGE_VAL or 0; from_chars leaves the value unset.
        value = 0.0;
        // The sign of the exponent tells the two range errors apart: "1e-400" becomes 0 and
        // "1e400" becomes HUGE_VAL. The leading sign is applied at the return.
        bool tiny = false;
        for (const char* p = first; p < ptr; ++p) {
            if (*p == 'e' || *p == 'E') {
                tiny = p + 1 < ptr && p[1] == '-';
                break;
            }
        }
        value = tiny ? 0.0 : HUGE_VAL;
    }
    if (consumed)
        *consumed = static_cast<size_t>(ptr - text.data());
    return negative ? -value : value;
}

// Returns 0 when no digit follows the blanks and the optional sign, and stops at the first other
// character, so "12.7" gives 12. Values outside the 32-bit range are clamped to its nearest end.
int parseLeadingInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t v = 0;
    // Once v reaches 12 digits, further digits are consumed but no longer added. It therefore
    // stays far inside 64 bits, also when negated, and still lies beyond the 32-bit limits that
    // are tested below.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Saturate instead of overflowing: a long digit run is a broken file, not a number.
        if (v < 100000000000LL)
            v = v * 10 + (text[i] - '0');
        ++i;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

// Accepts a token only if it is one finite number with nothing but blanks around it: "3.5 "
// passes, while "3.5x", "inf" and an empty token give no value.
std::optional<double> parseStrictDouble(std::string_view token)
{
    size_t used = 0;
    const double v = parseLeadingDouble(token, &used);
    if (used == 0 || !std::isfinite(v))
        return std::nullopt;
    for (size_t i = used; i < token.size(); ++i)
        if (!isSpace(token[i]))
            return std::nullopt;
    return v;
}

// Unlike parseStrictDouble, this tolerates trailing text and lets infinite values through; it
// fails only when no number starts the text.
std::optional<double> extractNumber(std::string_view text)
{
    size_t used = 0;
    const double v = parseLeadingDouble(text, &used);
    if (used == 0)
        return std::nullopt;
    return v;
}

void heightToPressure(double h, double* height, double* pressure)
{
    // The check comes before the outputs are written, so both keep their old values when it
    // throws. A height of 100 gives 101300 * exp(-0.012), about 100092; at or below 0 the pressure
    // stays 101300 while the height is passed on unchanged.
    if (!std::isfinite(h))
        throw ClimateError(ClimateHeightNotFinite);
    *height = h;
    // Barometric height formula with a scale height of about 8.3 km.
    *pressure = h > 0.0 ? 101300.0 * std::exp(-0.00012 * h) : 101300.0;
}

// Overwrites separators, blanks and line ends with zero bytes, so the buffer becomes a row of C
// strings. The result is the field count of the last line that ends in a line feed: "a;b;c\nd;e"
// with ';' gives 3, as the unfinished "d;e" is not counted. Without a line feed it is 1.
int splitFields(char** cursor, char separator)
{
    int separatorsOnLine = 0;
    int result = 1;
    bool sawLineFeed = false;
    for (char* p = *cursor; *p != '\0'; ++p) {
        if (*p == '\n') {
            *p = '\0';
            result = separatorsOnLine + 1;
            separatorsOnLine = 0;
            sawLineFeed = true;
        } else if (*p == separator && separator != '\0') {
            *p = '\0';
            ++separatorsOnLine;
        } else if (*p == '\t' || *p == '\r' || *p == ' ') {
            *p = '\0';
        }
    }
    return sawLineFeed ? result : 1;
}

void parseFloatToken(char** cursor, float* out)
{
    char* p = *cursor;
    // Runs of zero bytes are skipped as one gap, so an empty field between two separators yields
    // no value and the next filled field is read instead.
    while (*p == '\0')
        ++p;
    const size_t len = std::strlen(p);
    *out = static_cast<float>(parseLeadingDouble(std::string_view(p, len)));
    *cursor = p + len + 1;
}

// Only the length shrinks; the text itself is not touched. Tabs go along with the line ends, but
// trailing blanks stay.
void trimLineEnd(int* length, const char* text)
{
    while (*length >= 1) {
        const char c = text[*length - 1];
        if (c != '\t' && c != '\n' && c != '\r')
            break;
        --*length;
    }
}

void parseInt(const char* text, int* out)
{
    std::string_view s(text);
    size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-'))
        ++j;
    // Without a digit the output keeps its earlier value, so a caller can preset a default;
    // parseLeadingInt would deliver 0 here.
    if (j >= s.size() || s[j] < '0' || s[j] > '9')
        return;
    *out = parseLeadingInt(s.substr(i));
}

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        while (i < n && isSpace(text[i]))
            ++i;
        if (i >= n)
            break;
        // A quote counts only at the start of a word; inside one it is an ordinary character. An
        // empty pair of quotes gives an empty word, and an unclosed quote takes the rest of the
        // text.
        if (text[i] == '"') {
            // A quoted word runs to the next double quote, blanks included.
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                words.push_back(text.substr(i + 1));
                break;
            }
            words.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t j = i;
            while (j < n && !isSpace(text[j]))
                ++j;
            words.push_back(text.substr(i, j - i));
            i = j;
        }
    }
    return words;
}

void parseCoordinate(const std::string& text, double* value)
{
    std::string t = text;
    double sign = 1.0;
    // Letters are tried in this order, not by their position in the text. The text is cut at the
    // letter found, and S and W make the value negative.
    for (char letter : { 'N', 'S', 'O', 'W', 'E' }) {
        const size_t pos = t.find(letter);
        if (pos != std::string::npos) {
            sign = (letter == 'S' || letter == 'W') ? -1.0 : 1.0;
            t.resize(pos);
            break;
        }
    }
    // Degree sign: Latin-1 0xB0, the UTF-8 replacement character, or UTF-8 "°".
    size_t deg = t.find('\xB0');
    if (deg == std::string::npos)
        deg = t.find("\xEF\xBF\xBD");
    if (deg == std::string::npos)
        deg = t.find("\xC2\xB0");
    if (deg == std::string::npos || deg == 0) {
        *value = parseLeadingDouble(t);
        return;
    }
    // With a two-byte UTF-8 degree sign the search has hit its second byte, so the first one is
    // still at the end of this piece, where number parsing stops before it.
    double v = parseLeadingDouble(std::string_view(t).substr(0, deg));
    const std::string rest = t.substr(deg + 1);
    const size_t apostrophe = rest.find('\'');
    if (apostrophe != std::string::npos) {
        // Skip the continuation bytes of a multi-byte degree sign before the minutes.
        size_t start = 0;
        while (start < apostrophe && (static_cast<unsigned char>(rest[start]) & 0x80) != 0)
            ++start;
        // Minutes are sixtieths of a degree: "10°30'W" gives 10 + 30/60 = 10.5, and the sign makes
        // it -10.5.
        v += parseLeadingDouble(std::string_view(rest).substr(start, apostrophe - start)) / 60.0;
    } else {
        size_t start = 0;
        while (start < rest.size() && (static_cast<unsigned char>(rest[start]) & 0x80) != 0)
            ++start;
        v += parseLeadingDouble(std::string_view(rest).substr(start));
    }
    *value = v * sign;
}

// Appends to the vector without clearing it. Empty pieces are kept, so "a,,b" gives "a", "" and
// "b", and field positions hold; tokenize instead merges neighbouring separators.
void splitString(const std::string& text, std::vector<std::string>& out, const std::string& separator)
{
    if (separator.empty()) {
        out.push_back(text);
        return;
    }
    size_t start = 0;
    while (true) {
        const size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
}

// The columns count from 0 and the end is exclusive, whereas columnInt includes its last column. A
// line that ends before the first column gives 0, and one that ends within the range is read as
// far as it goes.
float columnFloat(const std::string& line, int from, int to)
{
    if (from < 0 || to <= from || static_cast<size_t>(from) >= line.size())
        return 0.0f;
    const size_t end = std::min(line.size(), static_cast<size_t>(to));
    return static_cast<float>(parseLeadingDouble(
        std::string_view(line).substr(static_cast<size_t>(from), end - static_cast<size_t>(from))));
}

int columnInt(const std::string& line, int first, int last)
{
    std::string digits;
    for (int i = first; i <= last; ++i) {
        if (i < 0 || static_cast<size_t>(i) >= line.size())
            continue; // beyond the line: blanks
        // Blanks are dropped wherever they stand, so "1 2" reads as 12 and a blank field as 0.
        if (line[static_cast<size_t>(i)] != ' ')
            digits.push_back(line[static_cast<size_t>(i)]);
    }
    return parseLeadingInt(digits);
}

std::optional<std::string> readLine(std::FILE* file, int maxChars)
{
    std::string line;
    int c = 0;
    // The length is tested before the next character is fetched, so none is lost at the limit. The
    // rest of an overlong line comes with the next call.
    while (static_cast<int>(line.size()) < maxChars && (c = std::fgetc(file)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    // A last line without a line feed is still returned; no value comes only when the stream ends
    // before any character was read.
    if (line.empty() && c == EOF)
        return std::nullopt;
    return line;
}

std::string readRest(std::FILE* file)
{
    // The text is read into one buffer of the remaining size: growing it chunk by chunk copied a weather
    // file of a few megabytes several times over and touched fresh pages on every growth. A stream whose
    // size cannot be told (a pipe) is read in chunks.
    std::string text;
    const long here = std::ftell(file);
    long end = -1;
    if (here >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        end = std::ftell(file);
        if (std::fseek(file, here, SEEK_SET) != 0)
            end = -1;
    }
    // Never more than a climate file holds (kMaxClimateFileBytes, checked when it was opened): a file that
    // grew meanwhile, or one that states a wrong size, is read no further.
    const int64_t room = kMaxClimateFileBytes - std::max<int64_t>(here, 0);
    if (end >= here && here >= 0) {
        text.resize(static_cast<size_t>(std::min<int64_t>(end - here, room)));
        // fread may deliver fewer bytes than the size promised, so the second resize cuts off the
        // zero filler.
        text.resize(std::fread(text.data(), 1, text.size(), file));
    }
    // Whatever the size said, the rest up to the end of the stream (a file that grew meanwhile).
    char buffer[65536];
    size_t n = 0;
    while (int64_t(text.size()) < room
        && (n = std::fread(
                buffer, 1, size_t(std::min<int64_t>(sizeof buffer, room - int64_t(text.size()))), file))
            > 0)
        text.append(buffer, n);
    return text;
}

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string chompLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::vector<TextToken> tokenize(std::string_view text, char extraSeparator)
{
    std::vector<TextToken> tokens;
    size_t i = 0;
    const size_t n = text.size();
    // Vertical tab and form feed do not separate tokens here, although isSpace counts them as
    // blanks.
    auto isEnd = [extraSeparator](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n'
            || (extraSeparator != 0 && c == extraSeparator);
    };
    while (i < n) {
        while (i < n && isEnd(text[i]))
            ++i;
        if (i >= n)
            break;
        size_t j = i;
        while (j < n && !isEnd(text[j]))
            ++j;
        // The start offset is stored with the token, so its column in the line stays known: "ab
        // cd" gives offsets 0 and 4.
        tokens.push_back({ text.substr(i, j - i), i });
        i = j;
    }
    return tokens;
}
