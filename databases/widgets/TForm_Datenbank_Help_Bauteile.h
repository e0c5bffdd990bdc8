// SPDX-License-Identifier: MIT
// The construction browser ("Example Cases"): constructions by data source, catalogue and sort, their
// info text and a preview of the layer assembly; the assignment instance kept for the component editor.
#pragma once

#include "ConstructionBrowsing.h"
#include "KeptWindow.h"
#include "ScopedInstall.h"

#include <QDialog>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimer;
class QToolBar;
class TPersistentForm;

// Owns its browsing state; its controls are children.
class TForm_Datenbank_Help_Bauteile : public QDialog {
    Q_OBJECT

public:
    static constexpr int kAssignHelpContext = 1002;
    static constexpr int kBrowseHelpContext = 1016;
    static constexpr int kTableRows = 10;
    // The section of the window's placement (stored spelling; kept when the class is renamed).
    static constexpr char PlacementKey[] = "TForm_Datenbank_Help_Bauteile";

    // `assignConstruction` receives number and name on "Assign" (assignment instance).
    explicit TForm_Datenbank_Help_Bauteile(ConstructionBrowserHooks hooks = {}, QWidget* parent = nullptr);
    ~TForm_Datenbank_Help_Bauteile() override;

    // Assignment instance: toolbar hidden, "Assign" shown; the browse instance the reverse.
    void SetAssignment(bool assignment);
    bool IsAssignment() const { return m_assignment; }
    int HelpContext() const { return m_assignment ? kAssignHelpContext : kBrowseHelpContext; }

    void LoadList();
    void Locate(int32_t n);
    void ArrangeControls();
    ConstructionBrowserState& State() { return m_state; }
    // The preview timer, for tests that fire it themselves.
    QTimer* PreviewTimer() const { return m_previewTimer; }

    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* Action_New() const { return m_actionNew; }
    QAction* Action_Change() const { return m_actionChange; }
    QAction* Action_Delete() const { return m_actionDelete; }
    QAction* Action_EditCatalog() const { return m_actionCatalogues; }
    QComboBox* ComboBox_QuelleK() const { return m_comboSource; }
    QComboBox* ComboBox_KatK() const { return m_comboCatalogue; }
    QComboBox* ComboBox_SortK() const { return m_comboSort; }
    QTableView* DBGrid_K() const { return m_grid; }
    QPlainTextEdit* Memo_Info() const { return m_info; }
    QWidget* Panel3() const { return m_panel3; }
    QTableWidget* Tabela1() const { return m_layers; }
    QWidget* PaintBox1() const { return m_preview; }
    QCheckBox* CheckBox1() const { return m_showAssembly; }
    QPushButton* Button_Assign() const { return m_buttonAssign; }
    QPushButton* Button_Close() const { return m_buttonClose; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void FillFilterCombos();
    void ShowRow();
    void ShowPreview();
    void AssignCurrent();

    ConstructionBrowserState m_state;
    TPersistentForm* m_placement = nullptr; // child of the window
    bool m_assignment = false;
    bool m_syncing = false;
    int m_baseRowHeight = -1;

    QTimer* m_previewTimer = nullptr;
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
    QWidget* m_panel3 = nullptr;
    QTableWidget* m_layers = nullptr;
    QWidget* m_preview = nullptr;
    QCheckBox* m_showAssembly = nullptr;
    QPushButton* m_buttonAssign = nullptr;
    QPushButton* m_buttonHelp = nullptr;
    QPushButton* m_buttonClose = nullptr;
};

// Keeps the assignment instance of the construction browser: created on first use, shown modally again
// with its filters and row, destroyed by Release (after a construction save or a unit-system change).
class ConstructionBrowserHost : public KeptWindow<TForm_Datenbank_Help_Bauteile> {
public:
    // The component editor's assignment (number, name); installed by the component editor.
    std::function<void(int32_t n, const QString& name)> assignConstruction;
    QWidget* parent = nullptr; // of the instance (not owned)

    // Opens the kept instance (built on the data source used last, see ConstructionBrowserState).
    void ShowExampleCaseBrowser();

private:
    int32_t m_lastSource = -1; // data source number the browser was last closed on
};

ConstructionBrowserHost& CurrentConstructionBrowserHost();
ConstructionBrowserHost* SetConstructionBrowserHost(ConstructionBrowserHost* host);
using ScopedConstructionBrowserHost = ScopedInstall<ConstructionBrowserHost, SetConstructionBrowserHost>;

// Through the host in use.
void ShowExampleCaseBrowser();

// Releases the kept assignment instances of the material and the construction browser of the hosts in
// use (after a change of the unit system), so that each is built anew with fresh lists and captions.
void ReleaseKeptDatabaseBrowsers();

// The browse instance of Database → "Constructions": the main window is disabled while it is open and
// enabled again when it closes; the browser frees itself then. Returns it (owned by itself).
TForm_Datenbank_Help_Bauteile* OpenConstructionBrowser(QWidget* mainWindow);

// The catalogue list of a kind, shown modally; true when it reports a change.
bool EditCatalogueList(int kind, QWidget* parent);
