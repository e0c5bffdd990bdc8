// SPDX-License-Identifier: MIT
// The film master with its control panel: frame timing by speed, films of unequal length played to
// their ends, a click that stops a play, the buttons per state and the live routing.
#include "../../tests/MemoryFilmSource.h"
#include "RegistryReader.h"
#include "TFilmCanvas.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A memory film that counts as the live film of a calculation.
class LiveMemorySource : public MemorySource {
public:
    bool IsLiveSource() const override { return true; }
};

struct Notice {
    int position;
    FilmPlayState state;
};

class FilmPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        master.OnState = [this](TFilmMaster* m, int position, FilmPlayState state) {
            if (m)
                notices.push_back({ position, state });
        };
    }
    std::unique_ptr<TFilmCanvas> Canvas(std::unique_ptr<TFilmDataSource> source)
    {
        auto canvas = TFilmCanvas::CreateForSource(std::move(source));
        canvas->resize(400, 300);
        canvas->CanvasResize();
        return canvas;
    }
    static MemorySource& Source(TFilmCanvas& canvas)
    {
        return static_cast<MemorySource&>(canvas.Frame().Source());
    }

    TFilmMaster master;
    ScopedFilmMaster installed { master };
    TFilmControl control { master };
    std::vector<Notice> notices;
};

struct TimingCase {
    int speed;
    int waitMs;
    std::vector<int> drawnFrames; // frame counters that draw
    std::vector<int> skippedFrames; // frame counters that do not
};

} // namespace

TEST_F(FilmPlayer, FrameTimingBySpeedAndFrameCounter)
{
    const TimingCase cases[] = {
        { 0, 180, { 0, 1, 2, 500 }, {} },
        { 70, 40, { 0, 1, 2, 500 }, {} },
        { 90, 0, { 0, 1, 2, 500 }, {} },
        { 91, 0, { 0, 73, 146 }, { 1, 72, 74, 145 } },
        { 100, 0, { 0, 730, 1460 }, { 1, 73, 729, 731 } },
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.speed);
        master.Speed = c.speed;
        master.Playing = false;
        const FilmFrameTiming idle = master.FrameTiming();
        EXPECT_TRUE(idle.draw);
        EXPECT_EQ(idle.waitMs, 0) << "not playing: draw without waiting";
        // A play of no film clears the frame counter; its first tick would end it, the timings are taken
        // before that.
        master.PlayFilm(0);
        ASSERT_TRUE(master.Playing);
        ASSERT_EQ(master.FrameCounter(), 0);
        std::vector<bool> draws;
        for (int frame = 0; frame <= 1460; ++frame) {
            const FilmFrameTiming t = master.FrameTiming();
            EXPECT_EQ(t.waitMs, c.waitMs);
            draws.push_back(t.draw);
        }
        EXPECT_EQ(master.FrameCounter(), 1461);
        for (int frame : c.drawnFrames)
            EXPECT_TRUE(draws[static_cast<std::size_t>(frame)]) << "frame " << frame;
        for (int frame : c.skippedFrames)
            EXPECT_FALSE(draws[static_cast<std::size_t>(frame)]) << "frame " << frame;
    }
    master.Playing = false;
}

TEST_F(FilmPlayer, TwoFilmsOfUnequalLengthPlayToTheirEnds)
{
    auto shortFilm = Canvas(std::make_unique<MemorySource>(3));
    auto longFilm = Canvas(std::make_unique<MemorySource>(8));
    ASSERT_EQ(master.Canvases().size(), 2u);
    EXPECT_EQ(master.PositionState(), psAtStart);
    master.Speed = 90; // no wait, every round drawn
    notices.clear();
    control.spbForward->click();
    EXPECT_TRUE(master.Playing);
    EXPECT_TRUE(control.spbForward->isChecked());
    EXPECT_FALSE(control.spbReset->isEnabled());
    master.WaitUntilStopped();
    EXPECT_FALSE(master.Playing);
    EXPECT_EQ(Source(*shortFilm).current_, 2) << "the shorter film stays on its last record";
    EXPECT_EQ(Source(*longFilm).current_, 7);
    EXPECT_EQ(master.PositionState(), psAtEnd);
    // Direction before the first round and after it, idle at the end.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].state, fsForward);
    EXPECT_EQ(notices[1].state, fsForward);
    EXPECT_EQ(notices[2].state, fsIdle);
    EXPECT_EQ(notices[2].position, psAtEnd);
    EXPECT_FALSE(control.spbForward->isEnabled());
    EXPECT_FALSE(control.spbForward->isChecked());

    // Backward at the highest speed: the rounds that draw nothing are batched, and both films return.
    master.Speed = 100;
    control.spbBackward->click();
    master.WaitUntilStopped();
    EXPECT_EQ(Source(*shortFilm).current_, 0);
    EXPECT_EQ(Source(*longFilm).current_, 0);
    EXPECT_EQ(master.PositionState(), psAtStart);
    EXPECT_FALSE(control.spbBackward->isEnabled());
}

TEST_F(FilmPlayer, AClickDuringPlayStopsIt)
{
    auto film = Canvas(std::make_unique<MemorySource>(400));
    master.Speed = 70;
    // As soon as the first round has been played, a click on the play button (the one button enabled
    // while playing) stops the play at the next tick.
    bool clicked = false;
    master.OnState = [&](TFilmMaster* m, int, FilmPlayState state) {
        if (m && state == fsForward && master.FrameCounter() == 1 && !clicked) {
            clicked = true;
            QTimer::singleShot(0, control.spbForward, [this] { control.spbForward->click(); });
        }
    };
    control.spbForward->click();
    master.WaitUntilStopped();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(master.Playing);
    EXPECT_LT(Source(*film).current_, 399) << "stopped early";
    EXPECT_GE(Source(*film).current_, 1);
    EXPECT_TRUE(control.spbBackward->isEnabled());
    EXPECT_FALSE(control.spbForward->isChecked());
}

TEST_F(FilmPlayer, StepAndResetAllCanvases)
{
    auto a = Canvas(std::make_unique<MemorySource>(3));
    auto b = Canvas(std::make_unique<MemorySource>(5));
    control.Command(7);
    control.Command(7);
    EXPECT_EQ(Source(*a).current_, 2);
    EXPECT_EQ(Source(*b).current_, 2);
    control.Command(6);
    EXPECT_EQ(Source(*a).current_, 1);
    control.Command(4);
    EXPECT_EQ(Source(*a).current_, 0);
    EXPECT_EQ(Source(*b).current_, 0);
    EXPECT_FALSE(control.spbBackwardStep->isEnabled());
}

TEST_F(FilmPlayer, ButtonsPerState)
{
    auto film = Canvas(std::make_unique<MemorySource>(3));
    struct Row {
        int position;
        FilmPlayState state;
        // reset, backward, step backward, step forward, forward
        std::array<bool, 5> enabled;
        bool forwardDown, backwardDown;
    };
    const Row rows[] = {
        { psAtStart, fsIdle, { true, false, false, true, true }, false, false },
        { psBetween, fsIdle, { true, true, true, true, true }, false, false },
        { psAtEnd, fsIdle, { true, true, true, false, false }, false, false },
        { psBetween, fslocked, { false, false, false, false, false }, false, false },
        { psBetween, fsForward, { false, false, false, false, true }, true, false },
        { psBetween, fsBackward, { false, true, false, false, false }, false, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.position << "/" << r.state);
        control.UpdateButtons(&master, r.position, r.state);
        const QToolButton* buttons[] = { control.spbReset, control.spbBackward, control.spbBackwardStep,
            control.spbForwardStep, control.spbForward };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(buttons[i]->isEnabled(), r.enabled[static_cast<std::size_t>(i)])
                << buttons[i]->objectName().toStdString();
        EXPECT_EQ(control.spbForward->isChecked(), r.forwardDown);
        EXPECT_EQ(control.spbBackward->isChecked(), r.backwardDown);
    }
    // The hint's two parts, and the speed bar.
    EXPECT_EQ(control.spbReset->toolTip(), QStringLiteral("Reset (F4)"));
    EXPECT_EQ(control.spbReset->statusTip(), QStringLiteral("Sets then Film to the Beginning"));
    control.SetButtonLayout(TFilmControl::Vertical);
    control.trbSpeed->setValue(20);
    EXPECT_EQ(master.Speed, 80) << "vertical bars show 100 - speed";
    control.SetButtonLayout(TFilmControl::Horizontal);
    EXPECT_EQ(control.trbSpeed->value(), 80);
    EXPECT_EQ(control.height(), 22);
}

TEST_F(FilmPlayer, ALiveFilmRoutesItsCommandsAndKeepsBackwardAndResetDisabled)
{
    std::vector<int> commands;
    master.OnLive = [&](TFilmMaster&, int command) { commands.push_back(command); };
    auto live = Canvas(std::make_unique<LiveMemorySource>());
    ASSERT_TRUE(master.IsLive());
    Source(*live).current_ = 1;
    master.NotifyState(fsIdle);
    EXPECT_FALSE(control.spbBackward->isEnabled());
    EXPECT_FALSE(control.spbBackwardStep->isEnabled());
    EXPECT_FALSE(control.spbReset->isEnabled());
    EXPECT_TRUE(control.spbForward->isEnabled());

    control.Command(7);
    control.Command(8);
    EXPECT_TRUE(master.Playing);
    EXPECT_TRUE(control.spbForward->isChecked());
    control.Command(8); // any button while playing stops
    EXPECT_FALSE(master.Playing);
    master.ResetAll(true);
    EXPECT_EQ(commands, (std::vector<int> { lcStep, lcPlay, lcStop, lcReset }));
    EXPECT_EQ(Source(*live).current_, 1) << "the master does not move a live film itself";

    // A second film makes the master play by itself again.
    auto file = Canvas(std::make_unique<MemorySource>());
    EXPECT_FALSE(master.IsLive());
}

TEST_F(FilmPlayer, ReducedUnitsFromTheMachineSettings)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("machine.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[SOFTWARE]\nQOR-Software\\VELM5\\ReducedUnits=1\n");
    file.close();
    ScopedMachineRegistryFile machine(ini);
    EXPECT_TRUE(ReadFilmReducedUnits(QStringLiteral("SOFTWARE\\QOR-Software\\VELM5")));
    EXPECT_FALSE(ReadFilmReducedUnits(QStringLiteral("SOFTWARE\\QOR-Software\\VELM4"))) << "missing: off";

    master.ReducedUnits = true;
    auto canvas = Canvas(std::make_unique<MemorySource>());
    EXPECT_TRUE(canvas->Frame().Options.ReducedUnits);
    EXPECT_EQ(canvas->Frame().Graph1.Curve1.Flux->Unit, QStringLiteral("kg/(m^2s)"));
}

TEST(FilmUnitText, ScaleGroupUnits)
{
    EXPECT_EQ(FilmUnitText(2, true, true, false), QStringLiteral("M.-%"));
    EXPECT_EQ(FilmUnitText(3, false, false, true), QStringLiteral("[%]"));
    EXPECT_EQ(FilmUnitText(0, false, true, false), QStringLiteral("°C"));
    EXPECT_EQ(FilmUnitText(1, false, false, false), QStringLiteral("°F"));
    EXPECT_EQ(FilmUnitText(2, false, true, true), QStringLiteral("[kg/m³]"));
}
