// SPDX-License-Identifier: MIT
// The fired clay brick that the material record, persistence and data sheet tests build on.
#pragma once

#include "TDB_Material.h"

// The basic values of a fired clay brick (the built-in moisture is left to the caller).
inline void SetFiredClayBrickScalars(TDB_Material& m)
{
    m.SetString(TDB_Material::fBulkDensity, QStringLiteral("1650")); // [kg/m³]
    m.SetString(TDB_Material::fPorosity, QStringLiteral("0.41")); // [m³/m³]
    m.SetString(TDB_Material::fHeatCapacity, QStringLiteral("850")); // [J/(kg K)]
    m.SetString(TDB_Material::fConductivityDry, QStringLiteral("0.6")); // [W/(m K)]
    m.SetString(TDB_Material::fDiffusionResistance, QStringLiteral("9.5")); // [-]
    m.SetString(TDB_Material::fReferenceWaterContent, QStringLiteral("9.2")); // [kg/m³]
    m.SetString(TDB_Material::fFreeSaturation, QStringLiteral("370")); // [kg/m³]
    m.SetString(TDB_Material::fWaterAbsorption, QStringLiteral("0.4")); // [kg/(m² s^0.5)]
    m.SetString(TDB_Material::fConductivitySupplement, QStringLiteral("8")); // [%/M.-%]
    m.SetString(TDB_Material::fTemperatureSupplement, QStringLiteral("0.0002")); // [W/(m K²)]
}

// The diffusion resistance (function 5) entered as a table: 9.5 dry, falling to 7 at saturation.
inline void AddBrickDiffusionTable(TDB_Material& m)
{
    TKolekcjaWartosci_Typ& mu = m.UserTables[5];
    mu.AddPoint(QStringLiteral("0"), QStringLiteral("9.5"));
    mu.AddPoint(QStringLiteral("0.5"), QStringLiteral("9"));
    mu.AddPoint(QStringLiteral("1"), QStringLiteral("7"));
}
