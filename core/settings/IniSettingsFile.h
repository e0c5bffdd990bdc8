// SPDX-License-Identifier: MIT
// A program's own ini settings file read through the door. QSettings opens a file by name itself and reads
// whatever the name leads to: a pipe holds the program's start, a device or a sparse file of gigabytes is
// read to its end. The file's bytes are therefore read once through the door (a regular file of at most
// the stated bound) and QSettings reads a private copy of them: a file written before reads as it did.
#pragma once

#include <QString>
#include <QVariantMap>
#include <cstdint>

struct IniSettingsRead {
    // Every key ("Section/Key"; the keys of [General] without a section) with its value as QSettings reads
    // it; empty when the file is missing or refused.
    QVariantMap values;
    // Why the file is not read, naming it and saying what to do: "<file>: not a regular file" and the like;
    // empty when it was read or is missing.
    QString refused;
};

// Reads the ini file `fileName` of at most `maxBytes` bytes (kMaxSettingsFileBytes of FileBounds.h for the
// programs' own settings). A missing file (a link to nothing included) reads as empty, unrefused.
IniSettingsRead ReadIniSettingsFile(const QString& fileName, std::int64_t maxBytes);
