// SPDX-License-Identifier: MIT
// The main window on the test's display over the example wall, as a user works it: Run Calculation (F5)
// shows the calculation window usable while the rest of the program waits; its Abort button, Esc and the
// window manager's close box each pause the run and ask in a real message box; No lets the run go on to its
// end, Yes ends it with results that hold the steps done. Run Calculation with Film (F6), played to its end,
// then View Film (F10) starts the viewer beside the program, which shows the run's film.
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "ExampleWall.h"
#include "FieldText.h"
#include "GlobalSettings.h"
#include "GraphInk.h"
#include "GridLibrary.h"
#include "MessageHost.h"
#include "ModalDriver.h"
#include "ProgramWindows.h"
#include "RegistryReader.h"
#include "ShownProgram.h"
#include "TCalculationForm.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TEkranAusgabe_ScrollBox.h"
#include "TErgRechnung_LSR.h"
#include "TFilmControl.h"
#include "TFormFilm.h"
#include "TForm_GrafikAusgabe.h"
#include "TForm_Hauptfenster.h"
#include "TGrafika_TypLS.h"
#include "TKlima_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "VelmCalculation.h"
#include "WidgetMessageHost.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace programwindows;

namespace {

const QString kStockClimate
    = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate/USA_CA_San_Francisco_TMY3.epw");
const QString kQuestion
    = QStringLiteral("You have activated \"Cancel\". Do you want to abort the calculation now?");

// Real message boxes; the warning list before a run is passed (it is a list to read, not a question).
class BoxHost final : public WidgetMessageHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        texts << request.text;
        return WidgetMessageHost::ShowMessage(request);
    }
    bool ShowWarnings(QObject*, const QStringList&) override { return true; }
    QStringList texts;
};

// The steps of a user's journey, each waiting for what the screen shows before it acts. A step that acts
// with a click that opens a modal loop (a message box) does so from a timer of its own, so that the next
// steps keep running inside that loop. While the calculation runs, the journey looks once at every step
// the run hands on to the events (a timer of no interval fires at each of them): how far the run gets
// between two looks never depends on the machine's speed or load, so a short run cannot end before its
// last question.
class Journey {
public:
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Journey(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(10);
    }
    ~Journey() { m_timer.stop(); }
    bool Done() const { return m_next >= m_steps.size(); }
    const char* Waiting() const { return Done() ? "nothing" : m_steps[m_next].what; }

private:
    void Tick()
    {
        if (!m_clock.isValid())
            m_clock.start();
        // A journey stuck on a window it does not expect fails and lets the program go on: from then on
        // every modal window is ended as it comes (a question with Yes, the run aborted, a dialog closed),
        // so that the run and the windows after it end too.
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A bound that only a journey stuck for good reaches (a loaded machine may take minutes for a step).
        if (!Done() && m_clock.elapsed() > 300000) {
            ADD_FAILURE() << "stuck waiting for " << Waiting()
                          << "; shown: " << (modal ? modal->metaObject()->className() : "nothing") << " "
                          << (box ? box->text().toStdString() : std::string());
            m_next = m_steps.size();
            m_stuck = true;
        }
        if (m_stuck) {
            if (box)
                box->done(QMessageBox::Yes);
            else if (auto* form = qobject_cast<TForm_RechnenTimer*>(modal))
                form->Abort();
            else if (modal)
                modal->close();
            return;
        }
        const bool running = qobject_cast<TForm_RechnenTimer*>(QApplication::activeModalWidget()) != nullptr;
        if (const int interval = running ? 0 : 10; m_timer.interval() != interval)
            m_timer.setInterval(interval);
        if (Done() || !m_steps[m_next].ready())
            return;
        Step& step = m_steps[m_next++];
        QTimer::singleShot(0, qApp, step.act);
    }
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_stuck = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Counts the close requests that reach a window (the window manager's WM_DELETE_WINDOW becomes one).
class CloseRequests final : public QObject {
public:
    explicit CloseRequests(QWidget& window)
        : m_window(&window)
    {
        window.installEventFilter(this);
    }
    ~CloseRequests() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            ++arrived;
        return false;
    }
    int arrived = 0;

private:
    QPointer<QWidget> m_window;
};

TForm_RechnenTimer* ShownCalculationWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm_RechnenTimer*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

QMessageBox* Question(const QString& text)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->text() == text ? box : nullptr;
}

// A user answers a dialog once it has come up with the focus. The test's clicks and keys reach the dialog
// without the window manager, so a dialog answered before it had the focus would close while the window
// manager still hands the focus to it, and the main window, which keeps the display's focus, would never
// be told it has it back: its command keys would go nowhere.
bool WaitUntilActive(QWidget* window)
{
    const bool active = window && QTest::qWaitForWindowActive(window);
    EXPECT_TRUE(active) << (window ? window->metaObject()->className() : "no window")
                        << " never got the focus";
    return active;
}

void Answer(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    WaitUntilActive(button->window());
    Click(button);
}

// A dialog shown modally after the run (the status of the last calculation) is closed with Esc.
bool OtherModalShown()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && !qobject_cast<TForm_RechnenTimer*>(modal)
        && !qobject_cast<QMessageBox*>(modal);
}

// The top-level windows the window manager lists, with their owners and titles, and the viewer processes
// that run: what a failed wait for the viewer saw.
std::string ShownWindowsText()
{
    QStringList lines;
    for (const ShownWindow& w : WindowsOfProcess(-1))
        lines << QStringLiteral("window of %1: \"%2\"").arg(w.pid).arg(w.title);
    for (const QFileInfo& entry :
        QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(entry.filePath() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "plintor")
            lines << QStringLiteral("process plintor %1").arg(entry.fileName());
    }
    return lines.join(QStringLiteral("; ")).toStdString();
}

void Dismiss()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        WaitUntilActive(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    }
}

// F9 on the main window, then in the result graphs window every page, picked in the page list with the
// mouse, as the screen shows it: each curve of its graphs in its colour where the graph's axes put the
// points of the current case's result files. Closed with Esc. Returns the pages looked at.
int ExpectEveryResultPageDrawn(TForm_Hauptfenster& main, const QString& what)
{
    int pages = 0;
    std::vector<Journey::Step> steps;
    steps.push_back({ "the result graphs window",
        [] {
            auto* w = qobject_cast<TForm_GrafikAusgabe*>(QApplication::activeModalWidget());
            return w && w->isVisible();
        },
        [&] {
            auto* w = qobject_cast<TForm_GrafikAusgabe*>(QApplication::activeModalWidget());
            WaitUntilActive(w);
            const GraphResultSource source = CurrentCaseResultSource();
            QListWidget* list = w->ListBoxBlatter();
            for (int p = 0; p < list->count(); ++p) {
                SCOPED_TRACE(what.toStdString() + ", page " + list->item(p)->text().toStdString());
                list->scrollToItem(list->item(p));
                QTest::mouseClick(
                    list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(p)).center());
                EXPECT_EQ(list->currentRow(), p);
                QWidget* box = w->ScrollBox()->PaintBox();
                box->repaint();
                EXPECT_TRUE(
                    WaitUntil([&] { return w->Renderer().Finished() && !w->Timer1()->isActive(); }, 60000));
                QTest::qWait(50);
                const QImage shown
                    = GrabScreenArea(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()), w->screen());
                if (p == 0)
                    shown.save(ScreenshotPath(QStringLiteral("journey_result_graphs_") + what));
                const TBlatt_TypLS& page = *w->WorkingCopy().Pages().At(p);
                const graphink::PageCheck check = graphink::CheckPage(
                    shown, page,
                    [&](int g) -> std::optional<QRectF> {
                        const auto frame = w->Renderer().GraphFrame(g);
                        return frame ? std::optional<QRectF>(QRectF(frame->topLeft(), frame->bottomRight()))
                                     : std::nullopt;
                    },
                    // Curves of a real run meet (two profiles alike where the wall did not change): a later
                    // one hides some points of an earlier one, so three in four points are enough.
                    source, 12, 0.75);
                EXPECT_TRUE(check.Passed()) << check.Describe().toStdString();
                ++pages;
            }
            QTest::keyClick(w, Qt::Key_Escape);
        } });
    Journey journey(std::move(steps));
    main.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F9);
    EXPECT_TRUE(journey.Done()) << "still waiting for " << journey.Waiting();
    return pages;
}

class CalculationJourney : public ShownProgramTest<BoxHost> {
protected:
    CalculationJourney()
        : ShownProgramTest(QSize(1100, 750))
    {
    }

    // The example wall over a few days, its exterior climate the stock file, saved and opened as the
    // program opens a project.
    void PrepareProject() override
    {
        TVariante_LSR& variant = *m_window->Document().Current().Cases().At(0);
        BuildExampleCase(variant, kDays);
        TClimateImpl exterior(0);
        exterior.SetRecord(&variant.Climate());
        exterior.SetClimateSelectTypeID(1);
        exterior.SetClimateFileName(kStockClimate);
        m_window->Context().projectFileName = m_home.filePath(QStringLiteral("wall.v5p"));
        QString error;
        ASSERT_EQ(m_window->Document().Save(false, &error), 0) << error.toStdString();
        m_window->FileToOpen = m_window->Context().projectFileName;
        ASSERT_TRUE(m_window->OpenProject(false));
    }

    TVariante_LSR& Case() { return *m_window->Context().currentCase; }

    // A command key pressed on the main window once it has the focus again, as a user waits for it: after
    // a dialog closes, the window manager hands the focus back a moment later, and a key pressed before
    // reaches no window.
    void PressOnMainWindow(Qt::Key key)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()))
            << "the main window did not get the focus back";
        QTest::keyClick(m_window.get(), key);
    }

    // Steps of the current run so far (0 without a calculation window).
    static int Steps()
    {
        TForm_RechnenTimer* form = ShownCalculationWindow();
        return form ? form->Run().StepCount() : 0;
    }

    // The question of the running calculation, answered by a click on its button.
    static std::vector<Journey::Step> Ask(const char* how, std::function<void()> press,
        QMessageBox::StandardButton answer, int* stepsAtQuestion, int* stepsAfterQuestion)
    {
        return {
            { how,
                [] {
                    return ShownCalculationWindow() && Steps() >= 3
                        && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                },
                press },
            { "the question", [] { return Question(kQuestion) != nullptr; },
                [=] {
                    // The run stands while the question is open.
                    *stepsAtQuestion = Steps();
                    QTest::qWait(150);
                    *stepsAfterQuestion = Steps();
                    Answer(Question(kQuestion)->button(answer));
                } },
        };
    }

    static constexpr int kDays = 5;
};

} // namespace

TEST_F(CalculationJourney, AbortEscAndTheCloseBoxAskAndNoGoesOnYesEnds)
{
    const int allSteps = kDays * 24;
    using G = TGrafika_TypLS;

    // 1. F5: the calculation window is the one window that takes input, drawn enabled, its Abort live.
    struct Seen {
        bool windowEnabled = false;
        bool abortEnabled = false;
        bool modal = false;
        bool mainBlocked = false;
        QImage shot;
        QString start, end;
    } seen;
    int atQuestion[3] = {}, afterQuestion[3] = {}, resumedFrom[3] = {};
    std::vector<Journey::Step> steps;
    steps.push_back({ "the calculation window", [] { return ShownCalculationWindow() && Steps() >= 2; },
        [&] {
            TForm_RechnenTimer* form = ShownCalculationWindow();
            seen.windowEnabled = form->isEnabled();
            seen.abortEnabled = form->AbortButton()->isEnabled();
            seen.modal = QApplication::activeModalWidget() == form;
            seen.mainBlocked = QApplication::activeModalWidget() != m_window.get();
            seen.shot = form->grab().toImage();
            seen.start = form->StartDateLabel()->text();
            seen.end = form->EndDateLabel()->text();
        } });
    // Abort, answered No.
    for (auto& s : Ask(
             "Abort",
             [] {
                 if (TForm_RechnenTimer* form = ShownCalculationWindow())
                     Click(form->AbortButton());
             },
             QMessageBox::No, &atQuestion[0], &afterQuestion[0]))
        steps.push_back(s);
    steps.push_back(
        { "the run going on after No", [&] { return afterQuestion[0] > 0 && Steps() > afterQuestion[0] + 2; },
            [&] { resumedFrom[0] = Steps(); } });
    // Esc, answered No.
    for (auto& s : Ask(
             "Esc",
             [] {
                 if (TForm_RechnenTimer* form = ShownCalculationWindow())
                     QTest::keyClick(form, Qt::Key_Escape);
             },
             QMessageBox::No, &atQuestion[1], &afterQuestion[1]))
        steps.push_back(s);
    steps.push_back(
        { "the run going on after No", [&] { return afterQuestion[1] > 0 && Steps() > afterQuestion[1] + 2; },
            [&] { resumedFrom[1] = Steps(); } });
    // The window manager's close box, answered No.
    for (auto& s : Ask(
             "the close box",
             [] {
                 TForm_RechnenTimer* form = ShownCalculationWindow();
                 ASSERT_NE(form, nullptr) << "the run ended before the close box was clicked";
                 // The run stands until the window manager has passed the request on, as a user's
                 // click waits for nothing: the question comes inside this wait.
                 CloseRequests requests(*form);
                 ASSERT_TRUE(CloseThroughWindowManager(xcb_window_t(form->winId())));
                 EXPECT_TRUE(WaitUntil([&] { return requests.arrived > 0; }, 30000))
                     << "the window manager never passed the close request on";
             },
             QMessageBox::No, &atQuestion[2], &afterQuestion[2]))
        steps.push_back(s);
    steps.push_back({ "the status after the run",
        [] { return !ShownCalculationWindow() && OtherModalShown(); }, [] { Dismiss(); } });
    {
        Journey journey(std::move(steps));
        PressOnMainWindow(Qt::Key_F5);
        EXPECT_TRUE(journey.Done()) << "still waiting for " << journey.Waiting();
    }
    seen.shot.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("calculation_journey.png")));
    EXPECT_TRUE(seen.windowEnabled) << "the calculation window is drawn disabled";
    EXPECT_TRUE(seen.abortEnabled);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.mainBlocked);
    // The window's start and end are the case's first and last profiles.
    const TZeitProfileKolekcja_LSR& profiles = Case().ControlParameters().Profiles();
    EXPECT_EQ(seen.start, DateTimeToText(profiles.Profile(0)->CombinedDateTime()));
    EXPECT_EQ(seen.end, DateTimeToText(profiles.Profile(profiles.Count() - 1)->CombinedDateTime()));
    EXPECT_NE(seen.start, seen.end);
    EXPECT_TRUE(m_window->isEnabled());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(afterQuestion[i], atQuestion[i]) << "the run went on while the question was open";
    }
    EXPECT_GT(resumedFrom[0], afterQuestion[0]);
    EXPECT_GT(resumedFrom[1], afterQuestion[1]);
    EXPECT_EQ(std::count(m_host.texts.begin(), m_host.texts.end(), kQuestion), 3);
    // No three times: the run reached its end.
    EXPECT_TRUE(Case().Statistics().GetString(TErgRechnung_LSR::fAbortDate).isEmpty());
    EXPECT_EQ(Case().Graphs().GetLongInt(G::fElementCountCourses), allSteps + 1);
    // F9: every result page of the example shows its curves.
    EXPECT_GT(ExpectEveryResultPageDrawn(*m_window, QStringLiteral("example")), 1);

    // 2. F5 again: overwrite the results, then Abort answered Yes ends the run where it stands.
    m_host.texts.clear();
    int stepsAtYes = 0, stepsAfterYes = 0;
    std::vector<Journey::Step> second;
    second.push_back({ "the overwrite question",
        [] {
            return Question(QStringLiteral("Results already exist for current case.\nOverwrite ?"))
                != nullptr;
        },
        [] {
            Answer(Question(QStringLiteral("Results already exist for current case.\nOverwrite ?"))
                       ->button(QMessageBox::Yes));
        } });
    for (auto& s : Ask(
             "Abort",
             [] {
                 if (TForm_RechnenTimer* form = ShownCalculationWindow())
                     Click(form->AbortButton());
             },
             QMessageBox::Yes, &stepsAtYes, &stepsAfterYes))
        second.push_back(s);
    second.push_back({ "the status after the run",
        [] { return !ShownCalculationWindow() && OtherModalShown(); }, [] { Dismiss(); } });
    {
        Journey journey(std::move(second));
        PressOnMainWindow(Qt::Key_F5);
        EXPECT_TRUE(journey.Done()) << "still waiting for " << journey.Waiting();
    }
    EXPECT_EQ(ShownCalculationWindow(), nullptr);
    EXPECT_FALSE(Case().Statistics().GetString(TErgRechnung_LSR::fAbortDate).isEmpty());
    // The results hold time 0 and the steps done before the question, as whole records.
    const TGrafika_TypLS& graphs = Case().Graphs();
    const int records = graphs.GetLongInt(G::fElementCountCourses);
    EXPECT_EQ(records, stepsAtYes + 1);
    EXPECT_LT(records, allSteps + 1);
    EXPECT_EQ(QFileInfo(graphs.GetString(G::fFileCourse)).size(),
        14 + int64_t(records) * graphs.GetSmallInt(G::fBlockCountCourses));
}

TEST_F(CalculationJourney, ViewFilmShowsTheRunsFilmInTheViewer)
{
    QAction* viewFilm = m_window->CommandAction(QStringLiteral("Filmdarstellung1"));
    ASSERT_NE(viewFilm, nullptr);
    ASSERT_TRUE(viewFilm->isEnabled()) << "the viewer beside the program was not found";

    // F6: the film of the run, played to its end, then closed; the status after it.
    std::vector<Journey::Step> steps;
    TFormFilm* filmWindow = nullptr;
    steps.push_back({ "the film window",
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* film = dynamic_cast<TFormFilm*>(w); film && film->isVisible())
                    filmWindow = film;
            return filmWindow != nullptr;
        },
        [&] { Click(m_window->FilmControl().spbForward); } });
    steps.push_back({ "the end of the run",
        [&] {
            return !m_window->FilmControl().spbForward->isChecked()
                && QFileInfo(ResultFileName(FilmFileLetter)).size() > 0;
        },
        [&] {
            for (QToolBar* bar : filmWindow->findChildren<QToolBar*>())
                for (QAction* action : bar->actions())
                    if (action->text() == QStringLiteral("Close"))
                        Click(qobject_cast<QAbstractButton*>(bar->widgetForAction(action)));
        } });
    steps.push_back({ "the status after the run",
        [] { return OtherModalShown() && !dynamic_cast<TFormFilm*>(QApplication::activeModalWidget()); },
        [] { Dismiss(); } });
    {
        Journey journey(std::move(steps));
        PressOnMainWindow(Qt::Key_F6);
        for (int i = 0; i < 300 && !journey.Done(); ++i)
            QTest::qWait(100);
        ASSERT_TRUE(journey.Done()) << "still waiting for " << journey.Waiting();
    }
    const QString film = ResultFileName(FilmFileLetter);
    ASSERT_GT(QFileInfo(film).size(), 0) << "no film of the run";

    // F10: the viewer starts on that film and shows it.
    ASSERT_TRUE(viewFilm->isEnabled());
    {
        // A viewer that cannot be started is told in a message box: it fails the step, it does not hang it.
        NoQuestions nothingAsked;
        PressOnMainWindow(Qt::Key_F10);
        ASSERT_TRUE(nothingAsked.asked.isEmpty()) << nothingAsked.asked.join(QLatin1Char('\n')).toStdString();
    }
    std::optional<ShownWindow> viewer;
    const qint64 own = QCoreApplication::applicationPid();
    const auto findViewer = [&] {
        viewer.reset();
        for (const ShownWindow& w : WindowsOfProcess(-1))
            if (w.pid != own && w.title.contains(QStringLiteral("Plintor")))
                viewer = w;
        return viewer.has_value();
    };
    ASSERT_TRUE(WaitUntil(findViewer, 60000)) << "no viewer window appeared; " << ShownWindowsText();
    // The film's frame on the screen: the temperature curve's red and the humidity's green.
    const auto count = [](const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                n += std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green())
                        + std::abs(p.blue() - colour.blue())
                    < 60;
            }
        return n;
    };
    QImage shown;
    const bool filmShown = WaitUntil(
        [&] {
            findViewer();
            shown = GrabScreenArea(viewer->area);
            return count(shown, QColor(255, 0, 0)) > 100 && count(shown, QColor(0, 128, 0)) > 100;
        },
        60000);
    shown.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("view_film_viewer.png")));
    EXPECT_TRUE(filmShown) << "the viewer shows no film";
    EXPECT_TRUE(m_host.texts.isEmpty()) << m_host.texts.join(QLatin1Char('\n')).toStdString();
    // The viewer ends when the window manager closes it.
    CloseThroughWindowManager(viewer->id);
    EXPECT_TRUE(WaitUntil([&] { return !findViewer(); }, 30000)) << "the viewer did not end";
}

// A second case of the example wall, both run with "Run All", then F9 on each case: every result page of
// either case shows its curves.
TEST_F(CalculationJourney, ResultGraphsOfBothCasesOfARunAllShowTheirCurves)
{
    TDane& project = m_window->Document().Current();
    auto owned = std::make_unique<TVariante_LSR>();
    project.AddCase(*owned);
    project.Cases().Add(std::move(owned));
    TVariante_LSR& second = *project.Cases().At(1);
    BuildExampleCase(second, 2);
    TClimateImpl exterior(0);
    exterior.SetRecord(&second.Climate());
    exterior.SetClimateSelectTypeID(1);
    exterior.SetClimateFileName(kStockClimate);
    QString error;
    ASSERT_EQ(m_window->Document().Save(false, &error), 0) << error.toStdString();
    m_window->FileToOpen = m_window->Context().projectFileName;
    ASSERT_TRUE(m_window->OpenProject(false));
    ASSERT_EQ(m_window->Document().Current().Cases().Count(), 2);

    // "Run All" on the tool bar; its question answered Yes, the status after the runs closed.
    QAction* runAll = m_window->CommandAction(QStringLiteral("mniRunAll"));
    ASSERT_NE(runAll, nullptr);
    QAbstractButton* button = nullptr;
    for (QToolBar* bar : m_window->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(runAll)))
            button = b;
    ASSERT_NE(button, nullptr);
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [] {
        const QString confirm
            = QStringLiteral("existing results of all cases my be overwritten.\nContinue ?");
        if (QMessageBox* box = Question(confirm))
            box->button(QMessageBox::Yes)->click();
        else if (!ShownCalculationWindow() && OtherModalShown())
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    answers.start(100);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    Click(button);
    ASSERT_TRUE(
        WaitUntil([] { return !ShownCalculationWindow() && !QApplication::activeModalWidget(); }, 600000));
    answers.stop();
    for (int i = 0; i < 2; ++i) {
        const TVariante_LSR& variant = *m_window->Document().Current().Cases().At(i);
        EXPECT_GT(variant.Graphs().GetLongInt(TGrafika_TypLS::fElementCountCourses), 1) << "case " << i + 1;
    }

    // The case made current last, then the first one picked in the project tree.
    EXPECT_GT(ExpectEveryResultPageDrawn(*m_window, QStringLiteral("second_case")), 1);
    QTreeWidget* tree = m_window->TreeView_Project();
    ASSERT_GT(tree->topLevelItemCount(), 0);
    QTreeWidgetItem* first = tree->topLevelItem(0)->child(0);
    ASSERT_NE(first, nullptr);
    tree->scrollToItem(first);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(first).center());
    ASSERT_EQ(m_window->Context().currentCase, m_window->Document().Current().Cases().At(0));
    EXPECT_GT(ExpectEveryResultPageDrawn(*m_window, QStringLiteral("first_case")), 1);
}
