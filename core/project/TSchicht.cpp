// SPDX-License-Identifier: MIT
// Layer records: subdivisions, grid elements, monitor positions and the layer with its checks.
#include "TSchicht.h"

#include "LayerThickness.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <optional>

namespace {

constexpr int32_t kQuantityLength = 0;
constexpr int32_t kQuantityWaterContent = 6;
constexpr int32_t kWidthTextSize = 10; // characters of the width fields of layers and subdivisions

// A width of the layer or of a subdivision from the other unit system in the current one, as the value
// it holds (the subdivisions must still add up to the layer); a text that is no number stays.
void ConvertWidth(TLS_Typ& record, int field, int32_t decimals)
{
    record.ConvertFieldText(field, kQuantityLength, [decimals](const QString& text) {
        return ConvertValueText(kQuantityLength, text, kWidthTextSize, decimals);
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Tunterteilung, TunterteilungEl, Tmonitorpos

Tunterteilung::Tunterteilung()
    : TLS_Typ(QString())
{
    AddTypedField(lkDouble, 8, false, QStringLiteral(".ThicknessDouble"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral(".ElementCountInteger"));
    AddTypedField(lkDouble, 8, false, QStringLiteral(".ExpFactorDouble"));
    AddTypedField(lkText, 10, false, QStringLiteral(".Thickness"));
    AddTypedField(lkText, 4, false, QStringLiteral("ElementCount"));
    AddTypedField(lkText, 10, false, QStringLiteral("ExpFactor"));
    AddTypedField(lkText, 10, false, QStringLiteral(".ThicknessFirstElement"));
    AddTypedField(lkText, 10, false, QStringLiteral(".ThicknessLastElement"));
}

std::vector<RecordQuantity> Tunterteilung::Quantities() const
{
    return { { fThickness, fThickness, kQuantityLength } };
}

TunterteilungEl::TunterteilungEl()
    : TLS_Typ(QString())
{
    AddTypedField(lkBoolean, 1, false, QStringLiteral("HasMonitorPosition"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsFirstLastElement"));
}

Tmonitorpos::Tmonitorpos()
    : TLS_Typ(QString())
{
    AddTypedField(lkText, 10, false, QStringLiteral(".DepthInLayer"));
    AddTypedField(lkText, 10, false, QStringLiteral(".RealDepthInLayer"));
    AddTypedField(lkText, 10, false, QStringLiteral("ElementID"));
    SetString(fRealDepthInLayer, QStringLiteral("---"));
    SetString(fElementID, QStringLiteral("---"));
}

std::vector<RecordQuantity> Tmonitorpos::Quantities() const
{
    return { { fDepthInLayer, fDepthInLayer, kQuantityLength },
        { fRealDepthInLayer, fRealDepthInLayer, kQuantityLength } };
}

int Tlista_Tmonitorpos::IndexOfElement(int elementIndex) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (At(i)->ElementIndex == elementIndex)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// TSchicht

TSchicht::TSchicht(int number)
    : TLS_Typ(QString())
{
    AddTypedField(lkText, 10, false, QStringLiteral(".Thickness"));
    AddTypedField(lkText, 6, false, QStringLiteral(".InitialWC"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral(".HasSources"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IncludeInSummary"));
    SetBoolean(fHasSources, true);
    SetBoolean(fIncludeInSummary, true);
    Material.SetString(TDB_Material::fName, TranslateText(QStringLiteral("Layer")) + QString::number(number));
    // The automatic subdivisions and the elements are rebuilt from the others by every grid generation
    // and never written (their names begin with "."), so they are not compared: a layer loaded back
    // compares equal to the one saved. The older layouts hold the sources when field 2 says so.
    constexpr unsigned rebuilt = kChildEverywhere & ~kChildCompared;
    AddChild(Material);
    AddChild(AutoSubdivisions, rebuilt);
    AddChild(ManualSubdivisions);
    AddChild(Elements, rebuilt);
    AddChild(MonitorPositions);
    AddChild(Sources, kChildEverywhere, [this] { return GetBoolean(fHasSources); });
}

bool TSchicht::CheckThickness()
{
    ThicknessValid = ParseLayerThickness(GetString(fThickness), ThicknessValue);
    if (!ThicknessValid) {
        ErrorText = TranslateFormat(QStringLiteral("Layer: %s"), Material.GetString(TDB_Material::fName))
            + QStringLiteral("\r\n") + TranslateText(QStringLiteral("Invalid input for Thickness"));
    }
    return ThicknessValid;
}

bool TSchicht::HasMaterialData() const
{
    for (int field = TDB_Material::fBulkDensity; field <= TDB_Material::fDiffusionResistance; ++field)
        if (!Material.GetString(field).trimmed().isEmpty())
            return true;
    return false;
}

bool TSchicht::CheckLayer(bool withWaterContent)
{
    if (!CheckThickness())
        return false;
    // A new layer carries no material yet: say so instead of naming the first missing value.
    if (!HasMaterialData()) {
        ErrorText = TranslateFormat(QStringLiteral("Layer: %s"), Material.GetString(TDB_Material::fName))
            + QStringLiteral("\r\n")
            + TranslateText(QStringLiteral(
                "The layer has no material. Assign one from the Material Database or enter its data "
                "under Material Data."));
        return false;
    }
    if (withWaterContent) {
        InitialWCValid = qstr::ParseFloatRange(GetString(fInitialWC), InitialWCValue, 0, 1000);
        if (!InitialWCValid) {
            ErrorText = TranslateFormat(QStringLiteral("Layer: %s"), Material.GetString(TDB_Material::fName))
                + QStringLiteral("\r\n")
                + TranslateText(QStringLiteral("Invalid input for Initial Moisture Conditions"));
            return false;
        }
    } else {
        InitialWCValue = 0;
        InitialWCValid = true;
    }
    Material.EnsureFunctionTables();
    Material.GenerateFunctions();
    const bool ok = Material.Validate(false, false, !CurrentCaseMoistureTransport());
    ErrorText = Material.ErrorText;
    return ok;
}

void TSchicht::SetInitialWaterContent(double relativeHumidity)
{
    double w = 0;
    if (Material.WaterContentAtRH(relativeHumidity, w))
        SetString(fInitialWC, qstr::FloatToTrimmedText(w, 6, 2, false, SystemDecimalComma()));
    else
        SetString(fInitialWC, QString());
}

void TSchicht::ConvertUnits()
{
    ConvertWidth(*this, fThickness, 5);
    ConvertFieldUnits(fInitialWC, kQuantityWaterContent, 4);
    Material.ConvertUnits();
    for (TkolUnterteilung_LS* list : { &AutoSubdivisions, &ManualSubdivisions }) {
        for (int i = 0; i < list->Count(); ++i) {
            Tunterteilung* s = list->At(i);
            ConvertWidth(*s, Tunterteilung::fThickness, 4);
            for (int field : { Tunterteilung::fThicknessFirstElement, Tunterteilung::fThicknessLastElement })
                s->ConvertFieldUnits(field, kQuantityLength, 4);
        }
    }
    for (int i = 0; i < MonitorPositions.Count(); ++i)
        MonitorPositions.At(i)->ConvertFieldUnits(Tmonitorpos::fDepthInLayer, kQuantityLength, 4);
    const struct {
        int field;
        int32_t quantityId;
        int32_t decimals;
    } sourceFields[] = {
        { TSource::fDepthInLayer1, kQuantityLength, 4 },
        { TSource::fDepthInLayer2, kQuantityLength, 4 },
        { TSource::fQ50Value, 48, 3 },
        { TSource::fAirHeight, 18, 3 },
        { TSource::fAdditionalOverpressure, 49, 3 },
        { TSource::fSourceTermClipValue, kQuantityWaterContent, 3 },
        { TSource::fDryingBuffer, 50, 6 },
        { TSource::fSumHeat, 45, 4 },
        { TSource::fSumMoisture, 15, 4 },
    };
    for (int i = 0; i < Sources.Count(); ++i)
        for (const auto& f : sourceFields)
            Sources.At(i)->ConvertFieldUnits(f.field, f.quantityId, f.decimals);
}

void TSchicht::ReadFromFile(QIODevice& file)
{
    SetBoolean(fHasSources, false);
    TLS_Typ::ReadFromFile(file);
    if (!GetBoolean(fHasSources))
        Sources.ClearItems();
    SetBoolean(fHasSources, true);
}

void TSchicht::Load(TDocFile* source)
{
    SetBoolean(fHasSources, false);
    TLS_Typ::Load(source);
    SetBoolean(fHasSources, true);
}

void TSchicht::SaveChildren()
{
    SetBoolean(fHasSources, true);
    TLS_Typ::SaveChildren();
}

void TSchicht::LoadChildren(TDocFile* source)
{
    TLS_Typ::LoadChildren(source);
    // A compound-file layer without its source block has no sources.
    if (source && !GetBoolean(fHasSources))
        Sources.ClearItems();
}

std::vector<RecordQuantity> TSchicht::Quantities() const
{
    return { { fThickness, fThickness, kQuantityLength }, { fInitialWC, fInitialWC, kQuantityWaterContent } };
}
