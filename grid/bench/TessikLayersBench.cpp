// SPDX-License-Identifier: MIT
// Time of one generate call with everything chosen: at n0 = TessikMaxElements, for components of 3 to
// 100,000 layers of widths between 1 and 97 mm, and at counts whose grid is built again for the floor.
#include "Tessik.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

void GenerateAtTheElementLimit(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t n0 = TessikMaxElements;
    std::vector<double> widths(static_cast<size_t>(n));
    if (n == 3)
        widths = { 0.015, 0.24, 0.015 }; // render, brick, plaster
    else
        for (int32_t i = 0; i < n; ++i)
            widths[i] = 0.001 * (1 + (static_cast<int64_t>(i) * 7919) % 97);
    std::vector<double> dmj(2 * widths.size());
    std::vector<int32_t> nj(widths.size());
    std::vector<double> ej(2 * widths.size());
    std::vector<int32_t> kj(widths.size());
    std::vector<double> grid(static_cast<size_t>(n0));
    for (auto _ : state) {
        std::fill(dmj.begin(), dmj.end(), 0.0);
        std::fill(nj.begin(), nj.end(), 0);
        std::fill(ej.begin(), ej.end(), 0.0);
        const int32_t result
            = generate(n, widths.data(), n0, 0, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data());
        if (result != TessikOk) {
            state.SkipWithError(getErrorString());
            break;
        }
        benchmark::DoNotOptimize(grid.data());
    }
}

// Time of one generate call with everything chosen where the grid as first built falls below the element
// floor and is built again (a layer of 0.24 m at 1000 elements, render, brick and plaster at 6000), beside
// counts whose first grid is kept (at 200 and 7000).
void GenerateWithTheElementFloor(benchmark::State& state)
{
    const int32_t n0 = static_cast<int32_t>(state.range(0));
    const std::vector<double> widths
        = state.range(1) == 1 ? std::vector<double> { 0.24 } : std::vector<double> { 0.015, 0.24, 0.015 };
    std::vector<double> dmj(2 * widths.size());
    std::vector<int32_t> nj(widths.size());
    std::vector<double> ej(2 * widths.size());
    std::vector<int32_t> kj(widths.size());
    std::vector<double> grid(static_cast<size_t>(n0));
    for (auto _ : state) {
        std::fill(dmj.begin(), dmj.end(), 0.0);
        std::fill(nj.begin(), nj.end(), 0);
        std::fill(ej.begin(), ej.end(), 0.0);
        const int32_t result = generate(static_cast<int32_t>(widths.size()), widths.data(), n0, 0, dmj.data(),
            nj.data(), ej.data(), kj.data(), grid.data());
        if (result != TessikOk) {
            state.SkipWithError(getErrorString());
            break;
        }
        benchmark::DoNotOptimize(grid.data());
    }
}

} // namespace

BENCHMARK(GenerateWithTheElementFloor)
    ->Args({ 200, 1 })
    ->Args({ 1000, 1 })
    ->Args({ 6000, 3 })
    ->Args({ 7000, 3 })
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(GenerateAtTheElementLimit)
    ->Arg(3)
    ->Arg(500)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
