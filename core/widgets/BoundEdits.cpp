// SPDX-License-Identifier: MIT
// Input controls bound to one typed field of a record: a one-line edit, a memo, a radio group, a check box.
#include "BoundEdits.h"

#include "CellEditing.h"
#include "NumericHelpers.h"
#include "NumericText.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

const char* KindName(TLSOKind kind)
{
    switch (kind) {
    case lkText:
        return "text";
    case lkBoolean:
        return "Boolean";
    case lkSmallInt:
        return "16-bit integer";
    default:
        return "other";
    }
}

// Window colour and text cursor for an edit that takes input; the parent's colour and the arrow cursor
// for one that does not, so that a locked field looks like part of its form.
void ApplyEditableLook(QWidget& widget, QWidget& surface, bool takesInput)
{
    QColor colour;
    if (takesInput)
        colour = QApplication::palette(&widget).color(QPalette::Base);
    else if (widget.parentWidget() != nullptr)
        colour = widget.parentWidget()->palette().color(QPalette::Window);
    else
        colour = QApplication::palette().color(QPalette::Window);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, colour);
    widget.setPalette(palette);
    surface.setCursor(takesInput ? Qt::IBeamCursor : Qt::ArrowCursor);
}

// A range end rounded half to even into the 32-bit integer range (a range of ±1e300 means "no limit").
int32_t RoundedLimit(double value)
{
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded <= low)
        return std::numeric_limits<int32_t>::min();
    if (rounded >= high)
        return std::numeric_limits<int32_t>::max();
    return int32_t(rounded);
}

// Number texts are Latin-1; any other character makes the conversion fail.
bool TextToDouble(const QString& text, double& value)
{
    const QByteArray latin = qstr::CommaToPoint(text).toLatin1();
    return ReadNumberText(std::string_view(latin.constData(), size_t(latin.size())), value);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// BoundField
// ---------------------------------------------------------------------------------------------------------

BoundField::BoundField(TLS_Typ* record, int index, TLSOKind kind, const char* control)
{
    if (record == nullptr)
        return;
    const TLSO_Typ* field = record->FieldData(index);
    if (field == nullptr || field->Kind() != kind)
        throw std::invalid_argument(std::string(control) + ": field " + std::to_string(index) + " of record '"
            + record->Name().toStdString() + "' is "
            + (field == nullptr ? "missing" : KindName(field->Kind())) + ", a " + KindName(kind)
            + " field is needed");
    m_record = record;
    m_index = index;
}

int BoundField::TextSize() const
{
    const TLSO_Typ* field = m_record != nullptr ? m_record->FieldData(m_index) : nullptr;
    return field != nullptr ? field->Size() : 0;
}

// ---------------------------------------------------------------------------------------------------------
// tedit_typ
// ---------------------------------------------------------------------------------------------------------

tedit_typ::tedit_typ(QWidget* parent)
    : QLineEdit(parent)
{
    const QString family = LanguageFontName();
    if (!family.isEmpty()) {
        QFont f = font();
        f.setFamily(family);
        setFont(f);
    }
    m_lastAccepted = text();
    connect(this, &QLineEdit::textChanged, this, &tedit_typ::OnTextChanged);
    CellEditing& editing = CellEditing::Of(*this);
    editing.SetCheck([this](const QString& typed) {
        if (IsValidInput(typed))
            return QString();
        const auto [minimum, maximum] = CheckedRange();
        return RangeRefusal(m_checkKind, minimum, maximum, typed);
    });
    // The entry's end (Enter, Tab, the field or its cell left) judges an input only begun ("1e", "-"): what
    // stood before the entry comes back, in the field and its record.
    editing.SetValueCheck([this](const QString& text) {
        const auto [minimum, maximum] = CheckedRange();
        return RangeRefusalOfValue(m_checkKind, minimum, maximum, text);
    });
}

void tedit_typ::AttachData(TLS_Typ* record, int index)
{
    m_field = BoundField(record, index, lkText, "tedit_typ");
    m_binding = true;
    if (m_field.IsBound()) {
        setMaxLength(m_field.TextSize());
        ShowBuffer();
    } else {
        setMaxLength(32767);
        clear();
    }
    m_binding = false;
    m_lastAccepted = text();
}

void tedit_typ::SetRange(EditCheckKind kind, double minimum, double maximum)
{
    SetRange(kind, minimum, maximum, -1);
}

void tedit_typ::SetRange(EditCheckKind kind, double siMinimum, double siMaximum, int32_t quantityId)
{
    m_checkKind = kind;
    m_minimum = siMinimum;
    m_maximum = siMaximum;
    m_quantityId = quantityId;
    CellEditing::Of(*this).SetKind(kind == ckNone ? CellEditing::Kind::Text : CellEditing::Kind::Number);
}

std::pair<double, double> tedit_typ::CheckedRange() const
{
    if (m_quantityId < 0)
        return { m_minimum, m_maximum };
    return RangeInCurrentSystem(m_quantityId, m_minimum, m_maximum);
}

void tedit_typ::SetEditable(bool enabled, bool editable)
{
    setEnabled(enabled);
    setReadOnly(!editable);
    ApplyEditableLook(*this, *this, enabled && editable);
}

void tedit_typ::SetTextValue(const QString& text)
{
    if (m_field.IsBound()) {
        m_field.Record()->SetString(m_field.Index(), text);
        ShowBuffer();
    } else {
        setText(text);
    }
}

void tedit_typ::ShowBuffer()
{
    if (!m_field.IsBound())
        return;
    m_showingBuffer = true;
    setText(m_field.Record()->GetString(m_field.Index()));
    m_showingBuffer = false;
}

bool RangeAcceptsTypedText(EditCheckKind kind, double minimum, double maximum, const QString& text)
{
    if (text.isEmpty() || kind == ckNone)
        return true;
    // "----" stands for a missing value. Typed key by key it begins as a sign where the range has negative
    // numbers: "-", "--" and "---" are started inputs there.
    if (text == QLatin1String("----"))
        return true;
    const bool startedMissing = text.size() < 4 && text.count(QLatin1Char('-')) == text.size();
    if (kind == ckInteger) {
        const int32_t low = RoundedLimit(minimum);
        const int32_t high = RoundedLimit(maximum);
        if (startedMissing)
            return low < 0;
        int32_t value = 0;
        return qstr::ParseIntRange(low, high, text, value);
    }
    // A sign in front of a range of no negative numbers starts no input that could ever be taken ("-0." would
    // pass below as a zero).
    if (text.startsWith(QLatin1Char('-')) && minimum >= 0.0)
        return false;
    if (startedMissing)
        return true;
    // Floating point: an unfinished exponent or sign is a started input, not an error.
    if (text.count(QLatin1Char('e'), Qt::CaseInsensitive) >= 2)
        return false;
    if (text.endsWith(QLatin1Char('e'), Qt::CaseInsensitive))
        return true;
    // A minus at the end is an exponent's sign ("1e-"), or a sign alone before a negative number; after a
    // number ("0.3-") it can never become one.
    if (text.endsWith(QLatin1Char('-'))) {
        const QString before = text.chopped(1);
        return before.isEmpty() ? minimum < 0.0 : before.endsWith(QLatin1Char('e'), Qt::CaseInsensitive);
    }
    double value = 0.0;
    if (!TextToDouble(text, value))
        return false;
    if (minimum <= value && value <= maximum)
        return true;
    // "0" is the first character of an input such as "0.5" below a positive minimum.
    return value == 0.0 && minimum > 0.0;
}

QString RangeRefusal(EditCheckKind kind, double minimum, double maximum, const QString& text)
{
    if (RangeAcceptsTypedText(kind, minimum, maximum, text))
        return {};
    if (kind == ckInteger)
        return TranslateFormat(QStringLiteral("\"%s\" is not a whole number from %s to %s."), text,
            QString::number(RoundedLimit(minimum)), QString::number(RoundedLimit(maximum)));
    // The ends in the general form, never under the process locale.
    return TranslateFormat(QStringLiteral("\"%s\" is not a number from %s to %s."), text,
        QString::number(minimum, 'g', 6), QString::number(maximum, 'g', 6));
}

QString RangeRefusalOfValue(EditCheckKind kind, double minimum, double maximum, const QString& text)
{
    if (text.isEmpty() || kind == ckNone || text == QLatin1String("----"))
        return {};
    const QString typed = RangeRefusal(kind, minimum, maximum, text);
    if (!typed.isEmpty())
        return typed;
    bool whole = false;
    if (kind == ckInteger) {
        int32_t value = 0;
        whole = qstr::ParseIntRange(RoundedLimit(minimum), RoundedLimit(maximum), text, value);
    } else {
        double value = 0.0;
        whole = TextToDouble(text, value) && minimum <= value && value <= maximum;
    }
    if (whole)
        return {};
    if (kind == ckInteger)
        return TranslateFormat(QStringLiteral("\"%s\" is not a whole number from %s to %s."), text,
            QString::number(RoundedLimit(minimum)), QString::number(RoundedLimit(maximum)));
    return TranslateFormat(QStringLiteral("\"%s\" is not a number from %s to %s."), text,
        QString::number(minimum, 'g', 6), QString::number(maximum, 'g', 6));
}

bool tedit_typ::IsValidInput(const QString& text) const
{
    if (!hasFocus())
        return true;
    const auto [minimum, maximum] = CheckedRange();
    return RangeAcceptsTypedText(m_checkKind, minimum, maximum, text);
}

void tedit_typ::OnTextChanged(const QString& text)
{
    if (text != m_lastAccepted && !isReadOnly() && m_field.IsBound()) {
        // The text an entry began from, given back after a refusal, is what stood: stored as it is.
        const CellEditing* editing = CellEditing::Find(*this);
        if (m_showingBuffer || IsValidInput(text) || (editing != nullptr && editing->Restoring())) {
            m_field.Record()->SetString(m_field.Index(), text.left(maxLength()));
            if (!m_binding)
                emit ValueWritten();
        } else {
            // A text the program set while the edit has the focus (a user's edit never gets here: the
            // edit's check refused it before it changed anything). The last accepted text comes back, the
            // caret at its end.
            QApplication::beep();
            setText(m_lastAccepted);
        }
    }
    m_lastAccepted = this->text();
}

void tedit_typ::SetFontBoldImmer(bool on)
{
    m_fontBoldImmer = on;
    if (on)
        SetBold(true);
    else if (!hasFocus())
        SetBold(false);
}

void tedit_typ::SetBold(bool bold)
{
    if (font().bold() == bold)
        return;
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void tedit_typ::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_fontBoldFocused)
        SetBold(true);
}

void tedit_typ::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_fontBoldImmer)
        SetBold(false);
}

// ---------------------------------------------------------------------------------------------------------
// TEditM
// ---------------------------------------------------------------------------------------------------------

TEditM::TEditM(QWidget* parent)
    : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, &TEditM::OnContentsChange);
    connect(this, &QPlainTextEdit::textChanged, this, &TEditM::OnTextChanged);
}

void TEditM::AttachData(TLS_Typ* record, int index)
{
    m_field = BoundField(record, index, lkText, "TEditM");
    m_binding = true;
    if (m_field.IsBound()) {
        m_maxLength = m_field.TextSize();
        setPlainText(m_field.Record()->GetString(m_field.Index()));
    } else {
        m_maxLength = -1;
        clear();
    }
    m_binding = false;
}

void TEditM::SetEditable(bool enabled, bool editable)
{
    setEnabled(enabled);
    setReadOnly(!editable);
    m_madeReadOnly = !editable;
    ApplyEditableLook(*this, *viewport(), enabled && editable);
}

int TEditM::LineCount() const
{
    return document()->blockCount();
}

void TEditM::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!m_madeReadOnly && enter && m_maxZeilen > 0 && LineCount() >= m_maxZeilen) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TEditM::OnContentsChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    if (!m_trimming)
        m_lastInsertEnd = position + charsAdded;
}

void TEditM::OnTextChanged()
{
    if (m_trimming)
        return;
    if (m_maxLength >= 0) {
        // The memo takes no more than its field can hold: the excess of an insertion is cut from its end.
        const int length = document()->characterCount() - 1;
        if (length > m_maxLength) {
            const int excess = length - m_maxLength;
            const int end = std::clamp(m_lastInsertEnd, excess, length);
            m_trimming = true;
            QTextCursor cursor(document());
            cursor.setPosition(end - excess);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            m_trimming = false;
        }
    }
    if (m_field.IsBound() && !m_binding) {
        QString text = toPlainText();
        if (m_maxLength >= 0)
            text.truncate(m_maxLength);
        m_field.Record()->SetString(m_field.Index(), text);
    }
}

// ---------------------------------------------------------------------------------------------------------
// TRadioG
// ---------------------------------------------------------------------------------------------------------

TRadioG::TRadioG(QWidget* parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    new QGridLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_itemIndex)
            ChangeTo(id);
    });
}

void TRadioG::AttachData(TLS_Typ* record, int index)
{
    m_field = BoundField(record, index, lkSmallInt, "TRadioG");
    m_binding = true;
    if (m_field.IsBound()) {
        setEnabled(true);
        ChangeTo(m_field.Record()->GetSmallInt(m_field.Index()));
    } else {
        ChangeTo(-1);
        setEnabled(false);
    }
    m_binding = false;
}

void TRadioG::SetItems(const QStringList& items)
{
    m_items = items;
    if (m_itemIndex >= m_items.size())
        m_itemIndex = -1;
    Rebuild();
}

void TRadioG::SetItemIndex(int index)
{
    ChangeTo(index);
}

void TRadioG::SetColumns(int columns)
{
    m_columns = std::max(1, columns);
    Rebuild();
}

QRadioButton* TRadioG::Button(int index) const
{
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
}

void TRadioG::Rebuild()
{
    auto* grid = static_cast<QGridLayout*>(layout());
    // deleteLater: a handler of a button's click may change the items.
    for (QRadioButton* button : m_buttons) {
        m_group->removeButton(button);
        grid->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    // Items fill the columns one after the other, top to bottom.
    const int count = int(m_items.size());
    const int perColumn = std::max(1, (count + m_columns - 1) / m_columns);
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(m_items[i], this);
        m_group->addButton(button, i);
        grid->addWidget(button, i % perColumn, i / perColumn);
        m_buttons.push_back(button);
    }
    Check(m_itemIndex);
}

void TRadioG::Check(int index)
{
    if (QRadioButton* button = Button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; clearing all needs the exclusion off for a moment.
    m_group->setExclusive(false);
    for (QRadioButton* button : m_buttons)
        button->setChecked(false);
    m_group->setExclusive(true);
}

void TRadioG::ChangeTo(int index)
{
    if (index < 0 || index >= m_items.size())
        index = -1;
    Check(index);
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    // Unchecking every item is no click, and -1 is never stored.
    if (index < 0 || m_binding)
        return;
    emit ItemClicked(index);
    if (m_field.IsBound()) {
        m_field.Record()->SetSmallInt(m_field.Index(), int16_t(index));
        emit IndexStored();
    }
}

// ---------------------------------------------------------------------------------------------------------
// TcheckB
// ---------------------------------------------------------------------------------------------------------

TcheckB::TcheckB(QWidget* parent)
    : QCheckBox(parent)
{
    // Connected first, so the record is written before any other handler of toggled() or clicked() runs.
    connect(this, &QCheckBox::toggled, this, &TcheckB::OnToggled);
}

void TcheckB::AttachData(TLS_Typ* record, int index)
{
    m_field = BoundField(record, index, lkBoolean, "TcheckB");
    m_binding = true;
    if (m_field.IsBound()) {
        setEnabled(true);
        setChecked(m_field.Record()->GetBoolean(m_field.Index()));
    } else {
        setChecked(false);
        setEnabled(false);
    }
    m_binding = false;
}

void TcheckB::OnToggled(bool checked)
{
    if (m_binding || !m_field.IsBound())
        return;
    const bool before = m_field.Record()->GetBoolean(m_field.Index());
    m_field.Record()->SetBoolean(m_field.Index(), checked);
    if (before != checked)
        emit BooleanChanged();
}
