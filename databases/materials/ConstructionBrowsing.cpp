// SPDX-License-Identifier: MIT
// The construction browser without a display.
#include "ConstructionBrowsing.h"

#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "DatabaseTransaction.h"
#include "MaterialBrowsing.h"
#include "MessageHost.h"
#include "TInfo.h"
#include "TextTranslation.h"

#include <QSqlRecord>
#include <cmath>

namespace {

const QString kKey = QStringLiteral("Construction_Nr");
constexpr int kConstructionCatalogue = 1;

} // namespace

PreviewBar LayoutPreviewBar(const std::vector<double>& thicknesses, int width)
{
    PreviewBar bar;
    double total = 0.0;
    for (double t : thicknesses)
        total += t;
    // A zero (or negative) total has no widths: only the frame is drawn.
    if (!(total > 0.0))
        return bar;
    int x = 0;
    for (double t : thicknesses) {
        const int d = int(std::lround(double(width) * t / total));
        bar.layers.push_back({ x, d });
        x += d;
    }
    bar.closingLine = thicknesses.size() >= 2;
    return bar;
}

ConstructionBrowserState::ConstructionBrowserState(ConstructionBrowserHooks hooks)
    : m_hooks(std::move(hooks))
{
}

void ConstructionBrowserState::LoadFilters()
{
    LoadFilterLists(kConstructionCatalogue);
    auto holdsConstructions = [this](int index) {
        if (index < 0 || index >= DataSources.Count())
            return false;
        ConstructionListFilter filter;
        filter.dataSource = GetObjectField(index, 0, DataSources);
        QSqlQueryModel model;
        LoadConstructionList(filter, model);
        return model.rowCount() > 0;
    };
    int start = m_hooks.lastSource >= 0 ? FindObjectByField(m_hooks.lastSource, 0, DataSources) : -1;
    if (!holdsConstructions(start))
        start = SourceIndex;
    for (int i = 0; i < DataSources.Count() && !holdsConstructions(start); ++i)
        start = i;
    if (holdsConstructions(start))
        StartWithSource(start);
}

ConstructionListFilter ConstructionBrowserState::CurrentFilter() const
{
    ConstructionListFilter filter;
    filter.dataSource = ChosenDataSource();
    filter.catalogue = ChosenCatalogue();
    filter.sortByName = SortIndex == 1;
    return filter;
}

void ConstructionBrowserState::LoadList()
{
    LoadConstructionList(CurrentFilter(), List);
    while (List.canFetchMore())
        List.fetchMore();
    m_assignEnabled = RowCount() > 0;
    SetCurrentRow(RowCount() > 0 ? 0 : -1);
}

QVariant ConstructionBrowserState::Value(int row, const QString& column) const
{
    return List.record(row).value(column);
}

QString ConstructionBrowserState::InfoText() const
{
    return m_currentRow >= 0 ? Value(m_currentRow, QStringLiteral("Info_Text")).toString() : QString();
}

void ConstructionBrowserState::SetCurrentRow(int row)
{
    if (m_hooks.stopPreviewTimer)
        m_hooks.stopPreviewTimer();
    Preview.Layers.ClearItems();
    Preview.TotalThickness = 0;
    if (row < 0 || row >= RowCount()) {
        m_currentRow = -1;
        m_selected = -1;
        m_changeEnabled = false;
    } else {
        m_currentRow = row;
        m_selected = Value(row, kKey).toInt();
        // Only rows of the current data source may be changed, whatever the mode.
        m_changeEnabled
            = Value(row, QStringLiteral("Datasource_Nr")).toInt() == DBLookups().CurrentDataSource;
    }
    if (ShowAssembly && m_hooks.startPreviewTimer)
        m_hooks.startPreviewTimer(kPreviewDelay);
}

void ConstructionBrowserState::Locate(int32_t n)
{
    const int row = LocateRecord(List, kKey, n);
    SetCurrentRow(row >= 0 ? row : (RowCount() > 0 ? 0 : -1));
}

void ConstructionBrowserState::OnPreviewTimer()
{
    if (m_hooks.stopPreviewTimer)
        m_hooks.stopPreviewTimer();
    if (RowCount() == 0 || m_currentRow < 0) {
        m_assignEnabled = false;
        return;
    }
    m_assignEnabled = true;
    try {
        Preview.LoadFromDB(m_selected, true, true);
        ++PreviewLoads;
    } catch (const DatabaseError&) {
        Preview.Layers.ClearItems();
        Preview.TotalThickness = 0;
    }
}

void ConstructionBrowserState::SetShowAssembly(bool on)
{
    ShowAssembly = on;
    if (!on) {
        if (m_hooks.stopPreviewTimer)
            m_hooks.stopPreviewTimer();
    } else if (m_hooks.startPreviewTimer) {
        m_hooks.startPreviewTimer(kPreviewDelay);
    }
}

bool ConstructionBrowserState::Assign()
{
    if (m_currentRow < 0 || RowCount() == 0)
        return false;
    if (m_hooks.assignConstruction)
        m_hooks.assignConstruction(m_selected, Value(m_currentRow, QStringLiteral("Name")).toString());
    return true;
}

void ConstructionBrowserState::New()
{
    EnsureUserCatalog(kConstructionCatalogue);
    if (m_hooks.editConstruction)
        m_hooks.editConstruction(true, m_selected);
}

void ConstructionBrowserState::Change()
{
    if (m_currentRow < 0 || !m_changeEnabled)
        return;
    EnsureUserCatalog(kConstructionCatalogue);
    if (m_hooks.editConstruction)
        m_hooks.editConstruction(false, m_selected);
}

bool ConstructionBrowserState::DeleteCurrent(QObject* owner)
{
    if (m_currentRow < 0 || !m_changeEnabled)
        return false;
    const int answer
        = ShowMessageBox(owner, TranslateText(QStringLiteral("Do you want to remove this construction ?")),
            TranslateText(QStringLiteral("Warning")), MessageStyle::IconQuestion | MessageStyle::YesNo);
    if (answer != MessageAnswer::Yes)
        return false;
    const int32_t neighbour = QueryNeighbourValue(kKey, List, m_currentRow);
    const int32_t number = m_selected;
    // Dependent rows first, the construction row last, all in one transaction: a failure midway must
    // not leave names or layers without their construction.
    try {
        DatabaseTransaction transaction(RequireDatabase());
        for (const char* table : { "Construction_Constructioncatalogue", "Construction_Language",
                 "Construction_Material", "Construction" })
            DeleteRecords(QString::fromLatin1(table), kKey, number);
        transaction.Commit();
    } catch (const DatabaseError&) {
        TInfo& info = MessageInfo();
        info.Reset(owner);
        info.SetMessage(31, TranslateText(QStringLiteral("Error writing database")), true);
        info.Show();
        return false;
    }
    LoadList();
    Locate(neighbour);
    return true;
}

bool ConstructionBrowserState::EditCatalogues()
{
    if (!m_hooks.editCatalogues || !m_hooks.editCatalogues())
        return false;
    ReloadCatalogues(kConstructionCatalogue);
    return true;
}
