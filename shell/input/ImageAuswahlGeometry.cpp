// SPDX-License-Identifier: MIT
// Geometry of the picture picker.
#include "ImageAuswahlGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Stays squared and in 64 bits, so that it compares with hitRadius2 exactly, without a root or an
// int overflow in the products.
long long Distance2(QPoint a, QPoint b)
{
    const long long dx = b.x() - a.x();
    const long long dy = b.y() - a.y();
    return dx * dx + dy * dy;
}

// The points are given in units of the radius for a pointer to the right. With radius 100 and
// angle π/2, (0.8, 0) becomes (80, 0), then (0, 80): straight below the centre.
QPolygon Rotated(
    const PickerGeometry& g, std::initializer_list<std::pair<double, double>> points, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    QPolygon polygon;
    for (const auto& [px, py] : points) {
        const double x = px * g.radius;
        const double y = py * g.radius;
        // Rotation in screen coordinates (y down): a positive angle turns towards the bottom.
        polygon << QPoint(
            g.centre.x() + int(std::lround(x * c - y * s)), g.centre.y() + int(std::lround(x * s + y * c)));
    }
    return polygon;
}

} // namespace

PickerGeometry ComputePickerGeometry(TArt art, int width, int height)
{
    PickerGeometry g;
    if (art == slant_wall) {
        g.centre = QPoint(int(std::lround(0.1 * width)), int(std::lround(0.9 * height)));
        const int shorter = std::min(width, height);
        const long long hit = std::lround(0.88 * shorter);
        g.hitRadius2 = hit * hit;
        g.wallLength = int(hit);
        g.wallThickness = int(std::lround(0.13 * g.wallLength));
        g.angleLineLength = std::min(width - g.centre.x(), g.centre.y());
        g.arcRadius = int(std::lround(0.45 * g.angleLineLength));
        g.arrowLength = int(std::lround(0.3 * 0.45 * g.angleLineLength));
    } else {
        g.centre = QPoint(width / 2, height / 2);
        g.radius = width / 2;
        // The hit test accepts distances up to and including hitRadius2, so the -1 leaves out
        // points exactly on the circle: radius 100 gives 9999.
        g.hitRadius2 = static_cast<long long>(g.radius) * g.radius - 1;
    }
    return g;
}

double ScreenAngle(QPoint centre, QPoint point)
{
    // atan2 gives negative angles above the centre; straight up is -π/2 and becomes 3π/2.
    double theta = std::atan2(double(point.y() - centre.y()), double(point.x() - centre.x()));
    if (theta < 0)
        theta += 2 * kPi;
    return theta;
}

std::optional<int> CompassIndexAt(const PickerGeometry& geometry, QPoint point, bool orient4)
{
    const long long d2 = Distance2(geometry.centre, point);
    if (d2 <= 3 || d2 > geometry.hitRadius2)
        return std::nullopt;
    const double theta = ScreenAngle(geometry.centre, point);
    // k runs from 0 to 8: 350° is nearest to 8 × 45°, and the remainder below turns 8 into 0, the
    // direction to the right.
    const int k = int(std::lround(theta / (kPi / 4)));
    // A small tolerance keeps a point exactly on a window edge inside it; a point between windows (for
    // example at π/8) stays outside.
    if (std::fabs(theta - k * kPi / 4) > kPi / 16 + 1e-12)
        return std::nullopt;
    // Indexed by k, from the right over the bottom. These tables are the inverse of those in
    // CompassPointerAngle and must change with them; -1 marks a diagonal.
    static constexpr std::array<int, 8> eight { 3, 1, 0, 2, 4, 6, 7, 5 };
    static constexpr std::array<int, 8> four { 1, -1, 0, -1, 2, -1, 3, -1 };
    const int index = (orient4 ? four : eight)[std::size_t(k % 8)];
    if (index < 0)
        return std::nullopt;
    return index;
}

std::optional<double> SlantAngleAt(const PickerGeometry& geometry, QPoint point)
{
    const int dx = point.x() - geometry.centre.x();
    const int dy = geometry.centre.y() - point.y(); // up is positive
    // Only the upper right quadrant counts, which keeps the result within [0, π/2].
    if (dx < 0 || dy < 0)
        return std::nullopt;
    const long long d2 = Distance2(geometry.centre, point);
    if (d2 <= 3 || d2 > geometry.hitRadius2)
        return std::nullopt;
    return std::atan2(double(dy), double(dx));
}

double CompassPointerAngle(int index, bool orient4)
{
    static constexpr std::array<double, 8> eight { kPi / 2, kPi / 4, 3 * kPi / 4, 0, kPi, 7 * kPi / 4,
        5 * kPi / 4, 3 * kPi / 2 };
    static constexpr std::array<double, 4> four { kPi / 2, 0, kPi, 3 * kPi / 2 };
    // An index out of range points straight down, as position 0 does.
    if (orient4)
        return index >= 0 && index < 4 ? four[std::size_t(index)] : kPi / 2;
    return index >= 0 && index < 8 ? eight[std::size_t(index)] : kPi / 2;
}

double AzimuthFromScreenAngle(double theta)
{
    // fmod keeps the sign, so one turn at most is missing: 7π/4 gives 5π/4, then -3π/4.
    double alpha = std::fmod(theta - kPi / 2, 2 * kPi);
    if (alpha <= -kPi)
        alpha += 2 * kPi;
    else if (alpha > kPi)
        alpha -= 2 * kPi;
    return alpha;
}

QPolygon CompassArrow(const PickerGeometry& geometry, double pointerAngle)
{
    return Rotated(geometry,
        { { 0.8, 0 }, { 0.7, 0.075 }, { -0.4, 0.075 }, { -0.3, 0 }, { -0.4, -0.075 }, { 0.7, -0.075 } },
        pointerAngle);
}

// The long side lies across the arrow, so both take the same pointer angle.
QPolygon CompassBar(const PickerGeometry& geometry, double pointerAngle)
{
    return Rotated(
        geometry, { { -0.09, -0.65 }, { 0.09, -0.65 }, { 0.09, 0.65 }, { -0.09, 0.65 } }, pointerAngle);
}
