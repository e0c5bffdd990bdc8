// SPDX-License-Identifier: MIT
// Layer source record: fields, settings elements and the scalars of its kind.
#include "TSource.h"

#include "NumericText.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <QDomElement>
#include <limits>

namespace {

constexpr int32_t kQuantityLength = 0;
constexpr int32_t kQuantityWaterContent = 6;
constexpr int32_t kQuantityMoistureSourceSum = 15;
constexpr int32_t kQuantityHeight = 18;
constexpr int32_t kQuantityHeatSourceSum = 45;
constexpr int32_t kQuantityQ50 = 48;
constexpr int32_t kQuantityPressure = 49;
constexpr int32_t kQuantityMoistureLoad = 50;

// A scalar of the kind: field index (= id), its name in the file and its unit (a quantity id, or a
// fixed unit text when the id is negative).
struct SourceScalar {
    int field;
    const char* name;
    int32_t quantityId;
    const char* fixedUnit;
};

std::vector<SourceScalar> ScalarsOfKind(int kind)
{
    const SourceScalar depth1 { TSource::fDepthInLayer1, "DepthInLayer1", kQuantityLength, nullptr };
    const SourceScalar depth2 { TSource::fDepthInLayer2, "DepthInLayer2", kQuantityLength, nullptr };
    const SourceScalar fraction { TSource::fFraction, "Fraction", -1, "%" };
    const SourceScalar heatSum { TSource::fSumHeat, "HeatSourceSum", kQuantityHeatSourceSum, nullptr };
    const SourceScalar moistureSum { TSource::fSumMoisture, "MoistureSourceSum", kQuantityMoistureSourceSum,
        nullptr };
    switch (kind) {
    case TSource::kHeat:
        return { depth1, depth2, fraction, heatSum };
    case TSource::kMoisture:
        return { depth1, depth2, fraction, { TSource::fQ50Value, "Q50Value", kQuantityQ50, nullptr },
            { TSource::fAirHeight, "AirHeight", kQuantityHeight, nullptr },
            { TSource::fAdditionalOverpressure, "AdditionalOverpressure", kQuantityPressure, nullptr },
            { TSource::fSourceTermClipValue, "SourceTermClipValue", kQuantityWaterContent, nullptr },
            { TSource::fDryingBuffer, "MoistureLoad", kQuantityMoistureLoad, nullptr }, moistureSum };
    case TSource::kAirChange:
        return { { TSource::fAchValue, "AchValue", -1, "1/h" }, heatSum, moistureSum };
    default:
        return {};
    }
}

// A settings element: its name and the field it holds (integers "%d", Booleans "TRUE"/"FALSE").
struct SettingsElement {
    const char* name;
    int field;
};

std::vector<SettingsElement> SettingsOfKind(int kind)
{
    switch (kind) {
    case TSource::kHeat:
        return { { "TypeID", TSource::fTypeID }, { "FileName", TSource::fFileName },
            { "IsFileInIP", TSource::fIsFileInIP } };
    case TSource::kMoisture:
        return { { "TypeID", TSource::fTypeID }, { "FileName", TSource::fFileName },
            { "IsFileInIP", TSource::fIsFileInIP }, { "AirChangeClassID", TSource::fAirChangeClassID },
            { "SourceTermClipID", TSource::fSourceTermClipID },
            { "MoistureLoadID", TSource::fDryingBufferID },
            { "MoistureLoadDistribution", TSource::fDryingBufferMonths } };
    case TSource::kAirChange:
        return { { "FileName", TSource::fFileName }, { "TransientID", TSource::fTransientID },
            { "AchOriginID", TSource::fAchOriginID } };
    default:
        return {};
    }
}

TXMLFiler* CurrentXMLFiler()
{
    return dynamic_cast<TXMLFiler*>(CurrentFiler());
}

} // namespace

TSource::TSource(int kind)
    : TLS_Typ(QString())
{
    AddTypedField(lkLongInt, 4, false, QStringLiteral("KindID"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral(".TypeID"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("SpreadID"));
    AddTypedField(lkText, 50, false, QStringLiteral("Name"));
    AddTypedField(lkText, 10, false, QStringLiteral(".DepthInLayer1"));
    AddTypedField(lkText, 10, false, QStringLiteral(".DepthInLayer2"));
    AddTypedField(lkText, 500, false, QStringLiteral(".FileName"));
    AddTypedField(lkText, 10, false, QStringLiteral(".Fraction"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral(".IsFileInIP"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral(".TransientID"));
    AddTypedField(lkText, 10, false, QStringLiteral(".AchValue"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral(".AchOriginID"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral(".AirChangeClassID"));
    AddTypedField(lkText, 10, false, QStringLiteral(".Q50Value"));
    AddTypedField(lkText, 10, false, QStringLiteral(".AirHeight"));
    AddTypedField(lkText, 10, false, QStringLiteral(".AdditionalOverpressure"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral(".SourceTermClipID"));
    AddTypedField(lkText, 10, false, QStringLiteral(".SourceTermClipValue"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral(".DryingBufferID"));
    AddTypedField(lkText, 10, false, QStringLiteral(".DryingBuffer"));
    AddTypedField(lkText, 12, false, QStringLiteral(".DryingBufferMonths"));
    AddTypedField(lkText, 20, false, QStringLiteral(".sumhs"));
    AddTypedField(lkText, 20, false, QStringLiteral(".summs"));

    SetLongInt(fKindID, kind);
    SetLongInt(fSpreadID, kind == kAirChange ? 2 : 0);
    ApplyKindDefaults();
    SetLongInt(fTransientID, 1);
    SetLongInt(fAirChangeClassID, 3);
    SetString(fQ50Value, QStringLiteral("1"));
    SetString(fAirHeight, QStringLiteral("5"));
    SetString(fAdditionalOverpressure, QStringLiteral("0"));
    SetLongInt(fSourceTermClipID, 2);
    SetLongInt(fDryingBufferID, 1);
    SetString(fDryingBufferMonths, QStringLiteral("TTFFFFFFFFFT"));
    SetString(fSumHeat, QStringLiteral("0"));
    SetString(fSumMoisture, QStringLiteral("0"));
}

void TSource::ApplyKindDefaults()
{
    const int kind = Kind();
    SetLongInt(fTypeID, kind == kAirChange ? 0 : 1);
    SetString(fFraction, kind == kMoisture ? QStringLiteral("1") : QString());
}

void TSource::SaveChildren()
{
    TXMLFiler* filer = CurrentXMLFiler();
    if (!filer)
        return;
    const int kind = Kind();
    for (const SettingsElement& e : SettingsOfKind(kind)) {
        QString text;
        switch (FieldData(e.field)->Kind()) {
        case lkBoolean:
            text = GetBoolean(e.field) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            break;
        case lkLongInt:
            text = QString::number(GetLongInt(e.field));
            break;
        default:
            text = GetString(e.field);
            break;
        }
        filer->WriteValue(MakePT(&text, ptcString, QLatin1String(e.name), false));
    }
    TScalarList scalars;
    for (const SourceScalar& s : ScalarsOfKind(kind)) {
        const QString unit = s.fixedUnit ? QLatin1String(s.fixedUnit) : RecordQuantityUnitText(s.quantityId);
        scalars.Add(std::make_unique<TScalar>(
            s.field, FieldData(s.field)->Target(), ptcCharBuffer, unit, QLatin1String(s.name)));
    }
    scalars.Save();
}

void TSource::LoadChildren(TDocFile* source)
{
    TXMLFiler* filer = source ? nullptr : CurrentXMLFiler();
    if (!filer)
        return;
    // A list makes its new items as heat sources; the fields that the kind's settings and scalars do not
    // carry take the defaults of the kind just read.
    ApplyKindDefaults();
    const int kind = Kind();
    const QDomElement node = filer->GetCurrentNode();
    for (const SettingsElement& e : SettingsOfKind(kind)) {
        const QDomElement element = node.firstChildElement(QLatin1String(e.name));
        // The moisture-load elements came later: older files lack them and keep the defaults.
        if (element.isNull())
            continue;
        const QString text = element.text();
        switch (FieldData(e.field)->Kind()) {
        case lkBoolean:
            SetBoolean(e.field, text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            break;
        case lkLongInt: {
            int32_t value = 0;
            if (qstr::ParseIntRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                    text.trimmed(), value))
                SetLongInt(e.field, value);
            break;
        }
        default:
            SetString(e.field, text);
            break;
        }
    }
    TScalarList scalars;
    for (const SourceScalar& s : ScalarsOfKind(kind))
        scalars.Add(std::make_unique<TScalar>(
            s.field, FieldData(s.field)->Target(), ptcCharBuffer, QString(), QString()));
    scalars.Load();
}
