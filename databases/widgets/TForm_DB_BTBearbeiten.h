// SPDX-License-Identifier: MIT
// The construction editor: name and language, the layer assembly, the info text, the catalogue
// assignment and (in the maintenance mode) the data source of one database construction.
#pragma once

#include "ConstructionEditing.h"
#include "DatabaseEditorControls.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TEditM;
class TTabela;
class tedit_typ;

// Created for one use by the construction browser, shown modally and released by it. Owns its
// editing state; its controls are children. Closing without OK after a change asks first.
class TForm_DB_BTBearbeiten : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHelpContext = 1018;
    static constexpr int kTableRows = 10;

    explicit TForm_DB_BTBearbeiten(ConstructionEditorHooks hooks = {}, QWidget* parent = nullptr);
    ~TForm_DB_BTBearbeiten() override;

    // Prepares the editor for construction n (for a new one: a copy of construction n).
    void SetConstruction(bool editable, bool isNew, int32_t n);
    // The material browser's chosen row, put into the layer table by the insert mode.
    void AddMaterialFromBrowser(const BrowserMaterialChoice& choice);

    ConstructionEditing& Editing() { return m_editing; }
    // Row of the layer table's current record, from 0.
    int CurrentLayerRow() const;

    // Controls, named as in the form's design.
    tedit_typ* Edit_Name() const { return m_controls.name; }
    QComboBox* ComboBox_Language() const { return m_controls.language; }
    QTabWidget* PageControl() const { return m_pages; }
    TTabela* Tabela_Aufbau() const { return m_table; }
    QButtonGroup* InsertModeGroup() const { return m_insertMode; }
    TEditM* EditM1() const { return m_editInfo; }
    QListWidget* ListBox_AllCatalogs() const { return m_controls.allCatalogues; }
    QListWidget* ListBox_Catalogs() const { return m_controls.assignedCatalogues; }
    QListWidget* ListBox_Datasource() const { return m_controls.dataSources; }
    QPushButton* Button_OK() const { return m_controls.ok; }
    QPushButton* Button_Abort() const { return m_controls.abort; }
    QPushButton* Button_MaterialDatabase() const { return m_buttonMaterials; }
    QPushButton* Button_DeleteCatalog() const { return m_controls.deleteCatalogue; }

    // Pages, by index of the page control.
    enum Page : int {
        pgLayers = 0,
        pgInfo = 1,
        pgCatalogues = 2,
        pgDataSource = 3,
    };

public slots:
    void done(int result) override;

private:
    void BuildControls();
    void AttachTable();
    void BindLanguage(int languageIndex);
    void FillCatalogueLists();
    void FillDataSources();
    void OnOk();
    void OnNameWritten();

    ConstructionEditing m_editing;
    int m_languageIndex = -1; // language the name edit is bound to; -1: the record's name
    bool m_closing = false;

    DatabaseEditorControls m_controls; // name row, catalogue and data-source pages, buttons
    QTabWidget* m_pages = nullptr;
    TTabela* m_table = nullptr;
    QButtonGroup* m_insertMode = nullptr;
    TEditM* m_editInfo = nullptr;
    QPushButton* m_buttonMaterials = nullptr;
    LookupList m_dataSourceList;
};
