// SPDX-License-Identifier: MIT
// The shipped projects under the real Aachen weather file with driving rain: the rendered brick wall of
// examples/wall from 1 October (the autumn rain brings its render to free saturation) and the catalogue
// example of examples/aachen over its own year. Each case is run once as a whole (set-up, climate
// connector) and recorded; the bare solver then replays it with the accelerated and with the plain
// iteration: solves per step on dry and rain steps, convergence failures, steps taken again in sub-steps,
// the moisture balance and the time.
#include "BenchApplication.h"
#include "CaseRecording.h"
#include "ClimateModule.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "RunFixture.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TKlima_LSR.h"
#include "TRechObjectNew.h"
#include "Tstan.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

const char* const kWeatherFile = VELM_SHARED_DATA_DIR "/climate/DEU_NW_Aachen.105010_TMYx.epw";

class RealCase : public runtest::RunFixture {
public:
    RealCase()
        : module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026)
    {
        climate.InitClimateModule(services);
        // The stock database as the program opens it at start-up: the run takes the presets it refers to
        // (the construction kind a rain factor "calculated from the component" is computed from) from its
        // lookups.
        context.userDataFolder = dir.filePath(QStringLiteral("data"));
        context.commonDataFolder = dir.filePath(QStringLiteral("common"));
        QString error;
        lookupsReady
            = database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error)
            && StartDatabaseLookups(lookups, 1);
    }
    ClimateModule module;
    ClimateSettingsServices climate;
    DatabaseConnection database;
    ScopedDatabaseConnection databaseScope { database };
    TDBdata lookups;
    ScopedDBLookups lookupsScope { lookups };
    bool lookupsReady = false;
};

// What a bare replay of a case gives.
struct Replay {
    double seconds = 0;
    long long drySolves = 0, rainSolves = 0;
    int drySteps = 0, rainSteps = 0;
    int failures = 0, rainFailures = 0;
    int subStepCalls = 0; // Iterate calls of sub-steps
    double residual = 0; // [kg/m²] change of the stored water less what entered through the surfaces
    double surfaceWaterMax = 0; // [kg/m³] exterior surface node
};

Replay ReplayCase(const caserecording::Recording& recording, bool plain)
{
    Replay r;
    SolverTestHooks hooks;
    hooks.beforeIterate = [&r](TVELMCalc1D& s) {
        if (s.Dt() < s.Boundary().dt)
            ++r.subStepCalls;
    };
    long long before = 0;
    caserecording::BareCourses courses;
    courses.hooks = &hooks;
    courses.watch = [&](TVELMCalc1D& s, const StepOutput& o, const StepBoundary& b) {
        const long long solves = s.TotalSolves() - before;
        before = s.TotalSolves();
        if (b.exteriorRain > 0.0) {
            r.rainSolves += solves;
            ++r.rainSteps;
        } else {
            r.drySolves += solves;
            ++r.drySteps;
        }
        r.surfaceWaterMax = std::max(r.surfaceWaterMax, o.waterContent[2]);
    };
    const auto start = std::chrono::steady_clock::now();
    const auto solver = caserecording::BareRun(recording, plain, &courses);
    r.seconds = caserecording::Seconds(start);
    const RunStatistics& st = solver->LastStatistics();
    r.failures = st.convergenceFailures;
    r.rainFailures = st.rainFailures;
    r.residual = st.totalWaterCurrent - st.totalWaterInitial
        - (st.exteriorMoisture - st.interiorMoisture + st.moistureSourceTotal);
    return r;
}

// Opens `project` (relative to the examples folder), puts the Aachen weather file outside with the EN 15026
// interior derived from it, starts on `month`/`day` of the project's year when month > 0, records a whole
// run and replays it.
void RunRealCase(benchmark::State& state, const char* project, int month, int day)
{
    BenchApplication("bench_real_wall_year");
    if (!QFileInfo::exists(QString::fromUtf8(kWeatherFile))) {
        state.SkipWithError("shared climate data not found");
        for (auto _ : state) { }
        return;
    }
    RealCase c;
    if (!c.lookupsReady) {
        state.SkipWithError("the stock database cannot be opened");
        for (auto _ : state) { }
        return;
    }
    Tstan tstan;
    tstan.ConnectContext(c.context);
    QuestionSwitches questions;
    ScopedQuestionOptions questionScope(questions);
    Daten_Typ document(tstan);
    document.ConnectContext(c.context, questions);
    document.NewProjectData();
    document.OpenV5P(QStringLiteral(VELM_EXAMPLES_DIR "/") + QString::fromUtf8(project));
    if (document.Current().Cases().Count() < 1) {
        state.SkipWithError("the example project cannot be opened");
        for (auto _ : state) { }
        return;
    }
    TVariante_LSR& variant = *document.Current().Cases().At(0);
    c.context.currentCase = &variant;
    c.context.currentComponent = &variant.Component();
    TClimateImpl& exterior = *c.climate.Exterior();
    TClimateImpl& interior = *c.climate.Interior();
    exterior.SetRecord(&variant.Climate());
    interior.SetRecord(&variant.Climate());
    exterior.SetClimateTypeID(0);
    exterior.SetClimateSelectTypeID(1);
    exterior.SetClimateFileName(QString::fromUtf8(kWeatherFile));
    exterior.SetTempShift(QStringLiteral("0"));
    interior.SetUseClimateFileLink(true);
    interior.SetClimateTypeID(3);
    interior.SetEN15026MoistureLoadID(0);
    if (month > 0) {
        TZeitProfileKolekcja_LSR& profiles = variant.ControlParameters().Profiles();
        const double projectStart = profiles.Profile(0)->GetDouble(TZeitProfil_LSR::fDate);
        int year = 0, m = 0, d = 0;
        double hour = 0;
        DecodeDateTime(projectStart, year, m, d, hour);
        const double first = EncodeDateTime(year, month, day);
        profiles.Profile(0)->SetDouble(TZeitProfil_LSR::fDate, first);
        profiles.Profile(profiles.Count() - 1)
            ->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(year + 1, month, day));
    }
    MessageInfo().Reset(nullptr);
    if (!CheckCaseInputs()) {
        state.SkipWithError(("input check: " + MessageInfo().Text().toStdString()).c_str());
        for (auto _ : state) { }
        return;
    }
    caserecording::Recording recording;
    Replay fast, slow;
    for (auto _ : state) {
        TRechObjectNew run(variant, nullptr);
        caserecording::RecordCallbacks(*run.Solver(), recording);
        if (!run.Start()) {
            state.SkipWithError(("start: " + run.ErrorText().toStdString()).c_str());
            return;
        }
        run.Resume();
        fast = ReplayCase(recording, false);
        slow = ReplayCase(recording, true);
    }
    auto print = [](const char* name, const Replay& r) {
        const int steps = r.drySteps + r.rainSteps;
        std::printf(
            "  %s: %.3f s, %.2f solves per step (dry %.2f, rain %.2f over %d rain steps), convergence "
            "failures %d, rain failures %d, sub-step iterations %d, balance residual %.3g kg/m2, "
            "surface node at most %.2f kg/m3\n",
            name, r.seconds, double(r.drySolves + r.rainSolves) / steps,
            r.drySteps > 0 ? double(r.drySolves) / r.drySteps : 0.0,
            r.rainSteps > 0 ? double(r.rainSolves) / r.rainSteps : 0.0, r.rainSteps, r.failures,
            r.rainFailures, r.subStepCalls, r.residual, r.surfaceWaterMax);
    };
    std::printf("%s under %s%s, %zu steps:\n", project,
        QFileInfo(QString::fromUtf8(kWeatherFile)).fileName().toUtf8().constData(),
        month > 0 ? " from 1 October" : "", recording.boundaries.size());
    print("accelerated", fast);
    print("plain      ", slow);
    const int steps = fast.drySteps + fast.rainSteps;
    state.counters["solves_per_step"] = double(fast.drySolves + fast.rainSolves) / std::max(steps, 1);
    state.counters["conv_failures"] = fast.failures;
    state.counters["s_per_year"] = fast.seconds;
}

void BM_RenderedBrickWallFromOctober(benchmark::State& state)
{
    RunRealCase(state, "wall/wall.v5p", 10, 1);
}
void BM_CatalogueExample(benchmark::State& state)
{
    RunRealCase(state, "aachen/aachen.v5p", 0, 0);
}

BENCHMARK(BM_RenderedBrickWallFromOctober)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CatalogueExample)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
