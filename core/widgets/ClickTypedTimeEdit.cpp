// SPDX-License-Identifier: MIT
// A time field that takes a time typed after a click into it, after Ctrl+A or after Home.
#include "ClickTypedTimeEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>

ClickTypedTimeEdit::ClickTypedTimeEdit(QWidget* parent)
    : QTimeEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

void ClickTypedTimeEdit::focusInEvent(QFocusEvent* event)
{
    QTimeEdit::focusInEvent(event);
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void ClickTypedTimeEdit::focusOutEvent(QFocusEvent* event)
{
    m_selectOnClick = false;
    QTimeEdit::focusOutEvent(event);
}

void ClickTypedTimeEdit::SelectFirstSection()
{
    setCurrentSectionIndex(0);
    setSelectedSection(sectionAt(0));
}

void ClickTypedTimeEdit::ClickDone()
{
    m_selectOnClick = false;
    if (!lineEdit()->hasSelectedText())
        SelectFirstSection();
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

void ClickTypedTimeEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit* text = lineEdit();
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.front().isDigit();
    const bool separator = typed.size() == 1 && typed.front().isPrint() && !typed.front().isLetterOrNumber();
    if (separator && m_movedOn) {
        // The section before was full and the field moved on by itself: the separator typed after it stands
        // for that move (the field would move on once more, and "08:30:00" would put the 30 into the
        // seconds).
        m_movedOn = false;
        event->accept();
        return;
    }
    if (digit) {
        const bool wholeText = text->hasSelectedText() && text->selectedText() == text->text();
        const bool atStart = !text->hasSelectedText() && text->cursorPosition() == 0;
        if (wholeText || atStart)
            SelectFirstSection();
    }
    const int section = currentSectionIndex();
    QTimeEdit::keyPressEvent(event);
    m_movedOn = digit && currentSectionIndex() > section;
}

bool ClickTypedTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_selectOnClick)
        ClickDone();
    return QTimeEdit::eventFilter(watched, event);
}
