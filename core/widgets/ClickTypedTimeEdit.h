// SPDX-License-Identifier: MIT
// A time field that takes a time typed after a click into it, after Ctrl+A or after Home.
#pragma once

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
// (Ctrl+A), or at the start of the text with nothing selected (Home), starts a new time in the first
// section, as the field takes no digit added in front of full hours; a separator typed after a section that
// the field left by itself once it was full does not move it on once more.
class ClickTypedTimeEdit : public QTimeEdit {
    Q_OBJECT

public:
    explicit ClickTypedTimeEdit(QWidget* parent); // owned by the parent

    // Whether the next click done into the field selects the hours, as the click that brings the focus in
    // does: for an owner that places the field with the focus already in it (a table's cell editor).
    void SelectHoursOnNextClick(bool on) { m_selectOnClick = on; }
    void SelectFirstSection();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the click that brought the focus in: the first section selected unless text was selected.
    void ClickDone();

    bool m_selectOnClick = false;
    bool m_movedOn = false; // the last digit typed filled its section, and the field moved to the next
};
