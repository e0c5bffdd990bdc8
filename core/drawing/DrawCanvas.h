// SPDX-License-Identifier: MIT
// The surface a drawing object draws on, in device pixels: a QPainter device or a recording for tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

// Text alignment flags of the canvas: one horizontal and one vertical flag or-ed (the values of the
// Windows text alignment, which the drawing code was written against).
namespace TextAlign {
constexpr int Left = 0;
constexpr int Right = 2;
constexpr int Center = 6;
constexpr int HorizontalMask = 6;
constexpr int Top = 0;
constexpr int Bottom = 8;
constexpr int Baseline = 24;
constexpr int VerticalMask = 24;
} // namespace TextAlign

struct CanvasFont {
    QString name = QStringLiteral("Arial");
    int height = 12; // [px] cell height (ascent + descent)
    bool bold = false;
    bool italic = false;
    int charset = 1;
    double angle = 0; // [degrees] direction of the text, counter-clockwise from the x axis
    QColor color = Qt::black;
    bool operator==(const CanvasFont&) const = default;
};

struct CanvasPen {
    QColor color = Qt::black;
    int width = 1; // [px]; 0 draws one pixel wide
    Qt::PenStyle style = Qt::SolidLine;
    bool operator==(const CanvasPen&) const = default;
};

struct CanvasBrush {
    QColor color = Qt::white;
    Qt::BrushStyle style = Qt::SolidPattern;
    bool operator==(const CanvasBrush&) const = default;
};

// Holds the drawing state (font, pen, brush, text alignment, background mode, current point) as plain
// values; the device-specific classes draw with it. Coordinates are device pixels, y downwards.
class DrawCanvas {
public:
    virtual ~DrawCanvas() = default;

    CanvasFont font;
    CanvasPen pen;
    CanvasBrush brush;
    int textAlign = TextAlign::Left | TextAlign::Top;
    bool transparentText = true; // false: text cells are filled with the brush colour

    // Device facts. The paper size in millimetres is empty when the device does not know it (screen,
    // image); the page size in pixels is empty when there is no page (a screen canvas).
    virtual int LogicalDpiY() const = 0;
    virtual std::optional<QSizeF> PaperSizeMm() const = 0;
    virtual std::optional<QSize> PageSizePixels() const = 0;

    // Width and height of a text in the current font.
    virtual QSize TextExtent(const QString& text) const = 0;

    // A text at a point, placed by the current alignment, in the current font and direction.
    virtual void TextOut(QPoint point, const QString& text) = 0;
    // The same, with everything outside the box cut off.
    virtual void TextOutClipped(QPoint point, const QRect& box, const QString& text) = 0;
    virtual void Line(QPoint from, QPoint to) = 0;
    // An ellipse in the rectangle, outlined with the pen and filled with the brush.
    virtual void Ellipse(const QRect& bounds) = 0;
    // The rectangle filled with the brush, without an outline.
    virtual void FillRect(const QRect& rect) = 0;
    // Limits all later drawing to the rectangle; none: no limit.
    virtual void SetClipRect(const std::optional<QRect>& rect) = 0;
    // The image as it is (transparent pixels skipped) with its top left corner at the point.
    virtual void DrawImage(QPoint topLeft, const QImage& image) = 0;
    // The image stretched into the rectangle.
    virtual void StretchImage(const QRect& target, const QImage& image) = 0;

    void MoveTo(QPoint point) { m_penPosition = point; }
    void LineTo(QPoint point)
    {
        Line(m_penPosition, point);
        m_penPosition = point;
    }
    QPoint PenPosition() const { return m_penPosition; }

private:
    QPoint m_penPosition;
};
