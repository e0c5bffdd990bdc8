// SPDX-License-Identifier: MIT
// Jump To and Mean Up To on film canvases: the jump dialog's three buttons and its date range, the jump to
// the end of a written film, and means over an in-memory film whose values are known at every record.
#include "FilmJumpMean.h"

#include "../../../core/widgets/tests/TimeFieldTyping.h"
#include "FilmDayNumbers.h"
#include "MessageHost.h"
#include "PlintorTestFiles.h"
#include "RampFilmSource.h"
#include "TFilmCanvas.h"
#include "TFilmMaster.h"
#include "TFormJump.h"
#include "TFormProgress.h"
#include "TOFBin2.h"
#include "TextTranslation.h"
#include "TypedDateEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class FilmJumpMean : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        master.OnState = [this](TFilmMaster*, int, FilmPlayState state) { states.push_back(state); };
    }

    std::unique_ptr<TFilmCanvas> Show(std::unique_ptr<TFilmCanvas> canvas)
    {
        canvas->resize(900, 600);
        canvas->show();
        return canvas;
    }

    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    std::vector<FilmPlayState> states;
};

TEST_F(FilmJumpMean, JumpDialogButtonsAndDateRange)
{
    // First day 3 March 2001 14:30, last day 5 March 2001 06:00, current 4 March 2001 09:15.
    const double first = QtToFilmDateTime(QDate(2001, 3, 3), QTime(14, 30));
    const double last = QtToFilmDateTime(QDate(2001, 3, 5), QTime(6, 0));
    const double current = QtToFilmDateTime(QDate(2001, 3, 4), QTime(9, 15));
    struct Case {
        const char* button;
        bool accepted;
        double chosen;
    };
    const double picked = QtToFilmDateTime(QDate(2001, 3, 6), QTime(7, 45));
    const Case cases[] = {
        { "btnEnd", true, 1e20 },
        { "btnCancel", false, 0.0 },
        { "btnOK", true, picked },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TFormJump form(QStringLiteral("Jump To ..."), false, last, first, current);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Jump To ..."));
        // The whole first day up to the day after the last one; the fields start at the current date-time.
        EXPECT_EQ(form.DateEdit()->MinimumDate(), QDate(2001, 3, 3));
        EXPECT_EQ(form.DateEdit()->MaximumDate(), QDate(2001, 3, 6));
        EXPECT_EQ(form.DateEdit()->Date(), QDate(2001, 3, 4));
        EXPECT_EQ(form.TimeEdit()->time(), QTime(9, 15));
        // Qt's month letter: no lower-case "m" is left in the date field's format.
        EXPECT_FALSE(form.DateEdit()->DisplayFormat().contains(QLatin1Char('m')));
        form.DateEdit()->SetDate(QDate(2001, 3, 6));
        form.TimeEdit()->setTime(QTime(7, 45));
        form.show();
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(form.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_NEAR(form.Chosen(), c.chosen, 1e-9);
    }
}

// The date typed as the field shows it is the date jumped to; a date that does not exist or lies outside the
// film is refused with a message and the dialog stays open, its text as typed.
TEST_F(FilmJumpMean, TypedDatesAreTakenAsShownOrRefused)
{
    const double first = QtToFilmDateTime(QDate(2026, 10, 15), QTime(0, 0));
    const double last = QtToFilmDateTime(QDate(2027, 10, 14), QTime(23, 0));
    const double current = QtToFilmDateTime(QDate(2026, 10, 15), QTime(6, 0));
    struct Case {
        const char* typed;
        bool absoluteYears;
        bool taken;
        QDate date;
        const char* said; // a part of the message
    };
    const Case cases[] = {
        { "15/01/2027", true, true, QDate(2027, 1, 15), "" },
        { "5/1/2027", true, true, QDate(2027, 1, 5), "" },
        { "31/02/2027", true, false, {}, "dd/mm/yyyy" },
        { "15/01/2029", true, false, {}, "15/10/2026 .. 15/10/2027" },
        { "15-01-2027", true, false, {}, "dd/mm/yyyy" },
        { "", true, false, {}, "dd/mm/yyyy" },
        // Relative years: the film's own two-digit years.
        { "15/01/2027", false, false, {}, "dd/mm/yy" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.messages.clear();
        TFormJump form(QStringLiteral("Jump To ..."), c.absoluteYears, last, first, current);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QLineEdit* text = form.DateEdit()->LineEdit();
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClicks(text, QString::fromLatin1(c.typed));
        EXPECT_EQ(text->text(), QString::fromLatin1(c.typed)) << "every typed character stands";
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        if (c.taken) {
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_TRUE(host.messages.isEmpty());
            EXPECT_NEAR(form.Chosen(), QtToFilmDateTime(c.date, QTime(6, 0)), 1e-9);
        } else {
            EXPECT_TRUE(form.isVisible()) << "OK refused";
            EXPECT_EQ(form.Chosen(), 0.0);
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages[0].text.contains(QString::fromUtf8(c.said)))
                << host.messages[0].text.toStdString();
            EXPECT_EQ(text->text(), QString::fromLatin1(c.typed)) << "never replaced by another date";
            // Enter refuses it too, without closing.
            QTest::keyClick(text, Qt::Key_Return);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(host.messages.size(), 2);
        }
    }
    // Enter in the date field takes the typed date and the dialog's OK.
    TFormJump form(QStringLiteral("Jump To ..."), true, last, first, current);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QLineEdit* text = form.DateEdit()->LineEdit();
    QTest::mouseClick(text, Qt::LeftButton);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("01/03/2027"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_NEAR(form.Chosen(), QtToFilmDateTime(QDate(2027, 3, 1), QTime(6, 0)), 1e-9);
}

// A click into the time field, wherever it falls (on the digits, past the text, at the far right end), with
// or without Ctrl+A after it, and a whole time typed: the time is taken as it is after Tab, and OK jumps to
// it.
TEST_F(FilmJumpMean, ATimeTypedAfterAClickIntoTheTimeFieldIsTaken)
{
    const double first = QtToFilmDateTime(QDate(2026, 10, 15), QTime(0, 0));
    const double last = QtToFilmDateTime(QDate(2027, 10, 14), QTime(23, 0));
    struct Case {
        const char* typed;
        QTime time;
    };
    const Case cases[] = {
        { "10:00", QTime(10, 0) },
        { "12:00", QTime(12, 0) },
        { "12:30", QTime(12, 30) },
        { "7:15", QTime(7, 15) },
        { "23:45", QTime(23, 45) },
    };
    using timefieldtest::TimeClick;
    for (const QTime shown : { QTime(0, 0), QTime(6, 0) })
        for (const TimeClick where : { TimeClick::OnTheHours, TimeClick::InTheMiddle, TimeClick::PastTheText,
                 TimeClick::FarRightEnd, TimeClick::BesideTheArrows })
            for (const bool selectAll : { false, true })
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string(c.typed) + " typed over " + shown.toString().toStdString() + ", "
                        + timefieldtest::TimeClickName(where) + (selectAll ? ", Ctrl+A" : ""));
                    const double current = QtToFilmDateTime(QDate(2026, 10, 15), shown);
                    TFormJump form(QStringLiteral("Jump To ..."), true, last, first, current);
                    form.show();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                    // The focus starts elsewhere, as the dialog opens with it in the date field.
                    form.DateEdit()->LineEdit()->setFocus();
                    timefieldtest::ClickAndTypeTime(
                        *form.TimeEdit(), QString::fromLatin1(c.typed), where, selectAll);
                    EXPECT_EQ(form.TimeEdit()->time(), c.time);
                    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
                    EXPECT_EQ(form.result(), QDialog::Accepted);
                    EXPECT_NEAR(form.Chosen(), QtToFilmDateTime(QDate(2026, 10, 15), c.time), 1e-9);
                }
}

TEST_F(FilmJumpMean, EndOfFilmShowsTheLastRecordOfAWrittenFilm)
{
    QTemporaryDir dir;
    const QString film = plintortest::WriteFilm(dir.filePath(QStringLiteral("Wall.fid")), 4);
    // The last record as the film reads it step by step.
    TFilmCanvas reference(film);
    while (!reference.PlayedSource().AtEnd(false))
        reference.PlayedSource().Next();
    const std::vector<float> lastRecord = reference.PlayedSource().Record;

    auto canvas = Show(std::make_unique<TFilmCanvas>(film));
    TFilmDataSource& source = canvas->PlayedSource();
    QString caption;
    double askedFirst = 0, askedLast = 0, askedCurrent = 0;
    auto ask = [&](double answer) {
        return [&, answer](
                   const QString& text, bool, double lastDate, double firstDate, double current, QWidget*) {
            caption = text;
            askedFirst = firstDate;
            askedLast = lastDate;
            askedCurrent = current;
            return answer;
        };
    };
    // Cancel moves nothing.
    EXPECT_FALSE(JumpToAsk(*canvas, ask(0.0)));
    EXPECT_EQ(source.Record[0], 0.0f);
    EXPECT_EQ(caption, QStringLiteral("Jump To ..."));
    EXPECT_DOUBLE_EQ(askedFirst, source.StartDate());
    EXPECT_DOUBLE_EQ(askedLast, source.EndDate());
    EXPECT_DOUBLE_EQ(askedCurrent, source.CurrentDateTime());

    // A date inside the film lands on its record.
    EXPECT_TRUE(JumpToDate(*canvas, AddHours(2.0, source.StartDate())));
    EXPECT_FLOAT_EQ(source.Record[0], 2.0f);

    states.clear();
    EXPECT_TRUE(JumpToAsk(*canvas, ask(1e20)));
    EXPECT_EQ(source.Record, lastRecord);
    EXPECT_TRUE(source.AtEnd(false));
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), fsIdle);
}

TEST_F(FilmJumpMean, MeanUpToADate)
{
    struct Case {
        const char* name;
        double slope; // [K/h]
        int start; // record where the mean starts
        double target; // [h] asked date as hours after the film's start
        bool runs;
        int end; // record reached
    };
    const Case cases[] = {
        { "constant film keeps its value", 0.0, 0, 6.0, true, 6 },
        { "ramp gives its midpoint", 2.0, 2, 8.0, true, 8 },
        { "a date between records ends at the next record", 2.0, 2, 7.5, true, 8 },
        { "beyond the end stops at the last record", 2.0, 4, 1000.0, true, RampSource::Hours },
        { "a date before the current one does nothing", 2.0, 5, 3.0, false, 5 },
        { "the current date does nothing", 2.0, 5, 5.0, false, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<RampSource>(c.slope);
        RampSource& ramp = *owned;
        auto canvas = Show(TFilmCanvas::CreateForSource(std::move(owned)));
        ASSERT_TRUE(JumpToDate(*canvas, AddHours(c.start, ramp.StartDate())));
        const int countBefore = canvas->Frame().MeanCount;
        TFormProgress progress;
        states.clear();
        EXPECT_EQ(MeanUpTo(*canvas, AddHours(c.target, ramp.StartDate()), &progress), c.runs);
        EXPECT_FLOAT_EQ(ramp.Record[0], static_cast<float>(c.end));
        EXPECT_FALSE(canvas->Frame().MeanMode);
        EXPECT_FALSE(progress.isVisible());
        if (!c.runs) {
            EXPECT_EQ(canvas->Frame().MeanCount, countBefore);
            EXPECT_TRUE(states.empty());
            continue;
        }
        // The plain mean of records start..end: for a ramp the midpoint of its first and last value.
        EXPECT_EQ(canvas->Frame().MeanCount, c.end - c.start + 1);
        const std::vector<double>& shown = canvas->Frame().Graph0.Curve1.Values;
        ASSERT_EQ(shown.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[static_cast<std::size_t>(i)],
                (ramp.Temperature(i, c.start) + ramp.Temperature(i, c.end)) / 2, 1e-4)
                << "element " << i;
        // Locked while summing, idle afterwards.
        ASSERT_GE(states.size(), 2u);
        EXPECT_EQ(states.front(), fslocked);
        EXPECT_EQ(states.back(), fsIdle);
    }
}

TEST_F(FilmJumpMean, CancellingTheProgressEndsTheMeanAtTheRecordReached)
{
    auto owned = std::make_unique<RampSource>(3.0);
    RampSource& ramp = *owned;
    auto canvas = Show(TFilmCanvas::CreateForSource(std::move(owned)));
    TFormProgress progress;
    // The first move of the bar presses Cancel, as a user would while the loop processes messages.
    QObject::connect(progress.Bar(), &QProgressBar::valueChanged, &progress, [&](int value) {
        if (value > progress.Bar()->minimum())
            if (auto* cancel = progress.findChild<QPushButton*>(QStringLiteral("btnCancel")))
                cancel->click();
    });
    EXPECT_TRUE(MeanUpTo(*canvas, AddHours(9.0, ramp.StartDate()), &progress));
    EXPECT_TRUE(progress.ProgressCancelled());
    EXPECT_FLOAT_EQ(ramp.Record[0], 1.0f);
    EXPECT_EQ(canvas->Frame().MeanCount, 2);
    EXPECT_NEAR(
        canvas->Frame().Graph0.Curve1.Values[0], (ramp.Temperature(0, 0) + ramp.Temperature(0, 1)) / 2, 1e-4);
}

TEST_F(FilmJumpMean, ClosingTheProgressWindowCancels)
{
    TFormProgress progress;
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Calculation in Progress"));
    EXPECT_TRUE(progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    progress.ShowProgress(2.0, 5.0);
    EXPECT_EQ(progress.Bar()->minimum(), 120);
    EXPECT_EQ(progress.Bar()->maximum(), 300);
    EXPECT_FALSE(progress.ProgressCancelled());
    progress.close();
    EXPECT_TRUE(progress.ProgressCancelled());
    // A close by the program is no cancel.
    progress.ShowProgress(0.0, 1.0);
    progress.CloseProgress();
    EXPECT_FALSE(progress.ProgressCancelled());
}

} // namespace
