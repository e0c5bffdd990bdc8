// SPDX-License-Identifier: MIT
// The database material editor.
#include "TForm_DB_MaterialBearbeiten.h"

#include "BoundEdits.h"
#include "ConstructionEditing.h"
#include "DBLookups.h"
#include "DatabaseEditorControls.h"
#include "MaterialDataPanel.h"
#include "MessageHost.h"
#include "SqlHelpers.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TextTranslation.h"
#include "TypedCellTable.h"
#include "UnitSystem.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kLanguageName = 1; // fields of a material language record
constexpr int kLanguageInfo = 2;

} // namespace

// The data panel built in BuildControls works on state held by m_editing, which therefore has to
// be initialised before the body runs. A material is loaded later, by SetMaterial or
// SetNewFromMaterial.
TForm_DB_MaterialBearbeiten::TForm_DB_MaterialBearbeiten(MaterialEditorHooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_editing(std::move(hooks))
{
    setObjectName(QStringLiteral("Form_DB_MaterialBearbeiten"));
    setWindowTitle(TranslateText("VELM : Database : Materials"));
    BuildControls();

    // Outside the super-user mode one name serves every language: no language choice.
    if (PrepareLanguageControls(m_controls, m_pages, pgDataSource))
        FillDataSources();
    resize(sizeHint().expandedTo(QSize(980, 560)));
}

// The edits are child widgets and outlive m_editing, which goes with the members, so they must let
// go of its records first.
TForm_DB_MaterialBearbeiten::~TForm_DB_MaterialBearbeiten()
{
    m_controls.name->AttachData(nullptr);
    m_editInfo->AttachData(nullptr);
}

void TForm_DB_MaterialBearbeiten::BuildControls()
{
    QHBoxLayout* top = BuildNameRow(this, m_controls);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The panel is tied to the editing state once and is not rebuilt for another material;
    // AfterSetUp calls Reload to show newly loaded values.
    m_panel = new MaterialDataPanel(m_editing.Panel(), true, MaterialGraphVariant::DatabaseEditor(), m_pages);
    m_pages->addTab(m_panel, TranslateText("Material Data"));

    auto* thicknessPage = new QWidget(m_pages);
    auto* thicknessLayout = new QHBoxLayout(thicknessPage);
    auto* thickness = new TypedCellTable(0, 2, thicknessPage);
    // A product thickness is a number and never negative.
    thickness->SetEntryRule([](const QModelIndex& index) {
        return CellEntryRule { index.column() == 1, false, false };
    });
    m_thickness = thickness;
    m_thickness->setObjectName(QStringLiteral("Tabela_Dicke"));
    m_thickness->verticalHeader()->setVisible(false);
    m_thickness->setHorizontalHeaderLabels({ TranslateText("No."),
        TranslateText("Thickn.") + QStringLiteral(" [") + QuantityUnitText(0) + QStringLiteral("]") });
    thicknessLayout->addWidget(m_thickness, 1);
    auto* thicknessButtons = new QVBoxLayout;
    m_buttonNewThickness = new QPushButton(TranslateText("New"), thicknessPage);
    m_buttonDeleteThickness = new QPushButton(TranslateText("Delete"), thicknessPage);
    thicknessButtons->addWidget(m_buttonNewThickness);
    thicknessButtons->addWidget(m_buttonDeleteThickness);
    thicknessButtons->addStretch(1);
    thicknessLayout->addLayout(thicknessButtons);
    m_pages->addTab(thicknessPage, TranslateText("Thickn."));

    m_editInfo = new TEditM(m_pages);
    m_editInfo->setObjectName(QStringLiteral("EditM1"));
    m_pages->addTab(m_editInfo, TranslateText("Info"));

    LayOutEditor(this, top, m_pages, TranslateText("Material is in catalog:"), m_controls);
    // Otherwise Enter pressed while typing could trigger one of these buttons, since push buttons
    // in a dialog are auto-default.
    m_buttonNewThickness->setAutoDefault(false);
    m_buttonDeleteThickness->setAutoDefault(false);

    connect(m_controls.ok, &QPushButton::clicked, this, &TForm_DB_MaterialBearbeiten::OnOk);
    ConnectContextHelp(this, m_controls.help, [] { return kHelpContext; });
    connect(
        m_controls.language, &QComboBox::activated, this, &TForm_DB_MaterialBearbeiten::ShowLanguageTexts);
    connect(m_controls.name, &tedit_typ::ValueWritten, this, [this] {
        // A name typed for a language is also the material's name.
        if (m_languageIndex >= 0)
            m_editing.Material().SetString(TDB_Material::fName, m_controls.name->text());
    });
    ConnectCatalogueControls(this, m_editing, m_controls, m_dataSourceList, [this] { FillCatalogueLists(); });
    // The new entry starts empty. Refilling replaces every table item, so the cell is selected and
    // opened for typing only afterwards, in the last row.
    connect(m_buttonNewThickness, &QPushButton::clicked, this, [this] {
        m_editing.AddThickness(QString());
        FillThicknesses();
        m_thickness->setCurrentCell(m_thickness->rowCount() - 1, 1);
        m_thickness->editItem(m_thickness->item(m_thickness->rowCount() - 1, 1));
    });
    // The current row is -1 when nothing is selected, which the range check catches. Refilling
    // renumbers the rest: deleting the second of three thicknesses leaves rows 1 and 2.
    connect(m_buttonDeleteThickness, &QPushButton::clicked, this, [this] {
        const int row = m_thickness->currentRow();
        auto& list = m_editing.Thicknesses();
        if (row < 0 || row >= int(list.size()))
            return;
        list.erase(list.begin() + row);
        FillThicknesses();
    });
    // Table row and list index are the same, so an edit goes straight to its record. The signal
    // also fires when FillThicknesses sets items; m_filling keeps those from being written back.
    connect(m_thickness, &QTableWidget::cellChanged, this, [this](int row, int column) {
        auto& list = m_editing.Thicknesses();
        if (m_filling || column != 1 || row >= int(list.size()))
            return;
        // Checked on saving: "Invalid input for Thickness".
        list[size_t(row)]->SetString(0, m_thickness->item(row, column)->text().trimmed());
    });
}

// The edits are unbound before loading because they may still point into the previous material's
// records; AfterSetUp binds them again.
void TForm_DB_MaterialBearbeiten::SetMaterial(bool isNew, int32_t n)
{
    m_controls.name->AttachData(nullptr);
    m_editInfo->AttachData(nullptr);
    m_editing.SetMaterial(isNew, n);
    AfterSetUp(isNew);
}

// Same sequence as SetMaterial, but the start values come from the given material instead of a
// database number. It is always treated as new.
void TForm_DB_MaterialBearbeiten::SetNewFromMaterial(const TDB_Material& material)
{
    m_controls.name->AttachData(nullptr);
    m_editInfo->AttachData(nullptr);
    m_editing.SetNewFromMaterial(material);
    AfterSetUp(true);
}

// Second half of both set-up methods. It expects the material to be loaded and the two edits to be
// unbound, and brings every page in line with the new record.
void TForm_DB_MaterialBearbeiten::AfterSetUp(bool isNew)
{
    setWindowTitle(isNew ? TranslateText(" VELM Database : New Material")
                         : TranslateText(" VELM Database : Change Material"));
    m_pages->setCurrentIndex(pgMaterialData);
    FillCatalogueLists();
    FillThicknesses();
    m_panel->Reload();
    const int language = DBLookups().LanguageIndex(-1);
    m_controls.language->setCurrentIndex(language);
    // Until the user picks a language, the name edit stays on the material's own name, although
    // the language box already shows an entry and the info text belongs to it.
    m_languageIndex = -1;
    m_controls.name->AttachData(&m_editing.Material(), TDB_Material::fName);
    m_editInfo->AttachData(m_editing.Material().Language.Item(language), kLanguageInfo);
}

// An index without a language entry changes nothing, so the edits are never bound to a null record
// here. From the first successful call on, a typed name goes to the language entry and, through
// the ValueWritten handler, to the material as well.
void TForm_DB_MaterialBearbeiten::ShowLanguageTexts(int languageIndex)
{
    TLS_Typ* entry = m_editing.Material().Language.Item(languageIndex);
    if (entry == nullptr)
        return;
    m_languageIndex = languageIndex;
    m_controls.name->AttachData(entry, kLanguageName);
    m_editInfo->AttachData(entry, kLanguageInfo);
}

void TForm_DB_MaterialBearbeiten::FillCatalogueLists()
{
    ::FillCatalogueLists(m_controls, m_editing.AllCatalogueNames(), m_editing.AssignedCatalogueNames());
}

void TForm_DB_MaterialBearbeiten::FillDataSources()
{
    FillDataSourceList(*m_controls.dataSources, m_dataSourceList);
}

// Rebuilds the whole table from the list, which is the master copy. Since the table row serves as
// list index elsewhere, the rows must keep the list's order.
void TForm_DB_MaterialBearbeiten::FillThicknesses()
{
    m_filling = true;
    const auto& list = m_editing.Thicknesses();
    m_thickness->setRowCount(int(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        // The number is just the position, i + 1, so it must not be typed over.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        m_thickness->setItem(int(i), 0, number);
        m_thickness->setItem(int(i), 1, new QTableWidgetItem(list[i]->GetString(0)));
    }
    m_filling = false;
}

// The name is handed over as it stands in the edit. Anything but a refusal closes the dialog,
// straight through the base class because no question about changes is needed after saving.
void TForm_DB_MaterialBearbeiten::OnOk()
{
    if (m_editing.Save(m_controls.name->text(), this) == MaterialSaveResult::Refused)
        return;
    QDialog::done(Accepted);
}

// Only a result other than Accepted asks MayClose; a negative answer returns without closing, and
// the user can go on editing.
void TForm_DB_MaterialBearbeiten::done(int result)
{
    if (result != Accepted && !m_editing.MayClose(this))
        return;
    QDialog::done(result);
}

// The dialog runs modally inside this call, so the hooks can hold the browser by reference: the
// editor and its hooks are gone before the function returns.
void EditDatabaseMaterial(TForm_Datenbank_Help_Materialien& browser, bool isNew, int32_t n)
{
    MaterialEditorHooks hooks;
    // The list is loaded again first, so that a material just created is there to be located by
    // the number it was saved under.
    hooks.refreshBrowser = [&browser](int32_t saved) {
        browser.LoadList();
        browser.LocateMaterial(saved);
    };
    hooks.releaseAssignmentBrowser = [&browser] {
        MaterialBrowserHost& host = CurrentMaterialBrowserHost();
        // The browser that opened the editor stays; only a kept assignment instance is released.
        if (host.Exists() && host.Instance() != &browser)
            host.Release();
    };
    TForm_DB_MaterialBearbeiten editor(std::move(hooks), &browser);
    editor.SetMaterial(isNew, n);
    editor.exec();
}

// Opens the editor on a copied material instead of writing it directly, so nothing is saved as a
// material until the user confirms with OK.
void PasteIntoMaterialDatabase(const TDB_Material& material, QWidget* owner)
{
    // The new material goes into a catalogue of the user's; the first paste makes one.
    try {
        EnsureUserCatalog(MaterialEditing::kMaterialCatalogue);
    } catch (const DatabaseError& error) {
        // Without a catalogue to take the material, the editor is not opened at all; the user sees
        // the database's error text instead.
        ShowMessageBox(owner, TranslateText("Error writing database") + u'\n' + error.Text(),
            TranslateText("Error"), MessageStyle::Ok | MessageStyle::IconError);
        return;
    }
    MaterialEditorHooks hooks;
    // No browser opened this editor, so there is none to spare and the release needs no
    // comparison. The refresh hook is left unset for the same reason.
    hooks.releaseAssignmentBrowser = [] { CurrentMaterialBrowserHost().Release(); };
    TForm_DB_MaterialBearbeiten editor(std::move(hooks), owner);
    editor.SetNewFromMaterial(material);
    editor.exec();
}
