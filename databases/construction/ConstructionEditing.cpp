// SPDX-License-Identifier: MIT
// The construction editor's state, catalogue assignment and save chain.
#include "ConstructionEditing.h"

#include "DBLookups.h"
#include "TInfo.h"
#include "TextTranslation.h"

#include <algorithm>

namespace {

const QString kAssignmentTable = QStringLiteral("Construction_Constructioncatalogue");
const QString kKey = QStringLiteral("Construction_Nr");

} // namespace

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
    m_catalogues.Load(kConstructionCatalogue, m_number);
    m_catalogues.KeepFlags();
}

void ConstructionEditing::SelectDataSource(int32_t dataSource)
{
    DBLookups().CurrentDataSource = dataSource;
    if (m_editable)
        LoadCatalogues();
}

bool ConstructionEditing::IsChanged() const
{
    return !m_construction.IsEqual(m_original) || m_catalogues.IsChanged();
}

bool ConstructionEditing::MayClose(QObject* owner) const
{
    return !IsChanged() || ConfirmDiscardChanges(owner);
}

ConstructionSaveResult ConstructionEditing::Save(const QString& nameEditText, QObject* owner)
{
    if (!m_isNew && !IsChanged())
        return ConstructionSaveResult::Unchanged;

    if (AssignedCatalogues().empty()) {
        ShowEditorError(
            owner, TranslateText(QStringLiteral("Construction must be assigned to at least one catalog")));
        return ConstructionSaveResult::Refused;
    }
    if (!DatabaseSuperUserMode()) {
        for (int i = 0; i < m_construction.Language.Count(); ++i)
            m_construction.SetLanguageName(i, nameEditText);
        m_construction.SetString(TDB_BT::fName, nameEditText);
    }

    if (!CheckUniqueName(m_construction, QStringLiteral("Construction_Language"), m_isNew ? 0 : m_number,
            kKey, QStringLiteral("Construction \"%s\" already exists"), owner))
        return ConstructionSaveResult::Refused;
    if (!m_construction.Validate(true)) {
        ShowEditorError(owner, m_construction.ErrorText);
        return ConstructionSaveResult::Refused;
    }

    // The construction and its catalogue rows are one unit: a failure at any statement leaves the
    // database as it was, so that no construction stands without its layers, names or catalogues.
    int32_t number = m_number;
    const bool written = WriteInTransaction(
        [&](DatabaseConnection&) {
            number = m_construction.WriteToDB(m_isNew, m_number);
            m_catalogues.WriteRows(kAssignmentTable, kKey, number);
        },
        m_construction.ErrorText);

    if (written) {
        m_number = number;
        m_isNew = false;
        m_construction.KopiujNaP(m_original);
        m_catalogues.KeepFlags();
        if (m_hooks.refreshBrowser)
            m_hooks.refreshBrowser(number);
    }
    return FinishEditorSave(written, m_hooks.releaseAssignmentBrowser, owner);
}
