// SPDX-License-Identifier: MIT
// Driving rain on the exterior surface: each step of steady rain closes its moisture balance, takes the
// rain as offered where the surface can take it and as the capped exchange where it cannot, agrees with the
// iteration converged far beyond the run's test, and takes few solves, also where a wetting front crosses
// the steep top of a storage curve.
#include "SolverHarness.h"
#include "SolverTestAccess.h"
#include "SyntheticClimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using harness::Harness;

namespace {

enum class Surface { TakesAll, Capped, Either };

struct RainCase {
    const char* name;
    bool renderedWall; // render, brick and plaster; otherwise 10 cm of brick
    double rain; // [kg/(m² h)] before the surface's absorption factor
    double initialHumidity; // [-] of the whole wall at the start
    int hours;
    Surface surface; // what the surface does in every step
    long long mostSolves; // of any step
};

// What one run of the case gives, step by step and at its end.
struct RainRun {
    std::vector<long long> solves; // per step
    std::vector<double> offered, absorbed; // [kg/m²] per step: A_off, and the liquid inflow at face 1
    std::vector<bool> capped; // per step: K(1) ended at its cap
    std::vector<double> balanceResidual; // [kg/m²] per step: change of the stored water less the net inflow
    std::vector<double> moved; // [kg/m²] per step: what crossed the two surfaces
    std::vector<double> water; // [kg/m²] total water after every step
    std::vector<double> humidity, temperature; // final profiles, nodes 2..N
    int failures = 0, rainFailures = 0, subSteps = 0;
};

// The wall of the case at a uniform humidity, under `rain` [kg/(m² h)] for `hours` hourly steps.
void SetUpRain(Harness& h, bool renderedWall, double rain, double initialHumidity, int hours)
{
    if (renderedWall) {
        harness::ThreeLayerWall(h, 40, 10); // rain absorption factor 0.7
    } else {
        h.materials = { harness::Material::PorousBrick() };
        h.layers = { { 0.1, 20, 1 } };
        h.surface[0].rainAbsorptionFactor = 1.0;
    }
    h.initial = [initialHumidity](int, double, double& T, double& phi) {
        T = 12.0;
        phi = initialHumidity;
    };
    h.boundary = [rain, hours](int k, StepBoundary& b) {
        if (k > hours)
            return false;
        b = StepBoundary {};
        b.dt = 3600.0;
        b.airPressure = 101325.0;
        b.exteriorTemperature = 12.0;
        b.exteriorHumidity = 0.9;
        b.exteriorRain = rain;
        b.exteriorHeatTransfer = 17.0;
        b.exteriorLongWavePart = 6.5;
        b.interiorTemperature = 20.0;
        b.interiorHumidity = 0.5;
        b.interiorHeatTransfer = 8.0;
        b.interiorLongWavePart = 4.5;
        return true;
    };
}

RainRun RunRain(const RainCase& c, bool plain, double tolerance)
{
    Harness h;
    SetUpRain(h, c.renderedWall, c.rain, c.initialHumidity, c.hours);
    h.numerics.plainIteration = plain;
    h.numerics.tolerance = tolerance;
    RainRun r;
    long long solvesBefore = 0;
    double waterBefore = 0.0;
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        if (o.dt == 0.0) {
            waterBefore = o.totalWaterContent;
            return;
        }
        const std::size_t n = std::size_t(s.NodeCount());
        r.solves.push_back(s.TotalSolves() - solvesBefore);
        solvesBefore = s.TotalSolves();
        r.offered.push_back(s.RainOffered());
        r.absorbed.push_back(o.liquidFlux[1] * o.dt);
        r.capped.push_back(SolverTestAccess::RainCoefficient(s) >= s.RainCap());
        const double inE = o.vapourFlux[1] + o.liquidFlux[1] - o.exteriorRunoff;
        const double outI = o.vapourFlux[n] + o.liquidFlux[n];
        r.balanceResidual.push_back(o.totalWaterContent - waterBefore - (inE - outI) * o.dt);
        r.moved.push_back((std::fabs(inE) + std::fabs(outI)) * o.dt);
        r.water.push_back(o.totalWaterContent);
        waterBefore = o.totalWaterContent;
    };
    SolverTestHooks hooks;
    hooks.beforeIterate = [&r](TVELMCalc1D& s) {
        if (s.Dt() < s.Boundary().dt)
            ++r.subSteps;
    };
    auto s = h.Start();
    SolverTestAccess::InstallHooks(*s, &hooks);
    s->Resume();
    EXPECT_TRUE(s->Finished());
    const int n = s->NodeCount();
    r.humidity.assign(s->Humidity().begin() + 2, s->Humidity().begin() + n + 1);
    r.temperature.assign(s->Temperature().begin() + 2, s->Temperature().begin() + n + 1);
    r.failures = h.stats.convergenceFailures;
    r.rainFailures = h.stats.rainFailures;
    return r;
}

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    EXPECT_EQ(a.size(), b.size());
    double d = 0.0;
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        d = std::max(d, std::fabs(a[k] - b[k]));
    return d;
}

// Every step of `fast` against the same step of `reference`: the surface takes the rain as it can, the step
// closes its balance, and both end within their tolerance of the same solution.
void ExpectStepsCloseTheirBalanceAndMatch(const RainRun& fast, const RainRun& reference, const RainCase& c)
{
    for (std::size_t k = 0; k < std::size_t(c.hours); ++k) {
        SCOPED_TRACE(k + 1);
        // Below the cap the surface takes the offer exactly (up to rounding); at the cap it takes less.
        if (!fast.capped[k]) {
            EXPECT_NEAR(fast.absorbed[k], fast.offered[k], 1e-9 * fast.offered[k]);
        } else {
            EXPECT_LT(fast.absorbed[k], fast.offered[k]);
        }
        if (c.surface != Surface::Either) {
            EXPECT_EQ(fast.capped[k], c.surface == Surface::Capped);
        }
        // Water in through the surfaces = change of the stored water, within what the pore air's vapour
        // (not part of the water content) and the stopping test leave: 1e-4 of the water moved plus
        // 1e-4 kg/m².
        EXPECT_LT(std::fabs(fast.balanceResidual[k]), 1e-4 * fast.moved[k] + 1e-4);
        // Both iterations end within their tolerance of the same solution of the step.
        EXPECT_NEAR(fast.absorbed[k], reference.absorbed[k], 1e-3 * reference.absorbed[k] + 1e-5);
        EXPECT_NEAR(fast.water[k], reference.water[k], 1e-3);
    }
    EXPECT_LT(LargestDifference(fast.humidity, reference.humidity), 1e-4);
    EXPECT_LT(LargestDifference(fast.temperature, reference.temperature), 2e-3);
}

class RainAbsorption : public ::testing::TestWithParam<RainCase> { };

TEST_P(RainAbsorption, StepsCloseTheirBalanceAndMatchTheConvergedPlainIterationInFewSolves)
{
    const RainCase& c = GetParam();
    const RainRun fast = RunRain(c, false, 0.0);
    // The plain iteration adjusts the absorption coefficient from solve to solve by the ratio of the
    // offered to the absorbed amount; converged far beyond the run's test it is the reference of the same
    // hourly steps.
    const RainRun reference = RunRain(c, true, 1e-7);
    ASSERT_EQ(fast.solves.size(), std::size_t(c.hours));
    ASSERT_EQ(reference.solves.size(), std::size_t(c.hours));
    EXPECT_EQ(fast.failures, 0);
    EXPECT_EQ(fast.rainFailures, 0);
    EXPECT_EQ(fast.subSteps, 0) << "every hour is taken as one step";

    const long long most = *std::max_element(fast.solves.begin(), fast.solves.end());
    const long long total = std::accumulate(fast.solves.begin(), fast.solves.end(), 0LL);
    const long long referenceTotal = std::accumulate(reference.solves.begin(), reference.solves.end(), 0LL);
    std::printf("%s: %.2f solves per step, at most %lld (the converged reference %.1f); absorbed %.4g of "
                "%.4g kg/m2 in the last step\n",
        c.name, double(total) / c.hours, most, double(referenceTotal) / c.hours, fast.absorbed.back(),
        fast.offered.back());
    // A count of solves is a property of the algorithm, not a timing.
    EXPECT_LE(most, c.mostSolves) << "a step of steady rain takes few solves";

    ExpectStepsCloseTheirBalanceAndMatch(fast, reference, c);
}

INSTANTIATE_TEST_SUITE_P(SteadyRain, RainAbsorption,
    ::testing::Values(
        // Light rain on the render of the rendered wall: the surface takes all of it until it has filled,
        // then it is capped.
        RainCase { "render_light_rain", true, 0.5, 0.8, 6, Surface::Either, 30 },
        // A downpour: the surface is capped in every step, the rest runs off.
        RainCase { "render_downpour", true, 40.0, 0.8, 6, Surface::Capped, 40 }),
    [](const auto& info) { return std::string(info.param.name); });

// A wetting front crossing the steep top of a storage curve: steady rain on the rendered wall whose render
// is near the bend of its curve (20 kg/m³ at 0.95, 250 at 1), so that the nodes behind the surface fill up
// to near saturation within the first steps; and rain beginning on a dry wall. The plain iteration takes
// these steps only in sub-steps; the reference is the same iteration converged far beyond the run's test, in
// whole steps.
class WettingFront : public ::testing::TestWithParam<RainCase> { };

TEST_P(WettingFront, CrossesTheSteepTopOfTheStorageCurveInFewSolvesWithTheBalanceClosed)
{
    const RainCase& c = GetParam();
    const RainRun fast = RunRain(c, false, 0.0);
    const RainRun reference = RunRain(c, false, 1e-8);
    ASSERT_EQ(fast.solves.size(), std::size_t(c.hours));
    ASSERT_EQ(reference.solves.size(), std::size_t(c.hours));
    EXPECT_EQ(fast.failures, 0);
    EXPECT_EQ(fast.rainFailures, 0);
    EXPECT_EQ(fast.subSteps, 0) << "every hour is taken as one step";
    EXPECT_EQ(reference.subSteps, 0);
    const long long most = *std::max_element(fast.solves.begin(), fast.solves.end());
    const long long total = std::accumulate(fast.solves.begin(), fast.solves.end(), 0LL);
    std::printf("%s: %.2f solves per step, at most %lld\n", c.name, double(total) / c.hours, most);
    EXPECT_LE(most, c.mostSolves) << "the front crosses the bend in few solves";
    ExpectStepsCloseTheirBalanceAndMatch(fast, reference, c);
}

INSTANTIATE_TEST_SUITE_P(SteadyRain, WettingFront,
    ::testing::Values(
        // 2 kg/(m² h) on the wall at 0.85: the front reaches the bend after a few steps.
        RainCase { "render_at_0_85", true, 2.0, 0.85, 8, Surface::Either, 20 },
        // The same rain on the wall at 0.93, just below the bend: the first step fills the render's outer
        // nodes up to saturation (about 26 solves where the rain is not carried inwards before the first
        // solve, about 40 with steps taken in humidities rather than water contents).
        RainCase { "render_at_0_93", true, 2.0, 0.93, 8, Surface::Either, 18 },
        // Rain beginning on a dry wall: ahead of the wetting front no face carries liquid water, and a
        // Newton step moves the front by about one node (14 and 9 solves where the rain is not carried
        // inwards first, 11 and 7 where the carried front may rise above the node before it).
        RainCase { "render_dry_at_0_5", true, 2.4, 0.5, 4, Surface::Either, 8 },
        RainCase { "brick_dry_at_0_5", false, 2.4, 0.5, 4, Surface::Either, 6 }),
    [](const auto& info) { return std::string(info.param.name); });

// A run that ends in rain, run again on the same solver after Initialize: the first rain step of the new
// run is again one where rain begins (its water is carried inwards before the first solve), so the second
// run takes the same solves and ends on the same state as the first.
TEST(RainOnset, ASecondRunOnTheSameSolverRepeatsTheFirst)
{
    Harness h;
    SetUpRain(h, true, 2.4, 0.5, 3);
    auto s = h.Start();
    s->Resume();
    ASSERT_TRUE(s->Finished());
    ASSERT_TRUE(s->Raining());
    const long long firstSolves = s->TotalSolves();
    const std::vector<double> firstHumidity = s->Humidity();

    h.steps = 0;
    s->Initialize();
    s->Resume();
    ASSERT_TRUE(s->Finished());
    EXPECT_EQ(s->TotalSolves(), firstSolves);
    EXPECT_EQ(s->Humidity(), firstHumidity);
}

} // namespace
