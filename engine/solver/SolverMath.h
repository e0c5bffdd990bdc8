// SPDX-License-Identifier: MIT
// Exponential, natural logarithm and the saturation vapour pressure of the solver's per-node loops.
//
// Every node of every iteration needs e^x three times and ln x once. These forms use no table and no
// branch (only selects), so that a loop over the nodes compiles into vector instructions: see
// SolverVectorMath.h, whose loops give bit for bit the values of the scalar calls below. Both stay within
// about one unit in the last place of the exact result.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace solver_math {

namespace detail {

    inline double FromBits(std::uint64_t u)
    {
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }

    inline std::uint64_t ToBits(double d)
    {
        std::uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    }

    // ln 2 split into a leading part with 21 trailing zero bits (k ln2_hi is exact for |k| < 2^21) and the
    // rest.
    inline constexpr double kLn2Hi = 6.93147180369123816490e-01;
    inline constexpr double kLn2Lo = 1.90821492927058770002e-10;
    // Adding and then subtracting 1.5 · 2^52 rounds a double of magnitude below 2^51 to the nearest integer,
    // which then also stands in the low bits of the sum.
    inline constexpr double kRoundShift = 0x1.8p52;

} // namespace detail

// e^x. x = k ln 2 + r with |r| <= ln 2 / 2; e^r - 1 by its Taylor series to r^13 (the first omitted term is
// below 5e-18 of the result), evaluated in a short tree; e^x = 2^k e^r. Below -708 the result is 0 (the
// exact value is below the normal range), above 709 infinity; NaN stays NaN.
[[gnu::always_inline]] inline double Exp(double x)
{
    using namespace detail;
    const double xc = x < -708.0 ? -708.0 : (x > 709.0 ? 709.0 : x);
    const double shifted = xc * 1.4426950408889634 + kRoundShift; // x / ln 2, rounded
    const double kd = shifted - kRoundShift;
    const double r = (xc - kd * kLn2Hi) - kd * kLn2Lo;
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const double a0 = 1.0 / 2.0 + r * (1.0 / 6.0), a1 = 1.0 / 24.0 + r * (1.0 / 120.0),
                 a2 = 1.0 / 720.0 + r * (1.0 / 5040.0), a3 = 1.0 / 40320.0 + r * (1.0 / 362880.0),
                 a4 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0),
                 a5 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const double em1 = r + r2 * ((a0 + r2 * a1) + r4 * (a2 + r2 * a3) + r8 * (a4 + r2 * a5));
    // 2^k from its exponent bits: the low bits of the shifted sum hold k (two's complement).
    const std::uint64_t biased = ToBits(shifted) - ToBits(kRoundShift) + 1023;
    const double value = (1.0 + em1) * FromBits(biased << 52);
    return x < -708.0 ? 0.0 : (x > 709.0 ? std::numeric_limits<double>::infinity() : value);
}

// ln x. x = 2^e m with m in [√½, √2), f = m - 1, s = f / (2 + f):
// ln(1 + f) = 2 artanh s = f - f²/2 + s (f²/2 + R), R = Σ 2 s^(2n) / (2n + 1), n = 1..9.
// Subnormal x are scaled first; 0 gives -infinity, infinity itself, negative x and NaN give NaN.
[[gnu::always_inline]] inline double Log(double x)
{
    using namespace detail;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const bool tiny = x < 0x1p-1022;
    const double xs = tiny ? x * 0x1p54 : x;
    const std::uint64_t bits = ToBits(xs);
    // The exponent as a double without an integer conversion: 2^52 + e' read as a double, minus 2^52.
    const double eRaw = FromBits((bits >> 52) | 0x4330000000000000ULL) - (0x1p52 + 1023.0);
    const double m0 = FromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    const bool high = m0 > 1.4142135623730951;
    const double m = high ? m0 * 0.5 : m0;
    const double e = (high ? eRaw + 1.0 : eRaw) - (tiny ? 54.0 : 0.0);
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double R = z
        * ((2.0 / 3.0 + z * (2.0 / 5.0)) + z2 * (2.0 / 7.0 + z * (2.0 / 9.0))
            + z4 * ((2.0 / 11.0 + z * (2.0 / 13.0)) + z2 * (2.0 / 15.0 + z * (2.0 / 17.0)))
            + z8 * (2.0 / 19.0));
    const double hfsq = 0.5 * f * f;
    const double value = e * kLn2Hi - ((hfsq - (s * (hfsq + R) + e * kLn2Lo)) - f);
    const bool regular = x > 0.0 && x < kInf;
    return regular ? value
                   : (x == 0.0 ? -kInf : (x == kInf ? kInf : std::numeric_limits<double>::quiet_NaN()));
}

// b^a = e^(a ln b) for b > 0, and 0 otherwise; the second form takes ln b already computed.
[[gnu::always_inline]] inline double PowerFromLog(double b, double a, double lnB)
{
    const double value = Exp(a * lnB);
    return b > 0.0 ? value : 0.0;
}

[[gnu::always_inline]] inline double PowerPositive(double b, double a)
{
    return PowerFromLog(b, a, Log(b));
}

// Saturation vapour pressure over water (θ >= 0) and ice (θ < 0) by Magnus, p0 e^(A θ / (B + θ)), with
// linear guards outside -100..100 °C that keep it finite [Pa]. In two parts, the exponent and the rest, so
// that a loop can take the exponentials of many nodes at once.
struct MagnusConstants {
    double p0; // [Pa]
    double A;
    double B; // [°C]
};

[[gnu::always_inline]] inline MagnusConstants Magnus(double theta)
{
    const bool water = theta >= 0.0;
    return { water ? 610.78 : 610.71, water ? 17.08 : 22.44, water ? 234.18 : 272.44 };
}

[[gnu::always_inline]] inline double MagnusExponent(double theta)
{
    const MagnusConstants m = Magnus(theta);
    return m.A * theta / (m.B + theta);
}

[[gnu::always_inline]] inline double SaturationPressureFromExponent(double theta, double exponent)
{
    const double magnus = Magnus(theta).p0 * Exp(exponent);
    // Beyond the fitted range a constant with a tiny slope, without overflow.
    return theta > 100.0 ? 101291.0 + 1e-8 * theta : (theta < -100.0 ? 0.001363 + 1e-8 * theta : magnus);
}

// d p_sat / dθ of the Magnus form from the pressure itself: p_sat A B / (B + θ)².
[[gnu::always_inline]] inline double SaturationPressureSlope(double psat, double theta)
{
    const MagnusConstants m = Magnus(theta);
    return psat * m.A * m.B / ((m.B + theta) * (m.B + theta));
}

[[gnu::always_inline]] inline double SaturationPressure(double theta)
{
    return SaturationPressureFromExponent(theta, MagnusExponent(theta));
}

// The temperature dependence of the liquid water's flow (its viscosity), 1 near 20 °C; at least 0.1.
[[gnu::always_inline]] inline double LiquidFlowFactor(double theta)
{
    const double v = 0.555 + 0.0208 * theta + 9e-5 * theta * theta;
    return v < 0.1 ? 0.1 : v;
}

} // namespace solver_math
