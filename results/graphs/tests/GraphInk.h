// SPDX-License-Identifier: MIT
// Test support: whether a drawn result page (a screen grab or a PDF page rendered back) shows each curve of
// its graphs in the curve's own colour where the graph's axes put the points the result files hold. The
// points are read here from the V and P files on their own, not through the renderer.
#pragma once

#include "CurveInk.h"
#include "GrafikAusgabe_Rys.h"

#include <QImage>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TBlatt_TypLS;
class TBildBlatt_TypLS;

namespace graphink {

// The points of curve `curve` of the graph as its axes take them (courses: time in the picture's unit;
// profiles: depth [cm]; SI units), read from the source's result files. Empty for a measured curve or when
// the file cannot be read.
std::vector<QPointF> PlottedPoints(const TBildBlatt_TypLS& graph, int curve, const GraphResultSource& source);

// The graph's axes over a frame given in pixels (its parsed values; the graph must have passed the checks).
curveink::PlotArea AreaOf(const TBildBlatt_TypLS& graph, const QRectF& framePixels);

// The graph's frame on a picture of its page: the page's centimetres at `pixelsPerCm`, the page's top left
// at `origin`.
QRectF FrameOnPage(const TBildBlatt_TypLS& graph, double pixelsPerCm, QPointF origin = {});

struct PageCheck {
    int curves = 0; // curves looked at
    int skipped = 0; // curves not looked at: measured, averaged, too pale to tell from the paper, no points
                     // off the frame and the grid lines (both are drawn over the curves)
    QStringList failures; // "<graph> / <curve>: <what was missing>"
    bool Passed() const { return curves > 0 && failures.isEmpty(); }
    QString Describe() const;
};

// Each curve of each valid graph of the page: `samples` of its points (spread over the curve, those inside
// the axis ranges and off the grid lines) looked for in its colour; at least `share` of them must have it.
// `frame` gives the frame of graph i in the picture's pixels (none: the graph was not drawn, which fails).
PageCheck CheckPage(const QImage& picture, const TBlatt_TypLS& page,
    const std::function<std::optional<QRectF>(int)>& frame, const GraphResultSource& source, int samples = 12,
    double share = 1.0);

} // namespace graphink
