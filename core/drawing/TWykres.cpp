// SPDX-License-Identifier: MIT
// Small x/y diagrams drawn through a drawing object: frame, grid, tick labels, titles, curves and legend.
#include "TWykres.h"

#include "NumericText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Number of tick values v = min + i * step with v <= max + slack * step, or 0 when the step is not a
// positive finite number, the range is not finite, or more than TWykres::MaxTicks values would be drawn.
int TickCount(double min, double max, double step, double slack)
{
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(min) || !std::isfinite(max))
        return 0;
    const double last = std::floor((max - min) / step + slack);
    if (!std::isfinite(last) || last < 0 || last >= TWykres::MaxTicks)
        return 0;
    return static_cast<int>(last) + 1;
}

// Label numbers: fixed form in a field of 20, leading blanks removed, decimal point.
QString Fixed(double value, int decimals)
{
    return qstr::FloatToFixedText(value, 20, decimals, true, false);
}

double ScaleOf(double length, double min, double max)
{
    return max > min ? length / (max - min) : 0.0;
}

// The two parts of a label v = m * 10^e of small values: "m 10" and "e", 1 <= |m| < 10; a mantissa rounded
// up to 10 moves to the next decade.
std::pair<QString, QString> ScientificLabel(double v)
{
    int e = static_cast<int>(std::floor(std::log10(std::abs(v))));
    double m = v * std::pow(10.0, -e);
    if (std::abs(m) >= 9.99999999) {
        ++e;
        m = v * std::pow(10.0, -e);
    }
    return { Fixed(m, DecimalsNeeded(m)) + QStringLiteral(" 10"), QString::number(e) };
}

} // namespace

TWykres::TWykres(const QString& title, double left, double top, double width, double height, double yMin,
    double yMax, double yStep, double xMin, double xMax, double xStep, const QString& yTitle,
    const QString& xTitle, Trys_Objekt& drawing)
    : m_rys(drawing)
    , m_left(left)
    , m_top(top)
    , m_width(width)
    , m_height(height)
    , m_yMin(yMin)
    , m_yMax(yMax)
    , m_yStep(yStep)
    , m_yScale(ScaleOf(height, yMin, yMax))
    , m_xMin(xMin)
    , m_xMax(xMax)
    , m_xStep(xStep)
    , m_xScale(ScaleOf(width, xMin, xMax))
    , m_title(title)
    , m_yTitle(yTitle)
    , m_xTitle(xTitle)
    , m_smallValues(std::abs(yMin) <= 0.01 && std::abs(yMax) <= 0.01)
{
}

void TWykres::SetYAxisStyle(bool labels, bool gridLines, bool titleShown, double unusedSize,
    double minYTitleDistance, double labelFont, double labelGap)
{
    m_yLabels = labels;
    m_yGrid = gridLines;
    m_yTitleShown = titleShown;
    if (unusedSize > 0)
        sizes.yAxisExtra = unusedSize;
    if (minYTitleDistance > 0)
        sizes.yTitleMinDistance = minYTitleDistance;
    if (labelFont > 0)
        sizes.yLabelFont = labelFont;
    if (labelGap > 0)
        sizes.yLabelGap = labelGap;
}

void TWykres::SetXAxisStyle(bool labels, bool gridLines, bool titleShown, double axisTitleFont,
    double xTitleDistance, double labelFont, double labelGap)
{
    m_xLabels = labels;
    m_xGrid = gridLines;
    m_xTitleShown = titleShown;
    if (axisTitleFont > 0)
        sizes.axisTitleFont = axisTitleFont;
    if (xTitleDistance > 0)
        sizes.xTitleDistance = xTitleDistance;
    if (labelFont > 0)
        sizes.xLabelFont = labelFont;
    if (labelGap > 0)
        sizes.xLabelGap = labelGap;
}

void TWykres::SetLogarithmicY(bool on, bool secondSwitch)
{
    m_logY = on;
    m_logSecond = secondSwitch;
}

void TWykres::SetLegendPosition(double x, double y)
{
    sizes.legendX = x;
    sizes.legendY = y;
}

int TWykres::AddCurve(
    int kind, const QColor& colour, double width, const QString& legend, double dashLength, double gapLength)
{
    TkurveRys curve;
    curve.kind = kind;
    curve.colour = colour;
    curve.width = width;
    curve.legend = legend;
    curve.penUp = true;
    FillDrawStyleRecord(curve.dash, dashLength, gapLength);
    m_curves.Add(std::move(curve));
    return m_curves.Count() - 1;
}

void TWykres::SetCurvePen(int curve)
{
    const TkurveRys& c = m_curves.At(curve);
    m_rys.SetPenWidth(c.width);
    m_rys.SetPenColor(c.colour);
}

void TWykres::DrawAxes(bool offsetsOnly)
{
    m_rys.SetTransparentText(true);
    m_rys.SetMargins(m_left, m_top);
    if (offsetsOnly)
        return;
    m_rys.SetPen(Qt::SolidLine, Qt::black, sizes.frameWidth);
    m_rys.Frame(0, 0, m_width, m_height);
    m_rys.SetPenWidth(0.02);
    m_yTitleDistance = sizes.yTitleMinDistance;
    if (m_yGrid || m_yLabels)
        DrawYAxis();
    if (m_xGrid || m_xLabels)
        DrawXAxis();
    DrawTitles();
}

void TWykres::DrawYAxis()
{
    if (m_logY)
        m_rys.SetTextAlignment(0, 1);
    else
        m_rys.SetTextAlignment(2, 1);
    const int decimals = DecimalsNeeded(m_yStep);
    const double f = sizes.yLabelFont;
    const double gap = sizes.yLabelGap;
    m_rys.SetFontSize(f);
    double widest = sizes.yTitleMinDistance;
    // 5 % of a step of slack, so that a last value pushed past the maximum by rounding is still drawn.
    const int ticks = TickCount(m_yMin, m_yMax, m_yStep, 0.05);
    for (int i = 0; i < ticks; ++i) {
        const double v = m_yMin + i * m_yStep;
        const double p = m_height - (v - m_yMin) * m_yScale;
        if (m_yGrid)
            m_rys.Line(0, p, m_width, p);
        if (!m_yLabels)
            continue;
        if (m_smallValues) {
            if (std::abs(v) <= 1e-100 || std::abs(v) < 0.5 * m_yStep) {
                m_rys.TextOut(QStringLiteral("0"), -gap, p + f / 2);
            } else {
                const auto [mantissa, exponent] = ScientificLabel(v);
                const double exponentWidth = m_rys.TextWidth(exponent);
                m_rys.TextOut(mantissa, -(exponentWidth + gap), p + f / 2);
                m_rys.TextOut(exponent, -gap, p);
                // The multiplication dot, raised to the middle of the digits, just before "10".
                m_rys.TextOut(
                    QStringLiteral("."), -(m_rys.TextWidth(QStringLiteral("10") + exponent) + gap), p);
            }
        } else if (m_logY) {
            // v is the decade: "10" with v raised after it.
            const QString exponent = Fixed(v, decimals);
            const double exponentWidth = m_rys.TextWidth(exponent);
            const double bothWidth = m_rys.TextWidth(QStringLiteral("10") + exponent);
            m_rys.TextOut(QStringLiteral("10"), -(bothWidth + gap), p + f / 2);
            m_rys.TextOut(exponent, -(exponentWidth + gap) + 0.01, p);
        } else {
            const QString text = Fixed(v, decimals);
            m_rys.TextOut(text, -gap, p + f / 2);
        }
        widest = std::max(widest, YLabelWidth(v, decimals));
    }
    m_yTitleDistance = widest;
}

double TWykres::YLabelWidth(double v, int decimals) const
{
    // As DrawYAxis writes the label, with the label font set.
    const double gap = sizes.yLabelGap;
    if (m_smallValues) {
        if (std::abs(v) <= 1e-100 || std::abs(v) < 0.5 * m_yStep)
            return m_rys.TextWidth(QStringLiteral("0")) + gap;
        const auto [mantissa, exponent] = ScientificLabel(v);
        return m_rys.TextWidth(mantissa) + m_rys.TextWidth(exponent) + gap + 0.1;
    }
    if (m_logY)
        return m_rys.TextWidth(QStringLiteral("10") + Fixed(v, decimals)) + gap;
    return m_rys.TextWidth(Fixed(v, decimals)) + gap;
}

double TWykres::LeftExtent()
{
    // The labels' room, as DrawYAxis finds it, then the title's lines, as DrawTitles sets them.
    double extent = sizes.yTitleMinDistance;
    if (m_yLabels) {
        m_rys.SetFontSize(sizes.yLabelFont);
        const int decimals = DecimalsNeeded(m_yStep);
        const int ticks = TickCount(m_yMin, m_yMax, m_yStep, 0.05);
        for (int i = 0; i < ticks; ++i)
            extent = std::max(extent, YLabelWidth(m_yMin + i * m_yStep, decimals));
    }
    if (!m_yTitle.isEmpty() && m_yTitleShown) {
        m_rys.SetFontSize(sizes.axisTitleFont);
        const double lineStep = 1.05 * std::max(sizes.axisTitleFont, m_rys.TextHeight(QStringLiteral("Xg")));
        extent += double(m_rys.WrapText(m_yTitle, m_height).size()) * lineStep;
    }
    return extent;
}

void TWykres::DrawXAxis()
{
    m_rys.SetTextAlignment(1, 0);
    m_rys.SetFontSize(sizes.xLabelFont);
    const int decimals = DecimalsNeeded(m_xStep);
    const int ticks = TickCount(m_xMin, m_xMax, m_xStep, 0.01);
    for (int i = 0; i < ticks; ++i) {
        const double v = m_xMin + i * m_xStep;
        const double q = (v - m_xMin) * m_xScale;
        if (m_xGrid)
            m_rys.Line(q, 0, q, m_height);
        if (!m_xLabels)
            continue;
        const double label = v - m_xLabelOffset;
        const bool wholeFirst = i == 0 && label == std::trunc(label);
        m_rys.TextOut(Fixed(label, wholeFirst ? 0 : decimals), q, m_height + sizes.xLabelGap);
    }
}

void TWykres::DrawTitles()
{
    if (!m_title.isEmpty() && m_titleShown) {
        m_rys.SetFontSize(sizes.titleFont);
        m_rys.SetTextAlignment(1, 1);
        m_rys.TextOutFormatted(m_title, m_width / 2, -sizes.titleDistance);
    }
    if (!m_xTitle.isEmpty() && m_xTitleShown) {
        m_rys.SetFontSize(sizes.axisTitleFont);
        m_rys.SetTextAlignment(1, 0);
        m_rys.TextOutFormatted(m_xTitle, m_width / 2, m_height + sizes.xTitleDistance);
    }
    if (!m_yTitle.isEmpty() && m_yTitleShown) {
        m_rys.SetFontSize(sizes.axisTitleFont);
        // Upright, with the foot of its letters at the title distance, so that it stays clear of the
        // labels. A title longer than the frame is high would run along the diagram above or below: it is
        // broken at blanks into lines that fit, the first line outermost, as a block of lines turned upright.
        m_rys.SetTextAlignment(1, 2);
        const QStringList lines = m_rys.WrapText(m_yTitle, m_height);
        // Lines apart by the height of the font as the canvas sets it (at least the nominal size).
        const double lineStep = 1.05 * std::max(sizes.axisTitleFont, m_rys.TextHeight(QStringLiteral("Xg")));
        for (qsizetype i = 0; i < lines.size(); ++i)
            m_rys.TextOutRotated(
                lines[i], -(m_yTitleDistance + double(lines.size() - 1 - i) * lineStep), m_height / 2, 90);
    }
}

void TWykres::PlotPoint(int curve, double x, double y)
{
    TkurveRys& c = m_curves.At(curve);
    if (m_logY) {
        // No logarithm for 0 or below: the curve breaks there.
        if (!(y > 0)) {
            c.penUp = true;
            return;
        }
        y = std::log10(y);
    }
    const double X = (x - m_xMin) * m_xScale;
    const double Y = m_height - (y - m_yMin) * m_yScale;
    // Pen and offsets are set for every point, so that curves fed point by point in turn keep their own
    // colour and do not join each other's pieces.
    m_rys.SetMargins(m_left, m_top);
    SetCurvePen(curve);
    if (c.penUp) {
        c.penUp = false;
        if (c.kind == 0 || c.kind == 1)
            m_rys.MoveTo(X, Y);
    } else if (c.kind == 0) {
        m_rys.Line(c.previousX, c.previousY, X, Y);
    } else if (c.kind == 1) {
        m_rys.DrawStyledLine(c.dash, c.previousX, c.previousY, X, Y);
    } else if (c.kind == 2) {
        m_rys.Circle(X, Y, 0.1);
    }
    c.previousX = X;
    c.previousY = Y;
}

void TWykres::DrawCurveLegend()
{
    int n = 0;
    for (int i = 0; i < m_curves.Count(); ++i)
        n += m_curves.At(i).legend.isEmpty() ? 0 : 1;
    if (n == 0)
        return;
    m_rys.SetFontSize(sizes.legendFont);
    double widest = 0;
    for (int i = 0; i < m_curves.Count(); ++i)
        widest = std::max(widest, m_rys.TextWidth(m_curves.At(i).legend));
    m_rys.SetPen(Qt::SolidLine, Qt::white, 0.01);
    m_rys.SetMargins(m_left + sizes.legendX, m_top + sizes.legendY);
    m_legendWidth
        = widest + sizes.sampleLength + sizes.legendLeftInset + sizes.legendRightInset + sizes.sampleGap;
    m_legendHeight
        = sizes.legendTopInset + sizes.legendBottomInset + n * (sizes.legendFont + sizes.legendLineSpacing);
    m_rys.SetBrush(Qt::SolidPattern, Qt::white);
    m_rys.Rectangle(0, 0, m_legendWidth, m_legendHeight);
    m_rys.SetBrushStyle(Qt::NoBrush);
    m_rys.SetTextAlignment(0, 1);
    double y = sizes.legendTopInset + sizes.legendFont / 2;
    const double x0 = sizes.legendLeftInset;
    const double x1 = x0 + sizes.sampleLength;
    for (int i = 0; i < m_curves.Count(); ++i) {
        const TkurveRys& c = m_curves.At(i);
        if (c.legend.isEmpty())
            continue;
        SetCurvePen(i);
        if (c.kind == 0) {
            m_rys.Line(x0, y, x1, y);
        } else if (c.kind == 1) {
            // A pattern of its own, started afresh, so that the curve's pattern is not disturbed.
            TLineDashState sample;
            FillDrawStyleRecord(sample, c.dash.dashLength, c.dash.gapLength);
            m_rys.DrawStyledLine(sample, x0, y, x1, y);
        } else if (c.kind == 2) {
            m_rys.Circle(x1 - 0.1, y, 0.1);
        }
        m_rys.TextOut(c.legend, x1 + sizes.sampleGap, y + sizes.legendFont / 2);
        y += sizes.legendFont + sizes.legendLineSpacing;
    }
}

void TWykres::BreakCurve(int curve)
{
    m_curves.At(curve).penUp = true;
}

void TWykres::ClipToPlot()
{
    m_rys.SetMargins(m_left, m_top);
    m_rys.ClipToRect(0, 0, m_width, m_height);
}

void TWykres::EndClip()
{
    m_rys.ResetClip();
}
