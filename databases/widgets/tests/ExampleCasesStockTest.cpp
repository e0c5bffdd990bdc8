// SPDX-License-Identifier: MIT
// Example Cases over the stock database of a new installation: it opens on a data source that holds
// constructions, so its list is never empty, also when it is built anew.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "ProgramContext.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "UnitSystem.h"

#include <QComboBox>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(ExampleCasesStock, OpensOnASourceThatHoldsConstructions)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ProgramContext context;
    context.userDataFolder = home.filePath(QStringLiteral("data"));
    context.commonDataFolder = home.filePath(QStringLiteral("common"));
    ScopedProgramContext contextScope(context);
    UnitSystemScope si(0);
    DatabaseConnection database;
    QString error;
    ASSERT_TRUE(database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error))
        << error.toStdString();
    ScopedDatabaseConnection databaseScope(database);
    TDBdata lookups;
    ScopedDBLookups lookupsScope(lookups);
    ASSERT_TRUE(StartDatabaseLookups(lookups, 1));

    ConstructionBrowserHost host;
    ScopedConstructionBrowserHost hostScope(host);
    for (const char* opening : { "first opening", "built anew" }) {
        SCOPED_TRACE(opening);
        DriveModal<TForm_Datenbank_Help_Bauteile>(
            ShowExampleCaseBrowser, [&](TForm_Datenbank_Help_Bauteile& browser) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
                EXPECT_EQ(browser.ComboBox_QuelleK()->currentText(), QStringLiteral("Typical constructions"));
                EXPECT_GT(browser.State().RowCount(), 0) << "the list the user sees is empty";
                auto* grid = browser.findChild<QTableView*>();
                ASSERT_NE(grid, nullptr);
                EXPECT_GT(grid->model()->rowCount(), 0);
                EXPECT_TRUE(browser.grab().save(ScreenshotPath(QStringLiteral("example_cases_stock"))));
                browser.reject();
            });
        host.Release();
    }
}
