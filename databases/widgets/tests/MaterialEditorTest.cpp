// SPDX-License-Identifier: MIT
// The database material editor on real widgets (offscreen): a new material made from a stock one, with
// a function table read from a file, a catalogue and a thickness, saved and found in the browser; the
// function table's headings whole with their units in either unit system; numbers typed stored whole, and
// kept as read when not edited.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/TextFitChecker.h"
#include "../../materials/tests/StockDatabaseFixture.h"
#include "BoundEdits.h"
#include "EditableTables.h"
#include "ListClicks.h"
#include "MaterialDataPanel.h"
#include "TConfig.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TypedCellTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <limits>

namespace {

class MaterialEditorWindow : public StockDatabase {
protected:
    void SetUp() override
    {
        StockDatabase::SetUp();
        EnsureUserCatalog(MaterialEditing::kMaterialCatalogue);
    }
    QTemporaryDir m_placements;
    FormConfigs m_configs { m_placements.path(), m_placements.path() };
    ScopedFormConfigs m_configScope { m_configs };
};

} // namespace

// Every item table of the editor that takes input keeps typed keys in its current cell (no type-ahead that
// moves them to another row).
TEST_F(MaterialEditorWindow, EveryEditableItemTableKeepsTypedKeysInItsCell)
{
    TForm_DB_MaterialBearbeiten form;
    form.SetMaterial(true, 1);
    // Basic values, approximation, function points, thicknesses.
    EXPECT_GE(ExpectEditableTablesKeepTypedKeys(form), 4);
}

TEST_F(MaterialEditorWindow, NewMaterialSaved)
{
    int32_t refreshedOn = 0;
    MaterialEditorHooks hooks;
    hooks.refreshBrowser = [&](int32_t n) { refreshedOn = n; };
    TForm_DB_MaterialBearbeiten form(hooks);
    form.SetMaterial(true, 1);
    EXPECT_EQ(form.windowTitle(), " VELM Database : New Material");
    EXPECT_FALSE(form.ComboBox_Language()->isVisibleTo(&form));
    EXPECT_FALSE(form.PageControl()->isTabVisible(TForm_DB_MaterialBearbeiten::pgDataSource));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // The function list runs 1, 2, 3, 5, 4, 6, 7; the liquid transport suction table read from a file.
    MaterialDataPanel& panel = *form.DataPanel();
    ASSERT_EQ(panel.ListBox_Functions()->count(), 7);
    panel.ListBox_Functions()->setCurrentRow(1);
    EXPECT_EQ(panel.SelectedFunction(), 2);
    EXPECT_EQ(panel.CheckBox_Generate()->text(), "Generate");
    if (panel.CheckBox_Generate()->isChecked())
        QTest::mouseClick(panel.CheckBox_Generate(), Qt::LeftButton);
    ASSERT_FALSE(form.Editing().Material().IsFunctionGenerated(2));
    const QString file = m_dir.filePath(QStringLiteral("suction.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("0 1e-12\n5 1e-9\n10 2e-8\n");
    }
    // The file's first line replaces the first point's y; its x stays.
    form.Editing().Material().UserTables[2].SetTextPoints(
        { { QStringLiteral("0"), QStringLiteral("1e-13") } });
    panel.dialogs.chooseFunctionFile = [&] { return file; };
    QTest::mouseClick(panel.Button_FromFile(), Qt::LeftButton);
    ASSERT_EQ(panel.Tabela4()->rowCount(), 3);
    EXPECT_EQ(panel.Tabela4()->item(0, 2)->text(), "1E-12");
    EXPECT_EQ(panel.Tabela4()->item(2, 1)->text(), "10");
    EXPECT_FALSE(panel.Tabela4()->item(0, 1)->flags() & Qt::ItemIsEditable);

    // The colour through the seam.
    panel.dialogs.chooseColour
        = [](const QColor&) { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); };
    QTest::mouseClick(panel.Button_Colour(), Qt::LeftButton);
    EXPECT_EQ(form.Editing().Material().GetLongInt(TDB_Material::fColour), 0x563412);

    form.Edit_Name()->setFocus();
    form.Edit_Name()->selectAll();
    QTest::keyClicks(form.Edit_Name(), QStringLiteral("Test brick"));

    form.PageControl()->setCurrentIndex(TForm_DB_MaterialBearbeiten::pgThickness);
    QTest::mouseClick(form.Button_NewThickness(), Qt::LeftButton);
    ASSERT_EQ(form.Tabela_Dicke()->rowCount(), 1);
    form.Tabela_Dicke()->item(0, 1)->setText(QStringLiteral("0.175"));

    form.PageControl()->setCurrentIndex(TForm_DB_MaterialBearbeiten::pgCatalogues);
    ASSERT_GT(form.ListBox_AllCatalogs()->count(), 0);
    DoubleClickRow(*form.ListBox_AllCatalogs(), 0);
    ASSERT_EQ(form.ListBox_Catalogs()->count(), 1);

    form.PageControl()->setCurrentIndex(TForm_DB_MaterialBearbeiten::pgMaterialData);
    panel.ListBox_Functions()->setCurrentRow(1);
    const QString shot
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("material_editor.png"));
    ASSERT_TRUE(form.grab().save(shot, "PNG")) << shot.toStdString();

    QTest::mouseClick(form.Button_OK(), Qt::LeftButton);
    for (const MessageRequest& m : m_host.messages)
        ADD_FAILURE() << m.text.toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Editing().Number(), -1);
    EXPECT_EQ(refreshedOn, -1);

    TDB_Material saved;
    saved.LoadFromDB(-1);
    EXPECT_EQ(saved.GetString(TDB_Material::fName), "Test brick");
    ASSERT_EQ(saved.UserTables[2].Count(), 3);
    EXPECT_EQ(saved.UserTables[2].Point(2)->X().toDouble(), 10.0);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM main.Material_Thickness WHERE Material_Nr = -1")), 1);

    // The browser lists the new material.
    TForm_Datenbank_Help_Materialien browser;
    MaterialBrowserState& state = browser.State();
    bool found = false;
    for (int i = 0; i < state.DataSources.Count() && !found; ++i) {
        state.ChooseSource(i);
        state.Locate(-1);
        found = state.RowCount() > 0
            && state.Value(state.CurrentRow(), QStringLiteral("Name")).toString().contains("Test brick");
    }
    EXPECT_TRUE(found);
}

// A new material from the stock material with the most functions, in SI and in IP, at the size the editor
// opens with: for each function the table's headings name the quantity with its unit whole, and every other
// text of the window shows whole, the graph's titles included.
TEST_F(MaterialEditorWindow, FunctionHeadingsShowWholeWithTheirUnits)
{
    const int material
        = Count(QStringLiteral("SELECT Material_Nr FROM Material_Materialfunction GROUP BY Material_Nr "
                               "ORDER BY COUNT(DISTINCT Function_Nr) DESC, Material_Nr LIMIT 1"));
    ASSERT_GT(material, 0);
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system == 0 ? "SI" : "IP");
        UnitSystemScope units(system);
        TForm_DB_MaterialBearbeiten form;
        form.SetMaterial(true, material);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.PageControl()->tabBar(), Qt::LeftButton, {},
            form.PageControl()->tabBar()->tabRect(TForm_DB_MaterialBearbeiten::pgMaterialData).center());
        MaterialDataPanel& panel = *form.DataPanel();
        QListWidget& functions = *panel.ListBox_Functions();
        for (int row = 0; row < functions.count(); ++row) {
            SCOPED_TRACE(functions.item(row)->text().toStdString());
            functions.scrollToItem(functions.item(row));
            QTest::mouseClick(functions.viewport(), Qt::LeftButton, {},
                functions.visualItemRect(functions.item(row)).center());
            QTest::qWait(10);
            ASSERT_EQ(functions.currentRow(), row);
            QTableWidget& table = *panel.Tabela4();
            const QString y = table.horizontalHeaderItem(2)->text();
            EXPECT_TRUE(y.endsWith(u']')) << y.toStdString() << ": the quantity without its unit";
            for (const TextFitFault& fault : CheckTextFit(&form))
                ADD_FAILURE() << fault.ToString().toStdString();
            // The graph beside the table: its axis titles end inside it (its tick labels are left out).
            QWidget& graph = *panel.PaintBox1();
            DrawnTextDevice device(graph.size(), ScreenLogicalDpi());
            graph.render(&device);
            for (const DrawnText& t : device.texts) {
                bool number = false;
                QLocale::c().toDouble(t.text, &number);
                if (number)
                    continue;
                // The box holds the font's whole ascent; the ink ends at the cap height.
                const QFontMetricsF metrics(t.font, &device);
                const double above = metrics.ascent() - metrics.capHeight() + 0.5;
                EXPECT_TRUE(QRectF(graph.rect()).adjusted(-0.5, -above, 0.5, above).contains(t.box))
                    << '"' << t.text.toStdString() << "\" cut by the graph's edge";
            }
            if (row == 1)
                EXPECT_TRUE(
                    form.grab().save(QDir(QCoreApplication::applicationDirPath())
                                         .filePath(system == 0 ? QStringLiteral("material_editor_si.png")
                                                               : QStringLiteral("material_editor_ip.png")),
                        "PNG"));
        }
        form.reject();
    }
}

namespace {

// The value the user's database holds for a material's quantity column; NaN without one.
double StoredQuantity(const QString& column, int32_t material)
{
    QSqlQuery query
        = RunSql(QStringLiteral("SELECT %1 FROM main.Material_Quantity WHERE Material_Nr = ?").arg(column),
            { material }, QStringLiteral("test"));
    return query.next() && !query.value(0).isNull() ? query.value(0).toDouble()
                                                    : std::numeric_limits<double>::quiet_NaN();
}

// The y of the first point of a material's stored liquid transport suction table; NaN without one.
double FirstSuctionY(int32_t material)
{
    QSqlQuery query = RunSql(QStringLiteral("SELECT Value_Y FROM main.Material_Materialfunction WHERE "
                                            "Material_Nr = ? AND Function_Nr = 2 ORDER BY Value_X LIMIT 1"),
        { material }, QStringLiteral("test"));
    return query.next() ? query.value(0).toDouble() : std::numeric_limits<double>::quiet_NaN();
}

// Types `text` into a cell of an item table as a user does: a click on the cell, the keys, Enter.
void TypeIntoCell(QTableWidget& table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = table.item(row, column);
    ASSERT_NE(item, nullptr);
    table.scrollToItem(item);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualItemRect(item).center());
    ASSERT_EQ(table.currentRow(), row);
    QTest::keyClick(table.viewport(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

// A number typed into the editor is stored whole, though the field shows it to fewer digits; one shown
// rounded and not edited keeps the value it was read with, when the editor is merely OK-ed and when another
// field was edited.
TEST_F(MaterialEditorWindow, TypedNumbersStoredWhole)
{
    struct Case {
        const char* name;
        QChar separator;
        const char* moisture;
        const char* density;
        const char* suction; // the liquid transport suction's first y
    };
    const Case cases[] = {
        { "decimal point", u'.', "1.0235", "1234.5678", "1.2345678E-9" },
        { "decimal comma", u',', "1,0235", "1234,5678", "1,2345678E-9" },
        { "comma typed with the decimal point", u'.', "1,0235", "1234,5678", "1,2345678E-9" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDecimalSeparator separator(c.separator);
        int32_t number = 0;
        {
            MaterialEditorHooks hooks;
            hooks.refreshBrowser = [&](int32_t n) { number = n; };
            TForm_DB_MaterialBearbeiten form(hooks);
            form.SetMaterial(true, 1);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            form.Edit_Name()->setFocus();
            form.Edit_Name()->selectAll();
            QTest::keyClicks(form.Edit_Name(), QStringLiteral("Whole ") + QLatin1String(c.name));
            form.PageControl()->setCurrentIndex(TForm_DB_MaterialBearbeiten::pgCatalogues);
            DoubleClickRow(*form.ListBox_AllCatalogs(), 0);
            QTest::mouseClick(form.PageControl()->tabBar(), Qt::LeftButton, {},
                form.PageControl()->tabBar()->tabRect(TForm_DB_MaterialBearbeiten::pgMaterialData).center());
            MaterialDataPanel& panel = *form.DataPanel();
            ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Tabela2()->isVisible(); }));
            QTest::qWait(10);
            tedit_typ& moisture = *panel.Edit_BuiltInMoisture();
            QTest::mouseClick(&moisture, Qt::LeftButton);
            QTest::keyClick(&moisture, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(&moisture, QLatin1String(c.moisture));
            // Bulk density, the basic values' first row.
            TypeIntoCell(*panel.Tabela2(), 0, 0, QLatin1String(c.density));
            // The liquid transport suction's table (the list's second row), its first point's y.
            QListWidget& functions = *panel.ListBox_Functions();
            QTest::mouseClick(functions.viewport(), Qt::LeftButton, {},
                functions.visualItemRect(functions.item(1)).center());
            ASSERT_EQ(panel.SelectedFunction(), 2);
            if (panel.CheckBox_Generate()->isChecked())
                QTest::mouseClick(panel.CheckBox_Generate(), Qt::LeftButton);
            ASSERT_GT(panel.Tabela4()->rowCount(), 0);
            TypeIntoCell(*panel.Tabela4(), 0, 2, QLatin1String(c.suction));
            QTest::mouseClick(form.Button_OK(), Qt::LeftButton);
            for (const QString& m : MessageTexts())
                ADD_FAILURE() << m.toStdString();
            ASSERT_EQ(form.result(), QDialog::Accepted);
        }
        ASSERT_LT(number, 0);
        EXPECT_DOUBLE_EQ(StoredQuantity(QStringLiteral("Typical_Water_Content"), number), 1.0235);
        EXPECT_DOUBLE_EQ(StoredQuantity(QStringLiteral("Bulk_Density"), number), 1234.5678);
        EXPECT_DOUBLE_EQ(FirstSuctionY(number), 1.2345678e-9);

        // Opened again: OK alone, then OK after another field was edited.
        for (const bool editName : { false, true }) {
            SCOPED_TRACE(editName ? "reopened, name edited" : "reopened");
            TForm_DB_MaterialBearbeiten form;
            form.SetMaterial(false, number);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            if (editName) {
                form.Edit_Name()->setFocus();
                form.Edit_Name()->selectAll();
                QTest::keyClicks(form.Edit_Name(), QStringLiteral("Renamed ") + QLatin1String(c.name));
            }
            QTest::mouseClick(form.Button_OK(), Qt::LeftButton);
            for (const QString& m : MessageTexts())
                ADD_FAILURE() << m.toStdString();
            ASSERT_EQ(form.result(), QDialog::Accepted);
            EXPECT_DOUBLE_EQ(StoredQuantity(QStringLiteral("Typical_Water_Content"), number), 1.0235);
            EXPECT_DOUBLE_EQ(StoredQuantity(QStringLiteral("Bulk_Density"), number), 1234.5678);
            EXPECT_DOUBLE_EQ(FirstSuctionY(number), 1.2345678e-9);
        }
    }
}
