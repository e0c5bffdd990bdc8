// SPDX-License-Identifier: MIT
// A test program whose cases pass, skip, skip and then fail at the process's exit, or are disabled; with
// VELM_FIXTURE_HANG_AT_START set it hangs before it lists or runs anything. TestRunnerTest.sh registers
// its cases as the build does and checks what CTest makes of each.
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

const bool hangsAtStart = [] {
    if (std::getenv("VELM_FIXTURE_HANG_AT_START") != nullptr)
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    return false;
}();

TEST(Runner, Passes)
{
    EXPECT_FALSE(hangsAtStart);
}

TEST(Runner, Skips)
{
    GTEST_SKIP() << "skipped on purpose";
}

// As a sanitizer's report at exit does: the run itself skips, the process ends with a failing code.
TEST(Runner, SkipsThenFailsAtExit)
{
    std::atexit([] { _exit(3); });
    GTEST_SKIP() << "skipped, then the process fails";
}

TEST(Runner, DISABLED_WaitsForAMend)
{
    FAIL() << "a disabled case is never run";
}

} // namespace
