// SPDX-License-Identifier: MIT
// The catalogue list, the catalogue editor and the construction browser without a display, on a small
// stock database of constructions with the user's database beside it.
#include "../../construction/tests/ConstructionDatabaseFixture.h"
#include "CatalogueEditing.h"
#include "ConstructionBrowsing.h"

namespace {

QStringList Names(const CatalogueListState& list)
{
    QStringList names;
    for (int row = 0; row < list.RowCount(); ++row)
        names << list.Name(row);
    return names;
}

QStringList Names(const ConstructionBrowserState& state)
{
    QStringList names;
    for (int row = 0; row < state.RowCount(); ++row)
        names << state.Value(row, QStringLiteral("Name")).toString();
    return names;
}

class Catalogues : public ConstructionDatabase {
protected:
    // A user catalogue of constructions named in both languages; its number.
    int32_t AddUserCatalogue(const QString& name)
    {
        CatalogueEditing editing;
        editing.SetCatalogue(1, true, -1);
        EXPECT_EQ(editing.Save(name, nullptr, nullptr), CatalogueSaveResult::Saved);
        return editing.Number();
    }
    void FailWrites(const QString& table)
    {
        QString error;
        ASSERT_TRUE(m_db.Execute(QStringLiteral("CREATE TEMP TRIGGER fail_%1 BEFORE DELETE ON main.%1 BEGIN "
                                                "SELECT RAISE(ABORT, 'disk full'); END")
                                     .arg(table),
            {}, error))
            << error.toStdString();
        ASSERT_TRUE(
            m_db.Execute(QStringLiteral("CREATE TEMP TRIGGER fail_ins_%1 BEFORE INSERT ON main.%1 BEGIN "
                                        "SELECT RAISE(ABORT, 'disk full'); END")
                             .arg(table),
                {}, error))
            << error.toStdString();
    }
};

} // namespace

TEST(PreviewBar, WidthsAndClosingLine)
{
    struct Case {
        std::vector<double> thicknesses;
        int width;
        std::vector<std::pair<int, int>> layers; // x, width
        bool closingLine;
    };
    const Case cases[] = {
        { { 0.1 }, 200, { { 0, 200 } }, false },
        { { 0.1, 0.3 }, 200, { { 0, 50 }, { 50, 150 } }, true },
        { { 0.015, 0.24, 0.1, 0.015 }, 370, { { 0, 15 }, { 15, 240 }, { 255, 100 }, { 355, 15 } }, true },
        { { 1, 1, 1 }, 100, { { 0, 33 }, { 33, 33 }, { 66, 33 } }, true },
        { { 0, 0 }, 200, {}, false },
        { {}, 200, {}, false },
    };
    for (const Case& c : cases) {
        const PreviewBar bar = LayoutPreviewBar(c.thicknesses, c.width);
        std::vector<std::pair<int, int>> layers;
        for (const PreviewBarLayer& l : bar.layers)
            layers.emplace_back(l.x, l.width);
        EXPECT_EQ(layers, c.layers) << c.thicknesses.size();
        EXPECT_EQ(bar.closingLine, c.closingLine) << c.thicknesses.size();
    }
}

TEST_F(Catalogues, NonEmptyCatalogueIsNotDeleted)
{
    CatalogueListState list;
    list.SetKind(1);
    ASSERT_EQ(Names(list), (QStringList { "Roofs", "Walls" }));
    list.Locate(7);
    ASSERT_EQ(list.CurrentNumber(), 7);
    EXPECT_TRUE(list.ChangeEnabled());
    EXPECT_FALSE(list.DeleteCurrent(nullptr));
    EXPECT_EQ(MessageTexts(), (QStringList { "Catalog is not empty and cannot be deleted." }));
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_FALSE(list.Changed());
}

TEST_F(Catalogues, NewCatalogueStartsWithTheCurrentNames)
{
    CatalogueListState list;
    list.SetKind(1);
    list.Locate(8);
    CatalogueEditing editing;
    editing.SetCatalogue(1, true, list.CurrentNumber());
    const int english = m_lookups.LanguageIndex(1);
    ASSERT_NE(editing.LanguageRecord(english), nullptr);
    EXPECT_EQ(editing.LanguageRecord(english)->GetString(1), "Roofs");
    EXPECT_FALSE(editing.IsChanged());
    // The same name is taken.
    EXPECT_EQ(editing.Save(QStringLiteral("Roofs"), &list, nullptr), CatalogueSaveResult::Refused);
    EXPECT_EQ(MessageTexts(), (QStringList { "Catalog \"Roofs\" already exists." }));

    // With an empty list (no material catalogues here) a new one starts without names.
    CatalogueListState materials;
    materials.SetKind(0);
    EXPECT_EQ(materials.CurrentNumber(), -1);
    CatalogueEditing empty;
    empty.SetCatalogue(0, true, materials.CurrentNumber());
    for (int i = 0; i < empty.Catalogue().Language.Count(); ++i)
        EXPECT_EQ(empty.LanguageRecord(i)->GetString(1), "") << i;
    m_host.messages.clear();
    EXPECT_EQ(empty.Save(QStringLiteral(" "), &materials, nullptr), CatalogueSaveResult::Refused);
    EXPECT_EQ(MessageTexts(), (QStringList { "Invalid catalog name" }));
    EXPECT_EQ(empty.Save(QStringLiteral("Boards"), &materials, nullptr), CatalogueSaveResult::Saved);
    EXPECT_EQ(Names(materials), (QStringList { "Boards" }));
    EXPECT_EQ(materials.CurrentNumber(), empty.Number());
    // Sorting an empty list does nothing; a list with rows reloads and stays on its catalogue.
    CatalogueListState none;
    none.SetKind(1);
    none.Locate(7);
    EXPECT_TRUE(none.ChooseSort(0));
    EXPECT_EQ(none.CurrentNumber(), 7);
}

TEST_F(Catalogues, SortingAnEmptyListDoesNothing)
{
    CatalogueListState list;
    list.SetKind(0);
    ASSERT_EQ(list.RowCount(), 0);
    EXPECT_FALSE(list.ChooseSort(0));
    EXPECT_EQ(list.SortIndex(), 1);
}

TEST_F(Catalogues, UnchangedCatalogueClosesWithoutWriting)
{
    CatalogueListState list;
    list.SetKind(1);
    list.Locate(7);
    FailWrites(QStringLiteral("Constructioncatalogue_Language"));
    CatalogueEditing editing;
    editing.SetCatalogue(1, false, list.CurrentNumber());
    EXPECT_EQ(editing.Save(QStringLiteral("Walls"), &list, nullptr), CatalogueSaveResult::Unchanged);
    EXPECT_TRUE(m_host.messages.isEmpty());
    // The list form notes every editor closed with OK.
    list.NoteChange();
    EXPECT_TRUE(list.Changed());
}

TEST_F(Catalogues, DeletionThenCancelledNewStillReportsAChange)
{
    const int32_t floors = AddUserCatalogue(QStringLiteral("Floors"));
    ASSERT_EQ(floors, -1);
    CatalogueListState list;
    list.SetKind(1);
    ASSERT_EQ(Names(list), (QStringList { "Floors", "Roofs", "Walls" }));
    list.Locate(floors);

    // "No" keeps it.
    m_host.answers = { MessageAnswer::No, MessageAnswer::Yes };
    EXPECT_FALSE(list.DeleteCurrent(nullptr));
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_TRUE(list.DeleteCurrent(nullptr));
    EXPECT_EQ(Names(list), (QStringList { "Roofs", "Walls" }));
    EXPECT_EQ(list.CurrentNumber(), 8); // the neighbour
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Constructioncatalogue_Language")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Constructioncatalogue")), 0);

    // "New" closed without OK: nothing more happens, and the change stays reported.
    {
        CatalogueEditing editing;
        editing.SetCatalogue(1, true, list.CurrentNumber());
        EXPECT_TRUE(editing.MayClose(nullptr));
    }
    EXPECT_TRUE(list.Changed());
}

TEST_F(Catalogues, FailedCatalogueDeletionLeavesNamesAndRow)
{
    const int32_t floors = AddUserCatalogue(QStringLiteral("Floors"));
    CatalogueListState list;
    list.SetKind(1);
    list.Locate(floors);
    FailWrites(QStringLiteral("Constructioncatalogue"));
    m_host.fallbackAnswer = MessageAnswer::Yes;
    EXPECT_FALSE(list.DeleteCurrent(nullptr));
    EXPECT_TRUE(MessageTexts().contains("Error writing database"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Constructioncatalogue_Language")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Constructioncatalogue")), 1);
    EXPECT_FALSE(list.Changed());
}

// ---- Construction browser ------------------------------------------------------------------------

TEST_F(Catalogues, NoneAsFirstSortChangeReloadsUnsorted)
{
    ConstructionBrowserState state;
    state.LoadFilters();
    EXPECT_EQ(state.SortItems, (QStringList { "None", "Name" }));
    state.LoadList();
    EXPECT_EQ(Names(state), (QStringList { "Brick wall", "Empty wall" }));
    EXPECT_FALSE(state.ChooseSort(1));
    EXPECT_TRUE(state.ChooseSort(0));
    EXPECT_FALSE(state.CurrentFilter().sortByName);
    EXPECT_EQ(Names(state), (QStringList { "Empty wall", "Brick wall" }));
}

TEST_F(Catalogues, QuickScrollingLoadsOnlyTheLastRow)
{
    bool timerActive = false;
    int starts = 0;
    ConstructionBrowserHooks hooks;
    hooks.startPreviewTimer = [&](int ms) {
        EXPECT_EQ(ms, 500);
        timerActive = true;
        ++starts;
    };
    hooks.stopPreviewTimer = [&] { timerActive = false; };
    ConstructionBrowserState state(hooks);
    state.LoadFilters();
    state.LoadList();
    ASSERT_EQ(state.RowCount(), 2);
    for (int row : { 1, 0, 1, 0, 0 })
        state.SetCurrentRow(row);
    EXPECT_EQ(state.PreviewLoads, 0);
    EXPECT_TRUE(timerActive);
    state.OnPreviewTimer(); // the timer fires once, on the row the user rests on
    EXPECT_FALSE(timerActive);
    EXPECT_EQ(state.PreviewLoads, 1);
    EXPECT_EQ(state.SelectedNumber(), 3);
    ASSERT_EQ(state.Preview.Layers.Count(), 1);
    EXPECT_EQ(state.Preview.Layers.Layer(0)->GetString(TSchichtDB::fMaterialName), "Brick");
    // Without "Show Assembly" no timer starts.
    state.SetShowAssembly(false);
    const int before = starts;
    state.SetCurrentRow(1);
    EXPECT_EQ(starts, before);
    EXPECT_FALSE(timerActive);
}

TEST_F(Catalogues, AssignmentHandsNumberAndName)
{
    int32_t assigned = 0;
    QString name;
    ConstructionBrowserHooks hooks;
    hooks.assignConstruction = [&](int32_t n, const QString& text) {
        assigned = n;
        name = text;
    };
    ConstructionBrowserState state(hooks);
    state.LoadFilters();
    state.LoadList();
    state.Locate(3);
    EXPECT_TRUE(state.Assign());
    EXPECT_EQ(assigned, 3);
    EXPECT_EQ(name, "Brick wall");
}

TEST_F(Catalogues, ConstructionDeletionIsAllOrNothing)
{
    TDB_BT bt;
    bt.LoadFromDB(0, true, false);
    Fill(bt, QStringLiteral("Mine"), { { 5, QStringLiteral("0.2") }, { 6, QStringLiteral("0.1") } });
    int32_t n = 0;
    bool ok = false;
    bt.SaveToDB(true, n, ok);
    ASSERT_TRUE(ok) << bt.ErrorText.toStdString();
    QString error;
    ASSERT_TRUE(m_db.Execute(
        QStringLiteral("INSERT INTO main.Construction_Constructioncatalogue VALUES (?, 7)"), { n }, error));

    ConstructionBrowserState state;
    state.LoadFilters();
    state.LoadList();
    state.Locate(n);
    ASSERT_EQ(state.SelectedNumber(), n);
    m_host.fallbackAnswer = MessageAnswer::Yes;

    FailWrites(QStringLiteral("Construction"));
    EXPECT_FALSE(state.DeleteCurrent(nullptr));
    EXPECT_TRUE(MessageTexts().contains("Error writing database"));
    for (const char* table : { "Construction_Constructioncatalogue", "Construction_Language",
             "Construction_Material", "Construction" })
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(QString::fromLatin1(table))), 0)
            << table;

    ASSERT_TRUE(m_db.Execute(QStringLiteral("DROP TRIGGER fail_Construction"), {}, error));
    EXPECT_TRUE(state.DeleteCurrent(nullptr));
    for (const char* table : { "Construction_Constructioncatalogue", "Construction_Language",
             "Construction_Material", "Construction" })
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(QString::fromLatin1(table))), 0)
            << table;
    EXPECT_EQ(state.RowCount(), 2);
    EXPECT_NE(state.SelectedNumber(), n);
}
