// SPDX-License-Identifier: MIT
// The control that shows one film: it copies the frame image to the screen and answers the mouse with
// information texts, zoom by rubber band and panning.
#include "TFilmCanvas.h"

#include "FilmSourceOpen.h"
#include "TFilmMaster.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

TFilmCanvas::TFilmCanvas(const QString& fileName, QWidget* parent)
    : TFilmCanvas(CreateFilmSource(fileName, this), parent)
{
}

std::unique_ptr<TFilmCanvas> TFilmCanvas::CreateForSource(
    std::unique_ptr<TFilmDataSource> source, QWidget* parent)
{
    return std::unique_ptr<TFilmCanvas>(new TFilmCanvas(std::move(source), parent));
}

TFilmCanvas::TFilmCanvas(std::unique_ptr<TFilmDataSource> source, QWidget* parent)
    : QWidget(parent)
    , m_zoomBox(this, [this](TZoomBox&, const ZoomRect& rect, int direction) { Zoomed(rect, direction); })
{
    if (!source)
        throw FilmError(QStringLiteral("no film source"));
    source->Canvas = this;
    if (!source->Opened)
        source->Open();
    m_frame = std::make_unique<FilmFrame>(std::move(source));
    // No smaller than the frame needs to hold its labels legible and apart.
    setMinimumSize(FilmFrame::MinimumWidth, FilmFrame::MinimumHeight);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const TFilmMaster* master = InstalledFilmMaster())
        m_frame->Options.ReducedUnits = master->ReducedUnits;
    if (FilmMasterNotice* master = CurrentFilmMaster())
        master->Add(this);
}

TFilmCanvas::~TFilmCanvas()
{
    m_frame->Source().Canvas = nullptr;
    // Nothing plays once the canvas is gone.
    if (FilmMasterNotice* master = CurrentFilmMaster()) {
        master->Remove(this);
        master->NotifyState(fsIdle);
    }
}

void TFilmCanvas::CanvasResize()
{
    m_frame->CanvasResize(width(), height());
    update();
}

void TFilmCanvas::Step(bool draw, int direction)
{
    m_frame->Step(draw, direction);
    if (draw)
        update();
}

void TFilmCanvas::Reset()
{
    m_frame->Reset();
    CanvasResize();
}

void TFilmCanvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame->Image());
}

void TFilmCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_zoomBox.SetLimits(width(), height());
    CanvasResize();
}

void TFilmCanvas::Info(const QString& title, const QString& value, const QString& position)
{
    if (m_onInfo)
        m_onInfo(*this, title, value, position);
}

void TFilmCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        m_panning = true;
        m_panX = pos.x();
        return;
    }
    const FilmFrame::ElementKind element = m_frame->ElementAt(pos.x(), pos.y());
    if (element == FilmFrame::ekGraph0 || element == FilmFrame::ekGraph1) {
        Info(QString(), QString(), QString());
        m_zoomBox.MouseDown(Qt::LeftButton, Qt::NoModifier, pos.x(), pos.y());
    }
}

void TFilmCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_panning && (event->buttons() & Qt::LeftButton)) {
        m_frame->PanDepth(m_panX, pos.x());
        m_panX = pos.x();
        update();
        return;
    }
    if (m_zoomBox.GetState() == TZoomBox::Dragging) {
        m_zoomBox.MouseMove(event->modifiers(), pos.x(), pos.y());
        return;
    }
    const FilmInfo info = m_frame->GetInfoAt(pos.x(), pos.y());
    if (!info.title.isEmpty() || !info.value.isEmpty() || !info.position.isEmpty())
        Info(info.title, info.value, info.position);
    // A layer's label, which may be shortened, shows the layer's whole name while the mouse is on it, and a
    // shortened location or title its whole text.
    const FilmWholeText whole = m_frame->WholeTextAt(pos.x(), pos.y());
    if (!whole.text.isEmpty())
        QToolTip::showText(event->globalPosition().toPoint(), whole.text, this, whole.box);
}

void SetInfoPanelText(QLabel& panel, const QString& text)
{
    const int room = panel.contentsRect().width() - 2 * panel.margin() - panel.indent();
    const QString shown = room > 0 ? panel.fontMetrics().elidedText(text, Qt::ElideRight, room) : text;
    panel.setText(shown);
    panel.setToolTip(shown == text ? QString() : text);
}

void TFilmCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_panning) {
        m_panning = false;
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_zoomBox.MouseUp(Qt::LeftButton, event->modifiers(), pos.x(), pos.y());
}

void TFilmCanvas::Zoomed(const ZoomRect& rect, int direction)
{
    // A box drawn from right to left restores the source's axes.
    const bool backwards = direction == TZoomBox::LeftUp || direction == TZoomBox::LeftDown;
    m_frame->ZoomToRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), backwards);
    m_zoomBox.Cancel();
    update();
}
