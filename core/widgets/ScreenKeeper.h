// SPDX-License-Identifier: MIT
// Keeps the programs' windows inside the available area of their screen when they open or grow.
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Outer bounds moved (and, where they do not fit, shrunk) into the available area [px]: the title bar and
// every button of a window stay within reach.
QRect PlaceInside(const QRect& frame, const QRect& available);

// Moves a shown top-level window inside the available area of the screen it lies on, shrinking it where it
// is larger; true when it moved or shrank.
bool KeepInsideScreen(QWidget& window);

// Watches every top-level window of the application (an event filter on the application object): a window
// is put inside the available screen when it is shown and whenever it grows across the screen's edge (a
// window that fills its controls after it appeared). A window the user drags partly off the screen is left
// where it is. Create one per program, owned by the application object (or the test's scope).
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QObject* parent = nullptr);
    ~ScreenKeeper() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
