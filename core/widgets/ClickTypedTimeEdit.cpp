// SPDX-License-Identifier: MIT
// The time field of the programs: a time typed into it is taken whole, wherever the editing started.
#include "ClickTypedTimeEdit.h"

#include "KeyKinds.h"
#include "MessageHost.h"
#include "TextTranslation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A digit of any script as the ASCII digit of its value ("٣" as "3"); any other character as it is.
QChar AsciiDigitOf(QChar c)
{
    if (!IsAsciiDigit(c) && c.isDigit() && c.digitValue() >= 0 && c.digitValue() <= 9)
        return QChar(u'0' + c.digitValue());
    return c;
}

// The letters of Qt's format notation that stand for a part of a date or time.
bool IsFormatField(QChar c)
{
    return QStringView(u"hHmszaApPtdMy").contains(c);
}

bool IsTimeSeparator(QChar c)
{
    return c == QLatin1Char(':') || c == QLatin1Char('.');
}

// A word for the half of the day as it is compared: without dots and blanks, in lower case.
QString BareWord(const QString& word)
{
    QString bare;
    for (const QChar c : word)
        if (c != QLatin1Char('.') && !c.isSpace())
            bare += c.toLower();
    return bare;
}

// A field's format as its messages name it: the letters of hours, minutes and seconds in lower case
// ("hh:mm"), the word for the half of the day as the field writes them ("h:mm AM/PM").
QString FormForUsers(const QString& format, const DayHalves& halves)
{
    QString form;
    bool quoted = false;
    bool wordWritten = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted
            && (c == QLatin1Char('a') || c == QLatin1Char('A') || c == QLatin1Char('p')
                || c == QLatin1Char('P'))) {
            if (!wordWritten) {
                const bool lower = c == QLatin1Char('a') || c == QLatin1Char('p');
                form += halves.TwelveHour() ? halves.am + QLatin1Char('/') + halves.pm
                                            : (lower ? QStringLiteral("am/pm") : QStringLiteral("AM/PM"));
            }
            wordWritten = true;
            continue;
        }
        form += quoted ? c : c.toLower();
    }
    return form;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// DayHalves
// ---------------------------------------------------------------------------------------------------------

DayHalves DayHalves::Of(const QString& format, const QLocale& locale)
{
    DayHalves halves;
    bool quoted = false;
    bool fieldSeen = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || !c.isLetter())
            continue;
        if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            const bool lower = c == QLatin1Char('a');
            halves.am = lower ? locale.amText().toLower() : locale.amText();
            halves.pm = lower ? locale.pmText().toLower() : locale.pmText();
            if (halves.am.isEmpty() || halves.pm.isEmpty()) {
                halves.am = lower ? QStringLiteral("am") : QStringLiteral("AM");
                halves.pm = lower ? QStringLiteral("pm") : QStringLiteral("PM");
            }
            halves.leading = !fieldSeen;
            return halves;
        }
        fieldSeen = true;
    }
    return halves;
}

int DayHalves::Half(const QString& word) const
{
    const QString bare = BareWord(word);
    if (bare.isEmpty())
        return -1;
    if (bare == BareWord(am) || bare == QLatin1String("am") || bare == QLatin1String("a"))
        return 0;
    if (bare == BareWord(pm) || bare == QLatin1String("pm") || bare == QLatin1String("p"))
        return 1;
    return -1;
}

int DayHalves::HalfBegun(const QString& word) const
{
    const QString bare = BareWord(word);
    if (bare.isEmpty())
        return -1;
    for (int half = 0; half < 2; ++half) {
        const QString own = BareWord(half == 0 ? am : pm);
        const QLatin1String latin(half == 0 ? "am" : "pm");
        if (own.startsWith(bare) || QString(latin).startsWith(bare))
            return half;
    }
    return -1;
}

bool DayHalves::Writes(QChar c) const
{
    if (c.isSpace() || c.isDigit() || c == QLatin1Char(':') || c == QLatin1Char('.') || !TwelveHour())
        return false;
    return am.contains(c, Qt::CaseInsensitive) || pm.contains(c, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------------------
// FormWords
// ---------------------------------------------------------------------------------------------------------

FormWords FormWords::Of(const QString& format, bool marks)
{
    FormWords form;
    QString word;
    const auto end = [&] {
        if (!word.isEmpty() && !form.words.contains(word))
            form.words << word;
        word.clear();
    };
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        const bool character = marks ? IsFormCharacter(c) : IsWordCharacter(c);
        if (character && (quoted || !IsFormatField(c)))
            word += c.toLower();
        else
            end();
    }
    end();
    return form;
}

bool FormWords::IsWord(const QString& letters) const
{
    return !letters.isEmpty() && words.contains(letters.toLower());
}

bool FormWords::BeginsWord(const QString& letters) const
{
    const QString lower = letters.toLower();
    return !lower.isEmpty()
        && std::any_of(words.cbegin(), words.cend(), [&](const QString& w) { return w.startsWith(lower); });
}

// ---------------------------------------------------------------------------------------------------------
// TypedTimeEntry
// ---------------------------------------------------------------------------------------------------------

TypedTimeEntry::TypedTimeEntry(bool seconds, DayHalves halves, FormWords words)
    : m_seconds(seconds)
    , m_halves(std::move(halves))
    , m_words(std::move(words))
{
}

TypedTimeEntry::Result TypedTimeEntry::Taken() const
{
    // Letters that began a word of the form and were left unfinished name no time.
    if (m_state.brokenWord || (!m_state.formWord.isEmpty() && !m_words.IsWord(m_state.formWord))) {
        Result broken;
        broken.fault = TimeFault::Form;
        return broken;
    }
    return Read(Text(), m_seconds, m_halves);
}

int TypedTimeEntry::Maximum(int section) const
{
    return section == 0 ? 23 : section == 1 ? 59 : (m_seconds ? 59 : 0);
}

QString TypedTimeEntry::Text() const
{
    if (m_state.word.isEmpty())
        return m_state.text;
    return m_state.wordFirst ? m_state.word + QLatin1Char(' ') + m_state.text
                             : m_state.text + QLatin1Char(' ') + m_state.word;
}

bool TypedTimeEntry::Add(QChar typed)
{
    const QChar c = AsciiDigitOf(typed);
    if (m_words.IsEmpty())
        return AddToClock(c);
    // A letter of a word of the form, or the dot that closes a whole one: the word stands for a separator
    // where it follows a digit.
    const bool letter = FormWords::IsFormCharacter(c) && m_words.BeginsWord(m_state.formWord + c);
    const bool closingDot = c == QLatin1Char('.') && m_words.IsWord(m_state.formWord);
    if (letter || closingDot) {
        m_before.append(m_state);
        m_state.typed += c;
        if (letter) {
            if (m_state.formWord.isEmpty() && !m_state.text.isEmpty() && IsAsciiDigit(m_state.text.back()))
                m_state.text += QLatin1Char(' ');
            m_state.formWord += c;
        }
        return true;
    }
    if (m_state.formWord.isEmpty())
        return AddToClock(c);
    // Any other character ends the word; Backspace then gives back the entry within the word.
    const State inWord = m_state;
    const qsizetype before = m_before.size();
    m_state.brokenWord = m_state.brokenWord || !m_words.IsWord(m_state.formWord);
    m_state.formWord.clear();
    if (!AddToClock(c)) {
        m_state = inWord;
        return false;
    }
    if (m_before.size() > before)
        m_before[before] = inWord;
    return true;
}

bool TypedTimeEntry::AddToClock(QChar c)
{
    // Far more than any time: whatever is typed beyond is no time either.
    constexpr qsizetype MaxLength = 64; // with the words of a form and of the half of the day
    if (m_state.typed.size() >= MaxLength)
        return false;
    const bool digit = IsAsciiDigit(c);
    QString& text = m_state.text;
    // The word for the half of the day, in a 12-hour field: letters, and dots once it has begun, before the
    // first digit or after the time. The letters are judged when the entry ends.
    const bool wordAfter = !m_state.word.isEmpty() && !m_state.wordFirst;
    const bool wordOpen = !m_state.word.isEmpty() && (wordAfter || text.isEmpty());
    if (m_halves.TwelveHour()
        && (FormWords::IsWordCharacter(c) || m_halves.Writes(c) || (c == QLatin1Char('.') && wordOpen))) {
        if (!m_state.word.isEmpty() && !wordOpen)
            return false; // a second word after the time
        m_before.append(m_state);
        m_state.typed += c;
        if (m_state.word.isEmpty())
            m_state.wordFirst = text.isEmpty();
        if (!m_state.wordFirst && text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        m_state.word += c;
        return true;
    }
    if (!digit && !IsTimeSeparator(c) && !c.isSpace())
        return false;
    if (wordAfter) {
        // Nothing but blanks follows the word.
        if (!c.isSpace())
            return false;
        m_before.append(m_state);
        m_state.typed += c;
        return true;
    }
    m_before.append(m_state);
    m_state.typed += c;
    if (c.isSpace()) {
        // A blank after a digit separates the parts ("8 30"); blanks before the first digit or beside a
        // separator are passed over.
        if (!text.isEmpty() && IsAsciiDigit(text.back()))
            text += QLatin1Char(' ');
        return true;
    }
    if (!digit) {
        if (text.endsWith(QLatin1Char(' ')))
            text.chop(1); // "8 :30" has one separator
        text += QLatin1Char(':');
        return true;
    }
    // Two digits of a part typed after a separator: the next digit begins the next part, while there is one.
    qsizetype lastSeparator = -1;
    int parts = 1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!IsAsciiDigit(text[i])) {
            lastSeparator = i;
            ++parts;
        }
    if (lastSeparator >= 0 && text.size() - lastSeparator == 3 && parts < 3)
        text += QLatin1Char(':');
    text += c;
    return true;
}

bool TypedTimeEntry::RemoveLast()
{
    if (m_before.isEmpty())
        return false;
    m_state = m_before.back();
    m_before.removeLast();
    return true;
}

QTime TypedTimeEntry::Time() const
{
    if (m_state.text.isEmpty())
        return {};
    const Result whole = Read(Text(), m_seconds, m_halves);
    if (whole.fault == TimeFault::None)
        return whole.time;
    const Reading r = Prefix(m_state.text);
    if (!r.possible)
        return {};
    int hours = r.parts[0];
    // The half of the day the word is on the way to, where the hours can stand beside it.
    const int half = m_halves.HalfBegun(m_state.word);
    if (half >= 0 && hours >= 1 && hours <= 12)
        hours = hours % 12 + (half == 1 ? 12 : 0);
    return QTime(hours, r.parts[1], r.parts[2]);
}

int TypedTimeEntry::NextSection() const
{
    if (!m_state.word.isEmpty() && !m_state.wordFirst)
        return 3;
    const Reading r = Prefix(m_state.text);
    return r.possible ? r.next : 3;
}

TypedTimeEntry::Result TypedTimeEntry::Read(
    const QString& typed, bool seconds, const DayHalves& halves, const FormWords& words)
{
    // The digits of every script as ASCII digits; each whole word of the form, with the dots after it, as a
    // blank.
    QString text;
    for (qsizetype i = 0; i < typed.size();) {
        qsizetype end = i;
        while (end < typed.size() && FormWords::IsFormCharacter(typed[end]) && !typed[end].isDigit())
            ++end;
        if (end > i && words.IsWord(typed.mid(i, end - i))) {
            while (end < typed.size() && typed[end] == QLatin1Char('.'))
                ++end;
            text += QLatin1Char(' ');
        } else if (end > i) {
            text += typed.mid(i, end - i);
        } else {
            text += AsciiDigitOf(typed[i]);
            ++end;
        }
        i = end;
    }
    if (!halves.TwelveHour())
        return ReadClock(text, seconds);
    // The word for the half of the day: a run of letters, the word's own marks, dots and blanks (a word of
    // two: "DA MANHÃ") that begins with a letter, at the end of the text or at its start.
    const QString trimmed = text.trimmed();
    const auto letter = [&halves](QChar c) { return FormWords::IsWordCharacter(c) || halves.Writes(c); };
    const auto wordChar = [&](QChar c) { return letter(c) || c == QLatin1Char('.') || c.isSpace(); };
    qsizetype begin = trimmed.size();
    while (begin > 0 && wordChar(trimmed[begin - 1]))
        --begin;
    while (begin < trimmed.size() && !letter(trimmed[begin]))
        ++begin; // dots and blanks before the first letter close the time ("8.")
    QString word = trimmed.mid(begin);
    QString clock = trimmed.left(begin);
    if (word.isEmpty()) {
        qsizetype end = 0;
        while (end < trimmed.size() && wordChar(trimmed[end]))
            ++end;
        word = trimmed.left(end);
        clock = trimmed.mid(end);
    }
    if (word.isEmpty())
        return ReadClock(trimmed, seconds);
    Result result;
    const int half = halves.Half(word);
    if (half < 0 || clock.trimmed().isEmpty()) {
        result.fault = TimeFault::Form;
        return result;
    }
    result = ReadClock(clock, seconds);
    if (result.fault == TimeFault::Hours
        || (result.fault == TimeFault::None && (result.time.hour() < 1 || result.time.hour() > 12))) {
        result.fault = TimeFault::HalfDayHours;
        result.time = QTime();
        return result;
    }
    if (result.fault != TimeFault::None)
        return result;
    // 12 AM is midnight, 12 PM noon.
    const int hours = result.time.hour() % 12 + (half == 1 ? 12 : 0);
    result.time = QTime(hours, result.time.minute(), result.time.second());
    return result;
}

TypedTimeEntry::Result TypedTimeEntry::ReadClock(const QString& text, bool seconds)
{
    Result result;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return result;
    // The digits' groups, and the separators between them: a run of blanks, or one ":" or "." with blanks
    // beside it, is one separator.
    QStringList groups;
    bool separated = false;
    QString group;
    int marks = 0; // ":" and "." in the present run of separators
    bool inRun = false;
    for (const QChar c : trimmed) {
        if (IsAsciiDigit(c)) {
            if (inRun) {
                if (groups.isEmpty() || marks > 1) {
                    result.fault = TimeFault::Form;
                    return result;
                }
                inRun = false;
                marks = 0;
            }
            group += c;
            continue;
        }
        if (!IsTimeSeparator(c) && !c.isSpace()) {
            result.fault = TimeFault::Form;
            return result;
        }
        if (!inRun) {
            if (!group.isEmpty())
                groups << group;
            group.clear();
            inRun = true;
            separated = true;
        }
        if (!c.isSpace())
            ++marks;
    }
    if (inRun) {
        // A single mark may close the text after the hours or the minutes ("12:"): the part to come is 0.
        if (groups.isEmpty() || marks > 1 || groups.size() > 2) {
            result.fault = TimeFault::Form;
            return result;
        }
    } else {
        groups << group;
    }

    int parts[3] = { 0, 0, 0 };
    if (!separated) {
        // Digits alone, read by their number: h, hh, hmm, hhmm, hmmss, hhmmss.
        const QString& digits = groups.front();
        const qsizetype n = digits.size();
        if (n > 6) {
            result.fault = TimeFault::Digits;
            return result;
        }
        const qsizetype hours = n % 2 == 1 ? 1 : 2;
        parts[0] = digits.left(hours).toInt();
        if (n > 2)
            parts[1] = digits.mid(hours, 2).toInt();
        if (n > 4)
            parts[2] = digits.mid(hours + 2, 2).toInt();
    } else {
        if (groups.size() > 3) {
            result.fault = TimeFault::Form;
            return result;
        }
        for (qsizetype i = 0; i < groups.size(); ++i) {
            if (groups[i].size() > 2) {
                result.fault = TimeFault::Digits;
                return result;
            }
            parts[i] = groups[i].toInt();
        }
    }
    if (parts[0] > 23)
        result.fault = TimeFault::Hours;
    else if (parts[1] > 59)
        result.fault = TimeFault::Minutes;
    else if (parts[2] > 59)
        result.fault = TimeFault::Seconds;
    else if (!seconds && parts[2] != 0)
        result.fault = TimeFault::SecondsNotShown;
    else {
        result.fault = TimeFault::None;
        result.time = QTime(parts[0], parts[1], parts[2]);
    }
    return result;
}

TypedTimeEntry::Reading TypedTimeEntry::Prefix(const QString& typed) const
{
    QString text = typed;
    text.replace(QLatin1Char(' '), QLatin1Char(':'));
    if (text.isEmpty()) {
        Reading empty;
        empty.possible = true;
        return empty;
    }
    return text.contains(QLatin1Char(':')) ? PrefixSeparated(text) : PrefixDigits(text);
}

// "8:30", "08:30:00", "8:": parts of one or two digits, apart by separators.
TypedTimeEntry::Reading TypedTimeEntry::PrefixSeparated(const QString& text) const
{
    Reading r;
    const QStringList groups = text.split(QLatin1Char(':'));
    const int count = int(groups.size());
    if (count > 3)
        return r;
    for (int i = 0; i < count; ++i) {
        const QString& group = groups[i];
        const bool last = i == count - 1;
        if (group.isEmpty()) {
            // Only the part after the last separator may be still to come.
            if (!last || i == 0)
                return r;
            continue;
        }
        if (group.size() > 2)
            return r;
        const int value = group.toInt();
        if (value > Maximum(i))
            return r;
        r.parts[i] = value;
    }
    const QString& lastGroup = groups.back();
    r.next = lastGroup.size() == 2 ? count : count - 1;
    r.possible = true;
    return r;
}

// "0830", "830", "083000": the parts by their widths. Of the readings of a given number of digits, the one
// whose digits make a whole time wins ("123" is 1:23, "1230" 12:30); while none does, the digits are the
// start of a longer one ("083" on the way to "0830" shows 08:03).
TypedTimeEntry::Reading TypedTimeEntry::PrefixDigits(const QString& digits) const
{
    // Widths of hours, minutes and seconds, by the number of digits they take in all.
    static constexpr int Patterns[6][3]
        = { { 1, 0, 0 }, { 2, 0, 0 }, { 1, 2, 0 }, { 2, 2, 0 }, { 1, 2, 2 }, { 2, 2, 2 } };
    const int n = int(digits.size());
    Reading start;
    for (const auto& pattern : Patterns) {
        const int width = pattern[0] + pattern[1] + pattern[2];
        if (width < n)
            continue;
        Reading r;
        r.possible = true;
        int position = 0;
        bool partial = false;
        for (int section = 0; section < 3 && pattern[section] > 0 && position < n; ++section) {
            const int take = std::min(pattern[section], n - position);
            const int value = digits.mid(position, take).toInt();
            if (take == pattern[section] ? value > Maximum(section) : value * 10 > Maximum(section)) {
                r.possible = false;
                break;
            }
            partial = take < pattern[section];
            r.parts[section] = value;
            position += take;
            r.next = partial ? section : section + 1;
        }
        if (!r.possible)
            continue;
        if (width == n && !partial)
            return r;
        if (!start.possible)
            start = r;
    }
    return start;
}

// ---------------------------------------------------------------------------------------------------------
// ClickTypedTimeEdit
// ---------------------------------------------------------------------------------------------------------

ClickTypedTimeEdit::ClickTypedTimeEdit(QWidget* parent)
    : QTimeEdit(parent)
{
    lineEdit()->installEventFilter(this);
    // A time set from outside the entry (the owner, a step of the arrows) ends it.
    connect(this, &QDateTimeEdit::timeChanged, this, [this] {
        if (!m_showingEntry)
            DropEntry();
    });
}

bool ClickTypedTimeEdit::ShowsSeconds() const
{
    return displayFormat().contains(QLatin1Char('s'));
}

DayHalves ClickTypedTimeEdit::Halves() const
{
    return DayHalves::Of(displayFormat(), locale());
}

void ClickTypedTimeEdit::SetFieldName(const QString& name)
{
    m_fieldName = name.trimmed();
    if (m_fieldName.endsWith(QLatin1Char(':')))
        m_fieldName.chop(1);
}

QString ClickTypedTimeEdit::RefusalText(
    const QString& typed, TimeFault fault, const QString& format, const DayHalves& halves)
{
    const QString text = typed.trimmed();
    const QString form = FormForUsers(format, halves);
    switch (fault) {
    case TimeFault::HalfDayHours:
        return TranslateFormat(
            QStringLiteral(
                "\"%s\" is not a time of day: beside %s or %s the hours run from 1 to 12 (the form %s)."),
            text, halves.TwelveHour() ? halves.am : QStringLiteral("AM"),
            halves.TwelveHour() ? halves.pm : QStringLiteral("PM"), form);
    case TimeFault::Hours:
        return TranslateFormat(
            QStringLiteral("\"%s\" is not a time of day: the hours run from 0 to 23 (the form %s)."), text,
            form);
    case TimeFault::Minutes:
        return TranslateFormat(
            QStringLiteral("\"%s\" is not a time of day: the minutes run from 0 to 59 (the form %s)."), text,
            form);
    case TimeFault::Seconds:
        return TranslateFormat(
            QStringLiteral("\"%s\" is not a time of day: the seconds run from 0 to 59 (the form %s)."), text,
            form);
    case TimeFault::Digits:
        return TranslateFormat(
            QStringLiteral("\"%s\" is not a time of day: it has more digits than a time (the form %s)."),
            text, form);
    case TimeFault::SecondsNotShown:
        return TranslateFormat(
            QStringLiteral("\"%s\" has seconds, which the field does not take (the form %s)."), text, form);
    case TimeFault::Empty:
    case TimeFault::Form:
    case TimeFault::None:
        break;
    }
    return TranslateFormat(QStringLiteral("\"%s\" is not a time in the form %s."), text, form);
}

QString ClickTypedTimeEdit::Message(const QString& typed, TimeFault fault) const
{
    const QString field = m_fieldName.isEmpty() ? QString() : m_fieldName + QStringLiteral(": ");
    return field + RefusalText(typed, fault, displayFormat(), Halves()) + QLatin1Char('\n')
        + TranslateText(m_cell ? QStringLiteral("The cell keeps its time.")
                               : QStringLiteral("The field keeps its time."));
}

void ClickTypedTimeEdit::Tell(const QString& text)
{
    m_telling = true;
    ShowMessageBox(this, text, window()->windowTitle(), MessageStyle::Ok | MessageStyle::IconError);
    m_telling = false;
}

void ClickTypedTimeEdit::TellLater()
{
    // Once the focus has settled where the user put it; the field may be gone by then (put away with its
    // table's cell), and then its window tells. A refusal told in between (TakeEntry) is not told again.
    QPointer<ClickTypedTimeEdit> self(this);
    QWidget* anchor = window();
    const QString caption = anchor->windowTitle();
    const QString text = m_untold;
    QTimer::singleShot(0, anchor, [self, anchor, caption, text] {
        if (self != nullptr) {
            if (self->m_untold != text)
                return;
            self->m_untold.clear();
            self->m_telling = true;
        }
        ShowMessageBox(anchor, text, caption, MessageStyle::Ok | MessageStyle::IconError);
        if (self != nullptr)
            self->m_telling = false;
    });
}

bool ClickTypedTimeEdit::TakeEntry(bool later)
{
    bool taken = true;
    if (m_typing) {
        TypedTimeEntry::Result read = m_entry.Taken();
        if (m_spoilers > 0) {
            read.fault = TimeFault::Form;
            read.time = QTime();
        }
        const QString typed = m_keys;
        DropEntry();
        m_showingEntry = true;
        if (read.fault == TimeFault::None) {
            if (read.time != time())
                setTime(read.time);
        } else {
            // The time from before the entry, shown and given to the owner again.
            if (m_beforeEntry.isValid() && m_beforeEntry != time())
                setTime(m_beforeEntry);
            m_untold = Message(typed, read.fault);
            taken = false;
        }
        m_showingEntry = false;
        if (!taken && later) {
            TellLater();
            return false;
        }
    }
    if (!later && !m_untold.isEmpty()) {
        const QString text = m_untold;
        m_untold.clear();
        Tell(text);
        if (hasFocus())
            SelectFirstSection();
        return false;
    }
    return taken;
}

void ClickTypedTimeEdit::focusInEvent(QFocusEvent* event)
{
    DropEntry();
    QTimeEdit::focusInEvent(event);
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void ClickTypedTimeEdit::focusOutEvent(QFocusEvent* event)
{
    // The message of a refused entry takes the focus for a moment only.
    if (!m_telling)
        TakeEntry(true);
    m_selectOnClick = false;
    QTimeEdit::focusOutEvent(event);
}

void ClickTypedTimeEdit::SelectFirstSection()
{
    DropEntry();
    setCurrentSectionIndex(0);
    setSelectedSection(sectionAt(0));
}

void ClickTypedTimeEdit::ClickDone()
{
    m_selectOnClick = false;
    if (!lineEdit()->hasSelectedText())
        SelectFirstSection();
}

void ClickTypedTimeEdit::mousePressEvent(QMouseEvent* event)
{
    TakeEntry(true);
    QTimeEdit::mousePressEvent(event);
}

// A release on the field itself, not on its text box: the press fell on the margin around the text box or
// on the arrows. On the arrows the click stepped the value, and the cursor stays where the step left it.
void ClickTypedTimeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QTimeEdit::mouseReleaseEvent(event);
    if (!m_selectOnClick || event->button() != Qt::LeftButton)
        return;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStyle::SubControl hit
        = style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, event->position().toPoint(), this);
    if (hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown) {
        m_selectOnClick = false;
        return;
    }
    ClickDone();
}

void ClickTypedTimeEdit::DropEntry()
{
    m_typing = false;
    m_entry = TypedTimeEntry(ShowsSeconds(), Halves(), Words());
    m_keys.clear();
    m_keyTaken.clear();
    m_spoilers = 0;
}

void ClickTypedTimeEdit::Refuse()
{
    QApplication::beep();
}

bool ClickTypedTimeEdit::Type(QChar c)
{
    if (!m_typing) {
        DropEntry();
        m_beforeEntry = time();
    }
    if (!m_entry.Add(c)) {
        if (!m_pasting)
            Refuse();
        // A letter where the field's form has no word for the half of the day, or a character of a paste
        // that no time is written with: the entry no longer names a time of the field's form. The text
        // shown stays as it was; the entry is refused whole when it ends.
        if (m_pasting || (FormWords::IsWordCharacter(c) && !Halves().TwelveHour())) {
            m_typing = true;
            m_keys += c;
            m_keyTaken.append(false);
            ++m_spoilers;
        }
        return false;
    }
    m_typing = true;
    m_keys += c;
    m_keyTaken.append(true);
    ShowEntry();
    return true;
}

void ClickTypedTimeEdit::ShowEntry()
{
    // Where no time can follow the keys any more, the field shows what it showed; the entry is refused when
    // it ends.
    const QTime typed = m_entry.IsEmpty() ? m_beforeEntry : m_entry.Time();
    m_showingEntry = true;
    if (typed.isValid() && typed != time())
        setTime(typed);
    const int sections = sectionCount();
    // A field that shows the half of the day first has its hours in the second section.
    const int first = Halves().leading ? 1 : 0;
    const int next = std::clamp(m_entry.NextSection() + first, 0, std::max(0, sections - 1));
    setCurrentSectionIndex(next);
    lineEdit()->deselect();
    m_showingEntry = false;
}

void ClickTypedTimeEdit::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const QString typed = event->text();
    if (modifiers == Qt::NoModifier && typed.size() == 1 && typed.front().isPrint()) {
        Type(typed.front());
        event->accept();
        return;
    }
    if (event == QKeySequence::Paste) {
        Paste(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (event == QKeySequence::Cut || event == QKeySequence::Undo || event == QKeySequence::Redo) {
        Refuse();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        // Takes back the last key of the entry; a time field cannot be emptied.
        if (m_typing && !m_keyTaken.isEmpty() && !m_keyTaken.back()) {
            // A refused letter taken back: the entry may name a time again.
            m_keyTaken.removeLast();
            m_keys.chop(1);
            --m_spoilers;
            if (m_keyTaken.isEmpty())
                DropEntry();
        } else if (m_typing && m_entry.RemoveLast()) {
            m_keyTaken.removeLast();
            m_keys.chop(1);
            ShowEntry();
            if (m_keyTaken.isEmpty())
                DropEntry();
        } else {
            Refuse();
        }
        event->accept();
        return;
    case Qt::Key_Delete:
        Refuse();
        event->accept();
        return;
    case Qt::Key_Escape:
        // The entry is dropped and the time from before it shown again; a dialog closes as before.
        if (m_typing) {
            DropEntry();
            if (m_beforeEntry.isValid() && m_beforeEntry != time())
                setTime(m_beforeEntry);
        }
        QTimeEdit::keyPressEvent(event);
        return;
    default:
        if (TypesNothing(event->key())) {
            QTimeEdit::keyPressEvent(event);
            return;
        }
        // Any other key ends the entry; a refused one keeps Enter from the dialog's default button and
        // the arrows from stepping the time given back.
        if (!TakeEntry()) {
            event->accept();
            return;
        }
        QTimeEdit::keyPressEvent(event);
        return;
    }
}

void ClickTypedTimeEdit::Paste(const QString& pasted)
{
    // A pasted time is an entry of its own, read whole; one with a character no time is written with is
    // refused whole.
    const QString text = pasted.trimmed();
    if (!TakeEntry())
        return;
    if (text.isEmpty()) {
        Refuse();
        return;
    }
    // Every character typed, the refused ones kept for the message; then the entry ends as at Enter.
    m_pasting = true;
    for (const QChar c : text)
        Type(c);
    m_pasting = false;
    TakeEntry();
    if (hasFocus())
        SelectFirstSection();
}

void ClickTypedTimeEdit::wheelEvent(QWheelEvent* event)
{
    // A turn during an entry steps the time the entry names, never the one it shows on the way ("240" of
    // "2400" shows 02:40); a refused entry is told and the wheel steps nothing, as the arrow keys do.
    if (m_typing && !TakeEntry()) {
        event->accept();
        return;
    }
    QTimeEdit::wheelEvent(event);
}

void ClickTypedTimeEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The text box's menu, its Paste read as the keys' Paste is, and the keys' other refusals kept: a time
    // field is neither cut, emptied nor undone into a text that names no time. The steps of the spin field
    // follow, as in every spin field's menu.
    if (!TakeEntry()) {
        event->accept();
        return;
    }
    QPointer<QMenu> menu = lineEdit()->createStandardContextMenu();
    if (menu == nullptr)
        return;
    QPointer<ClickTypedTimeEdit> self(this);
    // The text box's items by their texts (the shortcut after a tab left out), as the text box names them.
    auto is = [](const QAction* action, const char* text) {
        return action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr(text);
    };
    for (QAction* action : menu->actions()) {
        if (is(action, "&Paste")) {
            action->disconnect(lineEdit());
            connect(action, &QAction::triggered, this, [self] {
                if (self != nullptr)
                    self->Paste(QApplication::clipboard()->text());
            });
        } else if (is(action, "&Undo") || is(action, "&Redo") || is(action, "Cu&t") || is(action, "Delete")) {
            action->setEnabled(false);
        }
    }
    menu->addSeparator();
    const StepEnabled steps = stepEnabled();
    QAction* up = menu->addAction(QAbstractSpinBox::tr("&Step up"));
    up->setEnabled(steps.testFlag(StepUpEnabled));
    QAction* down = menu->addAction(QAbstractSpinBox::tr("Step &down"));
    down->setEnabled(steps.testFlag(StepDownEnabled));
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
        ? event->globalPos()
        : mapToGlobal(QPoint(width() / 2, height() / 2));
    const QAction* chosen = menu->exec(at);
    const int step = chosen == nullptr ? 0 : chosen == up ? 1 : chosen == down ? -1 : 0;
    delete menu.data();
    if (self != nullptr && step != 0)
        stepBy(step);
    event->accept();
}

bool ClickTypedTimeEdit::focusNextPrevChild(bool next)
{
    // Tab leaves the field, as it leaves every other field.
    return QWidget::focusNextPrevChild(next);
}

bool ClickTypedTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The middle button pastes when it is let go; its press leaves the cursor where it is.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
                return true;
            TakeEntry(true);
            break;
        case QEvent::MouseButtonDblClick:
            // The whole time, as a double click selects a whole word.
            TakeEntry(true);
            m_selectOnClick = false;
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                lineEdit()->selectAll();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
                // The X selection, read whole as a typed time, as the keys' Paste reads the clipboard; the
                // text box would insert it into the time shown.
                const QClipboard* clipboard = QApplication::clipboard();
                if (clipboard->supportsSelection() && !isReadOnly()) {
                    m_selectOnClick = false;
                    Paste(clipboard->text(QClipboard::Selection));
                }
                return true;
            }
            if (m_selectOnClick)
                ClickDone();
            break;
        default:
            break;
        }
    }
    return QTimeEdit::eventFilter(watched, event);
}
