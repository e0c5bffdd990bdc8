// SPDX-License-Identifier: MIT
// Test fixture part: a shipped example project opened as the main window opens it (program context,
// questions, messages, decimal point and SI installed for the test), its first case current, and the
// report's source composed as the main window's Output command composes it, every part shown.
#pragma once

#include "Daten_Typ.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "OutputReport.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TInfo.h"
#include "TOptionen.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

class OpenedExampleReport {
public:
    // The project file opened; its first case is the current one.
    void Open(const QString& example)
    {
        context.userDataFolder = home.filePath(QStringLiteral("data"));
        context.commonDataFolder = home.filePath(QStringLiteral("common"));
        state.ConnectContext(context);
        document.ConnectContext(context, questions);
        document.NewProjectData();
        document.OpenV5P(example);
        TDane& project = document.Current();
        ASSERT_GE(project.Cases().Count(), 1);
        context.currentCase = project.Cases().At(0);
        context.currentComponent = &context.currentCase->Component();
    }

    // The unit system switched as "Options : Unit System" switches it.
    void SwitchUnits(int unitSystem)
    {
        if (unitSystem == GetUnitSystem())
            return;
        units.emplace(unitSystem);
        document.UpdateSurfaceTransfer();
        document.ApplyUnitSystem();
    }

    // As the main window's command does before it shows the window: the component readied, every part of
    // the report shown, the source composed with the test's climates.
    void Compose()
    {
        TDane& project = document.Current();
        UpdateComponent(context.currentCase->Component());
        PrepareLayerMaterials(context.currentCase->Component());
        for (int i = 0; i < project.Options().OutputOptions().Count(); ++i)
            project.Options().OutputOptions().At(i)->SetBoolean(TopcjaAusgabe::fIsShown, true);
        source = CurrentOutputReportSource(project);
        source.exterior = &exterior;
        source.interior = &interior;
    }

    QTemporaryDir home;
    ProgramContext context;
    ScopedProgramContext contextScope { context };
    QuestionSwitches questions;
    ScopedQuestionOptions questionScope { questions };
    ScriptedMessageHost host;
    ScopedMessageHost hostScope { host };
    ScopedDecimalSeparator point { QLatin1Char('.') };
    UnitSystemScope si { 0 };
    std::optional<UnitSystemScope> units;
    Tstan state;
    Daten_Typ document { state };
    TClimateImpl exterior { 0 };
    TClimateImpl interior { 1, &exterior };
    OutputReportSource source;
};
