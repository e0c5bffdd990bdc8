// SPDX-License-Identifier: MIT
// A condensing surface: the EN 15026 wall at 20 °C under air of 30 °C and 95 % through a stiff surface, for
// 30 days. The surface condenses far more than the surface node and its slow liquid uptake can take; what it
// cannot take runs off. The surface node must not hold more water than the material can, every step must
// converge, and the moisture balance, the runoff counted as leaving through the surface, must close as for
// any other run.
#include "En15026Case.h"
#include "SolverTestAccess.h"
#include "SyntheticClimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

using harness::Harness;

namespace {

struct SurfaceCase {
    const char* name;
    double alpha; // [W/(m²K)] exterior heat transfer
    double sdEffective; // [m] exterior effective diffusion-equivalent thickness; 0: β = 1e-3 s/m
    bool plain; // the plain iteration
    bool condenses; // the surface falls below the air's dew point (a finite heat transfer)
};

class CondensingSurface : public ::testing::TestWithParam<SurfaceCase> { };

TEST_P(CondensingSurface, StaysWithinSaturationAndBalances)
{
    const SurfaceCase& c = GetParam();
    Harness h;
    harness::En15026Wall(h, c.alpha, 1e-3);
    if (c.sdEffective > 0.0)
        h.surface[0].sd = -c.sdEffective;
    h.numerics.plainIteration = c.plain;
    h.boundary = harness::En15026Climate(30, c.alpha);
    double wMax = 0.0, moved = 0.0, waterBefore = 0.0, worstStep = 0.0, runoffBack = 0.0;
    double surfaceMin = 1e9, surfaceMax = -1e9;
    int failed = 0;
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        const int n = s.NodeCount();
        if (o.dt > 0.0) {
            for (int i = 2; i <= n; ++i)
                wMax = std::max(wMax, o.waterContent[std::size_t(i)]);
            const double in = o.vapourFlux[1] + o.liquidFlux[1] - o.exteriorRunoff;
            runoffBack += std::max(-o.exteriorRunoff, 0.0) * o.dt;
            surfaceMin = std::min(surfaceMin, o.temperature[2]);
            surfaceMax = std::max(surfaceMax, o.temperature[2]);
            const double out = o.vapourFlux[std::size_t(n)] + o.liquidFlux[std::size_t(n)];
            moved += (std::fabs(in) + std::fabs(out)) * o.dt;
            if ((int(o.StepStatus) & 2) != 0)
                ++failed;
            const double stepMoved = (std::fabs(in) + std::fabs(out)) * o.dt;
            worstStep = std::max(worstStep,
                std::fabs(o.totalWaterContent - waterBefore - (in - out) * o.dt) / (stepMoved + 1e-6));
        }
        waterBefore = o.totalWaterContent;
    };
    auto s = h.Run();
    ASSERT_TRUE(s->Finished());
    const RunStatistics& st = h.stats;
    EXPECT_FALSE(st.diverged);
    const double change = st.totalWaterCurrent - st.totalWaterInitial;
    const double net = st.exteriorMoisture - st.interiorMoisture;
    std::printf(
        "%s: %d of %d steps unconverged, largest water content %.4f kg/m3, %.2f solves per step; "
        "stored %.6f kg/m2, entered %.6f kg/m2: whole-run residual %.3g kg/m2 (%.3g of what entered), "
        "worst step %.3g of its moisture moved; runoff %.6f kg/m2 (%.3g kg/m2 taken back), surface "
        "%.3f..%.3f "
        "C\n",
        c.name, failed, h.steps, wMax, double(s->TotalSolves()) / h.steps, change, net, change - net,
        (change - net) / net, worstStep, st.exteriorRunoff, runoffBack, surfaceMin, surfaceMax);
    EXPECT_EQ(st.convergenceFailures, failed); // every unconverged step is counted
    EXPECT_EQ(failed, 0) << "every step converges, the condensing ones too";
    // The material holds at most its saturation, the end of its storage curve (here its pore volume).
    EXPECT_LE(wMax, harness::en15026::kWSat * (1.0 + 1e-12));
    // The surface lies between the wall's start and the air: neither a surface heated far beyond the air
    // nor one cooled below the wall it started from.
    EXPECT_GE(surfaceMin, 20.0 - 1e-6);
    EXPECT_LE(surfaceMax, 30.0 + 1e-6);
    if (c.condenses) {
        EXPECT_GT(wMax, 0.99 * harness::en15026::kWSat) << "the surface was meant to reach saturation";
        // The first hours condense several tenths of a kilogram per hour (the latent heat of a surface
        // near the air's dew point against the cold wall), far more than the wall takes up in a month.
        EXPECT_GT(st.exteriorRunoff, 0.5);
        EXPECT_GT(st.exteriorRunoff, 0.5 * change);
        // Where the surface is about to dry, its held balance may ask for a little more water than reaches
        // it (a step whose solution lies at the very edge of drying); that must stay a trace of what ran off.
        EXPECT_LT(runoffBack, 1e-2 * st.exteriorRunoff);
    } else {
        EXPECT_EQ(st.exteriorRunoff, 0.0) << "a surface at the air's temperature does not condense";
        EXPECT_EQ(runoffBack, 0.0);
    }
    // What entered is what the wall holds, as in the whole-run balance tests: the iteration's tolerance and
    // the pore air's vapour leave below 5e-4 of the moisture moved. What ran off left through the surface.
    EXPECT_TRUE(harness::Near(change, net, 0.0, 5e-4 * moved + 1e-4))
        << "stored " << change << " kg/m², entered " << net << ", moved " << moved << ", ran off "
        << st.exteriorRunoff;
    // The same, step by step: the stored change against the fluxes of the step, runoff taken off.
    EXPECT_LT(worstStep, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, CondensingSurface,
    ::testing::Values(SurfaceCase { "standard_coefficients", 25.0, 0.0, false, true },
        SurfaceCase { "standard_coefficients_plain", 25.0, 0.0, true, true },
        SurfaceCase { "sd_1e_7", 25.0, 1e-7, false, true },
        // A surface held at the air's temperature does not condense; it must balance all the same.
        SurfaceCase { "sd_1e_7_heat_1e_5", 1e5, 1e-7, false, false },
        SurfaceCase { "beta_1e_3_heat_1e_5", 1e5, 0.0, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Dry weather on the render-brick-plaster wall, its iterates thrown far beyond saturation in the first
// solves of one step, as accelerated iterates can stray. From there the exterior surface node is held at
// saturation, and an iteration can settle on a wall filled from that held node, its water drawn from the
// runoff. Whichever step the iterates stray in, it must end on its own solution: the wall's water that of
// the undisturbed run, nothing drawn from the runoff, every step converged.
TEST(HeldSurface, StrayIteratesEndOnTheStepsOwnSolution)
{
    constexpr int kSteps = 40;
    struct Course {
        std::vector<double> water; // [kg/m²] at the end of each step
        double leastRunoff = 0.0; // [kg/m²] the most negative runoff of a step
        int failures = 0;
    };
    const auto run = [](int strayStep) {
        Course c;
        Harness h;
        harness::ThreeLayerWall(h, 80, 10);
        harness::SyntheticClimate climate;
        climate.rain = false;
        h.boundary = [&](int step, StepBoundary& b) {
            if (step > kSteps)
                return false;
            climate.Fill(step, b);
            return true;
        };
        h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool&, bool&) {
            if (o.dt <= 0.0)
                return;
            c.water.push_back(o.totalWaterContent);
            c.leastRunoff = std::min(c.leastRunoff, o.exteriorRunoff * o.dt);
        };
        SolverTestHooks hooks;
        int calls = 0, solves = 0;
        hooks.beforeIterate = [&](TVELMCalc1D&) {
            ++calls;
            solves = 0;
        };
        hooks.afterCoefficients = [&](TVELMCalc1D& s) {
            if (calls != strayStep || ++solves > 3)
                return;
            // The render's humidities far beyond saturation, their storage and coefficients with them.
            std::vector<double>& phi = SolverTestAccess::Humidity(s);
            for (int i = 2; i <= 12; ++i)
                phi[std::size_t(i)] = 6.0;
            SolverTestAccess::MoistureLookups(s, true);
        };
        auto s = h.Start();
        SolverTestAccess::InstallHooks(*s, &hooks);
        s->Resume();
        EXPECT_TRUE(s->Finished());
        c.failures = h.stats.convergenceFailures;
        return c;
    };
    const Course plain = run(0);
    ASSERT_EQ(plain.water.size(), std::size_t(kSteps));
    EXPECT_EQ(plain.leastRunoff, 0.0) << "dry weather wets no surface";
    for (int stray = 2; stray <= kSteps; ++stray) {
        const Course c = run(stray);
        ASSERT_EQ(c.water.size(), plain.water.size()) << "stray iterates in step " << stray;
        double worst = 0.0;
        for (std::size_t k = 0; k < c.water.size(); ++k)
            worst = std::max(worst, std::fabs(c.water[k] - plain.water[k]));
        // Held on the runoff, a stray step gained a quarter of a kilogram or more (the wall holds 1.2 kg/m²);
        // the iteration's tolerance leaves the courses well within a gram per square metre.
        EXPECT_LT(worst, 1e-3) << "stray iterates in step " << stray;
        EXPECT_GE(c.leastRunoff, 0.0) << "stray iterates in step " << stray;
        EXPECT_EQ(c.failures, 0) << "stray iterates in step " << stray;
    }
}

} // namespace
