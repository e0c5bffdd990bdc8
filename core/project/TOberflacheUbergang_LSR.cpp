// SPDX-License-Identifier: MIT
#include "TOberflacheUbergang_LSR.h"

#include "DBLookups.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "SqlHelpers.h"
#include "TPQTable.h"
#include "TTabelaRys.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"
#include "WarningList.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// These ids choose the quantity in the unit texts and conversions below. DefaultText treats 0 as
// "no unit", so a quantity that needs converting can't go through it with the id 0.
constexpr int32_t kQuantitySd = 9;
constexpr int32_t kQuantityResistance = 10;
constexpr int32_t kQuantityCoefficient = 13;
constexpr double kHuge = 1e30;
// Compared character for character, leading space included, and accepted only for the terrestrial
// short-wave reflectivity.
const QString kNoValue = QStringLiteral(" ----");

// The order is the entry number used throughout: 0 and 5 are heat transfer, 1 and 6 sd, 2 to 4
// factors from 0 to 1. The spelling is part of the field names, so correcting a word here would
// rename a field.
const char* const kValueNames[TOberflacheUbergang_LSR::ValueCount] = { "HeatTransferCoeffExt", "SdExt",
    "ShortWaveAbsorbtivity", "LongWaveEmissivity", "RainReductionFactor", "HeatTransferCoeffInt", "SdInt" };
// Runs parallel to kValueNames: index i here must describe the same value as index i there,
// because selection, name and user-defined flag are reached as "first field + value index".
const char* const kPresetNames[TOberflacheUbergang_LSR::ValueCount]
    = { "ComponentExt", "SdExt", "RadiationShortWave", "RadiationLongWave", "Rain", "ComponentInt", "SdInt" };

// A text default written with "%g" and, for a unit-dependent quantity, in the current unit system.
QString DefaultText(double siValue, int32_t quantityId = 0)
{
    const QString si = FormatNumber("%g", siValue);
    if (quantityId == 0 || !IsIPUnits())
        return si;
    // In IP the text a unit switch makes of the SI default (ten characters, four decimals), which comes
    // back as the SI default: a record made in IP holds what one made in SI and switched holds.
    return ConvertNumberText(quantityId, si, 10, 4).value_or(si);
}

// 1/x with width 9 and the decimals, trailing zeros and a bare decimal point removed ("25", "0.04").
QString InverseText(double x, int decimals)
{
    QString text = qstr::FloatToTrimmedText(1.0 / x, 9, decimals, false, false);
    // Without this test a whole number such as "100" would lose its zeros and turn into "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

bool ParseIn(const QString& text, double& value, double minimum, double maximum)
{
    return qstr::ParseFloatRange(text, value, minimum, maximum);
}

// Ends a validation message with a line naming the dialog topic, so that InvalidInput only has to
// carry the name of the offending value.
QString Closing()
{
    return QStringLiteral("\n(") + TranslateText(QStringLiteral("Surface Transfer Coefficients"))
        + QStringLiteral(").");
}

QString InvalidInput(const QString& what)
{
    return TranslateFormat(QStringLiteral("Invalid input for %s"), what);
}

QString YesNo(bool on)
{
    return TranslateText(on ? QStringLiteral("yes") : QStringLiteral("no"));
}

} // namespace

// The form changes only the heat transfer entries 0 and 5, whose text is either a coefficient or
// its inverse, a resistance. An index outside 0 to 6 gives an empty caption and unit.
SurfaceTransferLabel SurfaceTransferCaption(int valueIndex, bool coefficientForm)
{
    const QString none = QStringLiteral(" - ");
    switch (valueIndex) {
    case 0:
    case 5:
        if (coefficientForm)
            return { TranslateText(QStringLiteral("Heat Transfer Coefficient")),
                QuantityUnitText(kQuantityCoefficient) };
        return { TranslateText(QStringLiteral("Heat Resistance")), QuantityUnitText(kQuantityResistance) };
    case 1:
    case 6:
        // The sd lists hold sd values in SI but permeances in IP (the inverse of the sd value), so the IP
        // unit is that of the inverse form ("perm"), not the length unit of the sd quantity.
        return { TranslateText(IsSIUnits() ? QStringLiteral("Sd-Value ") : QStringLiteral("Permeance")),
            PQUnitText(kQuantitySd, GetUnitSystem(), false, IsIPUnits()) };
    case 2:
        return { TranslateText(QStringLiteral("Short-Wave Radiation Absorptivity")), none };
    case 3:
        return { TranslateText(QStringLiteral("Long-Wave Radiation Emissivity")), none };
    case 4:
        return { TranslateText(QStringLiteral("Rain Water Absorption Factor")), none };
    default:
        return {};
    }
}

// Copies the record texts in column order, so a PresetValue's field number is the column in the
// lookup record. An entry without a record is kept with no fields, which keeps positions equal to
// list indices.
std::vector<PresetItem> PresetItemsOf(const LookupList& list)
{
    std::vector<PresetItem> items;
    for (int i = 0; i < list.Count(); ++i) {
        PresetItem item;
        item.name = list.Text(i);
        if (const TLS_Typ* record = list.Record(i))
            for (int f = 0; f < record->FieldCount(); ++f)
                item.fields.append(record->GetString(f));
        items.push_back(std::move(item));
    }
    return items;
}

// Finds the preset in three passes: by name, then by values, then by the default position. The
// second member of the result is true only when nothing matched and no default was given, in which
// case the position is -1.
PresetSelection SelectPresetItem(const std::vector<PresetItem>& items, const QString& storedName,
    const std::vector<PresetValue>& values, int defaultPosition)
{
    // The name wins even if the values differ from the preset's, so this pass has to finish over
    // the whole list before values are compared at all.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == storedName)
            return { int(i), false };
    // All given values have to agree. A column the item lacks reads as an empty text, so it
    // matches only an empty value; an empty value list would match the first item.
    auto matches = [&](const PresetItem& item) {
        for (const PresetValue& v : values) {
            const QString field = item.fields.value(v.field);
            double a = 0;
            double b = 0;
            // Two readable numbers are compared as numbers, so "0.40" equals "0.4". As soon as one
            // side is not a number the texts must be identical, which is how markers such as "GN"
            // can match.
            if (ParseIn(field, a, -1e10, 1e10) && ParseIn(v.value, b, -1e10, 1e10)) {
                if (std::abs(a - b) >= 1e-8)
                    return false;
            } else if (field != v.value) {
                return false;
            }
        }
        return true;
    };
    for (size_t i = 0; i < items.size(); ++i)
        if (matches(items[i]))
            return { int(i), false };
    if (defaultPosition < 0)
        return { -1, true };
    return { defaultPosition, false };
}

// Yields a marker or a number as text: "GN" while no construction kind is known, "---" if the kind
// has no rain exposure, otherwise the factor for the inclination.
QString RainAbsorptionText(bool kindChosen, bool rainRelevant, const QString& inclinationText)
{
    if (!kindChosen)
        return QStringLiteral("GN");
    if (!rainRelevant)
        return QStringLiteral("---");
    // An inclination outside 0 to 90 or unreadable gives an empty text, which later fails to parse
    // as a factor. Exactly 90 gives "0.7"; 89.9 already gives "1".
    double inclination = 0;
    if (!ParseIn(inclinationText, inclination, 0, 90))
        return QString();
    return inclination == 90 ? QStringLiteral("0.7") : QStringLiteral("1");
}

TOberflacheUbergang_LSR::TOberflacheUbergang_LSR()
    : TLS_Typ(QStringLiteral("SurfaceTransfer"))
{
    // The order of the AddTypedField calls fixes the field numbers, and LoadChildren addresses
    // fields by plain number. Insert nothing in between: the seven values take 0 to 6, the
    // selections 7 to 13 and the names 14 to 20.
    for (const char* name : kValueNames)
        AddTypedField(lkText, 10, false, QLatin1Char('.') + QLatin1String(name));
    for (const char* name : kPresetNames)
        AddTypedField(lkSmallInt, 2, false, QStringLiteral("SelectionID") + QLatin1String(name));
    for (const char* name : kPresetNames)
        AddTypedField(lkText, 70, false, QStringLiteral("Name") + QLatin1String(name));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsWindDependent"));
    // These flags take 22 to 28, after the single wind flag at 21, so the flag of value i is found
    // at a constant offset from the value itself.
    for (const char* name : kPresetNames)
        AddTypedField(lkBoolean, 1, false, QStringLiteral("IsUserDefined") + QLatin1String(name));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsNoRainAbsorbtion"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsExplicitRadiationBalance"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("HasLongWaveParts"));
    // These eight become fields 32 to 39, the numbers listed in LoadChildren: four terrain and sky
    // values first, then the four wind values.
    for (const char* name : { "TerrShortWaveReflectivity", "TerrLongWaveEmissivity",
             "TerrLongWaveReflectivity", "CloudIndex", "HeatTransferCoeffLongwavePart",
             "HeatTransferCoeffConvectivePart", "HeatTransferCoeffLuvFactor", "HeatTransferCoeffLeeFactor" })
        AddTypedField(lkText, 10, false, QLatin1Char('.') + QLatin1String(name));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("SelectionIDUnitHTC"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("SelectionIDRadiationTerrShortRefl"));
    AddTypedField(lkText, 70, false, QStringLiteral("NameRadiationTerrShortRefl"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsUserDefinedTerrShortRefl"));
    // Added last as field 44, apart from the other radiative part at 36. It applies when the
    // coefficient doesn't depend on wind.
    AddTypedField(lkText, 10, false, QStringLiteral(".HeatTransferCoeffLongwavePartnotWind"));

    SetBoolean(fHasLongWaveParts, true);
    SetString(fTerrShortWaveReflectivity, DefaultText(0.2));
    SetString(fTerrLongWaveEmissivity, DefaultText(0.9));
    SetString(fTerrLongWaveReflectivity, DefaultText(0.1));
    SetString(fCloudIndex, DefaultText(0.66));
    // The radiative and convective parts are heat transfer coefficients like field 44: written in the
    // current unit system.
    SetString(fLongWavePart, DefaultText(6.5, kQuantityCoefficient));
    SetString(fConvectivePart, DefaultText(4.5, kQuantityCoefficient));
    SetString(fLuvFactor, DefaultText(1.6));
    SetString(fLeeFactor, DefaultText(0.33));
    // HTCForm remembers the form the heat transfer texts are written in, while the field holds the
    // requested form. Both are set together here so that SyncForm sees no difference and inverts
    // nothing.
    HTCForm = OptionsHeatTransferForm();
    SetSmallInt(fHeatTransferForm, int16_t(HTCForm));
    SetString(fLongWavePartNotWind, DefaultText(6.5, kQuantityCoefficient));
}

// Resets the form to the option, then fills the seven surface values from the lookup lists. The
// terrain, cloud and wind values keep what they had.
void TOberflacheUbergang_LSR::LoadDefaults()
{
    HTCForm = OptionsHeatTransferForm();
    SetSmallInt(fHeatTransferForm, int16_t(HTCForm));
    // Form 0 means coefficients, in columns 3 and 4 of a construction kind; any other form means
    // resistances, in columns 0 and 1. ConstructionKindPosition uses the same columns to recognise
    // the preset again.
    const int column = HTCForm != 0 ? 0 : 3;
    const TDBdata& lookups = DBLookups();

    // Entry 0 of every list is "User Defined"; entry 1 is the preset. A list without it (no construction
    // kind in the database, or lists not loaded yet) leaves its values empty and user-defined.
    auto preset = [&](const LookupList& list, std::initializer_list<std::pair<int, int>> valueColumns) {
        TLS_Typ* record = list.Record(1);
        // Value, selection, name and user-defined flag describe one choice and are written
        // together. If the flag lagged behind, PrepareCalcData would treat a missing value
        // wrongly: it replaces one only when the flag is off.
        for (const auto& [value, recordColumn] : valueColumns) {
            SetString(value, record ? record->GetString(recordColumn) : QString());
            SetSmallInt(fSelectionFirst + value, record ? 1 : 0);
            SetString(fNameFirst + value, record ? list.Text(1) : QString());
            SetBoolean(fUserDefinedFirst + value, record == nullptr);
        }
    };
    preset(lookups.ConstructionKinds, { { fHeatTransferExt, column }, { fHeatTransferInt, column + 1 } });
    preset(lookups.OuterCoatings, { { fSdExt, 0 } });
    preset(lookups.AbsorptionEmission, { { fShortWaveAbsorptivity, 0 }, { fLongWaveEmissivity, 1 } });
    preset(lookups.RainOptions, { { fRainFactor, 0 } });
    preset(lookups.InnerCoatings, { { fSdInt, 0 } });
    SetSmallInt(fSelectionTerrShortRefl, 2);
    SyncForm();
}

// Inverts a transfer text while keeping the extremes finite: above 99999999.99 the result is "0",
// and at 1e-10 or less, negative numbers included, it is "100000". A text that is no number gives
// an empty one. For example, "8" becomes "0.125" as a resistance.
QString TOberflacheUbergang_LSR::InvertTransferText(const QString& text, bool toCoefficients)
{
    double x = 0;
    if (!ParseIn(text, x, -kHuge, kHuge))
        return QString();
    if (x > 99999999.99)
        return QStringLiteral("0");
    if (x <= 1e-10)
        return QStringLiteral("100000");
    // Resistances are small numbers and need the extra decimals: 1/25 = 0.04 would keep only two
    // significant digits at 3 decimals, and 1/300 only one.
    return InverseText(x, toCoefficients ? 3 : 5);
}

// Brings the heat transfer texts into the form requested in the field. Call it after changing that
// field; until then the texts are still in the form HTCForm names.
void TOberflacheUbergang_LSR::SyncForm()
{
    const int form = GetSmallInt(fHeatTransferForm);
    // Inverting twice is not harmless, because the texts are rounded: 0.13 becomes 7.692, whose
    // inverse is no longer exactly 0.13. An unchanged form must therefore leave the texts alone.
    if (form == HTCForm)
        return;
    HTCForm = form;
    const bool toCoefficients = form == 0;
    SetString(fHeatTransferExt, InvertTransferText(GetString(fHeatTransferExt), toCoefficients));
    double x = 0;
    // The interior side follows other rules than the exterior: an unreadable or negative text
    // stays as it is, and a value of 1e-10 or less becomes an empty text instead of "100000".
    if (ParseIn(GetString(fHeatTransferInt), x, 0, kHuge)) {
        SetString(fHeatTransferInt, x <= 1e-10 ? QString() : InverseText(x, toCoefficients ? 3 : 5));
    }
}

// Turns the terrain and wind texts into numbers without reporting errors; bad input gets a
// fallback. Validate checks most of the same texts separately and produces the messages.
void TOberflacheUbergang_LSR::ReadTerrainAndWind()
{
    WindDependent = GetBoolean(fWindDependent);
    const int terrainFields[]
        = { fTerrShortWaveReflectivity, fTerrLongWaveEmissivity, fTerrLongWaveReflectivity, fCloudIndex };
    for (int i = 0; i < 4; ++i) {
        const QString text = GetString(terrainFields[i]);
        double v = 0;
        if (i == 0 && text == kNoValue)
            v = 0;
        else if (!ParseIn(text, v, 0, 1))
            v = i == 3 ? -1 : 0;
        TerrainValues[size_t(i)] = v;
    }
    const int windFields[] = { fLongWavePart, fConvectivePart, fLuvFactor, fLeeFactor };
    for (int i = 0; i < 4; ++i) {
        double v = 0;
        if (!ParseIn(GetString(windFields[i]), v, 0, i < 2 ? kHuge : 1000))
            v = 0;
        // Only the first two are heat transfer coefficients and depend on the unit system; the
        // windward and lee factors are plain multipliers. The same split explains the two upper
        // bounds, kHuge and 1000.
        WindValues[size_t(i)] = i < 2 ? CurrentToSI(kQuantityCoefficient, v) : v;
    }
}

// Looks the kind up by the stored exterior name first and then by both heat transfer texts
// together. Without a match the result is -1, since no kind may be assumed.
int TOberflacheUbergang_LSR::ConstructionKindPosition() const
{
    // The heat transfer texts are matched in the form they are written in: resistances in fields 0 and 1
    // of the kind's record, coefficients in fields 3 and 4.
    const int k = IsCoefficientForm() ? 3 : 0;
    return SelectPresetItem(PresetItemsOf(DBLookups().ConstructionKinds),
        GetString(fNameFirst + fHeatTransferExt),
        { { k, GetString(fHeatTransferExt) }, { k + 1, GetString(fHeatTransferInt) } }, -1)
        .position;
}

// Resolves "GN" for one calculation without storing the result, so a later change of inclination
// or construction kind still takes effect. A user-defined value, or a record with rain absorption
// switched off, returns its stored text unchanged.
QString TOberflacheUbergang_LSR::CalculationRainFactorText(const QString& inclinationText) const
{
    const QString stored = GetString(fRainFactor);
    if (stored.trimmed() != QStringLiteral("GN") || GetBoolean(fNoRainAbsorption)
        || GetBoolean(fUserDefinedFirst + fRainFactor))
        return stored;
    const TLS_Typ* kind = DBLookups().ConstructionKinds.Record(ConstructionKindPosition());
    return RainAbsorptionText(
        kind != nullptr, kind != nullptr && kind->GetBoolean(kKindRainRelevant), inclinationText);
}

// Works in stages whose order matters: parse the texts, invert resistances, replace missing
// values, convert to SI, then read terrain and wind. SurfaceValues stays in the current unit
// system with heat transfer as coefficients; SIValues holds the same entries in SI.
void TOberflacheUbergang_LSR::PrepareCalcData(const QString& inclinationText)
{
    const bool coefficients = IsCoefficientForm();
    // Entry 7 is the radiative part without wind. Its index does not match its field, because
    // field 7 is already a preset selection.
    auto fieldOf = [](int entry) { return entry == 7 ? int(fLongWavePartNotWind) : entry; };
    // A rain factor still to be computed ("GN") is read as the component gives it; one that stays "GN" (no
    // construction kind) or comes out as "---" does not parse and below counts as no absorption.
    auto textOf = [&](int entry) {
        return entry == fRainFactor ? CalculationRainFactorText(inclinationText) : GetString(fieldOf(entry));
    };
    auto isHeatTransfer = [](int entry) { return entry == 0 || entry == 5 || entry == 7; };
    auto isSd = [](int entry) { return entry == 1 || entry == 6; };
    for (int entry = 0; entry < 8; ++entry) {
        // An sd entry may be negative here, unlike the others. Absorptivity, emissivity and rain
        // factor are fractions and are capped at 1.
        double lower = isSd(entry) ? -kHuge : 0.0;
        // In the coefficient form a heat transfer value of exactly 0 is admitted.
        if (coefficients && isHeatTransfer(entry))
            lower = -1e-30;
        const double upper = entry >= 2 && entry <= 4 ? 1.0 : kHuge;
        SurfaceValue& s = SurfaceValues[size_t(entry)];
        s.valid = ParseIn(textOf(entry), s.value, lower, upper);
    }
    if (!coefficients) {
        // Resistance to coefficient; the floor keeps a resistance of 0 from dividing by zero.
        for (int entry : { 0, 5 }) {
            SurfaceValue& s = SurfaceValues[size_t(entry)];
            if (s.valid)
                s.value = s.value <= 99999990.0 ? 1.0 / std::max(1e-8, s.value) : 0.0;
        }
    }
    // Entries 0 and 5 are skipped because heat transfer has no neutral substitute: if unreadable
    // they stay invalid, and Validate reports them. A user-defined value that can't be read also
    // stays invalid.
    for (int entry = 1; entry <= 6; ++entry) {
        if (entry == 5)
            continue;
        SurfaceValue& s = SurfaceValues[size_t(entry)];
        if (s.valid || GetBoolean(fUserDefinedFirst + entry))
            continue;
        s.valid = true;
        // No coating: sd 0, i.e. an infinite permeance in IP.
        s.value = isSd(entry) && IsIPUnits() ? kHuge : 0.0;
    }
    for (int entry = 0; entry < 8; ++entry) {
        const double v = SurfaceValues[size_t(entry)].value;
        // The coefficient quantity is right in both forms, since resistances were inverted above.
        // Converting before that step would apply the wrong unit.
        if (isHeatTransfer(entry))
            SIValues[size_t(entry)] = CurrentToSI(kQuantityCoefficient, v);
        else if (isSd(entry))
            SIValues[size_t(entry)] = IsIPUnits() && v >= kHuge ? 0.0 : CurrentToSI(kQuantitySd, v);
        else
            SIValues[size_t(entry)] = v;
    }
    ReadTerrainAndWind();
}

// Stops at the first error and returns its message; a warning alone doesn't fail the check. It
// also fills the calculation arrays through PrepareCalcData, so a successful call leaves them
// matching the texts and the given inclination.
bool TOberflacheUbergang_LSR::Validate(QString& message, const QString& inclinationText)
{
    message.clear();
    double v = 0;
    const QString shortRefl = GetString(fTerrShortWaveReflectivity);
    // Checked even without the explicit radiation balance, whereas the two long-wave values below
    // matter only when it is on. The placeholder text is accepted as "not given".
    if (shortRefl != kNoValue && !ParseIn(shortRefl, v, 0, 1)) {
        message = InvalidInput(QStringLiteral("\n")
                      + TranslateText(QStringLiteral("Terrestrial Short-Wave Reflectivity")))
            + Closing();
        return false;
    }
    if (IsExplicitRadiationBalance()) {
        const std::pair<int, const char*> checks[] = {
            { fTerrLongWaveEmissivity, "Terrestrial Long-Wave Emissivity" },
            { fTerrLongWaveReflectivity, "Terrestrial Long-Wave Reflectivity" },
        };
        for (const auto& [field, name] : checks) {
            if (!ParseIn(GetString(field), v, 0, 1)) {
                message = InvalidInput(QStringLiteral("\n") + TranslateText(QLatin1String(name))) + Closing();
                return false;
            }
        }
    }

    // Must run before the checks below, which read the valid flags and SI values it computes. The
    // checks above look only at the texts.
    PrepareCalcData(inclinationText);
    const bool coefficients = IsCoefficientForm();
    for (int entry = 0; entry < ValueCount; ++entry) {
        if (SurfaceValues[size_t(entry)].valid)
            continue;
        const SurfaceTransferLabel label = SurfaceTransferCaption(entry, coefficients);
        QString side;
        if (entry == 0 || entry == 1)
            side = TranslateText(QStringLiteral("Exterior"));
        else if (entry == 5 || entry == 6)
            side = TranslateText(QStringLiteral("Interior"));
        else
            side = label.unit;
        message = InvalidInput(label.caption + QLatin1Char(' ') + side) + QLatin1Char('.') + Closing();
        return false;
    }

    if (GetBoolean(fWindDependent)) {
        // The bounds repeat those in ReadTerrainAndWind. If they drifted apart, a value accepted
        // here could silently be replaced by 0 there.
        const struct {
            int field;
            double maximum;
            const char* name;
        } checks[] = {
            { fLongWavePart, kHuge, "Heat Transfer Coefficient Radiative Part" },
            { fConvectivePart, kHuge, "Heat Transfer Coefficient Convective Part" },
            { fLuvFactor, 1000, "Heat Transfer Coefficient Factor Windward" },
            { fLeeFactor, 1000, "Heat Transfer Coefficient Factor Lee" },
        };
        for (const auto& c : checks) {
            if (!ParseIn(GetString(c.field), v, 0, c.maximum)) {
                message
                    = InvalidInput(QStringLiteral("\n") + TranslateText(QLatin1String(c.name))) + Closing();
                return false;
            }
        }
    }

    // Uses the resolved rain factor, so a stored "GN" that works out to 0.7 for a vertical
    // component triggers the warning too when the exterior sd value is above 0.
    if (SIValues[1] > 0 && SIValues[4] > 0) {
        AddWarning(TranslateText(QStringLiteral("Surface Transfer Coefficients")) + QStringLiteral(": ")
            + TranslateText(QStringLiteral("Rain absorbtion and sd-Value together might cause unrealistic "
                                           "results. Please consider to modify the diffusion resistance "
                                           "instead.")));
    }

    // The convective part is the exterior coefficient less the radiative part, and it can't be
    // negative. In SI, 25 - 6.5 leaves 18.5 and passes, while 5 - 6.5 gives -1.5 and fails. With
    // wind dependence the two parts are entered separately, so there is nothing to subtract.
    if (IsExplicitRadiationBalance() && !GetBoolean(fWindDependent) && GetBoolean(fHasLongWaveParts)
        && SIValues[0] - SIValues[7] < 0) {
        message = InvalidInput(SurfaceTransferCaption(0, coefficients).caption + QLatin1Char(' ')
                      + TranslateText(QStringLiteral("Exterior")))
            + QLatin1Char('.') + Closing() + QLatin1Char('\n')
            + TranslateText(QStringLiteral("Convective Heat Transfer coefficient is below zero."));
        return false;
    }
    return true;
}

// The exterior and interior texts are converted in the form they are written in, so the form has
// to agree with the texts when this is called. The three radiative and convective parts are
// coefficients in either form. Fields without a unit are left out.
void TOberflacheUbergang_LSR::ConvertUnits()
{
    const int32_t heatTransfer = IsCoefficientForm() ? kQuantityCoefficient : kQuantityResistance;
    ConvertFieldUnits(fHeatTransferExt, heatTransfer, 4);
    ConvertFieldUnits(fHeatTransferInt, heatTransfer, 4);
    ConvertFieldUnits(fLongWavePartNotWind, kQuantityCoefficient, 4);
    ConvertFieldUnits(fLongWavePart, kQuantityCoefficient, 4);
    ConvertFieldUnits(fConvectivePart, kQuantityCoefficient, 4);
    ConvertFieldUnits(fSdExt, kQuantitySd, 4);
    ConvertFieldUnits(fSdInt, kQuantitySd, 4);
}

// Writes the numeric texts as scalars, each with its unit and name, bound to the record's own
// field buffers. The field number is the scalar's id and must also appear in LoadChildren, or the
// value is written but not read back.
void TOberflacheUbergang_LSR::SaveChildren()
{
    const QString heatTransferUnit
        = QuantityUnitText(IsCoefficientForm() ? kQuantityCoefficient : kQuantityResistance);
    const QString coefficientUnit = QuantityUnitText(kQuantityCoefficient);
    const QString sdUnit = QuantityUnitText(kQuantitySd);
    const QString none = QStringLiteral("-");
    const struct {
        int field;
        QString unit;
        const char* name;
    } scalars[] = {
        { fHeatTransferExt, heatTransferUnit, "HeatTransferCoeffExt" },
        { fSdExt, sdUnit, "SdExt" },
        { fShortWaveAbsorptivity, none, "ShortWaveAbsorbtivity" },
        { fLongWaveEmissivity, none, "LongWaveEmissivity" },
        { fRainFactor, none, "RainReductionFactor" },
        { fHeatTransferInt, heatTransferUnit, "HeatTransferCoeffInt" },
        { fSdInt, sdUnit, "SdInt" },
        { fTerrShortWaveReflectivity, none, "TerrShortWaveReflectivity" },
        { fTerrLongWaveEmissivity, none, "TerrLongWaveEmissivity" },
        { fTerrLongWaveReflectivity, none, "TerrLongWaveReflectivity" },
        { fCloudIndex, none, "CloudIndex" },
        { fLongWavePart, coefficientUnit, "HeatTransferCoeffLongwavePart" },
        { fConvectivePart, coefficientUnit, "HeatTransferCoeffConvectivePart" },
        { fLuvFactor, none, "HeatTransferCoeffLuvFactor" },
        { fLeeFactor, none, "HeatTransferCoeffLeeFactor" },
        { fLongWavePartNotWind, coefficientUnit, "HeatTransferCoeffRad" },
    };
    TScalarList list;
    for (const auto& s : scalars) {
        list.Add(std::make_unique<TScalar>(
            s.field, FieldData(s.field)->Target(), ptcCharBuffer, s.unit, QLatin1String(s.name)));
    }
    list.Save();
}

// Does nothing when a source document is given. Otherwise it requests the same field numbers
// SaveChildren writes; unit and name are left empty, so the number is what ties the two lists
// together.
void TOberflacheUbergang_LSR::LoadChildren(TDocFile* source)
{
    if (source)
        return;
    TScalarList list;
    for (int field : { 0, 1, 2, 3, 4, 5, 6, 32, 33, 34, 35, 36, 37, 38, 39, 44 })
        list.Add(std::make_unique<TScalar>(
            field, FieldData(field)->Target(), ptcCharBuffer, QString(), QString()));
    list.Load();
}

// Puts fallbacks in place first, lets the base class read over them, then repairs what is still
// missing. The fallbacks depend on the project: version 2 implies coefficients, other versions
// resistances.
void TOberflacheUbergang_LSR::Load(TDocFile* source)
{
    HTCForm = ProjectVersionId() == 2 ? 0 : 1;
    SetSmallInt(fHeatTransferForm, int16_t(HTCForm));
    QString radiative = QStringLiteral("6.5");
    if (ProjectSystemUnitId() == 1) {
        // ConvertNumberText converts from the other system into the current one: IP must be current.
        UnitSystemScope ip(1);
        radiative = ConvertNumberText(kQuantityCoefficient, radiative, 10, 4).value_or(radiative);
    }
    // Set before the base class loads, so that a value found in the project can replace it. After
    // the call it would overwrite that value.
    SetString(fLongWavePartNotWind, radiative);

    TLS_Typ::Load(source);

    // Covers a load that leaves the field blank: the wind-related radiative part takes its place
    // and, if that is blank as well, the default of 6.5.
    if (GetString(fLongWavePartNotWind).trimmed().isEmpty()) {
        // Field 36 is kept in the current unit system; only the built-in SI default needs converting.
        QString text = GetString(fLongWavePart);
        if (text.trimmed().isEmpty())
            text = DefaultText(6.5, kQuantityCoefficient);
        SetString(fLongWavePartNotWind, text);
    }
    // The member has to follow the loaded field. Otherwise the next SyncForm would see a change of
    // form and invert texts that are already right.
    HTCForm = GetSmallInt(fHeatTransferForm);
    // If the exterior coefficient contains no long-wave share, there is nothing to take off it,
    // whatever was stored. This has to come last, or loading could restore a number.
    if (!GetBoolean(fHasLongWaveParts))
        SetString(fLongWavePartNotWind, QStringLiteral("0"));
}

// Draws an exterior and an interior table below a heading and moves y to the lower end of the
// block, so the caller can go on from there. Column widths are measured first and shared, which
// keeps the two tables aligned.
void TOberflacheUbergang_LSR::DrawReportBlock(Trys_Objekt& drawing, double x, double& y)
{
    drawing.NewLine(0.5, 6, y);
    drawing.SetTextAlignment(0, 0);
    drawing.SetFontStyle(3, true);
    drawing.TextOut(TranslateText(QStringLiteral("Surface Transfer Coefficients")), x, y);
    drawing.SetDefaultFontStyle();

    const bool coefficients = IsCoefficientForm();
    // Both tables share their columns: 8, 5, 2 and 2 cm unless a name, unit or value needs more, which the
    // columns that need less then give (the units of the IP system). The descriptions (preset names) wrap
    // within their column instead.
    std::vector<double> needed(4, 0.0);
    {
        constexpr double kOffsetsAndAir = 0.5; // [cm] the cell's two text offsets and a little air
        // The text width depends on the current font, so size and style have to be those of the
        // cells before anything is measured.
        drawing.SetFontSize(0.3); // the tables' cell font
        drawing.SetBold(false);
        drawing.SetItalic(false);
        auto need = [&](int column, const QString& text) {
            needed[column] = std::max(needed[column], drawing.TextWidth(text.trimmed()) + kOffsetsAndAir);
        };
        for (int entry = 0; entry <= 6; ++entry) {
            const SurfaceTransferLabel label = SurfaceTransferCaption(entry, coefficients);
            need(0, label.caption);
            // A user-defined value shows no description, and its stored name must not widen the
            // column.
            if (!GetBoolean(fUserDefinedFirst + entry))
                need(1, GetString(fNameFirst + entry));
            need(2, QStringLiteral("[") + label.unit + QStringLiteral("]"));
            need(3, GetString(entry));
        }
        need(0, QStringLiteral(" - ") + TranslateText(QStringLiteral("includes long-wave radiation")));
        for (const char* name : { "Explicit Radiation Balance", "Terrestrial Short-Wave Reflectivity",
                 "Terrestrial Long-Wave Emissivity", "Terrestrial Long-Wave Reflectivity", "Cloud Index" })
            need(0, TranslateText(QLatin1String(name)));
        for (int field :
            { fTerrShortWaveReflectivity, fTerrLongWaveEmissivity, fTerrLongWaveReflectivity, fCloudIndex })
            need(3, GetString(field));
    }
    needed[1] = std::min(needed[1], 5.0); // a longer description wraps: it keeps its column but asks no more
    const std::vector<double> widths = FitColumnWidths({ 8, 5, 2, 2 }, needed);
    auto addColumns = [&widths](TTabelaRys& table) {
        table.AddColumn(TranslateText(QStringLiteral("Name")), widths[0], 0.2, 0.2);
        table.AddColumn(TranslateText(QStringLiteral("Description")), widths[1], 0.2, 0.2);
        table.AddColumn(TranslateText(QStringLiteral("Unit")), widths[2], 0.2, 0.2);
        table.AddColumn(TranslateText(QStringLiteral("Value")), widths[3], 0.2, 0.2);
    };
    // A preset name wider than the description column goes on over the next lines of its row.
    auto descriptionLines = [&](TTabelaRys& table, int entry) {
        // The single empty line keeps the count at one, so that a user-defined entry adds no extra
        // rows in extraLines.
        return GetBoolean(fUserDefinedFirst + entry) ? QStringList { QString() }
                                                     : table.WrapCellText(1, GetString(fNameFirst + entry));
    };
    auto extraLines = [&](TTabelaRys& table, std::initializer_list<int> entries) {
        int extra = 0;
        // The first line of a description shares the row of its value, so a name wrapped over
        // three lines adds two rows.
        for (int entry : entries)
            extra += int(descriptionLines(table, entry).size()) - 1;
        return extra;
    };
    auto valueRow = [&](TTabelaRys& table, int entry) {
        const SurfaceTransferLabel label = SurfaceTransferCaption(entry, coefficients);
        const QStringList description = descriptionLines(table, entry);
        table.NewRow();
        table.CellText(0, label.caption, 0, true);
        table.CellText(1, description.value(0), 0, true);
        table.CellText(2, QStringLiteral("[") + label.unit + QStringLiteral("]"), 1, true);
        table.CellText(3, GetString(entry).trimmed(), 2, true);
        // Continuation rows fill only the description column. The rule is drawn after the last of
        // them, so that it closes the whole entry and not just its first line.
        for (qsizetype line = 1; line < description.size(); ++line) {
            table.NewRow();
            table.CellText(1, description[line], 0, true);
        }
        table.RowLine();
    };
    auto textRow = [&](TTabelaRys& table, const QString& caption, const QString& unit, const QString& value) {
        table.NewRow();
        table.CellText(0, caption, 0, true);
        table.CellText(2, unit, 1, true);
        table.CellText(3, value, 2, true);
        table.RowLine();
    };

    const bool explicitRadiation = IsExplicitRadiationBalance();
    drawing.NewLine(0.5, 0.5, y);
    drawing.SetY(y);
    {
        TTabelaRys exterior(TranslateText(QStringLiteral("Exterior (Left Side)")), x, y, 0.65, 0.65, drawing);
        addColumns(exterior);
        // The row count is given up front and has to match what is drawn: five values, the
        // long-wave line and the radiation balance line make 7, and the four terrain rows make 11.
        // Change it whenever a row is added or removed.
        exterior.BeginTable((explicitRadiation ? 11 : 7) + extraLines(exterior, { 0, 1, 2, 3, 4 }), 0);
        valueRow(exterior, 0);
        textRow(exterior,
            QStringLiteral(" - ") + TranslateText(QStringLiteral("includes long-wave radiation")), QString(),
            YesNo(GetBoolean(fHasLongWaveParts)));
        for (int entry = 1; entry <= 4; ++entry)
            valueRow(exterior, entry);
        textRow(exterior, TranslateText(QStringLiteral("Explicit Radiation Balance")), QString(),
            YesNo(explicitRadiation));
        if (explicitRadiation) {
            const std::pair<int, const char*> terrain[] = {
                { fTerrShortWaveReflectivity, "Terrestrial Short-Wave Reflectivity" },
                { fTerrLongWaveEmissivity, "Terrestrial Long-Wave Emissivity" },
                { fTerrLongWaveReflectivity, "Terrestrial Long-Wave Reflectivity" },
                { fCloudIndex, "Cloud Index" },
            };
            for (const auto& [field, name] : terrain)
                textRow(exterior, TranslateText(QLatin1String(name)), QStringLiteral("[ - ]"),
                    GetString(field).trimmed());
        }
        y = exterior.RowBottom();
    }
    drawing.NewLine(0.5, 0.5, y);
    drawing.SetY(y);
    {
        TTabelaRys interior(
            TranslateText(QStringLiteral("Interior (Right Side)")), x, y, 0.65, 0.65, drawing);
        addColumns(interior);
        // Two value rows, plus the lines their descriptions wrap onto.
        interior.BeginTable(2 + extraLines(interior, { 5, 6 }), 0);
        valueRow(interior, 5);
        valueRow(interior, 6);
        y = interior.RowBottom();
    }
    drawing.SetY(y);
}

// Lets the lookup data reset the current record to its defaults without holding a pointer to it.
// Passing an empty function removes the hook, so do that before whatever the function captures
// goes away.
void InstallSurfaceTransferDefaults(TDBdata& lookups, std::function<TOberflacheUbergang_LSR*()> currentRecord)
{
    if (!currentRecord) {
        lookups.surfaceTransferDefaultsHook = nullptr;
        return;
    }
    // The record is asked for when the hook runs, not when it is installed, so it may change in
    // between. A null record means there is nothing to fill, and the call is ignored.
    lookups.surfaceTransferDefaultsHook = [provider = std::move(currentRecord)] {
        if (TOberflacheUbergang_LSR* record = provider())
            record->LoadDefaults();
    };
}
