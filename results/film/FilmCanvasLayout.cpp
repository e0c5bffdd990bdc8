// SPDX-License-Identifier: MIT
// The numbers behind a film frame: moist-air helpers, layer colours and labels, flux arrows, bar heights,
// curve names and units, and the pixel layout of the canvas.
#include "FilmCanvasLayout.h"

#include "ColorTools.h"

#include <algorithm>
#include <cmath>
#include <limits>

double FilmDewPoint(double humidity, double t)
{
    if (!(humidity > 0))
        return -100;
    // Magnus form over water (t >= 0) or ice: ln(p / ps) = a t / (t + b) with z = ln(phi) / a + t / (t + b),
    // the dew point solves z = a td / (td + b), td = b z / (1 - z).
    const double a = t >= 0 ? 17.08 : 22.44;
    const double b = t >= 0 ? 234.18 : 272.44;
    // At t = -b the form has a pole; such temperatures lie below anything a film holds.
    if (!(t + b > 0))
        return -100;
    const double z = std::log(humidity) / a + t / (t + b);
    // z reaches 1 only for humidities far beyond saturation: the air is taken as saturated.
    if (!(z < 1))
        return t;
    return b * z / (1 - z);
}

double FilmSaturationPressure(double t)
{
    if (t > 100)
        return 3600 * t - 258709;
    if (t >= 0)
        return 610.78 * std::exp(17.08 * t / (234.18 + t));
    if (t >= -100)
        return 610.71 * std::exp(22.44 * t / (272.44 + t));
    return 1e-8 * t + 0.001363;
}

double FilmMassPercent(double waterContent, double density)
{
    // An element without a density (an air layer) holds no mass percent.
    if (!(density > 0))
        return 0;
    return waterContent * 100 / density;
}

int32_t LightenedLayerColour(int32_t colour, int32_t lightening)
{
    const uint32_t hls = static_cast<uint32_t>(ColorToHLS(colour));
    const int lightness = static_cast<int>((hls >> 16) & 0xFF);
    const int lighter = std::clamp(lightness + lightening * (239 - lightness) / 10, 0, 240);
    return HLSToColor((hls & 0xFFFFu) | (static_cast<uint32_t>(lighter) << 16));
}

QString FilmCurveName(int kind, bool altUnit)
{
    switch (kind) {
    case fkTemperature:
        return QStringLiteral("Temperature");
    case fkDewPoint:
        return QStringLiteral("Dewpoint");
    case fkWaterContent:
        return QStringLiteral("Water Content");
    default:
        return altUnit ? QStringLiteral("Vapor Pressure") : QStringLiteral("Rel. Humidity");
    }
}

QString ReduceUnitText(const QString& unit, bool reducedUnits)
{
    if (!reducedUnits)
        return unit;
    QString reduced = unit;
    reduced.replace(QChar(0x00B2), QStringLiteral("^2"));
    reduced.replace(QChar(0x00B3), QStringLiteral("^3"));
    reduced.replace(QChar(0x00B0), QStringLiteral("deg"));
    return reduced;
}

QString FilmCurveUnit(int kind, bool si, bool altUnit, bool reducedUnits)
{
    QString unit;
    switch (kind) {
    case fkTemperature:
    case fkDewPoint:
        unit = si ? QStringLiteral("°C") : QStringLiteral("°F");
        break;
    case fkWaterContent:
        unit = altUnit ? QStringLiteral("M.-%") : si ? QStringLiteral("kg/m³") : QStringLiteral("lb/ft³");
        break;
    default:
        unit = !altUnit ? QStringLiteral("%") : si ? QStringLiteral("hPa") : QStringLiteral("psi");
        break;
    }
    return ReduceUnitText(unit, reducedUnits);
}

int FluxArrowLength(double value, double scale, int maxLength, bool logScale)
{
    // No scale (every flux 0) or no value: no arrow.
    if (!(scale > 0) || !std::isfinite(value) || maxLength <= 0)
        return 0;
    const double r = std::min(std::abs(value) / scale, 1.0);
    if (!(r > 0))
        return 0;
    if (!logScale)
        return static_cast<int>(maxLength * r);
    // Three decades below the largest flux map onto the arrow length.
    const double length = (-std::log10(r) - 3) / -3 * maxLength;
    return length > 0 ? static_cast<int>(length) : 0;
}

namespace {

int ClampedHeight(double height, int barHeight)
{
    if (!(height > 0) || barHeight <= 0)
        return 0;
    return static_cast<int>(std::min(height, static_cast<double>(barHeight)));
}

} // namespace

int RadiationBarHeight(double value, double max, int barHeight)
{
    if (!(max > 0))
        return 0;
    return ClampedHeight(value / max * barHeight, barHeight);
}

int RainBarHeight(double value, double min, double max, int barHeight)
{
    if (!(min > 0) || !(max > min) || !(value > min))
        return 0;
    return ClampedHeight(std::log10(value / min) / std::log10(max / min) * barHeight, barHeight);
}

FilmBarIcon BarIconFor(double value, bool rainBar, bool freezing)
{
    if (!(value > 0))
        return biClear;
    return rainBar && freezing ? biSnow : biOwn;
}

namespace {

// A layer name up to its first "(" and its first ",".
QString CutName(const QString& name)
{
    qsizetype end = name.size();
    for (const QChar c : { QChar(u'('), QChar(u',') }) {
        const qsizetype at = name.indexOf(c);
        if (at >= 0)
            end = std::min(end, at);
    }
    return name.left(end);
}

} // namespace

int CalcLayerNamePositions(const std::vector<QString>& names, const std::vector<LayerSpan>& spans,
    int graphLeft, int graphWidth, int maxRows, const TextWidthFunction& width,
    std::vector<TPointAndName>& labels)
{
    labels.clear();
    const std::size_t n = std::min(names.size(), spans.size());
    if (n == 0 || maxRows <= 0)
        return 0;
    for (std::size_t i = 0; i < n; ++i)
        labels.push_back(TPointAndName { 0, 0, CutName(names[i]) });

    // Shorten the longest label while all of them would not fit into the rows; this ends once every label
    // is empty (a graph of no width fits none).
    const auto totalWidth = [&] {
        long long sum = 0;
        for (const TPointAndName& l : labels)
            sum += width(l.name);
        return sum;
    };
    while (totalWidth() / maxRows > graphWidth) {
        auto longest = std::max_element(labels.begin(), labels.end(),
            [&](const TPointAndName& a, const TPointAndName& b) { return width(a.name) < width(b.name); });
        if (longest->name.isEmpty())
            break;
        longest->name.chop(1);
    }

    const int graphRight = graphLeft + graphWidth;
    int rowsUsed = 1;
    for (int round = 0; round < 50; ++round) {
        bool shortened = false;
        std::vector<int> rowEnd(static_cast<std::size_t>(maxRows), std::numeric_limits<int>::min());
        std::vector<int> rowLast(static_cast<std::size_t>(maxRows), -1); // label ending each row
        rowsUsed = 1;
        for (std::size_t i = 0; i < n && !shortened; ++i) {
            TPointAndName& label = labels[i];
            const int w = width(label.name);
            int x = (spans[i].left + spans[i].right) / 2 - w / 2;
            if (i == 0)
                x = std::max(x, graphLeft);
            if (i + 1 == n)
                x = std::min(x, graphRight - w);
            label.x = x;
            // Each label begins in the first row.
            int row = 0;
            if (i > 0) {
                if (x < rowEnd[static_cast<std::size_t>(row)]) {
                    // The used row whose rightmost label ends first.
                    int best = 0;
                    for (int r = 1; r < rowsUsed; ++r)
                        if (rowEnd[static_cast<std::size_t>(r)] < rowEnd[static_cast<std::size_t>(best)])
                            best = r;
                    if (x >= rowEnd[static_cast<std::size_t>(best)]) {
                        row = best;
                    } else if (rowsUsed < maxRows) {
                        row = rowsUsed++;
                    } else {
                        // No row has room: the longer of the two overlapping labels gives way.
                        TPointAndName& other
                            = labels[static_cast<std::size_t>(rowLast[static_cast<std::size_t>(row)])];
                        TPointAndName& longer = width(other.name) > w ? other : label;
                        longer.name.chop(4);
                        longer.name += QStringLiteral("...");
                        shortened = true;
                        break;
                    }
                }
            }
            label.row = row;
            rowsUsed = std::max(rowsUsed, row + 1);
            rowEnd[static_cast<std::size_t>(row)] = x + w;
            rowLast[static_cast<std::size_t>(row)] = static_cast<int>(i);
        }
        if (!shortened)
            break;
    }
    return rowsUsed;
}

std::vector<int> CalcLayerThicknessPositions(const std::vector<QString>& texts,
    const std::vector<LayerSpan>& spans, int graphRight, const TextWidthFunction& width, int graphLeft)
{
    const std::size_t n = std::min(texts.size(), spans.size());
    std::vector<int> x(n);
    std::vector<int> w(n);
    for (std::size_t i = 0; i < n; ++i) {
        w[i] = width(texts[i]) + 5;
        x[i] = (spans[i].left + spans[i].right) / 2 - w[i] / 2;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const int overlap = x[i - 1] + w[i - 1] - x[i];
        if (overlap <= 0)
            continue;
        // Room to the right of this label before its own right neighbour (or the graph's end).
        const int limit = i + 1 < n ? x[i + 1] : graphRight;
        const int room = limit - (x[i] + w[i]);
        if (room >= overlap)
            x[i] += overlap;
        else
            x[i - 1] -= overlap;
    }
    // Whole labels: the first not left of graphLeft, the last not beyond graphRight, neighbours pushed
    // along (where all of them are wider than the graph, the left end wins).
    if (n > 0) {
        if (x[n - 1] + w[n - 1] > graphRight)
            x[n - 1] = graphRight - w[n - 1];
        for (std::size_t i = n - 1; i-- > 0;)
            x[i] = std::min(x[i], x[i + 1] - w[i]);
        x[0] = std::max(x[0], graphLeft);
        for (std::size_t i = 1; i < n; ++i)
            x[i] = std::max(x[i], x[i - 1] + w[i - 1]);
    }
    return x;
}

int FilmReferenceSize(int width, int height)
{
    return std::min(static_cast<int>(0.7 * width), height);
}

int FilmFontHeight(int referenceSize, int fontFactor)
{
    return std::max(referenceSize * fontFactor / 200, 1);
}

FilmLayout CalcFilmLayout(const FilmLayoutInput& in)
{
    const int W = in.width;
    const int H = in.height;
    const auto part = [](double fraction, int size) { return static_cast<int>(fraction * size); };
    FilmLayout l;
    l.referenceSize = FilmReferenceSize(W, H);
    l.fontHeight = FilmFontHeight(l.referenceSize, in.fontFactor);
    const int fh = l.fontHeight;

    l.graphLeft = part(0.1, W) + (in.showBars ? part(0.09, W) : 0);
    l.graphWidth = W - l.graphLeft - part(0.1, W) - (in.showCalendar ? part(0.05, W) : 0)
        - (in.graph0Visible ? 0 : part(0.02, W));
    l.barX = l.graphLeft - part(0.11, W);
    l.barWidth = part(0.015, W);

    const bool both = in.graph0Visible && in.graph1Visible;
    const bool flux0 = in.graph0Visible && in.flux0Visible;
    const bool flux1 = in.graph1Visible && in.flux1Visible;
    l.gap = part(0.025, H);
    l.fluxHeight = part(0.015, H);
    const int header = fh + (in.showThickness ? part(0.02, H) : 0);
    const int bottom = part(0.075, H);
    const int m = (both ? 1 : 0) + (flux0 ? 1 : 0) + (flux1 ? 1 : 0);
    int profile = std::max(H - bottom - m * l.gap - 2 * fh - header - in.layerNameRows * fh, 0);
    profile -= l.fluxHeight * ((flux0 ? 1 : 0) + (flux1 ? 1 : 0));
    // A window too small for the rows above and below leaves no room for the profiles.
    l.profileHeight = std::max(profile, 0);
    FilmGraphLayout& g0 = l.graph[0];
    FilmGraphLayout& g1 = l.graph[1];
    g0.visible = in.graph0Visible;
    g1.visible = in.graph1Visible;
    g0.fluxVisible = flux0;
    g1.fluxVisible = flux1;
    if (both) {
        g1.height = static_cast<int>(std::lround(l.profileHeight / 1.6));
        g0.height = l.profileHeight - g1.height;
    } else if (in.graph0Visible) {
        g0.height = l.profileHeight;
    } else if (in.graph1Visible) {
        g1.height = l.profileHeight;
    }

    int y = part(0.05, H) + fh;
    const auto place = [&](FilmGraphLayout& g) {
        g.fluxTop = y;
        if (g.fluxVisible)
            y += l.fluxHeight + l.gap;
        g.top = y;
        if (g.visible)
            y += g.height;
        g.barLabelTop = g.top;
        g.barTop = g.top + static_cast<int>(2.5 * fh);
        g.barHeight = std::max(g.height - static_cast<int>(2.5 * fh), 0);
    };
    place(g0);
    if (both)
        y += l.gap;
    place(g1);
    return l;
}
