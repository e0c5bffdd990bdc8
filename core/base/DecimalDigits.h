// SPDX-License-Identifier: MIT
// The decimal digits of a double, for number texts that round on digits instead of on binary values.
#pragma once

#include <string>

// value = 0.d1 d2 d3 ... × 10^pointPos: the digits without leading or trailing zeros, and how many of
// them stand before the point (may be negative or exceed the digit count). No digits: zero.
struct DecimalDigits {
    std::string digits;
    int pointPos = 0;
};

// |value| to `significant` digits (at most 767, where every finite double is exact).
DecimalDigits DecimalDigitsOf(double value, int significant);

// Keeps `keep` leading digits, rounding half away from zero; a carry adds a digit in front. A negative
// count leaves zero.
void RoundDecimalDigits(DecimalDigits& d, int keep);

// Digit `index` counted from the first digit of the digit string; '0' outside it.
char DecimalDigitAt(const DecimalDigits& d, int index);
