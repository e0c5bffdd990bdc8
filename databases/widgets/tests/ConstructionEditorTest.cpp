// SPDX-License-Identifier: MIT
// The construction editor on real widgets (offscreen): a construction built, saved and reloaded.
#include "../../construction/tests/ConstructionDatabaseFixture.h"
#include "BoundEdits.h"
#include "ListClicks.h"
#include "TForm_DB_BTBearbeiten.h"
#include "TTabela.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// These tests drive the construction editor through clicks and keys, then check the database
// behind it. SetConstruction chooses the mode and the record before the form is shown. Edits
// gather in the form until OK writes them, while Abort and Escape discard them. Questions and
// refusals go to m_host, which records each message and supplies prepared answers. Saved results
// are read back through a separate TDB_BT, so they come from the database and not from the form.
TEST_F(ConstructionDatabase, EditorBuildsAndSavesAConstruction)
{
    int callerCode = -1;
    // Starts at 0 because the expected number is -1: with -1 here, the check would pass even if
    // the hook never ran.
    int32_t refreshedOn = 0;
    int released = 0;
    ConstructionEditorHooks hooks;
    hooks.refreshBrowser = [&](int32_t n) { refreshedOn = n; };
    hooks.releaseAssignmentBrowser = [&] { ++released; };
    hooks.openMaterialBrowser = [&](int code) { callerCode = code; };
    TForm_DB_BTBearbeiten form(hooks);
    form.SetConstruction(true, true, 0);
    EXPECT_EQ(form.windowTitle(), " VELM Database : New Construction");
    // Outside the super-user mode: no language choice, no data source page.
    EXPECT_FALSE(form.ComboBox_Language()->isVisibleTo(&form));
    EXPECT_FALSE(form.PageControl()->isTabVisible(TForm_DB_BTBearbeiten::pgDataSource));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.Button_MaterialDatabase(), Qt::LeftButton);
    EXPECT_EQ(callerCode, 2);

    // Three layers from the browser: brick appended, plaster inserted before it, wool replacing the
    // plaster; then plaster inserted again at the top.
    form.AddMaterialFromBrowser({ 5, QStringLiteral("Brick"), 0.24 });
    // The mode stays set until another button is clicked: 1 inserts before the current layer, 2
    // replaces it. The list goes Brick, then Plaster Brick, then Wool Brick, then Plaster Wool
    // Brick.
    form.InsertModeGroup()->button(1)->click();
    form.AddMaterialFromBrowser({ 9, QStringLiteral("Plaster"), 0.015 });
    form.InsertModeGroup()->button(2)->click();
    form.AddMaterialFromBrowser({ 6, QStringLiteral("Wool"), 0.1 });
    form.InsertModeGroup()->button(1)->click();
    // Row 0 is made current explicitly, so the insertion lands at the top wherever the replacement
    // left the current row.
    form.Tabela_Aufbau()->ScrollToRow(0);
    form.AddMaterialFromBrowser({ 9, QStringLiteral("Plaster"), 0.01 });
    const TKolekcjaSchichtDB& layers = form.Editing().Construction().Layers;
    ASSERT_EQ(layers.Count(), 3);
    EXPECT_EQ(layers.Layer(0)->GetString(TSchichtDB::fMaterialName), "Plaster");
    EXPECT_EQ(layers.Layer(1)->GetString(TSchichtDB::fMaterialName), "Wool");
    EXPECT_EQ(layers.Layer(2)->GetString(TSchichtDB::fMaterialName), "Brick");

    form.Edit_Name()->setFocus();
    form.Edit_Name()->selectAll();
    QTest::keyClicks(form.Edit_Name(), QStringLiteral("Insulated brick"));

    // OK without a catalogue is refused; the editor stays.
    QTest::mouseClick(form.Button_OK(), Qt::LeftButton);
    // Stops the test on a wrong count, since the next line indexes the first message.
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text, "Construction must be assigned to at least one catalog");
    EXPECT_TRUE(form.isVisible());

    // The page comes to the front first, because the double-click is aimed at the row's position
    // in a list on that page.
    form.PageControl()->setCurrentIndex(TForm_DB_BTBearbeiten::pgCatalogues);
    DoubleClickRow(*form.ListBox_AllCatalogs(), 1);
    ASSERT_EQ(form.ListBox_Catalogs()->count(), 1);
    EXPECT_EQ(form.ListBox_Catalogs()->item(0)->text(), "Walls");
    form.PageControl()->setCurrentIndex(TForm_DB_BTBearbeiten::pgLayers);

    const QString shot
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("construction_editor.png"));
    ASSERT_TRUE(form.grab().save(shot, "PNG")) << shot.toStdString();

    QTest::mouseClick(form.Button_OK(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Editing().Number(), -1);
    EXPECT_EQ(refreshedOn, -1);
    // One release over both OK clicks: the refused one must not add another.
    EXPECT_EQ(released, 1);

    // The saved construction reloads equal, in SI and in IP.
    for (int system : { 0, 1 }) {
        UnitSystemScope units(system);
        TDB_BT first;
        first.LoadFromDB(-1, true, false);
        // The name was typed once, without a language choice, and is stored for both languages.
        EXPECT_EQ(first.LanguageName(0), "Insulated brick");
        EXPECT_EQ(first.LanguageName(1), "Insulated brick");
        ASSERT_EQ(first.Layers.Count(), 3);
        ASSERT_TRUE(first.Validate(true));
        bool ok = false;
        int32_t n = -1;
        // Loading, saving and loading again exposes any unit conversion that does not return to
        // the same values.
        first.SaveToDB(false, n, ok);
        ASSERT_TRUE(ok) << first.ErrorText.toStdString();
        TDB_BT second;
        second.LoadFromDB(-1, true, false);
        EXPECT_TRUE(second.IsEqual(first)) << system;
    }
    QSqlQuery rows = RunSql(QStringLiteral("SELECT Material_Nr, Thickness FROM Construction_Material WHERE "
                                           "Construction_Nr = -1 ORDER BY Position_"),
        {}, QStringLiteral("test"));
    // The rows have been rewritten by the SI and the IP pass, yet must still hold exactly these
    // metres, as no tolerance is allowed. The replaced plaster of 0.015 is gone.
    const std::pair<int, double> expected[] = { { 9, 0.01 }, { 6, 0.1 }, { 5, 0.24 } };
    for (const auto& [material, metres] : expected) {
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.value(0).toInt(), material);
        EXPECT_EQ(rows.value(1).toDouble(), metres);
    }
}

TEST_F(ConstructionDatabase, EditorAsksBeforeDroppingChanges)
{
    TForm_DB_BTBearbeiten form;
    // The two flags show in the title: false, false gives the plain one, true, false a change and
    // true, true a new construction.
    form.SetConstruction(false, false, 3);
    EXPECT_EQ(form.windowTitle(), "Construction");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Unchanged: Escape closes without a question.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(m_host.messages.isEmpty());

    form.SetConstruction(true, false, 3);
    EXPECT_EQ(form.windowTitle(), " VELM Database : Change Construction");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.AddMaterialFromBrowser({ 6, QStringLiteral("Wool"), std::nullopt });
    // Queued before the click, because the question comes up while the click is handled. No keeps
    // the editor open after Abort, Yes lets Escape close it.
    m_host.answers = { MessageAnswer::No, MessageAnswer::Yes };
    QTest::mouseClick(form.Button_Abort(), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(m_host.messages.size(), 2);
}

TEST_F(ConstructionDatabase, EditorInMaintenanceModeNamesEachLanguage)
{
    // Reopened before the form exists, so that it starts in the mode that offers languages and the
    // data source page.
    Reopen(true);
    TForm_DB_BTBearbeiten form;
    form.SetConstruction(true, false, 3);
    EXPECT_TRUE(form.ComboBox_Language()->isVisibleTo(&form));
    EXPECT_TRUE(form.PageControl()->isTabVisible(TForm_DB_BTBearbeiten::pgDataSource));
    EXPECT_EQ(form.ListBox_Datasource()->currentRow(), 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ComboBox_Language()->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    emit form.ComboBox_Language()->activated(1);
    EXPECT_EQ(form.Edit_Name()->text(), "Ziegelwand");
    form.Edit_Name()->setFocus();
    // Without the selection, the typed keys would be added to the old name instead of replacing
    // it.
    form.Edit_Name()->selectAll();
    QTest::keyClicks(form.Edit_Name(), QStringLiteral("Mauer"));
    QTest::mouseClick(form.Button_OK(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted)
        << (m_host.messages.isEmpty() ? std::string() : m_host.messages[0].text.toStdString());
    TDB_BT reloaded;
    reloaded.LoadFromDB(3, true, false);
    // Only language 1 was edited, so language 0 must keep its name.
    EXPECT_EQ(reloaded.LanguageName(0), "Brick wall");
    EXPECT_EQ(reloaded.LanguageName(1), "Mauer");
}
