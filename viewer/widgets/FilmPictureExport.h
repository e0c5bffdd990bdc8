// SPDX-License-Identifier: MIT
// Exports of a film canvas's current frame: the picture as a bitmap file or on the clipboard, and the
// current time step's profiles as a tab-separated text.
#pragma once

class QByteArray;
class QString;
class TFilmCanvas;

// The canvas's picture: saved as a BMP under a name ending in ".bmp" (any case), put on the clipboard for
// an empty name. False for any other name, for a frame not drawn yet, or when the file cannot be written.
bool ExportPicture(const TFilmCanvas& canvas, const QString& fileName);

// The current time step as the canvas shows it (display units and modes, the mean when it shows the mean),
// tab-separated, numbers with 5 significant digits, lines ending with CR LF:
//   "Velm Export Timestep"; the date and the time; "Position" and the names of temperature, humidity (or
//   vapour pressure), water content, dew point and the two bars; their units in brackets, the length unit
//   first; "(Boundary Cond. )" with the exterior temperature and humidity and, three tabs on, the two bar
//   values; one line per element: centre depth, temperature, humidity, water content, dew point;
//   "(Boundary Cond. )" with the interior temperature and humidity.
QByteArray TimestepAscText(const TFilmCanvas& canvas);
// Writes TimestepAscText to the file; false when it cannot be written.
bool ExportTimestepAsc(const TFilmCanvas& canvas, const QString& fileName);
