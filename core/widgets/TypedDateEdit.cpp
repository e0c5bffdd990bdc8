// SPDX-License-Identifier: MIT
// The date field of the programs: a typed date is read when it is taken, with a calendar beside it.
#include "TypedDateEdit.h"

#include "ClickTypedTimeEdit.h"
#include "DayNumbers.h"
#include "KeyKinds.h"
#include "MessageHost.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <optional>
#include <vector>

namespace {

// The format as users read it in a message: "dd/mm/yyyy".
QString FormatForUsers(const QString& format)
{
    return format.toLower();
}

// The month and day names a date may be typed with: the program's own texts are English, whatever the
// process's locale.
constexpr std::array<const char*, 12> MonthNames = { "january", "february", "march", "april", "may", "june",
    "july", "august", "september", "october", "november", "december" };
constexpr std::array<const char*, 7> DayNames
    = { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" };

// The name (from 1) a word stands for: the whole English name or its first three letters or more; 0 for
// none. Three letters tell every month and every day apart.
template <size_t N> int NameNumber(const std::array<const char*, N>& names, const QString& word)
{
    if (word.size() < 3)
        return 0;
    const QString lower = word.toLower();
    for (size_t i = 0; i < N; ++i)
        if (QLatin1String(names[i]).startsWith(lower))
            return int(i) + 1;
    return 0;
}

enum class DatePart { Day, Month, Year };

// What stands between two parts of a date, as it is compared: blanks count as one blank where nothing else
// stands, and are passed over beside any other mark ("/" and " / " are alike).
QString SeparatorKind(const QString& between)
{
    QString marks;
    bool blank = false;
    for (const QChar c : between) {
        if (c.isSpace())
            blank = true;
        else if (c.category() != QChar::Other_Format) // the marks of writing direction are not seen
            marks += c;
    }
    return marks.isEmpty() && blank ? QStringLiteral(" ") : marks;
}

// The parts of a date format in their order, the marks between them, and what the format writes besides.
struct DateFormatParts {
    std::vector<DatePart> order;
    QStringList separators; // between order[i] and order[i + 1]
    bool dayName = false; // "ddd", "dddd": the weekday's name first, with the marks after it
    bool twoDigitYears = false; // "yy" without "yyyy"
    QString lead, trail; // the marks before the first part and after the last ("." of "yyyy. MM. dd.")
    FormWords words; // the words the format writes besides the date ("г" of "d.MM.yy 'г'.")
};

// A text with each whole word of `words` and the dots after it as a blank: the form's own words stand
// where the date's parts do not.
QString WithoutFormWords(const QString& text, const FormWords& words)
{
    if (words.IsEmpty())
        return text;
    QString rest;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && FormWords::IsWordCharacter(text[end]))
            ++end;
        if (end > i && words.IsWord(text.mid(i, end - i))) {
            while (end < text.size() && text[end] == QLatin1Char('.'))
                ++end;
            rest += QLatin1Char(' ');
        } else {
            end = std::max(end, i + 1);
            rest += text.mid(i, end - i);
        }
        i = end;
    }
    return rest;
}

DateFormatParts ReadFormat(const QString& givenFormat)
{
    DateFormatParts parts;
    parts.words = FormWords::Of(givenFormat, false);
    // The quoted words are read as the blanks that stand for them in a typed text.
    QString format;
    {
        bool inQuote = false;
        QString quote;
        for (const QChar c : givenFormat) {
            if (c == QLatin1Char('\'')) {
                if (inQuote)
                    format += QLatin1Char('\'') + WithoutFormWords(quote, parts.words) + QLatin1Char('\'');
                quote.clear();
                inQuote = !inQuote;
            } else if (inQuote) {
                quote += c;
            } else {
                format += c;
            }
        }
    }
    bool quoted = false;
    bool fourDigitYears = false;
    bool afterDayName = false;
    QString between;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (!quoted && i + run < format.size() && format[i + run] == c)
            ++run;
        std::optional<DatePart> part;
        if (!quoted && c == QLatin1Char('d') && run > 2) {
            parts.dayName = parts.order.empty();
            afterDayName = true;
            between.clear();
        } else if (!quoted && c == QLatin1Char('d')) {
            part = DatePart::Day;
        } else if (!quoted && c == QLatin1Char('M')) {
            part = DatePart::Month;
        } else if (!quoted && c == QLatin1Char('y')) {
            part = DatePart::Year;
            fourDigitYears = fourDigitYears || run >= 4;
        } else {
            between += QString(run, c);
        }
        if (part) {
            if (!parts.order.empty() && !afterDayName)
                parts.separators << SeparatorKind(between);
            else if (parts.order.empty() && !parts.dayName)
                parts.lead = SeparatorKind(between);
            parts.order.push_back(*part);
            afterDayName = false;
            between.clear();
        }
        i += run;
    }
    parts.twoDigitYears = !fourDigitYears;
    parts.trail = SeparatorKind(between);
    return parts;
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A text cut into its numbers and words and what stands between them; nothing but blanks before the first
// and after the last.
struct DateTokens {
    QStringList tokens;
    QStringList separators; // between tokens[i] and tokens[i + 1]
    QString lead, trail; // before the first token and after the last
};

DateTokens Tokenize(const QString& text)
{
    DateTokens t;
    enum class Kind { None, Number, Word } kind = Kind::None;
    QString token, between;
    bool leading = true;
    for (const QChar c : text) {
        const Kind now = IsAsciiDigit(c) ? Kind::Number : c.isLetter() ? Kind::Word : Kind::None;
        if (now != kind && kind != Kind::None) {
            t.tokens << token;
            token.clear();
        }
        if (now == Kind::None) {
            between += c;
        } else {
            if (kind == Kind::None) {
                if (leading)
                    t.lead = between;
                else
                    t.separators << between;
                between.clear();
            } else if (now != kind) {
                t.separators << QString(); // a number and a word side by side
            }
            leading = false;
            token += c;
        }
        kind = now;
    }
    if (kind != Kind::None)
        t.tokens << token;
    if (t.tokens.isEmpty())
        t.lead = between;
    else
        t.trail = between;
    return t;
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
    // As tall as its text box, as a line edit is: a layout gives the field no height it does not fill.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &TypedDateEdit::OpenCalendar);
    ShowDate();
}

void TypedDateEdit::SetDisplayFormat(const QString& format)
{
    m_format = format;
    // Room for the longest text of the format.
    const QString widest = DateText(QDate(2000, 9, 28), m_format);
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
        const bool shownWasTaken = Text() == DateText(m_date, m_format);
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
    // The run counts 29 February as 1 March.
    const QDate shown
        = m_runCalendar && !IsRunCalendarDate(date.year(), date.month(), date.day()) ? date.addDays(1) : date;
    m_date = std::clamp(shown, m_minimum, m_maximum);
    ShowDate();
}

QString TypedDateEdit::Text() const
{
    return m_edit->text();
}

void TypedDateEdit::ShowDate()
{
    m_edit->setText(DateText(m_date, m_format));
}

QRect TypedDateEdit::GeometryOver(const QRect& cell, int right) const
{
    const int need = minimumSizeHint().width();
    if (cell.width() >= need)
        return cell;
    const int left = cell.left() + need <= right ? cell.left() : std::max(right - need, 0);
    return QRect(left, cell.top(), need, cell.height());
}

QString TypedDateEdit::DateText(const QDate& date, const QString& format)
{
    return QLocale::c().toString(date, format);
}

QString TypedDateEdit::WithFourDigitYears(QString format)
{
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

namespace {

// How a text typed for a date field reads.
enum class PartsRead {
    Read, // a day, a month and a year in the format's form
    NotInForm,
    ShortYear, // in the form, but with fewer than four digits of a year where the format writes four
};

// The day, month and year a text typed for a field of `format` names (see TypedDateEdit::ParseDate), whether
// or not the calendar has that day.
PartsRead ReadDateParts(
    const QString& text, const QString& format, int nearYear, int& day, int& month, int& year)
{
    const DateFormatParts parts = ReadFormat(format);
    DateTokens typed = Tokenize(WithoutFormWords(text, parts.words));
    // Before and after the date nothing but blanks, or the marks the format writes there.
    const auto endOk = [](const QString& typedEnd, const QString& formEnd) {
        const QString kind = SeparatorKind(typedEnd);
        return kind.isEmpty() || kind == QStringLiteral(" ") || kind == formEnd;
    };
    if (!endOk(typed.lead, parts.lead) || !endOk(typed.trail, parts.trail) || parts.order.empty())
        return PartsRead::NotInForm;
    // The weekday's name where the format begins with one may be typed or left out.
    if (parts.dayName && !typed.tokens.isEmpty() && NameNumber(DayNames, typed.tokens.front()) > 0) {
        typed.tokens.removeFirst();
        if (!typed.separators.isEmpty())
            typed.separators.removeFirst();
    }
    if (typed.tokens.size() != qsizetype(parts.order.size()))
        return PartsRead::NotInForm;
    // Between the parts the format's own mark, or blanks, which keep any parts apart.
    for (qsizetype i = 0; i < typed.separators.size(); ++i) {
        const QString kind = SeparatorKind(typed.separators[i]);
        if (kind != parts.separators[i] && kind != QStringLiteral(" "))
            return PartsRead::NotInForm;
    }

    day = 0;
    month = 0;
    year = 0;
    bool shortYear = false;
    bool missingDigits = false;
    for (size_t i = 0; i < parts.order.size(); ++i) {
        const QString& token = typed.tokens[qsizetype(i)];
        const bool number = IsAsciiDigit(token.front());
        const int digits = int(token.size());
        switch (parts.order[i]) {
        case DatePart::Day:
            if (!number || digits > 2)
                return PartsRead::NotInForm;
            day = token.toInt();
            break;
        case DatePart::Month:
            // By its number or its English name, whichever the format shows.
            if (number && digits > 2)
                return PartsRead::NotInForm;
            month = number ? token.toInt() : NameNumber(MonthNames, token);
            break;
        case DatePart::Year:
            if (!number || digits > (parts.twoDigitYears ? 2 : 4))
                return PartsRead::NotInForm;
            year = token.toInt();
            shortYear = parts.twoDigitYears;
            // "23" where the field writes "2023": no year is guessed.
            missingDigits = !parts.twoDigitYears && digits < 4;
            break;
        }
    }
    // Two-digit years count within 50 years of the year given: "01" near 2001 is 2001.
    if (shortYear) {
        year = nearYear - ((nearYear % 100) + 100) % 100 + year;
        if (year < nearYear - 50)
            year += 100;
        else if (year > nearYear + 50)
            year -= 100;
    }
    if (month < 1 || month > 12 || day < 1)
        return PartsRead::NotInForm;
    return missingDigits ? PartsRead::ShortYear : PartsRead::Read;
}

// The English name of a month (from 1), capitalised.
QString MonthName(int month)
{
    QString name = QLatin1String(MonthNames[size_t(month - 1)]);
    name[0] = name[0].toUpper();
    return name;
}

} // namespace

QDate TypedDateEdit::ParseDate(const QString& text, const QString& format, int nearYear)
{
    int day = 0, month = 0, year = 0;
    if (ReadDateParts(text, format, nearYear, day, month, year) != PartsRead::Read)
        return {};
    return QDate(year, month, day);
}

QString TypedDateEdit::RangeText() const
{
    return DateText(m_minimum, m_format) + QStringLiteral(" .. ") + DateText(m_maximum, m_format);
}

QString TypedDateEdit::RefusalText(TextCheck check) const
{
    return RefusalText(Text(), check);
}

QString TypedDateEdit::RefusalText(const QString& typed, TextCheck check) const
{
    const QString field = m_fieldName.isEmpty() ? QString() : m_fieldName + QStringLiteral(": ");
    const QString text = typed.trimmed();
    switch (check) {
    case TextCheck::NoSuchDay: {
        // The text has the field's form, but its month has fewer days: that is what the user is told.
        int day = 0, month = 0, year = 0;
        ReadDateParts(typed, m_format, m_minimum.year(), day, month, year);
        return field
            + TranslateFormat(
                QStringLiteral(
                    "\"%s\" is not a date: %s %s has %s days (the form %s, the dates allowed: %s)."),
                text, MonthName(month), QString::number(year),
                QString::number(QDate(year, month, 1).daysInMonth()), FormatForUsers(m_format), RangeText());
    }
    case TextCheck::ShortYear:
        return field
            + TranslateFormat(
                QStringLiteral("\"%s\" is not a date in the form %s: the year needs four digits "
                               "(the dates allowed: %s)."),
                text, FormatForUsers(m_format), RangeText());
    case TextCheck::NotInRunCalendar:
        return field
            + TranslateFormat(QStringLiteral("\"%s\" is not a date of the run: its calendar has years of 365 "
                                             "days, without 29 February (the dates allowed: %s)."),
                text, RangeText());
    case TextCheck::NoDate:
        return field
            + TranslateFormat(QStringLiteral("\"%s\" is not a date in the form %s (the dates allowed: %s)."),
                typed, FormatForUsers(m_format), RangeText());
    case TextCheck::OutOfRange:
    case TextCheck::Taken:
        break;
    }
    return field
        + TranslateFormat(QStringLiteral("%s lies outside the allowed dates %s."), text, RangeText());
}

TypedDateEdit::TextCheck TypedDateEdit::Check(const QString& text, QDate& date) const
{
    int day = 0, month = 0, year = 0;
    switch (ReadDateParts(text, m_format, m_minimum.year(), day, month, year)) {
    case PartsRead::NotInForm:
        return TextCheck::NoDate;
    case PartsRead::ShortYear:
        return TextCheck::ShortYear;
    case PartsRead::Read:
        break;
    }
    date = QDate(year, month, day);
    if (!date.isValid())
        return QDate(year, month, 1).isValid() ? TextCheck::NoSuchDay : TextCheck::NoDate;
    if (m_runCalendar && !IsRunCalendarDate(year, month, day))
        return TextCheck::NotInRunCalendar;
    if (date < m_minimum || date > m_maximum)
        return TextCheck::OutOfRange;
    return TextCheck::Taken;
}

QDate TypedDateEdit::ReadText() const
{
    // Two-digit years count in the century of the allowed dates.
    return ParseDate(Text(), m_format, m_minimum.year());
}

void TypedDateEdit::Tell(const QString& text)
{
    m_telling = true;
    ShowMessageBox(this, text, m_caption.isEmpty() ? window()->windowTitle() : m_caption,
        MessageStyle::Ok | MessageStyle::IconError);
    m_telling = false;
}

TypedDateEdit::TextCheck TypedDateEdit::Commit(bool tell)
{
    QDate date;
    const TextCheck check = Check(Text(), date);
    if (check == TextCheck::Taken) {
        const bool changed = date != m_date;
        m_date = date;
        m_toldText.clear();
        ShowDate();
        if (changed)
            emit DateTaken(m_date);
        return check;
    }
    if (tell) {
        // A field that gives its date back when it is left (a page's, a table's cell) says so now: leaving it
        // with this text tells nothing more.
        QString text = RefusalText(check);
        if (m_leaving != Leaving::KeepText)
            text += QLatin1Char('\n') + KeepsItsDate();
        Tell(text);
        m_toldText = Text();
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
        m_refusedLast = true;
    }
    return check;
}

QString TypedDateEdit::KeepsItsDate() const
{
    return TranslateText(
        m_cell ? QStringLiteral("The cell keeps its date.") : QStringLiteral("The field keeps its date."));
}

bool TypedDateEdit::TakeOrShowDate(bool later)
{
    const TextCheck check = Commit(false);
    if (check == TextCheck::Taken)
        return true;
    const QString text = RefusalText(check) + QLatin1Char('\n') + KeepsItsDate();
    // This very text was refused with Enter a moment ago: left now, the field shows its date again without
    // telling the user a second time. A command that reads the field still says why it does not go on.
    const bool told = Text() == m_toldText;
    m_toldText.clear();
    ShowDate();
    m_refusedLast = true;
    if (told && later)
        return false;
    if (!later) {
        Tell(text);
        return false;
    }
    // Once the focus has settled where the user put it; the field itself may be gone by then (the editor of
    // an item table's cell), its window stays.
    QWidget* anchor = window();
    const QString caption = m_caption.isEmpty() ? anchor->windowTitle() : m_caption;
    QTimer::singleShot(0, anchor, [anchor, text, caption] {
        ShowMessageBox(anchor, text, caption, MessageStyle::Ok | MessageStyle::IconError);
    });
    return false;
}

bool TypedDateEdit::TakePendingEntry()
{
    switch (m_leaving) {
    case Leaving::ByOwner:
        return true;
    case Leaving::KeepText:
        return Commit(true) == TextCheck::Taken;
    case Leaving::TellAndShowDate:
        return TakeOrShowDate(false);
    }
    return true;
}

void TypedDateEdit::Left(Qt::FocusReason reason)
{
    // Leaving takes a good date silently; a refused text waits for Enter or the owner's OK, is told now, or
    // is the owner's.
    if (m_leaving == Leaving::TellAndShowDate && reason != Qt::ActiveWindowFocusReason)
        TakeOrShowDate(true);
    else
        Commit(false);
}

bool TypedDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (Commit() != TextCheck::Taken)
                return true; // the dialog's default button stays untouched
            emit EnterTaken();
            return false;
        }
        if (key->key() == Qt::Key_Escape) {
            // The typed text is dropped: the field shows its date again, and whoever closes on Escape (a
            // dialog, an item table's editor) finds nothing to refuse.
            ShowDate();
            m_edit->selectAll();
            return false;
        }
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
            OpenCalendar();
            return true;
        }
        // Typed into the text (or the cursor moved in it to mend it): a click places the cursor again.
        if (!TypesNothing(key->key()))
            m_refusedLast = false;
        break;
    }
    case QEvent::FocusIn:
        m_selectOnRelease = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        break;
    case QEvent::MouseButtonRelease:
        if ((m_selectOnRelease || m_refusedLast || Text() == DateText(m_date, m_format))
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The click that brought the focus in, a click while nothing has been typed over the date, or the
            // first click after a refusal: the whole text, unless a drag selected a part of it, so that what
            // is typed next replaces it. Once more after the text box's own handling, which drops a selection
            // it was pressed on. A click into a typed text places the cursor there.
            m_selectOnRelease = false;
            m_refusedLast = false;
            if (!m_edit->hasSelectedText()) {
                m_edit->selectAll();
                QPointer<QLineEdit> edit(m_edit);
                QTimer::singleShot(0, this, [edit] {
                    if (edit && edit->hasFocus() && !edit->hasSelectedText())
                        edit->selectAll();
                });
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        // A date is one word to its user.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_selectOnRelease = false;
            m_edit->selectAll();
            return true;
        }
        break;
    case QEvent::FocusOut: {
        m_selectOnRelease = false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* now = QApplication::focusWidget();
        const bool inside = now != nullptr && (now == this || isAncestorOf(now));
        if (reason == Qt::PopupFocusReason || m_telling || inside)
            break;
        Left(reason);
        // The field as a whole has lost the focus: an item view's delegate watches for that on its editor.
        QFocusEvent left(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(this, &left);
        break;
    }
    default:
        break;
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
        if (m_runCalendar && !IsRunCalendarDate(date.year(), date.month(), date.day())) {
            popup->close();
            Tell(RefusalText(DateText(date, m_format), TextCheck::NotInRunCalendar));
            return;
        }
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
