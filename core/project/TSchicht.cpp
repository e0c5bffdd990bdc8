// SPDX-License-Identifier: MIT
// Layer records: subdivisions, grid elements, monitor positions and the layer with its checks.
#include "TSchicht.h"

#include "LayerThickness.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "VELMTranslator.h"

namespace {

constexpr int32_t kQuantityLength = 0;
constexpr int32_t kQuantityWaterContent = 6;

// The lists whose names begin with "." are never written; loading through the filer empties them
// instead of looking for items that cannot be there.
void LoadList(TLista_Typ& list, TDocFile* source)
{
    if (!source && list.ListName().startsWith(QLatin1Char('.'))) {
        list.ClearItems();
        return;
    }
    list.Load(source);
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

void Tunterteilung::SaveChildren()
{
    SaveRecordQuantities(*this, { { fThickness, fThickness, kQuantityLength } });
}

void Tunterteilung::LoadChildren(TDocFile* source)
{
    if (!source)
        LoadRecordQuantities(*this, { { fThickness, fThickness, kQuantityLength } });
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

void Tmonitorpos::SaveChildren()
{
    SaveRecordQuantities(*this,
        { { fDepthInLayer, fDepthInLayer, kQuantityLength },
            { fRealDepthInLayer, fRealDepthInLayer, kQuantityLength } });
}

void Tmonitorpos::LoadChildren(TDocFile* source)
{
    if (!source)
        LoadRecordQuantities(*this,
            { { fDepthInLayer, fDepthInLayer, kQuantityLength },
                { fRealDepthInLayer, fRealDepthInLayer, kQuantityLength } });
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
    ConvertFieldUnits(fThickness, kQuantityLength, 5);
    ConvertFieldUnits(fInitialWC, kQuantityWaterContent, 4);
    Material.ConvertUnits();
    for (TkolUnterteilung_LS* list : { &AutoSubdivisions, &ManualSubdivisions }) {
        for (int i = 0; i < list->Count(); ++i) {
            Tunterteilung* s = list->At(i);
            for (int field : { Tunterteilung::fThickness, Tunterteilung::fThicknessFirstElement,
                     Tunterteilung::fThicknessLastElement })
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
    const bool storedSources = GetBoolean(fHasSources);
    Material.ReadFromFile(file);
    AutoSubdivisions.ReadFromFile(file);
    ManualSubdivisions.ReadFromFile(file);
    Elements.ReadFromFile(file);
    MonitorPositions.ReadFromFile(file);
    if (storedSources)
        Sources.ReadFromFile(file);
    else
        Sources.ClearItems();
    SetBoolean(fHasSources, true);
}

void TSchicht::Load(TDocFile* source)
{
    SetBoolean(fHasSources, false);
    TLS_Typ::Load(source);
    SetBoolean(fHasSources, true);
}

bool TSchicht::IsEqual(const TLS_Typ& other) const
{
    if (!TLS_Typ::IsEqual(other))
        return false;
    const auto* layer = dynamic_cast<const TSchicht*>(&other);
    if (!layer)
        return false;
    return Material.IsEqual(layer->Material) && ManualSubdivisions.IsEqual(layer->ManualSubdivisions)
        && MonitorPositions.IsEqual(layer->MonitorPositions) && Sources.IsEqual(layer->Sources);
}

void TSchicht::KopiujNaP(TLS_Typ& destination) const
{
    if (&destination == this)
        return;
    TLS_Typ::KopiujNaP(destination);
    auto* layer = dynamic_cast<TSchicht*>(&destination);
    if (!layer)
        return;
    Material.KopiujNaP(layer->Material);
    AutoSubdivisions.CopyTo(layer->AutoSubdivisions);
    ManualSubdivisions.CopyTo(layer->ManualSubdivisions);
    Elements.CopyTo(layer->Elements);
    MonitorPositions.CopyTo(layer->MonitorPositions);
    Sources.CopyTo(layer->Sources);
}

void TSchicht::SaveChildren()
{
    SetBoolean(fHasSources, true);
    SaveRecordQuantities(*this,
        { { fThickness, fThickness, kQuantityLength }, { fInitialWC, fInitialWC, kQuantityWaterContent } });
    Material.Save();
    AutoSubdivisions.Save();
    ManualSubdivisions.Save();
    Elements.Save();
    MonitorPositions.Save();
    Sources.Save();
}

void TSchicht::LoadChildren(TDocFile* source)
{
    if (!source)
        LoadRecordQuantities(*this,
            { { fThickness, fThickness, kQuantityLength },
                { fInitialWC, fInitialWC, kQuantityWaterContent } });
    Material.Load(source);
    LoadList(AutoSubdivisions, source);
    LoadList(ManualSubdivisions, source);
    LoadList(Elements, source);
    LoadList(MonitorPositions, source);
    if (!source || GetBoolean(fHasSources))
        LoadList(Sources, source);
    else
        Sources.ClearItems();
}
