// SPDX-License-Identifier: MIT
// Test main for widget tests: one QApplication for the whole run, on the platform the environment names
// (xcb on the display CTest lends to each GUI test case), offscreen when it names none.
#include "VelmTestExit.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // On a display an earlier case ran on (scripts/run-on-display.sh lends a pool's displays to one case
    // after another) the pointer stands where that case's QTest::mouseMove left it: it goes back to where a
    // new server puts it, the middle of the screen, so that no window shown here starts under another
    // pointer.
    if (qEnvironmentVariableIsSet("VELM_DISPLAY_REUSED")) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            QCursor::setPos(screen, area.x() + area.width() / 2, area.y() + area.height() / 2);
        }
    }
    return VelmTestExitCode(RUN_ALL_TESTS());
}
