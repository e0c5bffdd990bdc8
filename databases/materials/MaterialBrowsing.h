// SPDX-License-Identifier: MIT
// What the material browser does without a display: filters, the material list and its current row,
// the thickness list, the delayed loading of the current material, number and logo rules, the column
// layout, and the toolbar's checks and deletion.
#pragma once

#include "BrowserFilters.h"
#include "ConstructionEditing.h"
#include "SqlHelpers.h"
#include "TDB_Material.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

// ---- Rules ---------------------------------------------------------------------------------------

// The data source the browser starts with: the last one numbered 2, else the first; −1 for none.
int DefaultDataSourceIndex(const LookupList& dataSources);
// Indexes of the catalogues (records "DB_Catalog": field 0 data source) offered for data source s: those
// whose data source c equals s, and all when s < 0 or c < 0, so "All Catalogs" (c = −1) always stays.
std::vector<int> FilterCatalogues(const LookupList& catalogues, int32_t dataSource);

// A basic value of quantity `quantityId` (stored in SI) as the list shows it: in SI with 8 significant
// digits, in IP converted with 3; a shown value above 1e8 or below 1e-6 (zero and negative values too)
// in exponent form with 3 significant digits and at least one exponent digit. The program's decimal
// separator.
QString FormatGridNumber(double value, int quantityId);

// How a logo cell is filled: nothing (no maker), silver (no picture for the maker), or the picture in
// `target`, stretched to the cell height less 2 px with its aspect kept (narrowed to the cell width less
// 2 px when wider, centred vertically), centred horizontally.
struct LogoCell {
    enum class Kind { Empty, Silver, Picture };
    Kind kind = Kind::Empty;
    QRect target;
};
LogoCell ArrangeLogoCell(int manufacturer, const QImage* picture, const QRect& cell);

// Maker logos: "C" + number + ".gif" in one folder, read on first use; a missing or unreadable file
// gives none.
class ManufacturerLogos {
public:
    explicit ManufacturerLogos(QString folder = {});
    const QImage* Logo(int manufacturer);
    const QString& Folder() const { return m_folder; }

private:
    QString m_folder;
    QHash<int, QImage> m_cache; // a null image: no picture
};

// Widths [px] of the list columns, in the order of the grid: 0 the name, 1 the logo, then the values.
// `titleWidths` holds for each value column the width of its title's name part and of its unit part
// (the text before and from the first "["). h is the base row height, `clientWidth` the grid's.
struct ColumnLayout {
    std::vector<int> widths;
    int rowHeight = 0; // h·3 div 2
    int titleHeight = 0; // 2·h
};
ColumnLayout ArrangeColumns(const std::vector<std::pair<int, int>>& titleWidths, int baseRowHeight,
    int clientWidth, bool columnLines);
// A title split before its first "[": the name part and the unit part (empty without "[").
std::pair<QString, QString> SplitTitle(const QString& title);

// Places of the browser's left panel and bottom buttons [px]. The input holds the designed places; the
// layout keeps their sizes and tops where the rules do not set them.
struct BrowserControlsInput {
    QSize panel; // client size of the left panel
    int margin = 8; // m: the left edge of the list grid
    QRect sourceCombo, sourceLabel; // designed places (left and top kept)
    QRect catalogueCombo;
    QRect sortCombo, sortLabel;
    int infoPanelTop = 0; // top of the info text and thickness panel
    QRect memo;
    QRect thicknessGrid;
    int formWidth = 0; // client width of the form, for the buttons
    QSize closeButton, helpButton, assignButton;
    int buttonTop = 0;
};
struct BrowserControlsLayout {
    QRect sourceCombo, catalogueCombo, sortCombo, sortLabel, grid, memo;
    QRect closeButton, helpButton, assignButton;
};
// The sort combo right-aligned with margin m and its label at its left edge; the source combo reaching
// to m before the sort combo and the catalogue combo as wide; the grid from m below the catalogue combo,
// the panel's width less 2·m, down to m above the info panel; the memo reaching to m before the
// thickness grid; "&Close", "&Help" and "Assign" right-aligned in that order, 11 px apart.
BrowserControlsLayout ArrangeControls(const BrowserControlsInput& in);

// ---- Browser state ---------------------------------------------------------------------------------

// Calls to the windows above the browser; an empty slot does nothing.
struct MaterialBrowserHooks {
    // Caller code 0: the component editor's layer; caller code 2: the construction editor.
    std::function<void(const BrowserMaterialChoice&)> assignToComponent;
    std::function<void(const BrowserMaterialChoice&)> assignToConstruction;
    // The database material editor for a new material (copy of n) or for material n.
    std::function<void(bool isNew, int32_t n)> editMaterial;
    // The catalogue list for materials; true when it changed something.
    std::function<bool()> editCatalogues;
};

// Outcome of a toolbar action.
enum class MaterialAction {
    Done,
    Refused, // a message was shown
    Cancelled, // the user said No
};

// The browser's data: filters, list, current row, thicknesses and the shown function of the current
// material. The loading of the current material runs on a single-shot timer; every row change or
// assignment cancels the pending load (a newer generation), and the load checks before each step
// that it is still the current one.
class MaterialBrowserState : public BrowserFilters {
public:
    explicit MaterialBrowserState(MaterialBrowserHooks hooks = {});

    // Filters beside those of BrowserFilters.
    bool HideThermalOnly = true; // option 7
    bool ShowFunctions = true; // option 8

    void LoadFilters();
    void SetHideThermalOnly(bool on); // reloads
    MaterialListFilter CurrentFilter() const;

    // List.
    QSqlQueryModel List;
    QSqlQueryModel Thicknesses;
    // Grid columns in their order: "Name", "Manufacturer_Nr", the five values.
    std::vector<BrowserColumn> Columns;
    void LoadList() override;
    int RowCount() const;
    int CurrentRow() const { return m_currentRow; }
    int32_t SelectedNumber() const { return m_selected; }
    bool ChangeEnabled() const { return m_changeEnabled; }
    bool DeleteEnabled() const { return m_deleteEnabled; }
    bool AssignEnabled() const { return RowCount() > 0; }
    // The row change: thickness list, Change/Delete rule, and a new load of the material when the
    // functions are shown (the pending one is cancelled first).
    void SetCurrentRow(int row);
    // Moves to the row whose material number is n (the first row when there is none).
    void Locate(int32_t n);
    QVariant Value(int row, const QString& column) const;
    // The thickness of the current thickness row [m or in]; none when the list is empty.
    std::optional<double> Thickness(int thicknessRow) const;

    // The material of the current row and its shown function (1..7).
    TDB_Material Material;
    int SelectedFunction = 1;
    bool LoadPending() const { return m_timer.isActive(); }
    int LoadsCompleted() const { return m_loadsCompleted; }
    void CancelLoad();
    void StartLoad();
    // Called on the timer; public so that windows and tests can run a pending load at once.
    void LoadSelected();
    std::function<void()> materialShown; // after a completed load

    // Toolbar.
    bool IsUsedInConstruction(int32_t n) const;
    MaterialAction NewMaterial();
    MaterialAction ChangeMaterial(QObject* owner);
    // Asks, deletes the material's rows of the seven tables in one transaction, reloads and moves to
    // the neighbour. A database error rolls back and shows "Error writing database".
    MaterialAction DeleteMaterial(QObject* owner);
    MaterialAction EditCatalogues();
    // Hands the current row (and thickness row) to the caller by its code; false when the list is
    // empty or the caller code names nobody.
    bool Assign(int callerCode, int thicknessRow);

private:
    void ShowError(QObject* owner, const QString& text) const;

    MaterialBrowserHooks m_hooks;
    int m_currentRow = -1;
    int32_t m_selected = -1;
    bool m_changeEnabled = false;
    bool m_deleteEnabled = false;
    QTimer m_timer;
    uint64_t m_generation = 0; // of the newest load asked for
    uint64_t m_timerGeneration = 0; // of the load the timer will run
    int m_loadsCompleted = 0;
};
