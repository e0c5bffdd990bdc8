// SPDX-License-Identifier: MIT
// The catalogue list and the catalogue editor without a display.
#include "CatalogueEditing.h"

#include "ConstructionEditing.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "DatabaseTransaction.h"
#include "MessageHost.h"
#include "TInfo.h"
#include "TextTranslation.h"

#include <QSqlRecord>

namespace {

const QString kCatalogueKey = QStringLiteral("Catalogue_Nr");
constexpr int kLanguageNameField = 1;

void ShowErrorText(QObject* owner, const QString& text)
{
    TInfo& info = MessageInfo();
    info.Reset(owner);
    info.SetMessage(31, text, true);
    info.Show();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Catalogue list

void CatalogueListState::SetKind(int kind)
{
    m_kind = kind;
    m_currentNumber = -1;
    m_changed = false;
    m_sortIndex = 1;
    LoadCatalogues();
}

void CatalogueListState::LoadCatalogues()
{
    FillCatalogueCombo(m_kind, m_sortIndex == 1, List);
    while (List.canFetchMore())
        List.fetchMore();
    SetCurrentRow(RowCount() > 0 ? 0 : -1);
}

void CatalogueListState::Locate(int32_t n)
{
    const int row = LocateRecord(List, kCatalogueKey, n);
    SetCurrentRow(row >= 0 ? row : (RowCount() > 0 ? 0 : -1));
}

QString CatalogueListState::Name(int row) const
{
    return List.record(row).value(QStringLiteral("Name")).toString();
}

void CatalogueListState::SetCurrentRow(int row)
{
    if (row < 0 || row >= RowCount()) {
        m_currentRow = -1;
        m_currentNumber = -1;
        m_changeEnabled = false;
        return;
    }
    m_currentRow = row;
    const QSqlRecord record = List.record(row);
    m_currentNumber = record.value(kCatalogueKey).toInt();
    m_changeEnabled = record.value(QStringLiteral("Datasource_Nr")).toInt() == DBLookups().CurrentDataSource
        || DatabaseSuperUserMode();
}

bool CatalogueListState::ChooseSort(int index)
{
    if (index < 0 || index > 1 || RowCount() == 0)
        return false;
    m_sortIndex = index;
    const int32_t current = m_currentNumber;
    LoadCatalogues();
    Locate(current);
    return true;
}

bool CatalogueListState::DeleteCurrent(QObject* owner)
{
    const std::optional<CatalogueTables> t = SelectCatalogueTables(m_kind);
    if (!t || m_currentRow < 0)
        return false;
    const int32_t number = m_currentNumber;
    try {
        if (SelectCount(t->assignment, kCatalogueKey, number)) {
            ShowError(owner, TranslateText(QStringLiteral("Catalog is not empty and cannot be deleted.")));
            return false;
        }
    } catch (const DatabaseError&) {
        ShowError(owner, TranslateText(QStringLiteral("Error writing database")));
        return false;
    }
    const int answer
        = ShowMessageBox(owner, TranslateText(QStringLiteral("Do you really want to delete this Catalog?")),
            TranslateText(QStringLiteral("Warning")), MessageStyle::IconQuestion | MessageStyle::YesNo);
    if (answer != MessageAnswer::Yes)
        return false;
    const int32_t neighbour = QueryNeighbourValue(kCatalogueKey, List, m_currentRow);
    // Names and catalogue go together: a failure between the two statements must not leave a catalogue
    // without names.
    try {
        DatabaseTransaction transaction(RequireDatabase());
        DeleteRecords(t->catalogueNames, kCatalogueKey, number);
        DeleteRecords(t->catalogue, kCatalogueKey, number);
        transaction.Commit();
    } catch (const DatabaseError&) {
        ShowError(owner, TranslateText(QStringLiteral("Error writing database")));
        return false;
    }
    LoadCatalogues();
    Locate(neighbour);
    m_changed = true;
    return true;
}

void CatalogueListState::ShowError(QObject* owner, const QString& text) const
{
    ShowErrorText(owner, text);
}

// ---------------------------------------------------------------------------------------------------
// Catalogue editor

CatalogueEditing::CatalogueEditing()
    : m_rememberedDataSource(DBLookups().CurrentDataSource)
{
}

CatalogueEditing::~CatalogueEditing()
{
    DBLookups().CurrentDataSource = m_rememberedDataSource;
}

void CatalogueEditing::SetCatalogue(int kind, bool isNew, int32_t currentNumber)
{
    m_isNew = isNew;
    m_number = currentNumber;
    m_catalogue.CatalogueKind = kind;
    m_original.CatalogueKind = kind;
    m_catalogue.Language.ClearItems();
    m_catalogue.Load(currentNumber);
    m_catalogue.KopiujNaP(m_original);
}

TLS_Typ* CatalogueEditing::LanguageRecord(int languageIndex)
{
    return m_catalogue.Language.Item(languageIndex);
}

void CatalogueEditing::SelectDataSource(int32_t dataSource)
{
    DBLookups().CurrentDataSource = dataSource;
}

bool CatalogueEditing::IsChanged() const
{
    return !m_catalogue.IsEqual(m_original);
}

bool CatalogueEditing::MayClose(QObject* owner) const
{
    return !IsChanged() || ConfirmDiscardChanges(owner);
}

void CatalogueEditing::ShowError(QObject* owner, const QString& text) const
{
    ShowErrorText(owner, text);
}

CatalogueSaveResult CatalogueEditing::Save(
    const QString& nameEditText, CatalogueListState* list, QObject* owner)
{
    if (nameEditText.isEmpty() || nameEditText == QStringLiteral(" ")) {
        ShowError(owner, TranslateText(QStringLiteral("Invalid catalog name")));
        return CatalogueSaveResult::Refused;
    }
    if (!m_isNew && !IsChanged())
        return CatalogueSaveResult::Unchanged;
    if (m_isNew)
        m_number = 0;
    if (!DatabaseSuperUserMode())
        for (int i = 0; i < m_catalogue.Language.Count(); ++i)
            m_catalogue.Language.Item(i)->SetString(kLanguageNameField, nameEditText);

    const std::optional<CatalogueTables> t = SelectCatalogueTables(m_catalogue.CatalogueKind);
    if (!t)
        return CatalogueSaveResult::Refused;
    try {
        QString duplicate;
        if (m_catalogue.NameExists(
                t->catalogueNames, QStringLiteral("Name"), m_number, kCatalogueKey, duplicate)) {
            ShowError(owner, TranslateFormat(QStringLiteral("Catalog \"%s\" already exists."), duplicate));
            return CatalogueSaveResult::Refused;
        }
    } catch (const DatabaseError&) {
        ShowError(owner, TranslateText(QStringLiteral("Error writing database")));
        return CatalogueSaveResult::Refused;
    }
    if (!m_catalogue.ValidateNames()) {
        ShowError(owner, m_catalogue.ErrorText);
        return CatalogueSaveResult::Refused;
    }
    bool ok = false;
    int32_t number = m_number;
    m_catalogue.Save(m_isNew, number, ok);
    if (!ok) {
        ShowError(owner, TranslateText(QStringLiteral("Error writing database")));
        return CatalogueSaveResult::Refused;
    }
    m_number = number;
    m_isNew = false;
    m_catalogue.KopiujNaP(m_original);
    if (list != nullptr) {
        list->LoadCatalogues();
        list->Locate(number);
    }
    return CatalogueSaveResult::Saved;
}
