// SPDX-License-Identifier: MIT
// What a quick graph draws, as plain values: its series, axis titles and ranges and legend, built from the
// case's V file; and its ASC export text. The panel turns a plot into a chart.
#pragma once

#include "QuickGraphData.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

struct ExportFormat;
class TKurzGrafik;

struct QuickSeries {
    QString title;
    QColor colour;
    int width = 2; // [px]
    Qt::PenStyle style = Qt::SolidLine;
    bool scatter = false; // 4 × 4 px circles without frame, one colour per point
    bool rightAxis = false;
    bool inLegend = true;
    std::vector<QPointF> points; // x a date-time [days] or, on an isopleth, a temperature
    std::vector<QColor> pointColours; // scatter series only
};

struct QuickPlot {
    int kind = 0;
    QString title;
    QString leftTitle;
    QString rightTitle;
    QString bottomTitle; // kind 3 only
    bool dateTimeX = true; // false on an isopleth
    bool legendVisible = false;
    bool rightAxisVisible = false;
    bool massPercent = false; // the water content is shown in M-% (kind 1)
    double density = 0; // [kg/m³] kind 1
    QuickAxisRange left; // after ScaleQuickGraphAxis; empty plot: 0..0
    std::optional<QuickAxisRange> right; // the right axis's range when it is fixed or derived
    std::vector<QuickSeries> series;
};

// Points of a scatter series that are drawn in one colour.
struct QuickPointClass {
    QColor colour;
    std::vector<QPointF> points;
};

// How many colour classes a scatter series of a year is drawn in: enough for the colour to run smoothly
// through the year, few enough for each to be one chart series.
constexpr int kQuickScatterClasses = 24;

// The points of a scatter series in at most `classes` consecutive runs of equal length (the last points
// of the course last, so drawn on top), each with the colour of its middle point; a series without point
// colours is one class of its own colour. No empty classes.
std::vector<QuickPointClass> QuickPointClasses(const QuickSeries& series, int classes);

// The settings a drawing takes.
struct QuickPlotSettings {
    bool massPercent = false; // "Show in [M-%]" shown and checked, and the M-% switch on
    int humidityStyle = 0; // 0 relative humidity, 1 dew point
    bool superUser = false;
    bool showMassPercentAxis = true; // "Show [M-%] Axis" (kind 1)
};

// Builds the plot of a graph: reads its curves (errors shown through the message host; a curve that
// cannot be read stays out), converts them into IP when that is the unit system, scales them and adds the
// limit curves and the marker line; sets the graph's reference density (kind 1).
QuickPlot BuildQuickPlot(TKurzGrafik& graph, const QuickPlotSettings& settings);

// The right axis of a kind-1 plot for a left range: the same range in M-% mode, else the range times
// 100 / density.
QuickAxisRange MassPercentAxisRange(const QuickAxisRange& left, bool massPercent, double density);

// The ASC export of a plot, lines ending with CR LF. Isopleths: "x<tab>y" per point of the scatter series,
// 5 significant digits. Others: with the header switch "Date/Time" and "<separator><series> (<axis
// title>)" per series; then one line per point of the first series: its date-time in the date format
// ("hhhhh": hours since the first point on the run's clock, in the number format), and per series the
// separator and its y at that point in the number format (empty where a series has fewer points). Numbers
// take `decimal`.
QString QuickAscText(const QuickPlot& plot, const ExportFormat& format, QChar decimal);
