// SPDX-License-Identifier: MIT
// The programs' one date field and one time field: what a typed text or time means, and the fields on the
// test's display driven by keys and clicks, alone, in a dialog and as the editor of an item table's cell.
#include "../KeyTyping.h"
#include "../MenuClicks.h"
#include "../PointerClicks.h"
#include "ClickTypedTimeEdit.h"
#include "MessageHost.h"
#include "TimeFieldTyping.h"
#include "TypedDateEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// ---- what a typed time means ----------------------------------------------------------------------------

struct EntryCase {
    const char* keys;
    bool seconds; // the field shows seconds
    QTime time; // after the keys
    int refused; // keys refused on the way
};

// Every form a time is typed in gives that time; a key after which no time could follow is refused, and
// the keys around it still count.
TEST(TypedTimeEntry, EveryUsualFormGivesItsTime)
{
    const EntryCase cases[] = {
        { "08:30", true, QTime(8, 30), 0 },
        { "8:30", true, QTime(8, 30), 0 },
        { "08:30:00", true, QTime(8, 30), 0 },
        { "0830", true, QTime(8, 30), 0 },
        { "830", true, QTime(8, 30), 0 },
        { "083000", true, QTime(8, 30), 0 },
        { "00:00:00", true, QTime(0, 0), 0 },
        { "8.30", true, QTime(8, 30), 0 },
        { "08 30", true, QTime(8, 30), 0 },
        { "23:59:59", true, QTime(23, 59, 59), 0 },
        { "2359", true, QTime(23, 59), 0 },
        { "123", true, QTime(1, 23), 0 },
        { "1230", true, QTime(12, 30), 0 },
        { "08:3015", true, QTime(8, 30, 15), 0 },
        { "8:5", true, QTime(8, 5), 0 },
        { "12:", true, QTime(12, 0), 0 },
        // "083" is on its way to "0830": half past eight, not 0:83.
        { "083", true, QTime(8, 3), 0 },
        // A refused key: a letter.
        { "8x30", true, QTime(8, 30), 1 },
        // A field without seconds takes seconds only as zeros.
        { "08:30:00", false, QTime(8, 30), 0 },
        { "083000", false, QTime(8, 30), 0 },
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.seconds ? "" : " (no seconds)"));
        TypedTimeEntry entry(c.seconds);
        int refused = 0;
        for (const char* k = c.keys; *k != '\0'; ++k)
            if (!entry.Add(QLatin1Char(*k)))
                ++refused;
        EXPECT_EQ(entry.Time(), c.time) << entry.Text().toStdString();
        EXPECT_EQ(refused, c.refused);
    }
    // Texts that name no time of day: the whole entry is refused when it ends, never read as another time.
    const struct {
        const char* keys;
        bool seconds;
        TimeFault fault;
    } refused[] = {
        { "99", true, TimeFault::Hours },
        { "8:60", true, TimeFault::Minutes },
        { "24:00", true, TimeFault::Hours },
        { "2400", true, TimeFault::Hours },
        { "25:00", true, TimeFault::Hours },
        { "1:2:3:4", true, TimeFault::Form },
        { ":30", true, TimeFault::Form },
        { "083", true, TimeFault::Minutes },
        { "08:30:15", false, TimeFault::SecondsNotShown },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.keys) + (c.seconds ? "" : " (no seconds)"));
        TypedTimeEntry entry(c.seconds);
        for (const char* k = c.keys; *k != '\0'; ++k)
            EXPECT_TRUE(entry.Add(QLatin1Char(*k)));
        EXPECT_EQ(int(entry.Taken().fault), int(c.fault));
        EXPECT_FALSE(entry.Taken().time.isValid());
    }
    // Backspace takes the last key back.
    TypedTimeEntry entry;
    for (const char k : std::string("08:35"))
        entry.Add(QLatin1Char(k));
    EXPECT_TRUE(entry.RemoveLast());
    EXPECT_TRUE(entry.Add(QLatin1Char('0')));
    EXPECT_EQ(entry.Time(), QTime(8, 30));
}

// A field of the 12-hour clock reads the word for the half of the day where it shows it: with it the hours
// run from 1 to 12 ("12:15 AM" is a quarter past midnight), without it the time is one of the 24-hour clock.
// A word that is none, or hours a half of the day does not have, make the whole entry refused when it ends.
TEST(TypedTimeEntry, ATwelveHourFieldReadsTheHalfOfTheDay)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const DayHalves after = DayHalves::Of(us.timeFormat(QLocale::ShortFormat), us);
    ASSERT_TRUE(after.TwelveHour()) << us.timeFormat(QLocale::ShortFormat).toStdString();
    EXPECT_EQ(after.am, QStringLiteral("AM"));
    EXPECT_EQ(after.pm, QStringLiteral("PM"));
    EXPECT_FALSE(after.leading);
    const DayHalves before = DayHalves::Of(QStringLiteral("AP h:mm"), us);
    EXPECT_TRUE(before.leading);
    EXPECT_EQ(DayHalves::Of(QStringLiteral("h:mm ap"), us).pm, QStringLiteral("pm"));
    for (const char* format : { "HH:mm", "HH:mm:ss", "'at' HH:mm" })
        EXPECT_FALSE(DayHalves::Of(QLatin1String(format), us).TwelveHour()) << format;

    const struct {
        const char* keys;
        const DayHalves* halves; // null: a field of the 24-hour clock
        std::optional<QTime> time; // none: refused when the entry ends
        TimeFault fault;
        int refused; // keys refused on the way
    } cases[] = {
        { "2:30 PM", &after, QTime(14, 30), TimeFault::None, 0 },
        { "12:15 AM", &after, QTime(0, 15), TimeFault::None, 0 },
        { "11:59 PM", &after, QTime(23, 59), TimeFault::None, 0 },
        { "12:00 PM", &after, QTime(12, 0), TimeFault::None, 0 },
        { "1:05 am", &after, QTime(1, 5), TimeFault::None, 0 },
        { "2:30pm", &after, QTime(14, 30), TimeFault::None, 0 },
        { "2:30 p.m.", &after, QTime(14, 30), TimeFault::None, 0 },
        { "230P", &after, QTime(14, 30), TimeFault::None, 0 },
        { "0830 a", &after, QTime(8, 30), TimeFault::None, 0 },
        { "14:30", &after, QTime(14, 30), TimeFault::None, 0 },
        { "2:30", &after, QTime(2, 30), TimeFault::None, 0 },
        { "PM 2:30", &before, QTime(14, 30), TimeFault::None, 0 },
        // Digits after the word are refused as keys; the time before it stands.
        { "2:30 P5", &after, QTime(14, 30), TimeFault::None, 1 },
        { "14:30 PM", &after, std::nullopt, TimeFault::HalfDayHours, 0 },
        { "0:30 AM", &after, std::nullopt, TimeFault::HalfDayHours, 0 },
        { "25:00 PM", &after, std::nullopt, TimeFault::HalfDayHours, 0 },
        { "2:60 PM", &after, std::nullopt, TimeFault::Minutes, 0 },
        { "2:30 XM", &after, std::nullopt, TimeFault::Form, 0 },
        { "2:30 PMX", &after, std::nullopt, TimeFault::Form, 0 },
        { "PM", &after, std::nullopt, TimeFault::Form, 0 },
        // A field of the 24-hour clock refuses the letters as keys.
        { "2:30 PM", nullptr, QTime(2, 30), TimeFault::None, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.keys + "\"" + (c.halves ? "" : " (24-hour clock)"));
        TypedTimeEntry entry(false, c.halves ? *c.halves : DayHalves());
        int refused = 0;
        for (const char* k = c.keys; *k != '\0'; ++k)
            if (!entry.Add(QLatin1Char(*k)))
                ++refused;
        EXPECT_EQ(refused, c.refused);
        const TypedTimeEntry::Result taken = entry.Taken();
        EXPECT_EQ(int(taken.fault), int(c.fault)) << entry.Text().toStdString();
        if (c.time) {
            EXPECT_EQ(taken.time, *c.time) << entry.Text().toStdString();
            EXPECT_EQ(entry.Time(), *c.time) << "shown while typed";
        } else {
            EXPECT_FALSE(taken.time.isValid());
        }
    }
    // While typed, the word on its way already sets the half of the day; Backspace takes it back.
    TypedTimeEntry entry(false, after);
    for (const char k : std::string("2:30 P"))
        entry.Add(QLatin1Char(k));
    EXPECT_EQ(entry.Time(), QTime(14, 30));
    EXPECT_TRUE(entry.RemoveLast());
    EXPECT_EQ(entry.Time(), QTime(2, 30));
    EXPECT_TRUE(entry.Add(QLatin1Char('a')));
    EXPECT_TRUE(entry.Add(QLatin1Char('m')));
    EXPECT_EQ(entry.Taken().time, QTime(2, 30));

    // A refusal names the form the field shows, the word for the half of the day as the field writes it.
    EXPECT_EQ(ClickTypedTimeEdit::RefusalText(
                  QStringLiteral("2:30 XM"), TimeFault::Form, QStringLiteral("h:mm AP"), after),
        QStringLiteral("\"2:30 XM\" is not a time in the form h:mm AM/PM."));
    EXPECT_EQ(ClickTypedTimeEdit::RefusalText(
                  QStringLiteral("14:30 PM"), TimeFault::HalfDayHours, QStringLiteral("h:mm AP"), after),
        QStringLiteral("\"14:30 PM\" is not a time of day: beside AM or PM the hours run from 1 to 12 (the "
                       "form h:mm AM/PM)."));
}

// ---- what a typed date means -----------------------------------------------------------------------------

struct DateCase {
    const char* format;
    const char* text;
    std::optional<QDate> date; // none: no date
};

// A date is read in the order of the field's format, the month also by its English name or number, the
// parts apart by blanks or by the format's own mark.
TEST(TypedDateEdit, ADateIsReadInTheFormatsOrderWithTheMonthByNameOrNumber)
{
    const DateCase cases[] = {
        { "d MMM yyyy", "20 Jul 2023", QDate(2023, 7, 20) },
        { "d MMM yyyy", "15 July 2023", QDate(2023, 7, 15) },
        { "d MMM yyyy", "15 07 2023", QDate(2023, 7, 15) },
        { "d MMM yyyy", "15 7 2023", QDate(2023, 7, 15) },
        { "d MMM yyyy", "20 jul 2023", QDate(2023, 7, 20) },
        { "d MMM yyyy", "  20  Jul  2023 ", QDate(2023, 7, 20) },
        { "d MMM yyyy", "1 Sept 2023", QDate(2023, 9, 1) },
        { "d MMM yyyy", "31 Feb 2023", std::nullopt },
        { "d MMM yyyy", "20 Ju 2023", std::nullopt },
        { "d MMM yyyy", "20 Julyx 2023", std::nullopt },
        { "d MMM yyyy", "Jul 20 2023", std::nullopt },
        { "d MMM yyyy", "20/07/2023", std::nullopt },
        { "d MMM yyyy", "20 Jul", std::nullopt },
        { "d MMM yyyy", "", std::nullopt },
        { "dd/MM/yyyy", "15/01/2027", QDate(2027, 1, 15) },
        { "dd/MM/yyyy", "5/1/2027", QDate(2027, 1, 5) },
        { "dd/MM/yyyy", "15 / 01 / 2027", QDate(2027, 1, 15) },
        { "dd/MM/yyyy", "20 Jul 2023", QDate(2023, 7, 20) },
        { "dd/MM/yyyy", "15 07 2023", QDate(2023, 7, 15) },
        { "dd/MM/yyyy", "15/Jan/2027", QDate(2027, 1, 15) },
        { "dd/MM/yyyy", "15-01-2027", std::nullopt },
        { "dd/MM/yyyy", "15/01/2027.", std::nullopt },
        { "dd.MM.yyyy", "20.07.2023", QDate(2023, 7, 20) },
        { "dd.MM.yyyy", "20 July 2023", QDate(2023, 7, 20) },
        { "M/d/yyyy", "7/20/2023", QDate(2023, 7, 20) },
        { "dd/MM/yy", "05/03/01", QDate(2001, 3, 5) },
        { "dd/MM/yy", "05/03/99", QDate(1999, 3, 5) },
        { "dd/MM/yy", "05/03/2001", std::nullopt },
        { "dddd, d MMMM yyyy", "Thursday, 20 July 2023", QDate(2023, 7, 20) },
        { "dddd, d MMMM yyyy", "20 July 2023", QDate(2023, 7, 20) },
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + ": \"" + c.text + "\"");
        const QDate read
            = TypedDateEdit::ParseDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format), 2001);
        if (c.date)
            EXPECT_EQ(read, *c.date);
        else
            EXPECT_FALSE(read.isValid()) << read.toString(Qt::ISODate).toStdString();
    }
    // Shown with English month names whatever the process's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TypedDateEdit::DateText(QDate(2023, 7, 20), QStringLiteral("d MMM yyyy")),
        QStringLiteral("20 Jul 2023"));
    QLocale::setDefault(before);
}

// ---- the fields on the display ---------------------------------------------------------------------------

// The time field of a small dialog, a field before it, and the dialog's OK.
struct TimeBench {
    QDialog dialog;
    QLineEdit before { &dialog };
    ClickTypedTimeEdit field { &dialog };
    QPushButton ok { QStringLiteral("OK"), &dialog };

    explicit TimeBench(const char* format)
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(&before);
        layout->addWidget(&field);
        layout->addWidget(&ok);
        ok.setDefault(true);
        QObject::connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        field.setDisplayFormat(QLatin1String(format));
        field.setTime(QTime(17, 45, 12));
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    QLineEdit& Text() { return *field.findChild<QLineEdit*>(); }
};

enum class Start {
    ClickHours,
    ClickMiddle,
    PastTheText,
    BesideArrows,
    CtrlA,
    Home,
    End,
    DoubleClick,
    TabIn,
    ClickAgainWhileTyping,
    AfterArrowStep
};

// Wherever the editing of a time field starts, a whole time typed gives that time.
TEST(ClickTypedTimeEdit, ATypedTimeIsTakenWholeWhereverTheEditingStarted)
{
    using timefieldtest::TimeClick;
    const char* const typed[] = { "08:30", "8:30", "08:30:00", "0830", "00:00:00" };
    const Start starts[] = { Start::ClickHours, Start::ClickMiddle, Start::PastTheText, Start::BesideArrows,
        Start::CtrlA, Start::Home, Start::End, Start::DoubleClick, Start::TabIn, Start::ClickAgainWhileTyping,
        Start::AfterArrowStep };
    for (const char* format : { "HH:mm:ss", "HH:mm" })
        for (const Start start : starts)
            for (const char* text : typed) {
                SCOPED_TRACE(
                    std::string(format) + ", start " + std::to_string(int(start)) + ", \"" + text + "\"");
                TimeBench bench(format);
                bench.before.setFocus();
                QLineEdit& box = bench.Text();
                switch (start) {
                case Start::ClickHours:
                    timefieldtest::ClickAndTypeTime(bench.field, QString(), TimeClick::OnTheHours);
                    break;
                case Start::ClickMiddle:
                    timefieldtest::ClickAndTypeTime(bench.field, QString(), TimeClick::InTheMiddle);
                    break;
                case Start::PastTheText:
                    timefieldtest::ClickAndTypeTime(bench.field, QString(), TimeClick::PastTheText);
                    break;
                case Start::BesideArrows:
                    timefieldtest::ClickAndTypeTime(bench.field, QString(), TimeClick::BesideTheArrows);
                    break;
                case Start::CtrlA:
                    timefieldtest::ClickAndTypeTime(bench.field, QString(), TimeClick::InTheMiddle, true);
                    break;
                case Start::Home:
                case Start::End:
                    timefieldtest::ClickAndTypeTime(bench.field, QString(), TimeClick::InTheMiddle);
                    QTest::keyClick(&bench.field, start == Start::Home ? Qt::Key_Home : Qt::Key_End);
                    break;
                case Start::DoubleClick:
                    DoubleClickAt(&box, box.rect().center());
                    EXPECT_EQ(box.selectedText(), box.text()) << "a double click selects the whole time";
                    break;
                case Start::TabIn:
                    QTest::keyClick(&bench.before, Qt::Key_Tab);
                    break;
                case Start::ClickAgainWhileTyping:
                    timefieldtest::ClickAndTypeTime(bench.field, QStringLiteral("2"), TimeClick::OnTheHours);
                    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
                    break;
                case Start::AfterArrowStep:
                    timefieldtest::ClickAndTypeTime(bench.field, QString(), TimeClick::InTheMiddle);
                    QTest::keyClick(&bench.field, Qt::Key_Up);
                    break;
                }
                ASSERT_EQ(QApplication::focusWidget(), &bench.field);
                QTest::keyClicks(&bench.field, QString::fromLatin1(text));
                const QTime meant = std::string(text) == "00:00:00" ? QTime(0, 0) : QTime(8, 30);
                EXPECT_EQ(bench.field.time(), meant) << box.text().toStdString();
                // Enter presses the dialog's OK and the time stays.
                QTest::keyClick(&bench.field, Qt::Key_Return);
                EXPECT_EQ(bench.dialog.result(), QDialog::Accepted);
            }
}

// A refused key leaves the text and the cursor as they were; Backspace takes a typed key back; Tab leaves the
// field instead of walking through its sections.
TEST(ClickTypedTimeEdit, ARefusedKeyLeavesTheTextAndTabLeavesTheField)
{
    TimeBench bench("HH:mm:ss");
    timefieldtest::ClickAndTypeTime(bench.field, QStringLiteral("8:3"), timefieldtest::TimeClick::OnTheHours);
    QLineEdit& box = bench.Text();
    const QString text = box.text();
    const int cursor = box.cursorPosition();
    QTest::keyClick(&bench.field, Qt::Key_9); // 8:39 could follow, so "9" is taken
    EXPECT_EQ(bench.field.time(), QTime(8, 39));
    QTest::keyClick(&bench.field, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), text);
    QTest::keyClick(&bench.field, Qt::Key_X);
    EXPECT_EQ(box.text(), text) << "a letter changes nothing";
    EXPECT_EQ(box.cursorPosition(), cursor);
    QTest::keyClick(&bench.field, Qt::Key_0);
    EXPECT_EQ(bench.field.time(), QTime(8, 30));
    QTest::keyClick(&bench.field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &bench.ok) << "Tab leaves the time field";
}

// The time field of a dialog driven by the number pad (as a keyboard delivers it that switches Num Lock on
// around each of its keys), the wheel, the menu and the middle button's paste of the X selection: each reads
// a time as the keys do, and a text that names no time is refused with the field's message while the time
// from before stays. In the field's 24-hour clock a typed or pasted "PM" leaves no time of its form.
TEST(ClickTypedTimeEdit, TheNumberPadTheWheelAndTheMenuReadTheTimeAsTheKeysDo)
{
    struct Row {
        const char* name;
        std::function<void(TimeBench&)> act;
        QTime expected;
        int told;
        const char* says = "is not a time of day"; // in the message told
    };
    const QTime before(17, 45, 12);
    auto paste = [](const char* text) {
        return [text](TimeBench& bench) {
            QApplication::clipboard()->setText(QLatin1String(text));
            QLineEdit& box = bench.Text();
            EXPECT_TRUE(ChooseInContextMenu(&box, box.rect().center(), QStringLiteral("Paste")));
        };
    };
    auto middlePaste = [](const char* text) {
        return [text](TimeBench& bench) {
            ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
            QApplication::clipboard()->setText(QLatin1String(text), QClipboard::Selection);
            QLineEdit& box = bench.Text();
            QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(box.width() - 6, box.height() / 2));
        };
    };
    // Keys typed, then a key of their own (none: Qt::Key_unknown).
    auto typed = [](const char* keys, Qt::Key then = Qt::Key_unknown) {
        return [keys, then](TimeBench& bench) {
            QTest::keyClicks(&bench.field, QLatin1String(keys));
            if (then != Qt::Key_unknown)
                QTest::keyClick(&bench.field, then);
        };
    };
    const char* const notOfTheForm = "\"2:30 PM\" is not a time in the form hh:mm:ss.";
    auto wheelAfter = [](const char* typed) {
        return [typed](TimeBench& bench) {
            QTest::keyClicks(&bench.field, QLatin1String(typed));
            WheelAt(&bench.Text(), bench.Text().rect().center(), 1);
        };
    };
    const Row rows[] = {
        { "the pad's 0 9 4 5", [](TimeBench&) { TypePadKeys(QStringLiteral("0945")); }, QTime(9, 45), 0 },
        { "the pad's 1 7 3 0 and Tab", [](TimeBench&) { TypePadKeys(QStringLiteral("1730")); }, QTime(17, 30),
            0 },
        { "2400 and a turn of the wheel", wheelAfter("2400"), before, 1 },
        { "0830 and a turn of the wheel", wheelAfter("0830"), QTime(8, 30, 1), 0 },
        { "8:30 pasted from the menu", paste("8:30"), QTime(8, 30), 0 },
        { "0830 pasted from the menu", paste("0830"), QTime(8, 30), 0 },
        { "24:00 pasted from the menu", paste("24:00"), before, 1 },
        { "14:30 pasted with the middle button", middlePaste("14:30"), QTime(14, 30), 0 },
        { "0830 pasted with the middle button", middlePaste("0830"), QTime(8, 30), 0 },
        { "24:00 pasted with the middle button", middlePaste("24:00"), before, 1 },
        { "2:30 PM pasted with the middle button", middlePaste("2:30 PM"), before, 1, notOfTheForm },
        { "2:30 PM pasted from the menu", paste("2:30 PM"), before, 1, notOfTheForm },
        { "2:30 PM typed", typed("2:30 PM"), before, 1, notOfTheForm },
        { "2:30 PM typed and Enter", typed("2:30 PM", Qt::Key_Return), before, 1, notOfTheForm },
        // The letter taken back with Backspace: the time of the digits stands.
        { "2:30 P, Backspace", typed("2:30 P", Qt::Key_Backspace), QTime(2, 30), 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedMessageHost host;
        host.fallbackAnswer = MessageAnswer::Ok;
        ScopedMessageHost installed(host);
        TimeBench bench("HH:mm:ss");
        timefieldtest::ClickAndTypeTime(bench.field, QString(), timefieldtest::TimeClick::OnTheHours);
        row.act(bench);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::qWait(20);
        EXPECT_EQ(bench.field.time(), row.expected) << bench.Text().text().toStdString();
        EXPECT_EQ(host.messages.size(), row.told);
        if (row.told > 0 && !host.messages.isEmpty())
            EXPECT_TRUE(host.messages[0].text.contains(QLatin1String(row.says)))
                << host.messages[0].text.toStdString();
    }
}

// The date field alone in a dialog: a click or a double click selects the whole date, so that a date typed
// next replaces it; Enter takes it and presses OK; an impossible one is refused with a message naming the
// field, the format and the range, and the date taken before stays.
TEST(TypedDateEdit, AClickSelectsTheDateAndAnImpossibleOneIsRefusedByName)
{
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    QLineEdit before(&dialog);
    TypedDateEdit field(&dialog);
    QPushButton ok(QStringLiteral("OK"), &dialog);
    ok.setDefault(true);
    QObject::connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(&before);
    layout->addWidget(&field);
    layout->addWidget(&ok);
    field.SetDisplayFormat(QStringLiteral("d MMM yyyy"));
    field.SetDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    field.SetFieldName(QStringLiteral("Day of Maximum"));
    field.SetDate(QDate(2023, 5, 15));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* box = field.LineEdit();

    // The focus in the field already (as a dialog may open with it there): a click on its date selects it
    // too.
    box->setFocus(Qt::ActiveWindowFocusReason);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(box->selectedText(), box->text());
    for (const bool doubleClick : { false, true }) {
        SCOPED_TRACE(doubleClick ? "double click" : "click");
        before.setFocus();
        if (doubleClick)
            DoubleClickAt(box, box->rect().center());
        else
            ClickAt(box);
        EXPECT_EQ(box->selectedText(), box->text());
    }
    QTest::keyClicks(box, QStringLiteral("31 Feb 2023"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter refused";
    ASSERT_EQ(host.messages.size(), 1);
    const QString said = host.messages[0].text;
    for (const char* part :
        { "Day of Maximum", "\"31 Feb 2023\"", "d mmm yyyy", "1 Jan 2000 .. 31 Dec 2099" })
        EXPECT_TRUE(said.contains(QLatin1String(part))) << said.toStdString() << " names no " << part;
    EXPECT_EQ(field.Date(), QDate(2023, 5, 15));
    EXPECT_EQ(box->selectedText(), box->text()) << "the refused text stays selected for the next try";
    // A click into the refused text selects it whole, so that the next date replaces it; a second click
    // places the cursor to mend it.
    ClickAt(box, QPoint(box->width() / 3, box->height() / 2));
    EXPECT_EQ(box->selectedText(), box->text()) << "the first click after the refusal";
    ClickAt(box, QPoint(box->width() / 3, box->height() / 2));
    EXPECT_FALSE(box->hasSelectedText()) << "a second click places the cursor";
    ClickAt(box, QPoint(box->width() / 3, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("15 July 2023"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(field.Date(), QDate(2023, 7, 15));
    EXPECT_EQ(field.Text(), QStringLiteral("15 Jul 2023"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A page's date field (no OK): leaving it with an impossible date tells once and shows the date taken before;
// a command that reads the field stops at the refusal.
TEST(TypedDateEdit, APagesFieldTellsWhenLeftAndShowsItsDateAgain)
{
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    TypedDateEdit field(&page);
    QLineEdit other(&page);
    layout->addWidget(&field);
    layout->addWidget(&other);
    field.SetDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    field.SetLeaving(TypedDateEdit::Leaving::TellAndShowDate);
    field.SetDate(QDate(2023, 5, 15));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QTest::mouseClick(field.LineEdit(), Qt::LeftButton);
    QTest::keyClicks(field.LineEdit(), QStringLiteral("31/02/2023"));
    QTest::mouseClick(&other, Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("The field keeps its date.")));
    EXPECT_EQ(field.Text(), QStringLiteral("15/05/2023"));
    EXPECT_EQ(field.Date(), QDate(2023, 5, 15));

    QTest::mouseClick(field.LineEdit(), Qt::LeftButton);
    QTest::keyClicks(field.LineEdit(), QStringLiteral("32/01/2023"));
    EXPECT_FALSE(field.TakePendingEntry());
    EXPECT_EQ(host.messages.size(), 2);
    QTest::keyClick(field.LineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field.LineEdit(), QStringLiteral("20 Jul 2023"));
    EXPECT_TRUE(field.TakePendingEntry());
    EXPECT_EQ(field.Date(), QDate(2023, 7, 20));
}

// An item table that lends the date field as its cells' editor: this delegate stands for any such table and
// does with the field only what such a delegate does (the field made with TellAndShowDate and SetCell, the
// cell's date shown and selected, the date taken or refused when the editor closes). It is no copy of a page
// of the program: the climate page's own sine curve tables are driven through the program's window in
// shell/main/tests/DateTimeMatrixTest.cpp.
class DateCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* field = new TypedDateEdit(parent);
        field->SetDisplayFormat(QStringLiteral("d MMM yyyy"));
        field->SetFieldName(QStringLiteral("Day of Maximum"));
        field->SetLeaving(TypedDateEdit::Leaving::TellAndShowDate);
        field->SetCell(true);
        return field;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* field = static_cast<TypedDateEdit*>(editor);
        field->SetDate(TypedDateEdit::ParseDate(index.data().toString(), field->DisplayFormat()));
        field->LineEdit()->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* field = static_cast<TypedDateEdit*>(editor);
        if (field->TakeOrShowDate(true))
            model->setData(index, TypedDateEdit::DateText(field->Date(), field->DisplayFormat()));
    }
};

// In an item table the field's date is taken with Enter or by a click on another cell; an impossible one is
// told once and the cell keeps its date. The field's own behaviour as the editor of a cell.
TEST(TypedDateEdit, AnItemTablesDateCellTakesOrRefusesOnce)
{
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    QTableWidget table(2, 1);
    table.setItemDelegate(new DateCellDelegate(&table));
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("15 May 2023")));
    table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("other")));
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    const QPoint cell = table.visualRect(table.model()->index(0, 0)).center();
    const QPoint below = table.visualRect(table.model()->index(1, 0)).center();
    enum class Leave { Enter, ClickBelow, Escape };
    struct Case {
        const char* typed;
        Leave leave;
        const char* kept;
        bool told;
    };
    const Case cases[] = { { "20 Jul 2023", Leave::Enter, "20 Jul 2023", false },
        { "15 07 2023", Leave::ClickBelow, "15 Jul 2023", false },
        { "31 Feb 2023", Leave::ClickBelow, "15 Jul 2023", true },
        // Escape drops what was typed without a word.
        { "31 Feb 2023", Leave::Escape, "15 Jul 2023", false },
        { "1 Aug 2023", Leave::Escape, "15 Jul 2023", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.messages.clear();
        DoubleClickAt(table.viewport(), cell);
        auto* field = table.findChild<TypedDateEdit*>();
        ASSERT_NE(field, nullptr) << "no editor";
        QTest::keyClicks(field->LineEdit(), QString::fromLatin1(c.typed));
        switch (c.leave) {
        case Leave::Enter:
            QTest::keyClick(field->LineEdit(), Qt::Key_Return);
            break;
        case Leave::ClickBelow:
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, below);
            break;
        case Leave::Escape:
            QTest::keyClick(field->LineEdit(), Qt::Key_Escape);
            break;
        }
        QTest::qWait(50);
        EXPECT_EQ(table.item(0, 0)->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(host.messages.size(), c.told ? 1 : 0);
        if (c.told && !host.messages.isEmpty()) {
            EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("The cell keeps its date.")));
        }
        EXPECT_EQ(table.findChild<TypedDateEdit*>(), nullptr) << "the editor stays open";
    }
}

} // namespace
