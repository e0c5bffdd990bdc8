// SPDX-License-Identifier: MIT
// Test main for tests without a Qt application object.
#include "VelmTestExit.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return VelmTestExitCode(RUN_ALL_TESTS());
}
