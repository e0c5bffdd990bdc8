// SPDX-License-Identifier: MIT
// Window placements of top-level windows: restore at creation and show, store at hide and close.
#include "TPersistentForm.h"

#include "MessageHost.h"
#include "TConfig.h"
#include "TextTranslation.h"
#include "WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace {

QRect VirtualDesktop()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->virtualGeometry();
    return { 0, 0, 800, 600 };
}

// The window a new window is centred on: its parent's window, else the program's main window, else none.
QWidget* CentringWindow(QWidget* window)
{
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

// What the window system's frame adds to the window's inner size [px]; none while the window is not framed,
// and none while its frame does not hold it yet (see FrameExtraOf).
QSize FrameExtra(const QWidget& window)
{
    return FrameExtraOf(window.frameGeometry(), window.geometry());
}

int StateNumber(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

} // namespace

QSize RestoredInnerSize(const QSize& outer, const QRect& frame, const QRect& inner)
{
    const QSize extra = FrameExtraOf(frame, inner);
    return { qMax(1, outer.width() - extra.width()), qMax(1, outer.height() - extra.height()) };
}

QRect StoredPlace(const QRect& frame, const QRect& inner, const QRect& normal, int state)
{
    const QRect outer = OuterBoundsOf(frame, inner);
    if (state == 0 || !normal.isValid())
        return outer;
    // The place a maximised or minimised window returns to, with the frame around it.
    return normal.adjusted(outer.left() - inner.left(), outer.top() - inner.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void LimitPlacement(TConfigOptions& o, const QRect& desktop)
{
    // Under 30 px of the window would show at the left edge: too little to take hold of.
    if (int64_t(o.Left) + o.Width < int64_t(desktop.left()) + 30)
        o.Left = 0;
    // A title bar above the desktop cannot be reached; 4 px allow for the frame.
    if (int64_t(o.Top) < int64_t(desktop.top()) - 4)
        o.Top = 0;
    if (o.Height < 0)
        o.Height = desktop.height() - 20;
    if (o.Width < 0)
        o.Width = desktop.width() - 20;
    if (o.WindowState < 0 || o.WindowState > 2)
        o.WindowState = 0;
    if (int64_t(o.Left) > int64_t(desktop.left()) + desktop.width())
        o.Left = 0;
    if (int64_t(o.Top) > int64_t(desktop.top()) + desktop.height())
        o.Top = 0;
}

TPersistentForm::TPersistentForm(QWidget* window, const QString& key)
    : QObject(window)
    , m_window(window)
    , m_name(key)
    , m_config(&UserConfig())
    , m_options(m_config->FindOptions(m_name))
{
    if (!m_options) {
        // The designed bounds and state stand until a place is stored.
        const QRect g = window->geometry();
        m_options = m_config->AdoptOptions(m_name,
            std::make_unique<TConfigOptions>(
                g.width(), g.height(), g.x(), g.y(), StateNumber(window->windowState())));
    }
    m_centred = !m_config->LoadOne(m_name, *m_options);
    Restore();
    window->installEventFilter(this);
}

void TPersistentForm::Restore()
{
    if (m_config->LoadOne(m_name, *m_options))
        m_centred = false;
    LimitPlacement(*m_options, VirtualDesktop());
    Apply(m_centred);
}

void TPersistentForm::Apply(bool centred)
{
    const TConfigOptions& o = *m_options;
    m_normalPending = false;
    m_restoring = false;
    // Before the window system has framed the window the frame counts as none; the bounds are applied
    // again once it is known (see eventFilter), or a window would grow by its frame with every run.
    m_frameUnknown = FrameExtra(*m_window).isNull();
    // Bounds are set in the normal state so that they become the place a maximised window returns to.
    m_window->setWindowState(m_window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    PlaceNormal(centred);
    if (o.WindowState == 1)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMinimized);
    else if (o.WindowState == 2)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void TPersistentForm::PlaceNormal(bool centred)
{
    const TConfigOptions& o = *m_options;
    // The record holds outer bounds; resize takes the inner size. The frame is known once shown.
    const QSize inner
        = RestoredInnerSize(QSize(o.Width, o.Height), m_window->frameGeometry(), m_window->geometry());
    m_window->resize(inner);
    m_appliedInner = inner;
    if (centred) {
        const QWidget* over = CentringWindow(m_window);
        QRect area = over ? OuterBoundsOf(over->frameGeometry(), over->geometry()) : QRect();
        if (area.isEmpty())
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                area = screen->availableGeometry();
        QPoint place(area.x() + (area.width() - o.Width) / 2, area.y() + (area.height() - o.Height) / 2);
        // Centred over a smaller window near the screen's edge, a window would start off the screen, its
        // title bar out of reach: it is kept on the screen the centre lies on, as far as it fits.
        const QScreen* screen = QGuiApplication::screenAt(area.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect avail = screen->availableGeometry();
            place.setX(qMax(avail.left(), qMin(place.x(), avail.left() + avail.width() - o.Width)));
            place.setY(qMax(avail.top(), qMin(place.y(), avail.top() + avail.height() - o.Height)));
        }
        m_window->move(place);
    } else {
        m_window->move(o.Left, o.Top);
    }
    // A window resized and moved after it was mapped is painted anew at its place: without this, the window
    // system showed a dialog restored to its stored size (the result graphs, the calculation status) as an
    // unpainted frame until the user resized it.
    m_window->update();
}

void TPersistentForm::Store()
{
    TConfigOptions& o = *m_options;
    const int state = StateNumber(m_window->windowState());
    if (state != 0 && m_normalPending) {
        // The window never returned to its normal place since it was restored: the place stands as it was
        // stored (its normal geometry still lacks the frame).
        o.WindowState = state;
        m_centred = false;
        SaveReporting();
        return;
    }
    const QRect outer
        = StoredPlace(m_window->frameGeometry(), m_window->geometry(), m_window->normalGeometry(), state);
    o.Left = outer.x();
    o.Top = outer.y();
    o.Width = outer.width();
    o.Height = outer.height();
    o.WindowState = state;
    m_centred = false;
    SaveReporting();
}

void TPersistentForm::SaveReporting()
{
    // The window closes whatever happens here: a failed save is reported, never thrown into the event loop.
    QString reason;
    try {
        m_config->SaveAll();
        return;
    } catch (const ERecordError& e) {
        reason = e.Message();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = TranslateText(QStringLiteral("unknown error"));
    }
    ShowMessageBox(nullptr,
        TranslateFormat(QStringLiteral("The window positions could not be saved in \"%s\":\n%s"),
            m_config->FileName(), reason),
        TranslateText(QStringLiteral("Warning")), MessageStyle::IconWarning | MessageStyle::Ok);
}

bool TPersistentForm::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous shows and hides come from minimising and restoring through the window system; only
    // the program's own show, hide and close move a window to or from its stored place.
    if (watched == m_window && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            Restore();
        else if (event->type() == QEvent::Hide)
            Store();
    }
    if (watched == m_window && m_frameUnknown && m_window->isVisible() && !FrameExtra(*m_window).isNull()) {
        // The frame has just become known: the stored outer bounds are applied with it, unless the window
        // was sized meanwhile.
        m_frameUnknown = false;
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
            // A shown maximised window is not taken out of its state to set its normal place: the window
            // system answers the toggle in its own time, and a window can end up with its normal size
            // inside a maximised frame. Its normal place is corrected when it returns to it.
            m_normalPending = true;
        } else if (m_options->WindowState != 0 || m_window->size() == m_appliedInner) {
            Apply(m_centred);
        }
    }
    if (watched == m_window && m_normalPending && event->type() == QEvent::WindowStateChange
        && !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        m_restoring = true; // the window system is about to give the window its normal frame
    if (watched == m_window && m_restoring && event->type() == QEvent::Resize && m_window->isVisible()
        && !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        // Back in the normal state with its normal frame: the stored outer bounds, the frame now known.
        m_restoring = false;
        m_normalPending = false;
        PlaceNormal(m_centred);
    }
    return QObject::eventFilter(watched, event);
}
