// SPDX-License-Identifier: MIT
// The construction editor.
#include "TForm_DB_BTBearbeiten.h"

#include "BoundEdits.h"
#include "DBLookups.h"
#include "DatabaseEditorControls.h"
#include "TTabela.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Columns of the layer table.
enum : int {
    // Column 0 holds the row number, so the record's own columns count from 1, in step with
    // TTabela::Spalte.
    cMaterial = 1,
    cThickness = 2,
};

// Admissible layer thickness typed into the table, in the current unit system.
constexpr double kMinimumThickness = 1e-12;
constexpr double kMaximumThickness = 99999999.9;

} // namespace

// The table exists only once BuildControls has run, so AttachTable must come after it. The editor
// shows no construction until SetConstruction is called.
TForm_DB_BTBearbeiten::TForm_DB_BTBearbeiten(ConstructionEditorHooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_editing(std::move(hooks))
{
    setObjectName(QStringLiteral("Form_DB_BTBearbeiten"));
    BuildControls();
    AttachTable();

    // Outside the super-user mode one name serves every language: no language choice, a wider edit.
    if (PrepareLanguageControls(m_controls, m_pages, pgDataSource))
        FillDataSources();
    resize(sizeHint().expandedTo(QSize(640, 480)));
}

// Members are destroyed before the QWidget base deletes the child controls, so m_editing and its
// records would already be gone while the edits and the table still pointed at them.
TForm_DB_BTBearbeiten::~TForm_DB_BTBearbeiten()
{
    // The controls are bound to the records the editing state owns; unbind before they go.
    m_controls.name->AttachData(nullptr);
    m_editInfo->AttachData(nullptr);
    m_table->SetDataList(nullptr);
}

void TForm_DB_BTBearbeiten::BuildControls()
{
    QHBoxLayout* top = BuildNameRow(this, m_controls);

    // The tabs are addressed by the indices of enum Page, so the order of the addTab calls must
    // match it: layers first, then the info text.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    // Layer assembly.
    auto* layerPage = new QWidget(m_pages);
    auto* layerLayout = new QVBoxLayout(layerPage);
    m_table = new TTabela(layerPage);
    m_table->setObjectName(QStringLiteral("Tabela_Aufbau"));
    layerLayout->addWidget(m_table, 1);
    auto* layerButtons = new QHBoxLayout;
    m_buttonMaterials = new QPushButton(TranslateText("Material Database"), layerPage);
    m_buttonMaterials->setObjectName(QStringLiteral("Button_MaterialDatabase"));
    layerButtons->addWidget(m_buttonMaterials);
    auto* modeBox = new QGroupBox(layerPage);
    modeBox->setObjectName(QStringLiteral("RadioGroup_InsertMode"));
    auto* modeLayout = new QHBoxLayout(modeBox);
    // A button's id is its index in the label array and is cast straight to LayerInsertMode, so
    // labels and enumerators must keep the same order.
    m_insertMode = new QButtonGroup(this);
    const char* modes[] = { "Add as new Layer", "Insert as new Layer", "Replace Layer" };
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(TranslateText(modes[i]), modeBox);
        m_insertMode->addButton(button, i);
        modeLayout->addWidget(button);
    }
    layerButtons->addWidget(modeBox, 1);
    layerLayout->addLayout(layerButtons);
    m_pages->addTab(layerPage, TranslateText("Layer Assembly"));

    // Info text.
    m_editInfo = new TEditM(m_pages);
    m_editInfo->setObjectName(QStringLiteral("EditM1"));
    m_pages->addTab(m_editInfo, TranslateText("Info Text"));

    // Catalogues and the data source (maintenance mode).
    LayOutEditor(this, top, m_pages, TranslateText("Construction is in catalog:"), m_controls);
    // Enter in the name or the table must not close the editor.
    m_buttonMaterials->setAutoDefault(false);

    // OK goes through OnOk instead of accept(), so the dialog closes only after the save was not
    // refused.
    connect(m_controls.ok, &QPushButton::clicked, this, &TForm_DB_BTBearbeiten::OnOk);
    ConnectContextHelp(this, m_controls.help, [] { return kHelpContext; });
    connect(m_buttonMaterials, &QPushButton::clicked, this, [this] { m_editing.OpenMaterialBrowser(); });
    connect(m_insertMode, &QButtonGroup::idClicked, this,
        [this](int id) { m_editing.InsertMode = LayerInsertMode(id); });
    connect(m_controls.name, &tedit_typ::ValueWritten, this, &TForm_DB_BTBearbeiten::OnNameWritten);
    // The activated signal comes from a user's choice, not from setCurrentIndex, so loading a
    // construction does not rebind the name edit to a language.
    connect(m_controls.language, &QComboBox::activated, this, &TForm_DB_BTBearbeiten::BindLanguage);
    ConnectCatalogueControls(this, m_editing, m_controls, m_dataSourceList, [this] { FillCatalogueLists(); });
}

// Sets up the table once. The callbacks work on whatever layer is current when they run, so a
// later SetDataList needs no new wiring.
void TForm_DB_BTBearbeiten::AttachTable()
{
    TTabela& t = *m_table;
    t.SetileZeile(kTableRows);
    t.SetileSpalten(2);
    t.SetOpisKolumn({ TranslateText("No."), TranslateText("Layer/Material"),
        TranslateText("Thickn.") + QStringLiteral("\\[") + QuantityUnitText(0) + QStringLiteral("]") });
    t.SetszerSpalte(0, 40);
    t.SetszerSpalte(1, 330);
    t.SetszerSpalte(2, 110);
    // Ten rows and the buttons beside them are shown whole.
    t.setMinimumSize(t.sizeHint());
    // Binds the current cell to a field of the current layer. Without a layer, or in the number
    // column, the binding is left untouched.
    t.OnGetAdres_pC = [](TTabela& table) {
        if (table.pEl == nullptr)
            return;
        if (table.Spalte == cMaterial)
            table.pC = { table.pEl, TSchichtDB::fMaterialName };
        else if (table.Spalte == cThickness)
            table.pC = { table.pEl, TSchichtDB::fThickness };
    };
    // A material name can't be typed; it comes from the material browser through
    // AddMaterialFromBrowser. The thickness is open to typing only while the construction is
    // editable.
    t.OnGet_koReadOnly
        = [this](TTabela& table) { table.koReadOnly = table.Spalte == cMaterial || !m_editing.Editable(); };
    t.OnGet_nrTypeControl = [](TTabela& table) { table.nrTypeControl = 0; };
    // The range is set again per column because both share one edit field. A thickness of 0 lies
    // below the lower limit and so outside the range; the material column has its check switched
    // off.
    t.OnUstawPar_ED = [](TTabela& table) {
        if (table.Spalte == cThickness)
            table.EditFeld->SetRange(ckFloat, kMinimumThickness, kMaximumThickness);
        else
            table.EditFeld->SetRange(ckNone, 0.0, 0.0);
    };
    t.OnCreate_pEL = [](TTabela&) -> std::unique_ptr<TLS_Typ> { return std::make_unique<TSchichtDB>(); };
    // "Delete" takes the current layer out: the layer list frees the record it holds.
    t.OnDispose_pEl = [](TTabela&) {};
    // Copying and pasting both run through the one clipboard layer that m_editing provides; the
    // table is given its address.
    t.OnGet_pElkopiert = [this](TTabela& table) { table.pElkopiert = &m_editing.ClipboardLayer(); };
    t.OnCopy_pElpElkopiert = [](TTabela& table) { table.pEl->KopiujNaP(*table.pElkopiert); };
    t.OnCopy_pElkopiertpEl = [](TTabela& table) { table.pElkopiert->KopiujNaP(*table.pEl); };
}

// Order matters here: unbind, load, then bind again to the fresh records. May be called repeatedly
// on the same editor.
void TForm_DB_BTBearbeiten::SetConstruction(bool editable, bool isNew, int32_t n)
{
    // Unbind first: loading rebuilds the records the controls point into.
    m_controls.name->AttachData(nullptr);
    m_editInfo->AttachData(nullptr);
    m_table->SetDataList(nullptr);

    m_editing.SetConstruction(editable, isNew, n);
    TDB_BT& bt = m_editing.Construction();
    // No language is chosen yet, so the name edit writes the record's own name directly and
    // OnNameWritten has nothing to add.
    m_languageIndex = -1;
    m_controls.name->AttachData(&bt, TDB_BT::fName);
    const int language = DBLookups().LanguageIndex(-1);
    m_controls.language->setCurrentIndex(language);
    // Unlike the name, the info text has no field bound on the record itself here, so it starts
    // with the entry of the preselected language.
    m_editInfo->AttachData(bt.Language.Item(language), TDB_BT::lfInfo);
    if (editable) {
        setWindowTitle(isNew ? TranslateText(" VELM Database : New Construction")
                             : TranslateText(" VELM Database : Change Construction"));
        FillCatalogueLists();
    } else {
        setWindowTitle(TranslateText("Construction"));
    }
    m_controls.name->SetEditable(true, editable);
    m_editInfo->SetEditable(true, editable);
    // In view mode these controls are greyed out. The abort button is not among them, so the
    // dialog can still be closed.
    for (QWidget* w : std::initializer_list<QWidget*> { m_buttonMaterials, m_controls.allCatalogues,
             m_controls.deleteCatalogue, m_controls.dataSources, m_controls.ok })
        w->setEnabled(editable);
    m_table->SetDataList(&bt.Layers);
    m_insertMode->button(int(LayerInsertMode::Append))->setChecked(true);
    // Checking the button in code does not emit idClicked, so the mode must be set here as well,
    // or the editing state would keep the last one clicked.
    m_editing.InsertMode = LayerInsertMode::Append;
}

// Moves name and info text to the entry of the chosen language. If there is no such entry, both
// edits and m_languageIndex keep their previous state.
void TForm_DB_BTBearbeiten::BindLanguage(int languageIndex)
{
    TLS_Typ* entry = m_editing.Construction().Language.Item(languageIndex);
    if (entry == nullptr)
        return;
    m_languageIndex = languageIndex;
    m_controls.name->AttachData(entry, TDB_BT::lfName);
    m_editInfo->AttachData(entry, TDB_BT::lfInfo);
}

// With language 2 chosen, for example, the edit writes that entry's name and this copies the same
// text to the record. With -1 the edit is already bound to the record's name. The record therefore
// carries the name typed last, whatever its language.
void TForm_DB_BTBearbeiten::OnNameWritten()
{
    // A name typed for a language is also the record's name.
    if (m_languageIndex >= 0)
        m_editing.Construction().SetString(TDB_BT::fName, m_controls.name->text());
}

void TForm_DB_BTBearbeiten::FillCatalogueLists()
{
    ::FillCatalogueLists(m_controls, m_editing.AllCatalogueNames(), m_editing.AssignedCatalogueNames());
}

// Called from the constructor only when PrepareLanguageControls returns true. The list box and
// m_dataSourceList are filled together because the catalogue handlers are given both.
void TForm_DB_BTBearbeiten::FillDataSources()
{
    FillDataSourceList(*m_controls.dataSources, m_dataSourceList);
}

int TForm_DB_BTBearbeiten::CurrentLayerRow() const
{
    return m_table->ZeileOffset() + m_table->aktZeile() - 1;
}

// The current row must be read before the layers change, since the insert mode works relative to
// it. The table is then given the list again, and the row returned by AddMaterial is scrolled into
// view and painted.
void TForm_DB_BTBearbeiten::AddMaterialFromBrowser(const BrowserMaterialChoice& choice)
{
    m_pages->setCurrentIndex(pgLayers);
    const int row = m_editing.AddMaterial(choice, CurrentLayerRow());
    m_table->SetDataList(&m_editing.Construction().Layers);
    m_table->ScrollToRow(row);
    m_table->PaintRows();
}

// A refused save leaves the dialog open with the input intact; every other result closes it as
// accepted.
void TForm_DB_BTBearbeiten::OnOk()
{
    if (m_editing.Save(m_controls.name->text(), this) == ConstructionSaveResult::Refused)
        return;
    QDialog::done(Accepted);
}

// Abort, Escape and the window's close button arrive here as a rejection, so the question about
// unsaved changes is asked in one place. If MayClose says no, the base is not called and the
// dialog stays open.
void TForm_DB_BTBearbeiten::done(int result)
{
    if (result != Accepted && !m_editing.MayClose(this))
        return;
    QDialog::done(result);
}
