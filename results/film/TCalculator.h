// SPDX-License-Identifier: MIT
// The live film of a running calculation: a film source fed by the calculation's run after every output
// step, which holds the calculation back until the film master plays or the user steps, resets or closes.
#pragma once

#include "TFilmDataSource.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

class QEventLoop;
class TFilmMaster;

// What the live film needs of a calculation's run object; the calculation set-up implements it over its
// run. Node arrays of a step run over the grid nodes 0..lastNode: node 1 and lastNode are the two
// surfaces' air nodes, element j (from 0) is node j + 2; the flux arrays hold face k east of node k.
class LiveCalculationRun {
public:
    virtual ~LiveCalculationRun() = default;
    // Grid nodes (elements + 1) and layers of the component.
    virtual void GetGridSize(int32_t& nodeCount, int32_t& layerCount) = 0;
    // node from 1: its layer (from 1) and coordinate [m].
    virtual void GetElementPosition(int32_t node, int32_t& layer, double& coordinate) = 0;
    // layer from 1: display name, colour (red in the low byte) and bulk density [kg/m³].
    virtual void GetMaterialProperties(int32_t layer, QString& name, int32_t& colour, double& bulkDensity)
        = 0;
    // The case's numerical settings; asked once while the film is set up, the film uses none of them.
    virtual void GetNumerics() { }
    // Prepares the run and delivers the state at time 0 as the first step; the run then stays suspended.
    virtual void Start() = 0;
    // Runs the steps until a step answers stop or the run ends (then Finished is called).
    virtual void Resume() = 0;
    virtual double ExteriorShortWaveRadiation() const = 0; // [W/m²] of the current step
    virtual double ExteriorRain() const = 0; // [mm/h] of the current step
};

// One output step as the run hands it over.
struct LiveStepData {
    double stepSeconds = 0; // [s]
    std::span<const double> temperature; // [°C] per node
    std::span<const double> waterContent; // [kg/m³] per node
    std::span<const double> humidity; // [-] relative humidity per node
    std::span<const double> heatFlux; // [W/m²] per face
    std::span<const double> moistureFlux1; // [kg/(m²s)] per face: the two parts of the moisture flux
    std::span<const double> moistureFlux2;
    int32_t lastNode = 0;
};

// The facts of the case the film shows (prepared by the main window for the run).
struct LiveFilmCase {
    QString title; // the climate location text
    double startDateTime = 0; // first date of the case's time list [days since 30 December 1899]
    double endDateTime = 0; // its last date
};

// Owned by its canvas; owns the run. The film master it is played by (not owned) is the installed one.
class TCalculator : public TFilmDataSource {
public:
    explicit TCalculator(const LiveFilmCase& filmCase);
    ~TCalculator() override;

    // Takes the run, asks it for the grid once and builds the film's layers, elements and axes.
    void AttachRun(std::unique_ptr<LiveCalculationRun> run);
    LiveCalculationRun* Run() const { return m_run.get(); }
    // Binds the canvas that shows this source (not owned; it owns the source) and starts the run: its
    // first step is shown and the run waits.
    void Setup(FilmPlayable* canvas);

    // After every output step. True asks the run to stop (the window was closed or the film reset).
    bool CalculationStep(const LiveStepData& step);
    // The end of the run.
    void CalculationFinished();
    // From the master's live routing or the window: 1 close, 2 play, 3 stop, 4 step, 5 reset.
    void CommandReceiver(int command);

    void ReadRecord() override { }
    bool AtEnd(bool backward) override { return !backward && Finished; }
    bool JumpTo(double) override { return false; }
    void Rewind() override { }
    void Next() override { }
    void Prior() override { }
    bool IsLiveSource() const override { return true; }

    bool FirstStep = true;
    bool CanResume = false;
    uint8_t Command = 0;
    bool Finished = false;
    // Face index of every layer boundary in the step's flux arrays (layer count + 1 entries).
    std::vector<int32_t> BoundaryIndex;
    int StepsShown() const { return m_stepsShown; }
    bool Waiting() const { return m_waitLoop != nullptr; }

private:
    // Processes window messages for the given time without blocking the thread.
    void WaitMs(int ms);
    // Processes window messages until the master plays or a command arrives.
    void WaitForRelease(TFilmMaster* master);

    LiveFilmCase m_case;
    std::unique_ptr<LiveCalculationRun> m_run;
    FilmPlayable* m_played = nullptr; // the canvas, not owned
    QEventLoop* m_waitLoop = nullptr; // the running wait, not owned
    bool m_inStep = false;
    int m_stepsShown = 0;
};
