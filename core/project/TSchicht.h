// SPDX-License-Identifier: MIT
// A layer of a component with its own material, grid subdivisions, grid elements, monitor positions and
// sources, each kind in its own owning list.
#pragma once

#include "TDB_Material.h"
#include "TLS_Typ.h"
#include "TSource.h"
#include "TypedRecordList.h"

#include <QString>
#include <memory>

// A run of grid elements with one growth factor. The numeric fields 0 to 2 and the members are filled by
// the grid generation; the texts 3 to 7 are what the user entered or is shown.
class Tunterteilung : public TLS_Typ {
public:
    enum Field : int {
        fThicknessDouble = 0, // [length]
        fElementCountInteger = 1,
        fExpFactorDouble = 2, // growth factor from element to element, left to right
        fThickness = 3,
        fElementCount = 4,
        fExpFactor = 5,
        fThicknessFirstElement = 6,
        fThicknessLastElement = 7,
    };
    Tunterteilung();

    double FirstElementSize = 0; // [length]
    double LastElementSize = 0; // [length]
    double GrowthFactor = 1; // [-]
    int Count = 0; // element count as parsed or generated (the 16-bit field may not hold it)

protected:
    std::vector<RecordQuantity> Quantities() const override; // the thickness
};

// One grid element of a layer; rebuilt by every grid generation and never written.
class TunterteilungEl : public TLS_Typ {
public:
    enum Field : int {
        fHasMonitorPosition = 0,
        fIsFirstLastElement = 1, // the element lies at a surface of the component
    };
    TunterteilungEl();

    double Size = 0; // [length]
    double Centre = 0; // from the layer's left edge [length]
};

// A monitor position of a layer: the depth as entered and the element it was placed on.
class Tmonitorpos : public TLS_Typ {
public:
    enum Field : int {
        fDepthInLayer = 0,
        fRealDepthInLayer = 1, // centre of the element it was placed on; "---" until placed
        fElementID = 2, // 1-based element number, "---" until placed, " (copy)" appended for a duplicate
    };
    Tmonitorpos();

    int ElementIndex = -1; // 0-based element of the layer it was placed on; -1 until placed

protected:
    std::vector<RecordQuantity> Quantities() const override; // both depths
};

class TkolUnterteilung_LS : public TypedRecordList<Tunterteilung> {
public:
    using TypedRecordList::TypedRecordList;

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<Tunterteilung>(); }
};

class TkolUnterteilungEl_LS : public TypedRecordList<TunterteilungEl> {
public:
    using TypedRecordList::TypedRecordList;

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<TunterteilungEl>(); }
};

class Tlista_Tmonitorpos : public TypedRecordList<Tmonitorpos> {
public:
    using TypedRecordList::TypedRecordList;
    // The last monitor position placed on the element (0-based); -1 when none.
    int IndexOfElement(int elementIndex) const;

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<Tmonitorpos>(); }
};

// A layer: thickness and initial water content as texts of the project's unit system, its own copy of
// the material and the five lists it owns. Parsed numbers live in members outside the field list.
class TSchicht : public TLS_Typ {
public:
    enum Field : int {
        fThickness = 0, // ".Thickness"
        fInitialWC = 1, // ".InitialWC"
        fHasSources = 2, // ".HasSources": the stored layer carries a source list
        fIncludeInSummary = 3,
    };
    // The material is named the translated "Layer" followed by the number.
    explicit TSchicht(int number);

    QString ErrorText; // of the last check
    int ElementCount = 0; // grid elements of the layer
    double ThicknessValue = 0; // parsed ".Thickness" [length]
    bool ThicknessValid = false;
    double InitialWCValue = 0; // parsed ".InitialWC" [water content]
    bool InitialWCValid = false;
    TDB_Material Material;
    TkolUnterteilung_LS AutoSubdivisions { QStringLiteral(".GridSubdivisionsAuto"),
        QStringLiteral("GridSubdivision") };
    TkolUnterteilung_LS ManualSubdivisions { QStringLiteral("GridSubdivisionsManual"),
        QStringLiteral("GridSubdivision") };
    TkolUnterteilungEl_LS Elements { QStringLiteral(".GridSubdivisionsEl"),
        QStringLiteral("GridSubdivisionEl") };
    Tlista_Tmonitorpos MonitorPositions { QStringLiteral("MonitorPositions"),
        QStringLiteral("MonitorPosition") };
    Tlista_TSources Sources { QStringLiteral("Sources"), QStringLiteral("Source") };

    // ".Thickness" within [1e-30, 1e30] into ThicknessValue; on failure ErrorText names the layer.
    bool CheckThickness();
    // CheckThickness, a material with data, ".InitialWC" within [0, 1000] when asked, then the material's
    // tables and validation (moisture checks when the current case transports moisture).
    bool CheckLayer(bool withWaterContent);
    // Whether the layer's material has any of its basic values (bulk density to diffusion resistance); a
    // new layer has none.
    bool HasMaterialData() const;
    // ".InitialWC" := the material's water content at the relative humidity (fraction), or empty.
    void SetInitialWaterContent(double relativeHumidity);
    // The texts of the layer, its material, subdivisions, monitor positions and sources from the other
    // unit system into the current one.
    void ConvertUnits();

    // Rebuilds the element list from the automatic or the manual subdivisions; the layer is number
    // `layerNumber` (from 1) of `layerCount`. False when a subdivision cannot be sized (the list is then
    // incomplete and the grid must not be used).
    bool BuildElements(int layerNumber, int layerCount, bool automatic);
    // Places every monitor position on the element whose centre lies nearest to its depth; the surface
    // elements of the component (first of the first layer, last of the last) are never chosen.
    void PlaceMonitorPositions(bool firstLayer, bool lastLayer);
    // The deepest a monitor position may lie, in the project's length unit: the layer's thickness as its
    // text reads. False while the thickness does not read; no position is placed then. The one limit of the
    // placing and of the depth typed into the monitor table.
    bool MonitorDepthLimit(double& depth) const;

    // Children: the material, the automatic and manual subdivisions, the elements, the monitor positions
    // and the sources. Compared are the fields, the material, the manual subdivisions, the monitor
    // positions and the sources: the automatic subdivisions and the elements are rebuilt from these by
    // every grid generation and never written, so a layer loaded back compares equal to the one saved.
    void ReadFromFile(QIODevice& file) override;
    void Load(TDocFile* source = nullptr) override;
    void SaveChildren() override;
    void LoadChildren(TDocFile* source) override;

protected:
    std::vector<RecordQuantity> Quantities() const override; // thickness and initial water content
};

class TlistaSchicht : public TypedRecordList<TSchicht> {
public:
    // Each layer carries its material's tables; a component of more layers than this is no wall.
    static constexpr int kMaxLayers = 500;
    TlistaSchicht(const QString& listName, const QString& itemName)
        : TypedRecordList(listName, itemName)
    {
        SetMaxItems(kMaxLayers);
    }
    void SaveItem(TLS_Typ& item) override { item.Save(); }
    bool ItemsEqual(const TLS_Typ& item, const TLS_Typ& other) const override { return item.IsEqual(other); }

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<TSchicht>(1); }
};
