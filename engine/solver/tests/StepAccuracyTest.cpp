// SPDX-License-Identifier: MIT
// A step ends on its own solution: shorter steps are no less accurate, stiff surfaces balance or fail loudly.
#include "IsothermalDiffusion.h"
#include "SolverHarness.h"
#include "SolverTestAccess.h"

#include <cmath>
#include <gtest/gtest.h>

using harness::Harness;
using harness::Material;
using harness::Near;

namespace {

TEST(StepLength, ShorterStepsDoNotDegradeTheDiffusionSolution)
{
    // 1000 h of diffusion (sqrt(D t) ≈ 0.09 m: the 0.6 m layer is semi-infinite for it).
    const double tEnd = 1000.0 * 3600.0;
    struct Case {
        const char* name;
        double dt; // [s]
    } cases[] = { { "4 h", 14400.0 }, { "1 h", 3600.0 }, { "15 min", 900.0 }, { "1 min", 60.0 } };
    // Backward Euler: the error falls with the step until the grid's error (about 3e-5 at 5 mm cells) is
    // left. Every step must end on its own solution, so the error may not grow as the steps become more
    // numerous; bound 5e-4 in humidity, i.e. 5e-3 kg/m³ of water.
    double previous = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // μ = 20 and 5 mm cells; default numerics.
        const harness::DiffusionResult r
            = harness::RunDiffusion({ .cells = 121, .dt = c.dt, .tEnd = tEnd, .mu = 20.0 });
        const double e = r.error;
        const RunStatistics& stats = r.stats;
        EXPECT_LT(e, 5e-4);
        EXPECT_LE(e, 1.05 * previous + 1e-5) << "the error grew as the step shrank";
        previous = e;
        EXPECT_EQ(stats.convergenceFailures, 0);
        // What entered the layer is what it holds (the pore air's vapour aside, below 2e-4 of it).
        const double change = stats.totalWaterCurrent - stats.totalWaterInitial;
        EXPECT_TRUE(Near(change, stats.exteriorMoisture - stats.interiorMoisture, 5e-4, 1e-4))
            << "stored " << change << " kg/m², entered " << stats.exteriorMoisture - stats.interiorMoisture;
    }
}

// A brick wall at 10 °C and 50 % exposed to air of 30 °C and 95 % through a surface of heat transfer
// 1000 W/(m²K) and almost no vapour resistance. The surface node must take the air's state, up to the
// small difference that the flux into the wall needs; a step that does not get there within its iteration
// limit is a convergence failure and must say so.
struct SurfaceCase {
    const char* name;
    double sd; // [m]; negative: the surface's effective diffusion-equivalent thickness itself
    bool subSteps; // adaptive step control on
};

class NearDirichletSurface : public ::testing::TestWithParam<SurfaceCase> { };

TEST_P(NearDirichletSurface, ReachesTheAirStateOrCountsTheStep)
{
    const SurfaceCase& c = GetParam();
    Harness h;
    h.materials = { Material::PorousBrick() };
    h.layers = { { 0.5, 50, 1 } };
    h.surface[0].sd = c.sd;
    h.numerics.adaptiveStepControl = c.subSteps;
    h.numerics.stepsPerLevel = 3;
    h.numerics.maxStageCount = c.subSteps ? 2 : 0;
    h.initial = [](int, double, double& T, double& phi) {
        T = 10.0;
        phi = 0.5;
    };
    const double tAir = 30.0, phiAir = 0.95;
    h.boundary = harness::Constant(36, 3600.0, tAir, phiAir, 10.0, 0.5, 1000.0, 8.0);
    int counted = 0, subStepCalls = 0;
    double moved = 0.0;
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        if (o.dt == 0.0)
            return;
        const int n = s.NodeCount();
        moved += (std::fabs(o.vapourFlux[1] + o.liquidFlux[1])
                     + std::fabs(o.vapourFlux[std::size_t(n)] + o.liquidFlux[std::size_t(n)]))
            * o.dt;
        const bool failed = (int(o.StepStatus) & 2) != 0;
        counted += failed ? 1 : 0;
        // Leaving at the iteration limit is never a silent success.
        if (o.iterations > s.MaxIterations()) {
            EXPECT_TRUE(failed) << "step " << h.steps << " left at the iteration limit uncounted";
        }
        if (failed)
            return;
        // Within 0.3 K and 0.015 of the air: the heat flowing into the cold wall (some 200 W/m² in the first
        // hour, tens later) needs 0.2 K at 1000 W/(m²K), and at the air's vapour pressure a surface 0.2 K
        // below the air's temperature is 0.011 above its humidity.
        EXPECT_NEAR(o.temperature[2], tAir, 0.3) << "step " << h.steps;
        EXPECT_NEAR(o.humidity[2], phiAir, 0.015) << "step " << h.steps;
        // The vapour pressures agree far more closely: the surface conductance forces them together.
        const double pvAir = phiAir * TVELMCalc1D::SaturationPressure(tAir);
        const double pvSurface = o.humidity[2] * TVELMCalc1D::SaturationPressure(o.temperature[2]);
        EXPECT_TRUE(Near(pvSurface, pvAir, 2e-3, 0.0)) << "step " << h.steps;
    };
    auto s = h.Start();
    SolverTestHooks hooks;
    SolverTestAccess::InstallHooks(*s, &hooks);
    hooks.beforeIterate = [&](TVELMCalc1D& sv) {
        if (sv.Dt() < 3600.0)
            ++subStepCalls;
    };
    s->Resume();
    ASSERT_TRUE(s->Finished());
    const RunStatistics& st = h.stats;
    EXPECT_FALSE(st.diverged);
    EXPECT_EQ(st.convergenceFailures, counted); // the statistics show every failed step
    if (c.subSteps && counted > 0) {
        EXPECT_GT(subStepCalls, 0) << "failed steps take the sub-step path";
    }
    // The moisture balance closes as in the whole-run balance tests: the fluxes come from the state the
    // step ended on, whether it converged or not.
    const double change = st.totalWaterCurrent - st.totalWaterInitial;
    const double net = st.exteriorMoisture - st.interiorMoisture;
    EXPECT_TRUE(Near(change, net, 0.0, 5e-4 * moved + 1e-4))
        << "change " << change << " kg/m², net flux " << net << ", moved " << moved;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, NearDirichletSurface,
    ::testing::Values(SurfaceCase { "sd_1e_7_with_air_film", 1e-7, false },
        SurfaceCase { "effective_thickness_1e_7", -1e-7, false },
        SurfaceCase { "effective_thickness_1e_7_sub_steps", -1e-7, true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
