// SPDX-License-Identifier: MIT
// The element floor of generate: every count of a table of components gives a grid above the floor, a grid
// that met the floor as first built is returned unchanged, and a failure names its cause.
#include "GridProblem.h"
#include "GridTestSupport.h"
#include "Tessik.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tessik_test::GridCall;
using tessik_test::Near;

constexpr double kMaxFactor[2] = { 1.7, 2.1 };

// The floor of layer i as Tessik.h states it: 1/TessikMinElementRatio of the smallest mean element of the
// layer and the layers beside it.
double LayerFloor(const GridCall& call, int32_t i)
{
    auto mean = [&](int32_t j) { return call.wj[j] / static_cast<double>(call.nj[j]); };
    double smallest = mean(i);
    if (i > 0)
        smallest = std::min(smallest, mean(i - 1));
    if (i + 1 < call.n)
        smallest = std::min(smallest, mean(i + 1));
    return smallest / static_cast<double>(TessikMinElementRatio);
}

// Checks a successful result with nothing given: counts summing to n0, each layer's widths summing to its
// width, every element at or above its layer's floor, chosen factors within the profile's maximum, and
// neighbouring elements inside a layer no further apart than its factor (one per cent of the step left
// for round-off). Returns an empty text or what failed first.
std::string FloorViolation(const GridCall& call)
{
    std::ostringstream out;
    int64_t sum = 0;
    for (int32_t i = 0; i < call.n; ++i)
        sum += call.nj[i];
    if (sum != call.n0) {
        out << "counts sum to " << sum;
        return out.str();
    }
    size_t start = 0;
    for (int32_t i = 0; i < call.n; ++i) {
        const int32_t m = call.nj[i];
        const double* el = call.grid.data() + start;
        start += static_cast<size_t>(m);
        const double floor = LayerFloor(call, i);
        const double factor = std::max(call.ej[2 * i], call.ej[2 * i + 1]);
        if (call.ej[2 * i] < 1.0 || call.ej[2 * i + 1] < 1.0 || factor > kMaxFactor[call.profile] + 1e-12) {
            out << "layer " << i << ": factors " << call.ej[2 * i] << ", " << call.ej[2 * i + 1];
            return out.str();
        }
        double total = 0.0;
        for (int32_t j = 0; j < m; ++j) {
            total += el[j];
            if (!(el[j] >= floor)) {
                out << "layer " << i << ", element " << j << " of " << m << ": " << el[j]
                    << " below the floor " << floor;
                return out.str();
            }
            if (j > 0 && factor > 1.0) {
                const double share
                    = (std::max(el[j], el[j - 1]) / std::min(el[j], el[j - 1]) - 1.0) / (factor - 1.0);
                if (share > 1.01) {
                    out << "layer " << i << ", element " << j << ": step " << share << " of the factor's";
                    return out.str();
                }
            }
        }
        if (!Near(total, call.wj[i], 1e-12)) {
            out << "layer " << i << ": widths sum to " << total;
            return out.str();
        }
    }
    return {};
}

// Whether every element of every layer lies at or above its layer's floor (all layers have nothing given).
bool MeetsFloor(const GridCall& call)
{
    size_t start = 0;
    for (int32_t i = 0; i < call.n; ++i) {
        const double floor = LayerFloor(call, i);
        const auto first = call.grid.begin() + static_cast<std::ptrdiff_t>(start);
        start += static_cast<size_t>(call.nj[i]);
        if (!(*std::min_element(first, first + call.nj[i]) >= floor))
            return false;
    }
    return true;
}

// The grid as the distribution first builds it, through the work record; false when that build fails.
bool BuildWithoutFloor(GridCall& call)
{
    try {
        tessik::GridProblem problem(call.n, call.wj.data(), call.n0, call.profile);
        problem.TakeOuterSizes(call.dmj.data());
        problem.TakeCounts(call.nj.data());
        problem.TakeFactors(call.ej.data());
        problem.GenerateWithoutFloor();
        problem.WriteResults(
            call.dmj.data(), call.nj.data(), call.ej.data(), call.kj.data(), call.grid.data());
        return true;
    } catch (const tessik::GridError&) {
        return false;
    }
}

bool SameBytes(const GridCall& a, const GridCall& b)
{
    auto same = [](const auto& x, const auto& y) {
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0;
    };
    return same(a.nj, b.nj) && same(a.kj, b.kj) && same(a.dmj, b.dmj) && same(a.ej, b.ej)
        && same(a.grid, b.grid);
}

// One component and profile with nothing given, over every n0 of its ranges.
struct CountRange {
    const char* name;
    std::vector<double> widths;
    int32_t profile;
    std::vector<std::pair<int32_t, int32_t>> ranges;
};

void PrintTo(const CountRange& row, std::ostream* os)
{
    *os << row.name;
}

class EveryCount : public testing::TestWithParam<CountRange> { };

// Each count gives a grid whose elements meet the floor. Where the grid as the distribution first builds
// it meets the floor already, generate returns that grid byte for byte; elsewhere (below the floor, or no
// grid at all) it returns another one, and both kinds occur in every row.
TEST_P(EveryCount, GivesAGridAboveTheFloorAndKeepsTheGridsThatMetIt)
{
    const CountRange& row = GetParam();
    int kept = 0;
    int rebuilt = 0;
    int failures = 0;
    for (const auto& [from, to] : row.ranges) {
        for (int32_t n0 = from; n0 <= to && failures < 10; ++n0) {
            GridCall call = GridCall::Layers(row.widths, n0, row.profile);
            GridCall first = call;
            const int32_t rc = call.Generate();
            if (rc != 0) {
                ADD_FAILURE() << "n0 = " << n0 << ": code " << rc << ", " << getErrorString();
                ++failures;
                continue;
            }
            const std::string violation = FloorViolation(call);
            if (!violation.empty()) {
                ADD_FAILURE() << "n0 = " << n0 << ": " << violation;
                ++failures;
            }
            if (BuildWithoutFloor(first) && MeetsFloor(first)) {
                ++kept;
                if (!SameBytes(call, first)) {
                    ADD_FAILURE() << "n0 = " << n0
                                  << ": a grid that met the floor as first built has changed";
                    ++failures;
                }
            } else {
                ++rebuilt;
            }
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(rebuilt, 0);
}

const std::vector<double> kLayer = { 0.24 };
const std::vector<double> kWall = { 0.015, 0.24, 0.015 };
const std::vector<double> kPageWall = { 0.015, 0.24, 0.01 };

// The grid as the distribution first builds it gives a layer of 0.24 m outer elements of 30 nm at
// n0 = 500 and none at all (code 2, an outer element of 1e-10 or less) from 735 to 1132 with profile 0,
// from 391 to 579 with profile 1; none for the wall of 15, 240 and 15 mm from 5400 to 6959 (profile 0) and
// 2892 to 3574 (profile 1), nor for the wall of the libraries' page (15, 240, 10 mm) from 5424 to 7062 and
// 2983 to 3618. The ranges start at the least count (3 a layer), pass where the first grids fall below the
// floor, and hold every count of those windows and some fifty on either side.
INSTANTIATE_TEST_SUITE_P(NothingGiven, EveryCount,
    testing::Values(CountRange { "Layer0", kLayer, 0, { { 3, 1200 } } },
        CountRange { "Layer1", kLayer, 1, { { 3, 650 } } },
        CountRange { "Wall0", kWall, 0, { { 9, 950 }, { 5350, 7010 } } },
        CountRange { "Wall1", kWall, 1, { { 9, 500 }, { 2840, 3625 } } },
        CountRange { "PageWall0", kPageWall, 0, { { 9, 950 }, { 5374, 7112 } } },
        CountRange { "PageWall1", kPageWall, 1, { { 9, 500 }, { 2933, 3668 } } },
        // A layer beside one a thousand times thinner starts with that layer's elements at the interface:
        // its floor follows the thinner layer's mean element.
        CountRange { "ThickBesideThin", { 1.0, 0.001 }, 0, { { 6, 1000 } } },
        CountRange { "FiveLayers", { 0.1, 0.05, 0.2, 0.0005, 0.3 }, 1, { { 15, 1000 } } }),
    [](const testing::TestParamInfo<CountRange>& info) { return std::string(info.param.name); });

// The largest counts, where the factors come within millionths of 1.
TEST(ElementFloor, HoldsUpToTheElementLimit)
{
    for (const std::vector<double>& widths : { kLayer, kWall }) {
        for (int32_t profile : { 0, 1 }) {
            for (int32_t n0 : { 20000, 250000, int32_t(TessikMaxElements) }) {
                SCOPED_TRACE(std::to_string(widths.size()) + " layers, profile " + std::to_string(profile)
                    + ", n0 " + std::to_string(n0));
                GridCall call = GridCall::Layers(widths, n0, profile);
                ASSERT_EQ(call.Generate(), 0) << getErrorString();
                EXPECT_EQ(FloorViolation(call), "");
            }
        }
    }
}

// A count given for a layer whose sizes and factors are chosen: the floor follows that count.
TEST(ElementFloor, HoldsForAGivenCount)
{
    for (int32_t given : { 3, 400, 900, 1100 }) {
        SCOPED_TRACE(given);
        GridCall call = GridCall::Layers(kWall, 1200);
        call.nj = { 0, given, 0 };
        ASSERT_EQ(call.Generate(), 0) << getErrorString();
        EXPECT_EQ(call.nj[1], given);
        EXPECT_EQ(FloorViolation(call), "");
    }
}

// The final check refuses an outer element of 1e-10 or less; the text shows the size and says why it
// came out so small (a given size too small: InputChecksTest).
TEST(ElementFloor, AnOuterElementTooSmallIsNamedWithItsCause)
{
    struct Row {
        const char* what;
        bool regenerateCall;
        std::vector<double> widths;
        int32_t n0;
        std::vector<int32_t> counts;
        std::vector<double> sizes;
        std::vector<double> factors;
        std::string text;
    };
    // 80 elements from 2^-41 on each side, growing by 2, fill 1 m.
    const std::string factorTooLarge
        = "Illegal leftmost element for layer 0: 4.54747e-13, not above 1e-10: the "
          "given growth factor 2 is too large for 80 elements";
    const Row rows[] = {
        { "a given factor far too large for the count", false, { 1.0 }, 80, { 0 }, { 0, 0 }, { 2.0, 2.0 },
            factorTooLarge },
        { "given factors that set the sizes", true, { 1.0 }, 80, { 80 }, { 0, 0 }, { 2.0, 2.0 },
            factorTooLarge },
        { "a layer whose mean element is 1e-10", false, { 1e-6 }, 10000, { 0 }, { 0, 0 }, { 0, 0 },
            "Illegal leftmost element for layer 0: 1e-10, not above 1e-10: 10000 elements are too many for a "
            "width of 1e-06" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GridCall call = GridCall::Layers(row.widths, row.n0);
        call.nj = row.counts;
        call.dmj = row.sizes;
        call.ej = row.factors;
        call.kj.assign(row.widths.size(), 0);
        const GridCall before = call;
        const int32_t rc = row.regenerateCall ? call.Regenerate() : call.Generate();
        EXPECT_EQ(rc, 2);
        EXPECT_EQ(std::string(getErrorString()), row.text);
        EXPECT_EQ(call.grid, before.grid);
        EXPECT_EQ(call.dmj, before.dmj);
    }
}

} // namespace
