// SPDX-License-Identifier: MIT
// Whole runs against physics: moisture and energy balances, no drift over a year, refinement, terminate.
#include "SolverTestAccess.h"
#include "SyntheticClimate.h"

#include <cmath>
#include <gtest/gtest.h>

using harness::Harness;
using harness::Material;
using harness::Near;
using harness::SyntheticClimate;

namespace {

// Energy stored in the wall during each step, Σ C V Δθ with the heat capacity of the step's last heat solve
// [J/m²], and the heat entering it [J/m²], summed over the run.
struct EnergyLedger {
    std::vector<double> previous;
    double stored = 0.0;
    double entered = 0.0;

    void Observe(TVELMCalc1D& s, const StepOutput& o)
    {
        if (o.dt > 0.0) {
            for (int i = 2; i <= s.NodeCount(); ++i) {
                const std::size_t u = std::size_t(i);
                stored += s.HeatCapacity()[u] * s.ControlVolume()[u] * (o.temperature[u] - previous[u]);
            }
            entered += (s.ExteriorHeatEntering() + s.InteriorHeatEntering()) * o.dt;
        }
        previous.assign(o.temperature.begin(), o.temperature.end());
    }
};

struct BalanceCase {
    const char* name;
    int days;
    bool rain, sun, moistureLoad, heatSource;
};

class WholeRunBalance : public ::testing::TestWithParam<BalanceCase> { };

// The moisture in the wall changes by what crosses the two surfaces plus the sources:
//   W(end) - W(0) = ∫ g_e dt - ∫ g_i dt + ∫ S dt.
// Tolerance: the pore air's vapour (ε_a ρ_sat φ, not part of the water content) and the iteration's
// convergence tolerance leave a residual below 5e-4 of the moisture moved through the surfaces and
// sources, plus 1e-4 kg/m². The energy balance closes to 1e-5 of the heat moved, plus 100 J/m² (the latent
// heat term lags one moisture solve behind within the iteration). Both rest on converged steps: a step the
// solver reports as a convergence failure carries no balance promise, so its own residual is set aside.
TEST_P(WholeRunBalance, MoistureAndEnergyBalancesClose)
{
    const BalanceCase& c = GetParam();
    Harness h;
    harness::ThreeLayerWall(h, 40, 5);
    SyntheticClimate climate;
    climate.rain = c.rain;
    climate.sun = c.sun;
    climate.startDay = 100.0; // spring: the rain falls on a surface above freezing
    const int steps = c.days * 24;
    h.boundary = [&](int k, StepBoundary& b) {
        if (k > steps)
            return false;
        climate.Fill(k, b);
        return true;
    };
    TSourceMaster master;
    if (c.moistureLoad || c.heatSource) {
        h.master = &master;
        const int first = 10, last = 20; // nodes inside the brick
        if (c.moistureLoad) {
            TSourceDate d;
            d.kind = 1;
            d.type = 3;
            d.firstElement = first;
            d.lastElement = last;
            d.moistureLoad = 20000.0; // 20 kg/m² a year
            d.monthMask = "TTTTTTTTTTTT";
            h.sourceData.push_back(d);
        }
        if (c.heatSource) {
            TSourceDate d;
            d.kind = 0;
            d.type = 1; // a fraction of the short-wave radiation
            d.fraction = 0.2;
            d.firstElement = first;
            d.lastElement = last;
            h.sourceData.push_back(d);
        }
    }
    EnergyLedger energy;
    double moved = 0.0, heatMoved = 0.0;
    double waterBefore = 0.0, failedResidual = 0.0; // [kg/m²]
    int failedSteps = 0;
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        energy.Observe(s, o);
        const int n = s.NodeCount();
        const double netIn = (o.vapourFlux[1] + o.liquidFlux[1] - o.vapourFlux[std::size_t(n)]
                                 - o.liquidFlux[std::size_t(n)])
            * o.dt;
        if (o.dt > 0.0 && (int(o.StepStatus) & 2) != 0) {
            double source = 0.0;
            for (double rate : o.moistureSourceAmounts)
                source += rate * o.dt;
            failedResidual += o.totalWaterContent - waterBefore - netIn - source;
            ++failedSteps;
        }
        waterBefore = o.totalWaterContent;
        moved += (std::fabs(o.vapourFlux[1] + o.liquidFlux[1])
                     + std::fabs(o.vapourFlux[std::size_t(n)] + o.liquidFlux[std::size_t(n)]))
            * o.dt;
        heatMoved += (std::fabs(s.ExteriorHeatEntering()) + std::fabs(s.InteriorHeatEntering())) * o.dt;
    };
    auto s = h.Run();
    ASSERT_TRUE(s->Finished());
    const RunStatistics& st = h.stats;
    EXPECT_FALSE(st.diverged);
    const double change = st.totalWaterCurrent - st.totalWaterInitial;
    const double net = st.exteriorMoisture - st.interiorMoisture + st.moistureSourceTotal;
    const double sources = std::fabs(st.moistureSourceTotal);
    EXPECT_TRUE(Near(change - failedResidual, net, 0.0, 5e-4 * (moved + sources) + 1e-4))
        << "change " << change << " kg/m², net flux " << net << ", moved " << moved << "; " << failedSteps
        << " failed steps left " << failedResidual << " kg/m²";
    if (c.moistureLoad) {
        EXPECT_NEAR(st.moistureSourceTotal, 20.0 * c.days / 365.0, 1e-9);
    }
    const double energyIn = st.exteriorHeat + st.interiorHeat + st.heatSourceTotal;
    EXPECT_NEAR(energy.entered, st.exteriorHeat + st.interiorHeat, 1e-6 * heatMoved);
    EXPECT_TRUE(Near(energy.stored, energyIn, 0.0, 1e-5 * heatMoved + 100.0))
        << "stored " << energy.stored << " J/m², entered " << energyIn << ", moved " << heatMoved;
    if (c.heatSource) {
        EXPECT_GT(st.heatSourceTotal, 0.0);
    }
    if (c.rain) {
        EXPECT_GT(moved, 1.0); // rain was absorbed
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, WholeRunBalance,
    ::testing::Values(BalanceCase { "dry_weather", 20, false, true, false, false },
        BalanceCase { "rain_and_sun", 30, true, true, false, false },
        BalanceCase { "with_sources", 20, true, true, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

// The wall of the source runs: three layers of the harness's materials 1 to 3 (10 mm in 10 elements, 60 mm
// in 6, 20 mm in 2) with their surfaces, at 15 °C and 70 % at first, under the dry synthetic climate from day
// 100 for `steps` hourly steps.
void SourceWall(Harness& h, SyntheticClimate& climate, int steps)
{
    h.layers = { { 0.01, 10, 1 }, { 0.06, 6, 2 }, { 0.02, 2, 3 } };
    h.surface[0] = SurfaceParameters { 17.0, 6.5, 0.0, 0.6, 0.9, 0.7, false };
    h.surface[1] = SurfaceParameters { 8.0, 4.5, 0.0, 0.0, 0.0, 0.0, false };
    h.initial = [](int, double, double& T, double& phi) {
        T = 15.0;
        phi = 0.7;
    };
    climate.rain = false;
    climate.startDay = 100.0;
    h.boundary = [&climate, steps](int k, StepBoundary& b) {
        if (k > steps)
            return false;
        climate.Fill(k, b);
        return true;
    };
}

// The balance table of a small wall over three days, with a moisture source in its middle layer and every
// second step taken in sub-steps (as a step whose iteration fails). What the wall holds changes by what
// crossed its two surfaces plus what the source delivered:
//   W(end) - W(0) = ∫ g_e dt - ∫ g_i dt + ∫ S dt,
// and its inner part (the nodes between the first and the last inner face) by what crossed those two faces
// plus the source ("Balance 1" against "Balance 2"). The source is integrated over the sub-steps as the
// fluxes are. Tolerance: the pore air's vapour and the iteration's tolerance, 1e-4 of the moisture moved
// plus 1e-5 kg/m². The inner part's storage change is the water of its nodes: its width is that of their
// control volumes, which here differs from the distance of its outer nodes' centres by 4.5 mm (the outer
// elements are 1 mm and 10 mm).
TEST(WholeRun, BalanceTableClosesWithASourceAndSubSteps)
{
    Harness h;
    // The middle layer's storage curve ends at its pore volume at φ = 1: a moderate slope where the source
    // wets it.
    Material store = harness::SolidBrick();
    store.porosity = 0.1;
    store.tables[1] = { { 0.0, 0.0 }, { 0.5, 20.0 }, { 0.8, 40.0 }, { 1.0, 100.0 } };
    store.tables[2] = { { 0.0, 1e-14 }, { 100.0, 1e-9 } };
    store.tables[3] = { { 0.0, 1e-14 }, { 100.0, 1e-10 } };
    store.tables[4] = { { 0.0, 0.6 }, { 100.0, 1.0 } };
    h.materials = { harness::Render(), store, harness::Plaster() };
    SyntheticClimate climate;
    const int steps = 72;
    SourceWall(h, climate, steps);
    TSourceMaster master;
    h.master = &master;
    TSourceDate load;
    load.kind = 1;
    load.type = 3;
    load.firstElement = 13; // three of the middle layer's nodes 12..17
    load.lastElement = 15;
    load.moistureLoad = 1e5; // [g/(m² a)]: 11 g/m² an hour into 30 mm
    load.monthMask = "TTTTTTTTTTTT";
    h.sourceData.push_back(load);
    SolverTestHooks hooks;
    int wholeSteps = 0;
    hooks.afterIterate = [&wholeSteps](TVELMCalc1D& s) {
        if (s.Dt() == s.Boundary().dt && ++wholeSteps % 2 == 0 && s.ConvergenceFailuresOfCall() == 0)
            SolverTestAccess::MarkConvergenceFailure(s);
    };
    auto innerWater = [](const TVELMCalc1D& s) {
        double sum = 0.0;
        for (int i = 3; i <= s.NodeCount() - 1; ++i)
            sum += s.WaterContent()[std::size_t(i)] * s.ControlVolume()[std::size_t(i)];
        return sum;
    };
    double inner0 = 0.0, moved = 0.0;
    int failedSteps = 0;
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        const int n = s.NodeCount();
        if (o.dt == 0.0) {
            SolverTestAccess::InstallHooks(s, &hooks);
            inner0 = innerWater(s);
        } else if ((int(o.StepStatus) & 2) != 0)
            ++failedSteps;
        moved += (std::fabs(o.vapourFlux[1] + o.liquidFlux[1])
                     + std::fabs(o.vapourFlux[std::size_t(n)] + o.liquidFlux[std::size_t(n)]))
            * o.dt;
    };
    auto s = h.Run();
    ASSERT_TRUE(s->Finished());
    ASSERT_EQ(s->NodeCount(), 19);
    const RunStatistics& st = h.stats;
    EXPECT_FALSE(st.diverged);
    EXPECT_EQ(failedSteps, 0) << "the sub-steps converge";
    EXPECT_GE(wholeSteps, steps);
    const double delivered = master.totalMoistureSource;
    EXPECT_NEAR(delivered, 100.0 * steps / 8760.0, 1e-3 * delivered) << "the source is delivered whole";
    const double tolerance = 1e-4 * (moved + delivered) + 1e-5;
    // The whole wall: storage change against the surfaces' fluxes and the delivered source.
    const double change = st.totalWaterCurrent - st.totalWaterInitial;
    EXPECT_NEAR(change, st.exteriorMoisture - st.interiorMoisture + delivered, tolerance);
    // Balance 1: the inner part's storage change, the water of its nodes.
    EXPECT_NEAR(st.initialInnerWater, inner0, 1e-12 * inner0);
    EXPECT_NEAR(st.finalInnerWater, innerWater(*s), 1e-12 * innerWater(*s));
    const double balance1 = st.finalInnerWater - st.initialInnerWater;
    // Balance 2: what crossed the first and the last inner face plus the source.
    const double balance2 = st.vapourFirstInnerFace + st.liquidFirstInnerFace - st.vapourLastInnerFace
        - st.liquidLastInnerFace + delivered;
    EXPECT_NEAR(balance1, balance2, tolerance);
}

// The source lines of the balance table, wherever the sources lie: in the outermost layer (the exterior
// surface node among their nodes), in the innermost one (the interior surface node), two sources sharing
// nodes, and a limited source that fills its nodes to the limit. Over three days of 1e-6 kg/(m² s) each:
// - each source's own total is what it delivered, and these add up to the delivered total;
// - the delivered total and the total cut back add up to what the sources asked for (all of it delivered
//   where no limit cuts and no node nears saturation);
// - the whole wall's water changes by what crossed the surfaces plus the delivered total, and its inner part
//   (Balance 1) by what crossed the first and last inner face plus what was delivered between them
//   (Balance 2).
TEST(WholeRun, SourceLinesAddUpAndBalanceWhereverTheSourcesLie)
{
    struct SourceAt {
        int first, last; // nodes
        double limit; // [kg/m³], 0 none
    };
    const struct Case {
        const char* name;
        std::vector<SourceAt> sources;
        bool cut; // a limit cuts the source back
    } cases[] = {
        { "outermost_layer", { { 2, 11, 0.0 } }, false },
        { "exterior_surface_node_only", { { 2, 2, 0.0 } }, false },
        { "innermost_layer", { { 18, 19, 0.0 } }, false },
        { "two_sources_sharing_nodes", { { 12, 15, 0.0 }, { 14, 17, 0.0 } }, false },
        { "limited_in_the_outermost_layer", { { 2, 11, 8.0 } }, true },
    };
    constexpr double rate = 1e-6; // [kg/(m² s)]
    constexpr int steps = 72;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.materials = { harness::Render(), harness::SolidBrick(), harness::Plaster() };
        SyntheticClimate climate;
        SourceWall(h, climate, steps);
        TSourceMaster master;
        h.master = &master;
        for (const SourceAt& at : c.sources) {
            TSourceDate load;
            load.kind = 1;
            load.type = 3; // a yearly load over every month
            load.firstElement = at.first;
            load.lastElement = at.last;
            load.limit = at.limit;
            load.moistureLoad = rate * 8760.0 * 3600.0 / 0.001;
            load.monthMask = "TTTTTTTTTTTT";
            h.sourceData.push_back(load);
        }
        double moved = 0.0;
        h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
            const std::size_t n = std::size_t(s.NodeCount());
            moved += (std::fabs(o.vapourFlux[1] + o.liquidFlux[1])
                         + std::fabs(o.vapourFlux[n] + o.liquidFlux[n]))
                * o.dt;
        };
        auto s = h.Run();
        ASSERT_TRUE(s->Finished());
        ASSERT_EQ(s->NodeCount(), 19);
        const RunStatistics& st = h.stats;
        EXPECT_FALSE(st.diverged);
        EXPECT_EQ(st.convergenceFailures, 0);

        const double asked = rate * steps * 3600.0 * double(c.sources.size());
        const double delivered = master.totalMoistureSource;
        const double cut = master.totalClippedMoistureSource;
        double ownLines = 0.0;
        for (const TLinSource& source : s->MoistureSources())
            ownLines += source.runTotal;
        EXPECT_NEAR(ownLines, delivered, 1e-9 * asked) << "the sources' own lines add up to the total";
        EXPECT_NEAR(delivered + cut, asked, 1e-9 * asked) << "delivered and cut back: what was asked";
        if (c.cut)
            EXPECT_GT(cut, 0.05 * asked) << "the limit cuts the source back";
        else
            EXPECT_NEAR(delivered, asked, 1e-4 * asked) << "nothing is cut back";

        const double tolerance = 1e-4 * (moved + delivered) + 1e-5;
        const double change = st.totalWaterCurrent - st.totalWaterInitial;
        EXPECT_NEAR(change, st.exteriorMoisture - st.interiorMoisture + delivered, tolerance)
            << "the whole wall: its surfaces and all the sources delivered";
        const double balance1 = st.finalInnerWater - st.initialInnerWater;
        const double balance2 = st.vapourFirstInnerFace + st.liquidFirstInnerFace - st.vapourLastInnerFace
            - st.liquidLastInnerFace + master.innerMoistureSource;
        EXPECT_NEAR(balance1, balance2, tolerance) << "the inner part: its faces and the sources within it";
        EXPECT_LE(master.innerMoistureSource, delivered + 1e-12);
    }
}

TEST(WholeRun, BoundariesEqualToTheInitialStateStayThereForAYear)
{
    struct Case {
        const char* name;
        double T, phi;
    } cases[] = { { "mild", 20.0, 0.5 }, { "cold and humid", 2.0, 0.9 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        harness::ThreeLayerWall(h, 12, 3);
        h.initial = [&](int, double, double& T, double& phi) {
            T = c.T;
            phi = c.phi;
        };
        h.boundary = [&](int k, StepBoundary& b) {
            if (k > 8760)
                return false;
            b = StepBoundary {};
            b.dt = 3600.0;
            b.exteriorTemperature = b.interiorTemperature = c.T;
            b.exteriorHumidity = b.interiorHumidity = c.phi;
            return true;
        };
        auto s = h.Run();
        ASSERT_EQ(h.steps, 8760);
        for (int i = 2; i <= s->NodeCount(); ++i) {
            EXPECT_NEAR(s->Temperature()[std::size_t(i)], c.T, 1e-9) << i;
            EXPECT_NEAR(s->Humidity()[std::size_t(i)], c.phi, 1e-9) << i;
        }
        EXPECT_NEAR(h.stats.totalWaterCurrent, h.stats.totalWaterInitial, 1e-9);
        EXPECT_NEAR(h.stats.exteriorMoisture, 0.0, 1e-9);
        EXPECT_EQ(h.stats.convergenceFailures, 0);
    }
}

// Temperatures and humidities at the end of two days of the synthetic climate (no rain), step length dt.
std::vector<double> CoupledProfile(double dt, int brickCells)
{
    Harness h;
    harness::ThreeLayerWall(h, brickCells, 4);
    h.numerics.increasedAccuracy = true;
    SyntheticClimate climate;
    climate.rain = false;
    const int perHour = int(std::lround(3600.0 / dt));
    h.boundary = [&, perHour](int k, StepBoundary& b) {
        if (k > 48 * perHour)
            return false;
        climate.Fill((k - 1) / perHour + 1, b); // hourly values held within the hour
        b.dt = dt;
        return true;
    };
    auto s = h.Run();
    std::vector<double> profile(s->Temperature().begin() + 2, s->Temperature().end() - 1);
    profile.insert(profile.end(), s->Humidity().begin() + 2, s->Humidity().end() - 1);
    return profile;
}

TEST(WholeRun, StepRefinementConvergesWithFirstOrder)
{
    const std::vector<double> reference = CoupledProfile(3600.0 / 32.0, 20);
    auto error = [&](double dt) {
        const std::vector<double> p = CoupledProfile(dt, 20);
        double e = 0.0;
        for (std::size_t k = 0; k < p.size() / 2; ++k) // temperatures
            e = std::max(e, std::fabs(p[k] - reference[k]));
        return e;
    };
    const double e1 = error(3600.0), e2 = error(1800.0), e3 = error(900.0);
    EXPECT_NEAR(std::log2(e1 / e2), 1.0, 0.3) << e1 << " " << e2 << " " << e3;
    EXPECT_NEAR(std::log2(e2 / e3), 1.0, 0.3) << e1 << " " << e2 << " " << e3;
}

TEST(WholeRun, TerminateReportsTheRunOnceWithClosedBalances)
{
    Harness h;
    harness::ThreeLayerWall(h, 20, 4);
    SyntheticClimate climate;
    h.boundary = [&](int k, StepBoundary& b) {
        climate.Fill(k, b);
        return true; // an endless climate: only terminate ends this run
    };
    h.pump = [&](TVELMCalc1D& s) {
        if (h.steps == 24 * 12)
            s.Terminate();
    };
    auto s = h.Run();
    EXPECT_EQ(h.steps, 24 * 12);
    EXPECT_EQ(h.finishedCalls, 1);
    EXPECT_FALSE(h.stats.diverged);
    const double change = h.stats.totalWaterCurrent - h.stats.totalWaterInitial;
    EXPECT_NEAR(change, h.stats.exteriorMoisture - h.stats.interiorMoisture, 0.02);
    ASSERT_EQ(h.stats.layerCurrent.size(), 4u);
    EXPECT_GT(h.stats.totalWaterMaximum, h.stats.totalWaterMinimum);
}

} // namespace
