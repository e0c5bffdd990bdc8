// SPDX-License-Identifier: MIT
// Locale-free number parsing and the text helpers shared by the climate file readers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Longest numeric prefix after leading white space, as the C library's atof reads it but never under
// the process locale ("." is the only decimal separator). 0 when there is none. *consumed (optional)
// receives the number of characters read, 0 when no number was found.
double parseLeadingDouble(std::string_view text, size_t* consumed = nullptr);
// As atoi: optional white space and sign, then decimal digits; 0 when there are none.
int parseLeadingInt(std::string_view text);
// The whole token is a finite decimal number (after optional white space around it).
std::optional<double> parseStrictDouble(std::string_view token);
// A word read as by stream extraction: leading blanks skipped, the longest number that follows;
// none when no number stands there.
std::optional<double> extractNumber(std::string_view text);

// *height = h and *pressure = 101300 exp(-0.00012 h) [Pa] for h > 0, else 101300; a non-finite h
// throws -35.
void heightToPressure(double h, double* height, double* pressure);
// Turns tabs, CR, blanks and the separator into NUL and LF into NUL in the text at *cursor, in place;
// returns 1 + the number of separators on the last line that ended with a line feed.
int splitFields(char** cursor, char separator);
// Skips NUL bytes, converts the token there into *out and leaves the cursor after its NUL; the text
// must end with a NUL.
void parseFloatToken(char** cursor, float* out);
// Reduces *length while the last character is a tab, LF or CR.
void trimLineEnd(int* length, const char* text);
// Decimal integer by stream extraction; *out is untouched when there is none.
void parseInt(const char* text, int* out);
// The text split at white space; a word in double quotes may hold blanks and loses its quotes.
std::vector<std::string> splitWords(const std::string& text);
// A coordinate in degrees, minutes and a direction letter ("47°50'N").
void parseCoordinate(const std::string& text, double* value);
// Parts of text between occurrences of separator (empty parts kept) appended to out.
void splitString(const std::string& text, std::vector<std::string>& out, const std::string& separator);
// Characters [from, to) of a line (beyond its end: blanks) converted as atof does.
float columnFloat(const std::string& line, int from, int to);
// Characters first..last inclusive (0-based) with blanks removed, converted as atoi does.
int columnInt(const std::string& line, int first, int last);

// One line of at most maxChars characters (the C library's fgets semantics: the line end stays
// in the text when it fits). None at the end of the file.
std::optional<std::string> readLine(std::FILE* file, int maxChars = 2047);
// The rest of the file from its current position.
std::string readRest(std::FILE* file);
// Upper-cased copy (ASCII letters only).
std::string upperAscii(std::string text);
// The text without trailing LF and CR.
std::string chompLine(std::string text);

// Whitespace-separated tokens of a text, each with the offset where it starts; `extraSeparator`
// (0 = none) also ends a token.
struct TextToken {
    std::string_view text;
    size_t offset;
};
std::vector<TextToken> tokenize(std::string_view text, char extraSeparator = 0);
