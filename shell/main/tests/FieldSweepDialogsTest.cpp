// SPDX-License-Identifier: MIT
// The field sweep over VELM's dialogs, found as a user finds them: the items of the menu bar, the buttons of
// the tool bars, the buttons of the pages of the project tree, and in every dialog that opens, its own
// buttons and the items of its lists' context menus, each opening further dialogs in turn. Every dialog that
// shows is swept (FieldSweep.h: each one-line field typed into in the dialog opened for the entry, taken with
// OK and read back in the dialog opened again); every button or menu item that opens no dialog with fields
// has its reason written here, beside the window it stands in. The process's locale is the one its
// environment names: the test is registered once per locale.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "ApplicationShell.h"
#include "CellTyping.h"
#include "Choosing.h"
#include "ClimatePages.h"
#include "Daten_Typ.h"
#include "FieldSweep.h"
#include "MaterialBrowsing.h"
#include "MaterialDataPanel.h"
#include "ProjectTree.h"
#include "ShownProject.h"
#include "SourceDialogs.h"
#include "SqlHelpers.h"
#include "TEditTableBase.h"
#include "TFormClimate.h"
#include "TFormClimateFileSelect.h"
#include "TForm_Bauteile.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_KurzGrafik.h"
#include "TKurzGrafik.h"
#include "TSchicht.h"
#include "TTabela.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using fieldsweep::DialogAccess;
using fieldsweep::Sweep;

// Every refusal and note the program tells is shown as the program shows it, in a message box on the display
// that takes the focus, and answered with a click on OK.
class SweepHost : public BoxHost {
protected:
    bool InBox(const MessageRequest& request) const override
    {
        return BoxHost::InBox(request) || (request.style & MessageStyle::ButtonMask) == MessageStyle::Ok;
    }
};

// ---- Commands in a window: buttons and the items of its lists' context menus ----------------------------

// Whether the widget stands inside a control the field walk drives whole (a spin field, a combo box, a list
// or table, a tab bar's scroll arrows).
bool InsideControl(QWidget* widget, QWidget* root)
{
    for (QWidget* p = widget->parentWidget(); p != nullptr && p != root; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)
            || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p) || dynamic_cast<TTabela*>(p))
            return true;
    return false;
}

// The name a user knows a button by: its caption, else its tool tip, else its object name.
QString ButtonName(QAbstractButton* b)
{
    const QString caption = b->text().remove(QLatin1Char('&')).simplified();
    if (!caption.isEmpty())
        return caption;
    if (!b->toolTip().isEmpty())
        return b->toolTip().simplified();
    return b->objectName().isEmpty() ? QLatin1String(b->metaObject()->className()) : b->objectName();
}

// The buttons of a window that give a command (not its choices: a button that stays pressed is one), shown,
// by name; a name met again gets its number in the window's order. OK, Cancel and Help close or explain the
// window: they are its leaving, not a command.
std::vector<std::pair<QString, QPointer<QAbstractButton>>> Buttons(QWidget& root)
{
    static const QStringList leaving
        = { QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Help") };
    std::vector<std::pair<QString, QPointer<QAbstractButton>>> buttons;
    std::map<QString, int> seen;
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
        if (!(qobject_cast<QToolButton*>(b) || qobject_cast<QPushButton*>(b)) || !b->isVisible()
            || b->isCheckable() || InsideControl(b, &root))
            continue;
        QString name = ButtonName(b);
        if (leaving.contains(name))
            continue;
        if (const int n = ++seen[name]; n > 1)
            name += QStringLiteral(" #%1").arg(n);
        buttons.emplace_back(name, b);
    }
    return buttons;
}

QString ListName(QListWidget* list)
{
    return list->objectName().isEmpty() ? QStringLiteral("list") : list->objectName();
}

// The lists of a window that offer a context menu of their own, shown and holding an entry.
QList<QListWidget*> MenuLists(QWidget& root)
{
    QList<QListWidget*> lists;
    for (QListWidget* list : root.findChildren<QListWidget*>())
        if (list->isVisible() && list->contextMenuPolicy() == Qt::CustomContextMenu && list->count() > 0)
            lists << list;
    return lists;
}

// A right click on the list's current entry (its first where none is current); `act` runs on the context
// menu once it shows (it may give one of its items, which runs that item's dialog); the menu is closed
// after. False when no menu came.
bool WithContextMenu(QListWidget* list, const std::function<void(QMenu&)>& act)
{
    QListWidgetItem* item = list->currentItem() ? list->currentItem() : list->item(0);
    if (item == nullptr)
        return false;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            if (++polls > 300)
                poll.stop();
            return;
        }
        poll.stop();
        seen = true;
        QPointer<QMenu> guard = menu;
        act(*menu);
        if (guard && guard->isVisible())
            guard->close();
    });
    poll.start();
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    QTest::qWait(30);
    if (!seen && poll.isActive()) {
        // A press of the right button that brought no menu: the menu's event as the window system sends it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
    }
    (void)QTest::qWaitFor([&] { return seen || !poll.isActive(); }, 4000);
    poll.stop();
    return seen;
}

QString ItemCaption(const QAction* action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).trimmed();
}

// A command of a window as the walk lists it: its name and whether it is enabled.
struct Listed {
    QString name;
    bool enabled = true;
};

// Every command of the window shown now: its buttons, then the items of its lists' context menus
// ("ListName > Item").
std::vector<Listed> Commands(QWidget& root)
{
    std::vector<Listed> commands;
    for (const auto& [name, button] : Buttons(root))
        commands.push_back({ name, button && button->isEnabled() });
    for (QListWidget* list : MenuLists(root))
        WithContextMenu(list, [&](QMenu& menu) {
            for (QAction* action : menu.actions())
                if (!action->isSeparator() && action->isVisible())
                    commands.push_back({ ListName(list) + QStringLiteral(" > ") + ItemCaption(action),
                        action->isEnabled() });
        });
    return commands;
}

// Gives the command of that name in the window shown now, with a click as a user does; it may run the loop of
// the dialog it opens. False where the window holds no such command.
bool Give(QWidget& root, const QString& command)
{
    for (const auto& [name, button] : Buttons(root))
        if (name == command && button) {
            QTest::mouseClick(button.data(), Qt::LeftButton, {}, button->rect().center());
            return true;
        }
    for (QListWidget* list : MenuLists(root)) {
        const QString prefix = ListName(list) + QStringLiteral(" > ");
        if (!command.startsWith(prefix))
            continue;
        bool given = false;
        WithContextMenu(list, [&](QMenu& menu) {
            for (QAction* action : menu.actions())
                if (!action->isSeparator() && ItemCaption(action) == command.mid(prefix.size())) {
                    given = true;
                    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                    return;
                }
        });
        if (given)
            return true;
    }
    return false;
}

// ---- Dialogs reached through dialogs ------------------------------------------------------------------

// A dialog as the walk knows it: by its class (and its title where its class is the plain dialog's).
QString Identity(const QDialog& dialog)
{
    const QString cls = QLatin1String(dialog.metaObject()->className());
    return cls == QLatin1String("QDialog") ? cls + QStringLiteral("|") + dialog.windowTitle() : cls;
}

// The dialog shown over the program's windows (the modal one first), other than a message box and other than
// the dialogs it was reached through; of the identity given where one is.
QDialog* ShownBeyond(const QStringList& ancestry, const QString& identity)
{
    const auto fits = [&](QWidget* w) -> QDialog* {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog == nullptr || !dialog->isVisible() || qobject_cast<QMessageBox*>(dialog))
            return nullptr;
        const QString id = Identity(*dialog);
        if (ancestry.contains(id) || (!identity.isEmpty() && id != identity))
            return nullptr;
        return dialog;
    };
    if (QDialog* modal = fits(QApplication::activeModalWidget()))
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QDialog* dialog = fits(w))
            return dialog;
    return nullptr;
}

// Leaves a dialog keeping what it took: its OK, else its Close, else as the window manager's close box
// does.
void Leave(QDialog& dialog)
{
    for (const char* caption : { "OK", "Close" })
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible() && button->isEnabled()
                && button->text().remove(u'&').trimmed() == QLatin1String(caption)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
    dialog.reject();
}

// A window the walk reaches: how it is opened, found and left, and the dialogs it was reached through.
struct Reach {
    DialogAccess access;
    QStringList ancestry; // the identities of the dialogs opened on the way to it
};

// A state a command needs in its window, set up as a user sets it up before giving it (a row chosen), under
// the name of the command it precedes; several make the command reached several times.
struct Before {
    QString window; // a part of the window's name
    QString command;
    QString label; // added to the command's name
    std::function<void(QWidget&)> step;
};

// What opens no dialog with fields, and why: a part of the window's name, the command's name (or its start,
// ending in "*"), the reason.
struct NoDialog {
    QString window;
    QString command;
    QString reason;
};

// Where the program keeps the values a dialog's fields took, read there by the field's name (see
// DialogAccess::keptIn): for the dialog whose name ends in `window`.
struct KeptIn {
    QString window;
    std::function<std::optional<QString>(const QString& field)> read;
};

struct DialogWalk {
    std::vector<NoDialog> noDialogs;
    std::vector<Before> before;
    std::vector<KeptIn> keptIn;
};

const NoDialog* ReasonFor(const DialogWalk& walk, const QString& window, QString command)
{
    // A name met again in its window ("... #2") has the reason of its name.
    static const QRegularExpression again(QStringLiteral(" #\\d+$"));
    command.remove(again);
    // The window the command stands in, by its own name (the last of the steps that reach it).
    const QString own = window.section(QStringLiteral(" > "), -1);
    for (const NoDialog& r : walk.noDialogs) {
        // A reason for a window by its steps ("Constructions > Edit catalog") is matched on the whole name.
        if (!(r.window.contains(QStringLiteral(" > ")) ? window.contains(r.window) : own.contains(r.window)))
            continue;
        if (r.command == command
            || (r.command.endsWith(QLatin1Char('*')) && command.startsWith(r.command.chopped(1))))
            return &r;
    }
    return nullptr;
}

// The check boxes of a window a user ticks to enable its commands, in the window's order.
QList<QCheckBox*> Ticks(QWidget& root)
{
    QList<QCheckBox*> boxes;
    for (QCheckBox* box : root.findChildren<QCheckBox*>())
        if (!InsideControl(box, &root))
            boxes << box;
    return boxes;
}

QAbstractButton* ButtonNamed(QWidget& root, const QString& command)
{
    for (const auto& [name, button] : Buttons(root))
        if (name == command)
            return button.data();
    return nullptr;
}

// A check box whose tick enables the command that is disabled now: each one shown and enabled ticked the
// other way in turn and set back. The step that ticks it, and its caption; none where no tick enables it.
std::pair<std::function<void(QWidget&)>, QString> EnablingTick(QWidget& root, const QString& command)
{
    const QList<QCheckBox*> boxes = Ticks(root);
    for (int i = 0; i < boxes.size(); ++i) {
        QCheckBox* box = boxes[i];
        if (!box->isVisible() || !box->isEnabled())
            continue;
        const bool was = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::qWait(20);
        QAbstractButton* button = ButtonNamed(root, command);
        const bool enables = button != nullptr && button->isEnabled();
        if (box->isChecked() != was)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::qWait(20);
        if (!enables)
            continue;
        const bool to = !was;
        return { [i, to](QWidget& r) {
                    const QList<QCheckBox*> now = Ticks(r);
                    if (i < now.size() && now[i]->isChecked() != to)
                        QTest::mouseClick(now[i], Qt::LeftButton, {}, QPoint(8, now[i]->height() / 2));
                    QTest::qWait(20);
                },
            box->text().remove(QLatin1Char('&')).trimmed()
                + (to ? QStringLiteral(" ticked") : QStringLiteral(" unticked")) };
    }
    return {};
}

// The dialog a command of `parent` opens: the parent opened as its user opens it, the state the command needs
// set up, the command given; once the dialog it opened is gone, the parent left keeping what it took.
Reach Through(const Reach& parent, const QString& command, const std::function<void(QWidget&)>& step)
{
    Reach child;
    child.access.name = parent.access.name + QStringLiteral(" > ") + command;
    child.ancestry = parent.ancestry;
    const DialogAccess up = parent.access;
    const QStringList ancestry = child.ancestry;
    child.access.open = [up, command, step, ancestry] {
        bool done = false;
        QTimer driver;
        driver.setInterval(10);
        int polls = 0;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QPointer<QDialog> dialog = up.shown();
            if (dialog == nullptr || !dialog->isVisible()) {
                if (++polls > 600)
                    driver.stop();
                return;
            }
            driver.stop();
            if (!QTest::qWaitForWindowActive(dialog.data()) && dialog)
                dialog->activateWindow();
            QTest::qWait(30);
            if (dialog && step)
                step(*dialog);
            if (dialog)
                Give(*dialog, command);
            // A dialog of its own loop has closed here; one without waits for its user.
            (void)QTest::qWaitFor([&] { return ShownBeyond(ancestry, {}) == nullptr; }, 120000);
            if (dialog && dialog->isVisible()) {
                up.accept(*dialog);
                (void)QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 2000);
            }
            if (dialog && dialog->isVisible())
                dialog->reject();
            done = true;
        });
        driver.start();
        up.open();
        (void)QTest::qWaitFor([&] { return done || !driver.isActive(); }, 10000);
        driver.stop();
    };
    child.access.shown = [ancestry] { return ShownBeyond(ancestry, {}); };
    child.access.accept = Leave;
    return child;
}

// Walks a window the walk reached: its identity learnt, its fields swept, and each of its commands given in
// turn (with the states they need), the dialog each opens walked in its turn; a command that opens no dialog
// has its reason written in `walk`, or is a fault of the walk.
void WalkReach(Sweep& sweep, Reach reach, const DialogWalk& walk, int depth)
{
    QString identity;
    std::vector<Listed> commands;
    std::map<QString, std::pair<std::function<void(QWidget&)>, QString>> ticks;
    const bool shown = fieldsweep::InDialog(
        reach.access,
        [&](QDialog& dialog) {
            identity = Identity(dialog);
            commands = Commands(dialog);
            for (const Listed& c : commands)
                if (!c.enabled && !ReasonFor(walk, reach.access.name, c.name))
                    if (auto tick = EnablingTick(dialog, c.name); tick.first)
                        ticks[c.name] = tick;
        },
        false);
    if (!shown) {
        sweep.Walked(reach.access.name);
        sweep.CannotDrive(
            reach.access.name, QStringLiteral("the whole window"), QStringLiteral("no dialog showed"));
        return;
    }
    // The dialogs of the toolkit (files, printers, colours) are the system's, not the program's: their fields
    // are not the program's to read.
    static const std::map<QString, QString> system = {
        { QStringLiteral("QFileDialog"),
            QStringLiteral("the system's file dialog, not one of the program's") },
        { QStringLiteral("QPrintDialog"),
            QStringLiteral("the system's print dialog, not one of the program's") },
        { QStringLiteral("QPageSetupDialog"),
            QStringLiteral("the system's page set-up dialog, not one of the program's") },
        { QStringLiteral("QColorDialog"),
            QStringLiteral("the system's colour dialog, not one of the program's") },
        { QStringLiteral("QFontDialog"),
            QStringLiteral("the system's font dialog, not one of the program's") },
    };
    if (const auto it = system.find(identity); it != system.end()) {
        sweep.NotGiven(reach.access.name, QStringLiteral("its fields"), it->second);
        return;
    }
    const QStringList ancestry = reach.ancestry;
    reach.access.shown = [ancestry, identity] { return ShownBeyond(ancestry, identity); };
    for (const KeptIn& k : walk.keptIn)
        if (reach.access.name.endsWith(k.window))
            reach.access.keptIn = k.read;
    fieldsweep::WalkDialog(sweep, reach.access);
    sweep.Walked(reach.access.name);
    Reach here = reach;
    here.ancestry << identity;
    for (const Listed& command : commands) {
        if (const NoDialog* reason = ReasonFor(walk, reach.access.name, command.name)) {
            sweep.NotGiven(reach.access.name, command.name, reason->reason);
            continue;
        }
        std::vector<const Before*> states;
        for (const Before& b : walk.before)
            if (reach.access.name.section(QStringLiteral(" > "), -1).contains(b.window)
                && b.command == command.name)
                states.push_back(&b);
        std::vector<Before> ticked;
        if (const auto t = ticks.find(command.name); t != ticks.end())
            ticked.push_back({ {}, command.name, t->second.second, t->second.first });
        for (const Before& b : ticked)
            states.push_back(&b);
        if (!command.enabled && states.empty()) {
            sweep.CannotDrive(reach.access.name, command.name, QStringLiteral("a command disabled here"));
            continue;
        }
        if (depth >= 3) {
            sweep.CannotDrive(reach.access.name, command.name, QStringLiteral("a dialog four deep"));
            continue;
        }
        if (states.empty())
            WalkReach(sweep, Through(here, command.name, {}), walk, depth + 1);
        for (const Before* b : states) {
            Reach child = Through(here, command.name, b->step);
            child.access.name += QStringLiteral(" (") + b->label + QStringLiteral(")");
            WalkReach(sweep, child, walk, depth + 1);
        }
    }
}

// The name of the material of the user's the databases' case makes.
const QString kOwnMaterial = QStringLiteral("Sweep's own material");
const QString kOwnConstruction = QStringLiteral("Sweep's own construction");

// The entry of a window's list or grid whose text starts with `start` chosen with a click, as its user
// chooses an entry of their own before "Change" (the stock entries are locked).
void ChooseEntry(QWidget& root, const QStringList& starts)
{
    const auto fits = [&](const QString& text) {
        return std::any_of(
            starts.begin(), starts.end(), [&](const QString& start) { return text.startsWith(start); });
    };
    for (QListWidget* list : root.findChildren<QListWidget*>())
        if (list->isVisible())
            for (int i = 0; i < list->count(); ++i)
                if (fits(list->item(i)->text())) {
                    list->scrollToItem(list->item(i));
                    Click(list->viewport(), list->visualItemRect(list->item(i)).center());
                    QTest::qWait(30);
                    return;
                }
    for (QTableView* view : root.findChildren<QTableView*>()) {
        if (!view->isVisible() || qobject_cast<QTableWidget*>(view))
            continue;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                if (view->isColumnHidden(column) || !fits(model->index(row, column).data().toString()))
                    continue;
                ClickBrowserRow(view, row);
                QTest::qWait(30);
                return;
            }
    }
    ADD_FAILURE() << "no entry " << starts.join(QStringLiteral(" or ")).toStdString() << " to choose";
}

// A source of the list chosen with a click on its row (from 0).
void ChooseSource(QWidget& root, int row)
{
    auto* list = dynamic_cast<TForm_SourceList*>(&root);
    auto* table = root.findChild<TEditTableBase*>(QStringLiteral("etbSources"));
    if (list == nullptr || table == nullptr)
        return;
    // The click goes to the middle of the row as the table draws it, and the choice is waited for; a list
    // just shown may take its first click before the window manager has made it active (it comes again).
    (void)QTest::qWaitForWindowActive(list);
    (void)QTest::qWaitFor([&] { return table->RowCount() > row; }, 2000);
    for (int attempt = 0; attempt < 3 && list->CurrentSourceIndex() != row; ++attempt) {
        const int visible = row - table->TopRow();
        const TAuxiliaryData& g = table->Geometry();
        if (visible < 0 || size_t(visible) >= g.rowPos.size() || table->VisibleDataRows() <= visible)
            break;
        const TPos& at = g.rowPos[size_t(visible)];
        Click(table, QPoint(table->width() / 2, (at.start + at.end) / 2));
        if (!QTest::qWaitFor([&] { return list->CurrentSourceIndex() == row; }, 1000)) {
            list->activateWindow();
            (void)QTest::qWaitForWindowActive(list, 2000);
        }
    }
    EXPECT_EQ(list->CurrentSourceIndex(), row)
        << "no click chose source " << row << " (" << table->RowCount() << " sources, "
        << table->VisibleDataRows() << " shown from " << table->TopRow() << ", table " << table->width()
        << "x" << table->height() << ")";
}

// The entry of the user's own in a database browser (named "Sweep..." by the case or by the sweep since)
// chosen with a click, looked for as its user looks: the list shows one data source at a time, so each is
// chosen from its list in turn until the entry shows.
template <class Browser> void ChooseOwnRow(Browser& browser, QComboBox* sources, QTableView* grid)
{
    const auto rowOfOwn = [&browser] {
        for (int r = 0; r < browser.State().RowCount(); ++r)
            if (browser.State()
                    .Value(r, QStringLiteral("Name"))
                    .toString()
                    .startsWith(QStringLiteral("Sweep")))
                return r;
        return -1;
    };
    for (int source = 0; rowOfOwn() < 0 && source < sources->count(); ++source)
        if (sources->currentIndex() != source)
            ChooseInCombo(sources, sources->itemText(source));
    const int row = rowOfOwn();
    ASSERT_GE(row, 0) << "the user's entry is in the list of no data source";
    ClickBrowserRow(grid, row);
    QTest::qWait(30);
}

// The states the commands of the dialogs need: an entry chosen before its "Change" or "Edit ...".
std::vector<Before> CommonBefore()
{
    std::vector<Before> before;
    before.push_back({ QStringLiteral("Materials"), QStringLiteral("Change"),
        QStringLiteral("the user's material chosen"), [](QWidget& root) {
            auto* browser = dynamic_cast<TForm_Datenbank_Help_Materialien*>(&root);
            ASSERT_NE(browser, nullptr);
            ChooseOwnRow(*browser, browser->ComboBox_QuelleM(), browser->DBGrid_M());
        } });
    before.push_back({ QStringLiteral("Constructions"), QStringLiteral("Change"),
        QStringLiteral("the user's construction chosen"), [](QWidget& root) {
            auto* browser = dynamic_cast<TForm_Datenbank_Help_Bauteile*>(&root);
            ASSERT_NE(browser, nullptr);
            ChooseOwnRow(*browser, browser->ComboBox_QuelleK(), browser->DBGrid_K());
        } });
    before.push_back({ QStringLiteral("Edit catalog"), QStringLiteral("Change"),
        QStringLiteral("a catalogue of the user's chosen"), [](QWidget& root) {
            ChooseEntry(root, { QStringLiteral("User"), QStringLiteral("Sweep") });
        } });
    const char* kinds[]
        = { "the heat source chosen", "the moisture source chosen", "the air change source chosen" };
    for (int row = 0; row < 3; ++row)
        before.push_back({ QStringLiteral("Sources, Sinks"), QStringLiteral("Edit ..."),
            QLatin1String(kinds[row]), [row](QWidget& root) { ChooseSource(root, row); } });
    return before;
}

// The details of an indoor model that reads no climate file of its own.
NoDialog ClimateDetails()
{
    return { QStringLiteral("Indoor"), QStringLiteral("Details..."),
        QStringLiteral(
            "an indoor model computed from the outdoor climate reads no file of its own: the click opens "
            "nothing (the outdoor file's details are walked with the outdoor page)") };
}

// The reasons for the commands that open no dialog with fields, wherever they stand.
std::vector<NoDialog> CommonNoDialogs()
{
    const QString noFields = QStringLiteral("opens no dialog with fields: ");
    const QString assembly = QStringLiteral("Assembly");
    const QString material = QStringLiteral("Material Data");
    const QString editor = QStringLiteral("Change");
    const QString locked = QStringLiteral("disabled for the layer's stock material, which is locked");
    std::vector<NoDialog> reasons = {
        { {}, QStringLiteral("Abort"), QStringLiteral("leaves the dialog, its entries dropped") },
        { {}, QStringLiteral("Close"), QStringLiteral("leaves the window") },
        { {}, QStringLiteral("Calendar"),
            noFields
                + QStringLiteral(
                    "the date field's calendar, a day picked with a click; the field's typing is "
                    "swept with the page") },
        { QStringLiteral("Orientation"), QStringLiteral("QToolButton"),
            noFields + QStringLiteral("steps the inclination up or down") },
        { QStringLiteral("Project"), QStringLiteral("Add Picture..."),
            noFields + QStringLiteral("the system's file dialog picks a picture") },
        { QStringLiteral("Project"), QStringLiteral("<"),
            QStringLiteral("shows the picture before; enabled with two") },
        { QStringLiteral("Project"), QStringLiteral(">"),
            QStringLiteral("shows the next picture; enabled with two") },
        { QStringLiteral("Project"), QStringLiteral("Delete Picture"),
            QStringLiteral("removes the picture shown; enabled with one") },
        { QStringLiteral("Project"), QStringLiteral("Export..."),
            QStringLiteral("writes the picture shown to a file; enabled with one") },
        { assembly, QStringLiteral("New Layer"), noFields + QStringLiteral("adds a layer to the assembly") },
        { assembly, QStringLiteral("Duplicate"),
            noFields + QStringLiteral("splits the chosen layer in two") },
        { assembly, QStringLiteral("Delete"), noFields + QStringLiteral("removes the chosen layer") },
        { assembly, QStringLiteral("New"), noFields + QStringLiteral("adds a monitor position") },
        { assembly, QStringLiteral("Copy Auto. Grid Def. for Manual Editing"),
            noFields + QStringLiteral("copies the automatic grid into the manual grid's table") },
        { QStringLiteral("Example Cases"), QStringLiteral("Assign"),
            noFields + QStringLiteral("puts the chosen example's assembly into the component") },
        { QStringLiteral("Material Database"), QStringLiteral("Assign"),
            noFields + QStringLiteral("puts the chosen material into the layer or the construction") },
        { material, QStringLiteral("from File..."), locked },
        { material, QStringLiteral("Color"), locked },
        { material, QStringLiteral("Paste into Material Database"), locked },
        { material, QStringLiteral("Import..."), locked },
        { {}, QStringLiteral("New Heat Source ..."),
            QStringLiteral(
                "makes a new source; its dialog is walked through \"Edit ...\" with a heat source chosen") },
        { {}, QStringLiteral("New Moisture Source ..."),
            QStringLiteral(
                "makes a new source; its dialog is walked through \"Edit ...\" with a moisture source "
                "chosen") },
        { {}, QStringLiteral("New Air Change Source ..."),
            QStringLiteral("makes a new source; its dialog is walked through \"Edit ...\" with an air change "
                           "source chosen") },
        { QStringLiteral("Sources, Sinks"), QStringLiteral("Delete"),
            noFields + QStringLiteral("removes the chosen source") },
        // The functions' points of a material's data, in its table.
        { QStringLiteral("Material"), QStringLiteral("New"),
            noFields + QStringLiteral("adds a row to the table") },
        { QStringLiteral("Material"), QStringLiteral("Insert"),
            noFields + QStringLiteral("inserts a row into the table") },
        { QStringLiteral("Material"), QStringLiteral("Copy"),
            noFields + QStringLiteral("copies the table's chosen row") },
        { QStringLiteral("Material"), QStringLiteral("Delete"),
            noFields + QStringLiteral("removes the table's chosen row") },
        // The database windows and their catalogues.
        { editor, QStringLiteral("New"), noFields + QStringLiteral("adds a row to the table") },
        { editor, QStringLiteral("Delete"), noFields + QStringLiteral("removes the table's chosen row") },
        { editor, QStringLiteral("Insert"),
            noFields + QStringLiteral("inserts a row into the table; enabled with one of its rows chosen") },
        { editor, QStringLiteral("Copy"), noFields + QStringLiteral("copies the table's chosen row") },
    };
    for (const char* window : { "Materials", "Constructions", "Edit catalog" }) {
        reasons.push_back({ QLatin1String(window), QStringLiteral("New"),
            QStringLiteral(
                "makes a new entry; its editor is the one \"Change\" opens, walked there with an entry "
                "chosen") });
        reasons.push_back({ QLatin1String(window), QStringLiteral("Delete"),
            noFields + QStringLiteral("removes the chosen entry") });
    }
    return reasons;
}

// A point of a material's function lies between its neighbours in the function's table: the first value
// rises from row to row in every function, the second in the moisture storage function and the enthalpy. The
// panel refuses a value out of that order with a word naming the row; the sweep's samples for the cell lie
// between the neighbours (the cell's row and column are the table's current ones, where its finding click
// left them).
void ShapeFunctionPoint(QWidget* widget, fieldsweep::Field& field)
{
    MaterialDataPanel* panel = nullptr;
    for (QWidget* p = widget; p != nullptr && panel == nullptr; p = p->parentWidget())
        panel = qobject_cast<MaterialDataPanel*>(p);
    if (panel == nullptr || widget != panel->Tabela4())
        return;
    const QTableWidget& table = *panel->Tabela4();
    const int row = table.currentRow();
    const int column = table.currentColumn();
    if (row != field.row
        || !(column == 1
            || (column == 2 && (panel->SelectedFunction() == 1 || panel->SelectedFunction() == 7))))
        return;
    const auto at = [&](int r) -> std::optional<double> {
        const QTableWidgetItem* item = r >= 0 && r < table.rowCount() ? table.item(r, column) : nullptr;
        return item
            ? fieldsweep::ReadNumber(item->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')))
            : std::nullopt;
    };
    // Clear of the neighbours by more than the sweep's slack in reading a kept number, so that a sample
    // equal to a neighbour counts as outside, as the panel refuses it.
    const auto clear = [](double v) { return 1e-6 * std::max(1.0, std::fabs(v)); };
    if (const std::optional<double> before = at(row - 1))
        field.minimum = std::max(field.minimum, *before + clear(*before));
    if (const std::optional<double> after = at(row + 1))
        field.maximum = std::min(field.maximum, *after - clear(*after));
}

class FieldSweepDialogsTest : public ShownProjectTest<SweepHost> {
protected:
    Sweep NewSweep()
    {
        Sweep sweep([this] { return m_host.texts.size(); },
            [this](qsizetype since) { return m_host.texts.mid(since); });
        for (const fieldsweep::WrittenReason& r : DialogExcuses())
            sweep.Excuse(r);
        sweep.SetShaper(ShapeFunctionPoint);
        // The file field by its label, or by its class where the label is not shown.
        for (const char* name : { "File", "tedit_typ" })
            sweep.Skip({ QStringLiteral("Sources, Sinks"), QLatin1String(name),
                QStringLiteral("bound edit, text"),
                QStringLiteral(
                    "the name of the course's file, chosen with the system's file dialog (\"...\"); without "
                    "a file OK refuses with a word") });
        for (const char* name : { "Climate File", "edtFileName" })
            sweep.Skip({ QStringLiteral("Browse..."), QLatin1String(name), {},
                QStringLiteral(
                    "the path of a climate file of the user's: only the name of a file that is there is "
                    "taken (any other is refused with a word, as the sweep saw); the file's choice by the "
                    "map and the lists is the dialog's other way") });
        return sweep;
    }

    // What the walk of the dialogs meets and does not drive, and why.
    static std::vector<fieldsweep::WrittenReason> DialogExcuses()
    {
        return {
            { {}, QStringLiteral("Tabela3"), QStringLiteral("an item table without cells"),
                QStringLiteral(
                    "the parameters of the functions generated from an approximation, listed once a "
                    "function's \"Generate\" is ticked; the material's functions are entered point by "
                    "point, and their points are swept in the function's table") },
            { QStringLiteral("Material Data"), {}, QStringLiteral("an item table whose cells take no entry"),
                QStringLiteral(
                    "the basic values and the functions' points of the layer's stock material, which is "
                    "locked: shown, not typed; the same tables of the user's own material are swept in its "
                    "editor (DatabaseWindows)") },
            // Each kind of source shows the fields of its own courses: the others' stand hidden in its
            // dialog, and are swept in the dialogs of their kinds.
            { QStringLiteral("(the heat source chosen)"), QStringLiteral("tedit_typ"),
                QStringLiteral("hidden"),
                QStringLiteral(
                    "a moisture source's clipping, infiltration and extra moisture load and an air change "
                    "source's constant rate: a heat source's dialog never shows them; they are swept in the "
                    "dialogs of those sources") },
            { QStringLiteral("(the moisture source chosen)"), QStringLiteral("tedit_typ"),
                QStringLiteral("hidden"),
                QStringLiteral("an air change source's constant rate: a moisture source's dialog never shows "
                               "it; it is swept in the air change source's dialog") },
            { QStringLiteral("(the air change source chosen)"), QStringLiteral("tedit_typ"),
                QStringLiteral("hidden"),
                QStringLiteral(
                    "the depths of a spread area (an air change source takes the whole layer), a heat or "
                    "moisture source's fraction and a moisture source's clipping and courses: an air change "
                    "source's dialog never shows them; the others are swept in the dialogs of those "
                    "sources") },
            { QStringLiteral("Browse..."), QStringLiteral("wed"), QStringLiteral("hidden"),
                QStringLiteral(
                    "a site's values are typed only for a user's climate file whose kind names no site (WET, "
                    "DAT, TRY); the program's own climate files name theirs. Swept with a WET file in "
                    "ClimateFileWithoutItsSite") },
            { QStringLiteral("Details..."), QStringLiteral("wedConstRH"), QStringLiteral("hidden"),
                QStringLiteral("asked only of a WET climate file whose temperature choice takes a constant "
                               "humidity; swept with a WET file in ClimateFileWithoutItsSite") },
        };
    }

    void Finish(Sweep& sweep)
    {
        const QStringList faults = sweep.Report(std::cout);
        for (const QString& fault : faults)
            ADD_FAILURE() << fault.toStdString();
    }

    // The commands of a page shown by `show` (which gives the page's root): each button given as a user gives
    // it, on the page shown anew by the same steps, and the dialog it opens walked.
    void WalkPage(
        Sweep& sweep, const QString& page, const std::function<QWidget*()>& show, const DialogWalk& walk)
    {
        QWidget* root = show();
        sweep.Walked(page);
        if (root == nullptr) {
            sweep.CannotDrive(
                page, QStringLiteral("the whole page"), QStringLiteral("the page did not show"));
            return;
        }
        std::vector<Listed> commands;
        for (const auto& [name, button] : Buttons(*root))
            commands.push_back({ name, button && button->isEnabled() });
        for (const Listed& command : commands) {
            if (const NoDialog* reason = ReasonFor(walk, page, command.name)) {
                sweep.NotGiven(page, command.name, reason->reason);
                continue;
            }
            std::function<void(QWidget&)> step;
            QString label;
            if (!command.enabled) {
                if (QWidget* r = show())
                    std::tie(step, label) = EnablingTick(*r, command.name);
                if (!step) {
                    sweep.CannotDrive(page, command.name, QStringLiteral("a command disabled here"));
                    continue;
                }
            }
            Reach reach;
            reach.access.name = page + QStringLiteral(" > ") + command.name
                + (label.isEmpty() ? QString() : QStringLiteral(" (") + label + QStringLiteral(")"));
            reach.access.open = [show, name = command.name, step] {
                if (QWidget* r = show()) {
                    if (step)
                        step(*r);
                    Give(*r, name);
                }
            };
            reach.access.shown = [] { return ShownBeyond({}, {}); };
            reach.access.accept = Leave;
            WalkReach(sweep, reach, walk, 1);
        }
    }

    // Every node of the tree, by its place in the tree's order, its page's commands walked.
    void WalkTreePages(Sweep& sweep, const DialogWalk& walk)
    {
        QTreeWidget* tree = Window().TreeView_Project();
        for (int place = 0;; ++place) {
            QTreeWidgetItemIterator it(tree);
            for (int i = 0; i < place && *it; ++i)
                ++it;
            if (*it == nullptr)
                break;
            const QString path = NodePath(*it);
            const TreeNodeHandle node = ProjectTree::HandleOf(*it);
            if (!ClickTreeNode(node)) {
                sweep.NotGiven(path, QStringLiteral("the node"),
                    QStringLiteral("a group of pages: a click shows no page of its own"));
                continue;
            }
            WalkPage(
                sweep, path,
                [this, node]() -> QWidget* { return ClickTreeNode(node) ? Window().Panel_E() : nullptr; },
                walk);
        }
    }

    // A heat source, a moisture source and an air change source added to the brick layer as a user adds
    // them: "Sources, Sinks", each "New ... Source ..." with its depth in the layer typed (the air change
    // source "Constant", its rate typed) and taken with OK, the list's OK.
    void AddSources()
    {
        TForm_Bauteile* editor = ShowAssemblyLayer(1);
        ASSERT_NE(editor, nullptr);
        DriveModal<TForm_SourceList>([&] { Click(editor->btnSources); },
            [&](TForm_SourceList& list) {
                for (int kind = 0; kind < 3; ++kind)
                    DriveModal<TForm_Source>([&] { Click(list.NewButton(kind)); },
                        [&](TForm_Source& source) {
                            if (kind == 2) {
                                QRadioButton* constant = source.TransientGroup()->Button(0);
                                ASSERT_NE(constant, nullptr);
                                QTest::mouseClick(
                                    constant, Qt::LeftButton, {}, QPoint(8, constant->height() / 2));
                                ASSERT_TRUE(QTest::qWaitFor(
                                    [&] { return source.Pages()->currentIndex() == 2; }, 2000))
                                    << "\"Constant\" shows no rate";
                            }
                            // Every shown field a new source leaves empty gets a small value: its depth (a
                            // moisture source's start and end depths apart, the end deeper), its fraction.
                            int filled = 0;
                            for (tedit_typ* depth : source.findChildren<tedit_typ*>()) {
                                if (!depth->isVisible() || !depth->isEnabled() || !depth->text().isEmpty())
                                    continue;
                                Click(depth);
                                if (QWidget* focus = FocusOnceSet(depth)) {
                                    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
                                    QTest::keyClicks(focus,
                                        filled++ == 0 ? QStringLiteral("0.02") : QStringLiteral("0.1"));
                                    QTest::keyClick(focus, Qt::Key_Tab);
                                }
                            }
                            Click(source.OkButton());
                        });
                for (QPushButton* button : list.findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("OK")) {
                        Click(button);
                        break;
                    }
            });
        ASSERT_EQ(FirstCase().Component().Layers.At(1)->Sources.Count(), 3) << MessagesSaid().toStdString();
    }

    // The quick graph of a layer's water content shown with a click on its node in the tree; null when no
    // node shows one.
    TForm_KurzGrafik* ShowLayerQuickGraph()
    {
        QTreeWidget* tree = Window().TreeView_Project();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (!IsQuickGraphImage(ProjectTree::ItemImage(*it)) || !ClickTreeNode(ProjectTree::HandleOf(*it)))
                continue;
            TForm_KurzGrafik* panel = Window().QuickGraphPanel();
            if (panel != nullptr && panel->isVisible() && panel->Graph() != nullptr
                && panel->Graph()->Kind() == kQuickLayerWaterContent)
                return panel;
        }
        return nullptr;
    }

    // The "Marker..." box of a layer's quick graph, opened as its user opens it: the graph's node clicked, a
    // right click on the chart, the item of its context menu clicked.
    Reach MarkerBox()
    {
        Reach reach;
        reach.access.name = QStringLiteral("Quick graph of a layer > Marker...");
        reach.access.open = [this] {
            TForm_KurzGrafik* panel = ShowLayerQuickGraph();
            if (panel == nullptr)
                return;
            QWidget* viewport = panel->ChartView()->viewport();
            QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->rect().center());
            QMenu* menu = panel->Popup();
            if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 5000))
                return;
            for (QAction* action : menu->actions())
                if (action->isVisible() && ItemCaption(action) == QLatin1String("Marker...")) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            menu->close();
        };
        reach.access.shown = [] { return ShownBeyond({}, {}); };
        reach.access.accept = Leave;
        return reach;
    }

    // Run > Run Calculation clicked as a user does, the run left to its end, and the status window it leaves
    // read and closed with Escape.
    void RunExample()
    {
        bool closed = false;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("TForm_RechenVerlauf")) {
                    watch.stop();
                    if (!QTest::qWaitForWindowActive(w))
                        w->activateWindow();
                    QTest::keyClick(w, Qt::Key_Escape);
                    closed = true;
                    return;
                }
        });
        watch.start();
        ClickMenuItem(Window(), Window().CommandAction(QStringLiteral("Rechnen2")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 300000)) << "the run left no status window";
        watch.stop();
        QTest::qWait(200);
    }

    // The items of the menu bar and the buttons of the main window's tool bars, each dialog they open walked;
    // a tool bar's button that gives a menu's item is walked there.
    void WalkMenus(Sweep& sweep, const DialogWalk& walk, const std::function<bool(const QString&)>& chosen)
    {
        const QString window = QStringLiteral("VELM");
        sweep.Walked(window);
        QStringList menuIds;
        QStringList notGivenMenus; // the items of a submenu not given go with it
        for (const fieldsweep::Command& command : fieldsweep::MenuCommands(Window())) {
            menuIds << command.id;
            if (std::any_of(notGivenMenus.begin(), notGivenMenus.end(), [&](const QString& menu) {
                    return command.name.startsWith(menu + QStringLiteral(" > "));
                }))
                continue;
            if (!chosen(command.id))
                continue;
            if (const NoDialog* reason = ReasonFor(walk, window, command.id)) {
                sweep.NotGiven(window, command.name, reason->reason);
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
            Reach reach;
            reach.access.name = window + QStringLiteral(" > ") + command.name;
            reach.access.open = command.give;
            reach.access.shown = [] { return ShownBeyond({}, {}); };
            reach.access.accept = Leave;
            WalkReach(sweep, reach, walk, 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (QToolBar* bar : Window().findChildren<QToolBar*>()) {
            if (!bar->isVisible())
                continue;
            for (QAction* action : bar->actions()) {
                if (action->isSeparator() || !action->isVisible() || !chosen(action->objectName()))
                    continue;
                const QString name = bar->objectName() + QStringLiteral(" > ")
                    + (action->text().isEmpty() ? action->objectName() : ItemCaption(action));
                if (menuIds.contains(action->objectName()) && !action->objectName().isEmpty()) {
                    sweep.NotGiven(window, name,
                        QStringLiteral("gives the menu item ") + action->objectName()
                            + QStringLiteral(", walked there"));
                    continue;
                }
                if (const NoDialog* reason = ReasonFor(walk, window, action->objectName())) {
                    sweep.NotGiven(window, name, reason->reason);
                    continue;
                }
                Reach reach;
                reach.access.name = window + QStringLiteral(" > ") + name;
                QPointer<QToolBar> b = bar;
                QPointer<QAction> a = action;
                reach.access.open = [b, a] {
                    if (b && a)
                        if (QWidget* button = b->widgetForAction(a))
                            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                };
                reach.access.shown = [] { return ShownBeyond({}, {}); };
                reach.access.accept = Leave;
                WalkReach(sweep, reach, walk, 1);
            }
        }
    }
};

// The menu items that open no dialog with fields, by their ids, and why.
std::vector<NoDialog> MenuNoDialogs()
{
    const QString noFields = QStringLiteral("opens no dialog with fields: ");
    const QString page = QStringLiteral("shows a page of the project, walked through the tree");
    const QString v = QStringLiteral("VELM");
    return {
        { v, QStringLiteral("Neu1"), noFields + QStringLiteral("starts a new project") },
        { v, QStringLiteral("NeueVariante1"), noFields + QStringLiteral("adds a case to the tree") },
        { v, QStringLiteral("AktVarianteEntfernen1"), noFields + QStringLiteral("removes the chosen case") },
        { v, QStringLiteral("Laden1"), noFields + QStringLiteral("the file dialog that picks projects") },
        { v, QStringLiteral("Reopen1"), noFields + QStringLiteral("opens the projects named in it") },
        { v, QStringLiteral("Speichern1"), noFields + QStringLiteral("saves the project") },
        { v, QStringLiteral("Speichernals1"),
            noFields + QStringLiteral("the file dialog names the project saved") },
        { v, QStringLiteral("Ende1"), noFields + QStringLiteral("ends the program") },
        { v, QStringLiteral("Aufbau1"), page },
        { v, QStringLiteral("Orientierung1"), page },
        { v, QStringLiteral("Uebergang1"), page },
        { v, QStringLiteral("Anfangsbedingungen1"), page },
        { v, QStringLiteral("Zeitraum1"), page },
        { v, QStringLiteral("Numerik1"), page },
        { v, QStringLiteral("KlimaAussen1"), page },
        { v, QStringLiteral("KlimaInnen1"), page },
        { v, QStringLiteral("Rechnen2"), noFields + QStringLiteral("runs the calculation") },
        { v, QStringLiteral("RechnenFilm1"), noFields + QStringLiteral("runs the calculation") },
        { v, QStringLiteral("Filmdarstellung1"),
            noFields + QStringLiteral("starts the film viewer, another program") },
        { v, QStringLiteral("Filmexportieren1"),
            noFields + QStringLiteral("the file dialog names the film written") },
        { v, QStringLiteral("JointhePostProcComm1"),
            noFields + QStringLiteral("opens a document in another program") },
        { v, QStringLiteral("Allgemein1"), noFields + QStringLiteral("opens the guide") },
        { v, QStringLiteral("Inhalt1"), noFields + QStringLiteral("opens the guide") },
        { v, QStringLiteral("Web1"), noFields + QStringLiteral("opens a web page in another program") },
        { v, QStringLiteral("Forum1"), noFields + QStringLiteral("opens a web page in another program") },
    };
}

// The commands of the result graphs' lists that open no dialog with fields, with why.
void AddResultGraphsReasons(std::vector<NoDialog>& reasons)
{
    const QString graphs = QStringLiteral("ListBoxBilder");
    const QString pages = QStringLiteral("ListBoxBlatter");
    const QString noFields = QStringLiteral("opens no dialog with fields: ");
    for (const auto& [item, why] : std::vector<std::pair<QString, QString>> {
             { graphs + QStringLiteral(" > Copy Graph"),
                 noFields + QStringLiteral("copies the graph for Insert") },
             { graphs + QStringLiteral(" > Insert Graph"),
                 QStringLiteral("inserts a copied graph; enabled once one is copied") },
             { graphs + QStringLiteral(" > New Graph (Course)"),
                 noFields + QStringLiteral("adds a graph to the page") },
             { graphs + QStringLiteral(" > New Graph (Profile)"),
                 noFields + QStringLiteral("adds a graph to the page") },
             { graphs + QStringLiteral(" > Delete Graph"),
                 noFields + QStringLiteral("removes the chosen graph") },
             { pages + QStringLiteral(" > Copy Page"),
                 noFields + QStringLiteral("copies the page for Insert") },
             { pages + QStringLiteral(" > Insert Page"),
                 QStringLiteral("inserts a copied page; enabled once one is copied") },
             { pages + QStringLiteral(" > New Page"), noFields + QStringLiteral("adds a page") },
             { pages + QStringLiteral(" > Delete Page"),
                 noFields + QStringLiteral("removes the chosen page") },
             { pages + QStringLiteral(" > Paste to Clipboard as EMF"),
                 noFields + QStringLiteral("copies the page's picture to the clipboard") },
             { QStringLiteral("ListBox_Kurven > Delete Curve"),
                 noFields + QStringLiteral("removes the chosen curve") },
         })
        reasons.push_back({ QStringLiteral("Result Graphs"), item, why });
}

// The buttons of the report windows (the input summary, the run's status) that open no dialog with fields.
std::vector<NoDialog> ReportNoDialogs()
{
    const QString summary = QStringLiteral("Input Data Summary");
    return {
        { {}, QStringLiteral("Print"),
            QStringLiteral(
                "prints on the system's printer: enabled only where one is set up; its dialog is the "
                "system's") },
        { summary, QStringLiteral("UpButton"), QStringLiteral("turns to the page before") },
        { summary, QStringLiteral("DownButton"), QStringLiteral("turns to the next page") },
    };
}

DialogWalk Walk(std::vector<NoDialog> reasons, std::vector<Before> before = {})
{
    DialogWalk walk;
    walk.noDialogs = std::move(reasons);
    for (NoDialog& r : CommonNoDialogs())
        walk.noDialogs.push_back(r);
    walk.before = std::move(before);
    for (Before& b : CommonBefore())
        walk.before.push_back(b);
    return walk;
}

// The dialogs of the menus and tool bars other than the database windows and the results (their own cases).
TEST_F(FieldSweepDialogsTest, MenusAndToolBars)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    Sweep sweep = NewSweep();
    m_host.confirmed << QStringLiteral("Shall these changes be ignored?");
    std::vector<NoDialog> reasons = MenuNoDialogs();
    const QString v = QStringLiteral("VELM");
    const QString inCase = QStringLiteral("the results of a run, walked in the results' case");
    const QString database = QStringLiteral("a database's window, walked in the databases' case");
    for (const char* id : { "QuickGraph1", "Grafik1" })
        reasons.push_back({ v, QLatin1String(id), inCase });
    reasons.push_back({ v, QStringLiteral("Materialien1"), database });
    reasons.push_back({ v, QStringLiteral("Bauteile1"), database });
    reasons.push_back(
        { v, QStringLiteral("tbHelpTo"), QStringLiteral("shows the guide's page of the chosen node") });
    for (const NoDialog& r : ReportNoDialogs())
        reasons.push_back(r);
    reasons.push_back({ QStringLiteral("ASCII-Export"), QStringLiteral("Export to file(s)"),
        QStringLiteral("writes the chosen results to files: opens no dialog with fields") });
    AddResultGraphsReasons(reasons);
    const DialogWalk walk = Walk(reasons);
    WalkMenus(sweep, walk, [](const QString&) { return true; });
    Finish(sweep);
}

} // namespace

namespace {

// The database windows of the Database menu, their editors opened by their tool bars' buttons.
TEST_F(FieldSweepDialogsTest, DatabaseWindows)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    Sweep sweep = NewSweep();
    m_host.confirmed << QStringLiteral("Shall these changes be ignored?");
    // A material of the user's, made as a user makes one (New from a stock material, named, assigned to the
    // user's catalogue): the catalogue of the user's then holds an entry, and its "Change" is offered.
    // It has a product thickness, typed into its thickness table after "New", as its user adds one.
    ASSERT_TRUE(NewMaterialWithEditedSuctionTable(
        Window(), kOwnMaterial, [](TForm_DB_MaterialBearbeiten& editor, QTableWidget*) {
            QTabBar* tabs = editor.PageControl()->tabBar();
            Click(tabs, tabs->tabRect(TForm_DB_MaterialBearbeiten::pgThickness).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor.Button_NewThickness()->isVisible(); }, 2000));
            Click(editor.Button_NewThickness());
            // The new row's cell opens its editor for the thickness.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    QWidget* focus = QApplication::focusWidget();
                    return focus != nullptr && editor.Tabela_Dicke()->viewport()->isAncestorOf(focus);
                },
                2000));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.05"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_EQ(editor.Tabela_Dicke()->rowCount(), 1);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return editor.Tabela_Dicke()->item(0, 1)->text() == QLatin1String("0.05"); }, 2000))
                << editor.Tabela_Dicke()->item(0, 1)->text().toStdString();
        }));
    // A construction of the user's too, made from a stock one.
    ASSERT_TRUE(NewConstructionFromStock(Window(), kOwnConstruction, [](TForm_DB_BTBearbeiten&) {}));
    DialogWalk walk = Walk({});
    // The material editor shows its numbers to four significant digits of what the material's record keeps:
    // a number its fields took is read from the record in the user's database, whole.
    QSqlQuery own
        = RunSql(QStringLiteral("SELECT DISTINCT Material_Nr FROM Material_Language WHERE Name = ?"),
            { kOwnMaterial }, QStringLiteral("test"));
    ASSERT_TRUE(own.next()) << "the user's material is not in the database";
    const QVariant number = own.value(0);
    ASSERT_FALSE(own.next()) << "two materials of the user's name";
    walk.keptIn.push_back({ QStringLiteral("Materials > Change (the user's material chosen)"),
        [number](const QString& field) -> std::optional<QString> {
            static const std::vector<std::pair<QString, QString>> columns = {
                { QStringLiteral("Typical Built-In Moisture"), QStringLiteral("Typical_Water_Content") },
            };
            for (const auto& [label, column] : columns) {
                if (!field.startsWith(label))
                    continue;
                QSqlQuery stored = RunSql(
                    QStringLiteral("SELECT %1 FROM Material_Quantity WHERE Material_Nr = ?").arg(column),
                    { number }, QStringLiteral("Material_Quantity"));
                return stored.next() ? ColumnText(stored, column, QStringLiteral("Material_Quantity"))
                                     : QString();
            }
            return std::nullopt;
        } });
    WalkMenus(sweep, walk, [](const QString& id) {
        return id == QLatin1String("Materialien1") || id == QLatin1String("Bauteile1");
    });
    Finish(sweep);
}

// The pages of the project tree, each page's buttons given and the dialogs they open walked.
TEST_F(FieldSweepDialogsTest, PagesOfTheTree)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    Sweep sweep = NewSweep();
    m_host.confirmed << QStringLiteral("Shall these changes be ignored?");
    const QString layerCase
        = QStringLiteral("a layer's dialog, walked in the case of the assembly's chosen layer");
    const QString page = QStringLiteral("Assembly/Monitor Positions");
    const DialogWalk walk = Walk({ ClimateDetails(), { page, QStringLiteral("Sources, Sinks"), layerCase },
        { page, QStringLiteral("Material Data"), layerCase },
        { page, QStringLiteral("Material Database"), layerCase },
        { page, QStringLiteral("Example Cases"), layerCase } });
    WalkTreePages(sweep, walk);
    Finish(sweep);
}

// The assembly's tables with a layer chosen: the layer's own dialogs (its material data, its sources) and
// what they open.
TEST_F(FieldSweepDialogsTest, AssemblyLayer)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    Sweep sweep = NewSweep();
    m_host.confirmed << QStringLiteral("Shall these changes be ignored?");
    ASSERT_NO_FATAL_FAILURE(AddSources());
    // A source's depths lie in the layer, checked at the source's OK: from 0 to the layer's thickness, and
    // of a source spread over several elements the start no deeper than the end.
    sweep.SetShaper([this](QWidget* widget, fieldsweep::Field& field) {
        ShapeFunctionPoint(widget, field);
        auto* source = qobject_cast<TForm_Source*>(widget->window());
        if (source == nullptr || (widget != source->DepthEdit(0) && widget != source->DepthEdit(1)))
            return;
        TSchicht& brick = *FirstCase().Component().Layers.At(1);
        ASSERT_TRUE(brick.CheckThickness());
        field.minimum = 0;
        field.maximum = brick.ThicknessValue;
        if (!source->SpreadButtons()[1]->isChecked())
            return;
        const bool start = widget == source->DepthEdit(0);
        const std::optional<double> other = fieldsweep::ReadNumber(
            source->DepthEdit(start ? 1 : 0)->text().replace(QLatin1Char(','), QLatin1Char('.')));
        if (other)
            (start ? field.maximum : field.minimum) = *other;
    });
    const auto layer = [this]() -> QWidget* { return ShowAssemblyLayer(1) ? Window().Panel_E() : nullptr; };
    // The sources first: the sweep of the layer's thickness in its material data moves the limit of their
    // depths.
    const QString page = QStringLiteral("Component: Assembly (Table), the brick layer chosen");
    const QString later = QStringLiteral("walked after the sources, below");
    std::vector<NoDialog> first;
    for (const auto& [name, button] : Buttons(*layer()))
        if (name != QLatin1String("Sources, Sinks"))
            first.push_back({ QStringLiteral("the brick layer chosen"), name, later });
    WalkPage(sweep, page + QStringLiteral(" (its sources)"), layer, Walk(first));
    const DialogWalk walk = Walk({ { QStringLiteral("the brick layer chosen"),
        QStringLiteral("Sources, Sinks"), QStringLiteral("walked above") } });
    WalkPage(sweep, page, layer, walk);
    Finish(sweep);
}

// The climate pages as their models show them: the outdoor climate from a file and from sine curves, the
// indoor models.
TEST_F(FieldSweepDialogsTest, ClimatePages)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    Sweep sweep = NewSweep();
    m_host.confirmed << QStringLiteral("Shall these changes be ignored?");
    const DialogWalk walk = Walk({ ClimateDetails() });
    for (int kind = 0; kind <= 1; ++kind)
        WalkPage(
            sweep, QStringLiteral("Climate: Outdoor, model %1").arg(kind),
            [this, kind]() -> QWidget* {
                TFormClimate* page = ShowOutdoor(Window());
                QAbstractButton* button = page ? page->KindButton(kind) : nullptr;
                if (button == nullptr)
                    return nullptr;
                if (!button->isChecked())
                    QTest::mouseClick(button, Qt::LeftButton);
                QTest::qWait(50);
                return page;
            },
            walk);
    for (int kind = 1; kind <= 4; ++kind)
        WalkPage(
            sweep, QStringLiteral("Climate: Indoor, model %1").arg(kind),
            [this, kind]() -> QWidget* { return ShowIndoor(Window(), kind); }, walk);
    Finish(sweep);
}

// A week of hourly records of a WET climate file (21 lines of header, then per hour the date, the
// temperatures, the radiation, the humidity, the pressure, the wind and the rain, and the wind's shares of
// seventeen directions), its values steady: a file of the user's whose kind names no site. A week, not a
// year: the page reads the file anew after every entry.
QByteArray SteadyWetFile()
{
    QByteArray text;
    for (int i = 0; i < 21; ++i)
        text += "header " + QByteArray::number(i) + "\n";
    const QByteArray record = "1 1 1 1 5 1 2 3 4 5 400 150 500 0.8 1013 3.5 0.5 0.6 0.1 0.2 30"
                              " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    for (int hour = 0; hour < 7 * 24; ++hour)
        text += record;
    return text;
}

// The outdoor climate from a file of the user's whose kind names no site (a WET file written here):
// "Browse..." then asks for the site's values, and its "Details..." for the WET file's own options, the
// constant relative humidity among them; both swept. The file is chosen as its user chooses it: "Browse...",
// "User defined Climate File", its path typed into "Climate File", Enter.
TEST_F(FieldSweepDialogsTest, ClimateFileWithoutItsSite)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    const QString wet = m_home.filePath(QStringLiteral("steady.wet"));
    {
        QFile file(wet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SteadyWetFile());
    }
    Sweep sweep = NewSweep();
    m_host.confirmed << QStringLiteral("Shall these changes be ignored?");
    TFormClimate* page = ShowOutdoor(Window());
    ASSERT_NE(page, nullptr);
    bool chosen = false;
    DriveModal<TFormClimateFileSelect>([&] { Click(page->BrowseButton()); },
        [&](TFormClimateFileSelect& form) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            ClickRadio(form.UserChoice());
            QLineEdit* edit = form.PathEdit();
            Click(edit);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, wet);
            // Enter reads the file and takes the choice, as OK does.
            QTest::keyClick(edit, Qt::Key_Return);
            chosen = QTest::qWaitFor([&] { return !form.isVisible(); }, 10000);
            if (form.isVisible())
                Click(form.OkButton());
        });
    ASSERT_TRUE(chosen) << "Enter did not take the file: " << MessagesSaid().toStdString();
    const DialogWalk walk = Walk({ ClimateDetails() });
    WalkPage(
        sweep, QStringLiteral("Climate: Outdoor, a WET file of the user's"),
        [this]() -> QWidget* { return ShowOutdoor(Window()); }, walk);
    Finish(sweep);
}

// The windows of a run's results: the example's run calculated first, as a user runs it (its status window
// read and closed), then the result graphs and their dialogs, and the marker box of a layer's quick graph.
TEST_F(FieldSweepDialogsTest, ResultWindows)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    ASSERT_NO_FATAL_FAILURE(RunExample());
    Sweep sweep = NewSweep();
    m_host.confirmed << QStringLiteral("Shall these changes be ignored?");
    std::vector<NoDialog> reasons = ReportNoDialogs();
    reasons.push_back({ QStringLiteral("VELM"), QStringLiteral("QuickGraph1"),
        QStringLiteral("opens no dialog: shows the quick graphs in the page area") });
    reasons.push_back({ QStringLiteral("Result Graphs"), QStringLiteral("Restore"),
        QStringLiteral("gives back the graphs as they were saved; enabled once they are changed") });
    reasons.push_back({ QStringLiteral("Result Graphs"), QStringLiteral("Save Parameters"),
        QStringLiteral("opens no dialog with fields: keeps the graphs' settings with the project") });
    AddResultGraphsReasons(reasons);
    const DialogWalk walk = Walk(reasons);
    WalkMenus(sweep, walk, [](const QString& id) {
        return id == QLatin1String("Grafik1") || id == QLatin1String("QuickGraph1");
    });
    // The quick graphs show in the page area, not in a dialog; the box of a layer's graph's marker is one.
    WalkReach(sweep, MarkerBox(), walk, 1);
    Finish(sweep);
}

} // namespace
