// SPDX-License-Identifier: MIT
// libFuzzer target for the film file: the input is the file, opened as a film source and walked forward,
// backward and by jumps. A film that opens keeps its arrays in step with its counts.
#include "FilmFuzzWalk.h"
#include "FuzzSupport.h"
#include "TFIDFile.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WriteScratchFile("film.fid", data, size);
    TFIDFile film(nullptr, QString::fromStdString(path));
    if (!film.Opened)
        return 0;
    CheckFilmShape(film);
    WalkFilm(film);
    return 0;
}
