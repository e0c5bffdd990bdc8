// SPDX-License-Identifier: MIT
// One simulated year of hourly steps of a render-brick-plaster wall under a synthetic climate.
#include "SyntheticClimate.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

struct YearResult {
    double seconds = 0.0;
    int steps = 0;
    long long iterations = 0; // coupled heat and moisture solves
    int convergenceFailures = 0;
    int rainFailures = 0;
};

YearResult RunYear()
{
    harness::Harness h;
    harness::ThreeLayerWall(h, 80, 10); // 100 elements: 10 render, 80 brick, 10 plaster
    harness::SyntheticClimate climate;
    h.boundary = [&](int k, StepBoundary& b) {
        if (k > 8760)
            return false;
        climate.Fill(k, b);
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    auto s = h.Run();
    YearResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.steps = h.steps;
    r.iterations = s->TotalSolves();
    r.convergenceFailures = h.stats.convergenceFailures;
    r.rainFailures = h.stats.rainFailures;
    return r;
}

void BM_SolverYear(benchmark::State& state)
{
    // The fastest of the repetitions: on a shared machine the slower ones measure the neighbours.
    YearResult last;
    double fastest = 1e300;
    for (auto _ : state) {
        last = RunYear();
        fastest = std::min(fastest, last.seconds);
        benchmark::DoNotOptimize(last.iterations);
    }
    last.seconds = fastest;
    state.counters["s_per_year"] = last.seconds;
    state.counters["solves"] = double(last.iterations);
    state.counters["solves_per_step"] = double(last.iterations) / last.steps;
    state.counters["conv_failures"] = last.convergenceFailures;
    state.counters["rain_failures"] = last.rainFailures;
    std::printf("one simulated year: %.3f s, %d steps, %lld solves (%.2f per step), %d convergence failures, "
                "%d rain failures\n",
        last.seconds, last.steps, last.iterations, double(last.iterations) / last.steps,
        last.convergenceFailures, last.rainFailures);
}

BENCHMARK(BM_SolverYear)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
