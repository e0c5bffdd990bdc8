// SPDX-License-Identifier: MIT
// An inlinable exponential for the per-node loops, within about one unit in the last place of std::exp.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace solvermath {

// 2^(j/128) for j = 0..127 as a double hi and the remainder lo beyond double precision.
struct ExpTable {
    double hi[128];
    double lo[128];
    ExpTable()
    {
        for (int j = 0; j < 128; ++j) {
            const long double v = std::exp2(static_cast<long double>(j) / 128.0L);
            hi[j] = static_cast<double>(v);
            lo[j] = static_cast<double>(v - static_cast<long double>(hi[j]));
        }
    }
};

inline const ExpTable kExpTable;

// exp(x) = 2^e 2^(j/128) exp(r) with k = 128 e + j = round(x 128 / ln 2) and r = x - k ln2 / 128, |r| <= ln2 / 256.
// exp(r) - 1 is its Taylor polynomial to r^5 (the next term is below 6e-19 relative). The library call costs a
// call, a wrapper and an indirect jump, three times per node and iteration; this version inlines into the loop.
// Outside |x| < 700 (overflow, underflow, infinities, NaN) the library answers, so those results are unchanged.
inline double Exp(double x)
{
    if (!(std::fabs(x) < 700.0))
        return std::exp(x);
    constexpr double invLn2N = 184.66496523378731; // 128 / ln 2 (only chooses k; need not be exact)
    constexpr double shift = 6755399441055744.0;   // 1.5 * 2^52: adding it rounds to an integer
    // ln 2 / 128 in two parts: hi has 32 significant bits, so k hi is exact for |k| < 2^21 (here |k| < 2^17).
    constexpr double ln2HiN = 6.93147180369123816490e-01 / 128.0;
    constexpr double ln2LoN = 1.90821492927058770002e-10 / 128.0;
    const double kd = (x * invLn2N + shift) - shift;
    const int64_t k = static_cast<int64_t>(kd);
    const double r = (x - kd * ln2HiN) - kd * ln2LoN;
    const double p = r + r * r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0))));
    const int j = static_cast<int>(k & 127);
    const int64_t e = k >> 7; // floor(k / 128), in [-1010, 1010] for |x| < 700: a normal power of two
    const double hi = kExpTable.hi[j];
    const double m = hi + (kExpTable.lo[j] + hi * p);
    const uint64_t bits = static_cast<uint64_t>(e + 1023) << 52;
    return m * std::bit_cast<double>(bits);
}

} // namespace solvermath
