// SPDX-License-Identifier: MIT
// Loads the built libTessik.so with dlopen, as the main program does, and calls it through its exports.
#include "Tessik.h"

#include <algorithm>
#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(LibraryLoad, ResolvesTheThreeExportsByName)
{
    void* library = dlopen(TESSIK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The library stays loaded for the life of the process, as in the main program.
    auto generateFn = reinterpret_cast<TessikGridFunction>(dlsym(library, "generate"));
    auto regenerateFn = reinterpret_cast<TessikGridFunction>(dlsym(library, "regenerate"));
    auto errorFn = reinterpret_cast<TessikErrorFunction>(dlsym(library, "getErrorString"));
    ASSERT_NE(generateFn, nullptr);
    ASSERT_NE(regenerateFn, nullptr);
    ASSERT_NE(errorFn, nullptr);
    // Internal functions are hidden, also what the C++ standard library's headers mark for export.
    EXPECT_EQ(dlsym(library, "_ZN6tessik6IntPowEdl"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZZNSt8__detail18__to_chars_10_implImEEvPcjT_E8__digits"), nullptr);

    const double widths[2] = { 0.1, 0.02 };
    std::vector<double> dmj(4, 0.0), ej(4, 0.0), grid(30, 0.0);
    std::vector<int32_t> nj(2, 0), kj(2, 0);
    ASSERT_EQ(generateFn(2, widths, 30, 0, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data()), 0);
    EXPECT_STREQ(errorFn(), "");
    EXPECT_EQ(nj[0] + nj[1], 30);
    double total = 0.0;
    for (double x : grid)
        total += x;
    EXPECT_NEAR(total, 0.12, 1e-14);

    ASSERT_EQ(regenerateFn(2, widths, 30, 0, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data()), 0);

    EXPECT_EQ(generateFn(0, widths, 30, 0, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data()), 1);
    EXPECT_STREQ(errorFn(), "n may not be smaller than 1");

    // A missing width array is named; a count beyond the limit is refused at once, also at INT_MAX.
    EXPECT_EQ(generateFn(2, nullptr, 30, 0, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data()), 1);
    EXPECT_STREQ(errorFn(), "The length of the wj array is 0, must be 2");
    EXPECT_EQ(regenerateFn(2, nullptr, 30, 0, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data()), 1);
    EXPECT_STREQ(errorFn(), "The length of the wj array is 0, must be 2");
    for (int32_t n0 : { int32_t(INT32_MAX), int32_t(TessikMaxElements + 1) }) {
        EXPECT_EQ(generateFn(2, widths, n0, 0, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data()), 1);
        EXPECT_STREQ(errorFn(), "n0 may not be larger than 1000000");
    }
    // The limit itself is accepted.
    std::vector<double> large(TessikMaxElements, 0.0);
    std::fill(nj.begin(), nj.end(), 0);
    std::fill(dmj.begin(), dmj.end(), 0.0);
    std::fill(ej.begin(), ej.end(), 0.0);
    ASSERT_EQ(generateFn(
                  2, widths, TessikMaxElements, 0, dmj.data(), nj.data(), ej.data(), kj.data(), large.data()),
        0)
        << errorFn();
    EXPECT_EQ(int64_t(nj[0]) + nj[1], TessikMaxElements);
}

} // namespace
