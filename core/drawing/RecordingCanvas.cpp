// SPDX-License-Identifier: MIT
// A canvas that records what is drawn (texts, lines, shapes, images with their state) for tests.
#include "RecordingCanvas.h"

#include <QStringList>

// Each drawing call becomes one DrawOp appended to ops in call order, clip changes included, so a
// test can replay what a drawing routine did. Make copies the current font, pen, brush and text
// settings into the op, and the caller then fills in only the fields its kind uses. The query
// methods filter ops and return pointers into that vector. A further drawing call may reallocate
// it, so query after the drawing is done.
QSize RecordingCanvas::TextExtent(const QString& text) const
{
    // Multiplied before halving, so rounding hits the whole text once: 3 characters at height 15
    // give 45 / 2 = 22, not 3 x 7 = 21.
    return QSize(static_cast<int>(text.size()) * font.height / 2, font.height);
}

DrawOp RecordingCanvas::Make(DrawOp::Kind kind) const
{
    // The values are positional and must follow the order of the fields in DrawOp.
    DrawOp op { kind, {}, {}, {}, false, {}, font, pen, brush, textAlign, transparentText, {} };
    return op;
}

void RecordingCanvas::TextOut(QPoint point, const QString& text)
{
    DrawOp op = Make(DrawOp::Kind::Text);
    op.p1 = point;
    op.text = text;
    ops.push_back(std::move(op));
}

void RecordingCanvas::TextOutClipped(QPoint point, const QRect& box, const QString& text)
{
    DrawOp op = Make(DrawOp::Kind::ClippedText);
    op.p1 = point;
    op.rect = box;
    op.text = text;
    ops.push_back(std::move(op));
}

void RecordingCanvas::Line(QPoint from, QPoint to)
{
    DrawOp op = Make(DrawOp::Kind::Line);
    op.p1 = from;
    op.p2 = to;
    ops.push_back(std::move(op));
}

void RecordingCanvas::Ellipse(const QRect& bounds)
{
    DrawOp op = Make(DrawOp::Kind::Ellipse);
    op.rect = bounds;
    ops.push_back(std::move(op));
}

void RecordingCanvas::FillRect(const QRect& rect)
{
    DrawOp op = Make(DrawOp::Kind::FillRect);
    op.rect = rect;
    ops.push_back(std::move(op));
}

void RecordingCanvas::SetClipRect(const std::optional<QRect>& rect)
{
    DrawOp op = Make(DrawOp::Kind::Clip);
    // The flag tells "no clip" apart from a clip to an empty rectangle, since rect is empty in
    // both cases.
    op.clipNone = !rect.has_value();
    op.rect = rect.value_or(QRect());
    ops.push_back(std::move(op));
}

void RecordingCanvas::DrawImage(QPoint topLeft, const QImage& image)
{
    DrawOp op = Make(DrawOp::Kind::Image);
    op.p1 = topLeft;
    op.image = image;
    ops.push_back(std::move(op));
}

void RecordingCanvas::StretchImage(const QRect& target, const QImage& image)
{
    DrawOp op = Make(DrawOp::Kind::StretchImage);
    op.rect = target;
    op.image = image;
    ops.push_back(std::move(op));
}

QList<const DrawOp*> RecordingCanvas::Texts() const
{
    QList<const DrawOp*> result;
    for (const DrawOp& op : ops)
        if (op.kind == DrawOp::Kind::Text || op.kind == DrawOp::Kind::ClippedText)
            result.append(&op);
    return result;
}

QStringList RecordingCanvas::TextStrings() const
{
    QStringList result;
    for (const DrawOp* op : Texts())
        result.append(op->text);
    return result;
}

QList<const DrawOp*> RecordingCanvas::OfKind(DrawOp::Kind kind) const
{
    QList<const DrawOp*> result;
    for (const DrawOp& op : ops)
        if (op.kind == kind)
            result.append(&op);
    return result;
}

const DrawOp* RecordingCanvas::FindText(const QString& text) const
{
    // The list from Texts is temporary, but its pointers refer to elements of ops, so the result
    // outlives the loop.
    for (const DrawOp* op : Texts())
        if (op->text == text)
            return op;
    return nullptr;
}
