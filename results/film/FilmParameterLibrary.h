// SPDX-License-Identifier: MIT
// Binding of Tarmiel, the library that parses the older film file's parameter block.
#pragma once

#include "Tarmiel.h"

#include <QString>

// The bound functions of Tarmiel; all null until BindFilmParameterLibrary succeeds.
struct FilmParameterFunctions {
    TrmLoadFn Load = nullptr;
    TrmGetStrFn GetStr = nullptr;
    TrmGetDoubleFn GetDouble = nullptr;
    TrmGetIntFn GetInt = nullptr;
    TrmSetXCenterVectorFn SetXCenterVector = nullptr;
    TrmGetLayerCountFn GetLayerCount = nullptr;
    TrmGetLayerFn GetLayer = nullptr;
};

// Loads the library at the path and looks up its seven functions; true only when all exist. The library
// stays loaded for the rest of the program. The main windows call it once, at start-up.
bool BindFilmParameterLibrary(const QString& path);
// The bound functions; null members when the library is not bound.
const FilmParameterFunctions& FilmParameterLibrary();
bool FilmParameterLibraryBound();
