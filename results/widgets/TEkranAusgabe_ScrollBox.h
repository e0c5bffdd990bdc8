// SPDX-License-Identifier: MIT
// The page area of the result graphs window: a white page panel with its paint box, sized by the zoom box
// and the printer page's aspect, portrait or landscape, scrolled when larger than the area.
#pragma once

#include <QScrollArea>
#include <functional>

class QComboBox;
class QPainter;

// The widget the renderer's picture is shown on; its painting is the window's (a handler).
class GraphPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit GraphPaintBox(QWidget* parent); // owned by the parent
    std::function<void(QPainter&)> onPaint;
    std::function<void(QMouseEvent*)> onMousePress;
    std::function<void(QMouseEvent*)> onDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Zoom factors by zoom box index: 0 "Page Width" and 1 "Whole Page (0 %)" give 1, then 1.2 .. 3.0 in steps
// of 0.2 ("100 %" is twice the whole page). The page's aspect is the short over the long side of the printer
// page in device units (5000 x 7071 without a printer; 0.7 for an aspect of 0.001 or less).
class TEkranAusgabe_ScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TEkranAusgabe_ScrollBox(QWidget* parent = nullptr); // owned by the parent

    // Fills the zoom box (not owned) with its entries, selects "Whole Page (0 %)" and follows its choice.
    void AttachZoomBox(QComboBox* box);
    // Without a zoom box nothing; unless forced only when the index changed: scroll positions to 0, the
    // index stored, the layout renewed.
    void ZoomChanged(bool force);
    void SetPortrait(bool on);
    bool Portrait() const { return m_portrait; }
    void ShowPage(bool on);
    bool PageShown() const { return m_pageShown; }
    // The printer page [device units] whose aspect the page takes.
    void SetPrinterPage(int width, int height);
    void UpdateLayout();

    static double ZoomFactor(int index);
    static double Aspect(int pageWidth, int pageHeight);

    QWidget* PagePanel() const { return m_page; }
    GraphPaintBox* PaintBox() const { return m_paintBox; }
    int ZoomIndex() const { return m_zoomIndex; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* m_canvas; // the scrolled widget, holding the page panel
    QWidget* m_page; // white page panel
    GraphPaintBox* m_paintBox;
    QComboBox* m_zoomBox = nullptr; // not owned
    int m_zoomIndex = -1;
    int m_printerWidth;
    int m_printerHeight;
    bool m_portrait = true;
    bool m_pageShown = false;
};
