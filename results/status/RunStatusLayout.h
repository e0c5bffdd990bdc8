// SPDX-License-Identifier: MIT
// Sizes of the "Status of Last Calculation" window: the estimated height of the statistics report and the
// paint box that shows it.
#pragma once

class TVariante_LSR;

// Lines the sources of the case's components add to the report: one per heat or moisture source, two
// per air-change source (its air change and its heat); other kinds add nothing.
int StatusSourceLines(const TVariante_LSR& variant);

// Estimated height of the report page [cm]:
//   h = 18.3 + 0.6 * layerResults + 0.6 * sourceLines + (sourceLines > 0 ? 1.1 : 0)
// (the fixed rows, one row per layer result and per source line, and the heading of the source table).
double EstimatedStatusReportHeight(int layerResults, int sourceLines);
double EstimatedStatusReportHeight(const TVariante_LSR& variant);

// Width of the paint box in its scroll box [px]: the client width less a scroll-bar margin on both sides
// (at least 16 px each), plus 2.
int StatusPaintBoxWidth(int scrollBoxClientWidth, int scrollBarExtent);

// The room below the report's last row in the paint box [px].
inline constexpr int kStatusPaintBoxMargin = 50;

// Height of the paint box [px]: the report height scaled like the page width onto the paint box,
//   round(h / pageWidthCm * 1.15 * paintBoxWidth + 50),
// where 1.15 covers the 1.13 page width the box paints at and 50 px keep the last row off the edge.
// A page width of 0 or below (no paper known) gives the 50 px margin alone.
int StatusPaintBoxHeight(double reportHeightCm, double pageWidthCm, int paintBoxWidth);

// The page width the paint box draws at [px]: 1.13 times its width.
double StatusPagePixelWidth(int paintBoxWidth);

// How far the page is scrolled to the left in the paint box [cm]. At 1.13 times the box width the box
// shows only pageWidth / 1.13 of the page; the report's tables reach to 1 cm before the right edge, so
// without a shift their last column would be cut off. The page moves left by the hidden part less
// 0.5 cm, which the report's 3 cm left margin gives up.
double StatusPageScrollLeft(double pageWidthCm);
