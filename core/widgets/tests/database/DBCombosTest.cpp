// SPDX-License-Identifier: MIT
// The database combo boxes: languages, sort columns and the material browser's filter, read back from
// the combos' selections.
#include "DBCombos.h"

#include "MaterialDescriptors.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// The order of the AddUnnamedTypedField calls fixes the indexes: field 0 is the language number,
// field 1 its name. The list takes over the record, so it must be filled before the move.
void AddLanguage(TDBdata& lookups, int32_t number, const QString& name)
{
    auto record = std::make_unique<TLS_Typ>(QStringLiteral("DBLanguage"));
    record->AddUnnamedTypedField(lkLongInt, 4);
    record->AddUnnamedTypedField(lkText, 30);
    record->SetLongInt(0, number);
    record->SetString(1, name);
    lookups.Languages.Add(std::move(record));
}

// Builds a record of two whole numbers, a in field 0 and b in field 1, for the source and
// catalogue lists.
std::unique_ptr<TLS_Typ> Entry(int32_t a, int32_t b)
{
    auto record = std::make_unique<TLS_Typ>(QStringLiteral("DB_Catalog"));
    record->AddUnnamedTypedField(lkLongInt, 4);
    record->AddUnnamedTypedField(lkLongInt, 4);
    record->SetLongInt(0, a);
    record->SetLongInt(1, b);
    return record;
}

} // namespace

TEST(DBCombos, LanguageComboSelectsTheCurrentLanguage)
{
    struct Case {
        int32_t current;
        int selected;
        int32_t number;
    };
    // The number is not the row: language 0 stands in row 1. Number 7 is in no record, so the
    // first row is selected and LanguageOfCombo then gives 1, not 7.
    const Case cases[] = { { 1, 0, 1 }, { 0, 1, 0 }, { 7, 0, 1 } };
    for (const Case& c : cases) {
        TDBdata lookups;
        AddLanguage(lookups, 1, "English");
        AddLanguage(lookups, 0, "German");
        lookups.CurrentLanguage = c.current;
        QComboBox combo;
        FillLanguageCombo(combo, lookups);
        ASSERT_EQ(combo.count(), 2);
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.current;
        EXPECT_EQ(LanguageOfCombo(combo, lookups), c.number) << c.current;
    }
}

TEST(DBCombos, SortComboNamesItsColumn)
{
    struct Case {
        int flag;
        int items;
        int selected;
        bool named;
        QString field;
    };
    // With flag 0, row 0 names no column, row 1 is "Name" and a later row n stands for parameter n
    // - 1, so row 6 gives parameter 5. Flag 1 offers just the first two rows.
    const Case cases[] = {
        { 0, 7, 0, false, {} },
        { 0, 7, 1, true, "Name" },
        { 0, 7, 2, true, GetMaterialParameterInfo(1).Key },
        { 0, 7, 6, true, GetMaterialParameterInfo(5).Key },
        { 1, 2, 1, true, "Name" },
    };
    for (const Case& c : cases) {
        QComboBox combo;
        // An entry from earlier use must be cleared by the fill, or the count would be one too
        // high.
        combo.addItem("left over");
        FillSortCombo(c.flag, combo);
        EXPECT_EQ(combo.count(), c.items);
        EXPECT_EQ(combo.currentIndex(), 1);
        combo.setCurrentIndex(c.selected);
        // Fresh for each case, so it must still be empty when no column is named.
        QString field;
        EXPECT_EQ(SortFieldOfCombo(c.flag, combo, field), c.named) << c.flag << " " << c.selected;
        EXPECT_EQ(field, c.field);
    }
    QComboBox lookup;
    FillLookupCombo(lookup);
    EXPECT_EQ(lookup.currentText(), "Name");
}

TEST(DBCombos, MaterialFilterFromTheBrowserCombos)
{
    LookupList sources;
    sources.Add("Mine", Entry(3, 0));
    LookupList catalogues;
    catalogues.Add("All Catalogs", Entry(-1, 0));
    catalogues.Add("Bricks", Entry(3, 8));
    QComboBox sourceCombo, catalogueCombo, sortCombo;
    FillComboFromList(sourceCombo, sources);
    FillComboFromList(catalogueCombo, catalogues);
    FillSortCombo(0, sortCombo);
    EXPECT_EQ(catalogueCombo.count(), 2);
    EXPECT_EQ(ComboObjectField(1, 1, catalogueCombo, catalogues), 8);
    // Rows and fields count from 0 and there are two of each, so 2 is out of range and gives 0
    // instead of failing.
    EXPECT_EQ(ComboObjectField(2, 1, catalogueCombo, catalogues), 0);

    struct Case {
        int source, catalogue;
        int32_t dataSource, catalogueNr;
    };
    // Source -1 means that nothing is selected in that combo, and the filter then carries -1 as
    // its data source. In the second case row 1 of the catalogues holds 3 and 8, and the 8 becomes
    // the catalogue number.
    const Case cases[] = { { -1, 0, -1, 0 }, { 0, 1, 3, 8 } };
    for (const Case& c : cases) {
        sourceCombo.setCurrentIndex(c.source);
        catalogueCombo.setCurrentIndex(c.catalogue);
        const MaterialListFilter filter
            = MaterialFilterOfCombos(sourceCombo, sources, catalogueCombo, catalogues, sortCombo, true);
        EXPECT_EQ(filter.dataSource, c.dataSource);
        EXPECT_EQ(filter.catalogue, c.catalogueNr);
        // The sort combo is never touched here, so this is the row FillSortCombo selected by
        // itself.
        EXPECT_EQ(filter.sortField, "Name");
        EXPECT_TRUE(filter.calculableOnly);
    }
}
