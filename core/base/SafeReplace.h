// SPDX-License-Identifier: MIT
// How a save puts a new file in place of an old one: the new content is written whole into a temporary file
// in the destination's folder, and only then renamed over the destination's name. A name that holds
// anything but a regular file (a symbolic link, a pipe, a device, a folder) is never replaced and never
// written through: the save says so and leaves it.
#pragma once

#include <cstddef>
#include <string>

// Why the destination's name may not be replaced by a save: "" when it holds a regular file or nothing; else
// "<name>: not a regular file (a symbolic link)" and the like, the kind named. The name itself is looked at
// (lstat(2)), never what a link points to.
std::string ReplacementProblem(const std::string& destination);

// Makes the temporary file of a save of `destination` in the same folder ("<name>.velm-new-XXXXXX", so that
// the rename stays on one file system and replaces the name in one step) and answers its handle, open for
// writing; `temporaryName` receives its name. -1 when none can be made; `problem` then says why.
int CreateReplacementFile(const std::string& destination, std::string& temporaryName, std::string* problem);

// Puts the complete temporary file (written, flushed and closed by the caller) in place of `destination`:
// the name is looked at once more right before the rename, and anything there that is not a regular file is
// left as it is (the temporary file is removed and `problem` names the destination and what it holds). A
// regular file there gives its permission bits to the new one (a new file keeps those of the temporary, which
// CreateReplacementFile sets as for any file the process creates).
// False when nothing was replaced; the temporary file is then gone.
bool CommitReplacement(
    const std::string& temporaryName, const std::string& destination, std::string* problem);

// The three steps in one for a content held whole: written into a temporary file, forced onto the disk and
// committed. False when nothing was replaced; `problem` then says why, naming the destination.
bool ReplaceFileContent(
    const std::string& destination, const char* data, std::size_t size, std::string* problem);

// For tests only: called with the destination right before the last look at its name, so that a test can put
// something else there between a save's first check and its commit. Null (the default) calls nothing.
// Returns the hook set before.
using ReplacementCheckHook = void (*)(const std::string& destination);
ReplacementCheckHook SetReplacementCheckHook(ReplacementCheckHook hook);
