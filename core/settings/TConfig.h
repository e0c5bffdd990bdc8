// SPDX-License-Identifier: MIT
// Window placements: the bounds and state of one window class, and the file "VELM1D.xml" that keeps the
// placements of all registered window classes.
#pragma once

#include "ScopedInstall.h"
#include "TObj.h"

#include <QString>
#include <memory>
#include <vector>

// Outer bounds [px] and window state of one window class. State: 0 normal, 1 minimised, 2 maximised.
class TConfigOptions : public TObj {
public:
    // Primary screen size less 4 px, at 0/0, maximised (800 x 600 stands in when there is no screen).
    TConfigOptions();
    TConfigOptions(int32_t width, int32_t height, int32_t left, int32_t top, int32_t windowState);

    int32_t Width = 0; // [px]
    int32_t Height = 0; // [px]
    int32_t Left = 0; // [px]
    int32_t Top = 0; // [px]
    int32_t WindowState = 2;

private:
    void RegisterFields();
};

// The placement file of one folder and the records registered for it, by name (compared without regard
// to case), in registration order. Records registered with RegisterOptions are not owned: their owner
// keeps them alive while registered or unregisters them. Records handed over with AdoptOptions live as
// long as the configuration.
class TConfig : public TObj {
public:
    // The file is the folder followed by "VELM1D.xml".
    explicit TConfig(const QString& folder);

    const QString& FileName() const { return m_fileName; }

    // The record registered under the name, or null.
    TConfigOptions* FindOptions(const QString& name) const;
    // Registers the record (not owned) unless the name is registered already.
    void RegisterOptions(const QString& name, TConfigOptions* options);
    // Registers a record that the configuration keeps; returns the record registered under the name
    // (an earlier one wins, and the new record is then dropped).
    TConfigOptions* AdoptOptions(const QString& name, std::unique_ptr<TConfigOptions> options);
    // Takes every registration of the record away (its owner is about to free it).
    void UnregisterOptions(const TConfigOptions* options);

    // Reads the section of the name into the record. False, with the record unchanged, when the file or
    // the section is missing or the file cannot be read (a partly read section is not applied).
    bool LoadOne(const QString& name, TConfigOptions& options) const;
    // Writes every registered record into its section, replacing the whole file only once it is
    // complete; EFilerError (naming the file) when it cannot be written.
    void SaveAll() const;
    // Reads every registered section that the file holds; a missing or damaged file ends it silently.
    void LoadAll() const;

private:
    struct Registration {
        QString name;
        TConfigOptions* options; // not owned
    };
    QString m_fileName;
    std::vector<Registration> m_registered;
    std::vector<std::unique_ptr<TConfigOptions>> m_adopted;
};

// The two configurations of a program: the user's, read and written, and the common one, kept for its
// folder only.
struct FormConfigs {
    FormConfigs(const QString& userFolder, const QString& commonFolder);
    TConfig user;
    TConfig common;
};

// Installs configurations (not owned; null goes back to the process-wide ones); returns the previous.
FormConfigs* SetFormConfigs(FormConfigs* configs);
using ScopedFormConfigs = ScopedInstall<FormConfigs, SetFormConfigs>;

// Creates the process-wide configurations on the user and common data folders of the program context on
// its first call; later calls do nothing.
void CreateConfigs();
// The installed configurations' user one, else the process-wide one (created when needed).
TConfig& UserConfig();
TConfig& CommonConfig();
