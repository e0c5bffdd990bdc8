// SPDX-License-Identifier: MIT
// The modal course window over the viewer's window on the display: Edit > Create Course... and a click into
// the film open it in front of the viewer, transient for it, with the activation; a click on the blocked
// viewer opens no menu behind it, and the window manager keeps the course window in front when the viewer
// is activated, also after the course window was minimised; once the course window is closed, the viewer's
// Edit menu opens at the first click. Three screenshots of the whole screen in the build folder.
#include "../../../core/widgets/tests/PointerClicks.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/WindowFraming.h"
#include "FilmPicker.h"
#include "PlintorTestFiles.h"
#include "TFilmCanvas.h"
#include "TFormCourse.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <gtest/gtest.h>
#include <qguiapplication_platform.h>
#include <string>
#include <xcb/xcb.h>

namespace {

// The test's own connection to the display (Qt's, on the xcb platform); null elsewhere.
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The first window a window-valued property of `window` names (0 when it has none).
xcb_window_t WindowProperty(xcb_window_t window, const char* name)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr)
        return 0;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(c, name), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = 0;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&named, xcb_get_property_value(reply), 4);
    free(reply);
    return named;
}

// Sends the window manager a request about the window, with the message's first two data words.
void SendWindowManagerRequest(xcb_window_t window, const char* request, uint32_t data0, uint32_t data1)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr)
        return;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, request);
    event.data.data32[0] = data0;
    event.data.data32[1] = data1;
    xcb_send_event(c, 0, RootWindow(c),
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// Asks the window manager to activate and raise the window as a user's click on its title bar or its task
// bar entry makes it (_NET_ACTIVE_WINDOW, source indication 2: a request for the user).
void ActivateThroughWindowManager(xcb_window_t window)
{
    SendWindowManagerRequest(window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
}

// Asks the window manager to minimise the window as its title bar's button does (WM_CHANGE_STATE to the
// iconic state).
void MinimiseThroughWindowManager(xcb_window_t window)
{
    constexpr uint32_t kIconicState = 3;
    SendWindowManagerRequest(window, "WM_CHANGE_STATE", kIconicState, 0);
}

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

// The whole screen as it shows now, saved for the developer to look at.
void SaveScreen(const QWidget& on, const QString& name)
{
    QTest::qWait(50);
    QScreen* screen = on.screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(GrabScreenArea(screen->geometry(), screen).save(ScreenshotPath(name)));
}

// The course window stands in front of the viewer and holds the activation, for Qt and for the window
// manager: the top-level window the display shows at its centre, the active window and the one named on the
// root window.
struct InFront {
    bool shown = false;
    bool active = false;
    bool managerActive = false;
    bool onTop = false;
    std::string holder;

    bool All() const { return shown && active && managerActive && onTop; }
};

InFront LookInFront(TFormCourse& form, int timeoutMs)
{
    InFront seen;
    xcb_connection_t* c = Connection();
    const auto look = [&] {
        seen.shown = form.isVisible() && !form.isMinimized();
        seen.active = QApplication::activeWindow() == &form;
        seen.managerActive = c != nullptr
            && WindowProperty(RootWindow(c), "_NET_ACTIVE_WINDOW") == xcb_window_t(form.winId());
        seen.onTop = QApplication::topLevelAt(form.mapToGlobal(form.rect().center())) == &form;
        return seen.All();
    };
    (void)QTest::qWaitFor(look, timeoutMs);
    const QWidget* now = QApplication::activeWindow();
    seen.holder = now != nullptr ? now->metaObject()->className() : "no window";
    return seen;
}

// What the user met while the course window was open.
struct WithCourseOpen {
    bool seen = false;
    bool modal = false;
    bool transientForViewer = false;
    bool managerTransientForViewer = false;
    QRect frame;
    QRect screen;
    bool painted = false;
    InFront atOpen;
    bool pickLeftOver = false; // a pick still waiting, a grab or an override cursor
    bool menuOpenedBehind = false;
    InFront afterMenuClick;
    InFront afterViewerActivated;
    bool minimised = false;
    InFront afterRestored;
    bool done = false;
};

// Whatever the pick in the film could leave behind that keeps the viewer from taking clicks.
bool PickLeftOver(const TFilmCanvas& canvas)
{
    return FilmPicker::Busy() || QWidget::mouseGrabber() != nullptr || QWidget::keyboardGrabber() != nullptr
        || QApplication::overrideCursor() != nullptr || canvas.cursor().shape() == Qt::PointingHandCursor;
}

} // namespace

TEST(PlintorCourseWindow, TheModalCourseWindowStandsInFrontOfTheViewerWhoseMenusOpenOnceItIsClosed)
{
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    plintortest::ShownPlintor viewer;
    viewer.Show(QSize(1200, 850));
    if (HasFatalFailure())
        return;
    TFormMainPlintor& window = *viewer.window;
    ASSERT_TRUE(WaitUntilFramed(window));
    const QString film = plintortest::WriteFilm(viewer.dir.filePath(QStringLiteral("Wall_North.fid")), 5);
    TFilmCanvas* canvas = viewer.StartFilm(film);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas));
    const FilmFrame& frame = canvas->Frame();
    const QPoint overElement(
        frame.DepthToX(canvas->PlayedSource().ElementCentres[1]), frame.Graph0.Bounds.center().y());
    QAction* createCourse = window.Action(QStringLiteral("actCreateCourse"));
    QMenuBar* bar = window.menuBar();
    QAction* editTitle = MenuTitleOf(*bar, createCourse);
    ASSERT_NE(editTitle, nullptr);
    QMenu* edit = editTitle->menu();
    const QPoint onEdit = bar->actionGeometry(editTitle).center();

    // Once the pick waits, the button pressed over the film; once the course window shows, the button let
    // go over the film (the course of a short film is built before the user's finger comes up), what the
    // user sees of the window, a click on the viewer's Edit and the viewer activated as its title bar does;
    // then Escape closes the course window. The course window's own loop runs these steps on the timer.
    WithCourseOpen met;
    bool picked = false;
    QWindow* viewerWindow = window.windowHandle();
    const QPoint pressedAt = canvas->mapTo(&window, overElement);
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (!picked && FilmPicker::Busy()) {
            picked = true;
            QTest::mouseMove(canvas, overElement);
            QTest::mousePress(viewerWindow, Qt::LeftButton, {}, pressedAt);
            return;
        }
        TFormCourse* shown = ShownCourseWindow();
        if (!shown || met.seen)
            return;
        met.seen = true;
        steps.stop();
        QTest::mouseRelease(viewerWindow, Qt::LeftButton, {}, pressedAt);
        QPointer<TFormCourse> form(shown);
        met.modal = QApplication::activeModalWidget() == form.data();
        WaitUntilFramed(*form, 10000);
        met.transientForViewer = form->windowHandle()->transientParent() == window.windowHandle();
        met.managerTransientForViewer
            = WindowProperty(xcb_window_t(form->winId()), "WM_TRANSIENT_FOR") == xcb_window_t(window.winId());
        met.frame = form->windowHandle()->frameGeometry();
        met.screen = form->screen()->geometry();
        met.atOpen = LookInFront(*form, 5000);
        met.painted = HasMoreThanOneColour(GrabOnScreen(*form));
        met.pickLeftOver = PickLeftOver(*canvas);
        SaveScreen(window, QStringLiteral("plintor_course_window_open"));

        // The user clicks the viewer's Edit: no menu opens behind the course window, which stays in front.
        ClickAt(bar, onEdit);
        met.menuOpenedBehind = QTest::qWaitFor([&] { return edit->isVisible(); }, 500);
        if (met.menuOpenedBehind)
            edit->close();
        if (form)
            met.afterMenuClick = LookInFront(*form, 3000);
        // The user clicks the viewer's title bar: the window manager hands the activation on to the course
        // window and keeps it in front.
        ActivateThroughWindowManager(xcb_window_t(window.winId()));
        QTest::qWait(200);
        if (form)
            met.afterViewerActivated = LookInFront(*form, 5000);
        SaveScreen(window, QStringLiteral("plintor_course_window_viewer_clicked"));
        // The user minimises the course window and takes the viewer back from the task bar: the course
        // window comes back with it, in front.
        if (form) {
            MinimiseThroughWindowManager(xcb_window_t(form->winId()));
            met.minimised = QTest::qWaitFor([&] { return !form || form->isMinimized(); }, 5000);
            ActivateThroughWindowManager(xcb_window_t(window.winId()));
            QTest::qWait(200);
        }
        if (form)
            met.afterRestored = LookInFront(*form, 5000);

        if (form) {
            ActiveAsAClickMakesIt(*form, nullptr, 3000);
            QTest::keyClick(form.data(), Qt::Key_Escape);
        }
        met.done = true;
    });
    steps.start(20);
    ClickAt(bar, onEdit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 3000)) << "the Edit menu did not open";
    ClickAt(edit, edit->actionGeometry(createCourse).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return met.done; }, 30000)) << "the course window never showed";
    steps.stop();
    // A course window left open by a failed step is not left for the next test.
    if (TFormCourse* left = ShownCourseWindow())
        left->close();

    EXPECT_TRUE(met.modal) << "the course window is not the modal window";
    EXPECT_TRUE(met.transientForViewer) << "the course window is not transient for the viewer's window";
    EXPECT_TRUE(met.managerTransientForViewer) << "WM_TRANSIENT_FOR does not name the viewer's window";
    EXPECT_TRUE(met.screen.contains(met.frame))
        << "the course window's frame lies outside the screen: " << met.frame.x() << ',' << met.frame.y()
        << ' ' << met.frame.width() << 'x' << met.frame.height();
    EXPECT_GE(met.frame.width(), 400);
    EXPECT_GE(met.frame.height(), 300);
    EXPECT_TRUE(met.painted) << "the course window shows blank";
    const auto expectInFront = [](const InFront& seen, const char* when) {
        EXPECT_TRUE(seen.shown) << when << ": the course window is hidden or minimised";
        EXPECT_TRUE(seen.active) << when << ": " << seen.holder << " holds the activation";
        EXPECT_TRUE(seen.managerActive) << when << ": the window manager names another window active";
        EXPECT_TRUE(seen.onTop) << when << ": another window covers the course window";
    };
    expectInFront(met.atOpen, "at its opening");
    expectInFront(met.afterMenuClick, "after the click on the viewer's Edit");
    expectInFront(met.afterViewerActivated, "after the viewer's window was activated");
    EXPECT_TRUE(met.minimised) << "the window manager did not minimise the course window";
    expectInFront(met.afterRestored, "after the viewer was taken back from the task bar");
    EXPECT_FALSE(met.pickLeftOver) << "the pick in the film left a wait, a grab or a cursor behind";
    EXPECT_FALSE(met.menuOpenedBehind) << "the viewer's Edit menu opened behind the modal course window";

    // Escape closed the course window; the viewer takes the next click on Edit.
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownCourseWindow() == nullptr; }, 3000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(PickLeftOver(*canvas));
    std::string holder;
    EXPECT_TRUE(ActiveAsAClickMakesIt(window, &holder, 5000)) << holder << " holds the activation";
    ClickAt(bar, onEdit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 3000))
        << "the first click on Edit after the course window closed opened no menu";
    SaveScreen(window, QStringLiteral("plintor_course_window_closed_edit"));
    if (edit->isVisible())
        QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(createCourse->isEnabled());
    EXPECT_TRUE(viewer.host.messages.isEmpty()) << viewer.host.messages.front().text.toStdString();
}
