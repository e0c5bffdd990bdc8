// SPDX-License-Identifier: MIT
// Every editable number and text cell of the tables a user types into (the assembly, grid and monitor tables
// of the component editor, the sine curves of the indoor climate, a material's function table in the
// database) and the number fields beside them (the layer thickness of the picture, the period page's time
// step, a source's depth and name), each started every way a user starts typing into it, each with the same
// typed texts: on the main window of the test's display, driven through input events (a row of an item table,
// a browser's grid or the project tree that is out of sight is scrolled into view by the test before the
// click), each stored value read back from the saved project file or the database. What is stored is what was
// typed, or the cell refuses the text with a message and keeps the value it had; a message box takes the keys
// typed while it is up, as it takes a user's.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/PointerClicks.h"
#include "CellTyping.h"
#include "ClimatePages.h"
#include "Daten_Typ.h"
#include "MaterialBrowsing.h"
#include "MaterialDataPanel.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "SourceDialogs.h"
#include "SqlHelpers.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TFormClimate.h"
#include "TForm_Bauteile.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Hauptfenster.h"
#include "TForm_RechenVerlauf.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TKlima_LSR.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "WidgetMessageHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDomElement>
#include <QFileDialog>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers as the user of these rows does: besides the delete question, every message that only tells (a
// refusal) comes in a real message box on the display, which takes the focus; the keys the user was still
// typing when a box came land in the box, and the box is answered with a click on OK. The telling texts are
// also kept apart.
class MatrixHost final : public BoxHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        if (Tells(request))
            told << request.text;
        return BoxHost::ShowMessage(request);
    }

    QStringList told; // the messages that told the user something, in order

protected:
    bool InBox(const MessageRequest& request) const override
    {
        return Tells(request) || BoxHost::InBox(request);
    }

private:
    static bool Tells(const MessageRequest& request)
    {
        return (request.style & MessageStyle::ButtonMask) == MessageStyle::Ok;
    }
};

// ---- what the user expects -----------------------------------------------------------------------------

// The rule of a cell as its user knows it: a number (a whole number) between two ends, or a text.
struct Rule {
    enum Kind { Number, Integer, Text } kind = Number;
    double minimum = -1e300;
    double maximum = 1e300;
};

// A number as typed or stored, read as a user reads it (a point before the decimals, an exponent allowed):
// nothing for a text that is none. Read here, not with the program's parser (Number() of ShownProject.h), so
// that what the rows expect does not come from the code they test.
std::optional<double> NumberOf(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Whether the cell takes the typed text as its value. A function table's x must also lie strictly between
// those of the rows above and below: `lower` and `upper`, where there are such rows. (So must the y of
// moisture storage and enthalpy; the rows here type into the suction table, whose y is bounded by its range
// only.)
bool Takes(const Rule& rule, const QString& typed, std::optional<double> lower = {},
    std::optional<double> upper = {})
{
    if (rule.kind == Rule::Text)
        return true;
    bool whole = true;
    if (rule.kind == Rule::Integer)
        typed.toInt(&whole);
    const std::optional<double> value = NumberOf(typed);
    return whole && value && rule.minimum <= *value && *value <= rule.maximum && (!lower || *value > *lower)
        && (!upper || *value < *upper);
}

bool SameValue(const QString& a, const QString& b)
{
    const std::optional<double> x = NumberOf(a);
    const std::optional<double> y = NumberOf(b);
    if (x && y)
        return *x == *y || std::abs(*x - *y) <= 1e-12 * std::max(std::abs(*x), std::abs(*y));
    return a.trimmed() == b.trimmed();
}

// How the user starts typing into the cell.
enum class Start {
    ClickOnSelected, // a click makes the cell current, a second click on it
    DoubleClick,
    MoveAndF2, // the cell made current with an arrow key from the row beside it, F2
    EnterThenClick, // a first text typed and taken with Enter, then one click on the cell
    ClickAgainAfterTyping, // a first text typed, a click on another cell, a click back on the cell
    AfterNew, // the table's New; a click on the cell of the new row where the editor stands elsewhere
    AfterDelete, // a row deleted with the table's Delete; the cell of the row that is then current
    TabBackIn, // a field: Tab out of it and Shift+Tab back in
};

const char* StartName(Start start)
{
    switch (start) {
    case Start::ClickOnSelected:
        return "ClickOnSelected";
    case Start::DoubleClick:
        return "DoubleClick";
    case Start::MoveAndF2:
        return "MoveAndF2";
    case Start::EnterThenClick:
        return "EnterThenClick";
    case Start::ClickAgainAfterTyping:
        return "ClickAgainAfterTyping";
    case Start::AfterNew:
        return "AfterNew";
    case Start::AfterDelete:
        return "AfterDelete";
    case Start::TabBackIn:
        return "TabBackIn";
    }
    return "";
}

const std::vector<Start> kTableStarts = { Start::ClickOnSelected, Start::DoubleClick, Start::MoveAndF2,
    Start::EnterThenClick, Start::ClickAgainAfterTyping, Start::AfterNew, Start::AfterDelete };
const std::vector<Start> kFixedTableStarts = { Start::ClickOnSelected, Start::DoubleClick, Start::MoveAndF2,
    Start::EnterThenClick, Start::ClickAgainAfterTyping };
const std::vector<Start> kFieldStarts = { Start::DoubleClick, Start::TabBackIn };

// The texts typed into every number cell; a text cell and a whole-number cell take texts of their own.
const QStringList kNumberTexts = { QStringLiteral("0.3"), QStringLiteral("0.05"), QStringLiteral("-2") };

// ---- the fixture -----------------------------------------------------------------------------------------

class CellEntryMatrixTest : public ShownProjectTest<MatrixHost> {
public:
    void OpenWall()
    {
        OpenCopy("wall/wall.v5p");
        m_host.texts.clear();
        m_host.told.clear();
    }

    int Told() const { return int(m_host.told.size()); }

    // The text typed key by key where the keyboard's focus is, the program handling each key before the
    // next comes, as it does a user's. A key that brings a message box leaves the rest of the text to the
    // box.
    void Type(const QString& text)
    {
        for (int i = 0; i < text.size(); ++i) {
            QWidget* focus = FocusOnceSet();
            ASSERT_NE(focus, nullptr) << "no focus for '" << QString(text[i]).toStdString() << "'";
            const int told = Told();
            m_host.pendingKeys = text.mid(i + 1);
            QTest::keyClick(focus, text[i].toLatin1());
            QApplication::processEvents();
            m_host.pendingKeys.clear();
            if (Told() != told)
                return;
        }
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focus = FocusOnceSet();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QTest::qWait(20);
    }

    // One row's outcome against what its user expects; a failing row is named in the list printed at the end.
    void Check(const std::string& row, bool takes, const QString& before, const QString& typed, bool told,
        const QString& stored)
    {
        bool ok = true;
        if (takes) {
            ok = SameValue(stored, typed) && !told;
            EXPECT_TRUE(SameValue(stored, typed))
                << row << ": typed '" << typed.toStdString() << "', stored '" << stored.toStdString() << "'";
            EXPECT_FALSE(told) << row << ": a message for a text the cell takes: "
                               << m_host.told.join(QStringLiteral(" | ")).toStdString();
        } else {
            ok = SameValue(stored, before) && told;
            EXPECT_TRUE(told) << row << ": '" << typed.toStdString()
                              << "' refused without a message (stored '" << stored.toStdString() << "')";
            EXPECT_TRUE(SameValue(stored, before))
                << row << ": refused '" << typed.toStdString() << "', but stored '" << stored.toStdString()
                << "' instead of '" << before.toStdString() << "'";
        }
        if (!ok)
            m_failed.push_back(row);
    }

    void TearDown() override
    {
        if (!m_failed.empty()) {
            std::string list;
            for (const std::string& row : m_failed)
                list += "  " + row + "\n";
            std::printf("rows failing:\n%s", list.c_str());
        }
        ShownProjectTest::TearDown();
    }

    std::vector<std::string> m_failed;
};

// ---- the table control's cells -------------------------------------------------------------------------

// The cell's point in the table, the row scrolled into sight with the arrow keys where it is out of sight.
QPoint CellPoint(CellEntryMatrixTest& t, TTabela* table, int row, int column)
{
    for (int i = 0; i < 40 && row <= table->ZeileOffset(); ++i) {
        ClickAt(table, table->CellRect(1, column).center());
        t.Key(Qt::Key_Up);
    }
    for (int i = 0; i < 40 && row > table->ZeileOffset() + table->ileZeile(); ++i) {
        ClickAt(table, table->CellRect(table->ileZeile(), column).center());
        t.Key(Qt::Key_Down);
    }
    return table->CellRect(row - table->ZeileOffset(), column).center();
}

// A click on the table's cell (row from 1 of all rows), its row first scrolled into sight with the arrow
// keys. Not ClickTableCell of CellTyping.h: that one counts rows as they show and hands the click straight to
// the widget under the point, where these rows click through the window as everywhere else in this file.
void ClickCellInSight(CellEntryMatrixTest& t, TTabela* table, int row, int column)
{
    ClickAt(table, CellPoint(t, table, row, column));
}

int CurrentRow(const TTabela* table)
{
    return table->ZeileOffset() + table->aktZeile();
}

// A number or text cell of a table control: where it stands, its rule and where its value is kept.
struct TableCell {
    std::string name;
    std::function<TTabela*()> table;
    int column = 1;
    Rule rule;
    QString first; // a text the cell takes, typed first where a way types twice
    int row = 1; // the row the ways start from (from 1)
    std::function<QString(int row)> value; // in the project now
    std::function<QString(const QDomElement& root, int row)> saved; // in the saved project file
    std::function<bool(int row)> editable;
    std::function<void()> pressNew; // the table's New, pressed as the user does
    std::function<void()> pressDelete; // the table's Delete (its question answered Yes)
    std::function<int()> rows;
    QStringList texts = kNumberTexts;
};

// A row beside `row` whose cell in the column takes input.
int NeighbourRow(const TableCell& c, int row)
{
    for (const int other : { row + 1, row - 1 })
        if (other >= 1 && other <= c.rows() && c.editable(other))
            return other;
    return 0;
}

// The row; `screenshot` names a picture of the display taken where the typing is about to begin.
void RunTableRow(CellEntryMatrixTest& t, const TableCell& c, Start start, const QString& text,
    const char* screenshot = nullptr)
{
    const std::string name = c.name + "/" + StartName(start) + "/" + text.toStdString();
    SCOPED_TRACE(name);
    TTabela* table = c.table();
    int row = c.row;
    switch (start) {
    case Start::ClickOnSelected:
        // The cell selected first where it is not the current cell.
        if (CurrentRow(table) != row || table->aktSpalte() != c.column)
            ClickCellInSight(t, table, row, c.column);
        ClickCellInSight(t, table, row, c.column);
        break;
    case Start::DoubleClick:
        DoubleClickAt(table, CellPoint(t, table, row, c.column));
        break;
    case Start::MoveAndF2: {
        const int from = NeighbourRow(c, row);
        ASSERT_GT(from, 0) << "no row beside row " << row;
        ClickCellInSight(t, table, from, c.column);
        t.Key(from < row ? Qt::Key_Down : Qt::Key_Up);
        t.Key(Qt::Key_F2);
        break;
    }
    case Start::EnterThenClick:
        ClickCellInSight(t, table, row, c.column);
        t.Type(c.first);
        t.Key(Qt::Key_Return);
        ClickCellInSight(t, table, row, c.column);
        break;
    case Start::ClickAgainAfterTyping: {
        const int other = NeighbourRow(c, row);
        ASSERT_GT(other, 0) << "no row beside row " << row;
        ClickCellInSight(t, table, row, c.column);
        t.Type(c.first);
        ClickCellInSight(t, table, other, c.column);
        ClickCellInSight(t, table, row, c.column);
        break;
    }
    case Start::AfterNew:
        c.pressNew();
        row = c.rows();
        ASSERT_EQ(CurrentRow(table), row) << "the new row is not the current one";
        if (table->aktSpalte() != c.column)
            ClickCellInSight(t, table, row, c.column);
        break;
    case Start::AfterDelete: {
        // A row to delete: a new last row, made current by a click on it.
        c.pressNew();
        const int rows = c.rows();
        ClickCellInSight(t, table, rows, c.column);
        c.pressDelete();
        ASSERT_EQ(c.rows(), rows - 1) << "the row was not deleted";
        row = CurrentRow(table);
        if (table->aktSpalte() != c.column)
            ClickCellInSight(t, table, row, c.column);
        break;
    }
    case Start::TabBackIn:
        FAIL() << "no field";
    }
    if (::testing::Test::HasFatalFailure())
        return;
    if (screenshot != nullptr)
        t.Screenshot(screenshot);
    const QString before = c.value(row);
    const int told = t.Told();
    t.Type(text);
    t.Key(Qt::Key_Return);
    const bool wasTold = t.Told() != told;
    const QString stored = c.saved(t.SaveAndRead(), row);
    t.Check(name, Takes(c.rule, text), before, text, wasTold, stored);
}

void RunTableCells(CellEntryMatrixTest& t, const std::vector<TableCell>& cells, const char* screenshot)
{
    bool shot = false;
    for (const TableCell& c : cells)
        for (const QString& text : c.texts)
            for (const Start start : kTableStarts) {
                // The editor as the first double click leaves it, before the keys.
                const bool take = !shot && start == Start::DoubleClick;
                shot = shot || take;
                RunTableRow(t, c, start, text, take ? screenshot : nullptr);
            }
}

// ---- fields beside the tables --------------------------------------------------------------------------

// A one-line number or text field of a page.
struct Field {
    std::string name;
    std::function<QLineEdit*()> edit;
    Rule rule;
    std::function<QString()> value;
    std::function<QString(const QDomElement& root)> saved;
    QStringList texts = kNumberTexts;
};

// The end of the field's text, where a double click selects what the user takes as one word.
QPoint TextEnd(QLineEdit* edit)
{
    const QRect contents = edit->contentsRect();
    const int width = edit->fontMetrics().horizontalAdvance(edit->text());
    return QPoint(std::min(contents.left() + 4 + width - 2, contents.right() - 4), contents.center().y());
}

// Brings the field's text under the user's typing by the way given.
void StartField(CellEntryMatrixTest& t, QLineEdit* edit, Start start)
{
    switch (start) {
    case Start::DoubleClick:
        DoubleClickAt(edit, TextEnd(edit));
        break;
    case Start::TabBackIn:
        ClickAt(edit, TextEnd(edit));
        t.Key(Qt::Key_Tab);
        t.Key(Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    default:
        FAIL() << "not a way into a field";
    }
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the field does not have the focus";
}

// The row; `screenshot` names a picture of the display taken where the typing is about to begin.
void RunFieldRow(CellEntryMatrixTest& t, const Field& f, Start start, const QString& text,
    const char* screenshot = nullptr)
{
    const std::string name = f.name + "/" + StartName(start) + "/" + text.toStdString();
    SCOPED_TRACE(name);
    StartField(t, f.edit(), start);
    if (::testing::Test::HasFatalFailure())
        return;
    if (screenshot != nullptr)
        t.Screenshot(screenshot);
    const QString before = f.value();
    const int told = t.Told();
    t.Type(text);
    // Leaving the field takes it.
    t.Key(Qt::Key_Tab);
    const bool wasTold = t.Told() != told;
    const QString stored = f.saved(t.SaveAndRead());
    t.Check(name, Takes(f.rule, text), before, text, wasTold, stored);
}

// ---- the project's records -------------------------------------------------------------------------------

TSchicht* Layer(CellEntryMatrixTest& t, int row)
{
    return t.FirstCase().Component().Layer(row - 1);
}

QDomElement SavedLayerElement(const QDomElement& root, int row)
{
    return CellEntryMatrixTest::SavedLayer(root, row - 1);
}

// The n-th (from 1) child element of the list element.
QDomElement NthChild(const QDomElement& list, int n)
{
    QDomElement e = list.firstChildElement();
    for (int i = 1; i < n && !e.isNull(); ++i)
        e = e.nextSiblingElement();
    return e;
}

constexpr int kBrick = 2; // the brick's row in the wall's assembly

// ---- the component editor's tables -----------------------------------------------------------------------

TEST_F(CellEntryMatrixTest, AssemblyTable)
{
    OpenWall();
    TForm_Bauteile* editor = ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    // Two layers of the user's own: their names take typing (the wall's materials are locked).
    for (int i = 0; i < 2; ++i)
        ClickAt(editor->Button_NeuSchicht);
    ASSERT_EQ(FirstCase().Component().Layers.Count(), 5);
    const auto rows = [this] { return FirstCase().Component().Layers.Count(); };
    const auto pressNew = [editor] { ClickAt(editor->Button_NeuSchicht); };
    const auto pressDelete = [editor] { ClickAt(editor->Button_Entfernen); };
    TableCell thickness { "assembly thickness", [editor] { return editor->Tabela4; }, 2,
        { Rule::Number, 1e-9, 1e30 }, QStringLiteral("0.2"), kBrick,
        [this](int row) { return Layer(*this, row)->GetString(TSchicht::fThickness); },
        [](const QDomElement& root, int row) {
            return Stored(SavedLayerElement(root, row), QStringLiteral("Thickness"));
        },
        [](int) { return true; }, pressNew, pressDelete, rows };
    TableCell name { "assembly layer name", [editor] { return editor->Tabela4; }, 1, { Rule::Text },
        QStringLiteral("Render"), 4,
        [this](int row) { return Layer(*this, row)->Material.GetString(TDB_Material::fName); },
        [](const QDomElement& root, int row) {
            return SavedLayerElement(root, row)
                .firstChildElement(QStringLiteral("Material"))
                .firstChildElement(QStringLiteral("Name"))
                .text();
        },
        [this](int row) { return !Layer(*this, row)->Material.IsLocked(); }, pressNew, pressDelete, rows,
        { QStringLiteral("Lime plaster 2"), QStringLiteral("0.3") } };
    RunTableCells(*this, { thickness, name }, "matrix_assembly");
}

TEST_F(CellEntryMatrixTest, GridTable)
{
    OpenWall();
    TForm_Bauteile* editor = ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    ClickRadio(editor->radioSubdivision);
    ClickAt(editor->Button_Aut_Man);
    ClickCellInSight(*this, editor->Tabela4, kBrick, 2);
    ASSERT_EQ(editor->CurrentLayerIndex(), kBrick - 1);
    TSchicht& brick = *Layer(*this, kBrick);
    // Two rows at least, so that each row has one beside it.
    while (brick.ManualSubdivisions.Count() < 2) {
        ClickAt(editor->ButtonUnterteilung_Neu);
        Type(QStringLiteral("0.01"));
        Key(Qt::Key_Return);
    }
    const auto rows = [&brick] { return brick.ManualSubdivisions.Count(); };
    const auto pressNew = [editor] { ClickAt(editor->ButtonUnterteilung_Neu); };
    const auto pressDelete = [editor] { ClickAt(editor->ButtonUnterteilung_Entfernen); };
    const auto cell = [&](const char* name, int column, Rule rule, const char* first, int field,
                          const char* key) {
        return TableCell { name, [editor] { return editor->Tabela5; }, column, rule, QLatin1String(first), 1,
            [&brick, field](int row) { return brick.ManualSubdivisions.Item(row - 1)->GetString(field); },
            [key](const QDomElement& root, int row) {
                return Stored(NthChild(SavedLayerElement(root, kBrick)
                                           .firstChildElement(QStringLiteral("GridSubdivisionsManual")),
                                  row),
                    QLatin1String(key));
            },
            [](int) { return true; }, pressNew, pressDelete, rows };
    };
    TableCell count = cell("grid element count", 2, { Rule::Integer, 1, 1000000 }, "7",
        Tunterteilung::fElementCount, "ElementCount");
    // Whole numbers, one it takes and one below its range, besides the decimals and the negative number.
    count.texts = QStringList { QStringLiteral("12"), QStringLiteral("0") } + kNumberTexts;
    RunTableCells(*this,
        { cell("grid thickness", 1, { Rule::Number, 1e-9, 1e30 }, "0.1", Tunterteilung::fThickness,
              ".Thickness"),
            count,
            cell("grid expansion factor", 3, { Rule::Number, 1e-9, 1.5 }, "1.1", Tunterteilung::fExpFactor,
                "ExpFactor") },
        "matrix_grid");
}

// A key the cell refuses changes nothing, also not what the next click does: the editor placed over the
// brick's thickness takes a letter, refused in a box; a click on the cell then selects its whole number
// again, and the number typed next replaces it.
TEST_F(CellEntryMatrixTest, AClickAfterARefusedKeySelectsTheWholeNumber)
{
    OpenWall();
    TForm_Bauteile* editor = ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    TTabela* table = editor->Tabela4;
    for (const char* refused : { "a", "-" }) {
        SCOPED_TRACE(refused);
        // The cell made current by a click from the next layer's: its editor placed with the number selected.
        ClickCellInSight(*this, table, kBrick + 1, 2);
        ClickCellInSight(*this, table, kBrick, 2);
        const int told = Told();
        Type(QLatin1String(refused));
        ASSERT_EQ(Told(), told + 1) << "the key was not refused";
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        ClickCellInSight(*this, table, kBrick, 2);
        Type(QStringLiteral("0.3"));
        Key(Qt::Key_Return);
        EXPECT_EQ(Told(), told + 1) << m_host.told.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(Stored(SavedLayerElement(SaveAndRead(), kBrick), QStringLiteral("Thickness")).toStdString(),
            "0.3");
        // Back to the brick's own thickness for the next key.
        ClickCellInSight(*this, table, kBrick + 1, 2);
        ClickCellInSight(*this, table, kBrick, 2);
        Type(QStringLiteral("0.24"));
        Key(Qt::Key_Return);
    }
}

TEST_F(CellEntryMatrixTest, MonitorTable)
{
    OpenWall();
    TForm_Bauteile* editor = ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    ClickCellInSight(*this, editor->Tabela4, kBrick, 2);
    ASSERT_EQ(editor->CurrentLayerIndex(), kBrick - 1);
    ClickRadio(editor->radioMonitors);
    ASSERT_TRUE(editor->Tabela6->isVisible());
    TSchicht& brick = *Layer(*this, kBrick);
    // Two positions to start from.
    for (const char* depth : { "0.06", "0.18" }) {
        ClickAt(editor->ButtonUnterteilung_Neu);
        Type(QLatin1String(depth));
        Key(Qt::Key_Return);
    }
    ASSERT_EQ(brick.MonitorPositions.Count(), 2);
    // Within the layer, as the placing takes a depth: a depth beyond the brick's 0.24 m is refused where it
    // is typed, as a source's depth is.
    ASSERT_EQ(brick.GetString(TSchicht::fThickness).toStdString(), "0.24");
    TableCell depth { "monitor depth", [editor] { return editor->Tabela6; }, 1, { Rule::Number, 0, 0.24 },
        QStringLiteral("0.1"), 1,
        [&brick](
            int row) { return brick.MonitorPositions.Item(row - 1)->GetString(Tmonitorpos::fDepthInLayer); },
        [](const QDomElement& root, int row) {
            return Stored(
                NthChild(
                    SavedLayerElement(root, kBrick).firstChildElement(QStringLiteral("MonitorPositions")),
                    row),
                QStringLiteral(".DepthInLayer"));
        },
        [](int) { return true; }, [editor] { ClickAt(editor->ButtonUnterteilung_Neu); },
        [editor] { ClickAt(editor->ButtonUnterteilung_Entfernen); },
        [&brick] { return brick.MonitorPositions.Count(); } };
    RunTableCells(*this, { depth }, "matrix_monitor");
}

// The monitor table shown anew by its choice, with the focus on the choice: the editor stands over the only
// depth, and the user's one click into it selects the whole depth, so that the depth typed replaces it; a
// depth beyond the brick is refused and the one that stood is kept. (The field sweep's second click into such
// an editor placed the caret after the depth, as a second click does by design.)
TEST_F(CellEntryMatrixTest, OneClickIntoTheMonitorDepthShownByItsChoiceSelectsIt)
{
    OpenWall();
    TForm_Bauteile* editor = ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    ClickCellInSight(*this, editor->Tabela4, kBrick, 2);
    ASSERT_EQ(editor->CurrentLayerIndex(), kBrick - 1);
    ClickRadio(editor->radioMonitors);
    ClickAt(editor->ButtonUnterteilung_Neu);
    Type(QStringLiteral("0.06"));
    Key(Qt::Key_Return);
    TSchicht& brick = *Layer(*this, kBrick);
    ASSERT_EQ(brick.MonitorPositions.Count(), 1);
    const auto saved = [this] {
        return Stored(NthChild(SavedLayerElement(SaveAndRead(), kBrick)
                                   .firstChildElement(QStringLiteral("MonitorPositions")),
                          1),
            QStringLiteral(".DepthInLayer"));
    };
    for (const QString& text : { QStringLiteral("0.1"), QStringLiteral("0.3"), QStringLiteral("0.05") }) {
        const std::string name = "monitor depth after its choice/" + text.toStdString();
        SCOPED_TRACE(name);
        ClickRadio(editor->radioSubdivision);
        ClickRadio(editor->radioMonitors);
        ASSERT_TRUE(editor->Tabela6->isVisible());
        ASSERT_NE(QApplication::focusWidget(), editor->Tabela6->EditFeld);
        ClickCellInSight(*this, editor->Tabela6, 1, 1);
        ASSERT_EQ(QApplication::focusWidget(), editor->Tabela6->EditFeld);
        const QString before = brick.MonitorPositions.Item(0)->GetString(Tmonitorpos::fDepthInLayer);
        const int told = Told();
        Type(text);
        Key(Qt::Key_Return);
        Check(name, Takes({ Rule::Number, 0, 0.24 }, text), before, text, Told() != told, saved());
    }
}

// The layer thickness beside the picture and the period page's time step: number fields of the pages.
TEST_F(CellEntryMatrixTest, PageFields)
{
    OpenWall();
    TForm_Bauteile* editor = ShowComponentPage(0);
    ASSERT_NE(editor, nullptr);
    // The brick in the picture.
    const auto& extents = editor->LayerExtents();
    ASSERT_GE(extents.size(), size_t(3));
    const assembly::Bands& bands = editor->CurrentBands();
    ClickAt(editor->PaintBox_Aufbau,
        QPoint((extents[1].left + extents[1].right) / 2, (bands.rowTop + bands.rowBottom) / 2));
    ASSERT_EQ(editor->CurrentLayerIndex(), kBrick - 1);
    const Field thickness { "layer thickness field", [editor] { return editor->edit_dicke; },
        { Rule::Number, 1e-9, 1e30 },
        [this] { return Layer(*this, kBrick)->GetString(TSchicht::fThickness); },
        [](const QDomElement& root) {
            return Stored(SavedLayerElement(root, kBrick), QStringLiteral("Thickness"));
        } };
    for (const QString& text : thickness.texts)
        for (const Start start : kFieldStarts)
            RunFieldRow(*this, thickness, start, text,
                text == thickness.texts.front() && start == Start::DoubleClick ? "matrix_thickness_field"
                                                                               : nullptr);

    TForm_ZeitProfileVerlaufe* page = ShowPeriodPage();
    ASSERT_NE(page, nullptr);
    const Field step { "time step field", [page] { return page->tedit_typ2; }, { Rule::Number, 1e-10, 1000 },
        [this] { return FirstCase().ControlParameters().Numerik().GetString(TNumerik_LSR::fTimestep); },
        [](const QDomElement& root) {
            return Child(root, { "Cases" })
                .firstChildElement()
                .firstChildElement(QStringLiteral("ControlParams"))
                .firstChildElement(QStringLiteral("NumericalSettings"))
                .firstChildElement(QStringLiteral("Timestep"))
                .text();
        } };
    for (const QString& text : step.texts)
        for (const Start start : kFieldStarts)
            RunFieldRow(*this, step, start, text,
                text == step.texts.front() && start == Start::DoubleClick ? "matrix_time_step" : nullptr);
}

// The grid's element count ("User Defined" density) and the inclination, each typed over its whole text
// with real keys and left with Tab; the value read from the saved project file. A row states what its user
// expects: the number stored, or a refusal told in a message and the value that stood kept. A comma is a
// decimal point, never a group separator ("1,500" is 1.5, no count of elements); an input only begun ("1E",
// "1E-") is judged when the field is left, an exponent finished ("1E1") is a number.
TEST_F(CellEntryMatrixTest, ElementCountAndInclination)
{
    OpenWall();
    TForm_Bauteile* editor = ShowComponentPage(0);
    ASSERT_NE(editor, nullptr);
    ChooseInCombo(editor->ComboBox2, QStringLiteral("User Defined"));
    ASSERT_FALSE(editor->edit_NumEle->isReadOnly());
    const auto component = [](const QDomElement& root) {
        return Child(root, { "Cases" }).firstChildElement().firstChildElement(QStringLiteral("Component"));
    };
    enum Which { Count, Inclination };
    struct Row {
        Which field;
        const char* typed;
        const char* stored; // the saved value; null: refused, told, and the value that stood is kept
    };
    // A comma read as the decimal point it is.
    const auto same = [](QString a, QString b) {
        return SameValue(
            a.replace(QLatin1Char(','), QLatin1Char('.')), b.replace(QLatin1Char(','), QLatin1Char('.')));
    };
    const Row rows[] = {
        { Count, "75", "75" },
        { Count, "1,500", nullptr },
        { Count, "7,5", nullptr },
        { Count, "12a", nullptr },
        { Count, "1E1", nullptr },
        { Count, "1e3", nullptr },
        { Count, "1E", nullptr },
        { Count, "-", nullptr },
        { Count, "-5", nullptr },
        { Count, "120", "120" },
        // Above its limit a count is replaced by 1500, which is stored (without a word).
        { Count, "2000", "1500" },
        { Count, "60", "60" },
        { Inclination, "45", "45" },
        { Inclination, "7,5", "7.5" },
        { Inclination, "1,25", "1.25" },
        // Five characters: longer than the four the inclination holds.
        { Inclination, "1,500", nullptr },
        { Inclination, "1E1", "10" },
        { Inclination, "30", "30" },
        { Inclination, "1e1", "10" },
        { Inclination, "12a", nullptr },
        { Inclination, "1E", nullptr },
        { Inclination, "1E-", nullptr },
        { Inclination, "-", nullptr },
        { Inclination, "95", nullptr },
        { Inclination, "5E1", "50" },
    };
    for (const Row& row : rows) {
        const std::string name
            = std::string(row.field == Count ? "element count/" : "inclination/") + row.typed;
        SCOPED_TRACE(name);
        TForm_Bauteile* page = ShowComponentPage(row.field == Count ? 0 : 1);
        ASSERT_NE(page, nullptr);
        QLineEdit* edit = row.field == Count ? static_cast<QLineEdit*>(page->edit_NumEle) : page->edit1;
        const auto saved = [&](const QDomElement& root) {
            return row.field == Count
                ? component(root).firstChildElement(QStringLiteral("NumberOfGridElements")).text()
                : Stored(component(root), QStringLiteral("Inclination"));
        };
        const QString before = saved(SaveAndRead());
        StartField(*this, edit, Start::DoubleClick);
        if (HasFatalFailure())
            return;
        const int told = Told();
        Type(QLatin1String(row.typed));
        Key(Qt::Key_Tab);
        const bool wasTold = Told() != told;
        const QString stored = saved(SaveAndRead());
        bool ok = true;
        if (row.stored != nullptr) {
            ok = same(stored, QLatin1String(row.stored)) && !wasTold;
            EXPECT_TRUE(same(stored, QLatin1String(row.stored)))
                << "stored '" << stored.toStdString() << "', not " << row.stored;
            EXPECT_FALSE(wasTold) << m_host.told.join(QStringLiteral(" | ")).toStdString();
        } else {
            ok = same(stored, before) && wasTold;
            EXPECT_TRUE(wasTold) << "refused without a word (stored '" << stored.toStdString() << "')";
            EXPECT_TRUE(same(stored, before))
                << "stored '" << stored.toStdString() << "' in place of '" << before.toStdString() << "'";
            if (wasTold) {
                EXPECT_TRUE(m_host.told.back().contains(QLatin1String(row.typed).left(1)))
                    << m_host.told.back().toStdString();
            }
        }
        // What the field shows is what is stored.
        EXPECT_TRUE(same(edit->text(), stored))
            << "shows '" << edit->text().toStdString() << "', stored '" << stored.toStdString() << "'";
        if (!ok)
            m_failed.push_back(name);
    }
}

// The ASHRAE 160 building volume of the indoor climate typed key by key at a user's speed under English
// (United States): "1e3" is a number once it is typed whole; the "1E" on the way is an input only begun,
// which brings no message (a box that came would take the "3" typed after it). 1000 m³ is saved.
TEST_F(CellEntryMatrixTest, BuildingVolumeTypedAtAUsersSpeed)
{
    const QLocale before;
    const QLocale english(QStringLiteral("en_US"));
    QLocale::setDefault(english);
    const ScopedDecimalSeparator separator(english.decimalPoint().at(0));
    OpenWall();
    TFormClimate* form = ShowIndoor(Window(), 4);
    ASSERT_NE(form, nullptr);
    TVELMEdit* volume = form->ASHRAEVolume();
    ASSERT_TRUE(volume->isVisible());
    StartField(*this, volume, Start::DoubleClick);
    const int told = Told();
    const QString typed = QStringLiteral("1e3");
    for (int i = 0; i < typed.size(); ++i) {
        QTest::qWait(70);
        QWidget* focus = FocusOnceSet();
        ASSERT_NE(focus, nullptr);
        // A box that comes takes the keys typed while it stands.
        m_host.pendingKeys = typed.mid(i + 1);
        QTest::keyClick(focus, typed[i].toLatin1());
        m_host.pendingKeys.clear();
        if (Told() != told)
            break;
    }
    QTest::qWait(70);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Told(), told) << m_host.told.join(QStringLiteral(" | ")).toStdString();
    const QString stored = Stored(Child(SaveAndRead(), { "Cases" })
                                      .firstChildElement()
                                      .firstChildElement(QStringLiteral("Climate"))
                                      .firstChildElement(QStringLiteral("ClimateRight")),
        QStringLiteral("ASH160Volume"));
    EXPECT_TRUE(SameValue(stored, QStringLiteral("1000"))) << "stored '" << stored.toStdString() << "'";
    QLocale::setDefault(before);
}

// ---- the sine curves of the indoor climate -------------------------------------------------------------

// Inputs > Climate: Indoor, the sine curves chosen, with parameters of the user's own (the presets take no
// typing).
TFormClimate* ShowIndoorSine(CellEntryMatrixTest& t)
{
    TFormClimate* form = ShowIndoor(t.Window(), 1);
    if (form == nullptr)
        return nullptr;
    QComboBox* choice = form->WTAMoistureLoad();
    ChooseInCombo(choice, choice->itemText(choice->count() - 1));
    QTest::qWait(50);
    return form;
}

// A number cell of an item table of the program's project: rows from 0.
struct ItemCell {
    std::string name;
    std::function<QTableWidget*()> table;
    int row = 0;
    int column = 1;
    int neighbour = 1; // a row beside it that takes input
    Rule rule;
    QString first;
    std::function<QString(const QDomElement& root)> saved;
};

// Starts typing into an item table's cell by the way given.
void StartItem(CellEntryMatrixTest& t, QTableWidget* table, int row, int column, int neighbour, Start start,
    const QString& first)
{
    switch (start) {
    case Start::ClickOnSelected:
        // The cell selected first where it is not the current cell.
        if (table->currentRow() != row || table->currentColumn() != column)
            ClickItemInSight(table, row, column);
        ClickItemInSight(table, row, column);
        break;
    case Start::DoubleClick: {
        const QModelIndex index = table->model()->index(row, column);
        DoubleClickAt(table->viewport(), table->visualRect(index).center());
        break;
    }
    case Start::MoveAndF2:
        ClickItemInSight(table, neighbour, column);
        t.Key(neighbour < row ? Qt::Key_Down : Qt::Key_Up);
        t.Key(Qt::Key_F2);
        break;
    case Start::EnterThenClick:
        ClickItemInSight(table, row, column);
        t.Type(first);
        t.Key(Qt::Key_Return);
        ClickItemInSight(table, row, column);
        break;
    case Start::ClickAgainAfterTyping:
        ClickItemInSight(table, row, column);
        t.Type(first);
        ClickItemInSight(table, neighbour, column);
        ClickItemInSight(table, row, column);
        break;
    default:
        FAIL() << "not a way into a fixed cell";
    }
}

TEST_F(CellEntryMatrixTest, SineCurveTables)
{
    OpenWall();
    TFormClimate* form = ShowIndoorSine(*this);
    ASSERT_NE(form, nullptr);
    const auto scalar = [](const char* name) {
        return [name](const QDomElement& root) {
            return Stored(Child(root, { "Cases" })
                              .firstChildElement()
                              .firstChildElement(QStringLiteral("Climate"))
                              .firstChildElement(QStringLiteral("ClimateRight")),
                QLatin1String(name));
        };
    };
    const std::vector<ItemCell> cells = {
        { "sine mean temperature", [form] { return form->WTATemperatureTable(); }, 0, 1, 1, {},
            QStringLiteral("20"), scalar("WTATempMean") },
        { "sine temperature amplitude", [form] { return form->WTATemperatureTable(); }, 1, 1, 0,
            { Rule::Number, 0, 1e300 }, QStringLiteral("2"), scalar("WTATempAmpl") },
        { "sine mean humidity", [form] { return form->WTAHumidityTable(); }, 0, 1, 1,
            { Rule::Number, 0, 1e300 }, QStringLiteral("50"), scalar("WTARHMean") },
        { "sine humidity amplitude", [form] { return form->WTAHumidityTable(); }, 1, 1, 0,
            { Rule::Number, 0, 1e300 }, QStringLiteral("10"), scalar("WTARHAmpl") },
    };
    for (const ItemCell& c : cells)
        for (const QString& text : kNumberTexts)
            for (const Start start : kFixedTableStarts) {
                const std::string name = c.name + "/" + StartName(start) + "/" + text.toStdString();
                SCOPED_TRACE(name);
                QTableWidget* table = c.table();
                StartItem(*this, table, c.row, c.column, c.neighbour, start, c.first);
                if (HasFatalFailure())
                    return;
                // The page fills its tables again once a cell is taken.
                QTest::qWait(20);
                table = c.table();
                if (&c == &cells.front() && text == kNumberTexts.front() && start == Start::DoubleClick)
                    Screenshot("matrix_sine");
                const QString before = table->item(c.row, c.column)->text();
                const int told = Told();
                Type(text);
                Key(Qt::Key_Return);
                const bool wasTold = Told() != told;
                const QString stored = c.saved(SaveAndRead());
                Check(name, Takes(c.rule, text), before, text, wasTold, stored);
            }
}

// The outdoor climate's own sine curves: a temperature amplitude or mean that takes the curve below absolute
// zero, and a relative-humidity mean or amplitude that takes the curve above 100 % or below 0 % at any time
// of the year, are refused where they are typed, with the reason and the bound in the unit shown, and the
// cell and the saved file keep the value that stood; one that keeps the curve within (reaching 0 % and
// 100 % exactly) is taken. A project that holds a temperature curve below absolute zero from before is
// refused by F5 with the same reason, and nothing is calculated; one that holds a humidity curve beyond
// 0 % to 100 % is shown without a word, drawn limited to them, and calculated.
TEST_F(CellEntryMatrixTest, SineCurveOutsideItsRange)
{
    OpenWall();
    TFormClimate* form = ShowOutdoorUserSine(Window());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->WTATemperatureTable()->rowCount(), 3);
    ASSERT_EQ(form->WTAHumidityTable()->rowCount(), 3);
    const auto saved = [this](const char* key) {
        return Stored(Child(SaveAndRead(), { "Cases" })
                          .firstChildElement()
                          .firstChildElement(QStringLiteral("Climate"))
                          .firstChildElement(QStringLiteral("ClimateLeft")),
            QLatin1String(key));
    };
    const auto tableOf
        = [form](bool humidity) { return humidity ? form->WTAHumidityTable() : form->WTATemperatureTable(); };
    const auto type = [&](bool humidity, int row, const QString& text) {
        QTableWidget* table = tableOf(humidity);
        const QModelIndex index = table->model()->index(row, 1);
        DoubleClickAt(table->viewport(), table->visualRect(index).center());
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(text);
        Key(Qt::Key_Return);
        QTest::qWait(100);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    };
    // Means and amplitudes of its own first.
    type(false, 0, QStringLiteral("5"));
    type(false, 1, QStringLiteral("10"));
    type(true, 0, QStringLiteral("50"));
    type(true, 1, QStringLiteral("10"));
    ASSERT_EQ(saved("WTATempMean").toStdString(), "5");
    ASSERT_EQ(saved("WTATempAmpl").toStdString(), "10");
    ASSERT_EQ(saved("WTARHMean").toStdString(), "50");
    ASSERT_EQ(saved("WTARHAmpl").toStdString(), "10");
    const QString belowAbsoluteZero = QStringLiteral("below absolute zero (-273.15 °C)");
    const QString above100 = QStringLiteral(", above 100 %.");
    const QString below0 = QStringLiteral(", below 0 %.");
    const struct Row {
        bool humidity;
        int row;
        const char* typed;
        const char* stored; // empty: refused
        const char* reached; // the message's temperature or humidity where refused
        const QString& bound; // the message's bound where refused
    } rows[] = {
        { false, 1, "810", "", "-805 °C", belowAbsoluteZero },
        { false, 0, "-270", "", "-280 °C", belowAbsoluteZero },
        { false, 1, "278", "278", "", belowAbsoluteZero },
        { false, 0, "-400", "", "-678 °C", belowAbsoluteZero },
        { false, 1, "20", "20", "", belowAbsoluteZero },
        // The humidity: 10 % about 50 % stands.
        { true, 0, "120", "", "rises to 130 %", above100 },
        { true, 0, "80", "80", "", above100 },
        { true, 1, "30", "", "rises to 110 %", above100 },
        { true, 0, "5", "", "falls to -5 %", below0 },
        { true, 0, "50", "50", "", below0 },
        { true, 1, "50", "50", "", above100 },
        { true, 1, "50.5", "", "rises to 100.5 %", above100 },
    };
    bool shot = false;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.humidity ? "humidity " : "temperature ")
            + (r.row == 0 ? "mean " : "amplitude ") + r.typed);
        const char* key = r.humidity ? (r.row == 0 ? "WTARHMean" : "WTARHAmpl")
                                     : (r.row == 0 ? "WTATempMean" : "WTATempAmpl");
        const QString before = saved(key);
        const int told = Told();
        type(r.humidity, r.row, QLatin1String(r.typed));
        if (!shot) {
            Screenshot("sine_below_absolute_zero");
            shot = true;
        }
        const bool taken = *r.stored != 0;
        EXPECT_EQ(saved(key), taken ? QLatin1String(r.stored) : before);
        EXPECT_EQ(tableOf(r.humidity)->item(r.row, 1)->text(), taken ? QLatin1String(r.stored) : before);
        if (taken) {
            EXPECT_EQ(Told(), told) << m_host.told.join(QStringLiteral(" | ")).toStdString();
        } else {
            ASSERT_EQ(Told(), told + 1) << m_host.told.join(QStringLiteral(" | ")).toStdString();
            const QString message = m_host.told.back();
            EXPECT_TRUE(message.contains(QStringLiteral("Invalid input at Sine curve parameter;"))
                && message.contains(QString::fromUtf8(r.reached)) && message.contains(r.bound))
                << message.toStdString();
        }
    }

    // As a project saved before holds it: the value in the record, the page shown again, F5.
    const auto refusedByF5 = [&](const QString& said) {
        const int told = Told();
        QTimer closer;
        bool ran = false;
        QObject::connect(&closer, &QTimer::timeout, [&ran] {
            if (auto* status = qobject_cast<TForm_RechenVerlauf*>(QApplication::activeModalWidget())) {
                ran = true;
                status->close();
            }
        });
        closer.start(50);
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        QTest::keyClick(&Window(), Qt::Key_F5);
        closer.stop();
        QTest::qWait(100);
        EXPECT_GE(Told(), told + 1);
        // What F5 told, not what the entries told before it.
        const QString toldNow = m_host.told.mid(told).join(QStringLiteral(" | "));
        EXPECT_TRUE(toldNow.contains(said)) << toldNow.toStdString();
        EXPECT_FALSE(ran) << "the calculation started";
    };
    {
        SCOPED_TRACE("a stored temperature amplitude of 810 K");
        FirstCase().Climate().SetString(TKlima_LSR::fWTATempAmpl, QStringLiteral("810"));
        refusedByF5(
            QStringLiteral("Invalid input at Sine curve parameter; the curve's temperature falls to -805 "
                           "°C, below absolute zero"));
        FirstCase().Climate().SetString(TKlima_LSR::fWTATempAmpl, QStringLiteral("10"));
    }
    // A stored humidity curve that leaves 0 % to 100 % (only a file holds one now: the cell refuses it) is
    // shown on the page without a word, drawn as the library limits it, and F5 calculates it.
    const struct Stored {
        int side; // 0 outdoor, 1 indoor
        const char* mean;
        const char* amplitude;
        double highest, lowest; // the curve drawn [%]
    } stored[] = {
        { 0, "120", "0", 100, 100 },
        { 0, "80", "30", 100, 50 },
        { 0, "-5", "0", 0, 0 },
        { 1, "120", "0", 100, 100 },
        { 1, "80", "30", 100, 50 },
        { 1, "-5", "0", 0, 0 },
    };
    for (const Stored& c : stored) {
        const std::string name = std::string(c.side == 0 ? "outdoors" : "indoors") + ", a stored curve of "
            + c.amplitude + " % about " + c.mean + " %";
        SCOPED_TRACE(name);
        TKlima_LSR& climate = FirstCase().Climate();
        climate.SetLongInt(TKlima_LSR::fClimateTypeID + c.side, 1);
        climate.SetLongInt(TKlima_LSR::fWTAMoistureLoadID + c.side, 4);
        climate.SetString(TKlima_LSR::fWTARHMean + c.side, QLatin1String(c.mean));
        climate.SetString(TKlima_LSR::fWTARHAmpl + c.side, QLatin1String(c.amplitude));
        climate.SetBoolean(TKlima_LSR::fWTAIsRHConstant + c.side, false);
        // Another page first, so that the climate page is shown anew.
        ASSERT_NE(ShowComponentPage(0), nullptr);
        const int told = Told();
        TFormClimate* page = c.side == 0 ? ShowOutdoor(Window()) : ShowIndoor(Window(), 1);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->CurvesLoaded(); }, 10000));
        QTest::qWait(100);
        if (c.side == 1 && *c.amplitude == '3')
            Screenshot("sine_stored_beyond_100");
        EXPECT_EQ(Told(), told) << m_host.told.mid(told).join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(page->WTAHumidityTable()->item(0, 1)->text(), QLatin1String(c.mean));
        const QList<QPointF> points = page->HumidityChart().hourly->points();
        ASSERT_GE(points.size(), 8760);
        const auto byValue = [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); };
        EXPECT_NEAR(std::max_element(points.begin(), points.end(), byValue)->y(), c.highest, 0.05);
        EXPECT_NEAR(std::min_element(points.begin(), points.end(), byValue)->y(), c.lowest, 0.05);
        // F5: the calculation starts; nothing is said of the curve.
        QTimer closer;
        bool ran = false;
        QObject::connect(&closer, &QTimer::timeout, [&ran] {
            if (auto* status = qobject_cast<TForm_RechenVerlauf*>(QApplication::activeModalWidget())) {
                ran = true;
                status->close();
            }
        });
        closer.start(50);
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        const int toldBeforeRun = Told();
        QTest::keyClick(&Window(), Qt::Key_F5);
        closer.stop();
        QTest::qWait(100);
        const QString toldNow = m_host.told.mid(toldBeforeRun).join(QStringLiteral(" | "));
        EXPECT_FALSE(toldNow.contains(QStringLiteral("Sine curve"))) << toldNow.toStdString();
        EXPECT_TRUE(ran) << "the calculation did not start: " << toldNow.toStdString();
        // The curve stays as it was stored.
        EXPECT_EQ(climate.GetString(TKlima_LSR::fWTARHMean + c.side).toStdString(), c.mean);
        if (HasFailure())
            m_failed.push_back(name);
    }
}

// ---- entries only begun, and fields emptied to be retyped
// ---------------------------------------------------

// The value a text names to its user ("," a decimal point): nothing for an input only begun.
std::optional<double> NamedNumber(const QString& text)
{
    return NumberOf(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
}

// A field or cell the begun-entry rows type into: how the typing starts, its range and where its value is
// saved.
struct EntryTarget {
    std::string name;
    std::function<void()> show; // its page shown
    std::function<void()> start; // its text selected under the user's typing
    Rule rule;
    std::function<QString(const QDomElement& root)> saved;
};

QString SavedIndoor(const QDomElement& root, const char* key)
{
    return Stored(Child(root, { "Cases" })
                      .firstChildElement()
                      .firstChildElement(QStringLiteral("Climate"))
                      .firstChildElement(QStringLiteral("ClimateRight")),
        QLatin1String(key));
}

QString SavedTimeStep(const QDomElement& root)
{
    return Child(root, { "Cases" })
        .firstChildElement()
        .firstChildElement(QStringLiteral("ControlParams"))
        .firstChildElement(QStringLiteral("NumericalSettings"))
        .firstChildElement(QStringLiteral("Timestep"))
        .text();
}

// The brick chosen in the assembly's picture.
TForm_Bauteile* ShowBrickInPicture(CellEntryMatrixTest& t)
{
    TForm_Bauteile* editor = t.ShowComponentPage(0);
    if (editor == nullptr)
        return nullptr;
    if (editor->TableMode())
        ClickRadio(editor->radioGraph);
    const auto& extents = editor->LayerExtents();
    EXPECT_GE(extents.size(), size_t(3));
    if (extents.size() < 3)
        return nullptr;
    const assembly::Bands& bands = editor->CurrentBands();
    ClickAt(editor->PaintBox_Aufbau,
        QPoint((extents[1].left + extents[1].right) / 2, (bands.rowTop + bands.rowBottom) / 2));
    EXPECT_EQ(editor->CurrentLayerIndex(), kBrick - 1);
    return editor;
}

// An input only begun ("1E", "-", "1E-") and one that ends on its decimal point ("1,", the number 1), typed
// into the sine curve cells, a number cell of the table control, the assembly's thickness edit and a page's
// number field, each left with Tab and with Enter: an input only begun is refused with a word and the value
// that stood is saved; a number is saved. Every value read back from the saved project file.
TEST_F(CellEntryMatrixTest, ABegunEntryLeftIsJudgedWhenTheEntryEnds)
{
    OpenWall();
    TForm_Bauteile* assembly = nullptr;
    TFormClimate* climate = nullptr;
    TForm_ZeitProfileVerlaufe* period = nullptr;
    const auto sineCell = [&](const char* name, bool humidity, int row, Rule rule, const char* key) {
        return EntryTarget { name,
            [&] {
                climate = ShowIndoorSine(*this);
                ASSERT_NE(climate, nullptr);
                // A humidity mean of 50 % first, about which an amplitude of up to 50 % keeps the curve
                // within 0 % and 100 %.
                StartItem(*this, climate->WTAHumidityTable(), 0, 1, 1, Start::DoubleClick, QString());
                Type(QStringLiteral("50"));
                Key(Qt::Key_Return);
                QTest::qWait(50);
            },
            [&, humidity, row] {
                QTableWidget* table = humidity ? climate->WTAHumidityTable() : climate->WTATemperatureTable();
                StartItem(*this, table, row, 1, 1 - row, Start::DoubleClick, QString());
            },
            rule, [key](const QDomElement& root) { return SavedIndoor(root, key); } };
    };
    const std::vector<EntryTarget> targets = {
        sineCell("sine mean temperature", false, 0, { Rule::Number, -1e300, 1e300 }, "WTATempMean"),
        sineCell("sine humidity amplitude", true, 1, { Rule::Number, 0, 50 }, "WTARHAmpl"),
        { "assembly thickness cell",
            [&] {
                assembly = ShowAssemblyTables();
                ASSERT_NE(assembly, nullptr);
            },
            [&] { DoubleClickAt(assembly->Tabela4, CellPoint(*this, assembly->Tabela4, kBrick, 2)); },
            { Rule::Number, 1e-9, 1e30 },
            [](const QDomElement& root) {
                return Stored(SavedLayerElement(root, kBrick), QStringLiteral("Thickness"));
            } },
        { "layer thickness field",
            [&] {
                assembly = ShowBrickInPicture(*this);
                ASSERT_NE(assembly, nullptr);
            },
            [&] { StartField(*this, assembly->edit_dicke, Start::DoubleClick); },
            { Rule::Number, 1e-9, 1e30 },
            [](const QDomElement& root) {
                return Stored(SavedLayerElement(root, kBrick), QStringLiteral("Thickness"));
            } },
        { "time step field",
            [&] {
                period = ShowPeriodPage();
                ASSERT_NE(period, nullptr);
            },
            [&] { StartField(*this, period->tedit_typ2, Start::DoubleClick); }, { Rule::Number, 1e-10, 1000 },
            SavedTimeStep },
    };
    const QStringList texts
        = { QStringLiteral("1E"), QStringLiteral("-"), QStringLiteral("1E-"), QStringLiteral("1,") };
    for (const EntryTarget& target : targets) {
        target.show();
        if (HasFatalFailure())
            return;
        for (const QString& text : texts)
            for (const Qt::Key leave : { Qt::Key_Tab, Qt::Key_Return }) {
                const std::string name
                    = target.name + "/" + text.toStdString() + "/" + (leave == Qt::Key_Tab ? "Tab" : "Enter");
                SCOPED_TRACE(name);
                const QString before = target.saved(SaveAndRead());
                target.start();
                if (HasFatalFailure())
                    return;
                const int told = Told();
                Type(text);
                Key(leave);
                // The message box of a refusal has been answered; the page's own tables are filled anew.
                QTest::qWait(50);
                const bool wasTold = Told() != told;
                const QString stored = target.saved(SaveAndRead());
                const std::optional<double> named = NamedNumber(text);
                const bool takes = named && target.rule.minimum <= *named && *named <= target.rule.maximum;
                bool ok = true;
                if (takes) {
                    ok = !wasTold && NamedNumber(stored) == named;
                    EXPECT_FALSE(wasTold) << m_host.told.mid(told).join(QStringLiteral(" | ")).toStdString();
                    EXPECT_EQ(NamedNumber(stored), named) << "stored '" << stored.toStdString() << "'";
                } else {
                    ok = wasTold && stored == before;
                    EXPECT_TRUE(wasTold)
                        << "refused without a word (stored '" << stored.toStdString() << "')";
                    EXPECT_EQ(stored.toStdString(), before.toStdString());
                }
                if (!ok)
                    m_failed.push_back(name);
                // Back to a number of its own for the next row.
                if (takes || !wasTold) {
                    target.start();
                    Type(target.rule.minimum < 0 ? QStringLiteral("20") : QStringLiteral("0.5"));
                    Key(Qt::Key_Return);
                    QTest::qWait(50);
                }
            }
    }
}

// A number field emptied with Backspace to type another number: no word while it is empty, and the number
// typed anew is saved; left empty, it is an entry only begun, refused with a word, and the number that stood
// is saved. In the grid's element count (a whole number), the ASHRAE 160 building volume (a number) and a
// sine curve's cell (a number in a table's cell).
TEST_F(CellEntryMatrixTest, AFieldEmptiedToBeRetypedIsABegunEntry)
{
    OpenWall();
    struct Target {
        std::string name;
        std::function<QLineEdit*()> open; // the field with its caret at the end of its text
        std::function<QString(const QDomElement& root)> saved;
        QString retyped;
    };
    const auto component = [](const QDomElement& root) {
        return Child(root, { "Cases" }).firstChildElement().firstChildElement(QStringLiteral("Component"));
    };
    const std::vector<Target> targets = {
        { "element count",
            [this]() -> QLineEdit* {
                TForm_Bauteile* editor = ShowComponentPage(0);
                if (editor == nullptr)
                    return nullptr;
                ChooseInCombo(editor->ComboBox2, QStringLiteral("User Defined"));
                ClickAt(editor->edit_NumEle, TextEnd(editor->edit_NumEle));
                return editor->edit_NumEle;
            },
            [component](const QDomElement& root) {
                return component(root).firstChildElement(QStringLiteral("NumberOfGridElements")).text();
            },
            QStringLiteral("60") },
        { "building volume",
            [this]() -> QLineEdit* {
                TFormClimate* form = ShowIndoor(Window(), 4);
                if (form == nullptr)
                    return nullptr;
                ClickAt(form->ASHRAEVolume(), TextEnd(form->ASHRAEVolume()));
                return form->ASHRAEVolume();
            },
            [](const QDomElement& root) { return SavedIndoor(root, "ASH160Volume"); },
            QStringLiteral("250") },
        { "sine temperature amplitude cell",
            [this]() -> QLineEdit* {
                TFormClimate* form = ShowIndoorSine(*this);
                if (form == nullptr)
                    return nullptr;
                // The user's own curve holds no amplitude yet: one typed first.
                if (form->WTATemperatureTable()->item(1, 1)->text().isEmpty()) {
                    StartItem(*this, form->WTATemperatureTable(), 1, 1, 0, Start::DoubleClick, QString());
                    Type(QStringLiteral("2"));
                    Key(Qt::Key_Return);
                    QTest::qWait(50);
                }
                StartItem(*this, form->WTATemperatureTable(), 1, 1, 0, Start::DoubleClick, QString());
                auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (edit != nullptr)
                    Key(Qt::Key_End);
                return edit;
            },
            [](const QDomElement& root) { return SavedIndoor(root, "WTATempAmpl"); }, QStringLiteral("3") },
    };
    for (const Target& target : targets)
        for (const bool retype : { true, false }) {
            const std::string name = target.name + (retype ? "/emptied and retyped" : "/left empty");
            SCOPED_TRACE(name);
            QLineEdit* edit = target.open();
            ASSERT_NE(edit, nullptr);
            const QString before = target.saved(SaveAndRead());
            ASSERT_FALSE(before.isEmpty());
            // Saving takes the keyboard's focus from the field for a moment: the field opened again.
            edit = target.open();
            ASSERT_NE(edit, nullptr);
            ASSERT_EQ(QApplication::focusWidget(), edit);
            const int told = Told();
            const int length = int(edit->text().size());
            ASSERT_GT(length, 0);
            for (int i = 0; i < length && Told() == told; ++i)
                Key(Qt::Key_Backspace);
            const bool toldWhileEmptying = Told() != told;
            EXPECT_FALSE(toldWhileEmptying)
                << m_host.told.mid(told).join(QStringLiteral(" | ")).toStdString();
            if (!toldWhileEmptying) {
                EXPECT_TRUE(edit->text().isEmpty()) << edit->text().toStdString();
            }
            if (retype)
                Type(target.retyped);
            Key(Qt::Key_Tab);
            QTest::qWait(50);
            const QString stored = target.saved(SaveAndRead());
            bool ok = !toldWhileEmptying;
            if (retype) {
                ok = ok && Told() == told && SameValue(stored, target.retyped);
                EXPECT_EQ(Told(), told) << m_host.told.mid(told).join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(SameValue(stored, target.retyped)) << "stored '" << stored.toStdString() << "'";
            } else {
                ok = ok && Told() == told + 1 && stored == before;
                EXPECT_EQ(Told(), told + 1)
                    << "left empty: " << m_host.told.mid(told).join(QStringLiteral(" | ")).toStdString();
                EXPECT_EQ(stored.toStdString(), before.toStdString());
            }
            if (!ok)
                m_failed.push_back(name);
        }
}

// ---- a layer's sources -----------------------------------------------------------------------------------

// The source editor of the brick's first source, opened from the source list through "Sources, Sinks" (a new
// heat source where there is none yet or `fresh` asks for one); `act` runs in it and the list is left with
// OK.
void InSourceEditor(TForm_Bauteile* editor, bool fresh, const std::function<void(TForm_Source&)>& act)
{
    DriveModal<TForm_SourceList>([&] { ClickAt(editor->btnSources); },
        [&](TForm_SourceList& list) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
            // The list's only source is its current row.
            if (list.CurrentSourceIndex() < 0 || fresh)
                DriveModal<TForm_Source>([&] { ClickAt(list.NewButton(TSource::kHeat)); }, act);
            else
                DriveModal<TForm_Source>([&] { ClickAt(list.EditButton()); }, act);
            for (QPushButton* button : list.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("OK") && button->isVisible()) {
                    ClickAt(button);
                    break;
                }
        });
}

// A heat source's type "Fraction of incident Solar Radiation" with a fraction, and its depth: the source
// editor's OK takes it.
void MakeSourceComplete(CellEntryMatrixTest& t, TForm_Source& form)
{
    ClickRadio(form.TypeGroup()->Button(1));
    QWidget* fractionPage = form.Pages()->currentWidget();
    auto* fraction = fractionPage != nullptr ? fractionPage->findChild<QLineEdit*>() : nullptr;
    ASSERT_NE(fraction, nullptr) << "no fraction field";
    if (fraction->text().isEmpty()) {
        ClickAt(fraction);
        t.Type(QStringLiteral("50"));
    }
    if (form.DepthEdit(0)->text().isEmpty()) {
        ClickAt(form.DepthEdit(0));
        t.Type(QStringLiteral("0.1"));
    }
}

TEST_F(CellEntryMatrixTest, SourceFields)
{
    OpenWall();
    TForm_Bauteile* editor = ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    ClickCellInSight(*this, editor->Tabela4, kBrick, 2);
    ASSERT_EQ(editor->CurrentLayerIndex(), kBrick - 1);
    TSchicht& brick = *Layer(*this, kBrick);
    // One complete source of the brick to start from.
    InSourceEditor(editor, true, [&](TForm_Source& form) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        MakeSourceComplete(*this, form);
        ClickAt(form.OkButton());
    });
    ASSERT_EQ(brick.Sources.Count(), 1) << MessagesSaid().toStdString();
    const auto savedSource = [](int index, const char* key) {
        return [index, key](const QDomElement& root) {
            return Stored(
                NthChild(SavedLayerElement(root, kBrick).firstChildElement(QStringLiteral("Sources")), index),
                QLatin1String(key));
        };
    };
    struct SourceField {
        std::string name;
        std::function<QLineEdit*(TForm_Source&)> edit;
        Rule rule;
        int field;
        const char* key;
        QStringList texts;
        std::vector<Start> starts;
    };
    // The depth lies in the brick (0.24 m thick), as the editor's OK checks.
    const std::vector<SourceField> fields = {
        { "source depth", [](TForm_Source& f) { return f.DepthEdit(0); }, { Rule::Number, 0, 0.24 },
            TSource::fDepthInLayer1, ".DepthInLayer1", kNumberTexts, kFieldStarts },
        { "source name", [](TForm_Source& f) { return f.NameEdit(); }, { Rule::Text }, TSource::fName, "Name",
            { QStringLiteral("Sun on the brick"), QStringLiteral("0.3") },
            { Start::TabBackIn, Start::AfterNew } },
    };
    for (const SourceField& f : fields)
        for (const QString& text : f.texts)
            for (const Start start : f.starts) {
                const std::string name = f.name + "/" + StartName(start) + "/" + text.toStdString();
                SCOPED_TRACE(name);
                const bool fresh = start == Start::AfterNew;
                const int index = fresh ? brick.Sources.Count() + 1 : 1;
                QString before = fresh ? QString() : brick.Sources.At(0)->GetString(f.field);
                bool wasTold = false;
                InSourceEditor(editor, fresh, [&](TForm_Source& form) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
                    QLineEdit* edit = f.edit(form);
                    if (fresh) {
                        // The editor of a new source takes the keys at once.
                        before = edit->text();
                    } else {
                        StartField(*this, edit, start);
                        if (&f == &fields.front() && text == f.texts.front() && start == Start::DoubleClick)
                            SaveScreenshot(form, QStringLiteral("matrix_source"));
                    }
                    const int told = Told();
                    Type(text);
                    Key(Qt::Key_Tab);
                    wasTold = Told() != told;
                    if (fresh)
                        MakeSourceComplete(*this, form);
                    ClickAt(form.OkButton());
                    // Refused at OK: the message has been said; the user leaves the source as it was.
                    if (form.isVisible()) {
                        wasTold = wasTold || Told() != told;
                        ClickAt(form.CancelButton());
                    }
                });
                const QString stored = savedSource(index, f.key)(SaveAndRead());
                Check(name, Takes(f.rule, text), before, text, wasTold, stored);
            }
}

// ---- a material's function table in the database ---------------------------------------------------------

// The browser of Database > Materials; `act` runs in it, then it is closed.
void InMaterialBrowser(
    CellEntryMatrixTest& t, const std::function<void(TForm_Datenbank_Help_Materialien&)>& act)
{
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { ClickMenuItem(t.Window(), t.Window().CommandAction(QStringLiteral("Materialien1"))); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            act(browser);
            ClickAt(browser.Button_Close());
        });
}

// The function's entered table chosen in the editor's list.
QTableWidget* ShowFunction(TForm_DB_MaterialBearbeiten& editor, int function)
{
    return ShowFunctionTable(
        *editor.DataPanel(), function, [](QWidget* widget, QPoint at) { ClickAt(widget, at); });
}

TEST_F(CellEntryMatrixTest, MaterialFunctionTable)
{
    OpenWall();
    const QString name = QStringLiteral("Brick of the matrix");
    // A material of the user's own, made with New from a stock material whose suction table is entered.
    InMaterialBrowser(*this, [&](TForm_Datenbank_Help_Materialien& browser) {
        const int row = RowWithEnteredSuctionTable(browser, 5);
        ASSERT_GE(row, 0) << "no stock material with an entered suction table";
        QWidget* newButton = ClickRowForNew(browser, browser.DBGrid_M(), row);
        DriveModal<TForm_DB_MaterialBearbeiten>([&] { ClickAt(newButton); },
            [&](TForm_DB_MaterialBearbeiten& editor) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                ClickAt(editor.Edit_Name());
                Key(Qt::Key_A, Qt::ControlModifier);
                Type(name);
                AssignOwnCatalogue(editor.PageControl(), TForm_DB_MaterialBearbeiten::pgCatalogues,
                    editor.ListBox_AllCatalogs(), editor.ListBox_Catalogs());
                ClickAt(editor.Button_OK());
            });
    });
    QSqlQuery q = RunSql(
        QStringLiteral("SELECT Material_Nr FROM Material_Language WHERE Name = ? AND Language_Nr = 1"),
        { name }, QStringLiteral("test"));
    ASSERT_TRUE(q.next()) << "the material was not saved: " << MessagesSaid().toStdString();
    const int number = q.value(0).toInt();
    const auto storedTable = [number] {
        TDB_Material stored;
        stored.LoadFromDB(number);
        std::vector<std::pair<QString, QString>> points;
        const TKolekcjaWartosci_Typ& table = stored.UserTables[kFunctionLiquidSuction];
        for (int i = 0; i < table.Count(); ++i)
            points.emplace_back(table.Point(i)->X(), table.Point(i)->Y());
        return points;
    };
    const auto text = [](QTableWidget* table, int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item != nullptr ? item->text() : QString();
    };
    bool shot = false;
    // One editor session for each way and column: the texts go to rows 1, 2 and 3 (from 0). After Delete the
    // current row is the last one whatever was deleted: one session for each text there.
    for (const Start start : kTableStarts)
        for (const int column : { 1, 2 })
            for (int first = 0; first < kNumberTexts.size();
                 first += start == Start::AfterDelete ? 1 : int(kNumberTexts.size())) {
                const int end = start == Start::AfterDelete ? first + 1 : int(kNumberTexts.size());
                struct Typed {
                    std::string name;
                    int row;
                    QString typed;
                    QString before;
                    bool takes;
                    bool told;
                    int countBefore;
                };
                std::vector<Typed> rows;
                InMaterialBrowser(*this, [&](TForm_Datenbank_Help_Materialien& browser) {
                    // The user's own materials are listed under their data source.
                    ChooseInCombo(browser.ComboBox_QuelleM(), QStringLiteral("User Defined"));
                    int row = -1;
                    for (int r = 0; r < browser.State().RowCount() && row < 0; ++r)
                        if (browser.State().Value(r, QStringLiteral("Material_Nr")).toInt() == number)
                            row = r;
                    ASSERT_GE(row, 0) << "the material is not listed";
                    ClickBrowserRow(browser.DBGrid_M(), row);
                    QWidget* change = browser.ToolBar()->widgetForAction(browser.Action_Change());
                    DriveModal<TForm_DB_MaterialBearbeiten>([&] { ClickAt(change); },
                        [&](TForm_DB_MaterialBearbeiten& editor) {
                            ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                            // A file dialog that a key meant for the table opened ("from File..." takes Enter
                            // where nothing else does) fails the row instead of leaving the test waiting.
                            QTimer strayDialogs;
                            strayDialogs.setInterval(100);
                            QObject::connect(&strayDialogs, &QTimer::timeout, [] {
                                for (QWidget* w : QApplication::topLevelWidgets())
                                    if (auto* files = qobject_cast<QFileDialog*>(w);
                                        files && files->isVisible()) {
                                        ADD_FAILURE() << "a key meant for the table opened a file dialog";
                                        files->reject();
                                    }
                            });
                            strayDialogs.start();
                            QTableWidget* table = ShowFunction(editor, kFunctionLiquidSuction);
                            ASSERT_NE(table, nullptr);
                            MaterialDataPanel* panel = editor.DataPanel();
                            for (int i = first; i < end; ++i) {
                                const QString typed = kNumberTexts[i];
                                const std::string rowName = std::string("material function ")
                                    + (column == 1 ? "x" : "y") + "/" + StartName(start) + "/"
                                    + typed.toStdString();
                                SCOPED_TRACE(rowName);
                                int r = 1 + i;
                                const int countBefore = table->rowCount();
                                // A point complete after the last, for the ways that need a row more.
                                const auto appendPoint = [&] {
                                    ClickAt(panel->Button_New());
                                    const int last = table->rowCount() - 1;
                                    const double x = NumberOf(text(table, last - 1, 1)).value_or(0.0);
                                    ClickItemInSight(table, last, 1);
                                    Type(QString::number(x * 1.0001 + 1e-6, 'g', 10));
                                    Key(Qt::Key_Return);
                                    ClickItemInSight(table, last, 2);
                                    Type(QStringLiteral("1e-9"));
                                    Key(Qt::Key_Return);
                                };
                                switch (start) {
                                case Start::AfterNew:
                                    ClickAt(panel->Button_New());
                                    r = table->rowCount() - 1;
                                    if (table->currentColumn() != column)
                                        ClickItemInSight(table, r, column);
                                    break;
                                case Start::AfterDelete:
                                    appendPoint();
                                    ClickItemInSight(table, table->rowCount() - 1, column);
                                    ClickAt(panel->Button_Delete());
                                    ASSERT_EQ(table->rowCount(), countBefore) << "the point was not deleted";
                                    r = table->currentRow();
                                    if (table->currentColumn() != column)
                                        ClickItemInSight(table, r, column);
                                    break;
                                default: {
                                    const auto lower = NumberOf(text(table, r - 1, column));
                                    const auto upper = NumberOf(text(table, r + 1, column));
                                    QString first = text(table, r, column);
                                    if (lower && upper && column == 1)
                                        first = QString::number((*lower + *upper) / 2, 'g', 8);
                                    StartItem(*this, table, r, column, r == 1 ? 2 : r - 1, start, first);
                                    break;
                                }
                                }
                                if (HasFatalFailure())
                                    return;
                                const QString before = text(table, r, column);
                                std::optional<double> lower, upper;
                                if (column == 1) {
                                    lower = NumberOf(text(table, r - 1, 1));
                                    if (r + 1 < table->rowCount())
                                        upper = NumberOf(text(table, r + 1, 1));
                                }
                                const bool takes
                                    = Takes({ Rule::Number, 1e-300, 1e300 }, typed, lower, upper);
                                if (!shot && start == Start::DoubleClick) {
                                    shot = true;
                                    SaveScreenshot(editor, QStringLiteral("matrix_material_function"));
                                }
                                const int told = Told();
                                Type(typed);
                                Key(Qt::Key_Return);
                                const bool wasTold = Told() != told;
                                if (start == Start::AfterNew) {
                                    // The new point completed, or taken away again where its typed value is
                                    // refused, so that the material can be saved.
                                    const int last = table->rowCount() - 1;
                                    if (text(table, last, column).isEmpty()) {
                                        ClickItemInSight(table, last, column);
                                        ClickAt(panel->Button_Delete());
                                    } else if (text(table, last, 3 - column).isEmpty()) {
                                        ClickItemInSight(table, last, 3 - column);
                                        const double x = NumberOf(text(table, last - 1, 1)).value_or(0.0);
                                        Type(column == 2 ? QString::number(x * 1.0001 + 1e-6, 'g', 10)
                                                         : QStringLiteral("1e-9"));
                                        Key(Qt::Key_Return);
                                    }
                                }
                                rows.push_back({ rowName, r, typed, before, takes, wasTold, countBefore });
                            }
                            ClickAt(editor.Button_OK());
                        });
                });
                const auto points = storedTable();
                for (const Typed& typed : rows) {
                    QString stored;
                    if (start == Start::AfterNew) {
                        // The new point is the last one, where it was taken.
                        if (int(points.size()) > typed.countBefore && typed.row < int(points.size()))
                            stored = column == 1 ? points[size_t(typed.row)].first
                                                 : points[size_t(typed.row)].second;
                    } else if (typed.row < int(points.size())) {
                        stored = column == 1 ? points[size_t(typed.row)].first
                                             : points[size_t(typed.row)].second;
                    }
                    Check(typed.name, typed.takes, typed.before, typed.typed, typed.told, stored);
                }
            }
}

} // namespace
