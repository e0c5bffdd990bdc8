// SPDX-License-Identifier: MIT
// The cases of the year benchmarks under the real Aachen weather file: the solver benchmark's wall as a case
// (set up in code), and the shipped example projects opened as the program opens them. Each can be run once
// as a whole and recorded for the bare solver's replays.
#pragma once

#include "CaseRecording.h"
#include "ClimateModule.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "RunFixture.h"
#include "SolverHarness.h"
#include "SorvaneBinding.h"
#include "SyntheticClimate.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TKlima_LSR.h"
#include "TRechObjectNew.h"
#include "Tstan.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <string>

namespace benchcases {

inline const char* const kWeatherFile = VELM_SHARED_DATA_DIR "/climate/DEU_NW_Aachen.105010_TMYx.epw";

inline bool WeatherFileFound()
{
    return QFileInfo::exists(QString::fromUtf8(kWeatherFile));
}

// Number text of a value for a record field (C locale, shortest form that reads back exactly).
inline QString Text(double value)
{
    char buffer[32];
    const auto end = std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return QString::fromLatin1(buffer, end);
}

// A project material whose stored function tables are the solver harness's tables (no generated
// functions); the scalars are read off the tables.
inline void MakeProjectMaterial(TDB_Material& m, const harness::Material& source)
{
    m.SetString(TDB_Material::fName, QString::fromStdString(source.name));
    m.SetString(TDB_Material::fBulkDensity, Text(source.rho));
    m.SetString(TDB_Material::fPorosity, Text(source.porosity));
    m.SetString(TDB_Material::fHeatCapacity, Text(source.c));
    m.SetString(TDB_Material::fConductivityDry, Text(source.tables[6].front().second));
    m.SetString(TDB_Material::fDiffusionResistance, Text(source.tables[5].front().second));
    const harness::Points& storage = source.tables[1];
    double w80 = 0;
    for (std::size_t k = 1; k < storage.size(); ++k)
        if (storage[k].first >= 0.8) {
            const auto& [x0, y0] = storage[k - 1];
            const auto& [x1, y1] = storage[k];
            w80 = y0 + (0.8 - x0) / (x1 - x0) * (y1 - y0);
            break;
        }
    m.SetString(TDB_Material::fReferenceWaterContent, Text(w80));
    m.SetString(TDB_Material::fFreeSaturation, Text(storage.back().second));
    m.SetString(TDB_Material::fWaterAbsorption, QStringLiteral("0.1"));
    m.SetString(TDB_Material::fConductivitySupplement, QStringLiteral("8"));
    m.SetString(TDB_Material::fBuiltInMoisture, Text(w80));
    for (int f : { 1, 2, 3, 4, 6 })
        m.SetFunctionGenerated(f, false);
    for (int kind = 1; kind <= 6; ++kind) {
        TKolekcjaWartosci_Typ& table = m.UserTables[kind];
        table.ClearItems();
        for (const auto& [x, y] : source.tables[kind])
            table.AddPoint(Text(x), Text(y));
    }
}

// The run fixture's case made into a year of the solver benchmark's wall under the weather file outside
// and an EN 15026 interior derived from it.
class CaseYear : public runtest::RunFixture {
public:
    explicit CaseYear(const QString& epw)
        : module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026)
    {
        climate.InitClimateModule(services);
        TKlima_LSR& record = variant->Climate();
        TClimateImpl& exterior = *climate.Exterior();
        TClimateImpl& interior = *climate.Interior();
        exterior.SetRecord(&record);
        interior.SetRecord(&record);
        exterior.SetClimateTypeID(0);
        exterior.SetClimateSelectTypeID(1);
        exterior.SetClimateFileName(epw);
        exterior.SetTempShift(QStringLiteral("0"));
        interior.SetUseClimateFileLink(true);
        interior.SetClimateTypeID(3);
        interior.SetEN15026MoistureLoadID(0);

        // The layers, materials and element counts of the solver benchmark: 10 render, 80 brick,
        // 10 plaster, each layer evenly divided.
        harness::Harness h;
        harness::ThreeLayerWall(h, 80, 10);
        TBauteil_LSR& c = variant->Component();
        c.SetBoolean(TBauteil_LS::fIsAutoGrid, false);
        for (int k = 0; k < c.Layers.Count(); ++k) {
            TSchicht& layer = *c.Layer(k);
            const harness::Layer& l = h.layers[std::size_t(k)];
            layer.SetString(TSchicht::fThickness, Text(l.thickness));
            MakeProjectMaterial(layer.Material, h.materials[std::size_t(l.material - 1)]);
            layer.ManualSubdivisions.ClearItems();
            auto& sub = static_cast<Tunterteilung&>(
                layer.ManualSubdivisions.Add(std::make_unique<Tunterteilung>()));
            sub.SetString(Tunterteilung::fThickness, Text(l.thickness));
            sub.SetString(Tunterteilung::fElementCount, QString::number(l.cells));
            sub.SetString(Tunterteilung::fExpFactor, QStringLiteral("1"));
        }
        TSteuerParameter_LSR& control = variant->ControlParameters();
        control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2027, 1, 1));
    }

    // The input check the main window runs before every run.
    bool Check()
    {
        MessageInfo().Reset(nullptr);
        return CheckCaseInputs();
    }

    ClimateModule module;
    ClimateSettingsServices climate;
};

// A shipped example project (relative to the examples folder) under the Aachen weather file outside with
// the EN 15026 interior derived from it, opened with the stock database as the program opens it at
// start-up: the run takes the presets it refers to (the construction kind a rain factor "calculated from
// the component" is computed from) from its lookups.
class ExampleCase : public runtest::RunFixture {
public:
    ExampleCase()
        : module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026)
    {
        climate.InitClimateModule(services);
        context.userDataFolder = dir.filePath(QStringLiteral("data"));
        context.commonDataFolder = dir.filePath(QStringLiteral("common"));
        QString error;
        lookupsReady
            = database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error)
            && StartDatabaseLookups(lookups, 1);
        tstan.ConnectContext(context);
    }

    // Opens the project, puts the weather file outside and starts on `month`/`day` of the project's year
    // for a year when month > 0; the case is then checked as the main window checks it. Null, with the
    // reason in `error`, when any of it fails.
    TVariante_LSR* Open(const char* project, int month, int day, std::string& error)
    {
        if (!lookupsReady) {
            error = "the stock database cannot be opened";
            return nullptr;
        }
        document = std::make_unique<Daten_Typ>(tstan);
        document->ConnectContext(context, questions);
        document->NewProjectData();
        document->OpenV5P(QStringLiteral(VELM_EXAMPLES_DIR "/") + QString::fromUtf8(project));
        if (document->Current().Cases().Count() < 1) {
            error = "the example project cannot be opened";
            return nullptr;
        }
        TVariante_LSR& variant = *document->Current().Cases().At(0);
        context.currentCase = &variant;
        context.currentComponent = &variant.Component();
        TClimateImpl& exterior = *climate.Exterior();
        TClimateImpl& interior = *climate.Interior();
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
            error = "input check: " + MessageInfo().Text().toStdString();
            return nullptr;
        }
        return &variant;
    }

    ClimateModule module;
    ClimateSettingsServices climate;
    DatabaseConnection database;
    ScopedDatabaseConnection databaseScope { database };
    TDBdata lookups;
    ScopedDBLookups lookupsScope { lookups };
    bool lookupsReady = false;
    Tstan tstan;
    QuestionSwitches questions;
    ScopedQuestionOptions questionScope { questions };
    std::unique_ptr<Daten_Typ> document;
};

// Runs the case once as a whole and records what the solver asked; false, with the reason in `error`,
// when the run does not start or end.
inline bool RecordWholeRun(TVariante_LSR& variant, caserecording::Recording& recording, std::string& error)
{
    TRechObjectNew run(variant, nullptr);
    caserecording::RecordCallbacks(*run.Solver(), recording);
    if (!run.Start()) {
        error = "start: " + run.ErrorText().toStdString();
        return false;
    }
    run.Resume();
    if (!run.Finished() || !run.Ok()) {
        error = "run: " + run.ErrorText().toStdString();
        return false;
    }
    return true;
}

} // namespace benchcases
