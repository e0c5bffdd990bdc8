// SPDX-License-Identifier: MIT
#include "FieldSweep.h"

#include "BoundEdits.h"
#include "CellEditing.h"
#include "ClickTypedTimeEdit.h"
#include "FieldKind.h"
#include "ModalDriver.h"
#include "PointerClicks.h"
#include "TLS_Typ.h"
#include "TTabela.h"
#include "TypedCellTable.h"
#include "TypedDateEdit.h"
#include "TypedSpinBox.h"
#include "ValidatingEdits.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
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

QString DateText(const QDate& d);
// ---- The sweep's own readers ------------------------------------------------------------------------

// A number as a user writes it: an optional sign, digits with at most one "." and an optional exponent.
// The value is built from the digits here (no library reader, no locale).
std::optional<double> ReadNumber(const QString& text)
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

bool SameNumber(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// The digits after the decimal point of a number text ("0.130" has three).
int Decimals(const QString& text)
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
std::optional<int> ReadTime(const QString& text)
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

const QStringList& EnglishMonths()
{
    static const QStringList months
        = { QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
              QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
              QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec") };
    return months;
}

// The parts of a date format in Qt's notation: runs of d, M and y and the texts between them.
std::vector<QString> FormatRuns(const QString& format)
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
QString WriteDate(const QDate& date, const QString& format)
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
QDate ReadDate(const QString& text, const QString& format)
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

const char* KindName(Kind kind)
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

const std::vector<Way>& AllWays()
{
    static const std::vector<Way> ways = { Way::Keys, Way::NumberPad, Way::CtrlV, Way::MenuPaste,
        Way::MiddlePaste, Way::DoubleClickTyping, Way::WheelDuringEntry, Way::Escape, Way::AfterRefusal };
    return ways;
}

const char* WayName(Way way)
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
    case Way::BegunLeft:
        return "an input only begun, left with Tab or Enter";
    }
    return "";
}

// The number a sample aims at: near the present value, inside the field's range, with the decimals the
// field shows (whole numbers where it takes only those), and not the present value.
double SampleTarget(const Field& field, std::optional<double> present, int decimals, int round)
{
    // An end of 1e29 or beyond stands for "any size" (a bound edit's range of ±1e30).
    const double lo = field.minimum > -1e29 ? field.minimum : -std::numeric_limits<double>::infinity();
    const double hi = field.maximum < 1e29 ? field.maximum : std::numeric_limits<double>::infinity();
    const auto inside = [&](double v) { return v >= field.minimum && v <= field.maximum; };
    const double unit = std::pow(10.0, -decimals);
    const auto rounded = [&](double v) { return std::round(v / unit) * unit; };
    std::vector<double> tries;
    if (present) {
        const double p = *present;
        if (p > 0 && decimals > 0)
            tries.push_back(p * (0.9 - 0.05 * (round % 3)));
        tries.push_back(p - unit * (1 + round % 2));
        tries.push_back(p + unit * (1 + round % 2));
    }
    if (std::isfinite(lo) && std::isfinite(hi)) {
        // Within a hundred of the lower end of a wide range (a range up to 1e30 stands for "any size").
        const double span = std::min(hi - lo, 100.0);
        tries.push_back(lo + span * (0.37 + 0.05 * (round % 3)));
        tries.push_back(lo + span / 2);
    } else if (std::isfinite(lo)) {
        tries.push_back(lo + 7.5 + round % 3);
    } else if (std::isfinite(hi)) {
        tries.push_back(hi - 7.5 - round % 3);
    }
    tries.push_back(7.5 + round % 3);
    for (double t : tries) {
        t = rounded(t);
        if (inside(t) && !(present && SameNumber(t, *present)))
            return t;
    }
    return rounded(tries.front());
}

// A number written with the decimals given and "." as its point, or with "," (which the programs read as the
// point, in every locale), or as the process's locale writes it (its decimal point, no group separators).
QString NumberText(double value, int decimals, const QString& form)
{
    const QString plain = QString::number(value, 'f', decimals);
    if (form == QLatin1String("comma"))
        return QString(plain).replace(QLatin1Char('.'), QLatin1Char(','));
    if (form == QLatin1String("locale")) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value, 'f', decimals);
    }
    return plain;
}

// What a typed text names, as text of the field's kind (empty when it names nothing). A number text is read
// with every "," taken as the decimal point, as the programs read their number texts in every locale.
QString Named(const Field& field, const QString& typed)
{
    switch (field.kind) {
    case Kind::Number: {
        const std::optional<double> v
            = ReadNumber(QString(typed).replace(QLatin1Char(','), QLatin1Char('.')));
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

// Whether a named value lies inside what the field takes.
bool Inside(const Field& field, const QString& named)
{
    if (named.isEmpty())
        return false;
    if (field.kind == Kind::Number) {
        const std::optional<double> v = ReadNumber(named);
        const double slack = 1e-9 * std::max(1.0, std::fabs(v.value_or(0)));
        return v && *v >= field.minimum - slack && *v <= field.maximum + slack
            && (!field.whole || std::fabs(*v - std::round(*v)) < 1e-9);
    }
    if (field.kind == Kind::Date) {
        const QDate d = QDate::fromString(named, Qt::ISODate);
        return d.isValid() && (!field.firstDate.isValid() || d >= field.firstDate)
            && (!field.lastDate.isValid() || d <= field.lastDate);
    }
    return true;
}

// The forms the samples of a number take in turn: the plain one, with ",", as the locale writes it, and (for
// the third way into a field) a text with the locale's group separator after its first digit.
const QStringList& NumberForms()
{
    static const QStringList forms = { QStringLiteral("plain"), QStringLiteral("comma"),
        QStringLiteral("locale"), QStringLiteral("group separator") };
    return forms;
}

// The text the sweep types into a field, from its value now: a number near the present one and inside the
// field's range, in one of the forms of NumberForms by the round; a short text; half past two or a quarter
// to three in the afternoon in the field's clock, or as the locale writes that time; a day or two after the
// present date (inside the field's dates) in its format.
Sample MakeSample(const Field& field, const QString& now, int round)
{
    Sample sample;
    switch (field.kind) {
    case Kind::Number: {
        // A kept number text is read as the programs read it, "," as the point.
        const QString kept = QString(now).replace(QLatin1Char(','), QLatin1Char('.'));
        const std::optional<double> present = ReadNumber(kept);
        int decimals = field.decimals >= 0 ? field.decimals : std::clamp(Decimals(kept), 1, 4);
        if (field.whole
            || (field.decimals < 0 && Decimals(kept) == 0 && !now.trimmed().isEmpty()
                && !now.contains(QLatin1Char('e'), Qt::CaseInsensitive)))
            decimals = 0;
        const double target = SampleTarget(field, present, decimals, round);
        sample.form = NumberForms()[round % NumberForms().size()];
        if (sample.form == QLatin1String("group separator")) {
            // "1" and the group separator before the digits of the sample: "1,500" under English, "1.500"
            // under German; read with "," as the point, or as no number at all.
            const QString digits = QString::number(std::llround(std::fabs(target)) % 1000);
            sample.text = QStringLiteral("1") + QLocale().groupSeparator()
                + QStringLiteral("%1").arg(digits, 3, QLatin1Char('0'));
        } else if (decimals == 0 && sample.form == QLatin1String("comma")) {
            sample.form = QStringLiteral("plain");
            sample.text = NumberText(target, 0, sample.form);
        } else {
            sample.text = NumberText(target, decimals, sample.form);
        }
        break;
    }
    case Kind::Text:
        sample.form = QStringLiteral("plain");
        sample.text = QStringLiteral("Sweep %1").arg(QChar(u'A' + round % 26));
        break;
    case Kind::Time: {
        const bool twelve = field.format.contains(QLatin1String("AP"), Qt::CaseInsensitive);
        const QTime time(14, round % 2 == 0 ? 30 : 45);
        if (round % 3 == 2) {
            sample.form = QStringLiteral("locale");
            sample.text = QLocale().toString(time, QLocale::ShortFormat);
        } else {
            sample.form = QStringLiteral("plain");
            sample.text
                = twelve ? time.toString(QStringLiteral("h:mm AP")) : time.toString(QStringLiteral("HH:mm"));
        }
        break;
    }
    case Kind::Date: {
        // A day or two after the present one, where the field has one (fields keep their dates within a
        // range around it), else before it; else in the middle of July 2023. Never a 29 February, which the
        // run's calendar does not have.
        sample.form = QStringLiteral("plain");
        const QDate present = QDate::fromString(now, Qt::ISODate);
        std::vector<QDate> tries;
        if (present.isValid())
            tries = { present.addDays(1 + round % 3), present.addDays(-1 - round % 3), present.addDays(1),
                present.addDays(-1) };
        tries.push_back(QDate(2023, 7, 15 + round % 10));
        tries.push_back(field.firstDate);
        tries.push_back(field.lastDate);
        QDate date = tries.front();
        for (const QDate& d : tries)
            if (d.isValid() && d != present && !(d.month() == 2 && d.day() == 29)
                && (!field.firstDate.isValid() || d >= field.firstDate)
                && (!field.lastDate.isValid() || d <= field.lastDate)) {
                date = d;
                break;
            }
        sample.text = WriteDate(date, field.format);
        break;
    }
    }
    sample.expected = Named(field, sample.text);
    sample.valid = Inside(field, sample.expected) && (field.length < 0 || sample.text.size() <= field.length);
    if (field.kind == Kind::Time) {
        // The field's own clock must be taken; the locale's form of another clock (letters in a field of the
        // 24-hour clock, none in one of the 12-hour clock) may be refused with a word.
        const bool twelve = field.format.contains(QLatin1String("AP"), Qt::CaseInsensitive);
        const bool letters = sample.text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
        sample.valid = sample.valid && twelve == letters;
    }
    return sample;
}

// A text of the field's form that names no value: the 31st of February, the 25th hour, a number with two
// decimal points; none for a text field, which takes any text.
QString ImpossibleText(const Field& field)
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

// A kept value as the sweep compares it: numbers by value, times and dates as written. A field that was empty
// and is empty still has kept its value (a refused entry leaves an empty field empty).
bool SameValue(Kind kind, const QString& kept, const QString& named)
{
    if (kept.trimmed().isEmpty() && named.trimmed().isEmpty())
        return true;
    if (kind == Kind::Number) {
        // A kept number text is read as the programs read it, "," as the point.
        const std::optional<double> a = ReadNumber(QString(kept).replace(QLatin1Char(','), QLatin1Char('.')));
        const std::optional<double> b
            = ReadNumber(QString(named).replace(QLatin1Char(','), QLatin1Char('.')));
        return a && b && SameNumber(*a, *b);
    }
    return kept.trimmed() == named.trimmed();
}

// Whether the value a number field keeps is the whole number typed, whatever the field shows: a field that
// shows fewer digits than typed must still keep them all ("1.0235" kept as "1.024" or "1.023" is a value
// the user did not type).
bool KeptWhole(const QString& kept, const QString& named)
{
    return SameValue(Kind::Number, kept, named);
}

// Whether the window is one to walk: every one, or those whose names hold the text VELM_SWEEP_ONLY names
// (for a developer looking at one window).
bool Chosen(const QString& window)
{
    const QString only = qEnvironmentVariable("VELM_SWEEP_ONLY");
    return only.isEmpty() || window.contains(only);
}

// ---- Driving ----------------------------------------------------------------------------------------

// The line edit that shows a field's text: the widget itself, a spin field's or a date field's own.
QLineEdit* TextOf(QWidget* widget)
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

QWidget* Focus()
{
    return QApplication::focusWidget();
}

// The widget with the keyboard's focus once one inside `within` has it (a window just shown or closed gets
// its activation from the window manager a moment later on a busy machine); null when it does not come.
QWidget* FocusWithin(QWidget* within, int milliseconds = 3000)
{
    QWidget* focus = nullptr;
    const bool came = QTest::qWaitFor(
        [&] {
            focus = Focus();
            return focus != nullptr && (focus == within || within->isAncestorOf(focus));
        },
        milliseconds);
    return came ? focus : nullptr;
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (QWidget* focus = Focus())
        QTest::keyClick(focus, key, modifiers);
    QApplication::processEvents();
}

// Characters typed one by one where the focus is: on the main keyboard, or digits (and the decimal key)
// on the number pad with NumLock on.
// A user stops typing once a key is refused with a word (`refused`, asked with the text typed so far): the
// rest of the text is not typed.
void Type(
    const QString& text, bool numberPad = false, const std::function<bool(const QString&)>& refused = {})
{
    QString typed;
    for (const QChar ch : text) {
        QWidget* focus = Focus();
        if (focus == nullptr || (refused && !typed.isEmpty() && refused(typed)))
            return;
        typed += ch;
        const bool padKey = numberPad
            && (ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char(',') || ch == QLatin1Char('-'));
        // A keyboard that sends the pad's keys as a held Num Lock does sends Num Lock around each of them.
        if (padKey)
            QTest::keyClick(focus, Qt::Key_NumLock);
        if (padKey && ch.isDigit())
            QTest::keyClick(focus, Qt::Key(Qt::Key_0 + (ch.unicode() - '0')), Qt::KeypadModifier);
        else if (padKey)
            // The pad's decimal key writes the locale's decimal point; its minus key a minus.
            QTest::keyClick(focus, ch.toLatin1(), Qt::KeypadModifier);
        else if (ch.unicode() < 128)
            QTest::keyClick(focus, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        if (padKey && Focus() != nullptr)
            QTest::keyClick(Focus(), Qt::Key_NumLock);
        QApplication::processEvents();
    }
}

// A right click on the text that opens its context menu, and a click on the menu's Paste; false when no
// menu came, or one without Paste (a field may keep the system's edit menu away by design).
bool PasteFromContextMenu(QLineEdit* line)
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
void TurnWheel(QWidget* widget, int steps)
{
    const QPoint at = widget->rect().center();
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    QApplication::processEvents();
}

// A modal window that came while the sweep typed is closed and kept as a finding; the message boxes the host
// answers (their texts among those `told` gives) are left to it, however long the window manager takes to
// make them active.
class ModalWatch {
public:
    explicit ModalWatch(std::function<QStringList()> told)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, told] {
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible() || allowed.contains(modal.data()))
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal.data()); box && told().contains(box->text()))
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
    QList<QWidget*> allowed; // the windows shown before the entry (a dialog being swept among them)

private:
    QTimer m_timer;
};

// The sweep: fields are added by the walk, driven one entry at a time, and every entry's outcome kept.

// One entry into a field the way given; the outcome kept.
Finding Sweep::Enter(const Field& field, Way way, int round)
{
    Finding f;
    f.window = field.window;
    f.name = field.name;
    f.widgetKind = field.widgetKind;
    f.throughChoices = field.throughChoices;
    f.kind = field.kind;
    f.way = way;
    f.before = field.value();
    const Sample sample = MakeSample(field, f.before, round);
    f.typed = sample.text;
    f.expected = sample.expected;
    f.valid = sample.valid;
    f.form = sample.form;
    if (way == Way::BegunLeft) {
        // "1," names 1; a whole-number field may take it as 1 or refuse its comma with a word.
        static const QStringList begun = { QStringLiteral("1E"), QStringLiteral("-"), QStringLiteral("1,") };
        f.typed = begun[(round / 2) % begun.size()];
        f.expected = Named(field, f.typed);
        f.valid = Inside(field, f.expected) && !field.whole;
        f.form = QStringLiteral("begun");
    }
    const qsizetype said = m_count();
    // A key refused with a word: something told, and the field no longer holds what was typed (it gave its
    // text back). A note told on the way (about a value only begun) refuses nothing.
    const auto refusedSince = [this](qsizetype since) {
        return [this, since](const QString& typed) {
            if (m_count() == since)
                return false;
            const QLineEdit* line = TextOf(Focus());
            return line == nullptr || !line->text().contains(typed);
        };
    };
    const auto told = refusedSince(said);
    std::optional<ModalWatch> watch;
    if (!field.within) {
        watch.emplace([this, said] { return m_since(said); });
        // The windows shown before the entry did not come during it: a table's cells in a dialog are typed
        // into in the dialog kept open, over the windows that opened it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                watch->allowed << w;
    }
    const bool keptOpen = m_keepsOpen && m_keptOpen && m_keptOpen->isVisible();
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
            Type(f.typed, false, told);
            take(false);
            break;
        case Way::NumberPad:
            selectAll();
            Type(f.typed, true, told);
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
            if (Focus() == nullptr || !(Focus() == input || input->isAncestorOf(Focus()) || Focus() == line))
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
                QTest::mouseClick(
                    line, Qt::MiddleButton, {}, QPoint(std::max(4, line->width() - 6), line->height() / 2));
                QApplication::processEvents();
                if (field.kind != Kind::Time)
                    f.typed = shown + f.typed;
                f.expected = Named(field, f.typed);
                f.valid = Inside(field, f.expected) && (field.length < 0 || f.typed.size() <= field.length);
                f.form = QStringLiteral("plain");
            } else {
                f.fault = QStringLiteral("no X selection on this display");
            }
            take(false);
            break;
        case Way::DoubleClickTyping: {
            QTest::mouseDClick(
                line, Qt::LeftButton, {}, QPoint(std::max(4, line->width() / 3), line->height() / 2));
            QApplication::processEvents();
            // A double click selects the word under the pointer, as in every text field, and a sign or a
            // comma ends a word: in "-21" or "1,25" the typing replaces the digits clicked, and the field
            // then holds its text with them replaced.
            const QString sample = f.typed;
            if (field.kind == Kind::Number && input == line && line->selectedText() != line->text()) {
                const QString text = line->text();
                const int from = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
                f.typed = text.left(from) + sample + text.mid(from + line->selectedText().size());
                f.expected = Named(field, f.typed);
                f.valid = Inside(field, f.expected) && (field.length < 0 || f.typed.size() <= field.length);
            }
            Type(sample, false, told);
            take(false);
            break;
        }
        case Way::WheelDuringEntry: {
            selectAll();
            const qsizetype half = f.typed.size() / 2;
            Type(f.typed.left(half), false, told);
            TurnWheel(line, 1);
            Type(f.typed.mid(half), false, told);
            take(false);
            break;
        }
        case Way::Escape:
            selectAll();
            Type(f.typed, false, told);
            Key(Qt::Key_Escape);
            break;
        case Way::BegunLeft:
            selectAll();
            Type(f.typed, false, told);
            // Enter where it takes the entry; Tab in a dialog, whose Enter presses its default button.
            Key(round % 2 == 1 && field.enterTakes ? Qt::Key_Return : Qt::Key_Tab);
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
            // A dialog that checks its entries at its OK tells there, and stays open.
            if (m_count() == said && field.pressOk && !field.mendsAtOk) {
                field.pressOk();
                QTest::qWait(40);
            }
            if (m_count() == toldBefore && m_count() == said && !field.mendsAtOk) {
                f.fault
                    = QStringLiteral("\"") + impossible + QStringLiteral("\" was not refused with a word");
                return;
            }
            QWidget* again = field.open();
            if (again == nullptr) {
                f.fault = QStringLiteral("does not take the keyboard's focus after a refusal");
                return;
            }
            if (field.kind != Kind::Time && !field.clickSelects)
                Key(Qt::Key_A, Qt::ControlModifier);
            Type(f.typed, false, refusedSince(m_count()));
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
    // The dialog the walk keeps open for a table's cells closed by the entry (its Cancel): what was typed in
    // the cell went nowhere, and the cells after it are left.
    if (keptOpen && KeptOpenClosed()) {
        f.fault = QStringLiteral("the entry closed its dialog");
        return Keep(f);
    }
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
    // A number of the field's form above a field that takes such a number as its maximum.
    const auto takenAsMaximum = [&] {
        const std::optional<double> v
            = field.kind == Kind::Number && field.clampsAbove ? ReadNumber(f.expected) : std::nullopt;
        return v && *v > field.maximum && (!field.whole || std::fabs(*v - std::round(*v)) < 1e-9);
    };
    if (way == Way::Escape) {
        // Escape gives a cell or a time or date field back its value; a page's plain field, which writes
        // what is typed as it is typed, may keep the typed text, but nothing else.
        const bool restores = field.escapeRestores || field.kind == Kind::Time || field.kind == Kind::Date;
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
    } else if (takenAsMaximum()) {
        // Kept as the field's maximum, as its own rule says, whatever was told.
        if (!SameValue(field.kind, f.after, QString::number(field.maximum, 'g', 15)))
            f.fault = QStringLiteral("a number above the field's maximum (%1) was not taken as that maximum")
                          .arg(field.maximum);
    } else if (!Inside(field, f.expected)) {
        // A value outside what the field takes: refused with a word, the old value kept.
        // A command's dialog may hold the text for its user to mend until its OK tells.
        if (SameValue(field.kind, f.after, f.expected) && !SameValue(field.kind, f.after, f.before)
            && !(field.mendsAtOk && f.said.isEmpty()))
            f.fault = field.kind == Kind::Date
                ? QStringLiteral("a date outside the field's dates (%1 to %2) was taken")
                      .arg(DateText(field.firstDate), DateText(field.lastDate))
                : QStringLiteral("a value outside the field's range (%1 to %2) was taken")
                      .arg(field.minimum)
                      .arg(field.maximum);
        else if (!refused && !(field.mendsAtOk && f.after.isEmpty()))
            f.fault = f.said.isEmpty()
                ? QStringLiteral("a value outside the field's range, not refused with a word")
                : QStringLiteral("told something, yet kept neither the old nor the typed value");
    } else if (!SameValue(field.kind, f.after, f.expected)) {
        // The kept value is compared with the whole number typed, never with what the field shows: a digit
        // past those shown (the middle button's) must be kept as typed, not cut or rounded.
        if (refused && f.valid)
            f.fault
                = QStringLiteral("a valid text (%1 form, inside the field's range) was refused").arg(f.form);
        else if (!refused && field.kind == Kind::Number && f.said.isEmpty() && !KeptWhole(f.after, f.expected)
            && !SameValue(field.kind, f.after, f.before))
            f.fault = QStringLiteral("kept a number other than the whole number typed");
        else if (!refused)
            f.fault = f.said.isEmpty()
                ? QStringLiteral("changed without a word")
                : QStringLiteral("told something, yet kept neither the old nor the typed value");
    }
    return Keep(f);
}

void Sweep::Print(const Finding& f)
{
    std::cout << "    " << f.window.toStdString() << " > " << f.name.toStdString() << " ["
              << f.widgetKind.toStdString() << ", " << KindName(f.kind) << "] " << WayName(f.way) << ": \""
              << f.typed.toStdString() << "\" \"" << f.before.toStdString() << "\" -> \""
              << f.after.toStdString() << "\" "
              << (!f.fault.isEmpty()        ? f.fault.toStdString()
                         : f.note.isEmpty() ? std::string("ok")
                                            : "ok, " + f.note.toStdString())
              << (f.said.isEmpty() ? "" : " (told)") << std::endl;
}

// Every way of the field, or the ways it was given.
void Sweep::Drive(const Field& field)
{
    for (const WrittenReason& r : m_skips)
        if (field.window.contains(r.window) && field.name.contains(r.field)
            && (field.widgetKind + QStringLiteral(", ") + QLatin1String(KindName(field.kind)))
                   .contains(r.what)) {
            m_windows[field.window].notDriven.push_back({ field.name, field.widgetKind, r.reason });
            return;
        }
    if (KeptOpenClosed()) {
        CannotDrive(field.window, field.name, QStringLiteral("its dialog was closed by an entry before it"));
        return;
    }
    Driven(field.window, field.name,
        field.widgetKind + QStringLiteral(", ") + QLatin1String(KindName(field.kind)));
    if (field.prepare)
        field.prepare();
    int round = 0;
    for (Way way : field.ways.empty() ? AllWays() : field.ways) {
        if (KeptOpenClosed())
            break;
        // A double click in a text selects the word under the pointer, as in every text field: the ways
        // into names and notes skip it.
        if ((way == Way::DoubleClickTyping || way == Way::AfterRefusal) && field.kind == Kind::Text)
            continue;
        Enter(field, way, round++);
    }
    if (field.kind != Kind::Number || KeptOpenClosed())
        return;
    const Finding begun = Enter(field, Way::BegunLeft, m_begunRound++);
    // A number it took ("1," is 1) gives way to the value that stood, as the fields after it found it.
    if (begun.before.isEmpty() || SameValue(field.kind, begun.after, begun.before) || KeptOpenClosed())
        return;
    const auto retype = [&] {
        if (TextOf(field.open()) == nullptr)
            return;
        if (!field.clickSelects)
            Key(Qt::Key_A, Qt::ControlModifier);
        Type(begun.before);
        Key(field.enterTakes ? Qt::Key_Return : Qt::Key_Tab);
        QTest::qWait(40);
    };
    if (field.within)
        field.within(retype);
    else
        retype();
}

QString CheckedKindOf(const QWidget* field)
{
    if (field == nullptr)
        return {};
    // The line edit of a spin, date or time field or of a combo box is the field's.
    for (const QWidget* w = field; w != nullptr; w = w->parentWidget()) {
        if (dynamic_cast<const TypedDateEdit*>(w))
            return QStringLiteral("date");
        if (w != field && !qobject_cast<const QAbstractSpinBox*>(w) && !qobject_cast<const QComboBox*>(w))
            break;
    }
    const QWidget* owner = field;
    if (qobject_cast<const QLineEdit*>(field) && field->parentWidget()
        && (qobject_cast<const QAbstractSpinBox*>(field->parentWidget())
            || qobject_cast<const QComboBox*>(field->parentWidget())))
        owner = field->parentWidget();
    if (dynamic_cast<const ClickTypedTimeEdit*>(owner))
        return QStringLiteral("time");
    if (dynamic_cast<const TypedSpinBox*>(owner))
        return QStringLiteral("whole number");
    const PlainFieldKind marked = MarkedFieldKind(owner);
    if (marked == PlainFieldKind::FilePath)
        return QStringLiteral("file path");
    if (const auto* bound = dynamic_cast<const tedit_typ*>(owner)) {
        if (bound->CheckKind() == ckInteger)
            return QStringLiteral("whole number");
        if (bound->CheckKind() == ckFloat)
            return QStringLiteral("number");
        // A bound edit without a number check holds a text of its record, cut to the record's length.
        return QStringLiteral("free text");
    }
    if (dynamic_cast<const TEditM*>(owner))
        return QStringLiteral("free text");
    if (const auto* edit = qobject_cast<const TVELMEdit*>(owner)) {
        switch (edit->EditType()) {
        case TVELMEdit::etInteger:
            return QStringLiteral("whole number");
        case TVELMEdit::etFloat:
            return QStringLiteral("number");
        case TVELMEdit::etString:
            return QStringLiteral("free text");
        }
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(owner))
        if (const CellEditing* editing = CellEditing::Find(*line))
            return editing->GetKind() == CellEditing::Kind::Number ? QStringLiteral("number")
                                                                   : QStringLiteral("free text");
    if (marked == PlainFieldKind::FreeText)
        return QStringLiteral("free text");
    return {};
}

void Sweep::NoKind(const QString& window, const QString& field, const QString& widgetClass)
{
    const QString entry = field + QStringLiteral(" (a ") + widgetClass + QStringLiteral(")");
    std::vector<QString>& noKind = m_windows[window].noKind;
    if (std::find(noKind.begin(), noKind.end(), entry) == noKind.end())
        noKind.push_back(entry);
}

bool Sweep::CheckKind(const QString& window, const QString& field, const QWidget* widget)
{
    if (!CheckedKindOf(widget).isEmpty())
        return true;
    NoKind(window, field, QLatin1String(widget->metaObject()->className()));
    return false;
}

void Sweep::Driven(const QString& window, const QString& field, const QString& kind)
{
    m_windows[window].driven.push_back(field + QStringLiteral(" [") + kind + QStringLiteral("]"));
}

namespace {

    bool Applies(const WrittenReason& r, const QString& window, const QString& field, const QString& what)
    {
        return window.contains(r.window) && field.contains(r.field) && what.contains(r.what);
    }

} // namespace

void Sweep::CannotDrive(const QString& window, const QString& field, const QString& why)
{
    NotDriven entry { field, why, QString() };
    const std::vector<WrittenReason>* lists[] = { &m_excuses, &CommonExcuses() };
    for (const std::vector<WrittenReason>* list : lists)
        for (const WrittenReason& r : *list)
            if (entry.reason.isEmpty() && Applies(r, window, field, why))
                entry.reason = r.reason;
    m_windows[window].notDriven.push_back(entry);
}

QStringList Sweep::Report(std::ostream& out) const
{
    out << "Field sweep under locale " << QLocale().name().toStdString() << " (system "
        << QLocale::system().name().toStdString() << ")\n";
    QStringList faults;
    for (const auto& [window, seen] : m_windows) {
        out << "  window " << window.toStdString() << ": " << seen.driven.size() << " fields driven, "
            << seen.notDriven.size() << " not driven\n";
        for (const QString& d : seen.driven)
            out << "    driven: " << d.toStdString() << "\n";
        for (const QString& g : seen.notGiven)
            out << "    not opened: " << g.toStdString() << "\n";
        for (const QString& n : seen.noKind) {
            const QString what = QStringLiteral("of no checked kind");
            const auto known = std::find_if(KnownFaults().begin(), KnownFaults().end(),
                [&](const WrittenReason& r) { return Applies(r, window, n, what); });
            if (known != KnownFaults().end()) {
                out << "    KNOWN FAULT, OF NO KIND: " << n.toStdString()
                    << "\n      reason: " << known->reason.toStdString() << "\n";
                continue;
            }
            out << "    OF NO KIND: " << n.toStdString() << "\n";
            faults << QStringLiteral("%1 > %2: a field a user types into that is of no checked kind (number, "
                                     "whole number, date, time, free text, file path): nothing checks what "
                                     "is typed into it")
                          .arg(window, n);
        }
        for (const NotDriven& n : seen.notDriven) {
            out << "    not driven: " << n.field.toStdString() << " (" << n.why.toStdString() << ")";
            if (n.reason.isEmpty()) {
                out << " WITHOUT A WRITTEN REASON\n";
                faults << QStringLiteral("%1 > %2: not driven (%3), and no reason is written for it")
                              .arg(window, n.field, n.why);
            } else {
                out << ": " << n.reason.toStdString() << "\n";
            }
        }
    }
    out << "  entries: " << m_findings.size() << "\n";
    for (const Finding& f : m_findings)
        if (f.fault.isEmpty() && !f.note.isEmpty())
            out << "  " << f.window.toStdString() << " > " << f.name.toStdString() << " ["
                << f.widgetKind.toStdString() << ", " << KindName(f.kind) << "] " << WayName(f.way) << ": "
                << f.note.toStdString() << "\n";
    for (const Finding& f : m_findings) {
        if (f.fault.isEmpty())
            continue;
        const QString line
            = QStringLiteral("%1 > %2 [%3, %4] %5, %12 form: typed \"%6\" (names %7), kept \"%8\" -> \"%9\": "
                             "%10%11")
                  .arg(f.window, f.name, f.widgetKind, QLatin1String(KindName(f.kind)),
                      QLatin1String(WayName(f.way)), f.typed, f.expected, f.before, f.after, f.fault,
                      f.said.isEmpty() ? QString()
                                       : QStringLiteral(" (told: ")
                              + f.said.join(QStringLiteral(" | ")).left(200) + QStringLiteral(")"),
                      f.form);
        if (!f.known.isEmpty()) {
            out << "  KNOWN FAULT " << line.toStdString() << "\n      reason: " << f.known.toStdString()
                << "\n";
            continue;
        }
        faults << line;
        out << "  FAULT " << line.toStdString() << "\n";
    }
    out.flush();
    return faults;
}

Finding Sweep::Keep(const Finding& finding)
{
    Finding f = finding;
    if (!f.fault.isEmpty()) {
        const QString what = f.fault + QStringLiteral(" | typed \"") + f.typed + QStringLiteral("\" | ")
            + QLatin1String(WayName(f.way)) + QStringLiteral(" | ") + f.form + QStringLiteral(" form");
        for (const WrittenReason& r : KnownFaults())
            if (f.known.isEmpty() && Applies(r, f.window, f.name, what))
                f.known = r.reason;
    }
    if (qEnvironmentVariableIsSet("VELM_SWEEP_VERBOSE"))
        Print(f);
    m_findings.push_back(f);
    return f;
}

// The faults the sweep finds that are being mended in the program: each with the window, the field and what
// was found that it covers, and its reason.
const std::vector<WrittenReason>& KnownFaults()
{
    static const std::vector<WrittenReason> known = {
        // The cell editor of a table control hands on an Escape it has nothing to give back for: after a key
        // refused with a word (the cell's text given back), the Escape its user presses to leave the cell
        // reaches the dialog, whose Cancel it is, and the dialog closes (asking first about the changes).
        // In an item table the open editor keeps its Escape.
        { QStringLiteral("Constructions > Change"), QStringLiteral("table / "),
            QStringLiteral("the entry closed its dialog | typed"),
            QStringLiteral(
                "a table control's cell in a dialog: an Escape after a key refused with a word closes the "
                "dialog (its Cancel), since the cell has no text of its own to give back; whether a cell's "
                "Escape should ever reach its dialog is for the table control to settle, outside the sweep. "
                "The sweep's later cells of that table are not reached in that opening") },
    };
    return known;
}

// What the sweep does not drive wherever it meets it, and why.
const std::vector<WrittenReason>& CommonExcuses()
{
    static const std::vector<WrittenReason> excuses = {
        { {}, {}, QStringLiteral("a text of several lines"),
            QStringLiteral(
                "a note of several lines names no number, time or date; Enter starts a new line in it") },
        { {}, {}, QStringLiteral("a choice list cell"),
            QStringLiteral("the cell offers a list to choose from and takes no typed text") },
    };
    return excuses;
}

// ---- Walking a window -------------------------------------------------------------------------------

// The name a user knows a field by: its accessible name, the label that names it as its buddy, the label
// left of it on the same line, its object name, or its class.
QString FieldName(QWidget* widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QWidget* top = widget->window();
    const QRect box(widget->mapTo(top, QPoint()), widget->size());
    QLabel* nearest = nullptr;
    int gap = 1 << 30;
    for (QLabel* label : top->findChildren<QLabel*>()) {
        // A hidden field is named by the label that stands hidden beside it.
        if ((!label->isVisible() && (widget->isVisible() || label->parentWidget() != widget->parentWidget()))
            || label->text().isEmpty())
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
bool InsideHandled(QWidget* widget, QWidget* root)
{
    for (QWidget* p = widget->parentWidget(); p != nullptr && p != root->parentWidget();
         p = p->parentWidget())
        if (dynamic_cast<TTabela*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)
            || dynamic_cast<TypedDateEdit*>(p) || qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

QString TimeText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString DateText(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// A plain field's value where the field keeps it: a bound edit's record, else what the field shows.
std::function<QString()> KeptValue(QLineEdit* line)
{
    QPointer<QLineEdit> guard = line;
    if (auto* bound = dynamic_cast<tedit_typ*>(line); bound && bound->Binding().IsBound()) {
        TLS_Typ* record = bound->Binding().Record();
        const int index = bound->Binding().Index();
        return [record, index] { return record->GetString(index); };
    }
    return [guard] { return guard ? guard->text() : QString(); };
}

// The range a bound edit checks, as it shows its value.
void RangeOf(const tedit_typ& edit, Field& field)
{
    if (edit.CheckKind() == ckNone)
        return;
    const auto [minimum, maximum] = edit.CheckedRange();
    field.minimum = minimum;
    field.maximum = maximum;
    field.whole = edit.CheckKind() == ckInteger;
    if (field.whole)
        field.decimals = 0;
}

// Whether the window of a table is the active one once a click into it may go where the keyboard goes: a
// dialog just shown, or just come back from a message box's answer, gets its activation from the window
// manager a moment later on a busy machine, and until then the focus the click gives stays in the window
// under it.
bool ActiveToClick(QWidget* table)
{
    QWidget* window = table->window();
    return QApplication::activeWindow() == window || (window->isVisible() && WaitForWindowActive(window));
}

// A click into a table, made again where the focus it gave went to another window: the window manager may
// hand the activation back to the window under a dialog a moment after the dialog took it (the message box
// of the dialog left before was answered), and the click then gives its focus there.
void ClickInto(const QPointer<QWidget>& table, const std::function<void()>& click)
{
    click();
    for (int attempt = 0; attempt < 2 && table && Focus() != nullptr && Focus()->window() != table->window();
         ++attempt)
        if (ActiveToClick(table))
            click();
}

// The cells of a table control, found by clicking each column of its first row: the editor the click places
// says the cell's kind; a column the click does not make current takes no input.
void WalkTable(Sweep& sweep, const QString& window, TTabela* table, bool allWays, int& rotation)
{
    if (table->VisibleRows() < 1) {
        sweep.CannotDrive(window, table->LabelText().isEmpty() ? FieldName(table) : table->LabelText(),
            QStringLiteral("a table without rows"));
        return;
    }
    const int row = 1;
    bool firstNumber = true;
    for (int column = 1; column <= table->ileSpalten(); ++column) {
        QPointer<TTabela> t = table;
        auto clickCell = [t, row](int c) -> QWidget* {
            if (!t || !ActiveToClick(t))
                return nullptr;
            const QRect cell = t->CellRect(row, c);
            if (!cell.isValid())
                return nullptr;
            ClickInto(t.data(), [t, cell] {
                QWidget* target = t->childAt(cell.center());
                if (target == nullptr)
                    target = t;
                QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(t, cell.center()));
                QTest::qWait(30);
            });
            return t && t->aktSpalte() == c ? Focus() : nullptr;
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
            sweep.CheckKind(window, name, focus);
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
            sweep.CheckKind(window, name, focus);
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
            sweep.CheckKind(window, name, edit);
            if (!edit->Binding().IsBound()) {
                sweep.CannotDrive(window, name, QStringLiteral("a cell editor bound to nothing"));
                continue;
            }
            TLS_Typ* record = edit->Binding().Record();
            const int index = edit->Binding().Index();
            field.kind = ReadNumber(record->GetString(index)) ? Kind::Number : Kind::Text;
            RangeOf(*edit, field);
            if (edit->CheckKind() != ckNone)
                field.kind = Kind::Number;
            if (edit->maxLength() < 32767)
                field.length = edit->maxLength();
            field.widgetKind = QStringLiteral("table cell");
            field.open = [clickCell, column] { return clickCell(column); };
            field.value = [record, index] { return record->GetString(index); };
            // The click that found the cell was the first into an editor that stood over it already (the
            // table's only cell, or the one current): it selected the whole value, and a second click would
            // place the caret. Enter takes the value as it is, so that each entry's click is again one that
            // selects the whole value, as after any entry taken.
            Key(Qt::Key_Return);
        } else if (table->ListBox() != nullptr
            && (focus == table->ListBox() || table->ListBox()->isAncestorOf(focus))) {
            sweep.CannotDrive(window, name, QStringLiteral("a choice list cell"));
            continue;
        } else if (focus == table) {
            continue; // a cell that takes no typed entry: the table keeps the focus
        } else {
            sweep.CheckKind(window, name, focus);
            sweep.CannotDrive(window, name,
                QStringLiteral("a cell whose editor is a ")
                    + QLatin1String(focus->metaObject()->className()));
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
    // The editor parked: Escape leaves the last cell as it is. Without one the key would reach the window: a
    // dialog's Escape is its Cancel.
    if (QWidget* focus = Focus(); focus != nullptr && focus != table && table->isAncestorOf(focus))
        Key(Qt::Key_Escape);
}

// The cells of an item table, found by its items' flags. A click on the cell and F2 open its editor; what it
// keeps is read back from the table's item.
void WalkItemTable(Sweep& sweep, const QString& window, QTableWidget* table, int& rotation)
{
    if (table->rowCount() < 1 || table->columnCount() < 1) {
        sweep.CannotDrive(window, FieldName(table), QStringLiteral("an item table without cells"));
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
            if (!t || !ActiveToClick(t))
                return nullptr;
            const QModelIndex index = t->model()->index(row, column);
            t->scrollTo(index);
            ClickInto(t.data(), [t, index] { ClickAt(t->viewport(), t->visualRect(index).center()); });
            if (!t)
                return nullptr;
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
            sweep.CannotDrive(window, field.name, QStringLiteral("the cell opens no editor"));
            continue;
        }
        sweep.CheckKind(window, field.name, editor);
        field.kind = ReadNumber(field.value()) ? Kind::Number : Kind::Text;
        if (auto* typed = dynamic_cast<TypedCellTable*>(table)) {
            const CellEntryRule rule = typed->EntryRule(table->model()->index(row, column));
            field.kind = rule.number ? Kind::Number : field.kind;
            if (rule.number && !rule.negative)
                field.minimum = 0;
            field.whole = rule.number && rule.whole;
        }
        // The cell's number edit says what it takes: whole numbers, and whether negative ones.
        if (auto* number = qobject_cast<TVELMEdit*>(editor)) {
            field.kind = number->EditType() == TVELMEdit::etString ? Kind::Text : Kind::Number;
            if (number->EditType() == TVELMEdit::etInteger)
                field.whole = true;
            if (!number->AllowNegativ())
                field.minimum = 0;
        }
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
        field.row = row;
        sweep.Shape(table, field);
        sweep.Drive(field);
        // An editor still open is closed with Escape, the cell left as it is. Without one the key would
        // reach the window: a dialog's Escape is its Cancel.
        if (QWidget* focus = Focus();
            t && focus != nullptr && focus != t && focus != t->viewport() && t->isAncestorOf(focus))
            Key(Qt::Key_Escape);
    }
    if (!anyEditable)
        sweep.CannotDrive(
            window, FieldName(table), QStringLiteral("an item table whose cells take no entry"));
}

// A click into a field once its window shows the field at the point clicked, as a user clicks what they see:
// a dialog just shown on a busy display may still be laid out anew (its buttons where the field will be).
void ClickField(QWidget* field, QPoint local)
{
    QWidget* top = field->window();
    const auto under = [&] {
        QWidget* hit = top->childAt(field->mapTo(top, local));
        return hit != nullptr && (hit == field || field->isAncestorOf(hit));
    };
    if (!under()) {
        if (qEnvironmentVariableIsSet("VELM_SWEEP_VERBOSE")) {
            QWidget* hit = top->childAt(field->mapTo(top, local));
            std::cout << "    the field's place is still shown by "
                      << (hit ? hit->metaObject()->className() : "no widget") << " "
                      << (hit ? hit->objectName().toStdString() : "")
                      << "; waiting for its window's layout\n";
        }
        (void)QTest::qWaitFor(under, 2000);
    }
    ClickAt(field, local);
}

// A one-line field (not a table's cell) as the sweep drives it: its kind, how the keyboard is put into it and
// where its value is read. False for a widget that takes no typing; `cannot` names a widget that takes typing
// the sweep does not drive.
bool PlainField(QWidget* w, Field& field, QString& cannot)
{
    if (auto* date = dynamic_cast<TypedDateEdit*>(w)) {
        field.kind = Kind::Date;
        field.widgetKind = QStringLiteral("date field");
        field.format = date->DisplayFormat();
        QPointer<TypedDateEdit> d = date;
        field.open = [d] {
            if (!d)
                return static_cast<QWidget*>(nullptr);
            ClickField(d->LineEdit(), QPoint(4, d->LineEdit()->height() / 2));
            return FocusWithin(d, 1000);
        };
        field.value = [d] { return d ? DateText(d->Date()) : QString(); };
        field.firstDate = date->MinimumDate();
        field.lastDate = date->MaximumDate();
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
            ClickField(line, QPoint(4, line->height() / 2));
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
            field.firstDate = dateEdit->minimumDate();
            field.lastDate = dateEdit->maximumDate();
        } else if (qobject_cast<QDateTimeEdit*>(spin)) {
            cannot = QStringLiteral("a date-and-time field");
            return false;
        } else if (auto* number = qobject_cast<QDoubleSpinBox*>(spin)) {
            field.kind = Kind::Number;
            field.widgetKind = QStringLiteral("number spin field");
            QPointer<QDoubleSpinBox> n = number;
            field.value = [n] { return n ? QString::number(n->value(), 'g', 15) : QString(); };
            field.minimum = number->minimum();
            field.maximum = number->maximum();
            field.decimals = number->decimals();
        } else if (auto* whole = qobject_cast<QSpinBox*>(spin)) {
            field.kind = Kind::Number;
            field.widgetKind = QStringLiteral("whole-number spin field");
            QPointer<QSpinBox> n = whole;
            field.value = [n] { return n ? QString::number(n->value()) : QString(); };
            field.minimum = whole->minimum();
            field.maximum = whole->maximum();
            field.whole = true;
            field.decimals = 0;
        } else {
            cannot = QStringLiteral("a ") + spin->metaObject()->className();
            return false;
        }
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (!combo->isEditable())
            return false;
        // An editable list's text is typed into its line edit as into any line edit: a click into it, the
        // text read back from it (or from its window shown anew).
        QLineEdit* line = combo->lineEdit();
        if (line == nullptr || line->isReadOnly()) {
            cannot = QStringLiteral("an editable combo box");
            return false;
        }
        QPointer<QLineEdit> l = line;
        QPointer<QComboBox> c = combo;
        field.value = [l] { return l ? l->text() : QString(); };
        field.kind = ReadNumber(field.value()) ? Kind::Number : Kind::Text;
        if (line->maxLength() < 32767)
            field.length = line->maxLength();
        field.widgetKind = QStringLiteral("editable combo box");
        // The list keeps the focus for its line edit (the line edit's focus proxy): the keys go to the list.
        field.open = [l, c] {
            if (!l || !c)
                return static_cast<QWidget*>(nullptr);
            ClickField(l, QPoint(std::max(4, l->width() - 6), l->height() / 2));
            return FocusWithin(c, 1000);
        };
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (line->isReadOnly())
            return false;
        QPointer<QLineEdit> l = line;
        field.value = KeptValue(line);
        field.kind = ReadNumber(field.value()) ? Kind::Number : Kind::Text;
        if (auto* number = qobject_cast<TVELMEdit*>(line)) {
            field.kind = number->EditType() == TVELMEdit::etString ? Kind::Text : Kind::Number;
            field.whole = number->EditType() == TVELMEdit::etInteger;
            if (!number->AllowNegativ())
                field.minimum = 0;
        }
        if (auto* bound = dynamic_cast<tedit_typ*>(line)) {
            RangeOf(*bound, field);
            // An edit that checks a number takes numbers, whatever it holds now (a missing value's "----").
            if (bound->CheckKind() != ckNone)
                field.kind = Kind::Number;
        }
        // So does a plain edit that checks a number (a number ending on its decimal comma, "1,", included).
        if (const CellEditing* editing = CellEditing::Find(*line);
            editing != nullptr && editing->GetKind() == CellEditing::Kind::Number)
            field.kind = Kind::Number;
        if (line->maxLength() < 32767)
            field.length = line->maxLength();
        field.widgetKind = dynamic_cast<tedit_typ*>(line) ? QStringLiteral("bound edit")
                                                          : QLatin1String(line->metaObject()->className());
        field.open = [l] {
            if (!l)
                return static_cast<QWidget*>(nullptr);
            ClickField(l, QPoint(std::max(4, l->width() - 6), l->height() / 2));
            return FocusWithin(l, 1000);
        };
        return true;
    }
    if ((qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly())
        || (qobject_cast<QTextEdit*>(w) && !static_cast<QTextEdit*>(w)->isReadOnly()))
        cannot = QStringLiteral("a text of several lines");
    return false;
}

// ---- Options that show or enable fields -------------------------------------------------------------

// The widgets under `root` in the order they were built: the pages of a stack (a tab widget's) in the order
// of their tabs, whichever was shown last (showing a page raises it to the end of its parent's children). A
// field or a choice keeps its place among those of a window built anew, whatever pages were shown in either.
void WidgetsInOrder(QWidget* root, QList<QWidget*>& widgets)
{
    QList<QWidget*> children = root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (auto* stack = qobject_cast<QStackedWidget*>(root)) {
        QList<QWidget*> pages;
        for (int i = 0; i < stack->count(); ++i)
            pages << stack->widget(i);
        for (QWidget* child : children)
            if (!pages.contains(child))
                pages << child;
        children = pages;
    }
    for (QWidget* child : children) {
        widgets << child;
        WidgetsInOrder(child, widgets);
    }
}

QList<QWidget*> WidgetsInOrder(QWidget* root)
{
    QList<QWidget*> widgets;
    WidgetsInOrder(root, widgets);
    return widgets;
}

// One choice a user makes in a window: a tab of a tab bar chosen, or a check box or radio button set to a
// state (by its place among the window's buttons).
struct OptionStep {
    int tabBar = -1;
    int tab = -1;
    int button = -1;
    bool checked = true;
    // The choice's control by its names in the window (WidgetKey): the tab bar, button or choice list found
    // again after the window built or showed other controls, which moves list places.
    QString key;
    int combo = -1; // the entry chosen in a choice list
};
using OptionPath = std::vector<OptionStep>;

// A widget's place under `root` by names: the object name (or class) of it and of each parent up to the root,
// each with its place among the siblings of that name. It stays the same when a choice builds or shows other
// controls, as places in a list of all the window's widgets do not.
// The widget children of `parent` in an order that showing them does not change: a stack's pages (a tab
// widget's too) by their places in the stack, since showing a page raises it to the end of its parent's
// children; the others as they were made.
QList<QWidget*> ChildWidgets(const QObject* parent)
{
    QList<QWidget*> children;
    if (const auto* stack = qobject_cast<const QStackedWidget*>(parent))
        for (int i = 0; i < stack->count(); ++i)
            children << stack->widget(i);
    for (QObject* child : parent->children())
        if (child->isWidgetType() && !children.contains(static_cast<QWidget*>(child)))
            children << static_cast<QWidget*>(child);
    return children;
}

QString WidgetKey(const QWidget* root, const QWidget* w)
{
    const auto nameOf = [](const QObject* o) {
        return o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className()) : o->objectName();
    };
    QStringList parts;
    for (const QWidget* p = w; p != nullptr && p != root; p = p->parentWidget()) {
        const QString name = nameOf(p);
        int place = 0;
        if (const QObject* parent = p->parent())
            for (const QWidget* sibling : ChildWidgets(parent)) {
                if (sibling == p)
                    break;
                if (nameOf(sibling) == name)
                    ++place;
            }
        parts.prepend(name + QLatin1Char('#') + QString::number(place));
    }
    return parts.join(QLatin1Char('/'));
}

// The widget of a key under `root` as the window stands now; null where it has none.
QWidget* WidgetByKey(QWidget* root, const QString& key)
{
    QWidget* at = root;
    for (const QString& part : key.split(QLatin1Char('/'))) {
        const qsizetype hash = part.lastIndexOf(QLatin1Char('#'));
        const QString name = part.left(hash);
        int place = part.mid(hash + 1).toInt();
        QWidget* next = nullptr;
        for (QWidget* child : ChildWidgets(at)) {
            const QString childName = child->objectName().isEmpty()
                ? QLatin1String(child->metaObject()->className())
                : child->objectName();
            if (childName == name && place-- == 0) {
                next = child;
                break;
            }
        }
        if (next == nullptr)
            return nullptr;
        at = next;
    }
    return at;
}

// Chooses an entry of a choice list as a user does: a click opens the list, the arrow keys move to the entry
// and Enter takes it.
void ChooseEntry(QComboBox* combo, int index)
{
    ClickAt(combo);
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 2000))
        return;
    QTest::qWait(20);
    for (int i = 0; i < 100 && list->currentIndex().row() != index; ++i)
        QTest::keyClick(list, list->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    (void)QTest::qWaitFor([list] { return !list->isVisible(); }, 2000);
}

QList<QComboBox*> ChoiceLists(QWidget* root);

// Whether the widget is one the walk drives (a one-line field or a table), whatever its state now.
bool IsField(QWidget* w, QWidget* root)
{
    if (InsideHandled(w, root))
        return false;
    if (dynamic_cast<TTabela*>(w) != nullptr)
        return true;
    if (auto* items = qobject_cast<QTableWidget*>(w))
        return items->editTriggers() != QAbstractItemView::NoEditTriggers;
    Field probe;
    QString cannot;
    return PlainField(w, probe, cannot) || !cannot.isEmpty();
}

// A read-only line edit of the window's own (not a spin field's, a combo box's or a table's): a choice may
// make it editable.
bool ReadOnlyLine(QWidget* w, QWidget* root)
{
    auto* line = qobject_cast<QLineEdit*>(w);
    return line != nullptr && line->isReadOnly() && !InsideHandled(line, root);
}

bool Reachable(const QWidget* w)
{
    const auto* line = qobject_cast<const QLineEdit*>(w);
    return w != nullptr && w->isVisible() && w->isEnabled() && !(line && line->isReadOnly());
}

QList<QAbstractButton*> OptionButtons(QWidget* root)
{
    QList<QAbstractButton*> buttons;
    for (QWidget* w : WidgetsInOrder(root))
        if (auto* b = qobject_cast<QAbstractButton*>(w); b
            && (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || b->isCheckable())
            && !InsideHandled(b, root))
            buttons << b;
    return buttons;
}

QList<QTabBar*> TabBars(QWidget* root)
{
    QList<QTabBar*> bars;
    for (QWidget* w : WidgetsInOrder(root))
        if (auto* bar = qobject_cast<QTabBar*>(w))
            bars << bar;
    return bars;
}

// The choice lists (not editable) a user picks an entry of, outside tables and fields.
QList<QComboBox*> ChoiceLists(QWidget* root)
{
    QList<QComboBox*> lists;
    for (QComboBox* c : root->findChildren<QComboBox*>())
        if (!c->isEditable() && !InsideHandled(c, root))
            lists << c;
    return lists;
}

// The choices a user can make in the window as it stands: every other tab, every check box set the other way,
// every radio button not chosen.
std::vector<OptionStep> StepsNow(QWidget* root)
{
    std::vector<OptionStep> steps;
    const QList<QTabBar*> bars = TabBars(root);
    for (int b = 0; b < bars.size(); ++b)
        if (Reachable(bars[b]))
            for (int t = 0; t < bars[b]->count(); ++t)
                if (t != bars[b]->currentIndex() && bars[b]->isTabEnabled(t) && bars[b]->isTabVisible(t))
                    steps.push_back({ b, t, -1, true, WidgetKey(root, bars[b]) });
    const QList<QAbstractButton*> buttons = OptionButtons(root);
    for (int i = 0; i < buttons.size(); ++i)
        if (Reachable(buttons[i]) && (!buttons[i]->autoExclusive() || !buttons[i]->isChecked())
            && !(buttons[i]->group() && buttons[i]->group()->exclusive() && buttons[i]->isChecked()))
            steps.push_back({ -1, -1, i, !buttons[i]->isChecked(), WidgetKey(root, buttons[i]) });
    for (QComboBox* c : ChoiceLists(root))
        if (Reachable(c))
            for (int e = 0; e < c->count(); ++e)
                if (e != c->currentIndex())
                    steps.push_back({ -1, -1, -1, true, WidgetKey(root, c), e });
    return steps;
}

// Makes the choice with a click, as a user does, where it is not made already; false where the window offers
// it no more.
bool ApplyStep(QWidget* root, const OptionStep& step)
{
    if (step.combo >= 0) {
        auto* c = qobject_cast<QComboBox*>(WidgetByKey(root, step.key));
        if (c == nullptr || !Reachable(c) || step.combo >= c->count())
            return false;
        if (c->currentIndex() != step.combo) {
            ChooseEntry(c, step.combo);
            QTest::qWait(20);
        }
        return c->currentIndex() == step.combo;
    }
    if (step.tabBar >= 0) {
        auto* bar = qobject_cast<QTabBar*>(WidgetByKey(root, step.key));
        if (bar == nullptr || !Reachable(bar))
            return false;
        if (bar->currentIndex() != step.tab) {
            ClickAt(bar, bar->tabRect(step.tab).center());
            QTest::qWait(20);
        }
        return bar->currentIndex() == step.tab;
    }
    auto* button = qobject_cast<QAbstractButton*>(WidgetByKey(root, step.key));
    if (button == nullptr || !Reachable(button))
        return false;
    if (button->isChecked() != step.checked) {
        ClickAt(button, QPoint(8, button->height() / 2));
        QTest::qWait(20);
    }
    return button->isChecked() == step.checked;
}

bool ApplyPath(QWidget* root, const OptionPath& path)
{
    for (const OptionStep& step : path)
        if (!ApplyStep(root, step))
            return false;
    return true;
}

// The window's choices as they stand, to be made again after a search.
OptionPath ChoicesNow(QWidget* root)
{
    OptionPath now;
    const QList<QTabBar*> bars = TabBars(root);
    for (int b = 0; b < bars.size(); ++b)
        now.push_back({ b, bars[b]->currentIndex(), -1, true, WidgetKey(root, bars[b]) });
    const QList<QAbstractButton*> buttons = OptionButtons(root);
    for (int i = 0; i < buttons.size(); ++i)
        if (!buttons[i]->autoExclusive() || buttons[i]->isChecked())
            now.push_back({ -1, -1, i, buttons[i]->isChecked(), WidgetKey(root, buttons[i]) });
    for (QComboBox* c : ChoiceLists(root))
        now.push_back({ -1, -1, -1, true, WidgetKey(root, c), c->currentIndex() });
    return now;
}

// The choices set back, each only where it differs: the radio buttons first, then the check boxes and tabs.
void Restore(QWidget* root, const OptionPath& choices)
{
    // A choice list shown only by a choice made after it is set back while it shows.
    for (const OptionStep& step : choices)
        if (step.combo >= 0)
            ApplyStep(root, step);
    for (const OptionStep& step : choices)
        if (step.tabBar < 0 && step.button >= 0 && step.checked)
            ApplyStep(root, step);
    for (const OptionStep& step : choices)
        ApplyStep(root, step);
}

// For each field the window holds hidden or disabled (by its place in `hidden`), the choices that show and
// enable it: up to three, each among those the one before offers anew (a tab, then a kind on it, then that
// kind's setting). The window's choices are set back after each try.
std::map<qsizetype, OptionPath> PathsToHidden(QWidget* root, const QList<QPointer<QWidget>>& hidden)
{
    // A choice may build the fields anew (a material's panel made again once the material is unlocked): a
    // field gone is found again by its place under the root.
    QStringList keys;
    for (const QPointer<QWidget>& w : hidden)
        keys << (w ? WidgetKey(root, w) : QString());
    const auto fieldNow = [&](qsizetype k) -> QWidget* {
        if (hidden[k])
            return hidden[k].data();
        return keys[k].isEmpty() ? nullptr : WidgetByKey(root, keys[k]);
    };
    std::map<qsizetype, OptionPath> paths;
    const auto harvest = [&](const OptionPath& path) {
        for (qsizetype k = 0; k < hidden.size(); ++k)
            if (!paths.count(k))
                if (QWidget* w = fieldNow(k); w && Reachable(w))
                    paths[k] = path;
    };
    const auto allFound = [&] {
        for (qsizetype k = 0; k < hidden.size(); ++k)
            if (!keys[k].isEmpty() && !paths.count(k))
                return false;
        return true;
    };
    // Each choice the window offers, then among the choices it offers anew (on a tab, the settings of a kind
    // chosen) a second and a third one; the choices set back after each.
    const auto keyOf = [](const OptionStep& step) {
        return step.key + QLatin1Char(':') + QString::number(step.tab + step.combo);
    };
    std::function<void(const OptionPath&, const std::set<QString>&)> search
        = [&](const OptionPath& made, const std::set<QString>& offered) {
              const std::vector<OptionStep> steps = StepsNow(root);
              std::set<QString> offeredNow = offered;
              for (const OptionStep& step : steps)
                  offeredNow.insert(keyOf(step));
              for (const OptionStep& step : steps) {
                  if (allFound())
                      return;
                  if (offered.count(keyOf(step)))
                      continue;
                  const OptionPath before = ChoicesNow(root);
                  if (ApplyStep(root, step)) {
                      OptionPath path = made;
                      path.push_back(step);
                      harvest(path);
                      if (path.size() < 3)
                          search(path, offeredNow);
                  }
                  Restore(root, before);
              }
          };
    search({}, {});
    return paths;
}

// Every field under `root` that a user can type into, driven. Table controls cell by cell; the first field of
// each kind gets every way, the others the main keyboard and one more way in turn. Fields hidden or disabled
// are reached by the choices that show and enable them (PathsToHidden), driven, and the choices set back; a
// field no choice reaches is named as not driven.
// The fields under `root` in the order of the walk, whatever their state.
QList<QWidget*> FieldsUnder(QWidget* root)
{
    QList<QWidget*> fields;
    for (QWidget* w : WidgetsInOrder(root))
        if (IsField(w, root))
            fields << w;
    return fields;
}

// A field bound to no record read back from its window shown anew: the field of its place in the walk, after
// the choices that reach it, opened and read there.
void ReadBackAfterReshow(Field& field, const std::shared_ptr<QPointer<QWidget>>& shownRoot, QWidget* widget,
    const OptionPath& path, const std::function<QWidget*()>& reshow)
{
    if (shownRoot->isNull())
        return;
    const QString key = WidgetKey(shownRoot->data(), widget);
    const auto current = [shownRoot, key, path](Field& shape) -> bool {
        QWidget* r = shownRoot->data();
        if (r == nullptr || !ApplyPath(r, path))
            return false;
        QWidget* w = WidgetByKey(r, key);
        QString cannot;
        return w != nullptr && Reachable(w) && PlainField(w, shape, cannot);
    };
    // The value read from the window shown anew stands until the field is opened again: the value after one
    // entry is the value before the next, read once.
    auto read = std::make_shared<std::optional<QString>>();
    field.open = [current, read]() -> QWidget* {
        read->reset();
        Field shape;
        return current(shape) ? shape.open() : nullptr;
    };
    field.value = [current, shownRoot, reshow, read] {
        if (read->has_value())
            return **read;
        *shownRoot = reshow();
        Field shape;
        *read = current(shape) ? shape.value() : QString();
        return **read;
    };
    field.widgetKind += QStringLiteral(", read back from the window shown anew");
}

void WalkWindow(Sweep& sweep, const QString& window, QWidget* root, bool enterTakes,
    const std::function<QWidget*()>& reshow)
{
    if (!Chosen(window))
        return;
    OptionPath pathNow; // the choices made to reach the field being driven
    auto shownRoot = std::make_shared<QPointer<QWidget>>(root);
    sweep.Walked(window);
    std::set<QString> kindsSeen;
    int rotation = 0;
    auto ways = [&](const QString& kind) -> std::vector<Way> {
        if (kindsSeen.insert(kind).second)
            return {};
        return { Way::Keys, AllWays()[size_t(1 + rotation++ % (AllWays().size() - 1))] };
    };
    const auto drive = [&](QWidget* w) {
        if (auto* table = dynamic_cast<TTabela*>(w)) {
            WalkTable(sweep, window, table, false, rotation);
            return;
        }
        if (auto* items = qobject_cast<QTableWidget*>(w)) {
            if (items->editTriggers() != QAbstractItemView::NoEditTriggers)
                WalkItemTable(sweep, window, items, rotation);
            return;
        }
        Field field;
        field.window = window;
        field.name = FieldName(w);
        field.enterTakes = enterTakes;
        QString cannot;
        if (!PlainField(w, field, cannot)) {
            if (!cannot.isEmpty()) {
                sweep.CheckKind(window, field.name, w);
                sweep.CannotDrive(window, field.name, cannot);
            }
            return;
        }
        sweep.CheckKind(window, field.name, w);
        sweep.Shape(w, field);
        field.throughChoices = !pathNow.empty();
        field.ways = ways(field.widgetKind + QLatin1String(KindName(field.kind)));
        if (field.kind == Kind::Time || field.kind == Kind::Date)
            field.ways.clear();
        if (reshow && field.widgetKind != QLatin1String("bound edit"))
            ReadBackAfterReshow(field, shownRoot, w, pathNow, reshow);
        sweep.Drive(field);
    };
    // The fields by their names in the window, found again before each: a field read back from its window
    // shown anew may stand in controls built anew.
    QStringList keys;
    for (QWidget* w : FieldsUnder(root))
        keys << WidgetKey(root, w);
    // A line edit that shows a value read-only (a preset's, or the grid's element count) takes typing once a
    // choice (its list's "User Defined") makes it editable; one no choice makes editable only shows a value.
    std::set<QString> readOnly;
    for (QLineEdit* line : root->findChildren<QLineEdit*>())
        if (ReadOnlyLine(line, root)) {
            keys << WidgetKey(root, line);
            readOnly.insert(keys.back());
        }
    const auto at = [&](int index) -> QWidget* {
        QWidget* r = shownRoot->data();
        return r ? WidgetByKey(r, keys[index]) : nullptr;
    };
    QList<int> hidden;
    const int count = int(keys.size());
    for (int i = 0; i < count; ++i) {
        QWidget* w = sweep.InPart(i, count) ? at(i) : nullptr;
        if (w == nullptr)
            continue;
        if (Reachable(w))
            drive(w);
        else
            hidden << i;
    }
    if (hidden.isEmpty() || shownRoot->isNull())
        return;
    root = shownRoot->data();
    QList<QPointer<QWidget>> hiddenWidgets;
    for (int i : hidden)
        hiddenWidgets << at(i);
    const std::map<qsizetype, OptionPath> paths = PathsToHidden(root, hiddenWidgets);
    std::map<int, OptionPath> pathOf;
    for (const auto& [k, path] : paths)
        pathOf[hidden[k]] = path;
    for (int i : hidden) {
        QWidget* w = at(i);
        if (w == nullptr)
            continue;
        if (!pathOf.count(i)) {
            if (readOnly.count(keys[i]))
                continue;
            sweep.CannotDrive(window, FieldName(w),
                !w->isVisible() ? QStringLiteral("hidden; no choice of the window shows it")
                                : QStringLiteral("disabled; no choice of the window enables it"));
            continue;
        }
        root = shownRoot->data();
        const OptionPath before = ChoicesNow(root);
        pathNow = pathOf[i];
        w = ApplyPath(root, pathNow) ? at(i) : nullptr;
        if (w == nullptr || !Reachable(w)) {
            // The fields driven before may have changed what the window offers (an inclination shows
            // another rain panel): the choices are looked for again from the window as it stands now.
            Restore(root, before);
            QWidget* again = at(i);
            const std::map<qsizetype, OptionPath> anew
                = again ? PathsToHidden(root, { again }) : std::map<qsizetype, OptionPath> {};
            if (const auto found = anew.find(0); found != anew.end()) {
                pathNow = found->second;
                w = ApplyPath(root, pathNow) ? at(i) : nullptr;
            }
        }
        if (w != nullptr && Reachable(w)) {
            drive(w);
        } else {
            if (qEnvironmentVariableIsSet("VELM_SWEEP_VERBOSE")) {
                std::cout << "    choices of " << keys[i].toStdString() << " not made again:";
                for (const OptionStep& step : pathNow)
                    std::cout << " [" << step.key.toStdString() << " tab " << step.tab << " combo "
                              << step.combo << " checked " << step.checked << "]";
                if (QWidget* now = at(i))
                    std::cout << " visible " << now->isVisible() << " enabled " << now->isEnabled()
                              << " read-only "
                              << (qobject_cast<QLineEdit*>(now)
                                     && qobject_cast<QLineEdit*>(now)->isReadOnly());
                std::cout << std::endl;
            }
            sweep.CannotDrive(window, keys[i], QStringLiteral("its choices could not be made again"));
        }
        pathNow.clear();
        if (QWidget* r = shownRoot->data())
            Restore(r, before);
    }
}

// ---- Dialogs ----------------------------------------------------------------------------------------

// Closes a dialog as its user takes what it shows: a click on its button captioned OK, or its button box's
// OK.
void ClickOk(QDialog& dialog)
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

// Opens the dialog as the user does and runs `body` in it once it shows; then, if it is still open, closes it
// with OK (`ok`) or Cancel. False when it never showed.
bool InDialog(const DialogAccess& access, const std::function<void(QDialog&)>& body, bool ok)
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
        // The body types into the dialog once it is active (a field that then takes no keyboard is told
        // by the entry).
        WaitForWindowActive(dialog.data());
        if (!dialog)
            return;
        body(*dialog);
        if (dialog && dialog->isVisible()) {
            // A dialog that refuses its OK (it told why) is left with Cancel, as its user leaves it.
            const bool closed = ok
                && (access.accept(*dialog),
                    QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 300));
            if (!closed && dialog && dialog->isVisible())
                dialog->reject();
            if (dialog && dialog->isVisible())
                dialog->hide();
        }
    });
    driver.start();
    access.open();
    // The action may return before the dialog shows or closes (a dialog without its own loop).
    const bool came = QTest::qWaitFor([&] { return acted || !driver.isActive(); }, 6000);
    const bool gone = QTest::qWaitFor(
        [&] {
            QDialog* d = access.shown();
            return d == nullptr || !d->isVisible();
        },
        3000);
    driver.stop();
    // A dialog still open here was not closed by its buttons: it is put away, and the walk does not count on
    // it.
    if (!gone) {
        if (QDialog* d = access.shown())
            d->reject();
        return false;
    }
    return came && acted;
}

// The one-line fields of a dialog, whether shown and enabled now or not, in the order of the walk.
QList<QWidget*> DialogFields(QDialog& dialog)
{
    QList<QWidget*> fields;
    for (QWidget* w : WidgetsInOrder(&dialog)) {
        if (InsideHandled(w, &dialog))
            continue;
        Field probe;
        QString cannot;
        if (PlainField(w, probe, cannot) || ReadOnlyLine(w, &dialog))
            fields << w;
    }
    return fields;
}

// The tables of a dialog whose cells the walk drives as it drives a page's (a table control, an item table
// that opens editors), whether shown and enabled now or not, in the order of the walk.
QList<QWidget*> DialogTables(QDialog& dialog)
{
    QList<QWidget*> tables;
    for (QWidget* w : WidgetsInOrder(&dialog))
        if (!InsideHandled(w, &dialog)
            && (dynamic_cast<TTabela*>(w) != nullptr || qobject_cast<QTableWidget*>(w) != nullptr)
            && IsField(w, &dialog))
            tables << w;
    return tables;
}

// The cells of a dialog's table, driven as the page walk drives a page's table (WalkTable, WalkItemTable) in
// the dialog opened once for the table and kept open while its cells are typed into: each cell is read back
// where the table keeps it, in the dialog still open. The dialog is left with Cancel after, so that nothing
// typed into the cells is kept for the fields walked later.
void WalkDialogTable(Sweep& sweep, const DialogAccess& access, qsizetype index, const OptionPath& path,
    const QString& name, int& rotation)
{
    bool reached = false;
    const bool shown = InDialog(
        access,
        [&](QDialog& dialog) {
            // A dialog just shown on a busy display may take a choice's click late: the choices are made
            // again until the table shows, three times at most.
            QPointer<QWidget> table;
            for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
                ApplyPath(&dialog, path);
                const QList<QWidget*> tables = DialogTables(dialog);
                table = index < tables.size() ? tables[index] : nullptr;
                reached = table != nullptr
                    && QTest::qWaitFor([&] { return table == nullptr || Reachable(table); }, 1000)
                    && table != nullptr;
            }
            if (!reached || !WaitForWindowActive(&dialog))
                return;
            sweep.KeepOpen(&dialog);
            if (auto* control = dynamic_cast<TTabela*>(table.data()))
                WalkTable(sweep, access.name, control, false, rotation);
            else if (auto* items = qobject_cast<QTableWidget*>(table.data()))
                WalkItemTable(sweep, access.name, items, rotation);
            sweep.KeepOpen(nullptr);
        },
        false);
    if (!shown)
        sweep.CannotDrive(access.name, name, QStringLiteral("the dialog did not show for the table"));
    else if (!reached)
        sweep.CannotDrive(access.name, name, QStringLiteral("its choices could not be made again"));
}

// Every one-line field of a dialog, each entry made in a dialog opened for it (with the choices made that
// show and enable the field) and taken with OK, its value read back in the dialog opened again; then the
// cells of its tables, each table's in the dialog kept open for them (WalkDialogTable). What the walk meets
// that it does not drive is named.
void WalkDialog(Sweep& sweep, const DialogAccess& access)
{
    if (!Chosen(access.name))
        return;
    sweep.Walked(access.name);
    struct Found {
        QString name;
        Field shape;
        std::optional<OptionPath> path; // none: no choice reaches it
        bool hidden = false;
        bool readOnly = false; // shows a value; a choice may make it editable
    };
    std::vector<Found> found;
    std::vector<Found> tablesFound; // the dialog's tables, by their places among its tables
    const bool shown = InDialog(
        access,
        [&](QDialog& dialog) {
            QList<QPointer<QWidget>> hidden;
            std::vector<qsizetype> hiddenAt;
            QList<QWidget*> fields = DialogFields(dialog);
            for (qsizetype k = 0; k < fields.size(); ++k)
                if (!Reachable(fields[k])) {
                    hidden << fields[k];
                    hiddenAt.push_back(k);
                }
            // The tables, shown by the same choices as the fields (a tab of their own).
            QList<QPointer<QWidget>> tables;
            std::map<qsizetype, qsizetype> tableOfHidden; // a table's place in `hidden` -> in `tables`
            for (QWidget* table : DialogTables(dialog)) {
                tables << table;
                Found f;
                f.name = FieldName(table);
                f.hidden = !table->isVisible();
                if (Reachable(table)) {
                    f.path = OptionPath {};
                } else {
                    tableOfHidden[hidden.size()] = tables.size() - 1;
                    hidden << table;
                }
                tablesFound.push_back(f);
            }
            // The paths by the fields' places: a choice made and set back may build a dialog's fields anew.
            std::map<qsizetype, OptionPath> pathAt;
            for (const auto& [k, path] : PathsToHidden(&dialog, hidden)) {
                if (size_t(k) < hiddenAt.size())
                    pathAt[hiddenAt[size_t(k)]] = path;
                else if (const auto t = tableOfHidden.find(k);
                         t != tableOfHidden.end() && !tablesFound[size_t(t->second)].path)
                    tablesFound[size_t(t->second)].path = path;
            }
            fields = DialogFields(dialog);
            for (qsizetype k = 0; k < fields.size(); ++k) {
                QWidget* w = fields[k];
                Found f;
                QString cannot;
                PlainField(w, f.shape, cannot);
                f.name = FieldName(w);
                f.hidden = !w->isVisible();
                f.readOnly = ReadOnlyLine(w, &dialog);
                // A field hidden or read-only as the dialog opened is reached by its choices in every dialog
                // opened for it, though it may stand reached here: a choice of the search may not be set back
                // (a locked material, once unlocked, stays so until the dialog is left).
                if (const auto p = pathAt.find(k); p != pathAt.end())
                    f.path = p->second;
                else if (Reachable(w))
                    f.path = OptionPath {};
                const bool typedInto = f.path || !f.readOnly;
                // A field a choice shows is named as its user sees it then, with its label shown beside it; a
                // read-only one a choice makes editable is taken as it then is. The choices set back may
                // build the dialog's fields anew: they are found again by their places.
                if (f.path && !f.path->empty()) {
                    const OptionPath before = ChoicesNow(&dialog);
                    QPointer<QWidget> guard = w;
                    if (ApplyPath(&dialog, *f.path) && guard && Reachable(guard)) {
                        f.name = FieldName(guard);
                        Field shape;
                        if (PlainField(guard, shape, cannot))
                            f.shape = shape;
                    }
                    Restore(&dialog, before);
                    fields = DialogFields(dialog);
                    w = k < fields.size() ? fields[k] : nullptr;
                }
                if (typedInto && w != nullptr)
                    sweep.CheckKind(access.name, f.name, w);
                found.push_back(f);
            }
            fields.resize(std::min(fields.size(), qsizetype(found.size())));
            // A label the dialog shows at several fields (the "Min" of each scale) is told apart by the title
            // of the field's group.
            std::map<QString, int> named;
            for (const Found& f : found)
                ++named[f.name];
            for (qsizetype k = 0; k < fields.size(); ++k) {
                if (named[found[size_t(k)].name] < 2)
                    continue;
                for (QWidget* p = fields[k]->parentWidget(); p != nullptr && p != &dialog;
                     p = p->parentWidget())
                    if (auto* group = qobject_cast<QGroupBox*>(p); group && !group->title().isEmpty()) {
                        found[size_t(k)].name
                            = group->title() + QStringLiteral(" > ") + found[size_t(k)].name;
                        break;
                    }
            }
            for (QWidget* w : dialog.findChildren<QWidget*>()) {
                if (InsideHandled(w, &dialog))
                    continue;
                Field probe;
                QString cannot;
                if (!PlainField(w, probe, cannot) && !cannot.isEmpty()) {
                    sweep.CheckKind(access.name, FieldName(w), w);
                    sweep.CannotDrive(access.name, FieldName(w), cannot);
                }
            }
        },
        false);
    if (!shown) {
        sweep.CannotDrive(
            access.name, QStringLiteral("the whole dialog"), QStringLiteral("the dialog did not show"));
        return;
    }
    std::set<QString> kindsSeen;
    int rotation = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        if (!found[i].path) {
            if (found[i].readOnly)
                continue; // only shows a value: no choice makes it editable
            sweep.CannotDrive(access.name, found[i].name,
                found[i].hidden ? QStringLiteral("hidden; no choice of the dialog shows it")
                                : QStringLiteral("disabled; no choice of the dialog enables it"));
            continue;
        }
        const int index = int(i);
        const OptionPath path = *found[i].path;
        // The field of the same place in the dialog shown now, with the choices made that show and enable it.
        // A dialog just shown on a busy display may take a choice's click late, or show or enable the field a
        // moment after: the choices are made again until the field is reached, three times at most.
        auto current = [access, index, path](Field& shape) -> bool {
            for (int attempt = 0; attempt < 3; ++attempt) {
                QDialog* dialog = access.shown();
                if (dialog == nullptr)
                    return false;
                ApplyPath(dialog, path);
                const QList<QWidget*> fields = DialogFields(*dialog);
                if (index >= fields.size())
                    return false;
                const QPointer<QWidget> target = fields[index];
                if (QTest::qWaitFor([&] { return target == nullptr || Reachable(target); }, 1000)
                    && target != nullptr) {
                    QString cannot;
                    return PlainField(target, shape, cannot);
                }
            }
            if (qEnvironmentVariableIsSet("VELM_SWEEP_VERBOSE"))
                std::cout << "    field " << index << " of the dialog not reached by its choices\n";
            return false;
        };
        Field field = found[i].shape;
        field.window = access.name;
        field.name = found[i].name;
        field.widgetKind = QStringLiteral("dialog ") + found[i].shape.widgetKind;
        field.enterTakes = false;
        field.escapeRestores = true;
        // A dialog's date field keeps a text it refuses for its user to mend; the dialog's OK tells.
        field.mendsAtOk = access.command || found[i].shape.widgetKind == QLatin1String("date field");
        field.shown = nullptr;
        field.pressOk = [access] {
            if (QDialog* dialog = access.shown())
                access.accept(*dialog);
        };
        // The first field of each kind every way, the others the main keyboard and one more way in turn.
        if (field.kind == Kind::Number || field.kind == Kind::Text) {
            if (!kindsSeen.insert(field.widgetKind + QLatin1String(KindName(field.kind))).second)
                field.ways = { Way::Keys, AllWays()[size_t(1 + rotation++ % (AllWays().size() - 1))] };
        }
        if (sweep.Shapes())
            InDialog(
                access,
                [&](QDialog& dialog) {
                    ApplyPath(&dialog, path);
                    const QList<QWidget*> fields = DialogFields(dialog);
                    if (index < fields.size())
                        sweep.Shape(fields[index], field);
                },
                false);
        field.open = [access, current]() -> QWidget* {
            QDialog* dialog = access.shown();
            Field shape;
            if (dialog == nullptr || !current(shape))
                return nullptr;
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (!WaitForWindowActive(dialog))
                    return nullptr;
                if (QWidget* focus = shape.open())
                    return focus;
            }
            return nullptr;
        };
        auto taken = std::make_shared<std::optional<QString>>();
        field.value = [access, current, taken, name = field.name] {
            if (taken->has_value())
                return *std::exchange(*taken, std::nullopt);
            if (access.keptIn)
                if (const std::optional<QString> written = access.keptIn(name))
                    return *written;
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
    for (size_t k = 0; k < tablesFound.size(); ++k) {
        const Found& table = tablesFound[k];
        if (!table.path) {
            sweep.CannotDrive(access.name, table.name,
                table.hidden ? QStringLiteral("hidden; no choice of the dialog shows it")
                             : QStringLiteral("disabled; no choice of the dialog enables it"));
            continue;
        }
        WalkDialogTable(sweep, access, qsizetype(k), *table.path, table.name, rotation);
    }
}

} // namespace fieldsweep

namespace fieldsweep {

namespace {

    void AddMenuCommands(QMainWindow& window, QMenu* menu, const QList<QAction*>& path, const QString& name,
        std::vector<Command>& commands)
    {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QString caption = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            const QString itemName = name + QStringLiteral(" > ") + caption;
            QList<QAction*> itemPath = path;
            itemPath << action;
            if (QMenu* sub = action->menu()) {
                if (!sub->objectName().isEmpty() || !sub->actions().isEmpty()) {
                    // A submenu is given as a whole where its id names it, else item by item.
                    Command c { itemName, sub->objectName(), {}, action->isEnabled() };
                    commands.push_back(c);
                    AddMenuCommands(window, sub, itemPath, itemName, commands);
                }
                continue;
            }
            QPointer<QMainWindow> w = &window;
            Command c { itemName, action->objectName(),
                [w, itemPath] {
                    if (!w)
                        return;
                    QMenuBar* bar = w->menuBar();
                    QTest::mouseClick(
                        bar, Qt::LeftButton, {}, bar->actionGeometry(itemPath.front()).center());
                    QMenu* open = itemPath.front()->menu();
                    for (qsizetype i = 1; i < itemPath.size() && open != nullptr; ++i) {
                        if (!QTest::qWaitFor([&] { return open->isVisible(); }, 2000))
                            return;
                        QTest::mouseClick(
                            open, Qt::LeftButton, {}, open->actionGeometry(itemPath[i]).center());
                        open = itemPath[i]->menu();
                    }
                },
                action->isEnabled() };
            commands.push_back(c);
        }
    }

} // namespace

std::vector<Command> MenuCommands(QMainWindow& window)
{
    std::vector<Command> commands;
    for (QAction* title : window.menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (menu == nullptr || !title->isVisible())
            continue;
        AddMenuCommands(window, menu, { title }, title->text().remove(QLatin1Char('&')), commands);
    }
    return commands;
}

std::vector<Command> ButtonCommands(QWidget& root)
{
    static const QStringList closing
        = { QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Close"), QStringLiteral("Help") };
    std::vector<Command> commands;
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
        if (!(qobject_cast<QToolButton*>(b) || qobject_cast<QPushButton*>(b)) || !b->isVisible()
            || InsideHandled(b, &root))
            continue;
        const QString caption = b->text().remove(QLatin1Char('&')).trimmed();
        if (closing.contains(caption))
            continue;
        QPointer<QAbstractButton> guard = b;
        const QString name = !caption.isEmpty() ? caption
            : !b->toolTip().isEmpty()           ? b->toolTip()
                                                : b->objectName();
        commands.push_back({ name, b->objectName(),
            [guard] {
                if (guard)
                    ClickAt(guard.data());
            },
            b->isEnabled() });
    }
    return commands;
}

QDialog* ShownDialog()
{
    const auto walked = [](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        return dialog && dialog->isVisible() && !qobject_cast<QMessageBox*>(dialog) ? dialog : nullptr;
    };
    if (QDialog* modal = walked(QApplication::activeModalWidget()))
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QDialog* dialog = walked(w))
            return dialog;
    return nullptr;
}

void Sweep::NotGiven(const QString& window, const QString& command, const QString& reason)
{
    m_windows[window].notGiven.push_back(command + QStringLiteral(": ") + reason);
}

void WalkCommands(
    Sweep& sweep, const QString& window, const std::vector<Command>& commands, const CommandWalk& walk)
{
    sweep.Walked(window);
    QStringList notGivenMenus; // the items of a submenu not given go with it
    for (const Command& command : commands) {
        if (std::any_of(notGivenMenus.begin(), notGivenMenus.end(),
                [&](const QString& menu) { return command.name.startsWith(menu + QStringLiteral(" > ")); }))
            continue;
        const auto reason = walk.notDialogs.find(command.id.isEmpty() ? command.name : command.id);
        const auto byName = walk.notDialogs.find(command.name);
        if (reason != walk.notDialogs.end() || byName != walk.notDialogs.end()) {
            sweep.NotGiven(window, command.name, (reason != walk.notDialogs.end() ? reason : byName)->second);
            if (!command.give)
                notGivenMenus << command.name;
            continue;
        }
        if (!command.give)
            continue; // a submenu, walked item by item
        if (!command.enabled) {
            sweep.CannotDrive(window, command.name, QStringLiteral("a command disabled here"));
            continue;
        }
        DialogAccess access;
        access.name = window + QStringLiteral(" > ") + command.name;
        access.open = command.give;
        access.shown = walk.shown ? walk.shown : ShownDialog;
        access.accept = ClickOk;
        access.command = walk.commandDialogs.count(command.id) > 0;
        WalkDialog(sweep, access);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace fieldsweep
