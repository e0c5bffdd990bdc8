// SPDX-License-Identifier: MIT
// Unbound edits that refuse what cannot form a value of their type: a number edit and a pick-only combo box.
#include "ValidatingEdits.h"

#include "CellEditing.h"
#include "NumericHelpers.h"
#include "NumericText.h"
#include "TextTranslation.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <limits>
#include <string_view>

namespace {

bool IsWholeInteger(const QString& text)
{
    int32_t value = 0;
    return qstr::ParseIntRange(
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), text, value);
}

} // namespace

bool CommaTextToFloat(const QString& text, double& value)
{
    if (text.isEmpty())
        return false;
    // Number texts are Latin-1; any other character makes the conversion fail.
    const QByteArray latin = qstr::CommaToPoint(text).toLatin1();
    return ReadNumberText(std::string_view(latin.constData(), size_t(latin.size())), value);
}

// ---------------------------------------------------------------------------------------------------------
// TVELMEdit
// ---------------------------------------------------------------------------------------------------------

TVELMEdit::TVELMEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_color(palette().color(QPalette::Base))
    , m_popupMenu(new QMenu(this))
{
    CellEditing& editing = CellEditing::Of(*this);
    editing.SetKind(CellEditing::Kind::Number);
    editing.SetUpperCase(true);
    editing.SetCheck([this](const QString& typed) { return TextRefusal(typed); });
    editing.SetValueCheck([this](const QString& text) { return ValueRefusal(text); });
}

void TVELMEdit::SetEditType(TEditType type)
{
    if (type == m_editType)
        return;
    m_editType = type;
    CellEditing::Of(*this).SetKind(type == etString ? CellEditing::Kind::Text : CellEditing::Kind::Number);
    m_lastText.clear();
    m_lastCursor = 0;
    if (!TextPasses(text()))
        RestoreText();
}

void TVELMEdit::SetReadOnly(bool on)
{
    if (on == isReadOnly())
        return;
    setReadOnly(on);
    ApplyColour(on ? m_colorReadOnly : m_color);
}

void TVELMEdit::SetColor(const QColor& colour)
{
    m_color = colour;
    if (!isReadOnly())
        ApplyColour(colour);
}

void TVELMEdit::SetColorReadOnly(const QColor& colour)
{
    m_colorReadOnly = colour;
    if (isReadOnly())
        ApplyColour(colour);
}

QColor TVELMEdit::ShownColor() const
{
    return palette().color(QPalette::Base);
}

void TVELMEdit::ApplyColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void TVELMEdit::SetPopupMenu(QMenu* menu)
{
    if (menu == m_popupMenu)
        return;
    if (m_ownMenu)
        delete m_popupMenu.data();
    m_ownMenu = false;
    m_popupMenu = menu;
}

bool TVELMEdit::IsKeyAllowed(const QKeyEvent& event) const
{
    if (m_editType == etString)
        return true;
    const int key = event.key();
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    // Digits of the main keyboard and of the numeric pad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return true;
    // A pasted text goes through the same text check as a typed one.
    if (event.matches(QKeySequence::Paste))
        return true;
    // The numeric pad's minus, plus and decimal keys are taken as the main keyboard's: "7", the pad's
    // decimal and "5" type 7.5 (its decimal sends "." or ",", both decimal points here).
    if (m_editType == etInteger) {
        const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
        return key == Qt::Key_Minus && caret == 0;
    }
    return key == Qt::Key_E || key == Qt::Key_Plus || key == Qt::Key_Comma || key == Qt::Key_Minus
        || key == Qt::Key_Period;
}

bool TVELMEdit::TextPasses(const QString& text) const
{
    // An emptied field is an entry begun: the user clears a number to type another.
    if (m_editType == etString || text.isEmpty())
        return true;
    if (text.startsWith(QLatin1Char('-')) && !m_allowNegativ)
        return false;
    const bool signOnly = text == QLatin1String("-") || text == QLatin1String("+");
    if (m_editType == etInteger)
        return signOnly || IsWholeInteger(text);
    double value = 0.0;
    const qsizetype e = text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return signOnly || CommaTextToFloat(text, value);
    // Mantissa and exponent: the exponent may still be empty or a lone sign while it is being typed.
    if (!CommaTextToFloat(text.left(e), value))
        return false;
    const QString exponent = text.mid(e + 1);
    return exponent.isEmpty() || exponent == QLatin1String("+") || exponent == QLatin1String("-")
        || IsWholeInteger(exponent);
}

QString TVELMEdit::TextRefusal(const QString& text) const
{
    if (TextPasses(text))
        return {};
    if (text.startsWith(QLatin1Char('-')) && !m_allowNegativ)
        return TranslateFormat(QStringLiteral("\"%s\" is refused: the value is never negative here."), text);
    if (m_editType == etInteger)
        return TranslateFormat(QStringLiteral("\"%s\" is not a whole number."), text);
    return TranslateFormat(QStringLiteral("\"%s\" is not a number."), text);
}

QString TVELMEdit::ValueRefusal(const QString& text) const
{
    if (m_editType == etString)
        return {};
    if (QString typed = TextRefusal(text); !typed.isEmpty())
        return typed;
    double value = 0.0;
    if (m_editType == etInteger ? IsWholeInteger(text) : CommaTextToFloat(text, value))
        return {};
    if (m_editType == etInteger)
        return TranslateFormat(QStringLiteral("\"%s\" is not a whole number."), text);
    return TranslateFormat(QStringLiteral("\"%s\" is not a number."), text);
}

void TVELMEdit::RestoreText()
{
    const QSignalBlocker blocker(this);
    setText(m_lastText);
    setCursorPosition(m_lastCursor);
}

void TVELMEdit::keyPressEvent(QKeyEvent* event)
{
    m_lastText = text();
    m_lastCursor = cursorPosition();
    if (!IsKeyAllowed(*event)) {
        // Copying and selecting change no text.
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // A typed character that no value of the type holds is told, as a refused text is.
        const QString typed = event->text();
        if (!isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint()) {
            QString result = text();
            const int at = hasSelectedText() ? selectionStart() : cursorPosition();
            result.replace(at, selectedText().size(), typed);
            QString reason = TextRefusal(result);
            if (reason.isEmpty())
                reason = TranslateFormat(QStringLiteral("The key \"%s\" is not taken here."), typed);
            CellEditing::Of(*this).RefuseKey(reason);
        }
        // Not accepted, so that a dialog still sees its keys (Escape).
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TVELMEdit::inputMethodEvent(QInputMethodEvent* event)
{
    m_lastText = text();
    m_lastCursor = cursorPosition();
    QLineEdit::inputMethodEvent(event);
}

void TVELMEdit::dropEvent(QDropEvent* event)
{
    m_lastText = text();
    m_lastCursor = cursorPosition();
    QLineEdit::dropEvent(event);
}

void TVELMEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_popupMenu == nullptr) {
        // No menu assigned at all: the line edit's own menu.
        QLineEdit::contextMenuEvent(event);
        return;
    }
    if (!m_popupMenu->isEmpty())
        m_popupMenu->exec(event->globalPos());
    event->accept();
}

// ---------------------------------------------------------------------------------------------------------
// TComboBox_Auswahl_Edit
// ---------------------------------------------------------------------------------------------------------

namespace {

// A key that would change the text of the edit field: a typed character (Backspace included), Delete,
// cutting or pasting.
bool ChangesText(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace)
        return true;
    if (event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Paste))
        return true;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

TComboBox_Auswahl_Edit::TComboBox_Auswahl_Edit(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
    // No text selection while read-only: the field behaves as a face of the list.
    connect(lineEdit(), &QLineEdit::selectionChanged, this, [this] {
        if (m_readonly && lineEdit() != nullptr && lineEdit()->hasSelectedText())
            lineEdit()->deselect();
    });
}

void TComboBox_Auswahl_Edit::SetReadonly(bool on)
{
    m_readonly = on;
    if (QLineEdit* edit = lineEdit()) {
        edit->setReadOnly(on);
        edit->setCursor(on ? Qt::ArrowCursor : Qt::IBeamCursor);
        if (on)
            edit->deselect();
    }
}

bool TComboBox_Auswahl_Edit::eventFilter(QObject* watched, QEvent* event)
{
    if (m_readonly && watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                showPopup();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (ChangesText(*static_cast<QKeyEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TComboBox_Auswahl_Edit::keyPressEvent(QKeyEvent* event)
{
    if (m_readonly && ChangesText(*event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
