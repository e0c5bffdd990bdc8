// SPDX-License-Identifier: MIT
// The project tree's pictures, painted with QPainter on small transparent images.
#include "ProjectTreeImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <numbers>

namespace ProjectTreeImages {

namespace {

    // Sizes the array that DrawAll fills and bounds the index test in Picture, so a picture with
    // index 18 or above needs this raised first.
    constexpr int kImageCount = 18; // indexes 0..17; the unused ones stay null

    const QColor kOutline(60, 60, 60);
    const QColor kAxis(40, 40, 40);

    // Coordinates below are in pixels of the 16 × 16 picture; a 1-pixel line drawn at n + 0.5 covers pixel
    // row or column n exactly.
    QPen Line(const QColor& colour, double width = 1.0)
    {
        // Flat caps end a line exactly at its end point, where the default square cap would add
        // half the pen width: a 1-pixel line drawn to y 14.5 would reach 15.
        QPen pen(colour, width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void DrawClimate(QPainter& p)
    {
        // A sun behind a cloud.
        const QPointF sun(6.0, 6.0);
        // The sun comes first because the cloud, painted later, has to cover its lower right part.
        p.setPen(Line(QColor(230, 140, 0)));
        for (int i = 0; i < 8; ++i) {
            // Eight rays in steps of 45 degrees, from radius 4.2 to 5.8: for i = 0 the ray runs
            // from (10.2, 6) to (11.8, 6). The disc has radius 3.2 and half a pixel of outline, so
            // a gap of 0.5 stays between disc and rays.
            const double a = i * std::numbers::pi / 4.0;
            p.drawLine(QPointF(sun.x() + 4.2 * std::cos(a), sun.y() + 4.2 * std::sin(a)),
                QPointF(sun.x() + 5.8 * std::cos(a), sun.y() + 5.8 * std::sin(a)));
        }
        p.setBrush(QColor(255, 210, 30));
        p.drawEllipse(sun, 3.2, 3.2);
        QPainterPath cloud;
        cloud.addEllipse(QPointF(10.0, 10.5), 3.3, 3.0);
        cloud.addEllipse(QPointF(6.8, 12.3), 2.3, 2.2);
        cloud.addEllipse(QPointF(13.2, 12.4), 2.3, 2.1);
        cloud.addRect(QRectF(6.8, 11.0, 6.4, 3.5));
        p.setPen(Line(QColor(90, 110, 140)));
        p.setBrush(QColor(235, 242, 250));
        p.drawPath(cloud.simplified());
    }

    void DrawControl(QPainter& p)
    {
        // A clock: the period and the time steps of the calculation.
        const QPointF centre(8.0, 8.0);
        // The wider pen reaches inwards to radius 6.6 - 0.65 = 5.95, so the hour marks, which end
        // at 5.6, stay clear of the rim.
        p.setPen(Line(QColor(30, 60, 130), 1.3));
        p.setBrush(Qt::white);
        p.drawEllipse(centre, 6.6, 6.6);
        p.setPen(Line(kAxis));
        for (int i = 0; i < 4; ++i) {
            // Quarter turns give the marks at 3, 6, 9 and 12. Because y grows downwards, i = 1 is
            // the mark at 6 and i = 3 the one at 12.
            const double a = i * std::numbers::pi / 2.0;
            p.drawLine(QPointF(centre.x() + 4.4 * std::cos(a), centre.y() + 4.4 * std::sin(a)),
                QPointF(centre.x() + 5.6 * std::cos(a), centre.y() + 5.6 * std::sin(a)));
        }
        p.setPen(Line(kAxis, 1.4));
        p.drawLine(centre, QPointF(8.0, 4.0)); // minute hand at 12
        p.drawLine(centre, QPointF(10.8, 9.6)); // hour hand near 4
        // The pivot is drawn last and without a pen: it covers the point where the hands meet, and
        // no outline enlarges its radius of 1.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(centre, 1.0, 1.0);
    }

    void DrawCase(QPainter& p)
    {
        // A folder: the case holds component, control parameters and climate.
        QPainterPath back;
        back.moveTo(1.5, 3.5);
        back.lineTo(6.0, 3.5);
        back.lineTo(7.5, 5.0);
        back.lineTo(14.5, 5.0);
        back.lineTo(14.5, 13.5);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        p.setPen(Line(QColor(140, 100, 20)));
        p.setBrush(QColor(215, 160, 40));
        p.drawPath(back);
        // The front panel starts at y 7 while the back starts at y 3.5 to 5, so a darker strip of
        // the back stays visible above it. The outline pen set for the back still applies.
        QPainterPath front;
        front.moveTo(1.5, 13.5);
        front.lineTo(3.0, 7.0);
        front.lineTo(15.5, 7.0);
        front.lineTo(14.5, 13.5);
        front.closeSubpath();
        p.setBrush(QColor(252, 208, 85));
        p.drawPath(front);
    }

    void DrawProject(QPainter& p)
    {
        // A house: the building whose components the project examines.
        p.setPen(Line(kOutline));
        p.setBrush(QColor(240, 225, 190));
        p.drawRect(QRectF(3.5, 7.5, 9.0, 7.0));
        // The roof's base lies at y 8, half a pixel below the wall's top edge at 7.5, and is
        // painted after the wall so that it hides that edge.
        QPolygonF roof;
        roof << QPointF(1.0, 8.0) << QPointF(8.0, 1.5) << QPointF(15.0, 8.0);
        p.setBrush(QColor(190, 40, 30));
        p.drawPolygon(roof);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 70, 40));
        p.drawRect(QRectF(6.0, 10.0, 2.0, 4.0)); // door
        p.setBrush(QColor(90, 160, 230));
        p.drawRect(QRectF(9.5, 9.5, 2.0, 2.0)); // window
    }

    void DrawComponent(QPainter& p)
    {
        // A wall section of three layers: render, brick with mortar joints, insulation.
        p.setPen(Qt::NoPen);
        // Without a pen the three layers meet edge to edge on whole pixels: x 1 to 4, 4 to 10 and
        // 10 to 15. An outline would blur these borders.
        p.setBrush(QColor(205, 205, 200));
        p.drawRect(QRectF(1.0, 1.0, 3.0, 14.0));
        p.setBrush(QColor(185, 80, 50));
        p.drawRect(QRectF(4.0, 1.0, 6.0, 14.0));
        p.setBrush(QColor(250, 220, 90));
        p.drawRect(QRectF(10.0, 1.0, 5.0, 14.0));
        p.setPen(Line(QColor(235, 225, 215)));
        for (const double y : { 4.5, 8.5, 12.5 })
            p.drawLine(QPointF(4.0, y), QPointF(10.0, y));
        p.setPen(Line(QColor(200, 150, 20)));
        QPolygonF zigzag;
        // Eight points alternate between x 11 and 14 while y grows by 2 from 1.5; the last one, i
        // = 7, is at (14, 15.5).
        for (int i = 0; i <= 7; ++i)
            zigzag << QPointF(i % 2 ? 14.0 : 11.0, 1.5 + 2.0 * i);
        p.drawPolyline(zigzag);
        // The frame follows the layers because it covers pixel rows and columns 0 and 15, and with
        // them the lower end of the zigzag. NoBrush keeps the rectangle from painting over the
        // layers.
        p.setPen(Line(kOutline));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 15.0, 15.0));
    }

    void DrawSheet(QPainter& p, const QColor& paper, const QColor& lines)
    {
        // The two sub-page pictures share this shape and differ here just in the two colours
        // passed. The painter is left with the line pen and the grey brush of the fold, so a
        // caller that goes on drawing sets what it needs.
        QPainterPath sheet;
        sheet.moveTo(2.5, 0.5);
        sheet.lineTo(10.0, 0.5);
        sheet.lineTo(13.5, 4.0);
        sheet.lineTo(13.5, 15.5);
        sheet.lineTo(2.5, 15.5);
        sheet.closeSubpath();
        p.setPen(Line(QColor(110, 110, 110)));
        p.setBrush(paper);
        p.drawPath(sheet);
        QPolygonF fold;
        // The three points are the corner cut off the sheet; drawPolygon closes the triangle along
        // the slanted edge from (13.5, 4) back to (10, 0.5).
        fold << QPointF(10.0, 0.5) << QPointF(10.0, 4.0) << QPointF(13.5, 4.0);
        p.setBrush(QColor(215, 215, 215));
        p.drawPolygon(fold);
        p.setPen(Line(lines));
        // The line at y 6.5 ends at x 9 and the other three at 11.5, so the first reads like a
        // short heading.
        for (const double y : { 6.5, 8.5, 10.5, 12.5 })
            p.drawLine(QPointF(4.5, y), QPointF(y < 7.0 ? 9.0 : 11.5, y));
    }

    void DrawSubPage(QPainter& p)
    {
        DrawSheet(p, Qt::white, QColor(150, 150, 150));
    }

    void DrawShownSubPage(QPainter& p)
    {
        // The page marked: tinted paper, blue lines and a green tick.
        DrawSheet(p, QColor(225, 238, 255), QColor(40, 90, 200));
        // The tick is drawn over the finished sheet. drawPolyline does not fill, so the brush left
        // by DrawSheet has no effect on it.
        p.setPen(Line(QColor(20, 150, 40), 2.0));
        QPolygonF tick;
        tick << QPointF(7.5, 12.0) << QPointF(10.0, 14.5) << QPointF(15.0, 8.5);
        p.drawPolyline(tick);
    }

    // A white chart panel with its two axes; the caller draws the content inside x 3..15, y 1..13.
    void DrawChartFrame(QPainter& p)
    {
        // The panel goes first and the axes on top of it, covering pixel column 2 and pixel row
        // 13. The axis pen and the white brush stay set, so callers choose their own before
        // drawing content.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.0, 0.0, 14.0, 14.0));
        p.setPen(Line(kAxis));
        p.drawLine(QPointF(2.5, 0.0), QPointF(2.5, 14.5));
        p.drawLine(QPointF(1.0, 13.5), QPointF(16.0, 13.5));
    }

    void DrawCurve(QPainter& p, const QColor& colour, std::initializer_list<QPointF> points)
    {
        // Sets both pen and brush, so a curve does not depend on what was drawn before it. Points
        // are picture pixels with y growing downwards: a higher value needs a smaller y.
        p.setPen(Line(colour, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF(QList<QPointF>(points)));
    }

    void DrawQuickGraphs(QPainter& p)
    {
        // A line chart with two courses.
        DrawChartFrame(p);
        DrawCurve(p, QColor(200, 30, 30),
            { { 3.5, 5.0 }, { 6.0, 3.0 }, { 9.0, 6.0 }, { 12.0, 3.5 }, { 15.5, 5.0 } });
        DrawCurve(p, QColor(30, 80, 210), { { 3.5, 11.0 }, { 7.0, 8.0 }, { 10.0, 10.0 }, { 15.5, 7.5 } });
    }

    void DrawTotal(QPainter& p)
    {
        // Bars: amounts of the whole component.
        DrawChartFrame(p);
        p.setPen(Line(QColor(20, 90, 30)));
        p.setBrush(QColor(70, 180, 80));
        // Each bar's top and height add up to 13.5, the y of the horizontal axis (8.5 + 5, 4.5 +
        // 9, 1.5 + 12). Changing one of the two alone lifts the bar off the axis.
        p.drawRect(QRectF(4.5, 8.5, 2.0, 5.0));
        p.drawRect(QRectF(8.5, 4.5, 2.0, 9.0));
        p.drawRect(QRectF(12.5, 1.5, 2.0, 12.0));
    }

    void DrawLayerGraph(QPainter& p)
    {
        // A course over the layers of the wall.
        DrawChartFrame(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 235, 230));
        // The bands begin at x 3 and end at y 13 to leave both axes visible. Their borders at x 6
        // and 11 are also points of the curve below, so that it bends where the layer changes.
        p.drawRect(QRectF(3.0, 0.0, 3.0, 13.0));
        p.setBrush(QColor(245, 205, 190));
        p.drawRect(QRectF(6.0, 0.0, 5.0, 13.0));
        p.setBrush(QColor(255, 240, 170));
        p.drawRect(QRectF(11.0, 0.0, 5.0, 13.0));
        DrawCurve(p, QColor(200, 30, 30), { { 3.0, 3.0 }, { 6.0, 4.0 }, { 11.0, 7.0 }, { 16.0, 11.5 } });
    }

    // A monitor position: a ring with a cross through it.
    void DrawProbe(QPainter& p, const QPointF& centre, double radius, const QColor& colour)
    {
        p.setPen(Line(colour, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius, radius);
        // Both arms extend one pixel beyond the ring, so the whole mark is 2 * (radius + 1) wide.
        p.drawLine(
            QPointF(centre.x() - radius - 1.0, centre.y()), QPointF(centre.x() + radius + 1.0, centre.y()));
        p.drawLine(
            QPointF(centre.x(), centre.y() - radius - 1.0), QPointF(centre.x(), centre.y() + radius + 1.0));
    }

    void DrawMonitorList(QPainter& p)
    {
        for (const double y : { 3.0, 8.0, 13.0 }) {
            // With radius 1.6 around x 3.5 the cross ends at 6.1, which leaves a gap before the
            // text line that begins at 8. DrawProbe changes the pen, hence the new pen in each
            // round.
            DrawProbe(p, QPointF(3.5, y), 1.6, QColor(200, 30, 30));
            p.setPen(Line(QColor(80, 80, 80), 1.5));
            p.drawLine(QPointF(8.0, y), QPointF(15.5, y));
        }
    }

    void DrawMonitorGraph(QPainter& p)
    {
        DrawChartFrame(p);
        DrawCurve(p, QColor(30, 80, 210),
            { { 3.5, 10.0 }, { 6.0, 6.0 }, { 9.0, 8.0 }, { 12.0, 4.0 }, { 15.5, 6.0 } });
        // The probe's centre is the third point of the curve above; moving one means moving the
        // other.
        DrawProbe(p, QPointF(9.0, 8.0), 2.2, QColor(200, 30, 30));
    }

    void DrawIsopleth(QPainter& p)
    {
        // Hours as dots in a temperature/humidity chart below a limit curve.
        DrawChartFrame(p);
        QPainterPath limit;
        limit.moveTo(4.0, 1.0);
        limit.cubicTo(6.0, 6.0, 9.0, 7.5, 15.5, 8.5);
        p.setPen(Line(QColor(200, 30, 30), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(limit);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 130, 60));
        // With y growing downwards the limit's lowest point is its end at y 8.5, and the highest
        // dot centre is at 9.5, so all dots lie under the curve.
        for (const QPointF& dot : { QPointF(5.0, 11.0), QPointF(7.0, 9.5), QPointF(8.0, 11.5),
                 QPointF(10.0, 10.5), QPointF(12.0, 11.5), QPointF(13.5, 10.5), QPointF(6.0, 12.0) })
            p.drawEllipse(dot, 0.9, 0.9);
    }

    QImage Draw(void (*draw)(QPainter&))
    {
        // A QImage can be painted without a running QGuiApplication, which a QPixmap needs. Its
        // memory starts uninitialised, so it has to be filled before anything is drawn.
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        return image;
    }

    std::array<QImage, kImageCount> DrawAll()
    {
        // Entries not assigned below (2, 3, 6, 9 and 11) stay default-constructed, which is a null
        // image. The positions have to match the list of indexes in the header.
        std::array<QImage, kImageCount> images;
        images[0] = Draw(DrawClimate);
        images[1] = Draw(DrawControl);
        images[4] = Draw(DrawCase);
        images[5] = Draw(DrawProject);
        images[7] = Draw(DrawComponent);
        images[8] = Draw(DrawShownSubPage);
        images[10] = Draw(DrawSubPage);
        images[12] = Draw(DrawQuickGraphs);
        images[13] = Draw(DrawTotal);
        images[14] = Draw(DrawLayerGraph);
        images[15] = Draw(DrawMonitorList);
        images[16] = Draw(DrawMonitorGraph);
        images[17] = Draw(DrawIsopleth);
        return images;
    }

} // namespace

QImage Picture(int imageIndex)
{
    // The static is initialised on the first call, and C++ guarantees that this happens once even
    // when threads call at the same time.
    static const std::array<QImage, kImageCount> images = DrawAll();
    // The range is tested before the cast, since -1 would turn into a huge unsigned index. Callers
    // cannot tell index 18 from the gap at 2: both give a null image.
    return imageIndex >= 0 && imageIndex < kImageCount ? images[static_cast<std::size_t>(imageIndex)]
                                                       : QImage();
}

QIcon NodeIcon(int imageIndex, int selectedImageIndex)
{
    QIcon icon;
    // A null picture is not added, so a mode without a picture gets no empty pixmap. If neither
    // index has a picture, the icon returned is itself null.
    if (const QImage normal = Picture(imageIndex); !normal.isNull())
        icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    if (const QImage selected = Picture(selectedImageIndex); !selected.isNull())
        icon.addPixmap(QPixmap::fromImage(selected), QIcon::Selected);
    return icon;
}

} // namespace ProjectTreeImages
