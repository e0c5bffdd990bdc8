// SPDX-License-Identifier: MIT
// Completion of given layers by regenerate: sizes from factors, fitted factors, and the round trip.
#include <gtest/gtest.h>

#include <cmath>

#include "GridTestSupport.h"

namespace {

using tessik_test::ExpectValidResult;
using tessik_test::GridCall;
using tessik_test::Near;

GridCall GivenLayers(std::vector<double> widths, std::vector<int32_t> counts, std::vector<int32_t> asymmetries,
                     std::vector<double> factors)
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

} // namespace
