// SPDX-License-Identifier: MIT
// Dialog modules: a module that owns a form and shows it embedded in a control of another window or as a
// modal dialog with OK, Cancel and Help buttons.
#pragma once

#include "ScopedInstall.h"
#include "TVELMModule.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QPushButton;
class TVELMDialogForm;

// Modal results of ShowModal.
inline constexpr int ModalResultOk = 1;
inline constexpr int ModalResultCancel = 2;

// Opens the context help of a help context number; the shell installs the program's help. Without one
// installed nothing opens.
class ContextHelp {
public:
    virtual ~ContextHelp() = default;
    virtual void ShowContext(int helpContext) = 0;
};
ContextHelp* InstalledContextHelp();
// Installs a help (not owned; null: none); returns the previously installed one.
ContextHelp* SetContextHelp(ContextHelp* help);
using ScopedContextHelp = ScopedInstall<ContextHelp, SetContextHelp>;

// A module with a form. The dialog owns its form: it is made on first need (GetForm), freed after each
// modal showing and with the dialog; a parent that deletes an embedded form first leaves the dialog
// without one.
class TVELMDialog : public TVELMModule {
public:
    TVELMDialog() = default;
    ~TVELMDialog() override;

    // Makes the form.
    void AfterCreate() override;
    // Keeps the data and hands it to the form when there is one.
    void SetData(const ModuleData& data) override;
    // Without a form nothing. With the close-instead-of-hide flag the form is closed (and its data
    // cleared); otherwise a visible form runs its close handling and is hidden. A form with a parent is
    // then detached from it.
    void Close(int reason, int code) override;
    // A parent that is no widget: ShowModal. Otherwise the form is placed borderless at the parent's
    // origin, gets the help context, the event handler and the data, and is shown; result 0.
    int ShowIn(QObject* parent) override;
    // The form as a modal dialog with Cancel, OK and Help; the result is the modal result (ModalResultOk,
    // ModalResultCancel), 1 when no form can be made. The form is freed afterwards.
    int ShowModal() override;
    // Repaints the form when there is one.
    void Update() override;

    // The form, made through CreateForm when there is none; null when none can be made.
    TVELMDialogForm* GetForm();
    // The form without making one.
    TVELMDialogForm* Form() const { return m_form.data(); }
    int GetHelpContext() const { return m_helpContext; }
    void SetHelpContext(int helpContext) { m_helpContext = helpContext; }
    bool CloseInsteadOfHide() const { return m_closeInsteadOfHide; }

    // The modal preparation and its buttons, open for a look before the form is shown.
    // Width := largest right edge of the form's controls + 19; dialog border with only the system menu;
    // centred on the active window; hidden.
    virtual void PrepareModal();
    // Cancel (the form grows by twice the button height + 15; width = caption width + 30, at least the
    // default width; 15 above the bottom and 19 from the right), OK 4 to the left of Cancel, Help at the
    // left, 15 from the edge.
    virtual void AddButtons();

protected:
    // A new form of the descendant's class, with this dialog as its dialog.
    virtual std::unique_ptr<TVELMDialogForm> CreateForm() = 0;
    void SetCloseInsteadOfHide(bool on) { m_closeInsteadOfHide = on; }

private:
    friend class TVELMDialogForm;
    void HandOver(TVELMDialogForm& form);
    void FreeForm();

    QPointer<TVELMDialogForm> m_form; // owned, unless a parent deleted it first
    bool m_closeInsteadOfHide = false;
    int m_helpContext = 0;
};

// Base of the forms of dialog modules: translated when made, then AfterTranslate; sized to its controls
// when shown inside a parent.
class TVELMDialogForm : public QDialog {
    Q_OBJECT
public:
    // A form without owner that remembers its dialog (not owned; may be null).
    explicit TVELMDialogForm(TVELMDialog* dialog);
    ~TVELMDialogForm() override;

    // Translates the form (TranslateForm), then AfterTranslate. The dialog runs it once the form's class
    // is complete.
    void AfterConstruction();

    // Keeps the data, also in the dialog; descendants load their controls from it.
    virtual void SetData(const ModuleData& data);
    virtual void AfterTranslate() { }
    // Only with a parent and without a layout of the form's own: the form's size becomes the largest right
    // and bottom edge of its visible controls, the parent's the form's plus 10 pixels. A laid-out form
    // fills its page instead (TVELMDialog::ShowIn).
    virtual void FitToControls();
    virtual void SpareHook() { }
    // Shows the help context number as a message, then opens the context help of that number.
    virtual void HelpClick();

    TVELMDialog* Dialog() const { return m_dialog; }
    const ModuleData& Data() const { return m_data; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int helpContext) { m_helpContext = helpContext; }
    const ModuleEvent& EventHandler() const { return m_eventHandler; }
    void SetEventHandler(ModuleEvent handler) { m_eventHandler = std::move(handler); }
    // The buttons AddButtons made; null before.
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* HelpButton() const { return m_help; }

    // The largest right and bottom edges of the visible child controls (0 without any).
    int ControlsRight() const;
    int ControlsBottom() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes a form shown as a dialog of its own; a form embedded in a page is no window to close,
    // so the key goes on to the page instead of hiding the form and leaving the page empty.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TVELMDialog;
    void ClearData() { m_data.Clear(); }

    TVELMDialog* m_dialog; // not owned
    ModuleData m_data;
    int m_helpContext = 0;
    ModuleEvent m_eventHandler;
    QPushButton* m_cancel = nullptr; // children of the form
    QPushButton* m_ok = nullptr;
    QPushButton* m_help = nullptr;
};
