// SPDX-License-Identifier: MIT
// Shared set-up of the result page tests: SI units, a scripted message host, a program context, result
// services and a work folder of their own.
#pragma once

#include "MessageHost.h"
#include "ProgramContext.h"
#include "ResultServices.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class PagesFixture : public ::testing::Test {
protected:
    PagesFixture()
    {
        folders.localDataFolder = temp.path();
        folders.processIdText = QStringLiteral("4711");
        MessageInfo().Reset(nullptr);
    }
    ~PagesFixture() override { MessageInfo().Reset(nullptr); }

    // A curve with a name, legend, unit kind and the range the run wrote.
    static std::unique_ptr<TKurve_TypLS> MakeCurve(
        const QString& name, const QString& legend, int unitKind, double low, double high)
    {
        auto curve = std::make_unique<TKurve_TypLS>();
        curve->SetString(TKurve_TypLS::fName, name);
        curve->SetString(TKurve_TypLS::fLegendName, legend);
        curve->SetSmallInt(TKurve_TypLS::fCurveUnitID, int16_t(unitKind));
        curve->SetDouble(TKurve_TypLS::fYMinValue, low);
        curve->SetDouble(TKurve_TypLS::fYMaxValue, high);
        return curve;
    }

    QTemporaryDir temp;
    UnitSystemScope si { 0 };
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    ResultServices services;
    ScopedResultServices scopedServices { services };
    WorkFolderSettings folders;
    ScopedWorkFolderSettings scopedFolders { folders };
};
