// SPDX-License-Identifier: MIT
// The run of one case: turns the checked case into the solver's callbacks (grid, materials, surfaces,
// numerics, initial state, boundary values of every step, film writer), owns and drives the solver and the
// run-time sources, and writes the results through its base.
#pragma once

#include "ICalculationForm.h"
#include "TRechObject.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TBauteil_LSR;
class TVariante_LSR;

// The boundary state of the current step as the set-up read it from the climate streams (SI).
struct RunBoundaryState {
    CourseClimate climate; // temperatures, humidities, radiation parts and driving rain
    double heatTransferTerm = 0; // the exterior climate's heat transfer term [W/(m²K)]
    double pressure = 0; // exterior air pressure [Pa]
    double wind = 0; // wind speed × windward factor [m/s]
};

// Holds pointers into the case (not owned): the case, its component and records must outlive the run
// object, and must not change while it runs. The solver never sees them: every value crosses through the
// callbacks in SI. Everything runs in the calling (user-interface) thread.
class TRechObjectNew : public TRechObject {
public:
    // Creates the run of a case whose input check passed: node positions, the solver (suspended, not yet
    // initialised) with its callbacks, and the run-time sources of the current source data. form: the
    // progress interface (not owned, may be null for a run without display).
    TRechObjectNew(TVariante_LSR& variant, ICalculationForm* form);
    ~TRechObjectNew() override;

    // Called by the solver after every step; the calculation window hands in one that processes the
    // pending window events (it may Suspend, Resume or Terminate from there).
    void SetPumpMessages(std::function<void()> pump) { m_pump = std::move(pump); }

    // Prepares the run (climate streams, result files, curves), initialises the solver and writes the
    // output of time 0 (first course record, start profile). False when a climate cannot be opened, a
    // result file cannot be written, the initial profile cannot be read or the solver refuses the set-up:
    // the error text says why, every file is closed and no step runs.
    bool Start();
    // Runs steps until the run ends, is suspended or terminated; returns then. An exception out of a step
    // ends the run (statistics stored as after an abort); its text is added to the error text and kept in
    // StepError.
    void Resume();
    void Suspend();
    // Ends the run: the next step stores the statistics (with the abort date) and completes the files; a
    // paused run is finished at once.
    void Terminate();
    // The solver's terminate flag; true as well once the run has ended or could not start.
    bool Stopped() const;
    bool Finished() const;
    // The text of an exception that ended the run; empty when none did.
    const QString& StepError() const { return m_stepError; }

    // The solver's callbacks. The first four also answer before Start (the live film lays out its film).
    void GetGridSize(int32_t& nodeCount, int32_t& layerCount) const;
    void GetElementPosition(int32_t index, double& coordinate, int32_t& layer) const;
    void GetMaterialTableSizes(int32_t layer, std::array<int32_t, 8>& counts) const;
    void GetMaterialProperties(int32_t layer, MaterialProperties& properties) const;
    void GetMaterialFunctionPoint(int32_t layer, int32_t kind, int32_t point, double& x, double& y) const;
    void GetSurfaceParameters(int32_t side, SurfaceParameters& surface) const;
    // Throws SolverError with the profile's message when an initial profile cannot be read.
    void GetInitialConditions(int32_t first, int32_t last,
        const std::function<double(int32_t, double)>& converter, std::vector<double>& temperature,
        std::vector<double>& humidity);
    void GetNumerics(NumericsSettings& numerics) const;
    bool GetNextBoundaryConditions(StepBoundary& boundary);
    void GetWriterSettings(WriterSettings& settings);

    // Direct + diffuse + reflected short-wave radiation of the current step [W/m²].
    double ExteriorShortWaveRadiation() const;
    const RunBoundaryState& Boundary() const { return m_state; }
    // Saturation vapour pressure [Pa] at T [°C].
    static double SaturationPressure(double temperature);
    // The step both climates and the solver advance by [h] for a climate data interval [h].
    double StepsPerClimateStep(double intervalHours) const;
    const std::vector<double>& NodePositions() const { return m_nodePositions; } // [m]
    int RadiationMode() const { return m_radiationMode; }
    int StepCount() const { return m_stepCount; }
    // The exterior climate stream's current date text; empty before Start.
    QString ExteriorDateText() const;
    TVELMCalc1D* Solver() { return m_solver.get(); }
    TSourceMaster& Sources() { return m_sources; }

private:
    void ComputeNodePositions();
    // The layer (from 1) of element e (from 1); node i of the solver is element i - 1.
    int LayerOfElement(int element) const;
    void OnStepDone(TVELMCalc1D& solver, const StepOutput& out, bool& stop, bool& writeStep);
    void OnRunFinished(TVELMCalc1D& solver, const RunStatistics& stats);
    void StepClimate(IClimateDataExt& stream, double hours);
    // Ends a run whose step raised: statistics and files as after an abort.
    void EndAfterFailure();
    // Tells the user of each layer whose initial water content the solver had to limit (at or beyond the
    // end of its material's storage curve) what the run starts from instead.
    void ReportLimitedInitialWaterContents() const;

    TVariante_LSR& m_variant; // not owned
    TBauteil_LSR& m_component; // not owned
    ICalculationForm* m_form; // not owned; may be null
    std::function<void()> m_pump;
    RunCaseRecords m_records;
    RunBoundaryState m_state;
    int m_stepCount = 0;
    double m_firstDay = 0; // day number of the first profile
    double m_yearStartDay = 0; // day number of 1 January 00:00 of the first profile's year
    double m_inclination = 0; // [rad]
    double m_rainCoefficient1 = 0; // [-]
    double m_rainCoefficient2 = 0; // [s/m]
    std::array<double, 4>
        m_terrain {}; // short-wave reflectivity, long-wave emissivity and reflectivity, cloud index
    std::array<double, 4> m_windParts {}; // radiative [W/(m²K)], convective [W/(m²K)], windward, lee factor
    int m_radiationMode = 0;
    std::vector<double> m_nodePositions; // [m], element count + 1 entries
    std::vector<int> m_layerEnds; // running sum of the layers' element counts
    double m_exteriorInterval = 1; // data time step of the exterior climate [h]
    TSourceMaster m_sources;
    std::unique_ptr<TVELMCalc1D> m_solver;
    QString m_setupError; // the grid could not be used; the run cannot start
    QString m_stepError;
    int m_climateErrors = 0; // climate step failures after the first (which is shown)
    int m_resumeDepth = 0; // Resume calls in progress
};
