// SPDX-License-Identifier: MIT
// Automatic distribution of generate: counts, refinement at interfaces and surfaces, given hints, invariants.
#include "GridProblem.h"
#include "GridTestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using tessik_test::ExpectValidResult;
using tessik_test::GridCall;
using tessik_test::Near;

constexpr double kMaxFactor[2] = { 1.7, 2.1 };

TEST(Distribution, SingleLayerRefinesBothSurfacesSymmetrically)
{
    GridCall call = GridCall::Layers({ 0.1 }, 40);
    ASSERT_EQ(call.Generate(), 0) << getErrorString();
    ExpectValidResult(call, kMaxFactor[0]);
    EXPECT_EQ(call.nj[0], 40);
    EXPECT_EQ(call.kj[0], 0);
    const std::vector<double>& g = call.grid;
    // Smallest at both surfaces, growing toward the middle, mirror images of each other.
    for (size_t j = 1; j < 20; ++j) {
        EXPECT_GT(g[j], g[j - 1]) << j;
        EXPECT_GT(g[39 - j], g[40 - j]) << j;
    }
    for (size_t j = 0; j < 20; ++j)
        EXPECT_TRUE(Near(g[j], g[39 - j], 1e-9)) << j;
    EXPECT_TRUE(Near(g.front(), g.back(), 1e-12));
}

TEST(Distribution, RefinementShrinksEveryElementScale)
{
    // More elements for the same layer: the surface element and the largest element both get smaller.
    double lastSurface = 1.0;
    double lastLargest = 1.0;
    for (int32_t n0 : { 10, 20, 40, 80, 160, 320 }) {
        SCOPED_TRACE(n0);
        GridCall call = GridCall::Layers({ 0.1 }, n0);
        ASSERT_EQ(call.Generate(), 0) << getErrorString();
        ExpectValidResult(call, kMaxFactor[0]);
        const double surface = call.grid.front();
        const double largest = *std::max_element(call.grid.begin(), call.grid.end());
        EXPECT_LT(surface, lastSurface);
        EXPECT_LT(largest, lastLargest);
        lastSurface = surface;
        lastLargest = largest;
    }
}

TEST(Distribution, ElementsMeetingAtAnInterfaceHaveEqualSize)
{
    // Widths a factor of 100 apart, in both orders and with both profiles.
    const std::vector<std::vector<double>> components
        = { { 0.1, 0.001 }, { 0.001, 0.1 }, { 0.24, 0.0024, 0.05 } };
    for (int32_t profile : { 0, 1 }) {
        for (const auto& widths : components) {
            GridCall call = GridCall::Layers(widths, 60, profile);
            ASSERT_EQ(call.Generate(), 0) << getErrorString();
            ExpectValidResult(call, kMaxFactor[profile]);
            for (int32_t i = 0; i + 1 < call.n; ++i) {
                const double left = call.Layer(i).back();
                const double right = call.Layer(i + 1).front();
                EXPECT_TRUE(Near(left, right, 1e-6))
                    << "profile " << profile << " interface " << i << ": " << left << " vs " << right;
            }
        }
    }
}

TEST(Distribution, MirroredComponentGivesTheMirroredGrid)
{
    // Tiny given sizes at the right of each layer, against the same component turned around: the second
    // layer (28 elements) can only be filled when its given size is kept and the left side adjusted.
    GridCall right = GridCall::Layers({ 0.00045956, 0.0163315 }, 43, 1);
    right.dmj = { 0, 1.61e-09, 0, 5.324e-07 };
    GridCall left = GridCall::Layers({ 0.0163315, 0.00045956 }, 43, 1);
    left.dmj = { 5.324e-07, 0, 1.61e-09, 0 };
    ASSERT_EQ(right.Generate(), 0) << getErrorString();
    ASSERT_EQ(left.Generate(), 0) << getErrorString();
    ExpectValidResult(right, kMaxFactor[1]);
    EXPECT_TRUE(Near(right.dmj[3], 5.324e-07, 1e-9)) << right.dmj[3];
    EXPECT_EQ(right.nj[0], left.nj[1]);
    EXPECT_EQ(right.kj[1], -left.kj[0]);
    for (size_t j = 0; j < 43; ++j)
        EXPECT_TRUE(Near(right.grid[j], left.grid[42 - j], 1e-12)) << j;
}

TEST(Distribution, OneAdiabaticSideGivesOneProgressionGrowingTowardIt)
{
    for (bool adiabaticRight : { true, false }) {
        GridCall call = GridCall::Layers({ 0.1 }, 20);
        call.dmj = adiabaticRight ? std::vector<double> { 0, -1 } : std::vector<double> { -1, 0 };
        ASSERT_EQ(call.Generate(), 0) << getErrorString();
        ExpectValidResult(call, kMaxFactor[0]);
        EXPECT_EQ(call.kj[0], adiabaticRight ? 20 : -20);
        for (size_t j = 1; j < 20; ++j) {
            if (adiabaticRight) {
                EXPECT_GT(call.grid[j], call.grid[j - 1]) << j;
            } else {
                EXPECT_LT(call.grid[j], call.grid[j - 1]) << j;
            }
        }
    }
}

TEST(Distribution, LayerOfOneElement)
{
    GridCall call = GridCall::Layers({ 0.1, 0.05, 0.1 }, 30);
    call.nj = { 0, 1, 0 };
    ASSERT_EQ(call.Generate(), 0) << getErrorString();
    ExpectValidResult(call, kMaxFactor[0]);
    EXPECT_EQ(call.nj[1], 1);
    EXPECT_EQ(call.Layer(1), std::vector<double> { 0.05 });
    EXPECT_EQ(call.ej[2], 1.0);
    EXPECT_EQ(call.ej[3], 1.0);
    EXPECT_EQ(call.kj[1], 1);
}

TEST(Distribution, GivenHintsAreKept)
{
    // The given left size can be kept: 1.3 is a factor with which the first layer can be filled from it.
    GridCall call = GridCall::Layers({ 0.1, 0.2, 0.05 }, 50);
    call.nj = { 0, 20, 0 };
    call.ej = { 1.3, 0, 0, 0, 0, 1.0 };
    call.dmj = { 0.0005, 0, 0, 0, 0, 0 };
    ASSERT_EQ(call.Generate(), 0) << getErrorString();
    ExpectValidResult(call);
    EXPECT_EQ(call.nj[1], 20);
    EXPECT_EQ(call.ej[0], 1.3);
    EXPECT_EQ(call.ej[5], 1.0);
    EXPECT_TRUE(Near(call.dmj[0], 0.0005, 1e-12)) << call.dmj[0];
    EXPECT_TRUE(Near(call.grid[0], 0.0005, 1e-12)) << call.grid[0];
}

// A given factor is kept unless it is far too large for the layer's count: when the progressions grown by
// it from the outer sizes generate works with would span more than 1e10 times the layer, the layer gets
// equal elements and both its factors become 1. A factor somewhat below that is kept and leaves outer
// elements of 1e-10 or less, which the final check refuses.
TEST(Distribution, AGivenFactorFarTooLargeForTheCountGivesEqualElements)
{
    struct Row {
        double factor;
        int32_t count;
        double written; // ej on return, 0 when the call fails
    };
    const Row rows[] = {
        { 2.0, 60, 2.0 },
        { 2.0, 80, 0.0 },
        { 2.0, 81, 1.0 },
        { 2.0, 200, 1.0 },
        { 5.0, 28, 5.0 },
        { 5.0, 34, 0.0 },
        { 5.0, 35, 1.0 },
        { 5.0, 60, 1.0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("factor " + std::to_string(row.factor) + ", " + std::to_string(row.count) + " elements");
        GridCall call = GridCall::Layers({ 1.0 }, row.count);
        call.ej = { row.factor, row.factor };
        const int32_t rc = call.Generate();
        if (row.written == 0.0) {
            EXPECT_EQ(rc, 2);
            EXPECT_EQ(std::string(getErrorString()).rfind("Illegal leftmost element for layer 0", 0), 0u)
                << getErrorString();
            EXPECT_EQ(call.ej, (std::vector<double> { row.factor, row.factor }));
            continue;
        }
        ASSERT_EQ(rc, 0) << getErrorString();
        ExpectValidResult(call);
        EXPECT_EQ(call.ej, (std::vector<double> { row.written, row.written }));
        if (row.written == 1.0) {
            for (double width : call.grid)
                EXPECT_TRUE(Near(width, 1.0 / row.count, 1e-12)) << width;
        }
    }
}

TEST(Distribution, ThinLayersOfFixedUniformCounts)
{
    // How the main program calls it for a thin layer: both factors 1.0 and a fixed count per grid class
    // (40 elements: 3, 70: 4, 100: 5); the thin layer gets equal elements and the total is n0.
    struct Case {
        std::vector<double> widths;
        int32_t thin;
        int32_t n0;
        int32_t count;
    };
    const Case cases[] = {
        { { 0.1, 0.001 }, 1, 40, 3 },
        { { 0.1, 0.001 }, 1, 70, 4 },
        { { 0.1, 0.001 }, 1, 100, 5 },
        { { 0.0009, 0.24 }, 0, 70, 4 },
        { { 0.1, 0.0008, 0.2 }, 1, 70, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n0) + " elements, thin layer " + std::to_string(c.thin));
        GridCall call = GridCall::Layers(c.widths, c.n0);
        call.nj[c.thin] = c.count;
        call.ej[2 * c.thin] = 1.0;
        call.ej[2 * c.thin + 1] = 1.0;
        ASSERT_EQ(call.Generate(), 0) << getErrorString();
        ExpectValidResult(call);
        EXPECT_EQ(call.nj[c.thin], c.count);
        for (double x : call.Layer(c.thin))
            EXPECT_TRUE(Near(x, c.widths[c.thin] / c.count, 1e-12)) << x;
    }
}

TEST(Distribution, ManyChosenLayersSharingFewElementsKeepTheMinimumCount)
{
    // 200 chosen layers and n0 = 3 per layer, one of them much wider than the rest: the width-proportional
    // share would turn negative here; every layer still gets three elements.
    std::vector<double> widths(200, 1e-4);
    widths[57] = 1.0;
    GridCall call = GridCall::Layers(widths, 600);
    ASSERT_EQ(call.Generate(), 0) << getErrorString();
    ExpectValidResult(call, kMaxFactor[0]);
    for (int32_t i = 0; i < call.n; ++i)
        EXPECT_EQ(call.nj[i], 3) << i;
}

TEST(Distribution, AsymmetryHelpersRoundToTheParityOfTheCount)
{
    using tessik::RoundAsymmetry;
    EXPECT_EQ(RoundAsymmetry(0.9, 10), 0);
    EXPECT_EQ(RoundAsymmetry(1.0, 10), 2); // halves go up
    EXPECT_EQ(RoundAsymmetry(-1.0, 10), 0);
    EXPECT_EQ(RoundAsymmetry(1.9, 9), 1);
    EXPECT_EQ(RoundAsymmetry(2.0, 9), 3);
    EXPECT_EQ(RoundAsymmetry(-2.5, 9), -3);
    EXPECT_EQ(RoundAsymmetry(50.0, 9), 9);
    EXPECT_EQ(RoundAsymmetry(-50.0, 10), -10);
    // Equal sizes and factors: both progressions equally long.
    EXPECT_EQ(tessik::AsymmetryFromSizes(0.01, 0.01, 1.2, 1.2, 12), 0);
    // A smaller left size needs more elements on the left to reach the same innermost size.
    EXPECT_GT(tessik::AsymmetryFromSizes(0.001, 0.01, 1.2, 1.2, 12), 0);
    EXPECT_EQ(tessik::AsymmetryFromSizes(0.01, -1.0, 1.2, 1.2, 12), 12);
    EXPECT_EQ(tessik::AsymmetryFromSizes(-1.0, 0.01, 1.2, 1.2, 12), -12);
    // LayerSpan of a uniform progression and of a geometric one: d (e^j - 1)/(e - 1).
    EXPECT_DOUBLE_EQ(tessik::LayerSpan(0.01, 0.02, 1.0, 1.0, 4, 0), 0.06);
    EXPECT_DOUBLE_EQ(tessik::LayerSpan(0.01, 0.02, 2.0, 1.0, 3, 3), 0.07);
    EXPECT_DOUBLE_EQ(tessik::IntPow(2.0, -3), 0.125);
}

// Random components with random hints: every success meets the invariants, every failure returns a code
// with a text and leaves the arrays as they were.
TEST(Distribution, ChosenFactorsHoldBetweenEveryNeighbourUpToTheElementLimit)
{
    // Render, brick, plaster with everything chosen, up to the largest target count: inside each layer every
    // element, the one next to the middle included, is at most the written-back factor times its
    // neighbour. At these counts the brick's factor is a few millionths above 1, so the width the factor
    // fit leaves over is a good part of an element unless the progressions take it up.
    for (int32_t n0 : { 100000, 300000, int32_t(TessikMaxElements) }) {
        SCOPED_TRACE(n0);
        GridCall call = GridCall::Layers({ 0.015, 0.24, 0.015 }, n0);
        ASSERT_EQ(call.Generate(), 0) << getErrorString();
        ExpectValidResult(call, kMaxFactor[0]);
        size_t start = 0;
        for (int32_t i = 0; i < call.n; ++i) {
            const double step = std::max(call.ej[2 * i], call.ej[2 * i + 1]) - 1.0;
            double worst = 0.0; // largest (q - 1)/(e - 1) of the layer
            int32_t worstAt = -1;
            for (int32_t j = 1; j < call.nj[i]; ++j) {
                const double a = call.grid[start + j - 1];
                const double b = call.grid[start + j];
                const double share = (std::max(a, b) / std::min(a, b) - 1.0) / step;
                if (share > worst) {
                    worst = share;
                    worstAt = j;
                }
            }
            // One per cent of the factor's step is left for round-off.
            EXPECT_LE(worst, 1.01) << "layer " << i << ", element " << worstAt << " of " << call.nj[i]
                                   << ", factor 1 + " << step;
            start += static_cast<size_t>(call.nj[i]);
        }
    }
}

TEST(Distribution, RandomInputsMeetTheInvariants)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int32_t> layerCount(1, 8);
    std::uniform_real_distribution<double> logWidth(std::log(1e-4), std::log(1.0));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int successes = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int32_t n = layerCount(rng);
        const int32_t profile = trial % 2;
        std::vector<double> widths;
        for (int32_t i = 0; i < n; ++i)
            widths.push_back(std::exp(logWidth(rng)));
        const int32_t n0 = std::uniform_int_distribution<int32_t>(n, 12 * n + 60)(rng);
        GridCall call = GridCall::Layers(widths, n0, profile);
        const bool hints = trial % 3 != 0;
        for (int32_t i = 0; hints && i < n; ++i) {
            if (unit(rng) < 0.15)
                call.nj[i] = std::uniform_int_distribution<int32_t>(1, 12)(rng);
            for (int side = 0; side < 2; ++side) {
                const double u = unit(rng);
                if (u < 0.1)
                    call.dmj[2 * i + side] = widths[i] * std::exp(logWidth(rng) + std::log(0.02));
                else if (u < 0.15)
                    call.dmj[2 * i + side] = -1.0;
                const double v = unit(rng);
                if (v < 0.1)
                    call.ej[2 * i + side] = 1.0 + 0.5 * unit(rng);
                else if (v < 0.13)
                    call.ej[2 * i + side] = 1.0;
            }
        }
        const GridCall before = call;
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int32_t rc = call.Generate();
        if (rc == 0) {
            ++successes;
            bool anyFactorGiven = false;
            for (double e : before.ej)
                anyFactorGiven = anyFactorGiven || e != 0.0;
            ExpectValidResult(call, anyFactorGiven ? 0.0 : kMaxFactor[profile]);
            for (int32_t i = 0; i < n; ++i) {
                if (before.nj[i] > 0) {
                    EXPECT_EQ(call.nj[i], before.nj[i]);
                }
                for (int side = 0; side < 2; ++side) {
                    if (before.ej[2 * i + side] != 0.0 && call.nj[i] > 1) {
                        EXPECT_EQ(call.ej[2 * i + side], before.ej[2 * i + side]);
                    }
                }
            }
        } else {
            EXPECT_TRUE(rc == 1 || rc == 2) << rc;
            EXPECT_STRNE(getErrorString(), "");
            EXPECT_EQ(call.grid, before.grid);
            EXPECT_EQ(0, std::memcmp(call.dmj.data(), before.dmj.data(), call.dmj.size() * sizeof(double)));
            EXPECT_EQ(call.nj, before.nj);
            EXPECT_EQ(call.ej, before.ej);
            EXPECT_EQ(call.kj, before.kj);
        }
        if (HasFailure())
            break;
    }
    // Most random inputs can be divided; a run of failures would hide a fault.
    EXPECT_GT(successes, 2000);
}

} // namespace
