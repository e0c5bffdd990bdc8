// SPDX-License-Identifier: MIT
#include "TFormJump.h"

#include "ClickTypedTimeEdit.h"
#include "FilmValues.h"
#include "TextTranslation.h"
#include "TypedDateEdit.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Converts between a day's fraction and milliseconds in both directions: 0.25 is 21600000 ms, or
// 06:00.
constexpr double MsPerDay = 86400000.0;

QDate DayZero()
{
    return QDate(1899, 12, 30);
}

// The whole day of a date-time; dates outside what a date edit can show fall back to day zero.
QDate DayOf(double dateTime)
{
    // Tested before the cast below, since converting NaN, infinity or a huge double to an integer
    // is undefined. The end-of-film value 1e20 also lands on day zero here.
    if (!std::isfinite(dateTime) || std::abs(dateTime) > 3.0e6)
        return DayZero();
    // Rounding down rather than towards zero keeps the time of day positive: -0.25 is day -1 (29
    // December 1899) at 18:00.
    return DayZero().addDays(static_cast<qint64>(std::floor(dateTime)));
}

} // namespace

// Day and time of day are worked out separately, so 1.5 gives 31 December 1899, 12:00, in local
// time. A finite value outside DayOf's limit keeps its time of day on day zero; a non-finite one
// gives midnight.
QDateTime FilmDateTimeToQt(double dateTime)
{
    const QDate day = DayOf(dateTime);
    double fraction = std::isfinite(dateTime) ? dateTime - std::floor(dateTime) : 0.0;
    int ms = static_cast<int>(std::lround(fraction * MsPerDay));
    // Rounding up to the next midnight stays in the same day's last millisecond rather than wrapping.
    if (ms >= 86400000)
        ms = 86399999;
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(ms));
}

// Whole days plus a fraction that is never negative, matching the floor in FilmDateTimeToQt: day
// -1 at 18:00 gives -1 + 0.75 = -0.25.
double QtToFilmDateTime(const QDate& date, const QTime& time)
{
    return static_cast<double>(DayZero().daysTo(date)) + time.msecsSinceStartOfDay() / MsPerDay;
}

// Qt reads a lower-case "m" as minutes, so a pattern such as "dd.mm.yy" has to become "dd.MM.yy".
QString TFormJump::PickerFormat(bool absoluteYears)
{
    QString format = ShortDateFormatLower(absoluteYears);
    format.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    format.replace(QLatin1Char('m'), QLatin1Char('M'));
    return format;
}

// The last date comes before the first; both are doubles, so the compiler does not notice a swap.
TFormJump::TFormJump(const QString& caption, bool absoluteYears, double lastDate, double firstDate,
    double current, QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FormJump"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_date = new TypedDateEdit(this);
    m_date->setObjectName(QStringLiteral("dtpDate"));
    m_date->SetDisplayFormat(PickerFormat(absoluteYears));
    m_date->SetDateRange(DayOf(firstDate), DayOf(lastDate).addDays(1));
    m_date->SetDate(DayOf(current));
    m_date->SetFieldName(TranslateText(QStringLiteral("Date")));
    // A film counts the run's hours, whose calendar has no 29 February.
    m_date->SetRunCalendar(true);
    auto* time = new ClickTypedTimeEdit(this);
    time->SetFieldName(TranslateText(QStringLiteral("Time")));
    m_time = time;
    m_time->setObjectName(QStringLiteral("dtpTime"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setTime(FilmDateTimeToQt(current).time());
    form->addRow(TranslateText(QStringLiteral("Date:")), m_date);
    form->addRow(TranslateText(QStringLiteral("Time:")), m_time);
    layout->addLayout(form);

    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* end = new QPushButton(TranslateText(QStringLiteral("...End of Film")), this);
    end->setObjectName(QStringLiteral("btnEnd"));
    auto* cancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(ok);
    row->addWidget(end);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this, time] {
        // The time entry is taken first, and the date is committed only if that succeeds. Either
        // refusal leaves the dialog open and m_chosen unchanged.
        if (!time->TakeEntry() || m_date->Commit() != TypedDateEdit::TextCheck::Taken)
            return;
        m_chosen = QtToFilmDateTime(m_date->Date(), m_time->time());
        accept();
    });
    connect(end, &QPushButton::clicked, this, [this] {
        // Accepted like OK, so that AskFilmDate passes the marker on instead of returning 0.
        m_chosen = 1e20;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_chosen = 0.0;
        reject();
    });
}

double AskFilmDate(const QString& caption, bool absoluteYears, double lastDate, double firstDate,
    double current, QWidget* parent)
{
    TFormJump form(caption, absoluteYears, lastDate, firstDate, current, parent);
    // Closing the dialog without accepting it, by Escape for instance, counts as Cancel.
    if (form.exec() != QDialog::Accepted)
        return 0.0;
    return form.Chosen();
}
