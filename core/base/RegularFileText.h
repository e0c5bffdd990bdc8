// SPDX-License-Identifier: MIT
// The door every outside file is read through: opened once, never waiting on a pipe or a device, checked on
// the handle opened (a regular file of at most a stated size) and read from that handle, never past that
// size.
#pragma once

#include <cstdint>
#include <string>

// Opens the file for reading, once and without blocking (a pipe without a writer or a device would otherwise
// hold the caller), and checks what was opened: a regular file of at most `maxBytes` bytes. The handle is
// then in blocking mode and the caller's to read and close. -1 when the file cannot be opened, is no regular
// file (a pipe, a device, a folder) or is larger; `problem`, when given, then says why ("not a regular file",
// "larger than N bytes" or the system's reason). Each caller states the bound of its kind of file.
int OpenRegularFileHandle(const std::string& fileName, std::int64_t maxBytes, std::string* problem = nullptr);

// Reads the opened file from its current position to its end into `bytes`, but never more than `maxBytes`
// (a file that grew after its check, or a file system that states a wrong size, stops the read there).
// False (`bytes` empty) when the file holds more or cannot be read; `problem` then says why. The handle stays
// open.
bool ReadRegularFileHandle(int fd, std::int64_t maxBytes, std::string& bytes, std::string* problem = nullptr);

// OpenRegularFileHandle and ReadRegularFileHandle in one: the whole file into `text`. False (`text` empty)
// when the file cannot be opened, is no regular file, is larger than `maxBytes` or cannot be read to its end.
bool ReadRegularFileText(
    const std::string& fileName, std::int64_t maxBytes, std::string& text, std::string* problem = nullptr);

// The problem text of a file larger than its bound: "larger than N bytes".
std::string RegularFileTooLarge(std::int64_t maxBytes);

// For tests only: called with the name after every successful open and check, before anything is read, so
// that a test can put another file in the name's place at that moment (what is read must still be the file
// checked). Null (the default) calls nothing. Returns the hook set before.
using RegularFileCheckedHook = void (*)(const std::string& fileName);
RegularFileCheckedHook SetRegularFileCheckedHook(RegularFileCheckedHook hook);
