// SPDX-License-Identifier: MIT
// The dialog "Options : Warnings": which questions the program asks, on a copy of the project's options
// that OK writes back.
#pragma once

#include "OptionsDialogFrame.h"

#include <QDialog>
#include <memory>

class TOptionen;
class Tstan;
class TcheckB;

class TForm_OpcjeWarnung : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContextId = 1012;

    // projectOptions: edited through a copy, written on OK (not owned; must outlive the dialog).
    // programState: takes the project's options on OK and, with "Use as default", the four switches as
    // defaults (not owned; may be null). Owned by the parent.
    TForm_OpcjeWarnung(TOptionen& projectOptions, Tstan* programState, QWidget* parent = nullptr);
    ~TForm_OpcjeWarnung() override;

    TcheckB* AskForDelete() const { return m_delete; }
    TcheckB* AskForClose() const { return m_close; }
    TcheckB* AskForExit() const { return m_exit; }
    TcheckB* AskForProcessing() const { return m_processing; }
    const OptionsDialogButtons& Buttons() const { return m_buttons; }

    void accept() override; // writes the copy back

private:
    TOptionen& m_project;
    Tstan* m_state; // not owned
    std::unique_ptr<TOptionen> m_copy;
    TcheckB* m_delete; // children of the dialog
    TcheckB* m_close;
    TcheckB* m_exit;
    TcheckB* m_processing;
    OptionsDialogButtons m_buttons;
};

// Shows "Options : Warnings" modally for the project's options; true when closed with OK.
bool ShowWarningOptions(TOptionen& projectOptions, Tstan* programState, QWidget* parent = nullptr);
