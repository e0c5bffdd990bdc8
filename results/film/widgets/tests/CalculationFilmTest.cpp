// SPDX-License-Identifier: MIT
// The live film window over a run that follows the calculation's protocol (started, it shows time 0
// and stays suspended; resumed, it steps until a step answers stop): the first step waits, "Step
// Forward" computes one step, play runs to the end, closing during a step and reset end the run; closing
// before the end asks as the calculation window's Abort does (the user here says Yes unless a test says
// otherwise); the default properties are saved on request; one PNG of the window in the build folder.
#include "FilmCanvasProperties.h"
#include "MessageHost.h"
#include "TFilmCanvas.h"
#include "TFilmControl.h"
#include "TFormFilm.h"
#include "TVELMCalc1D.h"
#include "TextTranslation.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Two layers (4 cm of brick in 4 elements, 6 cm of insulation in 3); the air nodes 1 and 9 around the
// element nodes 2..8. Step k holds temperature 10 + k °C in every node.
class ScriptedRun : public TThread, public LiveCalculationRun {
public:
    ScriptedRun(TCalculator& calculator, int steps)
        : TThread(true)
        , m_calculator(calculator)
        , m_steps(steps)
    {
    }
    void GetGridSize(int32_t& nodes, int32_t& layers) override
    {
        nodes = 8;
        layers = 2;
    }
    void GetElementPosition(int32_t node, int32_t& layer, double& x) override
    {
        static const double xs[] = { -0.005, 0.005, 0.015, 0.025, 0.035, 0.05, 0.07, 0.09 };
        x = xs[node - 1];
        layer = node <= 4 ? 1 : 2;
    }
    void GetMaterialProperties(int32_t layer, QString& name, int32_t& colour, double& density) override
    {
        name = layer == 1 ? QStringLiteral("Brick") : QStringLiteral("Insulation");
        colour = layer == 1 ? 0x3050A0 : 0x40E0F0;
        density = layer == 1 ? 1800 : 40;
    }
    void Start() override { Deliver(0); }
    void Resume() override { TThread::Resume(); }
    double ExteriorShortWaveRadiation() const override { return 300; }
    double ExteriorRain() const override { return 0.5; }

    // Called before each computed step (from 1).
    std::function<void(int step)> beforeStep;
    int computed = 0;
    bool finished = false;

protected:
    void Execute() override
    {
        for (int k = computed + 1; k <= m_steps && !Terminated; ++k) {
            if (beforeStep)
                beforeStep(k);
            computed = k;
            if (Deliver(k))
                break;
        }
        finished = true;
        m_calculator.CalculationFinished();
    }

private:
    bool Deliver(int k)
    {
        std::vector<double> t(10, 10.0 + k), w(10, 50.0), phi(10, 0.6), q(10, 2.0), g1(10, 1e-7),
            g2(10, 2e-7);
        LiveStepData data;
        data.stepSeconds = k == 0 ? 0 : 3600;
        data.temperature = t;
        data.waterContent = w;
        data.humidity = phi;
        data.heatFlux = q;
        data.moistureFlux1 = g1;
        data.moistureFlux2 = g2;
        data.lastNode = 9;
        return m_calculator.CalculationStep(data);
    }

    TCalculator& m_calculator;
    int m_steps;
};

// Runs fn once the live film waits for the user after a step later than `after`; until then it looks
// again as soon as the event loop turns.
void WhenWaiting(TCalculator& calculator, int after, std::function<void()> fn)
{
    QTimer::singleShot(0, [&calculator, after, fn] {
        if (calculator.Waiting() && calculator.StepsShown() > after)
            fn();
        else
            WhenWaiting(calculator, after, fn);
    });
}

class CalculationFilm : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        host.fallbackAnswer = MessageAnswer::Yes;
        master.Speed = 100;
        form = std::make_unique<TFormFilm>(
            nullptr, control, dir.filePath(QStringLiteral("VELM5/Plintor.kfg")));
        LiveFilmCase filmCase;
        filmCase.title = QStringLiteral("Holzkirchen");
        filmCase.startDateTime = 37257; // 1 January 2002
        filmCase.endDateTime = 37257 + 1;
        form->Prepare(filmCase, [this](TCalculator& calculator) {
            auto made = std::make_unique<ScriptedRun>(calculator, 6);
            run = made.get();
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

    QTemporaryDir dir;
    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    TFilmControl control { master };
    std::unique_ptr<TFormFilm> form;
    ScriptedRun* run = nullptr;
    TCalculator* calculator = nullptr;
};

} // namespace

TEST_F(CalculationFilm, TheFirstStepWaitsAndStepForwardComputesOne)
{
    // The run shows time 0 and waits without any step computed.
    EXPECT_EQ(calculator->StepsShown(), 1);
    EXPECT_EQ(run->computed, 0);
    EXPECT_TRUE(calculator->CanResume);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VELM® Plintor"));
    EXPECT_EQ(form->size(), QSize(1000, 700));
    EXPECT_FALSE(control.spbBackward->isEnabled()) << "a live film plays forward only";
    EXPECT_FALSE(control.spbReset->isEnabled());

    // The film's grid: bounds from 0 over the node coordinates, the layers closed at their change.
    EXPECT_EQ(calculator->ElementCount, 7);
    EXPECT_NEAR(calculator->Layers[0].Thickness, 3.5, 1e-5);
    EXPECT_EQ(calculator->Layers[0].ElementCount, 4);
    EXPECT_EQ(calculator->Layers[1].ElementCount, 3);
    EXPECT_EQ(calculator->BoundaryIndex, (std::vector<int32_t> { 1, 5, 8 }));
    EXPECT_DOUBLE_EQ(calculator->LengthHours, 24);

    std::vector<int> computedWhileWaiting;
    WhenWaiting(*calculator, 1, [&] {
        computedWhileWaiting.push_back(run->computed);
        form->PlayAction(7)->trigger(); // F7 as the second step forward
        WhenWaiting(*calculator, 2, [&] {
            computedWhileWaiting.push_back(run->computed);
            form->CloseClicked();
        });
    });
    control.spbForwardStep->click();
    // Returns once the run has unwound: closed while waiting after step 2.
    EXPECT_EQ(computedWhileWaiting, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(run->computed, 2);
    EXPECT_TRUE(run->finished);
    EXPECT_TRUE(calculator->Finished);
    EXPECT_FALSE(form->isVisible());
    // The record of the last step: time, boundary values, element values and the summed moisture flux.
    const std::vector<float>& r = calculator->Record;
    EXPECT_FLOAT_EQ(r[0], 2);
    EXPECT_FLOAT_EQ(r[8], 300);
    EXPECT_FLOAT_EQ(r[10], 0.5f);
    EXPECT_FLOAT_EQ(r[12], 12);
    EXPECT_FLOAT_EQ(r[14], 60);
    EXPECT_FLOAT_EQ(r[16], 12);
    EXPECT_FLOAT_EQ(r[18], 60);
    EXPECT_FLOAT_EQ(r[16 + 3 * 7 + 1], 3e-7f);
}

TEST_F(CalculationFilm, PlayRunsToTheEnd)
{
    control.spbForward->click();
    EXPECT_EQ(run->computed, 6);
    EXPECT_TRUE(run->finished);
    EXPECT_TRUE(calculator->Finished);
    EXPECT_FALSE(master.Playing);
    EXPECT_EQ(calculator->StepsShown(), 7);
    EXPECT_FALSE(control.spbForward->isEnabled()) << "at the end";

    const QString png
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("live_film_window.png"));
    EXPECT_TRUE(form->grab().save(png));
}

TEST_F(CalculationFilm, ClosingDuringAStepEndsTheRunAfterIt)
{
    run->beforeStep = [&](int k) {
        if (k == 3)
            form->close();
    };
    control.spbForward->click();
    EXPECT_EQ(run->computed, 3) << "the step in progress is finished, no further one";
    EXPECT_TRUE(calculator->Finished);
    EXPECT_FALSE(form->isVisible());
}

// Closing a run that has not reached its end asks as Abort does; No keeps the window and the run waiting
// where it was, Yes ends the run. A run at its end closes without a question.
TEST_F(CalculationFilm, ClosingBeforeTheEndAsksFirst)
{
    const QString question
        = QStringLiteral("You have activated \"Cancel\". Do you want to abort the calculation now?");
    host.answers = { MessageAnswer::No, MessageAnswer::Yes };
    bool waitingAfterNo = false;
    int computedAfterNo = -1;
    WhenWaiting(*calculator, 1, [&] {
        form->CloseClicked();
        waitingAfterNo = form->isVisible() && !calculator->Finished && calculator->Waiting();
        computedAfterNo = run->computed;
        form->CloseClicked();
    });
    control.spbForwardStep->click();
    ASSERT_EQ(host.messages.size(), 2);
    for (const MessageRequest& m : host.messages) {
        EXPECT_EQ(m.text, question);
        EXPECT_EQ(m.caption, QStringLiteral("Confirmation"));
    }
    EXPECT_TRUE(waitingAfterNo) << "No closed the window or ended the run";
    EXPECT_EQ(computedAfterNo, 1);
    EXPECT_EQ(run->computed, 1);
    EXPECT_TRUE(calculator->Finished);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CalculationFilm, AFinishedRunClosesWithoutAQuestion)
{
    control.spbForward->click();
    ASSERT_TRUE(calculator->Finished);
    form->CloseClicked();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.front().text.toStdString();
}

TEST_F(CalculationFilm, ResetEndsTheRun)
{
    WhenWaiting(*calculator, 1, [&] { form->PlayAction(4)->trigger(); });
    control.spbForwardStep->click();
    EXPECT_EQ(run->computed, 1);
    EXPECT_TRUE(calculator->Finished);
    EXPECT_TRUE(form->isVisible()) << "reset ends the calculation, not the window";
}

TEST_F(CalculationFilm, SavePropertiesAsksAndWrites)
{
    const QString file = dir.filePath(QStringLiteral("VELM5/Plintor.kfg"));
    host.answers = { MessageAnswer::Cancel, MessageAnswer::Ok };
    form->SavePropertiesClicked();
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("Plintor"));
    EXPECT_EQ(host.messages[0].text,
        QStringLiteral("Save active properties as default properties ?\nFile: ") + file);
    form->SavePropertiesClicked();
    EXPECT_EQ(QFileInfo(file).size(), 170);

    // A file where the folder should be: the failure is reported.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    TFormFilm other(nullptr, control, dir.filePath(QStringLiteral("plain/Plintor.kfg")));
    host.answers = { MessageAnswer::Ok };
    host.messages.clear();
    other.Prepare({}, [](TCalculator& c) { return std::make_unique<ScriptedRun>(c, 1); });
    other.SavePropertiesClicked();
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_TRUE(host.messages[1].text.contains(QStringLiteral("cannot be written")));
}
