// SPDX-License-Identifier: MIT
// The material data sheet.
#include "MaterialSheet.h"

#include "ColorTools.h"
#include "MaterialDescriptors.h"
#include "TDB_Material.h"
#include "TSchicht.h"
#include "TTabelaRys.h"
#include "TWykres.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <algorithm>
#include <cmath>

namespace sheets {

GenerationFlags MaterialGenerationFlags(const TDB_Material& m)
{
    GenerationFlags f;
    f.f1 = m.GetBoolean(TDB_Material::fGenerateStorage);
    f.f2 = m.GetBoolean(TDB_Material::fGenerateSuction);
    f.f3 = m.GetBoolean(TDB_Material::fGenerateRedistribution);
    f.f4 = m.GetBoolean(TDB_Material::fGenerateConductivityMoisture);
    f.f6 = m.GetBoolean(TDB_Material::fGenerateConductivityTemperature);
    return f;
}

namespace {

    constexpr double kTitleBoxWidth = 17; // [cm]
    constexpr double kTitleBoxHeight = 2; // [cm]
    // The parameter table starts 1 cm below the title's top, so the title keeps within that.
    constexpr double kTitleRoom = 1; // [cm]

    // The sheet's title in its box (0, y, 17, 2), top-aligned at (0, y). A title wider than the box (a long
    // material name) goes on over a second line; the font shrinks (down to the table's font) only when the
    // lines would reach the parameter table 1 cm below. Each line stays clipped to the box.
    void DrawTitleInBox(Trys_Objekt& d, const QString& title, double y)
    {
        const FittedText fitted = FitTextInBox(d, title, kTitleBoxWidth, kTitleRoom, 4, 2);
        for (qsizetype i = 0; i < fitted.lines.size(); ++i)
            d.DrawTextInBox(
                fitted.lines[i], 0, y + double(i) * fitted.lineHeight, 0, y, kTitleBoxWidth, kTitleBoxHeight);
    }

    constexpr double kDiagramWidth = 6.8;
    constexpr double kDiagramHeight = 4.5;
    constexpr double kLeftColumn = 3.85;
    constexpr double kRightColumn = 12.7;
    constexpr double kCurveWidth = 0.07;
    constexpr double kDash = 0.25;
    constexpr double kGap = 0.15;

    // A y range the diagram can scale: a range that is empty, reversed or not finite, or a step not above
    // 0, gives the fallback (an empty or one-point function has no axis suggestion).
    AxisRange Usable(double start, double end, double step, const AxisRange& fallback)
    {
        if (std::isfinite(start) && std::isfinite(end) && std::isfinite(step) && end > start && step > 0)
            return { start, end, step };
        return fallback;
    }

    AxisRange FunctionYRange(const TFunctionCalcData& data, const AxisRange& fallback)
    {
        return Usable(data.AxisStart, data.AxisEnd, data.AxisStep, fallback);
    }

    // A logarithmic axis labelled at whole powers of ten. A range within a decade (a nearly constant
    // function) would be labelled "10" with exponents of several decimals, labels so wide that they and
    // the axis title run into the diagram to the left.
    AxisRange WholeDecades(const AxisRange& decades)
    {
        const double start = std::floor(decades.start + 1e-9);
        double end = std::ceil(decades.end - 1e-9);
        if (end <= start)
            end = start + 1;
        if (start == decades.start && end == decades.end && decades.step == std::round(decades.step))
            return decades;
        return { start, end, std::max(1.0, std::round((end - start) / 5)) };
    }

    // The common set-up: no title, the long y name as y title at least 1.1 from the frame.
    void Prepare(TWykres& w)
    {
        w.SetTitleShown(false);
        w.SetYAxisStyle(true, true, true, 0, 1.1, 0, 0);
    }

    // "not defined" texts inside a frame: white brush, opaque text, font style 0, centred.
    void FrameNote(Trys_Objekt& d, const TWykres& w, const QString& text, double x, double y, int vertical)
    {
        d.SetMargins(w.Left(), w.Top());
        d.SetBrush(Qt::SolidPattern, Qt::white);
        d.SetTransparentText(false);
        d.SetFontStyle(0, false);
        d.SetTextAlignment(1, vertical);
        d.TextOut(text, x, y);
        d.SetTransparentText(true);
        d.SetBrushStyle(Qt::NoBrush);
        d.SetTextAlignment(0, 0);
    }

    // Diagrams A and B: a moisture-dependent function over the normalised water content, without x
    // labels and x title (diagram C below carries them).
    void DrawUpperDiagram(Trys_Objekt& d, const TDB_Material& m, int function, double left, double top,
        bool logarithmic, uint32_t colour)
    {
        const TFunctionInfo info = GetFunctionInfo(function);
        const TFunctionCalcData& data = m.CalcTables[function];
        AxisRange y = logarithmic ? FunctionYRange(data, { 0, 4, 1 }) : FunctionYRange(data, { 0, 1, 0.2 });
        if (logarithmic)
            y = WholeDecades(y);
        TWykres w(QString(), left, top, kDiagramWidth, kDiagramHeight, y.start, y.end, y.step, 0, 1, 0.2,
            info.YLong, info.XLong, d);
        Prepare(w);
        w.SetXAxisStyle(false, true, false, 0, 0, 0, 0);
        w.SetLogarithmicY(logarithmic, false);
        const int c = w.AddCurve(0, ColorToQColor(colour), kCurveWidth, QString(), 0, 0);
        w.DrawAxes(false);
        // Diagram A shows x / w_max; B's x is stored normalised already.
        const double xScale = !logarithmic && m.WaterContentLimit > 0 ? 1 / m.WaterContentLimit : 1;
        w.ClipToPlot();
        for (const TXYR& p : data.Points)
            w.PlotPoint(c, p.x * xScale, p.y);
        w.EndClip();
        // An empty diagram says so rather than leaving a bare frame; A needs two points for a line.
        if (logarithmic ? data.Points.empty() : data.Points.size() < 2)
            FrameNote(d, w, TranslateText(QStringLiteral("not defined")), 3.4, 2.05, 1);
    }

    void DrawDiagramC(Trys_Objekt& d, const TDB_Material& m, double top)
    {
        const TFunctionCalcData& suction = m.CalcTables[kFunctionLiquidSuction];
        const TFunctionCalcData& redistribution = m.CalcTables[kFunctionLiquidRedistribution];
        const LogAxis axis = DiagramCAxis(
            std::max(suction.YMax, redistribution.YMax), std::min(suction.YMin, redistribution.YMin));
        const TFunctionInfo info = GetFunctionInfo(kFunctionLiquidSuction);
        // The points stand at x / w_max: the x title says so, before its unit, where a loose "W/Wmax"
        // inside the frame would be written over the curves.
        QString xTitle = info.XLong;
        const qsizetype unit = xTitle.lastIndexOf(QStringLiteral(" ["));
        xTitle.insert(unit >= 0 ? unit : xTitle.size(), QStringLiteral(" W/Wmax"));
        TWykres w(QString(), kLeftColumn, top, kDiagramWidth, kDiagramHeight, axis.axis.start, axis.axis.end,
            axis.axis.step, 0, 1, 0.2, info.YLong, xTitle, d);
        Prepare(w);
        w.SetXAxisStyle(true, true, true, 0, 0.55, 0, 0);
        w.SetLogarithmicY(true, false);
        const QColor navy = ColorToQColor(0x800000);
        const int c1 = w.AddCurve(0, navy, kCurveWidth, TranslateText(QStringLiteral("Suction")), 0, 0);
        const int c2
            = w.AddCurve(1, navy, kCurveWidth, TranslateText(QStringLiteral("Redist.")), kDash, kGap);
        w.DrawAxes(false);
        const double xScale = m.WaterContentLimit > 0 ? 1 / m.WaterContentLimit : 1;
        w.ClipToPlot();
        for (const TXYR& p : suction.Points)
            w.PlotPoint(c1, p.x * xScale, p.y);
        for (const TXYR& p : redistribution.Points)
            w.PlotPoint(c2, p.x * xScale, p.y);
        w.EndClip();
        if (suction.Points.size() < 2)
            FrameNote(d, w, TranslateText(QStringLiteral("Suction not defined")), 3.4, 2.05, 1);
        if (redistribution.Points.size() < 2)
            FrameNote(d, w, TranslateText(QStringLiteral("Redistribution not defined")), 3.4, 2.45, 0);
        w.DrawCurveLegend();
    }

    // The x of a zoomed point: relative humidity 0.95 to 1.0 spread over the whole frame width.
    double ZoomX(const TWykres& w, double xMin, double phi)
    {
        return xMin + (phi - 0.95) * 20 * (w.Width() / w.XScale());
    }

    void DrawDiagramD(Trys_Objekt& d, const TDB_Material& m, double top)
    {
        const TFunctionCalcData& data = m.CalcTables[kFunctionMoistureStorage];
        const MaterialParameterInfo porosityInfo = GetMaterialParameterInfo(2);
        double porosity = 0;
        const bool porosityValid
            = CheckQuantityText(porosityInfo.Quantity, m.GetString(porosityInfo.Field), porosity);
        const bool approximation = data.Points.size() < 2 && porosityValid;
        const MoistureApproximation approx(m.WaterContentLimit);
        AxisRange x { 0, 1, 0.2 };
        AxisRange y = FunctionYRange(data, { 0, 1, 0.2 });
        uint32_t colour = 0x008000;
        if (approximation) {
            colour = 0x00FF00;
            const double yMax = ApproximationYMaximum(approx.W(1.0));
            y = { 0, yMax, yMax / 5 };
            x = { 0.5, 1.0, 0.1 };
        }
        const TFunctionInfo info = GetFunctionInfo(kFunctionMoistureStorage);
        TWykres w(QString(), kRightColumn, top, kDiagramWidth, kDiagramHeight, y.start, y.end, y.step,
            x.start, x.end, x.step, info.YLong, info.XLong, d);
        Prepare(w);
        w.SetXAxisStyle(true, true, true, 0, 0.9, 0, 0);
        w.sizes.legendTopInset = 0.6;
        // The approximation lines are drawn in the curve colour, as their legend shows them.
        const QColor pen = ColorToQColor(colour);
        const QString range = QString::number(x.start, 'f', 1) + QStringLiteral("  -  1.0");
        const int c1 = w.AddCurve(0, pen, kCurveWidth, TranslateFormat(QStringLiteral("%s RH"), range), 0, 0);
        const int c2 = w.AddCurve(1, pen, kCurveWidth,
            TranslateFormat(QStringLiteral("%s RH"), QStringLiteral("0.95 - 1.0")), kDash, kGap);
        w.DrawAxes(false);
        // Zoom labels under the x labels, for the dashed curve.
        d.SetFontSize(w.sizes.xLabelFont);
        d.SetTextAlignment(1, 1);
        static const char* const zoomLabels[] = { "0.95", "0.96", "0.97", "0.98", "0.99", "1.0" };
        for (int i = 0; i < 6; ++i)
            d.TextOut(QString::fromLatin1(zoomLabels[i]), i * kDiagramWidth / 5, 5.3);
        d.SetTextAlignment(0, 0);
        w.ClipToPlot();
        if (approximation) {
            for (double phi : ApproximationSteps())
                w.PlotPoint(c1, phi, approx.W(phi));
            for (double phi : ApproximationZoomSteps())
                w.PlotPoint(c2, ZoomX(w, x.start, phi), approx.W(phi));
        } else {
            const std::vector<TXYR>& points = data.Points;
            for (const TXYR& p : points)
                w.PlotPoint(c1, p.x, p.y);
            bool first = true;
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (points[i].x < 0.95)
                    continue;
                if (first && i > 0 && points[i].x > points[i - 1].x) {
                    const TXYR& a = points[i - 1];
                    const TXYR& b = points[i];
                    const double at = a.y + (b.y - a.y) * (0.95 - a.x) / (b.x - a.x);
                    w.PlotPoint(c2, ZoomX(w, x.start, 0.95), at);
                }
                first = false;
                w.PlotPoint(c2, ZoomX(w, x.start, points[i].x), points[i].y);
            }
        }
        w.EndClip();
        if (data.Points.size() < 2 && !porosityValid)
            FrameNote(d, w, TranslateText(QStringLiteral("not defined")), 3.4, 2.05, 1);
        w.DrawCurveLegend();
        d.SetMargins(w.Left() + w.sizes.legendX, w.Top() + w.sizes.legendY);
        d.SetTextAlignment(0, 1);
        d.TextOut(TranslateText(QStringLiteral("Moisture Range:")), 0, 0.4);
        d.SetTextAlignment(0, 0);
    }

    // Diagrams E and F: a temperature-dependent function.
    void DrawTemperatureDiagram(
        Trys_Objekt& d, const TDB_Material& m, int function, double left, double top, uint32_t colour)
    {
        const TFunctionCalcData& data = m.CalcTables[function];
        double xMin = 0, xMax = 0;
        if (!data.Points.empty()) {
            xMin = xMax = data.Points.front().x;
            for (const TXYR& p : data.Points) {
                xMin = std::min(xMin, p.x);
                xMax = std::max(xMax, p.x);
            }
        }
        AxisRange x = NiceTemperatureRange(xMin, xMax);
        if (!IsSIUnits())
            x.step = 20;
        const AxisRange y = FunctionYRange(data, { 0, 1, 0.2 });
        const TFunctionInfo info = GetFunctionInfo(function);
        TWykres w(QString(), left, top, kDiagramWidth, kDiagramHeight, y.start, y.end, y.step, x.start, x.end,
            x.step, info.YLong, info.XLong, d);
        Prepare(w);
        w.SetXAxisStyle(true, true, true, 0, 0.55, 0, 0);
        const int c = w.AddCurve(0, ColorToQColor(colour), kCurveWidth, QString(), 0, 0);
        w.DrawAxes(false);
        w.ClipToPlot();
        for (const TXYR& p : data.Points)
            w.PlotPoint(c, std::clamp(p.x, x.start, x.end), p.y);
        w.EndClip();
        if (data.Points.size() < 2)
            FrameNote(d, w, TranslateText(QStringLiteral("not defined")), 3.4, 2.05, 1);
    }

} // namespace
} // namespace sheets

void MaterialParameterRow(
    TTabelaRys& table, const TDB_Material& material, int parameter, std::size_t enthalpyPoints)
{
    const MaterialParameterInfo info = GetMaterialParameterInfo(parameter);
    table.NewRow();
    table.CellText(0, info.LongName, 0, true);
    table.CellText(1, QStringLiteral("[") + QuantityUnitText(info.Quantity) + QStringLiteral("]"), 1, false);
    const QString value
        = parameter == 3 && enthalpyPoints > 1 ? QStringLiteral("---") : material.GetString(info.Field);
    table.CellText(2, value, 1, false);
    table.RowLine();
}

void DrawMaterialSheet(const TSchicht& layer, Trys_Objekt& d)
{
    DrawMaterialSheet(layer.Material, d);
}

void DrawMaterialSheet(const TDB_Material& material, Trys_Objekt& d)
{
    using namespace sheets;
    // The check and the numeric tables on a copy: the layer's material keeps its own state. The
    // tables for the diagrams are the plain ones, not extended to the ends of their ranges.
    TDB_Material m;
    material.KopiujNaP(m);
    const bool valid = m.Validate(false, false, false);
    const QString message = m.ErrorText;
    m.PrepareCalcData();

    // 1. Offsets and flags.
    d.SetMargins(2.5, 2.0);
    d.SetTextAlignment(0, 0);
    const GenerationFlags flags = MaterialGenerationFlags(m);

    // 2. Title box.
    const QString title
        = ColonCaption(TranslateText(QStringLiteral("Material :"))) + QLatin1Char(' ') + m.DisplayName();
    d.SetFontStyle(4, false);
    double y = d.Y();
    DrawTitleInBox(d, title, y);

    // 3.-5. The parameter table.
    d.NewLine(1, 1, y);
    {
        TTabelaRys table(TranslateText(QStringLiteral("Checking Input Data")), 0, y, 0.8, 0.65, d);
        table.AddColumn(TranslateText(QStringLiteral("Property")), 11, 0.2, 0.8);
        table.AddColumn(TranslateText(QStringLiteral("Unit")), 3, 0.2, 0.8);
        table.AddColumn(TranslateText(QStringLiteral("Value")), 3, 0.2, 0.8);
        table.BeginTable(11, 0);
        const std::size_t enthalpyPoints = m.CalcTables[kFunctionEnthalpyTemperature].Points.size();
        for (int row = 1; row <= 10; ++row)
            if (MaterialRowVisible(row, flags))
                MaterialParameterRow(table, m, row, enthalpyPoints);
        if (!m.GetString(TDB_Material::fDesignConductivity).trimmed().isEmpty())
            MaterialParameterRow(table, m, 11, enthalpyPoints);
    }
    y = d.Y();

    // 6. A material that failed its check: the message instead of the diagrams.
    if (!valid) {
        d.NewLine(0.8, 0.8, y);
        d.SetTextAlignment(0, 1);
        d.TextOutLines(message, 0, y, 0.5);
        d.SetTextAlignment(0, 0);
        return;
    }

    // 7. The diagrams, three rows of two.
    d.NewLine(0.6, 0.6, y);
    const double offsetX = d.OffsetX();
    const double offsetY = d.OffsetY();
    double top = y + offsetY;
    DrawUpperDiagram(d, m, kFunctionConductivityMoisture, kLeftColumn, top, false, 0x0000FF);
    DrawUpperDiagram(d, m, kFunctionDiffusionResistance, kRightColumn, top, true, 0x800080);
    top += kDiagramHeight + 0.6;
    DrawDiagramC(d, m, top);
    DrawDiagramD(d, m, top);
    top += kDiagramHeight + 0.9 + 0.6;
    DrawTemperatureDiagram(d, m, kFunctionConductivityTemperature, kLeftColumn, top, 0x0080FF);
    if (m.CalcTables[kFunctionEnthalpyTemperature].Points.size() >= 2)
        DrawTemperatureDiagram(d, m, kFunctionEnthalpyTemperature, kRightColumn, top, 0x00FFFF);
    d.SetMargins(offsetX, offsetY);
    d.SetY(top + kDiagramHeight + 1.5 - offsetY);
}
