// SPDX-License-Identifier: MIT
// One table of cases for every date and time field and cell of the main program, typed into on the test's
// display as a user types: the period table's Date and Hour cells, the Day of Maximum of both sine curve
// tables, the project's date and the start and end date and time of a course graph's settings, each with
// every way to start editing that applies to it and each text of the table. A text that means a date or time
// the field takes is stored as meant; any other is refused with a message and the value stays. Every value is
// read back from the saved project file; one program start per group of fields.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/KeyTyping.h"
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/PointerClicks.h"
#include "CellTyping.h"
#include "ClimatePages.h"
#include "ClimateSummary.h"
#include "Daten_Typ.h"
#include "GraphSettingsDialogs.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "TForm_GrafikAusgabe.h"
#include "TForm_Kenndaten.h"
#include "TForm_RechenVerlauf.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TGrafika_TypLS.h"
#include "TKenndaten.h"
#include "TKlima_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "TimeFieldTyping.h"
#include "TypedDateEdit.h"
#include "WindowFraming.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDomElement>
#include <QDomNodeList>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

enum class Kind { Date, Time };

// The ways a user starts editing a field or a cell.
enum class Way {
    ClickSelected, // a click on the cell once it is the current one
    DoubleClick,
    F2, // the cell clicked, Enter, F2
    TypeAtOnce, // typed at once after the click that makes the cell current
    TypeAfterEnter, // the cell clicked and Enter, then typed at once
    EnterThenClick, // the cell clicked, Enter, a click on it again
    ClickAgainAfterTyping, // a value typed and taken with Enter, then a click on the cell
    ClickBackWhileTyping, // a time begun, then a click back on its hours
    AfterNew, // the table's New (the new row's cell clicked where New leaves another current)
    AfterDelete, // New, the new row clicked and deleted again
    Click, // a plain field: a click into it
    TabIn, // a plain field: Tab from the field before it
    CtrlA, // a click into the field or cell and Ctrl+A
};

const char* WayName(Way way)
{
    switch (way) {
    case Way::ClickSelected:
        return "single click on the current cell";
    case Way::DoubleClick:
        return "double click";
    case Way::F2:
        return "Enter and F2";
    case Way::TypeAtOnce:
        return "typed at once";
    case Way::TypeAfterEnter:
        return "Enter, then typed at once";
    case Way::EnterThenClick:
        return "Enter, then a click";
    case Way::ClickAgainAfterTyping:
        return "a click again after a typed value";
    case Way::ClickBackWhileTyping:
        return "a click back on the hours while typing";
    case Way::AfterNew:
        return "after New";
    case Way::AfterDelete:
        return "after Delete";
    case Way::Click:
        return "click";
    case Way::TabIn:
        return "Tab in";
    case Way::CtrlA:
        return "click and Ctrl+A";
    }
    return "";
}

const std::vector<Way> kTableWays = { Way::ClickSelected, Way::DoubleClick, Way::F2, Way::TypeAtOnce,
    Way::TypeAfterEnter, Way::EnterThenClick, Way::ClickAgainAfterTyping, Way::ClickBackWhileTyping,
    Way::CtrlA, Way::AfterNew, Way::AfterDelete };
const std::vector<Way> kItemTableWays = { Way::ClickSelected, Way::DoubleClick, Way::F2, Way::TypeAtOnce,
    Way::TypeAfterEnter, Way::EnterThenClick, Way::ClickAgainAfterTyping };
const std::vector<Way> kPlainWays = { Way::Click, Way::DoubleClick, Way::TabIn, Way::CtrlA };

// The texts typed: the forms of a date and of a time that users type.
const std::vector<QString> kDateTexts = { QStringLiteral("20 Jul 2023"), QStringLiteral("15 July 2023"),
    QStringLiteral("15 07 2023"), QStringLiteral("31 Feb 2023") };
const std::vector<QString> kTimeTexts = { QStringLiteral("08:30"), QStringLiteral("00:00:00"),
    QStringLiteral("8:30"), QStringLiteral("0830"), QStringLiteral("08:30:00") };

const std::vector<QString>& Texts(Kind kind)
{
    return kind == Kind::Date ? kDateTexts : kTimeTexts;
}

// A way applies to a kind: a time is begun and its hours clicked again only in a time field.
bool Applies(Way way, Kind kind)
{
    return way != Way::ClickBackWhileTyping || kind == Kind::Time;
}

// Values as they are compared: "yyyy-MM-dd" for dates, "HH:mm:ss" for times.
std::string DateValue(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("(none)");
}

std::string TimeValue(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")).toStdString() : std::string("(none)");
}

// A stored date-time (days since 30 December 1899) as the value of its kind.
std::string StoredValue(Kind kind, double dateTime)
{
    const double day = std::floor(dateTime);
    if (kind == Kind::Date)
        return DateValue(QDate(1899, 12, 30).addDays(qint64(day)));
    const int seconds = int(std::lround((dateTime - day) * 86400.0)) % 86400;
    return TimeValue(QTime(0, 0).addSecs(seconds));
}

// A date-time as the project file writes it ("yyyy-MM-dd hh:mm:ss") as the value of its kind.
std::string SavedValue(Kind kind, const QString& text)
{
    const QDateTime value = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid())
        return "(unreadable \"" + text.toStdString() + "\")";
    return kind == Kind::Date ? DateValue(value.date()) : TimeValue(value.time());
}

// The date a user means by a typed text of the rows' form: the day, the month and the year apart by blanks,
// in the order of the field's format (`format` in Qt's notation), the month by its number or by its English
// name, whole or in its first three letters; invalid for a day the month does not have.
QDate MeantDate(const QString& text, const QString& format)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype d = format.indexOf(QLatin1Char('d'));
    const qsizetype m = format.indexOf(QLatin1Char('M'));
    const qsizetype y = format.indexOf(QLatin1Char('y'));
    if (parts.size() != 3 || d < 0 || m < 0 || y < 0)
        return {};
    auto place = [&](qsizetype at) { return int((at > d) + (at > m) + (at > y)); };
    static const QStringList months = { QStringLiteral("January"), QStringLiteral("February"),
        QStringLiteral("March"), QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
        QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December") };
    const QString monthText = parts[place(m)];
    int month = monthText.toInt();
    for (int i = 0; i < 12 && month == 0; ++i)
        if (months[i].compare(monthText, Qt::CaseInsensitive) == 0
            || months[i].left(3).compare(monthText, Qt::CaseInsensitive) == 0)
            month = i + 1;
    return QDate(parts[place(y)].toInt(), month, parts[place(d)].toInt());
}

// The time a user means by "08:30", "8:30", "08:30:00", "0830" or "00:00:00".
QTime MeantTime(const QString& text)
{
    QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() == 1 && text.size() == 4)
        parts = { text.left(2), text.mid(2) };
    return QTime(parts[0].toInt(), parts.value(1).toInt(), parts.value(2).toInt());
}

// What a field does with a typed text: takes what it means (the value it stores then), or refuses it.
struct Outcome {
    bool taken = false;
    std::string value;
};

// The date field's format in Qt's notation and its range, and the time field's format.
struct FieldShape {
    QString format;
    QDate first, last;
};

Outcome Expected(Kind kind, const QString& text, const FieldShape& shape)
{
    Outcome o;
    if (kind == Kind::Date) {
        const QDate meant = MeantDate(text, shape.format);
        o.taken = meant.isValid() && meant >= shape.first && meant <= shape.last;
        o.value = DateValue(meant);
    } else {
        const QTime meant = MeantTime(text);
        // A field without seconds takes a time of whole minutes only.
        o.taken = meant.isValid() && (shape.format.contains(QLatin1Char('s')) || meant.second() == 0);
        o.value = TimeValue(meant);
    }
    return o;
}

// The format a shown date or time field writes, whichever control it is.
QString ShownFormat(QWidget* field)
{
    if (auto* date = qobject_cast<TypedDateEdit*>(field))
        return date->DisplayFormat();
    if (auto* spin = qobject_cast<QDateTimeEdit*>(field))
        return spin->displayFormat();
    return {};
}

// A text of the field's own format for a date or time other than the row's, typed before a row whose text
// would otherwise store the value the field already has.
QString OtherText(Kind kind, const QString& format, const std::string& avoid)
{
    if (kind == Kind::Date) {
        QDate other(2023, 7, 10);
        if (DateValue(other) == avoid)
            other = QDate(2023, 7, 11);
        return QLocale::c().toString(other, format);
    }
    // With seconds where the field shows them: a time typed over it must set them too.
    const int seconds = format.contains(QLatin1Char('s')) ? 30 : 0;
    QTime other(12, 45, seconds);
    if (TimeValue(other) == avoid)
        other = QTime(13, 45, seconds);
    return QLocale::c().toString(other, format);
}

// The text box of a date or time field (its own, or the spin field's).
QLineEdit* TextBoxOf(QWidget* field)
{
    if (auto* date = qobject_cast<TypedDateEdit*>(field))
        return date->LineEdit();
    return field != nullptr ? field->findChild<QLineEdit*>() : nullptr;
}

// The widget that takes the keys of a field.
QWidget* KeysOf(QWidget* field)
{
    return qobject_cast<QAbstractSpinBox*>(field) != nullptr ? field : TextBoxOf(field);
}

// A click where the user sees the item table's cell: on its editor where one is shown over it.
void ClickItemCell(QTableWidget* table, int row, int column, QPoint offset = {})
{
    ASSERT_NE(table, nullptr);
    const QPoint at = table->visualRect(table->model()->index(row, column)).center() + offset;
    QWidget* target = WidgetAt(table->viewport(), at);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(table->viewport(), at));
    QTest::qWait(30);
}

// The nearest widget before (or after) `field` in the focus chain, from which Tab (or Shift+Tab) brings the
// keys into it. Only a text field will do: a click into it changes nothing, where a click on a button, a
// check box or a list would act. None where that widget is no text field, or one that takes Tab as text (a
// memo), so that no key leads into the field from that side.
QWidget* TabNeighbour(QWidget* field, bool before)
{
    QWidget* keys = KeysOf(field);
    for (QWidget* w = before ? keys->previousInFocusChain() : keys->nextInFocusChain();
         w != nullptr && w != keys; w = before ? w->previousInFocusChain() : w->nextInFocusChain()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w == field
            || field->isAncestorOf(w))
            continue;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            return memo->tabChangesFocus() ? w : nullptr;
        const bool text = qobject_cast<QLineEdit*>(w) != nullptr
            || qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<TypedDateEdit*>(w) != nullptr;
        return text ? w : nullptr;
    }
    return nullptr;
}

// The ways of a plain field: where its keys go once the way is done. False where the way does not lead into
// the field (no text field beside it from which Tab reaches it); the caller fails the row.
// The field's window holds the activation, as a user's click into it makes it through the window manager (the
// graphs window behind the course settings took the activation back on a loaded machine, from the menu that
// opened them).
bool FieldWindowActive(QWidget* field)
{
    std::string holder;
    const bool active = ActiveAsAClickMakesIt(*field->window(), &holder);
    EXPECT_TRUE(active) << field->window()->metaObject()->className() << " never held the activation; "
                        << holder << " holds it";
    return active;
}

bool StartPlainField(QWidget* field, Way way)
{
    QLineEdit* box = TextBoxOf(field);
    EXPECT_NE(box, nullptr);
    if (box == nullptr)
        return false;
    if (!FieldWindowActive(field))
        return false;
    const QPoint middle = box->rect().center();
    switch (way) {
    case Way::Click:
        QTest::mouseClick(box, Qt::LeftButton, {}, middle);
        break;
    case Way::DoubleClick:
        DoubleClickAt(box, middle);
        break;
    case Way::TabIn: {
        Qt::Key key = Qt::Key_Tab;
        QWidget* from = TabNeighbour(field, true);
        if (from == nullptr) {
            from = TabNeighbour(field, false);
            key = Qt::Key_Backtab;
        }
        if (from == nullptr)
            return false;
        // A click into the field beside it, then Tab (or Shift+Tab) from there.
        ClickAt(from);
        KeyAtFocus(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
    case Way::CtrlA:
        QTest::mouseClick(box, Qt::LeftButton, {}, middle);
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        break;
    default:
        ADD_FAILURE() << WayName(way) << " is no way of a plain field";
        return false;
    }
    QWidget* focus = nullptr;
    const bool inField = QTest::qWaitFor(
        [&] {
            focus = QApplication::focusWidget();
            return focus != nullptr && (focus == field || field->isAncestorOf(focus));
        },
        5000);
    EXPECT_TRUE(inField) << "the keys go to " << (focus ? focus->metaObject()->className() : "nothing")
                         << " in " << (focus ? focus->window()->metaObject()->className() : "no window");
    return true;
}

// The boxes shown since `from` that refuse a date.
bool Refused(const BoxHost& host, qsizetype from)
{
    for (qsizetype i = from; i < host.boxes.size(); ++i)
        if (host.boxes[i].contains(QStringLiteral("is not a date"))
            || host.boxes[i].contains(QStringLiteral("lies outside the allowed dates")))
            return true;
    return false;
}

class DateTimeMatrix : public ShownProjectTest<BoxHost> {
public:
    void OpenCopy(const char* example)
    {
        ShownProjectTest::OpenCopy(example);
        m_host.texts.clear();
    }

    // One row: the value before the typing, what the field was expected to do and what was saved. A row whose
    // text means the value the field already has gets another value typed first; where that fails, the row
    // fails (NoValueBefore).
    void Check(const std::string& row, Kind kind, const QString& text, const FieldShape& shape,
        const std::string& before, const std::string& saved, qsizetype boxesBefore)
    {
        const Outcome expected = Expected(kind, text, shape);
        const std::string value = expected.taken ? expected.value : before;
        EXPECT_EQ(saved, value) << "typed \"" << text.toStdString() << "\" over " << before;
        EXPECT_EQ(Refused(m_host, boxesBefore), !expected.taken) << (expected.taken
                ? "a refusal was told for a text the field takes: "
                : "no message refused the text: ") << MessagesSaid().toStdString();
        const bool ok = saved == value && Refused(m_host, boxesBefore) == !expected.taken;
        m_summary.push_back((ok ? "  passed: " : "  FAILED: ") + row + " -> saved " + saved + ", expected "
            + value + (expected.taken ? "" : " (refused)"));
    }

    // A row whose field did not take the value typed before it (to hold another than the row's): it shows
    // nothing of the row and fails.
    void NoValueBefore(const std::string& row)
    {
        ADD_FAILURE() << "the value before could not be set";
        m_summary.push_back("  FAILED: " + row + " -> the value before could not be set");
    }

    void PrintSummary(const char* group)
    {
        std::cout << "[" << group << "]\n";
        for (const std::string& line : m_summary)
            std::cout << line << '\n';
        m_summary.clear();
    }

    // ---- the period table ------------------------------------------------------------------------------

    TVariante_LSR& Case() { return FirstCase(); }
    int ProfileCount() { return Case().ControlParameters().Profiles().Count(); }

    // The End row's value of a kind, as the table holds it now.
    std::string EndValue(Kind kind)
    {
        const TZeitProfil_LSR& end = *Case().ControlParameters().Profiles().Profile(ProfileCount() - 1);
        return kind == Kind::Date ? StoredValue(kind, end.GetDouble(TZeitProfil_LSR::fDate))
                                  : StoredValue(kind, end.GetDouble(TZeitProfil_LSR::fTime));
    }

    // The visible row of the table's last record.
    int VisibleEndRow(TTabela* table) { return ProfileCount() - table->ZeileOffset(); }

    // The keys brought into the End row's cell of the column as `way` says (`other`: the value a way types
    // and takes first).
    void StartPeriodCell(TTabela* table, int column, Way way, const QString& other)
    {
        auto click = [&] { ClickTableCell(table, VisibleEndRow(table), column); };
        switch (way) {
        case Way::ClickSelected:
            click();
            click();
            break;
        case Way::DoubleClick:
            DoubleClickAt(table, table->CellRect(VisibleEndRow(table), column).center());
            break;
        case Way::F2:
            click();
            KeyAtFocus(Qt::Key_Return);
            KeyAtFocus(Qt::Key_F2);
            break;
        case Way::TypeAtOnce:
            click();
            break;
        case Way::TypeAfterEnter:
            click();
            KeyAtFocus(Qt::Key_Return);
            break;
        case Way::EnterThenClick:
            click();
            KeyAtFocus(Qt::Key_Return);
            click();
            break;
        case Way::ClickAgainAfterTyping:
            click();
            KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
            TypeAtFocus(other);
            KeyAtFocus(Qt::Key_Return);
            click();
            break;
        case Way::CtrlA:
            click();
            KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
            break;
        case Way::ClickBackWhileTyping: {
            click();
            TypeAtFocus(QStringLiteral("1"));
            // On the first digit of the hours.
            const QRect cell = table->CellRect(VisibleEndRow(table), column);
            ClickTableCell(table, VisibleEndRow(table), column, QPoint(-cell.width() / 2 + 5, 0));
            break;
        }
        case Way::AfterNew:
            click();
            Click(table->Button(TTabela::bkNew));
            QTest::qWait(50);
            // New places the editor in the new row's date; the hour is clicked there.
            if (table->aktSpalte() != column)
                click();
            break;
        case Way::AfterDelete: {
            Click(table->Button(TTabela::bkNew));
            QTest::qWait(50);
            const int rows = ProfileCount();
            click();
            Click(table->Button(TTabela::bkDelete));
            QTest::qWait(50);
            ASSERT_EQ(ProfileCount(), rows - 1) << "the row stays";
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
            QTest::qWait(50);
            break;
        }
        default:
            FAIL() << WayName(way) << " is no way of a table";
        }
    }

    // ---- the sine curves -------------------------------------------------------------------------------

    TKlima_LSR& Climate() { return Case().Climate(); }

    void StartItemCell(QTableWidget* table, Way way, const QString& other)
    {
        constexpr int row = 2, column = 1; // the Day of Maximum
        auto click = [&] { ClickItemCell(table, row, column); };
        switch (way) {
        case Way::ClickSelected:
            click();
            click();
            break;
        case Way::DoubleClick:
            DoubleClickAt(table->viewport(), table->visualRect(table->model()->index(row, column)).center());
            break;
        case Way::F2:
            click();
            KeyAtFocus(Qt::Key_F2);
            break;
        case Way::TypeAtOnce:
            click();
            break;
        case Way::TypeAfterEnter:
            click();
            KeyAtFocus(Qt::Key_Return);
            break;
        case Way::EnterThenClick:
            click();
            KeyAtFocus(Qt::Key_Return);
            click();
            break;
        case Way::ClickAgainAfterTyping:
            DoubleClickAt(table->viewport(), table->visualRect(table->model()->index(row, column)).center());
            KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
            TypeAtFocus(other);
            KeyAtFocus(Qt::Key_Return);
            QTest::qWait(50);
            click();
            break;
        default:
            FAIL() << WayName(way) << " is no way of an item table";
        }
    }

    // ---- a course graph's settings ---------------------------------------------------------------------

    enum class GraphField { StartDate, EndDate, StartTime, EndTime };

    static Kind KindOf(GraphField f)
    {
        return f == GraphField::StartDate || f == GraphField::EndDate ? Kind::Date : Kind::Time;
    }
    static bool IsStart(GraphField f) { return f == GraphField::StartDate || f == GraphField::StartTime; }
    static const char* Name(GraphField f)
    {
        switch (f) {
        case GraphField::StartDate:
            return "graph start date";
        case GraphField::EndDate:
            return "graph end date";
        case GraphField::StartTime:
            return "graph start time";
        case GraphField::EndTime:
            return "graph end time";
        }
        return "";
    }

    TBildBlatt_TypLS& Graph() { return *Case().Graphs().Pages().At(m_page)->Graphs().At(m_graph); }

    std::string GraphValue(GraphField f)
    {
        return StoredValue(KindOf(f),
            Graph().Picture().GetDouble(
                IsStart(f) ? TBild_TypLS::fStartDateDisplay : TBild_TypLS::fEndDateDisplay));
    }

    // The graph's value as the saved project file holds it.
    std::string SavedGraphValue(const QDomElement& root, GraphField f)
    {
        QDomElement page = Child(Child(root, { "Cases" }).firstChildElement(), { "Grafika", "Pages" })
                               .firstChildElement(QStringLiteral("Page"));
        for (int p = 0; p < m_page; ++p)
            page = page.nextSiblingElement(QStringLiteral("Page"));
        QDomElement graph = Child(page, { "Graphs" }).firstChildElement(QStringLiteral("Graph"));
        for (int g = 0; g < m_graph; ++g)
            graph = graph.nextSiblingElement(QStringLiteral("Graph"));
        const QDomNodeList found = graph.elementsByTagName(
            IsStart(f) ? QStringLiteral("StartDateDisplay") : QStringLiteral("EndDateDisplay"));
        if (found.isEmpty())
            return "(not saved)";
        return SavedValue(KindOf(f), found.at(0).toElement().text());
    }

    static QWidget* FieldOf(TForm_BildEinstellungenVerlaufe& dialog, GraphField f)
    {
        switch (f) {
        case GraphField::StartDate:
            return dialog.StartDate();
        case GraphField::EndDate:
            return dialog.EndDate();
        case GraphField::StartTime:
            return dialog.StartTime();
        case GraphField::EndTime:
            return dialog.EndTime();
        }
        return nullptr;
    }

    // The field's format and range as the course settings show it; the dialog is cancelled.
    FieldShape GraphFieldShape(GraphField f)
    {
        FieldShape shape;
        OpenCourseSettings([&](TForm_BildEinstellungenVerlaufe& dialog) {
            shape.format = ShownFormat(FieldOf(dialog, f));
            TypedDateEdit* date = f == GraphField::EndDate ? dialog.EndDate() : dialog.StartDate();
            shape.first = date->MinimumDate();
            shape.last = date->MaximumDate();
            ClickCancel(dialog);
        });
        return shape;
    }

    // In the course settings the field started as `way` says and the text typed, Enter; a dialog that stays
    // open (a refused date) is cancelled. `shot`: a screenshot of the dialog with the text typed.
    void EditGraphField(GraphField f, Way way, const QString& text, const char* shot = nullptr)
    {
        OpenCourseSettings([&](TForm_BildEinstellungenVerlaufe& dialog) {
            QWidget* field = FieldOf(dialog, f);
            if (!StartPlainField(field, way)) {
                ADD_FAILURE() << "no Tab leads into the field";
                ClickCancel(dialog);
                return;
            }
            TypeAtFocus(text);
            if (shot != nullptr)
                SaveScreenshot(dialog, QLatin1String(shot));
            KeyAtFocus(Qt::Key_Return);
            QTest::qWait(50);
            if (dialog.isVisible())
                ClickCancel(dialog);
        });
    }

    // F9, the graph selected, Edit Graph from its list's menu; `act` is handed the course settings (and
    // closes them); the graphs window's OK.
    void OpenCourseSettings(const std::function<void(TForm_BildEinstellungenVerlaufe&)>& act)
    {
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        const bool shown = DriveModal<TForm_GrafikAusgabe>([&] { QTest::keyClick(&Window(), Qt::Key_F9); },
            [&](TForm_GrafikAusgabe& w) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
                QListWidget* pages = w.ListBoxBlatter();
                ASSERT_GT(pages->count(), m_page);
                Click(pages->viewport(), pages->visualItemRect(pages->item(m_page)).center());
                QListWidget* graphs = w.ListBoxBilder();
                ASSERT_GT(graphs->count(), m_graph);
                const QPoint at = graphs->visualItemRect(graphs->item(m_graph)).center();
                Click(graphs->viewport(), at);
                bool edited = false;
                ChooseFromContextMenu(graphs->viewport(), at, QStringLiteral("Edit Graph"),
                    [&](const std::function<void()>& choose) {
                        edited = DriveModal<TForm_BildEinstellungenVerlaufe>(
                            choose, [&](TForm_BildEinstellungenVerlaufe& dialog) {
                                ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                                act(dialog);
                            });
                    });
                EXPECT_TRUE(edited) << "no course settings";
                Click(w.findChild<QPushButton*>(QStringLiteral("BitBtn_OK")));
            });
        ASSERT_TRUE(shown) << "F9 showed no result graphs";
        QTest::qWait(50);
    }

    static void ClickCancel(QDialog& dialog)
    {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (QString(b->text()).remove(QLatin1Char('&')) == QStringLiteral("Cancel") && b->isVisible()) {
                Click(b);
                return;
            }
        ADD_FAILURE() << "no Cancel";
    }

    // The menu a right click at `at` on the list's viewport opens (the click through the window, from which
    // Qt makes the context menu event); once it shows, `choose` is handed the click on the item of that
    // caption, which it makes (and answers what the item opens).
    static void ChooseFromContextMenu(QWidget* viewport, QPoint at, const QString& caption,
        const std::function<void(const std::function<void()>&)>& choose)
    {
        QTimer chooser;
        chooser.setInterval(20);
        int polls = 0;
        bool again = false; // the right click given once more, as a user gives it when no menu came
        bool came = false;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) {
                if (++polls > 250) {
                    chooser.stop();
                    if (again)
                        ADD_FAILURE() << "no menu";
                }
                return;
            }
            chooser.stop();
            came = true;
            for (QAction* action : menu->actions())
                if (action->text() == caption) {
                    const QPoint item = menu->actionGeometry(action).center();
                    choose([menu, item] { QTest::mouseClick(menu, Qt::LeftButton, {}, item); });
                    return;
                }
            ADD_FAILURE() << "no \"" << caption.toStdString() << "\" in the menu";
            menu->close();
        });
        QWidget* top = viewport->window();
        // On a loaded display a click can come before the window takes input: without a menu after five
        // seconds the window is made active and the click given once more.
        for (const bool second : { false, true }) {
            again = second;
            polls = 0;
            chooser.start();
            if (second) {
                top->activateWindow();
                (void)QTest::qWaitForWindowActive(top, 5000);
            }
            QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, viewport->mapTo(top, at));
            // The menu runs while the click is handled; once it has closed, nothing is left to wait for.
            (void)QTest::qWaitFor([&] { return !chooser.isActive(); }, 20000);
            chooser.stop();
            if (came)
                break;
        }
    }

    // F5, the run status closed when it shows.
    void Run()
    {
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [] {
            if (auto* status = qobject_cast<TForm_RechenVerlauf*>(QApplication::activeModalWidget()))
                status->close();
        });
        watcher.start(50);
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        QTest::keyClick(&Window(), Qt::Key_F5);
        watcher.stop();
        QTest::qWait(100);
    }

    static void ClickOk(QDialog& dialog)
    {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (QString(b->text()).remove(QLatin1Char('&')) == QStringLiteral("OK") && b->isVisible()) {
                Click(b);
                return;
            }
        ADD_FAILURE() << "no OK";
    }

    // The boxes shown since `from` that hold `text`.
    int BoxesWith(qsizetype from, const QString& text) const
    {
        int found = 0;
        for (qsizetype i = from; i < m_host.boxes.size(); ++i)
            found += m_host.boxes[i].contains(text) ? 1 : 0;
        return found;
    }

    // A calculation from `first` to `last`, and its first course graph chosen for the settings.
    void RunAndFindCourseGraph(const QDate& first, const QDate& last)
    {
        TForm_ZeitProfileVerlaufe* period = ShowPeriodPage();
        ASSERT_NE(period, nullptr);
        TTabela* table = period->tabela1;
        for (const auto& [row, date] : { std::pair { 1, first }, std::pair { 2, last } }) {
            ClickTableCell(table, row, 3);
            KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
            TypeAtFocus(QLocale::c().toString(date, table->DateEditor()->DisplayFormat()));
            KeyAtFocus(Qt::Key_Return);
        }
        Click(period->tedit_typ2);
        ASSERT_EQ(EndValue(Kind::Date), DateValue(last));
        Run();
        TGrafika_TypLS& graphs = Case().Graphs();
        bool found = false;
        for (int p = 0; p < graphs.Pages().Count() && !found; ++p)
            for (int g = 0; g < graphs.Pages().At(p)->Graphs().Count() && !found; ++g)
                if (graphs.Pages().At(p)->Graphs().At(g)->Picture().GetBoolean(TBild_TypLS::fIsCourse)) {
                    m_page = p;
                    m_graph = g;
                    found = true;
                }
        ASSERT_TRUE(found) << "the run made no course graph; messages: " << MessagesSaid().toStdString();
    }

    std::vector<std::string> m_summary;
    int m_page = 0;
    int m_graph = 0;
};

std::string RowName(const char* field, Way way, const QString& text)
{
    return std::string(field) + ", " + WayName(way) + ", \"" + text.toStdString() + "\"";
}

// ---- the period table's Date and Hour cells --------------------------------------------------------------

TEST_F(DateTimeMatrix, PeriodTableDateAndHourCells)
{
    OpenCopy("aachen/aachen.v5p");
    TForm_ZeitProfileVerlaufe* page = ShowPeriodPage();
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    for (const Kind kind : { Kind::Date, Kind::Time }) {
        const int column = kind == Kind::Date ? 3 : 4;
        const char* field = kind == Kind::Date ? "period Date" : "period Hour";
        bool shot = false;
        // The field's format and range as it shows over the cell.
        ClickTableCell(table, VisibleEndRow(table), column);
        const FieldShape shape { ShownFormat(kind == Kind::Date ? static_cast<QWidget*>(table->DateEditor())
                                                                : static_cast<QWidget*>(table->Kalendar())),
            table->DateEditor()->MinimumDate(), table->DateEditor()->MaximumDate() };
        Click(page->tedit_typ2);
        for (const Way way : kTableWays) {
            if (!Applies(way, kind))
                continue;
            for (const QString& text : Texts(kind)) {
                const std::string row = RowName(field, way, text);
                SCOPED_TRACE(row);
                const Outcome meant = Expected(kind, text, shape);
                const QString other = OtherText(kind, shape.format, meant.value);
                // A value other than the meant one first, where the End row holds it already. After New the
                // row is a new one: its value is set once it is there (below).
                if (meant.taken && EndValue(kind) == meant.value && way != Way::AfterNew) {
                    ClickTableCell(table, VisibleEndRow(table), column);
                    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
                    TypeAtFocus(other);
                    KeyAtFocus(Qt::Key_Return);
                    Click(page->tedit_typ2);
                    if (EndValue(kind) == meant.value) {
                        NoValueBefore(row);
                        continue;
                    }
                }
                StartPeriodCell(table, column, way, other);
                if (HasFatalFailure())
                    return;
                std::string before = EndValue(kind);
                // A new row starts with a value of its own (the hour 0:00): where that is the meant one,
                // another time or date is typed into the new row and taken with Enter, and the new row's cell
                // clicked again before the row's text.
                if (meant.taken && before == meant.value && way == Way::AfterNew) {
                    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
                    TypeAtFocus(other);
                    KeyAtFocus(Qt::Key_Return);
                    ClickTableCell(table, VisibleEndRow(table), column);
                    before = EndValue(kind);
                }
                if (meant.taken && before == meant.value) {
                    NoValueBefore(row);
                    Click(page->tedit_typ2);
                    continue;
                }
                const qsizetype boxes = m_host.boxes.size();
                TypeAtFocus(text);
                if (!shot) {
                    Screenshot(kind == Kind::Date ? "datetime_period_date" : "datetime_period_hour");
                    shot = true;
                }
                KeyAtFocus(Qt::Key_Return);
                // Elsewhere on the page: the cell is left.
                Click(page->tedit_typ2);
                QTest::qWait(100);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
                const QDomElement saved = SavedProfile(SaveAndRead(), -1);
                const std::string value = SavedValue(kind,
                    kind == Kind::Date ? Stored(saved, QStringLiteral("Date"))
                                       : QStringLiteral("1899-12-30 ")
                            + QTime(0, 0)
                                  .addSecs(int(
                                      std::lround(Number(Stored(saved, QStringLiteral("Time"))) * 86400.0)))
                                  .toString(QStringLiteral("HH:mm:ss")));
                Check(row, kind, text, shape, before, value, boxes);
            }
        }
    }
    PrintSummary("period table");
}

// As a user met it: New in the period table, 29 February typed into the new profile's date in the cell's own
// form, Enter. The run's calendar has no such day: the cell refuses it with a message, as the run's input
// check would, and keeps the new row's date; the saved file holds no 29 February, and the input check of the
// saved case finds none.
TEST_F(DateTimeMatrix, ALeapDayTypedIntoANewProfileIsRefused)
{
    OpenCopy("aachen/aachen.v5p");
    TForm_ZeitProfileVerlaufe* page = ShowPeriodPage();
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    const int rows = ProfileCount();
    StartPeriodCell(table, 3, Way::AfterNew, QString());
    ASSERT_EQ(ProfileCount(), rows + 1);
    const std::string before = EndValue(Kind::Date);
    const QString typed = QLocale::c().toString(QDate(2024, 2, 29), table->DateEditor()->DisplayFormat());
    const qsizetype boxes = m_host.boxes.size();
    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
    TypeAtFocus(typed);
    Screenshot("datetime_new_profile_leap_day");
    KeyAtFocus(Qt::Key_Return);
    Click(page->tedit_typ2);
    QTest::qWait(100);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    EXPECT_EQ(
        BoxesWith(boxes, QStringLiteral("\"") + typed + QStringLiteral("\" is not a date of the run")), 1)
        << MessagesSaid().toStdString();
    EXPECT_EQ(EndValue(Kind::Date), before);
    const std::string saved
        = SavedValue(Kind::Date, Stored(SavedProfile(SaveAndRead(), -1), QStringLiteral("Date")));
    EXPECT_EQ(saved, before) << "the saved file";
    EXPECT_NE(saved, "2024-02-29");
    for (int i = 0; i < ProfileCount(); ++i)
        EXPECT_NE(StoredValue(Kind::Date,
                      Case().ControlParameters().Profiles().Profile(i)->GetDouble(TZeitProfil_LSR::fDate)),
            "2024-02-29");
}

// ---- the sine curves' Day of Maximum ---------------------------------------------------------------------

TEST_F(DateTimeMatrix, SineCurveDaysOfMaximum)
{
    OpenCopy("aachen/aachen.v5p");
    TFormClimate* form = ShowOutdoorUserSine(Window());
    ASSERT_NE(form, nullptr);
    struct SineTable {
        const char* name;
        QTableWidget* table;
        int field;
    };
    const SineTable tables[]
        = { { "temperature's Day of Maximum", form->WTATemperatureTable(), TKlima_LSR::fWTATempMaxDate },
              { "humidity's Day of Maximum", form->WTAHumidityTable(), TKlima_LSR::fWTARHMaxDate } };
    bool shot = false;
    for (const SineTable& t : tables) {
        ASSERT_EQ(t.table->rowCount(), 3) << t.name;
        // Elsewhere: the other table's caption of its first row.
        QTableWidget* elsewhere = t.table == tables[0].table ? tables[1].table : tables[0].table;
        // The date field's format and range as it shows over the cell, opened by a double click.
        DoubleClickAt(t.table->viewport(), t.table->visualRect(t.table->model()->index(2, 1)).center());
        auto* editor = t.table->viewport()->findChild<TypedDateEdit*>();
        ASSERT_NE(editor, nullptr) << t.name << ": a double click opens no date field";
        const FieldShape shape { ShownFormat(editor), editor->MinimumDate(), editor->MaximumDate() };
        ClickItemCell(elsewhere, 0, 0);
        QTest::qWait(50);
        auto value = [&] { return StoredValue(Kind::Date, Climate().GetDouble(t.field)); };
        for (const Way way : kItemTableWays)
            for (const QString& text : kDateTexts) {
                const std::string row = RowName(t.name, way, text);
                SCOPED_TRACE(row);
                const Outcome meant = Expected(Kind::Date, text, shape);
                const QString other = OtherText(Kind::Date, shape.format, meant.value);
                if (meant.taken && value() == meant.value) {
                    DoubleClickAt(
                        t.table->viewport(), t.table->visualRect(t.table->model()->index(2, 1)).center());
                    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
                    TypeAtFocus(other);
                    KeyAtFocus(Qt::Key_Return);
                    ClickItemCell(elsewhere, 0, 0);
                    QTest::qWait(100);
                    if (value() == meant.value) {
                        NoValueBefore(row);
                        continue;
                    }
                }
                StartItemCell(t.table, way, other);
                if (HasFatalFailure())
                    return;
                const std::string before = value();
                const qsizetype boxes = m_host.boxes.size();
                TypeAtFocus(text);
                if (!shot) {
                    Screenshot("datetime_sine_day_of_maximum");
                    shot = true;
                }
                KeyAtFocus(Qt::Key_Return);
                ClickItemCell(elsewhere, 0, 0);
                QTest::qWait(150);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
                const QDomElement climate = Child(
                    Child(SaveAndRead(), { "Cases" }).firstChildElement(), { "Climate", "ClimateLeft" });
                const QString stored = climate
                                           .firstChildElement(t.field == TKlima_LSR::fWTATempMaxDate
                                                   ? QStringLiteral("WTATempMaxDate")
                                                   : QStringLiteral("WTARHMaxDate"))
                                           .text();
                Check(row, Kind::Date, text, shape, before, SavedValue(Kind::Date, stored), boxes);
            }
    }
    PrintSummary("sine curves");
}

// ---- the project's date ----------------------------------------------------------------------------------

TEST_F(DateTimeMatrix, ProjectDate)
{
    OpenCopy("aachen/aachen.v5p");
    TForm_Kenndaten* page = ShowCharacteristics();
    ASSERT_NE(page, nullptr);
    TypedDateEdit* field = page->ed;
    const FieldShape shape { ShownFormat(field), field->MinimumDate(), field->MaximumDate() };
    TKenndaten& record = *dynamic_cast<TKenndaten*>(page->BoundRecord());
    auto value = [&] { return StoredValue(Kind::Date, record.GetDouble(TKenndaten::fDateOfProject)); };
    // No Tab in: the memo field before the date (Responsible) takes Tab as a character, and so does the one
    // after it (Remarks), so that no key leads into the date from a field beside it.
    const std::vector<Way> ways = { Way::Click, Way::DoubleClick, Way::CtrlA };
    bool shot = false;
    for (const Way way : ways)
        for (const QString& text : kDateTexts) {
            const std::string row = RowName("project date", way, text);
            SCOPED_TRACE(row);
            const Outcome meant = Expected(Kind::Date, text, shape);
            if (meant.taken && value() == meant.value) {
                ASSERT_TRUE(StartPlainField(field, Way::CtrlA));
                TypeAtFocus(OtherText(Kind::Date, shape.format, meant.value));
                KeyAtFocus(Qt::Key_Return);
                Click(page->Edit(0));
                if (value() == meant.value) {
                    NoValueBefore(row);
                    continue;
                }
            }
            // The keys start elsewhere on the page.
            Click(page->Edit(0));
            const std::string before = value();
            if (!StartPlainField(field, way)) {
                ADD_FAILURE() << "the keys could not be brought into the field";
                m_summary.push_back("  FAILED: " + row + " -> the keys could not be brought into the field");
                continue;
            }
            const qsizetype boxes = m_host.boxes.size();
            TypeAtFocus(text);
            if (!shot) {
                Screenshot("datetime_project_date");
                shot = true;
            }
            KeyAtFocus(Qt::Key_Return);
            Click(page->Edit(0));
            QTest::qWait(100);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
            const QString stored = Child(SaveAndRead(), { "Characteristics", "DateOfProject" }).text();
            Check(row, Kind::Date, text, shape, before, SavedValue(Kind::Date, stored), boxes);
        }
    PrintSummary("project date");
}

// ---- a course graph's start and end ----------------------------------------------------------------------

TEST_F(DateTimeMatrix, CourseGraphStartAndEnd)
{
    OpenCopy("aachen/aachen.v5p");
    // A calculation of three weeks of July 2023: its course graphs show that period.
    const QDate first(2023, 7, 1), last(2023, 7, 21);
    RunAndFindCourseGraph(first, last);
    if (HasFatalFailure())
        return;

    // The end first and the start after it, each put back afterwards, so that the start stays before the end.
    for (const GraphField f :
        { GraphField::EndDate, GraphField::StartDate, GraphField::StartTime, GraphField::EndTime }) {
        const Kind kind = KindOf(f);
        const std::string initial = GraphValue(f);
        const FieldShape shape = GraphFieldShape(f);
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(shape.format.isEmpty()) << Name(f) << " shows no format";
        EXPECT_EQ(DateValue(shape.first), DateValue(first)) << "the dates offered start with the calculation";
        EXPECT_EQ(DateValue(shape.last), DateValue(last)) << "the dates offered end with the calculation";
        bool shot = false;
        for (const Way way : kPlainWays)
            for (const QString& text : Texts(kind)) {
                const std::string row = RowName(Name(f), way, text);
                SCOPED_TRACE(row);
                const Outcome meant = Expected(kind, text, shape);
                if (meant.taken && GraphValue(f) == meant.value) {
                    EditGraphField(f, Way::CtrlA, OtherText(kind, shape.format, meant.value));
                    if (GraphValue(f) == meant.value) {
                        NoValueBefore(row);
                        continue;
                    }
                }
                const std::string before = GraphValue(f);
                const qsizetype boxes = m_host.boxes.size();
                EditGraphField(f, way, text, shot ? nullptr : "datetime_graph_settings");
                shot = true;
                if (HasFatalFailure())
                    return;
                Check(row, kind, text, shape, before, SavedGraphValue(SaveAndRead(), f), boxes);
            }
        // Put back as it was.
        if (GraphValue(f) != initial) {
            const QString text = kind == Kind::Date
                ? QLocale::c().toString(
                    QDate::fromString(QString::fromStdString(initial), Qt::ISODate), shape.format)
                : QLocale::c().toString(
                    QTime::fromString(QString::fromStdString(initial), QStringLiteral("HH:mm:ss")),
                    shape.format);
            EditGraphField(f, Way::CtrlA, text);
        }
    }
    PrintSummary("course graph settings");
}

// ---- texts that name no time of day, and the day the run's calendar has not ------------------------------

// "24:00" and "25:00" typed into the End row's Hour cell, left with a click elsewhere on the page or with
// Enter: refused with a message that names the text and says that the cell keeps its time; the cell, and
// the saved file read back, hold the time from before.
TEST_F(DateTimeMatrix, AnHourPastTheDayIsRefusedInTheHourCell)
{
    OpenCopy("aachen/aachen.v5p");
    TForm_ZeitProfileVerlaufe* page = ShowPeriodPage();
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    // A time of its own in the End row first, so that no refused text can end where it started.
    ClickTableCell(table, VisibleEndRow(table), 4);
    KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
    TypeAtFocus(QStringLiteral("17:15"));
    KeyAtFocus(Qt::Key_Return);
    Click(page->tedit_typ2);
    const std::string before = EndValue(Kind::Time);
    ASSERT_EQ(before, "17:15:00");
    bool shot = false;
    for (const char* typed : { "24:00", "25:00" })
        for (const bool enter : { false, true }) {
            const QString text = QString::fromLatin1(typed);
            SCOPED_TRACE(std::string(typed) + (enter ? ", Enter" : ", a click elsewhere"));
            StartPeriodCell(table, 4, Way::TypeAtOnce, QString());
            const qsizetype boxes = m_host.boxes.size();
            TypeAtFocus(text);
            if (enter)
                KeyAtFocus(Qt::Key_Return);
            Click(page->tedit_typ2);
            EXPECT_TRUE(QTest::qWaitFor([&] { return m_host.boxes.size() > boxes; }, 3000));
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
            EXPECT_EQ(BoxesWith(boxes,
                          QStringLiteral("Hour: \"") + text
                              + QStringLiteral("\" is not a time of day: the hours run from 0 to 23")),
                1)
                << MessagesSaid().toStdString();
            EXPECT_EQ(BoxesWith(boxes, QStringLiteral("The cell keeps its time.")), 1);
            EXPECT_EQ(EndValue(Kind::Time), before);
            const QDomElement saved = SavedProfile(SaveAndRead(), -1);
            const std::string value = TimeValue(QTime(0, 0).addSecs(
                int(std::lround(Number(Stored(saved, QStringLiteral("Time"))) * 86400.0))));
            EXPECT_EQ(value, before) << "the saved file";
            // The project read back: reopened, the End row shows the time from before.
            ClickTableCell(table, VisibleEndRow(table), 4);
            EXPECT_EQ(TimeValue(table->Kalendar()->time()), before);
            if (!shot) {
                Screenshot("datetime_hour_refused");
                shot = true;
            }
            Click(page->tedit_typ2);
        }
}

// A course graph's settings over the end of February 2024: "24:00" and "25:00" typed into the start and the
// end time and OK clicked: refused with a message, the dialog stays open with the time from before, and the
// graph keeps it. "29.02.2024" as the end date: refused, with the reason that the run's calendar has no
// 29 February.
TEST_F(DateTimeMatrix, CourseGraphSettingsRefuseAnHourPastTheDayAndTheMissingLeapDay)
{
    OpenCopy("aachen/aachen.v5p");
    RunAndFindCourseGraph(QDate(2024, 2, 20), QDate(2024, 3, 5));
    if (HasFatalFailure())
        return;
    bool shot = false;
    for (const GraphField f : { GraphField::StartTime, GraphField::EndTime })
        for (const char* typed : { "24:00", "25:00" }) {
            const QString text = QString::fromLatin1(typed);
            SCOPED_TRACE(std::string(Name(f)) + ", " + typed);
            const std::string before = GraphValue(f);
            OpenCourseSettings([&](TForm_BildEinstellungenVerlaufe& dialog) {
                auto* field = qobject_cast<QTimeEdit*>(FieldOf(dialog, f));
                ASSERT_NE(field, nullptr);
                const QTime shown = field->time();
                ASSERT_TRUE(StartPlainField(field, Way::Click));
                const qsizetype boxes = m_host.boxes.size();
                TypeAtFocus(text);
                ClickOk(dialog);
                EXPECT_TRUE(QTest::qWaitFor([&] { return m_host.boxes.size() > boxes; }, 3000));
                QTest::qWait(50);
                EXPECT_TRUE(dialog.isVisible()) << "OK closed the dialog";
                EXPECT_EQ(BoxesWith(boxes,
                              QStringLiteral("\"") + text
                                  + QStringLiteral("\" is not a time of day: the hours run from 0 to 23")),
                    1)
                    << MessagesSaid().toStdString();
                EXPECT_EQ(field->time(), shown) << "the time from before";
                if (!shot) {
                    SaveScreenshot(dialog, QStringLiteral("datetime_graph_time_refused"));
                    shot = true;
                }
                // OK once more: the time from before is taken.
                if (dialog.isVisible())
                    ClickOk(dialog);
                QTest::qWait(50);
                EXPECT_FALSE(dialog.isVisible());
                if (dialog.isVisible())
                    ClickCancel(dialog);
            });
            EXPECT_EQ(GraphValue(f), before);
            EXPECT_EQ(SavedGraphValue(SaveAndRead(), f), before) << "the saved file";
        }

    const std::string before = GraphValue(GraphField::EndDate);
    OpenCourseSettings([&](TForm_BildEinstellungenVerlaufe& dialog) {
        TypedDateEdit* field = dialog.EndDate();
        const QDate shown = field->Date();
        ASSERT_TRUE(StartPlainField(field, Way::Click));
        const qsizetype boxes = m_host.boxes.size();
        TypeAtFocus(QStringLiteral("29.02.2024"));
        KeyAtFocus(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_host.boxes.size() > boxes; }, 3000));
        QTest::qWait(50);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(
            BoxesWith(boxes,
                QStringLiteral("End: \"29.02.2024\" is not a date of the run: its calendar has years of "
                               "365 days, without 29 February")),
            1)
            << MessagesSaid().toStdString();
        EXPECT_EQ(field->Date(), shown);
        SaveScreenshot(dialog, QStringLiteral("datetime_graph_leap_day_refused"));
        if (dialog.isVisible())
            ClickCancel(dialog);
    });
    EXPECT_EQ(GraphValue(GraphField::EndDate), before);
    EXPECT_EQ(SavedGraphValue(SaveAndRead(), GraphField::EndDate), before) << "the saved file";
}

} // namespace

// ---- the Date and Hour cells in the user's locale -------------------------------------------------------

// A text typed into the End row's Date or Hour cell under a locale, with Enter: what the cell then stores
// and shows, or the message that refuses it.
struct LocaleCellRow {
    Kind kind;
    const char* typed;
    const char* stored; // "yyyy-MM-dd" or "HH:mm:ss"; empty: refused, the value from before stays
    const char* shown; // the cell's text afterwards where it is taken
    const char* message; // the refusal's message after the field's name, or its first part
    // A date the run's calendar does not have: the period table refuses it, the sine curves' Day of Maximum
    // (a day of any year's calendar) is not typed it.
    bool runOnly = false;
};

struct CellLocale {
    const char* name; // of the locale, as LANG names it
    std::vector<LocaleCellRow> rows;
};

void PrintTo(const CellLocale& l, std::ostream* out)
{
    *out << l.name;
}

const CellLocale kCellLocales[] = {
    { "en_US",
        {
            { Kind::Time, "2:30 PM", "14:30:00", "2:30 PM", "" },
            { Kind::Time, "12:15 AM", "00:15:00", "12:15 AM", "" },
            { Kind::Time, "11:59 PM", "23:59:00", "11:59 PM", "" },
            { Kind::Time, "14:30 PM", "", "",
                "\"14:30 PM\" is not a time of day: beside AM or PM the hours run from 1 to 12 (the form "
                "h:mm AM/PM).\nThe cell keeps its time." },
            { Kind::Time, "2:30 XM", "", "",
                "\"2:30 XM\" is not a time in the form h:mm AM/PM.\nThe cell keeps its time." },
            { Kind::Date, "7/20/2023", "2023-07-20", "7/20/2023", "" },
            { Kind::Date, "7/21/23", "", "",
                "\"7/21/23\" is not a date in the form m/d/yyyy: the year needs four digits" },
            { Kind::Date, "21.07.2023", "", "", "\"21.07.2023\" is not a date in the form m/d/yyyy" },
            { Kind::Date, "2/29/2024", "", "", "\"2/29/2024\" is not a date of the run", true },
        } },
    { "de_DE",
        {
            { Kind::Time, "14:30", "14:30:00", "14:30", "" },
            { Kind::Time, "25:00", "", "",
                "\"25:00\" is not a time of day: the hours run from 0 to 23 (the form hh:mm)." },
            // The 24-hour clock has no word for the half of the day: never read as 02:30.
            { Kind::Time, "2:30 PM", "", "",
                "\"2:30 PM\" is not a time in the form hh:mm.\nThe cell keeps its time." },
            { Kind::Date, "20.07.2023", "2023-07-20", "20.07.2023", "" },
            { Kind::Date, "21.07.23", "", "",
                "\"21.07.23\" is not a date in the form dd.mm.yyyy: the year needs four digits" },
            { Kind::Date, "29.02.2024", "", "", "\"29.02.2024\" is not a date of the run", true },
        } },
    { "C",
        {
            { Kind::Time, "14:30", "14:30:00", "14:30:00", "" },
            { Kind::Time, "25:00", "", "",
                "\"25:00\" is not a time of day: the hours run from 0 to 23 (the form hh:mm:ss)." },
            { Kind::Time, "2:30 PM", "", "",
                "\"2:30 PM\" is not a time in the form hh:mm:ss.\nThe cell keeps its time." },
            { Kind::Date, "20 Jul 2023", "2023-07-20", "20 Jul 2023", "" },
            { Kind::Date, "21 Jul 23", "", "",
                "\"21 Jul 23\" is not a date in the form d mmm yyyy: the year needs four digits" },
            { Kind::Date, "29 Feb 2024", "", "", "\"29 Feb 2024\" is not a date of the run", true },
        } },
    { "fr_FR",
        {
            { Kind::Time, "14:30", "14:30:00", "14:30", "" },
            { Kind::Time, "23:59:59", "", "",
                "\"23:59:59\" has seconds, which the field does not take (the form hh:mm).\nThe cell keeps "
                "its "
                "time." },
            { Kind::Date, "20/07/2023", "2023-07-20", "20/07/2023", "" },
            { Kind::Date, "29/02/2024", "", "", "\"29/02/2024\" is not a date of the run", true },
        } },
    // A time form with a word: the cell reads the text it shows.
    { "fr_CA",
        {
            { Kind::Time, "14 h 30", "14:30:00", "14 h 30", "" },
            { Kind::Time, "9h05", "09:05:00", "09 h 05", "" },
            { Kind::Time, "23:45", "23:45:00", "23 h 45", "" },
            { Kind::Time, "14 x 30", "", "", "\"14 x 30\" is not a time in the form hh h mm." },
            { Kind::Date, "2023-07-20", "2023-07-20", "2023-07-20", "" },
        } },
};

// The period page under a locale of the user: the program's window made after the locale is set, as the
// program starts with its user's LANG.
class PeriodCellsInLocale : public DateTimeMatrix, public ::testing::WithParamInterface<CellLocale> {
public:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLatin1String(GetParam().name)));
        DateTimeMatrix::SetUp();
    }
    void TearDown() override
    {
        DateTimeMatrix::TearDown();
        QLocale::setDefault(m_locale);
    }

    static int Column(Kind kind) { return kind == Kind::Date ? 3 : 4; }

    // The texts the table draws inside a cell of its End row, a text its clip cuts marked "(cut)".
    QStringList DrawnInEndCell(TTabela* table, int column)
    {
        DrawnTextDevice device(table->size(), ScreenLogicalDpi());
        table->render(&device);
        const QRect cell = table->CellRect(VisibleEndRow(table), column);
        QStringList found;
        for (const DrawnText& t : device.texts)
            if (cell.contains(t.box.center().toPoint()))
                found << t.text + (t.Cut() ? QStringLiteral(" (cut)") : QString());
        return found;
    }

    // The messages said since the first `from` that hold `text` (boxes on the display or not).
    int SaidSince(qsizetype from, const QString& text) const
    {
        int found = 0;
        for (qsizetype i = from; i < m_host.texts.size(); ++i)
            found += m_host.texts[i].contains(text) ? 1 : 0;
        return found;
    }

    // The End row's date or time in the saved project file.
    std::string SavedEnd(Kind kind)
    {
        const QDomElement saved = SavedProfile(SaveAndRead(), -1);
        if (kind == Kind::Date)
            return SavedValue(kind, Stored(saved, QStringLiteral("Date")));
        return TimeValue(QTime(0, 0).addSecs(
            int(std::lround(Number(Stored(saved, QStringLiteral("Time"))) * 86400.0)) % 86400));
    }

    // A text typed into the End row's cell with Enter, the cell left with a click elsewhere on the page.
    void TypeIntoEndCell(TForm_ZeitProfileVerlaufe& page, Kind kind, const QString& text)
    {
        TTabela* table = page.tabela1;
        ClickTableCell(table, VisibleEndRow(table), Column(kind));
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        TypeAtFocus(text);
        KeyAtFocus(Qt::Key_Return);
        Click(page.tedit_typ2);
        QTest::qWait(100);
    }

    const QLocale m_locale; // the default before the test
};

// Each row's text typed into the Date or the Hour cell under the locale: a text in the form the cell shows is
// stored as meant, read back from the saved file and drawn in the locale's form; any other, and a date the
// run's calendar does not have, is refused with a message that names the form or the calendar, and the table
// and the file keep the value from before. The file saved then opens with the same values under each of the
// locales.
TEST_P(PeriodCellsInLocale, TheCellsReadTheFormTheyShow)
{
    const CellLocale& locale = GetParam();
    OpenCopy("aachen/aachen.v5p");
    TForm_ZeitProfileVerlaufe* page = ShowPeriodPage();
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    // A value of its own in the End row's cells first: a time in the 24-hour form every locale's cell takes,
    // a date in the cell's own form.
    TypeIntoEndCell(*page, Kind::Time, QStringLiteral("17:15"));
    ASSERT_EQ(EndValue(Kind::Time), "17:15:00");
    ClickTableCell(table, VisibleEndRow(table), Column(Kind::Date));
    const QString dateFormat = table->DateEditor()->DisplayFormat();
    TypeIntoEndCell(*page, Kind::Date, QLocale::c().toString(QDate(2023, 7, 10), dateFormat));
    ASSERT_EQ(EndValue(Kind::Date), "2023-07-10") << dateFormat.toStdString();
    bool shot = false;
    for (const LocaleCellRow& row : locale.rows) {
        SCOPED_TRACE(std::string(locale.name) + ", " + (row.kind == Kind::Date ? "Date" : "Hour") + ", \""
            + row.typed + "\"");
        const std::string before = EndValue(row.kind);
        const bool taken = *row.stored != '\0';
        const qsizetype said = m_host.texts.size();
        ClickTableCell(table, VisibleEndRow(table), Column(row.kind));
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        TypeAtFocus(QString::fromLatin1(row.typed));
        if (!shot && row.kind == Kind::Time) {
            Screenshot((std::string("datetime_hour_locale_") + locale.name).c_str());
            shot = true;
        }
        KeyAtFocus(Qt::Key_Return);
        Click(page->tedit_typ2);
        QTest::qWait(100);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        const std::string expected = taken ? std::string(row.stored) : before;
        EXPECT_EQ(EndValue(row.kind), expected);
        EXPECT_EQ(SavedEnd(row.kind), expected) << "the saved file";
        if (taken) {
            EXPECT_EQ(SaidSince(said, QStringLiteral("is not a")), 0) << MessagesSaid().toStdString();
            EXPECT_EQ(
                DrawnInEndCell(table, Column(row.kind)).join(QStringLiteral(" | ")).toStdString(), row.shown);
        } else {
            const QString field
                = row.kind == Kind::Date ? QStringLiteral("Date: ") : QStringLiteral("Hour: ");
            EXPECT_GE(SaidSince(said, field + QString::fromLatin1(row.message)), 1)
                << MessagesSaid().toStdString();
        }
    }
    // The file saved under this locale opened under each of the three: the End row holds the same values.
    const std::string lastDate = EndValue(Kind::Date);
    const std::string lastTime = EndValue(Kind::Time);
    for (const CellLocale& other : kCellLocales) {
        SCOPED_TRACE(std::string("opened under ") + other.name);
        QLocale::setDefault(QLocale(QLatin1String(other.name)));
        const QString copy
            = m_home.filePath(QStringLiteral("reopened_%1.v5p").arg(QLatin1String(other.name)));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(m_file, copy));
        Window().chooseOpenFileName = [copy] { return copy; };
        ClickMenuItem(Window(), Window().CommandAction(QStringLiteral("Laden1")));
        QTest::qWait(50);
        ASSERT_EQ(Window().Context().projectFileName, QFileInfo(copy).absoluteFilePath());
        EXPECT_EQ(EndValue(Kind::Date), lastDate);
        EXPECT_EQ(EndValue(Kind::Time), lastTime);
    }
    QLocale::setDefault(QLocale(QLatin1String(locale.name)));
}

// The date rows typed into the Day of Maximum of the outdoor climate's user-defined temperature sine curve:
// the climate's date field shows and reads the same form as the period table's Date cell.
TEST_P(PeriodCellsInLocale, TheSineCurvesDayOfMaximumReadsTheFormItShows)
{
    const CellLocale& locale = GetParam();
    OpenCopy("aachen/aachen.v5p");
    TFormClimate* form = ShowOutdoorUserSine(Window());
    ASSERT_NE(form, nullptr);
    QTableWidget* table = form->WTATemperatureTable();
    QTableWidget* elsewhere = form->WTAHumidityTable();
    ASSERT_EQ(table->rowCount(), 3);
    const auto value
        = [&] { return StoredValue(Kind::Date, Climate().GetDouble(TKlima_LSR::fWTATempMaxDate)); };
    const auto type = [&](const QString& text) {
        DoubleClickAt(table->viewport(), table->visualRect(table->model()->index(2, 1)).center());
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        TypeAtFocus(text);
        KeyAtFocus(Qt::Key_Return);
        ClickItemCell(elsewhere, 0, 0);
        QTest::qWait(150);
    };
    // A date of its own first, in the form the cell shows.
    DoubleClickAt(table->viewport(), table->visualRect(table->model()->index(2, 1)).center());
    auto* editor = table->viewport()->findChild<TypedDateEdit*>();
    ASSERT_NE(editor, nullptr);
    const QString format = editor->DisplayFormat();
    ClickItemCell(elsewhere, 0, 0);
    type(QLocale::c().toString(QDate(2023, 7, 10), format));
    ASSERT_EQ(value(), "2023-07-10") << format.toStdString();
    for (const LocaleCellRow& row : locale.rows) {
        if (row.kind != Kind::Date || row.runOnly)
            continue;
        SCOPED_TRACE(std::string(locale.name) + ", \"" + row.typed + "\"");
        const std::string before = value();
        const qsizetype said = m_host.texts.size();
        type(QString::fromLatin1(row.typed));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        const bool taken = *row.stored != '\0';
        EXPECT_EQ(value(), taken ? std::string(row.stored) : before);
        const QString stored = Child(Child(SaveAndRead(), { "Cases" }).firstChildElement(),
            { "Climate", "ClimateLeft", "WTATempMaxDate" })
                                   .text();
        EXPECT_EQ(SavedValue(Kind::Date, stored), taken ? std::string(row.stored) : before)
            << "the saved file";
        if (taken) {
            EXPECT_EQ(SaidSince(said, QStringLiteral("is not a")), 0) << MessagesSaid().toStdString();
            EXPECT_EQ(table->item(2, 1)->text().toStdString(), row.shown);
        } else {
            EXPECT_GE(
                SaidSince(said, QStringLiteral("Day of Maximum: ") + QString::fromLatin1(row.message)), 1)
                << MessagesSaid().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PeriodCellsInLocale, ::testing::ValuesIn(kCellLocales),
    [](const ::testing::TestParamInfo<CellLocale>& info) { return std::string(info.param.name); });

// ---- the number pad, the wheel and the menu
// ----------------------------------------------------------------

// What users met on their display, each row done as they did it and read back from the saved project file:
// the number pad's keys in the period table's Hour cell and in the outdoor sine curve's humidity amplitude
// (as a keyboard delivers them that switches Num Lock on around each key of the pad), a turn of the wheel
// over the Hour cell while a time that names none is typed, times pasted through the Hour cell's menu and
// with the middle button from the X selection, "2:30 PM" typed into the Hour cell of the 24-hour clock, and a
// date typed after a click into the Date cell that holds a refused one.
TEST_F(DateTimeMatrix, NumberPadWheelMenuAndARefusedDate)
{
    OpenCopy("aachen/aachen.v5p");
    TForm_ZeitProfileVerlaufe* page = ShowPeriodPage();
    ASSERT_NE(page, nullptr);
    TTabela* table = page->tabela1;
    constexpr int kDate = 3, kHour = 4;
    auto clickCell = [&](int column) { ClickTableCell(table, VisibleEndRow(table), column); };
    auto leave = [&] {
        Click(page->tedit_typ2);
        QTest::qWait(100);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    };
    auto savedHour = [&] {
        const double days = Number(Stored(SavedProfile(SaveAndRead(), -1), QStringLiteral("Time")));
        return TimeValue(QTime(0, 0).addSecs(int(std::lround(days * 86400.0)) % 86400));
    };
    auto savedDate = [&] {
        return SavedValue(Kind::Date, Stored(SavedProfile(SaveAndRead(), -1), QStringLiteral("Date")));
    };
    // The text box of the Hour cell's time field, where the user points at it.
    auto hourBox = [&] { return TextBoxOf(table->Kalendar()); };
    // A date as the Date cell's field shows it (its format is set when it is placed over the cell).
    auto dateText = [&](const QDate& date) {
        return QLocale::c().toString(date, table->DateEditor()->DisplayFormat());
    };

    struct Row {
        const char* name;
        int column;
        std::function<void()> act; // the user's steps once the cell has been clicked
        std::string expected; // what the saved project holds afterwards
        int refusals; // the refusals told on the way
        const char* screenshot = nullptr; // of the window after the steps
    };
    // Dates after the Start row's, which the End row takes.
    const QDate start = QDate(1899, 12, 30)
                            .addDays(qint64(Case().ControlParameters().Profiles().Profile(0)->GetDouble(
                                TZeitProfil_LSR::fDate)));
    const QDate before = start.addDays(40), meant = start.addDays(50);
    const std::string hourBefore = "12:45:00";
    const std::string dateBefore = DateValue(before);
    auto paste = [&](const char* text) {
        return [&, text] {
            QApplication::clipboard()->setText(QLatin1String(text));
            QLineEdit* box = hourBox();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(ChooseInContextMenu(box, box->rect().center(), QStringLiteral("Paste")))
                << "no Paste in the menu";
        };
    };
    // The X selection pasted by the middle button, where the pointer is on the Hour cell's time.
    auto middlePaste = [&](const char* text) {
        return [&, text] {
            ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
            QApplication::clipboard()->setText(QLatin1String(text), QClipboard::Selection);
            QLineEdit* box = hourBox();
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box, Qt::MiddleButton, {}, QPoint(box->width() - 6, box->height() / 2));
        };
    };
    const Row rows[] = {
        { "Hour: the pad's 0 9 4 5, a click elsewhere", kHour, [] { TypePadKeys(QStringLiteral("0945")); },
            "09:45:00", 0 },
        { "Hour: the pad's 1 7 3 0 and its Enter", kHour, [] { TypePadKeys(QStringLiteral("1730\n")); },
            "17:30:00", 0 },
        { "Hour: 2400 typed, the wheel turned over it", kHour,
            [&] {
                TypeAtFocus(QStringLiteral("2400"));
                QLineEdit* box = hourBox();
                ASSERT_NE(box, nullptr);
                WheelAt(box, box->rect().center(), 1);
            },
            hourBefore, 1 },
        // A time the entry names is taken first, and the wheel steps the section it ended in.
        { "Hour: 0830 typed, the wheel turned over it", kHour,
            [&] {
                TypeAtFocus(QStringLiteral("0830"));
                QLineEdit* box = hourBox();
                ASSERT_NE(box, nullptr);
                WheelAt(box, box->rect().center(), 1);
            },
            "08:30:01", 0 },
        { "Hour: 8:30 pasted from the menu", kHour, paste("8:30"), "08:30:00", 0 },
        { "Hour: 0830 pasted from the menu", kHour, paste("0830"), "08:30:00", 0 },
        { "Hour: 24:00 pasted from the menu", kHour, paste("24:00"), hourBefore, 1 },
        { "Hour: 14:30 pasted with the middle button", kHour, middlePaste("14:30"), "14:30:00", 0,
            "datetime_middle_paste_hour" },
        { "Hour: 0830 pasted with the middle button", kHour, middlePaste("0830"), "08:30:00", 0 },
        { "Hour: 24:00 pasted with the middle button", kHour, middlePaste("24:00"), hourBefore, 1 },
        { "Hour: 2:30 PM pasted with the middle button", kHour, middlePaste("2:30 PM"), hourBefore, 1 },
        { "Hour: 2:30 PM typed", kHour, [] { TypeAtFocus(QStringLiteral("2:30 PM")); }, hourBefore, 1 },
        { "Date: a refused date, a click into it and a date", kDate,
            [&] {
                TypeAtFocus(QStringLiteral("31 Feb 2023"));
                KeyAtFocus(Qt::Key_Return);
                QTest::qWait(100);
                clickCell(kDate);
                TypeAtFocus(dateText(meant));
                KeyAtFocus(Qt::Key_Return);
            },
            DateValue(meant), 1 },
    };
    bool shot = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool hour = row.column == kHour;
        // The End row's value before: a time or date of its own, typed and taken.
        clickCell(row.column);
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        TypeAtFocus(hour ? QStringLiteral("12:45") : dateText(before));
        KeyAtFocus(Qt::Key_Return);
        leave();
        ASSERT_EQ(EndValue(hour ? Kind::Time : Kind::Date), hour ? hourBefore : dateBefore);
        const qsizetype boxes = m_host.boxes.size();
        clickCell(row.column);
        row.act();
        if (!shot) {
            Screenshot("datetime_number_pad_hour");
            shot = true;
        }
        if (row.screenshot != nullptr)
            Screenshot(row.screenshot);
        leave();
        const std::string saved = hour ? savedHour() : savedDate();
        EXPECT_EQ(saved, row.expected) << MessagesSaid().toStdString();
        EXPECT_EQ(m_host.boxes.size() - boxes, row.refusals) << MessagesSaid().toStdString();
        m_summary.push_back(
            (saved == row.expected && m_host.boxes.size() - boxes == row.refusals ? "  passed: "
                                                                                  : "  FAILED: ")
            + std::string(row.name) + " -> saved " + saved + ", expected " + row.expected);
    }
    PrintSummary("number pad, wheel and menu");

    // The outdoor sine curve's humidity amplitude: 7, the pad's decimal and 5, the pad's Enter (about a mean
    // of 50 %, typed first: the curve must keep within 0 % and 100 %).
    TFormClimate* form = ShowOutdoorUserSine(Window());
    ASSERT_NE(form, nullptr);
    QTableWidget* humidity = form->WTAHumidityTable();
    ClickItemCell(humidity, 0, 1);
    TypePadKeys(QStringLiteral("50\n"));
    QTest::qWait(100);
    ClickItemCell(humidity, 1, 1);
    TypePadKeys(QStringLiteral("7.5\n"));
    QTest::qWait(100);
    SaveScreenshot(Window(), QStringLiteral("datetime_number_pad_sine"));
    ClickItemCell(form->WTATemperatureTable(), 0, 0);
    QTest::qWait(100);
    const QDomElement climate
        = Child(Child(SaveAndRead(), { "Cases" }).firstChildElement(), { "Climate", "ClimateLeft" });
    EXPECT_EQ(Number(Stored(climate, QStringLiteral("WTARHAmpl"))), 7.5) << MessagesSaid().toStdString();
    EXPECT_EQ(humidity->item(1, 1)->text().toStdString(), "7.5") << "the page shows what is saved";
}
