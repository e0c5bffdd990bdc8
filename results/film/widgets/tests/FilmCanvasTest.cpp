// SPDX-License-Identifier: MIT
// The film canvas driven by the mouse: zoom by rubber band, Ctrl panning, the backwards box, the
// information texts, and the film master's notice on release.
#include "../../tests/MemoryFilmSource.h"
#include "TFilmCanvas.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(&w, &event);
}

void Drag(QWidget& w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    SendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

struct Notices : FilmMasterNotice {
    void NotifyState(FilmPlayState state) override { states.push_back(state); }
    std::vector<FilmPlayState> states;
};

struct Info {
    QString title, value, position;
    int calls = 0;
};

std::unique_ptr<TFilmCanvas> MakeCanvas(Info& info)
{
    SetCollectMissing(false);
    auto canvas = TFilmCanvas::CreateForSource(std::make_unique<MemorySource>());
    canvas->resize(1000, 800);
    canvas->SetOnInfo(
        [&info](TFilmCanvas&, const QString& title, const QString& value, const QString& position) {
            info.title = title;
            info.value = value;
            info.position = position;
            ++info.calls;
        });
    canvas->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    return canvas;
}

} // namespace

TEST(FilmCanvas, ZoomPanAndBackwardsBoxByMouse)
{
    Info info;
    auto canvas = MakeCanvas(info);
    FilmFrame& frame = canvas->Frame();
    ASSERT_EQ(frame.Image().size(), QSize(1000, 800));
    const QRect g1 = frame.Graph1.Bounds;

    // A box of 10 pixels changes nothing.
    Drag(*canvas, g1.topLeft() + QPoint(20, 20), g1.topLeft() + QPoint(30, 60));
    EXPECT_EQ(frame.XAxis.Max, 18);
    // Over the left half of graph 1 down to its bottom: depth 0..9.
    const QPoint from(g1.left() + 1, g1.top() + g1.height() / 2);
    const QPoint to(frame.DepthToX(9), g1.bottom());
    info.calls = 0;
    SendMouse(*canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(info.calls, 1) << "empty texts when a zoom begins";
    EXPECT_TRUE(info.title.isEmpty() && info.value.isEmpty() && info.position.isEmpty());
    SendMouse(*canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(*canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(frame.XAxis.Min, 0, 0.05);
    EXPECT_NEAR(frame.XAxis.Max, 9, 0.1);
    EXPECT_NEAR(frame.Graph1.LeftAxis.Max, 250, 5);
    EXPECT_NEAR(frame.Graph1.LeftAxis.Min, 0, 5);
    EXPECT_FALSE(frame.ShowIntBoundary);

    // Ctrl with the left button pans: 2 cm to the inside.
    const double perCm = frame.Layout.graphWidth / (frame.XAxis.Max - frame.XAxis.Min);
    const QPoint start(g1.center().x(), g1.center().y());
    Drag(*canvas, start, start - QPoint(static_cast<int>(std::lround(2 * perCm)), 0), Qt::ControlModifier);
    EXPECT_NEAR(frame.XAxis.Min, 2, 0.1);
    EXPECT_FALSE(frame.ShowExtBoundary);

    // A box drawn from right to left restores the film's axes.
    Drag(*canvas, g1.center(), g1.center() + QPoint(-100, 50));
    EXPECT_EQ(frame.XAxis.Min, 0);
    EXPECT_EQ(frame.XAxis.Max, 18);
    EXPECT_EQ(frame.Graph1.LeftAxis.Max, 500);
    EXPECT_TRUE(frame.ShowExtBoundary);
    EXPECT_TRUE(frame.ShowIntBoundary);
}

TEST(FilmCanvas, InformationTextsWhileMoving)
{
    Info info;
    auto canvas = MakeCanvas(info);
    FilmFrame& frame = canvas->Frame();
    const QPoint p = frame.Graph0.Curve1.Points[3];
    SendMouse(*canvas, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(info.value, QStringLiteral("Temperature: 14 °C"));
    EXPECT_EQ(info.position, QStringLiteral("7 cm"));
    EXPECT_EQ(info.title, QStringLiteral("Brick (solid, old)"));

    auto& source = static_cast<MemorySource&>(frame.Source());
    for (auto& r : source.records_) {
        r[1] = 2;
        r[2] = 0.5f;
    }
    source.ReadRecord();
    canvas->Step(true, 2);
    SendMouse(*canvas, QEvent::MouseMove, frame.Calendar.Centre, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(info.title.startsWith(QStringLiteral("Convergence Error: TKrit 0.5; TNorm 0")))
        << info.title.toStdString();
}

TEST(FilmCanvas, ReleaseTellsTheMasterThatNothingPlays)
{
    Notices notices;
    FilmMasterNotice* previous = SetFilmMaster(&notices);
    {
        Info info;
        auto canvas = MakeCanvas(info);
        EXPECT_EQ(canvas->Frame().Source().Canvas, canvas.get());
    }
    SetFilmMaster(previous);
    ASSERT_FALSE(notices.states.empty());
    EXPECT_EQ(notices.states.back(), fsIdle);
}

TEST(FilmCanvas, AFileOfAnotherKindCannotBeOpened)
{
    EXPECT_THROW(TFilmCanvas(QStringLiteral("/tmp/no-film.txt")), FilmError);
}
