// SPDX-License-Identifier: MIT
// A process environment of its own for tests of the main window: data and settings folders in a temporary
// home, settings with the program in the folder of the climate library, the machine's registry file in the
// home, a message host of the test's kind, and the grid library loaded. The test files define
// VELM_SORVANE_FOLDER and VELM_TESSIK_LIBRARY.
#pragma once

#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MessageHost.h"
#include "OwnConfigFolder.h"
#include "RegistryReader.h"
#include "TForm_Hauptfenster.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

template <class Host> class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
        UseOwnConfigFolder(m_home.filePath(QStringLiteral("config")));
        m_settings.programFile = QStringLiteral(VELM_SORVANE_FOLDER "/velm");
        m_registry = std::make_unique<ScopedMachineRegistryFile>(MachineIni());
        m_settingsScope = std::make_unique<ScopedGlobalSettings>(m_settings);
        m_hostScope = std::make_unique<ScopedMessageHost>(m_host);
        m_grid = LoadGridLibrary(VELM_TESSIK_LIBRARY);
        ASSERT_TRUE(m_grid.IsLoaded()) << m_grid.loadError;
        m_gridScope = std::make_unique<ScopedGridLibrary>(m_grid);
    }
    void TearDown() override
    {
        m_gridScope.reset();
        m_hostScope.reset();
        m_settingsScope.reset();
        m_registry.reset();
    }

    QString MachineIni() const { return m_home.filePath(QStringLiteral("machine.ini")); }

    // A main window that finds the English language file; it neither quits the process nor writes to
    // standard output unless the test says otherwise.
    static std::unique_ptr<TForm_Hauptfenster> NewWindow(const QStringList& arguments = {})
    {
        auto window = std::make_unique<TForm_Hauptfenster>(arguments);
        window->languageFileAvailable = [](QString& file) {
            file = QStringLiteral("VELM_English.lan");
            return true;
        };
        window->quitApplication = [](int) {};
        window->standardOutput = [](const QString&) {};
        return window;
    }

    QTemporaryDir m_home;
    GlobalSettings m_settings;
    std::unique_ptr<ScopedMachineRegistryFile> m_registry;
    std::unique_ptr<ScopedGlobalSettings> m_settingsScope;
    Host m_host;
    std::unique_ptr<ScopedMessageHost> m_hostScope;
    GridLibraryBinding m_grid;
    std::unique_ptr<ScopedGridLibrary> m_gridScope;
};
