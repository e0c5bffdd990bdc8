// SPDX-License-Identifier: MIT
// Values through Options > Unit System as a user meets them on the display, driven by input events and read
// back from the saved project file or the database: a negative exterior sd (an sd without boundary layer)
// keeps its sign and value through IP, saving and back; an absorption coefficient typed in IP into a new
// material's suction approximation is stored as typed and shown so when the material is opened again; the
// initial temperature in IP takes the Fahrenheit values of its range and refuses with the Fahrenheit limits;
// the material editor in IP shows every number the database holds converted from its whole value, and what is
// typed in IP (into a field, an opened cell or a cell only chosen) as typed.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "CellTyping.h"
#include "Choosing.h"
#include "Daten_Typ.h"
#include "MaterialBrowsing.h"
#include "MaterialDataPanel.h"
#include "MaterialEditing.h"
#include "NumericHelpers.h"
#include "NumericText.h"
#include "ShownProject.h"
#include "SqlHelpers.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TForm_Bauteile.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Hauptfenster.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDomElement>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

class UnitSwitchValuesTest : public ShownProjectTest<AnsweringHost> {
public:
    void OpenWall()
    {
        OpenCopy("wall/wall.v5p");
        m_host.texts.clear();
        m_host.notices.clear();
    }

    // Options > Unit System, the system's radio button and OK, each clicked.
    void SwitchUnits(bool ip)
    {
        QTimer driver;
        bool answered = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || answered)
                return;
            auto* radio = dialog->findChild<QRadioButton*>(
                ip ? QStringLiteral("RadioButton_IP") : QStringLiteral("RadioButton_SI"));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BitBtn_OK"));
            if (radio == nullptr || ok == nullptr)
                return;
            answered = true;
            ClickRadio(radio);
            Click(ok);
        });
        driver.start(20);
        ClickMenuItem(Window(), Window().CommandAction(QStringLiteral("Einheiten1")));
        driver.stop();
        ASSERT_TRUE(answered) << "no unit system dialog";
        ASSERT_EQ(IsIPUnits(), ip);
    }

    // The edit's whole text typed over, key by key, and left with Tab.
    void TypeOver(QLineEdit* edit, const QString& text)
    {
        DoubleClickAt(edit, edit->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        TypeAtFocus(text);
        QTest::qWait(30);
    }

    QDomElement SavedSurface()
    {
        const QDomElement root = SaveAndRead();
        return Child(Child(root, { "Cases" }).firstChildElement(), { "Component", "SurfaceTransfer" });
    }
};

} // namespace

// The exterior sd "User Defined", typed as -0.0000001 m: in IP a negative permeance (what the sd means, with
// its sign), saved so; back in SI the same -0.0000001 m, on the page and in the saved file. The calculation
// reads the same negative sd from the record in either system.
TEST_F(UnitSwitchValuesTest, ANegativeSdKeepsItsSignAndValueThroughIPAndSaving)
{
    OpenWall();
    TForm_Bauteile* editor = ShowComponentPage(2);
    ASSERT_NE(editor, nullptr);
    ChooseInCombo(editor->ComboBox_Auswahl_SDA, editor->ComboBox_Auswahl_SDA->itemText(0));
    QTest::qWait(30);
    ASSERT_FALSE(editor->tedit_typ4->isReadOnly()) << "the user's own sd takes no input";
    TypeOver(editor->tedit_typ4, QStringLiteral("-0.0000001"));
    QTest::keyClick(editor->tedit_typ4, Qt::Key_Tab);
    EXPECT_TRUE(m_host.notices.isEmpty()) << m_host.notices.join(u'|').toStdString();
    TOberflacheUbergang_LSR& surface = FirstCase().Component().Surface;
    surface.PrepareCalcData();
    EXPECT_EQ(surface.SIValues[1], -1e-7);

    SwitchUnits(true);
    editor = ShowComponentPage(2);
    ASSERT_NE(editor, nullptr);
    const double shownIP = Number(editor->tedit_typ4->text());
    // A permeance of 3.28E7 perm with its sign; the field's ten characters hold two significant digits.
    EXPECT_NEAR(shownIP, 3.28 / -1e-7, 0.02 * 3.28e7) << editor->tedit_typ4->text().toStdString();
    Screenshot("negative_sd_in_ip");
    const QDomElement inIP = SavedSurface();
    ASSERT_FALSE(inIP.isNull()) << "no surface transfer saved";
    EXPECT_NEAR(Number(Stored(inIP, QStringLiteral("SdExt"))), 3.28 / -1e-7, 0.02 * 3.28e7)
        << Stored(inIP, QStringLiteral("SdExt")).toStdString();
    surface.PrepareCalcData();
    EXPECT_NEAR(surface.SIValues[1], -1e-7, 0.02e-7);

    SwitchUnits(false);
    editor = ShowComponentPage(2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Number(editor->tedit_typ4->text()), -1e-7) << editor->tedit_typ4->text().toStdString();
    const QDomElement inSI = SavedSurface();
    ASSERT_FALSE(inSI.isNull());
    EXPECT_EQ(Number(Stored(inSI, QStringLiteral("SdExt"))), -1e-7)
        << Stored(inSI, QStringLiteral("SdExt")).toStdString();
}

// Initial conditions in IP: 1200 °F (649 °C, inside the range of -270 to 1000 °C) is taken; 1900 °F is
// refused with the range in °F, the field keeping the 1200 °F that stood before the entry (not the 190 °F it
// took on the way), which is 648.9 °C back in SI and in the saved file.
TEST_F(UnitSwitchValuesTest, TheInitialTemperatureInIPIsCheckedInFahrenheit)
{
    OpenWall();
    SwitchUnits(true);
    TForm_Bauteile* editor = ShowComponentPage(3);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->tedit_T->isVisible()) << "no constant initial temperature";
    TypeOver(editor->tedit_T, QStringLiteral("1200"));
    EXPECT_EQ(editor->tedit_T->text().toStdString(), "1200");
    EXPECT_TRUE(m_host.notices.isEmpty()) << m_host.notices.join(u'|').toStdString();
    QTest::keyClick(editor->tedit_T, Qt::Key_Tab);
    EXPECT_EQ(FirstCase().Component().GetString(TBauteil_LSR::fInitialTemperature).toStdString(), "1200");

    // Typed key by key, 190 passes on the way and the last 0 is refused: the field keeps 1200.
    TypeOver(editor->tedit_T, QStringLiteral("1900"));
    QTest::qWait(50);
    EXPECT_EQ(editor->tedit_T->text().toStdString(), "1200");
    EXPECT_EQ(FirstCase().Component().GetString(TBauteil_LSR::fInitialTemperature).toStdString(), "1200");
    ASSERT_EQ(m_host.notices.size(), 1) << m_host.notices.join(u'|').toStdString();
    EXPECT_TRUE(m_host.notices.front().contains(QStringLiteral("The field keeps \"1200\".")))
        << m_host.notices.front().toStdString();
    EXPECT_TRUE(m_host.notices.front().contains(QStringLiteral("-454")))
        << m_host.notices.front().toStdString();
    EXPECT_TRUE(m_host.notices.front().contains(QStringLiteral("1832")))
        << m_host.notices.front().toStdString();
    Screenshot("initial_temperature_in_ip");
    SwitchUnits(false);
    double celsius = 0;
    ASSERT_TRUE(qstr::ParseFloatRange(
        FirstCase().Component().GetString(TBauteil_LSR::fInitialTemperature), celsius, -1e10, 1e10));
    // 1200 °F to the digits typed.
    EXPECT_NEAR(celsius * 1.8 + 32, 1200, 0.05) << celsius;
    const QString saved
        = Stored(Child(Child(SaveAndRead(), { "Cases" }).firstChildElement(), { "Component" }),
            QStringLiteral("InitialTemperature"));
    EXPECT_NEAR(Number(saved) * 1.8 + 32, 1200, 0.05) << saved.toStdString();
}

// Database > Materials in IP: New on stock concrete, the suction function generated from a water absorption
// coefficient typed as 0.000017 lb/in²s^0.5, saved with OK. The user's database holds its SI value to full
// precision; Change shows 0.000017 again.
TEST_F(UnitSwitchValuesTest, AnAbsorptionCoefficientTypedInIPIsStoredAndShownAsTyped)
{
    OpenWall();
    SwitchUnits(true);
    const QString name = QStringLiteral("Concrete with A in IP");
    const QString typed = QStringLiteral("0.000017");
    auto absorptionRow = [](QTableWidget* table) {
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->verticalHeaderItem(r) != nullptr
                && table->verticalHeaderItem(r)->text().contains(QStringLiteral("Absorption")))
                return r;
        return -1;
    };
    bool edited = false;
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { ClickMenuItem(Window(), Window().CommandAction(QStringLiteral("Materialien1"))); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            int row = -1;
            for (int r = 0; r < browser.State().RowCount() && row < 0; ++r)
                if (browser.State()
                        .Value(r, QStringLiteral("Name"))
                        .toString()
                        .startsWith(QStringLiteral("Concrete")))
                    row = r;
            ASSERT_GE(row, 0) << "no stock concrete";
            QWidget* newButton = ClickRowForNew(browser, browser.DBGrid_M(), row);
            ASSERT_NE(newButton, nullptr);
            DriveModal<TForm_DB_MaterialBearbeiten>([&] { Click(newButton); },
                [&](TForm_DB_MaterialBearbeiten& editor) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                    Click(editor.Edit_Name());
                    QTest::keyClick(editor.Edit_Name(), Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(editor.Edit_Name(), name);
                    MaterialDataPanel& panel = *editor.DataPanel();
                    ASSERT_NE(ShowFunctionTable(panel, kFunctionLiquidSuction,
                                  [](QWidget* widget, QPoint at) { Click(widget, at); }),
                        nullptr);
                    QCheckBox* generate = panel.CheckBox_Generate();
                    ASSERT_TRUE(generate->isEnabled());
                    // A check box takes a click on its box or its text.
                    if (!generate->isChecked())
                        QTest::mouseClick(generate, Qt::LeftButton, {}, QPoint(8, generate->height() / 2));
                    QTest::qWait(30);
                    ASSERT_TRUE(panel.CheckBox_Generate()->isChecked());
                    QTableWidget* approximation = panel.Tabela3();
                    const int a = absorptionRow(approximation);
                    ASSERT_GE(a, 0) << "no absorption coefficient among the approximation's parameters";
                    ClickItemInSight(approximation, a, 0);
                    KeyAtFocus(Qt::Key_F2);
                    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
                    TypeAtFocus(typed);
                    KeyAtFocus(Qt::Key_Return);
                    QTest::qWait(30);
                    EXPECT_EQ(approximation->item(a, 0)->text(), typed);
                    SaveScreenshot(editor, QStringLiteral("absorption_typed_in_ip"));
                    AssignOwnCatalogue(editor.PageControl(), TForm_DB_MaterialBearbeiten::pgCatalogues,
                        editor.ListBox_AllCatalogs(), editor.ListBox_Catalogs());
                    Click(editor.Button_OK());
                    edited = true;
                });
            Click(browser.Button_Close());
        });
    ASSERT_TRUE(edited);
    EXPECT_TRUE(m_host.notices.isEmpty()) << m_host.notices.join(u'|').toStdString();

    QSqlQuery stored = RunSql(QStringLiteral("SELECT q.Water_Absorption_Coefficient FROM Material_Quantity q "
                                             "JOIN Material_Language l ON l.Material_Nr = q.Material_Nr "
                                             "WHERE l.Name = ? AND l.Language_Nr = 1"),
        { name }, QStringLiteral("test"));
    ASSERT_TRUE(stored.next()) << "the material was not stored";
    const double expected = 0.000017 * 0.4535924 / (0.0254 * 0.0254);
    EXPECT_NEAR(stored.value(0).toDouble(), expected, 1e-12 * expected);

    // Change on the stored material: the approximation shows what was typed.
    QString shown;
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { ClickMenuItem(Window(), Window().CommandAction(QStringLiteral("Materialien1"))); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            // The user's own materials are listed under their data source.
            ChooseInCombo(browser.ComboBox_QuelleM(), QStringLiteral("User Defined"));
            int row = -1;
            for (int r = 0; r < browser.State().RowCount() && row < 0; ++r)
                if (browser.State().Value(r, QStringLiteral("Name")).toString() == name)
                    row = r;
            ASSERT_GE(row, 0) << "the new material is not listed";
            ClickBrowserRow(browser.DBGrid_M(), row);
            QWidget* changeButton = browser.ToolBar()->widgetForAction(browser.Action_Change());
            ASSERT_NE(changeButton, nullptr);
            DriveModal<TForm_DB_MaterialBearbeiten>([&] { Click(changeButton); },
                [&](TForm_DB_MaterialBearbeiten& editor) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                    MaterialDataPanel& panel = *editor.DataPanel();
                    ASSERT_NE(ShowFunctionTable(panel, kFunctionLiquidSuction,
                                  [](QWidget* widget, QPoint at) { Click(widget, at); }),
                        nullptr);
                    QTableWidget* approximation = panel.Tabela3();
                    const int a = absorptionRow(approximation);
                    ASSERT_GE(a, 0);
                    shown = approximation->item(a, 0)->text();
                    SaveScreenshot(editor, QStringLiteral("absorption_changed_in_ip"));
                    Click(editor.Button_Abort());
                });
            Click(browser.Button_Close());
        });
    EXPECT_EQ(shown, typed);
}

namespace {

// A number text as the editor shows it ("," as ".") and the size of its last digit's place: the rounding a
// text of those digits may carry.
std::optional<std::pair<double, double>> ShownNumber(QString text)
{
    text = text.trimmed().replace(u',', u'.');
    double value = 0.0;
    if (text.isEmpty() || !ReadNumberText(text.toStdString(), value))
        return std::nullopt;
    const qsizetype e = text.indexOf(u'E', 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? text : text.left(e);
    const qsizetype point = mantissa.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    const int exponent = e < 0 ? 0 : text.mid(e + 1).toInt();
    return std::make_pair(value, std::pow(10.0, exponent - decimals));
}

// A text of few digits strictly between two numbers (either end open): what a user types into a cell of a
// table that rises from row to row.
QString ShortBetween(std::optional<double> low, std::optional<double> high)
{
    const double a = low.value_or(high ? *high / 2 : 1.0);
    const double b = high.value_or(a * 2 + 1);
    for (int digits = 1; digits <= 12; ++digits) {
        const QString text = QString::number((a + b) / 2, 'g', digits);
        const double v = text.toDouble();
        if ((!low || v > *low) && (!high || v < *high) && !text.contains(u'e'))
            return text;
    }
    return QString::number((a + b) / 2, 'f', 6);
}

class MaterialEditorInIP : public UnitSwitchValuesTest {
protected:
    // The user's material of that name chosen in the browser and opened with "Change"; `body` runs in the
    // editor, which it leaves.
    void ChangeOwnMaterial(const QString& name, const std::function<void(TForm_DB_MaterialBearbeiten&)>& body)
    {
        bool reached = false;
        DriveModal<TForm_Datenbank_Help_Materialien>(
            [&] { ClickMenuItem(Window(), Window().CommandAction(QStringLiteral("Materialien1"))); },
            [&](TForm_Datenbank_Help_Materialien& browser) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
                ChooseInCombo(browser.ComboBox_QuelleM(), QStringLiteral("User Defined"));
                int row = -1;
                for (int r = 0; r < browser.State().RowCount() && row < 0; ++r)
                    if (browser.State().Value(r, QStringLiteral("Name")).toString() == name)
                        row = r;
                ASSERT_GE(row, 0) << "the material is not listed";
                ClickBrowserRow(browser.DBGrid_M(), row);
                QWidget* changeButton = browser.ToolBar()->widgetForAction(browser.Action_Change());
                ASSERT_NE(changeButton, nullptr);
                DriveModal<TForm_DB_MaterialBearbeiten>([&] { Click(changeButton); },
                    [&](TForm_DB_MaterialBearbeiten& editor) {
                        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                        reached = true;
                        body(editor);
                    });
                Click(browser.Button_Close());
            });
        ASSERT_TRUE(reached) << "the editor did not open";
    }

    int32_t MaterialNumber(const QString& name)
    {
        QSqlQuery q
            = RunSql(QStringLiteral("SELECT DISTINCT Material_Nr FROM Material_Language WHERE Name = ?"),
                { name }, QStringLiteral("test"));
        return q.next() ? q.value(0).toInt() : 0;
    }

    double StoredColumn(int32_t number, const QString& column)
    {
        QSqlQuery q
            = RunSql(QStringLiteral("SELECT %1 FROM Material_Quantity WHERE Material_Nr = ?").arg(column),
                { number }, QStringLiteral("test"));
        return q.next() && !q.value(0).isNull() ? q.value(0).toDouble() : std::nan("");
    }

    std::vector<std::pair<double, double>> StoredPoints(int32_t number, int function)
    {
        std::vector<std::pair<double, double>> points;
        QSqlQuery q = RunSql(QStringLiteral("SELECT Value_X, Value_Y FROM Material_Materialfunction WHERE "
                                            "Material_Nr = ? AND Function_Nr = ? ORDER BY Value_X"),
            { number, function }, QStringLiteral("test"));
        while (q.next())
            points.emplace_back(q.value(0).toDouble(), q.value(1).toDouble());
        return points;
    }

    // One shown number against the value the database holds converted into IP.
    static void ExpectShowsStored(const std::string& what, const QString& shown, int32_t quantity, double si)
    {
        const std::optional<std::pair<double, double>> number = ShownNumber(shown);
        if (!number || std::isnan(si))
            return; // a cell that shows no number ("unused") or a value the database does not hold
        const double converted = ConvertUnits(quantity, false, si);
        EXPECT_LE(std::abs(number->first - converted),
            0.5 * number->second * (1 + 1e-9) + 1e-12 * std::abs(converted))
            << what << ": shows \"" << shown.toStdString() << "\", the stored " << si << " is " << converted;
    }

    // Every number the editor shows of the material against the database's SI value converted: the built-in
    // moisture, the basic values, the approximation's parameters and every point of the functions entered
    // point by point.
    void ExpectEditorShowsStored(TForm_DB_MaterialBearbeiten& editor, int32_t number)
    {
        MaterialDataPanel& panel = *editor.DataPanel();
        ExpectShowsStored("Typical Built-In Moisture", panel.Edit_BuiltInMoisture()->text(), 6,
            StoredColumn(number, QStringLiteral("Typical_Water_Content")));
        for (int row = 0; row < panel.Tabela2()->rowCount(); ++row) {
            const MaterialParameterInfo info = GetMaterialParameterInfo(row + 1);
            ExpectShowsStored(info.LongName.toStdString(), panel.Tabela2()->item(row, 0)->text(),
                info.Quantity, StoredColumn(number, info.Key));
        }
        TDB_Material material;
        material.LoadFromDB(number);
        const std::vector<ApproximationRow> rows = ApproximationRows(material);
        for (int row = 0; row < panel.Tabela3()->rowCount() && row < int(rows.size()); ++row) {
            const MaterialParameterInfo info = GetMaterialParameterInfo(rows[size_t(row)].parameter);
            ExpectShowsStored(info.LongName.toStdString(), panel.Tabela3()->item(row, 0)->text(),
                info.Quantity, StoredColumn(number, info.Key));
        }
        for (int function = 1; function <= 7; ++function) {
            QTableWidget* table
                = ShowFunctionTable(panel, function, [](QWidget* w, QPoint at) { Click(w, at); });
            ASSERT_NE(table, nullptr);
            if (panel.CheckBox_Generate()->isVisible() && panel.CheckBox_Generate()->isChecked())
                continue;
            const std::vector<std::pair<double, double>> stored = StoredPoints(number, function);
            if (int(stored.size()) != table->rowCount())
                continue; // a table the database holds none of (a placeholder row)
            for (int row = 0; row < table->rowCount(); ++row)
                for (const bool y : { false, true }) {
                    const std::string what = GetFunctionInfo(function).Title.toStdString() + ", row "
                        + std::to_string(row + 1) + (y ? ", y" : ", x");
                    ExpectShowsStored(what, table->item(row, y ? 2 : 1)->text(),
                        FunctionAxisQuantity(function, y),
                        y ? stored[size_t(row)].second : stored[size_t(row)].first);
                }
        }
    }

    // The number typed where the focus is, key by key, ended with Enter.
    static void TypeAndEnter(const QString& text)
    {
        TypeAtFocus(text);
        KeyAtFocus(Qt::Key_Return);
        QTest::qWait(30);
    }
};

} // namespace

// A material of the user's with a typical built-in moisture typed as 1.0325 kg/m³ in SI; IP chosen through
// Options > Unit System. Its editor shows every number as the database holds it converted (the moisture as
// 0.064457 lb/ft³, not the 0.064426 of its SI text "1.032"). A moisture and a point of the suction table
// typed in IP (the point typed into its opened cell, another into a cell only chosen with a click) are
// shown as typed, stored as their SI values whole and shown as typed when the material is opened again; so is
// one typed into a chosen cell and left with the editor's OK.
TEST_F(MaterialEditorInIP, ShowsTheStoredNumbersAndKeepsTheTypedOnes)
{
    OpenWall();
    const QString name = QStringLiteral("Moisture read in IP");
    ASSERT_TRUE(NewMaterialWithEditedSuctionTable(
        Window(), name, [](TForm_DB_MaterialBearbeiten& editor, QTableWidget*) {
            tedit_typ* moisture = editor.DataPanel()->Edit_BuiltInMoisture();
            Click(moisture);
            QTest::keyClick(moisture, Qt::Key_A, Qt::ControlModifier);
            TypeAtFocus(QStringLiteral("1.0325"));
            KeyAtFocus(Qt::Key_Tab);
        }));
    const int32_t number = MaterialNumber(name);
    ASSERT_LT(number, 0) << "the material was not stored";
    ASSERT_DOUBLE_EQ(StoredColumn(number, QStringLiteral("Typical_Water_Content")), 1.0325);
    SwitchUnits(true);
    m_host.texts.clear();

    const QString moistureTyped = QStringLiteral("0.0645");
    QString pointTyped;
    QString chosenTyped;
    QString lastTyped;
    ChangeOwnMaterial(name, [&](TForm_DB_MaterialBearbeiten& editor) {
        SCOPED_TRACE("opened in IP");
        ExpectEditorShowsStored(editor, number);
        MaterialDataPanel& panel = *editor.DataPanel();
        tedit_typ* moisture = panel.Edit_BuiltInMoisture();
        Click(moisture);
        QTest::keyClick(moisture, Qt::Key_A, Qt::ControlModifier);
        TypeAtFocus(moistureTyped);
        KeyAtFocus(Qt::Key_Tab);
        EXPECT_EQ(moisture->text(), moistureTyped);
        QTableWidget* table
            = ShowFunctionTable(panel, kFunctionLiquidSuction, [](QWidget* w, QPoint at) { Click(w, at); });
        ASSERT_NE(table, nullptr);
        ASSERT_GE(table->rowCount(), 4);
        const auto x = [&](int row) -> std::optional<double> {
            const auto shown = ShownNumber(table->item(row, 1)->text());
            return shown ? std::optional<double>(shown->first) : std::nullopt;
        };
        // The second point's water content typed into its cell opened with F2.
        pointTyped = ShortBetween(x(0), x(2));
        ClickItemInSight(table, 1, 1);
        KeyAtFocus(Qt::Key_F2);
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        TypeAndEnter(pointTyped);
        EXPECT_EQ(table->item(1, 1)->text(), pointTyped) << "the opened cell";
        // The third point's: its cell chosen with a click, the number typed straight away, Enter.
        chosenTyped = ShortBetween(x(1), x(3));
        ClickItemInSight(table, 2, 1);
        TypeAndEnter(chosenTyped);
        EXPECT_EQ(table->item(2, 1)->text(), chosenTyped) << "the cell chosen with a click";
        // The fourth point's: chosen with a click, typed, and the editor left with OK as a user leaves it:
        // the cell shows what it took, and OK stores that.
        lastTyped = ShortBetween(x(2), table->rowCount() > 4 ? x(4) : std::nullopt);
        ClickItemInSight(table, 3, 1);
        TypeAtFocus(lastTyped);
        QTest::qWait(30);
        EXPECT_TRUE(m_host.texts.isEmpty()) << m_host.texts.join(u'|').toStdString();
        SaveScreenshot(editor, QStringLiteral("material_typed_in_ip"));
        QPointer<QTableWidget> shown = table;
        Click(editor.Button_OK());
        if (shown)
            EXPECT_EQ(shown->item(3, 1)->text(), lastTyped) << "the cell left with OK";
    });
    EXPECT_TRUE(m_host.texts.isEmpty()) << m_host.texts.join(u'|').toStdString();
    EXPECT_NEAR(StoredColumn(number, QStringLiteral("Typical_Water_Content")), 0.0645 * 16.01846, 1e-12);
    const std::vector<std::pair<double, double>> stored = StoredPoints(number, kFunctionLiquidSuction);
    ASSERT_GE(stored.size(), 4u);
    EXPECT_NEAR(stored[1].first, pointTyped.toDouble() * 16.01846, 1e-12 * stored[1].first);
    EXPECT_NEAR(stored[2].first, chosenTyped.toDouble() * 16.01846, 1e-12 * stored[2].first);
    EXPECT_NEAR(stored[3].first, lastTyped.toDouble() * 16.01846, 1e-12 * stored[3].first);

    ChangeOwnMaterial(name, [&](TForm_DB_MaterialBearbeiten& editor) {
        SCOPED_TRACE("opened again in IP");
        ExpectEditorShowsStored(editor, number);
        MaterialDataPanel& panel = *editor.DataPanel();
        EXPECT_EQ(panel.Edit_BuiltInMoisture()->text(), moistureTyped);
        QTableWidget* table
            = ShowFunctionTable(panel, kFunctionLiquidSuction, [](QWidget* w, QPoint at) { Click(w, at); });
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->item(1, 1)->text(), pointTyped);
        EXPECT_EQ(table->item(2, 1)->text(), chosenTyped);
        EXPECT_EQ(table->item(3, 1)->text(), lastTyped);
        Click(editor.Button_Abort());
    });
}
