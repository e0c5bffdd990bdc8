// SPDX-License-Identifier: MIT
// The date field of the programs: a typed date is read when it is taken, with a calendar beside it.
#pragma once

#include "PendingEdit.h"

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QToolButton;

// The date field of every dialog, page and table of the programs. The text is read only when it is taken:
// Enter, the owner's OK (`Commit`), a command that reads the field (`TakePendingEntry`) or leaving the field.
// A date is read in the shown format's order of day, month and year, the month by its number or by its
// English name, whole or cut after three letters or more ("Jul", "July"), the parts apart by the format's
// own mark or by blanks ("20 Jul 2023", "15 July 2023" and "15 07 2023" in a field that shows "d MMM yyyy";
// "20/7/2023" and "20 Jul 2023" in one that shows "dd/MM/yyyy", but not "20-7-2023"); the words and marks
// the format writes around the parts may be typed or left out ("2023. 07. 20." and "2023.07.20" for
// "yyyy. MM. dd.", "20.07.2023 г." for "d.MM.yyyy 'г'."), so that a field reads every text it shows; where
// the format writes four digits of the year, the year is typed with four. A text that is no such date, one
// with a year of fewer digits, a date outside the allowed range, or 29 February in a field of a run's
// calendar (SetRunCalendar), is refused with a message that names the field, the reason, the format and the
// range, and the date taken before stays. The calendar button opens a month calendar limited to the same
// range. The click that brings the focus in, a click while nothing has been typed over the date, the first
// click after a refusal and a double click select the whole date, so that a date typed next replaces it
// instead of joining a refused text; a drag keeps what it selected, and a click into a typed text (or a
// second click into a refused one) places the cursor there to mend it. Escape drops the typed text and shows
// the date again. The up and down keys do not step any part of the date.
class TypedDateEdit : public QWidget, public PendingEntry {
    Q_OBJECT

public:
    explicit TypedDateEdit(QWidget* parent = nullptr); // parent owns

    // What leaving the field does with a text it refuses.
    enum class Leaving {
        // Keeps the text for the user to mend; the owner's OK (`Commit`) tells (a dialog's field).
        KeepText,
        // Tells at once and shows the date taken before again (a page's field, the date cell of an item
        // table).
        TellAndShowDate,
        // Nothing: the owner takes the text itself when the field is put away (the table control's cell).
        ByOwner,
    };
    void SetLeaving(Leaving leaving) { m_leaving = leaving; }
    // The field edits a cell of a table: a refusal says that the cell (not the field) keeps its date.
    void SetCell(bool cell) { m_cell = cell; }

    // Qt's date format ("dd/MM/yyyy"); the shown text is rewritten in it.
    void SetDisplayFormat(const QString& format);
    QString DisplayFormat() const { return m_format; }
    // The dates that may be taken; a taken date outside a new range is moved into it.
    void SetDateRange(const QDate& minimum, const QDate& maximum);
    void SetMinimumDate(const QDate& minimum) { SetDateRange(minimum, std::max(minimum, m_maximum)); }
    void SetMaximumDate(const QDate& maximum) { SetDateRange(std::min(m_minimum, maximum), maximum); }
    QDate MinimumDate() const { return m_minimum; }
    QDate MaximumDate() const { return m_maximum; }
    // The field's name in messages, as its label shows it ("Start of Avi-Film:"; a closing colon is left
    // out), and the caption of the message box (else the window's title).
    void SetFieldName(const QString& name);
    void SetMessageCaption(const QString& caption) { m_caption = caption; }

    // Shows and takes a date (clamped to the range); no message, no DateTaken signal.
    void SetDate(const QDate& date);
    // The date taken last.
    QDate Date() const { return m_date; }
    // The text as shown.
    QString Text() const;
    QLineEdit* LineEdit() const { return m_edit; }
    QToolButton* CalendarButton() const { return m_button; }

    // NoSuchDay: the text has the field's form, but names a day its month does not have ("31 Feb 2023").
    // ShortYear: the text has the field's form, but a year of fewer digits than the four the field writes
    // ("20/07/23" for "dd/MM/yyyy"). NotInRunCalendar: 29 February in a field of the run's calendar.
    enum class TextCheck { Taken, NoDate, NoSuchDay, OutOfRange, ShortYear, NotInRunCalendar };
    // Reads the shown text: a date in the format and range is taken (DateTaken when it differs); else, with
    // `tell`, the message is shown and the text selected. The result says which.
    TextCheck Commit(bool tell = true);
    // Takes the shown text, or tells why not (at once, or once the focus has settled with `later`), adding
    // that the field or cell keeps its date, and shows the date taken before again. A text that Enter has
    // refused already is not told again when the field is left. True when taken.
    bool TakeOrShowDate(bool later);
    // The message for a refused text (the shown one, or `typed`).
    QString RefusalText(TextCheck check) const;
    QString RefusalText(const QString& typed, TextCheck check) const;
    // What Commit would say of a text; `date` is the date it names where it names one.
    TextCheck Check(const QString& text, QDate& date) const;

    // The field names a time of a run, whose calendar has years of 365 days without 29 February (as the
    // results, the graphs and the films count them): a typed or picked 29 February is refused, and a date
    // set to one (from a file written before) shows 1 March, the day the run counts it as.
    void SetRunCalendar(bool on) { m_runCalendar = on; }
    bool RunCalendar() const { return m_runCalendar; }
    // Before a command reads the field: the typed text taken, or refused as leaving the field refuses it.
    bool TakePendingEntry() override;
    // While the message of a refused text is shown: the focus is away in the message box only for a moment
    // and comes back to the text, which the user mends.
    bool Telling() const { return m_telling; }

    // Where the field stands over a table's cell: the cell, widened to what its longest date beside the
    // calendar button needs where the cell is narrower (over the next cell, or over the previous one where
    // it would pass `right`, the table's right edge), instead of the button covering the end of the date.
    QRect GeometryOver(const QRect& cell, int right) const;

    // Reads a text typed for a field that shows `format` (see the class); invalid when it holds no date.
    // Where the format writes two-digit years, a year of one or two digits counts within 50 years of
    // `nearYear`.
    static QDate ParseDate(const QString& text, const QString& format, int nearYear = 2000);
    // A date as a field of `format` shows it, with English month names.
    static QString DateText(const QDate& date, const QString& format);
    // A format with four-digit years where it writes two ("M/d/yy" becomes "M/d/yyyy").
    static QString WithFourDigitYears(QString format);

signals:
    void DateTaken(const QDate& date);
    // Enter took the shown date.
    void EnterTaken();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowDate();
    // The shown text as a date (invalid when it is none); two-digit years in the century of the range.
    QDate ReadText() const;
    void OpenCalendar();
    QString RangeText() const;
    void Tell(const QString& text);
    // "The cell keeps its date." or "The field keeps its date."
    QString KeepsItsDate() const;
    // The focus went outside the field, for `reason`.
    void Left(Qt::FocusReason reason);

    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QString m_format = QStringLiteral("dd/MM/yyyy");
    // Without a range of its own, the dates a date picker offers.
    QDate m_minimum { 1752, 9, 14 };
    QDate m_maximum { 9999, 12, 31 };
    QDate m_date { 2000, 1, 1 };
    QString m_fieldName;
    QString m_caption;
    Leaving m_leaving = Leaving::KeepText;
    bool m_cell = false;
    bool m_runCalendar = false;
    bool m_telling = false;
    QString m_toldText; // the text Enter refused last, told to the user
    bool m_selectOnRelease = false; // the focus came with a press: its release selects the whole date
    bool m_refusedLast = false; // a text was refused and nothing typed since: a click selects the whole text
};
