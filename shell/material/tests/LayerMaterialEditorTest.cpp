// SPDX-License-Identifier: MIT
// The layer material editor on the display over two layers of stock materials of the seed: locked and
// unlocked, function choice across layers, OK with and without a change, import; the function table's
// heading and the values typed into it; a material file exported and imported through the file dialogs into
// another project; a screenshot per page. No filer slot is installed, as the program installs none.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../databases/materials/tests/StockDatabaseFixture.h"
#include "BoundEdits.h"
#include "GlobalSettings.h"
#include "MaterialDataPanel.h"
#include "MaterialDescriptors.h"
#include "ProgramContext.h"
#include "TDB_Material.h"
#include "TForm_MaterialBearbeiten.h"
#include "TInfo.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "UnitSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class LayerMaterialEditor : public StockDatabase {
protected:
    void SetUp() override
    {
        StockDatabase::SetUp();
        settings.databaseEditing = true;
        for (int i = 0; i < 2; ++i) {
            auto layer = std::make_unique<TSchicht>(i + 1);
            layer->Material.LoadFromDB(i + 1);
            layer->SetString(TSchicht::fThickness, i == 0 ? QStringLiteral("0.2") : QStringLiteral("0.05"));
            layers.Add(std::move(layer));
        }
    }

    static bool AnyEditable(const QTableWidget& table)
    {
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < table.columnCount(); ++c)
                if (const QTableWidgetItem* item = table.item(r, c);
                    item && (item->flags() & Qt::ItemIsEditable))
                    return true;
        return false;
    }

    static void Save(QWidget& widget, const char* name)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        widget.grab().save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(name));
    }

    GlobalSettings settings;
    ScopedGlobalSettings m_settingsScope { settings };
    ProgramContext context;
    ScopedProgramContext m_contextScope { context };
    QuestionSwitches switches;
    ScopedQuestionOptions m_questions { switches };
    TlistaSchicht layers { QStringLiteral("Layers"), QStringLiteral("Layer") };
};

// Types `text` into a cell of the table as a user does: a click selects the cell, F2 opens its editor, the
// old text is selected and replaced, Enter takes it.
void TypeIntoCell(QTableWidget& table, int row, int column, const QString& text)
{
    QApplication::processEvents();
    table.scrollToItem(table.item(row, column));
    const QPoint at = table.visualItemRect(table.item(row, column)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(table.currentRow(), row);
    ASSERT_EQ(table.currentColumn(), column);
    QTest::keyClick(table.viewport(), Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : table.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "no cell editor opened at row " << row << ", column " << column;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Chooses function `function` in the panel's list with a click on its entry.
void ClickFunction(MaterialDataPanel& panel, int function)
{
    QListWidget& list = *panel.ListBox_Functions();
    for (int i = 0; i < list.count(); ++i)
        if (FunctionOfListIndex(i) == function) {
            list.scrollToItem(list.item(i));
            QTest::mouseClick(
                list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(i)).center());
        }
    ASSERT_EQ(panel.SelectedFunction(), function);
}

// Answers the shown file dialog as a user does: the name typed into its name field, then its accept button.
void AnswerFileDialog(QFileDialog& dialog, const QString& file)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->clear();
    QTest::keyClicks(name, file);
    if (QCompleter* completer = name->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* accept = buttons->button(
        dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    ASSERT_NE(accept, nullptr);
    QTest::mouseClick(accept, Qt::LeftButton);
}

} // namespace

// The x column of the liquid transport and conductivity tables holds water content in the unit of the
// current system, and is headed so; what is typed there is what the layer's material stores.
TEST_F(LayerMaterialEditor, FunctionTableHeadsWhatItHoldsAndStoresTypedValues)
{
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system == 0 ? "SI" : "IP");
        UnitSystemScope units { system };
        // The suction table as entered: its first point only.
        TDB_Material& material = layers.At(1)->Material;
        material.SetBoolean(TDB_Material::fGenerateSuction, false);
        material.UserTables[kFunctionLiquidSuction].ClearItems();
        material.UserTables[kFunctionLiquidSuction].AddPoint(QStringLiteral("0"), QStringLiteral("1E-10"));
        TForm_MaterialBearbeiten form;
        form.resize(1200, 760);
        form.SetLayers(layers, 1);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.spbUserMat, Qt::LeftButton);
        MaterialDataPanel* panel = form.DataPanel();
        const QString waterContent = QStringLiteral("Water Content [") + QuantityUnitText(6) + u']';
        for (const int function :
            { kFunctionLiquidSuction, kFunctionLiquidRedistribution, kFunctionConductivityMoisture }) {
            SCOPED_TRACE(function);
            ClickFunction(*panel, function);
            QTableWidget& table = *panel->Tabela4();
            EXPECT_EQ(table.horizontalHeaderItem(1)->text(), waterContent);
            EXPECT_EQ(table.horizontalHeader()->isVisible(), true);
        }
        // The graph keeps its normalized axis; the table is what a user types into.
        ClickFunction(*panel, kFunctionLiquidSuction);
        ASSERT_FALSE(panel->CheckBox_Generate()->isChecked());
        QTableWidget& table = *panel->Tabela4();
        ASSERT_EQ(table.rowCount(), 1);
        QTest::mouseClick(panel->Button_New(), Qt::LeftButton);
        QTest::mouseClick(panel->Button_New(), Qt::LeftButton);
        ASSERT_EQ(table.rowCount(), 3);
        const int last = 2;
        const QString x = system == 0 ? QStringLiteral("150") : QStringLiteral("9.3");
        TypeIntoCell(table, 1, 1, QStringLiteral("1"));
        TypeIntoCell(table, 1, 2, QStringLiteral("1E-9"));
        TypeIntoCell(table, last, 1, x);
        TypeIntoCell(table, last, 2, QStringLiteral("1E-8"));
        EXPECT_EQ(table.item(last, 1)->text(), x);
        if (system == 0)
            EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("layer_material_liquid_table")).isEmpty());
        // The graph of 10^-10 to 10^-8 in half decades: its axis titles stand whole inside it and clear of
        // the tick labels ("10" with "-9.5" raised), which are wider than those of whole decades.
        {
            QWidget& graph = *panel->PaintBox1();
            DrawnTextDevice device(graph.size(), ScreenLogicalDpi());
            graph.render(&device);
            std::vector<QRectF> labels;
            std::vector<const DrawnText*> titles;
            for (const DrawnText& t : device.texts) {
                bool number = false;
                QLocale::c().toDouble(t.text, &number);
                if (number)
                    labels.push_back(t.box);
                else
                    titles.push_back(&t);
            }
            EXPECT_GE(titles.size(), 2U) << "the graph names its axes";
            for (const DrawnText* t : titles) {
                // A text's box holds its font's whole ascent; the ink ends at the cap height.
                const QFontMetricsF metrics(t->font, &device);
                const double above = metrics.ascent() - metrics.capHeight() + 0.5;
                const QRectF inside = QRectF(graph.rect()).adjusted(-above, -above, above, above);
                EXPECT_TRUE(inside.contains(t->box))
                    << '"' << t->text.toStdString() << "\" reaches out of the graph at x " << t->box.left();
                for (const QRectF& label : labels)
                    EXPECT_FALSE(t->box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(label))
                        << '"' << t->text.toStdString() << "\" crosses a tick label at x " << label.left();
            }
        }
        QTest::mouseClick(form.Button_OK, Qt::LeftButton);
        ASSERT_EQ(form.result(), QDialog::Accepted);
        const TKolekcjaWartosci_Typ& stored = layers.At(1)->Material.UserTables[kFunctionLiquidSuction];
        ASSERT_EQ(stored.Count(), last + 1);
        EXPECT_EQ(stored.Point(last)->X(), x);
        EXPECT_EQ(stored.Point(last)->Y(), QStringLiteral("1E-8"));
    }
}

// A moisture storage value typed out of order is refused with a message naming the row, and the table keeps
// what it held, instead of a table the graph and the run would replace by the approximation.
TEST_F(LayerMaterialEditor, AStorageValueOutOfOrderIsRefusedWithItsRow)
{
    // The storage table as entered: its first point only, no approximation.
    TDB_Material& material = layers.At(0)->Material;
    material.SetBoolean(TDB_Material::fGenerateStorage, false);
    material.UserTables[kFunctionMoistureStorage].ClearItems();
    material.UserTables[kFunctionMoistureStorage].AddPoint(QStringLiteral("0"), QStringLiteral("0"));
    TForm_MaterialBearbeiten form;
    form.resize(1200, 760);
    form.SetLayers(layers, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.spbUserMat, Qt::LeftButton);
    MaterialDataPanel* panel = form.DataPanel();
    ClickFunction(*panel, kFunctionMoistureStorage);
    ASSERT_FALSE(panel->CheckBox_Generate()->isChecked());
    QTableWidget& table = *panel->Tabela4();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(panel->Button_New(), Qt::LeftButton);
    ASSERT_EQ(table.rowCount(), 4);
    // A rising table first: relative humidity and water content.
    const char* const rising[][2] = { { "0.5", "5" }, { "0.8", "10" }, { "0.95", "40" } };
    for (int row = 1; row < 4; ++row) {
        TypeIntoCell(table, row, 1, QLatin1String(rising[row - 1][0]));
        TypeIntoCell(table, row, 2, QLatin1String(rising[row - 1][1]));
    }
    ASSERT_TRUE(m_host.messages.isEmpty());
    const TKolekcjaWartosci_Typ& entered
        = form.Editing().CurrentMaterial()->UserTables[kFunctionMoistureStorage];
    ASSERT_EQ(entered.Point(2)->Y(), QStringLiteral("10"));
    ASSERT_EQ(entered.Point(3)->Y(), QStringLiteral("40"));

    const struct {
        int row;
        int column;
        const char* text;
        const char* keeps;
    } faults[] = {
        { 2, 2, "50", "10" }, // water content above the next row's
        { 3, 2, "8", "40" }, // below the row above
        { 2, 1, "0.4", "0.8" }, // relative humidity below the row above
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.text);
        m_host.messages.clear();
        TypeIntoCell(table, f.row, f.column, QLatin1String(f.text));
        ASSERT_EQ(m_host.messages.size(), 1);
        const QString message = m_host.messages.first().text;
        EXPECT_TRUE(message.contains(QStringLiteral("Moisture Storage Function"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Row %1:").arg(f.row + 1))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("not ascending"))) << message.toStdString();
        const TXY* point = entered.Point(f.row);
        EXPECT_EQ(f.column == 1 ? point->X() : point->Y(), QLatin1String(f.keeps));
        EXPECT_EQ(table.item(f.row, f.column)->text(), QLatin1String(f.keeps));
    }
    // In order, the value is taken without a word.
    m_host.messages.clear();
    TypeIntoCell(table, 2, 2, QStringLiteral("12"));
    EXPECT_TRUE(m_host.messages.isEmpty());
    EXPECT_EQ(entered.Point(2)->Y(), QStringLiteral("12"));
}

// A layer's material written to a file through the export dialog and read into a layer of another project
// through the import dialog: the record that arrives equals the one that left, but for what an import always
// sets (a free, unlocked material of no database).
TEST_F(LayerMaterialEditor, ExportAndImportThroughTheFileDialogs)
{
    ASSERT_EQ(InstalledFilerSlot(), nullptr);
    const QString file = m_dir.filePath(QStringLiteral("exchanged.xml"));
    {
        TForm_MaterialBearbeiten form;
        form.resize(1000, 700);
        form.SetLayers(layers, 0);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(form.Button_Export->isEnabled());
        DriveModal<QFileDialog>([&] { QTest::mouseClick(form.Button_Export, Qt::LeftButton); },
            [&](QFileDialog& dialog) { AnswerFileDialog(dialog, file); });
        EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.value(0).text.toStdString();
        ASSERT_TRUE(QFileInfo::exists(file));
        QTest::mouseClick(form.Button_Abort, Qt::LeftButton);
    }

    // Another project: one layer of another stock material.
    TlistaSchicht other { QStringLiteral("Layers"), QStringLiteral("Layer") };
    auto layer = std::make_unique<TSchicht>(1);
    layer->Material.LoadFromDB(2);
    layer->SetString(TSchicht::fThickness, QStringLiteral("0.1"));
    other.Add(std::move(layer));
    TForm_MaterialBearbeiten form;
    form.resize(1000, 700);
    form.SetLayers(other, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A locked database material takes no file until it is unlocked; the disabled button says so.
    EXPECT_FALSE(form.Button_Import->isEnabled());
    EXPECT_TRUE(form.Button_Import->toolTip().contains(QStringLiteral("Unlock")));
    QTest::mouseClick(form.spbUserMat, Qt::LeftButton);
    ASSERT_TRUE(form.Button_Import->isEnabled());
    EXPECT_TRUE(form.Button_Import->toolTip().isEmpty());
    DriveModal<QFileDialog>([&] { QTest::mouseClick(form.Button_Import, Qt::LeftButton); },
        [&](QFileDialog& dialog) { AnswerFileDialog(dialog, file); });
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.value(0).text.toStdString();
    QTest::mouseClick(form.Button_OK, Qt::LeftButton);
    ASSERT_EQ(form.result(), QDialog::Accepted);

    TDB_Material expected;
    layers.At(0)->Material.KopiujNaP(expected);
    expected.SetBoolean(TDB_Material::fIsProduct, false);
    expected.SetLongInt(TDB_Material::fMaterialNr, 0);
    expected.SetLongInt(TDB_Material::fManufacturerNr, -1);
    expected.SetBoolean(TDB_Material::fLocked, false);
    const TDB_Material& arrived = other.At(0)->Material;
    for (int f = 0; f < expected.FieldCount(); ++f)
        EXPECT_EQ(arrived.GetString(f), expected.GetString(f)) << "field " << f;
    for (int function = 1; function <= 7; ++function) {
        EXPECT_TRUE(arrived.UserTables[function].IsEqual(expected.UserTables[function]))
            << "function " << function;
        EXPECT_EQ(arrived.GeneratedTables[function].TextPoints().size(),
            expected.GeneratedTables[function].TextPoints().size())
            << "function " << function;
    }
    // Written again, the two give the same file (the database's names in other languages are no part of a
    // material file).
    const QString again = m_dir.filePath(QStringLiteral("again.xml"));
    const QString sent = m_dir.filePath(QStringLiteral("sent.xml"));
    TDB_Material::SaveToXMLFile(arrived, again);
    TDB_Material::SaveToXMLFile(expected, sent);
    QFile a(again), b(sent);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(other.At(0)->GetString(TSchicht::fThickness), QStringLiteral("0.1"));
}

TEST_F(LayerMaterialEditor, LockedUnlockedAndOk)
{
    ASSERT_TRUE(layers.At(0)->Material.IsLocked());
    TForm_MaterialBearbeiten form;
    form.resize(1000, 700);
    form.SetLayers(layers, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Layer/Material Data"));
    EXPECT_EQ(form.ComboBox_Schichten->count(), 2);

    // A locked stock material: every table read-only, the table buttons hidden, Paste and Import off.
    MaterialDataPanel* panel = form.DataPanel();
    EXPECT_FALSE(AnyEditable(*panel->Tabela2()));
    EXPECT_FALSE(AnyEditable(*panel->Tabela4()));
    EXPECT_FALSE(panel->Button_New()->isVisible());
    EXPECT_FALSE(panel->Button_Insert()->isVisible());
    EXPECT_FALSE(form.Button1->isEnabled());
    EXPECT_FALSE(form.Button_Import->isEnabled());
    EXPECT_TRUE(form.Button_Export->isEnabled());
    EXPECT_FALSE(form.spbUserMat->isChecked());
    Save(form, "layer_material_data.png");
    form.PageControl1->setCurrentIndex(1);
    Save(form, "layer_material_info.png");
    form.PageControl1->setCurrentIndex(0);

    // Function 6 chosen, then the second layer: the box shows that material's field 15.
    panel->SelectFunction(6);
    form.ComboBox_Schichten->setCurrentIndex(1);
    emit form.ComboBox_Schichten->activated(1);
    panel = form.DataPanel();
    EXPECT_EQ(panel->SelectedFunction(), 6);
    EXPECT_EQ(panel->CheckBox_Generate()->isChecked(),
        form.Editing().CurrentMaterial()->GetBoolean(TDB_Material::fGenerateConductivityTemperature));

    // Unlocking the second layer's material makes it editable and renames it.
    const QString name = layers.At(1)->Material.GetString(TDB_Material::fName);
    QTest::mouseClick(form.spbUserMat, Qt::LeftButton);
    panel = form.DataPanel();
    EXPECT_TRUE(form.spbUserMat->isChecked());
    EXPECT_TRUE(AnyEditable(*panel->Tabela2()));
    EXPECT_TRUE(panel->Button_New()->isVisible());
    EXPECT_TRUE(form.Button1->isEnabled());
    EXPECT_TRUE(form.Button_Import->isEnabled());
    EXPECT_EQ(form.ComboBox_Schichten->itemText(1), name + QStringLiteral(" (unlocked)"));
    EXPECT_EQ(form.ComboBox_Schichten->currentIndex(), 1);

    // A hostile import is refused with a message and leaves the layer as it was.
    const QString bad = m_dir.filePath(QStringLiteral("bad.xml"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"e\">]><VELMMaterial UnitSystem=\"0\"/>");
    }
    TDB_Material before;
    form.Editing().CurrentMaterial()->KopiujNaP(before);
    form.chooseImportFile = [&] { return bad; };
    m_host.messages.clear();
    EXPECT_FALSE(form.Import());
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages.first().text.contains(QStringLiteral("bad.xml")));
    EXPECT_TRUE(form.Editing().CurrentMaterial()->IsEqual(before));

    // Export, then import the file back: the layer takes it as its own free material.
    const QString exported = m_dir.filePath(QStringLiteral("layer.xml"));
    QString proposed;
    form.chooseExportFile = [&](const QString& name) {
        proposed = name;
        return exported;
    };
    ASSERT_TRUE(form.Export());
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".xml")));
    form.chooseImportFile = [&] { return exported; };
    ASSERT_TRUE(form.Import());
    EXPECT_EQ(form.Editing().CurrentMaterial()->GetLongInt(TDB_Material::fMaterialNr), 0);

    // OK copies every layer back and marks the project modified.
    // Nothing has reached the caller yet.
    EXPECT_TRUE(layers.At(1)->Material.IsLocked());
    form.edit_Dicke->setFocus();
    form.edit_Dicke->selectAll();
    QTest::keyClicks(form.edit_Dicke, QStringLiteral("0.06"));
    ASSERT_FALSE(context.forcedModified);
    QTest::mouseClick(form.Button_OK, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(layers.At(1)->GetString(TSchicht::fThickness), QStringLiteral("0.06"));
    EXPECT_FALSE(layers.At(1)->Material.IsLocked());
    EXPECT_TRUE(context.forcedModified);
}

// In IP the layer thickness shows inches: its range is 1e-9 to 1e30 m in inches, so 1E-8 in is refused and
// 2E31 in taken, though the numbers lie inside and beyond the SI range.
TEST_F(LayerMaterialEditor, TheThicknessIsCheckedInTheUnitShown)
{
    constexpr double kMetreToInch = 1.0 / 0.0254;
    UnitSystemScope ip { 1 };
    TForm_MaterialBearbeiten form;
    form.SetLayers(layers, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edit_Dicke->setFocus();
    const auto [minimum, maximum] = form.edit_Dicke->CheckedRange();
    EXPECT_NEAR(minimum, 1e-9 * kMetreToInch, 1e-20);
    EXPECT_NEAR(maximum, 1e30 * kMetreToInch, 1e18);
    EXPECT_FALSE(form.edit_Dicke->IsValidInput(QStringLiteral("1E-8")));
    EXPECT_TRUE(form.edit_Dicke->IsValidInput(QStringLiteral("2E31")));
    EXPECT_EQ(RangeRefusal(ckFloat, minimum, maximum, QStringLiteral("1E-8")).toStdString(),
        QStringLiteral("\"1E-8\" is not a number from %1 to %2.")
            .arg(QString::number(1e-9 * kMetreToInch, 'g', 6), QString::number(1e30 * kMetreToInch, 'g', 6))
            .toStdString());
    form.reject();
}

TEST_F(LayerMaterialEditor, OkWithoutChangeAndAbortAfterOne)
{
    TDB_Material before;
    layers.At(0)->Material.KopiujNaP(before);
    {
        TForm_MaterialBearbeiten form;
        form.SetLayers(layers, 0);
        form.accept();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(layers.At(0)->Material.IsEqual(before));
    EXPECT_EQ(layers.At(0)->GetString(TSchicht::fThickness), QStringLiteral("0.2"));
    // No change: the project's modified state stays as it was.
    EXPECT_FALSE(context.forcedModified);

    // Abort after a change asks; No keeps the editor open, Yes closes without copying.
    TForm_MaterialBearbeiten form;
    form.SetLayers(layers, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Editing().Working().At(0)->SetString(TSchicht::fThickness, QStringLiteral("0.3"));
    m_host.answers = { MessageAnswer::No, MessageAnswer::Yes };
    form.reject();
    EXPECT_TRUE(form.isVisible());
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(layers.At(0)->GetString(TSchicht::fThickness), QStringLiteral("0.2"));
}

TEST_F(LayerMaterialEditor, ProductPicturesAndWebLink)
{
    // Two pictures of material 1 beside the database, and a picture of another language.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const char* name : { "M1_1.png", "M1_2.png", "M1_2_de.png", "M2_1.png" })
        ASSERT_TRUE(picture.save(m_dir.filePath(QLatin1String(name))));
    TForm_MaterialBearbeiten form;
    form.resize(1000, 700);
    form.SetLayers(layers, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.PictureFiles(), QStringList({ "M1_1.png", "M1_2.png" }));
    EXPECT_EQ(form.PictureIndex(), 0);
    EXPECT_FALSE(form.pnlProduct->isHidden());
    EXPECT_FALSE(form.btnPrevious->isEnabled());
    EXPECT_TRUE(form.btnNext->isEnabled());
    EXPECT_FALSE(form.Image_Picture->pixmap().isNull());
    form.btnNext->click();
    EXPECT_EQ(form.PictureIndex(), 1);
    EXPECT_FALSE(form.btnNext->isEnabled());
    EXPECT_TRUE(form.btnPrevious->isEnabled());

    // The web link opens only as an http or https address.
    QStringList opened;
    form.openLink = [&](const QString& link) { opened << link; };
    TDB_Material& material = *form.Editing().CurrentMaterial();
    for (const char* link : { "file:///etc/passwd", "", "https://example.org/product" }) {
        material.SetString(TDB_Material::fProductInfo, QLatin1String(link));
        form.OpenProductLink();
    }
    EXPECT_EQ(opened, QStringList({ "https://example.org/product" }));
}

// Unlock clicked on the editor as the program opens it (its own size, placed over its parent): the window
// stays where it is and the button stays under the pointer, for a layer whose material has pictures and for
// one without, on each page.
TEST_F(LayerMaterialEditor, UnlockLeavesTheWindowInPlace)
{
    for (const int page : { 0, 1 })
        for (const int index : { 0, 1 }) {
            SCOPED_TRACE("page " + std::to_string(page) + ", layer " + std::to_string(index + 1));
            for (int i = 0; i < 2; ++i)
                layers.At(i)->Material.LoadFromDB(i + 1);
            QWidget parent;
            parent.resize(1200, 800);
            parent.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
            TForm_MaterialBearbeiten form(&parent);
            form.SetLayers(layers, index);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            if (page == 1) {
                QTabBar* tabs = form.PageControl1->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
                ASSERT_EQ(form.PageControl1->currentIndex(), 1);
            }
            QTest::qWait(100);
            const QRect frame = form.frameGeometry();
            const QPoint pointer = form.spbUserMat->mapToGlobal(form.spbUserMat->rect().center());
            QTest::mouseClick(form.spbUserMat, Qt::LeftButton);
            ASSERT_FALSE(form.Editing().CurrentMaterial()->IsLocked()) << "not unlocked";
            // The window system has taken any new size or place once it has answered.
            QTest::qWait(300);
            QApplication::processEvents();
            const QRect after = form.frameGeometry();
            EXPECT_EQ(after.topLeft(), frame.topLeft())
                << "from " << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height()
                << " to " << after.x() << ',' << after.y() << ' ' << after.width() << 'x' << after.height();
            EXPECT_TRUE(
                QRect(form.spbUserMat->mapToGlobal(QPoint(0, 0)), form.spbUserMat->size()).contains(pointer))
                << "the button moved away from the pointer";
            SaveScreenshot(form, QStringLiteral("layer_material_unlocked"));
            m_host.answers = { MessageAnswer::Yes };
            form.reject();
        }
}
