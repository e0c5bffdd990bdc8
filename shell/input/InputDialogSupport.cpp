// SPDX-License-Identifier: MIT
// Help button and placement of the input dialogs.
#include "InputDialogSupport.h"

#include "TVELMDialog.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

void OpenContextHelp(int helpContext)
{
    if (ContextHelp* help = InstalledContextHelp())
        help->ShowContext(helpContext);
}

QPushButton* MakeHelpButton(QWidget* parent, int helpContext)
{
    auto* button = new QPushButton(TranslateText(QStringLiteral("&Help")), parent);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [helpContext] { OpenContextHelp(helpContext); });
    return button;
}

QWidget* InputDialogOwner()
{
    // The window manager gives the activation back to a window some time after a dialog over it closed:
    // until then there is no active window, while the dialog a button was clicked in is still the modal one.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) != nullptr && top->isVisible())
            return top;
    return nullptr;
}

void CentreOnMainWindow(QDialog& dialog)
{
    // The main window: the outermost window the dialog belongs to (through the dialogs it was opened from);
    // for a dialog of none, the active window.
    const QWidget* main = nullptr;
    for (const QWidget* w = dialog.parentWidget(); w != nullptr; w = main->parentWidget())
        main = w->window();
    if (main == nullptr)
        main = QApplication::activeWindow();
    if (main == nullptr || main == &dialog)
        return;
    // Centred inside on inside: both windows wear the same frame. The main window's client geometry is what
    // the window manager was asked for; its frame is read back from the window system and may not be known
    // yet (a window not yet framed, or just framed anew), then it is implausible and left out.
    QRect placed(QPoint(0, 0), dialog.size());
    placed.moveCenter(main->geometry().center());
    const QRect frame = main->frameGeometry();
    const QRect inside = main->geometry();
    QMargins border(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
        frame.bottom() - inside.bottom());
    constexpr int kWidestBorder = 64; // [px] more than any title bar or window edge
    for (const int side : { border.left(), border.top(), border.right(), border.bottom() })
        if (side < 0 || side > kWidestBorder)
            border = QMargins();
    // Within the screen with its frame, the title bar first.
    if (const QScreen* screen = main->screen()) {
        const QRect room = screen->availableGeometry().marginsRemoved(border);
        placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() + 1 - placed.width())));
        placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() + 1 - placed.height())));
    }
    // The geometry places the window's inside, without its frame.
    dialog.setGeometry(placed);
}
