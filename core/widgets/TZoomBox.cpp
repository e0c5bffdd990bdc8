// SPDX-License-Identifier: MIT
// The rubber-band rectangle with which a user marks an area of a picture or a film to zoom into.
#include "TZoomBox.h"

#include <QEvent>
#include <QRubberBand>
#include <QWidget>
#include <algorithm>

class TZoomBox::PaintWatcher : public QObject {
public:
    PaintWatcher(TZoomBox& box, QWidget* owner)
        : QObject(owner)
        , m_box(box)
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_box.m_state != Dragging && m_box.m_band
            && m_box.m_band->isVisible())
            m_box.m_band->hide();
        return QObject::eventFilter(watched, event);
    }

private:
    TZoomBox& m_box;
};

TZoomBox::TZoomBox(QWidget* owner, ZoomHandler handler)
    : m_owner(owner)
    , m_handler(std::move(handler))
{
    if (owner) {
        m_band = new QRubberBand(QRubberBand::Rectangle, owner); // owned by the owner widget
        m_band->hide();
        m_watcher = new PaintWatcher(*this, owner); // owned by the owner widget
    }
}

TZoomBox::~TZoomBox()
{
    // The owner may already have deleted its children.
    if (m_owner) {
        delete m_watcher;
        delete m_band.data();
    }
}

void TZoomBox::SetEnabled(bool on)
{
    if (on == m_enabled)
        return;
    if (!on)
        Cancel();
    m_enabled = on;
}

void TZoomBox::Cancel()
{
    HideRect();
    m_state = Idle;
}

void TZoomBox::DrawRect()
{
    if (!m_band)
        return;
    m_band->setGeometry(m_rect.ToQRect());
    m_band->show();
}

void TZoomBox::HideRect()
{
    if (m_state != Idle && m_band)
        m_band->hide();
}

void TZoomBox::SetLimits(int x, int y)
{
    m_limitX = x;
    m_limitY = y;
}

const QRubberBand* TZoomBox::Band() const
{
    return m_band.data();
}

void TZoomBox::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!m_enabled || m_state == Dragging)
        return;
    if (button != Qt::LeftButton || (shift & Qt::ControlModifier)) {
        // Idle first, so that Cancel neither draws nor erases: a rectangle left from a finished drag stays.
        m_state = Idle;
        Cancel();
        return;
    }
    m_rect = ZoomRect { x, y, x - 1, y - 1 };
    m_start = QPoint(x, y);
    m_state = Dragging;
}

void TZoomBox::MouseMove(Qt::KeyboardModifiers /*shift*/, int x, int y)
{
    if (!m_enabled || m_state != Dragging)
        return;
    HideRect();
    const int sx = m_start.x();
    const int sy = m_start.y();
    int X = std::clamp(x, 0, m_limitX);
    int Y = 0;
    if (!m_keepAspect) {
        Y = std::clamp(y, 0, m_limitY);
    } else {
        // The height follows the width through the ratio; the sign of the height follows the mouse,
        // so the box opens towards the quadrant the pointer is in.
        const int dx = X - sx;
        int dy = static_cast<int>(dx * m_ratio);
        if (y != sy && static_cast<double>(dx) / (y - sy) <= 0)
            dy = -dy;
        Y = sy + dy;
        const auto moveBack = [&](int amount) { X += X > sx ? -amount : amount; };
        if (Y > m_limitY) {
            moveBack(static_cast<int>((Y - m_limitY) * m_ratio));
            Y = m_limitY;
        } else if (Y < 0) {
            moveBack(static_cast<int>(-Y * m_ratio));
            Y = 0;
        }
    }
    m_rect = ZoomRect { std::min(sx, X), std::min(sy, Y), std::max(sx, X), std::max(sy, Y) };
    const bool right = x >= sx;
    const bool above = Y < sy;
    m_direction = right ? (above ? RightUp : RightDown) : (above ? LeftUp : LeftDown);
    DrawRect();
}

void TZoomBox::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/, int /*x*/, int /*y*/)
{
    if (!m_enabled || m_state != Dragging || button != Qt::LeftButton)
        return;
    m_state = Done;
    if (m_handler)
        m_handler(*this, m_rect, m_direction);
}
