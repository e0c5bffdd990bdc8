// SPDX-License-Identifier: MIT
// The installation settings the climate module reads and the one it writes (the default map).
#pragma once

#include <QString>

class IClimateConfig {
public:
    virtual ~IClimateConfig() = default;
    // Language number of the installation settings (the database's Lan_Nr).
    virtual int GetLanguage() const = 0;
    // Number of the climate map the file selection opens first.
    virtual int GetDefaultMap() const = 0;
    // The database file holding the climate catalogue.
    virtual QString GetDatabasePath() const = 0;
    // Folder of the catalogue's climate files, with a trailing "/".
    virtual QString GetClimateDirectory() const = 0;
    // Help of the file selection (1), its range check (2) and the file details (3); other kinds do nothing.
    virtual void ShowHelp(int kind) = 0;
    // Stores the default map in the installation settings and in the program options.
    virtual void SetDefaultMap(int map) = 0;
};
