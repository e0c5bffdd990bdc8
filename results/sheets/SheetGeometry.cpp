// SPDX-License-Identifier: MIT
// Arithmetic of the assembly and material sheets.
#include "SheetGeometry.h"

#include "NumericHelpers.h"
#include "Trys_Objekt.h"

#include <algorithm>
#include <cmath>

namespace sheets {

FittedText FitTextInBox(
    Trys_Objekt& d, const QString& text, double boxWidth, double boxHeight, int style, int smallestStyle)
{
    FittedText fitted;
    for (int s = style; s >= smallestStyle; --s) {
        d.SetFontStyle(s, false);
        fitted.lines = d.WrapText(text, boxWidth);
        fitted.lineHeight = d.TextHeight(text);
        // A text that goes on one line is written as it stands, in the font asked for, however low the
        // box: only the lines of a wrapped text are measured against its height.
        if (fitted.lines.size() <= 1 || double(fitted.lines.size()) * fitted.lineHeight <= boxHeight)
            break;
    }
    return fitted;
}

double AssemblyScale(double totalThickness)
{
    return totalThickness > 0 ? kBandLength / totalThickness : 0.0;
}

double SurfaceMonitorY(bool hasSources)
{
    return hasSources ? 7.5 / 2.3 : 3.75;
}

std::vector<double> LayerGridLines(double p, const std::vector<double>& elementThicknesses, bool firstLayer)
{
    std::vector<double> lines;
    double q = p;
    for (std::size_t i = 0; i + 1 < elementThicknesses.size(); ++i) {
        // The first element of the component lies half outside it: its node sits on the surface.
        q += (firstLayer && i == 0) ? elementThicknesses[i] / 2 : elementThicknesses[i];
        lines.push_back(q);
    }
    return lines;
}

BarExtent SourceBarExtent(
    double p, double w, double firstCentre, double firstThickness, double lastCentre, double lastThickness)
{
    return { std::max(p + firstCentre - firstThickness / 2, p),
        std::min(p + lastCentre + lastThickness / 2, p + w) };
}

std::vector<double> SpreadLabels(const std::vector<double>& wanted, const std::vector<double>& widths,
    double gap, double left, double right)
{
    const std::size_t n = std::min(wanted.size(), widths.size());
    if (n == 0)
        return {};
    bool apart = true;
    for (std::size_t i = 0; i + 1 < n && apart; ++i)
        apart = wanted[i] + widths[i] / 2 + gap <= wanted[i + 1] - widths[i + 1] / 2;
    if (apart)
        return { wanted.begin(), wanted.begin() + std::ptrdiff_t(n) };
    // With o_i the room the labels before label i take (their widths and gaps), label i's left edge is
    // u_i + o_i; the labels keep their order and gaps exactly when u never decreases. The least-squares
    // u is the pooled means of the wanted u (adjacent blocks that would decrease are merged), clipped to
    // the range the first label's left edge and the last label's right edge leave.
    std::vector<double> room(n);
    for (std::size_t i = 1; i < n; ++i)
        room[i] = room[i - 1] + widths[i - 1] + gap;
    const double lowest = left;
    const double highest = right - room[n - 1] - widths[n - 1];
    if (highest < lowest)
        return {};
    struct Block {
        double sum;
        std::size_t count;
        double Mean() const { return sum / double(count); }
    };
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < n; ++i) {
        blocks.push_back({ wanted[i] - widths[i] / 2 - room[i], 1 });
        while (blocks.size() > 1 && blocks[blocks.size() - 2].Mean() > blocks.back().Mean()) {
            blocks[blocks.size() - 2].sum += blocks.back().sum;
            blocks[blocks.size() - 2].count += blocks.back().count;
            blocks.pop_back();
        }
    }
    std::vector<double> centres;
    centres.reserve(n);
    for (const Block& b : blocks)
        for (std::size_t k = 0; k < b.count; ++k) {
            const std::size_t i = centres.size();
            centres.push_back(std::clamp(b.Mean(), lowest, highest) + room[i] + widths[i] / 2);
        }
    return centres;
}

double AssemblyRowHeight(
    double usableHeight, double y, double offsetY, bool exteriorSd, bool interiorSd, int layers)
{
    if (layers <= 0)
        return 0.0;
    double free = usableHeight - y - offsetY - 2.5;
    if (exteriorSd || interiorSd)
        free -= 0.2;
    free -= 0.5 * (int(exteriorSd) + int(interiorSd));
    return std::min(free / layers, kMaxRowHeight);
}

QString ColonCaption(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral(" :"));
    if (at < 0)
        return text;
    return text.left(at) + QLatin1Char(':');
}

QString MonitorLegendText(const QString& translated)
{
    const qsizetype dash = translated.indexOf(QLatin1Char('-'));
    const QString rest = dash < 0 ? translated : translated.mid(dash + 1).trimmed();
    return QStringLiteral(" - ") + rest;
}

bool MaterialRowVisible(int row, const GenerationFlags& flags)
{
    switch (row) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return true;
    case 6:
    case 7:
        return flags.f1 || flags.f2 || flags.f3;
    case 8:
        return flags.f2 || flags.f3;
    case 9:
        return flags.f4;
    case 10:
        return flags.f6;
    default:
        return false;
    }
}

AxisRange NiceTemperatureRange(double xMin, double xMax)
{
    AxisRange r;
    r.start = std::trunc(xMin / 10) * 10;
    if (xMin < r.start)
        r.start -= 10;
    r.end = std::trunc(xMax / 10 + 0.99999) * 10;
    if (xMax > r.end)
        r.end += 10;
    if (r.end == r.start)
        r.end = r.start + 10;
    const double span = r.end - r.start;
    r.step = span > 20 ? 10 : (span > 10 ? 5 : 2);
    // Always five intervals.
    if (std::lround(span / r.step) != 5) {
        r.step = double(std::lround(span / 5));
        if (r.step <= 0)
            r.step = 2; // a span below 2.5 would round to no step at all
        r.end = r.start + 5 * r.step;
    }
    return r;
}

LogAxis DiagramCAxis(double upperBound, double lowerBound)
{
    LogAxis c;
    c.lo = lowerBound > 0 ? std::log10(lowerBound) : -10.0;
    c.hi = upperBound > 0 ? std::log10(upperBound) : -5.0;
    if (c.lo >= c.hi)
        c.hi = c.lo + 1;
    const AxisScale scale = CalcAxisScale(5, c.lo, c.hi);
    AxisRange& a = c.axis;
    a.start = scale.start;
    a.end = scale.end;
    a.step = scale.step;
    // Whole decades only.
    if (scale.decimals > 0) {
        a.start = std::trunc(c.lo) - 1;
        a.end = c.lo + 4;
        a.step = 1;
    }
    while (c.hi + a.step < a.end)
        a.end -= a.step;
    if (a.end <= a.start)
        a.end = a.start + 3 * a.step;
    return c;
}

MoistureApproximation::MoistureApproximation(double wMax)
    : A(wMax * 1.0105 * (1.0105 - 1.01) / 1.01)
{
}

double MoistureApproximation::W(double phi) const
{
    return A / (b - phi) - A / b;
}

double ApproximationYMaximum(double w1)
{
    static constexpr double maxima[]
        = { 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02 };
    static constexpr double thresholds[]
        = { 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01 };
    for (std::size_t i = 0; i < std::size(maxima); ++i)
        if (w1 > thresholds[i])
            return maxima[i];
    return 0.01;
}

std::vector<double> ApproximationSteps()
{
    std::vector<double> phis;
    // Counted in steps of 0.0005 so that no rounding drift skips a point.
    int k = 1000; // φ = k / 2000
    while (k <= 2000) {
        phis.push_back(k / 2000.0);
        k += k <= 1800 ? 100 : (k <= 1900 ? 20 : 10);
    }
    if (phis.back() < 1.0)
        phis.push_back(1.0);
    return phis;
}

std::vector<double> ApproximationZoomSteps()
{
    std::vector<double> phis;
    int k = 19000; // φ = k / 20000
    while (k < 20000) {
        phis.push_back(k / 20000.0);
        k += k < 19600 ? 100 : (k < 19800 ? 20 : 10);
    }
    return phis;
}

} // namespace sheets
