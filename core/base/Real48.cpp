// SPDX-License-Identifier: MIT
// The six-byte real of record files: encoding from and decoding to a 64-bit float.
#include "Real48.h"

#include <cmath>

namespace {

constexpr int kBias = 129;
constexpr int kStoredBits = 39;
constexpr uint64_t kHiddenBit = uint64_t(1) << kStoredBits;

Real48Bytes Pack(int exponent, uint64_t fraction, bool negative)
{
    Real48Bytes out {};
    out[0] = uint8_t(exponent);
    for (int i = 0; i < 5; ++i)
        out[size_t(1 + i)] = uint8_t(fraction >> (8 * i));
    out[5] = uint8_t((out[5] & 0x7F) | (negative ? 0x80 : 0));
    return out;
}

} // namespace

Real48Status EncodeReal48(double value, Real48Overflow overflow, Real48Bytes& bytes)
{
    if (std::isnan(value))
        return Real48Status::NotANumber;
    const bool negative = std::signbit(value);
    int exponent = 0; // biased; above 255 the value is beyond the range
    uint64_t fraction = 0;
    if (std::isinf(value)) {
        exponent = 256;
    } else if (value != 0.0) {
        int e2 = 0;
        const double m = std::frexp(std::fabs(value), &e2); // |value| = m · 2^e2, m in [0.5, 1)
        // 40 significant bits (hidden bit + 39 stored): m · 2^40 rounded to an integer in [2^39, 2^40].
        double scaled = std::nearbyint(std::ldexp(m, kStoredBits + 1));
        exponent = e2 - 1 + kBias; // |value| = (2m) · 2^(e2 − 1)
        if (scaled >= std::ldexp(1.0, kStoredBits + 1)) { // rounding carried into a new bit
            scaled = std::ldexp(1.0, kStoredBits);
            ++exponent;
        }
        fraction = uint64_t(scaled) - kHiddenBit;
    }
    if (exponent > 255) {
        if (overflow == Real48Overflow::Refuse)
            return Real48Status::OutOfRange;
        bytes = Pack(255, kHiddenBit - 1, negative);
    } else if (exponent <= 0) {
        bytes = Real48Bytes {}; // zero, and below the smallest six-byte real: the format has no subnormals
    } else {
        bytes = Pack(exponent, fraction, negative);
    }
    return Real48Status::Ok;
}

double DecodeReal48(const Real48Bytes& bytes)
{
    if (bytes[0] == 0)
        return 0.0;
    uint64_t fraction = 0;
    for (int i = 0; i < 5; ++i)
        fraction |= uint64_t(bytes[size_t(1 + i)]) << (8 * i);
    fraction &= kHiddenBit - 1; // the top bit of byte 5 is the sign
    // (2^39 + f) · 2^(e − 129 − 39): 40 bits fit a double, so the value is exact.
    const double magnitude = std::ldexp(double(kHiddenBit | fraction), int(bytes[0]) - kBias - kStoredBits);
    return (bytes[5] & 0x80) != 0 ? -magnitude : magnitude;
}
