// SPDX-License-Identifier: MIT
// Rules of the component editor's orientation, surface-transfer and initial-condition pages that do not
// need a display: the building heights' texts in the unit system, the rain exposure and deposition factors,
// the rain water absorption by inclination, the choice of a preset item, the text of a preset item's hint and
// the constant initial moisture.
#pragma once

#include "TOberflacheUbergang_LSR.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TBauteil_LS;

namespace pages {

// FE of the exposure table: building height position 0 to 2 ("<10", ">10 and <20", ">20") by exposure
// position 0 to 2 ("Severe", "Medium", "Sheltered"). None when either list has no valid selection: FE is
// then left as it stands.
std::optional<double> ExposureFactorFromTable(int heightPosition, int exposurePosition);
// The factor as the page shows it ("0.0").
QString ExposureFactorText(double value);
// Whether a stored FE no longer matches the table at the stored positions (both lists then lose their
// selection and FE becomes editable).
bool ExposureFactorIsFree(const QString& feText, int heightPosition, int exposurePosition);

// Position of the deposition list for a stored FD: 1 for 0.35, 2 for 0.5, 3 for 1 (each within 1e-6),
// else 0 ("User Defined").
int DepositionPosition(const QString& fdText);
struct DepositionChoice {
    QString text; // FD
    bool readOnly = true;
};
DepositionChoice DepositionFactorText(int position);

// Whether a chosen building height no longer fits the component's R1 and R2 (its choice is then cleared
// on loading): with the height picture shown, the height's R1 and R2 against the component's (numbers
// parsed within ±1e30 and compared within 1e-4, other texts compared as they stand); with the picture
// hidden (an inclined component), R1 against "1" and R2 against "0" as texts. A missing height is stale.
bool HeightChoiceIsStale(bool pictureShown, bool heightFound, const QString& heightR1,
    const QString& heightR2, const QString& r1, const QString& r2);

// A building height's name from the database with its lengths in the unit of the system: in IP each
// length in metres ("10 m") is given in whole feet ("33 ft"); in SI the name stands as it is.
QString HeightNameInUnits(const QString& name, bool ip);
// The building heights of the exposure table with their unit: "<10 m", ">10 m and <20 m", ">20 m", in IP
// in whole feet.
QStringList ExposureHeightTexts(bool ip);

// A rain preset value ending in "-" means no rain absorption.
bool IsNoRainAbsorptionValue(const QString& value);

// The rain water absorption factor computed from the component and the choice of a preset item are
// rules of the surface transfer record, shared with the calculation.
using ::PresetItem;
using ::PresetSelection;
using ::PresetValue;
using ::RainAbsorptionText;
using ::SelectPresetItem;

// The hint of a preset item: "caption = value unit", for two lines a second line with the second
// caption and value. Empty for an empty value or "---".
QString ComboHintText(const QString& caption1, const QString& value1, const QString& caption2,
    const QString& value2, const QString& unit, int lines);

// Under a constant initial humidity: every layer's ".InitialWC" from its material at that relative
// humidity (0 to 1), or emptied when the text is not such a number. True when the humidity was valid.
bool ApplyInitialRH(TBauteil_LS& component, const QString& humidityText);

} // namespace pages
