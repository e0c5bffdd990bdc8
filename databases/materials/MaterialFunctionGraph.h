// SPDX-License-Identifier: MIT
// The graph of one hygrothermal function of a material, drawn through a drawing object and a diagram;
// the same function serves the material browser, the database material editor and the layer editor.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

class TDB_Material;
class Trys_Objekt;

// What the three material windows draw differently.
struct MaterialGraphVariant {
    // How the tick of the temperature axis (functions 6 and 7) follows from the unit system.
    enum class TemperatureTick {
        Twenty, // always 20
        TwentyInIP, // 20 in IP; in SI 10, 5 or 2 by the span
        TwentyInSI, // 20 in SI; in IP 10, 5 or 2 by the span
    };
    bool prepareTables = true; // rebuild the numeric tables before drawing
    TemperatureTick temperatureTick = TemperatureTick::Twenty;
    // A moisture storage function of at most one point: its approximation w(φ) is drawn from (0, 0)
    // and φ = 0.5 up to 1.01, and not at all when w_max ≥ 1001; otherwise from φ = 0.5 up to 1.005,
    // leaving out points above the y maximum.
    bool approximationFromOrigin = true;
    bool tablePointWithApproximation = false; // the single table point is drawn as well
    bool storeApproximationRange = false; // the approximation's axis range becomes the function's
    // Diagram inside the page [page units]: left and top margins, width, and the height left free below.
    double left = 1.7;
    double top = 0.2;
    double width = 7.9;
    double heightLess = 1.3;

    static MaterialGraphVariant Browser(); // the material browser
    static MaterialGraphVariant DatabaseEditor(); // the database material editor
    static MaterialGraphVariant LayerEditor(); // the layer material editor
};

// Axis range of a diagram; y in decades when logarithmic.
struct MaterialGraphAxes {
    double xMin = 0, xMax = 0, xStep = 0;
    double yMin = 0, yMax = 0, yStep = 0;
    bool logarithmicY = false;
};

// What was drawn, for the window's own use and for tests: the axes, the points fed to the curve in
// axis units (a break is a point with `penUp`), and whether the approximation stood for the table.
struct MaterialGraphResult {
    struct Point {
        double x = 0, y = 0;
        bool penUp = false;
    };
    bool drawn = false; // false when the page is too small or the function unknown
    MaterialGraphAxes axes;
    bool approximation = false;
    QColor colour;
    std::vector<Point> points;
};

// The colour of function 1..7 (index function − 1 of the graph's colour table), 24-bit with red in the
// low byte as the colour table gives it.
QColor MaterialFunctionColour(int function);

// The temperature range rounded outwards to tens: lower 10·trunc(min/10), 10 less when the minimum lies
// below it; upper 10·trunc(max/10 + 0.99999), 10 more when the maximum lies above it; equal ends give
// lower + 10 as the upper.
void TemperatureAxisRange(double minimum, double maximum, double& lower, double& upper);
// Tick of a temperature axis by its span: 10 above 20, 5 above 10, else 2.
double TemperatureTickBySpan(double span);
// The y maximum of the moisture storage approximation: the smallest of 0.01, 0.02, 0.05, …, 500, 1000
// not below w(1), at most 1000.
double ApproximationAxisMaximum(double waterContentAtSaturation);
// w(φ) = w_max·(b − a)/a·φ/(b − φ), a = 1.01, b = 1.0105: a generic sorption curve through (0, 0) and
// (1.01, w_max).
double ApproximatedWaterContent(double maximumWaterContent, double relativeHumidity);

// Draws function 1..7 of the material on a page `pageWidth` units wide and `pageHeight` high, which the
// drawing object was set up for. Nothing is drawn unless the page is given room.
MaterialGraphResult DrawMaterialFunctionGraph(TDB_Material& material, int function, Trys_Objekt& drawing,
    double pageWidth, double pageHeight, const MaterialGraphVariant& variant);
