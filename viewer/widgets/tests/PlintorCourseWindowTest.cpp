// SPDX-License-Identifier: MIT
// The course window beside the viewer's window on the display: Edit > Create Course... and a click into the
// film open it, and while it stays open the viewer's menus still open with a click and their commands run.
// One screenshot in the build folder.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/PointerClicks.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/WindowFraming.h"
#include "FilmPicker.h"
#include "PlintorTestFiles.h"
#include "TFilmCanvas.h"
#include "TFormCourse.h"
#include "TFormJump.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace {

// The course window on the screen, if one shows.
TFormCourse* ShownCourseWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TFormCourse*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

// The menu bar's title whose menu holds `item`.
QAction* MenuTitleOf(QMenuBar& bar, QAction* item)
{
    for (QAction* title : bar.actions())
        if (title->menu() && title->menu()->actions().contains(item))
            return title;
    return nullptr;
}

// What the user met while the course window was open.
struct WithCourseOpen {
    bool seen = false;
    QString caption;
    std::string holder; // the window holding the activation when the viewer's window did not get it
    bool menuOpened = false;
    bool jumpShown = false;
    bool courseStayed = false;
    bool done = false;
};

} // namespace

TEST(PlintorCourseWindow, TheViewersMenusWorkWhileTheCourseWindowIsOpen)
{
    plintortest::ShownPlintor viewer;
    viewer.Show(QSize(1200, 850));
    if (HasFatalFailure())
        return;
    TFormMainPlintor& window = *viewer.window;
    const QString film = plintortest::WriteFilm(viewer.dir.filePath(QStringLiteral("Wall_North.fid")), 5);
    TFilmCanvas* canvas = viewer.StartFilm(film);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas));
    const FilmFrame& frame = canvas->Frame();
    const QPoint overElement(
        frame.DepthToX(canvas->PlayedSource().ElementCentres[1]), frame.Graph0.Bounds.center().y());
    QAction* createCourse = window.Action(QStringLiteral("actCreateCourse"));
    QAction* jumpTo = window.Action(QStringLiteral("actJumpTo"));
    QAction* editTitle = MenuTitleOf(*window.menuBar(), createCourse);
    ASSERT_NE(editTitle, nullptr);
    QMenu* edit = editTitle->menu();

    // Once the pick waits, the click into the film; once the course window shows, the viewer's Edit menu
    // clicked as the user clicks it, and its "Jump To ..." chosen and cancelled; then the course window is
    // closed with Escape. Whether the window blocks the viewer or not, the steps run on this timer.
    WithCourseOpen met;
    bool picked = false;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (!picked && FilmPicker::Busy()) {
            picked = true;
            QTest::mouseMove(canvas, overElement);
            ClickAt(canvas, overElement);
            return;
        }
        TFormCourse* shown = ShownCourseWindow();
        if (!shown || met.seen)
            return;
        met.seen = true;
        steps.stop();
        QPointer<TFormCourse> form(shown);
        met.caption = form->windowTitle();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.data()));

        // The user's click on the viewer's window makes the window manager hand it the activation.
        ActiveAsAClickMakesIt(window, &met.holder, 3000);
        // Through the window, as the window system hands a click on: a window that another one blocks
        // takes none.
        QMenuBar* bar = window.menuBar();
        ClickAt(bar, bar->actionGeometry(editTitle).center());
        met.menuOpened = QTest::qWaitFor([&] { return edit->isVisible(); }, 3000);
        if (met.menuOpened) {
            SaveScreenshot(window, QStringLiteral("plintor_course_window_menu"));
            plintortest::DriveShown<TFormJump>([&] { ClickAt(edit, edit->actionGeometry(jumpTo).center()); },
                [&](TFormJump& jump) {
                    met.jumpShown = true;
                    ClickAt(jump.findChild<QPushButton*>(QStringLiteral("btnCancel")));
                });
        }
        met.courseStayed = form && form->isVisible();
        if (form) {
            ActiveAsAClickMakesIt(*form, nullptr, 3000);
            QTest::keyClick(form.data(), Qt::Key_Escape);
        }
        met.done = true;
    });
    steps.start(20);
    ClickMenuItem(window, createCourse);
    EXPECT_TRUE(QTest::qWaitFor([&] { return met.done; }, 30000)) << "the course window never showed";
    steps.stop();
    // A course window left open by a failed step is not left for the next test.
    if (TFormCourse* left = ShownCourseWindow())
        left->close();

    EXPECT_EQ(met.caption, film);
    EXPECT_TRUE(met.menuOpened) << "a click on Edit opened no menu while the course window was open; "
                                << met.holder << " held the activation";
    EXPECT_TRUE(met.jumpShown) << "\"Jump To ...\" showed no dialog while the course window was open";
    EXPECT_TRUE(met.courseStayed) << "the course window went away while the viewer's menu was used";
    // Escape closed the course window for good; the viewer is idle again.
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownCourseWindow() == nullptr; }, 3000));
    EXPECT_FALSE(FilmPicker::Busy());
    EXPECT_TRUE(createCourse->isEnabled());
    EXPECT_TRUE(viewer.host.messages.isEmpty()) << viewer.host.messages.front().text.toStdString();
}
