// SPDX-License-Identifier: MIT
// The shared button glyphs and language flags of the forms, drawn here at start.
#include "ImageLists.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <utility>

ImageList::ImageList(QSize size, std::vector<QImage> images)
    : m_size(size)
    , m_images(std::move(images))
{
}

QImage ImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? m_images[size_t(index)] : QImage();
}

QPixmap ImageList::Pixmap(int index) const
{
    return index >= 0 && index < Count() ? QPixmap::fromImage(m_images[size_t(index)]) : QPixmap();
}

QIcon ImageList::Icon(int index) const
{
    return index >= 0 && index < Count() ? QIcon(Pixmap(index)) : QIcon();
}

void ImageList::Draw(QPainter& painter, int x, int y, int index) const
{
    if (index >= 0 && index < Count())
        painter.drawImage(x, y, m_images[size_t(index)]);
}

TDataModule1::TDataModule1(QObject* parent)
    : QObject(parent)
    , m_imageList1(QSize(16, 16), DrawButtonGlyphs())
    , m_imageList2(QSize(32, 16), { DrawAirChangeSourceGlyph() })
    , m_imageList3(QSize(15, 9), DrawLanguageFlags())
{
}

// ---------------------------------------------------------------------------------------------------------
// Button glyphs (16 × 16, transparent)
// ---------------------------------------------------------------------------------------------------------

namespace {

const QColor outline(60, 60, 60);
const QColor paper(255, 255, 255);
const QColor textLine(150, 150, 150);
const QColor plusGreen(30, 150, 50);

QImage Blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A sheet of paper with a folded corner, from (x, y), w × h pixels.
void Sheet(QPainter& p, int x, int y, int w, int h, int textLines)
{
    const QPolygon sheet { QPoint(x, y), QPoint(x + w - 4, y), QPoint(x + w - 1, y + 3),
        QPoint(x + w - 1, y + h - 1), QPoint(x, y + h - 1) };
    p.setPen(outline);
    p.setBrush(paper);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygon { QPoint(x + w - 4, y), QPoint(x + w - 4, y + 3), QPoint(x + w - 1, y + 3) });
    p.setPen(textLine);
    for (int i = 0; i < textLines; ++i)
        p.drawLine(x + 2, y + 5 + 2 * i, x + w - 3, y + 5 + 2 * i);
}

// The green "+" of the "New ..." glyphs, 6 × 6 from (x, y).
void Plus(QPainter& p, int x, int y)
{
    p.fillRect(x, y + 2, 6, 2, plusGreen);
    p.fillRect(x + 2, y, 2, 6, plusGreen);
}

void DrawNew(QPainter& p)
{
    Sheet(p, 3, 1, 11, 14, 0);
}

void DrawOpen(QPainter& p)
{
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(225, 180, 70));
    p.drawRect(1, 3, 5, 2);
    p.drawRect(1, 4, 12, 9);
    p.setBrush(QColor(250, 215, 110));
    p.drawPolygon(QPolygon { QPoint(4, 7), QPoint(15, 7), QPoint(12, 13), QPoint(1, 13) });
}

void DrawSave(QPainter& p)
{
    p.setPen(QColor(20, 40, 90));
    p.setBrush(QColor(50, 90, 170));
    p.drawRect(1, 1, 13, 13);
    p.fillRect(4, 2, 8, 5, paper);
    p.fillRect(5, 10, 6, 4, QColor(190, 190, 190));
    p.fillRect(6, 11, 2, 2, QColor(50, 90, 170));
}

void DrawOptions(QPainter& p)
{
    // Three sliders.
    const int knobs[3] = { 9, 4, 11 };
    for (int i = 0; i < 3; ++i) {
        const int y = 3 + 5 * i;
        p.fillRect(1, y, 14, 1, QColor(110, 110, 110));
        p.setPen(QColor(20, 60, 120));
        p.setBrush(QColor(60, 130, 210));
        p.drawRect(knobs[i] - 1, y - 2, 3, 4);
    }
}

void DrawCopy(QPainter& p)
{
    Sheet(p, 1, 1, 9, 11, 2);
    Sheet(p, 6, 4, 9, 11, 3);
}

void DrawPrint(QPainter& p)
{
    Sheet(p, 2, 1, 11, 14, 4);
    // A small arrow towards the bottom: the page goes out.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 120, 200));
    p.drawPolygon(QPolygon { QPoint(9, 10), QPoint(15, 10), QPoint(12, 15) });
}

void DrawPrinter(QPainter& p)
{
    p.setPen(outline);
    p.setBrush(paper);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(170, 170, 175));
    p.drawRect(1, 6, 13, 6);
    p.fillRect(3, 8, 9, 1, QColor(90, 90, 90));
    p.fillRect(12, 7, 1, 1, QColor(40, 200, 60));
    p.setBrush(paper);
    p.drawRect(4, 10, 7, 5);
    p.setPen(textLine);
    p.drawLine(5, 12, 9, 12);
}

void DrawAssign(QPainter& p)
{
    p.setPen(outline);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(9, 2, 6, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(plusGreen);
    p.drawRect(0, 7, 7, 2);
    p.drawPolygon(QPolygon { QPoint(6, 3), QPoint(11, 8), QPoint(6, 12) });
}

void DrawPaste(QPainter& p)
{
    p.setPen(QColor(100, 60, 20));
    p.setBrush(QColor(175, 120, 60));
    p.drawRect(1, 2, 10, 13);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(4, 1, 4, 2);
    Sheet(p, 6, 5, 9, 11, 3);
}

void DrawEdit(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(230, 180, 40), 3.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(4.5, 11.5), QPointF(12.0, 4.0));
    p.setPen(QPen(QColor(230, 120, 140), 3.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(12.0, 4.0), QPointF(14.2, 1.8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 210, 160));
    p.drawPolygon(QPolygonF { QPointF(1.0, 15.0), QPointF(2.6, 10.2), QPointF(5.8, 13.4) });
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygonF { QPointF(1.0, 15.0), QPointF(1.6, 13.0), QPointF(3.0, 14.4) });
}

void DrawHeatSource(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath flame;
    flame.moveTo(6.5, 15.5);
    flame.cubicTo(1.0, 15.0, 1.0, 9.0, 4.0, 6.5);
    flame.cubicTo(4.0, 9.0, 5.5, 9.5, 6.0, 9.0);
    flame.cubicTo(5.0, 6.0, 6.5, 3.0, 9.0, 1.5);
    flame.cubicTo(8.5, 5.5, 12.5, 7.5, 12.0, 11.0);
    flame.cubicTo(11.8, 14.0, 9.5, 15.5, 6.5, 15.5);
    p.setPen(QPen(QColor(170, 40, 10), 0.8));
    p.setBrush(QColor(230, 80, 20));
    p.drawPath(flame);
    QPainterPath core;
    core.moveTo(6.8, 15.0);
    core.cubicTo(4.5, 14.5, 4.5, 12.0, 6.5, 10.5);
    core.cubicTo(7.0, 12.0, 8.5, 11.0, 8.5, 10.0);
    core.cubicTo(10.0, 11.5, 10.0, 14.8, 6.8, 15.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    p.drawPath(core);
    p.setRenderHint(QPainter::Antialiasing, false);
    Plus(p, 10, 0);
}

void DrawMoistureSource(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath drop;
    drop.moveTo(6.5, 2.0);
    drop.cubicTo(8.0, 5.0, 11.5, 8.0, 11.5, 11.0);
    drop.cubicTo(11.5, 14.0, 9.0, 15.5, 6.5, 15.5);
    drop.cubicTo(4.0, 15.5, 1.5, 14.0, 1.5, 11.0);
    drop.cubicTo(1.5, 8.0, 5.0, 5.0, 6.5, 2.0);
    p.setPen(QPen(QColor(20, 70, 150), 0.8));
    p.setBrush(QColor(60, 140, 230));
    p.drawPath(drop);
    p.setPen(QPen(QColor(200, 230, 255), 1.2));
    p.drawArc(QRectF(3.5, 9.0, 4.0, 4.5), 160 * 16, 70 * 16);
    p.setRenderHint(QPainter::Antialiasing, false);
    Plus(p, 10, 0);
}

void DrawDelete(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(200, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void DrawInfo(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(20, 60, 140), 0.8));
    p.setBrush(QColor(50, 110, 210));
    p.drawEllipse(QRectF(1.0, 1.0, 14.0, 14.0));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(7, 4, 2, 2, paper);
    p.fillRect(7, 7, 2, 5, paper);
}

} // namespace

std::vector<QImage> DrawButtonGlyphs()
{
    // Indexes 3, 5, 6, 7, 9, 10, 11 and 12 carry the meanings of ButtonGlyph; the others are general glyphs.
    using Painter = void (*)(QPainter&);
    const Painter painters[14] = { DrawNew, DrawOpen, DrawSave, DrawOptions, DrawCopy, DrawPrint, DrawPrinter,
        DrawAssign, DrawPaste, DrawEdit, DrawHeatSource, DrawMoistureSource, DrawDelete, DrawInfo };
    std::vector<QImage> glyphs;
    for (Painter draw : painters) {
        QImage image = Blank(16, 16);
        QPainter p(&image);
        draw(p);
        p.end();
        glyphs.push_back(std::move(image));
    }
    return glyphs;
}

QImage DrawAirChangeSourceGlyph()
{
    QImage image = Blank(32, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Three streams of air flowing to the right.
    const QColor air(40, 140, 210);
    for (const double y : { 3.5, 8.0, 12.5 }) {
        QPainterPath stream;
        stream.moveTo(1.0, y);
        stream.cubicTo(6.0, y - 3.0, 12.0, y + 3.0, 19.0, y);
        p.setPen(QPen(air, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(stream);
        p.setPen(Qt::NoPen);
        p.setBrush(air);
        p.drawPolygon(QPolygonF { QPointF(18.0, y - 2.5), QPointF(22.0, y), QPointF(18.0, y + 2.5) });
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(24, 7, 8, 2, plusGreen);
    p.fillRect(27, 4, 2, 8, plusGreen);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------------------
// Language flags (15 × 9, on white)
// ---------------------------------------------------------------------------------------------------------

namespace {

QImage WhiteFlag()
{
    QImage image(15, 9, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Horizontal bands from the top, heights in pixels (summing to 9).
QImage Bands(std::initializer_list<std::pair<int, QColor>> bands)
{
    QImage image = WhiteFlag();
    QPainter p(&image);
    int y = 0;
    for (const auto& [height, colour] : bands) {
        p.fillRect(0, y, 15, height, colour);
        y += height;
    }
    return image;
}

// Vertical thirds of 5 pixels each.
QImage Thirds(const QColor& left, const QColor& middle, const QColor& right)
{
    QImage image = WhiteFlag();
    QPainter p(&image);
    p.fillRect(0, 0, 5, 9, left);
    p.fillRect(5, 0, 5, 9, middle);
    p.fillRect(10, 0, 5, 9, right);
    return image;
}

// A Nordic cross on a field; an inner cross of one pixel when `inner` is valid.
QImage NordicCross(const QColor& field, const QColor& cross, const QColor& inner = QColor())
{
    QImage image = WhiteFlag();
    QPainter p(&image);
    p.fillRect(0, 0, 15, 9, field);
    p.fillRect(4, 0, 3, 9, cross);
    p.fillRect(0, 3, 15, 3, cross);
    if (inner.isValid()) {
        p.fillRect(5, 0, 1, 9, inner);
        p.fillRect(0, 4, 15, 1, inner);
    }
    return image;
}

QImage UnitedKingdom()
{
    QImage image = WhiteFlag();
    QPainter p(&image);
    p.fillRect(0, 0, 15, 9, QColor(1, 33, 105));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 2.2));
    p.drawLine(QPointF(0, 0), QPointF(15, 9));
    p.drawLine(QPointF(0, 9), QPointF(15, 0));
    p.setPen(QPen(QColor(200, 16, 46), 0.8));
    p.drawLine(QPointF(0, 0), QPointF(15, 9));
    p.drawLine(QPointF(0, 9), QPointF(15, 0));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(6, 0, 3, 9, Qt::white);
    p.fillRect(0, 3, 15, 3, Qt::white);
    p.fillRect(7, 0, 1, 9, QColor(200, 16, 46));
    p.fillRect(0, 4, 15, 1, QColor(200, 16, 46));
    return image;
}

QImage Portugal()
{
    QImage image = WhiteFlag();
    QPainter p(&image);
    p.fillRect(0, 0, 6, 9, QColor(0, 102, 0));
    p.fillRect(6, 0, 9, 9, QColor(210, 16, 52));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 204, 0));
    p.drawEllipse(QPointF(6.0, 4.5), 2.2, 2.2);
    return image;
}

QImage Czechia()
{
    QImage image = Bands({ { 4, Qt::white }, { 1, QColor(232, 150, 160) }, { 4, QColor(215, 20, 26) } });
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(17, 69, 126));
    p.drawPolygon(QPolygonF { QPointF(0, 0), QPointF(7.5, 4.5), QPointF(0, 9) });
    return image;
}

QImage Japan()
{
    QImage image = WhiteFlag();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(188, 0, 45));
    p.drawEllipse(QPointF(7.5, 4.5), 2.7, 2.7);
    return image;
}

QImage China()
{
    QImage image = WhiteFlag();
    QPainter p(&image);
    p.fillRect(0, 0, 15, 9, QColor(222, 41, 16));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 222, 0));
    // The large five-pointed star, outer radius 2.
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2.0 + i * M_PI / 5.0;
        const double radius = (i % 2 == 0) ? 2.0 : 0.8;
        star << QPointF(3.0 + radius * std::cos(angle), 3.0 + radius * std::sin(angle));
    }
    p.drawPolygon(star);
    for (const QPointF& small :
        { QPointF(6.0, 1.2), QPointF(7.0, 2.4), QPointF(7.0, 3.9), QPointF(6.0, 5.0) })
        p.drawEllipse(small, 0.55, 0.55);
    return image;
}

QImage Korea()
{
    QImage image = WhiteFlag();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const QRectF disc(7.5 - 2.6, 4.5 - 2.6, 5.2, 5.2);
    p.setBrush(QColor(205, 46, 58));
    p.drawPie(disc, 0, 180 * 16);
    p.setBrush(QColor(0, 71, 160));
    p.drawPie(disc, 180 * 16, 180 * 16);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The four trigrams, as short black bars in the corners.
    for (const QPoint& corner : { QPoint(1, 1), QPoint(12, 1), QPoint(1, 6), QPoint(12, 6) }) {
        p.fillRect(corner.x(), corner.y(), 2, 1, Qt::black);
        p.fillRect(corner.x(), corner.y() + 2, 2, 1, Qt::black);
    }
    return image;
}

} // namespace

std::vector<QImage> DrawLanguageFlags()
{
    std::vector<QImage> flags(14);
    flags[lnGerman] = Bands({ { 3, Qt::black }, { 3, QColor(221, 0, 0) }, { 3, QColor(255, 206, 0) } });
    flags[lnEnglish] = UnitedKingdom();
    flags[lnFinnish] = NordicCross(Qt::white, QColor(0, 53, 128));
    flags[lnPolish] = Bands({ { 4, Qt::white }, { 1, QColor(235, 150, 160) }, { 4, QColor(220, 20, 60) } });
    flags[lnFrench] = Thirds(QColor(0, 35, 149), Qt::white, QColor(237, 41, 57));
    flags[lnNorwegian] = NordicCross(QColor(186, 12, 47), Qt::white, QColor(0, 32, 91));
    flags[lnSwedish] = NordicCross(QColor(0, 106, 167), QColor(254, 204, 0));
    flags[lnSpanish]
        = Bands({ { 2, QColor(170, 21, 27) }, { 5, QColor(241, 191, 0) }, { 2, QColor(170, 21, 27) } });
    flags[lnItalian] = Thirds(QColor(0, 146, 70), Qt::white, QColor(206, 43, 55));
    flags[lnPortuguese] = Portugal();
    flags[lnCzech] = Czechia();
    flags[lnJapanese] = Japan();
    flags[lnChinese] = China();
    flags[lnKorean] = Korea();
    return flags;
}
