// SPDX-License-Identifier: MIT
// The field sweep over the viewer: its main window with a film, and the dialogs its menus open (items clicked
// in the menus), every field found by walking the widgets and typed into the ways users type (FieldSweep.h);
// the entry into a dialog that keeps values is taken with OK and read back from the dialog opened again, what
// the field of a command's dialog took is read in the dialog. The locale is the one the process's environment
// names: the test is registered once per locale.
#include "../../../core/widgets/tests/FieldSweep.h"
#include "../../../core/widgets/tests/MenuClicks.h"
#include "MessageHost.h"
#include "PlintorTestFiles.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TFormMainPlintor.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {

TEST(PlintorFieldSweep, MainWindowAndMenuDialogs)
{
    QTemporaryDir dir;
    ScriptedMessageHost host;
    host.fallbackAnswer = MessageAnswer::Ok;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    TFilmControl control { master };
    const QString film = plintortest::WriteFilm(dir.filePath(QStringLiteral("Wall_North.fid")), 4);
    const std::unique_ptr<TFormMainPlintor> shown = plintortest::MakeWindow(dir, master, control);
    TFormMainPlintor& window = *shown;
    window.Dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        return dir.filePath(QStringLiteral("film.avi"));
    };
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Start({ film });
    ASSERT_EQ(window.Children().size(), 1u);

    fieldsweep::Sweep sweep([&] { return host.messages.size(); },
        [&](qsizetype since) {
            QStringList texts;
            for (qsizetype i = since; i < host.messages.size(); ++i)
                texts << host.messages[i].text;
            return texts;
        });
    fieldsweep::WalkWindow(sweep, QStringLiteral("Plintor: main window"), &window, true);

    // Jump To and the AVI export give commands: what their fields took is read in the dialog (the film then
    // stands at its frame nearest the time, which is the film's matter); the film's properties are kept.
    const struct {
        const char* action;
        const char* name;
        bool command;
    } items[] = {
        { "actJumpTo", "Plintor: Jump To", true },
        { "actProperties", "Plintor: Properties of Film", false },
        { "actAviFilm", "Plintor: AVI Export Options", true },
    };
    for (const auto& item : items) {
        QAction* action = window.Action(QString::fromLatin1(item.action));
        ASSERT_NE(action, nullptr) << item.action;
        fieldsweep::DialogAccess access;
        access.name = QLatin1String(item.name);
        access.command = item.command;
        access.open = [&window, action] { ClickMenuItem(window, action); };
        access.shown = []() -> QDialog* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                    return dialog;
            return nullptr;
        };
        access.accept = fieldsweep::ClickOk;
        fieldsweep::WalkDialog(sweep, access);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const QStringList faults = sweep.Report(std::cout);
    for (const QString& fault : faults)
        ADD_FAILURE() << fault.toStdString();
}

} // namespace
