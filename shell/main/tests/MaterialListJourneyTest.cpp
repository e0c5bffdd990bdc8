// SPDX-License-Identifier: MIT
// The row a user clicks in the material browser's list is the one highlighted, shown and assigned: the
// example's brick layer chosen in the assembly table, "Material Database" clicked, a data source of many
// materials chosen, a row of the list clicked in one of the ways a hand clicks it (the half-visible last row
// among them), and the assignment read back from the saved project file. On the main window of the test's
// display, through input events only.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/PointerClicks.h"
#include "Daten_Typ.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "TDB_Material.h"
#include "TForm_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TSchicht.h"
#include "TTabela.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A data source of the stock database with more materials than the list shows at once.
const QString kManyMaterials = QStringLiteral("ASHRAE Handbook material data (Kumaran)");

// Where the row is clicked, in the list's viewport: `row` the row's rectangle as it shows, `height` the
// viewport's height (a row may reach below it).
using ClickOnRow = std::function<void(QWidget* viewport, QRect row, int height)>;

struct ClickWay {
    const char* name;
    bool halfVisible; // the last row, of which only a part shows; else the third row, whole
    ClickOnRow click;
    bool assigns = false; // the click itself assigns (a double-click)
};

void PrintTo(const ClickWay& way, std::ostream* out)
{
    *out << way.name;
}

// The middle of the part of the row that shows.
QPoint VisibleMiddle(QRect row, int height)
{
    return { row.center().x(), (row.top() + std::min(row.bottom(), height - 1)) / 2 };
}

class MaterialListClicks : public ShownProjectTest<AnsweringHost>,
                           public ::testing::WithParamInterface<ClickWay> { };

// The first column the list shows.
int FirstShownColumn(const QTableView& grid)
{
    int column = 0;
    while (column < grid.model()->columnCount() && grid.isColumnHidden(column))
        ++column;
    return column;
}

// The rows the list shows highlighted.
std::vector<int> SelectedRows(const QTableView& grid)
{
    std::vector<int> rows;
    for (const QModelIndex& index : grid.selectionModel()->selectedRows(FirstShownColumn(grid)))
        rows.push_back(index.row());
    return rows;
}

// The share of the row's pixels on the screen that are the list's highlight colour.
double HighlightShare(QTableView& grid, int row)
{
    const QRect rect = grid.visualRect(grid.model()->index(row, FirstShownColumn(grid)))
                           .intersected(grid.viewport()->rect());
    if (rect.isEmpty())
        return 0;
    const QImage shown
        = GrabScreenArea(QRect(grid.viewport()->mapToGlobal(rect.topLeft()), rect.size()), grid.screen());
    const QColor highlight = grid.palette().color(QPalette::Active, QPalette::Highlight);
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            count += QColor(shown.pixel(x, y)) == highlight ? 1 : 0;
    return double(count) / double(std::max(1, shown.width() * shown.height()));
}

TEST_P(MaterialListClicks, TheClickedRowIsHighlightedShownAndAssigned)
{
    const ClickWay& way = GetParam();
    OpenCopy("wall/wall.v5p");
    ASSERT_FALSE(HasFatalFailure());
    // The brick, the second layer.
    TForm_Bauteile* editor = ShowAssemblyLayer(1);
    ASSERT_NE(editor, nullptr);

    int clicked = -1;
    QString name;
    int32_t number = 0;
    DriveModal<TForm_Datenbank_Help_Materialien>([&] { Click(editor->Button1); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
            // The handbook's materials, more than the list shows at once; the first of them shown.
            ChooseInCombo(browser.ComboBox_QuelleM(), kManyMaterials);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return browser.State().LoadsCompleted() > 0 && !browser.State().LoadPending(); },
                5000));
            ASSERT_EQ(browser.State().CurrentRow(), 0);
            QTableView* grid = browser.DBGrid_M();
            QWidget* viewport = grid->viewport();
            const int column = FirstShownColumn(*grid);
            const int height = viewport->height();
            auto rectOf = [&](int row) { return grid->visualRect(grid->model()->index(row, column)); };
            if (way.halfVisible) {
                for (int r = 0; r < grid->model()->rowCount() && clicked < 0; ++r)
                    if (rectOf(r).top() < height && rectOf(r).bottom() >= height)
                        clicked = r;
                ASSERT_GE(clicked, 0) << "no row shows only in part";
                ASSERT_GE(height - rectOf(clicked).top(), 6)
                    << "too little of the last row shows to click it";
            } else {
                clicked = 2;
                ASSERT_TRUE(viewport->rect().contains(rectOf(clicked)));
            }
            name = browser.State().Value(clicked, QStringLiteral("Name")).toString();
            number = browser.State().Value(clicked, QStringLiteral("Material_Nr")).toInt();
            const QString info = browser.State().Value(clicked, QStringLiteral("Info_Text")).toString();
            SCOPED_TRACE(name.toStdString());

            way.click(viewport, rectOf(clicked), height);
            if (way.assigns)
                return; // the browser closes with the assignment
            // Past the time in which a second click would make a double-click (the list then brings the row
            // into view).
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 300);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.State().LoadPending(); }, 5000));

            // Highlighted, shown and about to be assigned: the clicked row, alone.
            EXPECT_EQ(SelectedRows(*grid), std::vector<int> { clicked });
            EXPECT_EQ(browser.State().CurrentRow(), clicked);
            EXPECT_EQ(browser.State().SelectedNumber(), number);
            EXPECT_EQ(browser.Memo_Info()->toPlainText().toStdString(), info.toStdString());
            SaveScreenshot(browser,
                QStringLiteral("material_list_") + QString::fromLatin1(way.name).replace(u' ', u'_'));
            EXPECT_GT(HighlightShare(*grid, clicked), 0.3) << "the clicked row is not drawn highlighted";
            for (int other : { clicked - 1, clicked + 1 })
                if (other >= 0 && other < grid->model()->rowCount())
                    EXPECT_LT(HighlightShare(*grid, other), 0.05)
                        << "row " << other << " is drawn highlighted";
            Click(browser.Button_Assign());
        });
    ASSERT_GE(clicked, 0);

    // The layer holds the clicked material, and so does the saved project.
    const TSchicht& layer = *FirstCase().Component().Layer(1);
    EXPECT_EQ(layer.Material.GetString(TDB_Material::fName).toStdString(), name.toStdString());
    EXPECT_EQ(layer.Material.GetLongInt(TDB_Material::fMaterialNr), number);
    const QDomElement saved = SavedLayer(SaveAndRead(), 1).firstChildElement(QStringLiteral("Material"));
    EXPECT_EQ(saved.firstChildElement(QStringLiteral("Name")).text().toStdString(), name.toStdString());
    EXPECT_EQ(saved.attribute(QStringLiteral("dbID")).toInt(), number);
}

INSTANTIATE_TEST_SUITE_P(Ways, MaterialListClicks,
    ::testing::Values(ClickWay { "half-visible last row clicked where it shows", true,
                          [](QWidget* viewport, QRect row, int height) {
                              QTest::mouseClick(viewport, Qt::LeftButton, {}, VisibleMiddle(row, height));
                          } },
        ClickWay { "half-visible last row clicked just below its top edge", true,
            [](QWidget* viewport, QRect row, int) {
                QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 2));
            } },
        ClickWay { "half-visible last row pressed, moved a pixel as a hand does, released", true,
            [](QWidget* viewport, QRect row, int height) {
                const QPoint at = VisibleMiddle(row, height);
                QTest::mousePress(viewport, Qt::LeftButton, {}, at);
                QTest::mouseMove(viewport, at + QPoint(1, 1));
                QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(1, 1));
            } },
        ClickWay { "half-visible last row double-clicked", true,
            [](QWidget* viewport, QRect row, int height) {
                DoubleClickAt(viewport, VisibleMiddle(row, height));
            },
            true },
        ClickWay { "whole row clicked", false,
            [](QWidget* viewport, QRect row, int) {
                QTest::mouseClick(viewport, Qt::LeftButton, {}, row.center());
            } }),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
