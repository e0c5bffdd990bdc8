// SPDX-License-Identifier: MIT
// Test support: a paint device that keeps every text a painter draws on it, with the rectangle its line takes
// and the clip it was drawn under, in the device's pixels. Rendering a window onto it (QWidget::render) lists
// the texts of its own painting, of item delegates and of charts, which no widget's text property holds.
#pragma once

#include <QFont>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QScreen>
#include <QString>
#include <QTextItem>
#include <vector>

struct RecordedText {
    QString text;
    QRectF rect; // [px] from the line's top to its bottom, as wide as its advance
    QRectF clip; // [px] the area the painter let through; the whole device where it did not clip
    QFont font;

    // Part of the text lies outside the clip: the painter cut it off.
    bool Cut() const { return !clip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect); }
};

class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { }
    void drawRects(const QRectF*, int) override { }
    void drawRects(const QRect*, int) override { }
    void drawLines(const QLineF*, int) override { }
    void drawLines(const QLine*, int) override { }
    void drawEllipse(const QRectF&) override { }
    void drawPoints(const QPointF*, int) override { }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QTransform toDevice = painter()->deviceTransform();
        RecordedText t;
        t.text = item.text();
        t.font = item.font();
        t.rect = toDevice.mapRect(
            QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        t.clip = QRectF(QPointF(0, 0), m_size);
        if (painter()->hasClipping())
            t.clip &= toDevice.mapRect(painter()->clipBoundingRect());
        if (!systemClip().isEmpty())
            t.clip &= QRectF(systemClip().boundingRect());
        texts.push_back(t);
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<RecordedText> texts;
    QSizeF m_size;
};

// A device of the given size at the screen's logical resolution, so that fonts measure as they do on screen.
class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size)
        : m_size(size)
    {
        m_engine.m_size = size;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_dpi = int(screen->logicalDotsPerInch() + 0.5);
    }
    ~TextRecordingDevice() override { }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<RecordedText>& Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * m_dpi);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * m_dpi);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    int m_dpi = 96;
    mutable TextRecordingEngine m_engine;
};
