// SPDX-License-Identifier: MIT
// What the database material editor does without a display: the rules of the material data panel
// (basic values, approximation parameters, function table and its buttons, function files) and the
// editor's state, catalogue assignment, product thicknesses and save chain.
#pragma once

#include "CatalogueAssignment.h"
#include "SqlHelpers.h"
#include "TDB_Material.h"
#include "Tdicke.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QObject;

// ---- Function files ------------------------------------------------------------------------------

// Reads a function table from a text file of lines "x y" (blank, tab or ";" between the numbers; "," or
// "." as decimal separator; blank lines skipped) into a scratch list; only when the whole file read
// cleanly does it replace `table`. The first point is a copy of the table's first point, or an empty
// point when the first x is to be replaced. A first data line with x exactly 0 adds no point: it sets
// the first point's x and/or y (as asked) with 3 significant digits. Every other line becomes a point,
// x with 7 and y with 5 significant digits. On failure `error` names the file (and line) and the table
// is left as it was.
bool LoadFunctionTableFile(TKolekcjaWartosci_Typ& table, const QString& fileName, bool replaceFirstX,
    bool replaceFirstY, QString& error);

// ---- Function table rules ------------------------------------------------------------------------

// The function list's order of function numbers.
inline constexpr int kFunctionListOrder[7] = { 1, 2, 3, 5, 4, 6, 7 };

// Whether a function has a generation check box (functions 1 to 4 and 6).
bool FunctionHasGeneration(int function);

struct FunctionTableButtons {
    bool newRow = true;
    bool deleteRow = true;
    bool copyRow = true;
    bool insertRow = true;
};

// Read-only cells and enabled buttons of the function table. Rows count from 0 (the first point);
// column 0 is "No.", 1 is x, 2 is y. `referenceRow` is function 6's reference point, 1-based (field 25).
struct FunctionTableRules {
    int function = 1;
    bool generated = false; // the check box is checked: the table shows the generated points
    int32_t referenceRow = 1;

    bool CellReadOnly(int row, int column) const;
    FunctionTableButtons Buttons(int currentRow) const;
    // Whether the row may be deleted (rows after the first; any row for function 7; any row but the
    // reference row for function 6).
    bool MayDelete(int row) const;
};

// Cell range of the function table: [1e-300, 1e300]; column 1 of functions 6 and 7 (temperatures) from
// −100 °C to 1e300 °C, in the unit system current (from −148 °F in IP).
void FunctionCellRange(int function, int column, double& minimum, double& maximum);

// ---- Panel rows ----------------------------------------------------------------------------------

// One row of "Approximation Parameter": the material field it edits and the parameter whose caption
// and range it takes (field 32 takes parameter 10).
struct ApproximationRow {
    int field = 0;
    int parameter = 0;
};
// The rows the set generation flags need, in the order of TDB_Material::GeneratedFunctionCodes.
std::vector<ApproximationRow> ApproximationRows(const TDB_Material& material);

// Caption "name [unit]" of a material parameter.
QString ParameterRowCaption(int parameter);

// The placeholder of the heat capacity while the enthalpy function is used.
inline const QString kUnusedHeatCapacityText = QStringLiteral("-----");

// The rules of the material data panel over one material (not owned): basic values, approximation
// parameters, generation flags and the function tables. The database editor and the layer material
// editor each hold one.
class MaterialPanelState {
public:
    explicit MaterialPanelState(TDB_Material& material)
        : m_material(material)
    {
    }

    TDB_Material& Material() { return m_material; }

    // ---- Basic values ---------------------------------------------------------------------------
    // Set while the enthalpy function has more than one point: row 3 shows "-----" read-only.
    bool HeatCapacityUnused() const { return m_heatCapacityUnused; }
    // Recomputes the flag; true when it changed.
    bool UpdateHeatCapacityFlag();
    // The text shown in basic-value row 1..5.
    QString BasicValueText(int row) const;
    bool BasicValueReadOnly(int row) const { return row == 3 && m_heatCapacityUnused; }
    // Checks the text against the range of parameter `row` and stores it; rows 2, 4 and 5 regenerate
    // the functions. False (nothing stored) for a text out of range or a read-only row.
    bool SetBasicValue(int row, const QString& text);

    // ---- Approximation parameters ---------------------------------------------------------------
    std::vector<ApproximationRow> ApproximationParameterRows() const { return ApproximationRows(m_material); }
    // Row r (from 0) of the current list: range of its parameter, then stored and functions regenerated.
    bool SetApproximationValue(int row, const QString& text);
    // The generation check box of the selected function.
    void SetGenerated(int function, bool on);

    // ---- Function table -------------------------------------------------------------------------
    // The table shown for a function: the generated points while generated (never for 5 and 7).
    TKolekcjaWartosci_Typ& ShownTable(int function);
    FunctionTableRules Rules(int function) const;
    // A cell edit (row from 0, column 1 or 2): range checked, then checked to rise against the numeric
    // cells above and below it (x always, y for functions 1 and 7), then stored. A value out of order
    // leaves `refusal` (when given) with a message naming the function and the row.
    bool SetCell(int function, int row, int column, const QString& text, QString* refusal = nullptr);
    // New (append), Insert (before `row`), Delete (asks ConfirmDelete with "this row "). Function 6's
    // reference row follows deletions above it and insertions at or above it; function 7 recomputes the
    // heat-capacity flag. Each answers whether the table changed.
    bool NewRow(int function);
    bool InsertRow(int function, int row);
    bool DeleteRow(int function, int row, QObject* owner);
    // "from File...": replaces the first x for function 7 and the first y for functions 2, 3 and 7.
    bool LoadFunctionFile(int function, const QString& fileName, QString& error);

private:
    TDB_Material& m_material;
    bool m_heatCapacityUnused = false;
};

// ---- The editor's state --------------------------------------------------------------------------

// Calls into the windows standing above the editor; an empty slot does nothing.
struct MaterialEditorHooks {
    // Reloads the material browser that opened the editor and positions it on material n.
    std::function<void(int32_t n)> refreshBrowser;
    // Releases the material browser kept for assignment, so that it reloads its lists when shown.
    std::function<void()> releaseAssignmentBrowser;
};

using MaterialSaveResult = EditorSaveResult;

// The state behind one database material editor. The data source current at creation is put back on
// destruction. Messages go through the process-wide message object to the owner window given.
class MaterialEditing {
public:
    static constexpr int kMaterialCatalogue = 0;

    explicit MaterialEditing(MaterialEditorHooks hooks = {});
    ~MaterialEditing();
    MaterialEditing(const MaterialEditing&) = delete;
    MaterialEditing& operator=(const MaterialEditing&) = delete;

    // From the browser: loads material n with its catalogues and thicknesses; a new material starts as
    // a copy of material n.
    void SetMaterial(bool isNew, int32_t n);
    // From a layer: a copy of the given material, always new; one language record per database
    // language, where only the installation language gets the material's name and info text.
    void SetNewFromMaterial(const TDB_Material& material);

    TDB_Material& Material() { return m_material; }
    const TDB_Material& Original() const { return m_original; }
    bool IsNew() const { return m_isNew; }
    int32_t Number() const { return m_number; }
    bool FromBrowser() const { return m_fromBrowser; }
    int32_t RememberedDataSource() const { return m_rememberedDataSource; }
    MaterialPanelState& Panel() { return m_panel; }

    // ---- Catalogues and thicknesses -------------------------------------------------------------
    const LookupList& Catalogues() const { return m_catalogues.Catalogues(); }
    QStringList AllCatalogueNames() const { return m_catalogues.AllNames(); }
    std::vector<int> AssignedCatalogues() const { return m_catalogues.Assigned(); }
    QStringList AssignedCatalogueNames() const { return m_catalogues.AssignedNames(); }
    // Double-click: assigns, or shows "Catalog already selected".
    bool AssignCatalogue(int index, QObject* owner) { return m_catalogues.Assign(index, owner); }
    // "Delete Catalog": asks, and on Yes removes the assignment of the assigned list's row.
    bool RemoveAssignment(int assignedRow, QObject* owner) { return m_catalogues.Remove(assignedRow, owner); }
    void SelectDataSource(int32_t dataSource);

    // Product thicknesses as texts of the current unit system.
    std::vector<std::unique_ptr<Tdicke>>& Thicknesses() { return m_thickness; }
    void AddThickness(const QString& text);

    // ---- Change test and saving -----------------------------------------------------------------
    bool IsChanged() const;
    bool MayClose(QObject* owner) const;
    // The OK chain: an unchanged material that is not new is not written. Otherwise a catalogue must be
    // assigned, every thickness must be a number, outside the super-user mode the name edit's text names
    // every language, no other material may carry the name, the material must validate, and then the
    // material, its catalogue rows and its thickness rows are written in one transaction (a database
    // error rolls all of it back and shows "Error writing database"). The assignment browser is
    // released after any write attempt.
    MaterialSaveResult Save(const QString& nameEditText, QObject* owner);

private:
    void LoadCatalogues();
    void KeepCopies();
    // The material as the database is to store it, in SI: what the user did not edit as it was loaded or
    // last stored (m_originalSI), what was edited converted from the current system.
    void StoredInSI(TDB_Material& stored) const;
    // Whether the user table of a function differs from the one read or last stored.
    bool TableEdited(int function) const;

    MaterialEditorHooks m_hooks;
    TDB_Material m_material;
    TDB_Material m_original;
    TDB_Material m_originalSI; // m_original in SI, as the database holds it
    MaterialPanelState m_panel { m_material };
    CatalogueAssignment m_catalogues;
    std::vector<std::unique_ptr<Tdicke>> m_thickness;
    QStringList m_thicknessOld;
    // The points of the function tables as the database holds them (SI, by function), read with the
    // material and after each save: a table not edited is stored with them, not with the digits its cells
    // show.
    std::map<int, std::vector<std::pair<double, double>>> m_storedPoints;
    int32_t m_rememberedDataSource;
    int32_t m_number = 0;
    bool m_isNew = false;
    bool m_fromBrowser = false;
};
