// SPDX-License-Identifier: MIT
// The arithmetic of the component assembly sheet and the material data sheet, apart from the drawing:
// scale and positions on the band, row heights, visible table rows, axis ranges and the moisture
// storage approximation. All lengths are centimetres on the page.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Trys_Objekt;

namespace sheets {

// A text set into a box of a sheet: a text wider than the box goes on over further lines in the same font;
// only when those lines are taller than the box does the font shrink, from font style `style` down to
// `smallestStyle`, until they fit (at the smallest style they stay as they are). A text that fits the
// box's width on one line keeps font style `style`, whatever the box's height. The font is left set to
// the style chosen. lineHeight [cm] is the distance between the lines.
struct FittedText {
    QStringList lines;
    double lineHeight = 0;
};
FittedText FitTextInBox(
    Trys_Objekt& d, const QString& text, double boxWidth, double boxHeight, int style, int smallestStyle);

inline constexpr double kBandLength = 16.7; // exterior surface at x 0, interior at x 16.7 [cm]
inline constexpr double kMaxRowHeight = 1.5; // material list [cm]

// Band scale [cm per length unit]: 16.7 / total thickness, 0 for a total not above 0.
double AssemblyScale(double totalThickness);

// The y of the surface monitor circles: 7.5 / 2.3 when the component has sources (room for the source
// bars), else 3.75 [cm].
double SurfaceMonitorY(bool hasSources);
inline constexpr double kHeatBarY = 7.5 / 1.9;
inline constexpr double kMoistureBarY = 7.5 / 1.7;

// Positions of a layer's grid lines along the band (before scaling): starting at the layer's left
// edge `p`, one line after each element but the last, the very first element of the component counting
// with half its thickness.
std::vector<double> LayerGridLines(double p, const std::vector<double>& elementThicknesses, bool firstLayer);

// The extent of a source bar along the band (before scaling), cut to its layer [p, p + w]: from the first
// element's left edge to the last element's right edge (centres are depths within the layer).
struct BarExtent {
    double left = 0;
    double right = 0;
};
BarExtent SourceBarExtent(
    double p, double w, double firstCentre, double firstThickness, double lastCentre, double lastThickness);

// Centres [cm] of labels set side by side along a line, in the order of the things they name. Each stands
// at its wanted centre (the middle of what it names) while no two come closer than `gap`; otherwise they are
// moved apart in their order, `gap` apart at least, each as little as the others allow (the sum of the
// squared moves is least), and kept within [left, right]. Empty when they do not fit side by side there.
std::vector<double> SpreadLabels(const std::vector<double>& wanted, const std::vector<double>& widths,
    double gap, double left, double right);

// Height of one row of the material list: what is left of the usable page height below y and the
// vertical offset, less 2.5, less 0.2 when an sd line is written and 0.5 per sd line, shared by the
// layers; at most 1.5. May be small or negative with many layers (rows then overlap). 0 without layers.
double AssemblyRowHeight(
    double usableHeight, double y, double offsetY, bool exteriorSd, bool interiorSd, int layers);

// "Materials :" → "Materials:": the part before the first " :" followed by ":"; a text without " :"
// stays as it is.
QString ColonCaption(const QString& text);

// The monitor legend: " - " and the translated legend text without everything up to its first "-",
// trimmed (a text without "-" stays whole).
QString MonitorLegendText(const QString& translated);

// Generation flags of a material (fields 11-15).
struct GenerationFlags {
    bool f1 = false, f2 = false, f3 = false, f4 = false, f6 = false;
};
// Rows 1-10 of the parameter table: 1-5 always; 6 and 7 with F1, F2 or F3; 8 with F2 or F3; 9 with F4;
// 10 with F6. Row 11 depends on its text, not on the flags: false here, as for any other row.
bool MaterialRowVisible(int row, const GenerationFlags& flags);

// A nice axis with five intervals over a temperature range.
struct AxisRange {
    double start = 0;
    double end = 0;
    double step = 0;
};
AxisRange NiceTemperatureRange(double xMin, double xMax);

// Diagram C's logarithmic y axis (decades) from the larger upper bound and the smaller lower bound of the
// suction and redistribution functions. `lo` and `hi` are the decades before the nice scaling.
struct LogAxis {
    double lo = 0;
    double hi = 0;
    AxisRange axis;
};
LogAxis DiagramCAxis(double upperBound, double lowerBound);

// The moisture storage function approximated from w_max when no table is given:
// w(φ) = A / (b − φ) − A / b, b = 1.0105, A = w_max · b · (b − 1.01) / 1.01, so that w(0) = 0 and
// w(1.01) = w_max.
struct MoistureApproximation {
    explicit MoistureApproximation(double wMax);
    double W(double phi) const;
    double b = 1.0105;
    double A = 0;
};
// The y axis maximum for the approximation: the first of 1000, 500, ... 0.02 whose threshold (500, 200,
// ... 0.01) w(1.0) exceeds, else 0.01; the step is a fifth of it.
double ApproximationYMaximum(double w1);
// The relative humidities of the approximation's solid line (0.5 to 1.0) and of its zoomed dashed line
// (0.95 to just below 1.0).
std::vector<double> ApproximationSteps();
std::vector<double> ApproximationZoomSteps();

} // namespace sheets
