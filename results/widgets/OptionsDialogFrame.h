// SPDX-License-Identifier: MIT
// The lower part the three options dialogs share: "Use as default" and the buttons OK, "Abort" and
// "&Help".
#pragma once

class QCheckBox;
class QDialog;
class QPushButton;
class QVBoxLayout;

struct OptionsDialogButtons {
    QCheckBox* useAsDefault = nullptr; // children of the dialog
    QPushButton* ok = nullptr;
    QPushButton* abort = nullptr;
    QPushButton* help = nullptr;
};

// Adds the check box and the button row to the layout of the dialog; OK accepts, "Abort" rejects,
// "&Help" opens the help context.
OptionsDialogButtons AddOptionsDialogButtons(QDialog& dialog, QVBoxLayout& layout, int helpContext);
