// SPDX-License-Identifier: MIT
// Result statistics of a case's last calculation and their report page.
#include "TErgRechnung_LSR.h"

#include "DatePattern.h"
#include "NumericText.h"
#include "SourceTexts.h"
#include "TBauteil_LS.h"
#include "TSteuerParameter_LSR.h"
#include "TTabelaRys.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int32_t kQuantityMoisturePerArea = 15;
constexpr int32_t kQuantityHeatPerArea = 45;
constexpr int32_t kQuantityWaterContent = 6;
constexpr double kColumn = 3.5; // [cm] unit and value columns of the three-column tables
constexpr double kContentColumn = 2.75; // [cm] the four value columns of the water-content tables
constexpr double kPageWidth = 17.0; // [cm] width of every table
constexpr double kTableGap = 0.6; // [cm] before every table after the first
constexpr double kRowHeight = 0.6; // [cm]

bool IsQuantityField(int field)
{
    return (field >= TErgRechnung_LSR::fMoisFluxLeftCap && field <= TErgRechnung_LSR::fBalance2)
        || (field >= TErgRechnung_LSR::fTotalWCStart && field <= TErgRechnung_LSR::fTotalClippedMoisSource);
}

QString Bracketed(int32_t quantity)
{
    return QStringLiteral("[") + QuantityUnitText(quantity) + QStringLiteral("]");
}

QString DateTimeText(double dateTime)
{
    return FormatDatePattern(ShortDateFormat() + QStringLiteral(" hh:nn:ss"), dateTime);
}

QString DateText(double dateTime)
{
    return FormatDatePattern(ShortDateFormat(), std::round(dateTime));
}

// A table of label, unit and value columns of 17 - 2c, c and c without headings; its rows are added by the
// caller and drawn when it ends. A table without units (the status table) gives its values both columns, so
// that dates fit.
class ThreeColumnTable {
public:
    ThreeColumnTable(Trys_Objekt& drawing, double& y, const QString& title, bool first, bool units = true)
        : m_drawing(drawing)
        , m_y(y)
        , m_title(TranslateText(title))
        , m_first(first)
        , m_units(units)
    {
    }
    // Draws the table. The unit and value columns keep their designed widths unless a text needs more (a
    // value of the IP system, two values in one cell), which the label column then gives; a label longer
    // than its column goes on over the next lines of its row. Only when the label column would become too
    // narrow do all columns share the room (and texts are written smaller).
    ~ThreeColumnTable()
    {
        if (!m_first)
            m_drawing.NewLine(kTableGap, kTableGap, m_y);
        m_drawing.SetY(m_y);
        TTabelaRys table(m_title, 0, m_y, 0, kRowHeight, m_drawing);
        std::vector<double> designed { kPageWidth - 2 * kColumn, kColumn, kColumn };
        if (!m_units)
            designed = { kPageWidth - 2 * kColumn, 2 * kColumn };
        std::vector<double> needed(designed.size(), 0.0);
        constexpr double kOffsetsAndAir = 0.5; // [cm] the cell's two text offsets and a little air
        constexpr double kNarrowestLabel = 6.0; // [cm]
        for (const auto& row : m_rows) {
            needed[0] = std::max(needed[0], table.CellTextWidth(row[0]) + kOffsetsAndAir);
            if (m_units)
                needed[1] = std::max(needed[1], table.CellTextWidth(row[1]) + kOffsetsAndAir);
            needed.back() = std::max(needed.back(), table.CellTextWidth(row[2].trimmed()) + kOffsetsAndAir);
        }
        std::vector<double> widths = designed;
        double label = kPageWidth;
        for (std::size_t i = 1; i < widths.size(); ++i) {
            widths[i] = std::max(designed[i], needed[i]);
            label -= widths[i];
        }
        widths[0] = label;
        if (label < kNarrowestLabel)
            widths = FitColumnWidths(designed, needed);
        for (double width : widths)
            table.AddColumn(QString(), width, 0.2, 0.2);
        std::vector<QStringList> labels;
        int lines = 0;
        for (const auto& row : m_rows) {
            labels.push_back(table.WrapCellText(0, row[0]));
            lines += int(labels.back().size());
        }
        table.BeginTable(lines, 0);
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            const auto& row = m_rows[r];
            table.NewRow();
            table.CellText(0, labels[r].value(0), 0, true);
            if (m_units) {
                table.CellText(1, row[1], 1, true);
                table.CellText(2, row[2], 2, true);
            } else {
                table.CellText(1, row[2], 2, true);
            }
            for (qsizetype line = 1; line < labels[r].size(); ++line) {
                table.NewRow();
                table.CellText(0, labels[r][line], 0, true);
            }
            table.RowLine();
        }
        m_y = table.RowBottom();
    }
    ThreeColumnTable(const ThreeColumnTable&) = delete;
    ThreeColumnTable& operator=(const ThreeColumnTable&) = delete;
    void Row(const QString& label, const QString& unit, const QString& value)
    {
        m_rows.push_back({ label, unit, value });
    }

private:
    Trys_Objekt& m_drawing;
    double& m_y;
    QString m_title;
    bool m_first;
    bool m_units;
    std::vector<std::array<QString, 3>> m_rows;
};

} // namespace

QString SourceCaption(int kind, int type)
{
    TranslateSourceTexts();
    const SourceTexts& texts = ProcessSourceTexts();
    switch (kind) {
    case 0:
        return texts.heatSource;
    case 1: {
        QString caption = texts.moistureSource;
        if (type == 2) {
            const QStringList types = TranslatedSourceEditorCaptions().moistureSourceTypes;
            caption += QStringLiteral("; ") + types.value(2);
        }
        return caption;
    }
    case 2:
        return texts.airChangeSource;
    default:
        return QString();
    }
}

std::vector<StatisticsSourceRow> StatisticsSources(const TBauteil_LS& component)
{
    std::vector<StatisticsSourceRow> rows;
    for (int l = 0; l < component.Layers.Count(); ++l) {
        const TSchicht* layer = component.Layer(l);
        if (!layer)
            continue;
        for (int s = 0; s < layer->Sources.Count(); ++s) {
            const auto* source = dynamic_cast<const TSource*>(layer->Sources.Item(s));
            if (!source)
                continue;
            rows.push_back({ source->GetString(TSource::fName), source->Kind(), source->Type(),
                source->GetString(TSource::fSumHeat), source->GetString(TSource::fSumMoisture) });
        }
    }
    return rows;
}

// -------------------------------------------------------------------------------------------------------
// Layer results

TSchichtErg::TSchichtErg()
    : TLS_Typ(QString())
{
    AddTypedField(lkText, 70, false, QStringLiteral("LayerName"));
    for (const char* name : { ".WCStart", ".WCEnd", ".WCMin", ".WCMax" })
        AddTypedField(lkDouble, 8, false, QLatin1String(name));
}

TScalarList TSchichtErg::Scalars()
{
    TScalarList list;
    // The layers' water contents are kept in SI in either unit system (the pages convert them for showing).
    const QString unit = QuantityUnitTextSI(kQuantityWaterContent);
    const char* names[] = { "WCStart", "WCEnd", "WCMin", "WCMax" };
    for (int i = 0; i < 4; ++i)
        list.Add(std::make_unique<TScalar>(
            i + 1, FieldData(fWCStart + i)->Target(), ptcDouble, unit, QLatin1String(names[i])));
    return list;
}

void TSchichtErg::SaveChildren()
{
    Scalars().Save();
}

void TSchichtErg::LoadChildren(TDocFile* source)
{
    if (!source)
        Scalars().Load();
}

// -------------------------------------------------------------------------------------------------------
// Statistics

TErgRechnung_LSR::TErgRechnung_LSR()
    : TLS_Typ(QStringLiteral("ResultStatistic"))
    , m_layerResults(QStringLiteral("LayerResults"), QStringLiteral("LayerResult"))
{
    const char* const names[FieldTotal]
        = { ".IsStatCalculation", "AbortDate", "ConvFailureCount", "RainFailureCount", ".MoisFluxLeftCap",
              ".MoisFluxLeftDiff", ".MoisFluxRightCap", ".MoisFluxRightDiff", ".Balance1", ".HeatFluxLeft",
              ".HeatFluxRight", ".Balance2", "ComputingTime", "IsCalcBlocked", "ComputingDateStamp",
              ".TotalWCStart", ".TotalWCEnd", ".TotalWCMin", ".TotalWCMax", ".MoisFluxLeft", ".MoisFluxRight",
              ".TotalHeatSource", ".TotalMoisSource", ".TotalClippedMoisSource" };
    for (int i = 0; i < FieldTotal; ++i) {
        const QString name = QLatin1String(names[i]);
        if (i == fIsStatCalculation || i == fIsCalcBlocked)
            AddTypedField(lkBoolean, 1, false, name);
        else if (i == fComputingDateStamp)
            AddTypedField(lkDateTime, 8, false, name);
        else
            AddTypedField(lkText, 50, false, name);
    }
    AddChild(m_layerResults);
}

int32_t TErgRechnung_LSR::FieldQuantity(int field)
{
    if (!IsQuantityField(field))
        return 0;
    return field == fHeatFluxLeft || field == fHeatFluxRight || field == fTotalHeatSource
        ? kQuantityHeatPerArea
        : kQuantityMoisturePerArea;
}

TScalarList TErgRechnung_LSR::GetScalars()
{
    TScalarList list;
    for (int field = 0; field < FieldTotal; ++field) {
        if (!IsQuantityField(field))
            continue;
        TLSO_Typ* data = FieldData(field);
        list.Add(std::make_unique<TScalar>(field, data->Target(), ptcCharBuffer,
            QuantityUnitText(FieldQuantity(field)), data->Name().mid(1)));
    }
    return list;
}

void TErgRechnung_LSR::SaveChildren()
{
    GetScalars().Save();
    TLS_Typ::SaveChildren();
}

void TErgRechnung_LSR::LoadChildren(TDocFile* source)
{
    if (!source)
        GetScalars().Load();
    TLS_Typ::LoadChildren(source);
}

void ConvertResultUnits(TErgRechnung_LSR& statistics)
{
    for (int field = 0; field < TErgRechnung_LSR::FieldTotal; ++field) {
        const int32_t quantity = TErgRechnung_LSR::FieldQuantity(field);
        if (quantity == 0)
            continue;
        // The whole text counts: a value of more than eight characters ("123456789", "1.2345E-05") is
        // read completely.
        double value = 0;
        if (!qstr::ParseFloatRange(statistics.GetString(field), value, -1e300, 1e300)) {
            statistics.SetString(field, QString());
            continue;
        }
        value = ConvertFromOtherSystem(quantity, value);
        statistics.SetString(
            field, qstr::FloatToAutoText(value, 10, 4, false, false, SystemDecimalComma(), 1e-6, 100000));
    }
}

TErgRechnung_LSR::WaterContentColumns TErgRechnung_LSR::WaterContentColumnWidths(
    double widestName, double widestValue)
{
    // The cells' left and right offsets (0.2 cm each), and a little air.
    const double nameNeeds = widestName + 0.5;
    const double valueNeeds = widestValue + 0.45;
    const double designed = kPageWidth - 4 * kContentColumn;
    const double first = std::max(designed, std::min(nameNeeds, kPageWidth - 4 * valueNeeds));
    return { first, (kPageWidth - first) / 4 };
}

void TErgRechnung_LSR::DrawReportPage(
    Trys_Objekt& drawing, bool partOfPage, const std::vector<StatisticsSourceRow>& sources) const
{
    double y = 0;
    if (partOfPage) {
        drawing.SetMargins(0.2, 0.5);
    } else {
        drawing.SetMargins(3, 2.5);
    }
    drawing.SetTextAlignment(0, 0);
    drawing.SetY(y);
    if (!partOfPage) {
        drawing.SetFontStyle(5, true);
        drawing.TextOut(TranslateText(QStringLiteral("Results from Last Calculation")), 0, y);
        drawing.NewLine(1.5, 1.5, y);
    }
    drawing.SetDefaultFontStyle();
    if (GetString(fComputingTime).isEmpty()) {
        drawing.TextOut(TranslateText(QStringLiteral("No calculation results available.")), 0, y);
        return;
    }
    auto tr = [](const char* text) { return TranslateText(QLatin1String(text)); };
    const QString moistureUnit = Bracketed(kQuantityMoisturePerArea);
    const QString heatUnit = Bracketed(kQuantityHeatPerArea);

    {
        const TZeitProfileKolekcja_LSR* profiles
            = ControlParameters ? &ControlParameters->Profiles() : nullptr;
        const bool period = profiles && profiles->Count() > 0;
        const bool aborted = !GetString(fAbortDate).isEmpty();
        ThreeColumnTable t(drawing, y, QStringLiteral("Status of Calculation"), true, false);
        t.Row(tr("Calculation: Time and Date"), QString(), DateTimeText(GetDouble(fComputingDateStamp)));
        t.Row(tr("Computing Time"), QString(), GetString(fComputingTime));
        if (period) {
            const auto* first = dynamic_cast<const TZeitProfil_LSR*>(profiles->Item(0));
            const auto* last = dynamic_cast<const TZeitProfil_LSR*>(profiles->LastItem());
            if (first && last)
                t.Row(tr("Begin / End of calculation"), QString(),
                    DateText(first->CombinedDateTime()) + QStringLiteral(" / ")
                        + DateText(last->CombinedDateTime()));
        }
        if (aborted)
            t.Row(tr("Calculation aborted at "), QString(), GetString(fAbortDate));
        t.Row(tr("No. of Convergence Failures"), QString(), GetString(fConvFailureCount));
    }
    {
        ThreeColumnTable t(drawing, y, QStringLiteral("Check for numerical quality"), false);
        t.Row(tr("Integral of fluxes, left side (kl,dl)"), moistureUnit,
            GetString(fMoisFluxLeftCap) + QStringLiteral("  ") + GetString(fMoisFluxLeftDiff));
        t.Row(tr("Integral of fluxes, right side (kr,dr)"), moistureUnit,
            GetString(fMoisFluxRightCap) + QStringLiteral("  ") + GetString(fMoisFluxRightDiff));
        t.Row(tr("Balance 1"), moistureUnit, GetString(fBalance1));
        t.Row(tr("Balance 2"), moistureUnit, GetString(fBalance2));
    }
    const double factor = IsIPUnits() ? QuantityFactor(false, kQuantityWaterContent) : 1.0;
    auto layerValue = [&](const TLS_Typ& layer, int i) {
        return qstr::FloatToFixedText(
            layer.GetDouble(TSchichtErg::fWCStart + i) * factor, 10, 2, true, false);
    };
    // Long material names get the room the value columns can spare, so that they are not cut (the values are
    // right-aligned: their leading blanks take no room).
    double widestName = drawing.TextWidth(tr("Total Water Content"));
    double widestValue = 0;
    for (const char* heading : { "Start", "End", "Min.", "Max." })
        widestValue = std::max(widestValue, drawing.TextWidth(tr(heading)));
    for (int i = 0; i < 4; ++i)
        widestValue = std::max(widestValue, drawing.TextWidth(GetString(fTotalWCStart + i).trimmed()));
    for (int l = 0; l < m_layerResults.Count(); ++l) {
        const TLS_Typ& layer = *m_layerResults.Item(l);
        widestName = std::max(widestName, drawing.TextWidth(layer.GetString(TSchichtErg::fLayerName)));
        for (int i = 0; i < 4; ++i)
            widestValue = std::max(widestValue, drawing.TextWidth(layerValue(layer, i).trimmed()));
    }
    const WaterContentColumns widths = WaterContentColumnWidths(widestName, widestValue);
    auto fiveColumns = [&](TTabelaRys& table, const QString& firstHeading) {
        table.AddColumn(firstHeading, widths.first, 0.2, 0.2);
        for (const char* heading : { "Start", "End", "Min.", "Max." })
            table.AddColumn(tr(heading), widths.value, 0.2, 0.2);
    };
    {
        drawing.NewLine(kTableGap, kTableGap, y);
        drawing.SetY(y);
        TTabelaRys t(tr("Water Content ") + moistureUnit, 0, y, kRowHeight, kRowHeight, drawing);
        fiveColumns(t, QString());
        t.BeginTable(1, 0);
        t.NewRow();
        t.CellText(0, tr("Total Water Content"), 0, true);
        for (int i = 0; i < 4; ++i)
            t.CellText(1 + i, GetString(fTotalWCStart + i), 2, true);
        t.RowLine();
        y = t.RowBottom();
    }
    {
        drawing.NewLine(kTableGap, kTableGap, y);
        drawing.SetY(y);
        TTabelaRys t(tr("Water Content") + QStringLiteral(" ") + Bracketed(kQuantityWaterContent), 0, y,
            kRowHeight, kRowHeight, drawing);
        fiveColumns(t, tr("Layer/Material"));
        // A name longer than its column goes on over the next lines of its row.
        std::vector<QStringList> names;
        int lines = 0;
        for (int l = 0; l < m_layerResults.Count(); ++l) {
            names.push_back(t.WrapCellText(0, m_layerResults.Item(l)->GetString(TSchichtErg::fLayerName)));
            lines += int(names.back().size());
        }
        t.BeginTable(lines, 0);
        for (int l = 0; l < m_layerResults.Count(); ++l) {
            const TLS_Typ& layer = *m_layerResults.Item(l);
            const QStringList& name = names[std::size_t(l)];
            t.NewRow();
            t.CellText(0, name.value(0), 0, true);
            for (int i = 0; i < 4; ++i)
                t.CellText(1 + i, layerValue(layer, i), 2, true);
            for (qsizetype line = 1; line < name.size(); ++line) {
                t.NewRow();
                t.CellText(0, name[line], 0, true);
            }
            t.RowLine();
        }
        y = t.RowBottom();
    }
    {
        ThreeColumnTable t(drawing, y, QStringLiteral("Time Integral of fluxes"), false);
        t.Row(tr("Heat Flux, left side"), heatUnit, GetString(fHeatFluxLeft));
        t.Row(tr("Heat Flux, right side"), heatUnit, GetString(fHeatFluxRight));
        t.Row(tr("Moisture Fluxes, left side"), moistureUnit, GetString(fMoisFluxLeft));
        t.Row(tr("Moisture Fluxes, right side"), moistureUnit, GetString(fMoisFluxRight));
    }
    {
        auto caption = [](const StatisticsSourceRow& s) {
            return s.name + QStringLiteral(" (") + SourceCaption(s.kind, s.type) + QLatin1Char(')');
        };
        ThreeColumnTable t(drawing, y, QStringLiteral("Hygrothermal Sources"), false);
        t.Row(tr("Heat Sources"), heatUnit, GetString(fTotalHeatSource));
        for (const StatisticsSourceRow& s : sources)
            if (s.kind == 0 || s.kind == 2)
                t.Row(caption(s), heatUnit, s.heatTotal);
        t.Row(tr("Moisture Sources"), moistureUnit, GetString(fTotalMoisSource));
        t.Row(tr("Clipped Moisture Sources"), moistureUnit, GetString(fTotalClippedMoisSource));
        for (const StatisticsSourceRow& s : sources)
            if (s.kind == 1 || s.kind == 2)
                t.Row(caption(s), moistureUnit, s.moistureTotal);
    }
    drawing.SetY(y);
}
