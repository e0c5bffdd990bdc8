// SPDX-License-Identifier: MIT
// The whole-number spin field of every form: what it cannot take is refused with a word, never dropped.
#include "TypedSpinBox.h"

#include "CellEditing.h"
#include "TextTranslation.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <utility>

namespace {

// A whole number as the field reads it: an optional sign and the digits 0 to 9, or a start of one (nothing
// or the sign alone). No group separators and no digits of other scripts.
bool WholeNumberShape(const QString& text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+')))
        i = 1;
    for (; i < text.size(); ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

TypedSpinBox::TypedSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    // Shown and read the same under every language of the desktop.
    setLocale(QLocale::c());
    // The refusals are told by the editing behaviour every number edit has; a number is one word to its user.
    CellEditing::Of(*lineEdit()).SetKind(CellEditing::Kind::Number);
    lineEdit()->installEventFilter(this);
}

QString TypedSpinBox::Bare(const QString& shown) const
{
    QString text = shown;
    if (!prefix().isEmpty() && text.startsWith(prefix()))
        text.remove(0, prefix().size());
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    return text.trimmed();
}

QString TypedSpinBox::Refusal(const QString& text) const
{
    if (!text.isEmpty() && WholeNumberShape(text) && text != QLatin1String("-")
        && text != QLatin1String("+")) {
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok);
        if (ok && minimum() <= value && value <= maximum())
            return {};
    }
    return TranslateFormat(QStringLiteral("\"%s\" is not a whole number from %s to %s."), text,
        QString::number(minimum()), QString::number(maximum()));
}

QValidator::State TypedSpinBox::validate(QString& input, int& position) const
{
    const QValidator::State state
        = WholeNumberShape(Bare(input)) ? QSpinBox::validate(input, position) : QValidator::Invalid;
    if (state == QValidator::Invalid && m_userEdit)
        m_refused = Bare(input);
    return state;
}

template <typename Edit> void TypedSpinBox::UserEdit(Edit&& edit, bool tell)
{
    QPointer<TypedSpinBox> self(this);
    const QString before = lineEdit()->text();
    m_userEdit = true;
    m_refused.clear();
    edit();
    if (!self)
        return;
    m_userEdit = false;
    const QString refused = std::exchange(m_refused, QString());
    // Told where the line edit has undone the change.
    if (tell && !refused.isEmpty() && lineEdit()->text() == before)
        Tell(Refusal(refused));
}

bool TypedSpinBox::RefuseLeftText()
{
    if (isReadOnly())
        return false;
    QString text = lineEdit()->text();
    int position = lineEdit()->cursorPosition();
    if (validate(text, position) == QValidator::Acceptable)
        return false;
    const QString reason = Refusal(Bare(lineEdit()->text()));
    // The spin box's own correction shows the old value again.
    interpretText();
    lineEdit()->setText(textFromValue(value()).prepend(prefix()).append(suffix()));
    Tell(reason);
    return true;
}

void TypedSpinBox::Tell(const QString& reason)
{
    CellEditing::Of(*lineEdit()).RefuseKey(reason);
}

void TypedSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (RefuseLeftText()) {
            // Kept from the dialog's default button: its value was not the one the user typed.
            lineEdit()->selectAll();
            event->accept();
            return;
        }
        QSpinBox::keyPressEvent(event);
        return;
    }
    // A held key is told once, at its first press.
    UserEdit([&] { QSpinBox::keyPressEvent(event); }, !event->isAutoRepeat());
}

void TypedSpinBox::focusOutEvent(QFocusEvent* event)
{
    // The box of a refusal being told takes the focus while the field shows its old value already.
    if (!CellEditing::Telling())
        RefuseLeftText();
    QSpinBox::focusOutEvent(event);
}

void TypedSpinBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's Paste and Delete are edits of the user's.
    UserEdit([&] { QSpinBox::contextMenuEvent(event); });
}

bool TypedSpinBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && !isReadOnly()) {
        const bool middlePaste = event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        if (middlePaste || event->type() == QEvent::Drop) {
            // The X selection pasted with the middle button and a drop are checked as typed keys are.
            UserEdit([&] { static_cast<QObject*>(lineEdit())->event(event); });
            return true;
        }
    }
    return QSpinBox::eventFilter(watched, event);
}
