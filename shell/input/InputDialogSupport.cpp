// SPDX-License-Identifier: MIT
// Help button and placement of the input dialogs.
#include "InputDialogSupport.h"

#include "TVELMDialog.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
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
    // The dialog's frame is not known before the window manager has framed it: the main window's frame
    // stands for it.
    const QRect mainFrame = main->frameGeometry();
    const QRect mainClient = main->geometry();
    const QPoint border(mainClient.left() - mainFrame.left(), mainClient.top() - mainFrame.top());
    const QSize frame = dialog.size() + (mainFrame.size() - mainClient.size());
    QPoint frameTopLeft = mainFrame.center() - QPoint(frame.width() / 2, frame.height() / 2);
    // Within the screen, the title bar first.
    if (const QScreen* screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        frameTopLeft.setX(
            std::max(room.left(), std::min(frameTopLeft.x(), room.right() + 1 - frame.width())));
        frameTopLeft.setY(
            std::max(room.top(), std::min(frameTopLeft.y(), room.bottom() + 1 - frame.height())));
    }
    // The geometry places the window's inside, without its frame.
    dialog.setGeometry(QRect(frameTopLeft + border, dialog.size()));
}
