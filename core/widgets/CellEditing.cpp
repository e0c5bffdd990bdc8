// SPDX-License-Identifier: MIT
// How an editor of a number or a text takes the user's clicks and keys, the same in every table and dialog.
#include "CellEditing.h"

#include "KeyKinds.h"
#include "MessageHost.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace {

int s_telling = 0; // refusals being told now
bool s_tellPending = false; // a refusal waits to be told

QString TooLong(const QString& formed, int limit)
{
    return TranslateFormat(QStringLiteral("\"%s\" is longer than the %s characters the field holds."), formed,
        QString::number(limit));
}

} // namespace

// The check of the editor, asked by the line edit about every change of its text. Only a user's edit is
// checked, and only when it changes the text: what the program sets stands, and a text the edit holds
// already (asked about when Enter is pressed or the edit is left) is never refused again. A refused change
// is undone by the line edit itself, text, caret and selection as they were, before anything hears of it.
class CellEditing::Validator final : public QValidator {
public:
    explicit Validator(CellEditing& owner)
        : QValidator(&owner)
        , m_owner(owner)
    {
    }

    State validate(QString& input, int& position) const override
    {
        Q_UNUSED(position);
        if (m_owner.m_upperCase)
            for (QChar& c : input)
                c = c.toUpper();
        if (!m_owner.m_userEdit || !m_owner.m_check || input == m_owner.m_textBefore)
            return Acceptable;
        // One change per edit of the user's: a text the program sets in answer to it (a table moving to
        // another cell) is the program's.
        m_owner.m_userEdit = false;
        // A paste, drop or menu item formed a number longer than the editor holds (the limit lifted while it
        // is delivered, so that the line edit does not cut it to another number).
        if (m_owner.m_liftedLength > 0 && input.size() > m_owner.m_liftedLength) {
            m_owner.m_refusal = TooLong(input, m_owner.m_liftedLength);
            return Invalid;
        }
        const QString reason = m_owner.m_check(input);
        if (reason.isEmpty())
            return Acceptable;
        m_owner.m_refusal = reason;
        return Invalid;
    }

private:
    CellEditing& m_owner;
};

CellEditing::CellEditing(QLineEdit& edit)
    : QObject(&edit)
    , m_edit(edit)
{
    setObjectName(QStringLiteral("CellEditing"));
    edit.installEventFilter(this);
    // A text the program gives the editor outside a user's edit stands as the value: an entry after it begins
    // from it.
    connect(&edit, &QLineEdit::textChanged, this, [this] {
        m_usersText = m_delivering;
        if (!m_delivering && !m_restoring)
            EndEntry();
    });
}

CellEditing& CellEditing::Of(QLineEdit& edit)
{
    if (CellEditing* existing = Find(edit))
        return *existing;
    return *new CellEditing(edit); // a child of the edit
}

CellEditing* CellEditing::Find(const QLineEdit& edit)
{
    return edit.findChild<CellEditing*>(QStringLiteral("CellEditing"), Qt::FindDirectChildrenOnly);
}

bool CellEditing::Telling()
{
    return s_telling > 0;
}

void CellEditing::SetCheck(Check check)
{
    m_check = std::move(check);
    if (m_validator == nullptr) {
        m_validator = new Validator(*this); // a child of this
        m_edit.setValidator(m_validator);
    }
}

void CellEditing::RefuseKey(const QString& reason)
{
    m_refusal = reason;
    // Outside a delivered edit nobody else tells it.
    if (!m_userEdit)
        Tell();
}

void CellEditing::Placed(bool armed)
{
    m_taken = m_edit.text();
    m_typed = false;
    EndEntry();
    Arm(armed);
}

void CellEditing::Taken()
{
    m_taken = m_edit.text();
    m_typed = false;
    EndEntry();
    Arm(true);
}

void CellEditing::BeginEntry()
{
    if (m_inEntry)
        return;
    m_inEntry = true;
    m_entryStart = m_edit.text();
}

void CellEditing::GiveBackEntry()
{
    if (!m_inEntry)
        return;
    EndEntry();
    if (m_edit.text() == m_entryStart)
        return;
    if (PutBackEntryStart())
        m_edit.selectAll();
}

bool CellEditing::PutBackEntryStart()
{
    if (m_edit.text() == m_entryStart)
        return true;
    // Put in as an edit is (the whole text replaced), so that an owner that listens to edits only stores it
    // as well; the check lets it pass, as it lets every text pass that is not a user's.
    QPointer<CellEditing> self(this);
    m_restoring = true;
    m_edit.selectAll();
    m_edit.insert(m_entryStart);
    if (!self)
        return false;
    m_restoring = false;
    return true;
}

bool CellEditing::TakeEntry()
{
    if (!m_valueCheck || m_edit.isReadOnly() || !m_usersText || m_edit.text() == m_entryStart)
        return true;
    const QString reason = m_valueCheck(m_edit.text());
    if (reason.isEmpty())
        return true;
    RefuseLeftText(reason);
    return false;
}

void CellEditing::RefuseLeftText(const QString& reason)
{
    EndEntry();
    if (!PutBackEntryStart())
        return;
    // An editor that keeps the focus (Enter) shows the text it got back selected, as after a refused key.
    if (m_edit.hasFocus())
        m_edit.selectAll();
    m_refusal = reason;
    Tell();
}

QString CellEditing::LengthRefusal(const QKeyEvent& key) const
{
    const int limit = m_edit.maxLength();
    if (m_kind != Kind::Number || m_edit.isReadOnly() || limit >= 32767)
        return {};
    QString inserted;
    if (key.matches(QKeySequence::Paste)) {
        if (const QClipboard* clipboard = QGuiApplication::clipboard())
            inserted = clipboard->text();
    } else if (!key.text().isEmpty() && key.text().at(0).isPrint()
        && (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) == 0) {
        inserted = key.text();
    }
    if (inserted.isEmpty())
        return {};
    QString formed = m_edit.text();
    if (m_edit.hasSelectedText())
        formed.replace(m_edit.selectionStart(), m_edit.selectedText().size(), inserted);
    else
        formed.insert(m_edit.cursorPosition(), inserted);
    if (formed.size() <= limit)
        return {};
    return TooLong(formed, limit);
}

void CellEditing::Arm(bool on)
{
    m_armed = on && m_clickSelects && !m_edit.isReadOnly();
}

QString CellEditing::RefusalMessage(const QString& fieldName, const QString& reason, const QString& kept)
{
    QString text = fieldName.isEmpty() ? reason : fieldName + QStringLiteral(": ") + reason;
    text += QLatin1Char('\n');
    if (kept.isEmpty())
        text += TranslateText(QStringLiteral("The field stays empty."));
    else
        text += TranslateFormat(QStringLiteral("The field keeps \"%s\"."), kept);
    return text;
}

void CellEditing::Tell()
{
    QApplication::beep();
    if (m_refusal.isEmpty() || s_tellPending) {
        m_refusal.clear();
        return;
    }
    const QString text = RefusalMessage(m_fieldName, m_refusal, m_edit.text());
    m_refusal.clear();
    QPointer<QWidget> window = m_edit.window();
    QPointer<QLineEdit> edit = &m_edit;
    s_tellPending = true;
    // Told once the key has been handled: the message box takes the focus, and the editor must not be in the
    // middle of its own handling then (an item view closes its editor when the focus goes).
    QTimer::singleShot(0, qApp, [window, edit, text] {
        s_tellPending = false;
        if (!window)
            return;
        ++s_telling;
        QObject* owner = edit ? static_cast<QObject*>(edit.data()) : static_cast<QObject*>(window.data());
        ShowMessageBox(owner, text, window->windowTitle(), MessageStyle::Ok | MessageStyle::IconError);
        --s_telling;
    });
}

bool CellEditing::DeliverChecked(QEvent* event)
{
    QPointer<CellEditing> self(this);
    const bool typedBefore = m_typed;
    const bool armedBefore = m_armed;
    // The edit's menu may only copy or select: it types only when it changes the text (below).
    const bool menu = event->type() == QEvent::ContextMenu;
    if (!menu) {
        m_typed = true;
        Arm(false);
    }
    BeginEntry();
    m_userEdit = true;
    m_delivering = true;
    m_textBefore = m_edit.text();
    m_refusal.clear();
    // A number's editor holds no more characters than its value may have; what a paste, drop or menu item
    // puts in is checked whole (the validator refuses it when too long) rather than cut by the line edit.
    const int limit = m_edit.maxLength();
    if (m_kind == Kind::Number && limit < 32767 && event->type() != QEvent::KeyPress) {
        m_liftedLength = limit;
        SetMaxLengthKeepingSelection(32767);
    }
    m_edit.event(event);
    if (menu && self)
        AwaitMenu();
    if (!self)
        return true;
    if (m_liftedLength > 0) {
        m_liftedLength = 0;
        SetMaxLengthKeepingSelection(limit);
    }
    m_userEdit = false;
    m_delivering = false;
    // Told where the edit was undone (or never made): the text is the one before.
    if (!m_refusal.isEmpty() && m_edit.text() == m_textBefore) {
        if (m_cellEditor) {
            // A refused key or paste is nothing typed: the next click selects the whole text again, so that
            // what is typed or pasted after it replaces the cell's value instead of joining it.
            m_typed = false;
            Arm(true);
        } else {
            m_typed = typedBefore;
            m_armed = armedBefore;
        }
        if (event->type() == QEvent::Drop && m_dragging)
            RestoreDragFrom();
        GiveBackEntry();
        if (!self)
            return true;
        Tell();
    } else if (menu && m_edit.text() != m_textBefore) {
        // Paste or Delete of the menu typed into the editor.
        m_typed = true;
        Arm(false);
    }
    m_refusal.clear();
    if (event->type() == QEvent::Drop)
        m_dragging = false;
    return true;
}

void CellEditing::SetMaxLengthKeepingSelection(int length)
{
    // The line edit sets its text anew with a new limit, which drops the selection and moves the caret.
    const int start = int(m_edit.selectionStart());
    const int selected = int(m_edit.selectedText().size());
    const int caret = m_edit.cursorPosition();
    m_edit.setMaxLength(length);
    if (start < 0 || selected == 0)
        m_edit.setCursorPosition(caret);
    else if (caret == start)
        m_edit.setSelection(start + selected, -selected);
    else
        m_edit.setSelection(start, selected);
}

void CellEditing::RestoreDragFrom()
{
    m_dragging = false;
    const auto [start, length, caret] = m_dragFrom;
    if (length <= 0 || start < 0)
        m_edit.setCursorPosition(caret);
    else if (caret == start)
        m_edit.setSelection(start + length, -length);
    else
        m_edit.setSelection(start, length);
}

void CellEditing::AwaitMenu()
{
    // A line edit pops its menu up and returns at once; the menu's Paste or Delete comes later, when it is
    // chosen. The edit waits for the menu here, as a menu run with exec() would, so that what the menu does
    // is the user's edit delivered now: checked, and told when refused.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (popup == nullptr || popup->parent() != &m_edit)
        return;
    QEventLoop loop;
    // The menu closes before its item acts, and is deleted (WA_DeleteOnClose) after it has acted.
    connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(popup, &QMenu::aboutToHide, &loop, [popup] {
        if (!popup->testAttribute(Qt::WA_DeleteOnClose))
            QTimer::singleShot(0, popup, [popup] { popup->deleteLater(); });
    });
    loop.exec();
}

void CellEditing::SelectWholeAfterClick()
{
    // After the edit's own handling of the click (a click into a selection clears it there); a drag that
    // selected a part keeps it.
    QTimer::singleShot(0, this, [this] {
        if (!m_edit.hasSelectedText())
            m_edit.selectAll();
    });
}

bool CellEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_edit)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The next click still selects the whole text after a key that types nothing.
        if (TypesNothing(key->key()))
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // The entry ends: an input only begun is refused, and the value that stood comes back. A refused
            // Enter goes no further (the user reads why and goes on from the value); Tab still leaves.
            QPointer<CellEditing> self(this);
            const bool taken = TakeEntry();
            if (!self)
                return true;
            if (m_cellEditor)
                Taken();
            else
                EndEntry();
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            return !taken && enter;
        }
        case Qt::Key_Escape:
            if (m_cellEditor && m_escapeRestores && !m_edit.isReadOnly() && m_edit.text() != m_taken) {
                EndEntry();
                m_edit.setText(m_taken);
                m_edit.selectAll();
                m_typed = false;
                Arm(true);
                emit Restored();
                return true;
            }
            return false;
        case Qt::Key_F2:
            // The editor is open already.
            if (m_cellEditor)
                return true;
            break;
        default:
            break;
        }
        if (m_check) {
            const QString tooLong = LengthRefusal(*key);
            if (!tooLong.isEmpty()) {
                // Refused before the line edit cuts it, as a refused text is.
                BeginEntry();
                if (m_cellEditor) {
                    m_typed = false;
                    Arm(true);
                }
                GiveBackEntry();
                m_refusal = tooLong;
                Tell();
                return true;
            }
            return DeliverChecked(event);
        }
        m_typed = true;
        Arm(false);
        return false;
    }
    case QEvent::DragEnter:
        // The line edit moves its caret along with a drag over it: what it was is given back where nothing
        // is dropped, or the drop is refused.
        m_dragFrom
            = { int(m_edit.selectionStart()), int(m_edit.selectedText().size()), m_edit.cursorPosition() };
        m_dragging = true;
        return false;
    case QEvent::DragLeave:
        if (m_dragging)
            RestoreDragFrom();
        return false;
    case QEvent::InputMethod:
    case QEvent::Drop:
        if (m_check)
            return DeliverChecked(event);
        m_typed = true;
        Arm(false);
        return false;
    case QEvent::ContextMenu:
        // Paste and Delete of the edit's menu are edits of the user's.
        return m_check ? DeliverChecked(event) : false;
    case QEvent::FocusOut: {
        // An editor being destroyed gives up its focus from QWidget's destructor, when it is no line edit any
        // more: nothing of it may be read then.
        if (qobject_cast<QLineEdit*>(watched) == nullptr)
            return false;
        // Left for another field or window part: the entry is over. A menu or a message box over the editor,
        // or another window, takes the focus only for a while.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // A field left holding an input only begun gets the value that stood back; a cell editor is
            // judged by its table.
            if (!m_cellEditor) {
                QPointer<CellEditing> self(this);
                TakeEntry();
                if (!self)
                    return false;
            }
            EndEntry();
        }
        return false;
    }
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opened over a cell (an item view's editor takes the focus as it opens); not when the focus only
        // comes back after a message box or a menu.
        if (m_cellEditor && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Placed(true);
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The X selection pasted with the middle button is an edit of the user's, checked and refused as a
        // typed one: a refusal is told, not swallowed.
        if (m_check && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && !m_edit.isReadOnly())
            return DeliverChecked(event);
        if (m_armed && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Arm(false);
            SelectWholeAfterClick();
        }
        return false;
    case QEvent::MouseButtonDblClick: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        const bool whole = m_kind == Kind::Number || (m_cellEditor && !m_typed);
        if (!whole || m_edit.isReadOnly())
            return false;
        // The edit's own handling first (its owner may hear of the double click), then the whole text.
        QPointer<QLineEdit> edit(&m_edit);
        m_edit.event(event);
        if (edit) {
            m_edit.selectAll();
            Arm(false);
        }
        return true;
    }
    default:
        return false;
    }
}
