// SPDX-License-Identifier: MIT
// One stored product thickness of a material.
#include "Tdicke.h"

Tdicke::Tdicke()
    : TLS_Typ(QStringLiteral("Dicke"))
{
    AddUnnamedTypedField(lkText, 10);
}
