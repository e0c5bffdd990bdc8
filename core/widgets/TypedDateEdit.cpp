// SPDX-License-Identifier: MIT
// The date field that takes typed dates as shown and refuses impossible ones with a message.
#include "TypedDateEdit.h"

#include "MessageHost.h"
#include "TextTranslation.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The format as users read it in a message: "dd/mm/yyyy".
QString FormatForUsers(const QString& format)
{
    return format.toLower();
}

} // namespace

TypedDateEdit::TypedDateEdit(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit->setObjectName(QStringLiteral("DateText"));
    m_button->setObjectName(QStringLiteral("DateCalendar"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(TranslateText(QStringLiteral("Calendar")));
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &TypedDateEdit::OpenCalendar);
    ShowDate();
}

void TypedDateEdit::SetDisplayFormat(const QString& format)
{
    m_format = format;
    // Room for the longest text of the format.
    const QString widest = QLocale::c().toString(QDate(2000, 12, 28), m_format);
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(widest + QStringLiteral("00")) + 8);
    ShowDate();
}

void TypedDateEdit::SetDateRange(const QDate& minimum, const QDate& maximum)
{
    if (!minimum.isValid() || !maximum.isValid())
        return;
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    const QDate clamped = std::clamp(m_date, m_minimum, m_maximum);
    if (clamped != m_date) {
        const bool shownWasTaken = Text() == QLocale::c().toString(m_date, m_format);
        m_date = clamped;
        // Text the user is still typing stays; the shown taken date follows the range.
        if (shownWasTaken)
            ShowDate();
    }
}

void TypedDateEdit::SetFieldName(const QString& name)
{
    m_fieldName = name.trimmed();
    if (m_fieldName.endsWith(QLatin1Char(':')))
        m_fieldName.chop(1);
}

void TypedDateEdit::SetDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_date = std::clamp(date, m_minimum, m_maximum);
    ShowDate();
}

QString TypedDateEdit::Text() const
{
    return m_edit->text();
}

void TypedDateEdit::ShowDate()
{
    m_edit->setText(QLocale::c().toString(m_date, m_format));
}

QDate TypedDateEdit::ParseDate(const QString& text, const QString& format)
{
    const QString trimmed = text.trimmed();
    QDate date = QLocale::c().toDate(trimmed, format);
    if (date.isValid())
        return date;
    // "5/1/2027" for "dd/MM/yyyy": one digit is as clear as two.
    QString relaxed = format;
    relaxed.replace(QStringLiteral("dd"), QStringLiteral("d"));
    relaxed.replace(QStringLiteral("MM"), QStringLiteral("M"));
    if (relaxed != format)
        date = QLocale::c().toDate(trimmed, relaxed);
    return date;
}

QString TypedDateEdit::RangeText() const
{
    return QLocale::c().toString(m_minimum, m_format) + QStringLiteral(" .. ")
        + QLocale::c().toString(m_maximum, m_format);
}

QString TypedDateEdit::RefusalText(TextCheck check) const
{
    const QString field = m_fieldName.isEmpty() ? QString() : m_fieldName + QStringLiteral(": ");
    if (check == TextCheck::NoDate)
        return field
            + TranslateFormat(
                QStringLiteral("\"%s\" is not a date in the form %s."), Text(), FormatForUsers(m_format));
    return field
        + TranslateFormat(
            QStringLiteral("%s lies outside the allowed dates %s."), Text().trimmed(), RangeText());
}

QDate TypedDateEdit::ReadText() const
{
    QDate date = ParseDate(Text(), m_format);
    // Two-digit years count in the century of the allowed dates: "01" of a range in 2001 is 2001.
    if (date.isValid() && !m_format.contains(QStringLiteral("yyyy"))
        && m_format.contains(QStringLiteral("yy"))) {
        const int reference = m_minimum.year();
        int year = reference - ((reference % 100) + 100) % 100 + date.year() % 100;
        if (year < reference - 50)
            year += 100;
        else if (year > reference + 50)
            year -= 100;
        date = QDate(year, date.month(), date.day());
    }
    return date;
}

TypedDateEdit::TextCheck TypedDateEdit::Commit(bool tell)
{
    const QDate date = ReadText();
    TextCheck check = TextCheck::Taken;
    if (!date.isValid())
        check = TextCheck::NoDate;
    else if (date < m_minimum || date > m_maximum)
        check = TextCheck::OutOfRange;
    if (check == TextCheck::Taken) {
        const bool changed = date != m_date;
        m_date = date;
        ShowDate();
        if (changed)
            emit DateTaken(m_date);
        return check;
    }
    if (tell) {
        const QString text = RefusalText(check);
        m_telling = true;
        ShowMessageBox(this, text, m_caption.isEmpty() ? window()->windowTitle() : m_caption,
            MessageStyle::Ok | MessageStyle::IconError);
        m_telling = false;
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
    }
    return check;
}

bool TypedDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (Commit() != TextCheck::Taken)
                    return true; // the dialog's default button stays untouched
                emit EnterTaken();
                return false;
            }
            if (key->key() == Qt::Key_F4
                || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
                OpenCalendar();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving takes a good date silently; anything else waits for Enter or the owner's OK.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                Commit(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TypedDateEdit::OpenCalendar()
{
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("DateCalendarPopup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("DateCalendarMonth"));
    calendar->setDateRange(m_minimum, m_maximum);
    const QDate typed = ReadText();
    calendar->setSelectedDate(typed.isValid() ? std::clamp(typed, m_minimum, m_maximum) : m_date);
    layout->addWidget(calendar);
    auto pick = [this, popup](const QDate& date) {
        const bool changed = date != m_date;
        SetDate(date);
        popup->close();
        if (changed)
            emit DateTaken(m_date);
    };
    connect(calendar, &QCalendarWidget::clicked, popup, pick);
    connect(calendar, &QCalendarWidget::activated, popup, pick);
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}
