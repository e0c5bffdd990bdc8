// SPDX-License-Identifier: MIT
// The graph of one hygrothermal function of a material.
#include "MaterialFunctionGraph.h"

#include "ColorTools.h"
#include "MaterialDescriptors.h"
#include "TDB_Material.h"
#include "TWykres.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Colours of functions 1..7 (and an eighth), written as blue, green and red bytes from high to low.
constexpr std::array<uint32_t, 8> kColourTable { 0x00FF00, 0x008000, 0xFF0000, 0x800000, 0x0000FF, 0x800080,
    0x0080FF, 0x00FFFF };

constexpr double kCurveWidth = 0.1; // [page units]

// Coefficients of the generic sorption curve: its pole b lies just beyond a, where w reaches w_max.
constexpr double kApproxA = 1.01;
constexpr double kApproxB = 1.0105;

bool IsLogarithmic(int function)
{
    return function == 2 || function == 3 || function == 5;
}

// x of functions 2, 3 and 4 is a water content: the graph shows it normalised by the maximum.
bool IsNormalised(int function)
{
    return function >= 2 && function <= 4;
}

// φ of the approximated curve: 0.5 to 0.9 by 0.05, to 0.95 by 0.01, then by 0.005 up to `last`. The
// steps are counted in thousandths so that no sum of steps drifts past an end.
std::vector<double> ApproximationSteps(double last)
{
    std::vector<double> steps;
    const int end = int(std::lround(last * 1000));
    for (int m = 500; m <= end;) {
        steps.push_back(m / 1000.0);
        m += m < 900 ? 50 : m < 950 ? 10 : 5;
    }
    return steps;
}

class CurveFeed {
public:
    CurveFeed(TWykres& diagram, int curve, MaterialGraphResult& result)
        : m_diagram(diagram)
        , m_curve(curve)
        , m_result(result)
    {
    }
    void Point(double x, double y)
    {
        m_result.points.push_back({ x, y, false });
        m_diagram.PlotPoint(m_curve, x, y);
    }
    void Break()
    {
        m_result.points.push_back({ 0, 0, true });
        m_diagram.BreakCurve(m_curve);
    }

private:
    TWykres& m_diagram;
    int m_curve;
    MaterialGraphResult& m_result;
};

// y on the line through two points at x; the y of the first point when both have the same x.
double LineAt(const TXYR& a, const TXYR& b, double x)
{
    if (b.x == a.x)
        return a.y;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

} // namespace

MaterialGraphVariant MaterialGraphVariant::Browser()
{
    MaterialGraphVariant v;
    v.prepareTables = false;
    v.temperatureTick = TemperatureTick::TwentyInIP;
    v.approximationFromOrigin = true;
    v.tablePointWithApproximation = false;
    return v;
}

MaterialGraphVariant MaterialGraphVariant::DatabaseEditor()
{
    MaterialGraphVariant v;
    v.prepareTables = true;
    v.temperatureTick = TemperatureTick::Twenty;
    v.approximationFromOrigin = true;
    v.tablePointWithApproximation = true;
    return v;
}

MaterialGraphVariant MaterialGraphVariant::LayerEditor()
{
    MaterialGraphVariant v;
    v.prepareTables = true;
    v.temperatureTick = TemperatureTick::TwentyInSI;
    v.approximationFromOrigin = false;
    v.tablePointWithApproximation = false;
    v.storeApproximationRange = true;
    return v;
}

QColor MaterialFunctionColour(int function)
{
    return ColorToQColor(
        int32_t(kColourTable[size_t(std::clamp(function - 1, 0, int(kColourTable.size()) - 1))]));
}

void TemperatureAxisRange(double minimum, double maximum, double& lower, double& upper)
{
    lower = 10 * std::trunc(minimum / 10);
    if (minimum < lower)
        lower -= 10;
    upper = 10 * std::trunc(maximum / 10 + 0.99999);
    if (maximum > upper)
        upper += 10;
    if (upper == lower)
        upper = lower + 10;
}

double TemperatureTickBySpan(double span)
{
    return span > 20 ? 10 : span > 10 ? 5 : 2;
}

double ApproximationAxisMaximum(double waterContentAtSaturation)
{
    constexpr std::array<double, 16> kLadder { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200,
        500, 1000 };
    for (double value : kLadder)
        if (waterContentAtSaturation <= value)
            return value;
    return kLadder.back();
}

double ApproximatedWaterContent(double maximumWaterContent, double relativeHumidity)
{
    return maximumWaterContent * (kApproxB - kApproxA) / kApproxA * relativeHumidity
        / (kApproxB - relativeHumidity);
}

MaterialGraphResult DrawMaterialFunctionGraph(TDB_Material& material, int function, Trys_Objekt& drawing,
    double pageWidth, double pageHeight, const MaterialGraphVariant& variant)
{
    MaterialGraphResult result;
    const double height = pageHeight - variant.heightLess;
    if (function < 1 || function > 7 || !(height > 0) || !(pageWidth >= variant.left + variant.width))
        return result;
    if (variant.prepareTables)
        material.PrepareCalcData();

    const TFunctionInfo info = GetFunctionInfo(function);
    TFunctionCalcData& data = material.CalcTables[function];
    const std::vector<TXYR>& points = data.Points;
    const double wMax = material.WaterContentLimit; // maximum water content, current unit system
    MaterialGraphAxes& axes = result.axes;
    result.approximation = function == 1 && points.size() <= 1;

    if (result.approximation) {
        axes.xMin = 0.5;
        axes.xMax = 1;
        axes.xStep = 0.1;
        axes.yMin = 0;
        axes.yMax = ApproximationAxisMaximum(ApproximatedWaterContent(wMax, 1.0));
        axes.yStep = axes.yMax / 5;
        if (variant.storeApproximationRange) {
            data.AxisStart = axes.yMin;
            data.AxisEnd = axes.yMax;
            data.AxisStep = axes.yStep;
        }
    } else {
        axes.logarithmicY = IsLogarithmic(function);
        if (points.empty()) {
            axes.xMin = 0;
            axes.xMax = 40;
            axes.xStep = 10;
            axes.yMin = 0;
            axes.yMax = 10;
            axes.yStep = 2;
        } else {
            if (function <= 5) {
                axes.xMin = 0;
                axes.xMax = 1;
                axes.xStep = 0.2;
            } else {
                double low = points.front().x;
                double high = points.front().x;
                for (const TXYR& p : points) {
                    low = std::min(low, p.x);
                    high = std::max(high, p.x);
                }
                TemperatureAxisRange(low, high, axes.xMin, axes.xMax);
                const bool si = IsSIUnits();
                using Tick = MaterialGraphVariant::TemperatureTick;
                const bool byRange = (variant.temperatureTick == Tick::TwentyInIP && si)
                    || (variant.temperatureTick == Tick::TwentyInSI && !si);
                axes.xStep = byRange ? TemperatureTickBySpan(axes.xMax - axes.xMin) : 20;
            }
            axes.yMin = data.AxisStart;
            axes.yMax = data.AxisEnd;
            axes.yStep = data.AxisStep;
        }
    }

    // Labels wider than the left margin leaves room for (a range in half decades, "10^-10.5") would push the
    // y title off the page: the diagram then moves right and narrows by what is missing.
    double left = variant.left;
    double width = variant.width;
    {
        TWykres measured(QString(), left, variant.top, width, height, axes.yMin, axes.yMax, axes.yStep,
            axes.xMin, axes.xMax, axes.xStep, info.YLong, info.XLong, drawing);
        measured.SetLogarithmicY(axes.logarithmicY, false);
        constexpr double kPageEdge = 0.1; // [page units] left free before the title
        const double missing = measured.LeftExtent() + kPageEdge - left;
        if (missing > 0 && missing < width / 2) {
            left += missing;
            width -= missing;
        }
    }
    TWykres diagram(QString(), left, variant.top, width, height, axes.yMin, axes.yMax, axes.yStep, axes.xMin,
        axes.xMax, axes.xStep, info.YLong, info.XLong, drawing);
    diagram.SetTitleShown(false);
    // The x title just below the tick labels, so that it stays on the page above the free strip.
    diagram.sizes.xTitleDistance = 0.55;
    diagram.SetLogarithmicY(axes.logarithmicY, false);
    diagram.DrawAxes(false);
    result.colour = MaterialFunctionColour(result.approximation ? 1 : function);
    const int curve = diagram.AddCurve(0, result.colour, kCurveWidth, QString(), 0, 0);
    CurveFeed feed(diagram, curve, result);
    diagram.ClipToPlot();

    if (result.approximation) {
        if (variant.approximationFromOrigin) {
            // A pore volume beyond the quantity's range gives no meaningful curve.
            if (wMax < 1001) {
                feed.Point(0, 0);
                for (double phi : ApproximationSteps(1.01))
                    feed.Point(phi, ApproximatedWaterContent(wMax, phi));
            }
        } else {
            feed.Break();
            for (double phi : ApproximationSteps(1.005)) {
                const double w = ApproximatedWaterContent(wMax, phi);
                if (w > axes.yMax)
                    feed.Break();
                else
                    feed.Point(phi, w);
            }
        }
        if (variant.tablePointWithApproximation && points.size() == 1) {
            // The first point of a piece only places the pen: the circle comes with the second.
            const int marker = diagram.AddCurve(2, result.colour, kCurveWidth, QString(), 0, 0);
            diagram.PlotPoint(marker, points.front().x, points.front().y);
            diagram.PlotPoint(marker, points.front().x, points.front().y);
        }
    } else if (!points.empty()) {
        const double xScale = IsNormalised(function) && wMax > 0 ? 1 / wMax : 1;
        std::vector<TXYR> shown = points;
        for (TXYR& p : shown)
            p.x *= xScale;
        const TXYR& first = shown.front();
        const TXYR& last = shown.back();
        const bool twoOrMore = shown.size() >= 2;
        if (function == 6)
            feed.Point(axes.xMin, first.y);
        else if (function == 7 && twoOrMore)
            feed.Point(axes.xMin, LineAt(shown[0], shown[1], axes.xMin));
        for (const TXYR& p : shown)
            feed.Point(p.x, p.y);
        if ((function <= 3 && twoOrMore) || function == 4 || function == 5)
            feed.Point(1, last.y);
        else if (function == 6)
            feed.Point(axes.xMax, last.y);
        else if (function == 7 && twoOrMore)
            feed.Point(axes.xMax, LineAt(shown[shown.size() - 2], last, axes.xMax));
    }
    diagram.EndClip();
    result.drawn = true;
    return result;
}
