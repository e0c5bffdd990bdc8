// SPDX-License-Identifier: MIT
// Grid arithmetic: rounding, grid classes, first element sizes against the run lengths, the internal
// search, and the library path through the built libTessik.so and without it.
#include "GridSubdivision.h"

#include "GridLibrary.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// The built grid library, bound as the program binds it.
const GridLibraryBinding& BuiltLibrary()
{
    static const GridLibraryBinding binding = LoadGridLibrary(TESSIK_LIBRARY_PATH);
    return binding;
}

double Total(const LayerRuns& runs)
{
    double sum = 0;
    for (const SubdivisionRun& r : runs)
        sum += r.thickness;
    return sum;
}

int Count(const LayerRuns& runs)
{
    int n = 0;
    for (const SubdivisionRun& r : runs)
        n += r.count;
    return n;
}

} // namespace

TEST(GridSubdivision, RoundsHalvesToEven)
{
    const std::pair<double, double> cases[] = { { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { 154.0, 154 },
        { 2.4999, 2 }, { 2.5001, 3 }, { -0.5, 0 }, { -1.5, -2 }, { 3.0, 3 } };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(RoundHalfEven(x), expected) << x;
}

TEST(GridSubdivision, GridClasses)
{
    EXPECT_EQ(GridClassElementCount(0, 7), 40);
    EXPECT_EQ(GridClassElementCount(1, 7), 70);
    EXPECT_EQ(GridClassElementCount(2, 7), 100);
    EXPECT_EQ(GridClassElementCount(3, 7), 7);
    EXPECT_EQ(GridClassElementCount(-1, 55), 55);
}

// The elements f·q^j of a run fill its thickness plus the half elements beyond the component.
TEST(GridSubdivision, FirstElementSizesFillTheRun)
{
    const struct {
        RunPlace place;
        bool halfLeft, halfRight;
    } places[] = { { RunPlace::Inner, false, false }, { RunPlace::FirstOfComponent, true, false },
        { RunPlace::LastOfComponent, false, true }, { RunPlace::Both, true, true } };
    for (const double q : { 1.0, 1.1, 0.85 }) {
        for (const int n : { 2, 5, 17 }) {
            for (const auto& p : places) {
                SCOPED_TRACE(testing::Message() << "q " << q << " n " << n << " place " << int(p.place));
                const SubdivisionRun run { 0.3, n, q };
                double f = 0;
                ASSERT_TRUE(FirstElementSize(run, p.place, f));
                double inside = 0, size = f;
                for (int j = 0; j < n; ++j) {
                    inside += size;
                    size *= q;
                }
                const double last = f * std::pow(q, n - 1);
                inside -= (p.halfLeft ? f / 2 : 0) + (p.halfRight ? last / 2 : 0);
                EXPECT_NEAR(inside, 0.3, 1e-12);
            }
        }
    }
    // One element carrying both surfaces has no inside to size it by; degenerate runs fail too.
    double f = 0;
    EXPECT_FALSE(FirstElementSize({ 0.1, 1, 1.0 }, RunPlace::Both, f));
    EXPECT_FALSE(FirstElementSize({ 0.1, 1, 1.2 }, RunPlace::Both, f));
    EXPECT_FALSE(FirstElementSize({ 0.1, 0, 1.0 }, RunPlace::Inner, f));
    EXPECT_FALSE(FirstElementSize({ 0.0, 3, 1.0 }, RunPlace::Inner, f));
    EXPECT_TRUE(FirstElementSize({ 0.1, 1, 1.0 }, RunPlace::FirstOfComponent, f));
    EXPECT_DOUBLE_EQ(f, 0.2);
}

TEST(GridSubdivision, SideFitFillsTheHalf)
{
    // Without a limit: n elements from f with factor q reach d·f = w (within one factor step).
    const double f = 0.001;
    for (const double w : { 0.02, 0.05, 0.12 }) {
        for (const int n : { 4, 8, 12 }) {
            SCOPED_TRACE(testing::Message() << "w " << w << " n " << n);
            const SideFit fit = FitSideInternal(w, n, f, 1.0, INFINITY, false);
            EXPECT_EQ(fit.count, n);
            if (w / f < n) {
                EXPECT_EQ(fit.factor, 1.0);
                continue;
            }
            const double filled = f * (std::pow(fit.factor, n) - 1) / (fit.factor - 1);
            const double before = f * (std::pow(fit.factor - 0.0001, n) - 1) / (fit.factor - 0.0001 - 1);
            EXPECT_GE(filled, w * (1 - 1e-12));
            EXPECT_LT(before, w);
        }
    }
    // A limit on the factor adds elements until the factor keeps below it.
    const SideFit free = FitSideInternal(0.12, 6, f, 1.0, INFINITY, false);
    const SideFit limited = FitSideInternal(0.12, 6, f, 1.0, 1.2, false);
    EXPECT_GT(free.factor, 1.2);
    EXPECT_GT(limited.count, 6);
    EXPECT_LE(limited.factor, 1.2);
    // At a surface half the first element lies outside: the half holds half an element more.
    const SideFit surface = FitSideInternal(0.05, 8, f, 1.0, INFINITY, true);
    const SideFit inner = FitSideInternal(0.05, 8, f, 1.0, INFINITY, false);
    EXPECT_GT(surface.factor, inner.factor);
}

// The factor search halves intervals instead of stepping through every factor: it finds the factor the
// step-by-step search finds, for counts and fills from equal elements up to steep grading, with and without
// a limit on the factor, also where the fill equals the count.
TEST(GridSubdivision, SideFitFindsTheFactorOfTheStepSearch)
{
    const auto stepByStep = [](double w, int n, double f, double m, double qMax, bool touchesSurface) {
        const double d = touchesSurface ? (w + f / 2) / f : w / f;
        SideFit fit { n, 1.0 };
        if (std::floor(d) < n)
            return fit;
        for (;;) {
            double q = 1.0;
            do {
                q += 0.0001;
            } while (std::pow(q, fit.count) - d * q + d - 1 < 0 && q < d);
            fit.factor = q;
            if (q * m > qMax && std::floor(d) > fit.count - 1) {
                ++fit.count;
                continue;
            }
            return fit;
        }
    };
    const double f = 0.001;
    int compared = 0;
    for (const int n : { 2, 3, 4, 6, 9, 14, 25, 40 }) {
        for (const double fill : { 0.0, 1e-9, 0.3, 1.0, 2.5, 7.0, 20.0, 60.0, 150.0 }) {
            if (n <= 3 && fill > 7.0)
                continue; // the step search would take millions of steps
            const double w = (n + fill) * f;
            for (const bool surface : { false, true })
                for (const double m : { 1.0, 0.82 })
                    for (const double qMax : { double(INFINITY), 1.15, 1.4 }) {
                        SCOPED_TRACE(testing::Message() << "n " << n << " w " << w << " surface " << surface
                                                        << " m " << m << " qMax " << qMax);
                        const SideFit expected = stepByStep(w, n, f, m, qMax, surface);
                        const SideFit found = FitSideInternal(w, n, f, m, qMax, surface);
                        EXPECT_EQ(found.count, expected.count);
                        EXPECT_EQ(found.factor, expected.factor);
                        ++compared;
                    }
        }
    }
    EXPECT_GT(compared, 500);
}

TEST(GridSubdivision, InternalSearchFitsTheLayers)
{
    const struct {
        std::vector<double> thicknesses;
        int n0;
    } cases[] = {
        { { 0.24 }, 70 },
        { { 0.015, 0.24, 0.1, 0.0125 }, 70 },
        { { 0.3, 0.002 }, 40 },
        { { 0.05, 0.05, 0.05 }, 100 },
        { { 0.001 }, 40 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.thicknesses.size());
        const InternalGrid grid = GenerateInternalGrid(k.thicknesses, k.n0);
        ASSERT_EQ(grid.layers.size(), k.thicknesses.size());
        int p = 0;
        for (size_t i = 0; i < k.thicknesses.size(); ++i) {
            EXPECT_NEAR(Total(grid.layers[i]), k.thicknesses[i], 1e-15);
            EXPECT_GE(Count(grid.layers[i]), 3);
            p += Count(grid.layers[i]);
            // Two growing halves mirror each other: the right half shrinks towards the layer's edge.
            if (grid.layers[i].size() == 2) {
                EXPECT_GE(grid.layers[i][0].factor, 1.0);
                EXPECT_LE(grid.layers[i][1].factor, 1.0);
            }
        }
        EXPECT_EQ(grid.elementCount, p);
        // The search narrows until the layers fit the grid class.
        EXPECT_LE(p, k.n0);
        EXPECT_GE(p, k.n0 * 3 / 4);
    }
    EXPECT_TRUE(GenerateInternalGrid({}, 70).layers.empty());
    EXPECT_TRUE(GenerateInternalGrid({ 0.1, 0.0 }, 70).layers.empty());
}

TEST(GridSubdivision, LibraryPathThroughTheBuiltLibrary)
{
    ASSERT_TRUE(BuiltLibrary().IsLoaded()) << BuiltLibrary().loadError;
    ScopedGridLibrary scoped(BuiltLibrary());

    // A thin second layer of class 1 gets four equal elements; the total is the class count.
    const LibraryGrid grid = GenerateLibraryGrid({ 0.1, 0.001 }, 1, 70);
    ASSERT_TRUE(grid.ok) << grid.error;
    EXPECT_EQ(grid.elementCount, 70);
    ASSERT_EQ(grid.layers.size(), 2u);
    EXPECT_EQ(Count(grid.layers[0]) + Count(grid.layers[1]), 70);
    EXPECT_EQ(Count(grid.layers[1]), 4);
    for (const SubdivisionRun& r : grid.layers[1])
        EXPECT_NEAR(r.factor, 1.0, 1e-12);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(Total(grid.layers[i]), i == 0 ? 0.1 : 0.001, 1e-9);

    // Class 3 takes the thin count of the nearest class.
    const std::pair<int, int> thin[] = { { 100, 5 }, { 60, 4 }, { 50, 3 } };
    for (const auto& [n0, count] : thin) {
        const LibraryGrid g = GenerateLibraryGrid({ 0.2, 0.0005 }, 3, n0);
        ASSERT_TRUE(g.ok) << g.error;
        EXPECT_EQ(Count(g.layers[1]), count) << n0;
        EXPECT_EQ(Count(g.layers[0]) + Count(g.layers[1]), n0);
    }
    // A single layer has no fixed count, however thin.
    const LibraryGrid single = GenerateLibraryGrid({ 0.0008 }, 1, 70);
    ASSERT_TRUE(single.ok) << single.error;
    EXPECT_EQ(Count(single.layers[0]), 70);

    // The library's own refusal comes back with its text.
    const LibraryGrid refused = GenerateLibraryGrid({ 0.1, 0.0 }, 1, 70);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
}

TEST(GridSubdivision, MissingLibraryFailsWithItsReason)
{
    const GridLibraryBinding missing = LoadGridLibrary("/nonexistent/libTessik.so");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_NE(missing.loadError.find("/nonexistent/libTessik.so"), std::string::npos) << missing.loadError;
    ScopedGridLibrary scoped(missing);
    double widths[1] = { 0.1 };
    EXPECT_NE(CallGridGenerate(1, widths, 70, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(CallGridErrorString(), missing.loadError);
    const LibraryGrid grid = GenerateLibraryGrid({ 0.1 }, 1, 70);
    EXPECT_FALSE(grid.ok);
    EXPECT_EQ(grid.error, missing.loadError);

    // A file that loads but lacks the entry points is no grid library either.
    const GridLibraryBinding wrong = LoadGridLibrary("libm.so.6");
    EXPECT_FALSE(wrong.IsLoaded());
    EXPECT_NE(wrong.loadError.find("generate"), std::string::npos) << wrong.loadError;
}
