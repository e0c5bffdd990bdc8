// SPDX-License-Identifier: MIT
// The construction editor's state, catalogue assignment and save chain.
#include "ConstructionEditing.h"

#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "DatabaseTransaction.h"
#include "MessageHost.h"
#include "TInfo.h"
#include "VELMTranslator.h"

#include <algorithm>

namespace {

const QString kAssignmentTable = QStringLiteral("Construction_Constructioncatalogue");
const QString kKey = QStringLiteral("Construction_Nr");

constexpr int kCatalogueField = 1; // catalogue number of a "DB_Catalog" record
constexpr int kAssignedField = 2; // whether the construction is in the catalogue

} // namespace

bool DatabaseSuperUserMode()
{
    const DatabaseConnection* db = CurrentDatabase();
    return db != nullptr && db->IsOpen() && db->SuperUserMode();
}

ConstructionEditing::ConstructionEditing(ConstructionEditorHooks hooks)
    : m_hooks(std::move(hooks))
    , m_rememberedDataSource(DBLookups().CurrentDataSource)
{
}

ConstructionEditing::~ConstructionEditing()
{
    DBLookups().CurrentDataSource = m_rememberedDataSource;
}

void ConstructionEditing::SetConstruction(bool editable, bool isNew, int32_t n)
{
    m_editable = editable;
    m_isNew = isNew;
    m_number = n;
    m_construction.LoadFromDB(n, true, false);
    m_construction.KopiujNaP(m_original);
    m_catalogues.Clear();
    m_catalogueFlagsOld.clear();
    if (editable)
        LoadCatalogues();
    InsertMode = LayerInsertMode::Append;
}

int ConstructionEditing::AddMaterial(const BrowserMaterialChoice& choice, int currentRow)
{
    TKolekcjaSchichtDB& layers = m_construction.Layers;
    const int current = std::clamp(currentRow, 0, std::max(0, layers.Count() - 1));
    TSchichtDB* layer = nullptr;
    int row = 0;
    if (InsertMode == LayerInsertMode::Replace && layers.Count() > 0) {
        row = current;
        layer = layers.Layer(row);
    } else {
        row = InsertMode == LayerInsertMode::InsertBefore ? std::min(current, layers.Count())
                                                          : layers.Count();
        layer = static_cast<TSchichtDB*>(&layers.Insert(row, std::make_unique<TSchichtDB>()));
    }
    layer->SetLongInt(TSchichtDB::fMaterialNr, choice.materialNr);
    layer->SetString(TSchichtDB::fMaterialName, choice.name);
    if (choice.thickness) {
        layer->Thickness = *choice.thickness;
        layer->SetString(TSchichtDB::fThickness, LayerThicknessText(*choice.thickness, 5));
    }
    return row;
}

void ConstructionEditing::OpenMaterialBrowser()
{
    if (m_hooks.openMaterialBrowser)
        m_hooks.openMaterialBrowser(kMaterialBrowserCaller);
}

void ConstructionEditing::LoadCatalogues()
{
    m_catalogues = LoadCatalogueAssignment(kConstructionCatalogue, m_number);
    m_catalogueFlagsOld.clear();
    for (int i = 0; i < m_catalogues.Count(); ++i)
        m_catalogueFlagsOld.push_back(m_catalogues.Record(i)->GetBoolean(kAssignedField));
}

std::vector<int> ConstructionEditing::AssignedCatalogues() const
{
    std::vector<int> indexes;
    for (int i = 0; i < m_catalogues.Count(); ++i)
        if (m_catalogues.Record(i)->GetBoolean(kAssignedField))
            indexes.push_back(i);
    return indexes;
}

QStringList ConstructionEditing::AssignedCatalogueNames() const
{
    QStringList names;
    for (int i : AssignedCatalogues())
        names.append(m_catalogues.Text(i));
    return names;
}

bool ConstructionEditing::AssignCatalogue(int index, QObject* owner)
{
    TLS_Typ* catalogue = m_catalogues.Record(index);
    if (catalogue == nullptr)
        return false;
    if (catalogue->GetBoolean(kAssignedField)) {
        ShowError(owner, TranslateText(QStringLiteral("Catalog already selected")));
        return false;
    }
    catalogue->SetBoolean(kAssignedField, true);
    return true;
}

bool ConstructionEditing::RemoveAssignment(int assignedRow, QObject* owner)
{
    const std::vector<int> assigned = AssignedCatalogues();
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

void ConstructionEditing::SelectDataSource(int32_t dataSource)
{
    DBLookups().CurrentDataSource = dataSource;
    if (m_editable)
        LoadCatalogues();
}

bool ConstructionEditing::IsChanged() const
{
    if (!m_construction.IsEqual(m_original))
        return true;
    if (size_t(m_catalogues.Count()) != m_catalogueFlagsOld.size())
        return true;
    for (int i = 0; i < m_catalogues.Count(); ++i)
        if (m_catalogues.Record(i)->GetBoolean(kAssignedField) != m_catalogueFlagsOld[size_t(i)])
            return true;
    return false;
}

bool ConstructionEditing::MayClose(QObject* owner) const
{
    return !IsChanged() || ConfirmDiscardChanges(owner);
}

void ConstructionEditing::ShowError(QObject* owner, const QString& text) const
{
    TInfo& info = MessageInfo();
    info.Reset(owner);
    info.SetMessage(31, text, true);
    info.Show();
}

ConstructionSaveResult ConstructionEditing::Save(const QString& nameEditText, QObject* owner)
{
    if (!m_isNew && !IsChanged())
        return ConstructionSaveResult::Unchanged;

    if (AssignedCatalogues().empty()) {
        ShowError(
            owner, TranslateText(QStringLiteral("Construction must be assigned to at least one catalog")));
        return ConstructionSaveResult::Refused;
    }
    if (!DatabaseSuperUserMode()) {
        for (int i = 0; i < m_construction.Language.Count(); ++i)
            m_construction.SetLanguageName(i, nameEditText);
        m_construction.SetString(TDB_BT::fName, nameEditText);
    }

    const int32_t key = m_isNew ? 0 : m_number;
    try {
        QString duplicate;
        if (m_construction.NameExists(
                QStringLiteral("Construction_Language"), QStringLiteral("Name"), key, kKey, duplicate)) {
            ShowError(
                owner, TranslateFormat(QStringLiteral("Construction \"%s\" already exists"), duplicate));
            return ConstructionSaveResult::Refused;
        }
    } catch (const DatabaseError&) {
        ShowError(owner, TranslateText(QStringLiteral("Error writing database")));
        return ConstructionSaveResult::Refused;
    }
    if (!m_construction.Validate(true)) {
        ShowError(owner, m_construction.ErrorText);
        return ConstructionSaveResult::Refused;
    }

    // The construction and its catalogue rows are one unit: a failure at any statement leaves the
    // database as it was, so that no construction stands without its layers, names or catalogues.
    bool written = false;
    int32_t number = m_number;
    try {
        DatabaseConnection& db = RequireDatabase();
        DatabaseTransaction transaction(db);
        number = m_construction.WriteToDB(m_isNew, m_number);
        DeleteRecords(kAssignmentTable, kKey, number);
        const QString insert = QStringLiteral("INSERT INTO %1 (Construction_Nr, Catalogue_Nr) VALUES (?, ?)")
                                   .arg(db.WriteTable(kAssignmentTable));
        for (int i : AssignedCatalogues())
            RunSql(insert, { number, m_catalogues.Record(i)->GetLongInt(kCatalogueField) }, kAssignmentTable);
        transaction.Commit();
        written = true;
    } catch (const DatabaseError& error) {
        m_construction.ErrorText = error.Text();
    }

    if (written) {
        m_number = number;
        m_isNew = false;
        m_construction.KopiujNaP(m_original);
        m_catalogueFlagsOld.clear();
        for (int i = 0; i < m_catalogues.Count(); ++i)
            m_catalogueFlagsOld.push_back(m_catalogues.Record(i)->GetBoolean(kAssignedField));
        if (m_hooks.refreshBrowser)
            m_hooks.refreshBrowser(number);
    }
    if (m_hooks.releaseAssignmentBrowser)
        m_hooks.releaseAssignmentBrowser();
    if (!written) {
        ShowError(owner, TranslateText(QStringLiteral("Error writing database")));
        return ConstructionSaveResult::Refused;
    }
    return ConstructionSaveResult::Saved;
}
