// SPDX-License-Identifier: MIT
// A film of a wall with long layer names opened in the viewer's window and made narrow, as a user on a small
// screen has it: every text of the frame stands whole or visibly shortened with "…", inside the canvas and
// clear of every other; each layer name stands under the graph within its width, and pointing at a name
// shows the layer's whole name as a tooltip and in the status bar. One screenshot in the build folder.
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "CurveInk.h"
#include "FilmFrame.h"
#include "MessageHost.h"
#include "PlintorTestFiles.h"
#include "TFilmCanvas.h"
#include "TextTranslation.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

const QChar kEllipsis(0x2026);

// A wall with inside insulation of eight layers, the names far longer than most of their layers are wide.
const char* const kLayerNames[] = { "Lime cement render, exterior", "Historic solid brick masonry (1900)",
    "Adhesive mortar for inside insulation", "Mineral wool board for inside insulation",
    "Vapour retarder inside insulation", "Calcium silicate board inside insulation", "Gypsum plaster board",
    "Interior lime plaster with clay paint" };

QString WriteNamedLayersFilm(const QString& path)
{
    return plintortest::WriteNamedFilm(path, { 1, 2, 2, 2, 2, 3, 4, 4, 4, 4, 5, 6, 6, 6, 7, 8 },
        std::vector<std::string>(std::begin(kLayerNames), std::end(kLayerNames)),
        "Aachen, Germany, test reference year with the indoor climate of EN 15026",
        "Solid brick wall of 1900 in Aachen with inside insulation of mineral wool", 3);
}

// A layer name as the frame shows it whole: up to its first "(" or ",".
QString WholeLabel(const QString& name)
{
    qsizetype end = name.size();
    for (const QChar c : { QChar(u'('), QChar(u',') })
        if (const qsizetype at = name.indexOf(c); at >= 0)
            end = std::min(end, at);
    return name.left(end).trimmed();
}

std::string Describe(const FilmDrawnText& t)
{
    return "\"" + t.text.toStdString() + "\" at (" + std::to_string(t.rect.left()) + ","
        + std::to_string(t.rect.top()) + " " + std::to_string(t.rect.width()) + "x"
        + std::to_string(t.rect.height()) + ")";
}

} // namespace

class PlintorLayerNames : public ::testing::TestWithParam<QSize> { };

TEST_P(PlintorLayerNames, WholeOrVisiblyShortenedInsideTheFrameAndWholeOnPointing)
{
    const QSize canvasSize = GetParam();
    const QString tag = QStringLiteral("%1x%2").arg(canvasSize.width()).arg(canvasSize.height());
    plintortest::ShownPlintor viewer;
    viewer.Show(QSize(760, 560));
    if (HasFatalFailure())
        return;
    QTemporaryDir& dir = viewer.dir;
    TFormMainPlintor* window = viewer.window.get();
    window->Start({ WriteNamedLayersFilm(dir.filePath(QStringLiteral("inside insulation.fid"))) });
    ASSERT_EQ(window->Mdi()->subWindowList().size(), 1);
    QMdiSubWindow* sub = window->Mdi()->subWindowList().front();
    auto* child = dynamic_cast<TMDIChild*>(sub->widget());
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->Canvas, nullptr);
    TFilmCanvas& canvas = *child->Canvas;
    // A narrow film window, as on a small screen.
    sub->resize(sub->size() - canvas.size() + canvasSize);
    QTest::qWait(50);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    FilmFrame& frame = canvas.Frame();
    const TFilmDataSource& source = frame.Source();
    ASSERT_EQ(source.Layers.size(), std::size(kLayerNames));
    ASSERT_EQ(frame.Image().size(), canvas.size());
    QCoreApplication::processEvents();
    const QImage shown
        = GrabScreenArea(QRect(canvas.mapToGlobal(QPoint(0, 0)), canvas.size()), canvas.screen());
    shown.save(ScreenshotPath(QStringLiteral("plintor_layer_names_") + tag));

    // Every text of the frame: whole, on the canvas, apart from every other.
    const std::vector<FilmDrawnText> texts = frame.DrawnTexts();
    for (const FilmDrawnText& t : texts) {
        EXPECT_FALSE(t.cut) << Describe(t) << " is cut by its box";
        EXPECT_TRUE(shown.rect().contains(t.rect)) << Describe(t) << " reaches beyond the canvas";
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].rect.intersects(texts[j].rect))
                << Describe(texts[i]) << " overlaps " << Describe(texts[j]);

    // The layer names: below the lower graph, within its width, each the whole name or its beginning
    // followed by "…"; at least one of these long names had to be shortened in this narrow window.
    const QRect graph = frame.Graph1.Bounds;
    int shortened = 0;
    QStatusBar* status = window->statusBar();
    const QList<QLabel*> panels = status->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(panels.isEmpty());
    for (std::size_t i = 0; i < source.Layers.size(); ++i) {
        const QString name = source.Layers[i].Name;
        const QString whole = WholeLabel(name);
        SCOPED_TRACE(name.toStdString());
        const auto drawn = std::find_if(texts.begin(), texts.end(), [&](const FilmDrawnText& t) {
            if (t.rect.top() <= graph.bottom())
                return false;
            if (t.text == whole)
                return true;
            return t.text.endsWith(kEllipsis) && whole.startsWith(t.text.chopped(1).trimmed());
        });
        ASSERT_NE(drawn, texts.end()) << "no label of the layer, whole or with \"…\"";
        if (drawn->text != whole)
            ++shortened;
        EXPECT_GE(drawn->rect.left(), graph.left() - 1) << Describe(*drawn);
        EXPECT_LE(drawn->rect.right(), graph.right() + 1) << Describe(*drawn);
        // The label is drawn: dark ink within its rectangle on the screen.
        EXPECT_GT(curveink::CountInk(shown, drawn->rect.adjusted(-1, -1, 1, 1), Qt::black), 0)
            << Describe(*drawn) << " shows no ink";

        // Pointing at it shows the whole name.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = drawn->rect.center();
        QTest::mouseMove(&canvas, at + QPoint(1, 0));
        QTest::mouseMove(&canvas, at);
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000)) << "no tooltip";
        EXPECT_EQ(QToolTip::text().toStdString(), name.toStdString());
        if (drawn->text != whole && shortened == 1)
            SaveScreenshot(*window, QStringLiteral("plintor_layer_names_tooltip_") + tag);
        // The status bar's first panel: the whole name, or where the panel is too narrow, its beginning
        // with "…" and the whole name as the panel's tooltip.
        const QLabel& panel = *panels.front();
        if (panel.text() != name) {
            EXPECT_TRUE(
                panel.text().endsWith(kEllipsis) && name.startsWith(panel.text().chopped(1).trimmed()))
                << "the status panel shows \"" << panel.text().toStdString() << "\"";
            EXPECT_EQ(panel.toolTip().toStdString(), name.toStdString());
        }
        EXPECT_LE(panel.fontMetrics().horizontalAdvance(panel.text()), panel.contentsRect().width())
            << panel.text().toStdString();
    }
    EXPECT_GT(shortened, 0) << "the window is meant to be too narrow for some of the names";

    // Every other text shortened with "…" (the location, the title) shows whole on pointing.
    for (const FilmDrawnText& t : texts) {
        if (!t.text.endsWith(kEllipsis) || t.rect.top() > graph.bottom())
            continue;
        SCOPED_TRACE(Describe(t));
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        QTest::mouseMove(&canvas, t.rect.center() + QPoint(1, 0));
        QTest::mouseMove(&canvas, t.rect.center());
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000)) << "no tooltip";
        const QString tip = QToolTip::text();
        EXPECT_TRUE(tip.startsWith(t.text.chopped(1).trimmed()) && tip.size() >= t.text.size())
            << "the tooltip shows \"" << tip.toStdString() << "\"";
        EXPECT_TRUE(tip == frame.Title || tip == frame.LocationText()) << tip.toStdString();
    }
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(NarrowFilmWindows, PlintorLayerNames,
    ::testing::Values(QSize(520, 400), QSize(380, 300)), [](const ::testing::TestParamInfo<QSize>& info) {
        return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
    });
