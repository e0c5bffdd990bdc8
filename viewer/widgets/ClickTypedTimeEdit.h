// SPDX-License-Identifier: MIT
// A time field of the viewer's dialogs that takes a time typed after a click into it.
#ifndef VIEWER_CLICKTYPEDTIMEEDIT_H
#define VIEWER_CLICKTYPEDTIMEEDIT_H

#include <QTimeEdit>

class QFocusEvent;

// A time field that takes a whole time typed after a click into it, as it does after Tab: the click that
// brings the focus in leaves the cursor where it fell (mostly behind the minutes, where the typed hours
// are refused), so the first section is selected once the click is done, as Tab selects it. A drag that
// selected text keeps its selection; further clicks place the cursor as usual.
class ClickTypedTimeEdit : public QTimeEdit {
public:
    explicit ClickTypedTimeEdit(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_focusedByClick = false;
};

#endif // VIEWER_CLICKTYPEDTIMEEDIT_H
