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

// A layer name up to its first "(" and its first ",", without the blanks before them.
QString CutName(const QString& name)
{
    qsizetype end = name.size();
    for (const QChar c : { QChar(u'('), QChar(u',') }) {
        const qsizetype at = name.indexOf(c);
        if (at >= 0)
            end = std::min(end, at);
    }
    return name.left(end).trimmed();
}

// The first `keep` characters of a label and the ellipsis, or the whole label while keep reaches its end.
QString Shortened(const QString& whole, qsizetype keep)
{
    if (keep >= whole.size())
        return whole;
    return whole.left(std::max<qsizetype>(keep, 0)).trimmed() + kLabelEllipsis;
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
    // Each label is its whole text or its first keep[i] characters with "…"; a dropped one shows nothing.
    std::vector<QString> whole(n);
    std::vector<qsizetype> keep(n);
    std::vector<bool> dropped(n, false);
    long long characters = 0;
    for (std::size_t i = 0; i < n; ++i) {
        whole[i] = CutName(names[i]);
        keep[i] = whole[i].size();
        characters += keep[i];
        labels.push_back(TPointAndName { 0, 0, whole[i] });
    }
    const auto show
        = [&](std::size_t i) { labels[i].name = dropped[i] ? QString() : Shortened(whole[i], keep[i]); };
    // One character fewer (or `by`); false when the label is down to its ellipsis or shows nothing.
    const auto shorten = [&](std::size_t i, qsizetype by) {
        if (dropped[i] || keep[i] <= 0)
            return false;
        keep[i] = std::max<qsizetype>(keep[i] - by, 0);
        show(i);
        return true;
    };

    // Shorten the widest label while all of them would not fit into the rows side by side, or while one is
    // wider than the graph; a label that cannot be shortened further and is still wider is dropped.
    const auto totalWidth = [&] {
        long long sum = 0;
        for (const TPointAndName& l : labels)
            sum += width(l.name);
        return sum;
    };
    for (;;) {
        std::size_t widest = n;
        for (std::size_t i = 0; i < n; ++i)
            if (keep[i] > 0 && !dropped[i]
                && (widest == n || width(labels[i].name) > width(labels[widest].name)))
                widest = i;
        const bool tooWide = widest < n && width(labels[widest].name) > graphWidth;
        if (widest == n || (!tooWide && totalWidth() / maxRows <= graphWidth))
            break;
        shorten(widest, 1);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (width(labels[i].name) > std::max(graphWidth, 0)) {
            dropped[i] = true;
            show(i);
        }

    // Place the labels: each centred over its span and kept inside the graph, in the first row where it
    // stands a blank's width clear of the row's last label, else in the row whose last label ends first, in
    // a new row while rows remain, or else the longer of the two gives way by four characters (down to its
    // ellipsis; two bare ellipses: the later one is dropped) and all are placed again. Every round shortens
    // or drops a label, so this ends.
    const int graphRight = graphLeft + graphWidth;
    const int gap = width(QStringLiteral(" "));
    int rowsUsed = 0;
    for (long long round = 0; round <= characters + static_cast<long long>(n) + 1; ++round) {
        bool changed = false;
        std::vector<int> rowEnd(static_cast<std::size_t>(maxRows), std::numeric_limits<int>::min() / 2);
        std::vector<std::size_t> rowLast(static_cast<std::size_t>(maxRows), n);
        rowsUsed = 0;
        for (std::size_t i = 0; i < n && !changed; ++i) {
            TPointAndName& label = labels[i];
            const int w = width(label.name);
            const int x = std::clamp(
                (spans[i].left + spans[i].right) / 2 - w / 2, graphLeft, std::max(graphRight - w, graphLeft));
            label.x = x;
            label.row = 0;
            if (label.name.isEmpty())
                continue;
            const auto fits = [&](int row) { return x >= rowEnd[static_cast<std::size_t>(row)] + gap; };
            int row = 0;
            if (!fits(0)) {
                int best = 0;
                for (int r = 1; r < rowsUsed; ++r)
                    if (rowEnd[static_cast<std::size_t>(r)] < rowEnd[static_cast<std::size_t>(best)])
                        best = r;
                if (fits(best)) {
                    row = best;
                } else if (rowsUsed < maxRows) {
                    row = rowsUsed;
                } else {
                    const std::size_t other = rowLast[static_cast<std::size_t>(best)];
                    const bool labelLonger = w >= width(labels[other].name);
                    const std::size_t longer = labelLonger ? i : other;
                    const std::size_t shorter = labelLonger ? other : i;
                    if (!shorten(longer, 4) && !shorten(shorter, 4)) {
                        dropped[i] = true;
                        show(i);
                    }
                    changed = true;
                    break;
                }
            }
            label.row = row;
            rowsUsed = std::max(rowsUsed, row + 1);
            rowEnd[static_cast<std::size_t>(row)] = x + w;
            rowLast[static_cast<std::size_t>(row)] = i;
        }
        if (!changed)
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

int FilmLayoutFontHeight(const FilmLayoutInput& in)
{
    int fh = FilmFontHeight(FilmReferenceSize(in.width, in.height), in.fontFactor);
    if (in.maxFontHeight > 0)
        fh = std::min(fh, in.maxFontHeight);
    return std::max(fh, in.minFontHeight);
}

FilmLayout CalcFilmLayout(const FilmLayoutInput& in)
{
    const int W = in.width;
    const int H = in.height;
    const auto part = [](double fraction, int size) { return static_cast<int>(fraction * size); };
    FilmLayout l;
    l.referenceSize = FilmReferenceSize(W, H);
    l.fontHeight = FilmLayoutFontHeight(in);
    const int fh = l.fontHeight;

    l.graphLeft = part(0.1, W) + (in.showBars ? part(0.09, W) : 0);
    l.graphWidth = W - l.graphLeft - part(0.1, W) - (in.showCalendar ? part(0.05, W) : 0)
        - (in.graph0Visible ? 0 : part(0.02, W));
    l.barX = l.graphLeft - part(0.11, W);
    l.barWidth = part(0.015, W);
    // The calendar's column from 3 % of the width beyond the graphs (2 % more beside graph 1) to 5 px before
    // the edge; where that is too narrow for its texts the graphs give up the difference, down to a third of
    // the canvas.
    const int calendarGap = in.graph0Visible ? W * 3 / 100 : std::max(W * 3 / 100 + W / 50, in.rightTexts);
    if (in.showCalendar) {
        const int column = W - 5 - (l.graphLeft + l.graphWidth + calendarGap);
        if (in.calendarWidth > 0 && column < in.calendarWidth)
            l.graphWidth -= std::clamp(in.calendarWidth - column, 0, std::max(l.graphWidth - W / 3, 0));
        l.calendarLeft = l.graphLeft + l.graphWidth + calendarGap;
        l.calendarWidth = std::max(W - 5 - l.calendarLeft, 0);
    }

    const bool both = in.graph0Visible && in.graph1Visible;
    const bool flux0 = in.graph0Visible && in.flux0Visible;
    const bool flux1 = in.graph1Visible && in.flux1Visible;
    l.gap = part(0.025, H);
    l.fluxHeight = part(0.015, H);
    const int header = fh + (in.showThickness ? part(0.02, H) : 0);
    const int bottom = part(0.075, H);
    const int m = (both ? 1 : 0) + (flux0 ? 1 : 0) + (flux1 ? 1 : 0);
    const int rowHeight = in.layerNameRowHeight > 0 ? in.layerNameRowHeight : fh;
    // The graph rows begin one font height below 5 % of the height, or lower where the lines at the top
    // need more.
    const int first = std::max(part(0.05, H) + fh, in.headerBottom);
    int profile = std::max(H - bottom - m * l.gap - 2 * fh - header - in.layerNameRows * rowHeight
            - (first - (part(0.05, H) + fh)),
        0);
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
        // The calendar beside graph 0 reaches over the graph's flux row; where that is still too short
        // for it, graph 0 takes from graph 1, up to half of the profile height.
        if (in.showCalendar) {
            const int need = in.calendarHeight - (flux0 ? l.fluxHeight + l.gap : 0);
            const int grown = std::min(need, l.profileHeight / 2);
            if (grown > g0.height) {
                g1.height -= grown - g0.height;
                g0.height = grown;
            }
        }
    } else if (in.graph0Visible) {
        g0.height = l.profileHeight;
    } else if (in.graph1Visible) {
        g1.height = l.profileHeight;
    }

    // A bar begins 2.5 font heights below its graph's top, or lower where its unit label and icon need more.
    const int barHead = std::max(static_cast<int>(2.5 * fh), in.barHead);
    int y = first;
    const auto place = [&](FilmGraphLayout& g) {
        g.fluxTop = y;
        if (g.fluxVisible)
            y += l.fluxHeight + l.gap;
        g.top = y;
        if (g.visible)
            y += g.height;
        g.barLabelTop = g.top;
        g.barTop = g.top + barHead;
        g.barHeight = std::max(g.height - barHead, 0);
    };
    place(g0);
    if (both)
        y += l.gap;
    place(g1);

    if (in.showCalendar) {
        const FilmGraphLayout& beside = in.graph0Visible ? g0 : g1;
        l.calendarTop = beside.top;
        l.calendarHeight = beside.height;
        if (beside.height < in.calendarHeight && beside.fluxVisible) {
            l.calendarTop = beside.fluxTop;
            l.calendarHeight = beside.top + beside.height - beside.fluxTop;
        }
    }
    return l;
}
