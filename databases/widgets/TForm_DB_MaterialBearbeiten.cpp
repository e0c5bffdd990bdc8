// SPDX-License-Identifier: MIT
// The database material editor.
#include "TForm_DB_MaterialBearbeiten.h"

#include "BoundEdits.h"
#include "ConstructionEditing.h"
#include "DBLookups.h"
#include "MaterialDataPanel.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "UnitSystem.h"
#include "VELMTranslator.h"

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

QString Tr(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

constexpr int kLanguageName = 1; // fields of a material language record
constexpr int kLanguageInfo = 2;

} // namespace

TForm_DB_MaterialBearbeiten::TForm_DB_MaterialBearbeiten(MaterialEditorHooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_editing(std::move(hooks))
{
    setObjectName(QStringLiteral("Form_DB_MaterialBearbeiten"));
    setWindowTitle(Tr("VELM : Database : Materials"));
    BuildControls();

    m_comboLanguage->addItems(DBLookups().LanguageNames());
    // Outside the super-user mode one name serves every language: no language choice.
    const bool superUser = DatabaseSuperUserMode();
    m_comboLanguage->setVisible(superUser);
    m_labelLanguage->setVisible(superUser);
    m_pages->setTabVisible(pgDataSource, superUser);
    if (superUser)
        FillDataSources();
    resize(sizeHint().expandedTo(QSize(980, 560)));
}

TForm_DB_MaterialBearbeiten::~TForm_DB_MaterialBearbeiten()
{
    m_editName->AttachData(nullptr);
    m_editInfo->AttachData(nullptr);
}

void TForm_DB_MaterialBearbeiten::BuildControls()
{
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Tr("Name"), this));
    m_editName = new tedit_typ(this);
    m_editName->setObjectName(QStringLiteral("Edit_Name"));
    top->addWidget(m_editName, 3);
    m_labelLanguage = new QLabel(Tr("Language"), this);
    top->addWidget(m_labelLanguage);
    m_comboLanguage = new QComboBox(this);
    m_comboLanguage->setObjectName(QStringLiteral("ComboBox_Language"));
    top->addWidget(m_comboLanguage, 1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_panel = new MaterialDataPanel(m_editing.Panel(), true, MaterialGraphVariant::DatabaseEditor(), m_pages);
    m_pages->addTab(m_panel, Tr("Material Data"));

    auto* thicknessPage = new QWidget(m_pages);
    auto* thicknessLayout = new QHBoxLayout(thicknessPage);
    m_thickness = new QTableWidget(0, 2, thicknessPage);
    m_thickness->setObjectName(QStringLiteral("Tabela_Dicke"));
    m_thickness->verticalHeader()->setVisible(false);
    m_thickness->setHorizontalHeaderLabels(
        { Tr("No."), Tr("Thickn.") + QStringLiteral(" [") + QuantityUnitText(0) + QStringLiteral("]") });
    thicknessLayout->addWidget(m_thickness, 1);
    auto* thicknessButtons = new QVBoxLayout;
    m_buttonNewThickness = new QPushButton(Tr("New"), thicknessPage);
    m_buttonDeleteThickness = new QPushButton(Tr("Delete"), thicknessPage);
    thicknessButtons->addWidget(m_buttonNewThickness);
    thicknessButtons->addWidget(m_buttonDeleteThickness);
    thicknessButtons->addStretch(1);
    thicknessLayout->addLayout(thicknessButtons);
    m_pages->addTab(thicknessPage, Tr("Thickn."));

    m_editInfo = new TEditM(m_pages);
    m_editInfo->setObjectName(QStringLiteral("EditM1"));
    m_pages->addTab(m_editInfo, Tr("Info"));

    auto* cataloguePage = new QWidget(m_pages);
    auto* catalogueLayout = new QHBoxLayout(cataloguePage);
    auto* allColumn = new QVBoxLayout;
    allColumn->addWidget(new QLabel(Tr("All Catalogs (select by Double Click)"), cataloguePage));
    m_allCatalogues = new QListWidget(cataloguePage);
    m_allCatalogues->setObjectName(QStringLiteral("ListBox_AllCatalogs"));
    allColumn->addWidget(m_allCatalogues);
    auto* assignedColumn = new QVBoxLayout;
    assignedColumn->addWidget(new QLabel(Tr("Material is in catalog:"), cataloguePage));
    m_assignedCatalogues = new QListWidget(cataloguePage);
    m_assignedCatalogues->setObjectName(QStringLiteral("ListBox_Catalogs"));
    assignedColumn->addWidget(m_assignedCatalogues);
    m_buttonDeleteCatalogue = new QPushButton(Tr("Delete Catalog"), cataloguePage);
    assignedColumn->addWidget(m_buttonDeleteCatalogue);
    catalogueLayout->addLayout(allColumn);
    catalogueLayout->addLayout(assignedColumn);
    m_pages->addTab(cataloguePage, Tr("Assign Catalog"));

    m_dataSources = new QListWidget(m_pages);
    m_dataSources->setObjectName(QStringLiteral("ListBox_Datasource"));
    m_pages->addTab(m_dataSources, Tr("Datasource"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_buttonOk = new QPushButton(Tr("OK"), this);
    m_buttonOk->setObjectName(QStringLiteral("Button_OK"));
    m_buttonAbort = new QPushButton(Tr("Abort"), this);
    m_buttonAbort->setObjectName(QStringLiteral("Button_Abort"));
    m_buttonHelp = new QPushButton(Tr("&Help"), this);
    m_buttonHelp->setObjectName(QStringLiteral("Button_Help"));
    for (QPushButton* b : { m_buttonOk, m_buttonAbort, m_buttonHelp, m_buttonNewThickness,
             m_buttonDeleteThickness, m_buttonDeleteCatalogue })
        b->setAutoDefault(false);
    bottom->addWidget(m_buttonOk);
    bottom->addWidget(m_buttonAbort);
    bottom->addWidget(m_buttonHelp);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_pages, 1);
    main->addLayout(bottom);

    connect(m_buttonOk, &QPushButton::clicked, this, &TForm_DB_MaterialBearbeiten::OnOk);
    connect(m_buttonAbort, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_buttonHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpContext); });
    connect(m_comboLanguage, &QComboBox::activated, this, &TForm_DB_MaterialBearbeiten::ShowLanguageTexts);
    connect(m_editName, &tedit_typ::ValueWritten, this, [this] {
        // A name typed for a language is also the material's name.
        if (m_languageIndex >= 0)
            m_editing.Material().SetString(TDB_Material::fName, m_editName->text());
    });
    connect(m_allCatalogues, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (m_editing.AssignCatalogue(m_allCatalogues->row(item), this))
            FillCatalogueLists();
    });
    connect(m_buttonDeleteCatalogue, &QPushButton::clicked, this, [this] {
        if (m_editing.RemoveAssignment(m_assignedCatalogues->currentRow(), this))
            FillCatalogueLists();
    });
    connect(m_dataSources, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || !m_dataSources->isEnabled())
            return;
        m_editing.SelectDataSource(GetObjectField(row, 0, m_dataSourceList));
        FillCatalogueLists();
    });
    connect(m_buttonNewThickness, &QPushButton::clicked, this, [this] {
        m_editing.AddThickness(QString());
        FillThicknesses();
        m_thickness->setCurrentCell(m_thickness->rowCount() - 1, 1);
        m_thickness->editItem(m_thickness->item(m_thickness->rowCount() - 1, 1));
    });
    connect(m_buttonDeleteThickness, &QPushButton::clicked, this, [this] {
        const int row = m_thickness->currentRow();
        auto& list = m_editing.Thicknesses();
        if (row < 0 || row >= int(list.size()))
            return;
        list.erase(list.begin() + row);
        FillThicknesses();
    });
    connect(m_thickness, &QTableWidget::cellChanged, this, [this](int row, int column) {
        auto& list = m_editing.Thicknesses();
        if (m_filling || column != 1 || row >= int(list.size()))
            return;
        // Checked on saving: "Invalid input for Thickness".
        list[size_t(row)]->SetString(0, m_thickness->item(row, column)->text().trimmed());
    });
}

void TForm_DB_MaterialBearbeiten::SetMaterial(bool isNew, int32_t n)
{
    m_editName->AttachData(nullptr);
    m_editInfo->AttachData(nullptr);
    m_editing.SetMaterial(isNew, n);
    AfterSetUp(isNew);
}

void TForm_DB_MaterialBearbeiten::SetNewFromMaterial(const TDB_Material& material)
{
    m_editName->AttachData(nullptr);
    m_editInfo->AttachData(nullptr);
    m_editing.SetNewFromMaterial(material);
    AfterSetUp(true);
}

void TForm_DB_MaterialBearbeiten::AfterSetUp(bool isNew)
{
    setWindowTitle(isNew ? Tr(" VELM Database : New Material") : Tr(" VELM Database : Change Material"));
    m_pages->setCurrentIndex(pgMaterialData);
    FillCatalogueLists();
    FillThicknesses();
    m_panel->Reload();
    const int language = DBLookups().LanguageIndex(-1);
    m_comboLanguage->setCurrentIndex(language);
    m_languageIndex = -1;
    m_editName->AttachData(&m_editing.Material(), TDB_Material::fName);
    m_editInfo->AttachData(m_editing.Material().Language.Item(language), kLanguageInfo);
}

void TForm_DB_MaterialBearbeiten::ShowLanguageTexts(int languageIndex)
{
    TLS_Typ* entry = m_editing.Material().Language.Item(languageIndex);
    if (entry == nullptr)
        return;
    m_languageIndex = languageIndex;
    m_editName->AttachData(entry, kLanguageName);
    m_editInfo->AttachData(entry, kLanguageInfo);
}

void TForm_DB_MaterialBearbeiten::FillCatalogueLists()
{
    m_allCatalogues->clear();
    m_allCatalogues->addItems(m_editing.AllCatalogueNames());
    m_assignedCatalogues->clear();
    m_assignedCatalogues->addItems(m_editing.AssignedCatalogueNames());
}

void TForm_DB_MaterialBearbeiten::FillDataSources()
{
    m_dataSourceList = LoadDataSourceList();
    // Filled while disabled: selecting the current source is no click of the user.
    m_dataSources->setEnabled(false);
    m_dataSources->clear();
    m_dataSources->addItems(m_dataSourceList.Texts());
    m_dataSources->setCurrentRow(FindObjectByField(DBLookups().CurrentDataSource, 0, m_dataSourceList));
    m_dataSources->setEnabled(true);
}

void TForm_DB_MaterialBearbeiten::FillThicknesses()
{
    m_filling = true;
    const auto& list = m_editing.Thicknesses();
    m_thickness->setRowCount(int(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        m_thickness->setItem(int(i), 0, number);
        m_thickness->setItem(int(i), 1, new QTableWidgetItem(list[i]->GetString(0)));
    }
    m_filling = false;
}

void TForm_DB_MaterialBearbeiten::OnOk()
{
    if (m_editing.Save(m_editName->text(), this) == MaterialSaveResult::Refused)
        return;
    QDialog::done(Accepted);
}

void TForm_DB_MaterialBearbeiten::done(int result)
{
    if (result != Accepted && !m_editing.MayClose(this))
        return;
    QDialog::done(result);
}

void EditDatabaseMaterial(TForm_Datenbank_Help_Materialien& browser, bool isNew, int32_t n)
{
    MaterialEditorHooks hooks;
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
