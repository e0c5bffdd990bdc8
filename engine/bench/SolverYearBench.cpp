// SPDX-License-Identifier: MIT
// One simulated year of hourly steps of a render-brick-plaster wall under a synthetic climate.
#include "StepTally.h"
#include "SyntheticClimate.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
    double cpuSeconds = 0.0; // of this thread: the time the neighbours on a shared machine leave out
    int nodes = 0; // the unknown nodes 2..N, each solved for in every solve
    int steps = 0;
    long long iterations = 0; // coupled heat and moisture solves
    int convergenceFailures = 0;
    int rainFailures = 0;
    RunStatistics stats;
    uint64_t stateSum = 0; // temperature, humidity and water content of every node at the end
    uint64_t fluxSum = 0; // heat, vapour and liquid flux of every face in the last step
    double surfaceT = 0.0, surfacePhi = 0.0, interiorT = 0.0, interiorPhi = 0.0; // nodes 2 and N
    std::vector<double> waterCourse, surfaceTCourse; // after every step [kg/m²], [°C]
    benchtally::StepTally tally; // solves of the steps the solver took rain in (Raining) and the dry ones
};

// CPU time of the calling thread [s].
double ThreadSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// One year; `plain` runs the coupled iteration without its acceleration.
YearResult RunYear(bool plain)
{
    harness::Harness h;
    harness::ThreeLayerWall(h, 80, 10); // 100 elements: 10 render, 80 brick, 10 plaster
    h.numerics.plainIteration = plain;
    harness::SyntheticClimate climate;
    YearResult r;
    r.waterCourse.reserve(8760);
    r.surfaceTCourse.reserve(8760);
    h.boundary = [&](int k, StepBoundary& b) {
        if (k > 8760)
            return false;
        climate.Fill(k, b);
        return true;
    };
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        if (o.dt == 0.0)
            return;
        r.waterCourse.push_back(o.totalWaterContent);
        r.surfaceTCourse.push_back(o.temperature[2]);
        r.tally.Add(s);
    };
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    auto s = h.Run();
    r.cpuSeconds = ThreadSeconds() - cpuStart;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.nodes = s->NodeCount() - 1;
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

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double d = a.size() == b.size() ? 0.0 : 1e300;
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        d = std::max(d, std::fabs(a[k] - b[k]));
    return d;
}

// state.range(0): 1 the plain iteration, 0 the accelerated one (the solver's own).
void BM_SolverYear(benchmark::State& state)
{
    const bool plain = state.range(0) != 0;
    // The fastest of the repetitions: on a shared machine the slower ones measure the neighbours.
    YearResult last;
    double fastest = 1e300, fastestCpu = 1e300;
    for (auto _ : state) {
        last = RunYear(plain);
        fastest = std::min(fastest, last.seconds);
        fastestCpu = std::min(fastestCpu, last.cpuSeconds);
        benchmark::DoNotOptimize(last.iterations);
    }
    last.seconds = fastest;
    last.cpuSeconds = fastestCpu;
    // The cost of one node in one solve: the whole run's time over the nodes times the solves.
    const double nodeSolves = double(last.nodes) * double(last.iterations);
    state.counters["s_per_year"] = last.seconds;
    state.counters["ns_per_node_solve"] = 1e9 * last.seconds / nodeSolves;
    state.counters["cpu_ns_per_node_solve"] = 1e9 * last.cpuSeconds / nodeSolves;
    state.counters["solves"] = double(last.iterations);
    state.counters["solves_per_step"] = double(last.iterations) / last.steps;
    state.counters["solves_per_rain_step"] = last.tally.rain.PerStep();
    state.counters["conv_failures"] = last.convergenceFailures;
    state.counters["rain_failures"] = last.rainFailures;
    std::printf(
        "%s iteration, one simulated year: %.3f s, %d steps, %lld solves (%.2f per step, %.2f per rain "
        "step), %d convergence failures, %d rain failures\n",
        plain ? "plain" : "accelerated", last.seconds, last.steps, last.iterations,
        double(last.iterations) / last.steps, last.tally.rain.PerStep(), last.convergenceFailures,
        last.rainFailures);
    std::printf("per node and solve (%d nodes): %.2f ns, %.2f ns of CPU time (fastest runs)\n", last.nodes,
        1e9 * last.seconds / nodeSolves, 1e9 * last.cpuSeconds / nodeSolves);
    // The other iteration once, for the largest differences of the courses: both stop on the same test.
    const YearResult other = RunYear(!plain);
    std::printf("against the %s iteration: total water content differs by at most %.3g kg/m2, exterior "
                "surface temperature by at most %.3g K\n",
        plain ? "accelerated" : "plain", LargestDifference(last.waterCourse, other.waterCourse),
        LargestDifference(last.surfaceTCourse, other.surfaceTCourse));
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
    // VELM_BENCH_COURSES=<file>: the courses of this run, for comparing two builds.
    if (const char* path = std::getenv("VELM_BENCH_COURSES"); path && !plain)
        if (FILE* out = std::fopen(path, "wb")) {
            for (const std::vector<double>* v : { &last.waterCourse, &last.surfaceTCourse })
                std::fwrite(v->data(), sizeof(double), v->size(), out);
            std::fclose(out);
        }
    // VELM_BENCH_COMPARE=<file>: the largest differences of this run's courses against a file written above.
    if (const char* path = std::getenv("VELM_BENCH_COMPARE"); path && !plain)
        if (FILE* in = std::fopen(path, "rb")) {
            std::vector<double> water(last.waterCourse.size()), surfaceT(last.surfaceTCourse.size());
            const bool complete = std::fread(water.data(), sizeof(double), water.size(), in) == water.size()
                && std::fread(surfaceT.data(), sizeof(double), surfaceT.size(), in) == surfaceT.size();
            std::fclose(in);
            if (complete)
                std::printf("against %s: total water content differs by at most %.3g kg/m2, exterior surface "
                            "temperature by at most %.3g K\n",
                    path, LargestDifference(last.waterCourse, water),
                    LargestDifference(last.surfaceTCourse, surfaceT));
            else
                std::printf("against %s: the file holds fewer steps than this run\n", path);
        }
}

BENCHMARK(BM_SolverYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
