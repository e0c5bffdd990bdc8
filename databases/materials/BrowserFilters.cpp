// SPDX-License-Identifier: MIT
// The browsers' filter combos.
#include "BrowserFilters.h"

#include "DBLookups.h"
#include "MaterialBrowsing.h"

bool BrowserFilters::ChooseSource(int index)
{
    if (index == m_rememberedSource)
        return false;
    SourceIndex = index;
    RefilterCatalogues();
    Remember();
    LoadList();
    return true;
}

bool BrowserFilters::ChooseCatalogue(int index)
{
    if (index == m_rememberedCatalogue)
        return false;
    CatalogueIndex = index;
    Remember();
    LoadList();
    return true;
}

bool BrowserFilters::ChooseSort(int index)
{
    if (index == m_rememberedSort)
        return false;
    SortIndex = index;
    Remember();
    LoadList();
    return true;
}

QStringList BrowserFilters::CatalogueNames() const
{
    QStringList names;
    for (int i : ShownCatalogues)
        names.append(Catalogues.Text(i));
    return names;
}

int32_t BrowserFilters::ChosenDataSource() const
{
    return SourceIndex >= 0 ? GetObjectField(SourceIndex, 0, DataSources) : -1;
}

int32_t BrowserFilters::ChosenCatalogue() const
{
    const int catalogue = CatalogueIndex >= 0 && CatalogueIndex < int(ShownCatalogues.size())
        ? ShownCatalogues[size_t(CatalogueIndex)]
        : -1;
    return catalogue >= 0 ? GetObjectField(catalogue, 1, Catalogues) : 0;
}

void BrowserFilters::LoadFilterLists(int kind)
{
    Catalogues.Clear();
    SortItems = TDBdata::SortItems(kind);
    SortIndex = 1;
    DataSources = LoadDataSourceList();
    SourceIndex = DefaultDataSourceIndex(DataSources);
    Catalogues = LoadCatalogueList(false, kind);
    RefilterCatalogues();
    Remember();
}

void BrowserFilters::StartWithSource(int index)
{
    SourceIndex = index;
    RefilterCatalogues();
    Remember();
}

void BrowserFilters::ReloadCatalogues(int kind)
{
    Catalogues = LoadCatalogueList(false, kind);
    RefilterCatalogues();
    Remember();
    LoadList();
}

void BrowserFilters::RefilterCatalogues()
{
    ShownCatalogues = FilterCatalogues(Catalogues, GetObjectField(SourceIndex, 0, DataSources));
    CatalogueIndex = ShownCatalogues.empty() ? -1 : 0;
}

void BrowserFilters::Remember()
{
    m_rememberedSource = SourceIndex;
    m_rememberedCatalogue = CatalogueIndex;
    m_rememberedSort = SortIndex;
}
