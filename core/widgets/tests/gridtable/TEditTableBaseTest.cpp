// SPDX-License-Identifier: MIT
// The grid table editor on real widgets (offscreen), driven by an owner holding a small data table.
#include "TEditTableBase.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// Columns of the owner's table.
enum : int {
    cNumber = 0, // automatic row number
    cThickness = 1, // read-only number [m]
    cBuilt = 2, // date, edited with a date edit
    cName = 3, // text, edited with a line edit
};
// Given to SetColCount, so it must stay one above the highest column index; a new column also
// needs a branch in each handler set by Attach.
constexpr int Columns = 4;

// The row number is not stored: the index in Owner::rows is the data row, which is the scroll
// position plus the visible row.
struct Row {
    double thickness; // [m]
    QDate built;
    QString name;
};

// A window that records the keys and wheel turns that reach it.
class Window : public QWidget {
public:
    // Keys that neither the control nor the table accepted, in order of arrival. An empty list
    // after a key press means that the table or its control used the key.
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Alt) // QTest presses the modifier on its own first
            keys.push_back(event->key());
    }
};

// The owner: holds the rows, lends a line edit and a date edit, and records what the table reports.
struct Owner {
    std::vector<Row> rows;
    QLineEdit* nameEdit; // not owned: children of the window until lent
    QDateEdit* dateEdit;
    // A set, because a paint asks for a row once per column; cleared just before a repaint, it
    // holds exactly the data rows that the paint read.
    std::set<int> rowsAsked;
    std::vector<std::pair<int, int>> setCalls; // (col, row)
    // (col, row) with the data row, in order of report. Bench::Place empties it, so a test sees
    // just the moves made after its own setup.
    std::vector<std::pair<int, int>> selected;
    bool upperCase = false; // OnSetData corrects names to upper case

    // The handlers capture this, so the owner must stay at its address and outlive the table. The
    // row count is copied here once: later changes to rows do not reach the table, and rows the
    // table adds or removes do not change rows.
    void Attach(TEditTableBase& table)
    {
        table.SetColCount(Columns);
        table.SetRowCount(int(rows.size()));
        // The read-only flag is set before the range check, so a row the owner does not hold still
        // gets it while its data stays untouched. This happens after the New button: the table
        // then has 6 rows, the owner 5, and row 5 is asked for.
        table.OnGetData = [this](TEditTableBase&, int col, int row, bool& readOnly, QVariant& data) {
            rowsAsked.insert(row);
            readOnly = col == cNumber || col == cThickness;
            if (row < 0 || row >= int(rows.size()))
                return;
            const Row& r = rows[size_t(row)];
            if (col == cThickness)
                data = r.thickness;
            else if (col == cBuilt)
                data = r.built;
            else if (col == cName)
                data = r.name;
        };
        // Has no range check, so a row must exist in rows before its cell is edited. The value
        // comes by reference: writing the upper-case text into data before storing it is how a
        // correction gets back to the shown control, as when "brick" is typed and the edit shows
        // "BRICK".
        table.OnSetData = [this](TEditTableBase&, int col, int row, bool&, QVariant& data) {
            setCalls.emplace_back(col, row);
            Row& r = rows[size_t(row)];
            if (col == cBuilt)
                r.built = data.toDate();
            if (col == cName) {
                if (upperCase)
                    data = data.toString().toUpper();
                r.name = data.toString();
            }
        };
        // For the number and thickness columns ctrl is left as it came, so those cells get no
        // control and the arrow keys skip them. Property and signal names are left alone too,
        // which leaves that choice to the table.
        table.OnGetCtrl = [this](TEditTableBase&, int col, int, QWidget*& ctrl, QByteArray&, QByteArray&) {
            if (col == cName)
                ctrl = nameEdit;
            else if (col == cBuilt)
                ctrl = dateEdit;
        };
        table.OnSelectCell = [this](TEditTableBase&, int col, int row) { selected.emplace_back(col, row); };
    }
};

// Values follow from the index, and the tests rely on them: row 2 has thickness 0.01 * 3 = 0.03,
// the date 3 January 2020 and the name "Layer 2". Changing the pattern breaks the expected texts
// further down.
std::vector<Row> SampleRows(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({ 0.01 * (i + 1), QDate(2020, 1, 1).addDays(i), QStringLiteral("Layer %1").arg(i) });
    return rows;
}

// A shown, active window with one table and its owner. The table and the edits are heap children
// of the window, which deletes them; members are destroyed in reverse order of declaration, so the
// owner must stay declared before the window.
struct Bench {
    Owner owner; // outlives the window: closing it still reports to the owner
    Window window;
    TEditTableBase* table;
    QLineEdit* other; // somewhere else to put the focus

    explicit Bench(int rowCount, int visibleRows = 3)
    {
        owner.rows = SampleRows(rowCount);
        owner.nameEdit = new QLineEdit(&window); // children of the window
        owner.dateEdit = new QDateEdit(&window);
        // Showing a window also shows its children unless they were hidden explicitly; without
        // these two calls both edits would appear in the window's corner before any cell borrows
        // them.
        owner.nameEdit->hide();
        owner.dateEdit->hide();
        table = new TEditTableBase(&window);
        table->SetVisibleRowCount(visibleRows);
        table->SetsColumnTitles({ QStringLiteral("Nr."), QStringLiteral("Thickness\\[m]"),
            QStringLiteral("Built"), QStringLiteral("Name") });
        owner.Attach(*table);
        table->move(5, 5);
        // The size hint is read after the row and column counts are set, and the other edit and
        // the window are then placed from the same hint. Moving this above Attach would lay
        // everything out for a table that has not got its columns yet.
        table->resize(table->sizeHint());
        other = new QLineEdit(&window);
        other->move(5, table->sizeHint().height() + 10);
        window.resize(table->sizeHint().width() + 120, table->sizeHint().height() + 50);
        window.show();
        window.activateWindow();
        // Focus widgets and focus changes need an active window, so the tests wait for it here.
        // EXPECT is used because the fatal ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Makes a cell current with the view scrolled to top and the table focused.
    void Place(int col, int visibleRow, int top)
    {
        // The order matters: scrolling comes first because visibleRow counts from the top row, so
        // the data row is top + visibleRow. Focus is given before the cell is set, so that a
        // control can be lent for it.
        table->ScrollBar()->setValue(top);
        table->setFocus();
        table->SetCurrentCell(col, visibleRow);
        table->ActivateCell();
        // Cleared last, since the steps above can themselves report selections; what the logs hold
        // afterwards comes from the test's own action.
        owner.selected.clear();
        window.keys.clear();
    }

    // The middle of a shown cell, in the table's coordinates.
    QPoint CellCentre(int col, int visibleRow) const
    {
        // Works on visible rows, so the point stays the same when the table scrolls and another
        // data row moves under it. Both indexes must be within the laid out columns and rows, as
        // they are not checked.
        const TAuxiliaryData g = table->Geometry();
        return QPoint((g.colPos[size_t(col)].start + g.colPos[size_t(col)].end) / 2,
            (g.rowPos[size_t(visibleRow)].start + g.rowPos[size_t(visibleRow)].end) / 2);
    }
};

// ---- Cell texts ----------------------------------------------------------------------------------------

TEST(EditTableText, VariantsShowInGeneralFormWhateverTheLocale)
{
    // A default constructed QLocale is a copy of the current default. The default is global to the
    // process, so it has to be put back for the tests that run later.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        QVariant value;
        QString text;
    };
    // The general form keeps six significant digits: 0.1 + 0.2 is slightly above 0.3 in binary and
    // shows as 0.3. The exponent form starts when the decimal exponent reaches six, so 123456
    // stays plain and 1.0e6 becomes 1e+06. German writes a decimal comma, so the points prove that
    // the default locale is not used.
    const std::vector<Case> cases {
        { 1.5, QStringLiteral("1.5") }, { 0.1 + 0.2, QStringLiteral("0.3") },
        { 1.0e6, QStringLiteral("1e+06") }, { 123456.0, QStringLiteral("123456") },
        { -2.5e-7, QStringLiteral("-2.5e-07") }, { QVariant(2.25f), QStringLiteral("2.25") },
        { 42, QStringLiteral("42") }, { QStringLiteral("Brick"), QStringLiteral("Brick") },
        { QVariant(), QString() }, { QVariant::fromValue(QSize(2, 3)), QString() }, // no text conversion
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEditTableBase::VariantText(c.value), c.text) << c.value.typeName();
    // Reached even if a case fails, because the loop uses EXPECT, which goes on, and not ASSERT,
    // which would return with the German locale still set.
    QLocale::setDefault(before);
}

// ---- Layout --------------------------------------------------------------------------------------------

TEST(EditTableLayout, CaptionBandAndHeadingCanBeRemoved)
{
    struct Case {
        QString caption;
        int heading;
        bool band;
    };
    // An empty caption keeps the band; the single text "-" takes it away. The heading is
    // independent of that and goes with a height of 0, so the rows can start at the very top only
    // in the fourth case.
    const std::vector<Case> cases {
        { QStringLiteral("Adjustments"), 24, true },
        { QString(), 24, true },
        { QStringLiteral("-"), 24, false },
        { QStringLiteral("-"), 0, false },
        { QStringLiteral("Adjustments"), 0, true },
    };
    for (const Case& c : cases) {
        TEditTableBase table;
        table.SetCaption(c.caption);
        table.SetHeight_Heading(c.heading);
        table.SetAdditional_row(true);
        const TAuxiliaryData& g = table.Geometry();
        // lround rounds halves away from zero: a text height of 15 gives 22.5 and so a band of 23,
        // while the caption line lies at 15 / 2 = 7 by integer division.
        const int band = int(std::lround(1.5 * g.textHeight));
        SCOPED_TRACE(c.caption.toStdString() + " heading " + std::to_string(c.heading));
        EXPECT_EQ(g.headingTop, c.band ? band : 0);
        EXPECT_EQ(g.captionLineY, c.band ? g.textHeight / 2 : -1);
        // From here down the positions add up. Without a band and with a heading of 24, the rows
        // start at 24, six rows of 24 end at 168, and the additional row runs from 170 to 192. Six
        // rows and two columns of 65 are what a table has before any count is set.
        EXPECT_EQ(g.rowsTop, g.headingTop + c.heading);
        ASSERT_EQ(g.rowPos.size(), 6u);
        EXPECT_EQ(g.rowsBottom, g.rowsTop + 6 * 24);
        EXPECT_EQ(g.addRowTop, g.rowsBottom + 2);
        EXPECT_EQ(g.addRowBottom, g.addRowTop + 22);
        EXPECT_EQ(g.totalWidth, 2 * 65);
    }
}

TEST(EditTableLayout, SizeEventsAndButtonsPlaceTheParts)
{
    TEditTableBase table;
    table.SetColCount(3);
    EXPECT_EQ(table.Geometry().totalWidth, 3 * 65);
    // The handlers replace the default sizes: widths of 40, 50 and 60 put column 2 at 90 and make
    // the total 150, and row 1 becomes 30 high between rows of 20.
    table.OnGetColWidth = [](TEditTableBase&, int index, int& width) { width = 40 + 10 * index; };
    table.OnGetRowHeight = [](TEditTableBase&, int index, int& height) { height = index == 1 ? 30 : 20; };
    TEditTableButtonProperties buttons = table.TableButtons();
    buttons.VisibleButtons = tbDelete | tbNew;
    table.SetTableButtons(buttons);
    // Asks for the layout again now that the size handlers are in place, so the geometry read next
    // is built from their sizes.
    table.Relayout();
    const TAuxiliaryData& g = table.Geometry();
    ASSERT_EQ(g.colPos.size(), 3u);
    EXPECT_EQ(g.colPos[2].start, 40 + 50);
    EXPECT_EQ(g.totalWidth, 40 + 50 + 60);
    EXPECT_EQ(g.rowPos[1].end - g.rowPos[1].start, 30);
    // Shown buttons stack from Top; the others are hidden.
    EXPECT_FALSE(table.Button(tbCopy)->isVisibleTo(&table));
    // The table itself is never shown in this test, so isVisible would be false for every button;
    // isVisibleTo tells whether a button would show together with the table.
    EXPECT_FALSE(table.Button(tbInsert)->isVisibleTo(&table));
    // With a total width of 150 the buttons stand at x = 165. Delete is at y = 10 and New at 10 +
    // 23 + 10 = 43: the hidden Copy and Insert leave no gap in the stack.
    EXPECT_EQ(table.Button(tbDelete)->geometry(), QRect(g.totalWidth + 15, 10, 65, 23));
    EXPECT_EQ(table.Button(tbNew)->geometry(), QRect(g.totalWidth + 15, 10 + 23 + 10, 65, 23));
    EXPECT_EQ(table.Button(tbNew)->text(), QStringLiteral("New"));
}

TEST(EditTablePaint, ReadOnlyAndOtherRowsTakeTheReadOnlyColour)
{
    // A colour of its own, so that a greyed cell cannot be mistaken for one painted in a palette
    // colour.
    const QColor yellow(255, 255, 200);
    struct Case {
        const char* name;
        bool allEditable;
        int col, visibleRow;
        bool greyed;
    };
    // With all editable cells coloured as such, only the read-only flag greys a cell. Otherwise
    // editable cells outside the current row are greyed too; the current row of the new table is
    // row 0, which is why the last case probes there.
    const std::vector<Case> cases {
        { "editable cell, all editable", true, cName, 1, false },
        { "read-only cell", true, cThickness, 1, true },
        { "automatic number", true, cNumber, 1, true },
        { "editable cell of another row", false, cName, 1, true },
        { "editable cell of the current row", false, cBuilt, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner;
        owner.rows = SampleRows(3);
        TEditTableBase table;
        owner.Attach(table);
        // This owner has no edits and its two pointers are never set, so the handler that would
        // hand them out has to go before the table can ask for a control.
        table.OnGetCtrl = nullptr;
        table.ReadOnlyColor = yellow;
        table.SetColorAllEditable(c.allEditable);
        table.resize(table.sizeHint());
        const TAuxiliaryData g = table.Geometry();
        const QImage image = table.grab().toImage();
        // Two pixels in from the left and three up from the bottom: a corner of the cell where the
        // background shows, clear of the edges.
        const QPoint probe(g.colPos[size_t(c.col)].start + 2, g.rowPos[size_t(c.visibleRow)].end - 3);
        EXPECT_EQ(image.pixelColor(probe), c.greyed ? yellow : table.palette().color(QPalette::Base));
    }
}

// ---- Scrolling -----------------------------------------------------------------------------------------

TEST(EditTableScroll, RangeFollowsRowsAndEventsGetDataRows)
{
    Bench bench(10);
    QScrollBar* bar = bench.table->ScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->minimum(), 0);
    // Ten rows with three shown leave 10 - 3 = 7 as the last top row; a page is the number of rows
    // shown.
    EXPECT_EQ(bar->maximum(), 7);
    EXPECT_EQ(bar->pageStep(), 3);

    bar->setValue(5);
    EXPECT_EQ(bench.table->TopRow(), 5);
    // Scrolling may already have asked for data, so the record is emptied first. The grab then
    // paints at once, and with top row 5 it must read the three shown rows and no others.
    bench.owner.rowsAsked.clear();
    bench.table->grab();
    EXPECT_EQ(bench.owner.rowsAsked, (std::set<int> { 5, 6, 7 }));

    // The re-focused table lends the control for the data row.
    int lentRow = -1;
    bench.table->OnGetCtrl = [&](TEditTableBase&, int, int row, QWidget*& ctrl, QByteArray&, QByteArray&) {
        lentRow = row;
        ctrl = bench.owner.nameEdit;
    };
    bench.table->SetCurrentCell(cName, 1);
    // The handler gets the data row, not the visible one: top row 5 plus visible row 1.
    EXPECT_EQ(lentRow, 6);
    EXPECT_EQ(bench.owner.nameEdit->text(), QStringLiteral("Layer 6"));

    // Fewer rows than shown: no scroll bar, the current row clipped.
    bench.table->SetRowCount(2);
    EXPECT_FALSE(bar->isVisible());
    // Two rows fit into a view of three, so the top row goes back from 5 to 0; visible row 1 is
    // then the last row and can stay current.
    EXPECT_EQ(bench.table->TopRow(), 0);
    EXPECT_EQ(bench.table->CurrentRow(), 1);
}

TEST(EditTableScroll, WheelMovesRowsAndHandsOverAtTheEnds)
{
    Bench bench(5);
    // Rows here are visible rows and top is the scroll position. With five rows and three shown,
    // top runs from 0 to 2.
    struct Case {
        const char* name;
        int row, top;
        int delta; // positive: away from the user
        bool overControl, alt;
        int expectRow, expectTop;
        bool toParent;
    };
    // A turn moves the current row until it meets the edge of the view, and then moves the view
    // under it. From row 2 with top 0 a turn down keeps row 2 and makes top 1, so the data row
    // goes from 2 to 3. At either end of the data nothing moves and the turn is left to the
    // parent.
    const std::vector<Case> cases {
        { "down within the view", 0, 0, -120, false, false, 1, 0, false },
        { "down past the view scrolls", 2, 0, -120, false, false, 2, 1, false },
        { "up past the view scrolls", 0, 2, 120, false, false, 0, 1, false },
        { "up at the start goes to the parent", 0, 0, 120, false, false, 0, 0, true },
        { "down at the end goes to the parent", 2, 2, -120, false, false, 2, 2, true },
        { "over the control with Alt", 0, 0, -120, true, true, 1, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench.Place(cName, c.row, c.top);
        QWidget* target = c.overControl ? bench.table->ActiveControl() : static_cast<QWidget*>(bench.table);
        ASSERT_NE(target, nullptr);
        const QPointF at(5, 5);
        // An angle delta of 120 is one notch of a usual mouse wheel, which is to move by one row.
        // The event carries the position both in the target's coordinates and on the screen.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton,
            c.alt ? Qt::AltModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        EXPECT_EQ(bench.table->CurrentRow(), c.expectRow);
        EXPECT_EQ(bench.table->TopRow(), c.expectTop);
        // Left unaccepted, a wheel turn from the window system travels on to the parent.
        EXPECT_EQ(wheel.isAccepted(), !c.toParent);
    }

    // Without Alt the control turns its own value.
    bench.Place(cBuilt, 0, 0);
    const QDate before = bench.owner.dateEdit->date();
    // The wheel steps the current section of a date edit, so the day is chosen to get a small,
    // certain change. The changed date must also arrive in the owner's row, as any other edit
    // does.
    bench.owner.dateEdit->setCurrentSection(QDateTimeEdit::DaySection);
    const QPointF at(5, 5);
    QWheelEvent wheel(at, bench.owner.dateEdit->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bench.owner.dateEdit, &wheel);
    EXPECT_EQ(bench.table->CurrentRow(), 0);
    EXPECT_NE(bench.owner.dateEdit->date(), before);
    EXPECT_EQ(bench.owner.rows[0].built, bench.owner.dateEdit->date());
}

// ---- Navigation ----------------------------------------------------------------------------------------

enum class Caret { Start, Middle, End };

// One key press from a known cell. There are three outcomes: the cell changes, the key reaches the
// window (toParent), or neither, in which case the edit itself used the key.
struct NavCase {
    const char* name;
    int col, row, top;
    int key;
    bool onTable; // the key is pressed on the table itself, else on the cell's control
    bool alt;
    // Applied only when the cell's control is a line edit; for the date edit the value is ignored.
    Caret caret;
    int expectCol, expectRow, expectTop;
    bool toParent;
};

// Needs no members: it only carries the parameter, and each case builds its own Bench, so no state
// passes from one key to the next.
class EditTableNavigation : public testing::TestWithParam<NavCase> { };

// Five rows, three visible (scroll 0..2); columns: number and thickness read-only, date, name (last).
TEST_P(EditTableNavigation, MovesOrHandsTheKeyOn)
{
    const NavCase& c = GetParam();
    Bench bench(5);
    bench.Place(c.col, c.row, c.top);
    // A scroll bar clamps its value to its range, so a case with a top outside 0..2 would silently
    // start elsewhere; this stops it.
    ASSERT_EQ(bench.table->TopRow(), c.top);
    // An arrow key on selected text first drops the selection in a line edit, which would blur
    // what the key did, so the selection goes before the caret is placed. The middle is position
    // 2, which lies inside texts such as "Layer 0" with their 7 characters.
    if (auto* edit = qobject_cast<QLineEdit*>(bench.table->ActiveControl())) {
        edit->deselect();
        edit->setCursorPosition(c.caret == Caret::Start ? 0
                : c.caret == Caret::End                 ? int(edit->text().size())
                                                        : 2);
    }
    QWidget* target = c.onTable ? static_cast<QWidget*>(bench.table) : bench.table->ActiveControl();
    ASSERT_NE(target, nullptr);
    const int caretBefore = bench.owner.nameEdit->cursorPosition();
    QTest::keyClick(target, Qt::Key(c.key), c.alt ? Qt::AltModifier : Qt::NoModifier);

    EXPECT_EQ(bench.table->CurrentCol(), c.expectCol);
    EXPECT_EQ(bench.table->CurrentRow(), c.expectRow);
    EXPECT_EQ(bench.table->TopRow(), c.expectTop);
    // Compares the whole list, so a key that reached the window twice fails as well as one that
    // did not arrive.
    EXPECT_EQ(bench.window.keys, c.toParent ? std::vector<int> { c.key } : std::vector<int> {});
    const bool moved = c.expectCol != c.col || c.expectRow != c.row || c.expectTop != c.top;
    if (moved) {
        // A step that changes column and scrolls at once is still one move with one report. The
        // report holds the data row: from visible row 2 with top 0 to row 2 with top 1 gives data
        // row 3, and the lent control must show that row's value. ASSERT guards the index below.
        ASSERT_EQ(bench.owner.selected.size(), 1u);
        EXPECT_EQ(bench.owner.selected[0], std::make_pair(c.expectCol, c.expectTop + c.expectRow));
        ASSERT_NE(bench.table->ActiveControl(), nullptr);
        const int dataRow = c.expectTop + c.expectRow;
        if (c.expectCol == cName)
            EXPECT_EQ(bench.owner.nameEdit->text(), bench.owner.rows[size_t(dataRow)].name);
        else
            EXPECT_EQ(bench.owner.dateEdit->date(), bench.owner.rows[size_t(dataRow)].built);
    } else {
        EXPECT_TRUE(bench.owner.selected.empty());
    }
    // The third outcome: nothing moved and nothing was handed on, so the caret must have moved
    // inside the edit.
    if (!moved && !c.toParent && !c.onTable && c.col == cName) {
        EXPECT_NE(bench.owner.nameEdit->cursorPosition(), caretBefore); // the edit used the key
    }
}

// A plain arrow leaves the name edit only with the caret at the matching end of the text; Alt
// moves from a control whatever it holds, which the date cases use. Stepping by Right from row 1
// with top 0 scrolls instead of entering the last visible row: row 1 with top 1 is data row 2.
// Page keys first go to the edge of the view, then scroll by three within 0..2, so top 2 becomes 0
// and not -1.
const NavCase NavCases[] = {
    // Right in the name edit (last column).
    { "RightAtEndWrapsSkippingReadOnly", cName, 0, 0, Qt::Key_Right, false, false, Caret::End, cBuilt, 1, 0,
        false },
    { "RightIntoLastVisibleRowScrolls", cName, 1, 0, Qt::Key_Right, false, false, Caret::End, cBuilt, 1, 1,
        false },
    { "RightFromLastVisibleRowScrolls", cName, 2, 0, Qt::Key_Right, false, false, Caret::End, cBuilt, 2, 1,
        false },
    { "RightAtLastCellGoesToParent", cName, 2, 2, Qt::Key_Right, false, false, Caret::End, cName, 2, 2,
        true },
    { "RightInsideTextStaysInEdit", cName, 0, 0, Qt::Key_Right, false, false, Caret::Middle, cName, 0, 0,
        false },
    // Left.
    { "LeftAtStartGoesToDate", cName, 0, 0, Qt::Key_Left, false, false, Caret::Start, cBuilt, 0, 0, false },
    { "AltLeftInFirstCellGoesToParent", cBuilt, 0, 0, Qt::Key_Left, false, true, Caret::Start, cBuilt, 0, 0,
        true },
    { "AltLeftWrapsIntoFirstRowScrollsUp", cBuilt, 1, 1, Qt::Key_Left, false, true, Caret::Start, cName, 1, 0,
        false },
    { "LeftNeverLeavesFirstVisibleRow", cBuilt, 0, 2, Qt::Key_Left, false, true, Caret::Start, cBuilt, 0, 2,
        true },
    // Up and Down.
    { "UpAtStartScrolls", cName, 0, 1, Qt::Key_Up, false, false, Caret::Start, cName, 0, 0, false },
    { "UpAtTopGoesToParent", cName, 0, 0, Qt::Key_Up, false, false, Caret::Start, cName, 0, 0, true },
    { "DownAtEndMovesRow", cName, 0, 0, Qt::Key_Down, false, false, Caret::End, cName, 1, 0, false },
    { "AltDownAtBottomGoesToParent", cBuilt, 2, 2, Qt::Key_Down, false, true, Caret::Start, cBuilt, 2, 2,
        true },
    { "DownOnTableScrolls", cName, 2, 1, Qt::Key_Down, true, false, Caret::Middle, cName, 2, 2, false },
    // Page keys on the table.
    { "PageUpToFirstVisibleRow", cName, 2, 2, Qt::Key_PageUp, true, false, Caret::Middle, cName, 0, 2,
        false },
    { "PageUpScrollsNotBelowZero", cName, 0, 2, Qt::Key_PageUp, true, false, Caret::Middle, cName, 0, 0,
        false },
    { "PageUpAtTopGoesToParent", cName, 0, 0, Qt::Key_PageUp, true, false, Caret::Middle, cName, 0, 0, true },
    { "PageDownToLastVisibleRow", cName, 0, 0, Qt::Key_PageDown, true, false, Caret::Middle, cName, 2, 0,
        false },
    { "PageDownScrollsNotBeyondEnd", cName, 2, 0, Qt::Key_PageDown, true, false, Caret::Middle, cName, 2, 2,
        false },
    { "PageDownAtEndGoesToParent", cName, 2, 2, Qt::Key_PageDown, true, false, Caret::Middle, cName, 2, 2,
        true },
    { "AltPageDownInControl", cBuilt, 0, 0, Qt::Key_PageDown, false, true, Caret::Start, cBuilt, 2, 0,
        false },
};

// The case name becomes part of the test's name, so each must be unique and made of letters and
// digits only, without spaces.
INSTANTIATE_TEST_SUITE_P(Keys, EditTableNavigation, testing::ValuesIn(NavCases),
    [](const testing::TestParamInfo<NavCase>& info) { return std::string(info.param.name); });

TEST(EditTableKeys, OwnerSeesKeysFirstAndMayConsumeThem)
{
    Bench bench(3);
    bench.Place(cName, 0, 0);
    std::vector<std::pair<int, int>> seen; // (key, data row)
    // The key comes by reference: setting it to 0 consumes it, so neither the edit nor the table
    // acts on it. Alt+Down is left unchanged and therefore still moves the row.
    bench.table->OnKeyDown = [&](TEditTableBase&, int, int row, int& key, Qt::KeyboardModifiers) {
        seen.emplace_back(key, row);
        if (key == Qt::Key_X)
            key = 0;
    };
    QTest::keyClick(bench.owner.nameEdit, Qt::Key_X);
    QTest::keyClick(bench.owner.nameEdit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(bench.owner.rows[0].name, QStringLiteral("Layer 0")); // X never reached the edit
    // At least two, because QTest presses Alt as a key of its own before Down and the handler may
    // see that too; hence the look at the first and last entries rather than at fixed positions.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), std::make_pair(int(Qt::Key_X), 0));
    EXPECT_EQ(seen.back(), std::make_pair(int(Qt::Key_Down), 0));
    EXPECT_EQ(bench.table->CurrentRow(), 1);
}

TEST(EditTableKeys, TabAndShiftTabLeaveTheTable)
{
    for (const bool back : { false, true }) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        // A new bench for each direction, since the first pass ends with the focus outside the
        // table.
        Bench bench(3);
        bench.Place(cName, 1, 0);
        ASSERT_TRUE(bench.owner.nameEdit->hasFocus());
        if (back)
            QTest::keyClick(bench.owner.nameEdit, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(bench.owner.nameEdit, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // The lent control is a child of the table, so focus on it would still be inside; both the
        // table and its descendants have to be ruled out.
        EXPECT_TRUE(focused != bench.table && !bench.table->isAncestorOf(focused));
        EXPECT_EQ(bench.table->ActiveControl(), nullptr);
    }
}

// ---- Writing back --------------------------------------------------------------------------------------

TEST(EditTableWriteBack, EditsReachTheOwnerAndCorrectionsShow)
{
    Bench bench(3);
    bench.owner.upperCase = true;
    bench.Place(cName, 1, 0);
    QLineEdit* edit = bench.owner.nameEdit;
    ASSERT_EQ(bench.table->ActiveControl(), edit);
    EXPECT_EQ(edit->text(), QStringLiteral("Layer 1"));
    EXPECT_TRUE(bench.owner.setCalls.empty()); // loading is no edit

    edit->selectAll();
    // Typed one character at a time, and written back without Enter. Each letter is corrected as
    // it arrives, so the edit must stay usable between corrections for the letters to end up in
    // order.
    QTest::keyClicks(edit, QStringLiteral("brick"));
    EXPECT_EQ(bench.owner.rows[1].name, QStringLiteral("BRICK"));
    EXPECT_EQ(edit->text(), QStringLiteral("BRICK"));
    EXPECT_EQ(bench.owner.setCalls.back(), std::make_pair(int(cName), 1));

    // A date reaches the owner as a date.
    QTest::keyClick(edit, Qt::Key_Left, Qt::AltModifier);
    ASSERT_EQ(bench.table->ActiveControl(), bench.owner.dateEdit);
    // Setting the date from code emits the edit's change signal just as typing does, so the table
    // writes it back. OnSetData reads it with toDate, without a detour through the shown text.
    bench.owner.dateEdit->setDate(QDate(1999, 12, 31));
    EXPECT_EQ(bench.owner.rows[1].built, QDate(1999, 12, 31));
    EXPECT_EQ(bench.owner.setCalls.back(), std::make_pair(int(cBuilt), 1));

    // A named property and change signal.
    bench.table->OnGetCtrl
        = [&](TEditTableBase&, int, int, QWidget*& ctrl, QByteArray& property, QByteArray& signal) {
              ctrl = edit;
              property = "text";
              // A line edit emits this on Return or when it loses the focus, not while its text
              // changes, so the owner is to hear nothing until then.
              signal = "editingFinished";
          };
    bench.table->SetCurrentCell(cName, 2);
    // Counted after the cell change, so that calls made on the way to row 2 do not matter.
    const size_t calls = bench.owner.setCalls.size();
    edit->setText(QStringLiteral("stone"));
    EXPECT_EQ(bench.owner.setCalls.size(), calls); // not the signal asked for
    QTest::keyClick(edit, Qt::Key_Return);
    // The owner still corrects to upper case here, whichever signal brought the value.
    EXPECT_EQ(bench.owner.rows[2].name, QStringLiteral("STONE"));
}

TEST(EditTableWriteBack, ReadOnlyCellStylesItsControlAndClickSelects)
{
    Bench bench(3);
    auto* roEdit = new QLineEdit(&bench.window);
    // Unlike the owner's own handler this one lends an edit for the read-only column too, which is
    // how a read-only cell comes to have a control whose style can be checked.
    bench.table->OnGetCtrl = [&](TEditTableBase&, int col, int, QWidget*& ctrl, QByteArray&, QByteArray&) {
        ctrl = col == cThickness ? roEdit : bench.owner.nameEdit;
    };
    std::vector<std::tuple<int, int>> presses;
    bench.table->OnMouseDown
        = [&](TEditTableBase&, int col, int row, int, int) { presses.emplace_back(col, row); };
    bench.Place(cName, 0, 0);

    const TAuxiliaryData g = bench.table->Geometry();
    const QPoint inCell((g.colPos[cThickness].start + g.colPos[cThickness].end) / 2,
        (g.rowPos[2].start + g.rowPos[2].end) / 2);
    QTest::mouseClick(bench.table, Qt::LeftButton, Qt::NoModifier, inCell);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], std::make_tuple(int(cThickness), 2));
    // The click goes from (cName, 0) to (cThickness, 2), so both coordinates change and each
    // change is reported; Place emptied the record before.
    EXPECT_EQ(bench.owner.selected.size(), 2u); // row, then column
    ASSERT_EQ(bench.table->ActiveControl(), roEdit);
    // Lending makes the control a child of the table, so its geometry below is in the table's
    // coordinates and can be compared with the cell's.
    EXPECT_EQ(roEdit->parentWidget(), bench.table);
    EXPECT_EQ(roEdit->text(), QStringLiteral("0.03"));
    // The read-only flag that OnGetData gives for the cell is carried over to the edit, which also
    // loses its frame and takes the read-only background. No ReadOnlyColor is set here, so that is
    // the palette's button colour.
    EXPECT_TRUE(roEdit->isReadOnly());
    EXPECT_FALSE(roEdit->hasFrame());
    EXPECT_EQ(roEdit->palette().color(QPalette::Base), bench.table->palette().color(QPalette::Button));
    // Asks only for an overlap, which leaves the exact fit of the edit in its cell open.
    EXPECT_TRUE(roEdit->geometry().intersects(QRect(g.colPos[cThickness].start, g.rowPos[2].start,
        g.colPos[cThickness].end - g.colPos[cThickness].start, g.rowPos[2].end - g.rowPos[2].start)));

    // The name edit in an editable cell: framed, writable, its text selected by the click.
    const QPoint nameCell = bench.CellCentre(cName, 1);
    QTest::mouseClick(bench.table, Qt::LeftButton, Qt::NoModifier, nameCell);
    ASSERT_EQ(bench.table->ActiveControl(), bench.owner.nameEdit);
    EXPECT_FALSE(bench.owner.nameEdit->isReadOnly());
    EXPECT_TRUE(bench.owner.nameEdit->hasFrame());
    EXPECT_EQ(bench.owner.nameEdit->selectedText(), QStringLiteral("Layer 1"));
    EXPECT_FALSE(roEdit->isVisible());
}

// A click into the shown control of a cell typed into and left with Enter, as into a cell clicked the first
// time, selects its text: the next text typed replaces the cell's value instead of adding to it. A further
// click places the caret.
TEST(EditTableWriteBack, ClickIntoTheShownControlAgainReplacesTheValue)
{
    Bench bench(3);
    // The number column lends no control, so the name edit is not yet on show and the click that
    // follows is a first click into its cell.
    bench.Place(cNumber, 0, 0);
    const QPoint nameCell = bench.CellCentre(cName, 1);
    QTest::mouseClick(bench.table, Qt::LeftButton, Qt::NoModifier, nameCell);
    QLineEdit* edit = bench.owner.nameEdit;
    ASSERT_EQ(bench.table->ActiveControl(), edit);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, QStringLiteral("brick"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(bench.owner.rows[1].name, QStringLiteral("brick"));
    // The same cell clicked where the user sees it: on the control that stands over it.
    const QPoint onEdit = edit->mapFrom(bench.table, nameCell);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, onEdit);
    // Runs the event loop for a moment, so that anything queued by the click is done before the
    // typing starts.
    QTest::qWait(20);
    QTest::keyClicks(edit, QStringLiteral("stone"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Had the click only placed the caret, the new text would have been added to "brick" instead
    // of replacing it.
    EXPECT_EQ(bench.owner.rows[1].name, QStringLiteral("stone"));
    // Typed into and clicked twice: the second click places the caret.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, onEdit);
    QTest::qWait(20);
    // Three pixels from the right edge lies beyond the short text, so the caret lands at its end
    // and the "s" typed next turns "stone" into "stones".
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 3, edit->height() / 2));
    QTest::qWait(20);
    EXPECT_FALSE(edit->hasSelectedText());
    QTest::keyClicks(edit, QStringLiteral("s"));
    EXPECT_EQ(bench.owner.rows[1].name, QStringLiteral("stones"));
}

// Escape in the shown control gives the cell back the value it had when the control was placed; Escape with
// nothing to give back goes on to the window.
TEST(EditTableWriteBack, EscapeGivesTheCellItsValueBack)
{
    Bench bench(3);
    bench.Place(cNumber, 0, 0);
    const QPoint nameCell = bench.CellCentre(cName, 1);
    QTest::mouseClick(bench.table, Qt::LeftButton, Qt::NoModifier, nameCell);
    QLineEdit* edit = bench.owner.nameEdit;
    ASSERT_EQ(QApplication::focusWidget(), edit);
    const QString before = bench.owner.rows[1].name;
    QTest::keyClicks(edit, QStringLiteral("brick"));
    // The typed text is already in the owner's row at this point, so Escape has to write the old
    // value back and not just reset the edit.
    EXPECT_EQ(bench.owner.rows[1].name, QStringLiteral("brick"));
    bench.window.keys.clear();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(bench.owner.rows[1].name, before);
    EXPECT_EQ(edit->text(), before);
    EXPECT_TRUE(bench.window.keys.empty());
    // The value is now the one the control was placed with, so this second press has nothing to
    // undo and must reach the window exactly once.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(bench.window.keys, std::vector<int> { Qt::Key_Escape });
}

TEST(EditTableWriteBack, ReadOnlyTableLendsNothingAndTakesNoFocus)
{
    Bench bench(3);
    bench.Place(cName, 0, 0);
    ASSERT_NE(bench.table->ActiveControl(), nullptr);
    // Takes back a control that is already lent, besides refusing new ones.
    bench.table->SetReadOnly(true);
    EXPECT_EQ(bench.table->ActiveControl(), nullptr);
    EXPECT_EQ(bench.table->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(bench.table, Qt::LeftButton, Qt::NoModifier, bench.CellCentre(cName, 2));
    // A click still selects a row in a read-only table, though it brings neither focus nor a
    // control.
    EXPECT_EQ(bench.table->CurrentRow(), 2);
    EXPECT_EQ(bench.table->ActiveControl(), nullptr);
    EXPECT_TRUE(bench.owner.setCalls.empty());
}

// ---- Buttons -------------------------------------------------------------------------------------------

TEST(EditTableButtons, OwnerDoesTheDataWorkAndMayReject)
{
    struct Case {
        const char* name;
        TTableButton button;
        bool reject;
        int expectRows;
    };
    // The table changes its own count for New, Insert and Delete unless the handler rejects; Copy
    // leaves the count at 5. The handler here touches no data, so the owner keeps five rows
    // throughout.
    const std::vector<Case> cases {
        { "new", tbNew, false, 6 },
        { "new rejected", tbNew, true, 5 },
        { "insert", tbInsert, false, 6 },
        { "insert rejected", tbInsert, true, 5 },
        { "delete", tbDelete, false, 4 },
        { "delete rejected", tbDelete, true, 5 },
        { "copy", tbCopy, false, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench(5);
        // Visible row 1 with top 1 is data row 2, the row that the handler must be given.
        bench.Place(cName, 1, 1);
        QPushButton* sender = nullptr;
        int eventRow = -1;
        // One handler serves all four buttons, as their events have the same form; the button
        // passed in shows which one was pressed.
        auto handler = [&](QPushButton& button, int, int row, bool& reject) {
            sender = &button;
            eventRow = row;
            reject = c.reject;
        };
        bench.table->OnBtnNewClick = handler;
        bench.table->OnBtnInsertClick = handler;
        bench.table->OnBtnDeleteClick = handler;
        bench.table->OnBtnCopyClick = handler;
        QTest::mouseClick(bench.table->Button(c.button), Qt::LeftButton);
        EXPECT_EQ(sender, bench.table->Button(c.button));
        EXPECT_EQ(eventRow, 2);
        EXPECT_EQ(bench.table->RowCount(), c.expectRows);
        if (c.button == tbNew && !c.reject) {
            // The new row, the last, is current.
            EXPECT_EQ(bench.table->TopRow() + bench.table->CurrentRow(), 5);
            // The column is kept when the new row becomes current. With six rows the last has
            // index 5, one the owner does not hold, and its OnGetData leaves the data untouched
            // for it.
            EXPECT_EQ(bench.owner.selected.back(), std::make_pair(int(cName), 5));
        }
    }
}

TEST(EditTableButtons, StatesFollowRowsOrTheOwner)
{
    Bench bench(1);
    QPushButton* remove = bench.table->Button(tbDelete);
    EXPECT_TRUE(remove->isEnabled());
    // No delete handler is set, and the row still goes from the table's count. With no rows left
    // there is nothing to delete, while New stays possible.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(bench.table->RowCount(), 0);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(bench.table->Button(tbNew)->isEnabled());
    EXPECT_EQ(bench.table->ActiveControl(), nullptr); // no rows, no control

    // The owner's set replaces the states that follow from the row count: Delete is enabled with
    // no rows and New is not. The states are asked for again by the UpdateButtonStates call after
    // it.
    bench.table->OnToggleButtons = [](TEditTableBase&, TTableButtons& enabled) { enabled = tbDelete; };
    bench.table->UpdateButtonStates();
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(bench.table->Button(tbNew)->isEnabled());

    // Copy does nothing without the owner's handler.
    bench.table->OnToggleButtons = nullptr;
    bench.table->SetRowCount(1);
    bench.owner.rows = SampleRows(1);
    QTest::mouseClick(bench.table->Button(tbCopy), Qt::LeftButton);
    EXPECT_EQ(bench.table->RowCount(), 1);
}

// ---- Lent controls -------------------------------------------------------------------------------------

TEST(EditTableLending, ControlLentToTwoTablesReportsOnlyToTheLast)
{
    Bench bench(3);
    auto* second = new TEditTableBase(&bench.window);
    // Declared after the bench and so destroyed before it. The second table's handlers point to
    // this owner, which is why that table is deleted within the test and not left to the window.
    Owner secondOwner;
    secondOwner.rows = SampleRows(2);
    secondOwner.nameEdit = bench.owner.nameEdit; // the same edit
    secondOwner.dateEdit = bench.owner.dateEdit;
    secondOwner.Attach(*second);
    second->move(5, bench.table->sizeHint().height() + 40);
    second->resize(second->sizeHint());
    second->show();

    bench.Place(cName, 0, 0);
    QLineEdit* edit = bench.owner.nameEdit;
    ASSERT_EQ(edit->parentWidget(), bench.table);

    // The second table needs the focus before its cell is set, so that it borrows the edit.
    // Borrowing takes the edit from the first table, which must then have no active control.
    second->setFocus();
    second->SetCurrentCell(cName, 1);
    ASSERT_EQ(second->ActiveControl(), edit);
    EXPECT_EQ(edit->parentWidget(), second);
    EXPECT_EQ(bench.table->ActiveControl(), nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Layer 1"));

    // Puts the caret at the end and drops any selection, so the "x" is added to the text. One
    // character gives one report, and it must go to the second owner alone.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(secondOwner.rows[1].name, QStringLiteral("Layer 1x"));
    EXPECT_TRUE(bench.owner.setCalls.empty());
    EXPECT_EQ(secondOwner.setCalls.size(), 1u);
    // Keys reach the second table only: one move, not two.
    QTest::keyClick(edit, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(second->CurrentRow(), 0);
    EXPECT_TRUE(bench.owner.selected.empty());

    // Leaving the table hides the control; destroying it gives the control back.
    bench.other->setFocus();
    EXPECT_EQ(second->ActiveControl(), nullptr);
    // A QPointer turns null when its object is deleted. A child dies with its parent, so the edit
    // survives the delete only if the table gives it back first; its parent is then the window,
    // where it began, and not the first table, which held it in between.
    QPointer<QLineEdit> guard(edit);
    delete second;
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(edit->parentWidget(), &bench.window);
}

// ---- Picture -------------------------------------------------------------------------------------------

TEST(EditTablePicture, ScreenshotOfHeadingControlsAndButtons)
{
    Bench bench(8, 4);
    TEditTableBase& table = *bench.table;
    table.SetCaption(QStringLiteral("Layers"));
    table.SetHeight_Heading(36);
    table.SetAdditional_row(true);
    TEditTableButtonProperties buttons = table.TableButtons();
    buttons.VisibleButtons = tbCopy | tbDelete | tbInsert | tbNew;
    table.SetTableButtons(buttons);
    // The number column gets 48 and the three others 95 each, so the columns take 48 + 3 * 95 =
    // 333 pixels.
    table.OnGetColWidth = [](TEditTableBase&, int index, int& width) { width = index == 0 ? 48 : 95; };
    table.OnGetTextAlign = [](TEditTableBase&, int col, int, int& align) {
        if (col == cThickness)
            align = taRight;
    };
    // Repeated after the caption, heading, buttons and widths have changed; the size set by the
    // bench was for the plain table.
    table.resize(table.sizeHint());
    bench.other->move(5, table.geometry().bottom() + 10);
    bench.window.resize(table.sizeHint() + QSize(10, 50));
    bench.Place(cBuilt, 1, 0);
    ASSERT_EQ(table.ActiveControl(), bench.owner.dateEdit);
    table.SetCurrentCell(cName, 2);
    ASSERT_EQ(table.ActiveControl(), bench.owner.nameEdit);
    // A second, fixed date edit over row 1 for the picture: the table lends one control at a time.
    bench.owner.dateEdit->setParent(&table);
    const TAuxiliaryData g = table.Geometry();
    bench.owner.dateEdit->setDate(bench.owner.rows[1].built);
    bench.owner.dateEdit->setGeometry(g.colPos[cBuilt].start, g.rowPos[1].start + 1,
        g.colPos[cBuilt].end - g.colPos[cBuilt].start + 1, g.rowPos[1].end - g.rowPos[1].start);
    // Changing a widget's parent hides it, so it has to be shown again after setParent.
    bench.owner.dateEdit->show();
    table.update();
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();

    const QPixmap shot = bench.window.grab();
    // Placed beside the test program, whatever the working directory is; each run writes to the
    // same name.
    const QString file
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("grid_table_editor.png"));
    ASSERT_TRUE(shot.save(file, "PNG")) << file.toStdString();
    EXPECT_FALSE(shot.isNull());
}

} // namespace
