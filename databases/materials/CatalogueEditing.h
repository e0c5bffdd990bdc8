// SPDX-License-Identifier: MIT
// What the catalogue list and the catalogue editor do without a display: the list of the material or
// construction catalogues with its sort, row rights and deletion, and the editing and save chain of one
// catalogue's names.
#pragma once

#include "DBRecords.h"
#include "SqlHelpers.h"

#include <QSqlQueryModel>
#include <QString>
#include <cstdint>

class QObject;

// The catalogue list of one kind (0 materials, 1 constructions). Messages go through the process-wide
// message object to the owner window given.
class CatalogueListState {
public:
    // Prepares the list for the kind: no current catalogue, no change reported, sorted by name, loaded.
    void SetKind(int kind);
    int Kind() const { return m_kind; }
    // Reruns the list query with the sort as it stands and moves to the first row.
    void LoadCatalogues();
    // Moves to catalogue n when it is listed (else the first row).
    void Locate(int32_t n);

    QSqlQueryModel List;
    int RowCount() const { return List.rowCount(); }
    QString Name(int row) const;
    int CurrentRow() const { return m_currentRow; }
    // The current row's catalogue number, −1 while the list is empty.
    int32_t CurrentNumber() const { return m_currentNumber; }
    // The row change: number and rights.
    void SetCurrentRow(int row);
    // "Change" and "Delete": a catalogue of the current data source, or any in the maintenance mode.
    bool ChangeEnabled() const { return m_changeEnabled; }

    // Sort combo: 0 "None", 1 "Name". Nothing while the list is empty; otherwise the list reloads and
    // stays on the current catalogue. True when it reloaded.
    bool ChooseSort(int index);
    int SortIndex() const { return m_sortIndex; }

    // "Delete": refused with a message while the catalogue holds items; otherwise asks, then removes the
    // language rows and the catalogue row in one transaction and moves to the neighbour. True when deleted.
    bool DeleteCurrent(QObject* owner);

    // Set by a deletion or an editor closed with OK; stays set until the list is released.
    bool Changed() const { return m_changed; }
    void NoteChange() { m_changed = true; }

private:
    void ShowError(QObject* owner, const QString& text) const;

    int m_kind = 0;
    int m_sortIndex = 1;
    int m_currentRow = -1;
    int32_t m_currentNumber = -1;
    bool m_changeEnabled = false;
    bool m_changed = false;
};

enum class CatalogueSaveResult {
    Unchanged,
    Saved,
    Refused,
};

// The state behind one catalogue editor. The data source current at creation is put back on destruction.
class CatalogueEditing {
public:
    CatalogueEditing();
    ~CatalogueEditing();
    CatalogueEditing(const CatalogueEditing&) = delete;
    CatalogueEditing& operator=(const CatalogueEditing&) = delete;

    // The catalogue is the list's current one (−1 for an empty list); a new catalogue starts with its names.
    void SetCatalogue(int kind, bool isNew, int32_t currentNumber);

    TDB_Katalog& Catalogue() { return m_catalogue; }
    bool IsNew() const { return m_isNew; }
    int32_t Number() const { return m_number; }
    // The language record of a list index to bind the name edit to; nullptr when it has none.
    TLS_Typ* LanguageRecord(int languageIndex);
    // The maintenance mode's data-source list.
    void SelectDataSource(int32_t dataSource);

    bool IsChanged() const;
    bool MayClose(QObject* owner) const;
    // The OK chain: the name edit must hold a name; an unchanged existing catalogue is not written; outside
    // the super-user mode the name edit's text names every language; no other catalogue of the kind may
    // carry one of the names; every name must be valid; then the catalogue is saved (one transaction). On
    // success `list` (when given) reloads and moves to it.
    CatalogueSaveResult Save(const QString& nameEditText, CatalogueListState* list, QObject* owner);

private:
    void ShowError(QObject* owner, const QString& text) const;

    TDB_Katalog m_catalogue { 0 };
    TDB_Katalog m_original { 0 };
    int32_t m_rememberedDataSource;
    int32_t m_number = -1;
    bool m_isNew = false;
};
