// SPDX-License-Identifier: MIT
// Test main for widget tests: one QApplication for the whole run, on the platform the environment names
// (xcb on the display CTest starts for each GUI test), offscreen when it names none.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
