// SPDX-License-Identifier: MIT
// For window tests on a display with a window manager: a shown top-level window once the window manager has
// framed it and is done with its mapping, and a window holding the activation as a user's click gives it.
#pragma once

#include "../WindowFrame.h"

#include <QApplication>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>

// Waits until the window manager has framed the shown window: the window exposed, a frame around it that
// holds it, and the same frame and size on two looks in a row. Until then the window manager still answers
// the window's mapping, and a size set meanwhile is undone by that answer (a film canvas resized right after
// it was shown went back to the size it was mapped with). False when that does not come within the time.
inline bool WaitUntilFramed(QWidget& window, int timeoutMs = 20000)
{
    if (!QTest::qWaitForWindowExposed(&window, timeoutMs))
        return false;
    QRect frame;
    QSize size;
    return QTest::qWaitFor(
        [&] {
            // As the window system says it now: QWidget::frameGeometry() keeps the frame it last read at a
            // move of the window, which can be from before the window manager had framed it.
            const QRect nowFrame
                = window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
            const QSize nowSize = window.size();
            const bool framed = !FrameExtraOf(nowFrame, window.geometry()).isNull();
            const bool still = framed && nowFrame == frame && nowSize == size;
            frame = nowFrame;
            size = nowSize;
            return still;
        },
        timeoutMs);
}

// Waits until `window` holds the activation and has kept it on two looks in a row; asks for it while another
// window holds it. A user's click into a window makes the window manager give it the activation; a click made
// by a test goes to the widget without the window manager. Where the window system has just handed the
// activation to another of the program's windows (on a loaded machine: the window behind a dialog opened from
// its menu, or none after a dialog closed), the keys of the test's click would go elsewhere, where the user's
// would not. False, with the window holding the activation named in `holder`, when it does not come.
inline bool ActiveAsAClickMakesIt(QWidget& window, std::string* holder = nullptr, int timeoutMs = 20000)
{
    int looks = 0;
    const bool active = QTest::qWaitFor(
        [&] {
            if (QApplication::activeWindow() != &window) {
                looks = 0;
                window.activateWindow();
                return false;
            }
            return ++looks >= 2;
        },
        timeoutMs);
    if (holder != nullptr) {
        const QWidget* now = QApplication::activeWindow();
        *holder = now != nullptr ? now->metaObject()->className() : "no window";
    }
    return active;
}
