// SPDX-License-Identifier: MIT
// A picture (a map) with clickable hot areas, hints, a linked combo box, rubber-band zoom and panning.
#pragma once

#include "TZoomBox.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ImageList;
class QComboBox;

// Distance and direction of (dx, dy) with y pointing up: r rounded to whole units, angle in whole
// degrees counter-clockwise from the positive x axis, 0..360.
struct PolarPoint {
    int r = 0;
    int angle = 0;
};
PolarPoint ToPolar(double dx, double dy);

// A clickable area of the picture, keyed by the owner's id.
class THotArea {
public:
    THotArea(int id, QString hint)
        : m_id(id)
        , m_hint(std::move(hint))
    {
    }
    virtual ~THotArea() = default;

    // Whether the picture point lies inside; magnification = screen pixels per picture unit.
    virtual bool Contains(double px, double py, double magnification) const = 0;
    // The picture point the area belongs to, if it has one.
    virtual std::optional<QPointF> Centre() const { return std::nullopt; }

    int Id() const { return m_id; }
    const QString& Hint() const { return m_hint; }

private:
    int m_id;
    QString m_hint;
};

// A ring segment around a picture point. The radii are screen pixels, so the ring keeps its size on
// screen at every zoom; the angles are whole degrees counter-clockwise from the positive x axis (y up).
class THotSegment : public THotArea {
public:
    THotSegment(int id, double centreX, double centreY, double innerRadius, double outerRadius,
        int startAngle, int endAngle, QString hint);

    bool Contains(double px, double py, double magnification) const override;
    std::optional<QPointF> Centre() const override { return QPointF(m_centreX, m_centreY); }

private:
    double m_centreX; // [picture px]
    double m_centreY; // [picture px]
    double m_innerRadius; // [screen px]
    double m_outerRadius; // [screen px]
    int m_startAngle; // [degree]
    int m_endAngle; // [degree]
};

// The hot areas in insertion order (owned) and the selected index (-1 for none).
class THotAreas {
public:
    void Add(std::unique_ptr<THotArea> area) { m_areas.push_back(std::move(area)); }
    void Clear();
    int Count() const { return static_cast<int>(m_areas.size()); }
    const THotArea& At(int index) const { return *m_areas.at(static_cast<std::size_t>(index)); }
    // The last area that contains the point; -1 when none.
    int FindIndex(double px, double py, double magnification) const;
    int Selected() const { return m_selected; }
    void SetSelected(int index) { m_selected = index; }

private:
    std::vector<std::unique_ptr<THotArea>> m_areas;
    int m_selected = -1;
};

// Shows a picture and lets the user pick one of its hot areas (the climate map: one ring per location).
// Owns its areas, the picture and its buffers; the linked combo box and the image list are not owned.
class TPictureEdit : public QWidget {
    Q_OBJECT

public:
    // The owner draws its markers and the selection into the display image before it is shown.
    using PaintStateHandler = std::function<void(TPictureEdit& sender, int state, QImage& display)>;

    explicit TPictureEdit(QWidget* parent = nullptr); // 200 x 200 pixels; owned by its parent

    void SetBackground(const QImage& picture);
    const QImage& Background() const { return m_picture; }
    void SetAssignedCox(QComboBox* combo);
    QComboBox* AssignedCox() const { return m_combo; }
    void SetScale(bool fit);
    bool Scale() const { return m_fit; }
    void SetZoomEnabled(bool on);
    bool ZoomEnabled() const { return m_zoomEnabled; }
    void SetZoomFactorMax(double value);
    double ZoomFactorMax() const { return m_zoomFactorMax; }
    void SetImgageList(const ImageList* list) { m_imageList = list; }
    const ImageList* ImgageList() const { return m_imageList; }
    void SetShowHint(bool on) { m_showHint = on; }
    bool ShowHint() const { return m_showHint; }
    void SetOnPaintState(PaintStateHandler handler) { m_onPaintState = std::move(handler); }

    THotAreas& HotAreas() { return m_areas; }
    const THotAreas& HotAreas() const { return m_areas; }
    // Removes all hot areas and the linked combo box's items.
    void Clear();
    // The selected area's id; -1 when none.
    int GetState() const;
    void SetState(int id);
    void SelectArea(int index);
    void ResetView();
    void SetZoomFactor(double value);
    double ZoomFactor() const { return m_zoomFactor; }
    void SetViewOrigin(QPoint origin);
    QPoint ViewOrigin() const { return m_origin; }
    double CurrentScale() const { return m_scale; }

    QPoint ClientToPicture(QPoint client) const;
    QPoint PictureToClient(QPointF picture) const;
    // Hands a finished rubber band to the view: an up-left drag resets it, a band wider than 9 pixels zooms.
    void ZoomToRect(const ZoomRect& rect, int direction);

    TZoomBox& ZoomBox() { return m_zoomBox; }
    // The hint of the area under the pointer, empty when none.
    const QString& CurrentHint() const { return m_hint; }
    // The image last shown.
    const QImage& DisplayImage() const { return m_display; }

signals:
    // The selection changed; state is the selected area's id or -1.
    void OnChangeState(int state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Redraw();
    void UpdateScale();
    void ChangeSelection(int index);
    void Pan(QPoint client);
    void UpdateHint(QPoint client, QPoint global);
    double Magnification() const { return m_scale * (m_zoomEnabled ? m_zoomFactor : 1.0); }

    QImage m_picture;
    QPointer<QComboBox> m_combo; // not owned
    const ImageList* m_imageList = nullptr; // not owned, not used
    bool m_fit = false;
    bool m_zoomEnabled = false;
    double m_zoomFactorMax = 10;
    bool m_showHint = true;
    PaintStateHandler m_onPaintState;

    THotAreas m_areas;
    double m_scale = 1; // screen px per picture px without zoom
    double m_zoomFactor = 1;
    QPoint m_origin; // picture point at the top left corner while zoomed
    QPoint m_panAnchor; // picture point under the pointer when the right button went down
    QImage m_background; // the picture as shown, without markers
    QImage m_display; // the background with the owner's markers
    bool m_redraw = true;
    QString m_hint;
    TZoomBox m_zoomBox;
};
