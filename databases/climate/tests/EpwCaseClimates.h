// SPDX-License-Identifier: MIT
// Test support: a case's climate record set, through the climate module's settings objects, to a weather
// file outside and an EN 15026 interior derived from that file.
#pragma once

#include "TClimateDataConnector.h"
#include "TKlima_LSR.h"

#include <QString>

namespace climatetest {

// Outside: the file `weatherFile` without a temperature shift; inside: EN 15026 (moisture load 0)
// linked to the outside file. Both settings objects are bound to `record`.
inline void UseFileOutsideEn15026Inside(
    ClimateSettingsServices& climate, TKlima_LSR& record, const QString& weatherFile)
{
    TClimateImpl& exterior = *climate.Exterior();
    TClimateImpl& interior = *climate.Interior();
    exterior.SetRecord(&record);
    interior.SetRecord(&record);
    exterior.SetClimateTypeID(0);
    exterior.SetClimateSelectTypeID(1);
    exterior.SetClimateFileName(weatherFile);
    exterior.SetTempShift(QStringLiteral("0"));
    interior.SetUseClimateFileLink(true);
    interior.SetClimateTypeID(3);
    interior.SetEN15026MoistureLoadID(0);
}

} // namespace climatetest
