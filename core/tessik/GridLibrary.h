// SPDX-License-Identifier: MIT
// The program's binding of the grid library libTessik.so: "generate" and "getErrorString", loaded with
// dlopen once and never unloaded.
#pragma once

#include "ScopedInstall.h"
#include "Tessik.h"

#include <cstdint>
#include <string>

// The two entry points and the outcome of loading them. loadError is empty when the library and both
// entry points were found; otherwise it names the library and the loader's reason.
struct GridLibraryBinding {
    TessikGridFunction generate = nullptr;
    TessikErrorFunction getErrorString = nullptr;
    std::string loadError;
    std::string libraryPath; // the file that was loaded; empty when none

    bool IsLoaded() const { return loadError.empty() && generate && getErrorString; }
};

// The plain file name of the grid library, found through the program's run path.
inline constexpr char GridLibraryName[] = "libTessik.so";

// Loads the given file (default: the plain file name) and resolves both entry points. Never throws.
GridLibraryBinding LoadGridLibrary(const std::string& libraryFile = GridLibraryName);

// The binding in use: the installed one, else the library bound by its plain file name on the first call
// of this function in the process (the program calls it at start).
const GridLibraryBinding& CurrentGridLibrary();
// Installs a binding (not owned; null puts the process's own back); returns the previously installed one.
const GridLibraryBinding* SetGridLibrary(const GridLibraryBinding* binding);
using ScopedGridLibrary = ScopedInstall<const GridLibraryBinding, SetGridLibrary>;

// Binds the grid library at program start (the first use of CurrentGridLibrary).
void BindGridLibrary();

// Calls "generate" with the arguments of Tessik.h. A binding that could not be loaded answers -1 without
// computing; a result other than 0 is a failure, and CallGridErrorString says why.
int32_t CallGridGenerate(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj, int32_t* nj,
    double* ej, int32_t* kj, double* grid);
// The text of the last failure: the library's own text, or for an unloaded library its load error.
std::string CallGridErrorString();
