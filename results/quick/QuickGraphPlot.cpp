// SPDX-License-Identifier: MIT
// The series and axes of a quick graph and its ASC export text.
#include "QuickGraphPlot.h"

#include "AsciiExport.h"
#include "ColorTools.h"
#include "Curves.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "NumberPattern.h"
#include "NumericHelpers.h"
#include "NumericText.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TErgebniskurzubersicht.h"
#include "TFunction.h"
#include "TGrafika_TypLS.h"
#include "TKurzGrafik.h"
#include "TPQTable.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <algorithm>
#include <limits>

namespace {

const QColor kRed(0xFF, 0, 0);
const QColor kGreen(0, 0x80, 0);
const QColor kDewPointColour(0xB7, 0, 0xB7);
const QColor kLimitGrey(0x80, 0x80, 0x80);

// "<name> [<unit>]" of a quantity in the current unit system.
QString AxisTitle(int quantity)
{
    return PQName(quantity) + u' ' + PQUnitText(quantity, IsIPUnits() ? 1 : 0, true);
}

// One course curve of the case by type, position and unit; empty when none matches or it cannot be read.
std::vector<double> ReadCurve(TKurzGrafik& graph, int type, int position, int unitId)
{
    std::vector<double> values;
    TVariante_LSR& variant = graph.GetCase();
    const int index = FindCourseCurve(variant.Graphs(), type, position, unitId);
    // A curve missing from the definitions gives an empty result silently, whereas a failed read
    // of an existing one shows its message.
    if (index < 0)
        return values;
    values.reserve(8761);
    // The returned flag is not needed: a failed read leaves the list empty, and that is what the
    // callers test.
    ReadCaseResultColumn(values, variant.Graphs(), variant.Position, index);
    return values;
}

void ToCurrentUnits(std::vector<double>& values, int quantity)
{
    if (!IsIPUnits())
        return;
    // The columns are stored in SI, so a conversion is needed only for IP. It works in place and
    // must run once per list, or the values would be converted twice.
    for (double& v : values)
        v = ConvertUnits(quantity, false, v);
}

QuickSeries TimeSeries(const std::vector<double>& time, const std::vector<double>& values, double scale)
{
    QuickSeries series;
    // Values are paired with times by index, and the shorter list sets the length, so a column cut
    // short still gives a curve.
    const size_t n = std::min(time.size(), values.size());
    series.points.reserve(n);
    for (size_t i = 0; i < n; ++i)
        series.points.emplace_back(time[i], values[i] * scale);
    return series;
}

// The bulk density of the material of the layer the graph's first curve names (from 1); 0 when unknown.
double LayerDensity(TKurzGrafik& graph)
{
    if (graph.Curves.empty())
        return 0;
    // Curves count layers from 1, the component from 0.
    const TSchicht* layer = graph.GetCase().Component().Layer(graph.Curves.front().position - 1);
    double density = 0;
    // A missing layer or a density text that is no number in the range both end as 0, which the
    // M-% functions take as "no conversion possible".
    if (!layer
        || !qstr::ParseFloatRange(layer->Material.GetString(TDB_Material::fBulkDensity), density, 0, 100000))
        return 0;
    return density;
}

QuickSeries LimitSeries(const TFunction& curve, const QString& title, Qt::PenStyle style)
{
    QuickSeries series;
    series.title = title;
    series.colour = kLimitGrey;
    series.width = 3;
    series.style = style;
    for (const TSPoint& p : curve.Points()) {
        double x = 0;
        double y = 0;
        // The points of the function are texts. One whose x or y does not parse is left out, and
        // the line joins its neighbours.
        if (qstr::ParseFloatRange(p.X, x, -1e300, 1e300) && qstr::ParseFloatRange(p.Y, y, -1e300, 1e300))
            series.points.emplace_back(x, y);
    }
    return series;
}

void LeftRange(QuickPlot& plot)
{
    // The limits start crossed, so the first point sets both. If they are still crossed at the end
    // there was no point, and the axis keeps the range it had.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const QuickSeries& s : plot.series) {
        // Series on the right axis have their own scale; humidities up to 100 would otherwise
        // stretch a temperature axis.
        if (s.rightAxis)
            continue;
        for (const QPointF& p : s.points) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    if (low > high)
        return;
    plot.left = ScaleQuickGraphAxis(low, high);
}

} // namespace

std::vector<QuickPointClass> QuickPointClasses(const QuickSeries& series, int classes)
{
    std::vector<QuickPointClass> result;
    const size_t n = series.points.size();
    if (n == 0)
        return result;
    // Without exactly one colour per point, or with a single class, everything stays together in
    // the colour of the series.
    if (series.pointColours.size() != n || classes <= 1) {
        result.push_back({ series.colour, series.points });
        return result;
    }
    // Never more groups than points, so that no group is empty and the middle index below stays
    // valid.
    const size_t count = std::min(n, size_t(classes));
    result.reserve(count);
    for (size_t c = 0; c < count; ++c) {
        // Each group ends where the next begins, so all points are covered once and in order. Ten
        // points in 3 classes split into 0-2, 3-5 and 6-9, coloured by the points 1, 4 and 7.
        const size_t begin = c * n / count;
        const size_t end = (c + 1) * n / count;
        QuickPointClass group;
        group.colour = series.pointColours[(begin + end - 1) / 2];
        group.points.assign(
            series.points.begin() + std::ptrdiff_t(begin), series.points.begin() + std::ptrdiff_t(end));
        result.push_back(std::move(group));
    }
    return result;
}

QuickAxisRange MassPercentAxisRange(const QuickAxisRange& left, bool massPercent, double density)
{
    // Here the left axis shows M-% already, or there is no density to convert with, so both axes
    // carry the same numbers.
    if (massPercent || !(density > 0))
        return left;
    // All three values are scaled by the same factor, which keeps the ticks of both axes level: 0
    // to 80 in steps of 20 at a density of 1600 becomes 0 to 5 in steps of 1.25.
    const double f = 100.0 / density;
    return { left.minimum * f, left.maximum * f, left.step * f };
}

QuickPlot BuildQuickPlot(TKurzGrafik& graph, const QuickPlotSettings& settings)
{
    QuickPlot plot;
    plot.kind = graph.Kind();
    plot.title = graph.Title();
    // Titles and units come from the first curve, so a graph without curves returns with only its
    // kind and title set.
    if (graph.Curves.empty())
        return plot;
    plot.leftTitle = AxisTitle(graph.Curves.front().quantity);
    // The total water content is kept in the quantity of the moisture balance, whose name would say
    // "Balance": the axis says what the graph shows, in that quantity's unit.
    if (plot.kind == kQuickTotalWaterContent)
        plot.leftTitle
            = graph.Title() + u' ' + PQUnitText(graph.Curves.front().quantity, IsIPUnits() ? 1 : 0, true);
    if (plot.kind == kQuickIsopleth) {
        plot.bottomTitle = AxisTitle(kQuantityTemperature);
        plot.dateTimeX = false;
    }
    double scale = 1;
    if (plot.kind == kQuickLayerWaterContent) {
        // The density is looked up again at each build and also kept in the graph, so a changed
        // material shows up the next time the plot is built.
        graph.ReferenceDensity = LayerDensity(graph);
        plot.density = graph.ReferenceDensity;
        scale = MassPercentScale(plot.density, settings.massPercent);
        // Taken from the factor and not from the setting: when M-% is asked for but the density is
        // unknown, the plot stays in water content and says so.
        plot.massPercent = scale != 1;
    }

    TErgebniskurzubersicht& overview = graph.Owner();
    // One time vector serves all curves of the plot; ReadCurve supplies only the values that go
    // with it.
    const std::vector<double>& time = overview.TimeVector();
    for (const TKurveData& curve : graph.Curves) {
        switch (plot.kind) {
        case kQuickTotalWaterContent:
        case kQuickLayerWaterContent: {
            std::vector<double> values = ReadCurve(graph, curve.curveType, curve.position, curve.unitId);
            // A curve that cannot be read is left out, and the others are still drawn.
            if (values.empty())
                break;
            ToCurrentUnits(values, curve.quantity);
            QuickSeries series = TimeSeries(time, values, scale);
            series.title = curve.legend;
            series.colour = ColorToQColor(curve.colour);
            plot.series.push_back(std::move(series));
            break;
        }
        case kQuickMonitorConditions: {
            std::vector<double> t = ReadCurve(graph, kCurveTypeMonitorTemperature, curve.position, -1);
            std::vector<double> rh = ReadCurve(graph, kCurveTypeMonitorHumidity, curve.position, -1);
            // Temperature and humidity are shown only as a pair, so one missing column drops both.
            if (t.empty() || rh.empty())
                break;
            const bool dewPoint = settings.humidityStyle == 1;
            if (dewPoint) {
                // Must come before the temperatures are converted, as the dew point is computed
                // from the stored SI value. The stored humidity is in percent and is divided by
                // 100 to a fraction.
                for (size_t i = 0; i < rh.size() && i < t.size(); ++i)
                    rh[i] = DewPoint(RelativeHumidity(rh[i] / 100.0), AirTemperature(t[i]));
                // A dew point is a temperature, so it takes that unit and shares the left axis;
                // only true humidities go to the right one.
                ToCurrentUnits(rh, kQuantityTemperature);
            }
            ToCurrentUnits(t, kQuantityTemperature);
            QuickSeries temperature = TimeSeries(time, t, 1);
            temperature.title = PQName(kQuantityTemperature);
            temperature.colour = kRed;
            plot.series.push_back(std::move(temperature));
            QuickSeries humidity = TimeSeries(time, rh, 1);
            if (dewPoint) {
                humidity.title = PQName(kQuantityDewPoint);
                humidity.colour = kDewPointColour;
            } else {
                humidity.title = PQName(kQuantityRelativeHumidity);
                humidity.colour = kGreen;
                humidity.rightAxis = true;
                // Fixed from 0 to 100 in steps of 20, independent of the data, because LeftRange
                // does not look at series of the right axis.
                plot.right = QuickAxisRange { 0, 100, 20 };
                plot.rightTitle = AxisTitle(kQuantityRelativeHumidity);
            }
            plot.series.push_back(std::move(humidity));
            break;
        }
        case kQuickIsopleth: {
            std::vector<double> t = ReadCurve(graph, kCurveTypeMonitorTemperature, curve.position, -1);
            std::vector<double> rh = ReadCurve(graph, kCurveTypeMonitorHumidity, curve.position, -1);
            if (t.empty() || rh.empty())
                break;
            ToCurrentUnits(t, kQuantityTemperature);
            QuickSeries points;
            points.title = TranslateText(QStringLiteral("Hygrothermal Conditions"));
            points.scatter = true;
            points.inLegend = false;
            // Each point pairs the temperature and humidity of the same record. Time is not on an
            // axis here and shows only through the colour.
            for (size_t i = 0; i < t.size() && i < rh.size(); ++i)
                points.points.emplace_back(t[i], rh[i]);
            // Made after the points so that there is one colour for each, as QuickPointClasses
            // requires for splitting them by colour.
            points.pointColours = IsoplethColors(int(points.points.size()));
            plot.series.push_back(std::move(points));
            const bool limits = graph.IsLastOfList || settings.superUser;
            if (limits) {
                QuickGraphModule* module = overview.Module();
                std::unique_ptr<TFunction> own1;
                std::unique_ptr<TFunction> own2;
                // The module's limit curves are used where there is a module. Otherwise local ones
                // do, because LimitSeries copies the points out before they are released.
                if (!module) {
                    own1 = MakeLimitCurve(false);
                    own2 = MakeLimitCurve(true);
                }
                plot.series.push_back(LimitSeries(
                    module ? module->LimitCurve(false) : *own1, QStringLiteral("LIM B I"), Qt::DashLine));
                plot.series.push_back(LimitSeries(
                    module ? module->LimitCurve(true) : *own2, QStringLiteral("LIM B II"), Qt::SolidLine));
            }
            // The scatter points stay out of the legend, so without limit curves it would have
            // nothing to show.
            plot.legendVisible = limits;
            break;
        }
        default:
            break;
        }
    }
    // With no series there is nothing to scale, and the axes keep their defaults.
    if (plot.series.empty())
        return plot;

    LeftRange(plot);
    switch (plot.kind) {
    case kQuickIsopleth:
        // Relative humidity: the axis ends at 100 %, where the limit curves lead.
        if (plot.left.maximum < 100)
            plot.left = ScaleQuickGraphAxis(plot.left.minimum, 100);
        break;
    case kQuickLayerWaterContent: {
        // Done before the marker is added, which leaves the marker as the only entry in the
        // legend.
        for (QuickSeries& s : plot.series)
            s.inLegend = false;
        plot.rightTitle = AxisTitle(kQuantityMassPercent);
        if (plot.massPercent)
            plot.leftTitle = plot.rightTitle;
        // The marker is given in M-%; on a water-content axis it is converted with the density.
        const double y = MarkerY(graph.MarkerValue, plot.massPercent, plot.density);
        const QuickSeries& first = plot.series.front();
        // A marker at or above the end of the axis is not drawn, so it cannot squeeze the curve.
        // The small negative bound lets a marker of 0 pass despite rounding, while a negative
        // marker draws no line.
        if (y < plot.left.maximum && graph.MarkerValue > -1e-8 && !first.points.empty()) {
            QuickSeries marker;
            marker.title = graph.MarkerText + QStringLiteral(" [M-%]");
            marker.colour = Qt::black;
            // A horizontal line across the whole period needs just the first and last x. They must
            // be read before the push_back below, which may move the series and leave the
            // reference to the first one dangling.
            marker.points = { QPointF(first.points.front().x(), y), QPointF(first.points.back().x(), y) };
            plot.series.push_back(std::move(marker));
            plot.legendVisible = true;
            // The marker may lie below the range found so far, so the left axis is scaled again
            // with it.
            LeftRange(plot);
        }
        plot.rightAxisVisible = settings.showMassPercentAxis;
        // Comes last because the right axis is derived from the final left range, including any
        // change made for the marker.
        plot.right = MassPercentAxisRange(plot.left, plot.massPercent, plot.density);
        break;
    }
    case kQuickMonitorConditions:
        plot.legendVisible = true;
        plot.rightAxisVisible = true;
        break;
    default:
        break;
    }
    return plot;
}

QString QuickAscText(const QuickPlot& plot, const ExportFormat& format, QChar decimal)
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString text;
    auto number = [&](double v) { return FormatNumberPattern(format.valueFormat, v, decimal); };
    if (plot.kind == kQuickIsopleth) {
        // Isopleth pairs use 5 significant digits and not the chosen value format; the decimal
        // point is replaced afterwards.
        auto general = [&](double v) { return FormatGeneral(v, 5, 0).replace(u'.', decimal); };
        for (const QuickSeries& s : plot.series) {
            // Limit curves are left out of the export, so the isopleth text holds just temperature
            // and humidity pairs, without header or time.
            if (!s.scatter)
                continue;
            for (const QPointF& p : s.points)
                text += general(p.x()) + u'\t' + general(p.y()) + lineEnd;
        }
        return text;
    }
    if (plot.series.empty())
        return text;
    if (format.includeHeader) {
        text += TranslateText(QStringLiteral("Date/Time"));
        for (const QuickSeries& s : plot.series)
            text += format.separator + s.title + QStringLiteral(" (")
                + (s.rightAxis ? plot.rightTitle : plot.leftTitle) + u')';
        text += lineEnd;
    }
    // The first series gives the rows and their times. The others are matched by index and not by
    // x, which works because the curves are built on the same time vector.
    const std::vector<QPointF>& first = plot.series.front().points;
    const bool hours = format.dateFormat == QStringLiteral("hhhhh");
    for (size_t i = 0; i < first.size(); ++i) {
        const double x = first[i].x();
        // Hours on the run's clock, which counts no 29 February between the two date-times.
        text += hours
            ? number(double(DateTimeToJulianValue(x) - DateTimeToJulianValue(first.front().x())) * 24.0)
            : FormatDatePattern(format.dateFormat, x);
        for (const QuickSeries& s : plot.series) {
            // Written even when no value follows, so that the later columns stay in their places.
            text += format.separator;
            // A shorter series (the two-point marker line) leaves its further cells empty.
            if (i < s.points.size())
                text += number(s.points[i].y());
        }
        text += lineEnd;
    }
    return text;
}
