// SPDX-License-Identifier: MIT
// The catalogue assignment and save steps shared by the material and construction editors.
#include "CatalogueAssignment.h"

#include "DBRecords.h"
#include "DatabaseConnection.h"
#include "DatabaseTransaction.h"
#include "MessageHost.h"
#include "TInfo.h"
#include "TextTranslation.h"

namespace {

constexpr int kCatalogueField = 1; // catalogue number of a "DB_Catalog" record
constexpr int kAssignedField = 2; // whether the edited record is in the catalogue

} // namespace

void CatalogueAssignment::Load(int kind, int32_t n)
{
    m_catalogues = LoadCatalogueAssignment(kind, n);
}

void CatalogueAssignment::Clear()
{
    m_catalogues.Clear();
    m_flagsOld.clear();
}

void CatalogueAssignment::UnassignAll()
{
    for (int i = 0; i < m_catalogues.Count(); ++i)
        m_catalogues.Record(i)->SetBoolean(kAssignedField, false);
}

void CatalogueAssignment::KeepFlags()
{
    m_flagsOld.clear();
    for (int i = 0; i < m_catalogues.Count(); ++i)
        m_flagsOld.push_back(m_catalogues.Record(i)->GetBoolean(kAssignedField));
}

bool CatalogueAssignment::IsChanged() const
{
    if (size_t(m_catalogues.Count()) != m_flagsOld.size())
        return true;
    for (int i = 0; i < m_catalogues.Count(); ++i)
        if (m_catalogues.Record(i)->GetBoolean(kAssignedField) != m_flagsOld[size_t(i)])
            return true;
    return false;
}

std::vector<int> CatalogueAssignment::Assigned() const
{
    std::vector<int> indexes;
    for (int i = 0; i < m_catalogues.Count(); ++i)
        if (m_catalogues.Record(i)->GetBoolean(kAssignedField))
            indexes.push_back(i);
    return indexes;
}

QStringList CatalogueAssignment::AssignedNames() const
{
    QStringList names;
    for (int i : Assigned())
        names.append(m_catalogues.Text(i));
    return names;
}

bool CatalogueAssignment::Assign(int index, QObject* owner)
{
    TLS_Typ* catalogue = m_catalogues.Record(index);
    if (catalogue == nullptr)
        return false;
    if (catalogue->GetBoolean(kAssignedField)) {
        ShowEditorError(owner, TranslateText(QStringLiteral("Catalog already selected")));
        return false;
    }
    catalogue->SetBoolean(kAssignedField, true);
    return true;
}

bool CatalogueAssignment::Remove(int assignedRow, QObject* owner)
{
    const std::vector<int> assigned = Assigned();
    if (assignedRow < 0 || assignedRow >= int(assigned.size()))
        return false;
    const int answer = ShowMessageBox(owner,
        TranslateText(QStringLiteral("Do you really want to delete catalog assignment ?")),
        TranslateText(QStringLiteral("Warning")), MessageStyle::IconQuestion | MessageStyle::YesNo);
    if (answer != MessageAnswer::Yes)
        return false;
    m_catalogues.Record(assigned[size_t(assignedRow)])->SetBoolean(kAssignedField, false);
    return true;
}

void CatalogueAssignment::WriteRows(const QString& table, const QString& keyColumn, int32_t n) const
{
    DeleteRecords(table, keyColumn, n);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, Catalogue_Nr) VALUES (?, ?)")
                               .arg(RequireDatabase().WriteTable(table), keyColumn);
    for (int i : Assigned())
        RunSql(insert, { n, m_catalogues.Record(i)->GetLongInt(kCatalogueField) }, table);
}

void ShowEditorError(QObject* owner, const QString& text)
{
    TInfo& info = MessageInfo();
    info.Reset(owner);
    info.SetMessage(31, text, true);
    info.Show();
}

bool DatabaseSuperUserMode()
{
    const DatabaseConnection* db = CurrentDatabase();
    return db != nullptr && db->IsOpen() && db->SuperUserMode();
}

bool CheckUniqueName(const TDBdata_General& record, const QString& languageTable, int32_t n,
    const QString& keyColumn, const QString& duplicateFormat, QObject* owner)
{
    try {
        QString duplicate;
        if (record.NameExists(languageTable, QStringLiteral("Name"), n, keyColumn, duplicate)) {
            ShowEditorError(owner, TranslateFormat(duplicateFormat, duplicate));
            return false;
        }
    } catch (const DatabaseError&) {
        ShowEditorError(owner, TranslateText(QStringLiteral("Error writing database")));
        return false;
    }
    return true;
}

bool WriteInTransaction(const std::function<void(DatabaseConnection&)>& write, QString& errorText)
{
    try {
        DatabaseConnection& db = RequireDatabase();
        DatabaseTransaction transaction(db);
        write(db);
        transaction.Commit();
        return true;
    } catch (const DatabaseError& error) {
        errorText = error.Text();
        return false;
    }
}

EditorSaveResult FinishEditorSave(
    bool written, const std::function<void()>& releaseAssignmentBrowser, QObject* owner)
{
    if (releaseAssignmentBrowser)
        releaseAssignmentBrowser();
    if (!written) {
        ShowEditorError(owner, TranslateText(QStringLiteral("Error writing database")));
        return EditorSaveResult::Refused;
    }
    return EditorSaveResult::Saved;
}
