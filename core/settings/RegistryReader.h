// SPDX-License-Identifier: MIT
// Access to the machine-wide settings that take the place of the HKEY_LOCAL_MACHINE registry. The file is
// read through the door (a regular file of at most kMaxSettingsFileBytes of FileBounds.h) and written only by
// replacing a regular file or nothing at its name (SafeReplace.h).
#pragma once

#include <QString>

// The machine settings are one ini file: a registry key path such as "SOFTWARE\QOR-Software\VELM5" is a
// group path (each "\" a level), a value name is a key inside it. Names are matched ignoring case, as
// in the registry. The default file is the system-scope ini "QOR-Software/HKEY_LOCAL_MACHINE.ini"
// (for example /etc/xdg/QOR-Software/HKEY_LOCAL_MACHINE.ini).
QString MachineRegistryFile();
// Points the reader to another ini file (installation layouts and tests); an empty name restores the default.
void SetMachineRegistryFile(const QString& iniFile);

// Points the reader to an ini file for the lifetime of this object (the application for its installation
// layout, tests for their own files) and puts the previous one back afterwards.
class ScopedMachineRegistryFile {
public:
    explicit ScopedMachineRegistryFile(const QString& iniFile);
    ~ScopedMachineRegistryFile();
    ScopedMachineRegistryFile(const ScopedMachineRegistryFile&) = delete;
    ScopedMachineRegistryFile& operator=(const ScopedMachineRegistryFile&) = delete;

private:
    QString m_previous; // empty: the default
};

// Why the machine settings file is not read, naming it and the door's reason ("<file>: not a regular file"
// and the like); empty when it is read or missing. A refused file reads as empty: every value is missing.
QString MachineRegistryFileRefused();

// When the key and the value exist, `text` receives the value as text and the result is true; otherwise
// `text` is empty and the result false. Nothing is ever created or written.
bool ReadRegistryString(const QString& keyPath, const QString& valueName, QString& text);
// Whether the key path (a group, "\\" or "/" between its levels) holds a value, names ignoring case.
bool RegistryKeyPathExists(const QString& keyPath);
// Sets the value (the stored spelling of key and name kept where they are there) in the machine settings
// file; the other values stay. False when nothing was written: the file is refused by the door or its
// name holds no regular file (`problem` then says why, naming the file).
bool WriteRegistryString(
    const QString& keyPath, const QString& valueName, const QString& text, QString* problem = nullptr);
