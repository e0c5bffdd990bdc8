// SPDX-License-Identifier: MIT
// A checked case for the run tests: a wall of render, brick and plaster over two days, climates scripted
// through the fake connector, a work folder of its own and a message host that records.
#pragma once

#include "CaseInputs.h"
#include "DatabaseServices.h"
#include "DayNumbers.h"
#include "FakeClimateConnector.h"
#include "ICalculationForm.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "RecordClimate.h"
#include "TBauteil_LSR.h"
#include "TInfo.h"
#include "TRechObjectNew.h"
#include "TSteuerParameter_LSR.h"
#include "TVELMCalc1D.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"
#include "WarningList.h"
#include "WorkFolder.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace runtest {

// Starts the run and steps it to its end; the failure names the run's error text when it does not start,
// stops before its end or ends in an error.
inline ::testing::AssertionResult RunsToItsEnd(TRechObjectNew& run)
{
    if (!run.Start())
        return ::testing::AssertionFailure() << "the run did not start: " << run.ErrorText().toStdString();
    run.Resume();
    if (!run.Finished())
        return ::testing::AssertionFailure() << "the run stopped before its end";
    if (!run.Ok())
        return ::testing::AssertionFailure()
            << "the run ended in an error: " << run.ErrorText().toStdString();
    return ::testing::AssertionSuccess();
}

// A mineral material with generated storage, liquid transport and conductivity functions and a
// constant diffusion resistance table.
inline void MakeMaterial(TDB_Material& m, const QString& name, const char* density, const char* porosity,
    const char* conductivity, const char* mu, const char* freeSaturation, const char* aValue)
{
    m.SetString(TDB_Material::fName, name);
    m.SetString(TDB_Material::fBulkDensity, QLatin1String(density));
    m.SetString(TDB_Material::fPorosity, QLatin1String(porosity));
    m.SetString(TDB_Material::fHeatCapacity, QStringLiteral("850"));
    m.SetString(TDB_Material::fConductivityDry, QLatin1String(conductivity));
    m.SetString(TDB_Material::fDiffusionResistance, QLatin1String(mu));
    m.SetString(TDB_Material::fReferenceWaterContent, QStringLiteral("9"));
    m.SetString(TDB_Material::fFreeSaturation, QLatin1String(freeSaturation));
    m.SetString(TDB_Material::fWaterAbsorption, QLatin1String(aValue));
    m.SetString(TDB_Material::fConductivitySupplement, QStringLiteral("8"));
    m.SetString(TDB_Material::fBuiltInMoisture, QStringLiteral("12"));
    for (int f : { 1, 2, 3, 4, 6 })
        m.SetFunctionGenerated(f, true);
    TKolekcjaWartosci_Typ& diffusion = m.UserTables[5];
    diffusion.AddPoint(QStringLiteral("0"), QLatin1String(mu));
    diffusion.AddPoint(QStringLiteral("1"), QLatin1String(mu));
}

// Records what the run reports: the state at time 0, the number of output steps, the statistics.
class RecordingForm : public ICalculationForm {
public:
    bool ShowProgress(TVELMCalc1D& solver, const RunProgress& progress) override
    {
        if (progress.step && outputs == 0) {
            initialTemperature.assign(progress.step->temperature.begin(), progress.step->temperature.end());
            initialHumidity.assign(progress.step->humidity.begin(), progress.step->humidity.end());
            initialWater.assign(progress.step->waterContent.begin(), progress.step->waterContent.end());
            initialLayerWater.assign(
                progress.step->layerWaterContent.begin(), progress.step->layerWaterContent.end());
        }
        ++outputs;
        lastElapsedHours = progress.elapsedHours;
        if (onProgress)
            onProgress(solver);
        return stopped;
    }
    void RunFinished(TVELMCalc1D& solver) override
    {
        ++finished;
        statistics = solver.LastStatistics();
    }
    bool IsStopped() const override { return stopped; }

    int outputs = 0;
    int finished = 0;
    bool stopped = false;
    double lastElapsedHours = 0;
    std::vector<double> initialTemperature, initialHumidity, initialWater;
    std::vector<double> initialLayerWater; // [kg/m³] per layer 1..M ([0] unused)
    RunStatistics statistics;
    std::function<void(TVELMCalc1D&)> onProgress;
};

// The case and everything process-wide a run reads, installed for the fixture's lifetime.
class RunFixture {
public:
    RunFixture()
    {
        workFolder.localDataFolder = dir.path();
        workFolder.processIdText = QStringLiteral("77");
        MessageInfo().Reset(nullptr);
        ClearWarningList();
        services.exteriorClimate = std::make_shared<RecordClimate>(0);
        services.interiorClimate = std::make_shared<RecordClimate>(1);
        services.climateConnectorHook = connector.Hook();
        context.projectFileName = dir.filePath(QStringLiteral("wall.v5p"));
        context.runClimateDescription = QStringLiteral("scripted climate");
        MakeCase();
    }
    ~RunFixture()
    {
        MessageInfo().Reset(nullptr);
        ClearWarningList();
    }

    // Render 15 mm, brick 240 mm, plaster 15 mm; 1 January to 3 January, hourly steps; 15 °C and 70 %.
    void MakeCase()
    {
        variant = std::make_unique<TVariante_LSR>();
        variant->SetString(TVariante_LSR::fName, QStringLiteral("Wall"));
        context.currentCase = variant.get();
        context.currentComponent = &variant->Component();
        TBauteil_LSR& c = variant->Component();
        c.Layers.ClearItems();
        const struct {
            const char* thickness;
            const char* name;
            const char* density;
            const char* porosity;
            const char* conductivity;
            const char* mu;
            const char* freeSaturation;
            const char* aValue;
        } layers[] = {
            { "0.015", "Render", "1900", "0.24", "0.8", "25", "210", "0.05" },
            { "0.24", "Brick", "1650", "0.41", "0.6", "9.5", "370", "0.4" },
            { "0.015", "Plaster", "850", "0.65", "0.2", "8", "400", "0.3" },
        };
        int number = 1;
        for (const auto& l : layers) {
            auto layer = std::make_unique<TSchicht>(number++);
            layer->SetString(TSchicht::fThickness, QLatin1String(l.thickness));
            MakeMaterial(layer->Material, QLatin1String(l.name), l.density, l.porosity, l.conductivity, l.mu,
                l.freeSaturation, l.aValue);
            c.Layers.Add(std::move(layer));
        }
        c.SetSmallInt(TBauteil_LS::fGridID, 0); // 40 elements
        c.SetBoolean(TBauteil_LS::fIsAutoGrid, true);
        c.SetBoolean(TBauteil_LS::fEnhancedGridGenerator, false);
        c.SetString(TBauteil_LS::fInitialTemperature, QStringLiteral("15"));
        c.SetString(TBauteil_LS::fInitialRH, QStringLiteral("0.7"));
        const char* surface[] = { "17", "0", "0.6", "0.9", "0.7", "8", "0" };
        for (int i = 0; i < TOberflacheUbergang_LSR::ValueCount; ++i) {
            c.Surface.SetString(i, QLatin1String(surface[i]));
            c.Surface.SetBoolean(TOberflacheUbergang_LSR::fUserDefinedFirst + i, true);
        }
        c.Surface.SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, 0);
        c.Surface.HTCForm = 0;

        TSteuerParameter_LSR& control = variant->ControlParameters();
        control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 1, 1));
        control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fTime, 0.0);
        control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 1, 3));
        control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fTime, 0.0);
        control.Numerik().SetString(TNumerik_LSR::fTimestep, QStringLiteral("1"));
    }

    // The streams' date texts with the time of day, as the weather files' streams write them (else the day).
    bool timedDateTexts = false;
    // An exterior climate of `hours` rows at `interval` hours: a daily temperature swing around 5 °C, sun
    // by day and a shower on the first morning; the interior at 20 °C and 50 %.
    void MakeStreams(double interval = 1.0, int rows = 60)
    {
        std::vector<ScriptedClimateRow> outside, inside;
        for (int k = 0; k < rows; ++k) {
            const double hour = k * interval;
            const double day = std::fmod(hour, 24.0);
            ScriptedClimateRow r;
            r.hour = hour;
            r.temperature = 5 + 4 * std::sin(2 * 3.14159265358979 * (day - 9) / 24);
            r.relativeHumidity = 0.8;
            r.pressure = 98000;
            r.windSpeed = 3;
            r.dateText = QStringLiteral("%1.01.2026").arg(1 + int(hour / 24), 2, 10, QLatin1Char('0'));
            if (timedDateTexts) {
                const int minutes = int(std::lround(std::fmod(hour, 24.0) * 60));
                r.dateText += QStringLiteral(" %1:%2:00")
                                  .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                  .arg(minutes % 60, 2, 10, QLatin1Char('0'));
            }
            const double sun = std::max(0.0, std::sin(3.14159265358979 * (day - 6) / 12));
            r.oriented.direct = 200 * sun;
            r.oriented.diffuse = 60 * sun;
            r.oriented.reflected = 10 * sun;
            r.oriented.drivingRain = hour >= 3 && hour < 6 ? 0.5 : 0.0;
            r.oriented.heatTransfer = -1;
            r.oriented.windwardFactor = 1;
            outside.push_back(r);
            ScriptedClimateRow i;
            i.hour = hour;
            i.temperature = 20;
            i.relativeHumidity = 0.5;
            i.dateText = r.dateText;
            inside.push_back(i);
        }
        connector.exterior = {};
        connector.interior = {};
        connector.exterior.stream = std::make_shared<ScriptedClimateStream>(outside, interval);
        connector.interior.stream = std::make_shared<ScriptedClimateStream>(inside, interval);
    }

    // The input check as the main window runs it before a run; then streams that no check has touched.
    bool Check(double interval = 1.0)
    {
        MakeStreams(interval);
        MessageInfo().Reset(nullptr);
        const bool ok = CheckCaseInputs();
        MakeStreams(interval);
        return ok;
    }

    // The case's period from the start of day `start` to the start of day `end` (days since 30 December
    // 1899).
    void SetPeriod(double start, double end)
    {
        TSteuerParameter_LSR& control = variant->ControlParameters();
        control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fDate, start);
        control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fDate, end);
    }
    // The case passes the input check and a run of it through the run object goes to its end.
    ::testing::AssertionResult ChecksAndRunsToItsEnd()
    {
        if (!Check())
            return ::testing::AssertionFailure()
                << "the input check refuses the case: " << MessageInfo().Text().toStdString();
        TRechObjectNew run(*variant, nullptr);
        return RunsToItsEnd(run);
    }
    QTemporaryDir dir;
    WorkFolderSettings workFolder;
    ScopedWorkFolderSettings scopedWorkFolder { workFolder };
    ScopedDecimalSeparator point { QLatin1Char('.') };
    UnitSystemScope si { 0 };
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    TSourceData sourceData;
    ScopedSourceData scopedSourceData { sourceData };
    FakeClimateConnector connector;
    DatabaseServices services;
    ScopedDatabaseServices scopedServices { services };
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    std::unique_ptr<TVariante_LSR> variant;
};

} // namespace runtest
