// SPDX-License-Identifier: MIT
// Chart editor: series visibility and colour, axis titles, fixed and automatic ranges, refused range texts.
#include "ChartEditor.h"

#include "../../widgets/tests/KeyTyping.h"
#include "../../widgets/tests/PointerClicks.h"
#include "../../widgets/tests/TimeFieldTyping.h"
#include "ClickTypedTimeEdit.h"
#include "TypedDateEdit.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace {
// The tests run ChartEditorDialog over small charts built in memory and check what the chart holds
// afterwards. The two structs supply those charts: one has two series on value axes, the other a
// single series on a date-time axis. A test builds its chart completely, opens the dialog on it,
// changes the widgets of the series and axis rows, then calls Apply and reads the chart, or calls
// RefusedRange and reads the message. Rows are reached by index, in the order in which the series
// and axes were added to the chart. One test works with real clicks and keys instead of setters,
// so it needs an active window.
struct TestChart {
    // The axes must belong to the chart before a series is attached to them. The ranges set at the
    // end differ from the data on purpose: the data spans x 0..10 and y -1..7, the axes show -5..5
    // and 0..1. A test can therefore tell a range that was kept from one computed from the points.
    TestChart()
    {
        line->setName(QStringLiteral("dry"));
        line->append(0, 1);
        line->append(10, 3);
        points->setName(QStringLiteral("Transient Results"));
        points->append(2, -1);
        points->append(4, 7);
        chart.addAxis(x, Qt::AlignBottom);
        chart.addAxis(y, Qt::AlignLeft);
        for (QAbstractSeries* s :
            { static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(points) }) {
            // The series joins the chart first, because attachAxis links a series and an axis of
            // the same chart.
            chart.addSeries(s);
            s->attachAxis(x);
            s->attachAxis(y);
        }
        x->setRange(-5, 5);
        y->setRange(0, 1);
    }
    QChart chart;
    QLineSeries* line = new QLineSeries; // owned by the chart
    QScatterSeries* points = new QScatterSeries;
    QValueAxis* x = new QValueAxis;
    QValueAxis* y = new QValueAxis;
};
// A chart of two points in 2001 over a date-time axis that spans them.
struct DateChart {
    // With no vertical axis the dialog has exactly one axis row. The axis range equals the span of
    // the points, so an automatic range must come back to a and b exactly.
    DateChart()
    {
        series->append(double(a.toMSecsSinceEpoch()), 1);
        series->append(double(b.toMSecsSinceEpoch()), 2);
        chart.addAxis(x, Qt::AlignBottom);
        chart.addSeries(series);
        series->attachAxis(x);
        x->setRange(a, b);
    }
    const QDateTime a { QDate(2001, 1, 15), QTime(0, 0) };
    const QDateTime b { QDate(2001, 12, 15), QTime(0, 0) };
    QChart chart;
    QLineSeries* series = new QLineSeries; // owned by the chart
    QDateTimeAxis* x = new QDateTimeAxis;
};
} // namespace

TEST(ChartEditor, SeriesAndFixedRanges)
{
    TestChart t;
    ChartEditorDialog dialog(t.chart);
    ASSERT_EQ(dialog.Series().size(), 2u);
    ASSERT_EQ(dialog.Axes().size(), 2u);
    EXPECT_EQ(dialog.Series()[1].visible->text(), QStringLiteral("Transient Results"));
    EXPECT_EQ(dialog.Axes()[0].minimum->text(), QStringLiteral("-5"));

    // Series row 0 is the line and axis row 0 is the horizontal axis, following the order of
    // adding in TestChart.
    dialog.Series()[0].visible->setChecked(false);
    dialog.SetSeriesColour(1, QColor(Qt::red));
    dialog.Axes()[0].title->setText(QStringLiteral("Time"));
    dialog.Axes()[0].minimum->setText(QStringLiteral("1,5")); // decimal comma
    dialog.Axes()[0].maximum->setText(QStringLiteral("8"));
    // One unreadable end keeps the whole vertical range at 0..1, while the horizontal axis in the
    // same Apply still takes 1.5..8. A bad row does not block the others.
    dialog.Axes()[1].minimum->setText(QStringLiteral("low")); // does not read: the range stays
    dialog.Apply();
    EXPECT_FALSE(t.line->isVisible());
    EXPECT_EQ(t.points->color(), QColor(Qt::red));
    EXPECT_EQ(t.x->titleText(), QStringLiteral("Time"));
    EXPECT_DOUBLE_EQ(t.x->min(), 1.5);
    EXPECT_DOUBLE_EQ(t.x->max(), 8);
    EXPECT_DOUBLE_EQ(t.y->min(), 0);
    EXPECT_DOUBLE_EQ(t.y->max(), 1);
}

TEST(ChartEditor, AutomaticRangesFollowTheVisibleSeries)
{
    TestChart t;
    ChartEditorDialog dialog(t.chart);
    // The line would stretch the ranges to x 0..10. Without it the points (2, -1) and (4, 7) give
    // x 2..4 and y -1..7. The box has not been applied yet, so the ranges must follow the
    // visibility chosen in the dialog.
    dialog.Series()[0].visible->setChecked(false); // only the points count
    for (auto& axis : dialog.Axes())
        axis.automatic->setChecked(true);
    // The number fields are disabled as soon as the box is checked, before Apply.
    EXPECT_FALSE(dialog.Axes()[0].minimum->isEnabled());
    dialog.Apply();
    EXPECT_DOUBLE_EQ(t.x->min(), 2);
    EXPECT_DOUBLE_EQ(t.x->max(), 4);
    EXPECT_DOUBLE_EQ(t.y->min(), -1);
    EXPECT_DOUBLE_EQ(t.y->max(), 7);

    // An inverted range is refused.
    ChartEditorDialog again(t.chart);
    // The minimum 9 lies above the maximum 3, so Apply must leave the axis at the -1 set by the
    // automatic range above.
    again.Axes()[1].minimum->setText(QStringLiteral("9"));
    again.Axes()[1].maximum->setText(QStringLiteral("3"));
    again.Apply();
    EXPECT_DOUBLE_EQ(t.y->min(), -1);
}

TEST(ChartEditor, DateAxis)
{
    DateChart d;
    const QDateTime &a = d.a, &b = d.b;
    QDateTimeAxis* x = d.x;
    ChartEditorDialog dialog(d.chart);
    ASSERT_EQ(dialog.Axes().size(), 1u);
    auto& axis = dialog.Axes()[0];
    // A row for times has date and time fields, and its number field is null. Ask Times() before
    // using either kind.
    ASSERT_TRUE(axis.Times());
    EXPECT_EQ(axis.minimum, nullptr);
    EXPECT_EQ(axis.from.date->Text(), QStringLiteral("2001-01-15"));
    EXPECT_EQ(axis.to.time->text(), QStringLiteral("00:00"));
    // The start gets a new date but keeps the time 00:00 read from the axis; the end gets both a
    // new date and a new time.
    axis.from.date->SetDate(QDate(2001, 3, 1));
    axis.to.date->SetDate(QDate(2001, 6, 1));
    axis.to.time->setTime(QTime(12, 0));
    dialog.Apply();
    EXPECT_EQ(x->min(), QDateTime(QDate(2001, 3, 1), QTime(0, 0)));
    EXPECT_EQ(x->max(), QDateTime(QDate(2001, 6, 1), QTime(12, 0)));
    // The dates entered above are still in the fields, but the automatic range overrides them and
    // returns to the first and last point.
    axis.automatic->setChecked(true);
    EXPECT_FALSE(axis.from.date->isEnabled());
    EXPECT_FALSE(axis.to.time->isEnabled());
    dialog.Apply();
    EXPECT_EQ(x->min(), a);
    EXPECT_EQ(x->max(), b);
}

// A value axis that holds times (as a labelled month axis does) shows and takes its range as dates.
TEST(ChartEditor, TimeValueAxis)
{
    QChart chart;
    auto* series = new QLineSeries;
    const QDateTime a(QDate(2001, 1, 15), QTime(0, 0));
    const QDateTime b(QDate(2001, 12, 15), QTime(0, 0));
    series->append(double(a.toMSecsSinceEpoch()), 1);
    series->append(double(b.toMSecsSinceEpoch()), 2);
    auto* x = new QCategoryAxis;
    // A category axis is a value axis with plain numbers for its range, so this property is what
    // marks those numbers as times. It is set before the dialog is built on the chart.
    x->setProperty(TimeValueAxisProperty, true);
    x->setRange(double(a.toMSecsSinceEpoch()), double(b.toMSecsSinceEpoch()));
    chart.addAxis(x, Qt::AlignBottom);
    chart.addSeries(series);
    series->attachAxis(x);
    ChartEditorDialog dialog(chart);
    ASSERT_EQ(dialog.Axes().size(), 1u);
    auto& axis = dialog.Axes()[0];
    ASSERT_TRUE(axis.Times());
    EXPECT_EQ(axis.from.date->Text() + QLatin1Char(' ') + axis.from.time->text(),
        QStringLiteral("2001-01-15 00:00"));
    EXPECT_EQ(
        axis.to.date->Text() + QLatin1Char(' ') + axis.to.time->text(), QStringLiteral("2001-12-15 00:00"));
    axis.from.date->SetDate(QDate(2001, 3, 1));
    axis.to.date->SetDate(QDate(2001, 6, 1));
    axis.to.time->setTime(QTime(12, 0));
    dialog.Apply();
    // Exact comparison works here because milliseconds for 2001 are near 10^12, well below 2^53,
    // and so are held in a double without rounding.
    EXPECT_EQ(x->min(), double(QDateTime(QDate(2001, 3, 1), QTime(0, 0)).toMSecsSinceEpoch()));
    EXPECT_EQ(x->max(), double(QDateTime(QDate(2001, 6, 1), QTime(12, 0)).toMSecsSinceEpoch()));
}

// OK refuses a range that does not read or is empty, naming the text, and chooses its field; the automatic
// ranges and the axes without a range are not asked.
TEST(ChartEditor, OkTellsARangeThatCannotBeTaken)
{
    struct Row {
        const char* minimum;
        const char* maximum;
        const char* told; // empty: taken
        bool maximumChosen = false;
    };
    // The comma counts as a decimal sign, and a leading plus and an exponent are accepted, so
    // "+4e1" reads as 40. In the last row "1,006" and "1.006" are the same number, which shows
    // that equal ends are refused too. Messages quote the text as typed, not the number read from
    // it.
    const Row values[] = {
        { "1,5", "8", "" },
        { "-2", "+4e1", "" },
        { "1.2.3", "8", "\"1.2.3\" is not a number." },
        { "1", "--47", "\"--47\" is not a number.", true },
        { "", "8", "\"\" is not a number." },
        { "9", "3", "The minimum 9 is not below the maximum 3." },
        { "1,006", "1.006", "The minimum 1,006 is not below the maximum 1.006." },
    };
    for (const Row& row : values) {
        SCOPED_TRACE(std::string(row.minimum) + " .. " + row.maximum);
        TestChart t;
        ChartEditorDialog dialog(t.chart);
        dialog.show();
        // Only the vertical axis is changed. The horizontal one keeps its readable -5..5, so a
        // refusal can come from this row alone.
        dialog.Axes()[1].minimum->setText(QString::fromUtf8(row.minimum));
        dialog.Axes()[1].maximum->setText(QString::fromUtf8(row.maximum));
        // The call has a side effect besides its result: on refusal it selects the text of the
        // offending field, which is checked next.
        EXPECT_EQ(dialog.RefusedRange(), QString::fromUtf8(row.told));
        if (*row.told != 0) {
            QLineEdit* chosen = row.maximumChosen ? dialog.Axes()[1].maximum : dialog.Axes()[1].minimum;
            EXPECT_EQ(chosen->selectedText(), chosen->text());
        }
        // The refused texts are still in the fields, so an empty answer shows that an automatic
        // axis is skipped rather than read.
        dialog.Axes()[1].automatic->setChecked(true);
        EXPECT_EQ(dialog.RefusedRange(), QString());
    }

    DateChart d;
    QChart& chart = d.chart;
    // The dates typed into the date fields (the times of day are set): a date that does not read is told
    // by the field's own refusal and chosen; one that reads is taken.
    struct DateRow {
        const char* from;
        const char* to;
        const char* told; // the start of the refusal; empty: taken
    };
    // The ends are compared as date plus time. Both times are 00:00 here, so two equal dates make
    // an empty range and are refused. Messages are compared by their start, because the rest of
    // the wording belongs to the date field.
    const DateRow dates[] = {
        { "2001-03-01", "2001-06-01", "" },
        { "2001-13-01", "2001-06-01", "Minimum: \"2001-13-01\" is not a date in the form" },
        { "2001-03-01", "2001-06-31", "Maximum: \"2001-06-31\" is not a date: June 2001 has 30 days" },
        { "2001-03-01 08:00", "2001-06-01", "Minimum: \"2001-03-01 08:00\" is not a date in the form" },
        { "2001-06-01", "2001-03-01",
            "The minimum 2001-06-01 00:00 is not below the maximum 2001-03-01 00:00." },
        { "2001-03-01", "2001-03-01",
            "The minimum 2001-03-01 00:00 is not below the maximum 2001-03-01 00:00." },
    };
    for (const DateRow& row : dates) {
        SCOPED_TRACE(std::string(row.from) + " .. " + row.to);
        // Each row gets a new dialog on the same chart. Apply is not called, so every dialog
        // starts from the same two dates.
        ChartEditorDialog dialog(chart);
        dialog.show();
        auto& axis = dialog.Axes()[0];
        // The text goes into the line edit because SetDate takes a QDate and could not carry an
        // unreadable entry such as 2001-13-01.
        axis.from.date->LineEdit()->setText(QString::fromUtf8(row.from));
        axis.to.date->LineEdit()->setText(QString::fromUtf8(row.to));
        const QString told = dialog.RefusedRange();
        if (*row.told == 0) {
            EXPECT_EQ(told, QString());
            // After an accepted check the typed text must also have become the date of the field,
            // since Date() is read here without leaving the field first.
            EXPECT_EQ(axis.from.date->Date(), QDate::fromString(QString::fromUtf8(row.from), Qt::ISODate));
            EXPECT_EQ(axis.to.date->Date(), QDate::fromString(QString::fromUtf8(row.to), Qt::ISODate));
        } else {
            EXPECT_TRUE(told.startsWith(QString::fromUtf8(row.told))) << told.toStdString();
            // The expected field follows from the message: one starting with "Maximum" points at
            // the end, while all other refusals, including ends in the wrong order, choose the
            // start.
            QLineEdit* chosen = QString::fromUtf8(row.told).startsWith(QStringLiteral("Maximum"))
                ? axis.to.date->LineEdit()
                : axis.from.date->LineEdit();
            EXPECT_EQ(chosen->selectedText(), chosen->text());
        }
    }
}

// A user types a time axis's ends into its date and time fields and takes them with OK: the chart shows that
// range.
TEST(ChartEditor, TimeAxisEndsTypedAndTakenWithOk)
{
    DateChart d;
    QChart& chart = d.chart;
    QDateTimeAxis* x = d.x;
    ChartEditorDialog dialog(chart);
    dialog.show();
    // Typed keys go to the focus widget of the active window, so the test stops here if the dialog
    // is not shown and active.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto& axis = dialog.Axes()[0];
    ASSERT_TRUE(axis.Times());

    // The click that brings the focus into a date field selects its date: the typed one replaces it.
    ClickAt(axis.from.date->LineEdit());
    TypeKeys(QStringLiteral("2001-03-01"));
    // The start time is typed without a colon and the end time below with one; "0830" must arrive
    // as 08:30.
    timefieldtest::ClickAndTypeTime(
        *axis.from.time, QStringLiteral("0830"), timefieldtest::TimeClick::OnTheHours);
    ClickAt(axis.to.date->LineEdit());
    TypeKeys(QStringLiteral("2001-06-01"));
    timefieldtest::ClickAndTypeTime(
        *axis.to.time, QStringLiteral("12:00"), timefieldtest::TimeClick::OnTheHours);
    QAbstractButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ClickAt(ok);
    // A refused range would keep the dialog from being accepted, so the test ends here before
    // looking at the axis.
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    dialog.Apply();
    EXPECT_EQ(x->min(), QDateTime(QDate(2001, 3, 1), QTime(8, 30)));
    EXPECT_EQ(x->max(), QDateTime(QDate(2001, 6, 1), QTime(12, 0)));
}
