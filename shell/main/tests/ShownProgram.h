// SPDX-License-Identifier: MIT
// The main window as the program shows it on the test's display, for tests that act as a user does: data,
// settings and runtime folders in a temporary home, the program's folder (the climate library and the stock
// climate files the map's locations name), the grid library and the real calculation windows; started,
// shown and active. The test files define VELM_PROGRAM_FOLDER and VELM_TESSIK_LIBRARY.
#pragma once

#include "Choosing.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MessageHost.h"
#include "OwnConfigFolder.h"
#include "RegistryReader.h"
#include "TForm_Hauptfenster.h"
#include "VelmCalculation.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The start-up's notices (no help guide beside the test) go to a quiet host; once the window is shown, the
// test's messages go to a Host of the test's kind.
template <class Host> class ShownProgramTest : public ::testing::Test {
public:
    explicit ShownProgramTest(QSize size)
        : m_size(size)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "the test runs on the xcb platform of its own display";
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
        UseOwnConfigFolder(m_home.filePath(QStringLiteral("config")));
        const QString runtime = m_home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        m_settings.programFile = QStringLiteral(VELM_PROGRAM_FOLDER "/velm");
        m_registry
            = std::make_unique<ScopedMachineRegistryFile>(m_home.filePath(QStringLiteral("machine.ini")));
        m_settingsScope = std::make_unique<ScopedGlobalSettings>(m_settings);
        m_quietScope = std::make_unique<ScopedMessageHost>(m_quiet);
        m_grid = LoadGridLibrary(VELM_TESSIK_LIBRARY);
        ASSERT_TRUE(m_grid.IsLoaded()) << m_grid.loadError;
        m_gridScope = std::make_unique<ScopedGridLibrary>(m_grid);

        ASSERT_NO_FATAL_FAILURE(StartWindow());
        PrepareProject();
        if (HasFatalFailure())
            return;
        m_window->resize(m_size);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_hostScope = std::make_unique<ScopedMessageHost>(m_host);
    }
    // A new main window of the program in English, started as the program starts: it does not end the
    // process, writes nothing to the standard output and runs calculations in the real calculation windows.
    void StartWindow()
    {
        m_window = std::make_unique<TForm_Hauptfenster>(QStringList {});
        m_window->languageFileAvailable = [](QString& file) {
            file = QStringLiteral("VELM_English.lan");
            return true;
        };
        m_window->quitApplication = [](int) {};
        m_window->standardOutput = [](const QString&) {};
        InstallCalculationWindows(*m_window);
        m_window->StartUp();
        ASSERT_TRUE(m_window->Started());
    }

    // What the test sets up in the started program before its window is shown (nothing by default).
    virtual void PrepareProject() { }

    void TearDown() override
    {
        m_window.reset();
        m_gridScope.reset();
        m_hostScope.reset();
        m_quietScope.reset();
        m_settingsScope.reset();
        m_registry.reset();
    }

    QSize m_size;
    QTemporaryDir m_home;
    GlobalSettings m_settings;
    std::unique_ptr<ScopedMachineRegistryFile> m_registry;
    std::unique_ptr<ScopedGlobalSettings> m_settingsScope;
    ScriptedMessageHost m_quiet;
    std::unique_ptr<ScopedMessageHost> m_quietScope;
    Host m_host;
    std::unique_ptr<ScopedMessageHost> m_hostScope;
    GridLibraryBinding m_grid;
    std::unique_ptr<ScopedGridLibrary> m_gridScope;
    std::unique_ptr<TForm_Hauptfenster> m_window;
};
