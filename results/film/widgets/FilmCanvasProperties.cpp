// SPDX-License-Identifier: MIT
// Reading and writing the film properties file of a canvas together with the size of its window.
#include "FilmCanvasProperties.h"

#include "FilmPropertiesFile.h"
#include "TFilmCanvas.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
QWidget* FormOf(TFilmCanvas& canvas, QWidget* form)
{
    if (form)
        return form;
    QWidget* window = canvas.window();
    return window == &canvas ? nullptr : window;
}

// The layouts of the form and its canvas follow a resize at once.
void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}
} // namespace

void FitFormToCanvasSize(QWidget& form, TFilmCanvas& canvas, QSize wanted)
{
    // The least size of the window: its frame around the least canvas (a window inside an area, unlike a
    // top-level one, is not held at it by its layout).
    const QSize least = form.minimumSizeHint();
    if (least.isValid() && (form.width() < least.width() || form.height() < least.height())) {
        form.resize(form.size().expandedTo(least));
        Settle();
    }
    QSize next = form.size() + (wanted.expandedTo(canvas.minimumSize()) - canvas.size());
    if (least.isValid())
        next = next.expandedTo(least);
    if (next != form.size()) {
        form.resize(next);
        Settle();
    }
}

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
        FitFormToCanvasSize(*f, canvas, QSize(size.width, size.height));
    } else {
        canvas.resize(size.width, size.height);
    }
    canvas.CanvasResize();
    return true;
}
