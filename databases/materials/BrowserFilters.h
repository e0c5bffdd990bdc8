// SPDX-License-Identifier: MIT
// The filter combos that the material and construction browsers share: data source, the catalogues of
// that source, and the sort order.
#pragma once

#include "SqlHelpers.h"

#include <QStringList>
#include <cstdint>
#include <vector>

// Filter state of one browser. Choosing reloads the browser's list (LoadList) unless the index equals
// the one last applied.
class BrowserFilters {
public:
    virtual ~BrowserFilters() = default;

    LookupList DataSources;
    LookupList Catalogues; // all data sources, "All Catalogs" first
    std::vector<int> ShownCatalogues; // indexes into Catalogues offered for the chosen source
    QStringList SortItems;
    int SourceIndex = -1;
    int CatalogueIndex = -1; // into ShownCatalogues
    int SortIndex = 1;

    // Each reloads the list unless the index equals the one last applied; true when it reloaded.
    bool ChooseSource(int index);
    bool ChooseCatalogue(int index);
    bool ChooseSort(int index);
    // Names of the shown catalogues.
    QStringList CatalogueNames() const;
    // The chosen data source's number (−1 for none) and the chosen catalogue's number (0 for none).
    int32_t ChosenDataSource() const;
    int32_t ChosenCatalogue() const;

    virtual void LoadList() = 0;

protected:
    // Fills the filter lists of catalogue kind `kind` (0 materials, 1 constructions; the same for the
    // sort items): sort by name, the default data source and its first catalogue.
    void LoadFilterLists(int kind);
    // The catalogues of kind `kind` again from the database (after the catalogue list changed them), the
    // first one of the source chosen, and the list reloaded.
    void ReloadCatalogues(int kind);
    // The data source the filter lists start with (its first catalogue), without loading the list.
    void StartWithSource(int index);

private:
    void RefilterCatalogues();
    void Remember();

    int m_rememberedSource = -1;
    int m_rememberedCatalogue = -1;
    int m_rememberedSort = -1;
};
