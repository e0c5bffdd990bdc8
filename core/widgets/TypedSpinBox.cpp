// SPDX-License-Identifier: MIT
// The whole-number spin field of every form: what it cannot take is refused with a word, never dropped.
#include "TypedSpinBox.h"

#include "CellEditing.h"
#include "NumericText.h"
#include "TextTranslation.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <limits>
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

// A whole number by the programs' reader; nothing for a text that is none or lies beyond 32 bits.
bool ReadWholeNumber(const QString& text, int& value)
{
    int32_t read = 0;
    if (!qstr::ParseIntRange(
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), text, read))
        return false;
    value = read;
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
    // A value set otherwise than by typing (the program, the wheel, the arrow buttons) stands: an entry after
    // it begins from it.
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (!m_userEdit && !m_restoring)
            m_inEntry = false;
    });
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
    int value = 0;
    if (WholeNumberShape(text) && ReadWholeNumber(text, value) && minimum() <= value && value <= maximum())
        return {};
    return TranslateFormat(QStringLiteral("\"%s\" is not a whole number from %s to %s."), text,
        QString::number(minimum()), QString::number(maximum()));
}

QValidator::State TypedSpinBox::validate(QString& input, int& position) const
{
    Q_UNUSED(position);
    const QString bare = Bare(input);
    QValidator::State state = QValidator::Invalid;
    int value = 0;
    if (!WholeNumberShape(bare)) {
        state = QValidator::Invalid;
    } else if (bare.isEmpty() || (bare == QLatin1String("-") && minimum() < 0)
        || (bare == QLatin1String("+") && maximum() >= 0)) {
        // The start of a number.
        state = minimum() == maximum() ? QValidator::Invalid : QValidator::Intermediate;
    } else if (!ReadWholeNumber(bare, value)) {
        state = QValidator::Invalid;
    } else if (minimum() <= value && value <= maximum()) {
        state = QValidator::Acceptable;
    } else if (minimum() == maximum() || (value >= 0 && value > maximum())
        || (value < 0 && value < minimum())) {
        // No further digit brings the number back into the range.
        state = QValidator::Invalid;
    } else {
        state = QValidator::Intermediate;
    }
    if (state == QValidator::Invalid && m_userEdit)
        m_refused = bare;
    return state;
}

int TypedSpinBox::valueFromText(const QString& text) const
{
    int read = 0;
    return ReadWholeNumber(Bare(text), read) ? read : value();
}

void TypedSpinBox::fixup(QString& input) const
{
    Q_UNUSED(input);
}

template <typename Edit> void TypedSpinBox::UserEdit(Edit&& edit, bool tell)
{
    QPointer<TypedSpinBox> self(this);
    const QString before = lineEdit()->text();
    BeginEntry();
    m_userEdit = true;
    m_refused.clear();
    edit();
    if (!self)
        return;
    m_userEdit = false;
    const QString refused = std::exchange(m_refused, QString());
    // Refused where the line edit has undone the change; a held key is told once.
    if (refused.isEmpty() || lineEdit()->text() != before)
        return;
    GiveBackEntry();
    if (tell)
        Tell(Refusal(refused));
}

void TypedSpinBox::BeginEntry()
{
    if (m_inEntry)
        return;
    m_inEntry = true;
    m_entryStart = value();
}

void TypedSpinBox::GiveBackEntry()
{
    const int kept = m_inEntry ? m_entryStart : value();
    m_inEntry = false;
    const QString shown = textFromValue(kept).prepend(prefix()).append(suffix());
    if (value() == kept && lineEdit()->text() == shown)
        return;
    QPointer<TypedSpinBox> self(this);
    m_restoring = true;
    setValue(kept);
    if (!self)
        return;
    lineEdit()->setText(shown);
    lineEdit()->selectAll();
    m_restoring = false;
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
    QPointer<TypedSpinBox> self(this);
    GiveBackEntry();
    if (self)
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
        // The entry is taken.
        m_inEntry = false;
        QSpinBox::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape && m_inEntry && !isReadOnly()) {
        // Escape gives back the value that stood before the entry; with nothing to give back it goes on to
        // the window.
        const QString shown = textFromValue(m_entryStart).prepend(prefix()).append(suffix());
        if (value() != m_entryStart || lineEdit()->text() != shown) {
            GiveBackEntry();
            event->accept();
            return;
        }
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
    // Left for another field: the entry is over. A menu or a message box over the field, or another window,
    // takes the focus only for a while.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_inEntry = false;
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
