// SPDX-License-Identifier: MIT
// The construction record and the construction editor's state and save chain, against a stock database
// built from the schema and a small seed with the user's database beside it.
#include "ConstructionDatabaseFixture.h"
#include "ConstructionEditing.h"
#include "TDB_BT.h"

TEST_F(ConstructionDatabase, LoadsTextsLayersNamesAndColours)
{
    TDB_BT bt;
    bt.LoadFromDB(3, true, true);
    EXPECT_EQ(bt.GetString(TDB_BT::fName), "Brick wall");
    EXPECT_EQ(bt.GetString(TDB_BT::fInfo), "Stock");
    ASSERT_EQ(bt.Language.Count(), 2);
    EXPECT_EQ(bt.LanguageName(0), "Brick wall"); // English first: the list is sorted by name
    EXPECT_EQ(bt.LanguageName(1), "Ziegelwand");
    ASSERT_EQ(bt.Layers.Count(), 1);
    const TSchichtDB& layer = *bt.Layers.Layer(0);
    EXPECT_EQ(layer.GetLongInt(TSchichtDB::fMaterialNr), 5);
    EXPECT_EQ(layer.GetString(TSchichtDB::fThickness), "0.1");
    EXPECT_EQ(layer.GetString(TSchichtDB::fMaterialName), "Brick");
    EXPECT_EQ(layer.Colour, 255);
    EXPECT_DOUBLE_EQ(bt.TotalThickness, 0.1);

    // Without names and colours the layer keeps an empty name and the white default.
    TDB_BT bare;
    bare.LoadFromDB(3, false, false);
    EXPECT_EQ(bare.Layers.Layer(0)->GetString(TSchichtDB::fMaterialName), "");

    // A decimal comma is the program's, whatever the process locale.
    ScopedDecimalSeparator comma(u',');
    TDB_BT withComma;
    withComma.LoadFromDB(3, false, false);
    EXPECT_EQ(withComma.Layers.Layer(0)->GetString(TSchichtDB::fThickness), "0,1");
}

TEST_F(ConstructionDatabase, LayerOfADeletedMaterialIsWhite)
{
    TDB_BT bt;
    Fill(bt, QStringLiteral("Gone"), { { 6, QStringLiteral("0.05") }, { 42, QStringLiteral("0.2") } });
    ASSERT_TRUE(bt.Validate(true));
    int32_t n = 0;
    bool ok = false;
    bt.SaveToDB(true, n, ok);
    ASSERT_TRUE(ok) << bt.ErrorText.toStdString();

    TDB_BT loaded;
    loaded.LoadFromDB(n, true, true);
    ASSERT_EQ(loaded.Layers.Count(), 2);
    EXPECT_EQ(loaded.Layers.Layer(0)->Colour, 65280);
    EXPECT_EQ(loaded.Layers.Layer(1)->Colour, TSchichtDB::kWhite);
    EXPECT_EQ(loaded.Layers.Layer(1)->GetString(TSchichtDB::fMaterialName), "");
    EXPECT_DOUBLE_EQ(loaded.TotalThickness, 0.25);
}

TEST_F(ConstructionDatabase, NewConstructionsNumberDownwardsAndStockOnesUpwards)
{
    // The smallest number in use is 0 (a stock construction): the user's get −1, then −2.
    for (int32_t expected : { -1, -2 }) {
        TDB_BT bt;
        bt.LoadFromDB(0, true, false);
        Fill(bt, QStringLiteral("User %1").arg(expected), { { 5, QStringLiteral("0.2") } });
        ASSERT_TRUE(bt.Validate(true));
        int32_t n = 0;
        bool ok = false;
        bt.SaveToDB(true, n, ok);
        ASSERT_TRUE(ok) << bt.ErrorText.toStdString();
        EXPECT_EQ(n, expected);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Construction")), 2);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Datasource_Nr FROM main.Construction WHERE Construction_Nr = -2")), 1);

    // Outside the maintenance mode a stock construction stays as shipped.
    TDB_BT stock;
    stock.LoadFromDB(3, true, false);
    stock.SetLanguageName(0, QStringLiteral("Changed"));
    int32_t n = 3;
    bool ok = true;
    stock.SaveToDB(false, n, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(stock.ErrorText.isEmpty());

    // In the maintenance mode the stock file is written and new numbers count upwards.
    Reopen(true);
    TDB_BT maintained;
    Fill(maintained, QStringLiteral("Stock new"), { { 5, QStringLiteral("0.3") } });
    ASSERT_TRUE(maintained.Validate(true));
    n = 0;
    maintained.SaveToDB(true, n, ok);
    ASSERT_TRUE(ok) << maintained.ErrorText.toStdString();
    EXPECT_EQ(n, 4);
    n = 3;
    stock.SaveToDB(false, n, ok);
    EXPECT_TRUE(ok) << stock.ErrorText.toStdString();
}

TEST_F(ConstructionDatabase, ValidateRefusesNamesLayersAndThicknesses)
{
    struct Case {
        const char* label;
        QString name;
        std::vector<std::pair<int32_t, QString>> layers;
        QString error;
        double firstThickness;
    };
    const Case cases[] = {
        { "blank name", QStringLiteral(" "), { { 5, "0.1" } }, QStringLiteral("Invalid Construction Name"),
            0 },
        { "empty name", QString(), { { 5, "0.1" } }, QStringLiteral("Invalid Construction Name"), 0 },
        { "no layers", QStringLiteral("Wall"), {}, QStringLiteral("No Layers defined"), 0 },
        { "zero", QStringLiteral("Wall"), { { 5, "0.1" }, { 6, "0" } },
            QStringLiteral("Invalid input for Thickness\nLayer: M6."), 0 },
        { "text", QStringLiteral("Wall"), { { 9, "abc" }, { 6, "0" } },
            QStringLiteral("Invalid input for Thickness\nLayer: M9."), 0 },
        { "comma", QStringLiteral("Wall"), { { 5, "0,25" } }, QString(), 0.25 },
    };
    for (const Case& c : cases) {
        TDB_BT bt;
        bt.LoadFromDB(0, true, false);
        Fill(bt, c.name, c.layers);
        EXPECT_EQ(bt.Validate(true), c.error.isEmpty()) << c.label;
        EXPECT_EQ(bt.ErrorText, c.error) << c.label;
        if (c.error.isEmpty()) {
            EXPECT_DOUBLE_EQ(bt.Layers.Layer(0)->Thickness, c.firstThickness) << c.label;
        }
    }
    // Without the name check a blank name passes.
    TDB_BT bt;
    bt.LoadFromDB(0, true, false);
    Fill(bt, QStringLiteral(" "), { { 5, "0.1" } });
    EXPECT_TRUE(bt.Validate(false));
}

TEST_F(ConstructionDatabase, ThicknessSurvivesTheRoundTripThroughIP)
{
    // A user construction of 0.1 m, shown in IP as 3.937 in (0.1 / 0.0254 = 3.93700787…).
    int32_t n = 0;
    {
        TDB_BT bt;
        bt.LoadFromDB(0, true, false);
        Fill(bt, QStringLiteral("Round trip"),
            { { 5, QStringLiteral("0.1") }, { 6, QStringLiteral("0.02") } });
        ASSERT_TRUE(bt.Validate(true));
        bool ok = false;
        bt.SaveToDB(true, n, ok);
        ASSERT_TRUE(ok) << bt.ErrorText.toStdString();
    }
    {
        UnitSystemScope ip(1);
        TDB_BT bt;
        bt.LoadFromDB(n, true, false);
        ASSERT_EQ(bt.Layers.Count(), 2);
        EXPECT_EQ(bt.Layers.Layer(0)->GetString(TSchichtDB::fThickness), "3.937");
        EXPECT_EQ(bt.Layers.Layer(1)->GetString(TSchichtDB::fThickness), "0.7874");
        EXPECT_NEAR(bt.TotalThickness, 0.12 / 0.0254, 1e-9);
        // Saved back untouched (after the check that parses the texts): the stored metres stay exact.
        // A typed thickness is taken as typed.
        bt.Layers.Layer(1)->SetString(TSchichtDB::fThickness, QStringLiteral("1"));
        ASSERT_TRUE(bt.Validate(true));
        bool ok = false;
        bt.SaveToDB(false, n, ok);
        ASSERT_TRUE(ok) << bt.ErrorText.toStdString();
    }
    QSqlQuery rows = RunSql(
        QStringLiteral(
            "SELECT Thickness FROM Construction_Material WHERE Construction_Nr = ? ORDER BY Position_"),
        { n }, QStringLiteral("test"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toDouble(), 0.1);
    ASSERT_TRUE(rows.next());
    EXPECT_NEAR(rows.value(0).toDouble(), 0.0254, 1e-15);
}

TEST_F(ConstructionDatabase, AddMaterialFollowsTheInsertMode)
{
    struct Case {
        const char* label;
        LayerInsertMode mode;
        int layers; // rows before: materials 5, 6, 9 in that order
        int current;
        std::optional<double> thickness;
        std::vector<int32_t> expected;
        int row;
        QString text; // thickness text of the row
    };
    const Case cases[] = {
        { "append", LayerInsertMode::Append, 3, 1, 1.234567, { 5, 6, 9, 77 }, 3, "1.23457" },
        { "insert", LayerInsertMode::InsertBefore, 3, 1, 0.0125, { 5, 77, 6, 9 }, 1, "0.0125" },
        { "insert at the top", LayerInsertMode::InsertBefore, 3, 0, 2.0, { 77, 5, 6, 9 }, 0, "2.0" },
        { "replace", LayerInsertMode::Replace, 3, 1, std::nullopt, { 5, 77, 9 }, 1, "0.2" },
        { "replace into empty", LayerInsertMode::Replace, 0, 0, 0.05, { 77 }, 0, "0.05" },
        { "insert into empty", LayerInsertMode::InsertBefore, 0, 0, std::nullopt, { 77 }, 0, "" },
    };
    for (const Case& c : cases) {
        ConstructionEditing editing;
        editing.SetConstruction(true, true, 0);
        const int32_t materials[] = { 5, 6, 9 };
        std::vector<std::pair<int32_t, QString>> layers;
        for (int i = 0; i < c.layers; ++i)
            layers.emplace_back(materials[i], QStringLiteral("0.%1").arg(i + 1));
        Fill(editing.Construction(), QStringLiteral("Wall"), layers);
        editing.InsertMode = c.mode;
        const int row = editing.AddMaterial({ 77, QStringLiteral("Chosen"), c.thickness }, c.current);
        EXPECT_EQ(row, c.row) << c.label;
        std::vector<int32_t> got;
        for (int i = 0; i < editing.Construction().Layers.Count(); ++i)
            got.push_back(editing.Construction().Layers.Layer(i)->GetLongInt(TSchichtDB::fMaterialNr));
        EXPECT_EQ(got, c.expected) << c.label;
        const TSchichtDB* changed = editing.Construction().Layers.Layer(row);
        ASSERT_NE(changed, nullptr) << c.label;
        EXPECT_EQ(changed->GetString(TSchichtDB::fMaterialName), "Chosen") << c.label;
        EXPECT_EQ(changed->GetString(TSchichtDB::fThickness), c.text) << c.label;
    }
}

TEST_F(ConstructionDatabase, CatalogueAssignmentAndChangeTest)
{
    ConstructionEditing editing;
    editing.SetConstruction(true, false, 3);
    EXPECT_EQ(editing.AllCatalogueNames(), (QStringList { "Roofs", "Walls" }));
    EXPECT_EQ(editing.AssignedCatalogueNames(), (QStringList { "Walls" }));
    EXPECT_FALSE(editing.IsChanged());
    EXPECT_TRUE(editing.MayClose(nullptr));

    EXPECT_FALSE(editing.AssignCatalogue(1, nullptr));
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text, "Catalog already selected");
    EXPECT_EQ(m_host.messages[0].caption, "Error");

    EXPECT_TRUE(editing.AssignCatalogue(0, nullptr));
    EXPECT_EQ(editing.AssignedCatalogueNames(), (QStringList { "Roofs", "Walls" }));
    EXPECT_TRUE(editing.IsChanged());
    m_host.answers = { MessageAnswer::No, MessageAnswer::Yes };
    // "No" keeps the assignment, "Yes" removes it; the construction is unchanged again.
    EXPECT_FALSE(editing.RemoveAssignment(0, nullptr));
    EXPECT_TRUE(editing.RemoveAssignment(0, nullptr));
    EXPECT_EQ(m_host.messages.back().text, "Do you really want to delete catalog assignment ?");
    EXPECT_EQ(m_host.messages.back().caption, "Warning");
    EXPECT_FALSE(editing.IsChanged());

    // A changed thickness text counts; closing then asks.
    editing.Construction().Layers.Layer(0)->SetString(TSchichtDB::fThickness, QStringLiteral("0.12"));
    EXPECT_TRUE(editing.IsChanged());
    m_host.answers = { MessageAnswer::No };
    EXPECT_FALSE(editing.MayClose(nullptr));
}

TEST_F(ConstructionDatabase, SaveChainRefusals)
{
    // A user construction named "Taken" already exists in English.
    {
        TDB_BT bt;
        bt.LoadFromDB(0, true, false);
        Fill(bt, QStringLiteral("Taken"), { { 5, QStringLiteral("0.2") } });
        ASSERT_TRUE(bt.Validate(true));
        int32_t n = 0;
        bool ok = false;
        bt.SaveToDB(true, n, ok);
        ASSERT_TRUE(ok);
    }
    struct Case {
        const char* label;
        QString name;
        bool assign;
        QString thickness;
        QString message;
    };
    const Case cases[] = {
        { "no catalogue", QStringLiteral("Fresh"), false, QStringLiteral("0.1"),
            QStringLiteral("Construction must be assigned to at least one catalog") },
        { "name taken", QStringLiteral("Taken"), true, QStringLiteral("0.1"),
            QStringLiteral("Construction \"Taken\" already exists") },
        { "stock name", QStringLiteral("Brick wall"), true, QStringLiteral("0.1"),
            QStringLiteral("Construction \"Brick wall\" already exists") },
        { "blank name", QStringLiteral(" "), true, QStringLiteral("0.1"),
            QStringLiteral("Invalid Construction Name") },
        { "bad thickness", QStringLiteral("Fresh"), true, QStringLiteral("abc"),
            QStringLiteral("Invalid input for Thickness\nLayer: Chosen.") },
    };
    for (const Case& c : cases) {
        m_host.messages.clear();
        int refreshed = 0;
        ConstructionEditing editing({ [&](int32_t) { ++refreshed; }, {}, {} });
        editing.SetConstruction(true, true, 0);
        editing.AddMaterial({ 5, QStringLiteral("Chosen"), std::nullopt }, 0);
        editing.Construction().Layers.Layer(0)->SetString(TSchichtDB::fThickness, c.thickness);
        if (c.assign)
            editing.AssignCatalogue(0, nullptr);
        EXPECT_EQ(editing.Save(c.name, nullptr), ConstructionSaveResult::Refused) << c.label;
        EXPECT_EQ(MessageTexts(), QStringList { c.message }) << c.label;
        EXPECT_EQ(refreshed, 0) << c.label;
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Construction")), 1);
}

TEST_F(ConstructionDatabase, UnchangedConstructionClosesWithoutWriting)
{
    int released = 0;
    ConstructionEditing editing({ {}, [&] { ++released; }, {} });
    editing.SetConstruction(true, false, 3);
    // A trigger would fail any write; nothing is written, nothing is asked.
    QString error;
    ASSERT_TRUE(m_db.Execute(
        QStringLiteral("CREATE TEMP TRIGGER no_write BEFORE DELETE ON main.Construction_Material "
                       "BEGIN SELECT RAISE(ABORT, 'written'); END"),
        {}, error))
        << error.toStdString();
    EXPECT_EQ(editing.Save(QStringLiteral("Brick wall"), nullptr), ConstructionSaveResult::Unchanged);
    EXPECT_TRUE(m_host.messages.isEmpty());
    EXPECT_EQ(released, 0);
}

TEST_F(ConstructionDatabase, FailedWriteLeavesNoRows)
{
    // The catalogue rows are written last; a failure there rolls the whole construction back.
    QString error;
    ASSERT_TRUE(
        m_db.Execute(QStringLiteral("CREATE TEMP TRIGGER fail_catalogue BEFORE INSERT ON "
                                    "main.Construction_Constructioncatalogue BEGIN SELECT RAISE(ABORT, 'disk "
                                    "full'); END"),
            {}, error))
        << error.toStdString();
    int refreshed = 0;
    int released = 0;
    ConstructionEditing editing({ [&](int32_t) { ++refreshed; }, [&] { ++released; }, {} });
    editing.SetConstruction(true, true, 0);
    editing.AddMaterial({ 5, QStringLiteral("Brick"), 0.24 }, 0);
    editing.AssignCatalogue(1, nullptr);
    EXPECT_EQ(editing.Save(QStringLiteral("Never"), nullptr), ConstructionSaveResult::Refused);
    EXPECT_EQ(MessageTexts(), QStringList { "Error writing database" });
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(editing.IsNew());
    for (const char* table : { "Construction", "Construction_Language", "Construction_Material",
             "Construction_Constructioncatalogue" })
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(QLatin1String(table))), 0)
            << table;

    // Once the fault is gone the same editor saves, under the number the failed attempt would have had.
    ASSERT_TRUE(m_db.Execute(QStringLiteral("DROP TRIGGER fail_catalogue"), {}, error))
        << error.toStdString();
    EXPECT_EQ(editing.Save(QStringLiteral("Never"), nullptr), ConstructionSaveResult::Saved);
    EXPECT_EQ(editing.Number(), -1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT Catalogue_Nr FROM main.Construction_Constructioncatalogue")), 7);
}

TEST_F(ConstructionDatabase, SavedConstructionReloadsEqualInBothUnitSystems)
{
    struct Case {
        int system;
        QString name;
        QString thickness;
    };
    // Quotes and the word "Name" are data: the statements bind them.
    const Case cases[] = {
        { 0, QStringLiteral("O'Brien \"outer\" wall"), QStringLiteral("0.365") },
        { 1, QStringLiteral("Name"), QStringLiteral("14.5") },
    };
    for (const Case& c : cases) {
        UnitSystemScope units(c.system);
        int32_t refreshedOn = 0;
        ConstructionEditing editing({ [&](int32_t n) { refreshedOn = n; }, {}, {} });
        editing.SetConstruction(true, true, 3);
        editing.InsertMode = LayerInsertMode::Append;
        editing.AddMaterial({ 6, QStringLiteral("Wool"), std::nullopt }, 0);
        editing.Construction().Layers.Layer(1)->SetString(TSchichtDB::fThickness, c.thickness);
        ASSERT_EQ(editing.Save(c.name, nullptr), ConstructionSaveResult::Saved)
            << MessageTexts().join(u'|').toStdString();
        EXPECT_LT(editing.Number(), 0);
        EXPECT_EQ(refreshedOn, editing.Number());

        TDB_BT reloaded;
        reloaded.LoadFromDB(editing.Number(), true, false);
        EXPECT_TRUE(reloaded.IsEqual(editing.Construction())) << c.system;
        EXPECT_EQ(reloaded.LanguageName(0), c.name);
        EXPECT_EQ(reloaded.LanguageName(1), c.name); // outside the super-user mode: every language
        // The new construction took the catalogue of the one it was copied from.
        EXPECT_EQ(Count(QStringLiteral("SELECT Catalogue_Nr FROM Construction_Constructioncatalogue WHERE "
                                       "Construction_Nr = ?"),
                      { editing.Number() }),
            7);
    }
}

TEST_F(ConstructionDatabase, EditorRestoresTheDataSourceItFound)
{
    {
        ConstructionEditing editing;
        editing.SetConstruction(true, false, 3);
        editing.SelectDataSource(2);
        EXPECT_EQ(DBLookups().CurrentDataSource, 2);
        EXPECT_TRUE(editing.AllCatalogueNames().isEmpty());
    }
    EXPECT_EQ(DBLookups().CurrentDataSource, 1);
}
