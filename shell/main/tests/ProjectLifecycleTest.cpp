// SPDX-License-Identifier: MIT
// The main window on the display, driven as a user drives it: closing a project that was never saved (the
// save question goes on to Save As), the language restart through the same question, opening a file that
// vanished or cannot be read, the places of the main window and the database browsers across a restart,
// the splash, the language flag, the projects folder and the page tabs.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "Daten_Typ.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "ImageLists.h"
#include "MessageHost.h"
#include "OwnConfigFolder.h"
#include "RegistryReader.h"
#include "TDane.h"
#include "TFormOptionLanguage.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_GHLogo.h"
#include "TForm_Hauptfenster.h"
#include "TOptionen.h"
#include "TPersistentForm.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Waits (up to 5 s, the event loop running) until the condition holds; the result is the condition's.
template <class Condition> bool WaitFor(Condition condition)
{
    return QTest::qWaitFor([&] { return bool(condition()); }, 5000);
}

const QString kSaveQuestion = QStringLiteral("Input has changed.\n\nDo you want to save?");

// Records every message and answers from a script (the fallback when the script is used up).
class RecordingHost final : public MessageHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        messages.append(request.text);
        if (answers.empty())
            return fallback;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ShowWarnings(QObject*, const QStringList&) override { return true; }
    int Count(const QString& text) const { return int(messages.count(text)); }
    QStringList messages;
    std::deque<int> answers;
    int fallback = MessageAnswer::No;
};

struct Place {
    QRect frame;
    bool maximised;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Place& p)
{
    return os << "{" << p.frame.x() << ", " << p.frame.y() << ", " << p.frame.width() << " x "
              << p.frame.height() << (p.maximised ? ", maximised}" : "}");
}

Place PlaceOf(const QWidget& w)
{
    return { w.isMaximized() ? QRect() : w.frameGeometry(), w.isMaximized() };
}

// Moves and sizes a shown window's frame as a user does with the mouse.
void MoveFrame(QWidget& w, const QRect& frame)
{
    // Once the window manager has framed the window, as a user sees it.
    EXPECT_TRUE(WaitFor([&] { return w.frameGeometry().size() != w.size(); }));
    // The frame of a window that was just restored from maximised may still change: the size is taken
    // again with the frame the window has then.
    for (int attempt = 0; attempt < 3 && w.frameGeometry() != frame; ++attempt) {
        const QSize extra = w.frameGeometry().size() - w.size();
        w.resize(frame.size() - extra);
        w.move(frame.topLeft());
        QTest::qWaitFor([&] { return w.frameGeometry() == frame; }, 1000);
    }
    EXPECT_EQ(w.frameGeometry(), frame);
}

// Clicks a menu of the menu bar open and then one of its items; an item that opens a modal window returns
// when that window has closed.
void ClickMenuItem(QMainWindow& window, const QString& menuName, QAction* item)
{
    QMenu* menu = window.findChild<QMenu*>(menuName);
    ASSERT_NE(menu, nullptr) << menuName.toStdString();
    ASSERT_NE(item, nullptr);
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    QMenu* target = menu;
    // An item of a submenu: the submenu is opened first.
    if (!menu->actions().contains(item))
        for (QAction* a : menu->actions())
            if (a->menu() && a->menu()->actions().contains(item)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                target = a->menu();
                ASSERT_TRUE(WaitFor([&] { return target->isVisible(); }));
            }
    ASSERT_TRUE(target->actions().contains(item)) << item->text().toStdString();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->actionGeometry(item).center());
}

// What the screen shows of a widget.
QImage OnScreen(QWidget& w)
{
    QTest::qWait(20);
    QCoreApplication::processEvents();
    const QRect area(w.mapToGlobal(QPoint(0, 0)), w.size());
    return w.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

class ProjectLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
        UseOwnConfigFolder(m_home.filePath(QStringLiteral("config")));
        m_settings.programFile = QStringLiteral(VELM_SORVANE_FOLDER "/velm");
        m_settings.languageId = lnEnglish;
        m_registry = std::make_unique<ScopedMachineRegistryFile>(MachineIni());
        m_settingsScope = std::make_unique<ScopedGlobalSettings>(m_settings);
        m_hostScope = std::make_unique<ScopedMessageHost>(m_host);
        m_grid = LoadGridLibrary(VELM_TESSIK_LIBRARY);
        ASSERT_TRUE(m_grid.IsLoaded()) << m_grid.loadError;
        m_gridScope = std::make_unique<ScopedGridLibrary>(m_grid);
        m_folder = QDir::currentPath();
    }
    void TearDown() override
    {
        QDir::setCurrent(m_folder);
        m_gridScope.reset();
        m_hostScope.reset();
        m_settingsScope.reset();
        m_registry.reset();
    }

    QString MachineIni() const { return m_home.filePath(QStringLiteral("machine.ini")); }
    QString File(const QString& name) const { return m_home.filePath(name); }

    // A started window, shown on the screen. File dialogs answer with the names in `saveAnswers` and
    // `openAnswers` in turn (empty: Cancel) and record that they were shown.
    std::unique_ptr<TForm_Hauptfenster> ShowWindow()
    {
        auto window = std::make_unique<TForm_Hauptfenster>(QStringList());
        window->languageFileAvailable = [](QString& file) {
            file = QStringLiteral("VELM_English.lan");
            return true;
        };
        window->quitApplication = [this](int code) { quitCodes.push_back(code); };
        window->standardOutput = [](const QString&) {};
        window->chooseSaveFileName = [this](const QString&) {
            ++saveDialogs;
            if (saveAnswers.empty())
                return QString();
            const QString answer = saveAnswers.front();
            saveAnswers.pop_front();
            return answer;
        };
        window->chooseOpenFileName = [this] {
            if (openAnswers.empty())
                return QString();
            const QString answer = openAnswers.front();
            openAnswers.pop_front();
            return answer;
        };
        window->StartUp();
        EXPECT_TRUE(window->Started());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // A project saved under `name` with `cases` cases.
    QString WriteProject(const QString& name, int cases)
    {
        auto window = ShowWindow();
        for (int i = 1; i < cases; ++i)
            ClickMenuItem(
                *window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("NeueVariante1")));
        saveAnswers = { File(name) };
        ClickMenuItem(
            *window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Speichernals1")));
        EXPECT_TRUE(QFileInfo::exists(File(name)));
        window->close();
        EXPECT_FALSE(window->isVisible());
        m_host.messages.clear();
        saveDialogs = 0;
        return File(name);
    }

    // Makes a change as a user does: a new case from the project menu.
    static void AddCase(TForm_Hauptfenster& window)
    {
        ClickMenuItem(
            window, QStringLiteral("Projekt1"), window.CommandAction(QStringLiteral("NeueVariante1")));
    }

    QTemporaryDir m_home;
    GlobalSettings m_settings;
    std::unique_ptr<ScopedMachineRegistryFile> m_registry;
    std::unique_ptr<ScopedGlobalSettings> m_settingsScope;
    RecordingHost m_host;
    std::unique_ptr<ScopedMessageHost> m_hostScope;
    GridLibraryBinding m_grid;
    std::unique_ptr<ScopedGridLibrary> m_gridScope;
    QString m_folder;
    std::vector<int> quitCodes;
    std::deque<QString> saveAnswers;
    std::deque<QString> openAnswers;
    int saveDialogs = 0;
};

} // namespace

// New project, a change, the close box: Yes to the save question shows Save As; a completed Save As
// closes the window with the change saved; a cancelled one asks again, and Cancel there keeps the window
// and the change. A project with a name whose overwrite the user declines goes on to Save As too.
TEST_F(ProjectLifecycleTest, ClosingAProjectThatWasNeverSavedGoesOnToSaveAs)
{
    const QString existing = WriteProject(QStringLiteral("existing.v5p"), 1);
    struct Row {
        const char* what;
        bool named; // opened from a file before the change
        std::deque<int> answers; // save question, overwrite question, ...
        std::deque<QString> saveAs;
        bool closes;
        int saveDialogs;
        int questions;
    };
    const Row rows[] = {
        { "new, Save As completed", false, { MessageAnswer::Yes }, { File(QStringLiteral("new.v5p")) }, true,
            1, 1 },
        { "new, Save As cancelled, then Cancel", false, { MessageAnswer::Yes, MessageAnswer::Cancel }, {},
            false, 1, 2 },
        { "new, Save As cancelled, then No", false, { MessageAnswer::Yes, MessageAnswer::No }, {}, true, 1,
            2 },
        { "named, overwrite declined, Save As completed", true, { MessageAnswer::Yes, MessageAnswer::No },
            { File(QStringLiteral("renamed.v5p")) }, true, 1, 1 },
        { "named, saved under its name", true, { MessageAnswer::Yes, MessageAnswer::Yes }, {}, true, 0, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto window = ShowWindow();
        if (row.named) {
            openAnswers = { existing };
            ClickMenuItem(
                *window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Laden1")));
            ASSERT_TRUE(window->HasV5PName);
        }
        AddCase(*window);
        m_host.messages.clear();
        m_host.answers = row.answers;
        saveAnswers = row.saveAs;
        saveDialogs = 0;

        window->close();
        EXPECT_EQ(m_host.Count(kSaveQuestion), row.questions);
        EXPECT_EQ(saveDialogs, row.saveDialogs);
        EXPECT_EQ(window->isVisible(), !row.closes);
        if (!row.closes) {
            // The change is still there and still counts as unsaved.
            EXPECT_EQ(window->Document().Current().Cases().Count(), 2);
            EXPECT_TRUE(window->Document().IsProjectModified());
            window->Document().Current().KopiujNaP(window->Document().Saved());
            window->close();
        }
        window.reset();
        if (!row.saveAs.empty()) {
            // The file written holds the change.
            auto reader = ShowWindow();
            openAnswers = { row.saveAs.front() };
            ClickMenuItem(
                *reader, QStringLiteral("Projekt1"), reader->CommandAction(QStringLiteral("Laden1")));
            EXPECT_EQ(reader->Document().Current().Cases().Count(), 2);
            reader->close();
        }
    }
}

// Save As through Qt's own file dialog, answered by typing the name and Return.
TEST_F(ProjectLifecycleTest, TheCloseSavesThroughTheFileDialog)
{
    auto window = ShowWindow();
    window->chooseSaveFileName = nullptr;
    AddCase(*window);
    const QString target = File(QStringLiteral("typed.v5p"));
    m_host.answers = { MessageAnswer::Yes };
    DriveModal<QFileDialog>([&] { window->close(); },
        [&](QFileDialog& dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->clear();
            QTest::keyClicks(name, target);
            // The completion list that typing opened goes, as a user's click elsewhere closes it.
            if (QCompleter* completer = name->completer(); completer && completer->popup()->isVisible())
                completer->popup()->hide();
            QPushButton* save = nullptr;
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                save = qobject_cast<QPushButton*>(buttons->button(QDialogButtonBox::Save));
            ASSERT_NE(save, nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
            EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
        });
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QFileInfo::exists(target));
}

// "&Language": after OK the save question of the close comes; a never-saved project goes to Save As, and
// the program starts again with the file just saved. A restart that fails is reported, not passed over.
TEST_F(ProjectLifecycleTest, TheLanguageRestartSavesANewProjectFirst)
{
    for (const bool restartWorks : { true, false }) {
        SCOPED_TRACE(restartWorks ? "restarted" : "restart failed");
        auto window = ShowWindow();
        QStringList restartArguments;
        window->restartProgram = [&](const QString&, const QStringList& arguments, const QString&) {
            restartArguments = arguments;
            return restartWorks;
        };
        AddCase(*window);
        m_host.messages.clear();
        m_host.answers = { MessageAnswer::Yes };
        const QString target
            = File(restartWorks ? QStringLiteral("language.v5p") : QStringLiteral("lang2.v5p"));
        saveAnswers = { target };
        saveDialogs = 0;
        DriveModal<TFormOptionLanguage>(
            [&] {
                ClickMenuItem(
                    *window, QStringLiteral("Optionen1"), window->CommandAction(QStringLiteral("N18")));
            },
            [](TFormOptionLanguage& dialog) { dialog.accept(); });
        EXPECT_EQ(m_host.Count(kSaveQuestion), 1);
        EXPECT_EQ(saveDialogs, 1);
        EXPECT_TRUE(QFileInfo::exists(target));
        EXPECT_EQ(restartArguments, QStringList { QFileInfo(target).absoluteFilePath() });
        if (restartWorks) {
            EXPECT_EQ(quitCodes.size(), 1u);
        } else {
            EXPECT_EQ(m_host.messages.size(), 2);
            EXPECT_TRUE(
                m_host.messages.last().startsWith(QStringLiteral("The program could not be started again:")))
                << m_host.messages.last().toStdString();
            EXPECT_TRUE(window->isVisible());
        }
        window->close();
        quitCodes.clear();
    }
}

// "&Language" while the options file is refused: the choice cannot be saved, and a restart would start in
// the old language again. The program says so, with the reason, stays as it is and keeps the file.
TEST_F(ProjectLifecycleTest, ALanguageChosenWhileTheOptionsFileIsRefusedIsSaidNotToBeKept)
{
    const QString options = ConfigFileName();
    QDir().mkpath(QFileInfo(options).absolutePath());
    const QByteArray refused = "\xEF\xBB\xBF<!DOCTYPE CONFIG [<!ENTITY e \"e\">]>\r\n<CONFIG/>\r\n";
    {
        QFile file(options);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(refused);
    }
    auto window = ShowWindow();
    int restarts = 0;
    window->restartProgram = [&](const QString&, const QStringList&, const QString&) {
        ++restarts;
        return true;
    };
    // The start says it (the default options also miss their help file here).
    ASSERT_FALSE(m_host.messages.isEmpty());
    EXPECT_TRUE(
        m_host.messages.front().contains(QStringLiteral("DOCTYPE and entity declarations are not allowed")))
        << m_host.messages.front().toStdString();
    m_host.messages.clear();
    DriveModal<TFormOptionLanguage>(
        [&] {
            ClickMenuItem(*window, QStringLiteral("Optionen1"), window->CommandAction(QStringLiteral("N18")));
        },
        [](TFormOptionLanguage& dialog) { dialog.accept(); });
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(m_host.messages.size(), 1) << m_host.messages.join(u'\n').toStdString();
    const QString& said = m_host.messages.front();
    for (const QString& part :
        { QStringLiteral("The options could not be saved:\nFile \"%1\": DOCTYPE").arg(options),
            QStringLiteral("The options file is kept as it is"),
            QStringLiteral("The language chosen is not kept: the program is not started again in it.") })
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in: " << said.toStdString();
    window->close();
    QFile file(options);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), refused);
}

// A file that vanished since it was listed, by Reopen or by Open: the message, and the open project keeps
// its cases, its name and its caption; Ctrl+S writes it under its own name and closing still asks.
// Save As names the new file in the title at once. A Save As whose overwrite the user declines and then
// cancels keeps the project's own file: the title stays, and the next Save writes that file, not the one
// the user chose to keep.
TEST_F(ProjectLifecycleTest, SaveAsNamesTheNewFileAndACancelledOneKeepsTheOld)
{
    const QString kept = WriteProject(QStringLiteral("kept.v5p"), 1);
    const QByteArray keptBytes = [&] {
        QFile f(kept);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto window = ShowWindow();
    QAction* saveAs = window->CommandAction(QStringLiteral("Speichernals1"));
    saveAnswers = { File(QStringLiteral("first.v5p")) };
    ClickMenuItem(*window, QStringLiteral("Projekt1"), saveAs);
    EXPECT_TRUE(window->windowTitle().endsWith(File(QStringLiteral("first.v5p"))))
        << window->windowTitle().toStdString();
    saveAnswers = { File(QStringLiteral("second.v5p")) };
    ClickMenuItem(*window, QStringLiteral("Projekt1"), saveAs);
    const QString title = window->windowTitle();
    EXPECT_TRUE(title.endsWith(File(QStringLiteral("second.v5p")))) << title.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("first.v5p"))) << title.toStdString();

    // Save As onto the kept file, No to the overwrite, then Cancel in the file dialog.
    AddCase(*window);
    saveAnswers = { kept };
    m_host.answers = { MessageAnswer::No };
    ClickMenuItem(*window, QStringLiteral("Projekt1"), saveAs);
    EXPECT_EQ(window->windowTitle(), title);
    const QFileInfo second(File(QStringLiteral("second.v5p")));
    const QDateTime before = second.lastModified();
    QTest::qWait(1100); // file times count whole seconds on some file systems
    m_host.fallback = MessageAnswer::Yes; // overwriting the project's own file, when asked
    ClickMenuItem(*window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Speichern1")));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), keptBytes) << "the file whose overwrite was declined stays as it was";
    EXPECT_GT(QFileInfo(second.absoluteFilePath()).lastModified(), before)
        << "Save writes the project's file";
    EXPECT_EQ(window->windowTitle(), title);
    m_host.fallback = MessageAnswer::No;
    window->close();
}

TEST_F(ProjectLifecycleTest, OpeningAVanishedFileLeavesTheOpenProjectAlone)
{
    const QString gone = WriteProject(QStringLiteral("gone.v5p"), 1);
    const QString kept = WriteProject(QStringLiteral("kept.v5p"), 2);
    for (const bool reopen : { true, false }) {
        SCOPED_TRACE(reopen ? "Reopen" : "Open");
        if (!QFileInfo::exists(gone))
            ASSERT_TRUE(QFile::copy(kept, gone));
        auto window = ShowWindow();
        // Both files in the recent list, the one that will vanish opened first.
        for (const QString& file : { gone, kept }) {
            openAnswers = { file };
            ClickMenuItem(
                *window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Laden1")));
        }
        ASSERT_EQ(window->Context().projectFileName, QFileInfo(kept).absoluteFilePath());
        const QString caption = window->windowTitle();
        ASSERT_TRUE(QFile::remove(gone));
        AddCase(*window);
        const int cases = window->Document().Current().Cases().Count();
        m_host.messages.clear();
        m_host.answers = { MessageAnswer::No }; // the save question before the open: not now

        if (reopen) {
            QMenu* recent = window->findChild<QMenu*>(QStringLiteral("Reopen1"));
            ASSERT_NE(recent, nullptr);
            QAction* entry = nullptr;
            for (QAction* a : recent->actions())
                if (a->data().toString() == QFileInfo(gone).absoluteFilePath())
                    entry = a;
            ClickMenuItem(*window, QStringLiteral("Projekt1"), entry);
        } else {
            openAnswers = { gone };
            ClickMenuItem(
                *window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Laden1")));
        }
        EXPECT_EQ(m_host.Count(QStringLiteral("File: ") + gone + QStringLiteral(" not found.")), 1)
            << m_host.messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(window->Context().projectFileName, QFileInfo(kept).absoluteFilePath());
        EXPECT_TRUE(window->HasV5PName);
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(window->Document().Current().Cases().Count(), cases);

        // Ctrl+S: the open project goes to its own file, not to the vanished one.
        m_host.answers = { MessageAnswer::Yes }; // overwrite
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_FALSE(window->Document().IsProjectModified());
        // Another change: closing asks again.
        AddCase(*window);
        m_host.messages.clear();
        m_host.answers = { MessageAnswer::No };
        window->close();
        EXPECT_EQ(m_host.Count(kSaveQuestion), 1);
        EXPECT_FALSE(window->isVisible());
    }
}

// A file that is not a project: after the notice the window holds what Project > New gives, without the
// old file's name in the caption.
TEST_F(ProjectLifecycleTest, AnUnreadableFileGivesTheProjectOfNew)
{
    const QString project = WriteProject(QStringLiteral("good.v5p"), 2);
    const QString broken = File(QStringLiteral("broken.v5p"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a project archive");
    }
    auto window = ShowWindow();
    const QString programTitle = window->windowTitle();

    // The reference: Project > New over an opened project.
    openAnswers = { project };
    ClickMenuItem(*window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Laden1")));
    ClickMenuItem(*window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Neu1")));
    TDaneR reference;
    window->Document().Current().KopiujNaP(reference);
    const int units = GetUnitSystem();

    // The program's options differ from the opened project's; the failed open must take the program's.
    openAnswers = { project };
    ClickMenuItem(*window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Laden1")));
    window->Document().Current().Options().SetLongInt(
        TOptionen::fUnitsID, 1 - window->ProgramState().Options().GetLongInt(TOptionen::fUnitsID));
    window->Document().Current().KopiujNaP(window->Document().Saved());
    m_host.messages.clear();
    openAnswers = { broken };
    ClickMenuItem(*window, QStringLiteral("Projekt1"), window->CommandAction(QStringLiteral("Laden1")));
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages[0].startsWith(QStringLiteral("Unknown VELM-Project-File:")));

    EXPECT_TRUE(window->Document().Current().IsEqual(reference));
    EXPECT_EQ(GetUnitSystem(), units);
    EXPECT_EQ(window->windowTitle(), programTitle);
    EXPECT_TRUE(window->Context().projectFileName.isEmpty());
    EXPECT_FALSE(window->HasV5PName);
    EXPECT_EQ(window->TreeView_Project()->topLevelItem(0)->childCount(), 1);
    window->close();
}

// A restart (a new window on the same settings) brings the main window back where it was closed, normal
// or maximised, and the construction and material browsers where they were closed.
TEST_F(ProjectLifecycleTest, ARestartRestoresThePlacesOfTheWindows)
{
    const QRect mainPlace(70, 60, 900, 640), constructionPlace(120, 90, 980, 700),
        materialPlace(150, 110, 1040, 620);
    {
        auto window = ShowWindow();
        MoveFrame(*window, mainPlace);
        // Database > Constructions: not modal; the browser closes itself.
        ClickMenuItem(
            *window, QStringLiteral("Datenbank1"), window->CommandAction(QStringLiteral("Bauteile1")));
        auto* browser = window->findChild<TForm_Datenbank_Help_Bauteile*>();
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
        browser->showNormal();
        ASSERT_TRUE(WaitFor([&] { return !browser->isMaximized(); }));
        MoveFrame(*browser, constructionPlace);
        QTest::mouseClick(browser->Button_Close(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return window->findChild<TForm_Datenbank_Help_Bauteile*>() == nullptr; }));
        // Database > Materials: modal.
        DriveModal<TForm_Datenbank_Help_Materialien>(
            [&] {
                ClickMenuItem(*window, QStringLiteral("Datenbank1"),
                    window->CommandAction(QStringLiteral("Materialien1")));
            },
            [&](TForm_Datenbank_Help_Materialien& materials) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&materials));
                MoveFrame(materials, materialPlace);
                materials.close();
            });
        window->close();
        ASSERT_FALSE(window->isVisible());
    }
    {
        auto window = ShowWindow();
        EXPECT_EQ(PlaceOf(*window), (Place { mainPlace, false }));
        ClickMenuItem(
            *window, QStringLiteral("Datenbank1"), window->CommandAction(QStringLiteral("Bauteile1")));
        auto* browser = window->findChild<TForm_Datenbank_Help_Bauteile*>();
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
        EXPECT_EQ(PlaceOf(*browser), (Place { constructionPlace, false }));
        browser->close();
        ASSERT_TRUE(WaitFor([&] { return window->findChild<TForm_Datenbank_Help_Bauteile*>() == nullptr; }));
        DriveModal<TForm_Datenbank_Help_Materialien>(
            [&] {
                ClickMenuItem(*window, QStringLiteral("Datenbank1"),
                    window->CommandAction(QStringLiteral("Materialien1")));
            },
            [&](TForm_Datenbank_Help_Materialien& materials) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&materials));
                EXPECT_EQ(PlaceOf(materials), (Place { materialPlace, false }));
                materials.close();
            });
        // Maximised when closed: maximised again, over the same normal place.
        window->showMaximized();
        ASSERT_TRUE(WaitFor([&] { return window->isMaximized(); }));
        window->close();
    }
    auto window = ShowWindow();
    ASSERT_TRUE(WaitFor([&] { return window->isMaximized(); }));
    window->showNormal();
    // Back from maximised, the window manager puts the window over its normal place again; while it
    // decorates the window anew on a busy machine its frame may settle a border's width off (seen: one
    // pixel left and up, two to six pixels larger), which no user can tell from the place itself.
    const bool exact = WaitFor([&] { return window->frameGeometry() == mainPlace; });
    const QRect restored = window->frameGeometry();
    EXPECT_FALSE(window->isMaximized());
    if (!exact) {
        EXPECT_LE((restored.topLeft() - mainPlace.topLeft()).manhattanLength(), 4)
            << PlaceOf(*window) << " for " << Place { mainPlace, false };
        EXPECT_LE(std::abs(restored.width() - mainPlace.width()), 6) << PlaceOf(*window);
        EXPECT_LE(std::abs(restored.height() - mainPlace.height()), 8) << PlaceOf(*window);
    }
    // The sections carry the fixed keys of the windows.
    QFile file(QDir(UserDataFolder()).filePath(QStringLiteral("VELM1D.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    for (const char* key : { TForm_Hauptfenster::PlacementKey, TForm_Datenbank_Help_Bauteile::PlacementKey,
             TForm_Datenbank_Help_Materialien::PlacementKey })
        EXPECT_TRUE(xml.contains(QByteArray("<") + key + ">")) << key;
    window->close();
}

// The start: the splash until the start-up is done, the language flag on "&Language", and the machine's
// projects folder as the current folder.
TEST_F(ProjectLifecycleTest, SplashLanguageFlagAndProjectsFolder)
{
    const QString projects = File(QStringLiteral("Projects"));
    ASSERT_TRUE(QDir().mkpath(projects));
    {
        QSettings machine(MachineIni(), QSettings::IniFormat);
        machine.setValue(QStringLiteral("SOFTWARE/QOR-Software/VELM5/Projects"), projects);
    }
    auto window = std::make_unique<TForm_Hauptfenster>(QStringList());
    window->languageFileAvailable = [](QString& file) {
        file = QStringLiteral("VELM_English.lan");
        return true;
    };
    window->quitApplication = [](int) {};
    ASSERT_NE(window->Splash(), nullptr);
    EXPECT_TRUE(window->Splash()->isVisible());
    EXPECT_TRUE(window->Splash()->IsSplash());
    window->StartUp();
    EXPECT_EQ(window->Splash(), nullptr);
    EXPECT_EQ(QDir::currentPath(), QDir(projects).canonicalPath());

    QAction* language = window->CommandAction(QStringLiteral("N18"));
    ASSERT_NE(language, nullptr);
    const QImage flag = TDataModule1().ImageList3().Image(lnEnglish).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(language->icon().pixmap(flag.size()).toImage().convertToFormat(QImage::Format_ARGB32), flag);
}

// The component editor's and the control page's tabs: the current tab filled with the highlight colour,
// the others with the button colour, captions in the contrasting colour; a click on a tab still switches.
TEST_F(ProjectLifecycleTest, PageTabsAreDrawnByTheTabPainter)
{
    auto window = ShowWindow();
    window->resize(1200, 800);
    QTreeWidget* tree = window->TreeView_Project();
    QTreeWidgetItem* caseItem = tree->topLevelItem(0)->child(0);
    ASSERT_NE(caseItem, nullptr);
    struct Page {
        const char* what;
        int child; // of the case node
        QTabWidget* pages;
    };
    // The page control shown in the page area.
    const auto shownPages = [&]() -> QTabWidget* {
        for (QTabWidget* pages : window->Panel_E()->findChildren<QTabWidget*>())
            if (pages->isVisible())
                return pages;
        return nullptr;
    };
    for (Page page : { Page { "component", 0, nullptr }, Page { "control", 1, nullptr } }) {
        SCOPED_TRACE(page.what);
        QTreeWidgetItem* item = caseItem->child(page.child);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        ASSERT_TRUE(WaitFor([&] { return shownPages() != nullptr; }));
        page.pages = shownPages();
        QTabBar* bar = page.pages->tabBar();
        ASSERT_GE(bar->count(), 2);
        const QColor highlight = bar->palette().color(QPalette::Highlight);
        const QColor button = bar->palette().color(QPalette::Button);
        for (const int current : { 0, 1 }) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(current).center());
            EXPECT_TRUE(WaitFor([&] { return page.pages->currentIndex() == current; }))
                << "page.pages->currentIndex()";
            const QImage shot = OnScreen(*bar);
            for (int i = 0; i < bar->count(); ++i) {
                const QRect inside = bar->tabRect(i).adjusted(2, 2, -2, -1);
                // Right of the caption, inside the tab.
                const QPoint probe(inside.right() - 2, inside.bottom() - 2);
                EXPECT_EQ(shot.pixelColor(probe).rgb(), (i == current ? highlight : button).rgb())
                    << "tab " << i << " with tab " << current << " current";
                // Somewhere in the caption's band the caption's colour shows.
                const QColor text = TForm_Hauptfenster::PageTabTextColour(i == current ? highlight : button);
                bool found = false;
                for (int x = inside.left() + 4; x < inside.right() - 4 && !found; ++x)
                    for (int y = inside.top() + 2; y < inside.bottom() && !found; ++y)
                        found = shot.pixelColor(x, y).rgb() == text.rgb();
                EXPECT_TRUE(found) << "caption of tab " << i;
            }
        }
    }
    const QString shot = QDir::current().absoluteFilePath(QStringLiteral("ProjectLifecycle_PageTabs.png"));
    EXPECT_TRUE(window->screen()
                    ->grabWindow(0, window->frameGeometry().x(), window->frameGeometry().y(),
                        window->frameGeometry().width(), window->frameGeometry().height())
                    .save(shot));
    window->close();
}
