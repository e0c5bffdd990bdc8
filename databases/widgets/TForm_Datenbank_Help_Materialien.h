// SPDX-License-Identifier: MIT
// The material database browser: filters, the material list with logos and basic values, thicknesses,
// info text and the hygrothermal functions as a table and a graph; and the kept instance that the
// component and construction editors open to pick a material.
#pragma once

#include "KeptWindow.h"
#include "MaterialBrowsing.h"
#include "ScopedInstall.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;
class QAction;
class TPersistentForm;
class TTabela;
class TcheckB;
class MaterialGraphBox;

// The two check boxes the program options keep, and where they are stored when the browser closes.
struct MaterialBrowserSettings {
    bool hideThermalOnly = true; // option 7
    bool showFunctions = true; // option 8
    std::function<void(bool hideThermalOnly, bool showFunctions)> store;
};

// The browser. Owns its browsing state; its controls are children. Its place on the screen is stored
// under its class name.
class TForm_Datenbank_Help_Materialien : public QDialog {
    Q_OBJECT

public:
    static constexpr int kAssignHelpContext = 1001;
    static constexpr int kBrowseHelpContext = 1015;
    // The section of the window's placement (stored spelling; kept when the class is renamed).
    static constexpr char PlacementKey[] = "TForm_Datenbank_Help_Materialien";

    explicit TForm_Datenbank_Help_Materialien(
        MaterialBrowserHooks hooks = {}, MaterialBrowserSettings settings = {}, QWidget* parent = nullptr);
    ~TForm_Datenbank_Help_Materialien() override;

    // Caller code (0 component editor, 2 construction editor, −1 none) and whether this is the kept
    // assignment instance: it hides the toolbar and shows "Assign"; the browse instance the reverse.
    void SetMode(int callerCode, bool assignment);
    int CallerCode() const { return m_callerCode; }
    bool IsAssignment() const { return m_assignment; }
    int HelpContext() const { return m_assignment ? kAssignHelpContext : kBrowseHelpContext; }

    // Reloads the list with the filters as they stand (also the database material editor after a save).
    void LoadList();
    // Positions the list on material n.
    void LocateMaterial(int32_t n);
    // "Assign": hands the current row to the caller and closes; nothing in the browse instance.
    void AssignSelected();
    // The list position of the shown function (0..6: functions 1, 2, 3, 5, 4, 6, 7).
    void SelectFunctionRow(int listRow);

    MaterialBrowserState& State() { return m_state; }

    // Controls, named as in the form's design.
    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* Action_New() const { return m_actionNew; }
    QAction* Action_Change() const { return m_actionChange; }
    QAction* Action_Delete() const { return m_actionDelete; }
    QAction* Action_EditCatalog() const { return m_actionCatalogues; }
    QComboBox* ComboBox_QuelleM() const { return m_comboSource; }
    QComboBox* ComboBox_KatM() const { return m_comboCatalogue; }
    QComboBox* ComboBox_SortM() const { return m_comboSort; }
    QTableView* DBGrid_M() const { return m_grid; }
    QTableView* DBGrid_Dicken() const { return m_thicknessGrid; }
    QPlainTextEdit* Memo_Info() const { return m_info; }
    QWidget* Panel2() const { return m_functionPanel; }
    QListWidget* ListBox1() const { return m_functionList; }
    TcheckB* checkB1() const { return m_generated; }
    TTabela* Tabela4() const { return m_functionTable; }
    QWidget* PaintBox1() const;
    QCheckBox* chxHideThermalOnly() const { return m_hideThermalOnly; }
    QCheckBox* CheckBox1() const { return m_showFunctions; }
    QPushButton* Button_Assign() const { return m_buttonAssign; }
    QPushButton* Button_Close() const { return m_buttonClose; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // Places the left panel's controls and the bottom buttons by ArrangeControls.
    void ArrangeLayout();
    void FillFilterCombos();
    void ArrangeGridColumns();
    // The views follow the state's current row; scrolled to it unless the user has just moved there.
    void SyncRow(bool scrollToRow);
    void ShowRow(bool scrollToRow = true);
    void ShowFunction();
    void OnMaterialShown();
    void ShowFunctionsPanel(bool on);

    MaterialBrowserState m_state;
    MaterialBrowserSettings m_settings;
    int m_callerCode = -1;
    bool m_assignment = false;
    bool m_listLoaded = false;
    bool m_syncing = false; // the views follow the state: no row change back
    int m_baseRowHeight = -1;
    std::unique_ptr<ManufacturerLogos> m_logos;

    QWidget* m_leftPanel = nullptr;
    QWidget* m_bottomBar = nullptr;
    QLabel* m_labelSource = nullptr;
    QLabel* m_labelCatalogue = nullptr;
    QLabel* m_labelSort = nullptr;
    QLabel* m_labelInfo = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_actionNew = nullptr;
    QAction* m_actionChange = nullptr;
    QAction* m_actionDelete = nullptr;
    QAction* m_actionCatalogues = nullptr;
    QComboBox* m_comboSource = nullptr;
    QComboBox* m_comboCatalogue = nullptr;
    QComboBox* m_comboSort = nullptr;
    QTableView* m_grid = nullptr;
    QPlainTextEdit* m_info = nullptr;
    QTableView* m_thicknessGrid = nullptr;
    QWidget* m_functionPanel = nullptr;
    QListWidget* m_functionList = nullptr;
    TcheckB* m_generated = nullptr;
    TTabela* m_functionTable = nullptr;
    MaterialGraphBox* m_graph = nullptr;
    QCheckBox* m_hideThermalOnly = nullptr;
    QCheckBox* m_showFunctions = nullptr;
    QPushButton* m_buttonAssign = nullptr;
    QPushButton* m_buttonHelp = nullptr;
    QPushButton* m_buttonClose = nullptr;
    TPersistentForm* m_placement = nullptr;
};

// Keeps the assignment instance of the material browser: created on first use, shown again with its
// filters and row, destroyed by Release (after a save of a material or construction, or a change of the
// unit system) so that it is built anew with fresh lists.
class MaterialBrowserHost : public KeptWindow<TForm_Datenbank_Help_Materialien> {
public:
    MaterialBrowserHooks hooks;
    MaterialBrowserSettings settings;
    QWidget* parent = nullptr; // of the instance (not owned)

    // Creates the instance when it does not exist, sets the mode for the caller and shows it modally.
    void ShowMaterialBrowser(int callerCode);
};

// The host in use: the installed one, else a process-wide default.
MaterialBrowserHost& CurrentMaterialBrowserHost();
// Installs a host (not owned; null puts the default back); returns the previous one.
MaterialBrowserHost* SetMaterialBrowserHost(MaterialBrowserHost* host);
using ScopedMaterialBrowserHost = ScopedInstall<MaterialBrowserHost, SetMaterialBrowserHost>;

// Through the host in use.
void ShowMaterialBrowser(int callerCode);
