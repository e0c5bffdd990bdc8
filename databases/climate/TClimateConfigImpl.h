// SPDX-License-Identifier: MIT
// The climate module's view of the installation settings and the program options.
#pragma once

#include "IClimateConfig.h"

#include <functional>

class TOptionen;

// The help topic of a ShowHelp kind: 5010 file selection, 5011 its range check, 5020 file details; 0 for
// any other kind.
int ClimateHelpTopic(int kind);

// Reads the installed GlobalSettings at every call, so it may exist before they are filled. The program
// options (not owned) belong to the main window's program state and are set once it exists; the help
// viewer is the main window's help, set by whoever shows it.
class TClimateConfigImpl final : public IClimateConfig {
public:
    int GetLanguage() const override;
    int GetDefaultMap() const override;
    // The stock database: the open connection's stock file, else the stock file beside the user's
    // database file of the settings; empty when neither is known.
    QString GetDatabasePath() const override;
    QString GetClimateDirectory() const override;
    void ShowHelp(int kind) override;
    // The settings' default map and option 18 ("DefMap") of the program options when they are set.
    void SetDefaultMap(int map) override;

    void SetProgramOptions(TOptionen* options) { m_options = options; }
    TOptionen* ProgramOptions() const { return m_options; }
    // Called with the help topic; none: help does nothing.
    void SetHelpViewer(std::function<void(int topic)> viewer) { m_helpViewer = std::move(viewer); }
    bool HasHelpViewer() const { return static_cast<bool>(m_helpViewer); }

private:
    TOptionen* m_options = nullptr; // not owned
    std::function<void(int)> m_helpViewer;
};
