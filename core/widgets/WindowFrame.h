// SPDX-License-Identifier: MIT
// The frame the window system puts around a top-level window, read from the geometries it reports.
#pragma once

#include <QRect>
#include <QSize>

// What the frame adds to a window's inner size [px], from the frame's and the inside's geometry in screen
// coordinates as the window system reports them. A frame that does not hold the inside is no frame (0 x 0):
// right after a window manager has taken a window into its frame window, and before it has sized that frame,
// the frame can be smaller than the window inside it (openbox reports 1 x 1 at first), and Qt gives that
// frame window's size as the window's outer bounds. A window not framed yet, whose frame is its inside, has
// none either.
inline QSize FrameExtraOf(const QRect& frame, const QRect& inner)
{
    if (!frame.isValid() || !inner.isValid() || !frame.contains(inner))
        return { 0, 0 };
    return frame.size() - inner.size();
}

// The window's outer bounds: its frame where the frame holds the window, else its inside.
inline QRect OuterBoundsOf(const QRect& frame, const QRect& inner)
{
    return FrameExtraOf(frame, inner).isNull() ? inner : frame;
}
