// SPDX-License-Identifier: MIT
// Shared walk of the film-source fuzz targets: every movement a film offers, and the shape a film keeps.
#pragma once

#include "FuzzSupport.h"
#include "TFilmDataSource.h"

#include <cstddef>
#include <cstdint>

inline void CheckFilmShape(const TFilmDataSource& film)
{
    const auto n = static_cast<std::size_t>(film.ElementCount);
    const auto layers = static_cast<std::size_t>(film.LayerCount);
    if (film.Record.size() != 16 + 3 * n + 2 * (layers + 1))
        fuzzsupport::Fail("film: record size does not follow the element and layer counts");
    if (film.ElementBounds.size() != n + 1 || film.ElementCentres.size() != n
        || film.ElementDensity.size() != n)
        fuzzsupport::Fail("film: grid arrays do not follow the element count");
    if (film.Layers.size() != layers)
        fuzzsupport::Fail("film: layer list does not follow the layer count");
}

inline void WalkFilm(TFilmDataSource& film)
{
    film.Rewind();
    const int32_t steps = film.LastRecordIndex < 64 ? film.LastRecordIndex + 2 : 66;
    for (int32_t k = 0; k < steps; ++k)
        film.Next();
    for (int32_t k = 0; k < 3; ++k)
        film.Prior();
    film.JumpTo(1e20);
    film.JumpTo(film.StartDate() + 0.5);
    film.JumpTo(-1e30);
    film.CurrentDateTime();
    film.DayProgress();
    int32_t element = 0, layer = 0;
    double centre = 0.0;
    film.ElementAtPosition(1.0, true, element, layer, centre);
    film.ElementAtPosition(-1.0, false, element, layer, centre);
    CheckFilmShape(film);
}
