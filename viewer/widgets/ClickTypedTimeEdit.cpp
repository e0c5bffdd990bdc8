// SPDX-License-Identifier: MIT
// A time field of the viewer's dialogs that takes a time typed after a click into it.
#include "ClickTypedTimeEdit.h"

#include <QFocusEvent>
#include <QLineEdit>

ClickTypedTimeEdit::ClickTypedTimeEdit(QWidget* parent)
    : QTimeEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

void ClickTypedTimeEdit::focusInEvent(QFocusEvent* event)
{
    QTimeEdit::focusInEvent(event);
    m_focusedByClick = event->reason() == Qt::MouseFocusReason;
}

void ClickTypedTimeEdit::focusOutEvent(QFocusEvent* event)
{
    // A click that brought the focus in on the arrows released no button over the text: it is over.
    m_focusedByClick = false;
    QTimeEdit::focusOutEvent(event);
}

bool ClickTypedTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_focusedByClick) {
        m_focusedByClick = false;
        if (!lineEdit()->hasSelectedText()) {
            setCurrentSectionIndex(0);
            setSelectedSection(sectionAt(0));
        }
    }
    return QTimeEdit::eventFilter(watched, event);
}
