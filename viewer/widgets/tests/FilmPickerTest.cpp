// SPDX-License-Identifier: MIT
// Picking on a film canvas through mouse events: positions (an element, the radiation bar, another button),
// ranges (one element, inside a layer, across layers, reversed), the refusal of a second pick and the
// cancel of a running one.
#include "FilmPicker.h"

#include "MessageHost.h"
#include "TFilmCanvas.h"
#include "TFilmMaster.h"
#include "TOFBin2.h"
#include "TextTranslation.h"
#include "WriterSyntheticRun.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

class FilmPicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        const QString path = dir.filePath(QStringLiteral("Wall.fid"));
        {
            writertest::SyntheticRun run({ 1, 1, 1, 1, 2, 2, 2, 2, 2, 2 });
            std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
            TOFBin2 writer(run, &out);
            writertest::DriveRun(writer, run, std::vector<double>(3, 3600.0));
        }
        canvas = std::make_unique<TFilmCanvas>(path);
        canvas->resize(1000, 640);
        canvas->show();
        QApplication::processEvents();
    }

    TFilmDataSource& Source() { return canvas->PlayedSource(); }

    // The canvas point over an element's centre in the first graph.
    QPoint Over(int32_t element)
    {
        const FilmFrame& frame = canvas->Frame();
        return { frame.DepthToX(Source().ElementCentres[static_cast<std::size_t>(element)]),
            frame.Graph0.Bounds.center().y() };
    }

    // Runs the mouse actions once the pick waits in its loop.
    void Then(std::function<void()> actions) { QTimer::singleShot(0, canvas.get(), std::move(actions)); }

    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        Then([this, at, button] {
            QTest::mouseMove(canvas.get(), at);
            QTest::mousePress(canvas.get(), button, {}, at);
            QTest::mouseRelease(canvas.get(), button, {}, at);
        });
    }

    void Drag(QPoint from, QPoint to)
    {
        Then([this, from, to] {
            QTest::mousePress(canvas.get(), Qt::LeftButton, {}, from);
            QTest::mouseMove(canvas.get(), to);
            QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, to);
        });
    }

    int32_t FirstOfLayer(int32_t layer) const
    {
        int32_t first = 0;
        for (int32_t j = 0; j < layer; ++j)
            first += canvas->PlayedSource().Layers[static_cast<std::size_t>(j)].ElementCount;
        return first;
    }

    QTemporaryDir dir;
    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    std::unique_ptr<TFilmCanvas> canvas;
};

TEST_F(FilmPicking, PositionPicks)
{
    ASSERT_GE(Source().LayerCount, 2);
    ASSERT_GE(Source().ElementCount, 4);
    const int32_t element = 2;
    FilmPickResult result;

    Click(Over(element));
    EXPECT_TRUE(FilmPicker::PickPosition(*canvas, result));
    EXPECT_EQ(result.First, element);
    EXPECT_NEAR(result.FirstDepth, Source().ElementCentres[element] / 100.0, 1e-9);

    // The hint over the element: its centre depth and its layer's name.
    QString hint;
    const QPoint at = Over(element);
    EXPECT_EQ(FilmPicker::ElementUnder(canvas->Frame(), at.x(), at.y(), &hint), element);
    EXPECT_TRUE(hint.endsWith(QLatin1Char('\n') + Source().GetLayer(0).Name)) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral(" cm"))) << hint.toStdString();
    EXPECT_EQ(FilmPicker::ElementUnder(canvas->Frame(), 1, 1, &hint), PickNone);
    EXPECT_EQ(hint, QStringLiteral("----"));

    // Another button cancels.
    Click(Over(element), Qt::RightButton);
    EXPECT_FALSE(FilmPicker::PickPosition(*canvas, result));
    EXPECT_EQ(result.First, PickNone);

    // A left click outside every graph picks nothing.
    Click(QPoint(2, 2));
    EXPECT_FALSE(FilmPicker::PickPosition(*canvas, result));
    EXPECT_EQ(result.First, PickNone);

    // Over the radiation bar: -1, a pick that builds an empty course.
    const QRect bar = canvas->Frame().RadiationBar.Bounds;
    ASSERT_TRUE(canvas->Frame().RadiationBar.Visible && !bar.isEmpty());
    Click(bar.center());
    EXPECT_TRUE(FilmPicker::PickPosition(*canvas, result));
    EXPECT_EQ(result.First, PickOverBar);
}

TEST_F(FilmPicking, RangePicks)
{
    const int32_t second = FirstOfLayer(1); // first element of the second layer
    ASSERT_GE(second, 3);
    const auto lower = [&](int32_t e) { return Source().ElementBounds[static_cast<std::size_t>(e)] / 100.0; };
    const auto centre
        = [&](int32_t e) { return Source().ElementCentres[static_cast<std::size_t>(e)] / 100.0; };
    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        bool expected;
        int32_t first;
        int32_t last;
        double firstDepth; // [m]
        double lastDepth; // [m]
    };
    const Case cases[] = {
        { "inside one layer", 1, second - 1, true, 1, second - 1, lower(1), lower(second) },
        { "one element gives its centre", 1, 1, true, 1, 1, centre(1), centre(1) },
        { "the first element alone starts at 0", 0, 0, true, 0, 0, 0.0, 0.0 },
        { "across two layers", 1, second, false, 1, second, lower(1), lower(second + 1) },
        { "reversed", second - 1, 1, false, second - 1, 1, lower(second - 1), lower(2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(Over(c.from), Over(c.to));
        FilmPickResult result;
        EXPECT_EQ(FilmPicker::PickRange(*canvas, result), c.expected);
        EXPECT_EQ(result.First, c.first);
        EXPECT_EQ(result.Last, c.last);
        EXPECT_NEAR(result.FirstDepth, c.firstDepth, 1e-7);
        EXPECT_NEAR(result.LastDepth, c.lastDepth, 1e-7);
    }
}

TEST_F(FilmPicking, OnePickAtATimeAndCancel)
{
    FilmPickResult inner;
    bool innerPicked = true;
    bool busyDuringPick = false;
    Then([&] {
        busyDuringPick = FilmPicker::Busy();
        innerPicked = FilmPicker::PickPosition(*canvas, inner);
        FilmPicker::CancelPick(*canvas);
    });
    FilmPickResult result;
    EXPECT_FALSE(FilmPicker::PickPosition(*canvas, result));
    EXPECT_TRUE(busyDuringPick);
    EXPECT_FALSE(innerPicked);
    EXPECT_EQ(result.First, PickNone);
    EXPECT_FALSE(FilmPicker::Busy());

    // A course build running refuses a pick as well.
    {
        FilmPicker::BusyScope building;
        EXPECT_TRUE(FilmPicker::Busy());
        EXPECT_FALSE(FilmPicker::PickRange(*canvas, result));
    }
    EXPECT_FALSE(FilmPicker::Busy());
}

} // namespace
