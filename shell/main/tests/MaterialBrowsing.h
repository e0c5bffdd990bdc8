// SPDX-License-Identifier: MIT
// Materials and constructions as the window tests find them in the database browsers, show their tables in
// the editors and make their own.
#pragma once

#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "Choosing.h"
#include "MaterialDataPanel.h"
#include "MaterialDescriptors.h"
#include "ShownProject.h"
#include "SqlHelpers.h"
#include "TDB_Material.h"
#include "TForm_DB_BTBearbeiten.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Hauptfenster.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The browser's first row whose material has an entered (not generated) suction table of at least `points`
// points; -1 when none has.
inline int RowWithEnteredSuctionTable(TForm_Datenbank_Help_Materialien& browser, int points)
{
    for (int r = 0; r < browser.State().RowCount(); ++r) {
        auto material = std::make_unique<TDB_Material>();
        material->LoadFromDB(browser.State().Value(r, QStringLiteral("Material_Nr")).toInt());
        if (!material->IsFunctionGenerated(kFunctionLiquidSuction)
            && material->UserTables[kFunctionLiquidSuction].Count() >= points)
            return r;
    }
    return -1;
}

// The function's table of the editor's data panel, chosen in its list of functions by `click` at the item's
// centre; nullptr (and a failure) when the list does not hold the function once.
inline QTableWidget* ShowFunctionTable(
    MaterialDataPanel& panel, int function, const std::function<void(QWidget*, QPoint)>& click)
{
    QListWidget* functions = panel.ListBox_Functions();
    const QList<QListWidgetItem*> items
        = functions->findItems(GetFunctionInfo(function).Title, Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1);
    if (items.size() != 1)
        return nullptr;
    click(functions->viewport(), functions->visualItemRect(items.front()).center());
    return panel.Tabela4();
}

// Through the main window's menu into the material browser: a new material of the user's made with New from
// the first stock material whose suction table has at least four entered points, named `name`, its suction
// table shown for `edit`, then assigned to the user's own catalogue and saved with OK. False (with a
// failure) where a step did not come.
inline bool NewMaterialWithEditedSuctionTable(TForm_Hauptfenster& window, const QString& name,
    const std::function<void(TForm_DB_MaterialBearbeiten&, QTableWidget*)>& edit)
{
    bool edited = false;
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { ClickMenuItem(window, window.CommandAction(QStringLiteral("Materialien1"))); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            const int row = RowWithEnteredSuctionTable(browser, 4);
            ASSERT_GE(row, 0) << "no stock material with an entered suction table";
            QWidget* newButton = ClickRowForNew(browser, browser.DBGrid_M(), row);
            ASSERT_NE(newButton, nullptr);
            DriveModal<TForm_DB_MaterialBearbeiten>([&] { Click(newButton); },
                [&](TForm_DB_MaterialBearbeiten& editor) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                    Click(editor.Edit_Name());
                    QTest::keyClick(editor.Edit_Name(), Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(editor.Edit_Name(), name);
                    QTableWidget* table = ShowFunctionTable(*editor.DataPanel(), kFunctionLiquidSuction,
                        [](QWidget* widget, QPoint at) { Click(widget, at); });
                    ASSERT_NE(table, nullptr);
                    ASSERT_GE(table->rowCount(), 4);
                    edit(editor, table);
                    if (::testing::Test::HasFatalFailure())
                        return;
                    AssignOwnCatalogue(editor.PageControl(), TForm_DB_MaterialBearbeiten::pgCatalogues,
                        editor.ListBox_AllCatalogs(), editor.ListBox_Catalogs());
                    Click(editor.Button_OK());
                    edited = true;
                });
            Click(browser.Button_Close());
        });
    EXPECT_TRUE(edited) << "the material editor was not worked through";
    return edited;
}

// The construction browser opened through the main window's menu, once shown (it is no modal dialog: the
// menu's command returns while it stands); nullptr, with a failure, when none shows.
inline TForm_Datenbank_Help_Bauteile* OpenConstructionBrowser(TForm_Hauptfenster& window)
{
    ClickMenuItem(window, window.CommandAction(QStringLiteral("Bauteile1")));
    TForm_Datenbank_Help_Bauteile* browser = nullptr;
    for (int i = 0; i < 200 && browser == nullptr; ++i) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TForm_Datenbank_Help_Bauteile*>(w);
                b && b->isVisible() && !b->IsAssignment())
                browser = b;
        QTest::qWait(10);
    }
    EXPECT_NE(browser, nullptr) << "no construction browser";
    return browser != nullptr && QTest::qWaitForWindowExposed(browser) ? browser : nullptr;
}

// Through the main window's menu into the construction browser: a new construction of the user's made with
// New from the first stock construction of at least `leastLayers` layers (their materials' numbers, top
// down, into `stockLayers` where given), named `name`, shown for `edit`, then assigned to the user's own
// catalogue and saved with OK. False (with a failure) where a step did not come.
inline bool NewConstructionFromStock(TForm_Hauptfenster& window, const QString& name,
    const std::function<void(TForm_DB_BTBearbeiten&)>& edit, int leastLayers = 2,
    QStringList* stockLayers = nullptr)
{
    TForm_Datenbank_Help_Bauteile* browser = OpenConstructionBrowser(window);
    if (browser == nullptr)
        return false;
    int row = -1;
    for (int r = 0; r < browser->State().RowCount() && row < 0; ++r) {
        QSqlQuery layers = RunSql(QStringLiteral("SELECT Material_Nr FROM Construction_Material WHERE "
                                                 "Construction_Nr = ? ORDER BY Position_"),
            { browser->State().Value(r, QStringLiteral("Construction_Nr")) }, QStringLiteral("test"));
        QStringList numbers;
        while (layers.next())
            numbers << layers.value(0).toString();
        if (numbers.size() >= leastLayers) {
            row = r;
            if (stockLayers != nullptr)
                *stockLayers = numbers;
        }
    }
    EXPECT_GE(row, 0) << "no stock construction of " << leastLayers << " layers";
    QWidget* newButton = row >= 0 ? ClickRowForNew(*browser, browser->DBGrid_K(), row) : nullptr;
    bool edited = false;
    if (newButton != nullptr)
        DriveModal<TForm_DB_BTBearbeiten>([&] { Click(newButton); },
            [&](TForm_DB_BTBearbeiten& editor) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                Click(editor.Edit_Name());
                QTest::keyClick(editor.Edit_Name(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor.Edit_Name(), name);
                edit(editor);
                if (::testing::Test::HasFatalFailure())
                    return;
                AssignOwnCatalogue(editor.PageControl(), TForm_DB_BTBearbeiten::pgCatalogues,
                    editor.ListBox_AllCatalogs(), editor.ListBox_Catalogs());
                Click(editor.Button_OK());
                edited = true;
            });
    // The browser is no modal dialog: it disables the main window while it stands and frees itself when
    // closed, and the main window takes clicks again once it is enabled and active.
    QPointer<TForm_Datenbank_Help_Bauteile> closing = browser;
    Click(browser->Button_Close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing == nullptr || !closing->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isEnabled(); }, 5000));
    EXPECT_TRUE(WaitForWindowActive(&window));
    EXPECT_TRUE(edited) << "the construction editor was not worked through";
    return edited;
}
