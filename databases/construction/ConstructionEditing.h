// SPDX-License-Identifier: MIT
// What the construction editor does without a display: the edited record and its copy for the change
// test, the catalogue assignment, adding a material chosen in the material browser, and the save chain.
#pragma once

#include "CatalogueAssignment.h"
#include "SqlHelpers.h"
#include "TDB_BT.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;

// Where a material chosen in the material browser goes in the layer list.
enum class LayerInsertMode : int {
    Append = 0, // "Add as new Layer"
    InsertBefore = 1, // "Insert as new Layer": before the current row
    Replace = 2, // "Replace Layer": the current row; appends into an empty list
};

// The row the material browser hands over: material number, name and, when the material has stored
// thicknesses, the current one in the current unit system ([m] or [in]).
struct BrowserMaterialChoice {
    int32_t materialNr = 0;
    QString name;
    std::optional<double> thickness;
};

// Calls into the browsers that stand above the editor; an empty slot does nothing.
struct ConstructionEditorHooks {
    // Refreshes the construction browser that opened the editor and positions it on construction n.
    std::function<void(int32_t n)> refreshBrowser;
    // Releases the construction browser kept for assignment, so that it reloads its lists when shown.
    std::function<void()> releaseAssignmentBrowser;
    // Opens the material browser for assignment with a caller code.
    std::function<void(int callerCode)> openMaterialBrowser;
};

// Result of the OK button.
using ConstructionSaveResult = EditorSaveResult;

// The state behind one construction editor. The data source current at creation is put back on
// destruction. Messages go through the process-wide message object to the owner window given.
class ConstructionEditing {
public:
    static constexpr int kMaterialBrowserCaller = 2; // caller code of the construction editor
    static constexpr int kConstructionCatalogue = 1; // catalogue kind of constructions

    explicit ConstructionEditing(ConstructionEditorHooks hooks = {});
    ~ConstructionEditing();
    ConstructionEditing(const ConstructionEditing&) = delete;
    ConstructionEditing& operator=(const ConstructionEditing&) = delete;

    // Loads construction n with names (no colours) and keeps a copy for the change test; when editable
    // also its catalogue assignment. A new construction starts as a copy of construction n.
    void SetConstruction(bool editable, bool isNew, int32_t n);

    TDB_BT& Construction() { return m_construction; }
    const TDB_BT& Original() const { return m_original; }
    TSchichtDB& ClipboardLayer() { return m_clipboard; }
    bool IsNew() const { return m_isNew; }
    bool Editable() const { return m_editable; }
    int32_t Number() const { return m_number; }
    int32_t RememberedDataSource() const { return m_rememberedDataSource; }

    // ---- Layers ---------------------------------------------------------------------------------
    LayerInsertMode InsertMode = LayerInsertMode::Append;
    // Puts the browser's material into the layer list by the insert mode; `currentRow` is the table's
    // current row from 0 (clamped). Returns the row that received it.
    int AddMaterial(const BrowserMaterialChoice& choice, int currentRow);
    // Through the hook; nothing without one.
    void OpenMaterialBrowser();

    // ---- Catalogues -----------------------------------------------------------------------------
    // Every construction catalogue of the current data source and language; field 2 of each record
    // tells whether the construction is in it.
    const LookupList& Catalogues() const { return m_catalogues.Catalogues(); }
    QStringList AllCatalogueNames() const { return m_catalogues.AllNames(); }
    // The indexes into Catalogues() of the assigned ones, in list order, and their names.
    std::vector<int> AssignedCatalogues() const { return m_catalogues.Assigned(); }
    QStringList AssignedCatalogueNames() const { return m_catalogues.AssignedNames(); }
    // Double-click in the list of all catalogues: assigns it, or shows "Catalog already selected" and
    // answers false.
    bool AssignCatalogue(int index, QObject* owner) { return m_catalogues.Assign(index, owner); }
    // "Delete Catalog" on the row of the assigned list: asks, and on Yes removes the assignment.
    bool RemoveAssignment(int assignedRow, QObject* owner) { return m_catalogues.Remove(assignedRow, owner); }
    // The data source page: makes the source current and loads the catalogue lists again.
    void SelectDataSource(int32_t dataSource);

    // ---- Change test and closing ----------------------------------------------------------------
    // The construction differs from its copy, or the catalogue assignment from the kept one.
    bool IsChanged() const;
    // Closing without OK: true when nothing changed or the user agrees to drop the changes.
    bool MayClose(QObject* owner) const;

    // ---- Saving ---------------------------------------------------------------------------------
    // The OK chain: an unchanged construction that is not new is not written. Otherwise a catalogue
    // must be assigned, the name edit's text names every language outside the super-user mode, no other
    // construction may carry one of the names in the same language, the record must validate, and then
    // the construction and its catalogue rows are written in one transaction (any database error rolls
    // all of it back and shows "Error writing database"). Each refusal shows its message.
    ConstructionSaveResult Save(const QString& nameEditText, QObject* owner);

private:
    void LoadCatalogues();

    ConstructionEditorHooks m_hooks;
    TDB_BT m_construction;
    TDB_BT m_original;
    TSchichtDB m_clipboard;
    CatalogueAssignment m_catalogues; // with "Catalogues_Old", the flags as loaded
    int32_t m_rememberedDataSource;
    int32_t m_number = 0;
    bool m_isNew = false;
    bool m_editable = false;
};
