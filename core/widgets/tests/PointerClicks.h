// SPDX-License-Identifier: MIT
// Clicks and double clicks handed to a window as the window system hands a user's: the widget under the
// pointer takes them, whatever stood there before the click.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

// A press and release of the left button at a point of the widget (its centre unless given), through its
// window: the widget under the pointer takes it.
inline void ClickAt(QWidget* widget, QPoint local = QPoint(-1, -1))
{
    ASSERT_NE(widget, nullptr);
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, local.x() < 0 ? widget->rect().center() : local);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    QTest::qWait(20);
}

// Two clicks at a point in quick succession through the window, without waiting after them: the program
// handles the first click before the second comes, and the second press is the double click.
inline void DoubleClickThroughWindow(QWidget* widget, QPoint local)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPoint at = widget->mapTo(top, local);
    const QPointF global = window->mapToGlobal(QPointF(at));
    int& time = QTest::lastMouseTimestamp;
    time += QTest::mouseDoubleClickInterval;
    for (int click = 0; click < 2; ++click) {
        QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, true);
        qt_handleMouseEvent(window, QPointF(at), global, QTestPrivate::qtestMouseButtons, Qt::LeftButton,
            QEvent::MouseButtonPress, {}, ++time);
        QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, false);
        qt_handleMouseEvent(window, QPointF(at), global, QTestPrivate::qtestMouseButtons, Qt::LeftButton,
            QEvent::MouseButtonRelease, {}, ++time);
        QApplication::processEvents();
    }
    time += QTest::mouseDoubleClickInterval;
}

// Two clicks at a point in quick succession, through the window as ClickAt: the program handles the first
// click before the second comes, and the second press is the double click. What the first click placed under
// the pointer (a cell's editor) takes the second.
inline void DoubleClickAt(QWidget* widget, QPoint local)
{
    ASSERT_NE(widget, nullptr);
    DoubleClickThroughWindow(widget, local);
    QTest::qWait(20);
}

// Notches of the mouse wheel over a point of the widget (`notches` above 0 turn it away from the user),
// handed to its window as the window system hands a turn: the widget under the pointer takes it, and one that
// takes no turn passes it on to the widgets around it.
inline void WheelAt(QWidget* widget, QPoint local, int notches)
{
    ASSERT_NE(widget, nullptr);
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF at(widget->mapTo(top, local));
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered as the window system's own (sendEvent would make it the program's, which goes no further
    // than the widget under the pointer).
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window, &wheel);
    QTest::qWait(20);
}
