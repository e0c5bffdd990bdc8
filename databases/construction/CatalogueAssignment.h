// SPDX-License-Identifier: MIT
// What the material and construction editors share: the catalogue assignment of the edited record, the
// message of a refused save, the name check and the write of a record with its rows in one transaction.
#pragma once

#include "SqlHelpers.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;
class DatabaseConnection;
class TDBdata_General;

// Result of an editor's OK button.
enum class EditorSaveResult {
    Unchanged, // nothing to write: the editor closes
    Saved, // written: the editor closes
    Refused, // a message was shown: the editor stays open
};

// Every catalogue of one kind (0 materials, 1 constructions) of the current data source and language,
// each with the flag whether the edited record is in it, and the flags as last kept for the change test.
class CatalogueAssignment {
public:
    // Loads the catalogues and the flags of record n (0 for none); the kept flags stay as they were.
    void Load(int kind, int32_t n);
    void Clear();
    // Takes every catalogue out of the assignment (a pasted record starts in none).
    void UnassignAll();
    // Keeps the current flags as the unchanged state.
    void KeepFlags();
    // The flags differ from the kept ones (or the number of catalogues does).
    bool IsChanged() const;

    const LookupList& Catalogues() const { return m_catalogues; }
    QStringList AllNames() const { return m_catalogues.Texts(); }
    // The indexes into Catalogues() of the assigned ones, in list order, and their names.
    std::vector<int> Assigned() const;
    QStringList AssignedNames() const;
    // Double-click in the list of all catalogues: assigns it, or shows "Catalog already selected" and
    // answers false.
    bool Assign(int index, QObject* owner);
    // "Delete Catalog" on the row of the assigned list: asks, and on Yes removes the assignment.
    bool Remove(int assignedRow, QObject* owner);

    // Replaces the rows of `table` that belong to record n (column `keyColumn`) by one row
    // (keyColumn, Catalogue_Nr) per assigned catalogue. Throws DatabaseError.
    void WriteRows(const QString& table, const QString& keyColumn, int32_t n) const;

private:
    LookupList m_catalogues;
    std::vector<bool> m_flagsOld; // "Catalogues_Old": the flags as kept
};

// Shows a refusal of an editor through the process-wide message object (message 31, an error).
void ShowEditorError(QObject* owner, const QString& text);

// Whether the database in use runs in the super-user (maintenance) mode.
bool DatabaseSuperUserMode();

// The name check of a save: whether another record than n (0 for a new one) carries one of the
// record's names in the same language in `languageTable`. A hit shows `duplicateFormat` with the name
// ("%s") and a database error "Error writing database"; both answer false.
bool CheckUniqueName(const TDBdata_General& record, const QString& languageTable, int32_t n,
    const QString& keyColumn, const QString& duplicateFormat, QObject* owner);

// Runs `write` in one transaction on the database in use: any DatabaseError rolls all of it back, so
// that no record stands without its rows. Answers whether it was committed; on failure `errorText`
// holds the database's text.
bool WriteInTransaction(const std::function<void(DatabaseConnection&)>& write, QString& errorText);

// The end of a save after the write attempt: the browser kept for assignment is released whatever the
// outcome (an empty slot does nothing), and a failed write shows "Error writing database".
EditorSaveResult FinishEditorSave(
    bool written, const std::function<void()>& releaseAssignmentBrowser, QObject* owner);
