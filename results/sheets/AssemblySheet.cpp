// SPDX-License-Identifier: MIT
// The component assembly sheet.
#include "AssemblySheet.h"

#include "ColorTools.h"
#include "LayerSources.h"
#include "NumericText.h"
#include "SheetGeometry.h"
#include "TBauteil_LSR.h"
#include "TOberflacheUbergang_LSR.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"
#include "VelmPictures.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace sheets {
namespace {

    const QColor kHeatBar = ColorToQColor(0x62B0FF);
    const QColor kMoistureBar = ColorToQColor(0xFBCD8E);
    const QColor kSilver = ColorToQColor(0xC0C0C0);

    constexpr double kBandHeight = 5.0;
    constexpr double kGridTop = 2.5;
    constexpr double kDimensionY = 6.0;
    constexpr double kMonitorRadius = 0.22;
    constexpr double kBarHeight = 0.26;
    constexpr double kCaseLineStep = 0.6; // between the lines of a long case name
    constexpr double kRemarkGap = 0.7; // from the case line to the remarks' first line
    constexpr double kRemarkLineStep = 0.45;
    constexpr double kRemarkIndent = 2.5; // of the remarks' text, right of their label
    constexpr double kBandBelowText = 1.0; // least distance of the band from the last baseline above it, as
    // below a one-line case name

    QString ThicknessText(const TSchicht& layer)
    {
        if (!layer.ThicknessValid)
            return QStringLiteral("?");
        return qstr::FloatToTrimmedText(
            layer.ThicknessValue, 15, 3, true, SystemDecimalSeparator() == QLatin1Char(','))
            .trimmed()
            .left(15);
    }

    QColor MaterialColour(const TSchicht& layer)
    {
        return ColorToQColor(uint32_t(layer.Material.GetLongInt(TDB_Material::fColour)));
    }

    std::vector<double> ElementSizes(const TSchicht& layer)
    {
        std::vector<double> sizes;
        for (int i = 0; i < layer.Elements.Count(); ++i)
            sizes.push_back(layer.Elements.At(i)->Size);
        return sizes;
    }

    void DrawBar(
        Trys_Objekt& d, const QColor& colour, const QImage& picture, double left, double right, double y)
    {
        d.SetBrush(Qt::SolidPattern, colour);
        d.Rectangle(left, y, right - left, kBarHeight);
        d.DrawGraphic(picture, (left + right) / 2, y, kBarHeight);
    }

    constexpr double kLabelBaseline = 5.8; // of the thickness labels, just above the dimension line
    constexpr double kLabelOverhang = 0.5; // how far a moved label may stand beyond the band's ends
    constexpr int kLabelStyle = 3; // the sheet's font below the band
    constexpr int kSmallestLabelStyle = 0; // the smallest the data sheets print (their diagrams' notes)
    constexpr double kLeaderClearance = 0.03; // between a leader's end and its label [cm]
    constexpr double kTurnedLeaderRoom = 0.15; // left below the band by turned labels, for their leaders [cm]

    // A layer's thickness text and the middle of the layer on the band [cm].
    struct BandLabel {
        QString text;
        double middle = 0;
    };

    // The thickness labels between the band and the dimension line. Each stands centred below its layer in
    // the sheet's font, as long as they all fit so with a blank between neighbours. Thin layers side by side
    // would run their labels together: then the labels are moved apart along the line, in their order and
    // as little as the room allows, and each moved label is tied to its layer's middle by a thin leader
    // from the band's lower edge. This keeps one row of upright labels in the sheet's font under the band,
    // where a reader looks for them. Only when they are too wide for the band even so does the font shrink,
    // step by step down to the smallest the data sheets print; beyond that the labels are turned to read
    // upwards, each taking no more of the band's length than a line's height, in the largest of those fonts
    // in which they fit under the band. More than even that holds (some seventy layers) are spaced evenly.
    void DrawThicknessLabels(Trys_Objekt& d, const std::vector<BandLabel>& labels)
    {
        if (labels.empty())
            return;
        const double left = -kLabelOverhang;
        const double right = kBandLength + kLabelOverhang;
        std::vector<double> middles;
        for (const BandLabel& label : labels)
            middles.push_back(label.middle);
        // The leaders run from the band to one height above the highest label's top, where their order
        // along the band is the labels' order, so that none crosses another; from there a leader goes
        // straight down to a lower label's top, above its own label only.
        auto leaders = [&](const std::vector<double>& centres, const std::vector<double>& tops) {
            const double joint = *std::min_element(tops.begin(), tops.end()) - kLeaderClearance;
            if (joint <= kBandHeight)
                return; // no room under the band
            d.SetPen(Qt::SolidLine, Qt::black, 0.01);
            for (std::size_t i = 0; i < centres.size(); ++i) {
                if (std::abs(centres[i] - middles[i]) < 1e-6)
                    continue; // under its layer: it needs none
                d.Line(middles[i], kBandHeight, centres[i], joint);
                if (tops[i] - kLeaderClearance > joint)
                    d.Line(centres[i], joint, centres[i], tops[i] - kLeaderClearance);
            }
        };
        const QString blank = QStringLiteral(" ");
        for (const bool turned : { false, true }) {
            for (int style = kLabelStyle; style >= kSmallestLabelStyle; --style) {
                d.SetFontStyle(style, false);
                // Along the band a label takes its width, turned its line's height.
                std::vector<double> along, lengths;
                for (const BandLabel& label : labels) {
                    along.push_back(turned ? d.TextHeight(label.text) : d.TextWidth(label.text));
                    lengths.push_back(d.TextWidth(label.text));
                }
                // Nothing smaller is tried after the turned labels in the smallest font.
                const bool last = turned && style == kSmallestLabelStyle;
                // Turned, a label reaches up towards the band: it leaves room for a leader below the band.
                if (turned && !last
                    && *std::max_element(lengths.begin(), lengths.end())
                        > kLabelBaseline - kBandHeight - kTurnedLeaderRoom)
                    continue;
                std::vector<double> centres = SpreadLabels(middles, along, d.TextWidth(blank), left, right);
                if (centres.empty() && !last)
                    continue;
                if (centres.empty()) {
                    for (std::size_t i = 0; i < labels.size(); ++i)
                        centres.push_back(left + (right - left) * (double(i) + 0.5) / double(labels.size()));
                }
                std::vector<double> tops;
                if (turned) {
                    d.SetTextAlignment(0, 0);
                    for (std::size_t i = 0; i < labels.size(); ++i) {
                        // Turned a quarter to the left, the text's top lies to the left of its direction: its
                        // line stands from x to x + its height, its lower end on the baseline.
                        d.TextOutRotated(labels[i].text, centres[i] - along[i] / 2, kLabelBaseline, 90);
                        tops.push_back(kLabelBaseline - lengths[i]);
                    }
                    d.SetTextAlignment(1, 1);
                } else {
                    for (std::size_t i = 0; i < labels.size(); ++i) {
                        d.TextOut(labels[i].text, centres[i], kLabelBaseline);
                        tops.push_back(kLabelBaseline - d.TextHeight(labels[i].text));
                    }
                }
                leaders(centres, tops);
                d.SetFontStyle(kLabelStyle, false);
                return;
            }
        }
    }

} // namespace
} // namespace sheets

void DrawAssemblySheet(
    TBauteil_LSR& component, const QString& caseName, Trys_Objekt& d, const QString& caseRemark)
{
    using namespace sheets;
    // 1. Line styles, offsets, title.
    TLineDashState s1, s2;
    FillDrawStyleRecord(s1, 0.35, 0.15);
    FillDrawStyleRecord(s2, 0.1, 0.05);
    d.SetOffsetX(2.5);
    d.SetOffsetY(2.5);
    d.SetFontStyle(5, false);
    d.TextOut(TranslateText(QStringLiteral("Component Assembly")), 0, 0);
    // 2. Case line.
    double y1 = d.Y();
    d.NewLine(1.5, 1.5, y1);
    d.SetFontStyle(5, false);
    d.SetTextAlignment(0, 1);
    // A long name goes on in further lines rather than off the paper.
    double last = y1;
    const QStringList caseLines
        = d.WrapText(TranslateText(QStringLiteral("Case: ")) + TranslateText(caseName), kBandLength);
    for (qsizetype i = 0; i < caseLines.size(); ++i) {
        last = y1 + double(i) * kCaseLineStep;
        d.TextOut(caseLines[i], 0, last);
    }
    // The case's remarks below its name, wrapped within the band's width.
    if (!caseRemark.trimmed().isEmpty()) {
        d.SetFontStyle(3, false);
        last += kRemarkGap;
        d.TextOut(TranslateText(QStringLiteral("Remarks")) + QLatin1Char(':'), 0, last);
        const double x = kRemarkIndent;
        const QStringList paragraphs = caseRemark.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
        bool first = true;
        for (const QString& paragraph : paragraphs) {
            for (const QString& line : d.WrapText(paragraph.trimmed(), kBandLength - x)) {
                if (line.isEmpty())
                    continue;
                if (!first)
                    last += kRemarkLineStep;
                first = false;
                d.TextOut(line, x, last);
            }
        }
    }
    // 3. The band's coordinates start at 3.5 past the case line's y (from the top of the page), or further
    // down below the lines of a long name and the remarks, clear of the surface names above the band.
    d.SetOffsetY(std::max(y1 + 3.5, d.OffsetY() + last + kBandBelowText));
    d.SetTextAlignment(1, 1);
    d.SetFontStyle(3, false);
    // 4. Dimension line and the sd lines.
    d.SetPen(Qt::SolidLine, Qt::black, 0.02);
    d.Line(0, kDimensionY, kBandLength, kDimensionY);
    if (component.ExteriorCoating)
        d.DrawStyledLine(s2, -0.1, 0, -0.1, kBandHeight);
    if (component.InteriorCoating)
        d.DrawStyledLine(s2, kBandLength + 0.1, 0, kBandLength + 0.1, kBandHeight);
    // 5.
    const int layerCount = component.Layers.Count();
    if (layerCount == 0)
        return;
    // 6. Scale; sources placed on their elements (the run's source data stay as they are).
    const double s = AssemblyScale(component.TotalThickness);
    QString ignored;
    BuildSourceData(component.Layers, false, ignored);
    // 7. Layers on the band.
    double p = 0;
    std::vector<BandLabel> labels;
    for (int i = 0; i < layerCount; ++i) {
        const TSchicht& layer = *component.Layer(i);
        const double w = layer.ThicknessValue;
        const QColor colour = MaterialColour(layer);
        d.SetBrush(Qt::SolidPattern, colour);
        d.SetPen(Qt::SolidLine, colour, 0.025);
        d.Rectangle(p * s, 0, w * s, kBandHeight);
        d.SetBrushStyle(Qt::NoBrush);
        d.SetPen(Qt::SolidLine, Qt::black, 0.01);
        if (component.GridValid)
            for (double q : LayerGridLines(p, ElementSizes(layer), i == 0))
                d.Line(q * s, kGridTop, q * s, kBandHeight);
        d.SetPenWidth(0.03);
        d.Line(p * s, 0, p * s, kBandHeight);
        d.SetPenWidth(0.02);
        d.Line(p * s, 5.8, p * s, 6.2);
        d.SetBrush(Qt::SolidPattern, Qt::white);
        d.Circle(p * s, kDimensionY, 0.07);
        d.SetBrushStyle(Qt::NoBrush);
        labels.push_back({ ThicknessText(layer), p * s + w * s / 2 });
        p += w;
    }
    DrawThicknessLabels(d, labels);
    d.SetPen(Qt::SolidLine, Qt::black, 0.02);
    // 8. Right end.
    d.TextOut(
        TranslateText(QStringLiteral("Thickness %s"))
            .replace(QStringLiteral("%s"), QStringLiteral("[") + QuantityUnitText(0) + QStringLiteral("]")),
        8.35, 6.6);
    d.Line(kBandLength, 5.8, kBandLength, 6.2);
    d.SetBrush(Qt::SolidPattern, Qt::white);
    d.Circle(kBandLength, kDimensionY, 0.07);
    d.SetBrushStyle(Qt::NoBrush);
    d.SetPen(Qt::SolidLine, Qt::black, 0.03);
    d.Line(kBandLength, 0, kBandLength, kBandHeight);
    d.DrawStyledLine(s1, 0, 0, kBandLength, 0);
    if (component.GridValid)
        d.DrawStyledLine(s1, 0, kGridTop, kBandLength, kGridTop);
    d.DrawStyledLine(s1, 0, kBandHeight, kBandLength, kBandHeight);
    // 9. Surfaces.
    d.SetTextAlignment(0, 1);
    d.TextOut(TranslateText(QStringLiteral("Exterior")), 0, -0.15);
    d.SetTextAlignment(2, 1);
    d.TextOut(TranslateText(QStringLiteral("Interior")), kBandLength, -0.15);
    d.SetTextAlignment(0, 1);
    d.SetFontSize(0.3);
    // 10. Monitor legend.
    const double ym = SurfaceMonitorY(component.SourceCount > 0);
    if (component.MonitorPointCount > 0) {
        d.SetBrushStyle(Qt::NoBrush);
        d.Circle(kBandLength, ym, kMonitorRadius);
        d.Circle(0, ym, kMonitorRadius);
        d.Circle(0.42, 7.0, kMonitorRadius);
        d.TextOut(MonitorLegendText(TranslateText(QStringLiteral("- Monitor positions"))), 1.0, 7.15);
    }
    // 11. Source legend.
    if (component.SourceCount > 0) {
        d.SetPen(Qt::SolidLine, kSilver, 0.02);
        d.SetBrushStyle(Qt::NoBrush);
        d.SetBrush(Qt::SolidPattern, kHeatBar);
        d.Rectangle(0, 7.67, 0.28, kBarHeight);
        d.DrawGraphic(VelmPictures::HeatSource(), 0.14, 7.67, kBarHeight);
        d.SetBrush(Qt::SolidPattern, Qt::white);
        d.TextOut(QStringLiteral("/"), 0.32, 7.95);
        d.SetBrush(Qt::SolidPattern, kMoistureBar);
        d.Rectangle(0.44, 7.67, 0.28, kBarHeight);
        d.DrawGraphic(VelmPictures::MoistureSource(), 0.59, 7.67, kBarHeight);
        d.SetBrushStyle(Qt::NoBrush);
        d.TextOut(
            QStringLiteral(" - ") + TranslateText(QStringLiteral("Heat/Moisture Source/Sink positions")), 1.0,
            7.95);
        double y = d.Y();
        d.NewLine(0.5, 0.5, y);
        d.SetY(y);
    }
    // 12. Material list.
    double y = kDimensionY;
    d.SetY(y); // the text position continues from the dimension line
    d.NewLine(3.5, 3.5, y);
    d.SetFontStyle(3, true);
    d.TextOut(ColonCaption(TranslateText(QStringLiteral("Materials :"))), 0, y);
    d.NewLine(0.5, 0.5, y);
    d.SetPen(Qt::SolidLine, Qt::black, 0.025);
    d.SetFontStyle(3, false);
    // 13. Row height and swatch.
    const double h = AssemblyRowHeight(d.Papier().UsableHeight(), y, d.OffsetY(), component.ExteriorCoating,
        component.InteriorCoating, layerCount);
    const double g = 2 * h / 3;
    // 14. One row per layer, with the layer's marks on the band.
    p = 0;
    for (int i = 0; i < layerCount; ++i) {
        const TSchicht& layer = *component.Layer(i);
        const double w = layer.ThicknessValue;
        y += h;
        d.SetPen(Qt::SolidLine, Qt::black, 0.03);
        d.SetBrush(Qt::SolidPattern, MaterialColour(layer));
        d.Rectangle(0, y - g, 2.0, g);
        d.SetBrushStyle(Qt::NoBrush);
        {
            // A name wider than its box goes on over further lines centred on the swatch, in a smaller font
            // only where they would not fit the row pitch h: lines centred on one swatch take at most the
            // room from half a pitch above to half a pitch below its middle and so never reach the next
            // row's. A name on one line keeps the sheet's font.
            const FittedText name
                = FitTextInBox(d, QStringLiteral("- ") + layer.Material.DisplayName(), 13, h, 3, 1);
            const double first = y - g / 2 + 0.11 - (double(name.lines.size()) - 1) * name.lineHeight / 2;
            for (qsizetype k = 0; k < name.lines.size(); ++k)
                d.DrawTextInBox(name.lines[k], 2.2, first + double(k) * name.lineHeight, 2.2, y - g, 13, g);
            d.SetFontStyle(3, false);
        }
        d.SetTextAlignment(2, 1);
        const QString thickness = layer.ThicknessValid
            ? (ThicknessText(layer) + QLatin1Char(' ') + QuantityUnitText(0)).left(15)
            : QStringLiteral("?");
        d.TextOut(thickness, kBandLength, y - g / 2 + 0.11);
        d.SetTextAlignment(0, 1);
        if (component.GridValid) {
            // Monitor positions at the middle of their elements.
            double q = p;
            for (int e = 0; e < layer.Elements.Count(); ++e) {
                const TunterteilungEl& element = *layer.Elements.At(e);
                const double before = q;
                q += (i == 0 && e == 0) ? element.Size / 2 : element.Size;
                if (element.GetBoolean(TunterteilungEl::fHasMonitorPosition)) {
                    d.SetPen(Qt::SolidLine, Qt::black, 0.03);
                    d.Circle((before + q) / 2 * s, ym, kMonitorRadius);
                    d.SetPenWidth(0.025);
                }
            }
            // Source bars, cut to the layer.
            d.SetPen(Qt::SolidLine, kSilver, 0.02);
            for (int k = 0; k < layer.Sources.Count(); ++k) {
                const TSource& source = *layer.Sources.At(k);
                const TunterteilungEl* first = layer.Elements.At(source.FirstElementInLayer);
                const TunterteilungEl* last = layer.Elements.At(source.LastElementInLayer);
                if (!first || !last)
                    continue; // not placed: the check failed
                const BarExtent bar
                    = SourceBarExtent(p, w, first->Centre, first->Size, last->Centre, last->Size);
                const double left = bar.left * s, right = bar.right * s;
                const int kind = source.Kind();
                // An air-change source acts on heat and moisture: both bars.
                if (kind == 0 || kind == 2)
                    DrawBar(d, kHeatBar, VelmPictures::HeatSource(), left, right, kHeatBarY);
                if (kind == 1 || kind == 2)
                    DrawBar(d, kMoistureBar, VelmPictures::MoistureSource(), left, right, kMoistureBarY);
            }
            d.SetBrushStyle(Qt::NoBrush);
        }
        p += w;
    }
    // 15. Surface sd values.
    d.SetBrush(Qt::SolidPattern, Qt::white);
    d.SetBrushStyle(Qt::NoBrush);
    y += h;
    const QString sdUnit = QStringLiteral("[") + QuantityUnitText(9) + QStringLiteral("]: ");
    if (component.ExteriorCoating) {
        d.TextOut(TranslateText(QStringLiteral("Sd-Value Ext. %s")).replace(QStringLiteral("%s"), sdUnit)
                + component.Surface.GetString(TOberflacheUbergang_LSR::fSdExt),
            0, y);
        y += 0.5;
    }
    if (component.InteriorCoating) {
        d.TextOut(TranslateText(QStringLiteral("Sd-Value Int. %s")).replace(QStringLiteral("%s"), sdUnit)
                + component.Surface.GetString(TOberflacheUbergang_LSR::fSdInt),
            0, y);
        y += 0.5;
    }
    if (component.ExteriorCoating || component.InteriorCoating)
        y += 0.2;
    // 16. Totals at 80 % relative humidity.
    const ComponentTotalsTexts totals = ComponentTotalsText(component, 0.8);
    d.TextOut(
        TranslateText(QStringLiteral("Total Thickness")) + QStringLiteral(": ") + totals.thickness, 0, y);
    y += 0.5;
    d.TextOut(TranslateText(QStringLiteral("R-Value")) + QStringLiteral(": ") + totals.resistance, 0, y);
    y += 0.5;
    d.TextOut(TranslateText(QStringLiteral("U-Value")) + QStringLiteral(": ") + totals.uValue, 0, y);
    d.SetY(y);
    d.NewLine(0, 0, y);
}
