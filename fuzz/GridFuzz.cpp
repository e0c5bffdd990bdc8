// SPDX-License-Identifier: MIT
// libFuzzer target for the grid library: the input is read as the arguments of generate and regenerate
// (layer count, widths, element count, profile, and the given outer sizes, counts, factors and
// asymmetries, any bit pattern of a double included). Arrays have the lengths the interface states.
#include "FuzzSupport.h"
#include "Tessik.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace {

// A double from the input: mostly a width-like value, sometimes raw bits (NaN, infinity, 1e307, ...).
double TakeDouble(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return 0.0;
    case 1:
        return in.ConsumeFloatingPointInRange<double>(-1.0, 10.0);
    case 2:
        return double(in.ConsumeIntegralInRange<int>(-2, 200)) / 8.0;
    default: {
        const uint64_t bits = in.ConsumeIntegral<uint64_t>();
        double v = 0.0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    }
}

// The contract of a successful call: counts sum to n0 and every element is a positive finite width.
void CheckResult(int32_t n, int32_t n0, const std::vector<int32_t>& nj, const std::vector<double>& grid)
{
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (nj[size_t(i)] < 1)
            fuzzsupport::Fail("grid: a layer without elements");
        sum += nj[size_t(i)];
    }
    if (sum != n0)
        fuzzsupport::Fail("grid: element counts do not sum to n0");
    for (double w : grid)
        if (!(std::isfinite(w) && w > 0.0))
            fuzzsupport::Fail("grid: an element width that is not positive and finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool regenerateCall = in.ConsumeBool();
    // A few layers and elements: the caller allocates n0 widths, so n0 stays small here.
    const int32_t n = in.ConsumeIntegralInRange<int32_t>(-1, 12);
    const int32_t n0 = in.ConsumeIntegralInRange<int32_t>(-1, 600);
    const int32_t profile = in.ConsumeIntegralInRange<int32_t>(-1, 8);
    const size_t layers = size_t(n > 0 ? n : 0);

    std::vector<double> wj(layers), dmj(2 * layers), ej(2 * layers);
    std::vector<int32_t> nj(layers), kj(layers);
    for (double& w : wj)
        w = TakeDouble(in);
    for (double& d : dmj)
        d = in.ConsumeBool() ? 0.0 : TakeDouble(in);
    for (int32_t& k : nj)
        k = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange<int32_t>(-2, 300);
    for (double& e : ej)
        e = in.ConsumeBool() ? 0.0 : TakeDouble(in) + 1.0;
    for (int32_t& k : kj)
        k = in.ConsumeIntegralInRange<int32_t>(-20, 20);
    std::vector<double> grid(size_t(n0 > 0 ? n0 : 0) + 1, -1.0);
    // One slot beyond the n0 widths: the library must not write it.
    const double guard = -12345.0;
    grid.back() = guard;

    const int32_t rc = regenerateCall
        ? regenerate(n, wj.data(), n0, profile, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data())
        : generate(n, wj.data(), n0, profile, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data());
    if (grid.back() != guard)
        fuzzsupport::Fail("grid: written beyond n0 widths");
    grid.pop_back();
    if (rc == TessikOk)
        CheckResult(n, n0, nj, grid);
    else if (rc != TessikArgumentError && rc != TessikComputeError)
        fuzzsupport::Fail("grid: unknown return code");
    if (getErrorString() == nullptr)
        fuzzsupport::Fail("grid: no error text");
    return 0;
}
