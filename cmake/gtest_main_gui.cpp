// SPDX-License-Identifier: MIT
// Test main for widget tests: one QApplication for the whole run, on the platform the environment names
// (xcb on the display CTest starts for each GUI test), offscreen when it names none.
#include "VelmTestExit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return VelmTestExitCode(RUN_ALL_TESTS());
}
