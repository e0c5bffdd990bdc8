// SPDX-License-Identifier: MIT
// The accelerated coupled iteration against the plain, under-relaxed one on the physics cases: both stop
// on the same test with the same tolerance, so they must give the same results within that tolerance,
// and the accelerated one must need fewer solves.
#include "AndersonMixing.h"
#include "En15026Case.h"
#include "IsothermalDiffusion.h"
#include "SolverTestAccess.h"
#include "SyntheticClimate.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using harness::Harness;
using harness::SyntheticClimate;

namespace {

// The courses of a run that the comparison reads, after every step.
struct Courses {
    std::vector<double> water; // [kg/m²] total water content
    std::vector<double> surfaceT; // [°C] exterior surface node
    std::vector<double> surfacePhi; // [-] exterior surface node
    std::vector<double> T, phi, w; // profiles at the end (nodes 2..N)
    long long solves = 0;
    int steps = 0;
    int failures = 0;
    int firstFailure = 0; // the first step that did not converge as a whole (1-based; 0 none)
    double balanceResidual = 0.0; // [kg/m²] change of the stored water minus what entered
};

struct Case {
    const char* name;
    // Builds the run; the master is there for the cases with sources.
    std::function<void(Harness&, TSourceMaster&)> build;
    // [kg/m²] how far the two total water courses may part. A step absorbing rain ends with the nodes behind
    // the surface near saturation, where the storage curve rises by thousands of kg/m³ per unit of humidity:
    // there the tolerance of 1e-5 in humidity is some 5e-5 kg/m² of water per node, and the two iterations
    // may stop on either side of the solution.
    double waterTolerance = 1e-4;
    // The most solves per step the accelerated iteration may take on average (not checked when 0): with
    // adapted convergence, where the solves take Newton's terms of the liquid transport and the storage, a
    // step mostly ends at its least number of solves.
    double mostSolvesPerStep = 0.0;
};

Courses RunCase(const Case& c, bool plain)
{
    Harness h;
    TSourceMaster master;
    c.build(h, master);
    h.numerics.plainIteration = plain;
    Courses r;
    h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool&, bool&) {
        if (o.dt == 0.0)
            return;
        r.water.push_back(o.totalWaterContent);
        r.surfaceT.push_back(o.temperature[2]);
        r.surfacePhi.push_back(o.humidity[2]);
        if ((int(o.StepStatus) & 2) != 0 && r.firstFailure == 0)
            r.firstFailure = int(r.water.size());
    };
    auto s = h.Start();
    // A whole step that did not converge is taken again in sub-steps: from there on the run follows
    // shorter steps, which the other iteration need not take.
    SolverTestHooks hooks;
    hooks.beforeIterate = [&](TVELMCalc1D& sv) {
        if (r.firstFailure == 0 && sv.Dt() < sv.Boundary().dt)
            r.firstFailure = int(r.water.size()) + 1;
    };
    SolverTestAccess::InstallHooks(*s, &hooks);
    s->Resume();
    EXPECT_TRUE(s->Finished());
    const int n = s->NodeCount();
    r.T.assign(s->Temperature().begin() + 2, s->Temperature().begin() + n + 1);
    r.phi.assign(s->Humidity().begin() + 2, s->Humidity().begin() + n + 1);
    r.w.assign(s->WaterContent().begin() + 2, s->WaterContent().begin() + n + 1);
    r.solves = s->TotalSolves();
    r.steps = h.steps;
    r.failures = h.stats.convergenceFailures;
    r.balanceResidual = h.stats.totalWaterCurrent - h.stats.totalWaterInitial
        - (h.stats.exteriorMoisture - h.stats.interiorMoisture + h.stats.moistureSourceTotal);
    return r;
}

// Over the first `count` entries (all when 0).
double LargestDifference(const std::vector<double>& a, const std::vector<double>& b, std::size_t count = 0)
{
    EXPECT_EQ(a.size(), b.size());
    double d = 0.0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < (count > 0 ? std::min(count, n) : n); ++k)
        d = std::max(d, std::fabs(a[k] - b[k]));
    return d;
}

// A synthetic-climate run of the three-layer wall, as the whole-run balance tests make it.
std::function<void(Harness&, TSourceMaster&)> ClimateRun(int days, bool rain, bool sources)
{
    return [=](Harness& h, TSourceMaster& master) {
        harness::ThreeLayerWall(h, 40, 5);
        SyntheticClimate climate;
        climate.rain = rain;
        climate.startDay = 100.0;
        const int steps = days * 24;
        h.boundary = [climate, steps](int k, StepBoundary& b) {
            if (k > steps)
                return false;
            climate.Fill(k, b);
            return true;
        };
        if (sources) {
            h.master = &master;
            TSourceDate moisture;
            moisture.kind = 1;
            moisture.type = 3;
            moisture.firstElement = 10;
            moisture.lastElement = 20;
            moisture.moistureLoad = 20000.0;
            moisture.monthMask = "TTTTTTTTTTTT";
            TSourceDate heat;
            heat.kind = 0;
            heat.type = 1;
            heat.fraction = 0.2;
            heat.firstElement = 10;
            heat.lastElement = 20;
            h.sourceData = { moisture, heat };
        }
    };
}

// The step-refinement run: two days without rain at increased accuracy, steps of dt.
std::function<void(Harness&, TSourceMaster&)> RefinementRun(double dt)
{
    return [=](Harness& h, TSourceMaster&) {
        harness::ThreeLayerWall(h, 20, 4);
        h.numerics.increasedAccuracy = true;
        SyntheticClimate climate;
        climate.rain = false;
        const int perHour = int(std::lround(3600.0 / dt));
        h.boundary = [climate, perHour, dt](int k, StepBoundary& b) {
            if (k > 48 * perHour)
                return false;
            climate.Fill((k - 1) / perHour + 1, b);
            b.dt = dt;
            return true;
        };
    };
}

// The EN 15026 case: without surface resistance as the standard's check runs it, and with the
// standard's surface coefficients (the surface condenses).
std::function<void(Harness&, TSourceMaster&)> En15026Run(int days, double alpha, double beta)
{
    return [=](Harness& h, TSourceMaster&) {
        harness::En15026Wall(h, alpha, beta);
        h.boundary = harness::En15026Climate(days, alpha);
    };
}

// A run with adapted convergence: at least four solves a step, the scalar solves of the accelerated
// iteration mixed two differences deep, and the iteration's own limits.
std::function<void(Harness&, TSourceMaster&)> Adapted(std::function<void(Harness&, TSourceMaster&)> build)
{
    return [build](Harness& h, TSourceMaster& master) {
        build(h, master);
        h.numerics.adaptedConvergence = true;
    };
}

// The run starting with the wall at humidity `phi` throughout: from 0.98 the render and the brick dry out
// across the steep top of their storage curves, with strong liquid redistribution.
std::function<void(Harness&, TSourceMaster&)> StartingAt(
    double phi, std::function<void(Harness&, TSourceMaster&)> build)
{
    return [build, phi](Harness& h, TSourceMaster& master) {
        build(h, master);
        h.initial = [phi](int, double, double& T, double& p) {
            T = 15.0;
            p = phi;
        };
    };
}

class AcceleratedIteration : public ::testing::TestWithParam<Case> { };

TEST_P(AcceleratedIteration, GivesThePlainResultsInFewerSolves)
{
    const Case& c = GetParam();
    const Courses plain = RunCase(c, true);
    const Courses fast = RunCase(c, false);
    ASSERT_EQ(plain.steps, fast.steps);
    // A step that did not converge as a whole carries no promise (it is taken again in sub-steps, or
    // counted as a failure), and the runs part from there: the courses are compared up to the first such
    // step of either run, the final profiles only when there is none.
    const int failure = std::min(plain.firstFailure > 0 ? plain.firstFailure : plain.steps + 1,
        fast.firstFailure > 0 ? fast.firstFailure : fast.steps + 1);
    const std::size_t compared = std::size_t(failure - 1);
    const double dWater = LargestDifference(plain.water, fast.water, compared);
    const double dSurfaceT = LargestDifference(plain.surfaceT, fast.surfaceT, compared);
    const double dSurfacePhi = LargestDifference(plain.surfacePhi, fast.surfacePhi, compared);
    const double dT = LargestDifference(plain.T, fast.T);
    const double dPhi = LargestDifference(plain.phi, fast.phi);
    std::printf(
        "%s: solves per step %.2f plain, %.2f accelerated; failures %d / %d; largest differences over "
        "%zu steps: total water %.3g kg/m2, surface %.3g K and %.3g; final profiles %.3g K and %.3g; "
        "balance residuals %.3g / %.3g kg/m2\n",
        c.name, double(plain.solves) / plain.steps, double(fast.solves) / fast.steps, plain.failures,
        fast.failures, compared, dWater, dSurfaceT, dSurfacePhi, dT, dPhi, plain.balanceResidual,
        fast.balanceResidual);
    EXPECT_LT(fast.solves, plain.solves);
    if (c.mostSolvesPerStep > 0.0) {
        EXPECT_LE(double(fast.solves) / fast.steps, c.mostSolvesPerStep);
    }
    EXPECT_LE(fast.failures, plain.failures);
    EXPECT_GE(compared, std::size_t(48)) << "fewer than two days of converged steps to compare";
    // Each step of either iteration ends within its tolerance of the same fixed point (a change of 1e-5 in
    // humidity per solve, 1e-6 at increased accuracy); the states may differ by a few times that, and the
    // diffusion of the next steps damps what a step leaves.
    EXPECT_LT(dSurfacePhi, 1e-4);
    EXPECT_LT(dSurfaceT, 2e-3);
    EXPECT_LT(dWater, c.waterTolerance);
    if (plain.firstFailure == 0 && fast.firstFailure == 0) {
        EXPECT_LT(dPhi, 1e-4);
        EXPECT_LT(dT, 2e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(PhysicsCases, AcceleratedIteration,
    ::testing::Values(Case { "dry_weather", ClimateRun(20, false, false) },
        Case { "rain_and_sun", ClimateRun(30, true, false), 2e-4 },
        Case { "with_sources", ClimateRun(20, true, true), 2e-4 },
        Case { "refinement_one_hour", RefinementRun(3600.0) },
        Case { "refinement_quarter_hour", RefinementRun(900.0) },
        Case { "en15026_no_surface_resistance", En15026Run(60, 1e5, -1.0) },
        Case { "adapted_dry_weather", Adapted(ClimateRun(20, false, false)) },
        Case { "adapted_rain_and_sun", Adapted(ClimateRun(30, true, false)), 2e-4 },
        Case { "adapted_en15026", Adapted(En15026Run(60, 1e5, -1.0)) },
        Case { "adapted_drying_out", Adapted(StartingAt(0.98, ClimateRun(20, false, false))), 1e-4, 4.3 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AcceleratedIterationDiffusion, FollowsTheAnalyticalSolutionAsThePlainIteration)
{
    for (bool increased : { false, true }) {
        SCOPED_TRACE(increased ? "increased accuracy" : "default accuracy");
        harness::DiffusionRun run { .cells = 121, .dt = 3600.0, .increasedAccuracy = increased };
        run.plainIteration = true;
        const harness::DiffusionResult plain = harness::RunDiffusion(run);
        run.plainIteration = false;
        const harness::DiffusionResult fast = harness::RunDiffusion(run);
        std::printf("diffusion (%s): solves %lld plain, %lld accelerated; errors %.3g / %.3g\n",
            increased ? "increased accuracy" : "default", plain.solves, fast.solves, plain.error, fast.error);
        EXPECT_LT(fast.solves, plain.solves);
        EXPECT_LT(fast.error, 5e-4);
        EXPECT_NEAR(fast.error, plain.error, increased ? 1e-5 : 1e-4);
        EXPECT_LT(LargestDifference(plain.humidity, fast.humidity), increased ? 1e-5 : 1e-4);
    }
}

// The mixing itself on a linear map x = A x + b whose plain iteration converges slowly (spectral radius
// 0.95): with depth 2 it reaches the fixed point of a two-dimensional problem exactly after a few steps.
TEST(AndersonMixingTest, SolvesALinearFixedPointInFewSteps)
{
    const double A[2][2] = { { 0.95, 0.0 }, { 0.3, 0.5 } }, b[2] = { 1.0, 2.0 };
    // Fixed point: x0 = 1 / 0.05 = 20, x1 = (2 + 0.3 x0) / 0.5 = 16.
    for (int depth : { 0, 1, 2 }) {
        SCOPED_TRACE(depth);
        AndersonMixing mixing;
        mixing.Reset(2, depth);
        std::vector<double> x = { 0.0, 0.0 }, f(2), g(2);
        int steps = 0;
        for (; steps < 1000; ++steps) {
            for (int i = 0; i < 2; ++i)
                g[std::size_t(i)] = A[i][0] * x[0] + A[i][1] * x[1] + b[i];
            for (int i = 0; i < 2; ++i)
                f[std::size_t(i)] = g[std::size_t(i)] - x[std::size_t(i)];
            if (std::max(std::fabs(f[0]), std::fabs(f[1])) < 1e-10)
                break;
            mixing.Mix(f, g);
            x = g;
        }
        EXPECT_NEAR(x[0], 20.0, 1e-8);
        EXPECT_NEAR(x[1], 16.0, 1e-8);
        if (depth == 2) {
            EXPECT_LE(steps, 4);
        } else if (depth == 0) {
            EXPECT_GT(steps, 300); // the plain iteration: 0.95^k
        }
    }
}

// In one dimension every second difference lies along the first: the older one must be dropped (a singular
// least-squares problem would give no number), and the newest alone is the secant step, exact on a line.
TEST(AndersonMixingTest, DropsADifferenceAlongTheNewerOne)
{
    for (int depth : { 1, 2, 4 }) {
        SCOPED_TRACE(depth);
        AndersonMixing mixing;
        mixing.Reset(1, depth);
        std::vector<double> x = { 0.0 }, f(1), g(1);
        int steps = 0;
        for (; steps < 50; ++steps) {
            g[0] = 0.9 * x[0] + 1.0; // fixed point 10
            f[0] = g[0] - x[0];
            if (std::fabs(f[0]) < 1e-12)
                break;
            mixing.Mix(f, g);
            EXPECT_LE(mixing.Columns(), 1);
            x = g;
            ASSERT_TRUE(std::isfinite(x[0]));
        }
        EXPECT_NEAR(x[0], 10.0, 1e-10);
        EXPECT_LE(steps, 3);
    }
}

} // namespace
