// SPDX-License-Identifier: MIT
// Solver frame: pseudo-thread (suspend, resume, terminate), run end, output callbacks and the film writer.
#include "SolverHarness.h"

#include <gtest/gtest.h>
#include <sstream>

using harness::Harness;
using harness::Material;

namespace {

// A small wall with hourly steps; the run ends after `count` steps.
void Small(Harness& h, int count)
{
    h.materials = { Material::Conductor(0.8, 1800.0, 850.0) };
    // One layer 0.1 m thick in 8 cells of 12.5 mm, made of material 1: the index counts from one
    // into the list above.
    h.layers = { { 0.1, 8, 1 } };
    // `count` is captured by value because the harness keeps the lambda after this function has
    // returned.
    h.boundary = [count](int k, StepBoundary& b) {
        // Steps count from 1 and false ends the run, so a count of 0 refuses the first step and
        // leaves a run with the initial output alone.
        if (k > count)
            return false;
        // Resetting the whole structure gives the fields not set below their defaults, whatever
        // the caller passed in.
        b = StepBoundary {};
        b.dt = 3600.0;
        b.exteriorTemperature = 0.0;
        b.exteriorHumidity = 0.8;
        return true;
    };
}

TEST(SolverFrame, ImmediateEndGivesInitialOutputAndStatistics)
{
    Harness h;
    Small(h, 0);
    std::vector<double> dts;
    h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool&, bool&) { dts.push_back(o.dt); };
    auto s = h.Run();
    EXPECT_TRUE(s->Finished());
    // The initial state is reported with a step length of 0. A single entry therefore proves that
    // it was written once and that no step followed.
    EXPECT_EQ(dts, std::vector<double> { 0.0 });
    EXPECT_EQ(h.finishedCalls, 1);
    EXPECT_EQ(h.steps, 0);
    EXPECT_FALSE(h.stats.diverged);
    EXPECT_DOUBLE_EQ(h.stats.totalWaterCurrent, h.stats.totalWaterInitial);
}

TEST(SolverFrame, SuspendAndResumeContinueWithTheNextStep)
{
    Harness h;
    Small(h, 6);
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        // The check on dt skips the initial output. On resuming, the step count has moved past 2,
        // so the run is not suspended a second time.
        if (o.dt > 0.0 && h.steps == 2)
            s.Suspend();
    };
    auto s = h.Start();
    s->Resume();
    EXPECT_EQ(h.steps, 2); // the step completed, its output was written, and the loop returned
    // The initial output plus one for each of the two steps.
    EXPECT_EQ(h.outputs, 3);
    EXPECT_TRUE(s->GetSuspended());
    EXPECT_FALSE(s->Finished());
    s->Resume();
    EXPECT_EQ(h.steps, 6);
    EXPECT_EQ(h.outputs, 7);
    EXPECT_EQ(h.finishedCalls, 1);
}

TEST(SolverFrame, TerminateWhileSuspendedFinishesWithoutAnotherStep)
{
    Harness h;
    Small(h, 6);
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        if (o.dt > 0.0 && h.steps == 3)
            s.Suspend();
    };
    auto s = h.Start();
    s->Resume();
    ASSERT_EQ(h.steps, 3);
    // No Resume follows: Terminate itself has to bring a suspended run to its end and report it.
    s->Terminate();
    EXPECT_EQ(h.steps, 3);
    EXPECT_EQ(h.finishedCalls, 1);
    EXPECT_TRUE(s->Finished());
    // Further calls change nothing: the run ended once.
    s->Terminate();
    s->Resume();
    EXPECT_EQ(h.finishedCalls, 1);
    EXPECT_EQ(h.steps, 3);
}

// The action runs in the message pump, while the outer Resume is still on the stack. A Suspend,
// Resume or Terminate made there may only change what that outer loop does next; it must not start
// a second loop inside it.
TEST(SolverFrame, HostActionsFromTheMessagePumpEndTheRunOnce)
{
    struct Case {
        const char* name;
        std::function<void(TVELMCalc1D&)> action; // at the pump after step 2
        int steps; // steps of the run
        bool suspendedAfter; // Resume returned with the run suspended
    } cases[] = {
        { "suspend, then resume",
            [](TVELMCalc1D& s) {
                s.Suspend();
                s.Resume();
            },
            5, false },
        { "suspend, then terminate",
            [](TVELMCalc1D& s) {
                s.Suspend();
                s.Terminate();
            },
            2, false },
        { "terminate", [](TVELMCalc1D& s) { s.Terminate(); }, 2, false },
        { "suspend", [](TVELMCalc1D& s) { s.Suspend(); }, 2, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Small(h, 5);
        // Counts the host callbacks currently on the stack. The action below holds it at 1, so a
        // boundary or step callback reached from within the action would raise the maximum to 2.
        int depth = 0, maxDepth = 0;
        // A copy of the boundary set by Small, taken before it is replaced; the wrapper below
        // would otherwise call itself.
        auto inner = h.boundary;
        h.boundary = [&](int k, StepBoundary& b) {
            maxDepth = std::max(maxDepth, ++depth);
            const bool r = inner(k, b);
            --depth;
            return r;
        };
        h.stepDone = [&](TVELMCalc1D&, const StepOutput&, bool&, bool&) {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            --depth;
        };
        h.pump = [&](TVELMCalc1D& s) {
            // The Finished check keeps the action from running again on an ended run, where the
            // step count still stands at 2.
            if (h.steps == 2 && !s.Finished()) {
                ++depth;
                c.action(s);
                --depth;
            }
        };
        auto s = h.Start();
        s->Resume();
        EXPECT_EQ(h.steps, c.steps);
        // A suspended run has not ended, so its end is not reported yet.
        EXPECT_EQ(h.finishedCalls, c.suspendedAfter ? 0 : 1);
        EXPECT_EQ(s->GetSuspended(), c.suspendedAfter);
        EXPECT_EQ(maxDepth, 1) << "the time loop was entered again from inside a step";
        EXPECT_EQ(h.outputs, c.steps + 1);
    }
}

TEST(SolverFrame, StopFromTheStepCallbackEndsTheRun)
{
    Harness h;
    Small(h, 10);
    // Assigned on each call, so it stays false for the initial output and steps 1 to 3. Step 4
    // still completes and counts before the run ends.
    h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool& stop, bool&) { stop = h.steps == 4; };
    auto s = h.Run();
    EXPECT_EQ(h.steps, 4);
    EXPECT_EQ(h.finishedCalls, 1);
    EXPECT_TRUE(s->Finished());
    EXPECT_FALSE(h.stats.diverged);
}

TEST(SolverFrame, ResumeBeforeInitialiseOnlyPreparesTheRun)
{
    Harness h;
    Small(h, 3);
    // Built directly, without the harness's Start, so that the first Resume meets a solver that
    // has not been initialised. That call writes the initial output and returns suspended; the
    // second one runs the steps.
    TVELMCalc1D s(true, h.Callbacks());
    s.Resume();
    EXPECT_TRUE(s.Initialised());
    EXPECT_TRUE(s.GetSuspended());
    EXPECT_EQ(h.steps, 0);
    EXPECT_EQ(h.outputs, 1);
    s.Resume();
    EXPECT_EQ(h.steps, 3);
    EXPECT_EQ(h.finishedCalls, 1);
}

TEST(SolverFrame, HumidityAboveSaturationIsReportedAsOne)
{
    Harness h;
    Small(h, 1);
    h.initial = [](int, double, double& T, double& phi) {
        T = 20.0;
        phi = 1.005;
    };
    double largest = 0.0;
    h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool&, bool&) {
        // Starts at the exterior surface node, index 2, and leaves out the last entry. The maximum
        // covers the initial output as well as the step.
        for (std::size_t i = 2; i + 1 < o.humidity.size(); ++i)
            largest = std::max(largest, o.humidity[i]);
    };
    auto s = h.Run();
    EXPECT_DOUBLE_EQ(largest, 1.0);
    // Only the reported value is capped: the solver's own state stays above 1 after the step.
    EXPECT_GT(s->Humidity()[3], 1.0);
}

TEST(SolverFrame, CallbackExceptionReachesTheHost)
{
    Harness h;
    Small(h, 5);
    h.stepDone = [&](TVELMCalc1D&, const StepOutput& o, bool&, bool&) {
        if (h.steps == 2)
            throw std::runtime_error("host failure");
    };
    auto s = h.Start();
    // The exception thrown in the step callback has to pass through the time loop to the caller of
    // Resume.
    EXPECT_THROW(s->Resume(), std::runtime_error);
    // The pseudo-thread is usable afterwards: a terminate finishes the run once.
    s->Suspend();
    s->Terminate();
    EXPECT_EQ(h.finishedCalls, 1);
}

TEST(SolverFrame, InvalidStepValuesAreRefused)
{
    struct Case {
        const char* name;
        // Each case spoils one value and keeps the other valid, so the refusal can be traced to
        // that value.
        double dt, pressure;
    } cases[] = { { "zero step", 0.0, 101325.0 }, { "negative step", -5.0, 101325.0 },
        { "no pressure", 3600.0, 0.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Small(h, 2);
        h.boundary = [&](int k, StepBoundary& b) {
            b = StepBoundary {};
            b.dt = c.dt;
            b.airPressure = c.pressure;
            // True for the first step, so its values reach the solver; false would end the run
            // normally and nothing would be thrown.
            return k <= 2;
        };
        auto s = h.Start();
        EXPECT_THROW(s->Resume(), SolverError);
    }
}

TEST(SolverFrame, FilmWriterReceivesEveryWrittenStep)
{
    auto runWith = [](int steps, uint8_t kind) {
        Harness h;
        Small(h, steps);
        // The writer settings take a bare pointer. The shared pointer captured by the callback
        // keeps the stream alive for as long as the callback exists.
        auto film = std::make_shared<std::ostringstream>();
        auto cb = h.Callbacks();
        cb.OnCreateWriter = [film, kind](TVELMCalc1D&, WriterSettings& w) {
            w.kind = kind;
            w.stream = film.get();
            w.caseName = "frame test";
        };
        TVELMCalc1D s(true, cb);
        s.Initialize();
        s.Resume();
        EXPECT_TRUE(s.Finished());
        EXPECT_EQ(s.Writer(), nullptr); // finished and freed with the run
        // Read after the run has freed its writer, so the text includes whatever was written at
        // the end.
        return film->str();
    };
    for (uint8_t kind : { uint8_t(1), uint8_t(2), uint8_t(3) }) {
        SCOPED_TRACE(int(kind));
        // A run without steps must already leave some output, and five steps must add to it; this
        // holds for all three kinds.
        const std::string none = runWith(0, kind), some = runWith(5, kind);
        EXPECT_FALSE(none.empty());
        EXPECT_GT(some.size(), none.size());
    }
    EXPECT_NE(runWith(1, 2).find("@VELM-SOFT:VELMSIMULATION VERSION:"), std::string::npos);

    Harness h;
    Small(h, 1);
    auto cb = h.Callbacks();
    // A kind outside the three used above is refused while initialising, before any step.
    cb.OnCreateWriter = [](TVELMCalc1D&, WriterSettings& w) { w.kind = 7; };
    TVELMCalc1D s(true, cb);
    EXPECT_THROW(s.Initialize(), SolverError);
}

} // namespace

namespace {

TEST(SolverFrame, SnapshotRestartsEveryStepFromTheLastWrittenOne)
{
    // With a snapshot kept and no step written, every step starts again from the initial state
    // (heat only: no vapour flux of a former step carries over into the latent heat term).
    auto finalTemperature = [](int steps, bool snapshot) {
        Harness h;
        Small(h, steps);
        h.numerics.moistureTransport = false;
        // Accepts the initial output for writing and declines every step, so the last written
        // state remains the initial one.
        h.stepDone = [](TVELMCalc1D&, const StepOutput& o, bool&, bool& write) { write = o.dt == 0.0; };
        TVELMCalc1D s(true, h.Callbacks(), snapshot);
        s.Initialize();
        s.Resume();
        return s.Temperature()[3];
    };
    // The boundary is the same in every step. Five steps that each restart from the initial state
    // therefore end where a single step does.
    EXPECT_DOUBLE_EQ(finalTemperature(5, true), finalTemperature(1, true));
    // The counter-check: without the snapshot the steps build on one another, so the wall goes on
    // changing after the first.
    EXPECT_NE(finalTemperature(5, false), finalTemperature(1, false));
}

} // namespace
