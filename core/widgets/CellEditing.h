// SPDX-License-Identifier: MIT
// How an editor of a number or a text takes the user's clicks and keys, the same in every table and dialog.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;

// The one behaviour of a one-line editor of a number or a text, kept by the edit (a child object of it, made
// by Of()). Every editor of these kinds has it, whichever table or dialog it stands in:
// - A key, paste, drop or item of the edit's menu whose text the editor's check refuses ends the entry it
//   belongs to: the editor gets back the text it held before that entry began (the first key, paste or drop
//   since the editor was placed, took its last entry, was given a text by the program or was entered), all of
//   it selected, and its owner hears of that text as of an edit. Where nothing had been typed before it,
//   text, caret and selection stay as they were (for a drop: as they were before the drag came over the
//   edit). The refusal is told in a message box, which names the value, what it takes and the text the editor
//   keeps. It counts as nothing typed: in a cell editor the next click selects the whole text (below).
// - A double click into a number selects the whole number (a number is one word to its user); into a text,
//   a word, except while the editor has just been placed, when it selects the whole text.
// - A cell editor (one that stands over a table's cell) is placed with its whole text selected; until
//   something is typed into it, a click into it selects the whole text again, so that what is typed or
//   pasted next replaces the cell's value. That click has done its work: a further click places the caret.
//   Typed are the keys and pastes the editor takes (the caret keys included), not a refused one: after a
//   refusal the next click selects the whole text again. The modifier and lock keys type nothing. Enter and
//   Tab take the entry, and the next click selects the whole text again. Escape gives the editor back the
//   text it had when it was placed or took its last entry (and goes on to the window when there is nothing to
//   give back). F2 keeps the editor as it is.
class CellEditing final : public QObject {
    Q_OBJECT

public:
    enum class Kind { Number, Text };
    // The reason a typed text is refused, or an empty text when the editor takes it.
    using Check = std::function<QString(const QString& text)>;

    // The behaviour of the edit, made on first use.
    static CellEditing& Of(QLineEdit& edit);
    // The behaviour the edit has, or none.
    static CellEditing* Find(const QLineEdit& edit);
    // A refusal is being told: its message box holds the focus for a moment, and a table leaves the editor
    // where it stands meanwhile.
    static bool Telling();

    Kind GetKind() const { return m_kind; }
    void SetKind(Kind kind) { m_kind = kind; }
    // The check of what the user types, pastes or drops (none: everything is taken). Text the program sets is
    // not checked.
    void SetCheck(Check check);
    // The check of the text an entry ends with, which must be a value then, not an input only begun ("1E",
    // "-", "1E-", an emptied number): the reason it is refused, or an empty text (none: every text stands).
    // Judged when the entry ends (TakeEntry).
    void SetValueCheck(Check check) { m_valueCheck = std::move(check); }
    // The entry ends: Enter, Tab, the field left (a field judges itself then; a cell editor is judged by its
    // table, as the editor is put away or the cell takes it). A text of the user's that the value check
    // refuses is refused as RefuseLeftText refuses it, the text of the entry's start back in the editor;
    // false then, true when the text stands.
    bool TakeEntry();
    // Typed letters show as capitals.
    void SetUpperCase(bool on) { m_upperCase = on; }
    // The name of the value in a refusal ("Thickn. [m]"); none: the message names no value.
    void SetFieldName(const QString& name) { m_fieldName = name; }
    // A key the editor refuses by the key itself (before any text is formed): told as a refused text is.
    void RefuseKey(const QString& reason);
    // The text the editor held when the user's entry began: the one under way, or the last one when none is.
    // A form that refuses an entry when the editor is left gives this text back.
    QString EntryStart() const { return m_entryStart; }
    // The text of the entry's start is being given back after a refusal: a bound edit stores it unchecked.
    bool Restoring() const { return m_restoring; }
    // The editor is left holding a text its owner refuses (an input only begun, such as "1e"): the text of
    // the last entry's start comes back, as an edit its owner hears of, and the refusal is told.
    void RefuseLeftText(const QString& reason);
    // The text the editor shows is the user's: typed, pasted or dropped since the program last set one.
    bool ShowsUsersText() const { return m_usersText; }

    // Whether the editor stands over a table's cell.
    void SetCellEditor(bool on) { m_cellEditor = on; }
    bool IsCellEditor() const { return m_cellEditor; }
    // Whether Escape gives the text back (a cell editor that is the cell's whole control).
    void SetEscapeRestores(bool on) { m_escapeRestores = on; }
    // Whether a click selects the whole text while nothing has been typed (on unless a table says otherwise).
    void SetClickSelects(bool on) { m_clickSelects = on; }
    // The editor has been placed over its cell with the cell's value: the text is kept for Escape and, with
    // `armed`, the whole text is selected and the next click selects it whole again.
    void Placed(bool armed);
    // The entry is taken (Enter, Tab): the text is kept for Escape and the next click selects it whole.
    void Taken();
    // Whether a click would select the whole text now.
    bool Armed() const { return m_armed; }

    // The text a refusal shows: the value's name, the reason, and the text the editor keeps.
    static QString RefusalMessage(const QString& fieldName, const QString& reason, const QString& kept);

signals:
    // Escape gave the editor back its text.
    void Restored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Validator;
    friend class Validator;

    explicit CellEditing(QLineEdit& edit);
    // Delivers a user's edit to the editor itself, so that the check knows it for one, and tells a refusal
    // once the edit has been undone.
    bool DeliverChecked(QEvent* event);
    // Waits for the menu that a context menu event has popped up over the edit to close and act.
    void AwaitMenu();
    // Gives back the selection and caret from before a drag came over the edit.
    void RestoreDragFrom();
    // The edit's length limit changed, its selection and caret kept.
    void SetMaxLengthKeepingSelection(int length);
    void Tell();
    // A number editor refuses a key or paste that would make its text longer than the editor holds: the
    // line edit would cut it silently, leaving another number than the one typed. The reason, or none.
    QString LengthRefusal(const QKeyEvent& key) const;
    // A user's edit begins: the text before it is the entry's start unless an entry is under way.
    void BeginEntry();
    // The entry is over (taken, left or replaced by the program); the next edit begins another.
    void EndEntry() { m_inEntry = false; }
    // After a refusal: the text of the entry's start back in the editor, as an edit its owner hears of.
    void GiveBackEntry();
    // Puts the entry's start text back as an edit when the field holds another; false when the edit's owner
    // went away with it (this object is gone then).
    bool PutBackEntryStart();
    void Arm(bool on);
    void SelectWholeAfterClick();

    QLineEdit& m_edit; // the parent
    Kind m_kind = Kind::Text;
    Check m_check;
    Check m_valueCheck;
    Validator* m_validator = nullptr; // a child, the edit's validator once there is a check
    QString m_fieldName;
    bool m_upperCase = false;
    bool m_cellEditor = false;
    bool m_escapeRestores = true;
    bool m_clickSelects = true;
    bool m_armed = false; // a click selects the whole text
    bool m_typed = false; // typed into since it was placed or took its entry
    QString m_taken; // for Escape
    bool m_userEdit = false; // a user's edit is being delivered
    bool m_delivering = false; // the same, including what the owner does in answer to it
    bool m_inEntry = false; // an entry is under way
    QString m_entryStart; // the text before it
    bool m_restoring = false; // GiveBackEntry is at work
    int m_liftedLength = 0; // the editor's length limit, lifted while a paste or drop is delivered
    bool m_usersText = false; // the text shown is the user's
    QString m_textBefore; // the text before it
    QString m_refusal; // why it was refused
    struct Selection {
        int start = -1; // -1: nothing selected
        int length = 0;
        int caret = 0;
    };
    Selection m_dragFrom; // the selection and caret when a drag came over the edit
    bool m_dragging = false;
};
