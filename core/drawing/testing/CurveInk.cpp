// SPDX-License-Identifier: MIT
#include "CurveInk.h"

#include <algorithm>
#include <cmath>

namespace curveink {

QPointF PlotArea::ToPixel(double x, double y) const
{
    const double fx = (x - xMin) / (xMax - xMin);
    const double fy = (y - yMin) / (yMax - yMin);
    return { pixels.left() + fx * pixels.width(), pixels.bottom() - fy * pixels.height() };
}

bool PlotArea::Holds(double x, double y) const
{
    return x >= std::min(xMin, xMax) && x <= std::max(xMin, xMax) && y >= std::min(yMin, yMax)
        && y <= std::max(yMin, yMax);
}

QRectF CmToPixels(const QRectF& cm, double pixelsPerCm, QPointF origin)
{
    return { origin.x() + cm.left() * pixelsPerCm, origin.y() + cm.top() * pixelsPerCm,
        cm.width() * pixelsPerCm, cm.height() * pixelsPerCm };
}

bool IsInk(QRgb pixel, const QColor& colour, double minCover, int tolerance)
{
    // The pixel as white + cover * (colour - white): the cover is taken from the channel in which the colour
    // differs most from white; the other channels must agree with it.
    const int c[3] = { colour.red(), colour.green(), colour.blue() };
    const int p[3] = { qRed(pixel), qGreen(pixel), qBlue(pixel) };
    int strongest = 0;
    for (int i = 1; i < 3; ++i)
        if (255 - c[i] > 255 - c[strongest])
            strongest = i;
    const int depth = 255 - c[strongest];
    if (depth < 40) // a colour this close to white cannot be told from the paper
        return false;
    const double cover = double(255 - p[strongest]) / depth;
    if (cover < minCover || cover > 1.25)
        return false;
    for (int i = 0; i < 3; ++i) {
        const double expected = 255 - std::min(cover, 1.0) * (255 - c[i]);
        if (std::abs(p[i] - expected) > tolerance)
            return false;
    }
    return true;
}

bool InkNear(const QImage& image, QPointF at, const QColor& colour, int radius)
{
    const int cx = int(std::lround(at.x()));
    const int cy = int(std::lround(at.y()));
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, image.height() - 1); ++y)
        for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, image.width() - 1); ++x)
            if (IsInk(image.pixel(x, y), colour))
                return true;
    return false;
}

int CountInk(const QImage& image, const QRect& area, const QColor& colour)
{
    const QRect r = area.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += IsInk(image.pixel(x, y), colour) ? 1 : 0;
    return count;
}

int CountInkOutside(const QImage& image, const QRect& area, const QColor& colour)
{
    return CountInk(image, image.rect(), colour) - CountInk(image, area, colour);
}

std::optional<QRectF> FindFrame(const QImage& image, const QRectF& approx, int search)
{
    const auto dark
        = [&image](int x, int y) { return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100; };
    // Along a side from `from` to `to` (exclusive of a tenth at either end, where the other sides cross).
    const auto best = [&](bool vertical, double at, double from, double to) -> std::optional<double> {
        const int a = int(from + (to - from) / 10);
        const int b = int(to - (to - from) / 10);
        int bestCount = 0;
        double bestAt = 0;
        for (int k = int(at) - search; k <= int(at) + search; ++k) {
            int count = 0;
            for (int t = a; t <= b; ++t)
                count += vertical ? dark(k, t) : dark(t, k);
            if (count > bestCount) {
                bestCount = count;
                bestAt = k;
            }
        }
        if (bestCount * 2 < b - a + 1)
            return std::nullopt;
        return bestAt;
    };
    const auto left = best(true, approx.left(), approx.top(), approx.bottom());
    const auto right = best(true, approx.right(), approx.top(), approx.bottom());
    const auto top = best(false, approx.top(), approx.left(), approx.right());
    const auto bottom = best(false, approx.bottom(), approx.left(), approx.right());
    if (!left || !right || !top || !bottom)
        return std::nullopt;
    return QRectF(QPointF(*left, *top), QPointF(*right, *bottom));
}

QString CurveCheck::Describe() const
{
    return QStringLiteral("%1 of %2 sample points have the curve's colour near them%3")
        .arg(found)
        .arg(samples)
        .arg(misses.isEmpty() ? QString() : QStringLiteral("; missing: ") + misses);
}

CurveCheck CheckCurve(const QImage& image, const PlotArea& area, const std::vector<QPointF>& data,
    const QColor& colour, int radius)
{
    CurveCheck check;
    int listed = 0;
    for (const QPointF& d : data) {
        if (!area.Holds(d.x(), d.y()))
            continue;
        // A point on the frame is hidden by the frame, which is drawn over the curves.
        const QPointF at = area.ToPixel(d.x(), d.y());
        if (!area.pixels.adjusted(2, 2, -2, -2).contains(at))
            continue;
        ++check.samples;
        if (InkNear(image, at, colour, radius)) {
            ++check.found;
        } else if (listed++ < 5) {
            check.misses += QStringLiteral("(%1, %2) at pixel (%3, %4) ")
                                .arg(d.x())
                                .arg(d.y())
                                .arg(at.x(), 0, 'f', 0)
                                .arg(at.y(), 0, 'f', 0);
        }
    }
    return check;
}

std::vector<QPointF> Samples(const std::vector<QPointF>& data, int count)
{
    std::vector<QPointF> samples;
    if (data.empty() || count <= 0)
        return samples;
    if (count == 1 || data.size() == 1)
        return { data.front() };
    for (int i = 0; i < count; ++i)
        samples.push_back(data[std::size_t(std::lround(double(i) * (data.size() - 1) / (count - 1)))]);
    return samples;
}

} // namespace curveink
