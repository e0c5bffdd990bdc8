// SPDX-License-Identifier: MIT
// A heat, moisture or air change source of a layer as the project holds it: texts in the project's unit
// system, and the numbers and element ranges its last check derived from them.
#pragma once

#include "TLS_Typ.h"
#include "TypedRecordList.h"

#include <QString>

class TSource : public TLS_Typ {
public:
    enum Kind : int { kHeat = 0, kMoisture = 1, kAirChange = 2 };
    enum Field : int {
        fKindID = 0,
        fTypeID
        = 1, // heat: 0 from file, 1 solar fraction; moisture: 0 file, 1 rain fraction, 2 infiltration, 3 load
        fSpreadID = 2, // 0 one element, 1 from depth 1 to depth 2, 2 whole layer, 3 whole component
        fName = 3,
        fDepthInLayer1 = 4,
        fDepthInLayer2 = 5,
        fFileName = 6,
        fFraction = 7, // [%]
        fIsFileInIP = 8,
        fTransientID = 9, // air change: 0 constant ".AchValue", 1 from file
        fAchValue = 10, // [1/h]
        fAchOriginID = 11,
        fAirChangeClassID = 12,
        fQ50Value = 13,
        fAirHeight = 14,
        fAdditionalOverpressure = 15,
        fSourceTermClipID = 16, // 0 none, 1 maximum, 2 free saturation, 3 user value
        fSourceTermClipValue = 17,
        fDryingBufferID = 18, // 0 user value, 1 100, 2 250 (SI moisture load)
        fDryingBuffer = 19,
        fDryingBufferMonths = 20, // one "T" or "F" per month, January first
        fSumHeat = 21,
        fSumMoisture = 22,
    };

    explicit TSource(int kind);
    int Kind() const { return GetLongInt(fKindID); }
    int Type() const { return GetLongInt(fTypeID); }
    int Spread() const { return GetLongInt(fSpreadID); }

    // Computed by the checks, never written. Element numbers are 0-based; -1 until checked.
    int FirstElement = -1; // within the component
    int LastElement = -1;
    int FirstElementInLayer = -1;
    int LastElementInLayer = -1;
    double FractionValue = -1; // [0..1]; -1 when not applicable
    double AirChangeRate = -1; // [1/h]
    double Q50 = -1; // current unit system
    double StackHeight = -1;
    double Overpressure = -1;
    double ClipValue = -1; // user clipping water content, current unit system
    double MoistureLoad = -1; // current unit system
    QString MonthMask; // 12 characters
    QString ErrorText; // of the last check
    bool Valid = false;

    // Settings elements, then the scalars of the kind (XML filer only).
    void SaveChildren() override;
    void LoadChildren(TDocFile* source) override;

private:
    // ".TypeID" and ".Fraction" as a new source of the kind in "KindID" has them.
    void ApplyKindDefaults();
};

// New sources made by the list (loading, copies) are heat sources until their fields say otherwise.
class Tlista_TSources : public TypedRecordList<TSource> {
public:
    using TypedRecordList::TypedRecordList;

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<TSource>(TSource::kHeat); }
};
