// SPDX-License-Identifier: MIT
// One simulated year of hourly steps of a render-brick-plaster wall under a synthetic climate.
#include "SyntheticClimate.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// FNV-1a over the bytes of a run's arrays: equal checksums mean bit-identical results.
struct Checksum {
    uint64_t h = 1469598103934665603ull;
    void Add(const std::vector<double>& v)
    {
        for (double d : v) {
            unsigned char bytes[sizeof(double)];
            std::memcpy(bytes, &d, sizeof d);
            for (unsigned char c : bytes) {
                h ^= c;
                h *= 1099511628211ull;
            }
        }
    }
};

struct YearResult {
    double seconds = 0.0;
    int steps = 0;
    long long iterations = 0; // coupled heat and moisture solves
    int convergenceFailures = 0;
    int rainFailures = 0;
    RunStatistics stats;
    uint64_t stateSum = 0; // temperature, humidity and water content of every node at the end
    uint64_t fluxSum = 0; // heat, vapour and liquid flux of every face in the last step
    double surfaceT = 0.0, surfacePhi = 0.0, interiorT = 0.0, interiorPhi = 0.0; // nodes 2 and N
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
    r.stats = h.stats;
    Checksum state, flux;
    state.Add(s->Temperature());
    state.Add(s->Humidity());
    state.Add(s->WaterContent());
    flux.Add(s->HeatFlux());
    flux.Add(s->VapourFlux());
    flux.Add(s->LiquidFlux());
    r.stateSum = state.h;
    r.fluxSum = flux.h;
    const std::size_t n = std::size_t(s->NodeCount());
    r.surfaceT = s->Temperature()[2];
    r.surfacePhi = s->Humidity()[2];
    r.interiorT = s->Temperature()[n];
    r.interiorPhi = s->Humidity()[n];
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
    // The results, so that a change of the numerics shows how far they move (and a pure reshaping that they
    // do not move at all).
    const RunStatistics& s = last.stats;
    std::printf("final state: surface node %.6f degC %.6f, interior node %.6f degC %.6f\n", last.surfaceT,
        last.surfacePhi, last.interiorT, last.interiorPhi);
    std::printf("total water [kg/m2]: initial %.6f final %.6f min %.6f max %.6f\n", s.totalWaterInitial,
        s.totalWaterCurrent, s.totalWaterMinimum, s.totalWaterMaximum);
    std::printf(
        "moisture through surfaces [kg/m2]: exterior %.6f interior %.6f; inner faces vapour %.6f/%.6f "
        "liquid %.6f/%.6f\n",
        s.exteriorMoisture, s.interiorMoisture, s.vapourFirstInnerFace, s.vapourLastInnerFace,
        s.liquidFirstInnerFace, s.liquidLastInnerFace);
    std::printf("heat through surfaces [MJ/m2]: exterior %.6f interior %.6f\n", s.exteriorHeat * 1e-6,
        s.interiorHeat * 1e-6);
    std::printf("checksums: state %016llx fluxes %016llx\n", static_cast<unsigned long long>(last.stateSum),
        static_cast<unsigned long long>(last.fluxSum));
}

BENCHMARK(BM_SolverYear)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
