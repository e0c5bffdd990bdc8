// SPDX-License-Identifier: MIT
// The time field of the programs: a time typed into it is taken whole, wherever the editing started.
#include "ClickTypedTimeEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsTimeSeparator(QChar c)
{
    return c == QLatin1Char(':') || c == QLatin1Char('.');
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TypedTimeEntry
// ---------------------------------------------------------------------------------------------------------

TypedTimeEntry::TypedTimeEntry(bool seconds)
    : m_seconds(seconds)
{
}

int TypedTimeEntry::Maximum(int section) const
{
    return section == 0 ? 23 : section == 1 ? 59 : (m_seconds ? 59 : 0);
}

bool TypedTimeEntry::Add(QChar c)
{
    if (c.isSpace())
        return true; // "08 30" reads as "0830"
    QString candidate;
    if (IsAsciiDigit(c)) {
        candidate = m_text + c;
        // Two digits of a part typed after a separator: the next digit begins the next part.
        if (!Read(candidate).possible && m_text.contains(QLatin1Char(':'))
            && m_text.size() - m_text.lastIndexOf(QLatin1Char(':')) == 3)
            candidate = m_text + QLatin1Char(':') + c;
    } else if (IsTimeSeparator(c)) {
        candidate = m_text + QLatin1Char(':');
    } else {
        return false;
    }
    if (!Read(candidate).possible)
        return false;
    m_text = candidate;
    return true;
}

bool TypedTimeEntry::RemoveLast()
{
    if (m_text.isEmpty())
        return false;
    m_text.chop(1);
    return true;
}

QTime TypedTimeEntry::Time() const
{
    if (m_text.isEmpty())
        return {};
    const Reading r = Read(m_text);
    return r.possible ? QTime(r.parts[0], r.parts[1], r.parts[2]) : QTime();
}

int TypedTimeEntry::NextSection() const
{
    return Read(m_text).next;
}

TypedTimeEntry::Reading TypedTimeEntry::Read(const QString& text) const
{
    if (text.isEmpty()) {
        Reading empty;
        empty.possible = true;
        return empty;
    }
    return text.contains(QLatin1Char(':')) ? ReadSeparated(text) : ReadDigits(text);
}

// "8:30", "08:30:00", "8:": parts of one or two digits, apart by separators.
TypedTimeEntry::Reading TypedTimeEntry::ReadSeparated(const QString& text) const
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
TypedTimeEntry::Reading TypedTimeEntry::ReadDigits(const QString& digits) const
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
            EndEntry();
    });
}

bool ClickTypedTimeEdit::ShowsSeconds() const
{
    return displayFormat().contains(QLatin1Char('s'));
}

void ClickTypedTimeEdit::focusInEvent(QFocusEvent* event)
{
    EndEntry();
    QTimeEdit::focusInEvent(event);
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void ClickTypedTimeEdit::focusOutEvent(QFocusEvent* event)
{
    EndEntry();
    m_selectOnClick = false;
    QTimeEdit::focusOutEvent(event);
}

void ClickTypedTimeEdit::SelectFirstSection()
{
    EndEntry();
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
    EndEntry();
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

void ClickTypedTimeEdit::EndEntry()
{
    m_typing = false;
    m_entry = TypedTimeEntry(ShowsSeconds());
}

void ClickTypedTimeEdit::Refuse()
{
    QApplication::beep();
}

bool ClickTypedTimeEdit::Type(QChar c)
{
    if (!m_typing) {
        m_entry = TypedTimeEntry(ShowsSeconds());
        m_beforeEntry = time();
    }
    if (!m_entry.Add(c)) {
        Refuse();
        return false;
    }
    m_typing = true;
    ShowEntry();
    return true;
}

void ClickTypedTimeEdit::ShowEntry()
{
    const QTime typed = m_entry.IsEmpty() ? m_beforeEntry : m_entry.Time();
    m_showingEntry = true;
    if (typed.isValid() && typed != time())
        setTime(typed);
    const int sections = sectionCount();
    const int next = std::clamp(m_entry.NextSection(), 0, std::max(0, sections - 1));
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
        // A pasted time is an entry of its own, refused whole when a character of it cannot be typed.
        const QString text = QApplication::clipboard()->text().trimmed();
        const QTime before = time();
        EndEntry();
        bool taken = !text.isEmpty();
        for (const QChar c : text)
            if (taken)
                taken = Type(c);
        if (!taken) {
            EndEntry();
            setTime(before);
        }
        EndEntry();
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
        if (m_typing && m_entry.RemoveLast()) {
            ShowEntry();
            if (m_entry.IsEmpty())
                EndEntry();
        } else {
            Refuse();
        }
        event->accept();
        return;
    case Qt::Key_Delete:
        Refuse();
        event->accept();
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        QTimeEdit::keyPressEvent(event);
        return;
    default:
        EndEntry();
        QTimeEdit::keyPressEvent(event);
        return;
    }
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
            EndEntry();
            break;
        case QEvent::MouseButtonDblClick:
            // The whole time, as a double click selects a whole word.
            EndEntry();
            m_selectOnClick = false;
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                lineEdit()->selectAll();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_selectOnClick)
                ClickDone();
            break;
        default:
            break;
        }
    }
    return QTimeEdit::eventFilter(watched, event);
}
