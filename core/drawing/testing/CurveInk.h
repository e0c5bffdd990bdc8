// SPDX-License-Identifier: MIT
// Test support: looks at a drawn picture (a screen grab or a PDF page rendered back) for the ink of a curve
// where the graph's axes put the data. A blank page, a curve outside its frame or one drawn at the wrong
// place leaves the sample points without ink of the curve's colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace curveink {

// Where a graph's data land in a picture: the plot area in pixels, whose left and right edges stand for
// xMin and xMax and whose bottom and top edges for yMin and yMax.
struct PlotArea {
    QRectF pixels;
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;

    QPointF ToPixel(double x, double y) const;
    bool Holds(double x, double y) const;
};

// A rectangle given in centimetres from a page's top left corner, in pixels of a picture of that page drawn
// at `pixelsPerCm` with the page's top left corner at `origin`.
QRectF CmToPixels(const QRectF& cm, double pixelsPerCm, QPointF origin = {});

// True when the pixel is the colour laid on white with at least `minCover` of its strength (0..1), within
// `tolerance` in every channel: the anti-aliased edges of a thin line count, a grey grid line does not
// count for a coloured curve.
bool IsInk(QRgb pixel, const QColor& colour, double minCover = 0.45, int tolerance = 40);

// Whether a pixel of the colour lies within `radius` pixels of the point.
bool InkNear(const QImage& image, QPointF at, const QColor& colour, int radius = 4);

// The pixels of the colour inside the area (clipped to the picture).
int CountInk(const QImage& image, const QRect& area, const QColor& colour);

// The pixels of the colour in the picture outside the area.
int CountInkOutside(const QImage& image, const QRect& area, const QColor& colour);

// The dark frame of a plot near where it is expected (within `search` pixels of each edge of `approx`): each
// edge is the row or column with the most dark pixels along the frame's side. None where an edge has dark
// pixels along less than half of its side. For pictures whose page offset is only known roughly (a printer's
// margins).
std::optional<QRectF> FindFrame(const QImage& image, const QRectF& approx, int search = 15);

struct CurveCheck {
    int samples = 0; // data points inside the axis ranges that were looked at
    int found = 0; // of those with the colour near their place
    QString misses; // "(x, y) at pixel (px, py)" of the first few points without ink
    // Every sample point found, and at least one looked at.
    bool AllFound() const { return samples > 0 && found == samples; }
    QString Describe() const;
};

// Looks near the place of each data point for the colour; points outside the axis ranges and points on the
// frame (within 2 pixels of it) are left out.
CurveCheck CheckCurve(const QImage& image, const PlotArea& area, const std::vector<QPointF>& data,
    const QColor& colour, int radius = 4);

// `count` points spread evenly over the data (the first and the last among them), for a check that looks at
// a few places of a long course.
std::vector<QPointF> Samples(const std::vector<QPointF>& data, int count);

} // namespace curveink
