// SPDX-License-Identifier: MIT
// The six-byte real of record files: encoding from and decoding to a 64-bit float.
#pragma once

#include <array>
#include <cstdint>

// Layout: byte 0 the exponent e (bias 129; 0 means the value 0), bytes 1..5 the 39 stored mantissa bits
// f below a hidden leading 1, little-endian, with the sign in the top bit of byte 5:
//   value = ±(1 + f / 2^39) · 2^(e − 129).
// Magnitudes run from 2^-128 (about 2.9e-39) to just below 2^127 (about 1.7e38); there are no
// infinities, NaNs or subnormals.
using Real48Bytes = std::array<uint8_t, 6>;

// What EncodeReal48 does with a value beyond the largest six-byte real (infinities included).
enum class Real48Overflow : uint8_t {
    Refuse, // report OutOfRange and leave the bytes unchanged
    Saturate, // store the largest six-byte real of the value's sign
};

enum class Real48Status : uint8_t { Ok, NotANumber, OutOfRange };

// Rounds to 40 significant bits (to nearest, ties to even). Magnitudes below the smallest six-byte real
// become 0. A NaN is never stored: NotANumber, the bytes unchanged.
Real48Status EncodeReal48(double value, Real48Overflow overflow, Real48Bytes& bytes);
// Exact: every six-byte real is a 64-bit float.
double DecodeReal48(const Real48Bytes& bytes);
