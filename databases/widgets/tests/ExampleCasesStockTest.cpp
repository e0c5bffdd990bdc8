// SPDX-License-Identifier: MIT
// Example Cases over the stock database of a new installation: it opens on a data source that holds
// constructions, so its list is never empty, also when it is built anew. It opens maximised and shows its
// own controls over the whole window; its preview and assembly table show their texts whole.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/TextFitChecker.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "ProgramContext.h"
#include "TConfig.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "UnitSystem.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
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

namespace {

// The stock database of a new installation in a folder of its own, with its lookups: what Example Cases
// shows on a new installation.
class StockDatabase {
public:
    StockDatabase()
    {
        EXPECT_TRUE(m_home.isValid());
        m_context.userDataFolder = m_home.filePath(QStringLiteral("data"));
        m_context.commonDataFolder = m_home.filePath(QStringLiteral("common"));
        QString error;
        opened
            = m_database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error);
        EXPECT_TRUE(opened) << error.toStdString();
        opened = opened && StartDatabaseLookups(m_lookups, 1);
    }
    bool opened = false;

private:
    QTemporaryDir m_home;
    // Window placements of this test only: the browser opens maximised, as on a new installation.
    FormConfigs m_configs { m_home.path(), m_home.path() };
    ScopedFormConfigs m_configScope { m_configs };
    ProgramContext m_context;
    ScopedProgramContext m_contextScope { m_context };
    UnitSystemScope m_si { 0 };
    DatabaseConnection m_database;
    ScopedDatabaseConnection m_databaseScope { m_database };
    TDBdata m_lookups;
    ScopedDBLookups m_lookupsScope { m_lookups };
};

// Share of the pixels that are equal in both images (of the same size).
double EqualShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 equal = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            equal += x.pixel(col, row) == y.pixel(col, row) ? 1 : 0;
    return double(equal) / (double(x.width()) * x.height());
}

// The window is painted whole over `shown`, the area of the screen the window system gives its contents
// (global coordinates): its layout spans the window (the controls at the right and bottom edges reach
// them) and what the screen shows in the area's lower-right quarter is the window's own picture, not what
// lay there before.
void ExpectPaintedWhole(TForm_Datenbank_Help_Bauteile& browser, const QRect& shown, const char* shotName)
{
    SCOPED_TRACE(shotName);
    QTest::qWait(100);
    QCoreApplication::processEvents();
    const QRect client = browser.rect();
    const QRect close = browser.Button_Close()->geometry();
    EXPECT_GE(close.right(), client.right() - 40) << "the buttons stop short of the window's right edge";
    EXPECT_GE(close.bottom(), client.bottom() - 40) << "the buttons stop short of the window's bottom";
    const QRect assembly(browser.Panel3()->mapTo(&browser, QPoint(0, 0)), browser.Panel3()->size());
    EXPECT_GE(assembly.right(), client.right() - 40) << "the assembly panel stops short of the right edge";
    EXPECT_GE(assembly.bottom(), close.top() - 60);

    const QRect quarter(
        shown.x() + shown.width() / 2, shown.y() + shown.height() / 2, shown.width() / 2, shown.height() / 2);
    const QImage own = browser.grab(quarter.translated(-browser.mapToGlobal(QPoint(0, 0)))).toImage();
    // The window's paint reaches the screen once the window system has taken it, which on a machine busy
    // with other tests can come a while after the window was shown or resized: the screen is compared once
    // it shows the window's picture, or when the wait is over.
    QImage onScreen;
    QTest::qWaitFor(
        [&] {
            onScreen = GrabScreenArea(quarter);
            return EqualShare(own, onScreen) > 0.97;
        },
        10000);
    EXPECT_TRUE(SaveScreenshot(browser, QString::fromLatin1(shotName)).size() > 0);
    EXPECT_TRUE(GrabScreenArea(browser.screen()->geometry())
                    .save(ScreenshotPath(QString::fromLatin1(shotName) + QStringLiteral("_screen"))));
    EXPECT_TRUE(onScreen.save(ScreenshotPath(QString::fromLatin1(shotName) + QStringLiteral("_quarter"))));
    EXPECT_EQ(own.size(), onScreen.size()) << "the window does not reach over the quarter";
    // The screen may differ from the window's own picture by a blinking cursor or a focus frame.
    EXPECT_GT(EqualShare(own, onScreen), 0.97)
        << "the screen shows something else than the window in the lower-right quarter";
}

// Moves the list's current row down with the arrow key and waits for the preview of the new row.
bool NextConstruction(TForm_Datenbank_Help_Bauteile& browser)
{
    QTableView* grid = browser.DBGrid_K();
    const int before = browser.State().CurrentRow();
    if (before + 1 >= browser.State().RowCount())
        return false;
    const int loads = browser.State().PreviewLoads;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    return QTest::qWaitFor(
        [&] { return browser.State().CurrentRow() == before + 1 && browser.State().PreviewLoads > loads; },
        3000);
}

// Example Cases shown on the stock database through a host of the construction browser; `act` runs on the
// exposed window and closes it.
void OnStockExampleCases(const std::function<void(TForm_Datenbank_Help_Bauteile&)>& act)
{
    StockDatabase stock;
    ASSERT_TRUE(stock.opened);
    ConstructionBrowserHost host;
    ScopedConstructionBrowserHost hostScope(host);
    DriveModal<TForm_Datenbank_Help_Bauteile>(
        ShowExampleCaseBrowser, [&](TForm_Datenbank_Help_Bauteile& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            act(browser);
        });
    host.Release();
}

} // namespace

// Example Cases opens maximised: the whole window shows its own controls, also after it is made smaller,
// where the layer names of the assembly table take more lines.
TEST(ExampleCasesStock, PaintedWholeAtItsMaximisedSizeAndAfterAResize)
{
    OnStockExampleCases([](TForm_Datenbank_Help_Bauteile& browser) {
        const QRect available = browser.screen()->availableGeometry();
        // The window system maximises the window: it takes the desktop.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return browser.frameGeometry().width() >= available.width() - 2; }, 3000))
            << browser.frameGeometry().width() << " of " << available.width();
        EXPECT_TRUE(browser.isMaximized());
        EXPECT_GE(browser.frameGeometry().height(), available.height() - 2);
        // What the window system shows as the window's contents: from the window's top left to the
        // desktop's lower right, less a border's width.
        const QPoint origin = browser.mapToGlobal(QPoint(0, 0));
        ExpectPaintedWhole(browser,
            QRect(origin, QSize(available.right() - origin.x() - 2, available.bottom() - origin.y() - 2)),
            "example_cases_maximised");

        // Back to normal and smaller: the layout follows.
        browser.showNormal();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !browser.isMaximized() && browser.frameGeometry().width() < available.width() - 2; },
            3000));
        browser.resize(1000, 640);
        EXPECT_TRUE(QTest::qWaitFor([&] { return browser.size() == QSize(1000, 640); }, 3000))
            << browser.width() << 'x' << browser.height();
        ExpectPaintedWhole(
            browser, QRect(browser.mapToGlobal(QPoint(0, 0)), browser.size()), "example_cases_resized");
        // In the narrower table the layer names take more lines: their rows are as high as they need.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.State().PreviewLoads > 0; }, 3000));
        QTableWidget& table = *browser.Tabela1();
        const int margins
            = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
        int names = 0;
        for (int row = 0; row < table.rowCount(); ++row) {
            const QString name = table.item(row, 1) ? table.item(row, 1)->text() : QString();
            if (name.isEmpty())
                continue;
            ++names;
            const QRect need = table.fontMetrics().boundingRect(
                QRect(0, 0, table.columnWidth(1) - margins, 10000), Qt::TextWordWrap, name);
            EXPECT_LE(need.height(), table.rowHeight(row))
                << name.toStdString() << " in " << table.columnWidth(1) << " px";
        }
        EXPECT_GT(names, 0);
        browser.reject();
    });
}

// The preview under the assembly table labels each layer with its thickness, whole, for every stock
// construction; the table shows every layer's material name whole.
TEST(ExampleCasesStock, PreviewAndAssemblyTableShowTheirTextsWhole)
{
    OnStockExampleCases([](TForm_Datenbank_Help_Bauteile& browser) {
        QTest::qWait(200);
        ASSERT_GT(browser.State().RowCount(), 0);
        // The first row: a click on it.
        QTableView* grid = browser.DBGrid_K();
        const int name = [&] {
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    return c;
            return 0;
        }();
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, name)).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.State().PreviewLoads > 0; }, 3000));
        int checked = 0;
        do {
            const QString construction
                = browser.State().Value(browser.State().CurrentRow(), QStringLiteral("Name")).toString();
            SCOPED_TRACE(construction.toStdString());
            QWidget* preview = browser.PaintBox1();
            DrawnTextDevice device(preview->size(), ScreenLogicalDpi());
            preview->render(&device);
            QTableWidget* table = browser.Tabela1();
            int layers = 0;
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 2) != nullptr && !table->item(row, 2)->text().isEmpty()) {
                    ++layers;
                    const QString thickness = table->item(row, 2)->text();
                    const DrawnText* drawn = device.Find(thickness);
                    EXPECT_NE(drawn, nullptr)
                        << "thickness " << thickness.toStdString() << " not drawn whole";
                }
            for (const DrawnText& t : device.texts) {
                EXPECT_FALSE(t.Cut()) << '"' << t.text.toStdString() << "\" cut by the picture's edge";
                EXPECT_GE(t.box.left(), -0.5) << t.text.toStdString();
                EXPECT_LE(t.box.right(), preview->width() + 0.5) << t.text.toStdString();
            }
            // Texts of one line of the picture never run into each other.
            for (size_t i = 0; i < device.texts.size(); ++i)
                for (size_t j = i + 1; j < device.texts.size(); ++j) {
                    const QRectF common = device.texts[i].box & device.texts[j].box;
                    EXPECT_TRUE(common.width() < 1 || common.height() < 1)
                        << '"' << device.texts[i].text.toStdString() << "\" runs into \""
                        << device.texts[j].text.toStdString() << '"';
                }
            // The table's layer names and headings, the list and the filters show whole.
            for (const TextFitFault& fault : CheckTextFit(&browser))
                ADD_FAILURE() << fault.ToString().toStdString();
            if (checked == 0)
                EXPECT_TRUE(SaveScreenshot(browser, QStringLiteral("example_cases_preview")).size() > 0);
            EXPECT_GT(layers, 0);
            ++checked;
        } while (NextConstruction(browser) && checked < 60);
        EXPECT_GT(checked, 3);
        browser.reject();
    });
}
