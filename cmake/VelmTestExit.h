// SPDX-License-Identifier: MIT
// The exit code of a test program: what RUN_ALL_TESTS gave, or, where CTest asks for it through
// VELM_TEST_SKIP_EXIT_CODE, that code for a run whose cases were all skipped. The code is returned from main,
// so whatever runs at the process's exit (a sanitizer's leak report, a destructor that crashes) still
// replaces it with a failing one: a skip never hides a failing exit.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

inline int VelmTestExitCode(int runResult)
{
    if (runResult != 0)
        return runResult;
    const char* skipCode = std::getenv("VELM_TEST_SKIP_EXIT_CODE");
    if (skipCode == nullptr || *skipCode == '\0')
        return 0;
    const auto& unitTest = *::testing::UnitTest::GetInstance();
    if (unitTest.skipped_test_count() > 0 && unitTest.successful_test_count() == 0)
        return std::atoi(skipCode);
    return 0;
}
