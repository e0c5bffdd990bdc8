// SPDX-License-Identifier: MIT
// The warnings options dialog.
#include "TForm_OpcjeWarnung.h"

#include "BoundEdits.h"
#include "OutputOptionsEditing.h"
#include "TOptionen.h"
#include "TextTranslation.h"

#include <QCheckBox>
#include <QVBoxLayout>

TForm_OpcjeWarnung::TForm_OpcjeWarnung(TOptionen& projectOptions, Tstan* programState, QWidget* parent)
    : QDialog(parent)
    , m_project(projectOptions)
    , m_state(programState)
    , m_copy(std::make_unique<TOptionen>())
{
    projectOptions.KopiujNaP(*m_copy);
    setObjectName(QStringLiteral("Form_OpcjeWarnung"));
    setWindowTitle(TranslateText(QStringLiteral("Options : Warnings")));
    auto* layout = new QVBoxLayout(this);
    auto make = [&](const char* name, const char* caption, int field) {
        auto* box = new TcheckB(this);
        box->setObjectName(QLatin1String(name));
        box->setText(TranslateText(QLatin1String(caption)));
        box->AttachData(m_copy.get(), field);
        layout->addWidget(box);
        return box;
    };
    m_delete = make("CheckBox_Delete", "Deleting (e.g. a layer)", TOptionen::fAskForDelete);
    m_close
        = make("CheckBox_Close", "Closing a dialog after a change has been made", TOptionen::fAskForClose);
    m_exit = make("CheckBox_Exit", "Closing a changed project", TOptionen::fAskForExit);
    m_processing = make(
        "CheckBox_Processing", "Running a calculation with unusual inputs", TOptionen::fAskForProcessing);
    m_buttons = AddOptionsDialogButtons(*this, *layout, HelpContextId);
}

TForm_OpcjeWarnung::~TForm_OpcjeWarnung()
{
    for (TcheckB* box : { m_delete, m_close, m_exit, m_processing })
        box->AttachData(nullptr);
}

void TForm_OpcjeWarnung::accept()
{
    CommitEditedOptions(
        OptionsGroup::Warnings, *m_copy, m_project, m_state, m_buttons.useAsDefault->isChecked());
    QDialog::accept();
}

bool ShowWarningOptions(TOptionen& projectOptions, Tstan* programState, QWidget* parent)
{
    TForm_OpcjeWarnung dialog(projectOptions, programState, parent);
    return dialog.exec() == QDialog::Accepted;
}
