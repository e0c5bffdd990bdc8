// SPDX-License-Identifier: MIT
// The time and date readers held against every text of their kind that a user may type: each text gives
// exactly the time or date it names, or is refused with its cause, and never another time or date. What a
// text names is worked out here from the text itself, by the rules users read off the fields' forms.
#include "ClickTypedTimeEdit.h"
#include "MessageHost.h"
#include "TypedDateEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---- times ---------------------------------------------------------------------------------------------

// A number written with `width` digits (a leading zero where it has fewer).
std::string Digits(int value, int width)
{
    std::string text = std::to_string(value);
    while (int(text.size()) < width)
        text.insert(text.begin(), '0');
    return text;
}

// What a typed time names: its hours, minutes and seconds, or the reason it names no time of day.
struct MeantTime {
    TimeFault fault = TimeFault::None;
    int h = 0, m = 0, s = 0;
};

// The parts with their values checked: hours 0..23, minutes and seconds 0..59, and seconds only as zeros
// where the field shows none.
MeantTime Checked(int h, int m, int s, bool seconds)
{
    MeantTime meant { TimeFault::None, h, m, s };
    if (h > 23)
        meant.fault = TimeFault::Hours;
    else if (m > 59)
        meant.fault = TimeFault::Minutes;
    else if (s > 59)
        meant.fault = TimeFault::Seconds;
    else if (!seconds && s != 0)
        meant.fault = TimeFault::SecondsNotShown;
    return meant;
}

// Digits without a separator name a time by their number: h, hh, hmm, hhmm, hmmss, hhmmss.
MeantTime MeantByDigits(const std::string& digits, bool seconds)
{
    const int n = int(digits.size());
    if (n > 6)
        return { TimeFault::Digits };
    const int hourDigits = n % 2 == 1 ? 1 : 2;
    const int h = std::stoi(digits.substr(0, size_t(hourDigits)));
    const int m = n > 2 ? std::stoi(digits.substr(size_t(hourDigits), 2)) : 0;
    const int s = n > 4 ? std::stoi(digits.substr(size_t(hourDigits) + 2, 2)) : 0;
    return Checked(h, m, s, seconds);
}

// Keys typed into a fresh entry, then the entry read as it ends.
TypedTimeEntry::Result TypeIntoEntry(const std::string& keys, bool seconds)
{
    TypedTimeEntry entry(seconds);
    bool added = true;
    for (const char k : keys)
        added = entry.Add(QLatin1Char(k)) && added;
    EXPECT_TRUE(added) << "a key of \"" << keys << "\" was refused";
    return entry.Taken();
}

void ExpectReads(const std::string& keys, bool seconds, const MeantTime& meant, int& failures)
{
    const TypedTimeEntry::Result got = TypeIntoEntry(keys, seconds);
    const bool ok = meant.fault == TimeFault::None
        ? got.fault == TimeFault::None && got.time == QTime(meant.h, meant.m, meant.s)
        : got.fault == meant.fault && !got.time.isValid();
    if (!ok && ++failures <= 20)
        ADD_FAILURE() << "\"" << keys << "\"" << (seconds ? "" : " (no seconds)") << ": read "
                      << (got.time.isValid() ? got.time.toString(QStringLiteral("HH:mm:ss")).toStdString()
                                             : "no time")
                      << " (fault " << int(got.fault) << "), meant "
                      << (meant.fault == TimeFault::None
                                 ? Digits(meant.h, 2) + ":" + Digits(meant.m, 2) + ":" + Digits(meant.s, 2)
                                 : "a refusal")
                      << " (fault " << int(meant.fault) << ")";
}

// Hours and minutes 0..99, and seconds 0..99 after a few minutes, each written with one digit where it has
// one or with two, apart by ":", ".", a blank or nothing: every text gives the time it names or a refusal for
// the reason it names none, in a field with seconds and in one without.
TEST(TypedTimeReader, EveryHourMinuteAndSecondTextGivesItsTimeOrARefusal)
{
    const std::array<std::string, 4> separators = { ":", ".", " ", "" };
    int failures = 0;
    int texts = 0;
    for (const bool seconds : { true, false })
        for (int h = 0; h < 100; ++h)
            for (const int hw : { 1, 2 }) {
                if (h >= 10 && hw == 1)
                    continue;
                const std::string hours = Digits(h, hw);
                // The hours alone.
                ExpectReads(hours, seconds, MeantByDigits(hours, seconds), failures);
                for (const std::string& sep : separators) {
                    if (!sep.empty()) // "8:" names 8:00
                        ExpectReads(hours + sep, seconds,
                            sep == " " ? MeantByDigits(hours, seconds) : Checked(h, 0, 0, seconds), failures);
                    for (int m = 0; m < 100; ++m)
                        for (const int mw : { 1, 2 }) {
                            if (m >= 10 && mw == 1)
                                continue;
                            const std::string minutes = Digits(m, mw);
                            const std::string hm = hours + sep + minutes;
                            ++texts;
                            ExpectReads(hm, seconds,
                                sep.empty() ? MeantByDigits(hm, seconds) : Checked(h, m, 0, seconds),
                                failures);
                            // Every second after the last minute of an hour and one past it, apart by ":" or
                            // nothing; a few seconds after the first minute, with every separator, and in
                            // the field without seconds.
                            const bool everySecond
                                = seconds && mw == 2 && (m == 59 || m == 60) && (sep == ":" || sep.empty());
                            if (!everySecond && m != 0)
                                continue;
                            for (int s = 0; s < 100; s += everySecond ? 1 : 29)
                                for (const int sw : { 1, 2 }) {
                                    if (s >= 10 && sw == 1)
                                        continue;
                                    const std::string hms = hm + sep + Digits(s, sw);
                                    ++texts;
                                    ExpectReads(hms, seconds,
                                        sep.empty() ? MeantByDigits(hms, seconds) : Checked(h, m, s, seconds),
                                        failures);
                                }
                        }
                }
            }
    EXPECT_GT(texts, 100000);
    EXPECT_EQ(failures, 0);
}

// Every text of one to five digits without separators, and a sample of six and of seven digits: read by the
// number of its digits, or refused.
TEST(TypedTimeReader, DigitsAloneAreReadByTheirNumber)
{
    int failures = 0;
    for (int n = 1; n <= 7; ++n) {
        int limit = 1;
        for (int i = 0; i < n; ++i)
            limit *= 10;
        const int step = n <= 5 ? 1 : n == 6 ? 37 : 997;
        for (int value = 0; value < limit; value += step) {
            const std::string digits = Digits(value, n);
            ExpectReads(digits, true, MeantByDigits(digits, true), failures);
        }
    }
    EXPECT_EQ(failures, 0);
}

// Texts of no time's form, whatever their numbers: refused for their form or their digits.
TEST(TypedTimeReader, TextsOfNoTimesFormAreRefused)
{
    const struct {
        const char* keys;
        TimeFault fault;
    } cases[] = {
        { ":30", TimeFault::Form },
        { "8::30", TimeFault::Form },
        { "8:.30", TimeFault::Form },
        { "1:2:3:4", TimeFault::Form },
        { "1:2:3:", TimeFault::Form },
        { ":", TimeFault::Form },
        { "123:45", TimeFault::Digits },
        { "0830:15", TimeFault::Digits },
        { "08:30:155", TimeFault::Digits },
        { "1234567", TimeFault::Digits },
        { "   ", TimeFault::Empty },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const TypedTimeEntry::Result got = TypeIntoEntry(c.keys, true);
        EXPECT_EQ(int(got.fault), int(c.fault));
        EXPECT_FALSE(got.time.isValid());
    }
    // A digit after two digits of minutes begins the seconds; blanks around a separator count as none.
    EXPECT_EQ(TypeIntoEntry("08:3015", true).time, QTime(8, 30, 15));
    EXPECT_EQ(TypeIntoEntry(" 8 : 30 ", true).time, QTime(8, 30));
    EXPECT_EQ(TypeIntoEntry("8 30 15", true).time, QTime(8, 30, 15));
}

// The time field on the display: hours 0..99 typed as "hh:00" and "hhmm" and taken with Enter. A time of
// day is taken; any other text is refused with a message naming it, and the field keeps its time.
TEST(ClickTypedTimeEdit, EveryTypedHourIsTakenOrRefusedWithAMessage)
{
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    ClickTypedTimeEdit field(&dialog);
    field.SetFieldName(QStringLiteral("Hour:"));
    field.setDisplayFormat(QStringLiteral("HH:mm"));
    QPushButton ok(QStringLiteral("OK"), &dialog);
    layout->addWidget(&field);
    layout->addWidget(&ok);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field.setFocus(Qt::TabFocusReason);
    int failures = 0;
    for (int h = 0; h < 100; ++h)
        for (const int m : { 0, 59, 60 })
            for (const bool separated : { true, false }) {
                const QTime before(17, 45);
                field.setTime(before);
                field.SelectFirstSection();
                const std::string text = Digits(h, 2) + (separated ? ":" : "") + Digits(m, 2);
                const qsizetype told = host.messages.size();
                QTest::keyClicks(&field, QString::fromStdString(text));
                QTest::keyClick(&field, Qt::Key_Return);
                const bool day = h <= 23 && m <= 59;
                const QTime expected = day ? QTime(h, m) : before;
                const bool refusedTold = host.messages.size() == told + 1
                    && host.messages.back().text.startsWith(QStringLiteral("Hour: \"")
                        + QString::fromStdString(text) + QStringLiteral("\" is not"))
                    && host.messages.back().text.endsWith(QStringLiteral("The field keeps its time."));
                const bool ok
                    = field.time() == expected && (day ? host.messages.size() == told : refusedTold);
                if (!ok && ++failures <= 10)
                    ADD_FAILURE() << text << ": the field holds " << field.time().toString().toStdString()
                                  << ", messages " << host.messages.size() - told;
            }
    EXPECT_EQ(failures, 0);
}

// ---- dates ---------------------------------------------------------------------------------------------

constexpr std::array<const char*, 12> MonthNames = { "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December" };

enum class MonthForm { Number, Short, Whole };

// A date field's form: the order of its parts, its mark between them, and whether it writes four digits
// of the year.
struct DateForm {
    const char* format;
    std::array<char, 3> order; // 'd', 'M', 'y'
    char mark;
    bool fourDigitYears;
};

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month)
{
    static constexpr int Days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeap(year) ? 29 : Days[month - 1];
}

// What a field answers to a text whose day, month and year are known: the date, or the refusal's cause.
struct MeantDate {
    TypedDateEdit::TextCheck check = TypedDateEdit::TextCheck::Taken;
    QDate date;
};

// Days 0..32 of every month, the month as number, as three letters and as whole name, years of four and of
// two digits in leap and plain years, apart by the field's own mark, by blanks or by a mark of another
// field: each text gives exactly its date, or the refusal for its cause, in the date fields of the
// programs' forms (the graph settings, the tables, Plintor's dialogs with absolute and with relative years,
// the sine curves' day), with and without the run's calendar.
TEST(TypedDateReader, EveryDayOfEveryMonthGivesItsDateOrItsRefusal)
{
    using Check = TypedDateEdit::TextCheck;
    const DateForm forms[] = {
        { "dd.MM.yyyy", { 'd', 'M', 'y' }, '.', true },
        { "dd/MM/yyyy", { 'd', 'M', 'y' }, '/', true },
        { "M/d/yyyy", { 'M', 'd', 'y' }, '/', true },
        { "d MMM yyyy", { 'd', 'M', 'y' }, ' ', true },
        { "dd/MM/yy", { 'd', 'M', 'y' }, '/', false },
    };
    const QDate first(1900, 1, 1), last(2099, 12, 31);
    struct Year {
        int value; // as the user means it
        std::string text;
    };
    // Two-digit years count within 50 years of the first allowed year: "23" is 1923, "99" 1899 (outside).
    const std::vector<Year> years = { { 1900, "1900" }, { 2000, "2000" }, { 2023, "2023" }, { 2024, "2024" },
        { 1923, "23" }, { 1924, "24" }, { 1899, "99" } };
    int failures = 0;
    int texts = 0;
    // One text: what the field answers, by its form first, then by the calendar.
    auto check = [&](const TypedDateEdit& field, const DateForm& form, bool run, char mark, int month,
                     MonthForm monthForm, const Year& year, int day) {
        const std::string name(MonthNames[size_t(month - 1)]);
        const std::string monthText = monthForm == MonthForm::Number ? std::to_string(month)
            : monthForm == MonthForm::Short                          ? name.substr(0, 3)
                                                                     : name;
        std::string text;
        for (size_t i = 0; i < 3; ++i) {
            if (i > 0)
                text += mark;
            text += form.order[i] == 'd' ? Digits(day, 2) : form.order[i] == 'M' ? monthText : year.text;
        }
        const bool twoDigitYear = year.text.size() == 2;
        MeantDate meant;
        if ((mark != form.mark && mark != ' ') || day == 0 || (!twoDigitYear && !form.fourDigitYears))
            meant.check = Check::NoDate;
        else if (twoDigitYear && form.fourDigitYears)
            meant.check = Check::ShortYear;
        else if (day > DaysIn(year.value, month))
            meant.check = Check::NoSuchDay;
        else if (run && month == 2 && day == 29)
            meant.check = Check::NotInRunCalendar;
        else if (QDate(year.value, month, day) < first || QDate(year.value, month, day) > last)
            meant.check = Check::OutOfRange;
        else
            meant.date = QDate(year.value, month, day);
        ++texts;
        const QString typed = QString::fromStdString(text);
        QDate read;
        const Check got = field.Check(typed, read);
        if (!(got == meant.check && (got != Check::Taken || read == meant.date)) && ++failures <= 20)
            ADD_FAILURE() << form.format << (run ? " (run)" : "") << ": \"" << text << "\" gives " << int(got)
                          << " " << read.toString(Qt::ISODate).toStdString() << ", meant " << int(meant.check)
                          << " " << meant.date.toString(Qt::ISODate).toStdString();
        // The reader the forms use for texts they wrote themselves agrees.
        if (run)
            return;
        const QDate parsed = TypedDateEdit::ParseDate(typed, QString::fromLatin1(form.format), first.year());
        const bool named = meant.check == Check::Taken || meant.check == Check::OutOfRange;
        if (named != parsed.isValid() && ++failures <= 20)
            ADD_FAILURE() << form.format << ": ParseDate(\"" << text << "\") gives "
                          << parsed.toString(Qt::ISODate).toStdString();
    };
    for (const DateForm& form : forms)
        for (const bool run : { false, true }) {
            // The run's calendar only where a field has it: the graph settings' and Plintor's.
            if (run && form.format == std::string("M/d/yyyy"))
                continue;
            TypedDateEdit field;
            field.SetDisplayFormat(QString::fromLatin1(form.format));
            field.SetDateRange(first, last);
            field.SetRunCalendar(run);
            for (const char mark : { form.mark, ' ', '-' })
                for (const MonthForm monthForm : { MonthForm::Number, MonthForm::Short, MonthForm::Whole }) {
                    // Blanks and another field's mark: with the month's number (and blanks with its three
                    // letters) is enough.
                    if ((mark == '-' && monthForm != MonthForm::Number)
                        || (mark == ' ' && mark != form.mark && monthForm == MonthForm::Whole))
                        continue;
                    // The run's calendar differs from the plain one in February only: it and the months
                    // beside it.
                    for (int month = 1; month <= (run ? 3 : 12); ++month)
                        for (const Year& year : years)
                            for (int day = 0; day <= 32; ++day)
                                check(field, form, run, mark, month, monthForm, year, day);
                }
        }
    EXPECT_GT(texts, 40000);
    EXPECT_EQ(failures, 0);
}

// The messages of the two new refusals say their reason; a plain calendar date field keeps 29 February.
TEST(TypedDateReader, RefusalsSayTheirReason)
{
    TypedDateEdit field;
    field.SetDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    field.SetFieldName(QStringLiteral("End"));
    field.LineEdit()->setText(QStringLiteral("29.02.2024"));
    EXPECT_EQ(field.Commit(false), TypedDateEdit::TextCheck::Taken);
    EXPECT_EQ(field.Date(), QDate(2024, 2, 29));
    field.SetDate(QDate(2024, 1, 1));
    field.SetRunCalendar(true);
    field.LineEdit()->setText(QStringLiteral("29.02.2024"));
    EXPECT_EQ(field.Commit(false), TypedDateEdit::TextCheck::NotInRunCalendar);
    EXPECT_EQ(field.Date(), QDate(2024, 1, 1));
    EXPECT_EQ(field.RefusalText(TypedDateEdit::TextCheck::NotInRunCalendar).toStdString(),
        "End: \"29.02.2024\" is not a date of the run: its calendar has years of 365 days, without 29 "
        "February "
        "(the dates allowed: 14.09.1752 .. 31.12.9999).");
    // A date set from outside the typing (a file written before) shows the day the run counts it as.
    field.SetDate(QDate(2024, 2, 29));
    EXPECT_EQ(field.Date(), QDate(2024, 3, 1));

    field.LineEdit()->setText(QStringLiteral("20.07.23"));
    EXPECT_EQ(field.Commit(false), TypedDateEdit::TextCheck::ShortYear);
    EXPECT_EQ(field.RefusalText(TypedDateEdit::TextCheck::ShortYear).toStdString(),
        "End: \"20.07.23\" is not a date in the form dd.mm.yyyy: the year needs four digits (the dates "
        "allowed: 14.09.1752 .. 31.12.9999).");
}

// ---- the forms of every locale --------------------------------------------------------------------------

// A field reads the text it shows. For the short time form of every locale Qt knows, as the period table's
// Hour cell shows it under that locale (its digits, its words for the half of the day and the words of its
// form: "14 h 30" of fr_CA, "14:30 ч." of bg_BG, "Kl. 14.30" of nds_DE): the shown text of each time, typed
// key by key into an entry of that field and read whole, gives that time. Left out, each with its reason
// printed: the forms whose digits lie outside Unicode's basic plane (Chakma, Adlam), which a key does not
// deliver as one character, and the one whose word and word for the morning begin alike.
TEST(LocaleForms, EveryShortTimeFormReadsTheTextItShows)
{
    const std::map<std::string, std::string> leftOut = { { "dz_BT",
        "the form's word \"སྐར་མ་\" and the morning's \"སྔ་ཆ་\" begin with the same letter, which the keys "
        "typed one by one cannot tell apart" } };
    const QTime times[] = { QTime(0, 0), QTime(0, 15), QTime(9, 5), QTime(12, 0), QTime(12, 45),
        QTime(14, 30), QTime(23, 59, 58) };
    int forms = 0;
    int failures = 0;
    QSet<QString> seen;
    for (const QLocale& locale :
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString format = locale.timeFormat(QLocale::ShortFormat);
        const QString key = format + QLatin1Char('|') + locale.amText() + QLatin1Char('|') + locale.pmText()
            + QLatin1Char('|') + locale.toString(7);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const std::string name = locale.name().toStdString();
        if (leftOut.count(name) != 0) {
            std::cout << "left out: " << name << ": " << leftOut.at(name) << '\n';
            continue;
        }
        const QString sample = locale.toString(QTime(14, 30), format);
        if (std::any_of(sample.cbegin(), sample.cend(), [](QChar c) { return c.isSurrogate(); })) {
            std::cout << "left out: " << name << " (\"" << sample.toStdString()
                      << "\"): characters outside the basic plane, which no key types as one character\n";
            continue;
        }
        ++forms;
        const bool seconds = format.contains(QLatin1Char('s'));
        const DayHalves halves = DayHalves::Of(format, locale);
        const FormWords words = FormWords::Of(format);
        for (QTime time : times) {
            if (!seconds)
                time = QTime(time.hour(), time.minute());
            const QString shown = locale.toString(time, format);
            TypedTimeEntry entry(seconds, halves, words);
            QString refused;
            for (const QChar c : shown)
                if (!entry.Add(c))
                    refused += c;
            const TypedTimeEntry::Result typed = entry.Taken();
            const TypedTimeEntry::Result read = TypedTimeEntry::Read(shown, seconds, halves, words);
            if ((typed.time != time || read.time != time || !refused.isEmpty()) && ++failures <= 20)
                ADD_FAILURE() << locale.name().toStdString() << " \"" << format.toStdString() << "\": \""
                              << shown.toStdString() << "\" typed gives "
                              << typed.time.toString(Qt::ISODate).toStdString() << " (keys refused: \""
                              << refused.toStdString() << "\"), read whole "
                              << read.time.toString(Qt::ISODate).toStdString() << ", meant "
                              << time.toString(Qt::ISODate).toStdString();
        }
    }
    EXPECT_GT(forms, 20);
    EXPECT_EQ(failures, 0);
}

// The same for the short date form of every locale, with four-digit years, as the period table's Date cell
// and the sine curves' Day of Maximum show it ("2023. 07. 20." of hu_HU, "20.07.2023 г." of bg_BG, the marks
// of writing direction around the "/" of Arabic): the field takes the text it shows for each date, and the
// day of a run's calendar it names.
TEST(LocaleForms, EveryShortDateFormReadsTheTextItShows)
{
    const QDate dates[] = { QDate(2023, 7, 20), QDate(2024, 2, 28), QDate(1999, 12, 31), QDate(2000, 1, 1),
        QDate(4999, 11, 9) };
    int forms = 0;
    int failures = 0;
    QSet<QString> seen;
    for (const QLocale& locale :
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString format = TypedDateEdit::WithFourDigitYears(locale.dateFormat(QLocale::ShortFormat));
        if (seen.contains(format))
            continue;
        seen.insert(format);
        ++forms;
        TypedDateEdit field;
        field.SetDisplayFormat(format);
        field.SetDateRange(QDate(1900, 1, 1), QDate(5000, 12, 31));
        field.SetRunCalendar(true);
        for (const QDate& date : dates) {
            const QString shown = TypedDateEdit::DateText(date, format);
            QDate read;
            const TypedDateEdit::TextCheck check = field.Check(shown, read);
            if ((check != TypedDateEdit::TextCheck::Taken || read != date) && ++failures <= 20)
                ADD_FAILURE() << locale.name().toStdString() << " \"" << format.toStdString() << "\": \""
                              << shown.toStdString() << "\" gives " << int(check) << " "
                              << read.toString(Qt::ISODate).toStdString();
        }
    }
    EXPECT_GT(forms, 20);
    EXPECT_EQ(failures, 0);
}

} // namespace
