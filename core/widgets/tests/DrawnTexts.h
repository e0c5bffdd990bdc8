// SPDX-License-Identifier: MIT
// A paint device that keeps what a painter draws instead of drawing it: every text with the box it covers on
// the device and the clip it was drawn under, and every straight line, page by page. Tests paint a drawing
// on it (QWidget::render, or a report printed onto it) and check that each text shows whole: not cut by a
// clip, not elided, inside its frame and not running over another text or a ruled line. Rendering a window
// onto it lists the texts of its own painting, of item delegates and of charts, which no widget's text
// property holds.
#pragma once

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTextItem>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

// One text as drawn: device pixels, y downwards.
struct DrawnText {
    QString text;
    QRectF box; // the advance width of the text by its ascent and descent, as placed on the device
    std::optional<QRectF> clip; // the clip in force, on the device; none when nothing clips
    int page = 0; // counted from 0; DrawnTextDevice::NewPage moves on
    int order = 0; // place in the sequence of everything drawn on the device (texts, lines, fills)
    double pixelSize = 0; // of the font as drawn
    QFont font;

    // Whether the clip cuts some of the text off (a tolerance of `slack` pixels for rounding).
    bool Cut(double slack = 0.5) const
    {
        return clip && !clip->adjusted(-slack, -slack, slack, slack).contains(box);
    }
    // Whether the text carries an ellipsis that stands for a cut-off rest.
    bool Elided() const { return text.contains(QChar(0x2026)) || text.endsWith(QStringLiteral("...")); }
};

struct DrawnLine {
    QLineF line; // on the device
    int page = 0;
    int order = 0; // as DrawnText::order
};

// A rectangle filled with a solid brush (a background that hides what was drawn before it).
struct DrawnFill {
    QRectF rect; // on the device
    int page = 0;
    int order = 0; // as DrawnText::order
};

class DrawnTextDevice;

class DrawnTextEngine : public QPaintEngine {
public:
    explicit DrawnTextEngine(DrawnTextDevice& device)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_device(device)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPath(const QPainterPath&) override { }
    void drawRects(const QRectF* rects, int count) override;
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { }
    void drawEllipse(const QRectF&) override { }
    void drawPoints(const QPointF*, int) override { }
    void drawLines(const QLineF* lines, int count) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    Type type() const override { return QPaintEngine::User; }

private:
    DrawnTextDevice& m_device;
};

// The screen's logical resolution: a device at it measures fonts as the screen does.
inline int ScreenLogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(screen->logicalDotsPerInch() + 0.5) : 96;
}

// A page of `size` pixels at `dpi`: its paper size in millimetres follows from both, as a printer's does.
class DrawnTextDevice : public QPaintDevice {
public:
    explicit DrawnTextDevice(QSize size = QSize(1240, 1754), int dpi = 150)
        : m_size(size)
        , m_dpi(dpi)
        , m_engine(std::make_unique<DrawnTextEngine>(*this))
    {
    }
    ~DrawnTextDevice() override = default;

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

    // Later drawing goes onto the next page.
    void NewPage() { ++m_page; }
    int Page() const { return m_page; }
    int PageCount() const { return m_page + 1; }

    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
    std::vector<DrawnFill> fills; // rectangles filled with a solid brush

    // Whether a part of the line drawn before `order` near `at` lies hidden under a fill drawn later
    // (and before `order`): a text set on an opaque box over a grid does not cross the grid.
    bool HiddenBeforeText(const DrawnLine& line, QPointF at, int order) const
    {
        for (const DrawnFill& f : fills)
            if (f.page == line.page && f.order > line.order && f.order < order && f.rect.contains(at))
                return true;
        return false;
    }

    // The texts of one page.
    std::vector<const DrawnText*> OnPage(int page) const
    {
        std::vector<const DrawnText*> found;
        for (const DrawnText& t : texts)
            if (t.page == page)
                found.push_back(&t);
        return found;
    }
    QStringList Strings() const
    {
        QStringList all;
        for (const DrawnText& t : texts)
            all << t.text;
        return all;
    }
    // The first drawn text that equals `text`; null when none.
    const DrawnText* Find(const QString& text) const
    {
        for (const DrawnText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    friend class DrawnTextEngine;
    QSize m_size;
    int m_dpi;
    int m_page = 0;
    int m_order = 0;
    std::unique_ptr<DrawnTextEngine> m_engine;
};

inline void DrawnTextEngine::drawLines(const QLineF* lines, int count)
{
    const QTransform transform = painter()->deviceTransform();
    for (int i = 0; i < count; ++i)
        m_device.lines.push_back({ transform.map(lines[i]), m_device.m_page, m_device.m_order++ });
}

inline void DrawnTextEngine::drawRects(const QRectF* rects, int count)
{
    const QBrush brush = painter()->brush();
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() < 255)
        return;
    const QTransform transform = painter()->deviceTransform();
    for (int i = 0; i < count; ++i)
        m_device.fills.push_back({ transform.mapRect(rects[i]), m_device.m_page, m_device.m_order++ });
}

inline void DrawnTextEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    QPainter* painter = this->painter();
    // The device transform holds the offsets of child widgets rendered with their window.
    const QTransform transform = painter->deviceTransform();
    DrawnText drawn;
    drawn.text = item.text();
    drawn.page = m_device.m_page;
    drawn.order = m_device.m_order++;
    const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    drawn.box = transform.mapRect(local);
    drawn.font = item.font();
    drawn.pixelSize = item.font().pixelSize() > 0 ? item.font().pixelSize()
                                                  : QFontMetricsF(item.font(), &m_device).height();
    if (painter->hasClipping())
        drawn.clip = transform.mapRect(painter->clipBoundingRect());
    // A widget rendered onto the device paints inside its own area.
    if (!systemClip().isEmpty()) {
        const QRectF area(systemClip().boundingRect());
        drawn.clip = drawn.clip ? (*drawn.clip & area) : area;
    }
    m_device.texts.push_back(drawn);
}
