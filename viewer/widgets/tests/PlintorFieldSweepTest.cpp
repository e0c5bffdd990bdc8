// SPDX-License-Identifier: MIT
// The field sweep over the viewer: its main window with a film, and every dialog its menus open (items
// clicked in the menus, found by walking the menu bar), every field found by walking the widgets and typed
// into the ways users type (FieldSweep.h); the entry into a dialog that keeps values is taken with OK and
// read back from the dialog opened again, what the field of a command's dialog took is read in the dialog.
// The compression dialog is reached through the AVI export's options, as its user reaches it. The locale is
// the one the process's environment names: the test is registered once per locale.
#include "FieldSweep.h"
#include "MenuClicks.h"
#include "MessageHost.h"
#include "PlintorTestFiles.h"
#include "PointerClicks.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TFormAviExport.h"
#include "TFormMainPlintor.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

    // Every item of the menus: the dialog it shows walked, or the reason it opens none written here. Jump To,
    // Mean Up To and the AVI export give commands: what their fields took is read in the dialog (the film
    // then stands at its frame nearest the time, which is the film's matter); the film's properties are kept.
    fieldsweep::CommandWalk walk;
    const QString noFields = QStringLiteral("shows no dialog with fields: ");
    walk.notDialogs = {
        { QStringLiteral("actOpen"), noFields + QStringLiteral("the file dialog that picks films") },
        { QStringLiteral("File > Reopen"), noFields + QStringLiteral("opens the films named in it") },
        { QStringLiteral("actPrint"),
            noFields + QStringLiteral("the printer's dialog, which is the system's") },
        { QStringLiteral("actClose"), noFields + QStringLiteral("closes the film") },
        { QStringLiteral("actSaveForFilm"), noFields + QStringLiteral("saves the properties") },
        { QStringLiteral("actSaveAsDefault"), noFields + QStringLiteral("saves the properties") },
        { QStringLiteral("actExit"), noFields + QStringLiteral("ends the program") },
        { QStringLiteral("actCreateCourse"), noFields + QStringLiteral("waits for a click into the film") },
        { QStringLiteral("actDeleteHistory"), noFields + QStringLiteral("clears the film's history") },
        { QStringLiteral("actExportFilm"),
            noFields + QStringLiteral("the file dialog names the film written") },
        { QStringLiteral("actAscProfile"),
            noFields + QStringLiteral("the file dialog names the profile written") },
        { QStringLiteral("actPicture"),
            noFields + QStringLiteral("the file dialog names the picture written") },
        { QStringLiteral("actMoreInformation"),
            noFields + QStringLiteral("opens a document in another program") },
        { QStringLiteral("actShowFilmControl"),
            noFields + QStringLiteral("shows or hides the film control") },
        { QStringLiteral("actCascade"), noFields + QStringLiteral("arranges the film windows") },
        { QStringLiteral("actTileHorizontally"), noFields + QStringLiteral("arranges the film windows") },
        { QStringLiteral("actTileVertically"), noFields + QStringLiteral("arranges the film windows") },
        { QStringLiteral("actMinimizeAll"), noFields + QStringLiteral("arranges the film windows") },
        { QStringLiteral("actArrangeAll"), noFields + QStringLiteral("arranges the film windows") },
        { QStringLiteral("actAbout"), noFields + QStringLiteral("the about box tells the version") },
    };
    walk.commandDialogs
        = { QStringLiteral("actJumpTo"), QStringLiteral("actMeanUpTo"), QStringLiteral("actAviFilm") };
    fieldsweep::WalkCommands(sweep, QStringLiteral("Plintor"), fieldsweep::MenuCommands(window), walk);

    // The compression dialog: "Show compression options" checked in the AVI export's options and OK clicked.
    QAction* avi = window.Action(QStringLiteral("actAviFilm"));
    ASSERT_NE(avi, nullptr);
    fieldsweep::DialogAccess compression;
    compression.name = QStringLiteral("Plintor > Export > AVI-Film > Video Compression");
    compression.open = [&window, avi] {
        QTimer through;
        through.setInterval(20);
        QObject::connect(&through, &QTimer::timeout, [&through] {
            auto* options = dynamic_cast<TFormAviExport*>(fieldsweep::ShownDialog());
            if (options == nullptr)
                return;
            through.stop();
            if (!options->ShowCompressOptions()->isChecked())
                ClickAt(
                    options->ShowCompressOptions(), QPoint(8, options->ShowCompressOptions()->height() / 2));
            fieldsweep::ClickOk(*options);
        });
        through.start();
        ClickMenuItem(window, avi);
    };
    compression.shown = [] { return dynamic_cast<TFormAviCompress*>(fieldsweep::ShownDialog()); };
    compression.accept = fieldsweep::ClickOk;
    fieldsweep::WalkDialog(sweep, compression);

    const QStringList faults = sweep.Report(std::cout);
    for (const QString& fault : faults)
        ADD_FAILURE() << fault.toStdString();
}

} // namespace
