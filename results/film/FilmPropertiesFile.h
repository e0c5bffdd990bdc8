// SPDX-License-Identifier: MIT
// The film properties file (".kfg"): a film's display options, axes, curves and window size, 170 bytes
// little-endian without a header.
#pragma once

#include "FilmFrame.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

inline constexpr int FilmPropertiesFileSize = 170; // [bytes]

// The size of the window that shows the film.
struct FilmWindowSize {
    int32_t width = 857; // [px] of the canvas
    int32_t height = 600; // [px]
    bool maximised = false;
};

// The file's bytes for the frame and window size.
QByteArray FilmPropertiesBytes(const FilmFrame& frame, const FilmWindowSize& window);
// Puts the bytes into the frame and gives the stored window size. Throws FilmError, changing nothing,
// when fewer than 170 bytes are given. The depth axis takes the source's default range when the stored
// range is automatic or its maximum lies beyond the component; the other axes take their stored ranges
// where those are valid; mass percent is cleared for a source without layer information. The caller lays
// the frame out afterwards.
FilmWindowSize ApplyFilmPropertiesBytes(FilmFrame& frame, const QByteArray& bytes);

// Writes the file; throws FilmError naming the file when it cannot be written completely.
void WriteFilmPropertiesFile(const FilmFrame& frame, const FilmWindowSize& window, const QString& fileName);
// Reads the file into the frame when it exists (false and nothing changed when it does not); throws
// FilmError naming the file when it is shorter than the table or cannot be read.
bool ReadFilmPropertiesFile(FilmFrame& frame, const QString& fileName, FilmWindowSize& window);
