// SPDX-License-Identifier: MIT
// Numbers written with a number pattern of the program's notation.
#include "NumberPattern.h"

#include "DecimalDigits.h"
#include "NumericText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The parts of a pattern around and within its number.
struct Layout {
    QString prefix, suffix;
    // Counts the "0" signs only; a "#" before the point starts the number but asks for no digit.
    int intZeros = 0; // "0" before the point: digits always written
    int fracMin = 0; // decimals always written (up to the last "0" after the point)
    int fracMax = 0; // decimals written at most ("0" and "#" after the point)
    bool exponent = false;
    bool exponentPlus = false; // "E+": the sign always
    QChar exponentLetter = QLatin1Char('E');
    int exponentDigits = 0;
};

// Reads the pattern once from left to right through three states: before the number, in it and
// after it. There is one number per pattern, so once it has ended, even "0" and "#" are plain text
// of the suffix.
Layout Parse(const QString& pattern)
{
    Layout l;
    bool inNumber = false, afterNumber = false, afterPoint = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        // Chosen before the state changes below, so quoted text that ends the number already goes
        // to the suffix.
        QString& literal = inNumber || afterNumber ? l.suffix : l.prefix;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            literal += pattern.mid(i + 1, stop - i - 1);
            if (inNumber)
                afterNumber = true, inNumber = false;
            // Stops on the closing mark, which the loop's own step then passes. An unclosed quote
            // takes the rest of the pattern.
            i = stop;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (!afterNumber && placeholder) {
            inNumber = true;
            if (afterPoint) {
                ++l.fracMax;
                // A "0" makes all the decimals up to it fixed: "0.#0" has a minimum and a maximum
                // of 2, "0.0#" a minimum of 1 and a maximum of 2.
                if (c == QLatin1Char('0'))
                    l.fracMin = l.fracMax;
            } else if (c == QLatin1Char('0')) {
                ++l.intZeros;
            }
            continue;
        }
        if (!afterNumber && c == QLatin1Char('.') && !afterPoint) {
            inNumber = true;
            afterPoint = true;
            continue;
        }
        // An "E" counts as an exponent only with a sign behind it; otherwise it ends the number
        // and becomes suffix text.
        if (inNumber && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < n
            && (pattern[i + 1] == QLatin1Char('+') || pattern[i + 1] == QLatin1Char('-'))) {
            l.exponent = true;
            l.exponentLetter = c;
            l.exponentPlus = pattern[i + 1] == QLatin1Char('+');
            i += 2;
            while (i < n && pattern[i] == QLatin1Char('0')) {
                ++l.exponentDigits;
                ++i;
            }
            // The inner loop stands one past the last zero, and the outer loop will add one more.
            // In "0E+00" i goes from 1 to 3, then to 5, and back to 4.
            --i;
            inNumber = false;
            afterNumber = true;
            continue;
        }
        if (inNumber) {
            inNumber = false;
            afterNumber = true;
        }
        (afterNumber ? l.suffix : l.prefix) += c;
    }
    return l;
}

// The range may start before the first digit or run past the last one. Callers count on
// DecimalDigitAt to give "0" there, which is how leading and trailing zeros arise.
QString Digits(const DecimalDigits& d, int from, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QLatin1Char(DecimalDigitAt(d, from + i));
    return out;
}

// Drops trailing zeros of the decimals beyond the ones always written.
QString TrimDecimals(QString decimals, int minimum)
{
    while (decimals.size() > minimum && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return decimals;
}

} // namespace

QString FormatNumberPattern(const QString& pattern, double value, QChar decimalSeparator)
{
    // Infinity and not-a-number have no decimal digits, so they are answered before the pattern is
    // looked at, without its prefix or suffix.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (pattern.isEmpty()) {
        QString text = qstr::FloatToGeneralText(value, 15);
        text.replace(QLatin1Char('.'), decimalSeparator);
        return text;
    }

    const Layout l = Parse(pattern);
    DecimalDigits d = DecimalDigitsOf(value, 15);
    QString number;
    if (l.exponent) {
        // One or more integer digits of the mantissa, then the decimals; the exponent takes the rest.
        const int intDigits = std::max(1, l.intZeros);
        // Rounding comes before pointPos is used, since a carry, as from 9.996 to 10.0, can move
        // the point. More than 15 significant digits are not kept; places beyond them are filled
        // with zeros.
        RoundDecimalDigits(d, std::min(15, intDigits + l.fracMax));
        int exponent = 0;
        if (!d.digits.empty()) {
            // With "0.00E+00", 12345 is rounded to the digits 123 with the point after 5 places.
            // One integer digit leaves an exponent of 5 - 1 = 4, and the text is "1.23E+04". Zero
            // has no digits and keeps the exponent 0.
            exponent = d.pointPos - intDigits;
            d.pointPos = intDigits;
        }
        number = Digits(d, 0, intDigits);
        const QString decimals = TrimDecimals(Digits(d, intDigits, l.fracMax), l.fracMin);
        if (!decimals.isEmpty())
            number += decimalSeparator + decimals;
        number += l.exponentLetter;
        if (exponent < 0)
            number += QLatin1Char('-');
        else if (l.exponentPlus)
            number += QLatin1Char('+');
        number += QString::number(std::abs(exponent)).rightJustified(l.exponentDigits, QLatin1Char('0'));
    } else {
        RoundDecimalDigits(d, std::min(15, d.pointPos + l.fracMax));
        // Digits before the point: those of the number, at least the pattern's zeros.
        const int intDigits = std::max(d.digits.empty() ? 0 : d.pointPos, l.intZeros);
        number = Digits(d, d.pointPos - intDigits, intDigits);
        const QString decimals = TrimDecimals(Digits(d, d.pointPos, l.fracMax), l.fracMin);
        if (!decimals.isEmpty())
            number += decimalSeparator + decimals;
    }
    // A negative value whose digits have all been rounded away loses its sign: -0.001 with "0.00"
    // is "0.00". The sign stands between the prefix and the number.
    const bool negative = value < 0 && !d.digits.empty();
    return l.prefix + (negative ? QStringLiteral("-") : QString()) + number + l.suffix;
}
