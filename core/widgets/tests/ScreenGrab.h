// SPDX-License-Identifier: MIT
// Screenshots of windows as the display shows them, for GUI tests on a real display: what the screen shows
// in an area or a window, how many colours it holds, and saving it for the developer to look at.
#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTest>
#include <algorithm>
#include <vector>

// What the screen shows in the area (screen coordinates), whichever program's windows lie there.
inline QImage GrabScreenArea(const QRect& area, QScreen* screen = nullptr)
{
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage()
                  : QImage();
}

// Where a test saves a screenshot "<name>.png": its build folder, beside the test program (never committed;
// a program under test may change the current folder).
inline QString ScreenshotPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png"));
}

#if defined(QT_WIDGETS_LIB) // tests of programs started as processes link no widgets
#include "../WindowFrame.h"

#include <QWidget>

// The window's area on the screen: its frame and title bar included once the window manager has framed it.
// While the window manager is still building the frame, Qt reports the frame window's size at that moment,
// which starts at 1 x 1 and can be kept until the window next moves: a frame that does not hold the window
// is not taken, and the window's inside stands for its area.
inline QRect ScreenAreaOf(const QWidget& window)
{
    return OuterBoundsOf(window.frameGeometry(), window.geometry());
}

// What the screen shows in the window's area, frame and title bar included, after pending paints are done.
// Unlike QWidget::grab(), which paints the widget into a pixmap of its own, this is what a user sees:
// another window on top, a window drawn disabled or a part never painted show up here.
inline QImage GrabOnScreen(QWidget& window)
{
    QTest::qWait(20);
    QCoreApplication::processEvents();
    return GrabScreenArea(ScreenAreaOf(window), window.screen());
}

// Saves the window as the screen shows it at ScreenshotPath(name). Returns the file's path, empty when it
// could not be written.
inline QString SaveScreenshot(QWidget& window, const QString& name)
{
    const QString file = ScreenshotPath(name);
    return GrabOnScreen(window).save(file) ? file : QString();
}
#endif

// The number of distinct colours in the image, counted up to `limit`.
inline int ColourCount(const QImage& image, int limit = 16)
{
    if (image.isNull())
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> seen;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (std::find(seen.begin(), seen.end(), p) == seen.end()) {
                seen.push_back(p);
                if (int(seen.size()) >= limit)
                    return limit;
            }
        }
    return int(seen.size());
}

// True when the image holds more than one colour: a window that painted anything at all.
inline bool HasMoreThanOneColour(const QImage& image)
{
    return ColourCount(image, 2) > 1;
}
