// SPDX-License-Identifier: MIT
// The database material editor: name and language, the material data panel, the product thicknesses,
// the info text, the catalogue assignment and (in the maintenance mode) the data source of one material.
#pragma once

#include "DatabaseEditorControls.h"
#include "MaterialEditing.h"

#include <QDialog>

class MaterialDataPanel;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TEditM;
class TForm_Datenbank_Help_Materialien;
class tedit_typ;

// Created for one use by the material browser or the layer material editor, shown modally and released
// by its opener. Owns its editing state; its controls are children. Closing without OK after a change
// asks first.
class TForm_DB_MaterialBearbeiten : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHelpContext = 1017;

    explicit TForm_DB_MaterialBearbeiten(MaterialEditorHooks hooks = {}, QWidget* parent = nullptr);
    ~TForm_DB_MaterialBearbeiten() override;

    // From the browser: material n, or for a new material a copy of material n.
    void SetMaterial(bool isNew, int32_t n);
    // From a layer: a new material copied from the given one.
    void SetNewFromMaterial(const TDB_Material& material);

    MaterialEditing& Editing() { return m_editing; }

    // Controls, named as in the form's design.
    tedit_typ* Edit_Name() const { return m_controls.name; }
    QComboBox* ComboBox_Language() const { return m_controls.language; }
    QTabWidget* PageControl() const { return m_pages; }
    MaterialDataPanel* DataPanel() const { return m_panel; }
    QTableWidget* Tabela_Dicke() const { return m_thickness; }
    TEditM* EditM1() const { return m_editInfo; }
    QListWidget* ListBox_AllCatalogs() const { return m_controls.allCatalogues; }
    QListWidget* ListBox_Catalogs() const { return m_controls.assignedCatalogues; }
    QListWidget* ListBox_Datasource() const { return m_controls.dataSources; }
    QPushButton* Button_OK() const { return m_controls.ok; }
    QPushButton* Button_Abort() const { return m_controls.abort; }
    QPushButton* Button_NewThickness() const { return m_buttonNewThickness; }
    QPushButton* Button_DeleteThickness() const { return m_buttonDeleteThickness; }

    enum Page : int {
        pgMaterialData = 0,
        pgThickness = 1,
        pgInfo = 2,
        pgCatalogues = 3,
        pgDataSource = 4,
    };

public slots:
    void done(int result) override;

private:
    void BuildControls();
    void AfterSetUp(bool isNew);
    void ShowLanguageTexts(int languageIndex);
    void FillCatalogueLists();
    void FillDataSources();
    void FillThicknesses();
    void OnOk();

    MaterialEditing m_editing;
    int m_languageIndex = -1;

    DatabaseEditorControls m_controls; // name row, catalogue and data-source pages, buttons
    QTabWidget* m_pages = nullptr;
    MaterialDataPanel* m_panel = nullptr;
    QTableWidget* m_thickness = nullptr;
    QPushButton* m_buttonNewThickness = nullptr;
    QPushButton* m_buttonDeleteThickness = nullptr;
    TEditM* m_editInfo = nullptr;
    LookupList m_dataSourceList;
    bool m_filling = false;
};

// Opens the editor for the browser's "New" or "Change" (modal, released afterwards): a save reloads the
// browser and positions it on the material, and releases the kept assignment browser.
void EditDatabaseMaterial(TForm_Datenbank_Help_Materialien& browser, bool isNew, int32_t n);
// Opens the editor for a new material copied from a layer's ("Paste into Material Database"; modal,
// released afterwards): a save releases the kept assignment browser, so that it lists the new material.
void PasteIntoMaterialDatabase(const TDB_Material& material, QWidget* owner);
