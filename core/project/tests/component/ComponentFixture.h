// SPDX-License-Identifier: MIT
// Materials and surfaces that pass their checks, for the component tests.
#pragma once

#include "TDB_Material.h"
#include "TOberflacheUbergang_LSR.h"

#include <QString>

namespace componenttest {

// A material with the scalars of a mineral layer and functions 1, 2, 3, 4 and 6 generated; an empty
// conductivity text leaves the design conductivity unset.
inline void MakeMaterial(TDB_Material& m, const QString& name, const QString& conductivity)
{
    m.SetString(TDB_Material::fName, name);
    m.SetString(TDB_Material::fBulkDensity, QStringLiteral("1650"));
    m.SetString(TDB_Material::fPorosity, QStringLiteral("0.41"));
    m.SetString(TDB_Material::fHeatCapacity, QStringLiteral("850"));
    m.SetString(TDB_Material::fConductivityDry, QStringLiteral("0.6"));
    m.SetString(TDB_Material::fDiffusionResistance, QStringLiteral("9.5"));
    m.SetString(TDB_Material::fReferenceWaterContent, QStringLiteral("9.2"));
    m.SetString(TDB_Material::fFreeSaturation, QStringLiteral("370"));
    m.SetString(TDB_Material::fWaterAbsorption, QStringLiteral("0.4"));
    m.SetString(TDB_Material::fConductivitySupplement, QStringLiteral("8"));
    m.SetString(TDB_Material::fBuiltInMoisture, QStringLiteral("12"));
    m.SetString(TDB_Material::fDesignConductivity, conductivity);
    for (int f : { 1, 2, 3, 4, 6 })
        m.SetFunctionGenerated(f, true);
}

// Surface transfer in coefficient form with valid values everywhere (exterior 17, interior 8 W/(m²K)).
inline void MakeValidSurface(TOberflacheUbergang_LSR& s)
{
    const char* texts[] = { "17", "0", "0.6", "0.9", "0.7", "8", "0" };
    for (int i = 0; i < TOberflacheUbergang_LSR::ValueCount; ++i) {
        s.SetString(i, QLatin1String(texts[i]));
        s.SetBoolean(TOberflacheUbergang_LSR::fUserDefinedFirst + i, true);
    }
    s.SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, 0);
    s.HTCForm = 0;
}

} // namespace componenttest
