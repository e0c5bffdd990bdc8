// SPDX-License-Identifier: MIT
// The six-byte real codec: known layouts, rounding, range ends under both overflow rules.
#include "Real48.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Drives the six-byte encoder and decoder with tables of inputs and compares the results with
// known bytes or values. Each case encodes into its own bytes, checks the status and, where a
// value is expected, decodes them again, so no case depends on another. The first test pins the
// byte layout, the second the rounding of doubles to the shorter significand, the third what
// becomes of values too large, too small or NaN.
bool Near(double a, double b, double rtol)
{
    return std::fabs(a - b) <= rtol * std::fabs(b);
}

TEST(Real48Codec, KnownLayoutsEncodeAndDecodeExactly)
{
    // Byte 0 holds the exponent plus 129, the top bit of the last byte the sign; the leading 1 of
    // the significand is not stored. So -2.5 = -1.25 · 2^1 gives 0x82 first, and sign 0x80 with
    // 0x20 for the fraction .25 gives 0xA0 last.
    const struct {
        double value;
        Real48Bytes bytes;
    } cases[] = {
        { 0.0, { 0, 0, 0, 0, 0, 0 } },
        { 1.0, { 0x81, 0, 0, 0, 0, 0 } },
        { -2.5, { 0x82, 0, 0, 0, 0, 0xA0 } },
        { 0.5, { 0x80, 0, 0, 0, 0, 0 } },
        { 0.75, { 0x80, 0, 0, 0, 0, 0x40 } }, // 1.1b · 2^-1
        { -2.0, { 0x82, 0, 0, 0, 0, 0x80 } },
    };
    for (const auto& c : cases) {
        // None of these values is out of range, so both rules must give the same bytes.
        for (Real48Overflow rule : { Real48Overflow::Refuse, Real48Overflow::Saturate }) {
            Real48Bytes bytes {};
            ASSERT_EQ(EncodeReal48(c.value, rule, bytes), Real48Status::Ok) << c.value;
            EXPECT_EQ(bytes, c.bytes) << c.value;
            EXPECT_EQ(DecodeReal48(bytes), c.value);
        }
    }
}

TEST(Real48Codec, RoundsToFortyBitsTiesToEven)
{
    const double ulp = std::ldexp(1.0, -39); // spacing of six-byte reals in [1, 2)
    const struct {
        double value;
        double expected;
    } cases[] = {
        { 1.0 + ulp / 2, 1.0 }, // tie: the even neighbour is 1
        { 1.0 + 3 * ulp / 2, 1.0 + 2 * ulp }, // tie: the even neighbour is above
        { 1.0 + ulp / 4, 1.0 }, { 2.0 - ulp / 4, 2.0 }, // rounding carries into the exponent
    };
    for (const auto& c : cases) {
        Real48Bytes bytes {};
        ASSERT_EQ(EncodeReal48(c.value, Real48Overflow::Refuse, bytes), Real48Status::Ok);
        EXPECT_EQ(DecodeReal48(bytes), c.expected) << c.value;
    }
    for (double v : { 3.14159265358979, -1e-30, 1e30, 123456.789, 0.1 }) {
        Real48Bytes bytes {};
        ASSERT_EQ(EncodeReal48(v, Real48Overflow::Saturate, bytes), Real48Status::Ok);
        // Rounding to 40 significant bits is off by at most 2^-40 of the value, about 9.1e-13, so
        // 2e-12 leaves a factor of two.
        EXPECT_TRUE(Near(DecodeReal48(bytes), v, 2e-12)) << v;
        Real48Bytes again {};
        ASSERT_EQ(EncodeReal48(DecodeReal48(bytes), Real48Overflow::Refuse, again), Real48Status::Ok);
        EXPECT_EQ(again, bytes) << v; // a six-byte real survives the double exactly
    }
}

TEST(Real48Codec, RangeEndsFollowTheOverflowRule)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Non-zero bytes, so that a refusal that cleared its output would show.
    const Real48Bytes untouched { 1, 2, 3, 4, 5, 6 };
    // Exponent byte 255 stands for 2^126, which with all 39 fraction bits set gives the saturated
    // end; exponent byte 1 gives the smallest value, 2^-128.
    const struct {
        double value;
        Real48Overflow rule;
        Real48Status status;
        double decoded; // NaN: the bytes stay untouched
    } cases[] = {
        { 1e300, Real48Overflow::Saturate, Real48Status::Ok, 0x1.fffffffffep126 },
        { -1e39, Real48Overflow::Saturate, Real48Status::Ok, -0x1.fffffffffep126 },
        { inf, Real48Overflow::Saturate, Real48Status::Ok, 0x1.fffffffffep126 },
        { 1e300, Real48Overflow::Refuse, Real48Status::OutOfRange, std::nan("") },
        { -inf, Real48Overflow::Refuse, Real48Status::OutOfRange, std::nan("") },
        { 1e-300, Real48Overflow::Refuse, Real48Status::Ok, 0.0 }, // below the range: zero
        { -1e-45, Real48Overflow::Saturate, Real48Status::Ok, 0.0 },
        { 0x1p-128, Real48Overflow::Refuse, Real48Status::Ok, 0x1p-128 }, // the smallest
        { std::nan(""), Real48Overflow::Saturate, Real48Status::NotANumber, std::nan("") },
        { std::nan(""), Real48Overflow::Refuse, Real48Status::NotANumber, std::nan("") },
    };
    for (const auto& c : cases) {
        Real48Bytes bytes = untouched;
        EXPECT_EQ(EncodeReal48(c.value, c.rule, bytes), c.status) << c.value;
        // NaN compares unequal even to itself, so isnan has to choose the branch.
        if (std::isnan(c.decoded))
            EXPECT_EQ(bytes, untouched) << c.value;
        else
            EXPECT_EQ(DecodeReal48(bytes), c.decoded) << c.value;
    }
}

} // namespace
