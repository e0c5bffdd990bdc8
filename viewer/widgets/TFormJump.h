// SPDX-License-Identifier: MIT
// The "Jump To" dialog: a date and a time of the film, or the end of the film.
#pragma once

#include <QDateTime>
#include <QDialog>

class TypedDateEdit;
class QTimeEdit;

// Date-times are days since 30 December 1899, the fraction the time of day.
class TFormJump : public QDialog {
public:
    // The date field takes the days from the whole first day to the last day + 1 and starts at the current
    // date; a typed date outside them, or no date, is refused with a message and OK does nothing. The time
    // picker starts at the current time of day.
    TFormJump(const QString& caption, bool absoluteYears, double lastDate, double firstDate, double current,
        QWidget* parent = nullptr);

    // After exec: the chosen date-time, 1e20 for "...End of Film", 0 for "Cancel".
    double Chosen() const { return m_chosen; }
    TypedDateEdit* DateEdit() const { return m_date; }
    QTimeEdit* TimeEdit() const { return m_time; }

    // The picker's format: the film's short date format with "mm" and then "m" written "MM" and "M".
    static QString PickerFormat(bool absoluteYears);

private:
    TypedDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    double m_chosen = 0.0;
};

// Shows the dialog modally; the result as TFormJump::Chosen.
double AskFilmDate(const QString& caption, bool absoluteYears, double lastDate, double firstDate,
    double current, QWidget* parent = nullptr);

// Conversions between date-times and Qt's dates.
QDateTime FilmDateTimeToQt(double dateTime);
double QtToFilmDateTime(const QDate& date, const QTime& time);
