// SPDX-License-Identifier: MIT
// Accuracy and special values of the solver's exponential and logarithm, and agreement of the vector loops.
#include "SolverMath.h"

#include "SolverVectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Error of a against the long double reference, in units of the last place of the rounded reference.
double UlpError(double a, long double reference)
{
    const double r = double(reference);
    const double ulp = std::nextafter(std::fabs(r), kInf) - std::fabs(r);
    return double(std::fabs(static_cast<long double>(a) - reference) / ulp);
}

struct Range {
    double low, high;
};

double LargestError(const Range& range, double (*own)(double), long double (*reference)(long double))
{
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> pick(range.low, range.high);
    double worst = 0.0;
    for (int k = 0; k < 100000; ++k) {
        const double x = pick(random);
        worst = std::max(worst, UlpError(own(x), reference(x)));
    }
    return worst;
}

long double ExpReference(long double x)
{
    return std::exp(x);
}

long double LogReference(long double x)
{
    return std::log(x);
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(SolverMath, ExpIsWithinAboutOneUnitInTheLastPlace)
{
    // Saturation pressure exponents, liquid coefficients (ln of 1e-14 .. 1e-6), powers and the far tails.
    for (const Range& range : { Range { -40.0, 6.0 }, Range { -1e-3, 1e-3 }, Range { -708.0, -600.0 },
             Range { 600.0, 709.0 }, Range { -0.35, 0.35 } }) {
        SCOPED_TRACE(testing::Message() << "range " << range.low << " .. " << range.high);
        EXPECT_LE(LargestError(range, solver_math::Exp, ExpReference), 1.1);
    }
}

TEST(SolverMath, LogIsWithinAboutOneUnitInTheLastPlace)
{
    for (const Range& range : { Range { 150.0, 400.0 }, Range { 0.5, 2.0 }, Range { 0.999, 1.001 },
             Range { 1e-300, 1e-290 }, Range { 4.9e-324, 2.2e-308 }, Range { 1e300, 1.7e308 } }) {
        SCOPED_TRACE(testing::Message() << "range " << range.low << " .. " << range.high);
        EXPECT_LE(LargestError(range, solver_math::Log, LogReference), 1.1);
    }
}

TEST(SolverMath, SpecialValues)
{
    using solver_math::Exp;
    using solver_math::Log;
    EXPECT_EQ(Exp(0.0), 1.0);
    EXPECT_EQ(Exp(-kInf), 0.0);
    EXPECT_EQ(Exp(-710.0), 0.0); // below the normal range
    EXPECT_EQ(Exp(kInf), kInf);
    EXPECT_EQ(Exp(710.0), kInf);
    EXPECT_TRUE(std::isnan(Exp(kNaN)));
    EXPECT_TRUE(std::isfinite(Exp(709.0)));

    EXPECT_EQ(Log(1.0), 0.0);
    EXPECT_EQ(Log(0.0), -kInf);
    EXPECT_EQ(Log(kInf), kInf);
    EXPECT_TRUE(std::isnan(Log(-1.0)));
    EXPECT_TRUE(std::isnan(Log(-kInf)));
    EXPECT_TRUE(std::isnan(Log(kNaN)));
    EXPECT_NEAR(Log(std::numeric_limits<double>::denorm_min()), -744.4400719213812, 1e-12);
}

TEST(SolverMath, PowerOfPositiveBasesOnly)
{
    for (double tk : { 173.15, 200.0, 273.15, 293.15, 373.15 }) {
        SCOPED_TRACE(tk);
        const long double exact = std::pow(static_cast<long double>(tk), 0.81L);
        // e^(a ln b) carries the rounding of a ln b (about 4.6 here) into the result: a few units at most.
        EXPECT_LE(UlpError(solver_math::PowerPositive(tk, 0.81), exact), 4.0);
    }
    EXPECT_EQ(solver_math::PowerPositive(0.0, 0.81), 0.0);
    EXPECT_EQ(solver_math::PowerPositive(-5.0, 0.81), 0.0);
}

TEST(SolverMath, SaturationPressureOfWaterAndIce)
{
    using solver_math::SaturationPressure;
    // Magnus over water and over ice; both forms meet at 0 °C within 0.1 Pa.
    EXPECT_NEAR(SaturationPressure(20.0), 610.78 * std::exp(17.08 * 20.0 / (234.18 + 20.0)), 1e-9);
    EXPECT_NEAR(SaturationPressure(-10.0), 610.71 * std::exp(22.44 * -10.0 / (272.44 - 10.0)), 1e-10);
    EXPECT_NEAR(SaturationPressure(20.0), 2337.0, 5.0);
    EXPECT_NEAR(SaturationPressure(0.0), SaturationPressure(-1e-9), 0.1);
    // Linear guards beyond ±100 °C keep it finite, even at the pole of the ice form; at ±100 °C the curve.
    EXPECT_NEAR(SaturationPressure(100.0), 610.78 * std::exp(17.08 * 100.0 / 334.18), 1e-8);
    EXPECT_DOUBLE_EQ(SaturationPressure(150.0), 101291.0 + 1.5e-6);
    EXPECT_DOUBLE_EQ(SaturationPressure(-272.44), 0.001363 - 272.44e-8);
    EXPECT_LT(SaturationPressure(-300.0), SaturationPressure(-272.44));
    EXPECT_TRUE(std::isnan(SaturationPressure(kNaN)));
}

TEST(SolverMath, VectorLoopsGiveTheScalarValuesBitForBit)
{
    // Block boundaries of the loops, and special inputs among ordinary ones.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> temperature(-60.0, 80.0), exponent(-40.0, 6.0);
    for (int count : { 0, 1, 3, 63, 64, 65, 200 }) {
        SCOPED_TRACE(count);
        std::vector<double> theta(static_cast<std::size_t>(count)), x(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            theta[std::size_t(k)] = temperature(random);
            x[std::size_t(k)] = exponent(random);
        }
        const double specials[]
            = { kNaN, kInf, -kInf, -273.15, -300.0, 0.0, -0.0, 100.0, 150.0, -272.44, 1e308 };
        for (int k = 0; k < count && k < int(std::size(specials)); ++k) {
            theta[std::size_t(k * 3 % count)] = specials[k];
            x[std::size_t(k * 5 % count)] = specials[k];
        }
        std::vector<double> ps(std::size_t(count) + 1, -1.0), tkPow(std::size_t(count) + 1, -1.0),
            y(std::size_t(count) + 1, -1.0), slope(std::size_t(count) + 1, -1.0),
            rhoSat(std::size_t(count) + 1, -1.0);
        const double rv = 461.5;
        solver_math::SaturationPressuresAndPowers(
            theta.data(), rv, ps.data(), tkPow.data(), rhoSat.data(), count);
        solver_math::SaturationPressureSlopes(theta.data(), ps.data(), slope.data(), count);
        solver_math::Exponentials(x.data(), y.data(), count);
        for (int k = 0; k < count; ++k) {
            const std::size_t u = std::size_t(k);
            EXPECT_TRUE(SameBits(ps[u], solver_math::SaturationPressure(theta[u]))) << "theta " << theta[u];
            EXPECT_TRUE(SameBits(tkPow[u], solver_math::PowerPositive(theta[u] + 273.15, 0.81)))
                << "theta " << theta[u];
            EXPECT_TRUE(SameBits(y[u], solver_math::Exp(x[u]))) << "x " << x[u];
            EXPECT_TRUE(SameBits(slope[u], solver_math::SaturationPressureSlope(ps[u], theta[u])))
                << "theta " << theta[u];
            EXPECT_TRUE(SameBits(rhoSat[u], ps[u] / (rv * (theta[u] + 273.15)))) << "theta " << theta[u];
        }
        // Face fluxes of the humidities x at the pressures ps (count - 1 faces).
        if (count >= 2) {
            std::vector<double> df(static_cast<std::size_t>(count)), r(static_cast<std::size_t>(count)),
                g(static_cast<std::size_t>(count), -1.0);
            for (int k = 0; k < count; ++k) {
                df[std::size_t(k)] = 1e-10 * (1.0 + temperature(random) / 100.0);
                r[std::size_t(k)] = 100.0 + temperature(random);
            }
            solver_math::FaceVapourFluxes(df.data(), x.data(), ps.data(), r.data(), g.data(), count - 1);
            for (std::size_t k = 0; k + 1 < std::size_t(count); ++k)
                EXPECT_TRUE(SameBits(g[k], df[k] * (x[k] * ps[k] - x[k + 1] * ps[k + 1]) * r[k]))
                    << "face " << k;
            EXPECT_EQ(g[std::size_t(count - 1)], -1.0);
        }
        // Nothing written past the end.
        EXPECT_EQ(ps[std::size_t(count)], -1.0);
        EXPECT_EQ(tkPow[std::size_t(count)], -1.0);
        EXPECT_EQ(y[std::size_t(count)], -1.0);
        EXPECT_EQ(slope[std::size_t(count)], -1.0);
        EXPECT_EQ(rhoSat[std::size_t(count)], -1.0);
    }
}

TEST(SolverMath, LargestDifferenceAndItsNonFiniteCases)
{
    // The largest difference at every place of ranges of several lengths (vector blocks and remainders),
    // and a difference that is no finite number anywhere makes it infinite.
    for (int count : { 1, 2, 7, 8, 9, 17, 100 }) {
        SCOPED_TRACE(count);
        std::vector<double> a(std::size_t(count) + 2), b(std::size_t(count) + 2);
        for (int k = 0; k < count + 2; ++k) {
            a[std::size_t(k)] = 0.5 * k;
            b[std::size_t(k)] = 0.5 * k + (k % 2 ? 1e-3 : -2e-3);
        }
        a[0] = b[0] = a[std::size_t(count + 1)] = 0.0; // outside the range: never read
        b[0] = 1e9;
        b[std::size_t(count + 1)] = kNaN;
        for (int at = 1; at <= count; ++at) {
            const std::size_t u = std::size_t(at);
            const double keepA = a[u], keepB = b[u];
            b[u] = a[u] - 0.25; // the largest, of either sign
            EXPECT_EQ(solver_math::LargestDifference(a.data(), b.data(), 1, count), 0.25) << "at " << at;
            b[u] = a[u] + 0.5;
            EXPECT_EQ(solver_math::LargestDifference(a.data(), b.data(), 1, count), 0.5) << "at " << at;
            for (double bad : { kNaN, kInf, -kInf }) {
                b[u] = bad;
                EXPECT_EQ(solver_math::LargestDifference(a.data(), b.data(), 1, count), kInf)
                    << "at " << at << " with " << bad;
            }
            a[u] = 1e308;
            b[u] = -1e308; // the difference overflows
            EXPECT_EQ(solver_math::LargestDifference(a.data(), b.data(), 1, count), kInf) << "at " << at;
            a[u] = keepA;
            b[u] = keepB;
        }
        double reference = 0.0;
        for (int k = 1; k <= count; ++k)
            reference = std::max(reference, std::fabs(a[std::size_t(k)] - b[std::size_t(k)]));
        EXPECT_EQ(solver_math::LargestDifference(a.data(), b.data(), 1, count), reference);
        EXPECT_GT(reference, 0.0);
    }
    const double one = 1.0;
    EXPECT_EQ(solver_math::LargestDifference(&one, &one, 1, 0), 0.0); // an empty range
}

} // namespace
