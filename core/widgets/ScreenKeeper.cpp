// SPDX-License-Identifier: MIT
// Windows kept inside the available screen area when they open or grow.
#include "ScreenKeeper.h"

#include "WindowFrame.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

bool IsKeptWindow(const QWidget* widget)
{
    if (widget == nullptr || !widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        break;
    default:
        // Menus, pop-ups, tool tips and splash windows place themselves.
        return false;
    }
    return !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Set from a window's show until the window manager has framed it: its moves then are the window system's,
// not the user's.
constexpr char kSettling[] = "velmScreenKeeperSettling";

// How often, and how far apart, a window whose frame the window manager has not told yet is looked at
// again: the frame's extents can arrive without any move of the window itself.
constexpr int kFrameChecks = 20;
constexpr int kFrameCheckMs = 50;

void KeepLater(QWidget* window, int framesToWait = kFrameChecks)
{
    // After the layouts and the window manager have settled the size and the frame.
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(framesToWait == kFrameChecks ? 0 : kFrameCheckMs, window, [guarded, framesToWait] {
        if (!guarded || !guarded->isVisible() || !IsKeptWindow(guarded))
            return;
        KeepInsideScreen(*guarded);
        if (!FrameExtraOf(guarded->frameGeometry(), guarded->geometry()).isNull())
            guarded->setProperty(kSettling, false);
        else if (framesToWait > 0)
            KeepLater(guarded, framesToWait - 1);
    });
}

} // namespace

QRect PlaceInside(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    QRect placed(frame.topLeft(), frame.size().boundedTo(available.size()));
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() + 1 - placed.height()));
    return placed;
}

bool KeepInsideScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    // A frame that does not hold the window is one the window manager is still building (its frame window
    // starts at 1 x 1): nothing is known of the outer bounds yet.
    if (!frame.contains(window.geometry()))
        return false;
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr)
        screen = window.screen();
    if (screen == nullptr)
        return false;
    const QRect placed = PlaceInside(frame, screen->availableGeometry());
    if (placed == frame)
        return false;
    if (placed.size() != frame.size())
        window.resize(placed.size() - FrameExtraOf(frame, window.geometry()));
    window.move(placed.topLeft());
    return true;
}

ScreenKeeper::ScreenKeeper(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ScreenKeeper::~ScreenKeeper()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ScreenKeeper::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!IsKeptWindow(widget))
        return false;
    if (type == QEvent::Show) {
        widget->setProperty(kSettling, true);
        KeepLater(widget);
    } else if (!widget->isVisible()) {
        return false;
    } else if (type == QEvent::Move) {
        // The window manager framing a new window moves it; later moves are the user's.
        if (widget->property(kSettling).toBool())
            KeepLater(widget);
    } else {
        // Only growth moves a window: the user's own dragging never pushes it across the edge.
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (widget->property(kSettling).toBool() || resize->size().width() > resize->oldSize().width()
            || resize->size().height() > resize->oldSize().height())
            KeepLater(widget);
    }
    return false;
}
