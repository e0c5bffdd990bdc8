// SPDX-License-Identifier: MIT
// The shipped projects under the real Aachen weather file with driving rain: the rendered brick wall of
// examples/wall from 1 October (the autumn rain brings its render to free saturation) and the catalogue
// example of examples/aachen over its own year. Each case is run once as a whole (set-up, climate
// connector) and recorded; the bare solver then replays it with the accelerated and with the plain
// iteration: solves per step on dry and rain steps (as the solver took them), convergence failures, steps
// taken again in sub-steps, the moisture balance and the time.
#include "BenchApplication.h"
#include "BenchCases.h"
#include "CaseRecording.h"
#include "StepTally.h"

#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

// What a bare replay of a case gives.
struct Replay {
    double seconds = 0;
    benchtally::StepTally tally; // solves of the rain and the dry steps
    int failures = 0, rainFailures = 0;
    int subStepCalls = 0; // Iterate calls of sub-steps
    double residual = 0; // [kg/m²] change of the stored water less what entered through the surfaces
    double surfaceWaterMax = 0; // [kg/m³] exterior surface node
};

Replay ReplayCase(const caserecording::Recording& recording, bool plain)
{
    Replay r;
    SolverTestHooks hooks;
    hooks.beforeIterate = [&r](TVELMCalc1D& s) {
        if (s.Dt() < s.Boundary().dt)
            ++r.subStepCalls;
    };
    caserecording::BareCourses courses;
    courses.hooks = &hooks;
    courses.watch = [&](TVELMCalc1D& s, const StepOutput& o, const StepBoundary&) {
        r.tally.Add(s);
        r.surfaceWaterMax = std::max(r.surfaceWaterMax, o.waterContent[2]);
    };
    const auto start = std::chrono::steady_clock::now();
    const auto solver = caserecording::BareRun(recording, plain, &courses);
    r.seconds = caserecording::Seconds(start);
    const RunStatistics& st = solver->LastStatistics();
    r.failures = st.convergenceFailures;
    r.rainFailures = st.rainFailures;
    r.residual = st.totalWaterCurrent - st.totalWaterInitial
        - (st.exteriorMoisture - st.interiorMoisture + st.moistureSourceTotal);
    return r;
}

// Opens `project` (relative to the examples folder), puts the Aachen weather file outside with the EN 15026
// interior derived from it, starts on `month`/`day` of the project's year when month > 0, records a whole
// run and replays it.
void RunRealCase(benchmark::State& state, const char* project, int month, int day)
{
    BenchApplication("bench_real_wall_year");
    if (!benchcases::WeatherFileFound()) {
        state.SkipWithError("shared climate data not found");
        for (auto _ : state) { }
        return;
    }
    benchcases::ExampleCase c;
    std::string error;
    TVariante_LSR* const variant = c.Open(project, month, day, error);
    if (!variant) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) { }
        return;
    }
    caserecording::Recording recording;
    Replay fast, slow;
    for (auto _ : state) {
        TRechObjectNew run(*variant, nullptr);
        caserecording::RecordCallbacks(*run.Solver(), recording);
        if (!run.Start()) {
            state.SkipWithError(("start: " + run.ErrorText().toStdString()).c_str());
            return;
        }
        run.Resume();
        fast = ReplayCase(recording, false);
        slow = ReplayCase(recording, true);
    }
    auto print = [](const char* name, const Replay& r) {
        const benchtally::SolveTally &rain = r.tally.rain, &dry = r.tally.dry;
        std::printf(
            "  %s: %.3f s, %.2f solves per step (dry %.2f, rain %.2f over %d rain steps, at most %lld in a "
            "rain step (step %d), %d rain steps above 20), convergence failures %d, rain failures %d, "
            "sub-step iterations %d, balance residual %.3g kg/m2, surface node at most %.2f kg/m3; dry "
            "steps at most %lld solves (step %d), %d above 20\n",
            name, r.seconds, r.tally.PerStep(), dry.PerStep(), rain.PerStep(), rain.steps, rain.most,
            rain.mostStep, rain.over20, r.failures, r.rainFailures, r.subStepCalls, r.residual,
            r.surfaceWaterMax, dry.most, dry.mostStep, dry.over20);
    };
    std::printf("%s under %s%s, %zu steps:\n", project,
        QFileInfo(QString::fromUtf8(benchcases::kWeatherFile)).fileName().toUtf8().constData(),
        month > 0 ? " from 1 October" : "", recording.boundaries.size());
    print("accelerated", fast);
    print("plain      ", slow);
    state.counters["solves_per_step"] = fast.tally.PerStep();
    state.counters["conv_failures"] = fast.failures;
    state.counters["most_rain_solves"] = double(fast.tally.rain.most);
    state.counters["s_per_year"] = fast.seconds;
}

void BM_RenderedBrickWallFromOctober(benchmark::State& state)
{
    RunRealCase(state, "wall/wall.v5p", 10, 1);
}
void BM_CatalogueExample(benchmark::State& state)
{
    RunRealCase(state, "aachen/aachen.v5p", 0, 0);
}

BENCHMARK(BM_RenderedBrickWallFromOctober)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CatalogueExample)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
