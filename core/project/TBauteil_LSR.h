// SPDX-License-Identifier: MIT
// The component as a case holds it: the entered component plus what makes it calculable (grid, parsed
// thicknesses, orientation, rain coefficients and initial conditions), its input check and its node in
// the project tree. The computed members are rebuilt by every check and never stored.
#pragma once

#include "ApplicationShell.h"
#include "TBauteil_LS.h"
#include "TypedRecordList.h"

#include <QString>

class TDBdata;

class TBauteil_LSR : public TBauteil_LS {
public:
    TBauteil_LSR() = default;

    int NodeIndex = 0; // given by the case when it builds the tree node
    TreeNodeHandle Node; // the component's node in the project tree
    int ElementCount = 0; // grid elements of the whole component
    int MonitorPointCount = 0; // 2 (the surfaces) + the elements that carry a monitor position
    int SourceCount = 0; // sources of all layers
    double TotalThickness = 0; // [length]
    double InitialTemperature = 0; // current unit system
    double InitialRH = 0; // [-]
    double Azimuth = 0; // [rad]
    double Inclination = 0; // [rad]
    double SinInclination = 0;
    double CosInclination = 0;
    double CosHalfInclinationSquared = 0; // cos²(inclination / 2)
    double RainCoefficient1 = 0; // [-]
    double RainCoefficient2 = 0; // [s/m]
    bool GridValid = false;
    bool ExteriorCoating = false; // the exterior sd value is valid and positive
    bool InteriorCoating = false;

    // The element lists of every layer from its subdivisions, when the grid is valid.
    void BuildElementList() override;
    // The input check before a calculation: the first blocking problem goes to the message object (kind
    // 31, stop) and the answer is false; the ASHRAE note on inclined components is a warning.
    bool CheckInputs();
    void ConvertUnits();
    // Lets the surface transfer record follow a change of its coefficient/resistance selection.
    void SyncSurfaceUnits();

    // The project tree: the component's node under the parent with its four page nodes.
    void BuildTreeNode(int nodeIndex, TreeNodeHandle parent);
    void NodeAction(int actionCode) override;
    // Binds the component editor to this component and docks it as the current input page.
    void ShowInputPage();
};

// One entry of the orientation table.
struct OrientationEntry {
    const char* name; // English; translated when shown
    double azimuthDegrees;
};
// Index 0 to 8 of "OrientationID"; an index outside gives South.
const OrientationEntry& Orientation(int index);
inline constexpr int OrientationCount = 9;

// Recomputes thicknesses (invalid ones get an even share of the valid total, or of 1.0), grid, coating
// flags and element flags.
void UpdateComponent(TBauteil_LSR& component);
// Regenerates and validates every layer's material (moisture checks when the case transports moisture).
void PrepareLayerMaterials(TBauteil_LSR& component);
// Divides the layers into grid elements by the library, the internal search or the manual
// subdivisions, as the component's fields choose; places the monitor positions. False with the error
// text when the grid could not be defined.
bool GenerateGrid(TBauteil_LSR& component, QString& errorText);
// GenerateGrid, then MarkGridElements.
void BuildGrid(TBauteil_LSR& component);
// Element flags, monitor point count and source count.
void MarkGridElements(TBauteil_LSR& component);
// The translated orientation name, " / ", the inclination text and the angle unit.
QString OrientationText(const TBauteil_LSR& component);

// An owning list of case components.
class Tlista_TBauteilR : public TypedRecordList<TBauteil_LSR> {
public:
    using TypedRecordList::TypedRecordList;
    void SaveItem(TLS_Typ& item) override { item.Save(); }
    bool ItemsEqual(const TLS_Typ& item, const TLS_Typ& other) const override { return item.IsEqual(other); }

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<TBauteil_LSR>(); }
};
// Makes the lookups' surface-transfer defaults go to the surface transfer record of the current case's
// component (none while no case is current).
void InstallCurrentComponentSurfaceDefaults(TDBdata& lookups);

void ConvertComponentsUnits(Tlista_TBauteilR& components);
void SyncSurfaceUnitsAll(Tlista_TBauteilR& components);
