// SPDX-License-Identifier: MIT
#include "PendingEdit.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void CommitFocusedEdit()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        return;
    // Leaving the field is what takes its text; a field may close itself on the way (a table's in-place
    // date field does), so the focus goes back to the first control around it that can still hold it.
    QPointer<QWidget> field(focus);
    focus->clearFocus();
    for (QWidget* w = field; w != nullptr; w = w->parentWidget()) {
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (w->isWindow())
            return;
    }
}
