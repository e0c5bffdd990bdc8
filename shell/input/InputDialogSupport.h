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
// The window an input dialog opened now belongs to: the modal dialog it is opened from, else the active
// window, else the shown main window; null when there is none.
QWidget* InputDialogOwner();
// Centres the dialog on the main window (the outermost window it belongs to, else the active window), within
// the screen.
void CentreOnMainWindow(QDialog& dialog);
