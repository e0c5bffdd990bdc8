// SPDX-License-Identifier: MIT
// The time field of the programs: a time typed into it is taken whole, wherever the editing started.
#pragma once

#include "PendingEdit.h"

#include <QList>
#include <QString>
#include <QTime>
#include <QTimeEdit>

class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QLocale;
class QMouseEvent;
class QWheelEvent;

// Why a typed text names no time of day (TypedTimeEntry::Read).
enum class TimeFault {
    None,
    Empty, // nothing but blanks
    Form, // not parts of digits apart by one separator each (":30", "8::30", more than three parts)
    Digits, // more digits than a time has: a part of three digits or more, seven digits without separators
    Hours, // hours above 23
    Minutes, // minutes above 59
    Seconds, // seconds above 59
    SecondsNotShown, // seconds other than 0 in a field that shows none
    HalfDayHours, // hours other than 1 to 12 beside "AM" or "PM"
};

// The words for the two halves of the day that a field of the 12-hour clock shows beside its time (the
// "AM" and "PM" of its locale); none in a field of the 24-hour clock.
struct DayHalves {
    QString am;
    QString pm;
    bool leading = false; // the word stands before the time ("AP h:mm")

    bool TwelveHour() const { return !am.isEmpty(); }
    // The halves a field of `format` (Qt's notation) shows in `locale`: words only where the format has
    // them ("h:mm AP"), in lower case where it writes them so ("h:mm ap").
    static DayHalves Of(const QString& format, const QLocale& locale);
    // Which half a word names: 0 the first, 1 the second, -1 none. Besides the locale's words, "AM", "PM",
    // "A" and "P" are taken in any case, with or without dots ("p.m.").
    int Half(const QString& word) const;
    // Which half a word being typed is on the way to (the first letter decides), -1 none.
    int HalfBegun(const QString& word) const;
    // Whether the words are written with the character besides letters: a mark of their own, such as the
    // "،" of "صبح، منجهند" or the "་" of "སྔ་དྲོ་" (never a digit, a blank, ":" or ".").
    bool Writes(QChar c) const;
};

// The words a field's form writes beside its numbers, other than the half of the day's: the "h" of
// "HH 'h' mm" (fr_CA), the "ч" of "H:mm 'ч'." (bg_BG), the "Kl" of "'Kl'. H.mm" (nds_DE). A field reads the
// text it shows: such a word may be typed before, between or after the parts, in any case and with or
// without the dot that follows it; between two parts it parts them as a separator does ("14 h 30",
// "14h30").
struct FormWords {
    QStringList words; // in lower case, without dots

    // The words of a field of `format` (Qt's notation): the quoted texts and the letters that are no field,
    // each run of letters a word; with `marks`, each run of the characters a form writes besides blanks,
    // digits, ":" and "." (the "་" of "ཆུ་ཚོད་").
    static FormWords Of(const QString& format, bool marks = true);
    bool IsEmpty() const { return words.isEmpty(); }
    // A character words are written with: a letter, or a mark joined to one (the vowel signs of many
    // scripts).
    static bool IsWordCharacter(QChar c) { return c.isLetter() || c.isMark(); }
    // A character of a word with marks: any but a blank, a digit, ":", "." and the apostrophe.
    static bool IsFormCharacter(QChar c)
    {
        return !c.isSpace() && !c.isDigit() && c != QLatin1Char(':') && c != QLatin1Char('.')
            && c != QLatin1Char('\'');
    }
    // Whether letters are one of the words (any case), or the start of one.
    bool IsWord(const QString& letters) const;
    bool BeginsWord(const QString& letters) const;
};

// The keys typed into a time field since an entry began, read as one whole time from the hours on: "8:30",
// "08:30", "08:30:00", "8.30", "8 30", "0830", "830" and "083000" all stand for half past eight, and
// "00:00:00" for midnight. Parts apart by ":", "." or blanks have one or two digits each; digits without a
// separator are read by their number: 1 or 2 the hours, 3 or 4 hours and two digits of minutes, 5 or 6 then
// two digits of seconds. A digit after two digits of minutes begins the seconds, as a separator would.
// The digits of the field's locale ("١٤:٣٠") count as the digits they stand for, and the words of the field's
// form (FormWords) may stand where the form writes them ("14 h 30" where the field shows "HH 'h' mm").
// In a field of the 12-hour clock a word for the half of the day may stand where the field shows it, after
// the time ("2:30 PM", "2:30pm", "12:15 a.m.") or before it: with it the hours run from 1 to 12 ("12:15 AM"
// is 00:15, "12:15 PM" 12:15, "11:59 PM" 23:59); a time without it is read on the 24-hour clock ("14:30").
// While the entry is typed it shows the time it names, or the time it is on the way to ("083" on the way to
// "0830" shows 08:03); what it names when it ends is Read's answer: exactly that time, or a fault.
// Letters (other than those of a 12-hour field's word) and other marks are refused and leave the entry as
// it was.
class TypedTimeEntry {
public:
    // `seconds`: the field shows seconds (else the seconds may only be typed as zeros); `halves`: the words
    // of a field of the 12-hour clock; `words`: the other words of the field's form.
    explicit TypedTimeEntry(bool seconds = true, DayHalves halves = {}, FormWords words = {});

    // Adds a typed character; false, and the entry unchanged, for a character no time is written with.
    bool Add(QChar c);
    // Takes back the last character; false when the entry holds none.
    bool RemoveLast();
    bool IsEmpty() const { return m_state.text.isEmpty() && m_state.word.isEmpty(); }
    // The entry as typed, its separators written ":" (blanks between digits stay blanks), with the word
    // for the half of the day where one is typed.
    QString Text() const;
    // The characters as they were typed.
    QString Typed() const { return m_state.typed; }
    // The time the entry shows while it is typed: the time it names, else the time it is on the way to, the
    // parts not typed yet 0; invalid for an empty entry or one from which no time can follow.
    QTime Time() const;
    // The section the next digit goes into: 0 hours, 1 minutes, 2 seconds (3 when the time is complete).
    int NextSection() const;

    struct Result {
        QTime time; // valid exactly when fault is None
        TimeFault fault = TimeFault::Empty;
    };
    // What the entry names as a whole, once it ends.
    Result Taken() const;
    // What a whole text names as a time of day (`seconds`: the field shows seconds; `halves`: the words of a
    // field of the 12-hour clock; `words`: the other words of the field's form).
    static Result Read(
        const QString& text, bool seconds, const DayHalves& halves = {}, const FormWords& words = {});

private:
    struct Reading {
        bool possible = false; // a time can still be typed on from here
        int parts[3] = { 0, 0, 0 };
        int next = 0;
    };
    Reading Prefix(const QString& text) const;
    Reading PrefixSeparated(const QString& text) const;
    Reading PrefixDigits(const QString& text) const;
    int Maximum(int section) const;

    struct State {
        QString text; // digits and separators
        QString typed;
        QString word; // the half of the day's word as typed
        bool wordFirst = false; // the word was typed before the digits
        QString formWord; // the letters of a word of the form being typed
        bool brokenWord = false; // letters that began a word of the form ended before the word did
    };
    // Add for every character but the letters of the form's words.
    bool AddToClock(QChar c);
    // Reads the digits and separators of a text without a word for the half of the day.
    static Result ReadClock(const QString& text, bool seconds);

    State m_state;
    // The entry before each key, for Backspace.
    QList<State> m_before;
    bool m_seconds;
    DayHalves m_halves;
    FormWords m_words;
};

// The time field of the programs' dialogs and of the tables' Hour cells. One behaviour wherever it stands:
// - A time typed into it is an entry of its own (TypedTimeEntry): whatever was selected or wherever the
//   cursor stood, the first digit starts a new time in the hours, and the field shows the time typed so far
//   after every key. A field that shows the half of the day (a 12-hour locale's "h:mm AP") takes its word
//   where it shows it ("2:30 PM"). The entry ends with Enter, a click, a move of the cursor, leaving the
//   field or any other key; the next digit then starts a new one. A key no time is written with beeps and
//   leaves text and cursor as they were; Backspace takes back the last key of an entry; Escape drops the
//   entry and shows the time from before it again. A letter in a field of the 24-hour clock (the "PM" of
//   "2:30 PM") is such a key too, and more: the entry it was typed into names no time of the field's form
//   any more and is refused whole when it ends, never read as the time of its digits alone.
// - An entry that ends is read whole: the time it names is taken. A text that names no time of day ("24:00",
//   "8:60", seven digits) is refused with a message that names the field, the text and the reason, and the
//   field shows the time from before the entry again. Enter and a command that reads the field
//   (`TakeEntry`) tell at once, and Enter then goes no further (a dialog's default button stays untouched);
//   a click or leaving the field tells once the focus has settled, or when `TakeEntry` is asked before.
// - The click that brings the focus in selects the hours, as Tab does, wherever it falls (on the text, past
//   it, or on the field's own margin beside its arrows, which the text box does not cover); a drag that
//   selected text keeps its selection; a click on the arrows steps the value. A double click selects the
//   whole time, which is one word to its user.
// - Tab and Shift+Tab leave the field (they do not walk through its sections); the arrow keys step the
//   section the cursor stands in, and so does a turn of the mouse wheel over the field. Both read an entry
//   being typed first: a refused one is told and nothing is stepped.
// - The keys of the number pad type as the main keyboard's do; Num Lock, Caps Lock and Scroll Lock are no
//   keys of an entry (a keyboard may send Num Lock around each key of the pad) and end none.
// - A time pasted, with the keys, from the field's menu or with the middle button from the X selection, is an
//   entry of its own, read whole as a typed one: taken, or refused with its message. The middle button
//   pastes the whole selection, not into the time shown.
class ClickTypedTimeEdit : public QTimeEdit, public PendingEntry {
    Q_OBJECT

public:
    explicit ClickTypedTimeEdit(QWidget* parent); // owned by the parent

    // Whether the next click done into the field selects the hours, as the click that brings the focus in
    // does: for an owner that places the field with the focus already in it (a table's cell editor).
    void SelectHoursOnNextClick(bool on) { m_selectOnClick = on; }
    // Selects the hours; a time typed next starts a new entry (one being typed is dropped).
    void SelectFirstSection();
    // Whether keys typed since the entry began are being read (see TypedTimeEntry).
    bool Typing() const { return m_typing; }

    // The field's name in messages, as its label shows it (a closing colon is left out), and whether it edits
    // a table's cell (the message then says that the cell keeps its time).
    void SetFieldName(const QString& name);
    void SetCell(bool cell) { m_cell = cell; }
    // Ends an entry being typed: its time is taken, or the refusal told (at once, or with `later` once the
    // focus has settled) and the time from before shown again. A refusal still waiting to be told is told
    // now (without `later`). False when refused.
    bool TakeEntry(bool later = false);
    bool TakePendingEntry() override { return TakeEntry(false); }
    // While the message of a refused entry is shown.
    bool Telling() const { return m_telling; }
    // The message for a text refused for `fault` by a field of `format` (Qt's notation) with the words
    // `halves` of the 12-hour clock.
    static QString RefusalText(
        const QString& typed, TimeFault fault, const QString& format, const DayHalves& halves = {});
    // The words of the half of the day the field shows, as its locale writes them (none: 24-hour clock).
    DayHalves Halves() const;
    // The other words of the form the field shows.
    FormWords Words() const { return FormWords::Of(displayFormat()); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the click that brought the focus in: the first section selected unless text was selected.
    void ClickDone();
    // A pasted text, read as the same characters typed into an entry of their own.
    void Paste(const QString& text);
    // A typed character into the entry (a new one when none is being typed); refused with a beep.
    bool Type(QChar c);
    // Shows the entry's time, with the cursor in the section that the next digit goes into.
    void ShowEntry();
    // Forgets the entry, whatever it holds.
    void DropEntry();
    void Refuse();
    bool ShowsSeconds() const;
    // The message for a refused text, with the field's name and what keeps its time.
    QString Message(const QString& typed, TimeFault fault) const;
    void Tell(const QString& text);
    // Tells the refusal waiting since the field was left, once the focus has settled.
    void TellLater();

    bool m_selectOnClick = false;
    bool m_typing = false; // an entry is being typed
    bool m_showingEntry = false; // the entry's time is being shown: no end of the entry
    bool m_cell = false;
    bool m_telling = false;
    bool m_pasting = false; // the characters of a paste are being typed
    TypedTimeEntry m_entry;
    // The keys of the entry as typed, the refused ones that leave it naming no time among them (a letter in
    // a field of the 24-hour clock, any refused character of a paste), each with whether the entry took it.
    QString m_keys;
    QList<bool> m_keyTaken;
    int m_spoilers = 0; // keys of the entry that leave it naming no time
    QTime m_beforeEntry; // the time shown when the entry began
    QString m_fieldName;
    QString m_untold; // the message of a refusal not told yet
};
