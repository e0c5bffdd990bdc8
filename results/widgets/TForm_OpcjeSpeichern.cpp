// SPDX-License-Identifier: MIT
// The result data options dialog.
#include "TForm_OpcjeSpeichern.h"

#include "BoundEdits.h"
#include "OutputOptionsEditing.h"
#include "TOptionen.h"
#include "TextTranslation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

TForm_OpcjeSpeichern::TForm_OpcjeSpeichern(TOptionen& projectOptions, Tstan* programState, QWidget* parent)
    : QDialog(parent)
    , m_project(projectOptions)
    , m_state(programState)
    , m_copy(std::make_unique<TOptionen>())
{
    projectOptions.KopiujNaP(*m_copy);
    setObjectName(QStringLiteral("Form_OpcjeSpeichern"));
    setWindowTitle(TranslateText(QStringLiteral("Options : Result Data")));
    auto* layout = new QVBoxLayout(this);
    m_group = new QGroupBox(TranslateText(QStringLiteral("Save Results in Project File")), this);
    m_group->setObjectName(QStringLiteral("GroupBox_Save"));
    auto* groupLayout = new QVBoxLayout(m_group);
    m_courses = new TcheckB(m_group);
    m_courses->setObjectName(QStringLiteral("CheckBox_Courses"));
    m_courses->setText(TranslateText(QStringLiteral("Courses/Profiles")));
    m_courses->AttachData(m_copy.get(), TOptionen::fIsCourseAndProfileSaved);
    m_film = new TcheckB(m_group);
    m_film->setObjectName(QStringLiteral("CheckBox_Film"));
    m_film->setText(TranslateText(QStringLiteral("Film data")));
    m_film->AttachData(m_copy.get(), TOptionen::fIsFilmSaved);
    groupLayout->addWidget(m_courses);
    groupLayout->addWidget(m_film);
    layout->addWidget(m_group);
    m_buttons = AddOptionsDialogButtons(*this, *layout, HelpContextId);
}

TForm_OpcjeSpeichern::~TForm_OpcjeSpeichern()
{
    m_courses->AttachData(nullptr);
    m_film->AttachData(nullptr);
}

void TForm_OpcjeSpeichern::accept()
{
    CommitEditedOptions(
        OptionsGroup::ResultData, *m_copy, m_project, m_state, m_buttons.useAsDefault->isChecked());
    QDialog::accept();
}

bool ShowResultDataOptions(TOptionen& projectOptions, Tstan* programState, QWidget* parent)
{
    TForm_OpcjeSpeichern dialog(projectOptions, programState, parent);
    return dialog.exec() == QDialog::Accepted;
}
