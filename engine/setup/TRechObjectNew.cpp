// SPDX-License-Identifier: MIT
// The run of one case: set-up callbacks, boundary values of every step, driving of the solver.
#include "TRechObjectNew.h"

#include "ClimateFileType.h"
#include "DatabaseServices.h"
#include "DayNumbers.h"
#include "FileRoutines.h"
#include "FilmRecords.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "RunCaseSetup.h"
#include "RunFormulas.h"
#include "RunInitialState.h"
#include "TBauteil_LSR.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TIterObjekt.h"
#include "TKlima_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr int kQuantityBulkDensity = 1;
constexpr int kQuantityPorosity = 2;
constexpr int kQuantityHeatCapacity = 3;
constexpr int kQuantityConductivity = 4;
constexpr int kQuantityDiffusionResistance = 5; // μ in SI, perm·in in IP (converted by formula)
constexpr int kQuantityWaterContent = 6;
constexpr int kQuantityTemperature = 14; // °C in SI, °F in IP (converted by formula)
constexpr int kQuantityLength = 0;
constexpr double kInteriorLongWavePart = 4.5; // [W/(m²K)] radiative part of the interior coefficient
constexpr double kSecondsPerHour = 3600;
constexpr int kClimateSideExterior = 0;

// The point count as the solver is told it: tables of kinds 1, 2, 3, 4, 5 and 7 need two points to be a
// function (fewer are reported as none); kinds 6 and 8 are taken as they are.
int32_t ReportedCount(int kind, std::size_t points)
{
    if (kind == 6 || kind == 8)
        return int32_t(points);
    return points < 2 ? 0 : int32_t(points);
}

// Day number of 1 January 00:00 of the year of a date-time.
double YearStartDay(double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0;
    DecodeDateTime(dateTime, year, month, day, hour);
    return double(DateTimeToJulianValue(EncodeDateTime(year, 1, 1)));
}

} // namespace

TRechObjectNew::TRechObjectNew(TVariante_LSR& variant, ICalculationForm* form)
    : m_variant(variant)
    , m_component(variant.Component())
    , m_form(form)
{
    // Node positions first: the grid is built again from the component (BuildGrid), and the records
    // take their film positions and grid places from it.
    ComputeNodePositions();
    m_records = CaseRunRecords(variant);

    if (!m_records.profileDays.empty()) {
        m_firstDay = m_records.profileDays.front();
        m_yearStartDay = YearStartDay(m_records.startDateTime);
    }

    m_inclination = m_component.Inclination;
    m_rainCoefficient1 = m_component.RainCoefficient1;
    m_rainCoefficient2 = m_component.RainCoefficient2;
    const TOberflacheUbergang_LSR& surface = m_component.Surface;
    m_radiationMode = surface.IsExplicitRadiationBalance()                                            ? 2
        : variant.Climate().GetBoolean(TKlima_LSR::fNighttimeRadiationCooling + kClimateSideExterior) ? 1
                                                                                                      : 0;
    m_terrain = surface.TerrainValues;
    m_windParts = surface.WindValues;

    TVELMCalc1DCallbacks cb;
    cb.OnGetGridSize = [this](TVELMCalc1D&, int32_t& n, int32_t& m) { GetGridSize(n, m); };
    cb.OnGetElement
        = [this](TVELMCalc1D&, int32_t i, double& x, int32_t& layer) { GetElementPosition(i, x, layer); };
    cb.OnGetTableSizes = [this](TVELMCalc1D&, int32_t m, std::array<int32_t, 8>& counts) {
        GetMaterialTableSizes(m, counts);
    };
    cb.OnGetMaterial
        = [this](TVELMCalc1D&, int32_t m, MaterialProperties& p) { GetMaterialProperties(m, p); };
    cb.OnGetFunctionPoint = [this](TVELMCalc1D&, int32_t m, int32_t kind, int32_t j, double& x, double& y) {
        GetMaterialFunctionPoint(m, kind, j, x, y);
    };
    cb.OnGetSurface
        = [this](TVELMCalc1D&, int32_t side, SurfaceParameters& s) { GetSurfaceParameters(side, s); };
    cb.OnGetInitialState
        = [this](TVELMCalc1D&, int32_t first, int32_t last,
              const std::function<double(int32_t, double)>& converter, std::vector<double>& t,
              std::vector<double>& phi) { GetInitialConditions(first, last, converter, t, phi); };
    cb.OnGetNumerics = [this](TVELMCalc1D&, NumericsSettings& n) { GetNumerics(n); };
    cb.OnNextStep = [this](TVELMCalc1D&, StepBoundary& b) { return GetNextBoundaryConditions(b); };
    cb.OnCreateWriter = [this](TVELMCalc1D&, WriterSettings& w) { GetWriterSettings(w); };
    cb.OnStepDone = [this](TVELMCalc1D& s, const StepOutput& out, bool& stop, bool& writeStep) {
        OnStepDone(s, out, stop, writeStep);
    };
    cb.OnRunFinished = [this](TVELMCalc1D& s, const RunStatistics& stats) { OnRunFinished(s, stats); };
    cb.PumpMessages = [this](TVELMCalc1D&) {
        if (m_pump)
            m_pump();
    };
    m_solver = std::make_unique<TVELMCalc1D>(true, std::move(cb), false);

    // The run-time sources over the grid; the start offset counts from 1 January 00:00 of the start year.
    if (m_setupError.isEmpty()) {
        const double startOffset = (m_firstDay - m_yearStartDay) * 24 * kSecondsPerHour;
        m_sources.Prepare(CurrentProgramContext().projectFileName.toStdString(), m_nodePositions,
            m_solver->MoistureSources(), m_solver->HeatSources(), m_component.ElementCount, startOffset,
            CurrentSourceData());
        m_solver->SetSourceMaster(&m_sources);
        for (const std::string& message : m_sources.Messages())
            ShowMessageBox(nullptr, QString::fromStdString(message), QString(),
                MessageStyle::Ok | MessageStyle::IconError);
    }
    // The course record's source columns follow the solver's source lists.
    for (const TLinSource& s : m_solver->HeatSources())
        m_records.plan.heatSources.push_back(QString::fromStdString(s.name));
    for (const TLinSource& s : m_solver->MoistureSources())
        m_records.plan.moistureSources.push_back(QString::fromStdString(s.name));
}

TRechObjectNew::~TRechObjectNew()
{
    // A run left paused is ended so that its statistics and files are complete; nobody is told.
    m_form = nullptr;
    m_pump = nullptr;
    try {
        if (m_solver && m_solver->Initialised() && !m_solver->Finished())
            Terminate();
    } catch (...) {
        // The files are closed below all the same.
    }
    m_solver.reset();
}

void TRechObjectNew::ComputeNodePositions()
{
    BuildGrid(m_component);
    m_nodePositions = ComponentNodePositions(m_component);
    m_layerEnds.clear();
    int sum = 0;
    for (int k = 0; k < m_component.Layers.Count(); ++k) {
        const TSchicht* layer = m_component.Layer(k);
        sum += layer ? layer->ElementCount : 0;
        m_layerEnds.push_back(sum);
    }
    // The solver needs at least one element, and the subdivisions must give exactly the component's
    // elements: anything else is a grid the run cannot use.
    if (!m_component.GridValid || m_component.ElementCount < 1
        || m_nodePositions.size() != std::size_t(m_component.ElementCount) + 1
        || sum != m_component.ElementCount)
        m_setupError = TranslateText(QStringLiteral("Grid could not be defined"));

    // The film's element positions: the element midpoints in centimetres.
    TFilmParameter_LSR& film = m_variant.Film();
    film.ElementPositions.clear();
    for (float p : FilmElementPositions(m_nodePositions))
        film.ElementPositions.push_back(double(p));
}

int TRechObjectNew::LayerOfElement(int element) const
{
    // Advance while the element lies beyond the running element sum and a next layer exists.
    std::size_t k = 0;
    while (k + 1 < m_layerEnds.size() && element > m_layerEnds[k])
        ++k;
    return int(k) + 1;
}

// ---- callbacks of the set-up ----

void TRechObjectNew::GetGridSize(int32_t& nodeCount, int32_t& layerCount) const
{
    nodeCount = m_component.ElementCount + 1;
    layerCount = m_component.Layers.Count();
}

void TRechObjectNew::GetElementPosition(int32_t index, double& coordinate, int32_t& layer) const
{
    // The solver stores the coordinate for node i and the material for node i + 1, which is element i.
    layer = LayerOfElement(index);
    const std::size_t at = std::size_t(std::max(index - 1, 0));
    coordinate = at < m_nodePositions.size() ? m_nodePositions[at] : 0.0;
}

void TRechObjectNew::GetMaterialTableSizes(int32_t layer, std::array<int32_t, 8>& counts) const
{
    counts.fill(0);
    const TSchicht* l = m_component.Layer(layer - 1);
    if (!l)
        return;
    const bool constantConductivity
        = m_variant.ControlParameters().Numerik().GetLongInt(TNumerik_LSR::fThermConductivityID) != 0;
    for (int kind = 1; kind <= 8; ++kind)
        counts[std::size_t(kind - 1)] = ReportedCount(kind, l->Material.CalcTables[kind].Points.size());
    // The constant conductivity replaces both conductivity functions by one point.
    if (constantConductivity)
        counts[3] = counts[5] = 1;
}

void TRechObjectNew::GetMaterialProperties(int32_t layer, MaterialProperties& properties) const
{
    const TSchicht* l = m_component.Layer(layer - 1);
    if (!l)
        return;
    const TDB_Material& m = l->Material;
    properties.name = m.DisplayName().left(255).toStdString();
    properties.colour = m.GetLongInt(TDB_Material::fColour);
    properties.bulkDensity = CurrentToSI(kQuantityBulkDensity, m.ParamValues[1]);
    properties.porosity = CurrentToSI(kQuantityPorosity, m.ParamValues[2]);
    properties.heatCapacity = CurrentToSI(kQuantityHeatCapacity, m.ParamValues[3]);
    properties.MoistureLocked = m.MoistureLocked;
}

void TRechObjectNew::GetMaterialFunctionPoint(
    int32_t layer, int32_t kind, int32_t point, double& x, double& y) const
{
    x = y = 0;
    const TSchicht* l = m_component.Layer(layer - 1);
    if (!l || kind < 1 || kind > 8)
        return;
    const TDB_Material& m = l->Material;
    const std::vector<TXYR>& points = m.CalcTables[kind].Points;
    const std::size_t at = std::size_t(std::max(point - 1, 0));
    const double px = at < points.size() ? points[at].x : 0.0;
    const double py = at < points.size() ? points[at].y : 0.0;
    double fx = 1, fy = 1;
    if (IsIPUnits()) {
        const TFunctionInfo info = GetFunctionInfo(kind);
        fx = info.XInfo.m_factorToSI;
        fy = info.YInfo.m_factorToSI;
    }
    const bool constantConductivity
        = m_variant.ControlParameters().Numerik().GetLongInt(TNumerik_LSR::fThermConductivityID) != 0;
    // The constant conductivity is the material's dry conductivity (parameter 4).
    const double conductivity
        = constantConductivity ? CurrentToSI(kQuantityConductivity, m.ParamValues[4]) : 0.0;
    switch (kind) {
    case 4:
        x = px * fx;
        y = constantConductivity ? conductivity : py * fy;
        break;
    case 5:
        x = px * fx;
        y = CurrentToSI(kQuantityDiffusionResistance, py);
        break;
    case 6:
        x = CurrentToSI(kQuantityTemperature, px);
        y = constantConductivity ? conductivity : py * fy;
        break;
    case 7:
        x = CurrentToSI(kQuantityTemperature, px);
        y = py * fy;
        break;
    default:
        x = px * fx;
        y = py * fy;
        break;
    }
}

void TRechObjectNew::GetSurfaceParameters(int32_t side, SurfaceParameters& surface) const
{
    const TOberflacheUbergang_LSR& s = m_component.Surface;
    surface = SurfaceParameters {};
    if (side == 0) {
        surface.heatTransfer = s.SIValues[0];
        surface.sd = s.SIValues[1];
        surface.shortWaveAbsorptivity = s.SIValues[2];
        surface.longWaveEmissivity = s.SIValues[3];
        surface.rainAbsorptionFactor = s.SIValues[4];
        surface.explicitRadiation = s.IsExplicitRadiationBalance();
        surface.longWavePart
            = s.GetBoolean(TOberflacheUbergang_LSR::fHasLongWaveParts) ? m_windParts[0] : 0.0;
    } else {
        surface.heatTransfer = s.SIValues[5];
        surface.longWavePart = kInteriorLongWavePart;
        surface.sd = s.SIValues[6];
    }
}

void TRechObjectNew::GetInitialConditions(int32_t first, int32_t last,
    const std::function<double(int32_t, double)>& converter, std::vector<double>& temperature,
    std::vector<double>& humidity)
{
    const std::size_t lastIndex = std::size_t(std::max(last, 0));
    if (temperature.size() < lastIndex + 2 || humidity.size() < lastIndex + 2 || first < 1)
        throw SolverError("initial state: the state arrays do not hold the nodes asked for");

    InitialStateGrid grid;
    grid.nodePositions = m_nodePositions;
    grid.boundaries.push_back(0);
    for (int k = 0; k < m_component.Layers.Count(); ++k) {
        const TSchicht* layer = m_component.Layer(k);
        grid.boundaries.push_back(
            grid.boundaries.back() + CurrentToSI(kQuantityLength, layer ? layer->ThicknessValue : 0.0));
    }
    const QString folder = ProjectFileFolder();
    const auto readProfile = [&](bool temperatureProfile, int fileField, int unitsField) {
        const QString name = LocateFile(m_component.GetString(fileField), folder);
        auto profile
            = std::make_unique<TIterObjekt>(temperatureProfile, name, m_component.GetSmallInt(unitsField));
        if (!profile->OK()) {
            // No step may run on values that were never set: the run stops with the profile's message.
            AddError(profile->ErrorText());
            throw SolverError(profile->ErrorText().toStdString());
        }
        return profile;
    };

    // Moisture: a constant relative humidity, each layer's water content, or a water-content profile.
    switch (m_component.GetSmallInt(TBauteil_LS::fInitialRHID)) {
    case 0:
        for (int i = first; i <= last; ++i)
            humidity[std::size_t(i)] = m_component.InitialRH;
        break;
    case 1:
        for (int i = first; i <= last; ++i) {
            const int k = LayerOfElement(i - 1); // node i is element i - 1
            const TSchicht* layer = m_component.Layer(k - 1);
            humidity[std::size_t(i)]
                = converter(k, CurrentToSI(kQuantityWaterContent, layer ? layer->InitialWCValue : 0.0));
        }
        break;
    case 2: {
        const auto profile = readProfile(false, TBauteil_LS::fFileInitialRH, TBauteil_LS::fInitialRHUnitsID);
        const std::vector<double> values = ProfileValuesAtNodes(profile->SIPoints(), grid, first, last);
        for (int i = first; i <= last; ++i)
            humidity[std::size_t(i)] = converter(LayerOfElement(i - 1), values[std::size_t(i - first)]);
        break;
    }
    default:
        for (int i = first; i <= last; ++i)
            humidity[std::size_t(i)] = 0;
        break;
    }

    // Temperature: a constant or a profile (values as read, in SI).
    switch (m_component.GetSmallInt(TBauteil_LS::fInitialTempID)) {
    case 0:
        for (int i = first; i <= last; ++i)
            temperature[std::size_t(i)] = CurrentToSI(kQuantityTemperature, m_component.InitialTemperature);
        break;
    case 1: {
        const auto profile
            = readProfile(true, TBauteil_LS::fFileInitialTemp, TBauteil_LS::fInitialTempUnitsID);
        const std::vector<double> values = ProfileValuesAtNodes(profile->SIPoints(), grid, first, last);
        for (int i = first; i <= last; ++i)
            temperature[std::size_t(i)] = values[std::size_t(i - first)];
        break;
    }
    default:
        for (int i = first; i <= last; ++i)
            temperature[std::size_t(i)] = 0;
        break;
    }

    // The boundary nodes carry the state of their neighbours until the first step brings the climates;
    // the first course record shows these values and no radiation or rain.
    const std::size_t f = std::size_t(first);
    temperature[f - 1] = temperature[f];
    humidity[f - 1] = humidity[f];
    temperature[lastIndex + 1] = temperature[lastIndex];
    humidity[lastIndex + 1] = humidity[lastIndex];
    CourseClimate& c = m_state.climate;
    c = CourseClimate {};
    c.exteriorTemperature = temperature[f - 1];
    c.exteriorHumidity = humidity[f - 1];
    c.interiorTemperature = temperature[lastIndex + 1];
    c.interiorHumidity = humidity[lastIndex + 1];
}

void TRechObjectNew::GetNumerics(NumericsSettings& numerics) const
{
    const TNumerik_LSR& n = m_variant.ControlParameters().Numerik();
    numerics.heatTransport = n.GetBoolean(TNumerik_LSR::fHeatTransport);
    numerics.moistureTransport = n.GetBoolean(TNumerik_LSR::fMoistureTransport);
    numerics.capillaryTransport = !n.GetBoolean(TNumerik_LSR::fCapillaryTransportDisabled);
    numerics.increasedAccuracy = n.GetBoolean(TNumerik_LSR::fIncreasedAccuracy);
    numerics.adaptedConvergence = n.GetBoolean(TNumerik_LSR::fAdaptedConvergence);
    numerics.cleared = false;
    numerics.latentHeatOfEvaporation = !n.GetBoolean(TNumerik_LSR::fHeatOfEvaporationDisabled);
    // The stored flag excludes the temperature dependency when True: the solver gets its negation.
    numerics.latentHeatTempDependency = !n.GetBoolean(TNumerik_LSR::fHeatOfEvaporationTempDep);
    numerics.latentHeatOfFusion = !n.GetBoolean(TNumerik_LSR::fHeatOfFusionDisabled);
    numerics.adaptiveStepControl = n.GetBoolean(TNumerik_LSR::fUseATSC);
    if (numerics.adaptiveStepControl) {
        numerics.stepsPerLevel = n.ATSCStepCount();
        numerics.maxStageCount = n.ATSCMaxStageCount();
        numerics.adaptiveStepControl = numerics.maxStageCount > 0;
    }
    numerics.reserved = 0;
    numerics.R0 = n.GetLongInt(TNumerik_LSR::fCoordSysID) != 0 ? n.R0Metres : -1.0;
    // The XML film writer dates its records from here.
    numerics.startDate = m_firstDay;
}

double TRechObjectNew::StepsPerClimateStep(double intervalHours) const
{
    return ::StepsPerClimateStep(intervalHours, TimeStepHours());
}

void TRechObjectNew::StepClimate(IClimateDataExt& stream, double hours)
{
    try {
        stream.NextStep(hours);
    } catch (const std::exception& e) {
        // The first failure is shown; later ones are counted and reported once at the end, not a dialog
        // per step. The step goes on with the values the stream still holds.
        if (m_climateErrors++ == 0)
            ShowMessageBox(
                nullptr, QString::fromUtf8(e.what()), QString(), MessageStyle::Ok | MessageStyle::IconError);
    }
}

bool TRechObjectNew::GetNextBoundaryConditions(StepBoundary& boundary)
{
    ++m_stepCount;
    // The run ends once the last time profile has been written.
    if (ProfilesRemaining() <= 0)
        return false;
    const RunClimates& climates = Climates();
    if (!climates.exterior || !climates.interior)
        return false;
    IClimateDataExt& exterior = *climates.exterior;
    IClimateDataExt& interior = *climates.interior;

    // The climate of a step is read at its start.
    CourseClimate& c = m_state.climate;
    c.exteriorTemperature = exterior.GetTemperature();
    c.exteriorHumidity = exterior.GetRelativeHumidity();
    OrientedClimateQuery query;
    query.radiationMode = m_radiationMode;
    query.azimuth = m_component.Azimuth;
    query.inclination = m_inclination;
    query.rainCoefficient1 = m_rainCoefficient1;
    query.rainCoefficient2 = m_rainCoefficient2;
    query.radiativePart = m_windParts[0];
    query.convectivePart = m_windParts[1];
    query.windwardFactor = m_windParts[2];
    query.leeFactor = m_windParts[3];
    const OrientedClimate o = exterior.GetOrientedData2(query);
    c.direct = o.direct;
    c.diffuse = o.diffuse;
    c.reflected = o.reflected;
    c.shortWave = o.direct + o.diffuse + o.reflected;
    c.atmospheric = o.counterRadiation;
    c.ground = o.groundCounterRadiation;
    c.reflectedAtmospheric = o.reflectedCounterRadiation;
    c.longWave = o.counterRadiation + o.groundCounterRadiation + o.reflectedCounterRadiation;
    c.rain = o.drivingRain; // [mm/h] = [kg/(m²h)]
    m_state.heatTransferTerm = o.heatTransfer;
    m_state.pressure = exterior.GetPressure();
    m_state.wind = exterior.GetWindSpeed() * std::max(0.0, o.windwardFactor);
    c.interiorTemperature = interior.GetTemperature();
    c.interiorHumidity = interior.GetRelativeHumidity();

    // The solver steps by interval / n. Both climates advance by that same step, so that the solver's
    // clock (elapsed hours, profile times) and the climates' clock stay together also when the time step
    // does not divide the data interval.
    const double stepHours = StepsPerClimateStep(m_exteriorInterval);
    StepClimate(exterior, stepHours);
    StepClimate(interior, stepHours);

    const TOberflacheUbergang_LSR& s = m_component.Surface;
    const double radiative = m_windParts[0];
    boundary = StepBoundary {};
    boundary.dt = stepHours * kSecondsPerHour;
    boundary.airPressure = m_state.pressure;
    boundary.exteriorHumidity = c.exteriorHumidity;
    boundary.exteriorTemperature = c.exteriorTemperature;
    boundary.exteriorShortWave = c.shortWave;
    boundary.exteriorLongWave = c.longWave;
    boundary.exteriorRain = c.rain;
    if (WindDependent()) {
        // The climate's term holds the radiative part; below it the climate gave no wind-dependent value.
        boundary.exteriorHeatTransfer
            = m_state.heatTransferTerm >= radiative ? m_state.heatTransferTerm : radiative + m_windParts[1];
        boundary.exteriorLongWavePart = radiative;
    } else {
        boundary.exteriorHeatTransfer = s.SIValues[0];
        boundary.exteriorLongWavePart
            = s.GetBoolean(TOberflacheUbergang_LSR::fHasLongWaveParts) ? s.SIValues[7] : 0.0;
    }
    boundary.wind = m_state.wind;
    boundary.interiorHumidity = c.interiorHumidity;
    boundary.interiorTemperature = c.interiorTemperature;
    boundary.interiorShortWave = 0;
    boundary.interiorLongWave = 0;
    boundary.interiorRain = 0;
    boundary.interiorHeatTransfer = s.SIValues[5];
    boundary.interiorLongWavePart = kInteriorLongWavePart;
    boundary.reserved = 0;

    m_sources.SetBoundaryData(boundary.dt, boundary.airPressure, c.exteriorTemperature, c.exteriorHumidity,
        c.interiorTemperature, c.interiorHumidity, c.shortWave, c.rain, m_state.wind);
    return true;
}

void TRechObjectNew::GetWriterSettings(WriterSettings& settings)
{
    const QString fileName = CaseResultFileName(FilmFileLetter, m_variant.Position);
    settings.kind = 2;
    settings.ownedStream = std::make_unique<std::ofstream>(
        fileName.toStdString(), std::ios::binary | std::ios::out | std::ios::trunc);
    if (!*settings.ownedStream)
        throw SolverError((TranslateText(QStringLiteral("Error writing result file for film data"))
            + QStringLiteral(": ") + fileName)
                              .toStdString());
    settings.caseName = m_records.caseName.left(255).toStdString();
    settings.startDate = m_records.startDateTime;
    settings.climateName = CurrentProgramContext().runClimateDescription.left(255).toStdString();
    settings.climateFileType = uint8_t(ClimateFileType(ExteriorClimate().GetClimateFileName().toStdString()));
    settings.formatByte = 2;
    settings.runStamp = RunStamp();
}

// ---- output and end ----

void TRechObjectNew::OnStepDone(TVELMCalc1D& solver, const StepOutput& out, bool& stop, bool& writeStep)
{
    writeStep = true;
    const bool written = OutputTimeStep(out.dt, m_state.climate, out);
    // A result file that cannot be written ends the run; the error is reported when it ends.
    stop = !written;
    if (m_form) {
        RunProgress progress;
        progress.elapsedHours = ElapsedHours();
        progress.periodHours = PeriodHours();
        progress.exteriorDateText = ExteriorDateText();
        progress.drivingRain = m_state.climate.rain;
        progress.step = &out;
        m_form->ShowProgress(solver, progress);
        stop = stop || m_form->IsStopped();
    }
}

void TRechObjectNew::OnRunFinished(TVELMCalc1D& solver, const RunStatistics& stats)
{
    // The window names the moment of the last output step before a message tells that the run stopped
    // there: the date the statistics store as the stop's.
    if (m_form)
        m_form->RunEnding(solver);
    RunEndFacts facts;
    facts.computingDays = ComputingDays();
    facts.stopped = solver.GetTerminated();
    facts.simulationDateTime = CurrentDateTime();
    facts.moistureSourceTotal = m_sources.totalMoistureSource;
    facts.innerMoistureSourceTotal = m_sources.innerMoistureSource;
    facts.clippedMoistureSourceTotal = m_sources.totalClippedMoistureSource;
    facts.moistureTransport
        = m_variant.ControlParameters().Numerik().GetBoolean(TNumerik_LSR::fMoistureTransport);
    StoreRunStatistics(stats, facts, solver.HeatSources(), solver.MoistureSources());
    if (!m_stepError.isEmpty())
        AddError(m_stepError);
    if (m_climateErrors > 1)
        ShowMessageBox(nullptr,
            TranslateFormat(
                QStringLiteral("%d further errors of the climate data were not shown."), m_climateErrors - 1),
            QString(), MessageStyle::Ok | MessageStyle::IconWarning);
    if (m_form)
        m_form->RunFinished(solver);
}

// ---- driving the run ----

bool TRechObjectNew::Start()
{
    if (!m_setupError.isEmpty()) {
        AddError(m_setupError);
        m_solver.reset();
        return false;
    }
    PrepareLayerRecords(m_component, m_variant.Film(), m_variant.Statistics());
    m_stepCount = 0;
    if (!PrepareRun(m_records)) {
        CloseFiles();
        m_solver.reset();
        return false;
    }
    m_exteriorInterval = Climates().exterior->GetTimeStep();
    try {
        m_solver->Initialize();
    } catch (const std::exception& e) {
        // The profile reader has already named its failure; anything else the solver refused is added.
        const QString text = QString::fromUtf8(e.what());
        if (!ErrorText().contains(text))
            AddError(text);
        m_solver.reset(); // completes a film file that was begun
        CloseFiles();
        return false;
    }
    ReportLimitedInitialWaterContents();
    return true;
}

void TRechObjectNew::ReportLimitedInitialWaterContents() const
{
    const std::vector<double>& limited = m_solver->LimitedInitialWaterContents();
    const QString unit = QuantityUnitText(kQuantityWaterContent);
    const auto text = [&](double si) {
        return qstr::FloatToGeneralText(IsIPUnits() ? ConvertUnits(kQuantityWaterContent, false, si) : si, 6)
            + QLatin1Char(' ') + unit;
    };
    QStringList lines;
    for (std::size_t m = 1; m < limited.size(); ++m) {
        if (!(limited[m] > 0.0))
            continue;
        const int material = int(m);
        const TSchicht* layer = m_component.Layer(material - 1);
        const QString name = layer ? layer->Material.DisplayName() : QString();
        // The storage curve ends at the water content of the filled pores (1000 kg/m³ times the porosity the
        // material page shows), unless the material's own storage function reaches beyond that: then at the
        // function's last value. The free water saturation lies below that end.
        const double end = m_solver->StorageCurveEnd(material);
        const double porosity = m_solver->Material(material).props.porosity;
        const QString porosityText = qstr::FloatToGeneralText(porosity, 6);
        if (std::abs(end - 1000.0 * porosity) <= 1e-9 * std::max(end, 1.0))
            lines << TranslateFormat(
                QStringLiteral("Layer %d (%s): the initial water content %s reaches the material's "
                               "maximum water content %s, its pores filled with water (porosity %s); the "
                               "calculation starts from %s."),
                material, name, text(limited[m]), text(end), porosityText,
                text(m_solver->InitialWaterContentLimit(material)));
        else
            lines << TranslateFormat(
                QStringLiteral("Layer %d (%s): the initial water content %s reaches the material's "
                               "maximum water content %s, the last value of its moisture storage function "
                               "(above its pores filled with water at porosity %s); the calculation starts "
                               "from %s."),
                material, name, text(limited[m]), text(end), porosityText,
                text(m_solver->InitialWaterContentLimit(material)));
    }
    if (!lines.isEmpty())
        ShowMessageBox(
            nullptr, lines.join(QLatin1Char('\n')), QString(), MessageStyle::Ok | MessageStyle::IconWarning);
}

void TRechObjectNew::Resume()
{
    if (!m_solver)
        return;
    ++m_resumeDepth;
    try {
        m_solver->Resume();
    } catch (const std::exception& e) {
        m_stepError = QString::fromUtf8(e.what());
        --m_resumeDepth;
        EndAfterFailure();
        return;
    }
    --m_resumeDepth;
}

void TRechObjectNew::Suspend()
{
    if (m_solver)
        m_solver->Suspend();
}

void TRechObjectNew::Terminate()
{
    if (!m_solver)
        return;
    // A solver that never started has no run to finish.
    if (!m_solver->Initialised()) {
        m_solver.reset();
        return;
    }
    if (m_solver->Finished())
        return;
    // Outside a running loop the terminate only finishes the run when the solver is suspended.
    if (m_resumeDepth == 0 && !m_solver->GetSuspended())
        m_solver->Suspend();
    ++m_resumeDepth;
    try {
        m_solver->Terminate();
    } catch (const std::exception& e) {
        --m_resumeDepth;
        if (m_stepError.isEmpty())
            m_stepError = QString::fromUtf8(e.what());
        EndAfterFailure();
        return;
    }
    --m_resumeDepth;
}

void TRechObjectNew::EndAfterFailure()
{
    if (!m_solver || m_solver->Finished()) {
        if (!m_stepError.isEmpty() && !ErrorText().contains(m_stepError))
            AddError(m_stepError);
        CloseFiles();
        return;
    }
    m_solver->Suspend();
    try {
        m_solver->Terminate(); // the next step finishes the run: statistics, abort date, files
    } catch (const std::exception& e) {
        AddError(QString::fromUtf8(e.what()));
    }
    if (!m_solver->Finished()) {
        // The end itself failed: the solver goes, and the files are closed as they stand.
        m_solver.reset();
        if (!ErrorText().contains(m_stepError))
            AddError(m_stepError);
        CloseFiles();
    }
}

bool TRechObjectNew::Stopped() const
{
    return !m_solver || m_solver->GetTerminated() || m_solver->Finished();
}

bool TRechObjectNew::Finished() const
{
    return m_solver && m_solver->Finished();
}

double TRechObjectNew::ExteriorShortWaveRadiation() const
{
    return m_state.climate.shortWave;
}

double TRechObjectNew::SaturationPressure(double temperature)
{
    return SetupSaturationPressure(temperature);
}

QString TRechObjectNew::ExteriorDateText() const
{
    return Climates().exterior ? Climates().exterior->GetDateText() : QString();
}
