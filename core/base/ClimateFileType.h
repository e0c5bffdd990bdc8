// SPDX-License-Identifier: MIT
// The program's climate file type code, derived from a file name's extension.
#pragma once

#include <cstdint>
#include <string_view>

// Climate file type codes; also written as one byte into the film file header.
using ClimateFileTypeId = int32_t;
inline constexpr ClimateFileTypeId ClimateFileTry = 0; // ".TRY"
inline constexpr ClimateFileTypeId ClimateFileWet = 1; // ".WET"
inline constexpr ClimateFileTypeId ClimateFileVbc = 2; // ".VBC"
inline constexpr ClimateFileTypeId ClimateFileKli = 3; // ".KLI"
inline constexpr ClimateFileTypeId ClimateFileVac = 4; // ".VAC"
inline constexpr ClimateFileTypeId ClimateFileIwc = 5; // ".IWC"
inline constexpr ClimateFileTypeId ClimateFileDat = 6; // ".DAT"
inline constexpr ClimateFileTypeId ClimateFileEpw = 7; // ".EPW"
inline constexpr ClimateFileTypeId ClimateFileUnsupported = 8; // any other extension, or none

// The code of the file name's extension (the text from the last "." of the last path component, compared
// without regard to case); ClimateFileUnsupported without a known extension. fileName is UTF-8.
ClimateFileTypeId ClimateFileType(std::string_view fileName);
