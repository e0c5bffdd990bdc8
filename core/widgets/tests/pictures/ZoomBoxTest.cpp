// SPDX-License-Identifier: MIT
// The zoom box: the drag cases with their rectangles and directions, the limits, the button rules and
// the rubber band on the owner.
#include "TZoomBox.h"

#include <QRubberBand>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Drives a TZoomBox through direct calls to its mouse methods and checks the rectangle, direction
// and state it reports. Recorder supplies the handler that the box calls when a drag ends, and a
// Handled keeps what that handler was given, so a test can compare it with the box's own values. A
// drag runs as press, moves and release, and the tables rely on that order. Only the last test
// gives the box an owner widget, because the rubber band needs a shown window.
struct Handled {
    int calls = 0;
    ZoomRect rect;
    int direction = -1;
};

// The handler holds a reference, so the Handled must outlive the box; the tests declare it first
// for that reason. Calls add up, while the rectangle and direction are those of the latest call.
TZoomBox::ZoomHandler Recorder(Handled& handled)
{
    return [&handled](TZoomBox&, const ZoomRect& rect, int direction) {
        ++handled.calls;
        handled.rect = rect;
        handled.direction = direction;
    };
}

} // namespace

// Each row runs one whole drag on a new box, so no rectangle or state carries over from the row
// before.
TEST(ZoomBox, DragCasesGiveRectangleAndDirection)
{
    struct Case {
        const char* name;
        bool keepAspect;
        // Height per unit of width, used when the aspect is kept. In "aspect right down" the width
        // is 300 - 100 = 200, so the height is 200 x 0.5 = 100 and the bottom edge 200, although
        // the mouse is at y 250. The mouse's y then only decides between up and down.
        double ratio;
        // Limits are inclusive: a mouse at x 20000 gives the edge 10000, and a negative coordinate
        // gives 0.
        int limitX, limitY;
        QPoint start, mouse;
        // Left, top, right, bottom in ascending order whichever way the mouse went: from (100,
        // 100) to (40, 60) gives 40, 60, 100, 100.
        ZoomRect rect;
        // 0 is right up, 1 left up, 2 left down, 3 right down. No sideways movement counts as
        // right.
        int direction;
    };
    const Case cases[] = {
        { "right down", false, 1, 10000, 10000, { 100, 100 }, { 150, 130 }, { 100, 100, 150, 130 }, 3 },
        { "right up", false, 1, 10000, 10000, { 100, 100 }, { 150, 60 }, { 100, 60, 150, 100 }, 0 },
        { "left up", false, 1, 10000, 10000, { 100, 100 }, { 40, 60 }, { 40, 60, 100, 100 }, 1 },
        { "left down", false, 1, 10000, 10000, { 100, 100 }, { 40, 130 }, { 40, 100, 100, 130 }, 2 },
        { "straight down counts as right", false, 1, 10000, 10000, { 100, 100 }, { 100, 130 },
            { 100, 100, 100, 130 }, 3 },
        { "beyond the limits right and above 0", false, 1, 10000, 10000, { 100, 100 }, { 20000, -50 },
            { 100, 0, 10000, 100 }, 0 },
        { "beyond the limits left and down", false, 1, 10000, 10000, { 100, 100 }, { -30, 20000 },
            { 0, 100, 100, 10000 }, 2 },
        { "aspect right down", true, 0.5, 1000, 500, { 100, 100 }, { 300, 250 }, { 100, 100, 300, 200 }, 3 },
        { "aspect right up", true, 0.5, 1000, 500, { 100, 100 }, { 300, 20 }, { 100, 0, 300, 100 }, 0 },
        { "aspect left up", true, 0.5, 1000, 500, { 100, 100 }, { -100, 50 }, { 0, 50, 100, 100 }, 1 },
        { "aspect left down", true, 0.5, 1000, 500, { 300, 100 }, { 100, 180 }, { 100, 100, 300, 200 }, 2 },
        // The height would pass the lower limit by 100: x moves back by 100 x ratio.
        { "aspect below the limit", true, 0.5, 1000, 500, { 100, 400 }, { 500, 450 }, { 100, 400, 450, 500 },
            3 },
        { "aspect above 0", true, 0.5, 1000, 500, { 100, 100 }, { 700, 50 }, { 100, 0, 600, 100 }, 0 },
        { "aspect without width", true, 0.5, 1000, 500, { 100, 100 }, { 100, 300 }, { 100, 100, 100, 100 },
            3 },
    };
    for (const Case& c : cases) {
        Handled handled;
        TZoomBox box(nullptr, Recorder(handled));
        box.SetKeepAspect(c.keepAspect);
        box.SetAspectRatio(c.ratio);
        box.SetLimits(c.limitX, c.limitY);
        box.MouseDown(Qt::LeftButton, Qt::NoModifier, c.start.x(), c.start.y());
        // A press alone leaves the right and bottom edges one below the left and top, here 99
        // against 100. That differs from a drag without width, whose left and right edges are
        // equal.
        EXPECT_EQ(box.Rect(), (ZoomRect { c.start.x(), c.start.y(), c.start.x() - 1, c.start.y() - 1 }))
            << c.name;
        box.MouseMove(Qt::NoModifier, c.mouse.x(), c.mouse.y());
        EXPECT_EQ(box.Rect(), c.rect) << c.name;
        EXPECT_EQ(box.GetDirection(), c.direction) << c.name;
        box.MouseUp(Qt::LeftButton, Qt::NoModifier, c.mouse.x(), c.mouse.y());
        EXPECT_EQ(box.GetState(), TZoomBox::Done) << c.name;
        EXPECT_EQ(handled.calls, 1) << c.name;
        EXPECT_EQ(handled.rect, c.rect) << c.name;
        EXPECT_EQ(handled.direction, c.direction) << c.name;
    }
}

// Replays each list of steps on one box, so every expected state depends on the steps before it.
TEST(ZoomBox, ButtonRulesAsAStateTable)
{
    enum Action { LeftDown, RightDown, MiddleDown, CtrlLeftDown, Move, LeftUp, RightUp };
    struct Step {
        Action action;
        QPoint at;
        TZoomBox::State state; // afterwards
        // A running total, not a count for the step: in "a new drag from done" the second press
        // still expects 1 and the second release 2.
        int handlerCalls; // so far
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A release at the press point also ends the drag and calls the handler, which is why several
    // rows need no move.
    const Case cases[] = {
        { "a drag ends with the left button",
            { { LeftDown, { 10, 10 }, TZoomBox::Dragging, 0 }, { Move, { 40, 50 }, TZoomBox::Dragging, 0 },
                { LeftUp, { 40, 50 }, TZoomBox::Done, 1 } } },
        { "presses during a drag change nothing",
            { { LeftDown, { 10, 10 }, TZoomBox::Dragging, 0 },
                { RightDown, { 20, 20 }, TZoomBox::Dragging, 0 },
                { LeftDown, { 30, 30 }, TZoomBox::Dragging, 0 },
                { CtrlLeftDown, { 5, 5 }, TZoomBox::Dragging, 0 },
                { RightUp, { 30, 30 }, TZoomBox::Dragging, 0 }, { Move, { 40, 50 }, TZoomBox::Dragging, 0 },
                { LeftUp, { 40, 50 }, TZoomBox::Done, 1 } } },
        { "right or middle button while done or idle",
            { { LeftDown, { 10, 10 }, TZoomBox::Dragging, 0 }, { LeftUp, { 10, 10 }, TZoomBox::Done, 1 },
                { RightDown, { 10, 10 }, TZoomBox::Idle, 1 },
                { MiddleDown, { 10, 10 }, TZoomBox::Idle, 1 } } },
        { "ctrl with the left button does not start",
            { { CtrlLeftDown, { 10, 10 }, TZoomBox::Idle, 0 }, { Move, { 40, 50 }, TZoomBox::Idle, 0 },
                { LeftUp, { 40, 50 }, TZoomBox::Idle, 0 } } },
        { "a new drag from done",
            { { LeftDown, { 10, 10 }, TZoomBox::Dragging, 0 }, { LeftUp, { 10, 10 }, TZoomBox::Done, 1 },
                { LeftDown, { 60, 60 }, TZoomBox::Dragging, 1 },
                { LeftUp, { 60, 60 }, TZoomBox::Done, 2 } } },
    };
    for (const Case& c : cases) {
        Handled handled;
        TZoomBox box(nullptr, Recorder(handled));
        int index = 0;
        ZoomRect before;
        for (const Step& s : c.steps) {
            // Both values are taken before the action, since a left release has already turned
            // Dragging into Done when the checks run.
            before = box.Rect();
            const TZoomBox::State was = box.GetState();
            switch (s.action) {
            case LeftDown:
                box.MouseDown(Qt::LeftButton, Qt::NoModifier, s.at.x(), s.at.y());
                break;
            case RightDown:
                box.MouseDown(Qt::RightButton, Qt::NoModifier, s.at.x(), s.at.y());
                break;
            case MiddleDown:
                box.MouseDown(Qt::MiddleButton, Qt::NoModifier, s.at.x(), s.at.y());
                break;
            case CtrlLeftDown:
                box.MouseDown(Qt::LeftButton, Qt::ControlModifier, s.at.x(), s.at.y());
                break;
            case Move:
                box.MouseMove(Qt::NoModifier, s.at.x(), s.at.y());
                break;
            case LeftUp:
                box.MouseUp(Qt::LeftButton, Qt::NoModifier, s.at.x(), s.at.y());
                break;
            case RightUp:
                box.MouseUp(Qt::RightButton, Qt::NoModifier, s.at.x(), s.at.y());
                break;
            }
            EXPECT_EQ(box.GetState(), s.state) << c.name << " step " << index;
            EXPECT_EQ(handled.calls, s.handlerCalls) << c.name << " step " << index;
            // During a drag only a move may change the rectangle. A second left press at (30, 30)
            // must not restart it, and a release keeps the last one. Presses from Idle or Done are
            // left out because they may start a new rectangle.
            if (was == TZoomBox::Dragging && s.action != Move) {
                EXPECT_EQ(box.Rect(), before) << c.name << " step " << index;
            }
            ++index;
        }
    }
}

TEST(ZoomBox, DisabledBoxIgnoresTheMouseAndSwitchingOffCancels)
{
    Handled handled;
    TZoomBox box(nullptr, Recorder(handled));
    EXPECT_TRUE(box.Enabled());
    box.MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    // Switching off in mid-drag drops it without calling the handler; the total of 1 at the end of
    // the test comes from the second drag alone.
    box.SetEnabled(false);
    EXPECT_EQ(box.GetState(), TZoomBox::Idle);
    box.MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    EXPECT_EQ(box.GetState(), TZoomBox::Idle);
    box.SetEnabled(true);
    box.MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    box.MouseMove(Qt::NoModifier, 30, 30);
    box.SetEnabled(true); // unchanged: no cancel
    EXPECT_EQ(box.GetState(), TZoomBox::Dragging);
    box.MouseUp(Qt::LeftButton, Qt::NoModifier, 30, 30);
    EXPECT_EQ(handled.calls, 1);
}

TEST(ZoomBox, RubberBandOnTheOwnerStaysUntilRepaintOrCancel)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    // The band is a child of the owner, so it can count as visible only while the owner is shown,
    // and repaint does nothing on a hidden widget.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // No handler is given, and the drag below must still run to its end.
    TZoomBox box(&owner, nullptr);
    ASSERT_NE(box.Band(), nullptr);
    EXPECT_EQ(box.Band()->parentWidget(), &owner);
    EXPECT_FALSE(box.Band()->isVisible());

    box.MouseDown(Qt::LeftButton, Qt::NoModifier, 50, 40);
    // The band appears with the first move, not with the press.
    EXPECT_FALSE(box.Band()->isVisible());
    box.MouseMove(Qt::NoModifier, 150, 120);
    EXPECT_TRUE(box.Band()->isVisible());
    // QRect takes a width and height: 150 - 50 = 100 and 120 - 40 = 80.
    EXPECT_EQ(box.Band()->geometry(), QRect(50, 40, 100, 80));
    owner.repaint(); // a repaint during the drag keeps the band
    EXPECT_TRUE(box.Band()->isVisible());
    box.MouseUp(Qt::LeftButton, Qt::NoModifier, 150, 120);
    EXPECT_TRUE(box.Band()->isVisible());
    // A right press after the drag ends it without touching the rectangle.
    box.MouseDown(Qt::RightButton, Qt::NoModifier, 10, 10);
    EXPECT_TRUE(box.Band()->isVisible());
    // The same call kept the band during the drag; now that no drag is running, it hides it.
    owner.repaint();
    EXPECT_FALSE(box.Band()->isVisible());

    box.MouseDown(Qt::LeftButton, Qt::NoModifier, 50, 40);
    box.MouseMove(Qt::NoModifier, 90, 60);
    EXPECT_TRUE(box.Band()->isVisible());
    // Cancel hides the band at once, without waiting for a repaint.
    box.Cancel();
    EXPECT_FALSE(box.Band()->isVisible());
    EXPECT_EQ(box.GetState(), TZoomBox::Idle);
}
