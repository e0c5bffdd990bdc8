// SPDX-License-Identifier: MIT
// Copying input groups from one case of a project into another (the case page's "Copy Over").
#pragma once

#include "TVariante_LSR.h"

#include <array>

// The input groups of the copy box, in the order they are applied.
enum class CaseCopyGroup : int {
    Assembly = 0, // component name, grid choice and the whole layer list
    Orientation = 1, // orientation, height, inclination, rain coefficients
    SurfaceTransfer = 2, // the surface transfer record
    InitialConditions = 3,
    Profiles = 4, // the calculation period (time profiles)
    Numerics = 5,
    Exterior = 6, // exterior climate settings and moisture-load table
    Interior = 7,
};

using CaseCopyFlags = std::array<bool, TVariante_LSR::CopyGroupCount>;

// Copies the flagged groups from the source case into the target (both not owned; they may not be the
// same case). Fields no group names stay as they are.
void CopyCaseInputs(const TVariante_LSR& source, TVariante_LSR& target, const CaseCopyFlags& groups);

// Copies one field of a record into the same field of another by the field's own kind; nothing when
// either index is outside its record or the kinds differ.
void CopyTypedField(const TLS_Typ& source, TLS_Typ& target, int index);
