// SPDX-License-Identifier: MIT
// The rubber-band rectangle with which a user marks an area of a picture or a film to zoom into.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <Qt>
#include <functional>

class QRubberBand;
class QWidget;

// A rectangle in device pixels with exclusive right and bottom edges: its width is right - left.
struct ZoomRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const ZoomRect&) const = default;
};

// Follows the owner's mouse events through a drag and calls the zoom handler when the left button is
// released. The rectangle is shown as a rubber band on the owner widget (not owned; may be null, then
// nothing is shown); it stays after a finished drag until the owner cancels or repaints.
class TZoomBox {
public:
    enum State { Idle = 0, Dragging = 1, Done = 2 };
    // The direction of the drag from its start point.
    enum Direction { RightUp = 0, LeftUp = 1, LeftDown = 2, RightDown = 3 };
    using ZoomHandler = std::function<void(TZoomBox& box, const ZoomRect& rect, int direction)>;

    TZoomBox(QWidget* owner, ZoomHandler handler);
    ~TZoomBox();
    TZoomBox(const TZoomBox&) = delete;
    TZoomBox& operator=(const TZoomBox&) = delete;

    void SetEnabled(bool on);
    bool Enabled() const { return m_enabled; }
    void Cancel();
    void DrawRect();
    void HideRect();

    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    void SetKeepAspect(bool on) { m_keepAspect = on; }
    bool KeepAspect() const { return m_keepAspect; }
    void SetAspectRatio(double heightPerWidth) { m_ratio = heightPerWidth; }
    double AspectRatio() const { return m_ratio; }
    void SetLimits(int x, int y); // [px]
    int LimitX() const { return m_limitX; }
    int LimitY() const { return m_limitY; }
    void SetHandler(ZoomHandler handler) { m_handler = std::move(handler); }

    State GetState() const { return m_state; }
    QPoint StartPoint() const { return m_start; }
    ZoomRect Rect() const { return m_rect; }
    int GetDirection() const { return m_direction; }
    // The rubber band shown on the owner; null without an owner.
    const QRubberBand* Band() const;

private:
    // Repainting the owner ends the display of a finished rectangle.
    class PaintWatcher;

    QPointer<QWidget> m_owner; // not owned
    QPointer<QRubberBand> m_band; // a child of the owner
    PaintWatcher* m_watcher = nullptr; // a child of the owner
    ZoomHandler m_handler;
    State m_state = Idle;
    bool m_enabled = true;
    QPoint m_start;
    ZoomRect m_rect;
    int m_direction = RightUp;
    bool m_keepAspect = false;
    double m_ratio = 1.0; // height / width
    int m_limitX = 10000; // [px]
    int m_limitY = 10000; // [px]
};
