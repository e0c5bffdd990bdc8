// SPDX-License-Identifier: MIT
// Input controls bound to one typed field of a record: a one-line edit, a memo, a radio group, a check box.
#pragma once

#include "TLS_Typ.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class QButtonGroup;
class QRadioButton;

// One field of a record, addressed by the record and the field's index. Never by the address of the
// field's value: TLS_Typ::KopiujNaP rebuilds a destination's fields, so an address would dangle, while the
// record and the index stay valid. The record is not owned.
class BoundField {
public:
    BoundField() = default;
    // Checks that the record has a field of the kind at the index; std::invalid_argument otherwise (a
    // form binding the wrong field is a programmer error). A null record gives the unbound state.
    BoundField(TLS_Typ* record, int index, TLSOKind kind, const char* control);

    bool IsBound() const { return m_record != nullptr; }
    TLS_Typ* Record() const { return m_record; }
    int Index() const { return m_index; }
    // The declared size of a text field as it stands now (0 when unbound or the index has left the list).
    int TextSize() const;

private:
    TLS_Typ* m_record = nullptr; // not owned
    int m_index = -1;
};

// Check of the text typed into a tedit_typ.
enum EditCheckKind : int {
    ckNone = 0,
    ckInteger = 1,
    ckFloat = 2,
};

// The input check of tedit_typ::IsValidInput for a text being typed into a focused edit, for edits that
// store their text themselves.
bool RangeAcceptsTypedText(EditCheckKind kind, double minimum, double maximum, const QString& text);
// Why a text left in an edit is no value of the range: an input only begun ("1e", "-", "0" below a positive
// minimum), which RangeAcceptsTypedText lets pass while it is typed, is refused here. An empty text and
// "----" pass. An empty text when it is a value.
QString RangeRefusalOfValue(EditCheckKind kind, double minimum, double maximum, const QString& text);
// Why RangeAcceptsTypedText refuses the text ("0.0." is not a number from 1e-09 to 1e+30), or an empty text
// when it takes it.
QString RangeRefusal(EditCheckKind kind, double minimum, double maximum, const QString& text);

// A one-line edit bound to a text field of a record (a number text or a name). Every accepted change is
// written into the field at once and announced by ValueWritten(). What the user types is checked as every
// number and text editor checks it (CellEditing): a refused key ends the entry, the field and its record get
// back the text they held before the entry began, and the refusal is told. The form that binds a record must
// bind none (or another record) before it frees that record; the edit never frees it. A number edit whose
// entry ends (Enter, Tab, the field left; a cell editor when its table puts it away or its cell takes it)
// holding an input only begun ("1e") gives back the text of the entry's start, in the field and its record,
// and tells the refusal.
class tedit_typ : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool FontBoldImmer READ FontBoldImmer WRITE SetFontBoldImmer)
    Q_PROPERTY(bool FontBoldFocused READ FontBoldFocused WRITE SetFontBoldFocused)

public:
    explicit tedit_typ(QWidget* parent = nullptr); // owned by the parent

    // Binds a text field (shows it, takes it as the last accepted text, limits the length to the field's
    // size) or, with a null record, nothing (empties the text). Sends no ValueWritten().
    void AttachData(TLS_Typ* record, int index = -1);
    const BoundField& Binding() const { return m_field; }
    void SetRange(EditCheckKind kind, double minimum, double maximum);
    // A range of a value of quantity `quantityId` (records' quantity table), given in SI: it is checked
    // and told in the unit system current at the time, its ends converted (RangeInCurrentSystem).
    void SetRange(EditCheckKind kind, double siMinimum, double siMaximum, int32_t quantityId);
    // The range checked now, in the unit system the edit shows.
    std::pair<double, double> CheckedRange() const;
    EditCheckKind CheckKind() const { return m_checkKind; }
    // Enabled and read-only state; the window colour and the text cursor when enabled and editable,
    // otherwise the parent's colour and the arrow cursor.
    void SetEditable(bool enabled, bool editable);
    // With a bound field: writes the text into it and shows the field; without one: shows the text.
    void SetTextValue(const QString& text);
    // Shows the bound field's text.
    void ShowBuffer();
    // The input check: an empty text, check kind none or an edit without focus always passes; "----"
    // (a missing value) always passes; integer and floating-point texts must lie in the range, where a
    // started input ("-", "--" or "---" with a negative minimum, an unfinished exponent, 0 below a positive
    // minimum for floating point) also passes; a sign before a range of no negative numbers does not, nor a
    // minus after a number. "," counts as decimal point.
    bool IsValidInput(const QString& text) const;

    bool FontBoldImmer() const { return m_fontBoldImmer; }
    void SetFontBoldImmer(bool on);
    bool FontBoldFocused() const { return m_fontBoldFocused; }
    void SetFontBoldFocused(bool on) { m_fontBoldFocused = on; }

signals:
    // An accepted change was written into the bound field (never while a field is being bound).
    void ValueWritten();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnTextChanged(const QString& text);
    void SetBold(bool bold);

    BoundField m_field;
    EditCheckKind m_checkKind = ckNone;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    int32_t m_quantityId = -1; // the range is in SI and converted for the shown system; -1: as given
    QString m_lastAccepted;
    bool m_binding = false; // no notification while set
    bool m_showingBuffer = false; // the text comes from the field itself: no check
    bool m_fontBoldImmer = false;
    bool m_fontBoldFocused = true;
};

// A memo bound to a text field of a record: every change is copied into the field (cut to its size).
// With maxZeilen > 0, Enter is refused once the memo holds that many lines. The form must bind none
// before it frees the record.
class TEditM : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int maxZeilen READ maxZeilen WRITE SetMaxZeilen)

public:
    explicit TEditM(QWidget* parent = nullptr); // owned by the parent

    // Binds a text field (shows it, limits the length to its size) or, with a null record, nothing
    // (empties the memo, no length limit).
    void AttachData(TLS_Typ* record, int index = -1);
    const BoundField& Binding() const { return m_field; }
    // As tedit_typ::SetEditable; a memo made read-only here handles keys without the line limit.
    void SetEditable(bool enabled, bool editable);
    int maxZeilen() const { return m_maxZeilen; }
    void SetMaxZeilen(int lines) { m_maxZeilen = lines < 0 ? 0 : lines; }
    // Characters the memo takes; -1 = no limit.
    int MaxLength() const { return m_maxLength; }
    int LineCount() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnContentsChange(int position, int charsRemoved, int charsAdded);
    void OnTextChanged();

    BoundField m_field;
    int m_maxZeilen = 0; // 0 = no limit
    int m_maxLength = -1;
    bool m_madeReadOnly = false;
    bool m_binding = false;
    bool m_trimming = false;
    int m_lastInsertEnd = -1; // end of the last insertion, for cutting text beyond the length limit
};

// A group box of radio buttons bound to a signed 16-bit field: the field holds the index of the checked
// item. A change of item first emits ItemClicked() (so a handler still finds the previous value in the
// record), then stores the index and emits IndexStored(). The form must bind none before it frees the
// record.
class TRadioG : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)

public:
    explicit TRadioG(QWidget* parent = nullptr); // owned by the parent

    // Binds a 16-bit field (enables the group, checks the item of the field's value) or, with a null
    // record, nothing (no item checked, group disabled). Emits nothing.
    void AttachData(TLS_Typ* record, int index = -1);
    const BoundField& Binding() const { return m_field; }

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items); // keeps the index when it still names an item
    int ItemIndex() const { return m_itemIndex; } // -1 = none
    // Checks an item (-1 or an index outside the items: none); a change runs the click sequence.
    void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    QRadioButton* Button(int index) const; // nullptr outside the items

signals:
    // Another item was checked, by a click or SetItemIndex; the record still holds the previous index.
    void ItemClicked(int index);
    // The item index has been stored into the bound field (never while a field is being bound).
    void IndexStored();

private:
    void Rebuild();
    void Check(int index);
    void ChangeTo(int index);

    BoundField m_field;
    QStringList m_items;
    std::vector<QRadioButton*> m_buttons; // children of the group box
    QButtonGroup* m_group; // child
    int m_itemIndex = -1;
    int m_columns = 1;
    bool m_binding = false;
};

// A check box bound to a Boolean field. A change of state stores it, emits BooleanChanged() when the
// stored value changed, and only then the usual clicked() (so a handler already finds the new value).
// The form must bind none before it frees the record.
class TcheckB : public QCheckBox {
    Q_OBJECT

public:
    explicit TcheckB(QWidget* parent = nullptr); // owned by the parent

    // Binds a Boolean field (enables the box, shows the field) or, with a null record, nothing
    // (unchecked, disabled). Emits nothing.
    void AttachData(TLS_Typ* record, int index = -1);
    const BoundField& Binding() const { return m_field; }

signals:
    // A change of state changed the bound Boolean (never while a field is being bound).
    void BooleanChanged();

private:
    void OnToggled(bool checked);

    BoundField m_field;
    bool m_binding = false;
};
