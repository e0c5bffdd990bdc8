// SPDX-License-Identifier: MIT
// The arithmetic of the paged report preview: zoom levels, the page picture's size, scroll steps in
// centimetres, the page status line, the page buttons and the order of printed sheets.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace preview {

// The zoom list: "Page Width", "Whole Page (0 %)", then 20 % to 200 % (untranslated).
QStringList ZoomTexts();
// Factor of the page height against the available height for zoom index 1 to 11 (1.0 to 3.0); 1.0 for
// any other index.
double ZoomFactor(int zoomIndex);
// Width over height of the printer's page from its device units (whole parts); 5000 x 7071 without one.
double PageAspect(double printerWidth, double printerHeight);

// One page drawn at the zoom, in pixels, with the left edge of the paint box.
struct PageImage {
    int width = 0; // [px]
    int height = 0; // [px]
    int left = 0; // [px]
};
// Zoom 0 fits the page to the available width; 1 to 11 make it ZoomFactor times the available height,
// centred when narrower than the available width.
PageImage PageImageFor(int zoomIndex, int availableWidth, int availableHeight, double aspect);
// The paint box: no wider than the available width, no higher than the available height less one pixel.
void PaintBoxSize(const PageImage& image, int availableWidth, int availableHeight, int& width, int& height);

// How much of a page the paint box shows and how far one scroll unit moves. [cm]
struct VerticalMetrics {
    double visibleHeight = 0; // [cm]
    double step = 0; // [cm] per scroll unit; a page is a whole number of steps
};
VerticalMetrics VerticalMetricsFor(int boxWidth, int boxHeight, int pageImageHeight, double pageHeightCm);
// The vertical bar's maximum for a document of the known height; 0 when it fits or has no step.
int VerticalBarMaximum(double documentHeightCm, double visibleHeightCm, double stepCm);
// The horizontal step [cm] of five units over the part of the page wider than the box; 0 when it fits.
double HorizontalStep(int pageImageWidth, int availableWidth, double pageWidthCm);

// The first page in view (from 1) and whether the view reaches into the next existing page.
struct PageStatus {
    int currentPage = 1;
    bool twoPagesVisible = false;
};
PageStatus PageStatusFor(
    double verticalOriginCm, double visibleHeightCm, double pageHeightCm, int highestPage);
// "Page : 3, 4/7" with the translated "Page : ".
QString PageStatusText(const PageStatus& status, int highestPage);

// The vertical bar position a page button asks for (tag 0 up, 1 down); none when nothing changes. The
// position is below the bar's maximum, or 0 for "up" on the first page.
std::optional<int> PageButtonPosition(
    int tag, double verticalOriginCm, double pageHeightCm, double stepCm, int currentPage, int barMaximum);

// The page numbers of the printed sheets in order: the range (its ends in either order) repeated
// `copies` times when collated, else each page `copies` times in a row.
std::vector<int> PrintedSheets(int from, int to, int copies, bool collate);

} // namespace preview
