// SPDX-License-Identifier: MIT
#include "PendingEdit.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

bool CommitFocusedEdit()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        return true;
    // A control that checks its text only when it is left answers first: a refusal ends here.
    for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
        if (auto* pending = dynamic_cast<PendingEntry*>(w); pending && !pending->TakePendingEntry())
            return false;
        if (w->isWindow())
            break;
    }
    // Leaving the field is what takes its text; a field may close itself on the way (a table's in-place
    // date field does), so the focus goes back to the first control around it that can still hold it.
    focus = QApplication::focusWidget();
    if (focus == nullptr)
        return true;
    QPointer<QWidget> field(focus);
    focus->clearFocus();
    for (QWidget* w = field; w != nullptr; w = w->parentWidget()) {
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (w->isWindow())
            return true;
    }
    return true;
}
