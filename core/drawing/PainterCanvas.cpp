// SPDX-License-Identifier: MIT
// A canvas on a QPainter: a widget, a QPrinter, a QPdfWriter or a QImage.
#include "PainterCanvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

// Ratio of em size to cell height (ascent + descent) of a family, measured once per family.
double EmPerCellHeight(const QFont& base, QPaintDevice* device)
{
    static QHash<QString, double> cache;
    const QString key = base.family() + (base.bold() ? QStringLiteral("/b") : QString());
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont probe = base;
    probe.setPixelSize(1000);
    const QFontMetricsF fm(probe, device);
    const double cell = fm.ascent() + fm.descent();
    const double ratio = cell > 0 ? 1000.0 / cell : 1.0;
    cache.insert(key, ratio);
    return ratio;
}

} // namespace

PainterCanvas::PainterCanvas(QPainter& painter, bool devicePaper)
    : m_painter(painter)
    , m_device(painter.device())
    , m_devicePaper(devicePaper)
{
}

int PainterCanvas::LogicalDpiY() const
{
    return m_device ? m_device->logicalDpiY() : 96;
}

std::optional<QSizeF> PainterCanvas::PaperSizeMm() const
{
    if (!m_devicePaper || !m_device)
        return std::nullopt;
    return QSizeF(m_device->widthMM(), m_device->heightMM());
}

std::optional<QSize> PainterCanvas::PageSizePixels() const
{
    if (!m_devicePaper || !m_device)
        return std::nullopt;
    return QSize(m_device->width(), m_device->height());
}

QFont PainterCanvas::ToQFont(const CanvasFont& f) const
{
    QFont font(f.name);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    const double ratio = EmPerCellHeight(font, m_device);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.height * ratio))));
    return font;
}

QSize PainterCanvas::TextExtent(const QString& text) const
{
    const QFontMetricsF fm(ToQFont(font), m_device);
    return QSize(static_cast<int>(std::lround(fm.horizontalAdvance(text))),
        static_cast<int>(std::lround(fm.ascent() + fm.descent())));
}

void PainterCanvas::DrawText(QPoint point, const QString& text)
{
    const QFont qfont = ToQFont(font);
    const QFontMetricsF fm(qfont, m_device);
    const double width = fm.horizontalAdvance(text);
    double dx = 0;
    switch (textAlign & TextAlign::HorizontalMask) {
    case TextAlign::Center:
        dx = -width / 2;
        break;
    case TextAlign::Right:
        dx = -width;
        break;
    default:
        break;
    }
    double baseline = 0; // offset of the baseline from the point, in text direction coordinates
    switch (textAlign & TextAlign::VerticalMask) {
    case TextAlign::Baseline:
        baseline = 0;
        break;
    case TextAlign::Bottom:
        baseline = -fm.descent();
        break;
    default:
        baseline = fm.ascent();
        break;
    }
    m_painter.save();
    m_painter.translate(point);
    if (font.angle != 0)
        m_painter.rotate(-font.angle); // counter-clockwise on a y-down device
    if (!transparentText)
        m_painter.fillRect(
            QRectF(dx, baseline - fm.ascent(), width, fm.ascent() + fm.descent()), brush.color);
    m_painter.setFont(qfont);
    m_painter.setPen(QPen(font.color));
    m_painter.drawText(QPointF(dx, baseline), text);
    m_painter.restore();
}

void PainterCanvas::TextOut(QPoint point, const QString& text)
{
    DrawText(point, text);
}

void PainterCanvas::TextOutClipped(QPoint point, const QRect& box, const QString& text)
{
    m_painter.save();
    m_painter.setClipRect(box, Qt::IntersectClip);
    DrawText(point, text);
    m_painter.restore();
}

namespace {

QPen ToQPen(const CanvasPen& pen)
{
    QPen p(pen.color, pen.width, pen.style);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

} // namespace

void PainterCanvas::Line(QPoint from, QPoint to)
{
    if (pen.style == Qt::NoPen)
        return;
    m_painter.setPen(ToQPen(pen));
    m_painter.drawLine(from, to);
}

void PainterCanvas::Ellipse(const QRect& bounds)
{
    m_painter.setPen(ToQPen(pen));
    m_painter.setBrush(QBrush(brush.color, brush.style));
    m_painter.drawEllipse(bounds);
}

void PainterCanvas::FillRect(const QRect& rect)
{
    if (brush.style == Qt::NoBrush)
        return;
    m_painter.fillRect(rect, QBrush(brush.color, brush.style));
}

void PainterCanvas::SetClipRect(const std::optional<QRect>& rect)
{
    if (rect)
        m_painter.setClipRect(*rect);
    else
        m_painter.setClipping(false);
}

void PainterCanvas::DrawImage(QPoint topLeft, const QImage& image)
{
    m_painter.drawImage(topLeft, image);
}

void PainterCanvas::StretchImage(const QRect& target, const QImage& image)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.drawImage(target, image);
    m_painter.restore();
}
