// SPDX-License-Identifier: MIT
// The live film over the run of a tiny case (render, brick, plaster over two days, climates from the fake
// connector): the first step waits, "Step Forward" computes exactly one step, play runs to the end, and
// reset ends the run.
#include "CaseLiveRun.h"
#include "FilmFrame.h"
#include "RunFixture.h"
#include "TFIDFile.h"
#include "TFilmCanvas.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TRechObjectNew.h"
#include "TextTranslation.h"
#include "WorkFolder.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

void WhenWaiting(TCalculator& calculator, int after, std::function<void()> fn)
{
    QTimer::singleShot(0, [&calculator, after, fn] {
        if (calculator.Waiting() && calculator.StepsShown() > after)
            fn();
        else
            WhenWaiting(calculator, after, fn);
    });
}

class CaseLiveFilm : public ::testing::Test, public runtest::RunFixture {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        // Closing the film before the run's end asks whether to abort it: the user here says Yes.
        host.fallbackAnswer = MessageAnswer::Yes;
        ASSERT_TRUE(Check());
        master.Speed = 100;
        form = std::make_unique<TFormFilm>(
            nullptr, control, dir.filePath(QStringLiteral("VELM5/Plintor.kfg")));
        form->Prepare(CaseLiveFilmFacts(*variant), [this](TCalculator& calculator) {
            auto made = std::make_unique<CaseLiveRun>(*variant, calculator);
            live = made.get();
            return made;
        });
        calculator = form->Calculator();
        form->show();
    }
    void TearDown() override
    {
        form->close();
        form.reset();
    }

    TFilmMaster master;
    ScopedFilmMaster installed { master };
    TFilmControl control { master };
    std::unique_ptr<TFormFilm> form;
    CaseLiveRun* live = nullptr;
    TCalculator* calculator = nullptr;
};

// The thickness labels of the frame's cross-section, left to right.
QStringList ThicknessLabels(const FilmFrame& frame)
{
    std::vector<FilmDrawnText> labels;
    const int lower = frame.Graph1.Top + frame.Graph1.Height;
    for (const FilmDrawnText& t : frame.DrawnTexts()) {
        bool number = false;
        t.text.toDouble(&number);
        if (number && t.rect.top() >= lower && t.rect.top() < lower + 3 * t.rect.height())
            labels.push_back(t);
    }
    std::sort(labels.begin(), labels.end(),
        [](const FilmDrawnText& a, const FilmDrawnText& b) { return a.rect.left() < b.rect.left(); });
    QStringList texts;
    for (const FilmDrawnText& t : labels)
        texts << t.text;
    return texts;
}

const QStringList WallLayers { QStringLiteral("1.5"), QStringLiteral("24"), QStringLiteral("1.5") };

} // namespace

// The cross-section under the profiles names the layers' thicknesses of the case (1.5, 24 and 1.5 cm), in
// the live film of the run and in the film file the run writes, which the viewer shows.
TEST_F(CaseLiveFilm, TheCrossSectionLabelsAreTheLayersThicknesses)
{
    ASSERT_EQ(calculator->Layers.size(), 3u);
    const double thickness[] = { 1.5, 24, 1.5 };
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(calculator->Layers[i].Thickness, thickness[i], 1e-4) << "live film, layer " << i + 1;
    EXPECT_EQ(ThicknessLabels(form->Canvas()->Frame()), WallLayers);

    control.spbForward->click();
    ASSERT_TRUE(calculator->Finished);
    form->close();
    const QString film = CaseResultFileName(FilmFileLetter, variant->Position);
    ASSERT_TRUE(QFileInfo(film).size() > 0) << film.toStdString();
    FilmFrame frame(std::make_unique<TFIDFile>(nullptr, film));
    ASSERT_EQ(frame.Source().Layers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(frame.Source().Layers[i].Thickness, thickness[i], 1e-4) << "film file, layer " << i + 1;
    frame.Reset();
    frame.CanvasResize(1000, 800);
    frame.Step(true, 2);
    EXPECT_EQ(ThicknessLabels(frame), WallLayers);
}

TEST_F(CaseLiveFilm, FirstStepWaitsAndStepForwardComputesOne)
{
    ASSERT_TRUE(host.messages.isEmpty()) << host.messages.front().text.toStdString();
    EXPECT_EQ(live->OutputSteps(), 1) << "time 0 shown";
    EXPECT_EQ(live->Run().StepCount(), 0);
    EXPECT_TRUE(calculator->CanResume);
    EXPECT_EQ(calculator->LayerCount, 3);
    EXPECT_NEAR(calculator->Axes[TFilmDataSource::DepthAxis].Max, 27.0, 0.6);
    EXPECT_DOUBLE_EQ(calculator->LengthHours, 48);
    EXPECT_NEAR(calculator->Record[16], 15, 1e-3) << "initial temperature";

    int outputsWhileWaiting = 0;
    WhenWaiting(*calculator, 1, [&] {
        outputsWhileWaiting = live->OutputSteps();
        form->CloseClicked();
    });
    control.spbForwardStep->click();
    EXPECT_EQ(outputsWhileWaiting, 2) << "exactly one more output step";
    EXPECT_EQ(live->OutputSteps(), 2);
    EXPECT_TRUE(calculator->Finished);
    EXPECT_NEAR(calculator->Record[0], 1.0, 1e-6) << "one hour";
}

TEST_F(CaseLiveFilm, PlayRunsToTheEnd)
{
    control.spbForward->click();
    EXPECT_TRUE(calculator->Finished);
    EXPECT_TRUE(live->Run().Finished());
    EXPECT_FALSE(master.Playing);
    EXPECT_NEAR(calculator->Record[0], 48.0, 1e-3);
    EXPECT_EQ(live->OutputSteps(), 49);
}

TEST_F(CaseLiveFilm, ResetEndsTheRun)
{
    WhenWaiting(*calculator, 2, [&] { form->PlayAction(4)->trigger(); });
    WhenWaiting(*calculator, 1, [&] { control.spbForwardStep->click(); });
    control.spbForwardStep->click();
    EXPECT_EQ(live->OutputSteps(), 3);
    EXPECT_TRUE(calculator->Finished);
    EXPECT_TRUE(form->isVisible());
}
