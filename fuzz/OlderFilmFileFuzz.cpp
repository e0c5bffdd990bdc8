// SPDX-License-Identifier: MIT
// libFuzzer target for the older film file: the input is the file, its parameter block parsed by the
// library built beside it (libTarmiel.so, bound by path as the programs do). A film that opens keeps its
// arrays in step with its counts while it is walked.
#include "FilmFuzzWalk.h"
#include "FilmParameterLibrary.h"
#include "FuzzSupport.h"
#include "TFEXFile.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bound = BindFilmParameterLibrary(QStringLiteral(FUZZ_TARMIEL_PATH));
    if (!bound)
        fuzzsupport::Fail("older film: libTarmiel.so could not be bound");
    const std::string path = fuzzsupport::WriteScratchFile("film.fex", data, size);
    try {
        TFEXFile film(nullptr, QString::fromStdString(path));
        if (!film.Opened)
            return 0;
        CheckFilmShape(film);
        WalkFilm(film);
    } catch (const FilmError&) {
    }
    return 0;
}
