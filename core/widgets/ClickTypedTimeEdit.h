// SPDX-License-Identifier: MIT
// The time field of the programs: a time typed into it is taken whole, wherever the editing started.
#pragma once

#include <QString>
#include <QTime>
#include <QTimeEdit>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

// The keys typed into a time field since an entry began, read as one whole time from the hours on: "8:30",
// "08:30", "08:30:00", "0830", "830" and "083000" all stand for half past eight, and "00:00:00" for midnight.
// Digits and the separators ":" and "." make the entry (a digit after two digits of minutes begins the
// seconds, as a separator would); blanks are passed over. A character after which no time could follow
// ("25", "8:61", a third separator, seconds other than 0 in a field without seconds) is refused and leaves
// the entry as it was.
class TypedTimeEntry {
public:
    // `seconds`: the field shows seconds (else the seconds may only be typed as zeros).
    explicit TypedTimeEntry(bool seconds = true);

    // Adds a typed character; false, and the entry unchanged, when no time can be typed on from the result.
    bool Add(QChar c);
    // Takes back the last character; false when the entry holds none.
    bool RemoveLast();
    bool IsEmpty() const { return m_text.isEmpty(); }
    // The entry as typed, its separators written ":".
    QString Text() const { return m_text; }
    // The time the entry stands for now, the parts not typed yet 0; invalid for an empty entry.
    QTime Time() const;
    // The section the next digit goes into: 0 hours, 1 minutes, 2 seconds (3 when the time is complete).
    int NextSection() const;

private:
    struct Reading {
        bool possible = false; // a time can still be typed on from here
        int parts[3] = { 0, 0, 0 };
        int next = 0;
    };
    Reading Read(const QString& text) const;
    Reading ReadSeparated(const QString& text) const;
    Reading ReadDigits(const QString& text) const;
    int Maximum(int section) const;

    QString m_text;
    bool m_seconds;
};

// The time field of the programs' dialogs and of the tables' Hour cells. One behaviour wherever it stands:
// - A time typed into it is an entry of its own (TypedTimeEntry): whatever was selected or wherever the
//   cursor stood, the first digit starts a new time in the hours, and the field shows the time typed so far
//   after every key. The entry ends with Enter, a click, a move of the cursor, leaving the field or any
//   other key; the next digit then starts a new one. A refused key beeps and leaves text and cursor as they
//   were; Backspace takes back the last key of an entry.
// - The click that brings the focus in selects the hours, as Tab does, wherever it falls (on the text, past
//   it, or on the field's own margin beside its arrows, which the text box does not cover); a drag that
//   selected text keeps its selection; a click on the arrows steps the value. A double click selects the
//   whole time, which is one word to its user.
// - Tab and Shift+Tab leave the field (they do not walk through its sections); the arrow keys step the
//   section the cursor stands in.
class ClickTypedTimeEdit : public QTimeEdit {
    Q_OBJECT

public:
    explicit ClickTypedTimeEdit(QWidget* parent); // owned by the parent

    // Whether the next click done into the field selects the hours, as the click that brings the focus in
    // does: for an owner that places the field with the focus already in it (a table's cell editor).
    void SelectHoursOnNextClick(bool on) { m_selectOnClick = on; }
    // Selects the hours; a time typed next starts a new entry.
    void SelectFirstSection();
    // Whether keys typed since the entry began are being read (see TypedTimeEntry).
    bool Typing() const { return m_typing; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the click that brought the focus in: the first section selected unless text was selected.
    void ClickDone();
    // A typed character into the entry (a new one when none is being typed); refused with a beep.
    bool Type(QChar c);
    // Shows the entry's time, with the cursor in the section that the next digit goes into.
    void ShowEntry();
    void EndEntry();
    void Refuse();
    bool ShowsSeconds() const;

    bool m_selectOnClick = false;
    bool m_typing = false; // an entry is being typed
    bool m_showingEntry = false; // the entry's time is being shown: no end of the entry
    TypedTimeEntry m_entry;
    QTime m_beforeEntry; // the time shown when the entry began, for a Backspace over its first key
};
