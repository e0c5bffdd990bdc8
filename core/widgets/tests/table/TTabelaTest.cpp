// SPDX-License-Identifier: MIT
// The table control on real widgets (offscreen), driven by an owner holding a list of layer-like records.
#include "TTabela.h"

#include "../KeyTyping.h"
#include "../PointerClicks.h"
#include "DayNumbers.h"
#include "MessageHost.h"
#include "TLS_Typ.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// Field indexes of a layer record.
enum : int {
    fName = 0, // text of 20 characters
    fThickness = 1, // number text of 10 characters [m]
    fMaterial = 2, // 16-bit index into the material names
    fBuilt = 3, // date-time
    fNote = 4, // text of 8 characters (free-text list)
};

// Table columns of the demo owner.
enum : int {
    cName = 1,
    cThickness = 2,
    cMaterial = 3,
    cBuilt = 4,
    cSwatch = 5, // no value: the owner paints a colour swatch
};

const QColor SwatchColour(200, 40, 40);

std::unique_ptr<TLS_Typ> MakeLayer(const QString& name, const QString& thickness, int material, double built)
{
    auto layer = std::make_unique<TLS_Typ>(QStringLiteral("Layer"));
    layer->AddTypedField(lkText, 20, false, QStringLiteral("Name"));
    layer->AddTypedField(lkText, 10, false, QStringLiteral("Thickness"));
    layer->AddTypedField(lkSmallInt, 2, false, QStringLiteral("Material"));
    layer->AddTypedField(lkDateTime, 8, false, QStringLiteral("Built"));
    layer->AddTypedField(lkText, 8, false, QStringLiteral("Note"));
    layer->SetString(fName, name);
    layer->SetString(fThickness, thickness);
    layer->SetSmallInt(fMaterial, int16_t(material));
    layer->SetDouble(fBuilt, built);
    return layer;
}

class LayerList : public TLista_Typ {
public:
    LayerList()
        : TLista_Typ(QStringLiteral("Layers"), QStringLiteral("Layer"))
    {
    }

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return MakeLayer({}, {}, 0, 0.0); }
};

// The owner of a table: answers the cell protocol from its layer list, keeps a copy record, and
// records what the table told it.
class LayerOwner {
public:
    explicit LayerOwner(int layers)
    {
        for (int i = 0; i < layers; ++i)
            list.Add(MakeLayer(QStringLiteral("Layer %1").arg(i + 1), QStringLiteral("0.%1").arg(i + 1),
                i % 3, double(DateTimeDay(2020, 1, 1 + i))));
        copy = MakeLayer(
            QStringLiteral("Copied plaster"), QStringLiteral("0.015"), 2, double(DateTimeDay(2019, 5, 1)));
    }

    void Attach(TTabela& table)
    {
        table.SetileSpalten(5);
        table.SetOpisKolumn(
            { QStringLiteral("No."), QStringLiteral("Layer"), QStringLiteral("Thickness\\[m]"),
                QStringLiteral("Material"), QStringLiteral("Built"), QStringLiteral("Colour") });
        table.SetszerSpalte(1, 110);
        table.SetszerSpalte(3, 100);
        table.SetszerSpalte(4, 90);
        table.SetszerSpalte(5, 50);
        table.OnGetAdres_pC = [this](TTabela& t) {
            if (t.pEl == nullptr)
                return;
            switch (t.Spalte) {
            case cName:
                t.pC = { t.pEl, fName };
                break;
            case cThickness:
                t.pC = { t.pEl, fThickness };
                break;
            case cMaterial:
                t.pC = { t.pEl, freeTextMaterial ? fNote : fMaterial };
                break;
            case cBuilt:
                t.pC = { t.pEl, fBuilt };
                break;
            default:
                break; // the swatch has no value
            }
        };
        table.OnGet_koReadOnly = [this](TTabela& t) { t.koReadOnly = readOnly.count(t.Spalte) > 0; };
        table.OnGet_nrTypeControl = [this](TTabela& t) {
            t.nrTypeControl = t.Spalte == cMaterial ? 1 : t.Spalte == cBuilt ? 2 : 0;
            t.Alternativ = (t.Spalte == cMaterial && freeTextMaterial) || (t.Spalte == cBuilt && timeOfDay);
            if (t.Spalte == cMaterial)
                t.Lista = materials;
        };
        table.OnCreate_pEL = [this](TTabela&) {
            ++created;
            return MakeLayer(QStringLiteral("New layer"), QStringLiteral("0.1"), 0, 0.0);
        };
        table.OnDispose_pEl = [this](TTabela& t) { disposed.push_back(t.pEl->GetString(fName)); };
        table.OnGet_pElkopiert = [this](TTabela& t) { t.pElkopiert = hasCopy ? copy.get() : nullptr; };
        table.OnCopy_pElpElkopiert = [](TTabela& t) { t.pEl->KopiujNaP(*t.pElkopiert); };
        table.OnCopy_pElkopiertpEl = [](TTabela& t) { t.pElkopiert->KopiujNaP(*t.pEl); };
        table.OnEntfernen = [this](TTabela& t) { t.EntfernenOK = allowDelete; };
        table.OnUstawPar_ED = [](TTabela& t) {
            if (t.Spalte == cThickness)
                t.EditFeld->SetRange(ckFloat, 0.001, 2.0);
            else
                t.EditFeld->SetRange(ckNone, 0.0, 0.0);
        };
        table.OnZmianaZeile = [this](TTabela&) { ++rowChanges; };
        table.OnZmianaEdit = [this](TTabela&) { ++edits; };
        table.OnRysZelle = [this](TTabela& t) {
            swatchRects.push_back(t.RysRect);
            t.RysCanvas->fillRect(t.RysRect.adjusted(3, 3, -3, -3), SwatchColour);
        };
        table.poNeu = [this](TTabela&) { ++afterNew; };
        table.poEinfugen = [this](TTabela&) { ++afterInsert; };
        table.OnZeileDblClick = [this](TTabela& t) { doubleClickedRow = t.Zeile; };
        table.SetDataList(&list);
    }

    LayerList list;
    std::unique_ptr<TLS_Typ> copy;
    QStringList materials { QStringLiteral("Solid brick"), QStringLiteral("Mineral wool"),
        QStringLiteral("Lime plaster") };
    std::set<int> readOnly;
    bool hasCopy = true;
    bool allowDelete = true;
    bool freeTextMaterial = false;
    bool timeOfDay = false;
    int created = 0;
    int rowChanges = 0;
    int edits = 0;
    int afterNew = 0;
    int afterInsert = 0;
    int doubleClickedRow = 0;
    std::vector<QString> disposed;
    std::vector<QRect> swatchRects;
};

// A table with its owner on a shown window.
struct Bench {
    explicit Bench(int layers)
        : owner(layers)
    {
        table = new TTabela(&window);
        owner.Attach(*table);
        table->setGeometry(0, 0, table->sizeHint().width(), table->sizeHint().height());
        window.resize(table->size());
    }
    void Show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    LayerOwner owner;
    TTabela* table;
};

// ---------------------------------------------------------------------------------------------------------
// Binding, scrolling and New
// ---------------------------------------------------------------------------------------------------------

struct NewCase {
    int layers;
    int rows; // ileZeile
    int scrollMaximum; // before New
    bool barShown;
    int offsetAfterNew;
    int currentRowAfterNew;
};

TEST(TTabela, NewAppendsAndMakesTheNewLastRowCurrentAndLastVisible)
{
    const NewCase cases[] = {
        { 10, 6, 4, true, 5, 6 },
        { 6, 6, 0, false, 1, 6 }, // the new row is the first that does not fit
        { 3, 6, 0, false, 0, 4 },
        { 0, 6, 0, false, 0, 1 },
        { 40, 29, 11, true, 12, 29 },
    };
    for (const NewCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layers << " layers in " << c.rows << " rows");
        Bench bench(c.layers);
        TTabela& table = *bench.table;
        table.SetileZeile(c.rows);
        table.SetDataList(&bench.owner.list);
        EXPECT_EQ(table.ScrollBar()->minimum(), 0);
        EXPECT_EQ(table.ScrollBar()->maximum(), c.scrollMaximum);
        EXPECT_EQ(table.ScrollBar()->pageStep(), c.rows);
        EXPECT_EQ(table.ScrollBar()->isVisibleTo(&bench.window), c.barShown);
        EXPECT_EQ(table.VisibleRows(), std::min(c.layers, c.rows));

        bench.owner.rowChanges = 0;
        table.ButtonAction(TTabela::bkNew);
        ASSERT_EQ(bench.owner.list.Count(), c.layers + 1);
        EXPECT_EQ(bench.owner.list.LastItem()->GetString(fName), QStringLiteral("New layer"));
        EXPECT_EQ(table.ZeileOffset(), c.offsetAfterNew);
        EXPECT_EQ(table.aktZeile(), c.currentRowAfterNew);
        EXPECT_EQ(table.aktSpalte(), 1);
        EXPECT_EQ(table.CurrentRecord(), bench.owner.list.LastItem());
        EXPECT_EQ(table.ScrollBar()->value(), c.offsetAfterNew);
        EXPECT_EQ(bench.owner.afterNew, 1);
        EXPECT_EQ(bench.owner.rowChanges, 1);
        // The in-place edit sits on the new record's name.
        EXPECT_EQ(table.EditFeld->Binding().Record(), bench.owner.list.LastItem());
        EXPECT_EQ(table.EditFeld->text(), QStringLiteral("New layer"));
    }
}

TEST(TTabela, ScrollToRowMakesTheRowVisibleAndCurrent)
{
    struct Case {
        int index;
        int offset, row;
    };
    const Case cases[]
        = { { 2, 0, 3 }, { 5, 0, 6 }, { 6, 1, 6 }, { 9, 4, 6 }, { 10, 0, 1 } /* outside: no change */ };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Bench bench(10);
        bench.table->ScrollToRow(c.index);
        EXPECT_EQ(bench.table->ZeileOffset(), c.offset);
        EXPECT_EQ(bench.table->aktZeile(), c.row);
        EXPECT_EQ(bench.table->ScrollBar()->value(), c.offset);
    }
}

TEST(TTabela, NoListMeansNoRowsAndNoButtons)
{
    Bench bench(3);
    TTabela& table = *bench.table;
    table.SetDataList(nullptr);
    EXPECT_EQ(table.VisibleRows(), 0);
    EXPECT_EQ(table.aktZeile(), 1);
    EXPECT_FALSE(table.ScrollBar()->isVisibleTo(&bench.window));
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_FALSE(table.Button(kind)->isEnabled()) << kind;
    // An owner's own New without a list: the record is refused and disposed.
    table.ButtonAction(TTabela::bkNew);
    EXPECT_EQ(bench.owner.disposed, std::vector<QString> { QStringLiteral("New layer") });
}

// ---------------------------------------------------------------------------------------------------------
// Delete, Copy, Insert and the button states
// ---------------------------------------------------------------------------------------------------------

TEST(TTabela, DeleteClipsViewAndRowAndHidesTheBarWhenAllFits)
{
    struct Case {
        int layers;
        int scrollTo; // 0-based row made current first
        int offsetAfter, rowAfter;
        bool barAfter;
        const char* deleted;
    };
    const Case cases[] = {
        { 7, 6, 0, 6, false, "Layer 7" }, // the last row of a list that then fits
        { 4, 3, 0, 3, false, "Layer 4" }, // no bar at all: the current row moves up
        { 8, 7, 1, 6, true, "Layer 8" }, // still one row more than fits
        { 7, 0, 0, 1, false, "Layer 1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        Bench bench(c.layers);
        TTabela& table = *bench.table;
        table.ScrollToRow(c.scrollTo);
        QSignalSpy deleted(&table, &TTabela::RowDeleted);
        table.ButtonAction(TTabela::bkDelete);
        EXPECT_EQ(bench.owner.list.Count(), c.layers - 1);
        EXPECT_EQ(bench.owner.disposed, std::vector<QString> { QString::fromLatin1(c.deleted) });
        EXPECT_EQ(deleted.count(), 1);
        EXPECT_EQ(table.ZeileOffset(), c.offsetAfter);
        EXPECT_EQ(table.aktZeile(), c.rowAfter);
        EXPECT_EQ(table.ScrollBar()->isVisibleTo(&bench.window), c.barAfter);
        EXPECT_LE(table.aktZeile(), table.VisibleRows());
        EXPECT_EQ(table.EditFeld->Binding().Record(), table.CurrentRecord());
    }
}

TEST(TTabela, DeleteNeedsConsentAndADisposeHandler)
{
    struct Case {
        bool allow;
        bool disposeHandler;
        bool removed;
    };
    const Case cases[] = { { true, true, true }, { false, true, false }, { true, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "allow " << c.allow << ", dispose handler " << c.disposeHandler);
        Bench bench(3);
        bench.owner.allowDelete = c.allow;
        if (!c.disposeHandler)
            bench.table->OnDispose_pEl = nullptr;
        QSignalSpy deleted(bench.table, &TTabela::RowDeleted);
        bench.owner.rowChanges = 0;
        bench.table->ButtonAction(TTabela::bkDelete);
        EXPECT_EQ(bench.owner.list.Count(), c.removed ? 2 : 3);
        EXPECT_EQ(deleted.count(), c.removed ? 1 : 0);
        EXPECT_EQ(bench.owner.rowChanges, 1); // always, at the end of the action
    }
}

TEST(TTabela, ButtonStatesFollowCountsAndTheCopyRecord)
{
    struct Case {
        int layers, minCount, maxCount;
        bool copyRecord;
        bool neu, loschen, kopieren, einfugen;
    };
    const Case cases[] = {
        { 5, 0, 5, true, false, true, true, false }, // MaxCount reached
        { 2, 2, 100, true, true, false, true, true }, // count = MinCount: Copy stays
        { 0, 0, 100, true, true, false, false, true }, // empty: nothing to copy
        { 3, 0, 100, false, true, true, false, false }, // no copy record
        { 3, 0, 100, true, true, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.layers << " layers, min " << c.minCount << ", max " << c.maxCount);
        Bench bench(c.layers);
        TTabela& table = *bench.table;
        bench.owner.hasCopy = c.copyRecord;
        table.SetMinCount(c.minCount);
        table.SetMaxCount(c.maxCount);
        EXPECT_EQ(table.Button(TTabela::bkNew)->isEnabled(), c.neu);
        EXPECT_EQ(table.Button(TTabela::bkDelete)->isEnabled(), c.loschen);
        EXPECT_EQ(table.Button(TTabela::bkCopy)->isEnabled(), c.kopieren);
        EXPECT_EQ(table.Button(TTabela::bkInsert)->isEnabled(), c.einfugen);
    }
}

TEST(TTabela, CopyAndInsertGoThroughTheCopyRecord)
{
    Bench bench(8);
    TTabela& table = *bench.table;
    table.ScrollToRow(7); // offset 2, row 6
    table.SelectCell(3, cName, TTabela::sdClick); // "Layer 5"
    table.ButtonAction(TTabela::bkCopy);
    EXPECT_EQ(bench.owner.copy->GetString(fName), QStringLiteral("Layer 5"));

    table.ButtonAction(TTabela::bkInsert);
    ASSERT_EQ(bench.owner.list.Count(), 9);
    // Before the current row (list index 4), with the copy's values; the view keeps its offset.
    EXPECT_EQ(bench.owner.list.Item(4)->GetString(fName), QStringLiteral("Layer 5"));
    EXPECT_EQ(bench.owner.list.Item(5)->GetString(fName), QStringLiteral("Layer 5"));
    EXPECT_EQ(bench.owner.list.Item(3)->GetString(fName), QStringLiteral("Layer 4"));
    EXPECT_EQ(table.ZeileOffset(), 2);
    EXPECT_EQ(table.ScrollBar()->maximum(), 3);
    EXPECT_EQ(bench.owner.afterInsert, 1);
    EXPECT_TRUE(bench.owner.disposed.empty());

    // At MaxCount the owner's own Insert is refused: the new record is disposed, the list unchanged.
    table.SetMaxCount(9);
    table.ButtonAction(TTabela::bkInsert);
    EXPECT_EQ(bench.owner.list.Count(), 9);
    EXPECT_EQ(bench.owner.disposed, std::vector<QString> { QStringLiteral("Layer 5") });

    // Without a copy record the owner's own Copy and Insert never reach the copy handlers (which
    // would meet none); Insert still inserts the plain new record.
    bench.owner.hasCopy = false;
    table.SetMaxCount(100);
    table.ButtonAction(TTabela::bkCopy);
    table.ButtonAction(TTabela::bkInsert);
    EXPECT_EQ(bench.owner.list.Count(), 10);
    EXPECT_EQ(table.CurrentRecord()->GetString(fName), QStringLiteral("New layer"));
}

// ---------------------------------------------------------------------------------------------------------
// Selection and keys
// ---------------------------------------------------------------------------------------------------------

TEST(TTabela, FindEditableColumnSearchesInTheAskedDirectionFirst)
{
    struct Case {
        std::set<int> readOnly;
        int column;
        TTabela::SearchDirection direction;
        int found;
    };
    const Case cases[] = {
        { { 3 }, 3, TTabela::sdRight, 4 },
        { { 3 }, 3, TTabela::sdLeft, 2 },
        { { 3 }, 3, TTabela::sdClick, 2 },
        { { 3, 4, 5 }, 3, TTabela::sdRight, 2 }, // nothing to the right: then left
        { { 1, 2, 3 }, 2, TTabela::sdLeft, 4 }, // nothing to the left: then right
        { { 1, 2, 3, 4, 5 }, 2, TTabela::sdRight, 2 }, // none editable: the asked column
        { {}, 3, TTabela::sdRight, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " direction " << int(c.direction));
        Bench bench(3);
        bench.owner.readOnly = c.readOnly;
        EXPECT_EQ(bench.table->FindEditableColumn(1, c.column, c.direction), c.found);
    }
}

TEST(TTabela, ArrowKeysInTheEditMoveBetweenCells)
{
    enum Caret { AtStart, Middle, AtEnd, AllSelected };
    struct Case {
        const char* what;
        std::set<int> readOnly;
        int columns; // ileSpalten
        int column; // starting column (an edit column)
        Caret caret;
        Qt::Key key;
        int expectedColumn;
    };
    const Case cases[] = {
        { "Right at the end", {}, 5, cName, AtEnd, Qt::Key_Right, cThickness },
        { "Right at the end skips read-only", { cThickness }, 5, cName, AtEnd, Qt::Key_Right, cMaterial },
        { "Right skips two read-only", { cThickness, cMaterial }, 5, cName, AtEnd, Qt::Key_Right, cBuilt },
        { "Right inside the text stays", {}, 5, cName, Middle, Qt::Key_Right, cName },
        { "Right with a selection stays", {}, 5, cName, AllSelected, Qt::Key_Right, cName },
        { "Right in the last column", {}, 2, cThickness, AtEnd, Qt::Key_Right, cThickness },
        { "Left at the start", {}, 5, cThickness, AtStart, Qt::Key_Left, cName },
        { "Left inside the text stays", {}, 5, cThickness, Middle, Qt::Key_Left, cThickness },
        { "Left in the first column", {}, 5, cName, AtStart, Qt::Key_Left, cName },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench bench(3);
        TTabela& table = *bench.table;
        bench.owner.readOnly = c.readOnly;
        table.SetileSpalten(c.columns);
        table.SelectCell(1, c.column, TTabela::sdClick);
        ASSERT_EQ(table.aktSpalte(), c.column);
        TEditTab_typ& edit = *table.EditFeld;
        ASSERT_TRUE(edit.isVisibleTo(&bench.window));
        edit.deselect();
        switch (c.caret) {
        case AtStart:
            edit.setCursorPosition(0);
            break;
        case Middle:
            edit.setCursorPosition(1);
            break;
        case AtEnd:
            edit.setCursorPosition(int(edit.text().size()));
            break;
        case AllSelected:
            edit.selectAll();
            break;
        }
        QTest::keyClick(&edit, c.key);
        EXPECT_EQ(table.aktSpalte(), c.expectedColumn);
        EXPECT_EQ(table.aktZeile(), 1);
    }
}

TEST(TTabela, UpAndDownScrollAtTheEdgesAndPageKeysDoNothing)
{
    struct Case {
        int startIndex; // 0-based row made current
        Qt::Key key;
        int offset, row;
    };
    const Case cases[] = {
        { 2, Qt::Key_Down, 0, 4 },
        { 5, Qt::Key_Down, 1, 6 }, // last visible row: one row scrolled
        { 9, Qt::Key_Down, 4, 6 }, // the list's end
        { 6, Qt::Key_Up, 1, 5 },
        { 0, Qt::Key_Up, 0, 1 },
        { 5, Qt::Key_PageDown, 0, 6 },
        { 9, Qt::Key_PageUp, 4, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from row " << c.startIndex << " key " << c.key);
        Bench bench(10);
        TTabela& table = *bench.table;
        table.ScrollToRow(c.startIndex);
        QTest::keyClick(table.EditFeld, c.key);
        EXPECT_EQ(table.ZeileOffset(), c.offset);
        EXPECT_EQ(table.aktZeile(), c.row);
    }
    // A scrolled first visible row goes up by scrolling.
    Bench bench(10);
    bench.table->ScrollToRow(9);
    bench.table->SelectCell(1, cName, TTabela::sdClick);
    QTest::keyClick(bench.table->EditFeld, Qt::Key_Up);
    EXPECT_EQ(bench.table->ZeileOffset(), 3);
    EXPECT_EQ(bench.table->aktZeile(), 1);
    EXPECT_EQ(bench.table->CurrentRecord(), bench.owner.list.Item(3));
}

TEST(TTabela, MousePressSelectsAndDoubleClickReportsTheRow)
{
    Bench bench(10);
    bench.Show();
    TTabela& table = *bench.table;
    bench.owner.readOnly = { cThickness };
    const auto centre = [&](int row, int column) { return table.CellRect(row, column).center(); };

    QTest::mouseClick(&table, Qt::LeftButton, {}, centre(3, cName));
    EXPECT_EQ(table.aktZeile(), 3);
    EXPECT_EQ(table.aktSpalte(), cName);
    // The same row: a read-only cell is not taken.
    QTest::mouseClick(&table, Qt::LeftButton, {}, centre(3, cThickness));
    EXPECT_EQ(table.aktSpalte(), cName);
    // Another row: taken, with the nearest editable column.
    QTest::mouseClick(&table, Qt::LeftButton, {}, centre(5, cThickness));
    EXPECT_EQ(table.aktZeile(), 5);
    EXPECT_EQ(table.aktSpalte(), cName);
    // Over column 0 the current column stays.
    QTest::mouseClick(&table, Qt::LeftButton, {}, centre(2, 0));
    EXPECT_EQ(table.aktZeile(), 2);
    EXPECT_EQ(table.aktSpalte(), cName);

    QTest::mouseDClick(&table, Qt::LeftButton, {}, centre(4, cMaterial));
    EXPECT_EQ(bench.owner.doubleClickedRow, 4);
    QTest::mouseDClick(table.EditFeld, Qt::LeftButton);
    EXPECT_EQ(bench.owner.doubleClickedRow, 4);
}

TEST(TTabela, DragBeyondTheRowsScrollsOneRowPerTick)
{
    struct Case {
        int startIndex; // 0-based row made current
        int pressRow; // visible row pressed
        bool below; // pointer dragged below the rows (else above)
        int offsetReached;
    };
    const Case cases[] = {
        { 0, 6, true, 2 }, // from the last visible row down
        { 9, 1, false, 2 }, // from the first visible row up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below ? "down" : "up");
        Bench bench(10);
        bench.Show();
        TTabela& table = *bench.table;
        table.ScrollToRow(c.startIndex);
        const QRect pressed = table.CellRect(c.pressRow, cName);
        QTest::mousePress(&table, Qt::LeftButton, {}, pressed.center());
        ASSERT_EQ(table.aktZeile(), c.pressRow);
        const QPoint outside(pressed.center().x(),
            c.below ? table.CellRect(-1, 0).bottom() + 4 : table.CellRect(0, 0).top() - 4);
        QTest::mouseMove(&table, outside);
        const auto reached = [&] {
            return c.below ? table.ZeileOffset() >= c.offsetReached : table.ZeileOffset() <= c.offsetReached;
        };
        EXPECT_TRUE(QTest::qWaitFor(reached, 5000));
        QTest::mouseRelease(&table, Qt::LeftButton, {}, outside);
        // Released: the scrolling stops.
        const int offset = table.ZeileOffset();
        QTest::qWait(3 * 200);
        EXPECT_EQ(table.ZeileOffset(), offset);
        EXPECT_EQ(table.aktZeile(), c.pressRow);
    }
}

TEST(TTabela, PointerIsTheTextCursorOverEditableTextCellsOfTheCurrentRow)
{
    struct Case {
        int row, column;
        bool markierungImmer;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        { 1, cName, true, Qt::IBeamCursor }, { 1, cThickness, true, Qt::ArrowCursor }, // read-only
        { 1, cMaterial, true, Qt::ArrowCursor }, // a list
        { 2, cName, true, Qt::ArrowCursor }, // another row
        { 1, cName, false, Qt::ArrowCursor }, // no focus, no lasting mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        Bench bench(3);
        bench.owner.readOnly = { cThickness };
        bench.table->SetMarkierungImmer(c.markierungImmer);
        const QPoint at = bench.table->CellRect(c.row, c.column).center();
        QMouseEvent move(QEvent::MouseMove, at, bench.table->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(bench.table, &move);
        EXPECT_EQ(bench.table->cursor().shape(), c.shape);
    }
}

TEST(TTabela, HeadingAndRowCaptions)
{
    Bench bench(3);
    TTabela& table = *bench.table;
    table.SetOpisKolumn({ QStringLiteral("No."), QStringLiteral("Layer"), QStringLiteral("Thickness\\[m]") });
    table.SetOpisZeilen({ QStringLiteral("Outside"), QStringLiteral("Core") });
    struct Heading {
        int column0Width;
        int column;
        QStringList lines;
    };
    const Heading headings[] = {
        { 40, 0, { QStringLiteral("No.") } },
        { 40, 2, { QStringLiteral("Thickness"), QStringLiteral("[m]") } },
        { 40, 3, { QStringLiteral("Sp. 3") } },
        { 0, 1, { QStringLiteral("No.") } }, // column 0 hidden: captions start at column 1
        { 0, 3, { QStringLiteral("Thickness"), QStringLiteral("[m]") } },
        { 0, 4, { QStringLiteral("Sp. 4") } },
    };
    for (const Heading& h : headings) {
        table.SetszerSpalte(0, h.column0Width);
        EXPECT_EQ(table.HeadingLines(h.column), h.lines) << h.column0Width << " " << h.column;
    }
    EXPECT_EQ(table.RowCaption(2), QStringLiteral("2"));
    table.SetOpisZeileAuto(false);
    EXPECT_EQ(table.RowCaption(1), QStringLiteral("Outside"));
    EXPECT_EQ(table.RowCaption(2), QStringLiteral("Core"));
    EXPECT_EQ(table.RowCaption(3), QStringLiteral("Line 3"));
}

// ---------------------------------------------------------------------------------------------------------
// In-place controls
// ---------------------------------------------------------------------------------------------------------

TEST(TTabela, ListCellWithAnIndexOutsideItsItems)
{
    struct Case {
        int stored;
        int items;
        int afterDrawing; // stored after the cell was drawn
        int afterOpening; // stored after the list was placed on it
        int shownIndex;
    };
    const Case cases[] = {
        { 7, 3, -1, 0, 0 }, { -5, 3, -1, 0, 0 }, { 3, 3, -1, 0, 0 }, { 2, 3, 2, 2, 2 },
        { 1, 0, -1, -1, -1 }, // no items: nothing to choose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.stored << " of " << c.items);
        Bench bench(2);
        bench.owner.materials = bench.owner.materials.mid(0, c.items);
        TLS_Typ& layer = *bench.owner.list.Item(0);
        layer.SetSmallInt(fMaterial, int16_t(c.stored));
        bench.table->grab(); // paints every cell
        EXPECT_EQ(layer.GetSmallInt(fMaterial), c.afterDrawing);
        bench.table->SelectCell(1, cMaterial, TTabela::sdClick);
        EXPECT_TRUE(bench.table->ListBox()->isVisibleTo(&bench.window));
        EXPECT_EQ(layer.GetSmallInt(fMaterial), c.afterOpening);
        EXPECT_EQ(bench.table->ListBox()->currentIndex(), c.shownIndex);
    }
}

TEST(TTabela, InPlaceControlsWriteIntoTheirCell)
{
    Bench bench(3);
    TTabela& table = *bench.table;
    TLS_Typ& layer = *bench.owner.list.Item(1);

    // The edit.
    table.SelectCell(2, cName, TTabela::sdClick);
    bench.owner.edits = 0;
    table.EditFeld->setText(QStringLiteral("Render"));
    EXPECT_EQ(layer.GetString(fName), QStringLiteral("Render"));
    EXPECT_EQ(bench.owner.edits, 1);

    // The pick-only list: a changed index is stored and announced once.
    table.SelectCell(2, cMaterial, TTabela::sdClick);
    ASSERT_EQ(layer.GetSmallInt(fMaterial), 1);
    bench.owner.edits = 0;
    table.ListBox()->setCurrentIndex(2);
    EXPECT_EQ(layer.GetSmallInt(fMaterial), 2);
    EXPECT_EQ(bench.owner.edits, 1);
    EXPECT_TRUE(table.ListBox()->readonly());

    // The free-text list: at most capacity − 1 characters of the 8-character field.
    bench.owner.freeTextMaterial = true;
    table.SelectCell(2, cName, TTabela::sdClick);
    table.SelectCell(2, cMaterial, TTabela::sdClick);
    EXPECT_FALSE(table.ListBox()->readonly());
    bench.owner.edits = 0;
    table.ListBox()->setEditText(QStringLiteral("Lime plaster, old"));
    EXPECT_EQ(layer.GetString(fNote), QStringLiteral("Lime pl"));
    EXPECT_GE(bench.owner.edits, 1);

    // The date field: whole days of a date; a time of day as its fraction.
    table.SelectCell(2, cBuilt, TTabela::sdClick);
    ASSERT_TRUE(table.DateEditor()->isVisibleTo(&bench.window));
    EXPECT_EQ(table.DateEditor()->Date(), QDate(2020, 1, 2));
    EXPECT_EQ(table.DateEditor()->MinimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(table.DateEditor()->MaximumDate(), QDate(5000, 12, 31));
    table.DateEditor()->LineEdit()->setText(
        QLocale::c().toString(QDate(2024, 3, 15), table.DateEditor()->DisplayFormat()));
    EXPECT_EQ(table.DateEditor()->Commit(false), TypedDateEdit::TextCheck::Taken);
    EXPECT_EQ(layer.GetDouble(fBuilt), double(DateTimeDay(2024, 3, 15)));

    bench.owner.timeOfDay = true;
    table.SelectCell(2, cName, TTabela::sdClick);
    table.SelectCell(2, cBuilt, TTabela::sdClick);
    table.Kalendar()->setTime(QTime(6, 0));
    EXPECT_DOUBLE_EQ(layer.GetDouble(fBuilt), 0.25);

    // A read-only cell shows no in-place control at all.
    bench.owner.readOnly = { cName, cThickness, cMaterial, cBuilt, cSwatch };
    table.UpdateEditControls(false);
    EXPECT_FALSE(table.EditFeld->isVisibleTo(&bench.window));
    EXPECT_FALSE(table.ListBox()->isVisibleTo(&bench.window));
    EXPECT_FALSE(table.Kalendar()->isVisibleTo(&bench.window));
    EXPECT_FALSE(table.DateEditor()->isVisibleTo(&bench.window));
}

TEST(TTabela, DatesKeepFourDigitYearsUnderATwoDigitShortFormat)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // short date "M/d/yy"
    {
        Bench bench(1);
        TLS_Typ& layer = *bench.owner.list.Item(0);
        layer.SetDouble(fBuilt, double(DateTimeDay(1950, 7, 4)));
        bench.table->SelectCell(1, cBuilt, TTabela::sdClick);
        TypedDateEdit* field = bench.table->DateEditor();
        EXPECT_TRUE(field->DisplayFormat().contains(QLatin1String("yyyy")));
        EXPECT_EQ(field->Date(), QDate(1950, 7, 4));
        EXPECT_EQ(field->Text(), QStringLiteral("7/4/1950"));
        field->LineEdit()->setText(QStringLiteral("1/2/4321"));
        EXPECT_EQ(field->Commit(false), TypedDateEdit::TextCheck::Taken);
        EXPECT_EQ(layer.GetDouble(fBuilt), double(DateTimeDay(4321, 1, 2)));
    }
    QLocale::setDefault(before);
}

// A date typed into the date cell as the cell shows dates is taken with Enter, which closes the field; an
// impossible date is refused with a message and the cell keeps its date.
TEST(TTabela, TypedDateTakenWithEnterAndImpossibleOneRefused)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); // short date "dd/MM/yyyy"
    {
        ScriptedMessageHost host;
        ScopedMessageHost installed(host);
        Bench bench(2);
        bench.Show();
        TTabela& table = *bench.table;
        TLS_Typ& layer = *bench.owner.list.Item(1);
        layer.SetDouble(fBuilt, double(DateTimeDay(2020, 1, 2)));
        auto openCell = [&] {
            QTest::mouseClick(&table, Qt::LeftButton, {}, table.CellRect(2, cBuilt).center());
            QApplication::processEvents();
        };
        TypedDateEdit* field = table.DateEditor();
        openCell();
        ASSERT_TRUE(field->isVisible());
        ASSERT_TRUE(field->LineEdit()->hasFocus());
        EXPECT_EQ(field->Text(), QStringLiteral("02/01/2020"));

        QTest::keyClick(field->LineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field->LineEdit(), QStringLiteral("15/01/2027"));
        QTest::keyClick(field->LineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(layer.GetDouble(fBuilt), double(DateTimeDay(2027, 1, 15)));
        EXPECT_FALSE(field->isVisible()) << "Enter closes the date field";
        EXPECT_TRUE(table.hasFocus());
        EXPECT_TRUE(host.messages.isEmpty());

        // Enter on the table opens the cell again, with the date taken.
        QTest::keyClick(&table, Qt::Key_Return);
        ASSERT_TRUE(field->isVisible());
        EXPECT_EQ(field->Text(), QStringLiteral("15/01/2027"));

        // 31 February: refused with a message that names the format; the cell keeps its date.
        QTest::keyClick(field->LineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field->LineEdit(), QStringLiteral("31/02/2027"));
        QTest::keyClick(field->LineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("31/02/2027")))
            << host.messages[0].text.toStdString();
        EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("dd/mm/yyyy")));
        EXPECT_EQ(layer.GetDouble(fBuilt), double(DateTimeDay(2027, 1, 15)));
        EXPECT_TRUE(field->isVisible()) << "the field stays open for the user to mend the date";
        EXPECT_EQ(field->Text(), QStringLiteral("31/02/2027"));

        // The message said that the cell keeps its date: leaving it with that date tells nothing more.
        EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("The cell keeps its date.")))
            << host.messages[0].text.toStdString();
        QTest::mouseClick(&table, Qt::LeftButton, {}, table.CellRect(1, cName).center());
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(host.messages.size(), 1);
        EXPECT_EQ(layer.GetDouble(fBuilt), double(DateTimeDay(2027, 1, 15)));
    }
    QLocale::setDefault(before);
}

TEST(TTabela, OwnerDrawsTheCellsWithoutValue)
{
    Bench bench(3);
    TTabela& table = *bench.table;
    const QImage image = table.grab().toImage();
    // Three data rows and the copy row.
    ASSERT_EQ(bench.owner.swatchRects.size(), 4u);
    for (int row = 1; row <= 3; ++row) {
        const QRect cell = table.CellRect(row, cSwatch);
        EXPECT_NE(std::find(bench.owner.swatchRects.begin(), bench.owner.swatchRects.end(), cell),
            bench.owner.swatchRects.end())
            << row;
        EXPECT_EQ(image.pixelColor(cell.center()), SwatchColour) << row;
    }
    // Without a handler the cell stays empty.
    table.OnRysZelle = nullptr;
    const QImage plain = table.grab().toImage();
    EXPECT_NE(plain.pixelColor(table.CellRect(1, cSwatch).center()), SwatchColour);
}

TEST(TTabela, SizesScaleWithTheDesignWidth)
{
    struct Case {
        int designWidth, width;
        int rowHeight, column0, buttonWidth;
    };
    const Case cases[] = { { 0, 500, 29, 40, 75 }, { 500, 500, 29, 40, 75 }, { 500, 1000, 58, 80, 150 },
        { 600, 300, 15, 20, 38 } }; // halves round away from zero
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.designWidth << " -> " << c.width);
        Bench bench(3);
        bench.Show();
        bench.table->resize(c.width, 600);
        bench.table->SetWidth_1024(c.designWidth);
        EXPECT_EQ(bench.table->CellRect(1, 1).height(), c.rowHeight);
        EXPECT_EQ(bench.table->CellRect(1, 0).width(), c.column0);
        EXPECT_EQ(bench.table->Button(TTabela::bkNew)->width(), c.buttonWidth);
        EXPECT_EQ(bench.table->Button(TTabela::bkNew)->x() + c.buttonWidth, c.width);
    }
}

TEST(TTabela, ButtonsSpreadOrStandAtAFixedDistance)
{
    Bench bench(3);
    TTabela& table = *bench.table;
    // Spread: the last button ends with the copy row.
    const QRect last = table.Button(TTabela::bkInsert)->geometry();
    const int rowsEnd = table.CellRect(-1, 0).bottom();
    EXPECT_LE(std::abs(last.bottom() - rowsEnd), 3);
    EXPECT_EQ(table.Button(TTabela::bkNew)->y(), table.WysLabel());

    table.SetodstButtons(4);
    EXPECT_EQ(table.Button(TTabela::bkDelete)->y() - table.Button(TTabela::bkNew)->y(), 26 + 4);
    // A hidden button leaves no gap.
    table.SetButtonShown(TTabela::bkDelete, false);
    EXPECT_FALSE(table.Button(TTabela::bkDelete)->isVisibleTo(&bench.window));
    EXPECT_EQ(table.Button(TTabela::bkCopy)->y() - table.Button(TTabela::bkNew)->y(), 26 + 4);
}

TEST(TTabela, RecordModeShowsMaxCountRowsOfOneRecord)
{
    Bench bench(0);
    TTabela& table = *bench.table;
    auto record = MakeLayer(QStringLiteral("Wall"), QStringLiteral("0.3"), 1, 0.0);
    // Rows are the record's text fields: row 1 the name, row 2 the thickness.
    table.OnGetAdres_pC = [](TTabela& t) { t.pC = { t.pEl, t.Zeile == 1 ? fName : fThickness }; };
    table.OnGet_nrTypeControl = [](TTabela& t) { t.nrTypeControl = 0; };
    table.SetileSpalten(1);
    table.SetMaxCount(2);
    table.SetDataRecord(record.get());
    EXPECT_FALSE(table.Edit_List());
    EXPECT_EQ(table.VisibleRows(), 2);
    EXPECT_FALSE(table.ScrollBar()->isVisibleTo(&bench.window));
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_FALSE(table.Button(kind)->isEnabled()) << kind;
    table.SelectCell(2, 1, TTabela::sdClick);
    EXPECT_EQ(table.EditFeld->text(), QStringLiteral("0.3"));
    table.SetMaxCount(10);
    EXPECT_EQ(table.ScrollBar()->maximum(), 4);
    EXPECT_EQ(table.aktZeile(), 1);
    table.SetDataRecord(nullptr);
    EXPECT_EQ(table.VisibleRows(), 0);
}

TEST(TTabela, MarkingFollowsFocusOrMarkierungImmer)
{
    Bench bench(3);
    bench.Show();
    TTabela& table = *bench.table;
    QLineEdit other(&bench.window);
    other.move(0, bench.window.height() - 30);
    other.show();
    bench.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));

    table.setFocus();
    EXPECT_TRUE(table.RowMarked());
    EXPECT_TRUE(table.EditFeld->hasFocus());
    other.setFocus();
    EXPECT_FALSE(table.RowMarked());
    EXPECT_FALSE(table.EditFeld->isVisibleTo(&bench.window));
    table.SetMarkierungImmer(true);
    EXPECT_TRUE(table.RowMarked());

    // A press on a button while the table has no focus acts at once.
    const int before = bench.owner.list.Count();
    QTest::mousePress(table.Button(TTabela::bkNew), Qt::LeftButton);
    EXPECT_EQ(bench.owner.list.Count(), before + 1);
    QTest::mouseRelease(table.Button(TTabela::bkNew), Qt::LeftButton);
    EXPECT_EQ(bench.owner.list.Count(), before + 1);
}

// ---------------------------------------------------------------------------------------------------------
// Typing into cells again, the time field, the editor after a row command
// ---------------------------------------------------------------------------------------------------------

// A click where the user sees the cell (visible row from 1): on the in-place control that stands over it,
// else on the table.
void ClickWhereShown(TTabela& table, int row, int column)
{
    const QPoint at = table.CellRect(row, column).center();
    QWidget* target = table.childAt(at);
    if (target == nullptr)
        target = &table;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&table, at));
    QTest::qWait(20);
}

// A cell typed into and left with Enter, clicked again: its editor selects the whole text, and the next text
// replaces the value. Once typed into, a click places the caret.
TEST(TTabela, AShownEditorClickedAgainTakesTheNextTextWhole)
{
    Bench bench(3);
    bench.Show();
    bench.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
    TTabela& table = *bench.table;
    ClickWhereShown(table, 2, cThickness);
    ASSERT_EQ(QApplication::focusWidget(), table.EditFeld);
    QTest::keyClicks(table.EditFeld, QStringLiteral("0.5"));
    QTest::keyClick(table.EditFeld, Qt::Key_Return);
    ClickWhereShown(table, 2, cThickness);
    ASSERT_EQ(QApplication::focusWidget(), table.EditFeld);
    QTest::keyClicks(table.EditFeld, QStringLiteral("0.7"));
    EXPECT_EQ(bench.owner.list.Item(1)->GetString(fThickness).toStdString(), "0.7");
    ClickWhereShown(table, 2, cThickness);
    QTest::keyClicks(table.EditFeld, QStringLiteral("5"));
    EXPECT_EQ(bench.owner.list.Item(1)->GetString(fThickness).toStdString(), "0.75");
}

// A number cell double-clicked (the first click places its editor, the second falls into it): the whole
// number is selected, so that a decimal typed over it is taken whole. A key the cell refuses is told once and
// ends the entry: the cell and its record get back the value they had when the editor was placed, all of it
// selected; a decimal typed after it is taken, and Escape then gives the cell back that value too.
TEST(TTabela, ADoubleClickedNumberIsRetypedWholeARefusedKeyIsToldAndEscapeRestores)
{
    ScriptedMessageHost host;
    host.fallbackAnswer = MessageAnswer::Ok;
    const ScopedMessageHost scope(host);
    Bench bench(3);
    bench.Show();
    bench.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
    TTabela& table = *bench.table;
    const QString before = bench.owner.list.Item(1)->GetString(fThickness);
    DoubleClickAt(&table, table.CellRect(2, cThickness).center());
    ASSERT_EQ(QApplication::focusWidget(), table.EditFeld);
    EXPECT_EQ(table.EditFeld->selectedText(), before);
    TypeKeys(QStringLiteral("0.3"));
    EXPECT_EQ(bench.owner.list.Item(1)->GetString(fThickness).toStdString(), "0.3");
    EXPECT_TRUE(host.messages.isEmpty());
    // The range has no negative numbers.
    TypeKeys(QStringLiteral("-"));
    QTest::qWait(20);
    EXPECT_EQ(table.EditFeld->text(), before);
    EXPECT_EQ(table.EditFeld->selectedText(), before);
    EXPECT_EQ(bench.owner.list.Item(1)->GetString(fThickness), before);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.front().text.contains(QStringLiteral("Thickness [m]")))
        << host.messages.front().text.toStdString();
    EXPECT_TRUE(host.messages.front().text.contains(QStringLiteral("The field keeps \"%1\".").arg(before)))
        << host.messages.front().text.toStdString();
    TypeKeys(QStringLiteral("0.4"));
    EXPECT_EQ(bench.owner.list.Item(1)->GetString(fThickness).toStdString(), "0.4");
    QTest::keyClick(table.EditFeld, Qt::Key_Escape);
    EXPECT_EQ(bench.owner.list.Item(1)->GetString(fThickness), before);
    EXPECT_EQ(table.EditFeld->text(), before);
}

// The time field of a time-of-day cell takes a whole time typed after a click, after Ctrl+A or after Home;
// Escape gives the cell back its time.
TEST(TTabela, TheTimeFieldTakesATypedTimeAndEscapeRestoresTheCell)
{
    Bench bench(3);
    bench.owner.timeOfDay = true;
    bench.Show();
    bench.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
    TTabela& table = *bench.table;
    const Qt::Key starts[] = { Qt::Key_unknown, Qt::Key_A, Qt::Key_Home }; // click only, Ctrl+A, Home
    for (int row = 1; row <= 3; ++row) {
        const Qt::Key start = starts[row - 1];
        SCOPED_TRACE(row);
        ClickWhereShown(table, row, cBuilt);
        QDateTimeEdit* field = table.Kalendar();
        ASSERT_EQ(QApplication::focusWidget(), field);
        if (start == Qt::Key_A)
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        else if (start == Qt::Key_Home)
            QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, QStringLiteral("12:00:00"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->time(), QTime(12, 0)) << field->text().toStdString();
        EXPECT_NEAR(bench.owner.list.Item(row - 1)->GetDouble(fBuilt), 0.5, 1e-9);
    }
    // Escape after a typed time: the cell and the field have noon again.
    ClickWhereShown(table, 1, cBuilt);
    QDateTimeEdit* field = table.Kalendar();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("08:30:00"));
    EXPECT_NEAR(bench.owner.list.Item(0)->GetDouble(fBuilt), 8.5 / 24, 1e-9);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->time(), QTime(12, 0));
    EXPECT_NEAR(bench.owner.list.Item(0)->GetDouble(fBuilt), 0.5, 1e-9);
}

// New clicked while the keys are elsewhere, and Delete asked about in a message box that takes the focus: the
// cell editor each places takes the keys.
TEST(TTabela, RowCommandsGiveTheCellEditorTheKeys)
{
    Bench bench(3);
    QLineEdit other(&bench.window);
    other.move(0, bench.window.height() - 30);
    bench.Show();
    other.show();
    bench.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
    TTabela& table = *bench.table;
    other.setFocus();
    QTest::mouseClick(table.Button(TTabela::bkNew), Qt::LeftButton);
    ASSERT_EQ(bench.owner.list.Count(), 4);
    ASSERT_EQ(QApplication::focusWidget(), table.EditFeld);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Fresh"));
    EXPECT_EQ(bench.owner.list.Item(3)->GetString(fName).toStdString(), "Fresh");

    // The owner asks before a row goes; Yes is clicked once the box has the focus.
    table.OnEntfernen = [&](TTabela& t) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Warning"),
            QStringLiteral("Do you really want to delete this row ?"), QMessageBox::Yes | QMessageBox::No,
            &bench.window);
        QTimer::singleShot(0, &box, [&box] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        });
        t.EntfernenOK = box.exec() == QMessageBox::Yes;
    };
    QTest::mouseClick(table.Button(TTabela::bkDelete), Qt::LeftButton);
    ASSERT_EQ(bench.owner.list.Count(), 3);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
    QTest::qWait(20);
    ASSERT_EQ(QApplication::focusWidget(), table.EditFeld);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Last"));
    EXPECT_EQ(bench.owner.list.Item(2)->GetString(fName).toStdString(), "Last");
}

// ---------------------------------------------------------------------------------------------------------
// Screenshot
// ---------------------------------------------------------------------------------------------------------

TEST(TTabela, DemoScreenshotWithTheCopyRow)
{
    Bench bench(10);
    TTabela& table = *bench.table;
    table.SetLabelText(QStringLiteral("Layers of the wall"));
    table.SetMarkierungImmer(true);
    bench.owner.readOnly = { cThickness };
    table.ScrollToRow(7);
    table.SelectCell(4, cName, TTabela::sdClick);
    table.ButtonAction(TTabela::bkCopy);
    bench.owner.readOnly.clear();
    table.SelectCell(4, cThickness, TTabela::sdClick);
    table.SetszerSpalte(2, 80);
    bench.window.resize(table.sizeHint().width() + 20, table.sizeHint().height() + 10);
    table.setGeometry(10, 5, table.sizeHint().width(), table.sizeHint().height());
    bench.Show();
    const QPixmap shot = bench.window.grab();
    ASSERT_FALSE(shot.isNull());
    // Into the build folder beside the test program; never part of the sources.
    const QString file
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("table_copy_row.png"));
    ASSERT_TRUE(shot.save(file, "PNG")) << file.toStdString();
}

} // namespace
