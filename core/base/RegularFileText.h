// SPDX-License-Identifier: MIT
// The whole text of an outside file, read from regular files only and never waiting on a pipe or a device.
#pragma once

#include <string>

// Reads the file into `text`. The name is opened once, without blocking, and what was opened must be a
// regular file; it is then read through that handle. False (`text` empty) when the file cannot be opened,
// is no regular file (a pipe, a device, a folder) or cannot be read to its end.
bool ReadRegularFileText(const std::string& fileName, std::string& text);
