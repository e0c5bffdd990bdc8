// SPDX-License-Identifier: MIT
// A canvas that records what is drawn (texts, lines, shapes, images with their state) for tests.
#pragma once

#include "DrawCanvas.h"

#include <QList>
#include <vector>

// One drawing call with the state it was made in.
struct DrawOp {
    enum class Kind { Text, ClippedText, Line, Ellipse, FillRect, Image, StretchImage, Clip };
    Kind kind;
    QPoint p1; // text point, line start, image top left
    QPoint p2; // line end
    QRect rect; // clip box of a clipped text, ellipse bounds, filled or stretched rectangle, clip rectangle
    bool clipNone = false; // a Clip operation that removes the clip
    QString text;
    CanvasFont font;
    CanvasPen pen;
    CanvasBrush brush;
    int textAlign = 0;
    bool transparentText = true;
    QImage image;
};

// Measures texts with a fixed metric (each character 0.5 x font height wide, the text one font height
// high) so that positions do not depend on the fonts of the machine.
class RecordingCanvas : public DrawCanvas {
public:
    explicit RecordingCanvas(std::optional<QSizeF> paperMm = std::nullopt,
        std::optional<QSize> pagePixels = std::nullopt, int dpi = 96)
        : m_paperMm(paperMm)
        , m_pagePixels(pagePixels)
        , m_dpi(dpi)
    {
    }

    int LogicalDpiY() const override { return m_dpi; }
    std::optional<QSizeF> PaperSizeMm() const override { return m_paperMm; }
    std::optional<QSize> PageSizePixels() const override { return m_pagePixels; }
    QSize TextExtent(const QString& text) const override;

    void TextOut(QPoint point, const QString& text) override;
    void TextOutClipped(QPoint point, const QRect& box, const QString& text) override;
    void Line(QPoint from, QPoint to) override;
    void Ellipse(const QRect& bounds) override;
    void FillRect(const QRect& rect) override;
    void SetClipRect(const std::optional<QRect>& rect) override;
    void DrawImage(QPoint topLeft, const QImage& image) override;
    void StretchImage(const QRect& target, const QImage& image) override;

    std::vector<DrawOp> ops;

    // The texts drawn (plain and clipped), in order.
    QList<const DrawOp*> Texts() const;
    QStringList TextStrings() const;
    QList<const DrawOp*> OfKind(DrawOp::Kind kind) const;
    // The first text op whose text equals the given text; null when none.
    const DrawOp* FindText(const QString& text) const;

private:
    DrawOp Make(DrawOp::Kind kind) const;

    std::optional<QSizeF> m_paperMm;
    std::optional<QSize> m_pagePixels;
    int m_dpi;
};
