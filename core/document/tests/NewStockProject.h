// SPDX-License-Identifier: MIT
// Test helper: a new project started as the program starts one, in SI units, with the stock database of
// the context's user data folder open and its lookups read (the presets a project refers to come from
// them), for tests that write a project to run.
#pragma once

#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "ProgramContext.h"
#include "TInfo.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QDir>
#include <QString>

class NewStockProject {
public:
    explicit NewStockProject(const ProgramContext& context)
        : m_context(context)
        , m_document(m_state)
    {
    }
    NewStockProject(const NewStockProject&) = delete;
    NewStockProject& operator=(const NewStockProject&) = delete;

    // Opens the user database (made from the seed where the folder has none), reads its lookups and starts
    // a new project; false, with `error`, when the database or its lookups cannot be read.
    bool Start(QString& error)
    {
        // The program's user data folder of the context, made where it is missing.
        if (!m_database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error))
            return false;
        if (!StartDatabaseLookups(m_lookups, 1)) {
            error = QStringLiteral("the lookups of the database cannot be read");
            return false;
        }
        m_state.ConnectContext(m_context);
        m_state.LoadConfiguration();
        m_document.ConnectContext(m_context, m_questions);
        m_document.NewProjectData();
        return true;
    }

    ProgramContext& Context() { return m_context; }
    Daten_Typ& Document() { return m_document; }

private:
    ProgramContext m_context;
    ScopedProgramContext m_contextScope { m_context };
    QuestionSwitches m_questions;
    ScopedQuestionOptions m_questionScope { m_questions };
    UnitSystemScope m_si { 0 };
    DatabaseConnection m_database;
    ScopedDatabaseConnection m_databaseScope { m_database };
    TDBdata m_lookups;
    ScopedDBLookups m_lookupsScope { m_lookups };
    Tstan m_state;
    Daten_Typ m_document;
};
