// SPDX-License-Identifier: MIT
// Argument set of one grid library call and the invariants every successful result must meet.
#ifndef TESSIK_GRIDTESTSUPPORT_H
#define TESSIK_GRIDTESTSUPPORT_H

#include "Tessik.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessik_test {

// The nine arguments of generate/regenerate as owned arrays; missing arrays are passed as null pointers.
struct GridCall {
    int32_t n = 0;
    std::vector<double> wj;
    int32_t n0 = 0;
    int32_t profile = 0;
    std::vector<double> dmj;
    std::vector<int32_t> nj;
    std::vector<double> ej;
    std::vector<int32_t> kj;
    std::vector<double> grid;
    bool nullWj = false, nullDmj = false, nullNj = false, nullEj = false, nullKj = false, nullGrid = false;

    // Layers of the given widths, nothing else given; kj and grid filled with sentinels.
    static GridCall Layers(std::vector<double> widths, int32_t total, int32_t profileNumber = 0)
    {
        GridCall call;
        call.n = static_cast<int32_t>(widths.size());
        call.wj = std::move(widths);
        call.n0 = total;
        call.profile = profileNumber;
        call.dmj.assign(2 * call.wj.size(), 0.0);
        call.nj.assign(call.wj.size(), 0);
        call.ej.assign(2 * call.wj.size(), 0.0);
        call.kj.assign(call.wj.size(), -777);
        call.grid.assign(static_cast<size_t>(std::max(total, 0)), -1.0);
        return call;
    }

    template <typename T> static T* Ptr(std::vector<T>& v, bool null) { return null ? nullptr : v.data(); }

    int32_t Generate()
    {
        return generate(n, nullWj ? nullptr : wj.data(), n0, profile, Ptr(dmj, nullDmj), Ptr(nj, nullNj),
            Ptr(ej, nullEj), Ptr(kj, nullKj), Ptr(grid, nullGrid));
    }
    int32_t Regenerate()
    {
        return regenerate(n, nullWj ? nullptr : wj.data(), n0, profile, Ptr(dmj, nullDmj), Ptr(nj, nullNj),
            Ptr(ej, nullEj), Ptr(kj, nullKj), Ptr(grid, nullGrid));
    }

    // The elements of layer i.
    std::vector<double> Layer(int32_t i) const
    {
        size_t start = 0;
        for (int32_t j = 0; j < i; ++j)
            start += static_cast<size_t>(nj[j]);
        return std::vector<double>(grid.begin() + static_cast<std::ptrdiff_t>(start),
            grid.begin() + static_cast<std::ptrdiff_t>(start + nj[i]));
    }
};

inline bool Near(double a, double b, double rtol, double atol = 0.0)
{
    return std::abs(a - b) <= rtol * std::abs(b) + atol;
}

// The invariants of a successful result: counts sum to n0; |k| <= m with m - k even; each layer's widths
// sum to its width (1e-12 relative) and are positive; the outer elements are the outer sizes, and inside
// each progression consecutive elements grow by its factor.
inline void ExpectValidResult(const GridCall& call, double maxChosenFactor = 0.0)
{
    int64_t sum = 0;
    for (int32_t i = 0; i < call.n; ++i)
        sum += call.nj[i];
    EXPECT_EQ(sum, call.n0);
    if (sum != call.n0)
        return;
    for (int32_t i = 0; i < call.n; ++i) {
        SCOPED_TRACE("layer " + std::to_string(i));
        const int32_t m = call.nj[i];
        const int32_t k = call.kj[i];
        ASSERT_GE(m, 1);
        ASSERT_LE(std::abs(k), m);
        ASSERT_EQ((m - k) % 2, 0);
        const std::vector<double> el = call.Layer(i);
        double total = 0.0;
        for (double x : el) {
            EXPECT_GT(x, 0.0);
            total += x;
        }
        EXPECT_TRUE(Near(total, call.wj[i], 1e-12)) << total << " vs " << call.wj[i];

        const double eL = call.ej[2 * i];
        const double eR = call.ej[2 * i + 1];
        EXPECT_GE(eL, 1.0);
        EXPECT_GE(eR, 1.0);
        if (maxChosenFactor > 0.0) {
            EXPECT_LE(eL, maxChosenFactor + 1e-12);
            EXPECT_LE(eR, maxChosenFactor + 1e-12);
        }
        if (m < 2)
            continue;
        // Progressions: left from element 0 (mL elements), right from element m-1 (mR elements); the
        // element next to the middle absorbs the round-off and is not checked.
        const int32_t mL = k >= m ? m : (k <= -m ? 0 : (m + k) / 2);
        const int32_t mR = m - mL;
        const int32_t absorber = k >= m ? m - 1 : (k <= -m ? 0 : mL);
        if (mL > 0 && absorber != 0) {
            EXPECT_TRUE(Near(el[0], call.dmj[2 * i], 1e-12)) << el[0] << " vs " << call.dmj[2 * i];
        }
        if (mR > 0 && absorber != m - 1) {
            EXPECT_TRUE(Near(el[m - 1], call.dmj[2 * i + 1], 1e-12))
                << el[m - 1] << " vs " << call.dmj[2 * i + 1];
        }
        for (int32_t j = 1; j < mL; ++j) {
            if (j != absorber) {
                EXPECT_TRUE(Near(el[j], el[j - 1] * eL, 1e-9)) << "left element " << j;
            }
        }
        for (int32_t j = m - 2; j >= m - mR; --j) {
            if (j != absorber) {
                EXPECT_TRUE(Near(el[j], el[j + 1] * eR, 1e-9)) << "right element " << j;
            }
        }
    }
}

} // namespace tessik_test

#endif // TESSIK_GRIDTESTSUPPORT_H
