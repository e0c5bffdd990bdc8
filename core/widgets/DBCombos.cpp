// SPDX-License-Identifier: MIT
// Combo boxes of the database pages and dialogs.
#include "DBCombos.h"

#include "TextTranslation.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillLanguageCombo(QComboBox& combo, const TDBdata& lookups)
{
    combo.addItems(lookups.LanguageNames());
    const int index = lookups.LanguageIndex(-1);
    combo.setCurrentIndex(index >= 0 ? index : 0);
}

int32_t LanguageOfCombo(const QComboBox& combo, const TDBdata& lookups)
{
    return lookups.LanguageNumber(combo.currentIndex());
}

void FillSortCombo(int flag, QComboBox& combo)
{
    combo.clear();
    combo.addItems(TDBdata::SortItems(flag));
    combo.setCurrentIndex(1);
}

bool SortFieldOfCombo(int flag, const QComboBox& combo, QString& field)
{
    return TDBdata::SortFieldOfIndex(flag, combo.currentIndex(), field);
}

void FillLookupCombo(QComboBox& combo)
{
    combo.addItem(TranslateText(QStringLiteral("None")));
    combo.addItem(TranslateText(QStringLiteral("Name")));
    combo.setCurrentIndex(combo.count() - 1);
}

void FillComboFromList(QComboBox& combo, const LookupList& list)
{
    const QSignalBlocker blocker(combo);
    combo.clear();
    combo.addItems(list.Texts());
}

int32_t ComboObjectField(int index, int field, const QComboBox& combo, const LookupList& list)
{
    if (index < 0 || index >= combo.count() || list.Record(index) == nullptr)
        return 0;
    return list.Record(index)->GetLongInt(field);
}

MaterialListFilter MaterialFilterOfCombos(const QComboBox& dataSourceCombo, const LookupList& dataSources,
    const QComboBox& catalogueCombo, const LookupList& catalogues, const QComboBox& sortCombo,
    bool calculableOnly)
{
    MaterialListFilter filter;
    filter.dataSource = GetObjectField(dataSourceCombo.currentIndex(), 0, dataSources);
    const TLS_Typ* catalogue = catalogues.Record(catalogueCombo.currentIndex());
    filter.catalogue = catalogue != nullptr ? catalogue->GetLongInt(1) : 0;
    QString field;
    if (SortFieldOfCombo(0, sortCombo, field))
        filter.sortField = field;
    filter.calculableOnly = calculableOnly;
    return filter;
}
