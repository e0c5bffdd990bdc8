// SPDX-License-Identifier: MIT
// What the construction browser does without a display: filters, the construction list, the row change
// with its delayed preview load, deletion, assignment, and the geometry of the preview's layer bar.
#pragma once

#include "BrowserFilters.h"
#include "SqlHelpers.h"
#include "TDB_BT.h"

#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;

// One layer of the preview bar: its left edge and width in pixels.
struct PreviewBarLayer {
    int x = 0;
    int width = 0;
};
struct PreviewBar {
    std::vector<PreviewBarLayer> layers; // empty when the total thickness is not above 0
    bool closingLine = false; // at x = W − 1, with two layers or more
};
// Widths round(W × t / total) laid out from the left.
PreviewBar LayoutPreviewBar(const std::vector<double>& thicknesses, int width);

// Calls out of the browser; an empty slot does nothing.
struct ConstructionBrowserHooks {
    // The one-shot preview timer of the window: start (milliseconds) and stop.
    std::function<void(int milliseconds)> startPreviewTimer;
    std::function<void()> stopPreviewTimer;
    // The component editor's assignment of construction n named `name`.
    std::function<void(int32_t n, const QString& name)> assignConstruction;
    // The construction editor for "New" (a copy of n) or "Change" of n, shown modally and released.
    std::function<void(bool isNew, int32_t n)> editConstruction;
    // The catalogue list of construction catalogues; true when it reports a change.
    std::function<bool()> editCatalogues;
    // The data source the browser was last used with (−1 none): it opens there when it holds constructions.
    int32_t lastSource = -1;
};

// The state behind one construction browser.
class ConstructionBrowserState : public BrowserFilters {
public:
    static constexpr int kPreviewDelay = 500; // [ms]

    explicit ConstructionBrowserState(ConstructionBrowserHooks hooks = {});

    // Filters (BrowserFilters): data sources, construction catalogues of every source, sort "None"/"Name".
    bool ShowAssembly = true;

    // The filter lists; the browser opens on a data source that holds constructions: the one used last,
    // else the default source, else the first that holds any (an empty list would show nothing to assign).
    void LoadFilters();
    ConstructionListFilter CurrentFilter() const;

    // List.
    QSqlQueryModel List;
    void LoadList() override;
    int RowCount() const { return List.rowCount(); }
    QVariant Value(int row, const QString& column) const;
    int CurrentRow() const { return m_currentRow; }
    int32_t SelectedNumber() const { return m_selected; }
    bool ChangeEnabled() const { return m_changeEnabled; }
    bool AssignEnabled() const { return m_assignEnabled; }
    QString InfoText() const;
    // The row change: number and rights, the preview emptied, the preview timer restarted.
    void SetCurrentRow(int row);
    void Locate(int32_t n);

    // The construction of the preview; loaded when the preview timer fires.
    TDB_BT Preview;
    int PreviewLoads = 0; // how many times the preview was loaded
    void OnPreviewTimer();
    void SetShowAssembly(bool on);

    // Toolbar and bottom buttons.
    // "Assign" (assignment instance): hands number and name to the component editor; false without a row.
    bool Assign();
    void New();
    void Change();
    // Asks, then removes the construction's catalogue rows, names, layers and row in one transaction, and
    // moves to the neighbour. True when deleted.
    bool DeleteCurrent(QObject* owner);
    // After a reported change the catalogue filter is rebuilt and the list reloaded.
    bool EditCatalogues();

private:
    ConstructionBrowserHooks m_hooks;
    int m_currentRow = -1;
    int32_t m_selected = -1;
    bool m_changeEnabled = false;
    bool m_assignEnabled = false;
};
