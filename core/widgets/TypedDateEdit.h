// SPDX-License-Identifier: MIT
// A date field that takes the date typed as the field shows it, with a calendar beside it.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QToolButton;

// The text is read only when it is taken: Enter, the owner's OK (`Commit`) or, silently, leaving the field.
// A text that is no date in the shown format, or a date outside the allowed range, is refused with a message
// that names the field, the format and the range; the field keeps the text so that the user can mend it,
// and the date taken before stays. The calendar button opens a month calendar limited to the same range.
class TypedDateEdit : public QWidget {
    Q_OBJECT

public:
    explicit TypedDateEdit(QWidget* parent = nullptr); // parent owns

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

    enum class TextCheck { Taken, NoDate, OutOfRange };
    // Reads the shown text: a date in the format and range is taken (DateTaken when it differs); else, with
    // `tell`, the message is shown and the text selected. The result says which.
    TextCheck Commit(bool tell = true);
    // The message for a refused text.
    QString RefusalText(TextCheck check) const;
    // While the message of a refused text is shown: the focus is away in the message box only for a moment
    // and comes back to the text, which the user mends.
    bool Telling() const { return m_telling; }
    // Reads a text in the given format, also with one-digit days and months; invalid when no such date.
    static QDate ParseDate(const QString& text, const QString& format);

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

    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QString m_format = QStringLiteral("dd/MM/yyyy");
    QDate m_minimum { 100, 1, 1 };
    QDate m_maximum { 9999, 12, 31 };
    QDate m_date { 2000, 1, 1 };
    QString m_fieldName;
    QString m_caption;
    bool m_telling = false;
};
