// SPDX-License-Identifier: MIT
// A film of ten years in the viewer's window, written as a run writes it (the real start date-time, then
// hourly records whose times count the run's clock: years of 365 days, no 29 February): "Jump To ..." and
// "Mean Up To ..." driven through the dialog's fields, the frame's drawn date texts after each, and the
// mean's start after the properties' Apply; and the film of a real run over the end of February of a leap
// year under "Jump To ...". Screenshots in the build folder.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/TimeFieldTyping.h"
#include "../../../core/widgets/tests/WindowFraming.h"
#include "DayNumbers.h"
#include "FilmFrame.h"
#include "PlintorTestFiles.h"
#include "RunFixture.h"
#include "TFilmCanvas.h"
#include "TFormFilmProperties.h"
#include "TFormJump.h"
#include "TRechObjectNew.h"
#include "TSteuerParameter_LSR.h"
#include "TextTranslation.h"
#include "TypedDateEdit.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int FirstYear = 2023;
constexpr int Years = 10;

// The date and time ("dd/mm/yyyy hh:mm") of a record `hours` after 1 January of FirstYear, 0:00, on the
// run's clock, counted here by hand: 365 days a year, February of 28 days.
QString RunClockText(int hours)
{
    static constexpr int MonthDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const int days = hours / 24;
    const int year = FirstYear + days / 365;
    int day = days % 365;
    int month = 0;
    while (day >= MonthDays[month])
        day -= MonthDays[month++];
    return QStringLiteral("%1/%2/%3 %4:00")
        .arg(day + 1, 2, 10, QLatin1Char('0'))
        .arg(month + 1, 2, 10, QLatin1Char('0'))
        .arg(year)
        .arg(hours % 24, 2, 10, QLatin1Char('0'));
}

// The hours of a run's record at a date and hour, counted by hand as above.
int RunClockHours(int year, int month, int day, int hour)
{
    static constexpr int DaysBefore[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    return ((year - FirstYear) * 365 + DaysBefore[month - 1] + day - 1) * 24 + hour;
}

// Ten years of hourly records from 1 January of FirstYear, 0:00, with the start date-time a run hands its
// film writer.
QString WriteYearsFilm(const QString& path)
{
    writertest::SyntheticRun run({ 1, 1, 1, 1, 2, 2, 2, 2, 2, 2 });
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    {
        TOFBin2 writer(run, &out);
        writertest::RunSettings settings;
        settings.startDate = EncodeDateTime(FirstYear, 1, 1);
        writertest::DriveRun(
            writer, run, std::vector<double>(std::size_t(Years) * 365 * 24, 3600.0), settings);
    }
    return path;
}

// A date and a time typed as a user types them: a click into the date field, all of it selected and
// replaced, a click into the time field (where `where` says, Ctrl+A after it when asked) and the time
// typed, then OK.
void TypeIntoJumpDialog(TFormJump& jump, const QString& date, const QString& time,
    timefieldtest::TimeClick where = timefieldtest::TimeClick::InTheMiddle, bool selectAll = false)
{
    // The keys go where the window system's focus is: the dialog, once it has taken over from the window, as
    // the user's click into its field makes it.
    std::string holder;
    ASSERT_TRUE(ActiveAsAClickMakesIt(jump, &holder))
        << "the dialog never became active; " << holder << " holds the activation";
    QLineEdit* dateText = jump.DateEdit()->LineEdit();
    QTest::mouseClick(dateText, Qt::LeftButton);
    QTest::keyClick(dateText, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dateText, date);
    timefieldtest::ClickAndTypeTime(*jump.TimeEdit(), time, where, selectAll);
    EXPECT_EQ(jump.TimeEdit()->time().toString(QStringLiteral("HH:mm")).toStdString(), time.toStdString())
        << "the typed time is taken";
    QTest::mouseClick(jump.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
}

// Opens the dialog of the Edit menu's `action` once the main window holds the focus again (a dialog just
// closed hands it back late), and types the date and time into it.
void JumpThroughMenu(TFormMainPlintor& window, const char* action, const QString& date, const QString& time,
    timefieldtest::TimeClick where = timefieldtest::TimeClick::InTheMiddle, bool selectAll = false)
{
    std::string holder;
    ASSERT_TRUE(ActiveAsAClickMakesIt(window, &holder))
        << "the window never became active again; " << holder << " holds the activation";
    plintortest::DriveShown<TFormJump>(
        [&] { ClickMenuItem(window, window.Action(QString::fromLatin1(action))); },
        [&](TFormJump& jump) { TypeIntoJumpDialog(jump, date, time, where, selectAll); });
    QApplication::processEvents();
}

class PlintorFilmYears : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewer.Show(QSize(1200, 850));
        if (HasFatalFailure())
            return;
        window = viewer.window.get();
        canvas = viewer.StartFilm(WriteYearsFilm(viewer.dir.filePath(QStringLiteral("years.fid"))));
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas));
        // The film's own calendar: four-digit years from the start the run gave it.
        ASSERT_TRUE(canvas->PlayedSource().AbsoluteYears);
        ASSERT_EQ(FilmDateTimeToQt(canvas->PlayedSource().StartDate()),
            QDateTime(QDate(FirstYear, 1, 1), QTime(0, 0)));
    }

    void Jump(const char* action, const QString& date, const QString& time,
        timefieldtest::TimeClick where = timefieldtest::TimeClick::InTheMiddle, bool selectAll = false)
    {
        JumpThroughMenu(*window, action, date, time, where, selectAll);
    }

    // Every text the frame drew.
    QStringList Drawn() const
    {
        QStringList texts;
        for (const FilmDrawnText& d : canvas->Frame().DrawnTexts())
            texts << d.text;
        return texts;
    }

    int RecordHours() const { return int(std::lround(canvas->PlayedSource().Record[0])); }

    // The drawn texts that show the mean's range "start - end" under the clock: on one line, or its start
    // (with the dash) above its end; empty when the range is not drawn.
    std::vector<FilmDrawnText> DrawnMean(const QString& range) const
    {
        const std::vector<FilmDrawnText> texts = canvas->Frame().DrawnTexts();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].text == range)
                return { texts[i] };
            if (i + 1 < texts.size() && texts[i].text + u' ' + texts[i + 1].text == range)
                return { texts[i], texts[i + 1] };
        }
        return {};
    }

    // The mean's range is drawn whole and readable: each line as high as a date-time line of the type
    // under the clock (the ink of the digits; a line shrunk to a few pixels is not read).
    void ExpectMeanDrawn(const QString& range) const
    {
        const std::vector<FilmDrawnText> lines = DrawnMean(range);
        ASSERT_FALSE(lines.empty()) << "not drawn: " << range.toStdString() << " in "
                                    << Drawn().join(u'|').toStdString();
        const FilmFrame& frame = canvas->Frame();
        QFont font(LanguageFontName());
        font.setPixelSize(std::max(1, int(frame.Layout.fontHeight * 0.75)));
        const int digits = QFontMetrics(font).tightBoundingRect(QStringLiteral("0123456789")).height();
        for (const FilmDrawnText& line : lines) {
            EXPECT_FALSE(line.cut) << line.text.toStdString();
            EXPECT_GE(line.rect.height(), digits - 1)
                << line.text.toStdString() << " drawn " << line.rect.height() << " px high";
            EXPECT_TRUE(QRect(QPoint(0, 0), frame.Image().size()).contains(line.rect));
        }
    }

    plintortest::ShownPlintor viewer;
    TFormMainPlintor* window = nullptr;
    TFilmCanvas* canvas = nullptr;
};

} // namespace

// The typed date and time is the date and time the frame draws, in the first year and after one, two and
// three 29 Februaries of the calendar, and the record shown is the run's record of that moment.
TEST_F(PlintorFilmYears, JumpToShowsTheTypedDateAcrossLeapDays)
{
    struct Case {
        int year, month, day, hour;
    };
    const Case cases[] = {
        { 2023, 6, 15, 10 },
        { 2024, 2, 28, 23 },
        { 2024, 3, 1, 10 },
        { 2028, 7, 15, 12 },
        { 2032, 12, 31, 7 },
    };
    for (const Case& c : cases) {
        const QDate date(c.year, c.month, c.day);
        const QString dateText = date.toString(QStringLiteral("dd/MM/yyyy"));
        const QString timeText = QTime(c.hour, 0).toString(QStringLiteral("HH:mm"));
        SCOPED_TRACE((dateText + u' ' + timeText).toStdString());
        Jump("actJumpTo", dateText, timeText);
        const int hours = RunClockHours(c.year, c.month, c.day, c.hour);
        EXPECT_EQ(RecordHours(), hours);
        EXPECT_EQ(RunClockText(hours).toStdString(), (dateText + u' ' + timeText).toStdString())
            << "the hand count agrees";
        const QStringList drawn = Drawn();
        EXPECT_TRUE(drawn.contains(dateText + u' ' + timeText)) << drawn.join(u'|').toStdString();
        EXPECT_TRUE(drawn.contains(dateText)) << "the calendar's date box";
    }
    SaveScreenshot(*window, QStringLiteral("plintor_film_years_jump"));
}

// "Mean Up To ..." from a jumped-to date: the frame draws the mean from that date to the typed end, and the
// properties' Apply builds the same mean again from the same start.
TEST_F(PlintorFilmYears, TheMeanStartsAtTheJumpedDateThroughApply)
{
    Jump("actJumpTo", QStringLiteral("01/03/2024"), QStringLiteral("10:00"));
    EXPECT_EQ(RecordHours(), RunClockHours(2024, 3, 1, 10));
    Jump("actMeanUpTo", QStringLiteral("03/03/2024"), QStringLiteral("12:00"));
    EXPECT_EQ(RecordHours(), RunClockHours(2024, 3, 3, 12));
    const QString mean = QStringLiteral("01/03/2024 10:00 - 03/03/2024 12:00");
    ExpectMeanDrawn(mean);

    for (int apply = 0; apply < 2; ++apply) {
        SCOPED_TRACE(apply);
        plintortest::DriveShown<TFormFilmProperties>(
            [&] { ClickMenuItem(*window, window->Action(QStringLiteral("actProperties"))); },
            [&](TFormFilmProperties& properties) {
                QTest::mouseClick(properties.btnApply, Qt::LeftButton);
                QApplication::processEvents();
                ExpectMeanDrawn(mean);
                QTest::mouseClick(properties.btnCancel, Qt::LeftButton);
            });
    }
    EXPECT_EQ(RecordHours(), RunClockHours(2024, 3, 3, 12));
    SaveScreenshot(*window, QStringLiteral("plintor_film_years_mean"));
}

// A time typed into "Jump To ..." and "Mean Up To ..." after a click anywhere in the time field (on the
// digits, past the text, at the far right end), with and without Ctrl+A after the click: the frame draws
// the typed time.
TEST_F(PlintorFilmYears, ATimeTypedAfterAClickAnywhereInTheTimeFieldIsDrawn)
{
    using timefieldtest::TimeClick;
    // The film starts at 0:00, the time the field shows at first.
    struct Case {
        TimeClick where;
        bool selectAll;
    };
    const Case cases[] = {
        { TimeClick::OnTheHours, false },
        { TimeClick::PastTheText, false },
        { TimeClick::PastTheText, true },
        { TimeClick::FarRightEnd, false },
        { TimeClick::FarRightEnd, true },
        { TimeClick::BesideTheArrows, false },
        { TimeClick::BesideTheArrows, true },
        { TimeClick::InTheMiddle, true },
    };
    int day = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(timefieldtest::TimeClickName(c.where)) + (c.selectAll ? ", Ctrl+A" : ""));
        const QString date = QDate(2023, 1, day).toString(QStringLiteral("dd/MM/yyyy"));
        Jump("actJumpTo", date, QStringLiteral("00:00"), TimeClick::OnTheHours);
        ASSERT_EQ(RecordHours(), RunClockHours(2023, 1, day, 0));
        Jump("actJumpTo", date, QStringLiteral("12:00"), c.where, c.selectAll);
        EXPECT_EQ(RecordHours(), RunClockHours(2023, 1, day, 12));
        EXPECT_TRUE(Drawn().contains(date + QStringLiteral(" 12:00"))) << Drawn().join(u'|').toStdString();
        // The mean up to a later time of the same day, typed the same way.
        Jump("actMeanUpTo", date, QStringLiteral("18:00"), c.where, c.selectAll);
        EXPECT_EQ(RecordHours(), RunClockHours(2023, 1, day, 18));
        ExpectMeanDrawn(date + QStringLiteral(" 12:00 - ") + date + QStringLiteral(" 18:00"));
        ++day;
    }
    SaveScreenshot(*window, QStringLiteral("plintor_film_time_typed_after_a_click"));
}

// A time past the day typed into "Jump To ..." (as a tester typed "25:00", which took 02:50): OK refuses it
// with a message naming it, the dialog stays open with the time it showed before, and the film stays where it
// was; a 29 February, which the film's clock has not, is refused the same way.
TEST_F(PlintorFilmYears, JumpToRefusesATimePastTheDayAndTheMissingLeapDay)
{
    Jump("actJumpTo", QStringLiteral("15/06/2023"), QStringLiteral("10:00"));
    const int before = RecordHours();
    ASSERT_EQ(before, RunClockHours(2023, 6, 15, 10));
    const struct {
        const char* date;
        const char* time;
        const char* told;
    } cases[] = {
        { "16/06/2023", "24:00", "Time: \"24:00\" is not a time of day: the hours run from 0 to 23" },
        { "16/06/2023", "25:00", "Time: \"25:00\" is not a time of day: the hours run from 0 to 23" },
        { "29/02/2024", "12:00", "Date: \"29/02/2024\" is not a date of the run" },
    };
    bool shot = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 5000));
        const qsizetype told = viewer.host.messages.size();
        plintortest::DriveShown<TFormJump>(
            [&] { ClickMenuItem(*window, window->Action(QStringLiteral("actJumpTo"))); },
            [&](TFormJump& jump) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &jump; }, 5000));
                const QTime shown = jump.TimeEdit()->time();
                QLineEdit* dateText = jump.DateEdit()->LineEdit();
                QTest::mouseClick(dateText, Qt::LeftButton);
                QTest::keyClick(dateText, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(dateText, QString::fromLatin1(c.date));
                timefieldtest::ClickAndTypeTime(
                    *jump.TimeEdit(), QString::fromLatin1(c.time), timefieldtest::TimeClick::InTheMiddle);
                auto* ok = jump.findChild<QPushButton*>(QStringLiteral("btnOK"));
                QTest::mouseClick(ok, Qt::LeftButton);
                EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.host.messages.size() > told; }, 2000));
                EXPECT_TRUE(jump.isVisible()) << "OK closed the dialog";
                ASSERT_EQ(viewer.host.messages.size(), told + 1);
                EXPECT_TRUE(viewer.host.messages.back().text.startsWith(QString::fromLatin1(c.told)))
                    << viewer.host.messages.back().text.toStdString();
                if (std::string(c.date) != "29/02/2024")
                    EXPECT_EQ(jump.TimeEdit()->time(), shown) << "the time shown before stays";
                if (!shot) {
                    SaveScreenshot(jump, QStringLiteral("plintor_jump_refused_time"));
                    shot = true;
                }
                QTest::mouseClick(jump.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
            });
        QApplication::processEvents();
        EXPECT_EQ(RecordHours(), before) << "the film moved";
    }
}

namespace {

class PlintorRunFilm : public ::testing::Test, public runtest::RunFixture { };

} // namespace

// The film a run writes from 28 February 2024 to 2 March 2024 (48 hours on the run's clock, which has no
// 29 February), opened in the viewer: a date and time typed into "Jump To ..." is the date and time the
// frame draws, at the record the run wrote for it.
TEST_F(PlintorRunFilm, JumpToOnTheFilmOfARunOverALeapDay)
{
    SetPeriod(EncodeDateTime(2024, 2, 28), EncodeDateTime(2024, 3, 2));
    ASSERT_TRUE(ChecksAndRunsToItsEnd());
    const QString film = CaseResultFileName(FilmFileLetter, variant->Position);

    plintortest::ShownPlintor viewer;
    viewer.Show(QSize(1200, 850));
    if (HasFatalFailure())
        return;
    TFormMainPlintor* window = viewer.window.get();
    TFilmCanvas* started = viewer.StartFilm(film);
    ASSERT_NE(started, nullptr);
    TFilmCanvas& canvas = *started;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    ASSERT_EQ(
        FilmDateTimeToQt(canvas.PlayedSource().StartDate()), QDateTime(QDate(2024, 2, 28), QTime(0, 0)));

    const struct {
        const char* date;
        const char* time;
        int hours;
    } cases[]
        = { { "28/02/2024", "23:00", 23 }, { "01/03/2024", "10:00", 34 }, { "01/03/2024", "23:00", 47 } };
    for (const auto& c : cases) {
        const QString date = QString::fromLatin1(c.date);
        const QString time = QString::fromLatin1(c.time);
        SCOPED_TRACE((date + u' ' + time).toStdString());
        JumpThroughMenu(*window, "actJumpTo", date, time);
        EXPECT_EQ(int(std::lround(canvas.PlayedSource().Record[0])), c.hours);
        QStringList drawn;
        for (const FilmDrawnText& d : canvas.Frame().DrawnTexts())
            drawn << d.text;
        EXPECT_TRUE(drawn.contains(date + u' ' + time)) << drawn.join(u'|').toStdString();
    }
    SaveScreenshot(*window, QStringLiteral("plintor_run_film_leap_day"));
}
