// SPDX-License-Identifier: MIT
// libFuzzer target for membrane-results folders: the input is split at zero bytes into the folder's files
// (construction, materials, the five result files, the two climate files, in this order; missing parts are
// empty files), then opened as a film source and walked.
#include "FilmFuzzWalk.h"
#include "FuzzSupport.h"
#include "TDATFile.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const names[] = { "Construction.wmi", "Materials.txt", "Pointte1.dat", "Pointrh1.dat",
        "Pointmc1.dat", "Condensate.dat", "RadThru.dat", "Climate_Ext.wmi", "Climate_Int.wmi" };
    std::filesystem::create_directories(fuzzsupport::ScratchDir() / "membrane");
    size_t start = 0;
    std::string first;
    for (const char* name : names) {
        size_t end = start;
        while (end < size && data[end] != 0)
            ++end;
        const size_t from = std::min(start, size);
        const std::string path = fuzzsupport::WriteScratchFile(
            std::string("membrane/") + name, data + from, std::min(end, size) - from);
        if (first.empty())
            first = path;
        start = end + 1;
    }
    try {
        TDATFile film(nullptr, QString::fromStdString(first));
        CheckFilmShape(film);
        WalkFilm(film);
    } catch (const FilmError&) {
    }
    return 0;
}
