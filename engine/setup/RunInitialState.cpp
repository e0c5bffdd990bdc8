// SPDX-License-Identifier: MIT
// Initial profile values at the grid's element midpoints.
#include "RunInitialState.h"

#include "TIterObjekt.h"

#include <algorithm>
#include <cstddef>

namespace {

// The value at depth x: the first value before the first point, the last beyond the last, linear in
// between. `interval` receives the index of the interval's right point, or 0 when none was used.
double ValueAt(const std::vector<IterPoint>& p, double x, std::size_t& interval)
{
    interval = 0;
    if (p.empty())
        return 0.0;
    if (p.size() == 1 || x <= p.front().x)
        return p.front().y;
    if (x >= p.back().x)
        return p.back().y;
    const auto upper = std::lower_bound(
        p.begin(), p.end(), x, [](const IterPoint& point, double d) { return point.x < d; });
    interval = std::size_t(upper - p.begin());
    const IterPoint& a = p[interval - 1];
    const IterPoint& b = p[interval];
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

} // namespace

std::vector<double> ProfileValuesAtNodes(
    const TkolekcjaIter& points, const InitialStateGrid& grid, int first, int last)
{
    const std::vector<IterPoint>& p = points.Points();
    const std::vector<double>& pos = grid.nodePositions;
    const int layerCount = std::max(int(grid.boundaries.size()) - 1, 1);
    std::vector<double> values;
    for (int i = first; i <= last; ++i) {
        const std::size_t right = std::size_t(std::max(i - 1, 0)), left = std::size_t(std::max(i - 2, 0));
        const double x = right < pos.size() && left < pos.size() ? (pos[left] + pos[right]) / 2 : 0.0;
        std::size_t interval = 0;
        double v = ValueAt(p, x, interval);
        if (interval > 0) {
            const IterPoint& a = p[interval - 1];
            const IterPoint& b = p[interval];
            // A layer boundary strictly inside the interval: the interval's value on the element's side of
            // the first such boundary, so that no element takes a value interpolated across a boundary
            // (also when the interval spans several layers).
            for (int bound = 1; bound < layerCount; ++bound) {
                const double at = grid.boundaries[std::size_t(bound)];
                if (at > a.x && at < b.x) {
                    v = x < at ? a.y : b.y;
                    break;
                }
            }
        }
        values.push_back(v);
    }
    return values;
}
