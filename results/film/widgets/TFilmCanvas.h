// SPDX-License-Identifier: MIT
// The control that shows one film: it copies the frame image to the screen and answers the mouse with
// information texts, zoom by rubber band and panning.
#pragma once

#include "FilmFrame.h"
#include "TZoomBox.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;

// Owns its frame and through it the film source. While the control exists it is listed with the film
// master (when one is installed), which plays it; on release it leaves the list and the master is told
// that nothing plays.
class TFilmCanvas : public QWidget, public FilmPlayable {
public:
    // title, value and position texts of the element under the mouse; all empty when a zoom begins.
    using InfoHandler = std::function<void(
        TFilmCanvas& canvas, const QString& title, const QString& value, const QString& position)>;

    // The film file; the source follows the extension. Throws FilmError when it cannot be opened.
    explicit TFilmCanvas(const QString& fileName, QWidget* parent = nullptr);
    // Over an existing source (the live film of a running calculation).
    static std::unique_ptr<TFilmCanvas> CreateForSource(
        std::unique_ptr<TFilmDataSource> source, QWidget* parent = nullptr);
    ~TFilmCanvas() override;

    FilmFrame& Frame() { return *m_frame; }
    const FilmFrame& Frame() const { return *m_frame; }
    void SetOnInfo(InfoHandler handler) { m_onInfo = std::move(handler); }
    // Lays out and draws again after a change of options.
    void CanvasResize() override;
    // direction: 0 next record, 1 previous record, 2 stay.
    void Step(bool draw, int direction) override;
    void Reset() override;
    TFilmDataSource& PlayedSource() override { return m_frame->Source(); }
    TZoomBox& ZoomBox() { return m_zoomBox; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TFilmCanvas(std::unique_ptr<TFilmDataSource> source, QWidget* parent);
    void Zoomed(const ZoomRect& rect, int direction);
    void Info(const QString& title, const QString& value, const QString& position);

    std::unique_ptr<FilmFrame> m_frame;
    TZoomBox m_zoomBox;
    InfoHandler m_onInfo;
    bool m_panning = false;
    int m_panX = 0; // [px] where the last pan step ended
};

// Shows an information text in a status panel of fixed width: whole where it fits, else shortened with "…"
// and whole in the panel's tooltip.
void SetInfoPanelText(QLabel& panel, const QString& text);
