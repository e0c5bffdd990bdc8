// SPDX-License-Identifier: MIT
// Surface transfer data of a component: exterior and interior heat transfer (coefficients or
// resistances), coating sd values, radiation properties, rain absorption, the explicit radiation balance
// and wind-dependent heat transfer, each with the database preset it came from.
#pragma once

#include "TLS_Typ.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class LookupList;
class TDBdata;
class Trys_Objekt;

// A parsed number and whether its text was valid.
struct SurfaceValue {
    double value = 0;
    bool valid = false;
};

// Caption and unit text of a surface value in a form.
struct SurfaceTransferLabel {
    QString caption;
    QString unit;
};

// Value index 0 to 6 and whether heat transfer is written as coefficients. Translated.
SurfaceTransferLabel SurfaceTransferCaption(int valueIndex, bool coefficientForm);

// One item of a preset list: its text and the field texts of its lookup record.
struct PresetItem {
    QString name;
    QStringList fields;
};
// A value to match: the field position in the lookup record and the text the component holds.
struct PresetValue {
    int field = 0;
    QString value;
};
struct PresetSelection {
    int position = -1; // -1: no item selected
    bool editable = false; // the list shows the stored name as free text
};
// The items of a lookup list with the texts of all fields of their records.
std::vector<PresetItem> PresetItemsOf(const LookupList& list);
// The stored name first, then the first item matching every value (numbers within 1e-8, else equal
// texts), then the default position (-1: none, the list becomes editable).
PresetSelection SelectPresetItem(const std::vector<PresetItem>& items, const QString& storedName,
    const std::vector<PresetValue>& values, int defaultPosition);

// Field of a construction kind's lookup record: whether driving rain reaches a component of that kind.
constexpr int kKindRainRelevant = 2;

// The rain water absorption factor of the option "calculated from the component": "GN" without a
// construction kind, "---" (no absorption) for a kind that is not rain-relevant, else 0.7 at exactly 90°
// inclination (a wall: part of the drops splashes off) and 1 at any other (0 to 90); empty when the
// inclination does not parse.
QString RainAbsorptionText(bool kindChosen, bool rainRelevant, const QString& inclinationText);

class TOberflacheUbergang_LSR : public TLS_Typ {
public:
    // Field indexes.
    enum Field : int {
        fHeatTransferExt = 0,
        fSdExt = 1,
        fShortWaveAbsorptivity = 2,
        fLongWaveEmissivity = 3,
        fRainFactor = 4,
        fHeatTransferInt = 5,
        fSdInt = 6,
        fSelectionFirst = 7, // 7 + value index
        fNameFirst = 14, // 14 + value index
        fWindDependent = 21,
        fUserDefinedFirst = 22, // 22 + value index
        fNoRainAbsorption = 29,
        fExplicitRadiation = 30,
        fHasLongWaveParts = 31,
        fTerrShortWaveReflectivity = 32,
        fTerrLongWaveEmissivity = 33,
        fTerrLongWaveReflectivity = 34,
        fCloudIndex = 35,
        fLongWavePart = 36,
        fConvectivePart = 37,
        fLuvFactor = 38,
        fLeeFactor = 39,
        fHeatTransferForm = 40,
        fSelectionTerrShortRefl = 41,
        fNameTerrShortRefl = 42,
        fUserDefinedTerrShortRefl = 43,
        fLongWavePartNotWind = 44,
    };
    static constexpr int ValueCount = 7;

    // Fields with their defaults; the heat-transfer form from the options.
    TOberflacheUbergang_LSR();

    // Presets: entry 1 of each lookup list of the database lookups in use.
    void LoadDefaults();
    // Writes both heat transfer texts in the form of field 40 when `HTCForm` differs from it.
    void SyncForm();
    // `SurfaceValues`, `SIValues`, `TerrainValues` and `WindValues` from the texts; the rain factor as
    // `CalculationRainFactorText` gives it for the component's inclination (empty: none given).
    void PrepareCalcData(const QString& inclinationText = QString());
    // Input check before a calculation; stops at the first failure with its message. The inclination as
    // for `PrepareCalcData`.
    bool Validate(QString& message, const QString& inclinationText = QString());
    // Position in `DBLookups().ConstructionKinds` of the kind the heat transfer preset came from, found as
    // the component page finds it (the stored name, else the first kind with the same heat transfer
    // texts); -1 when none.
    int ConstructionKindPosition() const;
    // The rain factor text the calculation reads: the stored text, except that a stored "GN" that is
    // neither the user's nor marked as no absorption stands for `RainAbsorptionText` of the surface's
    // construction kind and the component's inclination. The stored text itself is left as it is.
    QString CalculationRainFactorText(const QString& inclinationText) const;
    // The unit-dependent texts from the other unit system into the current one.
    void ConvertUnits();
    bool IsCoefficientForm() const { return GetSmallInt(fHeatTransferForm) == 0; }
    bool IsExplicitRadiationBalance() const { return GetBoolean(fExplicitRadiation); }

    // The block of the input report from position (x, y); y receives the position below it. [cm]
    void DrawReportBlock(Trys_Objekt& drawing, double x, double& y);

    void Load(TDocFile* source = nullptr) override;
    void SaveChildren() override;
    void LoadChildren(TDocFile* source) override;

    // Value 0 to 6 and, as entry 7, field 44; heat transfer entries 0 and 5 always as coefficients.
    std::array<SurfaceValue, 8> SurfaceValues {};
    bool WindDependent = false;
    // The eight entries in SI.
    std::array<double, 8> SIValues {};
    // Terrestrial short-wave reflectivity, long-wave emissivity, long-wave reflectivity, cloud index
    // (-1 when invalid).
    std::array<double, 4> TerrainValues {};
    // Radiative part [W/(m²K)], convective part [W/(m²K)], windward factor, lee factor; in SI.
    std::array<double, 4> WindValues {};
    // The form the heat transfer texts are written in (0 coefficients, otherwise resistances).
    int HTCForm = 1;

    // Inverts a heat transfer text for a form change; `toCoefficients` chooses 3 decimals, else 5.
    static QString InvertTransferText(const QString& text, bool toCoefficients);

private:
    void ReadTerrainAndWind();
};

// Makes `SetSurfaceTransferDefaults` of the lookups load the defaults into the record the provider
// returns at the moment of the call (the current component's surface transfer record); a null answer
// does nothing. An empty provider removes the hook.
void InstallSurfaceTransferDefaults(
    TDBdata& lookups, std::function<TOberflacheUbergang_LSR*()> currentRecord);
