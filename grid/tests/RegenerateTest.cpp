// SPDX-License-Identifier: MIT
// Completion of given layers by regenerate: sizes from factors, fitted factors, and the round trip.
#include "GridTestSupport.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

using tessik_test::ExpectValidResult;
using tessik_test::GridCall;
using tessik_test::Near;

GridCall GivenLayers(std::vector<double> widths, std::vector<int32_t> counts,
    std::vector<int32_t> asymmetries, std::vector<double> factors)
{
    int32_t total = 0;
    for (int32_t m : counts)
        total += m;
    GridCall call = GridCall::Layers(std::move(widths), total);
    call.nj = std::move(counts);
    call.kj = std::move(asymmetries);
    call.ej = std::move(factors);
    return call;
}

TEST(Regenerate, SizesFromFactorsMeetInTheMiddle)
{
    // Counts 5 and 5, factors 1.2, k = 3 in the first layer: 4 left elements and 1 right element, whose
    // innermost elements are equal.
    GridCall call = GivenLayers({ 0.1, 0.2 }, { 5, 5 }, { 3, 1 }, { 1.2, 1.2, 1.2, 1.2 });
    ASSERT_EQ(call.Regenerate(), 0) << getErrorString();
    ExpectValidResult(call);
    EXPECT_EQ(call.kj[0], 3);
    EXPECT_EQ(call.nj, (std::vector<int32_t> { 5, 5 }));
    const std::vector<double> first = call.Layer(0);
    EXPECT_TRUE(Near(first[3], first[4], 1e-12)) << first[3] << " vs " << first[4];
    EXPECT_TRUE(Near(first[3], first[0] * 1.2 * 1.2 * 1.2, 1e-12));
    const std::vector<double> second = call.Layer(1);
    EXPECT_TRUE(Near(second[2], second[3], 1e-12)); // k = 1: 3 left, 2 right elements
}

TEST(Regenerate, SingleProgressionAndUniformLayers)
{
    // k = m: one progression growing to the right by 1.1; factors 1.0: equal elements.
    GridCall call = GivenLayers({ 0.1, 0.06 }, { 8, 6 }, { 8, 0 }, { 1.1, 1.1, 1.0, 1.0 });
    ASSERT_EQ(call.Regenerate(), 0) << getErrorString();
    ExpectValidResult(call);
    const std::vector<double> first = call.Layer(0);
    for (size_t j = 1; j < first.size(); ++j)
        EXPECT_TRUE(Near(first[j], first[j - 1] * 1.1, 1e-9)) << j;
    for (double x : call.Layer(1))
        EXPECT_TRUE(Near(x, 0.01, 1e-12)) << x;
}

TEST(Regenerate, ReproducesTheGridOfGenerate)
{
    // Feeding generate's results back: every layer has its sizes and factors, nothing changes.
    for (int32_t profile : { 0, 1 }) {
        GridCall generated = GridCall::Layers({ 0.015, 0.24, 0.05, 0.0125 }, 100, profile);
        ASSERT_EQ(generated.Generate(), 0) << getErrorString();
        GridCall again = generated;
        again.grid.assign(again.grid.size(), -1.0);
        ASSERT_EQ(again.Regenerate(), 0) << getErrorString();
        EXPECT_EQ(again.dmj, generated.dmj);
        EXPECT_EQ(again.ej, generated.ej);
        EXPECT_EQ(again.kj, generated.kj);
        for (size_t j = 0; j < again.grid.size(); ++j)
            EXPECT_TRUE(Near(again.grid[j], generated.grid[j], 1e-12)) << j;
    }
}

TEST(Regenerate, FreeFactorsAreFittedToGivenSizes)
{
    // Both factors free, both outer sizes given: the factor is found so that the progressions span the
    // layer; the given sizes stay (up to the final scaling).
    GridCall call = GivenLayers({ 0.1, 0.2 }, { 20, 20 }, { 0, 0 }, { 0, 0, 0, 0 });
    call.dmj = { 0.001, 0.002, 0.002, 0.004 };
    ASSERT_EQ(call.Regenerate(), 0) << getErrorString();
    ExpectValidResult(call, 1.7);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_GT(call.ej[2 * i], 1.0);
        EXPECT_EQ(call.ej[2 * i], call.ej[2 * i + 1]);
    }
    EXPECT_TRUE(Near(call.dmj[0], 0.001, 1e-6)) << call.dmj[0];
    EXPECT_TRUE(Near(call.dmj[3], 0.004, 1e-6)) << call.dmj[3];
}

TEST(Regenerate, OneGivenSizeIsKeptAndTheOtherSideAdjusted)
{
    // Left size given, right to be chosen, both factors given: the left progression keeps its first
    // element and the right progression takes the rest of the width. (16 elements by 1.15 from 0.001
    // span 0.0557 as one left progression and 0.0069 as one right progression; 0.03 lies between.)
    GridCall call = GivenLayers({ 0.03 }, { 16 }, { 0 }, { 1.15, 1.15 });
    call.dmj = { 0.001, 0.0 };
    ASSERT_EQ(call.Regenerate(), 0) << getErrorString();
    ExpectValidResult(call);
    EXPECT_TRUE(Near(call.dmj[0], 0.001, 1e-12)) << call.dmj[0];
    EXPECT_GT(call.kj[0], -16);
    EXPECT_LT(call.kj[0], 16);
}

TEST(Regenerate, GivenRightSizeIsTheMirrorOfAGivenLeftSize)
{
    GridCall left = GivenLayers({ 0.03 }, { 16 }, { 0 }, { 1.15, 1.25 });
    left.dmj = { 0.001, 0.0 };
    GridCall right = GivenLayers({ 0.03 }, { 16 }, { 0 }, { 1.25, 1.15 });
    right.dmj = { 0.0, 0.001 };
    ASSERT_EQ(left.Regenerate(), 0) << getErrorString();
    ASSERT_EQ(right.Regenerate(), 0) << getErrorString();
    ExpectValidResult(right);
    EXPECT_TRUE(Near(right.dmj[1], 0.001, 1e-12)) << right.dmj[1];
    EXPECT_EQ(right.kj[0], -left.kj[0]);
    for (size_t j = 0; j < 16; ++j)
        EXPECT_TRUE(Near(right.grid[j], left.grid[15 - j], 1e-12)) << j;
}

TEST(Regenerate, GivenSizeThatCannotFillTheLayerIsScaled)
{
    // 16 elements by 1.15 from 0.001 span at most 0.0557: the left size grows until they fill 0.1.
    GridCall call = GivenLayers({ 0.1 }, { 16 }, { 0 }, { 1.15, 1.15 });
    call.dmj = { 0.001, 0.0 };
    ASSERT_EQ(call.Regenerate(), 0) << getErrorString();
    ExpectValidResult(call);
    EXPECT_EQ(call.kj[0], 16);
    const double span = (std::pow(1.15, 16) - 1.0) / 0.15; // in units of the first element
    EXPECT_TRUE(Near(call.dmj[0], 0.1 / span, 1e-12)) << call.dmj[0];
}

TEST(Regenerate, OneFreeFactorBesideAnAdiabaticSideCopiesTheOther)
{
    GridCall call = GivenLayers({ 0.1 }, { 10 }, { 0 }, { 1.2, 0 });
    call.dmj = { 0.002, -1.0 };
    ASSERT_EQ(call.Regenerate(), 0) << getErrorString();
    ExpectValidResult(call);
    EXPECT_EQ(call.ej[1], 1.2);
    EXPECT_EQ(call.kj[0], 10); // one progression from the left, growing toward the adiabatic side
}

// A layer of one element has no neighbouring elements for a factor to act between: factors given on both
// sides are kept, a factor to be chosen makes both 1.
TEST(Regenerate, FactorsOfALayerOfOneElement)
{
    GridCall both = GivenLayers({ 0.1, 0.05 }, { 1, 10 }, { 1, 0 }, { 3, 3, 1.2, 1.2 });
    ASSERT_EQ(both.Regenerate(), 0) << getErrorString();
    ExpectValidResult(both);
    EXPECT_EQ(both.ej[0], 3.0);
    EXPECT_EQ(both.ej[1], 3.0);
    EXPECT_EQ(both.Layer(0), std::vector<double> { 0.1 });

    GridCall one = GivenLayers({ 0.1, 0.05 }, { 1, 10 }, { 1, 0 }, { 3, 0, 0, 0 });
    one.dmj = { 0.01, 0.01, 0.001, 0.001 };
    ASSERT_EQ(one.Regenerate(), 0) << getErrorString();
    ExpectValidResult(one);
    EXPECT_EQ(one.ej[0], 1.0);
    EXPECT_EQ(one.ej[1], 1.0);
    EXPECT_EQ(one.Layer(0), std::vector<double> { 0.1 });
}

// Random given counts and asymmetries, each layer completed in one of the ways a caller uses: sizes from
// given factors, factors fitted to given sizes (one side may be adiabatic), one given size with given
// factors, or one free factor. Every success meets the invariants and keeps the counts; every failure
// leaves the arrays alone.
TEST(Regenerate, RandomInputsMeetTheInvariants)
{
    std::mt19937 rng(77031);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto factor = [&]() { return 1.0 + 0.4 * unit(rng); };
    int successes = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int32_t n = std::uniform_int_distribution<int32_t>(1, 6)(rng);
        std::vector<double> widths;
        std::vector<int32_t> counts;
        std::vector<int32_t> asymmetries;
        for (int32_t i = 0; i < n; ++i) {
            widths.push_back(std::exp(std::log(1e-3) + unit(rng) * std::log(1e3)));
            const int32_t m = std::uniform_int_distribution<int32_t>(1, 30)(rng);
            counts.push_back(m);
            asymmetries.push_back(-m + 2 * std::uniform_int_distribution<int32_t>(0, m)(rng));
        }
        GridCall call = GivenLayers(widths, counts, asymmetries, std::vector<double>(2 * n, 0.0));
        call.profile = trial % 2;
        for (int32_t i = 0; i < n; ++i) {
            auto size = [&]() { return widths[i] / counts[i] * (0.05 + 0.5 * unit(rng)); };
            const int side = unit(rng) < 0.5 ? 0 : 1;
            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:
                call.ej[2 * i] = factor();
                call.ej[2 * i + 1] = factor();
                break;
            case 1:
                call.dmj[2 * i] = size();
                call.dmj[2 * i + 1] = size();
                if (unit(rng) < 0.2)
                    call.dmj[2 * i + side] = -1.0;
                break;
            case 2:
                call.ej[2 * i] = factor();
                call.ej[2 * i + 1] = factor();
                call.dmj[2 * i + side] = size();
                break;
            default:
                call.ej[2 * i + side] = factor();
                call.dmj[2 * i] = size();
                call.dmj[2 * i + 1] = size();
                break;
            }
        }
        const GridCall before = call;
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int32_t rc = call.Regenerate();
        if (rc == 0) {
            ++successes;
            ExpectValidResult(call);
            EXPECT_EQ(call.nj, before.nj);
        } else {
            EXPECT_TRUE(rc == 1 || rc == 2) << rc;
            EXPECT_STRNE(getErrorString(), "");
            EXPECT_EQ(call.grid, before.grid);
            EXPECT_EQ(0, std::memcmp(call.dmj.data(), before.dmj.data(), call.dmj.size() * sizeof(double)));
            EXPECT_EQ(call.ej, before.ej);
            EXPECT_EQ(call.kj, before.kj);
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(successes, 2000);
}

} // namespace
