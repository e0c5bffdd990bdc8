// SPDX-License-Identifier: MIT
// The whole-number spin field of every form: what it cannot take is refused with a word, never dropped.
#pragma once

#include <QSpinBox>

// A spin box for a whole number in its range that tells each refusal as every number edit does (CellEditing):
// - A key, paste (keys, the field's menu, the middle button) or drop that leaves no whole number behind is
//   refused and told once: a held key does not bring a box per repeat.
// - A text that is a whole number but lies outside the range (or no text at all) is refused when the field is
//   left or Enter is pressed. Enter then stays in the field, so that a dialog is not closed with a value its
//   user did not see.
// A refusal ends the entry it belongs to: the field gets back the value it held before the entry began (the
// first key, paste or drop since the field was entered, took its last entry or was given a value otherwise),
// all of it selected, and valueChanged() tells its owner of it; the message names that value. Escape during
// an entry gives back that value as well (and goes on to the window when the field shows it already). Texts
// are read by the programs' whole-number reader: the digits 0 to 9 and a leading sign, never under the
// process locale ("1,500" is no whole number, as it is 1.5 everywhere). What the program sets is not checked.
class TypedSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit TypedSpinBox(QWidget* parent = nullptr); // owned by the parent

    // Why a text (without prefix and suffix) is no value of the field; empty when it is one.
    QString Refusal(const QString& text) const;

protected:
    QValidator::State validate(QString& input, int& position) const override;
    int valueFromText(const QString& text) const override;
    // Nothing to mend: no group separator is taken out of a text.
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The shown text without prefix and suffix.
    QString Bare(const QString& shown) const;
    // Runs a user's edit: a change the check refuses is told once it has been undone.
    template <typename Edit> void UserEdit(Edit&& edit, bool tell = true);
    // A text left in the field that it cannot take: the old value is shown again and the refusal told.
    // False when the text is a value of the field.
    bool RefuseLeftText();
    void Tell(const QString& reason);
    // A user's edit begins: the value before it is the entry's start unless an entry is under way.
    void BeginEntry();
    // After a refusal: the value of the entry's start (the value shown, when no entry is under way) back in
    // the field.
    void GiveBackEntry();

    bool m_userEdit = false; // a user's edit is being delivered
    mutable QString m_refused; // the text the check refused during it
    bool m_inEntry = false; // an entry is under way
    int m_entryStart = 0; // the value before it
    bool m_restoring = false; // GiveBackEntry is at work
};
