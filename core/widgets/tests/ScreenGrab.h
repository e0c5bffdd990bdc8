// SPDX-License-Identifier: MIT
// Screenshots of windows as the display shows them, for GUI tests on a real display.
#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

// What the screen shows in the window's area, frame and title bar included, after pending paints are done.
// Unlike QWidget::grab(), which paints the widget into a pixmap of its own, this is what a user sees:
// another window on top, a window drawn disabled or a part never painted show up here.
inline QImage GrabOnScreen(QWidget& window)
{
    QTest::qWait(20);
    QCoreApplication::processEvents();
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = window.frameGeometry();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Saves the window as the screen shows it as "<name>.png" in the current folder (CTest runs each test in
// its build folder, never committed). Returns the file's path, empty when it could not be written.
inline QString SaveScreenshot(QWidget& window, const QString& name)
{
    const QString file = QDir::current().absoluteFilePath(name + QStringLiteral(".png"));
    return GrabOnScreen(window).save(file) ? file : QString();
}

// True when the image holds more than one colour: a window that painted anything at all.
inline bool HasMoreThanOneColour(const QImage& image)
{
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != first)
                return true;
    return false;
}
