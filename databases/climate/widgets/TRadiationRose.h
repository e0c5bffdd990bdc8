// SPDX-License-Identifier: MIT
// The radiation rose: the annual short-wave sums of 16 orientations × 6 inclinations and the horizontal,
// drawn as coloured cells of a polar diagram, with the value under the mouse as a hint.
#pragma once

#include <QWidget>
#include <vector>

class TRadiationSum;

// 330 × 330 pixels; draws the sums it is given (not owned; they must outlive their use). A mouse press
// does nothing.
class TRadiationRose : public QWidget {
public:
    explicit TRadiationRose(QWidget* parent = nullptr); // owned by the parent
    void SetSums(const TRadiationSum* sums);
    const TRadiationSum* Sums() const { return m_sums; }

    // Draws the rose onto a painter of a 330 × 330 area (the widget, a picture, a printer).
    void Paint(QPainter& painter) const;
    // The hint at a client point: the sum of the cell there in the current unit system, truncated, and
    // its unit; empty outside the outer ring and while the sums are empty.
    QString HintAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const TRadiationSum* m_sums = nullptr;
};

// The eight direction labels, south first, clockwise seen from above: "S", "SW", "W", "NW", "N", "NE",
// "E", "SE" (translated).
QStringList RoseDirectionLabels();

// The colour scale of the radiation rose: a vertical bar of the rose's colours from 0 at the bottom to
// kRadiationColourTop at the top, labelled on nice values in the current unit system.
class TRadiationScale : public QWidget {
public:
    static constexpr int Width = 40; // [px]
    explicit TRadiationScale(QWidget* parent = nullptr); // owned by the parent
    // The labelled values [current unit] and their heights [px from the top of the widget].
    struct Tick {
        double value;
        int y;
    };
    std::vector<Tick> Ticks() const;
    QRect Bar() const; // the bar in widget coordinates

protected:
    void paintEvent(QPaintEvent* event) override;
};
