// SPDX-License-Identifier: MIT
// The dialog "Options : Result Data": which results the project file keeps, on a copy of the project's
// options that OK writes back.
#pragma once

#include "OptionsDialogFrame.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class TOptionen;
class Tstan;
class TcheckB;

class TForm_OpcjeSpeichern : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContextId = 1013;

    // As the warnings dialog; "Use as default" keeps the two save switches as defaults.
    TForm_OpcjeSpeichern(TOptionen& projectOptions, Tstan* programState, QWidget* parent = nullptr);
    ~TForm_OpcjeSpeichern() override;

    TcheckB* CoursesAndProfiles() const { return m_courses; }
    TcheckB* FilmData() const { return m_film; }
    const OptionsDialogButtons& Buttons() const { return m_buttons; }

    void accept() override; // writes the copy back

private:
    TOptionen& m_project;
    Tstan* m_state; // not owned
    std::unique_ptr<TOptionen> m_copy;
    QGroupBox* m_group; // children of the dialog
    TcheckB* m_courses;
    TcheckB* m_film;
    OptionsDialogButtons m_buttons;
};

// Shows "Options : Result Data" modally for the project's options; true when closed with OK.
bool ShowResultDataOptions(TOptionen& projectOptions, Tstan* programState, QWidget* parent = nullptr);
