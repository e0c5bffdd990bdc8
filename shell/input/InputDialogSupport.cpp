// SPDX-License-Identifier: MIT
// Help button and placement of the input dialogs.
#include "InputDialogSupport.h"

#include "TVELMDialog.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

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

void CentreOnMainWindow(QDialog& dialog)
{
    const QWidget* main = QApplication::activeWindow();
    if (!main || main == &dialog)
        return;
    const QRect frame = main->frameGeometry();
    dialog.move(frame.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}
