// SPDX-License-Identifier: MIT
// A film of a wall like the example in the viewer's window, made small and large as a user does (its size
// typed into the properties, the film window maximised in a small or a full-screen viewer or larger than a
// small viewer and scrolled to, dragged by its corner down to its least size) with the properties' IP units
// and font 9: the frame drawn on the screen keeps its labels apart and off the flux rows and bars, and shows
// the whole date and time beside a clock that can be read (read from the rectangles the frame drew its texts
// into). The size typed into the
// properties is the size the film gets, also when its window was maximised or its properties file says so,
// and the user is told where the film cannot take it. Screenshots land in the build folder.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/PointerClicks.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../results/film/tests/FilmFrameReading.h"
#include "PlintorTestFiles.h"
#include "TFilmCanvas.h"
#include "TFormFilmProperties.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The example's wall: render, load-bearing brick and plaster, under San Francisco's climate, twelve hours.
QString WriteExampleWallFilm(const QString& path)
{
    return plintortest::WriteNamedFilm(path, { 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3 },
        { "HAMSTAD finishing material (render)", "HAMSTAD load-bearing brick",
            "HAMSTAD finishing material (plaster)" },
        "Location San Francisco; Indoor Climate EN 15026 normal moisture load", "Example wall", 12);
}

// The calendar of the film's first record, which the film window opens on: the test films begin at day
// 738000.5, noon of 28 July 3920.
const filmframetest::CalendarTexts kFilmStart { QStringLiteral("28/07/3920"),
    QStringLiteral("28/07/3920 12:00") };

// What the properties dialog is given: the unit system IP, a font size, and a size when one is typed.
struct Typed {
    int fontSize = 9;
    QSize size; // empty: the size fields are left alone
};

// The mouse moved to, or its left button pressed or released at, a point of the widget, through its window
// as the window system hands it: the widget under the pointer, or the one that holds the mouse during a drag,
// takes it.
void SendMouse(QWidget& w, QEvent::Type type, QPoint at)
{
    QWidget* top = w.window();
    QWindow* window = top->windowHandle();
    const QPoint p = w.mapTo(top, at);
    if (type == QEvent::MouseButtonPress)
        QTest::mousePress(window, Qt::LeftButton, {}, p);
    else if (type == QEvent::MouseButtonRelease)
        QTest::mouseRelease(window, Qt::LeftButton, {}, p);
    else
        QTest::mouseMove(window, p);
    QCoreApplication::processEvents();
}

// A radio button clicked on its round indicator.
void ClickRadio(QRadioButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}

// A spin field retyped as a user does: a click into it, Ctrl+A, the digits.
void Retype(QSpinBox* field, int value)
{
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 3, field->height() / 2));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::number(value));
}

class PlintorFrameSize : public ::testing::Test {
protected:
    // The viewer shown at `size` (maximised when empty, as the program starts it) with the example's film.
    void Start(QSize size)
    {
        viewer.Show(size.isEmpty() ? QSize(1400, 900) : size);
        if (HasFatalFailure())
            return;
        if (size.isEmpty()) {
            viewer.window->showMaximized();
            QTest::qWait(100);
        }
        film = WriteExampleWallFilm(viewer.dir.filePath(QStringLiteral("Example wall.fid")));
        canvas = viewer.StartFilm(film);
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas));
    }

    QMdiSubWindow* FilmWindow() const
    {
        return qobject_cast<QMdiSubWindow*>(canvas->parentWidget()->parentWidget());
    }

    // Edit > Properties...: IP, the font size and the typed size, then OK (or the dialog's fields read back
    // through `read` and Cancel).
    void Properties(const Typed& typed, const std::function<void(TFormFilmProperties&)>& read = {})
    {
        plintortest::DriveShown<TFormFilmProperties>(
            [&] { ClickMenuItem(*viewer.window, viewer.window->Action(QStringLiteral("actProperties"))); },
            [&](TFormFilmProperties& dialog) {
                if (read) {
                    read(dialog);
                    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
                    return;
                }
                ClickRadio(dialog.rbIP);
                Retype(dialog.spnFontSize, typed.fontSize);
                if (!typed.size.isEmpty()) {
                    Retype(dialog.spnWidth, typed.size.width());
                    Retype(dialog.spnHeight, typed.size.height());
                }
                QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
            });
        QTest::qWait(50);
    }

    // The frame as the screen shows it: read from its drawn rectangles, saved as a screenshot.
    void ExpectReadable(const QString& name)
    {
        QCoreApplication::processEvents();
        const FilmFrame& frame = canvas->Frame();
        EXPECT_EQ(frame.Image().size(), canvas->size()) << "the frame is drawn for the canvas it is shown on";
        EXPECT_FALSE(frame.Options.UnitsSI);
        EXPECT_EQ(frame.Options.FontFactor, 9);
        for (const std::string& fault : filmframetest::ReadingFaults(frame, kFilmStart))
            ADD_FAILURE() << name.toStdString() << ": " << fault;
        const QImage shown
            = GrabScreenArea(QRect(canvas->mapToGlobal(QPoint(0, 0)), canvas->size()), canvas->screen());
        EXPECT_TRUE(HasMoreThanOneColour(shown));
        shown.save(ScreenshotPath(QStringLiteral("plintor_frame_") + name));
        SaveScreenshot(*viewer.window, QStringLiteral("plintor_window_") + name);
    }

    // The film window maximised or restored by a double click on its title bar, the mouse brought over the
    // title first.
    void DoubleClickTitle()
    {
        QMdiSubWindow* sub = FilmWindow();
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        const QPoint at(sub->width() / 3, title / 2);
        for (const QPoint& on : { at + QPoint(-20, 0), at + QPoint(-10, 0), at }) {
            SendMouse(*sub, QEvent::MouseMove, on);
            QTest::qWait(20);
        }
        DoubleClickAt(sub, at);
        QTest::qWait(100);
    }

    plintortest::ShownPlintor viewer;
    QString film;
    TFilmCanvas* canvas = nullptr;
};

} // namespace

// The size typed into the properties with IP and font 9: the film takes it, its frame reads well, and the
// properties show the typed size when opened again.
TEST_F(PlintorFrameSize, ATypedSizeIsTheFilmsSizeAndItsFrameReadsWell)
{
    Start(QSize(1400, 900));
    if (HasFatalFailure())
        return;
    for (const QSize size : { QSize(640, 480), QSize(857, 600), QSize(480, 340) }) {
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(tag.toStdString());
        viewer.host.messages.clear();
        Properties({ 9, size });
        EXPECT_EQ(canvas->size(), size);
        EXPECT_TRUE(viewer.host.messages.isEmpty()) << viewer.host.messages.front().text.toStdString();
        ExpectReadable(QStringLiteral("typed_") + tag);
        Properties({}, [&](TFormFilmProperties& dialog) {
            EXPECT_EQ(dialog.spnWidth->value(), size.width());
            EXPECT_EQ(dialog.spnHeight->value(), size.height());
            EXPECT_EQ(dialog.spnFontSize->value(), 9);
            EXPECT_TRUE(dialog.rbIP->isChecked());
        });
    }
}

// The viewer at 640 x 480 with its film window maximised in it, IP and font 9: the frame reads well.
TEST_F(PlintorFrameSize, TheFilmMaximisedInASmallViewerReadsWell)
{
    Start(QSize(640, 480));
    if (HasFatalFailure())
        return;
    DoubleClickTitle();
    ASSERT_TRUE(FilmWindow()->isMaximized());
    Properties({ 9, QSize() });
    EXPECT_TRUE(FilmWindow()->isMaximized()) << "the size fields were left alone";
    EXPECT_LT(canvas->width(), 640);
    EXPECT_LT(canvas->height(), 480);
    ExpectReadable(QStringLiteral("maximised_in_640x480"));
}

// The viewer at 640 x 480 with its film window at the size it opens with, larger than the viewer's area: the
// area scrolls both ways, and scrolled to its right end it shows the calendar whole, the date and time
// readable.
TEST_F(PlintorFrameSize, AFilmLargerThanTheSmallViewerIsScrolledTo)
{
    Start(QSize(640, 480));
    if (HasFatalFailure())
        return;
    Properties({ 9, QSize() });
    QMdiArea& area = *viewer.window->Mdi();
    QWidget& viewport = *area.viewport();
    ASSERT_GT(canvas->width(), viewport.width());
    ASSERT_GT(canvas->height(), viewport.height());
    for (QScrollBar* bar : { area.horizontalScrollBar(), area.verticalScrollBar() })
        ASSERT_TRUE(bar->isVisible()) << "no scroll bar to reach the rest of the film";
    // The arrow at the right end clicked until the bar stands at its end.
    QScrollBar& across = *area.horizontalScrollBar();
    for (int click = 0; click < 500 && across.value() < across.maximum(); ++click)
        QTest::mouseClick(&across, Qt::LeftButton, {}, QPoint(across.width() - 3, across.height() / 2));
    EXPECT_EQ(across.value(), across.maximum());
    QTest::qWait(50);
    const FilmFrame& frame = canvas->Frame();
    const QRect calendar(
        canvas->mapTo(&viewport, frame.Calendar.Bounds.topLeft()), frame.Calendar.Bounds.size());
    EXPECT_TRUE(viewport.rect().contains(calendar)) << "the calendar stays out of sight";
    ExpectReadable(QStringLiteral("scrolled_in_640x480"));
}

// At full size (the viewer and its film window maximised) with IP and font 9 the frame reads well and the
// clock is whole. Saved for the film, the film opens maximised again; a size typed into its properties then
// is the size it gets, and the properties show it.
TEST_F(PlintorFrameSize, AMaximisedFilmTakesTheTypedSize)
{
    Start(QSize());
    if (HasFatalFailure())
        return;
    DoubleClickTitle();
    ASSERT_TRUE(FilmWindow()->isMaximized());
    Properties({ 9, QSize() });
    ExpectReadable(QStringLiteral("full_size"));
    EXPECT_GE(canvas->Frame().Calendar.Radius, 2 * filmframetest::kLeastClockRadius)
        << "a full-size frame has room for a clock of more than the least size";

    // File > Save active properties > for active film (Ctrl+S); the film closed and opened again.
    viewer.host.messages.clear();
    QTest::keyClick(viewer.window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(viewer.host.messages.size(), 1) << "the properties were saved and the user told";
    ClickMenuItem(*viewer.window, viewer.window->Action(QStringLiteral("actClose")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.window->Mdi()->subWindowList().isEmpty(); }, 5000));
    viewer.window->Dialogs.openFiles = [this](QWidget*) { return QStringList { film }; };
    ClickMenuItem(*viewer.window, viewer.window->Action(QStringLiteral("actOpen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.window->Mdi()->subWindowList().size() == 1; }, 5000));
    auto* child = dynamic_cast<TMDIChild*>(viewer.window->Mdi()->subWindowList().front()->widget());
    ASSERT_NE(child, nullptr);
    canvas = child->Canvas;
    QTest::qWait(100);
    ASSERT_TRUE(FilmWindow()->isMaximized()) << "the saved properties maximise the film";
    ExpectReadable(QStringLiteral("full_size_reopened"));

    viewer.host.messages.clear();
    Properties({ 9, QSize(640, 480) });
    EXPECT_FALSE(FilmWindow()->isMaximized());
    EXPECT_EQ(canvas->size(), QSize(640, 480));
    EXPECT_TRUE(viewer.host.messages.isEmpty()) << viewer.host.messages.front().text.toStdString();
    ExpectReadable(QStringLiteral("typed_over_maximised"));
    Properties({}, [](TFormFilmProperties& dialog) {
        EXPECT_EQ(dialog.spnWidth->value(), 640);
        EXPECT_EQ(dialog.spnHeight->value(), 480);
    });
}

// The film window dragged by its corner as small as it goes: the film stops at its least size and reads
// well there. A smaller size typed into the properties gives that least size, and the user is told why.
TEST_F(PlintorFrameSize, TheFilmStopsAtItsLeastSizeAndSaysSo)
{
    Start(QSize(1400, 900));
    if (HasFatalFailure())
        return;
    // The film window's top left corner dragged down and right, past its least size.
    QMdiSubWindow* sub = FilmWindow();
    // Two pixels in: the window's rounded corner leaves its very edge to the area behind it.
    const QPoint corner(2, 2);
    const QPoint to(sub->width() - 40, sub->height() - 40);
    SendMouse(*sub, QEvent::MouseMove, corner);
    ASSERT_EQ(sub->cursor().shape(), Qt::SizeFDiagCursor)
        << "the corner of the film window is under the mouse";
    SendMouse(*sub, QEvent::MouseButtonPress, corner);
    for (int step = 1; step <= 10; ++step) {
        // The window moves under the mouse: each position is where the mouse is now, seen from the window.
        const QPoint global
            = sub->parentWidget()->mapToGlobal(QPoint(0, 0)) + corner + (to - corner) * step / 10;
        SendMouse(*sub, QEvent::MouseMove, sub->mapFromGlobal(global));
    }
    SendMouse(*sub, QEvent::MouseButtonRelease, sub->mapFromGlobal(sub->parentWidget()->mapToGlobal(to)));
    QTest::qWait(100);
    EXPECT_EQ(canvas->size(), QSize(FilmFrame::MinimumWidth, FilmFrame::MinimumHeight));
    Properties({ 9, QSize() });
    ExpectReadable(QStringLiteral("least"));

    viewer.host.messages.clear();
    Properties({ 9, QSize(200, 150) });
    EXPECT_EQ(canvas->size(), QSize(FilmFrame::MinimumWidth, FilmFrame::MinimumHeight));
    ASSERT_EQ(viewer.host.messages.size(), 1);
    const QString told = viewer.host.messages.front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("360 x 270"))) << told.toStdString();
    Properties({}, [](TFormFilmProperties& dialog) {
        EXPECT_EQ(dialog.spnWidth->value(), FilmFrame::MinimumWidth);
        EXPECT_EQ(dialog.spnHeight->value(), FilmFrame::MinimumHeight);
    });
}

// On the full screen (the viewer maximised), sizes typed into the properties one after the other, each from
// the size the one before gave: the film takes each size, whole in its window, and a size below its least
// size gives the least size, where the frame reads well and the whole film shows in its window (a window
// made smaller than its film cut off the calendar and the lower axis, and the next typed size came out that
// much smaller); the user is told only then.
TEST_F(PlintorFrameSize, SizesTypedOneAfterAnotherOnTheFullScreen)
{
    Start(QSize());
    if (HasFatalFailure())
        return;
    const struct {
        QSize typed;
        QSize shown;
        bool told;
    } rows[] = {
        { QSize(800, 500), QSize(800, 500), false },
        { QSize(640, 480), QSize(640, 480), false },
        { QSize(200, 150), QSize(FilmFrame::MinimumWidth, FilmFrame::MinimumHeight), true },
        { QSize(1000, 600), QSize(1000, 600), false },
        { QSize(640, 480), QSize(640, 480), false },
    };
    for (const auto& row : rows) {
        const QString tag = QStringLiteral("%1x%2").arg(row.typed.width()).arg(row.typed.height());
        SCOPED_TRACE(tag.toStdString());
        viewer.host.messages.clear();
        Properties({ 9, row.typed });
        EXPECT_EQ(canvas->size(), row.shown);
        EXPECT_EQ(viewer.host.messages.size(), row.told ? 1 : 0)
            << (viewer.host.messages.isEmpty() ? std::string()
                                               : viewer.host.messages.front().text.toStdString());
        // The whole canvas shows in its window: none of it is cut off by a window smaller than the film.
        EXPECT_EQ(canvas->visibleRegion().boundingRect(), canvas->rect());
        QMdiSubWindow* sub = FilmWindow();
        EXPECT_TRUE(sub->rect().contains(QRect(canvas->mapTo(sub, QPoint(0, 0)), canvas->size())))
            << "the film reaches out of its window";
        ExpectReadable(QStringLiteral("in_turn_") + tag);
    }
}
