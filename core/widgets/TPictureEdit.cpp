// SPDX-License-Identifier: MIT
// A picture (a map) with clickable hot areas, hints, a linked combo box, rubber-band zoom and panning.
#include "TPictureEdit.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; a bare cast would cut towards
// zero.
int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

PolarPoint ToPolar(double dx, double dy)
{
    PolarPoint p;
    p.r = Round(std::sqrt(dx * dx + dy * dy));
    // Straight up or down has no quotient dy / dx and is set directly. The centre itself takes
    // this way too and gets r 0, angle 270.
    if (dx != 0)
        p.angle = Round(std::atan(dy / dx) * 180.0 / std::numbers::pi);
    else
        p.angle = dy > 0 ? 90 : 270;
    // atan gives -90..90: the left half-plane lies 180 degrees on, the lower right quadrant a full turn.
    if (dx < 0)
        p.angle += 180;
    // (1, -1) gives -45 + 360 = 315, and (-1, -1) gives 45 + 180 = 225. A direction just under the
    // positive x axis rounds to 0 first and so ends as 360, not 0.
    if (dx > 0 && dy < 0)
        p.angle += 360;
    return p;
}

THotSegment::THotSegment(int id, double centreX, double centreY, double innerRadius, double outerRadius,
    int startAngle, int endAngle, QString hint)
    : THotArea(id, std::move(hint))
    , m_centreX(centreX)
    , m_centreY(centreY)
    , m_innerRadius(innerRadius)
    , m_outerRadius(outerRadius)
    , m_startAngle(startAngle)
    , m_endAngle(endAngle)
{
}

bool THotSegment::Contains(double px, double py, double magnification) const
{
    // Written as a negation so that NaN is turned away along with zero and negative values, before
    // the divisions below.
    if (!(magnification > 0))
        return false;
    // Picture y grows downwards; the angles count with y up.
    const PolarPoint p = ToPolar(px - m_centreX, m_centreY - py);
    // The radii are brought to picture units: 4 and 10 screen pixels at magnification 2 accept r
    // from 2 to 5, both ends included. The angles are a plain range, so the start must not exceed
    // the end; 350 to 10 would match nothing.
    return m_innerRadius / magnification <= p.r && p.r <= m_outerRadius / magnification
        && m_startAngle <= p.angle && p.angle <= m_endAngle;
}

// The selection is an index into the list, so it has to go together with the areas.
void THotAreas::Clear()
{
    m_areas.clear();
    m_selected = -1;
}

int THotAreas::FindIndex(double px, double py, double magnification) const
{
    // Searched from the end, so that of overlapping areas the one added last wins.
    for (int i = Count() - 1; i >= 0; --i)
        if (m_areas[static_cast<std::size_t>(i)]->Contains(px, py, magnification))
            return i;
    return -1;
}

TPictureEdit::TPictureEdit(QWidget* parent)
    : QWidget(parent)
    , m_zoomBox(this, [this](TZoomBox&, const ZoomRect& rect, int direction) { ZoomToRect(rect, direction); })
{
    resize(200, 200);
    // Without tracking, Qt sends move events only while a button is held, and hints would not
    // follow a free pointer.
    setMouseTracking(true);
    m_zoomBox.SetKeepAspect(true);
    m_zoomBox.SetEnabled(false);
}

// Zoom and origin refer to the old picture and are reset. The hot areas and the selection stay.
void TPictureEdit::SetBackground(const QImage& picture)
{
    m_picture = picture;
    m_zoomFactor = 1;
    m_origin = QPoint(0, 0);
    Redraw();
}

void TPictureEdit::SetAssignedCox(QComboBox* combo)
{
    if (m_combo == combo)
        return;
    // The old combo box must stop selecting areas here. One that was deleted meanwhile reads as
    // null through the QPointer.
    if (m_combo)
        disconnect(m_combo, nullptr, this, nullptr);
    m_combo = combo;
    if (m_combo) {
        // Only the user's choice selects an area; setting the index from here does not come back.
        connect(m_combo, &QComboBox::activated, this, &TPictureEdit::SelectArea);
        m_combo->setCurrentIndex(m_areas.Selected());
    }
}

void TPictureEdit::SetScale(bool fit)
{
    if (fit == m_fit)
        return;
    m_fit = fit;
    Redraw();
}

// Zoom factor and origin are kept while zooming is off; the coordinate conversions merely ignore
// them, so switching it on again brings back the earlier view.
void TPictureEdit::SetZoomEnabled(bool on)
{
    if (on == m_zoomEnabled)
        return;
    m_zoomEnabled = on;
    m_zoomBox.SetEnabled(on);
    Redraw();
}

void TPictureEdit::SetZoomFactorMax(double value)
{
    if (value == m_zoomFactorMax)
        return;
    m_zoomFactorMax = value;
    Redraw();
}

void TPictureEdit::Clear()
{
    m_areas.Clear();
    if (m_combo)
        m_combo->clear();
    update();
}

// The range is checked because SetSelected stores any index it is given.
int TPictureEdit::GetState() const
{
    const int selected = m_areas.Selected();
    return selected >= 0 && selected < m_areas.Count() ? m_areas.At(selected).Id() : -1;
}

// Area index and combo box row are the same number, so the items must be in the order of the
// areas. The index is stored before the signal goes out, so that a handler calling GetState gets
// the new id.
void TPictureEdit::ChangeSelection(int index)
{
    m_areas.SetSelected(index);
    if (m_combo)
        m_combo->setCurrentIndex(index);
    emit OnChangeState(GetState());
}

void TPictureEdit::SetState(int id)
{
    if (id == GetState())
        return;
    // An id that no area has leaves -1 and thereby clears the selection.
    int index = -1;
    for (int i = m_areas.Count() - 1; i >= 0 && index < 0; --i)
        if (m_areas.At(i).Id() == id)
            index = i;
    ChangeSelection(index);
    update();
}

void TPictureEdit::SelectArea(int index)
{
    if (index == m_areas.Selected() || index < 0 || index >= m_areas.Count())
        return;
    ChangeSelection(index);
    const std::optional<QPointF> centre = m_areas.At(index).Centre();
    if (centre) {
        // The scale is otherwise refreshed only on resize and paint, and the visibility test below
        // needs the current one. An area whose centre lies outside the view resets the view.
        UpdateScale();
        const QPoint client = PictureToClient(*centre);
        if (!rect().contains(client)) {
            ResetView();
            return;
        }
    }
    update();
}

void TPictureEdit::ResetView()
{
    m_origin = QPoint(0, 0);
    m_zoomFactor = 1;
    Redraw();
}

void TPictureEdit::SetZoomFactor(double value)
{
    const double factor = std::min(value, m_zoomFactorMax);
    if (factor == m_zoomFactor)
        return;
    m_zoomFactor = factor;
    Redraw();
}

void TPictureEdit::SetViewOrigin(QPoint origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    Redraw();
}

QPoint TPictureEdit::ClientToPicture(QPoint client) const
{
    if (m_zoomEnabled) {
        // With scale 0.5, zoom 4 and origin 30, client 100 becomes 100 / 2 + 30 = 80;
        // PictureToClient takes 80 back to 100.
        const double k = m_scale * m_zoomFactor;
        return QPoint(Round(client.x() / k) + m_origin.x(), Round(client.y() / k) + m_origin.y());
    }
    return QPoint(Round(client.x() / m_scale), Round(client.y() / m_scale));
}

QPoint TPictureEdit::PictureToClient(QPointF picture) const
{
    if (m_zoomEnabled)
        return QPoint(Round(m_scale * (picture.x() - m_origin.x()) * m_zoomFactor),
            Round(m_scale * (picture.y() - m_origin.y()) * m_zoomFactor));
    return QPoint(Round(picture.x() * m_scale), Round(picture.y() * m_scale));
}

void TPictureEdit::ZoomToRect(const ZoomRect& rect, int direction)
{
    if (direction == TZoomBox::LeftUp) {
        ResetView();
    } else if (rect.Width() > 9 && m_zoomFactor < m_zoomFactorMax) {
        // The origin comes first, since the conversion must still use the old zoom factor. At
        // width 200 and factor 2, a band 50 wide gives 200 * 2 / 50 = 8; one 30 wide gives 13.3,
        // cut to a maximum of 10.
        m_origin = ClientToPicture(QPoint(rect.left, rect.top));
        m_zoomFactor = std::min(m_zoomFactorMax, width() * m_zoomFactor / rect.Width());
        Redraw();
    }
    // The band has been handed over; the view shows the result.
    m_zoomBox.Cancel();
}

// Marks the cached background as stale. Where only the selection changes, update() alone is
// enough, as the markers are drawn anew at each paint.
void TPictureEdit::Redraw()
{
    m_redraw = true;
    update();
}

void TPictureEdit::UpdateScale()
{
    double scale = 1;
    if (m_fit && !m_picture.isNull() && m_picture.width() > 0 && m_picture.height() > 0) {
        // The smaller ratio lets the whole picture fit: 400 x 100 in 200 x 200 gives 0.5, not 2.
        scale = std::min(static_cast<double>(width()) / m_picture.width(),
            static_cast<double>(height()) / m_picture.height());
        // A control of no size has no scale to fit into; picture coordinates divide by it.
        if (!(scale > 0))
            scale = 1;
    }
    if (scale != m_scale) {
        m_scale = scale;
        m_redraw = true;
    }
    m_zoomBox.SetLimits(width(), height());
    if (width() > 0)
        m_zoomBox.SetAspectRatio(static_cast<double>(height()) / width());
}

void TPictureEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_redraw = true;
    UpdateScale();
}

// Works in two layers: the scaled picture is cached in m_background and redrawn only when stale,
// while m_display is a fresh copy for each paint that takes the owner's markers.
void TPictureEdit::paintEvent(QPaintEvent* /*event*/)
{
    UpdateScale();
    const QColor colour = palette().color(backgroundRole());
    if (m_background.size() != size()) {
        m_background = QImage(size(), QImage::Format_RGB32);
        m_redraw = true;
    }
    if (m_redraw) {
        m_background.fill(colour);
        if (!m_picture.isNull()) {
            QPainter painter(&m_background);
            const QPoint topLeft = PictureToClient(QPointF(0, 0));
            const QPoint bottomRight = PictureToClient(QPointF(m_picture.width(), m_picture.height()));
            // A QRect built from two points includes the second one, hence the 1 pixel less:
            // corners 0 and 200 give a width of 200.
            painter.drawImage(QRect(topLeft, bottomRight - QPoint(1, 1)), m_picture);
        }
        m_redraw = false;
    }
    // A deep copy, so that markers drawn by the handler never get into the cached background.
    m_display = m_background.copy();
    if (m_onPaintState)
        m_onPaintState(*this, GetState(), m_display);
    QPainter painter(this);
    painter.drawImage(0, 0, m_display);
}

void TPictureEdit::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const QPoint picture = ClientToPicture(pos);
        const int index = m_areas.FindIndex(picture.x(), picture.y(), Magnification());
        // A press on an area selects it; a rubber band starts only beside the areas.
        if (index >= 0) {
            SetState(m_areas.At(index).Id());
        } else {
            m_hint.clear();
            QToolTip::hideText();
            m_zoomBox.MouseDown(Qt::LeftButton, event->modifiers(), pos.x(), pos.y());
        }
    } else if (event->button() == Qt::RightButton) {
        m_panAnchor = ClientToPicture(pos);
    }
}

void TPictureEdit::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The zoom box gets the move first, because the hint test below reads its state.
    m_zoomBox.MouseMove(event->modifiers(), pos.x(), pos.y());
    const bool rightHeld = event->buttons() & Qt::RightButton;
    if (m_showHint && m_zoomBox.GetState() != TZoomBox::Dragging && !rightHeld)
        UpdateHint(pos, event->globalPosition().toPoint());
    if (rightHeld && m_zoomEnabled)
        Pan(pos);
}

void TPictureEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        m_zoomBox.MouseUp(Qt::LeftButton, event->modifiers(), pos.x(), pos.y());
    }
}

void TPictureEdit::UpdateHint(QPoint client, QPoint global)
{
    const QPoint picture = ClientToPicture(client);
    const int index = m_areas.FindIndex(picture.x(), picture.y(), Magnification());
    if (index < 0) {
        m_hint.clear();
        QToolTip::hideText();
        return;
    }
    m_hint = m_areas.At(index).Hint();
    if (m_hint.isEmpty() && m_combo && index < m_combo->count())
        m_hint = m_combo->itemText(index);
    QToolTip::showText(global, m_hint, this);
}

void TPictureEdit::Pan(QPoint client)
{
    const QPoint picture = ClientToPicture(client);
    // Puts the anchor back under the pointer: with origin 30, anchor 50 and the pointer now over
    // 45, the origin becomes 35.
    QPoint origin = m_origin - (picture - m_panAnchor);
    // The visible part in picture units; the origin keeps it inside the picture. When the visible part
    // is larger than the picture, the origin stays at 0.
    const double k = m_scale * m_zoomFactor;
    const int visibleWidth = Round(width() / k);
    const int visibleHeight = Round(height() / k);
    // A picture 400 wide with 100 visible allows origins 0 to 300. With 500 visible the upper
    // limit is -100, and the outer max turns it into 0.
    origin.setX(std::max(0, std::min(origin.x(), m_picture.width() - visibleWidth)));
    origin.setY(std::max(0, std::min(origin.y(), m_picture.height() - visibleHeight)));
    SetViewOrigin(origin);
}
