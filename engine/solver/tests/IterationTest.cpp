// SPDX-License-Identifier: MIT
// Coupled iteration limits, adaptive sub-steps (refine, give up, restore) and divergence detection.
#include "SolverHarness.h"
#include "SolverTestAccess.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using harness::Harness;
using harness::Material;

namespace {

TEST(StepControl, FactorSequences)
{
    struct Case {
        const char* name;
        int steps, stages;
        std::vector<int> failAt; // indices of sub-steps (0-based, in order) that fail
        std::vector<double> expected; // factors until 1
        std::vector<bool> refined; // Refine result at each failure
    } cases[] = {
        { "steps 3, no failure", 3, 1, {}, { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 }, {} },
        { "steps 3, stages 1, second fails", 3, 1, { 1 }, { 1.0 / 3, 1.0 / 3 }, { false } },
        { "steps 3, stages 2, second fails", 3, 2, { 1 },
            { 1.0 / 3, 1.0 / 3, 1.0 / 9, 1.0 / 9, 1.0 / 9, 1.0 / 3, 1.0 }, { true } },
        { "steps 2, stages 3, two fail", 2, 3, { 0, 1 }, { 0.5, 0.25, 0.125, 0.125, 0.25, 0.5, 1.0 },
            { true, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TATSC atsc(c.steps, c.stages);
        ASSERT_TRUE(atsc.Start());
        std::vector<double> got;
        std::vector<bool> refined;
        double sum = 0.0;
        for (int k = 0; k < 50; ++k) {
            const double f = atsc.NextFactor();
            got.push_back(f);
            if (f == 1.0)
                break;
            if (std::find(c.failAt.begin(), c.failAt.end(), k) != c.failAt.end()) {
                refined.push_back(atsc.Refine());
                if (!refined.back())
                    break;
            } else {
                sum += f;
            }
        }
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_DOUBLE_EQ(got[k], c.expected[k]) << k;
        EXPECT_EQ(refined, c.refined);
        if (got.back() == 1.0) {
            EXPECT_NEAR(sum, 1.0, 1e-15); // the sub-steps add up to the whole step
        }
        EXPECT_EQ(atsc.level, 0);
    }
    TATSC inactive(1, 2);
    EXPECT_THROW(
        try { inactive.Start(); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ATSC not Active");
            throw;
        },
        std::runtime_error);
}

// A small heat-only wall whose iteration can be disturbed from the test.
struct DisturbedRun {
    Harness h;
    std::unique_ptr<TVELMCalc1D> s;
    std::vector<double> stepDts; // dt of every Iterate call
    std::vector<int> failures; // convergence failures of every Iterate call
    std::vector<std::vector<double>> resultsOfCalls;
    SolverTestHooks hooks;

    DisturbedRun(int steps, int stages, int stepCount = 3)
    {
        h.numerics.moistureTransport = false;
        h.numerics.adaptiveStepControl = stages > 0;
        h.numerics.stepsPerLevel = steps;
        h.numerics.maxStageCount = stages;
        h.materials = { Material::Conductor(1.0, 1000.0, 1000.0) };
        h.layers = { { 0.1, 6, 1 } };
        h.initial = [](int, double, double& T, double& phi) {
            T = 0.0;
            phi = 0.0;
        };
        h.boundary = [stepCount](int k, StepBoundary& b) {
            if (k > stepCount)
                return false;
            b = StepBoundary {};
            b.dt = 3600.0;
            b.exteriorTemperature = 10.0;
            b.interiorTemperature = 20.0;
            return true;
        };
        s = h.Start();
        SolverTestAccess::InstallHooks(*s, &hooks);
        hooks.beforeIterate = [this](TVELMCalc1D& sv) { stepDts.push_back(sv.Dt()); };
        hooks.afterIterate = [this](TVELMCalc1D& sv) {
            failures.push_back(sv.ConvergenceFailuresOfCall());
            resultsOfCalls.push_back(sv.Temperature());
        };
    }
    // Shakes the temperatures by `amount` before every heat solve of the Iterate calls for which fail(k)
    // holds.
    void Disturb(double amount, std::function<bool(std::size_t call)> fail)
    {
        hooks.afterCoefficients = [this, amount, fail](TVELMCalc1D& sv) {
            if (!fail(stepDts.size() - 1))
                return;
            auto& T = SolverTestAccess::Temperature(sv);
            for (int i = 2; i <= sv.NodeCount(); ++i)
                T[std::size_t(i)] += amount;
        };
    }
};

TEST(CoupledIteration, IterationLimitRules)
{
    // A step that leaves at the iteration limit has not met the tolerance: it is a convergence failure
    // whatever the size of its last change, and with the step control on it is split into sub-steps.
    struct Case {
        const char* name;
        double disturbance; // the measure is 0.01 × this without moisture transport
        bool retried;
    } cases[] = {
        { "limit with a small change: no retry", 0.02, false },
        { "limit above 50 tolerance: retry", 0.07, true },
        { "limit with a large change: retry", 0.5, true },
    };
    long long solvesWithoutRetry = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisturbedRun r(0, 0, 1);
        r.Disturb(c.disturbance, [](std::size_t) { return true; });
        r.s->Resume();
        ASSERT_TRUE(r.s->Finished());
        EXPECT_EQ(r.h.stats.convergenceFailures, 1);
        EXPECT_FALSE(r.h.stats.diverged);
        EXPECT_NEAR(r.s->LargestTemperatureChange(), 0.01 * c.disturbance, 1e-9); // scaled by r_T = 0.01
        if (!c.retried)
            solvesWithoutRetry = r.s->TotalSolves();
        else
            EXPECT_GT(r.s->TotalSolves(), solvesWithoutRetry);

        DisturbedRun split(3, 1, 1);
        split.Disturb(c.disturbance, [](std::size_t) { return true; });
        split.s->Resume();
        ASSERT_GE(split.stepDts.size(), 2u);
        EXPECT_DOUBLE_EQ(split.stepDts[1], 1200.0); // the failed step was taken again in thirds
        EXPECT_EQ(split.h.stats.convergenceFailures, 1); // and failed again: the control gave up
    }
}

TEST(AdaptiveSubSteps, FailingStepIsRefinedAndConverges)
{
    DisturbedRun r(2, 3, 1);
    // The whole step, the first sub-step at level 1 and the first at level 2 fail.
    r.Disturb(0.5, [](std::size_t call) { return call <= 2; });
    double statusSeen = -1.0;
    r.h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool&, bool&) {
        if (o.dt > 0.0)
            statusSeen = o.StepStatus;
    };
    r.s->Resume();
    const std::vector<double> expected = { 3600.0, 1800.0, 900.0, 450.0, 450.0, 900.0, 1800.0 };
    EXPECT_EQ(r.stepDts, expected);
    EXPECT_EQ(r.h.stats.convergenceFailures, 0);
    EXPECT_EQ(statusSeen, 0.0);
    EXPECT_DOUBLE_EQ(r.s->Dt(), 3600.0); // the output shows one step of the whole length
}

TEST(AdaptiveSubSteps, DeepestLevelFailingRestoresTheFirstResult)
{
    DisturbedRun r(3, 1, 1);
    r.Disturb(0.5, [](std::size_t) { return true; });
    std::vector<double> output;
    double statusSeen = -1.0;
    r.h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool&, bool&) {
        if (o.dt > 0.0) {
            output.assign(o.temperature.begin(), o.temperature.end());
            statusSeen = o.StepStatus;
        }
    };
    r.s->Resume();
    ASSERT_EQ(r.stepDts.size(), 2u); // the whole step, then the first sub-step fails and the control gives up
    EXPECT_DOUBLE_EQ(r.stepDts[1], 1200.0);
    EXPECT_EQ(r.h.stats.convergenceFailures, 1);
    EXPECT_EQ(statusSeen, 2.0);
    ASSERT_EQ(output.size(), r.resultsOfCalls[0].size());
    for (std::size_t i = 2; i + 1 < output.size(); ++i)
        EXPECT_DOUBLE_EQ(output[i], r.resultsOfCalls[0][i]) << i;
}

TEST(AdaptiveSubSteps, StepCountOfOneEndsTheRunWithAnError)
{
    DisturbedRun r(1, 2, 1);
    r.Disturb(0.5, [](std::size_t) { return true; });
    EXPECT_THROW(r.s->Resume(), std::runtime_error);
}

TEST(CoupledIteration, NonFiniteStateIsDivergence)
{
    struct Case {
        const char* name;
        bool moisture;
        std::function<void(TVELMCalc1D&)> spoil;
    } cases[] = {
        { "NaN face conductivity", false,
            [](TVELMCalc1D& s) {
                SolverTestAccess::FaceConductivity(s)[3] = std::numeric_limits<double>::quiet_NaN();
            } },
        { "infinite temperature", false,
            [](TVELMCalc1D& s) {
                SolverTestAccess::Temperature(s)[4] = std::numeric_limits<double>::infinity();
            } },
        { "NaN humidity", true,
            [](TVELMCalc1D& s) {
                SolverTestAccess::Humidity(s)[5] = std::numeric_limits<double>::quiet_NaN();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.numerics.moistureTransport = c.moisture;
        h.materials = { Material::Conductor(1.0, 1000.0, 1000.0) };
        h.layers = { { 0.1, 6, 1 } };
        h.boundary = [](int k, StepBoundary& b) {
            if (k > 10)
                return false;
            b = StepBoundary {};
            b.dt = 3600.0;
            return true;
        };
        std::vector<double> outputTimes;
        h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool&, bool&) { outputTimes.push_back(o.dt); };
        auto s = h.Start();
        SolverTestHooks hooks;
        SolverTestAccess::InstallHooks(*s, &hooks);
        hooks.afterCoefficients = [&](TVELMCalc1D& sv) {
            if (h.steps == 3)
                c.spoil(sv);
        };
        s->Resume();
        EXPECT_TRUE(s->Finished());
        EXPECT_EQ(h.finishedCalls, 1);
        EXPECT_TRUE(h.stats.diverged);
        EXPECT_EQ(h.steps, 3); // the run ended at the diverging step
        EXPECT_EQ(outputTimes.size(), 3u); // time 0 and the two good steps; none for the diverged one
    }
}

TEST(CoupledIteration, ANonFiniteValueAtAnyNodeIsDivergence)
{
    // The largest change of a solve is gathered over groups of nodes: a non-finite value is found wherever
    // it stands, first, last or in between.
    for (const bool humidity : { false, true })
        for (int node = 2; node <= 8; ++node) {
            SCOPED_TRACE(
                std::string(humidity ? "humidity" : "temperature") + " at node " + std::to_string(node));
            Harness h;
            // One transport at a time: the spoiled value then reaches only the change of its own solve.
            h.numerics.moistureTransport = humidity;
            h.numerics.heatTransport = !humidity;
            h.materials = { Material::Conductor(1.0, 1000.0, 1000.0) };
            h.layers = { { 0.1, 7, 1 } }; // nodes 2..8
            h.boundary = [](int k, StepBoundary& b) {
                if (k > 5)
                    return false;
                b = StepBoundary {};
                b.dt = 3600.0;
                return true;
            };
            auto s = h.Start();
            ASSERT_EQ(s->NodeCount(), 8);
            SolverTestHooks hooks;
            SolverTestAccess::InstallHooks(*s, &hooks);
            hooks.afterCoefficients = [&](TVELMCalc1D& sv) {
                if (h.steps != 2)
                    return;
                if (humidity)
                    SolverTestAccess::Humidity(sv)[std::size_t(node)]
                        = std::numeric_limits<double>::quiet_NaN();
                else
                    SolverTestAccess::Temperature(sv)[std::size_t(node)]
                        = std::numeric_limits<double>::infinity();
            };
            s->Resume();
            EXPECT_TRUE(h.stats.diverged);
            EXPECT_EQ(h.steps, 2);
        }
}

} // namespace
