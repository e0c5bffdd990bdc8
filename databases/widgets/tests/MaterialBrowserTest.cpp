// SPDX-License-Identifier: MIT
// The material browser on real widgets (offscreen): browsing the stock database, and the kept assignment
// instance handing a material to the construction editor's layer table; its headings and values whole in
// either unit system.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/TextFitChecker.h"
#include "../../materials/tests/StockDatabaseFixture.h"
#include "TConfig.h"
#include "TForm_DB_BTBearbeiten.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TTabela.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

// Window placements go to a folder of the test.
class BrowserWindows : public StockDatabase {
protected:
    QTemporaryDir m_placements;
    FormConfigs m_configs { m_placements.path(), m_placements.path() };
    ScopedFormConfigs m_configScope { m_configs };
};

// The axis titles a graph paints end inside it (its tick labels are left out: the topmost may touch the
// upper edge). A text's box holds its font's whole ascent; the ink of letters ends at the cap height, so
// the box may reach beyond the picture by the difference above and below.
void ExpectTitlesWhole(QWidget& graph)
{
    DrawnTextDevice device(graph.size(), ScreenLogicalDpi());
    graph.render(&device);
    int titles = 0;
    for (const DrawnText& t : device.texts) {
        bool number = false;
        QLocale::c().toDouble(t.text, &number);
        if (number)
            continue;
        ++titles;
        const QFontMetricsF metrics(t.font, &device);
        const double above = metrics.ascent() - metrics.capHeight() + 0.5;
        const QRectF inside = QRectF(graph.rect()).adjusted(-0.5, -above, 0.5, above);
        EXPECT_TRUE(inside.contains(t.box))
            << '"' << t.text.toStdString() << "\" reaches out of the picture: " << t.box.left() << ','
            << t.box.top() << ' ' << t.box.width() << 'x' << t.box.height() << " in " << graph.width() << 'x'
            << graph.height();
    }
    EXPECT_GE(titles, 2) << "the graph names its axes";
}

void ClickRow(QTableView& view, int row)
{
    const QRect rect = view.visualRect(view.model()->index(row, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

TEST_F(BrowserWindows, BrowsingTheStockMaterials)
{
    bool storedHide = true;
    bool storedShow = false;
    MaterialBrowserSettings settings;
    settings.store = [&](bool hide, bool show) {
        storedHide = hide;
        storedShow = show;
    };
    TForm_Datenbank_Help_Materialien form({}, settings);
    form.SetMode(-1, false);
    EXPECT_EQ(form.windowTitle(), "  VELM : Database Materials");
    EXPECT_EQ(form.minimumSize(), QSize(920, 480));
    EXPECT_EQ(form.HelpContext(), 1015);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.ToolBar()->isVisible());
    EXPECT_FALSE(form.Button_Assign()->isVisible());

    // Filled at the first show: data source 2, "All Catalogs", sorted by name.
    EXPECT_EQ(form.ComboBox_QuelleM()->currentIndex(), form.State().SourceIndex);
    EXPECT_EQ(form.ComboBox_KatM()->currentText(), "All Catalogs");
    EXPECT_EQ(form.ComboBox_SortM()->currentText(), "Name");
    ASSERT_EQ(form.DBGrid_M()->model()->rowCount(), 6);
    EXPECT_FALSE(form.Action_Delete()->isEnabled()); // stock rows
    EXPECT_FALSE(form.Action_Change()->isEnabled());
    // ... and their tooltips say why.
    for (QAction* action : { form.Action_Change(), form.Action_Delete() })
        EXPECT_TRUE(action->toolTip().startsWith(QStringLiteral("A stock material cannot be changed")))
            << action->toolTip().toStdString();

    // A catalogue narrows the list; back to all of them.
    form.ComboBox_KatM()->setCurrentIndex(form.ComboBox_KatM()->findText("Insulation"));
    EXPECT_LT(form.DBGrid_M()->model()->rowCount(), 6);
    form.ComboBox_KatM()->setCurrentIndex(0);
    ASSERT_EQ(form.DBGrid_M()->model()->rowCount(), 6);

    // A row, then the suction function: the function table and the graph appear once the load ran.
    ClickRow(*form.DBGrid_M(), 2);
    EXPECT_EQ(form.State().CurrentRow(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.State().LoadPending(); }));
    EXPECT_TRUE(form.Tabela4()->isVisible());
    EXPECT_TRUE(form.PaintBox1()->isVisible());
    const QRect item = form.ListBox1()->visualItemRect(form.ListBox1()->item(0));
    QTest::mouseClick(form.ListBox1()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(form.State().SelectedFunction, 1);
    EXPECT_EQ(form.State().Material.GetLongInt(TDB_Material::fMaterialNr), form.State().SelectedNumber());
    EXPECT_EQ(form.checkB1()->text(), "Approximate");
    EXPECT_FALSE(form.checkB1()->isEnabled());

    // No stock material names a maker: no empty logo column, and every shown column has a title.
    const QAbstractItemModel& list = *form.DBGrid_M()->model();
    for (int c = 0; c < list.columnCount(); ++c) {
        if (form.DBGrid_M()->isColumnHidden(c))
            continue;
        EXPECT_FALSE(list.headerData(c, Qt::Horizontal).toString().trimmed().isEmpty()) << "column " << c;
    }
    // The function table's headings fit their columns for each of the seven functions.
    const QFontMetrics titles(form.Tabela4()->FontTitel());
    for (int row = 0; row < form.ListBox1()->count(); ++row) {
        QListWidgetItem* function = form.ListBox1()->item(row);
        form.ListBox1()->scrollToItem(function);
        QTest::mouseClick(form.ListBox1()->viewport(), Qt::LeftButton, {},
            form.ListBox1()->visualItemRect(function).center());
        QTest::qWait(10);
        ASSERT_EQ(form.ListBox1()->currentRow(), row);
        for (int c = 0; c <= form.Tabela4()->ileSpalten(); ++c) {
            const QRect cell = form.Tabela4()->CellRect(0, c);
            const QStringList lines = form.Tabela4()->HeadingLines(c);
            for (const QString& line : lines) {
                EXPECT_LE(titles.horizontalAdvance(line), cell.width() - 2)
                    << "function row " << row << ": " << line.toStdString();
                EXPECT_LE(titles.height() * lines.size(), cell.height() + 1) << line.toStdString();
            }
        }
    }
    QTest::mouseClick(form.ListBox1()->viewport(), Qt::LeftButton, {}, item.center());

    const QString shot
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("material_browser.png"));
    ASSERT_TRUE(form.grab().save(shot, "PNG")) << shot.toStdString();

    // Function 5 has no generation flag: the box goes.
    form.SelectFunctionRow(3);
    EXPECT_EQ(form.State().SelectedFunction, 5);
    EXPECT_FALSE(form.checkB1()->isVisible());

    // Hiding the functions: a row change loads nothing; closing stores both boxes.
    QTest::mouseClick(form.CheckBox1(), Qt::LeftButton);
    EXPECT_FALSE(form.Panel2()->isVisible());
    const int loads = form.State().LoadsCompleted();
    ClickRow(*form.DBGrid_M(), 0);
    EXPECT_FALSE(form.State().LoadPending());
    QTest::qWait(20);
    EXPECT_EQ(form.State().LoadsCompleted(), loads);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(storedHide);
    EXPECT_FALSE(storedShow);
}

TEST_F(BrowserWindows, AssignedMaterialReachesTheConstructionLayer)
{
    MaterialBrowserHost host;
    ScopedMaterialBrowserHost hostScope(host);
    ConstructionEditorHooks editorHooks;
    editorHooks.openMaterialBrowser = [](int code) { ShowMaterialBrowser(code); };
    TForm_DB_BTBearbeiten editor(editorHooks);
    host.hooks.assignToConstruction
        = [&](const BrowserMaterialChoice& choice) { editor.AddMaterialFromBrowser(choice); };
    editor.SetConstruction(true, true, 0);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    QString chosenName;
    int chosenSource = -1;
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { QTest::mouseClick(editor.Button_MaterialDatabase(), Qt::LeftButton); },
        [&](TForm_Datenbank_Help_Materialien& shown) {
            TForm_Datenbank_Help_Materialien* browser = host.Instance();
            ASSERT_EQ(browser, &shown) << "the kept instance is shown";
            ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
            EXPECT_TRUE(browser->IsAssignment());
            EXPECT_EQ(browser->HelpContext(), 1001);
            EXPECT_FALSE(browser->ToolBar()->isVisible());
            // The benchmark materials, the fourth row.
            chosenSource = browser->ComboBox_QuelleM()->findText("Benchmark materials (EN 15026, HAMSTAD)");
            browser->ComboBox_QuelleM()->setCurrentIndex(chosenSource);
            ClickRow(*browser->DBGrid_M(), 3);
            chosenName = browser->State().Value(3, QStringLiteral("Name")).toString();
            QTest::mouseClick(browser->Button_Assign(), Qt::LeftButton);
        });
    ASSERT_TRUE(host.Exists());
    EXPECT_FALSE(host.Instance()->isVisible());
    const TKolekcjaSchichtDB& layers = editor.Editing().Construction().Layers;
    ASSERT_EQ(layers.Count(), 1);
    EXPECT_FALSE(chosenName.isEmpty());
    EXPECT_EQ(layers.Layer(0)->GetString(TSchichtDB::fMaterialName), chosenName.left(70));
    EXPECT_GT(layers.Layer(0)->GetLongInt(TSchichtDB::fMaterialNr), 0);

    // Shown again, the kept instance has its filters and its row.
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { QTest::mouseClick(editor.Button_MaterialDatabase(), Qt::LeftButton); },
        [&](TForm_Datenbank_Help_Materialien& shown) {
            TForm_Datenbank_Help_Materialien* browser = host.Instance();
            ASSERT_EQ(browser, &shown) << "the kept instance is shown again";
            ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
            EXPECT_EQ(browser->ComboBox_QuelleM()->currentIndex(), chosenSource);
            EXPECT_EQ(browser->State().CurrentRow(), 3);
            EXPECT_EQ(browser->DBGrid_M()->currentIndex().row(), 3);
            QTest::mouseClick(browser->Button_Close(), Qt::LeftButton);
        });
    EXPECT_EQ(layers.Count(), 1);

    // Released (after a save elsewhere): the next use builds it anew.
    host.Release();
    EXPECT_FALSE(host.Exists());
}

// Every stock material of every data source with each of its functions, in SI and in IP, at the size the
// browser opens with: the list's headings and values, the function table's headings and each of its values
// show whole, and so do the graph's titles.
TEST_F(BrowserWindows, HeadingsAndValuesShowWholeInEitherUnitSystem)
{
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system == 0 ? "SI" : "IP");
        UnitSystemScope units(system);
        MaterialBrowserSettings settings;
        settings.showFunctions = true;
        TForm_Datenbank_Help_Materialien form({}, settings);
        form.SetMode(-1, false);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        if (!form.CheckBox1()->isChecked())
            QTest::mouseClick(form.CheckBox1(), Qt::LeftButton);
        // Each data source in turn, chosen in its list with the arrow keys.
        QComboBox& sources = *form.ComboBox_QuelleM();
        sources.setFocus();
        while (sources.currentIndex() > 0)
            QTest::keyClick(&sources, Qt::Key_Up);
        int checked = 0;
        for (;;) {
            SCOPED_TRACE(sources.currentText().toStdString());
            for (int material = 0; material < form.DBGrid_M()->model()->rowCount(); ++material, ++checked) {
                ClickRow(*form.DBGrid_M(), material);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !form.State().LoadPending(); }));
                for (int row = 0; row < form.ListBox1()->count(); ++row) {
                    QListWidgetItem* function = form.ListBox1()->item(row);
                    SCOPED_TRACE(
                        QStringLiteral("material %1, %2").arg(material).arg(function->text()).toStdString());
                    form.ListBox1()->scrollToItem(function);
                    QTest::mouseClick(form.ListBox1()->viewport(), Qt::LeftButton, {},
                        form.ListBox1()->visualItemRect(function).center());
                    QTest::qWait(10);
                    for (const TextFitFault& fault : CheckTextFit(&form))
                        ADD_FAILURE() << fault.ToString().toStdString();
                    if (material == 0 && row == 1) // the suction table of each source
                        EXPECT_TRUE(
                            form.grab().save(QDir(QCoreApplication::applicationDirPath())
                                                 .filePath(QStringLiteral("material_browser_%1_source%2.png")
                                                               .arg(system == 0 ? "si" : "ip")
                                                               .arg(sources.currentIndex())),
                                "PNG"));
                    // The graph's axis titles end inside it.
                    ExpectTitlesWhole(*form.PaintBox1());
                    // The table draws its values itself: each stays inside its cell.
                    TTabela& table = *form.Tabela4();
                    DrawnTextDevice device(table.size(), ScreenLogicalDpi());
                    table.render(&device);
                    const int headingBottom = table.CellRect(0, 1).bottom();
                    for (const DrawnText& t : device.texts) {
                        if (t.box.center().y() <= headingBottom)
                            continue; // the headings, checked above
                        EXPECT_FALSE(t.Cut()) << t.text.toStdString();
                        EXPECT_FALSE(t.Elided()) << t.text.toStdString();
                        for (int c = 0; c <= table.ileSpalten(); ++c) {
                            const QRect column = table.CellRect(0, c);
                            if (column.width() > 0 && column.left() <= t.box.left()
                                && t.box.left() <= column.right())
                                EXPECT_LE(t.box.right(), column.right() + 1.0)
                                    << '"' << t.text.toStdString() << "\" runs out of column " << c;
                        }
                    }
                }
            }
            if (sources.currentIndex() + 1 >= sources.count())
                break;
            sources.setFocus();
            QTest::keyClick(&sources, Qt::Key_Down);
        }
        EXPECT_GT(checked, 20) << "the stock materials";
        form.reject();
    }
}
