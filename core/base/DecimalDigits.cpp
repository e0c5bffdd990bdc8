// SPDX-License-Identifier: MIT
#include "DecimalDigits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

// Splits a double into a decimal digit string and a point position, then rounds that string in
// place. Rounding is exact only if the digits were taken at full length first, since a shortened
// string has already been rounded once. The sign is dropped, so callers take it from the value.
DecimalDigits DecimalDigitsOf(double value, int significant)
{
    DecimalDigits d;
    const double magnitude = std::fabs(value);
    // The negated test also catches NaN; zero, NaN and infinity all return no digits.
    if (!(magnitude > 0.0) || !std::isfinite(magnitude))
        return d;
    significant = std::clamp(significant, 1, 767);
    std::array<char, 800> buf {};
    const auto res = std::to_chars(
        buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, significant - 1);
    const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    const std::size_t ePos = text.find('e');
    for (std::size_t i = 0; i < ePos; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    int exponent = 0;
    // from_chars rejects a leading "+", so it is skipped, while "-" is kept.
    std::from_chars(
        text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // 250 prints as 2.5e+02, which is 0.25 × 10^3, so pointPos is 3.
    d.pointPos = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

void RoundDecimalDigits(DecimalDigits& d, int keep)
{
    if (keep < 0 || d.digits.empty()) {
        d.digits.clear();
        return;
    }
    if (static_cast<std::size_t>(keep) >= d.digits.size())
        return;
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // Reached when all kept digits were 9 or keep is 0: "996" kept to 2 becomes "100",
            // then "1".
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Zeros outside the string let callers pad without bounds checks.
char DecimalDigitAt(const DecimalDigits& d, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < d.digits.size()
        ? d.digits[static_cast<std::size_t>(index)]
        : '0';
}
