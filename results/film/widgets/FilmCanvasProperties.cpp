// SPDX-License-Identifier: MIT
// Reading and writing the film properties file of a canvas together with the size of its window.
#include "FilmCanvasProperties.h"

#include "FilmPropertiesFile.h"
#include "TFilmCanvas.h"

namespace {
QWidget* FormOf(TFilmCanvas& canvas, QWidget* form)
{
    if (form)
        return form;
    QWidget* window = canvas.window();
    return window == &canvas ? nullptr : window;
}
} // namespace

void WriteFilmProperties(TFilmCanvas& canvas, const QString& fileName, QWidget* form)
{
    QWidget* f = FormOf(canvas, form);
    FilmWindowSize size;
    size.width = canvas.width();
    size.height = canvas.height();
    size.maximised = f && f->isMaximized();
    WriteFilmPropertiesFile(canvas.Frame(), size, fileName);
}

bool ReadFilmProperties(TFilmCanvas& canvas, const QString& fileName, QWidget* form)
{
    FilmWindowSize size;
    if (!ReadFilmPropertiesFile(canvas.Frame(), fileName, size))
        return false;
    QWidget* f = FormOf(canvas, form);
    if (f && size.maximised) {
        // 857 x 600 (600 / 0.7 wide): the size the form returns to when it is restored.
        f->resize(857, 600);
        f->setWindowState(f->windowState() | Qt::WindowMaximized);
    } else if (f) {
        if (f->isMaximized())
            f->setWindowState(f->windowState() & ~Qt::WindowMaximized);
        const QSize change = QSize(size.width, size.height) - canvas.size();
        f->resize(f->size() + change);
    } else {
        canvas.resize(size.width, size.height);
    }
    canvas.CanvasResize();
    return true;
}
