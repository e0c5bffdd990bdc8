// SPDX-License-Identifier: MIT
// A sweep over the fields of a window: it finds every field a user can type into by walking the window's
// widgets (line edits, spin and time fields, date fields, editable combo boxes, the cells of the table
// controls and of item tables), and types into each the ways users do (main keyboard, number pad, Ctrl+V,
// the context menu's Paste, the X selection's middle-button paste, a double click then typing, a wheel turn
// in the middle of an entry, Escape). After each entry the value read back from where the field keeps it must
// be what the typed text names by the sweep's own readers of numbers, times and dates, or the entry is
// refused with a message and the old value kept. What it cannot drive it names. The findings are kept and
// printed; the test decides which of them fail it.
#pragma once

#include "BoundEdits.h"
#include "ClickTypedTimeEdit.h"
#include "PointerClicks.h"
#include "TLS_Typ.h"
#include "TTabela.h"
#include "TypedCellTable.h"
#include "TypedDateEdit.h"
#include "ValidatingEdits.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fieldsweep {

// ---- The sweep's own readers ------------------------------------------------------------------------

// A number as a user writes it: an optional sign, digits with at most one "." and an optional exponent.
// The value is built from the digits here (no library reader, no locale).
inline std::optional<double> ReadNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    long double value = 0;
    for (const QChar c : m.captured(2))
        value = value * 10 + (c.unicode() - '0');
    long double scale = 1;
    for (const QChar c : m.captured(3)) {
        scale /= 10;
        value += scale * (c.unicode() - '0');
    }
    if (!m.captured(4).isEmpty()) {
        int exponent = 0;
        const QString e = m.captured(4);
        for (const QChar c : e)
            if (c.isDigit())
                exponent = exponent * 10 + (c.unicode() - '0');
        if (e.startsWith(QLatin1Char('-')))
            exponent = -exponent;
        value *= std::pow(10.0L, exponent);
    }
    return double(m.captured(1) == QLatin1String("-") ? -value : value);
}

inline bool SameNumber(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// The digits after the decimal point of a number text ("0.130" has three).
inline int Decimals(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < text.size() && text[i].isDigit(); ++i)
        ++n;
    return n;
}

// A time of day as users write it: hours, minutes and optionally seconds apart by ":", and "AM" or "PM"
// after them for the 12-hour clock. Seconds since midnight.
inline std::optional<int> ReadTime(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int hours = m.captured(1).toInt();
    const int minutes = m.captured(2).toInt();
    const int seconds = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString half = m.captured(4).toUpper();
    if (!half.isEmpty()) {
        if (hours < 1 || hours > 12)
            return std::nullopt;
        hours = hours % 12 + (half == QLatin1String("PM") ? 12 : 0);
    }
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

inline const QStringList& EnglishMonths()
{
    static const QStringList months
        = { QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
              QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
              QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec") };
    return months;
}

// The parts of a date format in Qt's notation: runs of d, M and y and the texts between them.
inline std::vector<QString> FormatRuns(const QString& format)
{
    std::vector<QString> runs;
    for (const QChar c : format) {
        if (!runs.empty() && runs.back().endsWith(c)
            && (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')))
            runs.back() += c;
        else
            runs.push_back(QString(c));
    }
    return runs;
}

// A date written in a field's format: day and month by number (or the month's English name for "MMM"),
// the year with two or four digits. The sweep writes its dates with this and reads them back with ReadDate.
inline QString WriteDate(const QDate& date, const QString& format)
{
    QString text;
    for (const QString& run : FormatRuns(format)) {
        if (run == QLatin1String("d"))
            text += QString::number(date.day());
        else if (run == QLatin1String("dd"))
            text += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
        else if (run == QLatin1String("M"))
            text += QString::number(date.month());
        else if (run == QLatin1String("MM"))
            text += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
        else if (run.startsWith(QLatin1String("MMM")))
            text += EnglishMonths()[date.month() - 1];
        else if (run == QLatin1String("yy"))
            text += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        else if (run.startsWith(QLatin1Char('y')))
            text += QString::number(date.year());
        else
            text += run;
    }
    return text;
}

// A date of a field's format read back: the numbers and the month name in the order the format gives.
inline QDate ReadDate(const QString& text, const QString& format)
{
    static const QRegularExpression pieces(QStringLiteral("[0-9]+|[A-Za-z]+"));
    QStringList values;
    for (auto it = pieces.globalMatch(text); it.hasNext();)
        values << it.next().captured();
    int day = 0, month = 0, year = 0;
    qsizetype at = 0;
    for (const QString& run : FormatRuns(format)) {
        const QChar c = run[0];
        if (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y'))
            continue;
        if (at >= values.size())
            return {};
        const QString v = values[at++];
        if (c == QLatin1Char('d'))
            day = v.toInt();
        else if (c == QLatin1Char('y'))
            year = run.size() == 2 && v.size() == 2 ? 2000 + v.toInt() : v.toInt();
        else if (run.size() >= 3)
            month = int(EnglishMonths().indexOf(v.left(3))) + 1;
        else
            month = v.toInt();
    }
    return QDate(year, month, day);
}

// ---- Fields and the ways into them ------------------------------------------------------------------

enum class Kind { Number, Text, Time, Date };

inline const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Number:
        return "number";
    case Kind::Text:
        return "text";
    case Kind::Time:
        return "time";
    case Kind::Date:
        return "date";
    }
    return "";
}

enum class Way {
    Keys,
    NumberPad,
    CtrlV,
    MenuPaste,
    MiddlePaste,
    DoubleClickTyping,
    WheelDuringEntry,
    Escape,
    AfterRefusal,
};

inline const std::vector<Way>& AllWays()
{
    static const std::vector<Way> ways = { Way::Keys, Way::NumberPad, Way::CtrlV, Way::MenuPaste,
        Way::MiddlePaste, Way::DoubleClickTyping, Way::WheelDuringEntry, Way::Escape, Way::AfterRefusal };
    return ways;
}

inline const char* WayName(Way way)
{
    switch (way) {
    case Way::Keys:
        return "main keyboard";
    case Way::NumberPad:
        return "number pad";
    case Way::CtrlV:
        return "Ctrl+V";
    case Way::MenuPaste:
        return "context menu Paste";
    case Way::MiddlePaste:
        return "middle-button paste";
    case Way::DoubleClickTyping:
        return "double click, then typing";
    case Way::WheelDuringEntry:
        return "wheel turn during the entry";
    case Way::Escape:
        return "Escape";
    case Way::AfterRefusal:
        return "an impossible value refused, then a click and typing";
    }
    return "";
}

// One field found: where it is, what it is, how the sweep puts the keyboard into it and where it reads
// its value back.
struct Field {
    QString window; // the window or page
    QString name; // the field's label, name or place
    QString widgetKind; // "bound edit", "table cell", "time field", ...
    Kind kind = Kind::Text;
    // Puts the keyboard into the field as a user does (a click into it or on its cell); the widget that then
    // has the focus, or null when it does not take it.
    std::function<QWidget*()> open;
    // The field's value as kept (its record where it has one), as text of the field's kind: a number or a
    // text as written, "HH:mm:ss" for a time, "yyyy-MM-dd" for a date.
    std::function<QString()> value;
    // Enter takes the entry (a page or a table); false in a dialog, where Enter presses the default button
    // and Tab takes it instead.
    bool enterTakes = true;
    QString format; // the date or time format the field shows
    bool escapeRestores = false; // Escape gives back the value the field had (a table's cell, a dialog)
    bool clickSelects = false; // the click that opens it selects its whole value (a table's cell)
    // What the field shows, read by the sweep's readers as `value` gives it (empty for a text that names
    // nothing): for a field that keeps an entry to be mended until its dialog's OK tells.
    std::function<QString()> shown;
    bool mendsAtOk = false; // a command dialog's field: an impossible entry stays for the user to mend
    // For a field of a dialog: runs the entry inside the dialog the user opens, and closes it with OK after.
    std::function<void(const std::function<void()>&)> within;
    std::vector<Way> ways; // the ways into it; all of them unless the sweep samples
};

// What happened to one entry.
struct Finding {
    QString window, name, widgetKind;
    Kind kind;
    Way way;
    QString typed;
    QString before, after; // the kept value before and after the entry
    QString expected; // what the typed text names
    QStringList said; // messages told during the entry
    QString fault; // empty when the field did what the text names or refused it with a message
    QString note; // a way the field does not offer by design, and was right not to ("no context menu")
};

// A message counter of the test's message host, for the refusals an entry tells.
using SaidSince = std::function<QStringList(qsizetype)>;
using SaidCount = std::function<qsizetype()>;

// The text the sweep types into a field of a kind, from its value now: a number a little away from the
// present one with as many decimals (at least one where the field shows decimals), a short text, half past
// two in the afternoon in the field's clock, 15 July 2023 in its date format.
inline QString SampleText(const Field& field, const QString& now, int round)
{
    switch (field.kind) {
    case Kind::Number: {
        // A value near the present one, below it where it is above zero (fields have lower bounds more often
        // than upper ones near their values), with the decimals the field shows.
        const std::optional<double> present = ReadNumber(now);
        const double old = present.value_or(0.0);
        const int decimals = Decimals(now);
        if (now.trimmed().isEmpty())
            return QStringLiteral("%1.5").arg(7 + round % 3);
        if (decimals == 0 && !now.contains(QLatin1Char('e')) && !now.contains(QLatin1Char('E'))) {
            const qint64 whole = qint64(std::llround(old));
            const qint64 step = 1 + round % 2;
            return QString::number(whole >= step ? whole - step : whole + step);
        }
        const int shown = std::clamp(decimals, 1, 4);
        const double unit = std::pow(10.0, -shown);
        double next = old > 0 ? old * (0.9 - 0.05 * (round % 3)) : old + unit * (3 + round);
        QString text = QString::number(next, 'f', shown);
        if (text.endsWith(QLatin1Char('0')))
            text[text.size() - 1] = QLatin1Char('3');
        if (ReadNumber(text) == present)
            text = QString::number(old + unit * 3, 'f', shown);
        return text;
    }
    case Kind::Text:
        return QStringLiteral("Sweep %1").arg(QChar(u'A' + round % 26));
    case Kind::Time: {
        const bool twelve = field.format.contains(QLatin1String("AP"), Qt::CaseInsensitive);
        const int minutes = round % 2 == 0 ? 30 : 45;
        return twelve ? QStringLiteral("2:%1 PM").arg(minutes) : QStringLiteral("14:%1").arg(minutes);
    }
    case Kind::Date: {
        // A day or two after the present one, where the field has one (fields keep their dates within a
        // range around it); else in the middle of July 2023.
        const QDate present = QDate::fromString(now, Qt::ISODate);
        return WriteDate(present.isValid() ? present.addDays(1 + round % 3) : QDate(2023, 7, 15 + round % 10),
            field.format);
    }
    }
    return {};
}

// A text of the field's form that names no value: the 31st of February, the 25th hour, a number with two
// decimal points; none for a text field, which takes any text.
inline QString ImpossibleText(const Field& field)
{
    switch (field.kind) {
    case Kind::Number:
        return QStringLiteral("1.2.3");
    case Kind::Time:
        return field.format.contains(QLatin1String("AP"), Qt::CaseInsensitive) ? QStringLiteral("13:75 PM")
                                                                               : QStringLiteral("25:75");
    case Kind::Date: {
        QString text = WriteDate(QDate(2023, 2, 28), field.format);
        const qsizetype at = text.indexOf(QLatin1String("28"));
        return at < 0 ? QString() : text.replace(at, 2, QStringLiteral("31"));
    }
    case Kind::Text:
        break;
    }
    return {};
}

// What a typed text names, as text of the field's kind (empty when it names nothing).
inline QString Named(const Field& field, const QString& typed)
{
    switch (field.kind) {
    case Kind::Number: {
        const std::optional<double> v = ReadNumber(typed);
        return v ? QString::number(*v, 'g', 15) : QString();
    }
    case Kind::Text:
        return typed;
    case Kind::Time: {
        const std::optional<int> s = ReadTime(typed);
        return s ? QTime(0, 0).addSecs(*s).toString(QStringLiteral("HH:mm:ss")) : QString();
    }
    case Kind::Date: {
        const QDate d = ReadDate(typed, field.format);
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    }
    return {};
}

// A kept value as the sweep compares it: numbers by value, times and dates as written.
inline bool SameValue(Kind kind, const QString& kept, const QString& named)
{
    if (kind == Kind::Number) {
        const std::optional<double> a = ReadNumber(kept);
        const std::optional<double> b = ReadNumber(named);
        return a && b && SameNumber(*a, *b);
    }
    return kept.trimmed() == named.trimmed();
}

// ---- Driving ----------------------------------------------------------------------------------------

// The line edit that shows a field's text: the widget itself, a spin field's or a date field's own.
inline QLineEdit* TextOf(QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line;
    if (auto* date = dynamic_cast<TypedDateEdit*>(widget))
        return date->LineEdit();
    if (auto* parentDate
        = widget->parentWidget() ? dynamic_cast<TypedDateEdit*>(widget->parentWidget()) : nullptr)
        return parentDate->LineEdit();
    return widget->findChild<QLineEdit*>();
}

inline QWidget* Focus()
{
    return QApplication::focusWidget();
}

// The widget with the keyboard's focus once one inside `within` has it (a window just shown or closed gets
// its activation from the window manager a moment later on a busy machine); null when it does not come.
inline QWidget* FocusWithin(QWidget* within, int milliseconds = 3000)
{
    QTest::qWaitFor(
        [&] {
            QWidget* focus = Focus();
            return focus != nullptr && (focus == within || within->isAncestorOf(focus));
        },
        milliseconds);
    QWidget* focus = Focus();
    return focus != nullptr && (focus == within || within->isAncestorOf(focus)) ? focus : nullptr;
}

inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (QWidget* focus = Focus())
        QTest::keyClick(focus, key, modifiers);
    QApplication::processEvents();
}

// Characters typed one by one where the focus is: on the main keyboard, or digits (and the decimal key)
// on the number pad with NumLock on.
inline void Type(const QString& text, bool numberPad = false)
{
    for (const QChar ch : text) {
        QWidget* focus = Focus();
        if (focus == nullptr)
            return;
        if (numberPad && ch.isDigit())
            QTest::keyClick(focus, Qt::Key(Qt::Key_0 + (ch.unicode() - '0')), Qt::KeypadModifier);
        else if (numberPad && ch == QLatin1Char('.'))
            QTest::keyClick(focus, Qt::Key_Period, Qt::KeypadModifier);
        else if (numberPad && ch == QLatin1Char('-'))
            QTest::keyClick(focus, Qt::Key_Minus, Qt::KeypadModifier);
        else
            QTest::keyClick(focus, ch.toLatin1());
        QApplication::processEvents();
    }
}

// A right click on the text that opens its context menu, and a click on the menu's Paste; false when no
// menu came, or one without Paste (a field may keep the system's edit menu away by design).
inline bool PasteFromContextMenu(QLineEdit* line)
{
    bool pasted = false;
    bool menuSeen = false;
    QTimer poll;
    poll.setInterval(20);
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (++polls > 100) {
            poll.stop();
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible())
            return;
        menuSeen = true;
        poll.stop();
        for (QAction* action : menu->actions()) {
            QString caption = action->text();
            caption.remove(QLatin1Char('&'));
            if (caption.startsWith(QLatin1String("Paste")) && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                pasted = true;
                return;
            }
        }
        menu->close();
    });
    poll.start();
    const QPoint at(std::max(4, line->width() / 2), line->height() / 2);
    QTest::mouseClick(line, Qt::RightButton, {}, at);
    QTest::qWait(30);
    if (!menuSeen) {
        // A press of the right button that brought no menu: the menu key's event as the window system sends
        // it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, line->mapToGlobal(at));
        QApplication::sendEvent(line, &event);
        QTest::qWait(30);
    }
    poll.stop();
    QApplication::processEvents();
    return pasted;
}

// A turn of the wheel over the widget, as the window system hands it to the widget under the pointer.
inline void TurnWheel(QWidget* widget, int steps)
{
    const QPoint at = widget->rect().center();
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    QApplication::processEvents();
}

// A modal window that came while the sweep typed (other than the message boxes the host answers) is closed
// and kept as a finding.
class ModalWatch {
public:
    ModalWatch()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible() || allowed.contains(modal.data()))
                return;
            seen << modal->windowTitle() + QStringLiteral(" (") + modal->metaObject()->className()
                    + QStringLiteral(")");
            if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
                dialog->reject();
            if (modal && modal->isVisible())
                modal->close();
        });
        m_timer.start();
    }
    QStringList seen;
    QList<QWidget*> allowed; // the dialog being swept

private:
    QTimer m_timer;
};

// The sweep: fields are added by the walk, driven one entry at a time, and every entry's outcome kept.
class Sweep {
public:
    Sweep(SaidCount count, SaidSince since)
        : m_count(std::move(count))
        , m_since(std::move(since))
    {
    }

    // One entry into a field the way given; the outcome kept.
    Finding Enter(const Field& field, Way way, int round)
    {
        Finding f { field.window, field.name, field.widgetKind, field.kind, way };
        f.before = field.value();
        f.typed = SampleText(field, f.before, round);
        f.expected = Named(field, f.typed);
        const qsizetype said = m_count();
        std::optional<ModalWatch> watch;
        if (!field.within)
            watch.emplace();
        bool noMenuPaste = false;
        auto entry = [&] {
            QWidget* input = field.open();
            QLineEdit* line = TextOf(input);
            if (input == nullptr || line == nullptr) {
                f.fault = QStringLiteral("does not take the keyboard's focus");
                return;
            }
            // A time field takes what is typed after the click that opens it whole, wherever the click fell:
            // its users type at once. Into other fields the text is typed over the whole of the old one.
            auto selectAll = [&] {
                if (field.kind != Kind::Time && !field.clickSelects)
                    Key(Qt::Key_A, Qt::ControlModifier);
            };
            auto take = [&](bool pad) {
                if (!field.enterTakes)
                    Key(Qt::Key_Tab);
                else if (pad)
                    Key(Qt::Key_Enter, Qt::KeypadModifier);
                else
                    Key(Qt::Key_Return);
            };
            switch (way) {
            case Way::Keys:
                selectAll();
                Type(f.typed);
                take(false);
                break;
            case Way::NumberPad:
                selectAll();
                Type(f.typed, true);
                take(true);
                break;
            case Way::CtrlV:
                QApplication::clipboard()->setText(f.typed);
                selectAll();
                Key(Qt::Key_V, Qt::ControlModifier);
                take(false);
                break;
            case Way::MenuPaste:
                QApplication::clipboard()->setText(f.typed);
                selectAll();
                // A field whose right click shows no menu, or one without Paste, pastes nothing this way: it
                // must then keep its value and tell nothing. A menu with Paste must take or refuse the text.
                noMenuPaste = !PasteFromContextMenu(line);
                if (Focus() == nullptr
                    || !(Focus() == input || input->isAncestorOf(Focus()) || Focus() == line))
                    input->setFocus(Qt::OtherFocusReason);
                take(false);
                break;
            case Way::MiddlePaste:
                // The middle button inserts the X selection where the text cursor stands, as in every text
                // field of the desktop: at the end of the text here, after the click that opened the field.
                if (QApplication::clipboard()->supportsSelection()) {
                    const QString shown = line->text();
                    Key(Qt::Key_End);
                    // A number gets one digit more, a text a word more; a date the whole of another one,
                    // which no field takes after its own. A time field reads a paste whole, as a typed time,
                    // the middle button's as its menu's: it must take the pasted time or refuse it with a
                    // word.
                    if (field.kind == Kind::Number)
                        f.typed = QString::number(1 + round % 9);
                    else if (field.kind == Kind::Text)
                        f.typed = QStringLiteral(" ") + f.typed;
                    QApplication::clipboard()->setText(f.typed, QClipboard::Selection);
                    QTest::mouseClick(line, Qt::MiddleButton, {},
                        QPoint(std::max(4, line->width() - 6), line->height() / 2));
                    QApplication::processEvents();
                    if (field.kind != Kind::Time)
                        f.typed = shown + f.typed;
                    f.expected = Named(field, f.typed);
                } else {
                    f.fault = QStringLiteral("no X selection on this display");
                }
                take(false);
                break;
            case Way::DoubleClickTyping:
                QTest::mouseDClick(
                    line, Qt::LeftButton, {}, QPoint(std::max(4, line->width() / 3), line->height() / 2));
                QApplication::processEvents();
                Type(f.typed);
                take(false);
                break;
            case Way::WheelDuringEntry: {
                selectAll();
                const qsizetype half = f.typed.size() / 2;
                Type(f.typed.left(half));
                TurnWheel(line, 1);
                Type(f.typed.mid(half));
                take(false);
                break;
            }
            case Way::Escape:
                selectAll();
                Type(f.typed);
                Key(Qt::Key_Escape);
                break;
            case Way::AfterRefusal: {
                // The impossible text (pasted where keys are checked one by one), taken; it must be refused
                // with a word. Then the field clicked again and the sample typed at once.
                const QString impossible = ImpossibleText(field);
                selectAll();
                if (field.kind == Kind::Number) {
                    QApplication::clipboard()->setText(impossible);
                    Key(Qt::Key_V, Qt::ControlModifier);
                } else {
                    Type(impossible);
                }
                const qsizetype toldBefore = m_count();
                take(false);
                QTest::qWait(40);
                if (m_count() == toldBefore && m_count() == said && !field.mendsAtOk)
                    f.fault = QStringLiteral("\"") + impossible
                        + QStringLiteral("\" was not refused with a word");
                QWidget* again = field.open();
                if (again == nullptr) {
                    f.fault = QStringLiteral("does not take the keyboard's focus after a refusal");
                    return;
                }
                if (field.kind != Kind::Time && !field.clickSelects)
                    Key(Qt::Key_A, Qt::ControlModifier);
                Type(f.typed);
                take(false);
                break;
            }
            }
        };
        if (field.within)
            field.within(entry);
        else
            entry();
        QTest::qWait(40);
        f.after = field.value();
        f.said = m_since(said);
        if (watch && !watch->seen.isEmpty())
            f.said << QStringLiteral("[window] ") + watch->seen.join(QStringLiteral("; "));
        if (!f.fault.isEmpty())
            return Keep(f);
        if (noMenuPaste) {
            if (!SameValue(field.kind, f.after, f.before))
                f.fault = QStringLiteral("no context menu with Paste, yet the value changed");
            else if (!f.said.isEmpty())
                f.fault = QStringLiteral("no context menu with Paste, yet something was told");
            else
                f.note = QStringLiteral("no context menu (by design)");
            return Keep(f);
        }
        const bool refused = !f.said.isEmpty() && SameValue(field.kind, f.after, f.before);
        if (way == Way::Escape) {
            // Escape gives a cell or a time or date field back its value; a page's plain field, which writes
            // what is typed as it is typed, may keep the typed text, but nothing else.
            const bool restores
                = field.escapeRestores || field.kind == Kind::Time || field.kind == Kind::Date;
            if (!SameValue(field.kind, f.after, f.before)
                && (restores || !SameValue(field.kind, f.after, f.expected)))
                f.fault = QStringLiteral("Escape kept the typed text");
        } else if (f.expected.isEmpty()) {
            if (field.mendsAtOk && f.after.isEmpty())
                ; // the field holds the text for its user to mend; its dialog's OK tells
            else if (!refused)
                f.fault = f.said.isEmpty()
                    ? QStringLiteral("a text that names no value, not refused with a word")
                    : QStringLiteral("a text that names no value, told, yet the value changed");
        } else if (!SameValue(field.kind, f.after, f.expected) && !refused) {
            f.fault = f.said.isEmpty()
                ? QStringLiteral("changed without a word")
                : QStringLiteral("told something, yet kept neither the old nor the typed value");
        }
        return Keep(f);
    }

    static void Print(const Finding& f)
    {
        std::cout << "    " << f.window.toStdString() << " > " << f.name.toStdString() << " ["
                  << f.widgetKind.toStdString() << ", " << KindName(f.kind) << "] " << WayName(f.way)
                  << ": \"" << f.typed.toStdString() << "\" \"" << f.before.toStdString() << "\" -> \""
                  << f.after.toStdString() << "\" "
                  << (!f.fault.isEmpty()        ? f.fault.toStdString()
                             : f.note.isEmpty() ? std::string("ok")
                                                : "ok, " + f.note.toStdString())
                  << (f.said.isEmpty() ? "" : " (told)") << std::endl;
    }

    // Every way of the field, or the ways it was given.
    void Drive(const Field& field)
    {
        m_driven[field.window].insert(field.widgetKind + QStringLiteral(" (")
            + QLatin1String(KindName(field.kind)) + QStringLiteral(")"));
        int round = 0;
        for (Way way : field.ways.empty() ? AllWays() : field.ways) {
            // A double click in a text selects the word under the pointer, as in every text field: the ways
            // into names and notes skip it.
            if ((way == Way::DoubleClickTyping || way == Way::AfterRefusal) && field.kind == Kind::Text)
                continue;
            Enter(field, way, round++);
        }
    }

    // A window or page the sweep walked, named in its output even where it found no field.
    void Walked(const QString& window) { m_driven[window]; }

    // A field the sweep met but cannot drive, named in its output.
    void CannotDrive(const QString& window, const QString& what)
    {
        m_undriven << window + QStringLiteral(": ") + what;
    }

    // Prints what the sweep drove, what it could not, and every fault; the faults as one list.
    QStringList Report(std::ostream& out) const
    {
        out << "Field sweep under locale " << QLocale().name().toStdString() << " (system "
            << QLocale::system().name().toStdString() << ")\n";
        for (const auto& [window, kinds] : m_driven) {
            out << "  walked " << window.toStdString() << ":";
            for (const QString& k : kinds)
                out << " [" << k.toStdString() << "]";
            if (kinds.empty())
                out << " no field to type into";
            out << "\n";
        }
        for (const QString& u : m_undriven)
            out << "  not driven: " << u.toStdString() << "\n";
        out << "  entries: " << m_findings.size() << "\n";
        for (const Finding& f : m_findings)
            if (f.fault.isEmpty() && !f.note.isEmpty())
                out << "  " << f.window.toStdString() << " > " << f.name.toStdString() << " ["
                    << f.widgetKind.toStdString() << ", " << KindName(f.kind) << "] " << WayName(f.way)
                    << ": " << f.note.toStdString() << "\n";
        QStringList faults;
        for (const Finding& f : m_findings) {
            if (f.fault.isEmpty())
                continue;
            const QString line
                = QStringLiteral(
                    "%1 > %2 [%3, %4] %5: typed \"%6\" (names %7), kept \"%8\" -> \"%9\": %10%11")
                      .arg(f.window, f.name, f.widgetKind, QLatin1String(KindName(f.kind)),
                          QLatin1String(WayName(f.way)), f.typed, f.expected, f.before, f.after, f.fault,
                          f.said.isEmpty() ? QString()
                                           : QStringLiteral(" (told: ")
                                  + f.said.join(QStringLiteral(" | ")).left(200) + QStringLiteral(")"));
            faults << line;
            out << "  FAULT " << line.toStdString() << "\n";
        }
        out.flush();
        return faults;
    }

    const std::vector<Finding>& Findings() const { return m_findings; }

private:
    Finding Keep(const Finding& f)
    {
        if (qEnvironmentVariableIsSet("VELM_SWEEP_VERBOSE"))
            Print(f);
        m_findings.push_back(f);
        return f;
    }

    SaidCount m_count;
    SaidSince m_since;
    std::vector<Finding> m_findings;
    std::map<QString, std::set<QString>> m_driven;
    QStringList m_undriven;
};

// ---- Walking a window -------------------------------------------------------------------------------

// The name a user knows a field by: its accessible name, the label that names it as its buddy, the label
// left of it on the same line, its object name, or its class.
inline QString FieldName(QWidget* widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QWidget* top = widget->window();
    const QRect box(widget->mapTo(top, QPoint()), widget->size());
    QLabel* nearest = nullptr;
    int gap = 1 << 30;
    for (QLabel* label : top->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (label->buddy() == widget)
            return label->text().remove(QLatin1Char('&'));
        const QRect l(label->mapTo(top, QPoint()), label->size());
        if (l.right() <= box.left() + 2 && std::abs(l.center().y() - box.center().y()) < box.height()
            && box.left() - l.right() < gap) {
            gap = box.left() - l.right();
            nearest = label;
        }
    }
    if (nearest != nullptr && gap < 300)
        return nearest->text().remove(QLatin1Char('&')).simplified();
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    return QLatin1String(widget->metaObject()->className());
}

// Whether the widget lies inside one of the containers the walk hands to their own driver (tables, spin
// fields, combo boxes, date fields).
inline bool InsideHandled(QWidget* widget, QWidget* root)
{
    for (QWidget* p = widget->parentWidget(); p != nullptr && p != root->parentWidget();
         p = p->parentWidget())
        if (dynamic_cast<TTabela*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)
            || dynamic_cast<TypedDateEdit*>(p) || qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

inline QString TimeText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

inline QString DateText(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// A plain field's value where the field keeps it: a bound edit's record, else what the field shows.
inline std::function<QString()> KeptValue(QLineEdit* line)
{
    QPointer<QLineEdit> guard = line;
    if (auto* bound = dynamic_cast<tedit_typ*>(line); bound && bound->Binding().IsBound()) {
        TLS_Typ* record = bound->Binding().Record();
        const int index = bound->Binding().Index();
        return [record, index] { return record->GetString(index); };
    }
    return [guard] { return guard ? guard->text() : QString(); };
}

// The cells of a table control, found by clicking each column of its first row: the editor the click places
// says the cell's kind; a column the click does not make current takes no input.
inline void WalkTable(Sweep& sweep, const QString& window, TTabela* table, bool allWays, int& rotation)
{
    if (table->VisibleRows() < 1) {
        sweep.CannotDrive(window, QStringLiteral("table \"%1\" has no rows").arg(table->LabelText()));
        return;
    }
    const int row = 1;
    bool firstNumber = true;
    for (int column = 1; column <= table->ileSpalten(); ++column) {
        QPointer<TTabela> t = table;
        auto clickCell = [t, row](int c) -> QWidget* {
            if (!t)
                return nullptr;
            const QRect cell = t->CellRect(row, c);
            if (!cell.isValid())
                return nullptr;
            QWidget* target = t->childAt(cell.center());
            if (target == nullptr)
                target = t;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(t, cell.center()));
            QTest::qWait(30);
            return t->aktSpalte() == c ? Focus() : nullptr;
        };
        QWidget* focus = clickCell(column);
        if (focus == nullptr)
            continue; // read-only: the click went to another column
        const QStringList heading = table->HeadingLines(column);
        const QString name = QStringLiteral("%1 / %2").arg(
            table->LabelText().isEmpty() ? QStringLiteral("table") : table->LabelText(),
            heading.join(QLatin1Char(' ')));
        // Another column to click before a cell is read back where the editor is placed again from its
        // record.
        const int other = column > 1 ? column - 1 : column + 1;
        Field field;
        field.window = window;
        field.name = name;
        if (table->Kalendar() != nullptr
            && (focus == table->Kalendar() || table->Kalendar()->isAncestorOf(focus))) {
            field.kind = Kind::Time;
            field.widgetKind = QStringLiteral("table cell time field");
            field.format = table->Kalendar()->displayFormat();
            field.open = [clickCell, column] { return clickCell(column); };
            field.value = [t, clickCell, column, other] {
                clickCell(other);
                clickCell(column);
                return t ? TimeText(t->Kalendar()->time()) : QString();
            };
        } else if (table->DateEditor() != nullptr
            && (focus == table->DateEditor() || table->DateEditor()->isAncestorOf(focus))) {
            field.kind = Kind::Date;
            field.widgetKind = QStringLiteral("table cell date field");
            field.format = table->DateEditor()->DisplayFormat();
            field.open = [clickCell, column] { return clickCell(column); };
            field.value = [t, clickCell, column, other] {
                clickCell(other);
                clickCell(column);
                return t ? DateText(t->DateEditor()->Date()) : QString();
            };
        } else if (focus == table->EditFeld) {
            auto* edit = table->EditFeld;
            if (!edit->Binding().IsBound()) {
                sweep.CannotDrive(window, name + QStringLiteral(": cell editor bound to nothing"));
                continue;
            }
            TLS_Typ* record = edit->Binding().Record();
            const int index = edit->Binding().Index();
            field.kind = ReadNumber(record->GetString(index)) ? Kind::Number : Kind::Text;
            field.widgetKind = QStringLiteral("table cell");
            field.open = [clickCell, column] { return clickCell(column); };
            field.value = [record, index] { return record->GetString(index); };
        } else if (table->ListBox() != nullptr
            && (focus == table->ListBox() || table->ListBox()->isAncestorOf(focus))) {
            sweep.CannotDrive(window, name + QStringLiteral(": a choice list cell (chosen, not typed)"));
            continue;
        } else if (focus == table) {
            continue; // a cell that takes no typed entry: the table keeps the focus
        } else {
            sweep.CannotDrive(window,
                name + QStringLiteral(": a cell whose editor is a ") + focus->metaObject()->className());
            continue;
        }
        field.escapeRestores = true;
        field.clickSelects = true;
        if (!(allWays || field.kind == Kind::Time || field.kind == Kind::Date
                || (field.kind == Kind::Number && firstNumber)))
            field.ways = { Way::Keys, AllWays()[size_t(1 + rotation++ % (AllWays().size() - 1))] };
        if (field.kind == Kind::Number)
            firstNumber = false;
        sweep.Drive(field);
    }
    // The editor parked: Escape leaves the last cell as it is.
    Key(Qt::Key_Escape);
}

// The cells of an item table, found by its items' flags. A click on the cell and F2 open its editor; what it
// keeps is read back from the table's item.
inline void WalkItemTable(Sweep& sweep, const QString& window, QTableWidget* table, int& rotation)
{
    if (table->rowCount() < 1 || table->columnCount() < 1) {
        sweep.CannotDrive(window, FieldName(table) + QStringLiteral(": an item table without cells"));
        return;
    }
    // Every cell, row by row; the sweep drives at most eight of a table.
    std::vector<std::pair<int, int>> cells;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            cells.emplace_back(row, column);
    int driven = 0;
    bool firstNumber = true;
    bool anyEditable = false;
    QPointer<QTableWidget> t = table;
    for (const auto& [row, column] : cells) {
        QTableWidgetItem* item = table->item(row, column);
        if (item == nullptr || !(item->flags() & Qt::ItemIsEditable) || table->isColumnHidden(column)
            || table->isRowHidden(row))
            continue;
        anyEditable = true;
        if (++driven > 8)
            break;
        auto clickCell = [t, row, column]() -> QWidget* {
            if (!t)
                return nullptr;
            const QModelIndex index = t->model()->index(row, column);
            t->scrollTo(index);
            ClickAt(t->viewport(), t->visualRect(index).center());
            QWidget* focus = Focus();
            if (focus == t || focus == t->viewport()) {
                Key(Qt::Key_F2);
                focus = Focus();
            }
            return focus != t && focus != t->viewport() ? focus : nullptr;
        };
        Field field;
        field.window = window;
        const QTableWidgetItem* header = table->horizontalHeaderItem(column);
        const QTableWidgetItem* rowHeader = table->verticalHeaderItem(row);
        field.name
            = QStringLiteral("%1 / %2, %3")
                  .arg(FieldName(table), header ? header->text().simplified() : QString::number(column + 1),
                      rowHeader ? rowHeader->text().simplified() : QString::number(row + 1));
        field.widgetKind = QStringLiteral("item table cell");
        field.value = [t, row, column] {
            const QTableWidgetItem* i = t ? t->item(row, column) : nullptr;
            return i ? i->data(Qt::EditRole).toString() : QString();
        };
        // The kind by the editor the cell opens: a date field, a number edit, or what the table's rule says.
        QWidget* editor = clickCell();
        if (editor == nullptr) {
            sweep.CannotDrive(window, field.name + QStringLiteral(": the cell opens no editor"));
            continue;
        }
        field.kind = ReadNumber(field.value()) ? Kind::Number : Kind::Text;
        if (auto* typed = dynamic_cast<TypedCellTable*>(table))
            field.kind
                = typed->EntryRule(table->model()->index(row, column)).number ? Kind::Number : field.kind;
        if (auto* number = qobject_cast<TVELMEdit*>(editor))
            field.kind = number->EditType() == TVELMEdit::etString ? Kind::Text : Kind::Number;
        TypedDateEdit* date = nullptr;
        for (QWidget* w = editor; w != nullptr && w != table && date == nullptr; w = w->parentWidget())
            date = dynamic_cast<TypedDateEdit*>(w);
        if (date != nullptr) {
            field.kind = Kind::Date;
            field.format = date->DisplayFormat();
            field.widgetKind = QStringLiteral("item table date cell");
            field.value = [t, row, column, format = field.format] {
                const QTableWidgetItem* i = t ? t->item(row, column) : nullptr;
                return i ? DateText(ReadDate(i->text(), format)) : QString();
            };
        }
        Key(Qt::Key_Escape);
        field.open = clickCell;
        field.escapeRestores = true;
        field.clickSelects = true;
        if (!((field.kind == Kind::Number && firstNumber) || field.kind == Kind::Date))
            field.ways = { Way::Keys, AllWays()[size_t(1 + rotation++ % (AllWays().size() - 1))] };
        if (field.kind == Kind::Number)
            firstNumber = false;
        sweep.Drive(field);
        Key(Qt::Key_Escape);
    }
    if (!anyEditable)
        sweep.CannotDrive(
            window, FieldName(table) + QStringLiteral(": an item table whose cells take no entry"));
}

// A one-line field (not a table's cell) as the sweep drives it: its kind, how the keyboard is put into it and
// where its value is read. False for a widget that takes no typing; `cannot` names a widget that takes typing
// the sweep does not drive.
inline bool PlainField(QWidget* w, Field& field, QString& cannot)
{
    if (auto* date = dynamic_cast<TypedDateEdit*>(w)) {
        field.kind = Kind::Date;
        field.widgetKind = QStringLiteral("date field");
        field.format = date->DisplayFormat();
        QPointer<TypedDateEdit> d = date;
        field.open = [d] {
            if (!d)
                return static_cast<QWidget*>(nullptr);
            ClickAt(d->LineEdit(), QPoint(4, d->LineEdit()->height() / 2));
            return FocusWithin(d, 1000);
        };
        field.value = [d] { return d ? DateText(d->Date()) : QString(); };
        field.shown = [d, format = field.format] {
            return d ? DateText(ReadDate(d->LineEdit()->text(), format)) : QString();
        };
        return true;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        if (spin->isReadOnly())
            return false;
        QPointer<QAbstractSpinBox> s = spin;
        field.open = [s] {
            if (!s)
                return static_cast<QWidget*>(nullptr);
            QLineEdit* line = s->findChild<QLineEdit*>();
            ClickAt(line, QPoint(4, line->height() / 2));
            return FocusWithin(s, 1000);
        };
        if (auto* time = qobject_cast<QTimeEdit*>(spin)) {
            field.kind = Kind::Time;
            field.widgetKind = dynamic_cast<ClickTypedTimeEdit*>(time) ? QStringLiteral("typed time field")
                                                                       : QStringLiteral("time field");
            field.format = time->displayFormat();
            field.value = [s] { return s ? TimeText(static_cast<QTimeEdit*>(s.data())->time()) : QString(); };
            field.shown = [s] {
                const std::optional<int> t = s ? ReadTime(s->findChild<QLineEdit*>()->text()) : std::nullopt;
                return t ? TimeText(QTime(0, 0).addSecs(*t)) : QString();
            };
        } else if (auto* dateEdit = qobject_cast<QDateEdit*>(spin)) {
            field.kind = Kind::Date;
            field.widgetKind = QStringLiteral("date spin field");
            field.format = dateEdit->displayFormat();
            field.value = [s] { return s ? DateText(static_cast<QDateEdit*>(s.data())->date()) : QString(); };
        } else if (qobject_cast<QDateTimeEdit*>(spin)) {
            cannot = QStringLiteral("a date-and-time field");
            return false;
        } else if (auto* number = qobject_cast<QDoubleSpinBox*>(spin)) {
            field.kind = Kind::Number;
            field.widgetKind = QStringLiteral("number spin field");
            QPointer<QDoubleSpinBox> n = number;
            field.value = [n] { return n ? QString::number(n->value(), 'g', 15) : QString(); };
        } else if (auto* whole = qobject_cast<QSpinBox*>(spin)) {
            field.kind = Kind::Number;
            field.widgetKind = QStringLiteral("whole-number spin field");
            QPointer<QSpinBox> n = whole;
            field.value = [n] { return n ? QString::number(n->value()) : QString(); };
        } else {
            cannot = QStringLiteral("a ") + spin->metaObject()->className();
            return false;
        }
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            cannot = QStringLiteral("an editable combo box");
        return false;
    }
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (line->isReadOnly())
            return false;
        QPointer<QLineEdit> l = line;
        field.value = KeptValue(line);
        field.kind = ReadNumber(field.value()) ? Kind::Number : Kind::Text;
        if (auto* number = qobject_cast<TVELMEdit*>(line))
            field.kind = number->EditType() == TVELMEdit::etString ? Kind::Text : Kind::Number;
        field.widgetKind = dynamic_cast<tedit_typ*>(line) ? QStringLiteral("bound edit")
                                                          : QLatin1String(line->metaObject()->className());
        field.open = [l] {
            if (!l)
                return static_cast<QWidget*>(nullptr);
            ClickAt(l, QPoint(std::max(4, l->width() - 6), l->height() / 2));
            return FocusWithin(l, 1000);
        };
        return true;
    }
    if ((qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly())
        || (qobject_cast<QTextEdit*>(w) && !static_cast<QTextEdit*>(w)->isReadOnly()))
        cannot = QStringLiteral("a text of several lines");
    return false;
}

// Every field under `root` that a user can type into, driven. Table controls cell by cell; the first field of
// each kind gets every way, the others the main keyboard and one more way in turn.
inline void WalkWindow(Sweep& sweep, const QString& window, QWidget* root, bool enterTakes)
{
    sweep.Walked(window);
    std::set<QString> kindsSeen;
    int rotation = 0;
    auto ways = [&](const QString& kind) -> std::vector<Way> {
        if (kindsSeen.insert(kind).second)
            return {};
        return { Way::Keys, AllWays()[size_t(1 + rotation++ % (AllWays().size() - 1))] };
    };
    QList<QPointer<QWidget>> widgets;
    for (QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    for (const QPointer<QWidget>& guard : widgets) {
        QWidget* w = guard.data();
        if (w == nullptr || !w->isVisible() || !w->isEnabled() || InsideHandled(w, root))
            continue;
        if (auto* table = dynamic_cast<TTabela*>(w)) {
            WalkTable(sweep, window, table, false, rotation);
            continue;
        }
        if (auto* items = qobject_cast<QTableWidget*>(w)) {
            if (items->editTriggers() != QAbstractItemView::NoEditTriggers)
                WalkItemTable(sweep, window, items, rotation);
            continue;
        }
        Field field;
        field.window = window;
        field.name = FieldName(w);
        field.enterTakes = enterTakes;
        QString cannot;
        if (!PlainField(w, field, cannot)) {
            if (!cannot.isEmpty())
                sweep.CannotDrive(window, field.name + QStringLiteral(": ") + cannot);
            continue;
        }
        field.ways = ways(field.widgetKind + QLatin1String(KindName(field.kind)));
        if (field.kind == Kind::Time || field.kind == Kind::Date)
            field.ways.clear();
        sweep.Drive(field);
    }
}

// ---- Dialogs ----------------------------------------------------------------------------------------

// A dialog as the user opens and closes it: the user's action that opens it (which may run until the dialog
// closes), the dialog once shown, and a click on its OK.
struct DialogAccess {
    QString name;
    std::function<void()> open;
    std::function<QDialog*()> shown;
    std::function<void(QDialog&)> accept;
    // A dialog that gives a command (jump to a time, export a film) rather than keeping values: what its
    // field took is read in the dialog right after the entry, and the dialog is left with Cancel.
    bool command = false;
};

// Opens the dialog as the user does and runs `body` in it once it shows; then, if it is still open, closes it
// with OK (`ok`) or Cancel. False when it never showed.
// Closes a dialog as its user takes what it shows: a click on its button captioned OK, or its button box's
// OK.
inline void ClickOk(QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isVisible() && button->text().remove(u'&').trimmed() == QLatin1String("OK")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    if (auto* box = dialog.findChild<QDialogButtonBox*>(); box && box->button(QDialogButtonBox::Ok)) {
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return;
    }
    dialog.accept();
}

inline bool InDialog(const DialogAccess& access, const std::function<void(QDialog&)>& body, bool ok)
{
    bool acted = false;
    QTimer driver;
    driver.setInterval(10);
    int polls = 0;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QPointer<QDialog> dialog = access.shown();
        if (dialog == nullptr || !dialog->isVisible()) {
            if (++polls > 500)
                driver.stop();
            return;
        }
        driver.stop();
        acted = true;
        QTest::qWaitForWindowActive(dialog.data());
        body(*dialog);
        if (dialog && dialog->isVisible()) {
            if (ok) {
                access.accept(*dialog);
                // A dialog that refuses its OK (it told why) is left with Cancel, as its user leaves it.
                QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 300);
            }
            if (dialog && dialog->isVisible())
                dialog->reject();
            if (dialog && dialog->isVisible())
                dialog->hide();
        }
    });
    driver.start();
    access.open();
    // The action may return before the dialog shows or closes (a dialog without its own loop).
    QTest::qWaitFor([&] { return acted || !driver.isActive(); }, 6000);
    QTest::qWaitFor(
        [&] {
            QDialog* d = access.shown();
            return d == nullptr || !d->isVisible();
        },
        3000);
    driver.stop();
    return acted;
}

// The fields of a dialog the sweep drives, in the order of the walk.
inline QList<QWidget*> DialogFields(QDialog& dialog)
{
    QList<QWidget*> fields;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || InsideHandled(w, &dialog))
            continue;
        Field probe;
        QString cannot;
        if (PlainField(w, probe, cannot))
            fields << w;
    }
    return fields;
}

// Every one-line field of a dialog, each entry made in a dialog opened for it and taken with OK, its value
// read back in the dialog opened again. What the walk meets that it does not drive is named.
inline void WalkDialog(Sweep& sweep, const DialogAccess& access)
{
    sweep.Walked(access.name);
    struct Found {
        QString name;
        Field shape;
    };
    std::vector<Found> found;
    const bool shown = InDialog(
        access,
        [&](QDialog& dialog) {
            for (QWidget* w : DialogFields(dialog)) {
                Field shape;
                QString cannot;
                PlainField(w, shape, cannot);
                found.push_back({ FieldName(w), shape });
            }
            for (QWidget* w : dialog.findChildren<QWidget*>()) {
                if (!w->isVisible() || InsideHandled(w, &dialog))
                    continue;
                Field probe;
                QString cannot;
                if (!PlainField(w, probe, cannot) && !cannot.isEmpty())
                    sweep.CannotDrive(access.name, FieldName(w) + QStringLiteral(": ") + cannot);
                if (qobject_cast<QTableWidget*>(w) || dynamic_cast<TTabela*>(w))
                    sweep.CannotDrive(access.name, FieldName(w) + QStringLiteral(": a table in a dialog"));
            }
        },
        false);
    if (!shown) {
        sweep.CannotDrive(access.name, QStringLiteral("the dialog did not show"));
        return;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        const int index = int(i);
        // The field of the same place in the dialog shown now.
        auto current = [access, index](Field& shape) -> bool {
            QDialog* dialog = access.shown();
            const QList<QWidget*> fields = dialog ? DialogFields(*dialog) : QList<QWidget*> {};
            if (index >= fields.size())
                return false;
            QString cannot;
            return PlainField(fields[index], shape, cannot);
        };
        Field field;
        field.window = access.name;
        field.name = found[i].name;
        field.kind = found[i].shape.kind;
        field.format = found[i].shape.format;
        field.widgetKind = QStringLiteral("dialog ") + found[i].shape.widgetKind;
        field.enterTakes = false;
        field.escapeRestores = true;
        field.mendsAtOk = access.command;
        field.open = [access, current]() -> QWidget* {
            QDialog* dialog = access.shown();
            Field shape;
            if (dialog == nullptr || !current(shape))
                return nullptr;
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (!QTest::qWaitForWindowActive(dialog, 2000))
                    dialog->activateWindow();
                if (QWidget* focus = shape.open())
                    return focus;
            }
            return nullptr;
        };
        auto taken = std::make_shared<std::optional<QString>>();
        field.value = [access, current, taken] {
            if (taken->has_value())
                return *std::exchange(*taken, std::nullopt);
            QString value;
            InDialog(
                access,
                [&](QDialog&) {
                    Field shape;
                    if (current(shape))
                        value = shape.value();
                },
                false);
            return value;
        };
        field.within = [access, current, taken](const std::function<void()>& entry) {
            InDialog(
                access,
                [&](QDialog& dialog) {
                    entry();
                    QTest::qWait(40);
                    Field shape;
                    if (access.command && dialog.isVisible() && current(shape))
                        *taken = shape.shown ? shape.shown() : shape.value();
                },
                !access.command);
        };
        sweep.Drive(field);
    }
}

} // namespace fieldsweep
