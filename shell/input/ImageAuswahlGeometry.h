// SPDX-License-Identifier: MIT
// Geometry of the picture picker as pure functions: the sizes drawn for a control size, the hit test of
// the compass and the slanted wall, and the pointer angles. All angles are screen angles [rad] measured
// from the positive x axis towards the bottom of the screen (0 right, π/2 down, π left, 3π/2 up).
#pragma once

#include <QPoint>
#include <QPolygon>
#include <optional>

// Kind of picker.
enum TArt : int { userdefined = 0, circles = 1, orientation = 2, orientation_azimut = 3, slant_wall = 4 };

// What the picker draws and hits for one control size [pixels].
struct PickerGeometry {
    QPoint centre;
    long long hitRadius2 = 0; // squared hit radius [pixels²]
    int radius = 0; // compass: w div 2
    int wallLength = 0; // slanted wall: 0.88 × min(w, h)
    int wallThickness = 0; // 0.13 of the wall length
    int angleLineLength = 0; // L = min(w − centre x, centre y)
    int arcRadius = 0; // 0.45 L
    int arrowLength = 0; // 0.3 × 0.45 L
};

PickerGeometry ComputePickerGeometry(TArt art, int width, int height);

// The screen angle of a point about the centre, in [0, 2π).
double ScreenAngle(QPoint centre, QPoint point);

// The compass hit: the index of the position for the direction under the point, or none when the point
// lies within √3 pixels of the centre, beyond the hit radius or between the direction windows
// (kπ/4 ± π/16). With only four directions the diagonals hit nothing.
std::optional<int> CompassIndexAt(const PickerGeometry& geometry, QPoint point, bool orient4);

// The slanted-wall hit: the angle from the horizontal [0, π/2] for a point right of and above the centre
// (inclusive), with √3 < distance ≤ hit radius; none elsewhere.
std::optional<double> SlantAngleAt(const PickerGeometry& geometry, QPoint point);

// The arrow direction of a compass position index (screen angle).
double CompassPointerAngle(int index, bool orient4);

// The azimuth of a screen angle: α = θ − π/2 in (−π, π] (0 down/south, +π/2 left/west, −π/2 right/east,
// π up/north).
double AzimuthFromScreenAngle(double theta);

// The arrow polygon and the cross bar of the compass, rotated by the pointer angle about the centre.
QPolygon CompassArrow(const PickerGeometry& geometry, double pointerAngle);
QPolygon CompassBar(const PickerGeometry& geometry, double pointerAngle);
