// SPDX-License-Identifier: MIT
// Combo boxes of the database pages and dialogs filled from, and read back into, the database lookup lists.
#pragma once

#include "DBLookups.h"
#include "SqlHelpers.h"

#include <QString>
#include <cstdint>

class QComboBox;

// The language names in list order; selects the item of the current language (item 0 when not listed).
void FillLanguageCombo(QComboBox& combo, const TDBdata& lookups);
// The language number of the selected item; −1 when none is selected.
int32_t LanguageOfCombo(const QComboBox& combo, const TDBdata& lookups);

// Clears the combo, adds "None", "Name" and, with flag 0, the long names of material parameters 1 to 5,
// and selects "Name".
void FillSortCombo(int flag, QComboBox& combo);
// The sort column of the selected item; false for "None" or an item that names no column.
bool SortFieldOfCombo(int flag, const QComboBox& combo, QString& field);
// Adds "None" and "Name" and selects "Name".
void FillLookupCombo(QComboBox& combo);

// Replaces the combo's items by the texts of a lookup list; item i stands for the list's entry i.
void FillComboFromList(QComboBox& combo, const LookupList& list);
// The 32-bit integer field of the record behind a combo item; 0 outside the combo's items.
int32_t ComboObjectField(int index, int field, const QComboBox& combo, const LookupList& list);

// The material list filter of the browser's combos: the data source is field 0 of the data-source item's
// record (−1 for all), the catalogue field 1 of the catalogue item's record (0 for all).
MaterialListFilter MaterialFilterOfCombos(const QComboBox& dataSourceCombo, const LookupList& dataSources,
    const QComboBox& catalogueCombo, const LookupList& catalogues, const QComboBox& sortCombo,
    bool calculableOnly);
