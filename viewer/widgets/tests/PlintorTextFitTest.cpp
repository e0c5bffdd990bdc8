// SPDX-License-Identifier: MIT
// The viewer's windows on the display at their default size, in English: the main window (maximised, as
// the program shows it) with a film, and the windows its menus open (items clicked in the menus). Each is
// handed to the text-fit checker; the list and a screenshot per window land in the build folder
// (TextFit_Plintor.txt, TextFit_Plintor_*.png).
#include "../../../core/widgets/tests/MenuClicks.h"
#include "MessageHost.h"
#include "PlintorTestFiles.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TFormMainPlintor.h"
#include "TOFBin2.h"
#include "TextFitChecker.h"

#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Windows whose faults are still open: their faults are printed as known faults and do not fail the test.
const QStringList kKnownFaultyWindows = {};

TEST(PlintorTextFit, EveryWindowAtItsDefaultSize)
{
    QTemporaryDir dir;
    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    TFilmControl control { master };
    const QString film = plintortest::WriteFilm(dir.filePath(QStringLiteral("Wall_North.fid")), 4);
    const std::unique_ptr<TFormMainPlintor> shown = plintortest::MakeWindow(dir, master, control);
    TFormMainPlintor& window = *shown;
    // The AVI export asks for its file first.
    window.Dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        return dir.filePath(QStringLiteral("film.avi"));
    };
    window.showMaximized();
    window.Start({ film });
    ASSERT_EQ(window.Children().size(), 1u);
    TextFitReport report(QStringLiteral("Plintor"), kKnownFaultyWindows);
    report.Check(&window, QStringLiteral("Main window"));

    struct Item {
        const char* action;
        const char* name;
    };
    const Item items[] = {
        { "actJumpTo", "Jump To" },
        { "actProperties", "Properties of Film" },
        { "actAviFilm", "AVI Export Options" },
        { "actAbout", "About" },
    };
    for (const Item& item : items) {
        QAction* action = window.Action(QString::fromLatin1(item.action));
        ASSERT_NE(action, nullptr) << item.action;
        ASSERT_TRUE(action->isEnabled()) << item.action;
        report.CheckOpened(QString::fromLatin1(item.name), [&] { ClickMenuItem(window, action); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
