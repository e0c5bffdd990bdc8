// SPDX-License-Identifier: MIT
// The program's climate file type code, derived from a file name's extension.
#include "ClimateFileType.h"

#include <array>
#include <string>

ClimateFileTypeId ClimateFileType(std::string_view fileName)
{
    // The extension belongs to the last path component only: "C:\climate.d\site" has none.
    const auto separator = fileName.find_last_of("/\\");
    const std::string_view baseName
        = separator == std::string_view::npos ? fileName : fileName.substr(separator + 1);
    const auto dot = baseName.rfind('.');
    if (dot == std::string_view::npos)
        return ClimateFileUnsupported;
    std::string extension(baseName.substr(dot));
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') // ASCII only: the process locale plays no part
            c = static_cast<char>(c - 'a' + 'A');
    static constexpr std::array<std::string_view, 8> extensions
        = { ".TRY", ".WET", ".VBC", ".KLI", ".VAC", ".IWC", ".DAT", ".EPW" };
    for (std::size_t i = 0; i < extensions.size(); ++i)
        if (extension == extensions[i])
            return static_cast<ClimateFileTypeId>(i);
    return ClimateFileUnsupported;
}
