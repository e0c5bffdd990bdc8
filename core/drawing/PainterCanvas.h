// SPDX-License-Identifier: MIT
// A canvas on a QPainter: a widget, a QPrinter, a QPdfWriter or a QImage.
#pragma once

#include "DrawCanvas.h"

class QFont;
class QPainter;
class QPaintDevice;

// Draws through a painter that is active on its device (both not owned, both outlive the canvas).
// The paper size comes from the device's millimetre size when asked to (printers and PDF writers),
// the page size in pixels from the device's size.
class PainterCanvas : public DrawCanvas {
public:
    // deviceIsPaper: the device is a page of paper (printer, PDF), so its size is the paper's.
    PainterCanvas(QPainter& painter, bool deviceIsPaper);

    int LogicalDpiY() const override;
    std::optional<QSizeF> PaperSizeMm() const override;
    std::optional<QSize> PageSizePixels() const override;
    QSize TextExtent(const QString& text) const override;

    void TextOut(QPoint point, const QString& text) override;
    void TextOutClipped(QPoint point, const QRect& box, const QString& text) override;
    void Line(QPoint from, QPoint to) override;
    void Ellipse(const QRect& bounds) override;
    void FillRect(const QRect& rect) override;
    void SetClipRect(const std::optional<QRect>& rect) override;
    void DrawImage(QPoint topLeft, const QImage& image) override;
    void StretchImage(const QRect& target, const QImage& image) override;

    // The Qt font for a canvas font: the cell height becomes the pixel size of the family's em.
    QFont ToQFont(const CanvasFont& font) const;

private:
    void DrawText(QPoint point, const QString& text);

    QPainter& m_painter;
    QPaintDevice* m_device;
    bool m_devicePaper;
};
