// SPDX-License-Identifier: MIT
// A time field of the viewer's dialogs that takes a time typed after a click into it.
#ifndef VIEWER_CLICKTYPEDTIMEEDIT_H
#define VIEWER_CLICKTYPEDTIMEEDIT_H

#include <QTimeEdit>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

// A time field that takes a whole time typed after a click into it, as it does after Tab: the click that
// brings the focus in leaves the cursor where it fell (mostly behind the minutes, where the typed hours
// are refused), so the first section is selected once the click is done, as Tab selects it. That holds
// wherever the click falls: on the text, past it, or on the field's own margin beside its arrows, which the
// text box does not cover. A drag that selected text keeps its selection; further clicks place the cursor
// as usual, and a click on the arrows steps the value as usual. A digit typed over the whole text selected
// (Ctrl+A) starts a new time in the first section, as the field does not take a time typed over all of it.
class ClickTypedTimeEdit : public QTimeEdit {
public:
    explicit ClickTypedTimeEdit(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the click that brought the focus in: the first section selected unless text was selected.
    void ClickDone();
    void SelectFirstSection();

    bool m_focusedByClick = false;
};

#endif // VIEWER_CLICKTYPEDTIMEEDIT_H
