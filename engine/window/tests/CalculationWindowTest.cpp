// SPDX-License-Identifier: MIT
// The calculation window offscreen over a two-day run: the Abort question and its answers, the question
// time kept out of the computing time, the results after an abort, Esc, the date label and a screenshot.
#include "RunFixture.h"
#include "SolverTestAccess.h"
#include "TCalculationForm.h"
#include "TErgRechnung_LSR.h"
#include "TGrafika_TypLS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace runtest;
using G = TGrafika_TypLS;

// Answers from a script and lets a day pass on the test clock while each question is open.
class WaitingHost : public ScriptedMessageHost {
public:
    explicit WaitingHost(double& clock)
        : m_clock(clock)
    {
    }
    int ShowMessage(const MessageRequest& request) override
    {
        m_clock += 1.0; // [days]
        if (onMessage)
            onMessage(request);
        return ScriptedMessageHost::ShowMessage(request);
    }
    std::function<void(const MessageRequest&)> onMessage; // sees each message as it is shown

private:
    double& m_clock;
};

class CalculationWindowTest : public ::testing::Test, public RunFixture {
protected:
    CalculationWindowTest() { scopedWaiting = std::make_unique<ScopedMessageHost>(waiting); }

    // Presses a key or the Abort button once the run has done `steps` steps.
    void AtStep(TForm_RechnenTimer& window, int steps, std::function<void()> action)
    {
        auto* timer = new QTimer(&window); // owned by the window
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, steps, action] {
            if (window.Run().StepCount() >= steps) {
                timer->stop();
                action();
            }
        });
        timer->start();
    }

    double clock = 46000.0; // [days]
    WaitingHost waiting { clock };
    std::unique_ptr<ScopedMessageHost> scopedWaiting;
};

TEST_F(CalculationWindowTest, AbortAnswers)
{
    struct Row {
        const char* name;
        bool moreCases;
        int answer;
        int expectedResult;
        int expectedStyle; // buttons of the question
        bool aborted;
    };
    const Row rows[] = {
        { "No continues to the end", false, MessageAnswer::No, 0, MessageStyle::YesNo, false },
        { "Yes aborts", false, MessageAnswer::Yes, MessageAnswer::Yes, MessageStyle::YesNo, true },
        { "Yes to All with more cases", true, MessageAnswer::YesToAll, MessageAnswer::YesToAll,
            MessageStyle::YesNoYesToAll, true },
        { "No with more cases", true, MessageAnswer::No, 0, MessageStyle::YesNoYesToAll, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeCase();
        ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
        waiting.messages.clear();
        waiting.answers = { row.answer };
        const double clockAtStart = clock;
        int result = -1;
        int records = 0;
        {
            TForm_RechnenTimer window(nullptr, *variant, [this] { return clock; });
            window.SetMoreCases(row.moreCases);
            AtStep(window, 5, [&window] { window.AbortButton()->click(); });
            result = window.ShowModal();
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(window.Aborted(), row.aborted);
            records = window.Run().CourseRecordCount();
        }
        EXPECT_EQ(result, row.expectedResult);
        ASSERT_EQ(waiting.messages.size(), 1);
        EXPECT_EQ(waiting.messages[0].style & MessageStyle::ButtonMask, row.expectedStyle);
        EXPECT_EQ(waiting.messages[0].text,
            QStringLiteral("You have activated \"Cancel\". Do you want to abort the calculation now?"));
        const TErgRechnung_LSR& stats = variant->Statistics();
        EXPECT_EQ(stats.GetString(TErgRechnung_LSR::fAbortDate).isEmpty(), !row.aborted);
        // The question kept the run waiting for a day of the test clock: none of it is computing time.
        EXPECT_GT(clock, clockAtStart);
        EXPECT_EQ(stats.GetString(TErgRechnung_LSR::fComputingTime), QStringLiteral("0 min,1 sec."));
        // The result files hold whole records as the graph definitions describe them.
        const TGrafika_TypLS& g = variant->Graphs();
        const int recordBytes = g.GetSmallInt(G::fBlockCountCourses);
        EXPECT_EQ(g.GetLongInt(G::fElementCountCourses), records);
        EXPECT_EQ(QFileInfo(g.GetString(G::fFileCourse)).size(), 14 + int64_t(records) * recordBytes);
        if (row.aborted) {
            EXPECT_EQ(records, 6) << "time 0 and the five steps before the question";
            EXPECT_EQ(g.ProfilesCurves().Count(), 3) << "the start profile only";
        } else {
            EXPECT_EQ(records, 49);
            EXPECT_EQ(g.ProfilesCurves().Count(), 6);
        }
        EXPECT_DOUBLE_EQ(g.GetDouble(G::fComputingDateStamp), clockAtStart) << "the file stamp stays";
    }
}

// A run that stops on diverging results: while the message says so, the window shows the moment the case's
// statistics give as the stop's ("Calculation aborted at"), not the date of an earlier step it painted.
TEST_F(CalculationWindowTest, AStoppedRunShowsTheMomentTheStatusNames)
{
    timedDateTexts = true;
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    TForm_RechnenTimer window(nullptr, *variant, [this] { return clock; });
    ASSERT_FALSE(window.StartFailed());
    // A face conductivity of the 10th step becomes no number (so does the state it solves for); the 3rd step
    // takes longer than the window's paint interval, so that the window last painted the date of that step
    // before the run stopped.
    constexpr int kStopStep = 10, kPaintedStep = 3;
    int steps = 0;
    SolverTestHooks hooks;
    hooks.beforeIterate = [&](TVELMCalc1D&) {
        ++steps;
        if (steps == kPaintedStep)
            QThread::msleep(120);
    };
    hooks.afterCoefficients = [&](TVELMCalc1D& s) {
        if (steps >= kStopStep)
            SolverTestAccess::FaceConductivity(s)[3] = std::numeric_limits<double>::quiet_NaN();
    };
    SolverTestAccess::InstallHooks(*window.Run().Solver(), &hooks);
    QString shownAtMessage;
    waiting.onMessage = [&](const MessageRequest& request) {
        if (request.text == QStringLiteral("calculation stopped because of diverging results"))
            shownAtMessage = window.CurrentDateLabel()->text();
    };
    EXPECT_EQ(window.ShowModal(), 0);
    waiting.onMessage = nullptr;
    ASSERT_EQ(waiting.messages.size(), 1);
    EXPECT_EQ(waiting.messages[0].text, QStringLiteral("calculation stopped because of diverging results"));
    // The steps before the diverged one were written: the stop lies at the end of step 9, 09:00 of the
    // first day.
    EXPECT_EQ(window.Run().CourseRecordCount(), kStopStep);
    const QString status = variant->Statistics().GetString(TErgRechnung_LSR::fAbortDate);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(CurrentDateLabelText(status), QStringLiteral("2026-01-01 09:00:00")) << status.toStdString();
    EXPECT_EQ(shownAtMessage, CurrentDateLabelText(status)) << "status: " << status.toStdString();
    EXPECT_EQ(window.CurrentDateLabel()->text(), CurrentDateLabelText(status));
}

TEST_F(CalculationWindowTest, EscAsksTheSameQuestion)
{
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    waiting.answers = { MessageAnswer::No };
    TForm_RechnenTimer window(nullptr, *variant, [this] { return clock; });
    AtStep(window, 3, [&window] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &esc);
    });
    EXPECT_EQ(window.ShowModal(), 0);
    ASSERT_EQ(waiting.messages.size(), 1);
    EXPECT_EQ(window.Run().CourseRecordCount(), 49) << "No continued the run to its end";
}

TEST_F(CalculationWindowTest, LabelsAndScreenshot)
{
    // The climate streams' day-first dates, with whichever separators are installed, are shown in the form
    // of the start and end labels beside them.
    const struct {
        const char* stream;
        const char* shown;
    } dates[] = {
        { "01.01.2026", "2026-01-01 00:00:00" }, { "31.12.2025 06:30:15", "2025-12-31 06:30:15" },
        { "01/01/2023 01:00:00", "2023-01-01 01:00:00" }, { "28-05-2028 11:00:00", "2028-05-28 11:00:00" },
        { "31/02/2023 01:00:00", "31/02/2023 01:00:00" }, // no such day: shown as it is
    };
    for (const auto& d : dates)
        EXPECT_EQ(CurrentDateLabelText(QLatin1String(d.stream)), QLatin1String(d.shown)) << d.stream;
    // A text that is no date (a stream's error text) is shown as it is.
    EXPECT_EQ(CurrentDateLabelText(QStringLiteral("Error: date: 1.5, code: 3")),
        QStringLiteral("Error: date: 1.5, code: 3"));

    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    context.runMode = 1;
    TForm_RechnenTimer window(nullptr, *variant, [this] { return clock; });
    EXPECT_EQ(window.size(), QSize(528, 175));
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("  VELM Calculating ..... ")));
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("Wall (Case 1)")));
    EXPECT_EQ(window.PeriodLabel()->text(), QStringLiteral("/48.0"));
    EXPECT_EQ(window.Progress()->maximum(), 48);
    QImage shot;
    AtStep(window, 24, [&] {
        window.Pause();
        window.repaint();
        shot = window.grab().toImage();
        window.Resume();
    });
    EXPECT_EQ(window.ShowModal(), 0);
    EXPECT_EQ(window.ElapsedLabel()->text(), QStringLiteral("48"));
    EXPECT_EQ(window.CurrentDateLabel()->text(), QStringLiteral("2026-01-03 00:00:00"));
    // One form of date and time in the window: the end label says the same as the last current date.
    EXPECT_EQ(window.EndDateLabel()->text(), window.CurrentDateLabel()->text());
    EXPECT_EQ(window.StartDateLabel()->text(), QStringLiteral("2026-01-01 00:00:00"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("calculation_window.png"))));
}

// A period of years: the end label shows the last profile's date, whole, beside the start's; the window's
// labels read as the page's profiles.
TEST_F(CalculationWindowTest, TheEndLabelShowsThePeriodsEnd)
{
    TSteuerParameter_LSR& control = variant->ControlParameters();
    control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2036, 1, 1));
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    TForm_RechnenTimer window(nullptr, *variant, [this] { return clock; });
    ASSERT_FALSE(window.StartFailed());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const struct {
        QLabel* label;
        const char* text;
    } shown[] = {
        { window.StartDateLabel(), "2026-01-01 00:00:00" },
        { window.EndDateLabel(), "2036-01-01 00:00:00" },
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(s.label->text(), QLatin1String(s.text));
        EXPECT_TRUE(s.label->isVisible());
        // Read whole: the label is as wide as its text and lies inside the window.
        EXPECT_GE(s.label->contentsRect().width(), s.label->fontMetrics().horizontalAdvance(s.label->text()));
        EXPECT_TRUE(window.rect().contains(QRect(s.label->mapTo(&window, QPoint(0, 0)), s.label->size())));
    }
    // The end's value sits under its caption, right of the start's.
    EXPECT_GT(
        window.EndDateLabel()->x(), window.StartDateLabel()->x() + window.StartDateLabel()->width() / 2);
    EXPECT_EQ(window.PeriodLabel()->text(), QStringLiteral("/87600.0"));
    EXPECT_TRUE(window.grab().save(QDir(QCoreApplication::applicationDirPath())
                                       .filePath(QStringLiteral("calculation_window_years.png"))));
    window.hide();
}

TEST_F(CalculationWindowTest, FailedPreparationShowsItsErrorAndReturns)
{
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    connector.exterior.failure = QStringLiteral("climate file is damaged");
    TForm_RechnenTimer window(nullptr, *variant, [this] { return clock; });
    EXPECT_TRUE(window.StartFailed());
    EXPECT_EQ(window.ShowModal(), 0);
    ASSERT_EQ(waiting.messages.size(), 1);
    EXPECT_TRUE(waiting.messages[0].text.contains(QStringLiteral("climate file is damaged")));
}

} // namespace
