// SPDX-License-Identifier: MIT
// The material data sheet of a layer: the table of the material's parameters and up to six diagrams of
// its functions, drawn in centimetres through the drawing object.
#pragma once

#include "SheetGeometry.h"

class TDB_Material;
class TSchicht;
class TTabelaRys;
class Trys_Objekt;

// Draws the sheet of the layer's material from the drawing's current text position on. The layer's
// material is not changed: the check and the function tables are made on a copy.
void DrawMaterialSheet(const TSchicht& layer, Trys_Objekt& drawing);
void DrawMaterialSheet(const TDB_Material& material, Trys_Objekt& drawing);

// One row (parameter 1-11) of the parameter table: long name, "[unit]" and the stored text; the dry heat
// capacity (3) shows "---" when the temperature-dependent enthalpy has more than one point.
void MaterialParameterRow(
    TTabelaRys& table, const TDB_Material& material, int parameter, std::size_t enthalpyPoints);

namespace sheets {
// The generation flags of a material (fields 11-15).
GenerationFlags MaterialGenerationFlags(const TDB_Material& material);
} // namespace sheets
