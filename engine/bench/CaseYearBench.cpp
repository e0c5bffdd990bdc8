// SPDX-License-Identifier: MIT
// One year of a render-brick-plaster wall under a real weather file: the whole case run (set-up, climate
// connector, result files) against the bare solver fed the same values from memory, and the same run
// driven by the calculation window offscreen.
#include "BenchApplication.h"
#include "BenchCases.h"
#include "CaseRecording.h"
#include "StepTally.h"
#include "TCalculationForm.h"

#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using caserecording::BareCourses;
using caserecording::BareRun;
using caserecording::RecordCallbacks;
using caserecording::Recording;
using caserecording::Seconds;

constexpr int kRepetitions
    = 5; // the fastest counts: on a shared machine the slower ones measure the neighbours

using benchcases::CaseYear;
using benchcases::kWeatherFile;

// FNV-1a over the bytes of the node arrays: equal checksums mean bit-identical states.
uint64_t StateChecksum(const TVELMCalc1D& solver)
{
    uint64_t h = 1469598103934665603ull;
    for (const std::vector<double>* v : { &solver.Temperature(), &solver.Humidity(), &solver.WaterContent() })
        for (double d : *v) {
            unsigned char bytes[sizeof(double)];
            std::memcpy(bytes, &d, sizeof d);
            for (unsigned char c : bytes) {
                h ^= c;
                h *= 1099511628211ull;
            }
        }
    return h;
}

void BM_CaseYear(benchmark::State& state)
{
    BenchApplication("bench_case_year");
    const QString epw = QString::fromUtf8(kWeatherFile);
    if (!QFileInfo::exists(epw)) {
        std::printf("bench_case_year skipped: shared climate data not found: %s\n", kWeatherFile);
        state.SkipWithError("shared climate data not found");
        for (auto _ : state) { }
        return;
    }
    CaseYear bench(epw);
    if (!bench.module.Binding().IsLoaded()) {
        state.SkipWithError(bench.module.Binding().loadError.toStdString().c_str());
        for (auto _ : state) { }
        return;
    }

    // A first whole run records what the solver asks and where the time goes; the bare runs replay it.
    Recording recording;
    std::string failure;
    uint64_t wholeSum = 0, bareSum = 0, windowSum = 0;
    const auto runWhole = [&](bool record) {
        if (!bench.Check()) {
            failure = "input check: " + MessageInfo().Text().toStdString();
            return 0.0;
        }
        const auto start = std::chrono::steady_clock::now();
        TRechObjectNew run(*bench.variant, nullptr);
        if (record)
            RecordCallbacks(*run.Solver(), recording);
        if (!run.Start()) {
            failure = "start: " + run.ErrorText().toStdString();
            return 0.0;
        }
        if (record)
            recording.setupSeconds = Seconds(start);
        run.Resume();
        if (!run.Finished() || !run.Ok()) {
            failure = "run: " + run.ErrorText().toStdString();
            return 0.0;
        }
        wholeSum = StateChecksum(*run.Solver());
        return Seconds(start);
    };

    double whole = 1e300, bare = 1e300, windowed = 1e300;
    for (auto _ : state) {
        recording.totalSeconds = runWhole(true);
        for (int k = 0; k < kRepetitions && failure.empty(); ++k) {
            // Whole run: set-up, climate streams, course, profile and film files, statistics.
            const double seconds = runWhole(false);
            if (!failure.empty())
                break;
            whole = std::min(whole, seconds);
            // Bare: the solver alone over the same answers.
            {
                const auto start = std::chrono::steady_clock::now();
                const auto solver = BareRun(recording);
                bare = std::min(bare, Seconds(start));
                bareSum = StateChecksum(*solver);
            }
            // The whole run once more, inside the calculation window.
            if (!bench.Check()) {
                failure = "input check: " + MessageInfo().Text().toStdString();
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            TForm_RechnenTimer window(nullptr, *bench.variant);
            window.ShowModal();
            if (window.StartFailed() || !window.Run().Finished() || !window.Run().Ok()) {
                failure = "window: " + window.Run().ErrorText().toStdString();
                break;
            }
            windowSum = StateChecksum(*window.Run().Solver());
            windowed = std::min(windowed, Seconds(start));
        }
    }
    if (!failure.empty()) {
        std::printf("bench_case_year failed: %s\n", failure.c_str());
        state.SkipWithError(failure.c_str());
        return;
    }
    const double ratio = whole / bare;
    state.counters["whole_s"] = whole;
    state.counters["bare_s"] = bare;
    state.counters["ratio"] = ratio;
    state.counters["window_s"] = windowed;
    std::printf("one year of %s, %d steps, fastest of %d:\n", QFileInfo(epw).fileName().toUtf8().constData(),
        int(recording.boundaries.size()), kRepetitions);
    std::printf("  whole run (set-up, connector, V, P, F): %.3f s\n", whole);
    std::printf("  bare solver from memory:                %.3f s\n", bare);
    std::printf("  ratio whole / bare: %.3f (target at most 1.3)%s\n", ratio, ratio <= 1.3 ? "" : "  OVER");
    std::printf(
        "  whole run in the calculation window:    %.3f s (%.3f of bare)\n", windowed, windowed / bare);
    std::printf("  final states %s (whole %016llx, bare %016llx, window %016llx)\n",
        wholeSum == bareSum && wholeSum == windowSum ? "identical" : "DIFFER",
        static_cast<unsigned long long>(wholeSum), static_cast<unsigned long long>(bareSum),
        static_cast<unsigned long long>(windowSum));
    // The same year with the plain iteration: both stop on the same test, so the courses may differ only
    // within the iteration's tolerance (and where a step did not converge).
    {
        BareCourses accelerated, plainCourses;
        // Solves of the rain and the dry steps of the accelerated replay.
        benchtally::StepTally tally;
        accelerated.watch = [&](TVELMCalc1D& s, const StepOutput&, const StepBoundary&) { tally.Add(s); };
        const auto fast = BareRun(recording, false, &accelerated);
        const auto slow = BareRun(recording, true, &plainCourses);
        double dWater = 0.0, dT = 0.0;
        for (std::size_t k = 0; k < std::min(accelerated.water.size(), plainCourses.water.size()); ++k) {
            dWater = std::max(dWater, std::fabs(accelerated.water[k] - plainCourses.water[k]));
            dT = std::max(dT, std::fabs(accelerated.surfaceT[k] - plainCourses.surfaceT[k]));
        }
        const double steps = double(recording.boundaries.size());
        std::printf(
            "  solves per step %.2f accelerated, %.2f plain; convergence failures %d / %d; largest "
            "differences of the courses: total water %.3g kg/m2, exterior surface temperature %.3g K\n",
            double(fast->TotalSolves()) / steps, double(slow->TotalSolves()) / steps,
            fast->TotalConvergenceFailures(), slow->TotalConvergenceFailures(), dWater, dT);
        const benchtally::SolveTally &rain = tally.rain, &dry = tally.dry;
        std::printf(
            "  accelerated: %.2f solves per rain step over %d rain steps, at most %lld in a rain step (step "
            "%d), %d rain steps above 20; rain failures %d; %.2f solves per dry step, at most %lld "
            "(step %d), %d dry steps above 20\n",
            rain.PerStep(), rain.steps, rain.most, rain.mostStep, rain.over20, fast->TotalRainFailures(),
            dry.PerStep(), dry.most, dry.mostStep, dry.over20);
        state.counters["solves_per_step"] = double(fast->TotalSolves()) / steps;
        state.counters["most_rain_solves"] = double(rain.most);
    }
    const Recording& r = recording;
    std::printf(
        "  recording run %.3f s: set-up and start %.3f s, boundary callbacks %.3f s, output callbacks "
        "%.3f s, solver and film writer %.3f s\n",
        r.totalSeconds, r.setupSeconds, r.boundarySeconds, r.outputSeconds,
        r.totalSeconds - r.setupSeconds - r.boundarySeconds - r.outputSeconds);
}

BENCHMARK(BM_CaseYear)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
