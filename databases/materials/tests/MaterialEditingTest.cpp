// SPDX-License-Identifier: MIT
// The database material editor without a display: function table rules and function files, the panel
// rows, a pasted material's names, and the save chain on the stock database with a user file beside it.
#include "MaterialEditing.h"

#include "../../../core/base/tests/PipeGuard.h"
#include "SqlHelpers.h"
#include "StockDatabaseFixture.h"
#include "TDB_Material.h"
#include "UnitSystem.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// Sets the rows from literal text, so a test controls the exact characters of each cell and no
// number formatting comes between.
void FillTable(TKolekcjaWartosci_Typ& table, const std::vector<std::pair<const char*, const char*>>& points)
{
    std::vector<FunctionTextPoint> list;
    for (const auto& [x, y] : points)
        list.push_back({ QString::fromLatin1(x), QString::fromLatin1(y) });
    table.SetTextPoints(list);
}

// Joins each point as "x|y" so that a whole table, its order and its length are compared in one
// check; a point without x shows up as "|9".
QStringList Flatten(const TKolekcjaWartosci_Typ& table)
{
    QStringList out;
    for (const FunctionTextPoint& p : table.TextPoints())
        out << p.x + QLatin1Char('|') + p.y;
    return out;
}

} // namespace

// ---- Function table rules ------------------------------------------------------------------------

TEST(MaterialPanelRules, ReadOnlyCellsPerFunction)
{
    // Rows are counted from 0 here, while the reference position handed to the rules counts from
    // 1: position 3 is row 2.
    struct Case {
        int function;
        bool generated;
        int row;
        bool x; // column 1 read-only
        bool y; // column 2 read-only
    };
    // Functions 3 and 6 are both asked about row 2 with the same reference position. Function 3
    // leaves it editable and function 6 locks it, so the position matters for function 6 but not
    // for function 3.
    const Case cases[] = {
        { 1, false, 0, true, true }, { 1, false, 1, false, false }, { 4, false, 0, true, true },
        { 5, false, 0, true, true }, { 2, false, 0, true, false }, { 3, false, 0, true, false },
        { 3, false, 2, false, false }, { 6, false, 2, true, true }, // the reference row (3)
        { 6, false, 0, false, false }, { 7, false, 0, false, false },
        { 2, true, 3, true, true }, // generated: everything
    };
    for (const Case& c : cases) {
        FunctionTableRules rules { c.function, c.generated, 3 };
        // Column 0 is read-only in every case, which is why the table of cases has no entry for
        // it.
        EXPECT_TRUE(rules.CellReadOnly(c.row, 0));
        EXPECT_EQ(rules.CellReadOnly(c.row, 1), c.x) << c.function << " row " << c.row;
        EXPECT_EQ(rules.CellReadOnly(c.row, 2), c.y) << c.function << " row " << c.row;
    }
}

TEST(MaterialPanelRules, ButtonsPerFunctionAndRow)
{
    struct Case {
        int function;
        bool generated;
        int row;
        bool newRow, deleteRow, insertRow;
    };
    // Function 6's reference row is 2 (row index 1).
    const Case cases[] = {
        { 1, false, 0, true, false, false },
        { 1, false, 2, true, true, true },
        { 3, false, 0, true, false, false },
        { 7, false, 0, true, true, false },
        { 7, false, 3, true, true, true },
        { 6, false, 0, true, true, true },
        { 6, false, 1, true, false, true },
        { 6, false, 2, true, true, true },
        { 4, true, 2, false, false, false },
        { 6, true, 0, false, false, false },
    };
    // Row 0 differs by function: function 1 can neither delete it nor insert above it, function 7
    // can delete it but not insert, and function 6 can do both unless it is the reference row.
    // Copying stays enabled even for a generated function, where the other three buttons are off.
    for (const Case& c : cases) {
        const FunctionTableButtons b = FunctionTableRules { c.function, c.generated, 2 }.Buttons(c.row);
        EXPECT_EQ(b.newRow, c.newRow) << c.function << " row " << c.row;
        EXPECT_EQ(b.deleteRow, c.deleteRow) << c.function << " row " << c.row;
        EXPECT_EQ(b.insertRow, c.insertRow) << c.function << " row " << c.row;
        EXPECT_TRUE(b.copyRow);
    }
    double minimum = 0, maximum = 0;
    // The range comes back through the two reference arguments. Column 1 reaches down to -100,
    // while column 2 starts at a tiny positive number, which puts zero and negative values out of
    // range.
    FunctionCellRange(6, 1, minimum, maximum);
    EXPECT_EQ(minimum, -100.0);
    FunctionCellRange(6, 2, minimum, maximum);
    EXPECT_EQ(minimum, 1e-300);
    // In IP the temperatures show °F: the range starts at -100 °C in °F, the other columns keep theirs.
    UnitSystemScope ip(1);
    // The lower limit becomes -100 * 1.8 + 32 = -148. The upper one is near 1.8e300, where
    // neighbouring doubles lie more than 1e284 apart, so its tolerance has to be huge in absolute
    // terms; 1e288 is still a relative error below 1e-12.
    for (int function : { 6, 7 }) {
        FunctionCellRange(function, 1, minimum, maximum);
        EXPECT_NEAR(minimum, -100.0 * 1.8 + 32.0, 1e-12) << function;
        EXPECT_NEAR(maximum, 1e300 * 1.8 + 32.0, 1e288) << function;
    }
    FunctionCellRange(6, 2, minimum, maximum);
    EXPECT_EQ(minimum, 1e-300);
}

// ---- Function files ------------------------------------------------------------------------------

class FunctionFiles : public ::testing::Test {
protected:
    // Each call makes a new file (f1.txt, f2.txt and so on), so cases in one test don't overwrite
    // each other. The QFile closes when the method returns, which flushes the text before the
    // caller opens the file by name. EXPECT is used because the ASSERT macros of GoogleTest need a
    // void function.
    QString Write(const QByteArray& text)
    {
        const QString name = m_dir.filePath(QStringLiteral("f%1.txt").arg(++m_count));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return name;
    }
    QTemporaryDir m_dir;
    int m_count = 0;
    // Lives as long as the fixture and fixes the decimal separator to a point, so expected texts
    // such as "0.5" don't depend on the machine's settings.
    ScopedDecimalSeparator m_separator { u'.' };
};

TEST_F(FunctionFiles, FirstLineAtZeroAndSeparators)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool replaceX, replaceY;
        QStringList expected;
    };
    // Each table starts as 7|9, 8|10. Loading keeps the first point, drops the others and appends
    // the lines of the file. In "suction" the first line has x = 0, so its 0.5 replaces the 9
    // while the 7 stays. Numbers are rewritten with five significant digits: 1234.5678912 becomes
    // 1234.6. Blank lines are skipped, and spaces, tabs and semicolons all separate the two
    // numbers.
    const Case cases[] = {
        // Function 2: the first line at x = 0 replaces the first y only.
        { "suction", "0 0.5\n10 1.23456789e-9\n150 2e-8\n", false, true,
            { "7|0.5", "10|1.2346E-9", "150|2E-8" } },
        // Function 7: x and y of the first point from the first line.
        { "enthalpy", "0\t0.25\n20;1234.5678912\n", true, true, { "0|0.25", "20|1234.6" } },
        // Decimal commas and points mixed; no line at 0: the first point stays.
        { "commas", "0,5 3,25\n\n0.8 4.5\n", false, false, { "7|9", "0.5|3.25", "0.8|4.5" } },
        // A line at 0 that is not the first one is an ordinary point.
        { "late zero", "1 2\n0 3\n", false, true, { "7|9", "1|2", "0|3" } },
    };
    for (const Case& c : cases) {
        TKolekcjaWartosci_Typ table(QStringLiteral("F"), QStringLiteral("P"), 2);
        FillTable(table, { { "7", "9" }, { "8", "10" } });
        QString error;
        ASSERT_TRUE(LoadFunctionTableFile(table, Write(c.text), c.replaceX, c.replaceY, error))
            << c.name << ": " << error.toStdString();
        EXPECT_EQ(Flatten(table), c.expected) << c.name;
    }
    // The function 7 case replaced x: with an empty first line the first point has no x.
    TKolekcjaWartosci_Typ table(QStringLiteral("F"), QStringLiteral("P"), 7);
    FillTable(table, { { "7", "9" } });
    QString error;
    // The first line is at 5, not 0, so it can't supply the first point. With replaceX set the old
    // x of 7 is emptied, y keeps its 9, and the line follows as the second point. The "commas"
    // case above, with replaceX off, keeps its 7.
    ASSERT_TRUE(LoadFunctionTableFile(table, Write("5 6\n"), true, true, error));
    EXPECT_EQ(Flatten(table), (QStringList { "|9", "5|6" }));
}

TEST_F(FunctionFiles, BadInputLeavesTheTable)
{
    QByteArray tooMany;
    for (int i = 1; i <= 16380; ++i)
        tooMany += QByteArray::number(i) + " 1\n";
    struct Case {
        const char* name;
        QByteArray text;
        const char* line;
    };
    // Lines are numbered from 1 in the error text. "word" and "one number" begin with a good line,
    // so they also show that points read before the error don't reach the table.
    const Case cases[] = {
        { "word", "1 2\nabc 3\n", "line 2" },
        { "one number", "1 2\n3\n", "line 2" },
        { "three numbers", "1 2 3\n", "line 1" },
        { "inf", "1 inf\n", "line 1" },
        { "too many", tooMany, "line 16380" },
    };
    for (const Case& c : cases) {
        TKolekcjaWartosci_Typ table(QStringLiteral("F"), QStringLiteral("P"), 2);
        FillTable(table, { { "7", "9" }, { "8", "10" } });
        const QString file = Write(c.text);
        QString error;
        EXPECT_FALSE(LoadFunctionTableFile(table, file, false, true, error)) << c.name;
        // The message has to name the file as well as the line, since it is what the user gets to
        // find the bad input.
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.line))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(Flatten(table), (QStringList { "7|9", "8|10" })) << c.name;
    }
    TKolekcjaWartosci_Typ table(QStringLiteral("F"), QStringLiteral("P"), 2);
    QString error;
    EXPECT_FALSE(
        LoadFunctionTableFile(table, m_dir.filePath(QStringLiteral("missing.txt")), false, true, error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.txt")));
    // A pipe in place of the file: refused the same way at once, never waited on.
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.txt"));
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does so here on its own. A plain open in the loader would therefore hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Starts as true so that the check after the call fails if the lambda never ran, instead of
    // passing by default.
    bool loaded = true;
    EXPECT_FALSE(pipetest::WaitedOnPipe(QFile::encodeName(pipe).toStdString(), [&] {
        loaded = LoadFunctionTableFile(table, pipe, false, true, error);
    })) << "the table waited in the pipe's open";
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(error.contains(QStringLiteral("pipe.txt"))) << error.toStdString();
}

// ---- The editor on the database ------------------------------------------------------------------

class MaterialEditor : public StockDatabase {
protected:
    // The override hides the base version, so it has to call it, and does so before touching the
    // catalogue. The catalogue matters to the save tests, which assign the one at index 0 and need
    // the list not to be empty.
    void SetUp() override
    {
        StockDatabase::SetUp();
        EnsureUserCatalog(MaterialEditing::kMaterialCatalogue);
    }
    // Counts in the main schema, which holds the user's rows: stock material 1 can be loaded while
    // main.Material is still empty. The table name is put into the text because SQL can't bind an
    // identifier as a parameter.
    int UserRows(const QString& table)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(table));
    }
};

TEST_F(MaterialEditor, ApproximationRowsForEachFlagSet)
{
    MaterialEditing editing;
    // With true, the editor starts a new material from the data of material 1; with false, as in
    // the later tests, it opens the stored material of that number for editing.
    editing.SetMaterial(true, 1);
    TDB_Material& m = editing.Material();
    struct Case {
        std::vector<int> generated;
        std::vector<std::pair<int, int>> rows; // field, parameter
    };
    // Functions 1, 2 and 3 share the rows for fields 6 and 7, and functions 2 and 3 add field 8. A
    // row needed by several functions is listed once, and the order stays the same. Field and
    // parameter numbers are not interchangeable: function 6 edits field 32 with parameter 10.
    const Case cases[] = {
        { {}, {} },
        { { 1 }, { { 6, 6 }, { 7, 7 } } },
        { { 2 }, { { 6, 6 }, { 7, 7 }, { 8, 8 } } },
        { { 1, 3 }, { { 6, 6 }, { 7, 7 }, { 8, 8 } } },
        { { 4 }, { { 9, 9 } } },
        { { 6 }, { { 32, 10 } } },
        { { 1, 2, 3, 4, 6 }, { { 6, 6 }, { 7, 7 }, { 8, 8 }, { 9, 9 }, { 32, 10 } } },
    };
    for (const Case& c : cases) {
        // Sets every flag explicitly, on or off, so neither the stock material's own flags nor
        // those of the previous case affect the rows.
        for (int f : { 1, 2, 3, 4, 6 })
            m.SetFunctionGenerated(
                f, std::find(c.generated.begin(), c.generated.end(), f) != c.generated.end());
        std::vector<std::pair<int, int>> rows;
        for (const ApproximationRow& r : editing.Panel().ApproximationParameterRows())
            rows.emplace_back(r.field, r.parameter);
        EXPECT_EQ(rows, c.rows);
    }
    // The row edits its own field within its parameter's range.
    for (int f : { 1, 2, 3, 4 })
        m.SetFunctionGenerated(f, false);
    m.SetFunctionGenerated(6, true);
    const QString before = m.GetString(TDB_Material::fTemperatureSupplement);
    EXPECT_FALSE(editing.Panel().SetApproximationValue(4, QStringLiteral("1")));
    EXPECT_FALSE(editing.Panel().SetApproximationValue(0, QStringLiteral("not a number")));
    EXPECT_EQ(m.GetString(TDB_Material::fTemperatureSupplement), before);
    EXPECT_TRUE(editing.Panel().SetApproximationValue(0, QStringLiteral("0.0002")));
    EXPECT_EQ(m.GetString(TDB_Material::fTemperatureSupplement), "0.0002");
}

TEST_F(MaterialEditor, ReferenceRowOfTemperatureConductivity)
{
    // Deleting a row asks the user first. The message host answers Yes for the deletions below,
    // until the test switches it to No.
    m_host.fallbackAnswer = MessageAnswer::Yes;
    MaterialEditing editing;
    editing.SetMaterial(true, 1);
    TDB_Material& m = editing.Material();
    m.SetFunctionGenerated(6, false);
    FillTable(m.UserTables[6], { { "-10", "1" }, { "0", "1.1" }, { "10", "1.2" }, { "20", "1.3" } });
    // The stored position counts from 1, so 3 means row index 2, the point at temperature 10.
    m.SetLongInt(TDB_Material::fReferencePointPosition, 3);
    auto reference = [&] { return m.GetLongInt(TDB_Material::fReferencePointPosition); };

    // The position must keep pointing at the same point whatever happens around it. The x values
    // go from -10, 0, 10, 20 to -10, 0, 10, then 0, 10, then 0, new, 10, and finally gain a row at
    // the end. The point at 10 is at position 3, 2, 3 and 3 after these steps.
    EXPECT_FALSE(editing.Panel().DeleteRow(6, 2, nullptr)); // the reference row itself
    EXPECT_EQ(m.UserTables[6].Count(), 4);
    EXPECT_TRUE(editing.Panel().DeleteRow(6, 3, nullptr)); // below: stays
    EXPECT_EQ(reference(), 3);
    EXPECT_TRUE(editing.Panel().DeleteRow(6, 0, nullptr)); // above: moves up
    EXPECT_EQ(reference(), 2);
    EXPECT_EQ(m.UserTables[6].Point(1)->X(), "10");
    EXPECT_TRUE(editing.Panel().InsertRow(6, 1)); // at the reference row: moves down
    EXPECT_EQ(reference(), 3);
    EXPECT_EQ(m.UserTables[6].Point(2)->X(), "10");
    EXPECT_TRUE(editing.Panel().NewRow(6)); // appended below: stays
    EXPECT_EQ(reference(), 3);
    // The value cell of the reference row is locked too, although 5 would be a valid number for
    // it.
    EXPECT_FALSE(editing.Panel().SetCell(6, 2, 2, QStringLiteral("5")));

    // A temperature in °F is taken down to -148 °F (-100 °C) in IP; below that it is refused naming the
    // limits in °F.
    {
        UnitSystemScope ip(1);
        // The table is refilled after the switch to IP because the cell texts are in the units
        // shown. The reference position is still 3, so row 0 is an ordinary, editable row.
        FillTable(m.UserTables[6], { { "-130", "1" }, { "14", "1.1" }, { "50", "1.2" }, { "68", "1.3" } });
        QString refusal;
        EXPECT_TRUE(editing.Panel().SetCell(6, 0, 1, QStringLiteral("-120"), &refusal))
            << refusal.toStdString();
        EXPECT_EQ(m.UserTables[6].Point(0)->X(), "-120");
        EXPECT_FALSE(editing.Panel().SetCell(6, 0, 1, QStringLiteral("-150"), &refusal));
        // The limit is formatted with six significant digits, so the message reads from -148. The
        // refused -150 leaves the previous text in the cell.
        EXPECT_TRUE(refusal.contains(QStringLiteral("\"-150\" is not a number from %1 to ")
                                         .arg(QString::number(-100.0 * 1.8 + 32.0, 'g', 6))))
            << refusal.toStdString();
        EXPECT_EQ(m.UserTables[6].Point(0)->X(), "-120");
    }

    // A "No" to the question deletes nothing.
    m_host.fallbackAnswer = MessageAnswer::No;
    // Row 0 is not the reference row, so the only thing that stops this deletion is the answer to
    // the question.
    EXPECT_FALSE(editing.Panel().DeleteRow(6, 0, nullptr));
    EXPECT_EQ(m.UserTables[6].Count(), 4);
    ASSERT_FALSE(m_host.messages.isEmpty());
    EXPECT_TRUE(m_host.messages.back().text.contains(QStringLiteral("this row")));
}

TEST_F(MaterialEditor, EnthalpyPointsHideTheHeatCapacity)
{
    m_host.fallbackAnswer = MessageAnswer::Yes;
    MaterialEditing editing;
    editing.SetMaterial(true, 1);
    TDB_Material& m = editing.Material();
    // Filling the table directly goes past the panel, so the flag has to be updated by hand
    // afterwards. NewRow and DeleteRow do this themselves, as the checks below show.
    FillTable(m.UserTables[7], { { "0", "0" } });
    editing.Panel().UpdateHeatCapacityFlag();
    EXPECT_FALSE(editing.Panel().HeatCapacityUnused());
    EXPECT_NE(editing.Panel().BasicValueText(3), kUnusedHeatCapacityText);
    // The second enthalpy point is what makes the heat capacity unused: one point leaves it in
    // use, two replace its text and refuse edits. Deleting back to one point makes the field
    // editable again.
    EXPECT_TRUE(editing.Panel().NewRow(7));
    EXPECT_TRUE(editing.Panel().HeatCapacityUnused());
    EXPECT_EQ(editing.Panel().BasicValueText(3), kUnusedHeatCapacityText);
    EXPECT_FALSE(editing.Panel().SetBasicValue(3, QStringLiteral("900")));
    EXPECT_TRUE(editing.Panel().DeleteRow(7, 0, nullptr)); // any row of function 7
    EXPECT_FALSE(editing.Panel().HeatCapacityUnused());
    EXPECT_TRUE(editing.Panel().SetBasicValue(3, QStringLiteral("900")));
    EXPECT_FALSE(editing.Panel().SetBasicValue(1, QStringLiteral("-5")));
}

TEST_F(MaterialEditor, PastedMaterialNamedInTheInstallationLanguageOnly)
{
    // Material 1 is loaded first, so the copy also has a stock name behind it. The new name and
    // info are what must reach the editor, and the stock texts must not show up under other
    // languages.
    TDB_Material layer;
    layer.LoadFromDB(1);
    layer.SetString(TDB_Material::fName, QStringLiteral("Layer brick"));
    layer.SetString(TDB_Material::fInfo, QStringLiteral("from the wall"));
    MaterialEditing editing;
    editing.SetNewFromMaterial(layer);
    const TDB_Material& m = editing.Material();
    ASSERT_EQ(m.Language.Count(), m_lookups.Languages.Count());
    // With a single language the loop below could not show that the others stay empty.
    ASSERT_GT(m.Language.Count(), 1);
    const int installation = m_lookups.LanguageIndex(-1);
    for (int i = 0; i < m.Language.Count(); ++i) {
        EXPECT_EQ(m.Language.Item(i)->GetString(1), i == installation ? "Layer brick" : "") << i;
        EXPECT_EQ(m.Language.Item(i)->GetString(2), i == installation ? "from the wall" : "") << i;
    }
    EXPECT_TRUE(editing.IsNew());
    EXPECT_FALSE(editing.FromBrowser());
    // A pasted material belongs to no catalogue yet, so the user has to assign one before it can
    // be saved.
    EXPECT_TRUE(editing.AssignedCatalogues().empty());
}

TEST_F(MaterialEditor, SaveChainRefusalsWriteNothing)
{
    // Gives the "existing name" case something to collide with. It is also the one row expected in
    // main.Material after each refusal.
    AddUserMaterial(-1, QStringLiteral("Taken"));
    struct Case {
        const char* name;
        std::function<void(MaterialEditing&)> prepare;
        QString nameText;
        const char* message;
    };
    // Each case breaks one rule and meets the others, so that exactly one message appears. The
    // thickness case adds a valid 0.1 before the bad entry to show that it isn't written on its
    // own. A null message means that the wording isn't checked, only that there is one.
    const Case cases[] = {
        { "no catalogue", [](MaterialEditing&) {}, QStringLiteral("Fresh"), "at least on catalog" },
        { "bad thickness",
            [](MaterialEditing& e) {
                e.AssignCatalogue(0, nullptr);
                e.AddThickness(QStringLiteral("0.1"));
                e.AddThickness(QStringLiteral("thick"));
            },
            QStringLiteral("Fresh"), "Invalid input for Thickness" },
        { "existing name", [](MaterialEditing& e) { e.AssignCatalogue(0, nullptr); }, QStringLiteral("Taken"),
            "already exists" },
        { "validation",
            [](MaterialEditing& e) {
                e.AssignCatalogue(0, nullptr);
                e.Material().SetString(TDB_Material::fBulkDensity, QStringLiteral("x"));
            },
            QStringLiteral("Fresh"), nullptr },
    };
    for (const Case& c : cases) {
        // The host collects messages across cases, so the list is emptied to make the count of one
        // apply to this save alone.
        m_host.messages.clear();
        MaterialEditing editing;
        editing.SetMaterial(true, 1);
        ASSERT_GT(editing.Catalogues().Count(), 0);
        c.prepare(editing);
        EXPECT_EQ(editing.Save(c.nameText, nullptr), MaterialSaveResult::Refused) << c.name;
        ASSERT_EQ(m_host.messages.size(), 1) << c.name;
        if (c.message != nullptr) {
            EXPECT_TRUE(m_host.messages[0].text.contains(QString::fromLatin1(c.message)))
                << c.name << ": " << m_host.messages[0].text.toStdString();
        }
        EXPECT_EQ(UserRows(QStringLiteral("Material")), 1) << c.name;
        EXPECT_EQ(UserRows(QStringLiteral("Material_Materialcatalogue")), 0) << c.name;
        EXPECT_EQ(UserRows(QStringLiteral("Material_Thickness")), 0) << c.name;
    }
}

TEST_F(MaterialEditor, DatabaseErrorRollsBackEverything)
{
    QString error;
    // A temporary trigger belongs to the connection and isn't stored in the user's file.
    // RAISE(ABORT) undoes only the failing insert and leaves the transaction open, so rows written
    // earlier in the save disappear only if the save itself rolls back.
    ASSERT_TRUE(
        m_db.Execute(QStringLiteral("CREATE TEMP TRIGGER fail_thickness BEFORE INSERT ON "
                                    "main.Material_Thickness BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
            {}, error))
        << error.toStdString();
    int released = 0;
    int refreshed = 0;
    // The first callback runs after a successful save, the second after a failed one as well. The
    // counters show it: 0 and 1 after the error, 1 and 2 after the retry.
    MaterialEditing editing({ [&](int32_t) { ++refreshed; }, [&] { ++released; } });
    editing.SetMaterial(true, 1);
    editing.AssignCatalogue(0, nullptr);
    // Without a thickness there would be no insert for the trigger to stop.
    editing.AddThickness(QStringLiteral("0.24"));
    EXPECT_EQ(editing.Save(QStringLiteral("Fresh"), nullptr), MaterialSaveResult::Refused);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text, "Error writing database");
    for (const char* table : { "Material", "Material_Language", "Material_Quantity", "Material_Datasource",
             "Material_Materialcatalogue", "Material_Thickness" })
        EXPECT_EQ(UserRows(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(released, 1);
    EXPECT_EQ(refreshed, 0);

    // Without the fault the same editor writes the material with its catalogue and thickness.
    ASSERT_TRUE(m_db.Execute(QStringLiteral("DROP TRIGGER fail_thickness"), {}, error))
        << error.toStdString();
    // The retry sets nothing again, so the failed save must have left the catalogue and the
    // thickness in the editor.
    EXPECT_EQ(editing.Save(QStringLiteral("Fresh"), nullptr), MaterialSaveResult::Saved);
    EXPECT_EQ(editing.Number(), -1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM main.Material_Materialcatalogue WHERE Material_Nr = -1")),
        1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Material_Thickness WHERE Material_Nr = -1 AND "
                                   "abs(Thickness - 0.24) < 1e-12")),
        1);
    // Every language carries the typed name outside the super-user mode.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Material_Language WHERE Material_Nr = -1 AND "
                                   "Name = 'Fresh'")),
        m_lookups.Languages.Count());

    // Reopened unchanged, OK writes nothing and closes.
    MaterialEditing again;
    again.SetMaterial(false, -1);
    EXPECT_FALSE(again.IsChanged());
    EXPECT_EQ(again.AssignedCatalogues().size(), 1u);
    ASSERT_EQ(again.Thicknesses().size(), 1u);
    // Guards the unchanged save: if it deleted the stored thickness in order to write it again,
    // the trigger would fail it and the result would not be Unchanged.
    ASSERT_TRUE(
        m_db.Execute(QStringLiteral("CREATE TEMP TRIGGER no_write BEFORE DELETE ON "
                                    "main.Material_Thickness BEGIN SELECT RAISE(ABORT, 'written'); END"),
            {}, error));
    m_host.messages.clear();
    EXPECT_EQ(again.Save(QStringLiteral("Fresh"), nullptr), MaterialSaveResult::Unchanged);
    EXPECT_TRUE(m_host.messages.isEmpty());
    // Changes the thickness object directly rather than through an editor method; IsChanged has to
    // notice this as well.
    again.Thicknesses()[0]->SetString(0, QStringLiteral("0.3"));
    EXPECT_TRUE(again.IsChanged());
}

// Absorption coefficients typed in IP with few digits: the database holds their SI values at full precision
// (not the SI text of the field's ten characters), the material opened again in IP shows them as typed, and
// its exchange file exported in IP carries them.
TEST_F(MaterialEditor, SmallValuesTypedInIPAreStoredAsTyped)
{
    // The factor is about 703.07, so a typed 0.000017 is stored as about 0.011952.
    const double factorToSI = 0.4535924 / (0.0254 * 0.0254); // lb/in²s^0.5 → kg/m²s^0.5
    for (const char* typed : { "0.000017", "0.0000007", "0.00002345" }) {
        SCOPED_TRACE(typed);
        UnitSystemScope ip(1);
        int32_t number = 0;
        {
            MaterialEditing editing;
            editing.SetMaterial(true, 1);
            ASSERT_GT(editing.Catalogues().Count(), 0);
            ASSERT_TRUE(editing.AssignCatalogue(0, nullptr));
            editing.Material().SetString(TDB_Material::fWaterAbsorption, QLatin1String(typed));
            // The typed value is part of the name because the three materials end up in the same
            // database, where a repeated name would be refused.
            ASSERT_EQ(editing.Save(QStringLiteral("Typed %1").arg(QLatin1String(typed)), nullptr),
                MaterialSaveResult::Saved)
                << MessageTexts().join(u'|').toStdString();
            // The number is carried out of the block, so the checks below read from the database
            // after the first editor is gone.
            number = editing.Number();
        }
        QSqlQuery stored = RunSql(
            QStringLiteral(
                "SELECT Water_Absorption_Coefficient FROM main.Material_Quantity WHERE Material_Nr = ?"),
            { number }, QStringLiteral("test"));
        ASSERT_TRUE(stored.next());
        const double expected = std::strtod(typed, nullptr) * factorToSI;
        // The tolerance is relative. For 0.0000007 the SI value is about 0.000492149, and a
        // ten-character text such as 0.00049215 would be off by some parts in a million, far more
        // than the 1e-12 allowed.
        EXPECT_NEAR(stored.value(0).toDouble(), expected, 1e-12 * expected);

        MaterialEditing opened;
        opened.SetMaterial(false, number);
        // Compares text, not numbers, so a rounded value or another notation such as 7E-7 would
        // fail.
        EXPECT_EQ(opened.Material().GetString(TDB_Material::fWaterAbsorption).toStdString(), typed);
        const QString file = m_dir.filePath(QStringLiteral("typed.xml"));
        TDB_Material::SaveToXMLFile(opened.Material(), file);
        // Reads the file into a fresh material while IP is still active, so the text can only come
        // from the file and is shown in the units it was typed in.
        TDB_Material imported;
        imported.LoadFromXMLFile(file);
        EXPECT_EQ(imported.GetString(TDB_Material::fWaterAbsorption).toStdString(), typed);
    }
}
