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

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QMainWindow;
class QLineEdit;
class QWidget;

namespace fieldsweep {

// ---- The sweep's own readers ------------------------------------------------------------------------

// A number as a user writes it: an optional sign, digits with at most one "." and an optional exponent.
// The value is built from the digits here (no library reader, no locale).
std::optional<double> ReadNumber(const QString& text);
// A time of day as users write it: hours, minutes and optionally seconds apart by ":", and "AM" or "PM"
// after them for the 12-hour clock. Seconds since midnight.
std::optional<int> ReadTime(const QString& text);
// A date written in a field's format: day and month by number (or the month's English name for "MMM"),
// the year with two or four digits.
QString WriteDate(const QDate& date, const QString& format);
// A date of a field's format read back: the numbers and the month name in the order the format gives.
QDate ReadDate(const QString& text, const QString& format);

// ---- Fields and the ways into them ------------------------------------------------------------------

enum class Kind { Number, Text, Time, Date };

const char* KindName(Kind kind);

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
    // An input only begun ("1E", "-") or ending on its decimal point ("1,"), left with Tab or Enter: every
    // number field and cell gets one such entry besides its ways, the texts and keys taking turns.
    BegunLeft,
};

const std::vector<Way>& AllWays();
const char* WayName(Way way);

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
    // For a field of a dialog that checks its entries at its OK: a click on OK, which must refuse an
    // impossible entry with a word and leave the dialog open for its user to mend the entry.
    std::function<void()> pressOk;
    std::vector<Way> ways; // the ways into it; all of them unless the sweep samples
    // The values the field takes, as it shows them: a number's range (infinite ends where it has none) and
    // whether it takes whole numbers only; a date's first and last day. The sweep's samples lie inside.
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool whole = false;
    int decimals = -1; // the decimals the field shows (a spin field's), -1 where the value tells
    int length = -1; // the characters the field holds (-1: as many as typed); a longer text may be refused
    QDate firstDate, lastDate;
    // Reached through choices of its window, which the sweep sets back after the field (a preset chosen again
    // may put its own value in the field's record).
    bool throughChoices = false;
    // A number above `maximum` is taken as the maximum, as the field's own rule written for its users says
    // (a grid's element count): kept as the maximum, it is no fault; kept as anything else, it is.
    bool clampsAbove = false;
    // An item table cell's row (from 0); -1 elsewhere.
    int row = -1;
    // Run once before the field's entries, as its user would: another field whose value narrows this one's
    // range set so that the samples lie inside it (a sine curve's mean before its amplitude).
    std::function<void()> prepare;
};

// A text the sweep types, and what it names by the sweep's readers: `expected` empty when it names nothing
// the field takes; `valid` when the field must take it (a value of the field's form inside its range): a
// refusal of it is a fault. A text that names a value outside the range, or none, must be refused with a
// word; one of another form than the field shows (the locale's 12-hour clock in a 24-hour field) may be
// taken as what it names or refused with a word.
struct Sample {
    QString text;
    QString expected;
    bool valid = false;
    QString form; // "plain", "comma", "locale", "group separator", ...
};

// What happened to one entry.
struct Finding {
    QString window, name, widgetKind;
    Kind kind = Kind::Text;
    Way way = Way::Keys;
    QString typed;
    QString before, after; // the kept value before and after the entry
    QString expected; // what the typed text names
    QStringList said; // messages told during the entry
    QString fault; // empty when the field did what the text names or refused it with a message
    QString note; // a way the field does not offer by design, and was right not to ("no context menu")
    QString form; // the sample's form
    bool valid = false; // the sample was one the field must take
    QString known; // the written reason of a known fault the finding matched (then no failure)
    bool throughChoices = false; // the field's, see Field
};

// A reason written for what the sweep meets and does not drive, or for a fault known and being mended
// elsewhere: it applies where the window, the field and what was found (the reason a field was not driven,
// or the fault with the typed text) contain the given parts (empty: any). Printed wherever it applies.
struct WrittenReason {
    QString window;
    QString field;
    QString what;
    QString reason;
};

// The kind a field a user types into declares: "number", "whole number", "date", "time", "free text" or
// "file path"; empty for a field of none. The kinds are those of the programs' checked edits (TVELMEdit, the
// bound edit tedit_typ and memo TEditM, TypedSpinBox, TypedDateEdit, ClickTypedTimeEdit, a cell editor of
// CellEditing) and the marks of FieldKind.h that a plain edit of a free text or a file's path carries. The
// line edit inside a spin, date or time field or a combo box has the kind of its field.
QString CheckedKindOf(const QWidget* field);

// A message counter of the test's message host, for the refusals an entry tells.
using SaidSince = std::function<QStringList(qsizetype)>;
using SaidCount = std::function<qsizetype()>;

// A right click on the text that opens its context menu, and a click on the menu's Paste; false when no
// menu came, or one without Paste (a field may keep the system's edit menu away by design).
bool PasteFromContextMenu(QLineEdit* line);

// The sweep: fields are added by the walk, driven one entry at a time, and every entry's outcome kept.
class Sweep {
public:
    Sweep(SaidCount count, SaidSince since)
        : m_count(std::move(count))
        , m_since(std::move(since))
    {
    }

    // One entry into a field the way given; the outcome kept.
    Finding Enter(const Field& field, Way way, int round);
    // Every way of the field, or the ways it was given.
    void Drive(const Field& field);
    // A window or page the sweep walked, named in its output even where it found no field.
    void Walked(const QString& window) { m_windows[window]; }
    // A field the sweep met but cannot drive, named in its output with why; a failure unless a written
    // reason applies to it (Excuse, or the sweep's own list).
    void CannotDrive(const QString& window, const QString& field, const QString& why);
    // A field the sweep drove (named per window in its output).
    void Driven(const QString& window, const QString& field, const QString& kind);
    // A field a user types into that declares no kind (CheckedKindOf): nothing checks what is typed into
    // it, and it is a failure wherever it stands, named with the class of its widget.
    void NoKind(const QString& window, const QString& field, const QString& widgetClass);
    // The field is named as of no kind (NoKind) unless it declares one; true when it does.
    bool CheckKind(const QString& window, const QString& field, const QWidget* widget);
    // A command the sweep does not give, with the written reason why (printed under the window).
    void NotGiven(const QString& window, const QString& command, const QString& reason);
    // The dialog a table's cells are typed into, kept open by the walk while they are; null once they are
    // done. An entry that closes it is a fault, and the fields after it in that dialog are not driven.
    void KeepOpen(QDialog* dialog)
    {
        m_keptOpen = dialog;
        m_keepsOpen = dialog != nullptr;
    }
    // Whether the dialog kept open was closed by an entry.
    bool KeptOpenClosed() const { return m_keepsOpen && (m_keptOpen == nullptr || !m_keptOpen->isVisible()); }
    // A reason written beside the test for fields it does not drive.
    void Excuse(const WrittenReason& reason) { m_excuses.push_back(reason); }
    // A field the walk finds that the sweep leaves alone, with the reason written beside the test (a file's
    // path, which only the name of a file that is there fills): named as not driven, with its reason. Its
    // `what` is a part of "widget kind, kind" ("bound edit, text").
    void Skip(const WrittenReason& reason) { m_skips.push_back(reason); }
    // Prints what the sweep drove, what it could not, and every fault; the faults as one list.
    QStringList Report(std::ostream& out) const;
    const std::vector<Finding>& Findings() const { return m_findings; }
    // What the test knows of a window's field that its widget does not tell (the range its page's own rule
    // checks), given to the field before it is driven. A dialog's field is shaped in the dialog opened anew
    // with the choices made that reach it, as its entries will find it (a limit another field sets).
    void SetShaper(std::function<void(QWidget*, Field&)> shaper) { m_shaper = std::move(shaper); }
    bool Shapes() const { return bool(m_shaper); }
    void Shape(QWidget* widget, Field& field) const
    {
        if (m_shaper)
            m_shaper(widget, field);
    }

    // The walk of a window's fields in parts, one a test: the window's fields taken in their order, the
    // part-th of `parts` runs of about equal length (from 0).
    void SetPart(int part, int parts)
    {
        m_part = part;
        m_parts = parts;
    }
    bool InPart(int index, int count) const { return m_parts <= 1 || index * m_parts / count == m_part; }

    static void Print(const Finding& f);

private:
    Finding Keep(const Finding& f);

    SaidCount m_count;
    SaidSince m_since;
    std::vector<Finding> m_findings;
    struct NotDriven {
        QString field, why, reason;
    };
    struct WindowSeen {
        std::vector<QString> driven; // "name [kind]", in the order met
        std::vector<NotDriven> notDriven;
        std::vector<QString> notGiven; // "command: reason"
        std::vector<QString> noKind; // "field (class)"
    };
    std::map<QString, WindowSeen> m_windows;
    std::vector<WrittenReason> m_excuses;
    std::function<void(QWidget*, Field&)> m_shaper;
    std::vector<WrittenReason> m_skips;
    int m_part = 0;
    int m_parts = 1;
    QPointer<QDialog> m_keptOpen;
    bool m_keepsOpen = false;
    int m_begunRound = 0; // the begun entries made, whose turn picks the next one's text and key
};

// The faults the sweep finds that are known and being mended in the program, each with its reason: one list
// for the three programs, printed where it applies.
const std::vector<WrittenReason>& KnownFaults();
// The reasons written for kinds of fields the sweep does not drive, wherever they stand.
const std::vector<WrittenReason>& CommonExcuses();

// Every field under `root` that a user can type into, driven. Table controls cell by cell; the first field of
// each kind gets every way, the others the main keyboard and one more way in turn. Fields hidden or disabled
// are reached by the choices of the window that show and enable them (a tab, a check box, a radio button); a
// field none reaches is named as not driven. A field bound to no record is read back from the window shown
// anew with `reshow` (which leaves the window and comes back, and gives its root then); without it, from what
// the field shows.
void WalkWindow(Sweep& sweep, const QString& window, QWidget* root, bool enterTakes,
    const std::function<QWidget*()>& reshow = {});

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
    // Where the program keeps what a field took, read there rather than in the dialog opened again: what the
    // command of a dialog writes (a file) where its OK keeps nothing for its next opening, or the record a
    // dialog stores that keeps more digits than the dialog shows when it opens again (a material's in the
    // database). The value the field took, read there by the field's name, as text of its kind; nothing for
    // a field not read there, or where the command wrote nothing since the last read (the dialog was left
    // without its OK): then the value is the one the dialog opened again shows. None: every value read in
    // the dialog opened again.
    std::function<std::optional<QString>(const QString& field)> keptIn;
};

// Closes a dialog as its user takes what it shows: a click on its button captioned OK, or its button box's
// OK.
void ClickOk(QDialog& dialog);

// Whether a number field keeps `named`, the whole number typed (a digit past those it shows included), as
// `kept` (",", as "."): the same number, never one cut or rounded to the digits the field shows.
bool KeptWhole(const QString& kept, const QString& named);
// Whether a kept value is the one named, as text of the field's kind: numbers by value ("," as "."), times
// and dates as written; two empty texts are the same value (a field empty before a refusal stays empty).
bool SameValue(Kind kind, const QString& kept, const QString& named);

// Opens the dialog, runs `body` in it once it shows and is active, then leaves it: with OK where `ok` (a
// dialog that refuses its OK is left with Cancel), else with Cancel. False when it never showed or would not
// close.
bool InDialog(const DialogAccess& access, const std::function<void(QDialog&)>& body, bool ok);

// Every one-line field of a dialog, each entry made in a dialog opened for it and taken with OK, its value
// read back in the dialog opened again. What the walk meets that it does not drive is named.
void WalkDialog(Sweep& sweep, const DialogAccess& access);

// ---- Commands that open windows ------------------------------------------------------------------------

// A command a user gives in a window: an item of its menus (named by the captions that lead to it) or a
// button.
struct Command {
    QString name; // "Edit > Jump To ..."
    QString id; // the action's or button's object name
    std::function<void()> give; // the clicks that give it
    bool enabled = true;
};

// Every item of the window's menu bar, submenus walked, each given with clicks on the menu's title, the
// submenus' items and the item. Hidden items are left out.
std::vector<Command> MenuCommands(QMainWindow& window);
// Every tool button and push button under `root` that is shown, each given with a click (a dialog's OK,
// Cancel, Close and Help are left out: they close or explain the dialog).
std::vector<Command> ButtonCommands(QWidget& root);

// How a window's commands are walked: the dialog a command shows is found with `shown` and walked
// (WalkDialog); a command that opens no dialog with fields has its reason written in `notDialogs` (by the
// command's id or name), printed and not given. The dialogs of `commandDialogs` give a command rather than
// keep values.
struct CommandWalk {
    std::map<QString, QString> notDialogs;
    std::set<QString> commandDialogs;
    std::function<QDialog*()> shown;
};

// Gives every command as the walk says: a dialog that shows is walked; a command that shows none and has no
// written reason is a field the sweep meets and cannot drive, without a reason.
void WalkCommands(
    Sweep& sweep, const QString& window, const std::vector<Command>& commands, const CommandWalk& walk);

// The shown dialog over the program's windows (the modal one first), other than a message box.
QDialog* ShownDialog();

} // namespace fieldsweep
