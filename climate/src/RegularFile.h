// SPDX-License-Identifier: MIT
// Opening a climate file for reading: regular files only, never waiting on a pipe or a device, and the
// identity of what was opened, so that several readings of one climate can be held to the same file.
#pragma once

#include "Sorvane.h"

#include <cstdint>
#include <cstdio>
#include <string>

// What names a file on its file system at one moment: a file renamed over it, or written anew, differs
// in at least one of these.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0; // [byte]
    int64_t modifiedNs = 0; // [ns since the epoch]
    bool operator==(const FileIdentity&) const = default;
};

// The largest climate file read [byte], stated with its reason in the public header
// (SORVANE_MAX_CLIMATE_FILE_BYTES). The suite's readers of climate files state the same figure.
inline constexpr int64_t kMaxClimateFileBytes = SORVANE_MAX_CLIMATE_FILE_BYTES;

// Opens the file for reading in binary mode. The name is opened once, without blocking (a pipe without a
// writer or a device would otherwise hold the caller), and what was opened must be a regular file; it is
// then read through that handle in blocking mode, never past kMaxClimateFileBytes (see readRest). Null when
// the file cannot be opened, is no regular file (errno EINVAL) or is larger than kMaxClimateFileBytes (errno
// EFBIG); `identity`, when given, receives the identity of the file opened.
std::FILE* OpenRegularFile(const std::string& fileName, FileIdentity* identity = nullptr);

// For tests only: called with the name after every successful open and check, before anything is read, so
// that a test can put another file in the name's place at that moment. Null (the default) calls nothing.
// Returns the hook set before.
using ClimateFileCheckedHook = void (*)(const std::string& fileName);
ClimateFileCheckedHook SetClimateFileCheckedHook(ClimateFileCheckedHook hook);
