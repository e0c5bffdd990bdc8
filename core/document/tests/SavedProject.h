// SPDX-License-Identifier: MIT
// Test helper: a saved project opened as the program opens it, with a program context, question switches
// and program state of the test's own folders (user data below "data/VELM/VELM1D", common data in
// "common" of the given home folder).
#pragma once

#include "Daten_Typ.h"
#include "ProgramContext.h"
#include "TDane.h"
#include "TInfo.h"
#include "TVariante_LSR.h"
#include "Tstan.h"

#include <QDir>
#include <QString>

class SavedProject {
public:
    SavedProject(const QString& homeFolder, const QString& project)
        : m_context(ContextIn(homeFolder))
        , m_document(m_state)
    {
        m_state.ConnectContext(m_context);
        m_state.LoadConfiguration();
        m_document.ConnectContext(m_context, m_questions);
        m_document.NewProjectData();
        m_document.OpenV5P(project);
    }
    SavedProject(const SavedProject&) = delete;
    SavedProject& operator=(const SavedProject&) = delete;

    ProgramContext& Context() { return m_context; }
    Daten_Typ& Document() { return m_document; }
    TVariante_LSR& FirstCase() { return *m_document.Current().Cases().At(0); }

private:
    static ProgramContext ContextIn(const QString& homeFolder)
    {
        ProgramContext context;
        context.userDataFolder = QDir(homeFolder).filePath(QStringLiteral("data/VELM/VELM1D"));
        context.commonDataFolder = QDir(homeFolder).filePath(QStringLiteral("common"));
        return context;
    }

    ProgramContext m_context;
    ScopedProgramContext m_contextScope { m_context };
    QuestionSwitches m_questions;
    ScopedQuestionOptions m_questionScope { m_questions };
    Tstan m_state;
    Daten_Typ m_document;
};
