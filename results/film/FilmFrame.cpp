// SPDX-License-Identifier: MIT
// One film frame drawn off-screen: two profile graphs with flux rows, two boundary bars, the calendar,
// the cross-section and the layer names, over a film source.
#include "FilmFrame.h"

#include "ColorTools.h"
#include "DatePattern.h"
#include "FilmValues.h"
#include "NumericText.h"
#include "TDATFile.h"
#include "TextTranslation.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Pixel coordinates stay well inside the painter's range: NaN goes to `fallback`, far-off values are
// pinned a few sizes beyond the area.
int ToPixel(double value, int low, int high, int fallback)
{
    if (std::isnan(value))
        return fallback;
    const double span = std::max(high - low, 1);
    return static_cast<int>(std::clamp(value, low - 4 * span, high + 4 * span));
}

// Tick values from min by step up to max, or none when they would run away (a step of 0, not finite,
// or far below the range).
std::vector<double> Ticks(double min, double max, double step, double slack = 1e-9)
{
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(min) || !std::isfinite(max) || !std::isfinite(step))
        return ticks;
    const double count = std::floor((max - min) / step + slack);
    if (!(count >= 0) || count > 500)
        return ticks;
    for (int i = 0; i <= static_cast<int>(count); ++i)
        ticks.push_back(min + i * step);
    return ticks;
}

QString General(double value, int digits)
{
    return qstr::FloatToGeneralText(value, digits);
}

QString Bracketed(const QString& unit)
{
    return TranslateText(QStringLiteral("[")) + unit + TranslateText(QStringLiteral("]"));
}

const QColor Silver(0xC0, 0xC0, 0xC0);

// The font made smaller until the text is at most `room` pixels wide.
QFont FittedFont(QFont font, const QString& text, int room)
{
    room = std::max(room, 1);
    for (int width = QFontMetrics(font).horizontalAdvance(text); width > room && font.pixelSize() > 1;
         width = QFontMetrics(font).horizontalAdvance(text))
        font.setPixelSize(std::max(std::min(font.pixelSize() * room / width, font.pixelSize() - 1), 1));
    return font;
}

// A round step (1, 2, 2.5 or 5 times a power of ten) of at least `rough`.
double RoundStep(double rough)
{
    if (!(rough > 0) || !std::isfinite(rough))
        return rough;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double f : { 1.0, 2.0, 2.5, 5.0 })
        if (f * power >= rough * (1 - 1e-9))
            return f * power;
    return 10 * power;
}

} // namespace

QStringList FilmTexts()
{
    return { QStringLiteral("Temperature"), QStringLiteral("Dewpoint"), QStringLiteral("Water Content"),
        QStringLiteral("Rel. Humidity"), QStringLiteral("Vapor Pressure"), QStringLiteral("Heat Flux"),
        QStringLiteral("Moisture Flux"), QStringLiteral("Condesate Layer"), QStringLiteral("Radiation"),
        QStringLiteral("Rain"), QStringLiteral("Long-Wave Radiation"), QStringLiteral("Date and Time"),
        QStringLiteral("Convergence Error"), QStringLiteral("Cross Section"), QStringLiteral("Location:"),
        QStringLiteral("VELM"), QStringLiteral("Boundary Cond. "), QStringLiteral("(Mean)"),
        QStringLiteral("["), QStringLiteral("]") };
}

TAxis FilmMassPercentAxis(const TFilmDataSource& source)
{
    const TAxis& water = source.Axes[TFilmDataSource::WaterContentAxis];
    double thickness = 0; // [cm]
    double mass = 0; // [cm kg/m³]
    for (const TFilmLayer& layer : source.Layers)
        if (layer.Thickness > 0 && layer.Density > 0) {
            thickness += layer.Thickness;
            mass += layer.Thickness * layer.Density;
        }
    TAxis axis;
    axis.Assign(water);
    if (!(thickness > 0) || !(mass > 0))
        return axis;
    const double density = mass / thickness; // [kg/m³]
    const double top = FilmMassPercent(water.Max, density);
    const double bottom = std::max(FilmMassPercent(water.Min, density), 0.0);
    if (!(top > bottom) || !std::isfinite(top))
        return axis;
    // Five steps of a round size that reach the top.
    const double step = RoundStep((top - bottom) / 5);
    const double min = std::floor(bottom / step) * step;
    const double max = min + std::ceil((top - min) / step - 1e-9) * step;
    axis.SetRange(step, max, min);
    return axis;
}

QStringList TranslateFilmTexts()
{
    QStringList translated;
    for (const QString& text : FilmTexts())
        translated.append(TranslateText(text));
    return translated;
}

FilmFrame::FilmFrame(std::unique_ptr<TFilmDataSource> source, const ObrastLibrary& library)
    : m_source(std::move(source))
{
    if (!m_source)
        throw FilmError(QStringLiteral("no film source"));
    const TFilmDataSource& s = *m_source;
    Connector = std::make_unique<TObxConnector>(s.FileName, library);
    Graph0.ExtData.Quantity = 0;
    Graph1.ExtData.Quantity = 3;
    for (std::size_t i = 0; i < Connector->Channels.size(); ++i) {
        const int kind = Connector->Channels[i].Kind;
        if (kind == 0)
            Graph0.ExtData.Channels.push_back(static_cast<int>(i));
        else if (kind == 3)
            Graph1.ExtData.Channels.push_back(static_cast<int>(i));
    }
    XAxis.Assign(s.Axes[TFilmDataSource::DepthAxis]);

    // Colours below are Windows colour values (red in the low byte).
    const auto curve = [](TFilmKurve& c, int kind, int32_t colour, int32_t trail, int boundary) {
        c.Kind = kind;
        c.Colour = ColorToQColor(colour);
        c.TrailColour = ColorToQColor(trail);
        c.BoundaryIndex = boundary;
        c.Title = FilmCurveName(kind, false);
    };
    Graph0.Kind = 0;
    Graph0.Trails = false;
    curve(Graph0.Curve1, fkTemperature, 0x0000FF, 0x9B9BFF, 12);
    curve(Graph0.Curve2, fkDewPoint, 0xB700B7, 0xE292C5, -1);
    Graph1.Kind = 1;
    Graph1.Trails = true;
    curve(Graph1.Curve1, fkWaterContent, 0x800000, 0xF0CAA6, -1);
    curve(Graph1.Curve2, fkHumidity, 0x008000, 0x6AF951, 14);
    Graph0.Curve1.Flux = std::make_unique<TFilmFlux>();
    Graph0.Curve1.Flux->Title = QStringLiteral("Heat Flux");
    Graph1.Curve1.Flux = std::make_unique<TFilmFlux>();
    Graph1.Curve1.Flux->Title
        = IsMembrane() ? QStringLiteral("Condesate Layer") : QStringLiteral("Moisture Flux");

    RadiationBar.Kind = 0;
    RadiationBar.RecordIndex = 8;
    RadiationBar.Title = QStringLiteral("Radiation");
    RadiationBar.Colour = ColorToQColor(0x3CD3FF);
    RadiationBar.OwnIcon = QStringLiteral("RAD");
    if (IsMembrane()) {
        SecondBar.Kind = 0;
        SecondBar.Title = QStringLiteral("Long-Wave Radiation");
        SecondBar.RecordIndex = 10;
        SecondBar.Colour = Silver;
        SecondBar.OwnIcon = QStringLiteral("CLEAR");
    } else {
        SecondBar.Kind = 1;
        SecondBar.Title = QStringLiteral("Rain");
        SecondBar.RecordIndex = 10;
        SecondBar.Colour = ColorToQColor(0xF0CAA6);
        SecondBar.OwnIcon = QStringLiteral("RAIN");
    }
    Calendar.Title = QStringLiteral("Date and Time");
    Title = s.CanvasTitle;
    RestoreDefaultAxes();
}

const TFilmKurve* FilmFrame::CurveOfKind(int kind) const
{
    for (const TFilmGraph* g : { &Graph0, &Graph1 })
        for (const TFilmKurve* c : { &g->Curve1, &g->Curve2 })
            if (c->Kind == kind)
                return c;
    return nullptr;
}

bool FilmFrame::IsMembrane() const
{
    return dynamic_cast<const TDATFile*>(m_source.get()) != nullptr;
}

QString FilmFrame::LengthUnit() const
{
    return Options.UnitsSI ? QStringLiteral("cm") : QStringLiteral("in");
}

QString FilmFrame::FluxUnit(int kind) const
{
    if (kind == 0)
        return ReduceUnitText(
            Options.UnitsSI ? QStringLiteral("W/m²") : QStringLiteral("Btu/(h ft²)"), Options.ReducedUnits);
    if (IsMembrane())
        return QStringLiteral("µm");
    return ReduceUnitText(
        Options.UnitsSI ? QStringLiteral("kg/(m²s)") : QStringLiteral("lb/(ft²h)"), Options.ReducedUnits);
}

double FilmFrame::DepthMax() const
{
    return FilmValueToIP(4, Options.UnitsSI, false, m_source->Axes[TFilmDataSource::DepthAxis].Max);
}

void FilmFrame::RestoreDefaultAxes()
{
    const TFilmDataSource& s = *m_source;
    const bool si = Options.UnitsSI;
    const auto converted = [si](const TAxis& axis, int kind, bool variant, TAxis& target) {
        double step = FilmValueToIP(kind == 0 ? 5 : kind, si, variant, axis.Step);
        double max = FilmValueToIP(kind, si, variant, axis.Max);
        double min = FilmValueToIP(kind, si, variant, axis.Min);
        // Water contents and vapour pressures in IP units: the converted steps (6.24 lb/ft³, 0.058 psi)
        // are rounded, and the range with them, so that the labels are short round numbers.
        if (!si && (kind == 2 || (kind == 3 && variant)) && step > 0 && max > min) {
            step = RoundStep(step);
            min = std::floor(min / step + 1e-9) * step;
            max = min + std::ceil((max - min) / step - 1e-9) * step;
        }
        target.SetRange(step, max, min);
    };
    converted(s.Axes[TFilmDataSource::DepthAxis], 4, false, XAxis);
    converted(s.Axes[TFilmDataSource::TemperatureAxis], 0, false, Graph0.LeftAxis);
    if (Graph1.Curve1.AltUnit)
        Graph1.LeftAxis.Assign(FilmMassPercentAxis(s));
    else
        converted(s.Axes[TFilmDataSource::WaterContentAxis], 2, false, Graph1.LeftAxis);
    if (Graph1.Curve2.AltUnit)
        converted(s.Axes[TFilmDataSource::VapourPressureAxis], 3, true, Graph1.RightAxis);
    else
        converted(s.Axes[TFilmDataSource::HumidityAxis], 3, false, Graph1.RightAxis);
    ShowExtBoundary = true;
    ShowIntBoundary = true;
}

int32_t FilmFrame::LightenedLayerColour(int layer) const
{
    const TFilmLayer l = m_source->GetLayer(layer);
    return ::LightenedLayerColour(SwapRedBlue(static_cast<uint32_t>(l.Colour)), Options.ColourLightening);
}

int FilmFrame::DepthToX(double depth) const
{
    const double span = XAxis.Max - XAxis.Min;
    const double x
        = span > 0 ? Layout.graphLeft + (depth - XAxis.Min) / span * Layout.graphWidth : Layout.graphLeft;
    return ToPixel(x, Layout.graphLeft, Layout.graphLeft + Layout.graphWidth, Layout.graphLeft);
}

double FilmFrame::XToDepth(int x) const
{
    if (Layout.graphWidth <= 0)
        return XAxis.Min;
    return XAxis.Min
        + static_cast<double>(x - Layout.graphLeft) / Layout.graphWidth * (XAxis.Max - XAxis.Min);
}

QFont FilmFrame::Font(bool bold, double scale) const
{
    return FontOfHeight(static_cast<int>(Layout.fontHeight * scale), bold);
}

QFont FilmFrame::FontOfHeight(int pixels, bool bold)
{
    QFont font(LanguageFontName());
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    return font;
}

QFont FilmFrame::CalendarDateFont(int fontHeight)
{
    return FontOfHeight(std::max(fontHeight, LegibleFontHeight), true);
}

QFont FilmFrame::CalendarTimeFont(int fontHeight)
{
    return FontOfHeight(std::max(static_cast<int>(fontHeight * 0.75), LegibleFontHeight), false);
}

FilmFrame::CalendarStack FilmFrame::CalendarStackOf(int fontHeight, int timeLines)
{
    CalendarStack stack;
    stack.dateBoxHeight = QFontMetrics(CalendarDateFont(fontHeight)).height() + 4;
    stack.progressHeight = std::max(fontHeight / 2, 3);
    const QFontMetrics time(CalendarTimeFont(fontHeight));
    // Under the clock: the date box, the day's progress and the lines of the date and time, 4 px apart.
    stack.underClock = 4 + stack.dateBoxHeight + 4 + stack.progressHeight + 4
        + (timeLines - 1) * time.lineSpacing() + time.height();
    // A clock no smaller than a line of the date, so that its hands can be told apart.
    stack.minRadius = std::max(12, stack.dateBoxHeight - 4);
    return stack;
}

int FilmFrame::IconSize(int fontHeight, int barWidth)
{
    return std::max(std::min(fontHeight * 3 / 2, barWidth + 6), 8);
}

void FilmFrame::UpdateVisibility()
{
    Graph0.Visible = Graph0.Curve1.Visible || Graph0.Curve2.Visible;
    Graph1.Visible = Graph1.Curve1.Visible || Graph1.Curve2.Visible;
    RadiationBar.Visible = Options.ShowBars;
    SecondBar.Visible = Options.ShowBars;
}

std::vector<LayerSpan> FilmFrame::LayerSpans() const
{
    std::vector<LayerSpan> spans;
    const TFilmDataSource& s = *m_source;
    double depth = 0; // [cm]
    for (const TFilmLayer& layer : s.Layers) {
        const double next = depth + layer.Thickness;
        spans.push_back(LayerSpan { DepthToX(FilmValueToIP(4, Options.UnitsSI, false, depth)),
            DepthToX(FilmValueToIP(4, Options.UnitsSI, false, next)) });
        depth = next;
    }
    return spans;
}

void FilmFrame::LayOut(FilmLayoutInput& in)
{
    const int W = in.width;
    const int fh = FilmLayoutFontHeight(in);
    Layout.fontHeight = fh;
    const QFontMetrics bold(Font(true));
    // The top lines: the location and the product name, the title under them.
    in.headerBottom = 2 + (Title.isEmpty() ? 0 : bold.lineSpacing()) + bold.height() + 2;
    // Where no flux row comes first, the top axis label reaches half a line above its graph.
    const bool firstFlux = in.graph0Visible ? in.flux0Visible : in.flux1Visible;
    if (!firstFlux)
        in.headerBottom += bold.height() / 2 + 1;
    // Over a bar: the unit label, then the icon 2 px above the bar, or the half line of the scale's top
    // label, whichever reaches higher.
    const int unitLine = std::max(fh, QFontMetrics(Font(false, 0.8)).height());
    const int scaleHalf = QFontMetrics(Font(false, 0.8)).height() / 2 + 1;
    in.barHead = unitLine + 1 + std::max(IconSize(fh, static_cast<int>(0.015 * W)) + 3, scaleHalf);
    // The calendar's texts in a legible type: the column is made wide enough for the date box and for the
    // date and time, on one line (in the mean mode its start and " -", the end under it). Beside graph 1,
    // where the humidity's labels stand left of the column, the dates and times may take lines of their own
    // (four in the mean mode); beside graph 0 the date and time may reach left over the gap to the graph.
    const double now = m_source->CurrentDateTime();
    const QString date = FormatDatePattern(ShortDateFormatLower(Options.AbsoluteYears), now);
    const QString dateTime
        = FormatDatePattern(ShortDateFormatLower(Options.AbsoluteYears) + QStringLiteral(" hh:nn"), now);
    const QFontMetrics legibleDate(FontOfHeight(LegibleFontHeight, true));
    const QFontMetrics legibleTime(FontOfHeight(LegibleFontHeight, false));
    const bool besideGraph0 = in.graph0Visible;
    const int dateTimeWidth = besideGraph0
        ? legibleTime.horizontalAdvance(dateTime + QStringLiteral(" -"))
        : std::max(legibleTime.horizontalAdvance(date),
            legibleTime.horizontalAdvance(
                FormatDatePattern(QStringLiteral("hh:nn"), now) + QStringLiteral(" -")));
    in.calendarWidth = std::max(legibleDate.horizontalAdvance(date) + 8, dateTimeWidth + 4);
    const CalendarStack stack = CalendarStackOf(fh, besideGraph0 ? 2 : 4);
    in.calendarHeight = stack.underClock + 2 * stack.minRadius + 4;
    // Right of graph 1: the humidity's labels 2 % of the width away, its turned title beyond them.
    in.rightTexts = 0;
    if (in.graph1Visible && Graph1.Curve2.Visible) {
        int widest = 0;
        for (double v : Ticks(Graph1.RightAxis.Min, Graph1.RightAxis.Max, Graph1.RightAxis.Step))
            widest = std::max(widest, bold.horizontalAdvance(General(v, 3)));
        in.rightTexts = W / 50 + widest + QFontMetrics(Font(true, 0.75)).height() + 3;
    }

    // The layer names are laid out first, with the font and graph width of the layout without them.
    in.layerNameRows = 0;
    in.layerNameRowHeight = 0;
    Layout = CalcFilmLayout(in);
    LayerNames.clear();
    LayerNameRows = 0;
    if (Options.ShowLayerNames && !m_source->Layers.empty()) {
        std::vector<QString> names;
        for (const TFilmLayer& l : m_source->Layers)
            names.push_back(l.Name);
        // The placing measures the same shortened names again and again: each is measured once.
        QHash<QString, int> widths;
        const auto place = [&](int maxRows) {
            const QFontMetrics metrics(Font(false));
            widths.clear();
            return CalcLayerNamePositions(
                names, LayerSpans(), Layout.graphLeft, Layout.graphWidth, maxRows,
                [&metrics, &widths](const QString& text) {
                    const auto known = widths.constFind(text);
                    return known != widths.cend() ? *known
                                                  : *widths.insert(text, metrics.horizontalAdvance(text));
                },
                LayerNames);
        };
        LayerNameRows = place(4);
        in.layerNameRows = LayerNameRows;
        // The rows stand a line of the names' font apart (the font's pixel size is less than its line).
        in.layerNameRowHeight = QFontMetrics(Font(false)).height();
        Layout = CalcFilmLayout(in);
        // The rows taken from the graph change its width and the font: the names are placed again in the
        // final layout, within the rows it keeps for them, so that they are drawn where they were measured.
        LayerNameRows = place(LayerNameRows);
    }
}

void FilmFrame::CanvasResize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    UpdateVisibility();
    FilmLayoutInput in;
    in.width = width;
    in.height = height;
    in.graph0Visible = Graph0.Visible;
    in.graph1Visible = Graph1.Visible;
    in.flux0Visible = Graph0.Curve1.Visible && Graph0.Curve1.Flux->Visible;
    in.flux1Visible = Graph1.Curve1.Visible && Graph1.Curve1.Flux->Visible;
    in.showBars = Options.ShowBars;
    in.showCalendar = Calendar.Visible;
    in.showThickness = Options.ShowThickness;
    in.fontFactor = Options.FontFactor;
    in.minFontHeight = LegibleFontHeight;
    XAxisTitle
        = TranslateText(QStringLiteral("Cross Section")) + QStringLiteral(" ") + Bracketed(LengthUnit());
    // A type too large for the canvas is made smaller: the largest font height up to the asked one with
    // which the graphs keep two fifths of the height, the calendar gets its column and the texts under and
    // right of the graphs fit across, but none below the legible size.
    const auto fits = [&] {
        LayOut(in);
        const bool calendarFits = !Calendar.Visible || Layout.calendarHeight >= in.calendarHeight;
        const QFontMetrics bold(Font(true));
        const int graphRight = Layout.graphLeft + Layout.graphWidth;
        int thicknessLabels = 0;
        if (Options.ShowThickness)
            for (const TFilmLayer& l : m_source->Layers)
                thicknessLabels += bold.horizontalAdvance(
                                       General(FilmValueToIP(4, Options.UnitsSI, false, l.Thickness), 3))
                    + 5;
        return calendarFits && Layout.profileHeight >= height * 2 / 5
            && bold.horizontalAdvance(XAxisTitle) <= width - 10 && graphRight + in.rightTexts <= width
            && thicknessLabels <= Layout.graphWidth + 6;
    };
    if (!fits()) {
        int low = in.minFontHeight + 1;
        int high = Layout.fontHeight - 1;
        int best = in.minFontHeight;
        while (low <= high) {
            in.maxFontHeight = (low + high) / 2;
            if (fits()) {
                best = in.maxFontHeight;
                low = best + 1;
            } else {
                high = in.maxFontHeight - 1;
            }
        }
        in.maxFontHeight = best;
        LayOut(in);
    }
    Graph0.Top = Layout.graph[0].top;
    Graph0.Height = Layout.graph[0].height;
    Graph1.Top = Layout.graph[1].top;
    Graph1.Height = Layout.graph[1].height;
    for (TFilmGraph* g : { &Graph0, &Graph1 })
        g->Bounds = QRect(Layout.graphLeft, g->Top, Layout.graphWidth, g->Height);
    for (int i = 0; i < 2; ++i) {
        TFilmGraph& g = i == 0 ? Graph0 : Graph1;
        g.Curve1.Flux->Bounds
            = QRect(Layout.graphLeft, Layout.graph[i].fluxTop, Layout.graphWidth, Layout.fluxHeight);
        TFilmBar& bar = i == 0 ? RadiationBar : SecondBar;
        bar.Bounds = QRect(Layout.barX, Layout.graph[i].barLabelTop, Layout.barWidth,
            Layout.graph[i].barTop + Layout.graph[i].barHeight - Layout.graph[i].barLabelTop);
        bar.BarRect = QRect(Layout.barX, Layout.graph[i].barTop, Layout.barWidth, Layout.graph[i].barHeight);
    }
    const bool si = Options.UnitsSI;
    RadiationBar.Max = si ? 1000 : 400;
    RadiationBar.Step = si ? 250 : 100;
    RadiationBar.Unit = FluxUnit(0);
    if (IsMembrane()) {
        SecondBar.Max = si ? 500 : 200;
        SecondBar.Step = si ? 100 : 50;
        SecondBar.Unit = FluxUnit(0);
    } else {
        SecondBar.Min = si ? 0.01 : 0.001;
        SecondBar.Max = si ? 100 : 10;
        SecondBar.Unit = si ? QStringLiteral("mm/h") : QStringLiteral("in/h");
    }
    Graph0.Curve1.Flux->Unit = FluxUnit(0);
    Graph1.Curve1.Flux->Unit = FluxUnit(1);
    Graph0.ExtData.Unit = FilmCurveUnit(fkTemperature, si, false, Options.ReducedUnits);
    Graph1.ExtData.Unit = FilmCurveUnit(fkHumidity, si, false, Options.ReducedUnits);

    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    for (TFilmGraph* g : { &Graph0, &Graph1 }) {
        MakeBackground(*g);
        // No trails from the former layout: the first step lays the background.
        for (TFilmKurve* c : { &g->Curve1, &g->Curve2 }) {
            c->Sums.clear();
            c->Points.clear();
            c->BoundarySums[0] = c->BoundarySums[1] = 0;
        }
        g->ExtData.Points.clear();
    }
    RadiationBar.LastIcon.clear();
    SecondBar.LastIcon.clear();
    MeanStart = m_source->CurrentDateTime();
    MeanCount = 1;
    m_sumsFresh = true;
    DrawStatic();
    Step(true, 2);
}

void FilmFrame::MakeBackground(TFilmGraph& graph)
{
    graph.Background
        = QImage(std::max(Layout.graphWidth, 1), std::max(graph.Height, 1), QImage::Format_RGB32);
    graph.Background.fill(Qt::white);
    if (!(Options.GridFlags & 2))
        return;
    QPainter painter(&graph.Background);
    const std::vector<LayerSpan> spans = LayerSpans();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const QColor colour = ColorToQColor(LightenedLayerColour(static_cast<int>(i)));
        painter.fillRect(QRect(spans[i].left - Layout.graphLeft, 0, spans[i].right - spans[i].left,
                             graph.Background.height()),
            colour);
    }
}

void FilmFrame::Reset()
{
    if (!m_source->Opened)
        m_source->Open();
    m_source->Rewind();
    if (!m_image.isNull())
        CanvasResize(m_image.width(), m_image.height());
}

const TAxis& FilmFrame::AxisOf(const TFilmGraph& graph, const TFilmKurve& curve) const
{
    return curve.Kind == fkHumidity ? graph.RightAxis : graph.LeftAxis;
}

int FilmFrame::ValueToY(const TFilmGraph& graph, const TFilmKurve& curve, double value) const
{
    const TAxis& axis = AxisOf(graph, curve);
    const double span = axis.Max - axis.Min;
    const double y = span > 0 ? graph.Top + graph.Height - (value - axis.Min) / span * graph.Height
                              : graph.Top + graph.Height;
    return ToPixel(y, graph.Top, graph.Top + graph.Height, graph.Top + graph.Height);
}

void FilmFrame::ComputeValues(TFilmKurve& curve, const TFilmGraph& graph, bool accumulate)
{
    const TFilmDataSource& s = *m_source;
    const int n = s.ElementCount;
    const bool si = Options.UnitsSI;
    const auto record = [&s](std::size_t index) {
        return index < s.Record.size() ? static_cast<double>(s.Record[index]) : 0.0;
    };
    curve.Values.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    if (curve.Sums.size() != curve.Values.size())
        curve.Sums.assign(curve.Values.size(), 0.0);
    curve.Points.resize(curve.Values.size());
    for (int j = 0; j < n; ++j) {
        const std::size_t base = TFilmDataSource::FirstElementIndex + 3 * static_cast<std::size_t>(j);
        const double t = record(base);
        const double w = record(base + 1);
        const double phi = record(base + 2);
        double v = 0;
        switch (curve.Kind) {
        case fkTemperature:
            v = t;
            break;
        case fkDewPoint:
            v = FilmDewPoint(phi / 100, t);
            break;
        case fkWaterContent:
            v = curve.AltUnit && static_cast<std::size_t>(j) < s.ElementDensity.size()
                ? FilmMassPercent(w, s.ElementDensity[static_cast<std::size_t>(j)])
                : curve.AltUnit ? 0.0
                                : w;
            break;
        default:
            // Vapour pressure [hPa] = ps(t) phi / 100 / 100.
            v = curve.AltUnit ? FilmSaturationPressure(t) * phi / 100 / 100 : phi;
            break;
        }
        v = FilmValueToIP(curve.Kind, si, curve.AltUnit, v);
        const std::size_t k = static_cast<std::size_t>(j);
        if (accumulate)
            curve.Sums[k] += v;
        curve.Values[k] = MeanMode ? curve.Sums[k] / std::max(MeanCount, 1) : v;
        const double centre = k < s.ElementCentres.size() ? s.ElementCentres[k] : 0.0;
        curve.Points[k]
            = QPoint(DepthToX(FilmValueToIP(4, si, false, centre)), ValueToY(graph, curve, curve.Values[k]));
    }
    if (curve.BoundaryIndex >= 0) {
        for (int side = 0; side < 2; ++side) {
            double raw = record(static_cast<std::size_t>(curve.BoundaryIndex + side));
            // The air's humidity on a vapour-pressure axis: its vapour pressure [hPa] at the air's
            // temperature (record values 12 and 13), as the element values are.
            if (curve.Kind == fkHumidity && curve.AltUnit)
                raw = FilmSaturationPressure(record(12 + static_cast<std::size_t>(side))) * raw / 100 / 100;
            const double v = FilmValueToIP(curve.Kind, si, curve.AltUnit, raw);
            if (accumulate)
                curve.BoundarySums[side] += v;
            curve.Boundary[side] = MeanMode ? curve.BoundarySums[side] / std::max(MeanCount, 1) : v;
            curve.BoundaryY[side] = ValueToY(graph, curve, curve.Boundary[side]);
        }
    }
    if (curve.Flux)
        ComputeFlux(curve);
}

void FilmFrame::ComputeFlux(TFilmKurve& curve)
{
    TFilmFlux& flux = *curve.Flux;
    const TFilmDataSource& s = *m_source;
    const int boundaries = s.LayerCount + 1;
    const std::size_t first
        = TFilmDataSource::FirstElementIndex + 3 * static_cast<std::size_t>(s.ElementCount);
    const int which = curve.Kind == fkTemperature ? 0 : 1;
    flux.Values.assign(static_cast<std::size_t>(std::max(boundaries, 0)), 0.0);
    flux.Positions.assign(flux.Values.size(), -1);
    double scale = 0;
    double depth = 0; // [cm]
    for (int b = 0; b < boundaries; ++b) {
        const std::size_t index = first + 2 * static_cast<std::size_t>(b) + static_cast<std::size_t>(which);
        const double raw = index < s.Record.size() ? s.Record[index] : 0.0;
        const double v = FilmValueToIP(which == 0 ? 6 : 8, Options.UnitsSI, false, raw);
        flux.Values[static_cast<std::size_t>(b)] = std::isfinite(v) ? v : 0.0;
        scale = std::max(scale, std::abs(flux.Values[static_cast<std::size_t>(b)]));
        const double display = FilmValueToIP(4, Options.UnitsSI, false, depth);
        if (display >= XAxis.Min - 1e-9 && display <= XAxis.Max + 1e-9)
            flux.Positions[static_cast<std::size_t>(b)] = DepthToX(display);
        if (b < static_cast<int>(s.Layers.size()))
            depth += s.Layers[static_cast<std::size_t>(b)].Thickness;
    }
    if (flux.FixedScale)
        scale = std::max(scale,
            FilmValueToIP(which == 0 ? 6 : 8, Options.UnitsSI, false,
                which == 0 ? s.HeatFluxScale : s.MoistureFluxScale));
    flux.ScaleMax = scale;
}

void FilmFrame::Step(bool draw, int direction)
{
    // A frame not laid out yet (its window never shown) still follows the film, so that a play of
    // several films ends with all of them at their ends.
    if (m_image.isNull()) {
        if (direction == 0)
            m_source->Next();
        else if (direction == 1)
            m_source->Prior();
        return;
    }
    // Trails: the curves of the last frame stay in their trail colours; else the background comes back.
    for (TFilmGraph* g : { &Graph0, &Graph1 }) {
        if (!g->Visible || g->Height <= 0)
            continue;
        QPainter painter(&m_image);
        if (g->Trails && !g->Curve1.Points.empty()) {
            painter.setClipRect(g->Bounds);
            for (TFilmKurve* c : { &g->Curve1, &g->Curve2 })
                if (c->Visible)
                    DrawCurve(painter, *g, *c, true);
            DrawExtPoints(painter, *g, true);
        } else {
            painter.drawImage(g->Bounds.topLeft(), g->Background);
        }
    }
    if (direction == 0)
        m_source->Next();
    else if (direction == 1)
        m_source->Prior();
    // Every record visited since the mean started is summed once: the first at the layout, then each
    // move. The mean mode shows sum / count.
    const bool accumulate = m_sumsFresh || direction != 2;
    if (direction != 2 && !m_sumsFresh)
        ++MeanCount;
    m_sumsFresh = false;
    for (TFilmGraph* g : { &Graph0, &Graph1 }) {
        ComputeValues(g->Curve1, *g, accumulate);
        ComputeValues(g->Curve2, *g, accumulate);
    }
    const double hours = m_source->Record.empty() ? 0.0 : m_source->Record[0];
    Connector->ReadValues(hours);
    ComputeExtPoints(Graph0);
    ComputeExtPoints(Graph1);
    ComputeBarValue(RadiationBar);
    ComputeBarValue(SecondBar);
    if (!draw)
        return;
    m_stepTexts.clear();
    if (Graph0.Visible)
        DrawGraph(Graph0);
    if (Graph1.Visible)
        DrawGraph(Graph1);
    DrawBar(RadiationBar, Graph0.Visible);
    DrawBar(SecondBar, Graph1.Visible);
    DrawCalendar();
}

void FilmFrame::DrawCurve(QPainter& painter, const TFilmGraph& graph, const TFilmKurve& curve, bool trail)
{
    if (curve.Points.empty())
        return;
    // One line per layer: the values of two layers are not joined across their interface (the interface
    // is marked by its frame instead).
    const auto layerLines = [&](const QPen& pen) {
        painter.setPen(pen);
        std::size_t first = 0;
        for (const TFilmLayer& layer : m_source->Layers) {
            const std::size_t count = std::min(
                static_cast<std::size_t>(std::max(layer.ElementCount, 0)), curve.Points.size() - first);
            if (count > 0)
                painter.drawPolyline(curve.Points.data() + first, static_cast<int>(count));
            first += count;
        }
        if (first < curve.Points.size())
            painter.drawPolyline(curve.Points.data() + first, static_cast<int>(curve.Points.size() - first));
    };
    layerLines(QPen(trail ? curve.TrailColour : curve.Colour, 3));
    if (MeanMode && !trail)
        layerLines(QPen(Qt::white, 1));
    if (curve.BoundaryIndex < 0 || trail)
        return;
    // Boundary markers: triangles pointing at the graph's edges.
    const int half = std::max(Height() / 200, 1);
    const int w = std::max(Width() / 50, 2);
    painter.setPen(QPen(curve.Colour, 1));
    painter.setBrush(curve.Colour);
    const int left = graph.Bounds.left();
    const int right = graph.Bounds.left() + graph.Bounds.width();
    if (ShowExtBoundary) {
        const int y = curve.BoundaryY[0];
        painter.drawPolygon(QPolygon({ { left, y }, { left + w, y - half }, { left + w, y + half } }));
    }
    if (ShowIntBoundary) {
        const int y = curve.BoundaryY[1];
        painter.drawPolygon(QPolygon({ { right, y }, { right - w, y - half }, { right - w, y + half } }));
    }
    painter.setBrush(Qt::NoBrush);
}

void FilmFrame::DrawGraph(TFilmGraph& graph)
{
    if (graph.Height <= 0 || Layout.graphWidth <= 0)
        return;
    QPainter painter(&m_image);
    const QRect r = graph.Bounds;
    painter.setClipRect(r);
    const TFilmDataSource& s = *m_source;
    if (Options.GridFlags & 4) {
        painter.setPen(QPen(Silver, 1));
        for (float bound : s.ElementBounds) {
            const int x = DepthToX(FilmValueToIP(4, Options.UnitsSI, false, bound));
            painter.drawLine(x, r.top(), x, r.bottom());
        }
    }
    if (!Options.ShowThickness || (Options.GridFlags & 1)) {
        painter.setPen(QPen(Qt::black, 1));
        const int tick = std::max(graph.Height / 50, 3);
        for (double v : Ticks(XAxis.Min, XAxis.Max, XAxis.Step)) {
            const int x = DepthToX(v);
            if (Options.GridFlags & 1) {
                painter.drawLine(x, r.top(), x, r.bottom());
            } else {
                painter.drawLine(x, r.top(), x, r.top() + tick);
                painter.drawLine(x, r.bottom() - tick, x, r.bottom());
            }
        }
    }
    painter.setPen(QPen(Qt::black, 1));
    for (double v : Ticks(graph.LeftAxis.Min, graph.LeftAxis.Max, graph.LeftAxis.Step)) {
        const int y = ValueToY(graph, graph.Curve1, v);
        painter.drawLine(r.left(), y, r.right(), y);
    }
    if (graph.Kind == 1) {
        const int tick = std::max(Layout.graphWidth / 50, 1);
        for (double v : Ticks(graph.RightAxis.Min, graph.RightAxis.Max, graph.RightAxis.Step)) {
            const int y = ValueToY(graph, graph.Curve2, v);
            painter.drawLine(r.right() - tick, y, r.right(), y);
        }
    }
    for (TFilmKurve* c : { &graph.Curve1, &graph.Curve2 })
        if (c->Visible)
            DrawCurve(painter, graph, *c, false);
    // Layer interfaces: from the centre of a layer's last element to the centre of the next one's first, a
    // frame only: a white fill would wipe the trails there at every step and leave the swept areas of
    // thin layers as broken dashes.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    int element = 0;
    for (std::size_t i = 0; i + 1 < s.Layers.size(); ++i) {
        element += s.Layers[i].ElementCount;
        if (element < 1 || static_cast<std::size_t>(element) >= s.ElementCentres.size())
            continue;
        const int x1 = DepthToX(FilmValueToIP(4, Options.UnitsSI, false, s.ElementCentres[element - 1]));
        const int x2 = DepthToX(FilmValueToIP(4, Options.UnitsSI, false, s.ElementCentres[element]));
        painter.drawRect(QRect(x1, r.top(), std::max(x2 - x1, 1), r.height() - 1));
    }
    painter.setBrush(Qt::NoBrush);
    DrawExtPoints(painter, graph, false);
    painter.setClipping(false);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(r);
    painter.end();
    if (graph.Curve1.Visible && graph.Curve1.Flux && graph.Curve1.Flux->Visible)
        DrawFlux(graph, graph.Curve1);
}

void FilmFrame::ComputeExtPoints(TFilmGraph& graph)
{
    TFilmExtData& ext = graph.ExtData;
    const TFilmKurve& curve = ext.Quantity == 0 ? graph.Curve1 : graph.Curve2;
    ext.Points.assign(ext.Channels.size(), QPoint());
    for (std::size_t i = 0; i < ext.Channels.size(); ++i) {
        const TObxChannel& ch = Connector->Channels[static_cast<std::size_t>(ext.Channels[i])];
        const double value = FilmValueToIP(ext.Quantity, Options.UnitsSI, false, ch.Value);
        ext.Points[i] = QPoint(
            DepthToX(FilmValueToIP(4, Options.UnitsSI, false, ch.Depth)), ValueToY(graph, curve, value));
    }
}

void FilmFrame::DrawExtPoints(QPainter& painter, const TFilmGraph& graph, bool trail)
{
    const TFilmExtData& ext = graph.ExtData;
    // Humidities have no place on a vapour-pressure axis.
    if (ext.Quantity == 3 && graph.Curve2.AltUnit)
        return;
    for (std::size_t i = 0; i < ext.Channels.size() && i < ext.Points.size(); ++i) {
        const TObxChannel& ch = Connector->Channels[static_cast<std::size_t>(ext.Channels[i])];
        if (!ch.Valid)
            continue;
        painter.setPen(QPen(trail ? graph.Curve1.TrailColour : QColor(Qt::black), 1));
        painter.setBrush(trail ? graph.Curve1.TrailColour : ColorToQColor(ch.Colour));
        painter.drawEllipse(ext.Points[i], ext.Radius, ext.Radius);
    }
    painter.setBrush(Qt::NoBrush);
}

void FilmFrame::DrawFlux(const TFilmGraph& /*graph*/, TFilmKurve& curve)
{
    TFilmFlux& flux = *curve.Flux;
    const QRect row = flux.Bounds;
    if (row.height() <= 0 || row.width() <= 0)
        return;
    QPainter painter(&m_image);
    painter.fillRect(row, Qt::white);
    // The arrows stay inside their row: an arrow at the outer surfaces pointing outwards ends at the frame.
    painter.setClipRect(row);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(row.left(), row.top(), row.right(), row.top());
    painter.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    const int maxLength = static_cast<int>(0.1 * Width()) - row.height() / 3;
    const int tip = row.height() / 3;
    const int mid = row.top() + row.height() / 2;
    for (std::size_t b = 0; b < flux.Values.size(); ++b) {
        const int x = flux.Positions[b];
        if (x < 0)
            continue;
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(x, row.top(), x, row.bottom());
        const int length = FluxArrowLength(flux.Values[b], flux.ScaleMax, maxLength, flux.LogScale);
        if (length == 0)
            continue;
        const int sign = flux.Values[b] > 0 ? 1 : -1;
        const int end = x + sign * length;
        const int half = std::max(row.height() / 4, 1);
        const QPolygon arrow({ { x, mid - half }, { end, mid - half }, { end + sign * tip, mid },
            { end, mid + half }, { x, mid + half } });
        painter.setPen(QPen(curve.Colour, 1));
        painter.setBrush(curve.TrailColour);
        painter.drawPolygon(arrow);
        painter.setBrush(Qt::NoBrush);
    }
}

QImage FilmFrame::Icon(const QString& name) const
{
    // Small pictures of our own: a sun, rain drops, a snow flake, and a clear sky (an empty circle). They
    // stand over their bar no wider than the bar and 3 px either side: the scale's top label is beside it.
    const int size = IconSize(Layout.fontHeight, Layout.barWidth);
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    if (name == QStringLiteral("RAD")) {
        p.setPen(QPen(QColor(230, 160, 0), std::max(size / 12.0, 1.0)));
        p.setBrush(QColor(255, 210, 60));
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * size * 0.3,
                c + QPointF(std::cos(a), std::sin(a)) * size * 0.48);
        }
        p.drawEllipse(c, size * 0.22, size * 0.22);
    } else if (name == QStringLiteral("RAIN")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200));
        for (const QPointF d : { QPointF(0.3, 0.35), QPointF(0.65, 0.3), QPointF(0.5, 0.7) }) {
            QPainterPath drop;
            const QPointF top(d.x() * size, (d.y() - 0.2) * size);
            drop.moveTo(top);
            drop.quadTo(QPointF(d.x() * size + size * 0.12, d.y() * size + size * 0.05),
                QPointF(d.x() * size, d.y() * size + size * 0.1));
            drop.quadTo(QPointF(d.x() * size - size * 0.12, d.y() * size + size * 0.05), top);
            p.drawPath(drop);
        }
    } else if (name == QStringLiteral("SNOW")) {
        p.setPen(QPen(QColor(60, 120, 210), std::max(size / 12.0, 1.0)));
        for (int i = 0; i < 3; ++i) {
            const double a = i * std::numbers::pi / 3;
            const QPointF d(std::cos(a) * size * 0.42, std::sin(a) * size * 0.42);
            p.drawLine(c - d, c + d);
        }
    } else {
        p.setPen(QPen(QColor(120, 160, 210), std::max(size / 12.0, 1.0)));
        p.drawEllipse(c, size * 0.35, size * 0.35);
    }
    return icon;
}

void FilmFrame::ComputeBarValue(TFilmBar& bar)
{
    const TFilmDataSource& s = *m_source;
    double raw = static_cast<std::size_t>(bar.RecordIndex) < s.Record.size()
        ? s.Record[static_cast<std::size_t>(bar.RecordIndex)]
        : 0.0;
    // The bars show no mean, and nothing for a negative or undefined reading.
    if (MeanMode || !(raw > 0))
        raw = 0;
    bar.Value = FilmValueToIP(bar.Kind == 0 ? 6 : 7, Options.UnitsSI, false, raw);
}

void FilmFrame::DrawBar(TFilmBar& bar, bool graphVisible)
{
    if (!bar.Visible || !graphVisible || bar.BarRect.height() <= 0 || bar.BarRect.width() <= 0)
        return;
    const TFilmDataSource& s = *m_source;
    const int h = bar.Kind == 0 ? RadiationBarHeight(bar.Value, bar.Max, bar.BarRect.height())
                                : RainBarHeight(bar.Value, bar.Min, bar.Max, bar.BarRect.height());
    QPainter painter(&m_image);
    painter.fillRect(bar.BarRect, Qt::white);
    painter.fillRect(
        QRect(bar.BarRect.left(), bar.BarRect.bottom() + 1 - h, bar.BarRect.width(), h), bar.Colour);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(bar.BarRect.adjusted(0, 0, -1, -1));
    const FilmBarIcon which = BarIconFor(bar.Value, bar.Kind == 1, s.IsFreezing());
    const QString icon = which == biClear ? QStringLiteral("CLEAR")
        : which == biSnow                 ? QStringLiteral("SNOW")
                                          : bar.OwnIcon;
    // The icon changes rarely; it is drawn only when it does.
    if (icon != bar.LastIcon) {
        const QImage picture = Icon(icon);
        const QRect place(bar.BarRect.center().x() - picture.width() / 2,
            bar.BarRect.top() - picture.height() - 2, picture.width(), picture.height());
        painter.fillRect(place, Qt::white);
        painter.drawImage(place.topLeft(), picture);
        bar.LastIcon = icon;
        bar.IconRect = place;
    }
}

void FilmFrame::Keep(
    const QPainter& painter, const QRect& ink, const QString& text, bool cut, bool step, bool picture)
{
    const QRect onImage = painter.transform().mapRect(ink);
    // A clip region cuts what reaches beyond it.
    if (painter.hasClipping() && !painter.clipBoundingRect().isEmpty()
        && !painter.transform().mapRect(painter.clipBoundingRect().toAlignedRect()).contains(onImage))
        cut = true;
    (step ? m_stepTexts : m_layoutTexts).push_back(FilmDrawnText { onImage, text, cut, picture });
}

void FilmFrame::PutText(QPainter& painter, const QRect& box, int flags, const QString& text, bool step)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    // The line the text takes in the box unclipped, its ink from the baseline of that line.
    const QRect line = painter.boundingRect(box, flags | Qt::TextDontClip, text);
    const QRect ink = metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
    painter.drawText(box, flags, text);
    Keep(painter, ink, text, !(flags & Qt::TextDontClip) && !box.contains(ink), step);
}

void FilmFrame::PutClearText(
    QPainter& painter, const QRect& box, int flags, const QString& text, int& clearBelow)
{
    const QFontMetrics metrics(painter.font());
    const QRect line = painter.boundingRect(box, flags | Qt::TextDontClip, text);
    const QRect ink = metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
    if (ink.top() <= clearBelow)
        return;
    PutText(painter, box, flags, text);
    clearBelow = ink.bottom() + 1;
}

void FilmFrame::PutText(QPainter& painter, const QPoint& baseline, const QString& text, bool step)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    painter.drawText(baseline, text);
    Keep(painter, metrics.tightBoundingRect(text).translated(baseline), text, false, step);
}

std::vector<FilmDrawnText> FilmFrame::DrawnTexts() const
{
    std::vector<FilmDrawnText> texts = m_layoutTexts;
    texts.insert(texts.end(), m_stepTexts.begin(), m_stepTexts.end());
    for (const TFilmBar* bar : { &RadiationBar, &SecondBar })
        if (!bar->LastIcon.isEmpty())
            texts.push_back(FilmDrawnText { bar->IconRect, bar->LastIcon, false, true });
    return texts;
}

QString FilmFrame::LocationText() const
{
    QString title = m_source->Title.trimmed();
    if (title.isEmpty())
        return {};
    // The climate description of a run begins with its own "Location" label.
    for (const QString& word : { TranslateText(QStringLiteral("Location")), QStringLiteral("Location") }) {
        if (word.isEmpty() || !title.startsWith(word, Qt::CaseInsensitive))
            continue;
        const QString rest = title.mid(word.size());
        if (rest.isEmpty() || rest.front() == QLatin1Char(' ') || rest.front() == QLatin1Char(':')) {
            title = rest.startsWith(QLatin1Char(':')) ? rest.mid(1).trimmed() : rest.trimmed();
            break;
        }
    }
    return TranslateText(QStringLiteral("Location:")) + QStringLiteral(" ") + title;
}

void FilmFrame::DrawCalendar()
{
    if (!Calendar.Visible || Calendar.Bounds.isEmpty())
        return;
    const TFilmDataSource& s = *m_source;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double now = s.CurrentDateTime();
    const double fraction = now - std::floor(now);
    QColor face = fraction >= 0.25 && fraction <= 0.75 ? ColorToQColor(0xECCF9B) : ColorToQColor(0x8A631A);
    if (s.HasConvergenceError())
        face = Qt::red;
    const QPoint c = Calendar.Centre;
    const int r = Calendar.Radius;
    if (r > 0) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(face);
        painter.drawEllipse(c, r, r);
        for (int i = 0; i < 12; ++i) {
            const double a = i * std::numbers::pi / 6;
            painter.setPen(QPen(i % 2 ? Silver : QColor(Qt::white), std::max(r / 15, 1)));
            painter.drawLine(QPointF(c) + QPointF(std::sin(a), -std::cos(a)) * r * 0.85,
                QPointF(c) + QPointF(std::sin(a), -std::cos(a)) * r * 0.97);
        }
        const double hours = fraction * 24;
        const double minutes = (hours - std::floor(hours)) * 60;
        const double minuteAngle = minutes / 30 * std::numbers::pi;
        const double hourAngle = std::floor(hours) / 6 * std::numbers::pi + minutes / 360 * std::numbers::pi;
        painter.setPen(QPen(Qt::black, std::max(r / 12, 1)));
        painter.drawLine(
            QPointF(c), QPointF(c) + QPointF(std::sin(minuteAngle), -std::cos(minuteAngle)) * r * 5 / 6);
        painter.setPen(QPen(Qt::black, std::max(r / 8, 2)));
        painter.drawLine(QPointF(c), QPointF(c) + QPointF(std::sin(hourAngle), -std::cos(hourAngle)) * r / 2);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The texts shrink where the column is too narrow for them in the frame's type.
    const auto fitted = [&painter](const QFont& font, const QString& text, int room) {
        painter.setFont(FittedFont(font, text, room));
    };
    const QString date = FormatDatePattern(ShortDateFormatLower(Options.AbsoluteYears), now);
    fitted(CalendarDateFont(Layout.fontHeight), date, Calendar.DateBox.width() - 4);
    painter.fillRect(Calendar.DateBox, Silver);
    painter.setPen(Qt::black);
    PutText(painter, Calendar.DateBox, Qt::AlignCenter, date, true);
    painter.fillRect(Calendar.Progress, Qt::white);
    const int filled = static_cast<int>(std::clamp(s.DayProgress(), 0.0, 1.0) * Calendar.Progress.width());
    painter.fillRect(QRect(Calendar.Progress.topLeft(), QSize(filled, Calendar.Progress.height())),
        ColorToQColor(0xECCF9B));
    painter.drawRect(Calendar.Progress.adjusted(0, 0, -1, -1));

    // The date and time (in the mean mode since when) right-aligned at the bottom of the column; beside
    // graph 0 a long text reaches to the left, up to the graph's edge. The mean's range, twice as long, takes
    // two lines (its start and its end) where one line would only fit in a smaller type. Where even that
    // would go below the legible type (a narrow column beside graph 1), the dates and the times take lines
    // of their own; only a column too narrow for any of these shrinks the type.
    const QString datePattern = ShortDateFormatLower(Options.AbsoluteYears);
    const QString pattern = datePattern + QStringLiteral(" hh:nn");
    const QString end = FormatDatePattern(pattern, now);
    const int top = Calendar.Progress.bottom() + 4;
    // Beside graph 1 the humidity's labels stand left of the column.
    const int left = Graph0.Visible ? Layout.graphLeft + Layout.graphWidth + 2 : Calendar.Bounds.left();
    const QRect box(left, top, Calendar.Bounds.right() - left + 1, Calendar.Bounds.bottom() - top);
    if (box.height() > 0 && box.width() > 0) {
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        const QFont type = CalendarTimeFont(Layout.fontHeight);
        const int room = box.width() - 2;
        const auto apart = [&](double t, const QString& after) {
            return QStringList { FormatDatePattern(datePattern, t),
                FormatDatePattern(QStringLiteral("hh:nn"), t) + after };
        };
        // The ways to set the text, each with the least type it may take: the first that fits.
        struct Setting {
            QStringList lines;
            int leastType; // [px]
        };
        std::vector<Setting> settings;
        if (MeanMode) {
            const QString start = FormatDatePattern(pattern, MeanStart);
            settings.push_back({ { start + QStringLiteral(" - ") + end }, type.pixelSize() });
            settings.push_back({ { start + QStringLiteral(" -"), end }, LegibleFontHeight });
            settings.push_back(
                { apart(MeanStart, QStringLiteral(" -")) + apart(now, QString()), LegibleFontHeight });
        } else {
            settings.push_back({ { end }, LegibleFontHeight });
            settings.push_back({ apart(now, QString()), LegibleFontHeight });
        }
        const auto longest = [](const QStringList& lines, const QFont& font) {
            const QFontMetrics metrics(font);
            QString widest;
            for (const QString& line : lines)
                if (metrics.horizontalAdvance(line) > metrics.horizontalAdvance(widest))
                    widest = line;
            return widest;
        };
        const int typeSpacing = QFontMetrics(type).lineSpacing();
        const auto tallEnough = [&](const Setting& setting) {
            return setting.lines.size() == 1 || setting.lines.size() * typeSpacing <= box.height();
        };
        // Failing all: the most lines the box holds, in the type that fits.
        const Setting* chosen = &settings.front();
        for (const Setting& setting : settings)
            if (tallEnough(setting))
                chosen = &setting;
        for (const Setting& setting : settings)
            if (tallEnough(setting)
                && FittedFont(type, longest(setting.lines, type), room).pixelSize() >= setting.leastType) {
                chosen = &setting;
                break;
            }
        const QStringList& lines = chosen->lines;
        // One type for the lines, fitted to the longest.
        fitted(type, longest(lines, type), room);
        const int spacing = QFontMetrics(painter.font()).lineSpacing();
        // From the top line down, each line's bottom one line spacing above the next one's. A pixel is left
        // at the right for the ink, which in a small type reaches past the text's advance.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QRect lineBox = box.adjusted(0, 0, -1, 0);
            lineBox.setBottom(box.bottom() - int(lines.size() - 1 - i) * spacing);
            PutText(painter, lineBox, Qt::AlignRight | Qt::AlignBottom | Qt::TextDontClip, lines[i], true);
        }
    }
}

void FilmFrame::DrawStatic()
{
    m_layoutTexts.clear();
    m_layerNameBoxes.clear();
    m_wholeTexts.clear();
    QPainter painter(&m_image);
    const int W = Width();
    const int H = Height();
    const int fh = Layout.fontHeight;
    painter.setFont(Font(true));
    const QFontMetrics metrics(painter.font());
    const auto unitOf = [this](const TFilmKurve& c) {
        return FilmCurveUnit(c.Kind, Options.UnitsSI, c.AltUnit, Options.ReducedUnits);
    };
    // Where the texts left of each graph begin [px]: the bar's unit label keeps clear of them.
    int leftTexts[2] = { Layout.graphLeft, Layout.graphLeft };
    // The axis labels left of both graphs, from the top down: a label is drawn where it stands clear of the
    // one drawn above it (a short graph, a fine step, or the two graphs close together).
    int leftClear = std::numeric_limits<int>::min();
    const QFont titleFont = Font(true, 0.75);
    const int titleHeight = QFontMetrics(titleFont).height(); // of the turned titles' lines
    // Axis labels and the turned curve titles.
    for (int i = 0; i < 2; ++i) {
        TFilmGraph* g = i == 0 ? &Graph0 : &Graph1;
        if (!g->Visible || g->Height <= 0)
            continue;
        const bool leftShown = g->Kind == 0 ? (g->Curve1.Visible || g->Curve2.Visible) : g->Curve1.Visible;
        const std::vector<double> leftTicks
            = leftShown ? Ticks(g->LeftAxis.Min, g->LeftAxis.Max, g->LeftAxis.Step) : std::vector<double> {};
        // The left labels and the turned title of curve 1, in the type of the frame unless they must be
        // smaller (below).
        QFont labelFont = Font(true);
        QFont leftTitleFont = titleFont;
        const auto widestLabel = [&leftTicks](const QFont& font) {
            const QFontMetrics m(font);
            int widest = 0;
            for (double v : leftTicks)
                widest = std::max(widest, m.horizontalAdvance(General(v, 3)));
            return widest;
        };
        int widest = widestLabel(labelFont);
        int leftTitleHeight = titleHeight;
        // The labels stand 2 % of the width left of the graph; closer where the turned title would reach
        // the bar beside the graph otherwise.
        int labelGap = W / 50;
        const TFilmBar& bar = i == 0 ? RadiationBar : SecondBar;
        if (g->Curve1.Visible) {
            // Between the bar (its icon reaches 3 px beside it), or the canvas's edge without bars, and the
            // graph stand the turned title, 2 px, the labels and at least 3 px. Where a large type leaves too
            // little room for them, labels and title take a smaller one, so that neither reaches the bar or
            // its scale.
            const bool besideBar = bar.Visible && bar.BarRect.width() > 0;
            const int room = Layout.graphLeft - (besideBar ? bar.BarRect.right() + 4 : 2);
            const auto needed = [&] { return leftTitleHeight + 2 + widest + 3; };
            while (needed() > room && (labelFont.pixelSize() > 1 || leftTitleFont.pixelSize() > 1)) {
                const double factor = std::clamp(static_cast<double>(room) / needed(), 0.5, 0.95);
                labelFont.setPixelSize(std::max(1, static_cast<int>(labelFont.pixelSize() * factor)));
                leftTitleFont.setPixelSize(std::max(1, static_cast<int>(leftTitleFont.pixelSize() * factor)));
                widest = widestLabel(labelFont);
                leftTitleHeight = QFontMetrics(leftTitleFont).height();
            }
            const int free = room - leftTitleHeight - 2 - widest;
            labelGap = std::clamp(free, std::min(3, labelGap), labelGap);
        }
        painter.setPen(g->Curve1.Colour);
        painter.setFont(labelFont);
        // Unclipped: in a small type the ink of a label may reach a pixel past its advance, into the gap.
        for (std::size_t k = leftTicks.size(); k-- > 0;) {
            const int y = ValueToY(*g, g->Curve1, leftTicks[k]);
            PutClearText(painter, QRect(0, y - fh, Layout.graphLeft - labelGap, 2 * fh),
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, General(leftTicks[k], 3), leftClear);
        }
        painter.setFont(Font(true));
        leftTexts[i] = Layout.graphLeft - labelGap - widest;
        int rightWidest = 0;
        if (g->Kind == 1 && g->Curve2.Visible) {
            painter.setPen(g->Curve2.Colour);
            const int x = Layout.graphLeft + Layout.graphWidth + W / 50;
            const std::vector<double> rightTicks
                = Ticks(g->RightAxis.Min, g->RightAxis.Max, g->RightAxis.Step);
            int rightClear = std::numeric_limits<int>::min();
            for (std::size_t k = rightTicks.size(); k-- > 0;) {
                const QString text = General(rightTicks[k], 3);
                const int y = ValueToY(*g, g->Curve2, rightTicks[k]);
                PutClearText(painter, QRect(x, y - fh, W - x, 2 * fh), Qt::AlignLeft | Qt::AlignVCenter, text,
                    rightClear);
                rightWidest = std::max(rightWidest, metrics.horizontalAdvance(text));
            }
        }
        // Curve names upwards, in three-quarter size, smaller where the graph is not tall enough.
        const auto turned = [&](const TFilmKurve& c, int x, const QFont& font, int lineHeight) {
            const QString text = TranslateText(FilmCurveName(c.Kind, c.AltUnit)) + QStringLiteral(" ")
                + Bracketed(unitOf(c));
            painter.save();
            painter.setFont(FittedFont(font, text, g->Height - 2));
            painter.translate(x, g->Top + g->Height / 2);
            painter.rotate(-90);
            painter.setPen(c.Colour);
            // The ink centred on the title's line (in a small type the brackets reach past the line).
            const QRect ink = QFontMetrics(painter.font()).tightBoundingRect(text);
            PutText(painter,
                QPoint(-ink.width() / 2 - ink.left(), -lineHeight / 2 - ink.top() - ink.height() / 2), text);
            painter.restore();
        };
        const int leftX = Layout.graphLeft - labelGap - widest - 2;
        const int labelGapRight = W / 50;
        // Curve 1 of each graph left of the left labels, the humidity right of the right ones.
        if (g->Curve1.Visible) {
            turned(g->Curve1, leftX, leftTitleFont, leftTitleHeight);
            leftTexts[i] = leftX - leftTitleHeight;
        }
        if (g->Kind == 1 && g->Curve2.Visible)
            turned(g->Curve2,
                Layout.graphLeft + Layout.graphWidth + labelGapRight + rightWidest + titleHeight + 2,
                titleFont, titleHeight);
    }
    // Bar frames, scales and units.
    for (int i = 0; i < 2; ++i) {
        const TFilmBar& bar = i == 0 ? RadiationBar : SecondBar;
        const bool graphVisible = i == 0 ? Graph0.Visible : Graph1.Visible;
        if (!bar.Visible || !graphVisible || bar.BarRect.height() <= 0)
            continue;
        painter.setPen(Qt::black);
        // The unit over the bar, centred on it where the room left of the graph's texts allows, in a
        // smaller type where it must.
        const QString unit = Bracketed(bar.Unit);
        const int room = std::max(leftTexts[i] - 4 - 2, 1);
        const QFont unitFont = FittedFont(Font(false, 0.8), unit, room);
        painter.setFont(unitFont);
        const QFontMetrics unitMetrics(unitFont);
        // As wide as its ink, which in a small type may reach a pixel past the advance.
        const int width
            = std::max(unitMetrics.horizontalAdvance(unit), unitMetrics.tightBoundingRect(unit).right() + 1);
        const int left = std::clamp(bar.BarRect.center().x() - width / 2, 2, std::max(2 + room - width, 2));
        // A line of the unit's type: in a small window its brackets reach below the font's pixel size.
        PutText(painter, QRect(left, bar.Bounds.top(), width, std::max(fh, unitMetrics.height())),
            Qt::AlignLeft | Qt::AlignTop, unit);
        std::vector<double> scale;
        if (bar.Kind == 0)
            scale = Ticks(0, bar.Max, bar.Step);
        else
            for (double v = bar.Min; v <= bar.Max * 1.0001 && scale.size() < 20; v *= 10)
                scale.push_back(v);
        std::vector<QString> texts;
        std::vector<int> ys;
        // The labels in a type in which the widest fits the room left of the bar.
        // Their ink ends 4 px left of the bar, clear of the icon over it (3 px beside the bar), and not left
        // of the canvas: in a small type the ink reaches a pixel past the text's advance either side.
        const int scaleRoom = std::max(bar.BarRect.left() - 4, 2);
        QFont scaleFont = Font(false, 0.8);
        for (std::size_t k = 0; k < scale.size(); ++k) {
            const double v = scale[k];
            const int h = bar.Kind == 0 ? RadiationBarHeight(v, bar.Max, bar.BarRect.height())
                                        : RainBarHeight(v, bar.Min, bar.Max, bar.BarRect.height());
            ys.push_back(bar.BarRect.bottom() + 1 - h);
            texts.push_back(General(v, 4));
            if (k + 1 == scale.size())
                texts.back().prepend(QStringLiteral(">"));
            scaleFont = FittedFont(scaleFont, texts.back(), scaleRoom - 2);
        }
        painter.setFont(scaleFont);
        const QFontMetrics scaleMetrics(scaleFont);
        // Every mark gets its line; on a bar too short for all labels, a label is drawn only where it
        // stands clear of the one drawn above it, from the top label (the bar's range) down.
        int clearBelow = std::numeric_limits<int>::min();
        for (std::size_t k = scale.size(); k-- > 0;) {
            const int y = ys[k];
            painter.drawLine(bar.BarRect.left() - 3, y, bar.BarRect.right(), y);
            const QRect box(1, y - fh, scaleRoom - 2, 2 * fh);
            const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip;
            const QRect line = painter.boundingRect(box, flags, texts[k]);
            const QRect ink = scaleMetrics.tightBoundingRect(texts[k]).translated(
                line.left(), line.top() + scaleMetrics.ascent());
            if (ink.top() <= clearBelow)
                continue;
            PutText(painter, box, flags, texts[k]);
            clearBelow = ink.bottom() + 1;
        }
    }
    // Under the lower visible graph: the cross-section or the x labels, the axis title, the layer names.
    painter.setFont(Font(true));
    const TFilmGraph* lower = Graph1.Visible ? &Graph1 : Graph0.Visible ? &Graph0 : nullptr;
    if (lower && lower->Height > 0) {
        const int bottom = lower->Top + lower->Height;
        painter.setPen(Qt::black);
        const std::vector<LayerSpan> spans = LayerSpans();
        const int graphRight = Layout.graphLeft + Layout.graphWidth;
        if (Options.ShowThickness && !spans.empty()) {
            std::vector<QString> texts;
            for (const TFilmLayer& l : m_source->Layers)
                texts.push_back(General(FilmValueToIP(4, Options.UnitsSI, false, l.Thickness), 3));
            // Within the graph's width and 3 px either side, where the labels are drawn in full.
            const std::vector<int> xs = CalcLayerThicknessPositions(
                texts, spans, graphRight + 3,
                [&metrics](const QString& t) { return metrics.horizontalAdvance(t); }, Layout.graphLeft - 3);
            painter.save();
            painter.setClipRect(QRect(Layout.graphLeft - 3, bottom, Layout.graphWidth + 6, H - bottom));
            const int labelY = bottom + H / 50;
            const int dimY = bottom + H * 14 / 1000;
            painter.setPen(Qt::gray);
            painter.drawLine(spans.front().left, dimY, spans.back().right, dimY);
            for (std::size_t i = 0; i < spans.size(); ++i) {
                for (int x : { spans[i].left, spans[i].right }) {
                    painter.drawLine(x - 3, dimY + 3, x + 3, dimY - 3);
                    painter.drawLine(x, bottom, x, dimY + 3);
                }
            }
            painter.setPen(Qt::black);
            // Where there are more layers than the width holds labels, a label is left out rather than
            // drawn over the one before it or cut at the ends.
            int clearRight = Layout.graphLeft - 2;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                if (xs[i] + 2 <= clearRight
                    || xs[i] + 2 + metrics.horizontalAdvance(texts[i]) >= graphRight + 2)
                    continue;
                PutText(painter, QPoint(xs[i] + 2, labelY + metrics.ascent()), texts[i]);
                clearRight = xs[i] + 2 + metrics.horizontalAdvance(texts[i]);
            }
            painter.restore();
        } else {
            // From the left: a label is drawn where it stands a blank clear of the one drawn before it.
            int clearRight = std::numeric_limits<int>::min();
            for (double v : Ticks(XAxis.Min, XAxis.Max, XAxis.Step)) {
                const QString text = General(v, 3);
                const int w = metrics.horizontalAdvance(text);
                // The labels at the ends are moved inward to the graph's ends: whole, and clear of the axis
                // labels beside the graph.
                const int x = std::clamp(
                    DepthToX(v) - w / 2, Layout.graphLeft, std::max(graphRight - w, Layout.graphLeft));
                if (x <= clearRight)
                    continue;
                PutText(painter, QPoint(x, bottom + 2 + metrics.ascent()), text);
                clearRight = x + w + metrics.horizontalAdvance(QLatin1Char(' '));
            }
        }
        const int titleWidth = metrics.horizontalAdvance(XAxisTitle);
        const int titleLeft = std::clamp(
            Layout.graphLeft + (Layout.graphWidth - titleWidth) / 2, 5, std::max(W - 5 - titleWidth, 5));
        PutText(painter, QPoint(titleLeft, H - H / 40), XAxisTitle);
        if (Options.ShowLayerNames) {
            painter.setFont(Font(false));
            const QFontMetrics normal(painter.font());
            const int first = bottom + fh + (Options.ShowThickness ? H / 50 : 0);
            m_layerNameBoxes.assign(LayerNames.size(), QRect());
            for (std::size_t i = 0; i < LayerNames.size(); ++i) {
                const TPointAndName& l = LayerNames[i];
                if (l.name.isEmpty())
                    continue;
                const int top = first + l.row * normal.height();
                PutText(painter, QPoint(l.x, top + normal.ascent()), l.name);
                m_layerNameBoxes[i] = QRect(l.x, top, normal.horizontalAdvance(l.name), normal.height());
            }
        }
    }
    // Product name at the top right, the location at the top left in the room left of it, the title
    // centred one line below; each is shortened with "..." where it does not fit.
    painter.setFont(Font(true));
    painter.setPen(Qt::black);
    const QString product = TranslateText(QStringLiteral("VELM"));
    const int productLeft = W - metrics.horizontalAdvance(product) - 5;
    PutText(painter, QPoint(productLeft, metrics.ascent() + 2), product);
    // Where one is shortened, pointing at it shows it whole.
    const auto keepWhole = [&](const QString& shown, const QPoint& baseline, const QString& whole) {
        if (shown != whole)
            m_wholeTexts.push_back(FilmWholeText { QRect(baseline.x(), baseline.y() - metrics.ascent(),
                                                       metrics.horizontalAdvance(shown), metrics.height()),
                whole });
    };
    if (!Title.isEmpty()) {
        const QString title = metrics.elidedText(Title, Qt::ElideRight, std::max(W - 10, 1));
        const QPoint at(
            (W - metrics.horizontalAdvance(title)) / 2, metrics.ascent() + 2 + metrics.lineSpacing());
        PutText(painter, at, title);
        keepWhole(title, at, Title);
    }
    const QString location = LocationText();
    if (!location.isEmpty()) {
        const int room = productLeft - fh - 5;
        const QString shown = metrics.elidedText(location, Qt::ElideRight, std::max(room, 1));
        if (metrics.horizontalAdvance(shown) <= room) {
            PutText(painter, QPoint(5, metrics.ascent() + 2), shown);
            keepWhole(shown, QPoint(5, metrics.ascent() + 2), location);
        }
    }

    // The calendar's column beside graph 0 (graph 1 when graph 0 is hidden), as the layout gives it.
    const int left = Layout.calendarLeft;
    const int available = Layout.calendarWidth;
    const int top = Layout.calendarTop;
    const CalendarStack stack = CalendarStackOf(fh, Graph0.Visible ? 2 : 4);
    Calendar.Radius
        = std::max((std::min(available - 5, Layout.calendarHeight - stack.underClock) - 4) / 2, 0);
    Calendar.Centre = QPoint(left + available / 2, top + Calendar.Radius + 2);
    Calendar.DateBox = QRect(left, Calendar.Centre.y() + Calendar.Radius + 4, available, stack.dateBoxHeight);
    Calendar.Progress = QRect(left, Calendar.DateBox.bottom() + 4, available, stack.progressHeight);
    Calendar.Bounds = QRect(left, top, available, Layout.calendarHeight);
}

QString FilmFrame::ConvergenceText(const TFilmDataSource& s)
{
    static const char* const names[] = { ": TKrit", "; TNorm", "; FKrit", "; FNorm", "; RAng", "; RIst" };
    QString text = TranslateText(QStringLiteral("Convergence Error"));
    for (int i = 0; i < 6; ++i) {
        const std::size_t index = 2 + static_cast<std::size_t>(i);
        const double v = index < s.Record.size() ? s.Record[index] : 0.0;
        text += QString::fromLatin1(names[i]) + QStringLiteral(" ") + General(v, 2);
    }
    return text;
}

const TFilmGraph* FilmFrame::GraphAt(int x, int y) const
{
    const int beside = Width() / 50;
    const TFilmGraph* hit = nullptr;
    for (const TFilmGraph* g : { &Graph0, &Graph1 })
        if (g->Visible && g->Bounds.adjusted(-beside, 0, beside, 0).contains(x, y))
            hit = g;
    return hit;
}

FilmFrame::ElementKind FilmFrame::ElementAt(int x, int y) const
{
    ElementKind hit = ekNone;
    if (!MeanMode && Calendar.Visible && Calendar.Bounds.contains(x, y))
        hit = ekCalendar;
    const TFilmGraph* g = GraphAt(x, y);
    if (g)
        hit = g == &Graph0 ? ekGraph0 : ekGraph1;
    if (MeanMode)
        return hit;
    if (Graph0.Visible && Graph0.Curve1.Flux->Visible && Graph0.Curve1.Flux->Bounds.contains(x, y))
        hit = ekFlux0;
    if (Graph1.Visible && Graph1.Curve1.Flux->Visible && Graph1.Curve1.Flux->Bounds.contains(x, y))
        hit = ekFlux1;
    if (RadiationBar.Visible && Graph0.Visible && RadiationBar.Bounds.contains(x, y))
        hit = ekBar0;
    if (SecondBar.Visible && Graph1.Visible && SecondBar.Bounds.contains(x, y))
        hit = ekBar1;
    return hit;
}

int FilmFrame::LayerNameAt(int x, int y) const
{
    for (std::size_t i = 0; i < m_layerNameBoxes.size(); ++i)
        if (m_layerNameBoxes[i].contains(x, y))
            return static_cast<int>(i);
    return -1;
}

FilmWholeText FilmFrame::WholeTextAt(int x, int y) const
{
    if (const int layer = LayerNameAt(x, y); layer >= 0 && layer < m_source->LayerCount)
        return FilmWholeText { m_layerNameBoxes[static_cast<std::size_t>(layer)],
            m_source->GetLayer(layer).Name };
    for (const FilmWholeText& t : m_wholeTexts)
        if (t.box.contains(x, y))
            return t;
    return {};
}

FilmInfo FilmFrame::GetInfoAt(int x, int y) const
{
    FilmInfo info;
    const TFilmDataSource& s = *m_source;
    // A layer's label, shortened or not, names the layer in full.
    if (const int layer = LayerNameAt(x, y); layer >= 0 && layer < s.LayerCount) {
        info.title = s.GetLayer(layer).Name;
        return info;
    }
    const bool si = Options.UnitsSI;
    const auto unitOf
        = [&](const TFilmKurve& c) { return FilmCurveUnit(c.Kind, si, c.AltUnit, Options.ReducedUnits); };
    switch (ElementAt(x, y)) {
    case ekNone:
        break;
    case ekCalendar: {
        info.value = FormatDatePattern(
            ShortDateFormatLower(Options.AbsoluteYears) + QStringLiteral(" hh:nn"), s.CurrentDateTime());
        info.title = s.HasConvergenceError() ? ConvergenceText(s) : TranslateText(Calendar.Title);
        break;
    }
    case ekGraph0:
    case ekGraph1: {
        const TFilmGraph& g = ElementAt(x, y) == ekGraph0 ? Graph0 : Graph1;
        int32_t element = 0;
        int32_t layer = 0;
        double centre = 0;
        s.ElementAtPosition(XToDepth(std::clamp(x, Layout.graphLeft, Layout.graphLeft + Layout.graphWidth)),
            si, element, layer, centre);
        info.title = s.GetLayer(layer).Name;
        info.position = General(centre, 3) + QStringLiteral(" ") + LengthUnit();
        // A measured point within 5 pixels.
        const TFilmExtData& ext = g.ExtData;
        for (std::size_t i = 0; i < ext.Channels.size() && i < ext.Points.size(); ++i) {
            const TObxChannel& ch = Connector->Channels[static_cast<std::size_t>(ext.Channels[i])];
            if (ch.Valid && std::abs(ext.Points[i].x() - x) <= ext.Radius
                && std::abs(ext.Points[i].y() - y) <= ext.Radius) {
                info.value = ch.Name + QStringLiteral(": ")
                    + General(FilmValueToIP(ext.Quantity, si, false, ch.Value), 3) + QStringLiteral(" ")
                    + ext.Unit;
                return info;
            }
        }
        // A curve point or a boundary marker within 5 pixels.
        for (const TFilmKurve* c : { &g.Curve1, &g.Curve2 }) {
            if (!c->Visible)
                continue;
            if (c->BoundaryIndex >= 0) {
                const int left = g.Bounds.left();
                const int right = g.Bounds.left() + g.Bounds.width();
                for (int side = 0; side < 2; ++side) {
                    const bool shown = side == 0 ? ShowExtBoundary : ShowIntBoundary;
                    const int edge = side == 0 ? left : right;
                    if (shown && std::abs(x - edge) <= Width() / 50 + 5
                        && std::abs(y - c->BoundaryY[side]) <= 5) {
                        info.value = TranslateText(QStringLiteral("Boundary Cond. "))
                            + TranslateText(FilmCurveName(c->Kind, c->AltUnit)) + QStringLiteral(": ")
                            + General(c->Boundary[side], 3) + QStringLiteral(" ") + unitOf(*c);
                        return info;
                    }
                }
            }
            for (std::size_t k = 0; k < c->Points.size(); ++k) {
                if (std::abs(c->Points[k].x() - x) <= 5 && std::abs(c->Points[k].y() - y) <= 5) {
                    info.value = TranslateText(FilmCurveName(c->Kind, c->AltUnit)) + QStringLiteral(": ")
                        + General(c->Values[k], 3) + QStringLiteral(" ") + unitOf(*c);
                    return info;
                }
            }
        }
        // The layer's mean of curve 1, weighted by the element widths.
        int first = 0;
        for (int i = 0; i < layer; ++i)
            first += s.GetLayer(i).ElementCount;
        const int last = first + s.GetLayer(layer).ElementCount;
        double sum = 0;
        double widths = 0;
        for (int k = first; k < last && k < static_cast<int>(g.Curve1.Values.size()); ++k) {
            const std::size_t u = static_cast<std::size_t>(k);
            const double w
                = u + 1 < s.ElementBounds.size() ? s.ElementBounds[u + 1] - s.ElementBounds[u] : 0.0;
            sum += w * g.Curve1.Values[u];
            widths += w;
        }
        const double mean = widths > 0 ? sum / widths : 0.0;
        info.value = TranslateText(FilmCurveName(g.Curve1.Kind, g.Curve1.AltUnit)) + QStringLiteral(": ")
            + General(mean, 3) + QStringLiteral(" ") + unitOf(g.Curve1) + QStringLiteral(" ")
            + TranslateText(QStringLiteral("(Mean)"));
        break;
    }
    case ekFlux0:
    case ekFlux1: {
        const TFilmFlux& f = ElementAt(x, y) == ekFlux0 ? *Graph0.Curve1.Flux : *Graph1.Curve1.Flux;
        info.title = TranslateText(f.Title);
        for (std::size_t b = 0; b < f.Values.size(); ++b)
            if (f.Positions[b] >= 0 && std::abs(f.Positions[b] - x) <= 4)
                info.value = General(f.Values[b], 3) + QStringLiteral(" ") + f.Unit;
        break;
    }
    case ekBar0:
    case ekBar1: {
        const TFilmBar& b = ElementAt(x, y) == ekBar0 ? RadiationBar : SecondBar;
        info.title = TranslateText(b.Title);
        info.value = General(b.Value, 3) + QStringLiteral(" ") + b.Unit;
        break;
    }
    }
    return info;
}

void FilmFrame::ZoomToRect(const QRect& rect, bool backwards)
{
    if (backwards) {
        RestoreDefaultAxes();
        CanvasResize(Width(), Height());
        return;
    }
    if (rect.width() <= 10 || rect.height() <= 10)
        return;
    const double depthMax = DepthMax();
    const double x1 = std::max(0.0, XToDepth(rect.left()));
    const double x2 = std::min(depthMax, XToDepth(rect.right()));
    if (x2 > x1)
        XAxis.SetRange((x2 - x1) / 5, x2, x1);
    const auto yRange = [&](TFilmGraph& g, TFilmKurve& c, TAxis& axis, int parts) {
        if (!g.Visible || g.Height <= 0 || !g.Bounds.intersects(rect))
            return;
        const TAxis& a = AxisOf(g, c);
        const double span = a.Max - a.Min;
        const double top
            = a.Min + (g.Top + g.Height - std::max(rect.top(), g.Top)) / static_cast<double>(g.Height) * span;
        const double bottom = a.Min
            + (g.Top + g.Height - std::min(rect.bottom(), g.Top + g.Height)) / static_cast<double>(g.Height)
                * span;
        if (top > bottom)
            axis.SetRange((top - bottom) / parts, top, bottom);
    };
    TAxis left0 = Graph0.LeftAxis;
    TAxis left1 = Graph1.LeftAxis;
    TAxis right1 = Graph1.RightAxis;
    yRange(Graph0, Graph0.Curve1, left0, 3);
    yRange(Graph1, Graph1.Curve1, left1, 5);
    yRange(Graph1, Graph1.Curve2, right1, 5);
    Graph0.LeftAxis = left0;
    Graph1.LeftAxis = left1;
    Graph1.RightAxis = right1;
    ShowExtBoundary = !(XAxis.Min > 0);
    ShowIntBoundary = !(XAxis.Max < depthMax - 0.001);
    CanvasResize(Width(), Height());
}

void FilmFrame::PanDepth(int fromX, int toX)
{
    const double shift = XToDepth(fromX) - XToDepth(toX);
    const double min = XAxis.Min + shift;
    const double max = XAxis.Max + shift;
    const double depthMax = DepthMax();
    if (min < 0 || max > depthMax + 1e-9 || !(max > min))
        return;
    XAxis.SetRange((max - min) / 5, max, min);
    ShowExtBoundary = !(XAxis.Min > 0);
    ShowIntBoundary = !(XAxis.Max < depthMax - 0.001);
    CanvasResize(Width(), Height());
}
