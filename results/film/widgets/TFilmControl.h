// SPDX-License-Identifier: MIT
// The dockable panel of play buttons and the speed bar that drives the program's film master.
#pragma once

#include "TFilmMaster.h"

#include <QDockWidget>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMainWindow;
class QSlider;
class QToolButton;

// One per program. The panel drives the master it is given (not owned; it must outlive the panel) and
// shows its state through UpdateButtons, which it installs as the master's button handler. Docked, the
// panel belongs to the dock widget of a window; that window undocks it (DockTo(nullptr)) before it goes.
class TFilmControl : public QWidget {
public:
    enum Layout { Horizontal = 0, Vertical = 1, Block = 2 };

    explicit TFilmControl(TFilmMaster& master, QWidget* parent = nullptr);
    ~TFilmControl() override;

    // Docks the panel into the window's dock area (made on first use and kept by the window); the layout
    // follows the dock: floating gives the block, the left or right side the vertical layout, the top or
    // bottom the horizontal one. Null undocks and hides the panel.
    void DockTo(QMainWindow* window, Qt::DockWidgetArea area = Qt::RightDockWidgetArea);
    QDockWidget* Dock() const { return m_dock.data(); }
    void SetButtonLayout(int layout);
    int ButtonLayout() const { return m_layout; }
    void UpdateButtons(TFilmMaster* master, int positionState, FilmPlayState playState);
    // A button's command by its tag (4 reset, 5 backward, 6 step backward, 7 step forward, 8 forward); the
    // film windows' actions F4 to F8 call it with the same tags. While the master plays, any of them stops.
    void Command(int tag);
    // The bar's position for the master's speed in the current layout.
    void ShowSpeed();

    QToolButton* spbReset = nullptr;
    QToolButton* spbBackward = nullptr;
    QToolButton* spbBackwardStep = nullptr;
    QToolButton* spbForwardStep = nullptr;
    QToolButton* spbForward = nullptr;
    QLabel* lblSpeed = nullptr;
    QSlider* trbSpeed = nullptr;

private:
    void SpeedChanged(int position);
    void DockChanged();

    TFilmMaster& m_master;
    int m_layout = -1;
    bool m_showingSpeed = false;
    QPointer<QDockWidget> m_dock;
};

// The glyph of a play button by its resource name ("BTN4" .. "BTN8"), drawn in code.
QIcon FilmButtonGlyph(const QString& name, int size);
