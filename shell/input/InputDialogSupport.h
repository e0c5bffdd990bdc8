// SPDX-License-Identifier: MIT
// Small helpers shared by the input dialogs: the help button and placement over the main window.
#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QWidget;

// A "&Help" button (translated) that opens the context help of the number, when one is installed.
QPushButton* MakeHelpButton(QWidget* parent, int helpContext);
// Opens the context help of the number when a help is installed.
void OpenContextHelp(int helpContext);
// Centres the dialog on the application's active window, if there is one.
void CentreOnMainWindow(QDialog& dialog);
