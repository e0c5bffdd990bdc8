// SPDX-License-Identifier: MIT
// Test main for tests that need a Qt application object but no display (Qt plugins such as the SQLite
// driver are loaded through it): one QCoreApplication for the whole run.
#include "VelmTestExit.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return VelmTestExitCode(RUN_ALL_TESTS());
}
