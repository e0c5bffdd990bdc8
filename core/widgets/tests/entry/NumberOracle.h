// SPDX-License-Identifier: MIT
// How a user expects the program's number edits to read a text, written here and not taken from the program:
// the tests of the number edits and of the cell editors hold the edits against it.
#pragma once

#include "BoundEdits.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace number_oracle {

// A number text as the edits read it: blanks before it, a sign, digits with at most one decimal point ("," is
// one too) and at least one digit, then an exponent ("e" or "E", a sign, at least one digit); nothing after
// it. The value comes from Qt's C-locale reading of the same number written plainly.
inline std::optional<double> NumberOf(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string plain;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    std::string whole;
    std::string fraction;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        whole += text[i++];
    if (i < text.size() && (text[i] == '.' || text[i] == ','))
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));)
            fraction += text[i++];
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    plain += (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        std::string exponent;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            exponent += text[i++];
        if (exponent.empty())
            return std::nullopt;
        plain += exponent;
    }
    if (i != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(QString::fromStdString(plain), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A whole number: blanks before it, a sign, digits; within 32 bits.
inline std::optional<int64_t> WholeOf(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size() || text.size() - i > 10)
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return value;
}

inline bool EndsWithE(const std::string& t)
{
    return !t.empty() && (t.back() == 'e' || t.back() == 'E');
}

inline bool AllMinus(const std::string& t)
{
    return !t.empty() && t.find_first_not_of('-') == std::string::npos;
}

// The bound edit's check of a text typed into it (the table's number cells have the same): an empty text and
// "----" (a missing value) always; "-", "--" and "---" as the beginning of a negative number or of "----"
// where the range has negative numbers; a floating-point text that is started (ends in an exponent's "e" or
// its sign) or a number in the range, 0 too below a positive minimum; never a sign before a range without
// negative numbers, two exponents or a minus after a number.
inline bool BoundTakes(EditCheckKind kind, double minimum, double maximum, const std::string& t)
{
    if (t.empty() || kind == ckNone || t == "----")
        return true;
    if (kind == ckInteger) {
        const int64_t low = int64_t(std::llround(minimum));
        const int64_t high = int64_t(std::llround(maximum));
        if (AllMinus(t))
            return t.size() < 4 && low < 0;
        const std::optional<int64_t> v = WholeOf(t);
        return v && low <= *v && *v <= high;
    }
    if (t[0] == '-' && minimum >= 0)
        return false;
    if (AllMinus(t))
        return t.size() < 4;
    int exponents = 0;
    for (char c : t)
        exponents += c == 'e' || c == 'E';
    if (exponents >= 2)
        return false;
    if (EndsWithE(t))
        return true;
    if (t.back() == '-')
        return EndsWithE(t.substr(0, t.size() - 1));
    const std::optional<double> v = NumberOf(t);
    if (!v)
        return false;
    return (minimum <= *v && *v <= maximum) || (*v == 0.0 && minimum > 0.0);
}

// The bound edit's judgement of the text an entry ends with (Enter, Tab, the field or cell left): an empty
// text and "----" (a missing value), and a number or whole number in the range; not an input only begun ("-",
// "1e", "1e-"), nor 0 below a positive minimum.
inline bool BoundValueTakes(EditCheckKind kind, double minimum, double maximum, const std::string& t)
{
    if (t.empty() || kind == ckNone || t == "----")
        return true;
    if (kind == ckInteger) {
        const std::optional<int64_t> v = WholeOf(t);
        return v && std::llround(minimum) <= *v && *v <= std::llround(maximum);
    }
    // A sign before a range without negative numbers, "-0" too.
    if (t[0] == '-' && minimum >= 0)
        return false;
    const std::optional<double> v = NumberOf(t);
    return v && minimum <= *v && *v <= maximum;
}

// The validating edit's check of its whole text (letters shown as capitals).
inline bool ValidatingTakes(bool integer, bool negative, const std::string& t)
{
    // An emptied field: an entry begun, to be judged when it ends.
    if (t.empty())
        return true;
    if (!t.empty() && t[0] == '-' && !negative)
        return false;
    if (t == "-" || t == "+")
        return true;
    if (integer)
        return WholeOf(t).has_value();
    const size_t e = t.find('E');
    if (e == std::string::npos)
        return NumberOf(t).has_value();
    if (!NumberOf(t.substr(0, e)))
        return false;
    const std::string exponent = t.substr(e + 1);
    return exponent.empty() || exponent == "+" || exponent == "-" || WholeOf(exponent).has_value();
}

// The keys the validating edit lets through: digits; for numbers with a fraction "E", "+", ",", "-" and ".";
// for whole numbers "-" at the start. The number pad's keys count as the main keyboard's.
inline bool ValidatingKeyPasses(bool integer, QChar ch, int caret)
{
    if (ch.isDigit())
        return true;
    if (integer)
        return ch == QLatin1Char('-') && caret == 0;
    const QChar up = ch.toUpper();
    return up == QLatin1Char('E') || ch == QLatin1Char('+') || ch == QLatin1Char(',')
        || ch == QLatin1Char('-') || ch == QLatin1Char('.');
}

} // namespace number_oracle
