// SPDX-License-Identifier: MIT
// A cell typed into again replaces its value, the period table's Hour cell takes a typed time, and the cell
// editor that a row command places takes the keys: on the main window of the test's display, driven through
// input events only, each value read back from the saved file or the database. The delete question and the
// refusal of a typed date come as the program shows them, in message boxes on the display that take the
// focus, answered with a click.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "CellTyping.h"
#include "ClimatePages.h"
#include "Daten_Typ.h"
#include "MaterialBrowsing.h"
#include "MaterialDataPanel.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProjectArchive.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "SqlHelpers.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TFormClimate.h"
#include "TForm_Bauteile.h"
#include "TForm_DB_BTBearbeiten.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Hauptfenster.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "TimeFieldTyping.h"
#include "TypedDateEdit.h"
#include "WidgetMessageHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kPeriodDateColumn = 3;
constexpr int kPeriodHourColumn = 4;

class RetypedCellsTest : public ShownProjectTest<BoxHost> {
public:
    void OpenCopy(const char* example)
    {
        ShownProjectTest::OpenCopy(example);
        m_host.texts.clear();
    }
};

struct Row {
    const char* name;
    std::function<void(RetypedCellsTest&)> steps;
};

class RetypedCellsRows : public RetypedCellsTest, public ::testing::WithParamInterface<Row> { };

TEST_P(RetypedCellsRows, TheLastTypedValueIsSaved)
{
    GetParam().steps(*this);
}

// A copy of the Aachen example opened and its period page shown.
TForm_ZeitProfileVerlaufe* ShowPeriodOfCopy(RetypedCellsTest& t)
{
    t.OpenCopy("aachen/aachen.v5p");
    return t.ShowPeriodPage();
}

// The rows of the period table: the first case's time profiles.
int PeriodRows(RetypedCellsTest& t)
{
    return t.FirstCase().ControlParameters().Profiles().Count();
}

// Ctrl+S; the day of the saved End row's date ("yyyy-MM-dd").
std::string SavedEndDay(RetypedCellsTest& t)
{
    return RetypedCellsTest::SavedProfile(t.SaveAndRead(), -1)
        .firstChildElement(QStringLiteral("Date"))
        .text()
        .left(10)
        .toStdString();
}

// ---- the period table's Hour cell ----------------------------------------------------------------------

// How the user starts typing into the End row's Hour cell.
enum class HourStart { CtrlA, MarginClick, Home };

// A point of the time field beside its text box and off its arrows (the field's own margin); the far right
// end of the text box, past its text, where the field leaves no margin.
QPoint MarginPoint(QDateTimeEdit& field)
{
    auto* text = field.findChild<QLineEdit*>();
    const QRect arrows = timefieldtest::ArrowsRect(field);
    const QRect box = text != nullptr ? text->geometry() : QRect();
    for (int x = field.width() - 1; x >= 0; --x)
        for (const int y : { field.height() / 2, 1, field.height() - 2 }) {
            const QPoint at(x, y);
            if (!box.contains(at) && !arrows.contains(at) && field.childAt(at) == nullptr)
                return at;
        }
    return box.isValid() ? QPoint(box.right() - 2, box.center().y()) : field.rect().center();
}

// "12:00:00" typed into the End row's Hour cell after the start given, Enter: the saved time is noon.
void TypeHour(RetypedCellsTest& t, HourStart start)
{
    TForm_ZeitProfileVerlaufe* page = ShowPeriodOfCopy(t);
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    const int rows = PeriodRows(t);
    ASSERT_GE(rows, 2);
    ClickTableCell(table, rows, kPeriodHourColumn);
    QDateTimeEdit* field = table->Kalendar();
    ASSERT_TRUE(field->isVisible()) << "no time field over the Hour cell";
    ASSERT_EQ(QApplication::focusWidget(), field);
    switch (start) {
    case HourStart::CtrlA:
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        break;
    case HourStart::MarginClick:
        // The field was left shown after Enter; the click falls on its margin.
        KeyAtFocus(Qt::Key_Return);
        ASSERT_TRUE(field->isVisible());
        QTest::mouseClick(field, Qt::LeftButton, {}, MarginPoint(*field));
        QTest::qWait(20);
        break;
    case HourStart::Home:
        KeyAtFocus(Qt::Key_Home);
        break;
    }
    ASSERT_EQ(QApplication::focusWidget(), field);
    TypeAtFocus(QStringLiteral("12:00:00"));
    KeyAtFocus(Qt::Key_Return);
    EXPECT_EQ(field->time(), QTime(12, 0)) << field->text().toStdString();
    t.Screenshot("retyped_hour");
    const QDomElement root = t.SaveAndRead();
    EXPECT_NEAR(Number(Stored(RetypedCellsTest::SavedProfile(root, -1), QStringLiteral("Time"))), 0.5, 1e-9);
}

// A time typed and then Escape: the cell has its time again, and that is saved.
void HourEscapeRestores(RetypedCellsTest& t)
{
    TForm_ZeitProfileVerlaufe* page = ShowPeriodOfCopy(t);
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    const int rows = PeriodRows(t);
    const TZeitProfil_LSR& end = *t.FirstCase().ControlParameters().Profiles().Profile(rows - 1);
    const double before = end.GetDouble(TZeitProfil_LSR::fTime);
    ClickTableCell(table, rows, kPeriodHourColumn);
    QDateTimeEdit* field = table->Kalendar();
    ASSERT_EQ(QApplication::focusWidget(), field);
    const QTime shown = field->time();
    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
    TypeAtFocus(QStringLiteral("12:34:56"));
    EXPECT_EQ(field->time(), QTime(12, 34, 56)) << field->text().toStdString();
    KeyAtFocus(Qt::Key_Escape);
    EXPECT_EQ(field->time(), shown) << field->text().toStdString();
    EXPECT_NEAR(end.GetDouble(TZeitProfil_LSR::fTime), before, 1e-9);
    // The page's window is still there: Escape went to the cell.
    ASSERT_TRUE(page->isVisible());
    const QDomElement root = t.SaveAndRead();
    EXPECT_NEAR(
        Number(Stored(RetypedCellsTest::SavedProfile(root, -1), QStringLiteral("Time"))), before, 1e-9);
}

// ---- a cell clicked again and typed over ---------------------------------------------------------------

// Clicks the cell, types, Enter; clicks the same cell again, types, Enter.
void TypeTwice(TTabela* table, int row, int column, const QString& first, const QString& second)
{
    ClickTableCell(table, row, column);
    TypeAtFocus(first);
    KeyAtFocus(Qt::Key_Return);
    ClickTableCell(table, row, column);
    TypeAtFocus(second);
    KeyAtFocus(Qt::Key_Return);
}

// Monitor Positions, New: the new position's depth typed twice.
void MonitorDepthRetyped(RetypedCellsTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    TForm_Bauteile* editor = t.ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    ClickTableCell(editor->Tabela4, 2, 2);
    ASSERT_EQ(editor->CurrentLayerIndex(), 1);
    ClickRadio(editor->radioMonitors);
    ASSERT_TRUE(editor->Tabela6->isVisible());
    Click(editor->ButtonUnterteilung_Neu);
    QTest::qWait(20);
    TSchicht& layer = *t.FirstCase().Component().Layer(1);
    const int rows = layer.MonitorPositions.Count();
    ASSERT_GE(rows, 1);
    TypeTwice(editor->Tabela6, rows, 1, QStringLiteral("0.02"), QStringLiteral("0.03"));
    t.Screenshot("retyped_monitor_depth");
    const QDomElement saved = RetypedCellsTest::SavedLayer(t.SaveAndRead(), 1)
                                  .firstChildElement(QStringLiteral("MonitorPositions"))
                                  .lastChildElement();
    ASSERT_FALSE(saved.isNull()) << "no monitor position saved";
    EXPECT_EQ(Number(Stored(saved, QStringLiteral(".DepthInLayer"))), 0.03)
        << Stored(saved, QStringLiteral(".DepthInLayer")).toStdString();
}

// The layer table's thickness of the second layer typed twice.
void LayerThicknessRetyped(RetypedCellsTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    TForm_Bauteile* editor = t.ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    TypeTwice(editor->Tabela4, 2, 2, QStringLiteral("0.2"), QStringLiteral("0.25"));
    const QDomElement root = t.SaveAndRead();
    EXPECT_EQ(
        Stored(RetypedCellsTest::SavedLayer(root, 1), QStringLiteral("Thickness")).toStdString(), "0.25");
}

// Under a manual grid, the second layer's first subdivision's element count typed twice.
void GridCountRetyped(RetypedCellsTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    TForm_Bauteile* editor = t.ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    ClickRadio(editor->radioSubdivision);
    ASSERT_TRUE(editor->Button_Aut_Man->isEnabled());
    Click(editor->Button_Aut_Man);
    QTest::qWait(20);
    ClickTableCell(editor->Tabela4, 2, 2);
    ASSERT_EQ(editor->CurrentLayerIndex(), 1);
    TypeTwice(editor->Tabela5, 1, 2, QStringLiteral("7"), QStringLiteral("9"));
    const QDomElement first = RetypedCellsTest::SavedLayer(t.SaveAndRead(), 1)
                                  .firstChildElement(QStringLiteral("GridSubdivisionsManual"))
                                  .firstChildElement();
    ASSERT_FALSE(first.isNull()) << "no manual subdivision saved";
    EXPECT_EQ(Stored(first, QStringLiteral("ElementCount")).toStdString(), "9");
}

// The End row's date clicked again while its field is shown, and a date typed: that date is saved, and a
// refused date is said in one box.
void PeriodEndRetyped(RetypedCellsTest& t)
{
    TForm_ZeitProfileVerlaufe* page = ShowPeriodOfCopy(t);
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    const int rows = PeriodRows(t);
    // The field shown over the End row's date, then one click on that cell.
    ClickTableCell(table, rows, kPeriodDateColumn);
    ASSERT_TRUE(table->DateEditor()->isVisible());
    const QString format = table->DateEditor()->DisplayFormat();
    ClickTableCell(table, rows, kPeriodDateColumn);
    TypeAtFocus(QLocale::c().toString(QDate(2025, 2, 2), format));
    KeyAtFocus(Qt::Key_Return);
    EXPECT_TRUE(t.m_host.boxes.isEmpty()) << t.MessagesSaid().toStdString();
    EXPECT_EQ(table->DateEditor()->Date(), QDate(2025, 2, 2));
    // A date that does not exist: one box says so, and the text stays to be mended.
    ClickTableCell(table, rows, kPeriodDateColumn);
    ASSERT_TRUE(table->DateEditor()->isVisible());
    ClickTableCell(table, rows, kPeriodDateColumn);
    const QString impossible = QStringLiteral("31") + QLocale::c().toString(QDate(2025, 2, 1), format).mid(1);
    TypeAtFocus(impossible);
    KeyAtFocus(Qt::Key_Return);
    QTest::qWait(200);
    ASSERT_EQ(t.m_host.boxes.size(), 1) << t.MessagesSaid().toStdString();
    // It has the form of a date: the box names what is wrong with it.
    EXPECT_TRUE(t.m_host.boxes.front().contains(QStringLiteral("February 2025 has 28 days")))
        << t.m_host.boxes.front().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.Window()));
    EXPECT_EQ(table->DateEditor()->Text().toStdString(), impossible.toStdString());
    t.Screenshot("retyped_period_end");
    // Mended where it stands.
    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
    TypeAtFocus(QLocale::c().toString(QDate(2025, 3, 1), format));
    KeyAtFocus(Qt::Key_Return);
    EXPECT_EQ(t.m_host.boxes.size(), 1) << t.MessagesSaid().toStdString();
    EXPECT_EQ(SavedEndDay(t), "2025-03-01");
}

// A date that does not exist, refused with Enter and then left for another cell: the one box of the Enter is
// all the user is told, the cell shows its date again, and that date is saved.
void RefusedPeriodDateLeft(RetypedCellsTest& t)
{
    TForm_ZeitProfileVerlaufe* page = ShowPeriodOfCopy(t);
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    const int rows = PeriodRows(t);
    const std::string before = SavedEndDay(t);
    ClickTableCell(table, rows, kPeriodDateColumn);
    ASSERT_TRUE(table->DateEditor()->isVisible());
    const QString format = table->DateEditor()->DisplayFormat();
    const QString shown = table->DateEditor()->Text();
    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
    TypeAtFocus(QStringLiteral("31") + QLocale::c().toString(QDate(2025, 2, 1), format).mid(1));
    KeyAtFocus(Qt::Key_Return);
    QTest::qWait(200);
    ASSERT_EQ(t.m_host.boxes.size(), 1) << t.MessagesSaid().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.Window()));
    ClickTableCell(table, rows, kPeriodHourColumn);
    QTest::qWait(200);
    EXPECT_EQ(t.m_host.boxes.size(), 1) << t.MessagesSaid().toStdString();
    ClickTableCell(table, rows, kPeriodDateColumn);
    EXPECT_EQ(table->DateEditor()->Text().toStdString(), shown.toStdString());
    EXPECT_EQ(SavedEndDay(t), before);
}

// The same on the outdoor sine curves' Day of Maximum, a cell of an item table: one box, and the day the
// cell had is saved.
void RefusedSineDayLeft(RetypedCellsTest& t)
{
    t.OpenCopy("aachen/aachen.v5p");
    TFormClimate* form = ShowOutdoorUserSine(t.Window());
    ASSERT_NE(form, nullptr);
    QTableWidget* table = form->WTATemperatureTable();
    const auto savedDay = [&t] {
        return Child(Child(t.SaveAndRead(), { "Cases" }).firstChildElement(), { "Climate", "ClimateLeft" })
            .firstChildElement(QStringLiteral("WTATempMaxDate"))
            .text()
            .toStdString();
    };
    const std::string before = savedDay();
    const QString shown = table->item(2, 1)->text();
    DoubleClickAt(table->viewport(), table->visualRect(table->model()->index(2, 1)).center());
    auto* field = qobject_cast<TypedDateEdit*>(QApplication::focusWidget()->parentWidget());
    ASSERT_NE(field, nullptr) << "no date field over the cell";
    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
    const QString february = TypedDateEdit::DateText(QDate(2023, 2, 28), field->DisplayFormat());
    TypeAtFocus(QString(february).replace(QStringLiteral("28"), QStringLiteral("31")));
    KeyAtFocus(Qt::Key_Return);
    QTest::qWait(200);
    ASSERT_EQ(t.m_host.boxes.size(), 1) << t.MessagesSaid().toStdString();
    EXPECT_TRUE(t.m_host.boxes.front().contains(QStringLiteral("February 2023 has 28 days")))
        << t.m_host.boxes.front().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.Window()));
    ClickAt(form->WTAHumidityTable()->viewport(),
        form->WTAHumidityTable()->visualRect(form->WTAHumidityTable()->model()->index(0, 0)).center());
    QTest::qWait(200);
    EXPECT_EQ(t.m_host.boxes.size(), 1) << t.MessagesSaid().toStdString();
    EXPECT_EQ(table->item(2, 1)->text().toStdString(), shown.toStdString());
    EXPECT_EQ(savedDay(), before);
}

// Database > Constructions, New on a stock construction; its second layer replaced through Replace Layer,
// Material Database and Assign; the thickness cell of that layer typed twice.
void ConstructionLayerRetypedAfterReplace(RetypedCellsTest& t)
{
    const QString name = QStringLiteral("Wall with a replaced layer");
    ASSERT_TRUE(NewConstructionFromStock(t.Window(), name, [&](TForm_DB_BTBearbeiten& editor) {
        TTabela* table = editor.Tabela_Aufbau();
        // The second layer's material cell: the row becomes current.
        ClickTableCell(table, 2, 1);
        ASSERT_EQ(editor.CurrentLayerRow(), 1);
        auto* replace = qobject_cast<QRadioButton*>(editor.InsertModeGroup()->button(2));
        ClickRadio(replace);
        ASSERT_TRUE(replace->isChecked());
        DriveModal<TForm_Datenbank_Help_Materialien>([&] { Click(editor.Button_MaterialDatabase()); },
            [&](TForm_Datenbank_Help_Materialien& materials) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&materials));
                QTableView* list = materials.DBGrid_M();
                int column = 0;
                while (list->isColumnHidden(column))
                    ++column;
                const QModelIndex index = list->model()->index(0, column);
                Click(list->viewport(), list->visualRect(index).center());
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        return materials.State().LoadsCompleted() > 0 && !materials.State().LoadPending();
                    },
                    5000));
                ASSERT_TRUE(materials.Button_Assign()->isEnabled());
                Click(materials.Button_Assign());
            });
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        TypeTwice(table, 2, 2, QStringLiteral("0.2"), QStringLiteral("0.08"));
        SaveScreenshot(editor, QStringLiteral("retyped_construction_layer"));
    }));
    QSqlQuery q
        = RunSql(QStringLiteral(
                     "SELECT Construction_Nr FROM Construction_Language WHERE Name = ? AND Language_Nr = 1"),
            { name }, QStringLiteral("test"));
    ASSERT_TRUE(q.next()) << "the construction was not saved; messages: " << t.MessagesSaid().toStdString();
    QSqlQuery layers = RunSql(QStringLiteral("SELECT Thickness FROM Construction_Material WHERE "
                                             "Construction_Nr = ? ORDER BY Position_"),
        { q.value(0) }, QStringLiteral("test"));
    ASSERT_TRUE(layers.next());
    ASSERT_TRUE(layers.next()) << "no second layer stored";
    EXPECT_NEAR(layers.value(0).toDouble(), 0.08, 1e-12);
}

// Database > Materials, New on a stock material, its suction table: the second row's water content typed
// twice.
void MaterialCellRetyped(RetypedCellsTest& t)
{
    const QString name = QStringLiteral("Retyped brick");
    QString typed;
    ASSERT_TRUE(NewMaterialWithEditedSuctionTable(
        t.Window(), name, [&](TForm_DB_MaterialBearbeiten&, QTableWidget* table) {
            double first = 0, third = 0;
            ASSERT_TRUE(qstr::ParseFloatRange(table->item(0, 1)->text(), first, -1e300, 1e300));
            ASSERT_TRUE(qstr::ParseFloatRange(table->item(2, 1)->text(), third, -1e300, 1e300));
            typed = QString::number(first + 0.5 * (third - first), 'g', 6);
            const QString before = QString::number(first + 0.25 * (third - first), 'g', 6);
            ClickCell(table, 1, 1);
            TypeAtFocus(before);
            KeyAtFocus(Qt::Key_Return);
            ClickCell(table, 1, 1);
            TypeAtFocus(typed);
            KeyAtFocus(Qt::Key_Return);
            EXPECT_EQ(table->item(1, 1)->text().toStdString(), typed.toStdString());
        }));
    QSqlQuery q = RunSql(
        QStringLiteral("SELECT Material_Nr FROM Material_Language WHERE Name = ? AND Language_Nr = 1"),
        { name }, QStringLiteral("test"));
    ASSERT_TRUE(q.next()) << "the material was not saved; messages: " << t.MessagesSaid().toStdString();
    TDB_Material stored;
    stored.LoadFromDB(q.value(0).toInt());
    const TKolekcjaWartosci_Typ& table = stored.UserTables[kFunctionLiquidSuction];
    ASSERT_GE(table.Count(), 4);
    EXPECT_EQ(Number(table.Point(1)->X()), Number(typed));
}

// ---- the cell editor after a row command ---------------------------------------------------------------

// The period table's Delete, Yes in the box: a date typed at once goes into the current cell and is saved.
void PeriodDateAfterDelete(RetypedCellsTest& t)
{
    TForm_ZeitProfileVerlaufe* page = ShowPeriodOfCopy(t);
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    // A third row first, so that a Start and an End stay.
    Click(table->Button(TTabela::bkNew));
    QTest::qWait(20);
    const int rows = PeriodRows(t);
    ASSERT_GE(rows, 3);
    ClickTableCell(table, rows, kPeriodDateColumn);
    Click(table->Button(TTabela::bkDelete));
    QTest::qWait(50);
    ASSERT_EQ(t.m_host.boxes.size(), 1) << t.MessagesSaid().toStdString();
    ASSERT_EQ(PeriodRows(t), rows - 1) << "the row stays";
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.Window()));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::focusWidget(), table->DateEditor()->LineEdit())
        << "the keys go to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "nothing");
    TypeAtFocus(QLocale::c().toString(QDate(2025, 3, 3), table->DateEditor()->DisplayFormat()));
    KeyAtFocus(Qt::Key_Return);
    t.Screenshot("retyped_after_delete");
    EXPECT_EQ(SavedEndDay(t), "2025-03-03");
}

// Under a manual grid, New: the new subdivision's first cell takes the keys at once.
void GridNewTakesKeys(RetypedCellsTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    TForm_Bauteile* editor = t.ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    ClickRadio(editor->radioSubdivision);
    Click(editor->Button_Aut_Man);
    QTest::qWait(20);
    ClickTableCell(editor->Tabela4, 2, 2);
    ASSERT_EQ(editor->CurrentLayerIndex(), 1);
    ASSERT_TRUE(editor->ButtonUnterteilung_Neu->isEnabled());
    Click(editor->ButtonUnterteilung_Neu);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), editor->Tabela5->EditFeld)
        << "the keys go to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "nothing");
    TypeAtFocus(QStringLiteral("0.05"));
    KeyAtFocus(Qt::Key_Return);
    t.Screenshot("retyped_grid_new");
    const QDomElement last = RetypedCellsTest::SavedLayer(t.SaveAndRead(), 1)
                                 .firstChildElement(QStringLiteral("GridSubdivisionsManual"))
                                 .lastChildElement();
    ASSERT_FALSE(last.isNull()) << "no manual subdivision saved";
    EXPECT_EQ(Number(Stored(last, QStringLiteral(".Thickness"))), 0.05)
        << Stored(last, QStringLiteral(".Thickness")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, RetypedCellsRows,
    ::testing::Values(Row { "HourAfterCtrlA", [](RetypedCellsTest& t) { TypeHour(t, HourStart::CtrlA); } },
        Row { "HourAfterMarginClick", [](RetypedCellsTest& t) { TypeHour(t, HourStart::MarginClick); } },
        Row { "HourAfterHome", [](RetypedCellsTest& t) { TypeHour(t, HourStart::Home); } },
        Row { "HourEscapeRestores", HourEscapeRestores }, Row { "MonitorDepthRetyped", MonitorDepthRetyped },
        Row { "ConstructionLayerRetypedAfterReplace", ConstructionLayerRetypedAfterReplace },
        Row { "LayerThicknessRetyped", LayerThicknessRetyped }, Row { "GridCountRetyped", GridCountRetyped },
        Row { "MaterialCellRetyped", MaterialCellRetyped }, Row { "PeriodEndRetyped", PeriodEndRetyped },
        Row { "RefusedPeriodDateLeft", RefusedPeriodDateLeft },
        Row { "RefusedSineDayLeft", RefusedSineDayLeft },
        Row { "PeriodDateAfterDelete", PeriodDateAfterDelete }, Row { "GridNewTakesKeys", GridNewTakesKeys }),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
