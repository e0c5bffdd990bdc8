// SPDX-License-Identifier: MIT
// The field sweep over the viewer: its main window with a film, and every dialog its menus open (items
// clicked in the menus, found by walking the menu bar), every field found by walking the widgets and typed
// into the ways users type (FieldSweep.h); the entry into a dialog that keeps values is taken with OK and
// read back from the dialog opened again, what the field of a command's dialog took is read in the dialog.
// The compression dialog is reached through the AVI export's options, as its user reaches it, and what it
// took is read from the AVI film written. The film's properties and the compression dialog are swept in cases
// of their own, so that the cases run side by side. The locale is the one the process's environment names:
// the test is registered once per locale.
#include "AviRiffReader.h"
#include "FieldSweep.h"
#include "MenuClicks.h"
#include "PlintorTestFiles.h"
#include "PointerClicks.h"
#include "TFormAviExport.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace {

const QString PropertiesCase = QStringLiteral("PlintorFieldSweep.FilmProperties");

class PlintorFieldSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        shown.host.fallbackAnswer = MessageAnswer::Ok;
        shown.Show(QSize(1200, 800));
        if (HasFatalFailure())
            return;
        shown.window->Dialogs.saveFile = [this](QWidget*, const QString&, const QString&, const QString&,
                                             const QString&) { return avi; };
        const QString film = plintortest::WriteFilm(shown.dir.filePath(QStringLiteral("Wall_North.fid")), 4);
        ASSERT_NE(shown.StartFilm(film), nullptr);
    }

    // Prints what the sweep drove and did not, and fails the case on every fault it found.
    void Report()
    {
        const QStringList faults = sweep.Report(std::cout);
        for (const QString& fault : faults)
            ADD_FAILURE() << fault.toStdString();
    }

    // The items of the menu bar as the walk finds them, those whose id `keep` takes.
    std::vector<fieldsweep::Command> MenuItems(const std::function<bool(const QString& id)>& keep) const
    {
        std::vector<fieldsweep::Command> items;
        for (const fieldsweep::Command& c : fieldsweep::MenuCommands(*shown.window))
            if (keep(c.id))
                items.push_back(c);
        return items;
    }

    plintortest::ShownPlintor shown;
    QString avi = shown.dir.filePath(QStringLiteral("film.avi"));
    fieldsweep::Sweep sweep { [this] { return shown.host.messages.size(); },
        [this](qsizetype since) {
            QStringList texts;
            for (qsizetype i = since; i < shown.host.messages.size(); ++i)
                texts << shown.host.messages[i].text;
            return texts;
        } };
};

// The main window and every item of its menus: the dialog it shows walked, or the reason it opens none
// written here. Jump To, Mean Up To and the AVI export give commands: what their fields took is read in the
// dialog (the film then stands at its frame nearest the time, which is the film's matter).
TEST_F(PlintorFieldSweep, MainWindowAndMenuDialogs)
{
    fieldsweep::WalkWindow(sweep, QStringLiteral("Plintor: main window"), shown.window.get(), true);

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
        { QStringLiteral("actProperties"), QStringLiteral("swept in the case ") + PropertiesCase },
    };
    walk.commandDialogs
        = { QStringLiteral("actJumpTo"), QStringLiteral("actMeanUpTo"), QStringLiteral("actAviFilm") };
    fieldsweep::WalkCommands(sweep, QStringLiteral("Plintor"), fieldsweep::MenuCommands(*shown.window), walk);
    Report();
}

// Edit > Properties..., found in the menus: the film's title, its scales (whose fields "automatic" disables),
// its layout and its window's size, kept by the film and shown by the dialog opened again.
TEST_F(PlintorFieldSweep, FilmProperties)
{
    const std::vector<fieldsweep::Command> items
        = MenuItems([](const QString& id) { return id == QLatin1String("actProperties"); });
    ASSERT_EQ(items.size(), 1u) << "the menus hold no Properties... item";
    fieldsweep::WalkCommands(sweep, QStringLiteral("Plintor"), items, {});
    Report();
}

// The compression dialog: "Show Compress Options" checked in the AVI export's options and OK clicked. Each
// opening exports the film from where it stands, so the film is first put back to its start with the film
// control's reset button, as its user does before another export. What the dialog's OK took is the quality
// the AVI film is written with: read from the film's stream header.
TEST_F(PlintorFieldSweep, AviCompression)
{
    QAction* aviItem = shown.window->Action(QStringLiteral("actAviFilm"));
    ASSERT_NE(aviItem, nullptr);
    TFilmControl& control = shown.control;
    TFormMainPlintor& window = *shown.window;
    fieldsweep::DialogAccess compression;
    compression.name = QStringLiteral("Plintor > Export > AVI-Film > Video Compression");
    compression.open = [&window, &control, aviItem] {
        if (control.spbBackward->isEnabled()) {
            ClickAt(control.spbReset);
            if (!QTest::qWaitFor([&] { return !control.spbBackward->isEnabled(); }, 10000))
                ADD_FAILURE() << "the film control's reset left the film where it stood";
        }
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
        ClickMenuItem(window, aviItem);
    };
    compression.shown = [] { return dynamic_cast<TFormAviCompress*>(fieldsweep::ShownDialog()); };
    compression.accept = fieldsweep::ClickOk;
    // The film written since the last read: its quality (the header keeps hundredths of a per cent); it is
    // removed once read, so that an export the dialog's Cancel ended is told by no film.
    const QString written = avi;
    compression.keptIn = [written](const QString& field) -> std::optional<QString> {
        if (field != QLatin1String("Quality") || !QFile::exists(written))
            return std::nullopt;
        const avitest::AviFile film = avitest::Read(written);
        QFile::remove(written);
        if (film.quality % 100 != 0)
            return QString::number(film.quality / 100.0);
        return QString::number(film.quality / 100);
    };
    fieldsweep::WalkDialog(sweep, compression);
    Report();
}

} // namespace
