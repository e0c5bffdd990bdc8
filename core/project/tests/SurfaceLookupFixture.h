// SPDX-License-Identifier: MIT
// Database lookup lists for the surface transfer tests, filled as the database fills them.
#pragma once

#include "DBLookups.h"
#include "TLS_Typ.h"

#include <initializer_list>
#include <memory>

namespace surfacetest {

// A lookup row: unnamed text fields holding the given values.
inline std::unique_ptr<TLS_Typ> TextRecord(std::initializer_list<QString> values)
{
    auto record = std::make_unique<TLS_Typ>(QStringLiteral("DB"));
    int i = 0;
    for (const QString& v : values) {
        record->AddUnnamedTypedField(lkText, 6);
        record->SetString(i++, v);
    }
    return record;
}

// Entry 0 "User Defined", entry 1 the preset of each list; without kinds the construction list stays empty.
inline void FillLookups(TDBdata& db, bool withKinds)
{
    if (withKinds) {
        db.ConstructionKinds.Add(QStringLiteral("User Defined"), TextRecord({ "", "", "", "", "" }));
        db.ConstructionKinds.Add(
            QStringLiteral("Exterior wall"), TextRecord({ "0.0588", "0.125", "", "17", "8" }));
    }
    db.OuterCoatings.Add(QStringLiteral("User Defined"), TextRecord({ "" }));
    db.OuterCoatings.Add(QStringLiteral("No coating"), TextRecord({ " ----" }));
    db.InnerCoatings.Add(QStringLiteral("User Defined"), TextRecord({ "" }));
    db.InnerCoatings.Add(QStringLiteral("Paint"), TextRecord({ "0.1" }));
    db.AbsorptionEmission.Add(QStringLiteral("User Defined"), TextRecord({ "", "0.9" }));
    db.AbsorptionEmission.Add(QStringLiteral("Brick red"), TextRecord({ "0.68", "0.9" }));
}

} // namespace surfacetest
