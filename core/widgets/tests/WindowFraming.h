// SPDX-License-Identifier: MIT
// For window tests on a display with a window manager: a shown top-level window once the window manager has
// framed it and is done with its mapping.
#pragma once

#include <QRect>
#include <QTest>
#include <QWidget>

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
            const QRect nowFrame = window.frameGeometry();
            const QSize nowSize = window.size();
            const bool framed = nowFrame.size() != nowSize && nowFrame.contains(window.geometry());
            const bool still = framed && nowFrame == frame && nowSize == size;
            frame = nowFrame;
            size = nowSize;
            return still;
        },
        timeoutMs);
}
