// SPDX-License-Identifier: MIT
// Reading and writing the film properties file of a canvas together with the size of its window.
#pragma once

#include <QSize>
#include <QString>

class QWidget;
class TFilmCanvas;

// The form whose size the properties file keeps: the given one, else the canvas's window.
// Writes the canvas's options, its size and whether the form is maximised; throws FilmError when the file
// cannot be written.
void WriteFilmProperties(TFilmCanvas& canvas, const QString& fileName, QWidget* form = nullptr);
// Reads the file into the canvas when it exists (false when it does not). A stored maximised flag
// maximises the form with its normal size 857 x 600; otherwise the form shows normal and grows or shrinks
// so that the canvas gets the stored size. Lays the canvas out afterwards. Throws FilmError for a short
// or unreadable file, changing nothing.
bool ReadFilmProperties(TFilmCanvas& canvas, const QString& fileName, QWidget* form = nullptr);

// Grows or shrinks the canvas's window `form` (shown normal) so that the canvas gets `wanted`, or its least
// size where `wanted` is smaller. The window is never left smaller than its least size, at which its canvas
// has the least size: a window smaller than its canvas would cut the film off at its right and bottom, and
// every later size, reckoned from the canvas, would come out that much smaller than asked.
void FitFormToCanvasSize(QWidget& form, TFilmCanvas& canvas, QSize wanted);
