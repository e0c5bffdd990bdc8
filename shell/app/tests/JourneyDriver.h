// SPDX-License-Identifier: MIT
// Test helper for user journeys: VELM's real main window on the test's display with a home, data folders,
// machine settings and database of its own, started as the program starts it; menus clicked by their path
// as a user clicks them; the next modal window waited for and answered; Qt's own file dialog answered by
// typing the name into its file name field.
#pragma once

#include "../../main/tests/OwnConfigFolder.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "ModalDriver.h"
#include "ProgramStartUp.h"
#include "RegistryReader.h"
#include "ScreenGrab.h"
#include "TForm_Hauptfenster.h"
#include "VelmCalculation.h"
#include "WidgetMessageHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace journey {

// A menu or button text as the user reads it: without the "&" of its shortcut letter.
inline QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Waits until `done` holds, up to `ms`, with the events running.
inline bool WaitFor(const std::function<bool()>& done, int ms = 30000)
{
    return QTest::qWaitFor(done, ms);
}

// Answers the next modal window that shows while it is armed: from inside the modal loop `act` runs on it
// once. A window still open after `act` (a check in it failed) is closed, so a fault fails the step instead
// of leaving the journey waiting; a modal window that never comes fails the step when `Finish` is called.
class ModalAnswer {
public:
    ModalAnswer(QString step, std::function<void(QWidget&)> act)
        : m_step(std::move(step))
        , m_act(std::move(act))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    ~ModalAnswer() { m_timer.stop(); }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool Answered() const { return m_answered; }
    QString Title() const { return m_title; }
    QString ClassName() const { return m_className; }
    // Waits up to `ms` for the answer; false (with a failure naming the step) when no modal window came.
    bool Finish(int ms = 60000)
    {
        if (!WaitFor([this] { return m_answered; }, ms))
            ADD_FAILURE() << m_step.toStdString() << ": no modal window was shown";
        m_timer.stop();
        return m_answered;
    }

private:
    void Poll()
    {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal == nullptr || m_answered || !modal->isVisible())
            return;
        m_timer.stop();
        m_answered = true;
        m_title = modal->windowTitle();
        m_className = QString::fromLatin1(modal->metaObject()->className());
        (void)QTest::qWaitForWindowExposed(modal);
        SCOPED_TRACE(m_step.toStdString());
        m_act(*modal);
        if (modal && modal->isVisible() && QApplication::activeModalWidget() == modal) {
            ADD_FAILURE() << m_step.toStdString() << ": " << m_className.toStdString() << " \""
                          << m_title.toStdString() << "\" stayed open";
            if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
                dialog->reject();
            if (modal && modal->isVisible())
                modal->close();
        }
    }

    QString m_step;
    std::function<void(QWidget&)> m_act;
    QTimer m_timer;
    bool m_answered = false;
    QString m_title;
    QString m_className;
};

// The action at the end of a menu path, e.g. { "Project", "Open" }; null (with a failure) when a part of the
// path is missing.
inline QAction* MenuAction(QMainWindow& window, const QStringList& path)
{
    QList<QAction*> actions = window.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& part : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (!a->isSeparator() && Plain(a->text()) == part)
                found = a;
        if (found == nullptr) {
            ADD_FAILURE() << "no menu item \"" << part.toStdString() << "\" in "
                          << path.join(" > ").toStdString();
            return nullptr;
        }
        if (found->menu())
            actions = found->menu()->actions();
    }
    return found;
}

// Clicks the menu bar's title and then each item of the path in the opened menus, as a user does. When the
// last item opens a modal window, this returns once that window is closed (answer it with a ModalAnswer
// made before). False (with a failure naming the item) when an item cannot be clicked.
inline bool ClickMenu(QMainWindow& window, const QStringList& path)
{
    const std::string where = path.join(QStringLiteral(" > ")).toStdString();
    QMenuBar* bar = window.menuBar();
    QWidget* clickIn = bar;
    QList<QAction*> actions = bar->actions();
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction* item = nullptr;
        for (QAction* a : actions)
            if (!a->isSeparator() && a->isVisible() && Plain(a->text()) == path[i])
                item = a;
        if (item == nullptr) {
            ADD_FAILURE() << where << ": no item \"" << path[i].toStdString() << "\"";
            return false;
        }
        if (!item->isEnabled()) {
            ADD_FAILURE() << where << ": \"" << path[i].toStdString() << "\" is disabled";
            if (auto* menu = qobject_cast<QMenu*>(clickIn))
                menu->close();
            return false;
        }
        const QRect area
            = clickIn == bar ? bar->actionGeometry(item) : static_cast<QMenu*>(clickIn)->actionGeometry(item);
        if (QMenu* sub = item->menu()) {
            if (clickIn == bar)
                QTest::mouseClick(bar, Qt::LeftButton, {}, area.center());
            else
                QTest::mouseMove(clickIn, area.center());
            if (!WaitFor([sub] { return sub->isVisible(); }, 10000)) {
                // A real pointer move arrives late on a display: a click opens the submenu as well.
                QTest::mouseClick(clickIn, Qt::LeftButton, {}, area.center());
                if (!WaitFor([sub] { return sub->isVisible(); }, 10000)) {
                    ADD_FAILURE() << where << ": the menu \"" << path[i].toStdString() << "\" did not open";
                    return false;
                }
            }
            (void)QTest::qWaitForWindowExposed(sub);
            clickIn = sub;
            actions = sub->actions();
            continue;
        }
        QTest::mouseClick(clickIn, Qt::LeftButton, {}, area.center());
        return true;
    }
    ADD_FAILURE() << where << ": the path ends in a menu";
    return false;
}

// Answers Qt's own file dialog: types the full name into its file name field and presses Enter.
inline void TypeFileName(QWidget& modal, const QString& fileName)
{
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr) << "a file dialog was expected, not " << modal.metaObject()->className();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr) << "the file dialog has no file name field";
    QTest::mouseClick(name, Qt::LeftButton);
    name->selectAll();
    QTest::keyClicks(name, fileName);
    // The completer may offer a list while the name is typed; the name stands as typed.
    QTest::qWait(50);
    QTest::keyClick(name, Qt::Key_Return);
}

// Clicks the message box's button with the given text (for example "No").
inline void ClickButton(QWidget& modal, const QString& text)
{
    for (QAbstractButton* button : modal.findChildren<QAbstractButton*>())
        if (button->isVisible() && Plain(button->text()) == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in \"" << modal.windowTitle().toStdString()
                  << "\"";
}

// Writes a copy of the example project with a calculation period of `days` days (the example's generator,
// velm_make_example), its folder made first. False (with a failure) when the generator failed.
inline bool MakeExample(const QString& projectFile, int days)
{
    QDir().mkpath(QFileInfo(projectFile).absolutePath());
    QProcess make;
    make.start(
        QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QString::number(days), projectFile });
    if (!make.waitForFinished(120000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        ADD_FAILURE() << "the example was not written: " << make.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Run > Run Calculation, left to run to its end within `ms`: the calculation window is left alone, and a
// window shown before the run (the warning list) is confirmed with Enter as a user who read it does. False
// (with a failure naming the status and the windows confirmed) when the status bar never tells of the run.
inline bool RunCalculationFromMenu(TForm_Hauptfenster& window, int ms)
{
    QStringList confirmed;
    QTimer confirm;
    confirm.setInterval(50);
    QObject::connect(&confirm, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal->inherits("TForm_RechnenTimer"))
            return;
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        if (!confirmed.contains(name))
            confirmed << name;
        QTest::keyClick(modal, Qt::Key_Return);
    });
    confirm.start();
    if (!ClickMenu(window, { QStringLiteral("Run"), QStringLiteral("Run Calculation") }))
        return false;
    const bool done = WaitFor(
        [&] { return window.StatusPanel(1)->text().startsWith(QStringLiteral("Last Calculation: ")); }, ms);
    confirm.stop();
    if (!done)
        ADD_FAILURE() << "status: " << window.StatusPanel(1)->text().toStdString()
                      << "; windows confirmed: " << confirmed.join(QStringLiteral(", ")).toStdString();
    return done;
}

// VELM as the program starts it, in this test process: a home, data, settings and cache folder of its own
// (the stock and user databases are made there at the first start), the machine settings file, the program
// folder of the built velm (its language file, ini file, libraries and post-processor descriptions), the
// real message host and calculation windows. The window is shown and exposed, and started, when `Start`
// returns.
class VelmJourney {
public:
    VelmJourney()
    {
        EXPECT_TRUE(m_home.isValid());
        for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
            m_saved.push_back({ name, qgetenv(name) });
        qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toLocal8Bit());
        UseOwnConfigFolder(Path(QStringLiteral("config")));
        qputenv("XDG_CACHE_HOME", Path(QStringLiteral("cache")).toLocal8Bit());
        m_settings.programFile = QStringLiteral(VELM_PROGRAM);
        m_registry = std::make_unique<ScopedMachineRegistryFile>(Path(QStringLiteral("machine.ini")));
        m_settingsScope = std::make_unique<ScopedGlobalSettings>(m_settings);
        InstallWidgetMessageHost();
        m_grid = LoadGridLibrary(QFileInfo(QStringLiteral(VELM_PROGRAM))
                                     .dir()
                                     .filePath(QStringLiteral("libTessik.so"))
                                     .toStdString());
        EXPECT_TRUE(m_grid.IsLoaded()) << m_grid.loadError;
        m_gridScope = std::make_unique<ScopedGridLibrary>(m_grid);
    }
    ~VelmJourney()
    {
        if (m_window) {
            m_window->hide();
            m_window.reset();
        }
        m_gridScope.reset();
        m_settingsScope.reset();
        m_registry.reset();
        for (const auto& [name, value] : m_saved)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }

    QString Path(const QString& relative) const { return m_home.filePath(relative); }

    // Makes, shows and starts the main window with the command line's arguments.
    TForm_Hauptfenster& Start(const QStringList& arguments = {})
    {
        RunProgramStartUp([] { BindGridLibrary(); });
        m_window = std::make_unique<TForm_Hauptfenster>(arguments);
        m_window->quitApplication = [this](int code) { quitCodes.push_back(code); };
        InstallCalculationWindows(*m_window);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        EXPECT_TRUE(WaitFor([this] { return m_window->Started(); }, 120000)) << "the start-up never ran";
        QTest::qWait(100);
        return *m_window;
    }
    TForm_Hauptfenster& Window() { return *m_window; }

    // Project > Open, the file typed into the open dialog. False when a step failed.
    bool OpenThroughDialog(const QString& projectFile)
    {
        ModalAnswer dialog(
            QStringLiteral("the open dialog"), [&](QWidget& modal) { TypeFileName(modal, projectFile); });
        if (!ClickMenu(*m_window, { QStringLiteral("Project"), QStringLiteral("Open") }))
            return false;
        if (!dialog.Finish())
            return false;
        return WaitFor([&] { return m_window->windowTitle().contains(projectFile); }, 120000);
    }

    std::vector<int> quitCodes;

private:
    QTemporaryDir m_home;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    GlobalSettings m_settings;
    std::unique_ptr<ScopedMachineRegistryFile> m_registry;
    std::unique_ptr<ScopedGlobalSettings> m_settingsScope;
    GridLibraryBinding m_grid;
    std::unique_ptr<ScopedGridLibrary> m_gridScope;
    std::unique_ptr<TForm_Hauptfenster> m_window;
};

} // namespace journey
