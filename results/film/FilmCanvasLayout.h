// SPDX-License-Identifier: MIT
// The numbers behind a film frame: moist-air helpers, layer colours and labels, flux arrows, bar heights,
// curve names and units, and the pixel layout of the canvas.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// Dew point [°C] of air at temperature t [°C] and relative humidity [fraction]; -100 for a humidity of 0
// or less.
double FilmDewPoint(double humidity, double t);
// Saturation vapour pressure [Pa] over water (0..100 °C) or ice (-100..0 °C), straight lines beyond.
double FilmSaturationPressure(double t);
// Water content [kg/m³] as mass percent of the dry material; 0 for a density of 0 or less.
double FilmMassPercent(double waterContent, double density);

// The colour (a Windows colour value, red in the low byte) with its lightness (0..240) raised by
// lightening / 10 of the lightness still missing to 239.
int32_t LightenedLayerColour(int32_t colour, int32_t lightening);

// Curves of the profile graphs.
enum FilmCurveKind { fkTemperature = 0, fkDewPoint = 1, fkWaterContent = 2, fkHumidity = 3 };
// "Temperature", "Dewpoint", "Water Content", "Rel. Humidity" or, with altUnit, "Vapor Pressure".
QString FilmCurveName(int kind, bool altUnit);
// The unit of a curve: "°C"/"°F", "kg/m³"/"lb/ft³" or "M.-%", "%" or "hPa"/"psi"; with reducedUnits
// "²", "³" and "°" are written "^2", "^3" and "deg".
QString FilmCurveUnit(int kind, bool si, bool altUnit, bool reducedUnits);
QString ReduceUnitText(const QString& unit, bool reducedUnits);

// Length [px] of a flux arrow for |value| / scale of the largest flux, with L the longest arrow: linear
// trunc(L r), logarithmic over three decades trunc((-log10 r - 3) / -3 L), at least 0. A scale of 0 or a
// value of 0 gives 0.
int FluxArrowLength(double value, double scale, int maxLength, bool logScale);
// Height [px] of a radiation bar (linear up to max) and a rain bar (log10(value / min) / log10(max / min),
// empty at or below min); never below 0 nor above the bar's height.
int RadiationBarHeight(double value, double max, int barHeight);
int RainBarHeight(double value, double min, double max, int barHeight);
// The icon above a bar: "CLEAR" for a value of 0 or less, "SNOW" for rain while freezing, else the bar's
// own icon.
enum FilmBarIcon { biClear = 0, biOwn = 1, biSnow = 2 };
FilmBarIcon BarIconFor(double value, bool rainBar, bool freezing);

// One layer label: its left end [px], its row (0 first), its text.
struct TPointAndName {
    int x = 0;
    int row = 0;
    QString name;
};
// The pixel span of a layer over the graph.
struct LayerSpan {
    int left = 0;
    int right = 0;
};
using TextWidthFunction = std::function<int(const QString&)>;

// The sign that a label is shortened.
inline constexpr QChar kLabelEllipsis { 0x2026 };

// Lays out the layer names in up to maxRows rows under a graph from graphLeft, graphWidth wide: each
// name is cut before its first "(" and ","; the widest are shortened, with "…", until all fit into the rows
// and each fits the graph; each label is centred over its span within the graph and moved to another row
// where it would overlap, or the longer of the two is shortened further with "…" (and where not even two
// ellipses fit, the later label is left empty). Labels of a row keep a blank's width between them. Returns
// the rows used (0 when no label is shown); labels[i] belongs to names[i].
int CalcLayerNamePositions(const std::vector<QString>& names, const std::vector<LayerSpan>& spans,
    int graphLeft, int graphWidth, int maxRows, const TextWidthFunction& width,
    std::vector<TPointAndName>& labels);
// Lays out the thickness labels centred over their spans (each 5 px wider than its text); overlapping
// neighbours are pushed apart, the right one to the right where there is room, else the left one to the
// left. Then the labels are kept between graphLeft and graphRight, where they are drawn in full: one that
// reaches beyond an end is moved inward and pushes its neighbours along. Returns the left end of each
// label.
std::vector<int> CalcLayerThicknessPositions(const std::vector<QString>& texts,
    const std::vector<LayerSpan>& spans, int graphRight, const TextWidthFunction& width,
    int graphLeft = std::numeric_limits<int>::min() / 2);

// What the canvas layout depends on.
struct FilmLayoutInput {
    int width = 0; // [px] canvas
    int height = 0; // [px]
    bool graph0Visible = true;
    bool graph1Visible = true;
    bool flux0Visible = true; // graph 0's first curve and its flux row are shown
    bool flux1Visible = true;
    bool showBars = true;
    bool showCalendar = true;
    bool showThickness = true;
    int fontFactor = 7;
    int layerNameRows = 0;
    int layerNameRowHeight = 0; // [px] the pitch of the layer name rows; 0: the font height
    // What the frame's texts take in the fonts they are drawn in; the defaults leave the figures of the
    // rule alone.
    int minFontHeight = 1; // [px] the type is never smaller
    int maxFontHeight = 0; // [px] nor larger (0: no limit)
    int headerBottom = 0; // [px] where the lines at the top (location, product name, title) end
    int barHead = 0; // [px] over a bar: its unit label and its icon
    int calendarWidth = 0; // [px] the calendar's column at least
    int calendarHeight = 0; // [px] the calendar's column at least: clock, date box, progress, date and time
    int rightTexts = 0; // [px] right of graph 1: the humidity's labels and turned title
};

// Pixel rectangles of one graph with its flux row and bar.
struct FilmGraphLayout {
    bool visible = false;
    int top = 0;
    int height = 0;
    bool fluxVisible = false;
    int fluxTop = 0;
    int barLabelTop = 0;
    int barTop = 0;
    int barHeight = 0;
};

// The layout that CanvasResize computes; every fraction of the canvas size is truncated.
struct FilmLayout {
    int referenceSize = 0;
    int fontHeight = 1;
    int graphLeft = 0;
    int graphWidth = 0;
    int barX = 0;
    int barWidth = 0;
    int gap = 0;
    int fluxHeight = 0;
    int profileHeight = 0; // both graphs together
    FilmGraphLayout graph[2];
    // The calendar's column beside graph 0 (graph 1 when graph 0 is hidden): from the graph's top, or from
    // the top of its flux row where the graph alone is too short for the calendar, to the graph's bottom.
    int calendarLeft = 0;
    int calendarTop = 0;
    int calendarWidth = 0;
    int calendarHeight = 0;
};

// The reference size and font height alone (the layer names are laid out with this font before the
// graphs are).
int FilmReferenceSize(int width, int height);
int FilmFontHeight(int referenceSize, int fontFactor);
// The font height of the layout: FilmFontHeight within the input's limits.
int FilmLayoutFontHeight(const FilmLayoutInput& in);
// Lays the canvas out by the rule, and where the texts need more room than the rule leaves them:
// - the first graph row begins below the lines at the top (headerBottom);
// - a bar begins below its unit label and icon (barHead);
// - the calendar's column is at least calendarWidth wide, taken from the graph's width; beside graph 1 it
//   begins right of the humidity's texts (rightTexts);
// - the calendar's column is at least calendarHeight high: it reaches up over its graph's flux row, and
//   graph 0 takes up to half of the profile height from graph 1.
FilmLayout CalcFilmLayout(const FilmLayoutInput& in);
