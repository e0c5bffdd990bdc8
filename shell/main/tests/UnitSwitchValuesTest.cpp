// SPDX-License-Identifier: MIT
// Values through Options > Unit System as a user meets them on the display, driven by input events and read
// back from the saved project file or the database: a negative exterior sd (an sd without boundary layer)
// keeps its sign and value through IP, saving and back; an absorption coefficient typed in IP into a new
// material's suction approximation is stored as typed and shown so when the material is opened again; the
// initial temperature in IP takes the Fahrenheit values of its range and refuses with the Fahrenheit limits.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "CellTyping.h"
#include "Choosing.h"
#include "Daten_Typ.h"
#include "MaterialBrowsing.h"
#include "MaterialDataPanel.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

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
