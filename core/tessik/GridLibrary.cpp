// SPDX-License-Identifier: MIT
// Binding of the grid library with dlopen.
#include "GridLibrary.h"

#include <dlfcn.h>

namespace {

const GridLibraryBinding* g_installed = nullptr;

} // namespace

GridLibraryBinding LoadGridLibrary(const std::string& libraryFile)
{
    GridLibraryBinding binding;
    dlerror();
    void* library = dlopen(libraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        binding.loadError
            = "The grid library " + libraryFile + " could not be loaded: " + (reason ? reason : "");
        return binding;
    }
    // The library stays loaded for the life of the process: no dlclose.
    binding.libraryPath = libraryFile;
    binding.generate = reinterpret_cast<TessikGridFunction>(dlsym(library, "generate"));
    binding.getErrorString = reinterpret_cast<TessikErrorFunction>(dlsym(library, "getErrorString"));
    for (const auto& [found, name] : { std::pair { binding.generate != nullptr, "generate" },
             std::pair { binding.getErrorString != nullptr, "getErrorString" } }) {
        if (!found && binding.loadError.empty())
            binding.loadError = "The grid library " + libraryFile + " has no entry point \"" + name + "\"";
    }
    return binding;
}

const GridLibraryBinding& CurrentGridLibrary()
{
    if (g_installed)
        return *g_installed;
    // Bound on first use, never during static initialisation.
    static const GridLibraryBinding own = LoadGridLibrary();
    return own;
}

const GridLibraryBinding* SetGridLibrary(const GridLibraryBinding* binding)
{
    const GridLibraryBinding* previous = g_installed;
    g_installed = binding;
    return previous;
}

void BindGridLibrary()
{
    CurrentGridLibrary();
}

int32_t CallGridGenerate(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj, int32_t* nj,
    double* ej, int32_t* kj, double* grid)
{
    const GridLibraryBinding& binding = CurrentGridLibrary();
    // Without the library there is no grid: answering success here would leave every layer without
    // elements and the component looking calculable.
    if (!binding.IsLoaded())
        return -1;
    return binding.generate(n, wj, n0, profile, dmj, nj, ej, kj, grid);
}

std::string CallGridErrorString()
{
    const GridLibraryBinding& binding = CurrentGridLibrary();
    if (!binding.IsLoaded())
        return binding.loadError.empty() ? std::string("The grid library is not loaded") : binding.loadError;
    const char* text = binding.getErrorString();
    return text ? std::string(text) : std::string();
}
