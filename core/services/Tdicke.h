// SPDX-License-Identifier: MIT
// One stored product thickness of a material, as the material editor lists it.
#pragma once

#include "TLS_Typ.h"

// Record "Dicke" with one unnamed text field of 10 characters: the thickness in the current unit system.
class Tdicke : public TLS_Typ {
public:
    Tdicke();
};
