// SPDX-License-Identifier: MIT
// Unbound edits that refuse what cannot form a value of their type: a number edit and a pick-only combo box.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QString>

// Reads a number text with "," or "." as decimal point, never under the process locale. True when the
// text is not empty and converts completely.
bool CommaTextToFloat(const QString& text, double& value);

// A one-line edit for a text, an integer or a floating-point number. Keys that cannot be part of such a
// number are swallowed; a change by a key, a paste or a drop that leaves no (started) number behind is
// taken back, text, caret and selection as before, without textChanged(). An emptied number is a started one
// (the user clears it to type another). Either refusal is told, as every number and text editor tells it
// (CellEditing). A number entry that ends (Enter, Tab, the field left, its cell taken) holding no number
// ("1E",
// "-", an empty field) is refused and told, and the text it began from comes back. Typed letters show upper
// case. The form reads text(); a text set by the program is not checked.
class TVELMEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TEditType EditType READ EditType WRITE SetEditType)
    Q_PROPERTY(bool AllowNegativ READ AllowNegativ WRITE SetAllowNegativ)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor ColorReadOnly READ ColorReadOnly WRITE SetColorReadOnly)
    Q_PROPERTY(QMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu)

public:
    enum TEditType : int {
        etString,
        etInteger,
        etFloat,
    };
    Q_ENUM(TEditType)

    explicit TVELMEdit(QWidget* parent = nullptr); // owned by the parent

    TEditType EditType() const { return m_editType; }
    // A change forgets the last accepted text and checks the current text again (empties it when it fails).
    void SetEditType(TEditType type);
    bool AllowNegativ() const { return m_allowNegativ; }
    void SetAllowNegativ(bool on) { m_allowNegativ = on; }

    // Read-only shows ColorReadOnly; switching it off shows Color again.
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on);
    // The colour of the edit while it is not read-only (set while read-only, it shows once that ends).
    QColor Color() const { return m_color; }
    void SetColor(const QColor& colour);
    QColor ColorReadOnly() const { return m_colorReadOnly; }
    void SetColorReadOnly(const QColor& colour);
    // The colour the edit shows now.
    QColor ShownColor() const;

    // The context menu. The edit starts with an own empty menu, so that no menu appears; assigning
    // another (not owned) menu frees the own one.
    QMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu* menu);

    // Whether a key may reach the edit for the current type (and caret position, for the minus key).
    bool IsKeyAllowed(const QKeyEvent& event) const;
    // Whether a text is a (started) value of the current type.
    bool TextPasses(const QString& text) const;
    // Why a text is no (started) value of the current type; empty when it is one.
    QString TextRefusal(const QString& text) const;
    // Why a text an entry ends with is no value of the current type (an input only begun, an empty number);
    // empty when it is one.
    QString ValueRefusal(const QString& text) const;
    // Shows the text and caret remembered at the last key again, without textChanged().
    void RestoreText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyColour(const QColor& colour);

    TEditType m_editType = etFloat;
    bool m_allowNegativ = false;
    QColor m_color; // shown while not read-only
    QColor m_colorReadOnly { 0xC0, 0xC0, 0xC0 }; // silver
    QPointer<QMenu> m_popupMenu; // own (child) or assigned (not owned)
    bool m_ownMenu = true;
    QString m_lastText; // at the last key
    int m_lastCursor = 0;
};

// A combo box whose edit field, with readonly set, takes no typing, deletion or text selection: a left
// press in it drops the list down, so a value can only be picked.
class TComboBox_Auswahl_Edit : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool readonly READ readonly WRITE SetReadonly)

public:
    explicit TComboBox_Auswahl_Edit(QWidget* parent = nullptr); // owned by the parent; editable

    bool readonly() const { return m_readonly; }
    void SetReadonly(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_readonly = false;
};
