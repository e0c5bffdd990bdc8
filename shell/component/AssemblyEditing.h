// SPDX-License-Identifier: MIT
// The rules of the component editor's assembly page that do not need a display: grid choice and element
// count, enable rules of the buttons, row captions, monitor positions toggled on an element, moving a
// layer, and the assignment of a material or a construction from the databases.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class TBauteil_LS;
class TDB_Material;
class TSchicht;

namespace assembly {

inline constexpr int kLayerLimit = 120;
inline constexpr int kMaxUserGridElements = 1500;
inline constexpr int kMaxSubdivisions = 9;

// Positions of the grid list: "User Defined", "Automatic (I)", "Automatic (II)".
inline constexpr int kManualGridPosition = 0;
inline constexpr int kEnhancedGridPosition = 2;

// The three items of the grid list, translated, each with its first letter upper-cased.
std::vector<QString> GridListItems();
// The list position that shows the component's grid choice.
int GridChoicePosition(const TBauteil_LS& component);
// Stores a grid list choice in `IsAutoGrid` and `EnhancedGridGenerator`; true when the choice is
// automatic (the element count list and edit are then enabled).
bool ApplyGridChoice(TBauteil_LS& component, int position);

// What `ComboBox2` and `edit_NumEle` show for `GridID`.
struct GridCountView {
    int position = 0; // 0 to 3
    QString countText;
    bool readOnly = true;
};
GridCountView SyncGridCount(const TBauteil_LS& component);
// The count typed under "User Defined": stored when it is a whole number; above 1500 the stored value is
// 1500 and `replacement` the text the edit must show instead (empty when the text stands).
bool StoreUserGridCount(TBauteil_LS& component, const QString& text, QString& replacement);

struct LayerButtons {
    bool newLayer = false;
    bool duplicate = false;
    bool remove = false;
};
LayerButtons LayerButtonStates(bool hasComponent, int layerCount);

struct RowButtons {
    bool newRow = false;
    bool removeRow = false;
};
// `monitorTable`: the monitor table is shown instead of the subdivision table.
RowButtons SubdivisionButtonStates(
    bool hasComponent, bool manualGrid, bool monitorTable, int subdivisionCount, int monitorCount);
bool CopyGridButtonEnabled(bool hasComponent, bool tableMode, bool monitorTable, bool automaticGrid);

// "2.1" for the first row of the second layer (both counted from 1).
QString RowCaption(int layerNumber, int row);
// A depth with at most 5 decimals and no trailing zeros ("0.015", "1").
QString FormatDepth(double value);

// Moves the layer at `from` to index `to` of the component's layer list; false when either index is
// outside the list or both are equal.
bool MoveLayer(TBauteil_LS& component, int from, int to);

// Toggles the monitor position of an element of a layer: an element that has one loses every monitor
// position of the layer placed on it; else a new position is added on the element at the depth of its
// centre. The element's flag is inverted. True when a position was added.
bool ToggleMonitorPosition(TSchicht& layer, int elementIndex, double centreDepth);

// Copies the automatic subdivisions of every layer into its manual list.
void CopyAutoGridToManual(TBauteil_LS& component);

// The row a material browser hands over: the material number and, when the browser lists thicknesses,
// the current one (SI).
struct MaterialRow {
    int number = 0;
    bool hasThickness = false;
    double thicknessSI = 0; // [m]
};
// Loads material `number` into the record.
using MaterialLoader = std::function<void(TDB_Material& material, int number)>;
// Asks a yes/no question; true for Yes.
using Question = std::function<bool(const QString& text)>;

// The whole record of material `number` (scalars, functions, name, colour) in place of `target`'s, without
// its per-language texts.
void LoadLayerMaterial(TDB_Material& target, int number, const MaterialLoader& load);
// The layer's thickness as the assignment reads it: 0 for an empty text, 1 for a text that is not a
// number from 0 to 5.
double AssignmentThickness(const QString& text);
// Loads the material into the layer and applies the thickness rules; the question "Overwrite current
// thickness of Layer (%s) with %s?" is asked only when the layer has a thickness that differs from the
// database one.
void AssignMaterial(TSchicht& layer, const MaterialRow& row, const MaterialLoader& load, const Question& ask);

// One layer of a construction: material number and thickness text.
struct ConstructionLayer {
    int materialNumber = 0;
    QString thickness;
};
// Replaces the component's layers with the construction's (one new layer when it has none) and names the
// component.
void AssignConstruction(TBauteil_LS& component, const QString& name,
    const std::vector<ConstructionLayer>& layers, const MaterialLoader& load);
// Reads construction `number` from the database (TDB_BT) into layer rows.
std::vector<ConstructionLayer> ReadConstructionLayers(int number);

} // namespace assembly
