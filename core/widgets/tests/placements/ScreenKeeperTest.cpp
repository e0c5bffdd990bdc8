// SPDX-License-Identifier: MIT
// Windows inside the available screen: a dialog that opens across the right edge, one that grows across it
// after it appeared, one larger than the screen, and one the user moves partly off the screen.
#include "ScreenKeeper.h"

#include "../ScreenGrab.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Waits until the window system has framed the window and the keeper has had its turn.
void Settle(QWidget& window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(20);
        QApplication::processEvents();
    }
}

// Inside, give or take the frame's border: under load the window manager has been seen to report a frame
// one pixel to the left of where the window was placed.
bool Inside(const QRect& frame)
{
    constexpr int kBorder = 2;
    return Available().adjusted(-kBorder, -kBorder, kBorder, kBorder).contains(frame);
}

} // namespace

TEST(PlaceInside, MovesThenShrinksIntoTheArea)
{
    const QRect area(0, 0, 1600, 1000);
    struct Case {
        QRect frame, placed;
    };
    const Case cases[] = {
        { { 484, 100, 1182, 700 }, { 418, 100, 1182, 700 } }, // across the right edge
        { { -50, -20, 400, 300 }, { 0, 0, 400, 300 } }, // above and left of it
        { { 100, 900, 400, 300 }, { 100, 700, 400, 300 } }, // below the bottom
        { { 10, 10, 1800, 1200 }, { 0, 0, 1600, 1000 } }, // larger than the area
        { { 200, 200, 400, 300 }, { 200, 200, 400, 300 } }, // inside: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.x() << "," << c.frame.y());
        EXPECT_EQ(PlaceInside(c.frame, area), c.placed);
    }
}

TEST(ScreenKeeper, WindowsOpenAndGrowInsideTheScreen)
{
    ScreenKeeper keeper;
    const QRect available = Available();

    // Opened across the right edge: a 1182 px window at x = 484 of a 1600 px screen.
    QDialog wide;
    wide.setWindowTitle(QStringLiteral("Layer/Material Data"));
    wide.resize(1182, 600);
    wide.move(available.right() - 1182 / 2, available.top() + 40);
    wide.show();
    Settle(wide);
    EXPECT_TRUE(Inside(wide.frameGeometry()))
        << wide.frameGeometry().x() << " " << wide.frameGeometry().width();
    SaveScreenshot(wide, QStringLiteral("screen_keeper_wide"));

    // Opened inside, then grown by its own content (a graph added after it appeared).
    QDialog growing;
    auto* layout = new QVBoxLayout(&growing);
    layout->addWidget(new QLabel(QStringLiteral("Layer/Material Data"), &growing));
    growing.resize(500, 300);
    growing.move(available.left() + 900, available.top() + 100);
    growing.show();
    Settle(growing);
    auto* graph = new QLabel(QStringLiteral("function graph"), &growing);
    graph->setMinimumSize(1100, 500);
    layout->addWidget(graph);
    growing.adjustSize();
    Settle(growing);
    EXPECT_GE(growing.width(), 1100);
    EXPECT_TRUE(Inside(growing.frameGeometry()))
        << growing.frameGeometry().x() << " " << growing.frameGeometry().width();

    // Larger than the screen: shrunk to it.
    QDialog huge;
    huge.resize(available.width() + 300, available.height() + 300);
    huge.show();
    Settle(huge);
    EXPECT_TRUE(Inside(huge.frameGeometry()))
        << huge.frameGeometry().x() << "," << huge.frameGeometry().y() << " " << huge.frameGeometry().width()
        << "x" << huge.frameGeometry().height();

    // A window the user moves partly off the screen stays where the user put it.
    QDialog moved;
    moved.resize(400, 300);
    moved.move(available.left() + 100, available.top() + 100);
    moved.show();
    Settle(moved);
    const QPoint offScreen(available.right() - 200, available.top() + 100);
    moved.move(offScreen);
    Settle(moved);
    EXPECT_EQ(moved.frameGeometry().topLeft(), offScreen);
}
