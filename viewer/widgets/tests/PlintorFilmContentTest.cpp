// SPDX-License-Identifier: MIT
// A film opened in the viewer's window, as the screen shows it: the temperature and water content profiles
// where the frame's axes put the values of the film's first record, the cross-section labels equal to the
// layers' thicknesses of the film, and the flux arrows inside their rows. One screenshot in the build folder.
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "CurveInk.h"
#include "FilmFrame.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "PlintorTestFiles.h"
#include "TFilmCanvas.h"
#include "TextTranslation.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The picture of the canvas as the screen shows it, in the frame's own pixels.
QImage CanvasOnScreen(TFilmCanvas& canvas)
{
    QTest::qWait(50);
    QCoreApplication::processEvents();
    return GrabScreenArea(QRect(canvas.mapToGlobal(QPoint(0, 0)), canvas.size()), canvas.screen());
}

} // namespace

TEST(PlintorFilmContent, TheFramesProfilesLabelsAndArrowsAreWhereTheFilmPutsThem)
{
    plintortest::ShownPlintor viewer;
    viewer.Show(QSize(1200, 850));
    if (HasFatalFailure())
        return;
    QTemporaryDir& dir = viewer.dir;
    const QString film = plintortest::WriteFilm(dir.filePath(QStringLiteral("wall.fid")), 3);
    TFilmCanvas* started = viewer.StartFilm(film);
    ASSERT_NE(started, nullptr);
    TFilmCanvas& canvas = *started;
    FilmFrame& frame = canvas.Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    const QImage shown = CanvasOnScreen(canvas);
    shown.save(ScreenshotPath(QStringLiteral("plintor_film_content")));
    ASSERT_EQ(shown.size(), frame.Image().size()) << "the canvas shows the frame one to one";

    // The profiles of the record shown.
    const TFilmDataSource& source = frame.Source();
    std::vector<QPointF> temperature;
    std::vector<QPointF> water;
    for (int i = 0; i < source.ElementCount; ++i) {
        const double depth = source.ElementCentres[std::size_t(i)];
        temperature.emplace_back(depth, source.Record[std::size_t(16 + 3 * i)]);
        water.emplace_back(depth, source.Record[std::size_t(16 + 3 * i + 1)]);
    }
    const auto area = [&](const TFilmGraph& g, const TAxis& axis) {
        curveink::PlotArea a;
        a.pixels = QRectF(g.Bounds);
        a.xMin = frame.XAxis.Min;
        a.xMax = frame.XAxis.Max;
        a.yMin = axis.Min;
        a.yMax = axis.Max;
        return a;
    };
    const curveink::CurveCheck t = curveink::CheckCurve(
        shown, area(frame.Graph0, frame.Graph0.LeftAxis), temperature, frame.Graph0.Curve1.Colour);
    EXPECT_TRUE(t.AllFound()) << "temperature: " << t.Describe().toStdString();
    const curveink::CurveCheck w = curveink::CheckCurve(
        shown, area(frame.Graph1, frame.Graph1.LeftAxis), water, frame.Graph1.Curve1.Colour);
    EXPECT_TRUE(w.AllFound()) << "water content: " << w.Describe().toStdString();

    // The cross-section's labels, left to right, are the layers' thicknesses of the film (3 digits).
    QStringList expected;
    for (const TFilmLayer& l : source.Layers)
        expected << qstr::FloatToGeneralText(l.Thickness, 3);
    std::vector<FilmDrawnText> labels;
    const int lower = frame.Graph1.Top + frame.Graph1.Height;
    for (const FilmDrawnText& d : frame.DrawnTexts())
        if (expected.contains(d.text) && d.rect.top() >= lower && d.rect.top() < lower + 3 * d.rect.height())
            labels.push_back(d);
    std::sort(labels.begin(), labels.end(),
        [](const FilmDrawnText& a, const FilmDrawnText& b) { return a.rect.left() < b.rect.left(); });
    QStringList drawn;
    for (const FilmDrawnText& d : labels)
        drawn << d.text;
    EXPECT_EQ(drawn, expected);

    // The arrows of both flux rows stay between the frame's left and right edges.
    for (const TFilmGraph* g : { &frame.Graph0, &frame.Graph1 }) {
        const TFilmFlux& flux = *g->Curve1.Flux;
        if (!flux.Visible || flux.Bounds.isEmpty())
            continue;
        const QRect row = flux.Bounds;
        const QColor fill = g->Curve1.TrailColour;
        EXPECT_EQ(
            curveink::CountInk(shown, QRect(0, row.top() + 1, row.left() - 1, row.height() - 2), fill), 0)
            << "an arrow left of the frame";
        EXPECT_EQ(curveink::CountInk(
                      shown, QRect(row.right() + 2, row.top() + 1, shown.width(), row.height() - 2), fill),
            0)
            << "an arrow right of the frame";
    }
}
