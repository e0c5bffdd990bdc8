// SPDX-License-Identifier: MIT
// What a user types stays where it was typed, or is refused where it is typed: on the main window of the
// test's display, driven through input events only. A cell typed into each kind of editable table (a
// material's function table, the initial states, the grid, the period) is read back from the database or
// the saved file; a layer deleted in the construction editor is gone from the stored construction; a
// negative thickness, a case name longer than its field, a run with refused inputs, Save on a read-only file
// and a climate file the library refuses are each refused or told where the user acts, with the message the
// host records.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "Daten_Typ.h"
#include "MaterialBrowsing.h"
#include "MaterialDataPanel.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProjectArchive.h"
#include "ProjectTree.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "SqlHelpers.h"
#include "TBauteil_LSR.h"
#include "TCalculationForm.h"
#include "TClimateImpl.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TFormClimate.h"
#include "TFormClimateFileSelect.h"
#include "TForm_Bauteile.h"
#include "TForm_DB_BTBearbeiten.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Hauptfenster.h"
#include "TForm_RechenVerlauf.h"
#include "TForm_Variante.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TKlima_LSR.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "TypedDateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kPeriodDateColumn = 3;
constexpr int kInitialWaterColumn = 3;

// Answers as the user of these rows does and keeps every text: besides what the page tests' user answers,
// a row is deleted.
class RecordingHost final : public AnsweringHost {
public:
    RecordingHost() { confirmed << QStringLiteral("Do you really want to delete"); }
};

// The text typed key by key where the keyboard's focus is, as a user types it: a key that opens a cell's
// editor sends the next ones there.
void TypeAtFocus(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* focus = FocusOnceSet();
        ASSERT_NE(focus, nullptr) << "no focus for '" << QString(ch).toStdString() << "'";
        QTest::keyClick(focus, ch.toLatin1());
    }
}

// A key where the keyboard's focus is once it is inside `within` (anywhere when null).
void KeyAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QWidget* within = nullptr)
{
    QWidget* focus = FocusOnceSet(within);
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    QTest::qWait(20);
}

class TypedEntryTest : public ShownProjectTest<RecordingHost> {
public:
    // A copy of a shipped example opened through Project > Open; the host's texts from here on.
    void OpenCopy(const char* example)
    {
        ShownProjectTest::OpenCopy(example);
        m_host.texts.clear();
    }

    // A click on a cell of a table control (row from 1).
    static void ClickTableCell(TTabela* table, int row, int column)
    {
        ASSERT_NE(table, nullptr);
        const QRect cell = table->CellRect(row, column);
        ASSERT_TRUE(cell.isValid()) << "row " << row << " column " << column;
        Click(table, cell.center());
        QTest::qWait(20);
    }

    // F5, the calculation window aborted once under way when `abort`, the status window closed.
    void Run(bool abort)
    {
        bool aborted = false;
        QTimer watcher;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* status = qobject_cast<TForm_RechenVerlauf*>(modal)) {
                status->close();
                return;
            }
            auto* form = qobject_cast<TForm_RechnenTimer*>(modal);
            if (form && !aborted && (abort || clock.elapsed() > 600000) && form->Run().StepCount() > 10) {
                aborted = true;
                QTest::mouseClick(form->AbortButton(), Qt::LeftButton);
            }
        });
        watcher.start(20);
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        watcher.stop();
        QTest::qWait(50);
        EXPECT_EQ(aborted, abort);
        // The run's windows are closed. A window closed while the window manager still handed the focus to it
        // leaves the main window without the focus: the user clicks it back, as activateWindow() asks.
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 30000))
            << "the main window did not get the focus back";
    }
};

struct Row {
    const char* name;
    std::function<void(TypedEntryTest&)> steps;
};

class TypedEntryRows : public TypedEntryTest, public ::testing::WithParamInterface<Row> { };

TEST_P(TypedEntryRows, StaysWhereTypedOrIsRefusedThere)
{
    GetParam().steps(*this);
}

// ---- the rows' steps ----------------------------------------------------------------------------------

// Database > Materials, "New" on a stock material, its suction table: the first row's water content takes
// no input, so typing there changes no row; the typed water content of row 2 and the coefficient of row 1
// are stored, each in its own cell, once OK saved the material.
void FunctionTableCells(TypedEntryTest& t)
{
    const QString name = QStringLiteral("Typed brick");
    QString x1, x2; // the first two water contents shown before typing
    QString typedWater;
    bool edited = false;
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { ClickMenuItem(t.Window(), t.Window().CommandAction(QStringLiteral("Materialien1"))); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            // A stock material whose suction table the user enters.
            QTableView* grid = browser.DBGrid_M();
            int row = -1;
            for (int r = 0; r < browser.State().RowCount() && row < 0; ++r) {
                auto material = std::make_unique<TDB_Material>();
                material->LoadFromDB(browser.State().Value(r, QStringLiteral("Material_Nr")).toInt());
                if (!material->IsFunctionGenerated(kFunctionLiquidSuction)
                    && material->UserTables[kFunctionLiquidSuction].Count() >= 4)
                    row = r;
            }
            ASSERT_GE(row, 0) << "no stock material with an entered suction table";
            QWidget* newButton = ClickRowForNew(browser, grid, row);
            ASSERT_NE(newButton, nullptr);
            DriveModal<TForm_DB_MaterialBearbeiten>([&] { Click(newButton); },
                [&](TForm_DB_MaterialBearbeiten& editor) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                    // A dialog that a key meant for a cell opens fails the row instead of holding it.
                    QTimer guard;
                    QObject::connect(&guard, &QTimer::timeout, [] {
                        QWidget* modal = QApplication::activeModalWidget();
                        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                            ADD_FAILURE() << "a key meant for a cell opened \""
                                          << dialog->windowTitle().toStdString() << "\"";
                            dialog->reject();
                        }
                    });
                    guard.start(50);
                    Click(editor.Edit_Name());
                    QTest::keyClick(editor.Edit_Name(), Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(editor.Edit_Name(), name);
                    MaterialDataPanel* panel = editor.DataPanel();
                    QListWidget* functions = panel->ListBox_Functions();
                    const QList<QListWidgetItem*> suction = functions->findItems(
                        GetFunctionInfo(kFunctionLiquidSuction).Title, Qt::MatchExactly);
                    ASSERT_EQ(suction.size(), 1);
                    Click(functions->viewport(), functions->visualItemRect(suction.front()).center());
                    QTableWidget* table = panel->Tabela4();
                    ASSERT_GE(table->rowCount(), 4);
                    x1 = table->item(0, 1)->text();
                    x2 = table->item(1, 1)->text();
                    // The first row's water content takes no input: typing there changes nothing, though
                    // the typed text begins as the second row's does.
                    ClickCell(table, 0, 1);
                    TypeAtFocus(x2.left(1) + QStringLiteral("5"));
                    KeyAtFocus(Qt::Key_Return);
                    EXPECT_EQ(table->currentRow(), 0)
                        << "the typing moved to row " << table->currentRow() + 1;
                    EXPECT_EQ(table->item(0, 1)->text().toStdString(), x1.toStdString());
                    EXPECT_EQ(table->item(1, 1)->text().toStdString(), x2.toStdString());
                    // Typed cells: row 1's coefficient, row 2's water content.
                    ClickCell(table, 0, 2);
                    TypeAtFocus(QStringLiteral("3e-9"));
                    KeyAtFocus(Qt::Key_Return);
                    // The typed cell stays current: the next keys go where the user is.
                    EXPECT_EQ(table->currentRow(), 0);
                    EXPECT_EQ(table->currentColumn(), 2);
                    double first = 0, third = 0;
                    ASSERT_TRUE(qstr::ParseFloatRange(x1, first, -1e300, 1e300));
                    ASSERT_TRUE(qstr::ParseFloatRange(table->item(2, 1)->text(), third, -1e300, 1e300));
                    typedWater = QString::number(first + 0.25 * (third - first), 'g', 6);
                    ClickCell(table, 1, 1);
                    TypeAtFocus(typedWater);
                    KeyAtFocus(Qt::Key_Return);
                    EXPECT_EQ(table->item(1, 1)->text().toStdString(), typedWater.toStdString());
                    EXPECT_EQ(table->item(0, 2)->text().toStdString(), "3e-9");
                    SaveScreenshot(editor, QStringLiteral("typed_entry_function_table"));
                    AssignOwnCatalogue(editor.PageControl(), TForm_DB_MaterialBearbeiten::pgCatalogues,
                        editor.ListBox_AllCatalogs(), editor.ListBox_Catalogs());
                    Click(editor.Button_OK());
                    edited = true;
                });
            Click(browser.Button_Close());
        });
    ASSERT_TRUE(edited);
    // What the database holds.
    QSqlQuery q = RunSql(
        QStringLiteral("SELECT Material_Nr FROM Material_Language WHERE Name = ? AND Language_Nr = 1"),
        { name }, QStringLiteral("test"));
    ASSERT_TRUE(q.next()) << "the material was not saved; messages: " << t.MessagesSaid().toStdString();
    TDB_Material stored;
    stored.LoadFromDB(q.value(0).toInt());
    const TKolekcjaWartosci_Typ& table = stored.UserTables[kFunctionLiquidSuction];
    ASSERT_GE(table.Count(), 4);
    // The database keeps numbers in its own spelling ("79.0", "3E-9").
    EXPECT_EQ(Number(table.Point(0)->X()), Number(x1));
    EXPECT_EQ(Number(table.Point(1)->X()), Number(typedWater));
    EXPECT_EQ(Number(table.Point(0)->Y()), 3e-9);
}

// The water content typed into the first layer's cell of the initial states ("In each Layer") is saved.
void InitialStateCell(TypedEntryTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    TForm_Bauteile* editor = t.ShowComponentPage(3);
    ASSERT_NE(editor, nullptr);
    ClickRadio(editor->RadioGRF->Button(1));
    ASSERT_EQ(editor->RadioGRF->ItemIndex(), 1);
    TypedEntryTest::ClickTableCell(editor->tabela1, 1, kInitialWaterColumn);
    TypeAtFocus(QStringLiteral("100"));
    KeyAtFocus(Qt::Key_Tab);
    t.Screenshot("typed_entry_initial_states");
    const QDomElement root = t.SaveAndRead();
    EXPECT_EQ(Stored(TypedEntryTest::SavedLayer(root, 0), QStringLiteral("InitialWC")).toStdString(), "100");
}

// Under a manual grid, the element count typed into the second layer's first subdivision is saved.
void GridCell(TypedEntryTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    TForm_Bauteile* editor = t.ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    ClickRadio(editor->radioSubdivision);
    ASSERT_TRUE(editor->Button_Aut_Man->isEnabled());
    Click(editor->Button_Aut_Man);
    QTest::qWait(20);
    TypedEntryTest::ClickTableCell(editor->Tabela4, 2, 2);
    ASSERT_EQ(editor->CurrentLayerIndex(), 1);
    TypedEntryTest::ClickTableCell(editor->Tabela5, 1, 2);
    TypeAtFocus(QStringLiteral("7"));
    KeyAtFocus(Qt::Key_Return);
    t.Screenshot("typed_entry_grid");
    const QDomElement root = t.SaveAndRead();
    const QDomElement layer = TypedEntryTest::SavedLayer(root, 1);
    const QDomElement first
        = layer.firstChildElement(QStringLiteral("GridSubdivisionsManual")).firstChildElement();
    ASSERT_FALSE(first.isNull()) << "no manual subdivision saved";
    EXPECT_EQ(Stored(first, QStringLiteral("ElementCount")).toStdString(), "7");
}

// A date typed into the period table's last row (the field takes the whole text at once) is saved.
void PeriodCell(TypedEntryTest& t)
{
    t.OpenCopy("aachen/aachen.v5p");
    TForm_ZeitProfileVerlaufe* page = t.ShowPeriodPage();
    ASSERT_NE(page, nullptr);
    const int rows = t.FirstCase().ControlParameters().Profiles().Count();
    ASSERT_GE(rows, 2);
    TypedEntryTest::ClickTableCell(page->tabela1, rows, kPeriodDateColumn);
    ASSERT_TRUE(page->tabela1->DateEditor()->isVisible());
    TypeAtFocus(QStringLiteral("1 Mar 2031"));
    KeyAtFocus(Qt::Key_Return);
    // Enter closed the field and left the cell selected: a date typed now goes into that cell.
    ASSERT_EQ(QApplication::focusWidget(), page->tabela1);
    TypeAtFocus(QStringLiteral("1 Apr 2031"));
    KeyAtFocus(Qt::Key_Return);
    t.Screenshot("typed_entry_period");
    const QDomElement root = t.SaveAndRead();
    const QDomElement last = TypedEntryTest::SavedProfile(root, -1);
    EXPECT_EQ(last.firstChildElement(QStringLiteral("Date")).text().left(10).toStdString(), "2031-04-01");
}

// Database > Constructions, "New" on a stock construction, row 2 clicked and "Delete": the layer is gone from
// the table and from the construction OK stored.
void ConstructionLayerDeleted(TypedEntryTest& t)
{
    const QString name = QStringLiteral("Wall without its second layer");
    // A stock construction of three layers or more.
    QStringList original;
    ASSERT_TRUE(NewConstructionFromStock(
        t.Window(), name,
        [&](TForm_DB_BTBearbeiten& editor) {
            TTabela* table = editor.Tabela_Aufbau();
            const TKolekcjaSchichtDB& layers = editor.Editing().Construction().Layers;
            ASSERT_EQ(layers.Count(), original.size());
            TypedEntryTest::ClickTableCell(table, 2, 2);
            ASSERT_EQ(editor.CurrentLayerRow(), 1);
            QPushButton* remove = table->Button(TTabela::bkDelete);
            ASSERT_TRUE(remove && remove->isVisible() && remove->isEnabled());
            Click(remove);
            QTest::qWait(20);
            EXPECT_EQ(layers.Count(), original.size() - 1) << "the layer stays";
            SaveScreenshot(editor, QStringLiteral("typed_entry_construction"));
        },
        3, &original));
    QSqlQuery q
        = RunSql(QStringLiteral(
                     "SELECT Construction_Nr FROM Construction_Language WHERE Name = ? AND Language_Nr = 1"),
            { name }, QStringLiteral("test"));
    ASSERT_TRUE(q.next()) << "the construction was not saved; messages: " << t.MessagesSaid().toStdString();
    QSqlQuery layers = RunSql(QStringLiteral("SELECT Material_Nr FROM Construction_Material WHERE "
                                             "Construction_Nr = ? ORDER BY Position_"),
        { q.value(0) }, QStringLiteral("test"));
    QStringList stored;
    while (layers.next())
        stored << layers.value(0).toString();
    QStringList expected = original;
    expected.removeAt(1);
    EXPECT_EQ(stored.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// A negative thickness is refused as it is typed, in the layer edit and in the layer table: the sign goes,
// the number typed after it stays and is saved.
void ThicknessRefusedAsTyped(TypedEntryTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    TForm_Bauteile* editor = t.ShowComponentPage(0);
    ASSERT_NE(editor, nullptr);
    // The brick layer in the picture.
    const auto& extents = editor->LayerExtents();
    ASSERT_GE(extents.size(), size_t(3));
    const assembly::Bands& bands = editor->CurrentBands();
    Click(editor->PaintBox_Aufbau,
        QPoint((extents[1].left + extents[1].right) / 2, (bands.rowTop + bands.rowBottom) / 2));
    ASSERT_EQ(editor->CurrentLayerIndex(), 1);
    Click(editor->edit_dicke);
    QTest::keyClick(editor->edit_dicke, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor->edit_dicke, QStringLiteral("-0.1"));
    EXPECT_EQ(editor->edit_dicke->text().toStdString(), "0.1");
    QTest::keyClick(editor->edit_dicke, Qt::Key_Tab);
    EXPECT_FALSE(editor->lblThickness->text().contains(QStringLiteral("---")))
        << editor->lblThickness->text().toStdString();
    // The same in the layer table's thickness of the third layer.
    editor = t.ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    TypedEntryTest::ClickTableCell(editor->Tabela4, 3, 2);
    TypeAtFocus(QStringLiteral("-0.02"));
    KeyAtFocus(Qt::Key_Tab);
    t.Screenshot("typed_entry_thickness");
    const QDomElement root = t.SaveAndRead();
    EXPECT_EQ(Stored(TypedEntryTest::SavedLayer(root, 1), QStringLiteral("Thickness")).toStdString(), "0.1");
    EXPECT_EQ(Stored(TypedEntryTest::SavedLayer(root, 2), QStringLiteral("Thickness")).toStdString(), "0.02");
}

// A case name typed beyond its field's length: the page says so below the edit while it is full.
void CaseNameCutIsSaid(TypedEntryTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    t.ClickNode(t.FirstCase().Node);
    auto* page = ShownChild<TForm_Variante>(t.Window());
    ASSERT_NE(page, nullptr);
    QLineEdit* edit = page->e0;
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    const QString typed = QString(90, QLatin1Char('w'));
    QTest::keyClicks(edit, typed);
    const int kept = edit->text().size();
    ASSERT_LT(kept, typed.size()) << "the name was not cut";
    EXPECT_EQ(t.FirstCase().CaseName().size(), kept);
    auto* hint = page->findChild<QLabel*>(QStringLiteral("Label_NameLimit"));
    ASSERT_NE(hint, nullptr) << "nothing says that the name is cut";
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(QString::number(kept))) << hint->text().toStdString();
    t.Screenshot("typed_entry_case_name");
    // A shorter name takes the hint away.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(hint->isVisible());
}

// A run whose inputs are refused (a layer without thickness) says why at once: it asks first neither about
// the results of the run before.
void RunChecksBeforeOverwrite(TypedEntryTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    t.Run(true);
    TForm_Bauteile* editor = t.ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    TypedEntryTest::ClickTableCell(editor->Tabela4, 2, 2);
    KeyAtFocus(Qt::Key_A, Qt::ControlModifier, editor->Tabela4);
    KeyAtFocus(Qt::Key_Delete);
    KeyAtFocus(Qt::Key_Tab);
    t.m_host.texts.clear();
    t.Run(false);
    ASSERT_FALSE(t.m_host.texts.isEmpty()) << "the run was not refused";
    EXPECT_TRUE(t.m_host.texts.front().contains(QStringLiteral("Invalid input for Thickness")))
        << t.MessagesSaid().toStdString();
    for (const QString& text : t.m_host.texts)
        EXPECT_FALSE(text.startsWith(QStringLiteral("Results already exist")))
            << t.MessagesSaid().toStdString();
}

// A layer's initial water content left empty under "In each Layer": the refusal names the layer on a line of
// its own.
void InitialMoistureMessageSeparated(TypedEntryTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    TForm_Bauteile* editor = t.ShowComponentPage(3);
    ASSERT_NE(editor, nullptr);
    ClickRadio(editor->RadioGRF->Button(1));
    TypedEntryTest::ClickTableCell(editor->tabela1, 1, kInitialWaterColumn);
    KeyAtFocus(Qt::Key_A, Qt::ControlModifier, editor->tabela1);
    KeyAtFocus(Qt::Key_Delete);
    KeyAtFocus(Qt::Key_Tab);
    const QString layer = t.FirstCase().Component().Layer(0)->Material.GetString(TDB_Material::fName);
    t.Run(false);
    const QString said = t.MessagesSaid();
    EXPECT_TRUE(said.contains(QStringLiteral("Invalid input for Initial Moisture Conditions")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(layer + QStringLiteral("Invalid input"))) << said.toStdString();
}

// Ctrl+S on a project file that may not be written says why before it asks for another name.
void ReadOnlySaveSaysWhy(TypedEntryTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    ASSERT_TRUE(QFile::setPermissions(t.m_file, QFileDevice::ReadOwner));
    QStringList saidBeforeTheName;
    bool asked = false;
    t.Window().chooseSaveFileName = [&](const QString&) {
        asked = true;
        saidBeforeTheName = t.m_host.texts;
        return QString(); // cancelled
    };
    t.Window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&t.Window()));
    QTest::keyClick(&t.Window(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(50);
    ASSERT_TRUE(asked) << "no other name was asked for";
    EXPECT_TRUE(saidBeforeTheName.join(u' ').contains(QStringLiteral("read-only")))
        << "before the name: " << saidBeforeTheName.join(u'|').toStdString()
        << "; after: " << t.MessagesSaid().toStdString();
    QFile::setPermissions(t.m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A text file and an empty file chosen as the user's climate file are refused with the library's reason,
// and OK then leaves the case's climate as it was.
void RefusedClimateFileStaysOff(TypedEntryTest& t)
{
    t.OpenCopy("wall/wall.v5p");
    const QString text = t.m_home.filePath(QStringLiteral("notes.txt"));
    const QString empty = t.m_home.filePath(QStringLiteral("empty.epw"));
    {
        QFile notes(text);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Weather notes\nNo data here.\n");
        QFile none(empty);
        ASSERT_TRUE(none.open(QIODevice::WriteOnly));
    }
    TClimateImpl exterior(0);
    exterior.SetRecord(&t.FirstCase().Climate());
    const QString before = exterior.GetClimateFileName();
    for (const QString& refused : { text, empty }) {
        SCOPED_TRACE(refused.toStdString());
        const std::vector<TreeNodeHandle> sides = t.Window().Children(t.FirstCase().Climate().Node());
        ASSERT_FALSE(sides.empty());
        t.ClickNode(sides.front());
        auto* page = ShownChildOnceShown<TFormClimate>(t.Window());
        ASSERT_NE(page, nullptr) << "no climate page";
        auto* select = page->findChild<QPushButton*>(QStringLiteral("btnClimateFileSelect"));
        ASSERT_NE(select, nullptr);
        t.m_host.texts.clear();
        DriveModal<TFormClimateFileSelect>([&] { Click(select); },
            [&](TFormClimateFileSelect& form) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
                ClickRadio(form.UserChoice());
                form.askOpenFileName = [&](const QString&, const QString&) { return refused; };
                Click(form.findChild<QPushButton*>(QStringLiteral("btnBrowse")));
                QTest::qWait(20);
                EXPECT_FALSE(t.m_host.texts.isEmpty()) << "the file was not refused";
                SaveScreenshot(form, QStringLiteral("typed_entry_climate_file"));
                Click(form.OkButton());
                // Without another file to fall back on, OK is refused too: the user leaves with Escape.
                if (form.isVisible())
                    QTest::keyClick(&form, Qt::Key_Escape);
            });
        exterior.SetRecord(&t.FirstCase().Climate());
        EXPECT_EQ(exterior.GetClimateFileName().toStdString(), before.toStdString());
        EXPECT_NE(exterior.GetUserClimateFileName().toStdString(), refused.toStdString());
    }
    t.Screenshot("typed_entry_climate_page");
}

INSTANTIATE_TEST_SUITE_P(Table, TypedEntryRows,
    ::testing::Values(Row { "FunctionTableCells", FunctionTableCells },
        Row { "InitialStateCell", InitialStateCell }, Row { "GridCell", GridCell },
        Row { "PeriodCell", PeriodCell }, Row { "ConstructionLayerDeleted", ConstructionLayerDeleted },
        Row { "ThicknessRefusedAsTyped", ThicknessRefusedAsTyped },
        Row { "CaseNameCutIsSaid", CaseNameCutIsSaid },
        Row { "RunChecksBeforeOverwrite", RunChecksBeforeOverwrite },
        Row { "InitialMoistureMessageSeparated", InitialMoistureMessageSeparated },
        Row { "ReadOnlySaveSaysWhy", ReadOnlySaveSaysWhy },
        Row { "RefusedClimateFileStaysOff", RefusedClimateFileStaysOff }),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
