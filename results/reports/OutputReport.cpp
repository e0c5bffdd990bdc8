// SPDX-License-Identifier: MIT
// The input data summary of a case drawn on a drawing object.
#include "OutputReport.h"

#include "AssemblySheet.h"
#include "ClimateFileType.h"
#include "ClimateSummary.h"
#include "DatabaseServices.h"
#include "GraphPages.h"
#include "LayerSources.h"
#include "MaterialSheet.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TGrafika_TypLS.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"

namespace {

// The parts of the output list by their id.
enum OutputPart : int {
    ProjectData = 1,
    ComponentAssembly = 2,
    MaterialData = 3,
    BoundaryConditions = 4,
    SourcesSinks = 5,
    LastCalculation = 6,
    ResultGraphs = 7,
};

// A page of this report begins: a fresh page (when the current one holds anything), the margins, the
// title in style 5 and the text position one centimetre down.
void PageStart(Trys_Objekt& drawing, const QString& title)
{
    drawing.NewPage();
    drawing.SetMargins(2.5, 2.0);
    drawing.SetTextAlignment(0, 1);
    drawing.SetFontStyle(5, false);
    double y = drawing.Y();
    drawing.NewLine(1, 6, y);
    drawing.TextOut(title, 0, y);
}

// Label column right-aligned at 4.5 cm, values 0.5 cm right of it, one line each 0.5 cm. A label wider than
// the column moves the column (and the values with it) right, so that no label starts left of the margin.
void DrawLinePairs(Trys_Objekt& drawing, const QStringList& labels, const QStringList& values)
{
    constexpr double kLabelRight = 4.5; // [cm]
    constexpr double kValueGap = 0.5; // [cm]
    drawing.SetFontStyle(3, false);
    double labelRight = kLabelRight;
    for (const QString& label : labels)
        labelRight = std::max(labelRight, drawing.TextWidth(LabelWithColon(label)));
    double y = drawing.Y();
    const qsizetype count = std::max(labels.size(), values.size());
    for (qsizetype i = 0; i < count; ++i) {
        drawing.NewLine(0.5, 6, y);
        drawing.SetTextAlignment(2, 1);
        drawing.TextOut(LabelWithColon(labels.value(i)), labelRight, y);
        drawing.SetTextAlignment(0, 1);
        drawing.TextOut(values.value(i), labelRight + kValueGap, y);
    }
}

void DrawSideHeading(Trys_Objekt& drawing, const char* heading, double advance)
{
    drawing.SetFontStyle(3, true);
    double y = drawing.Y();
    drawing.NewLine(advance, 6, y);
    drawing.SetTextAlignment(0, 1);
    drawing.TextOut(TranslateText(heading), 0, y);
}

void DrawBoundaryConditions(Trys_Objekt& drawing, const OutputReportSource& source)
{
    TVariante_LSR& variant = *source.variant;
    IClimate& exterior = source.exterior ? *source.exterior : ExteriorClimate();
    IClimate& interior = source.interior ? *source.interior : InteriorClimate();
    PageStart(drawing, TranslateText("Boundary Conditions"));

    DrawSideHeading(drawing, "Exterior (Left Side)", 2);
    exterior.SetRecord(&variant.Climate());
    QStringList labels;
    QStringList values;
    BoundaryConditionLines(exterior, variant, true, labels, values);
    DrawLinePairs(drawing, labels, values);

    DrawSideHeading(drawing, "Interior (Right Side)", 1);
    interior.SetRecord(&variant.Climate());
    labels.clear();
    values.clear();
    BoundaryConditionLines(interior, variant, false, labels, values);
    DrawLinePairs(drawing, labels, values);

    double y = drawing.Y();
    drawing.NewLine(1.5, 0.6, y);
    variant.Component().Surface.DrawReportBlock(drawing, 0, y);
    drawing.SetY(y);
}

void DrawSources(Trys_Objekt& drawing, const TBauteil_LSR& component)
{
    int sources = 0;
    for (int i = 0; i < component.Layers.Count(); ++i)
        sources += component.Layers.At(i)->Sources.Count();
    if (sources == 0)
        return;
    PageStart(drawing, TranslateText("Sources, Sinks"));
    for (int i = 0; i < component.Layers.Count(); ++i) {
        double y = drawing.Y();
        drawing.NewLine(0.5, 0.5, y);
        DrawSourceTable(*component.Layers.At(i), drawing, 0, y);
        drawing.SetY(y);
    }
}

void DrawResultGraphs(Trys_Objekt& drawing, const OutputReportSource& source)
{
    TkolBlatter_typLS& pages = source.variant->Graphs().Pages();
    for (int i = 0; i < pages.Count(); ++i) {
        TBlatt_TypLS* page = pages.At(i);
        if (!page || !page->GetBoolean(TBlatt_TypLS::fIncludeInSummary))
            continue;
        // Every graph is checked (each keeps its valid flag for the drawing); a page without a single
        // valid graph gets no page at all. The checks' warnings go nowhere: the report is composed at
        // every paint of the preview, where a message box would open inside the paint and again at each
        // scroll step.
        bool anyValid = false;
        {
            ScriptedMessageHost silent;
            const ScopedMessageHost quiet(silent);
            for (int g = 0; g < page->Graphs().Count(); ++g)
                if (TBildBlatt_TypLS* graph = page->Graphs().At(g))
                    anyValid = Validate(*graph, false) || anyValid;
        }
        if (!anyValid)
            continue;
        PageStart(drawing, page->GetString(TBlatt_TypLS::fName));
        if (!drawing.IsOutsidePage())
            DrawPageGraphs(-10, *page, drawing, source.results);
    }
}

} // namespace

OutputReportSource CurrentOutputReportSource(TDane& project)
{
    OutputReportSource source;
    source.characteristics = &project.Characteristics();
    source.outputs = &project.Options().OutputOptions();
    source.variant = CurrentCase();
    source.results = CurrentCaseResultSource();
    return source;
}

QString LabelWithColon(const QString& label)
{
    return label.isEmpty() ? label : label + QLatin1Char(':');
}

QString OutputWindowTitle(const OutputReportSource& source)
{
    QString name = source.variant ? source.variant->CaseName().trimmed() : QString();
    if (name.isEmpty() && source.characteristics)
        name = source.characteristics->GetString(TKenndaten::fProjectName).trimmed();
    const QString caption = TranslateText(QStringLiteral("VELM Output: "));
    if (name.isEmpty()) {
        // No name to follow: the caption without its trailing colon.
        QString bare = caption.trimmed();
        if (bare.endsWith(u':'))
            bare.chop(1);
        return bare;
    }
    return caption + name;
}

QString ReportPrintTitle()
{
    return TranslateFormat(QStringLiteral("Printing from %s"), QStringLiteral("VELM")).left(40);
}

void BoundaryConditionLines(
    IClimate& climate, const TVariante_LSR& variant, bool exterior, QStringList& labels, QStringList& values)
{
    ClimateSummaryText(climate, labels, values);
    if (!exterior || climate.GetClimateTypeID() != 0)
        return;
    const QString fileName = values.value(0);
    if (ClimateFileType(fileName.toUtf8().toStdString()) == ClimateFileKli)
        return;
    labels.append(TranslateText("Orientation ") + QStringLiteral("/ ") + TranslateText("Inclination"));
    values.append(OrientationText(variant.Component()));
}

void ComposeOutputPage(Trys_Objekt& drawing, const OutputReportSource& source)
{
    drawing.SetPageFlags(false, true, true);
    if (!source.outputs)
        return;
    TVariante_LSR* variant = source.variant;
    for (int i = 0; i < source.outputs->Count(); ++i) {
        const TopcjaAusgabe* output = source.outputs->At(i);
        if (!output || !output->GetBoolean(TopcjaAusgabe::fIsShown))
            continue;
        switch (output->GetSmallInt(TopcjaAusgabe::fID)) {
        case ProjectData:
            if (source.characteristics) {
                drawing.NewPage();
                source.characteristics->DrawReportPage(drawing);
            }
            break;
        case ComponentAssembly:
            if (variant) {
                drawing.NewPage();
                DrawAssemblySheet(variant->Component(), variant->CaseName(), drawing,
                    variant->GetString(TVariante_LSR::fComment));
            }
            break;
        case MaterialData:
            if (variant) {
                TBauteil_LSR& component = variant->Component();
                for (int l = 0; l < component.Layers.Count(); ++l) {
                    const TSchicht* layer = component.Layers.At(l);
                    if (!layer || !layer->GetBoolean(TSchicht::fIncludeInSummary))
                        continue;
                    drawing.NewPage();
                    DrawMaterialSheet(*layer, drawing);
                }
            }
            break;
        case BoundaryConditions:
            if (variant)
                DrawBoundaryConditions(drawing, source);
            break;
        case SourcesSinks:
            if (variant)
                DrawSources(drawing, variant->Component());
            break;
        case LastCalculation:
            if (variant) {
                drawing.NewPage();
                variant->Statistics().DrawReportPage(drawing, false, StatisticsSources(variant->Component()));
            }
            break;
        case ResultGraphs:
            if (variant)
                DrawResultGraphs(drawing, source);
            break;
        default:
            break;
        }
    }
}
