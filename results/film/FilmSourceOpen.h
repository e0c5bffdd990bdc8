// SPDX-License-Identifier: MIT
// Opening a film file: the source kind by extension and the user's message when a film cannot be opened.
#pragma once

#include "TFilmDataSource.h"

#include <memory>

// True when the file exists and its bytes 1 to 4 are "@QOR" (the older film layout).
bool IsFexLayout(const QString& fileName);

// The source for the file by its extension, compared without regard to case: ".tmp" the older film when
// IsFexLayout, else the film file; ".fex"; ".fid"; ".dat" a membrane-results folder. Any other extension
// raises FilmError. The source may come back not opened.
std::unique_ptr<TFilmDataSource> CreateFilmSource(const QString& fileName, TFilmCanvas* canvas = nullptr);

// The source-level open of the post-processor feeds: a missing file is "File not found"; a creation that
// raises is tried once more after 200 ms; a source that did not open is a failure. On failure nothing is
// returned and the message host shows "Error: " and the fault for a ".dat" file, else "unable to open File"
// with a line break and the file name.
std::unique_ptr<TFilmDataSource> OpenFilmSource(const QString& fileName, TFilmCanvas* canvas = nullptr);
