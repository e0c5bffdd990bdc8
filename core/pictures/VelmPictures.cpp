// SPDX-License-Identifier: MIT
// The shared pictures drawn with QPainter on transparent images.
#include "VelmPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Draws four small pictures in code and hands them out as shared constant images. Each public
// function builds its picture on the first call, through a Make function that paints on a fresh
// transparent image, and later calls return the same one. The flame and drop are drawn relative to
// a given rectangle, so the combined picture reuses them in narrower ones. The camera uses fixed
// coordinates that fit this size.
constexpr int kSize = 32;

QImage NewImage()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would show around the shapes without this fill.
    image.fill(Qt::transparent);
    return image;
}

// A flame filling the rectangle: outer red tongue, inner yellow core.
void DrawFlame(QPainter& painter, const QRectF& r)
{
    // Two curves run from the top centre down the right side to the bottom centre and back up the
    // left. Their control points are not mirrored, which makes the tongue lopsided.
    QPainterPath outer;
    outer.moveTo(r.center().x(), r.top());
    outer.cubicTo(r.left() + r.width() * 0.95, r.top() + r.height() * 0.35, r.right(),
        r.bottom() - r.height() * 0.2, r.center().x(), r.bottom());
    outer.cubicTo(r.left(), r.bottom() - r.height() * 0.2, r.left() + r.width() * 0.1,
        r.top() + r.height() * 0.45, r.center().x(), r.top());
    painter.setPen(QPen(QColor(150, 20, 0), 1.0));
    painter.setBrush(QColor(230, 40, 0));
    painter.drawPath(outer);
    // For MakeHeat's rectangle (6, 1, 20, 30) the core starts at (12, 14.5) and is 8 wide and 15
    // high, ending 1.5 above the flame's foot.
    const QRectF inner(
        r.left() + r.width() * 0.3, r.top() + r.height() * 0.45, r.width() * 0.4, r.height() * 0.5);
    QPainterPath core;
    core.moveTo(inner.center().x(), inner.top());
    core.cubicTo(inner.right(), inner.top() + inner.height() * 0.5, inner.right(), inner.bottom(),
        inner.center().x(), inner.bottom());
    core.cubicTo(inner.left(), inner.bottom(), inner.left(), inner.top() + inner.height() * 0.5,
        inner.center().x(), inner.top());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 210, 40));
    painter.drawPath(core);
}

// A drop filling the rectangle: pointed top, round bottom, with a highlight.
void DrawDrop(QPainter& painter, const QRectF& r)
{
    // The round part is a circle as wide as the rectangle and resting on its bottom: for (7, 1,
    // 18, 30) the radius is 9 and the centre (16, 22). The rectangle must be higher than this
    // radius for the tip to stand above the centre.
    const double radius = r.width() / 2.0;
    const QPointF centre(r.center().x(), r.bottom() - radius);
    QPainterPath drop;
    drop.moveTo(centre.x(), r.top());
    drop.cubicTo(centre.x() + radius * 0.2, r.top() + r.height() * 0.25, r.right(), centre.y() - radius * 0.4,
        r.right(), centre.y());
    // Angle 0 is the right end of the circle, where the curve before stopped; the negative sweep
    // runs clockwise through the bottom to the left end.
    drop.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0.0, -180.0);
    drop.cubicTo(r.left(), centre.y() - radius * 0.4, centre.x() - radius * 0.2, r.top() + r.height() * 0.25,
        centre.x(), r.top());
    painter.setPen(QPen(QColor(0, 40, 140), 1.0));
    painter.setBrush(QColor(30, 100, 230));
    painter.drawPath(drop);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(190, 220, 255));
    painter.drawEllipse(
        QPointF(centre.x() - radius * 0.4, centre.y() - radius * 0.1), radius * 0.18, radius * 0.28);
}

QImage MakeHeat()
{
    QImage image = NewImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawFlame(painter, QRectF(6, 1, 20, 30));
    return image;
}

QImage MakeMoisture()
{
    QImage image = NewImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawDrop(painter, QRectF(7, 1, 18, 30));
    return image;
}

QImage MakeHeatAndMoisture()
{
    QImage image = NewImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The flame ends at x 15.5 and the drop starts at 17, so they stay apart; both stand on y 31.
    DrawFlame(painter, QRectF(0.5, 1, 15, 30));
    DrawDrop(painter, QRectF(17, 7, 14, 24));
    return image;
}

QImage MakeCamera()
{
    QImage image = NewImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(QColor(70, 70, 80));
    // Two film reels above the body.
    painter.drawEllipse(QRectF(2, 1, 11, 11));
    painter.drawEllipse(QRectF(13, 1, 11, 11));
    painter.setBrush(QColor(200, 200, 200));
    // Each hub shares its reel's centre, (7.5, 6.5) for the left one.
    painter.drawEllipse(QRectF(6, 5, 3, 3));
    painter.drawEllipse(QRectF(17, 5, 3, 3));
    // Body and lens.
    painter.setBrush(QColor(40, 40, 50));
    painter.drawRoundedRect(QRectF(1, 12, 23, 15), 2, 2);
    QPolygonF lens;
    // Starts at the body's right edge, x 24, and widens from 5 to 13 high.
    lens << QPointF(24, 17) << QPointF(31, 13) << QPointF(31, 26) << QPointF(24, 22);
    painter.drawPolygon(lens);
    painter.setBrush(QColor(230, 40, 0));
    painter.drawEllipse(QRectF(4, 15, 4, 4));
    return image;
}

} // namespace

namespace VelmPictures {

const QImage& HeatSource()
{
    // A local static is built once, even with concurrent first calls, and the reference stays
    // valid until the program ends.
    static const QImage image = MakeHeat();
    return image;
}

const QImage& MoistureSource()
{
    static const QImage image = MakeMoisture();
    return image;
}

const QImage& HeatAndMoistureSource()
{
    static const QImage image = MakeHeatAndMoisture();
    return image;
}

const QImage& Camera()
{
    static const QImage image = MakeCamera();
    return image;
}

const QImage& SourceKindPicture(int kind)
{
    switch (kind) {
    case 0:
        return HeatSource();
    case 2:
        return HeatAndMoistureSource();
    // Takes 1 and also any unknown or negative kind, so a picture is returned for every value.
    default:
        return MoistureSource();
    }
}

} // namespace VelmPictures
