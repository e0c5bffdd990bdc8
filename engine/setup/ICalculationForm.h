// SPDX-License-Identifier: MIT
// The progress interface of a run: what the run object reports after every output step and at its end,
// and how it learns that the user stopped it. The calculation window and the live film implement it.
#pragma once

#include <QString>

class TVELMCalc1D;
struct StepOutput;

// The data of one finished output step as the run object hands it on.
struct RunProgress {
    double elapsedHours = 0; // simulated time since the start [h]
    double periodHours = 0; // the whole calculation period [h]
    QString exteriorDateText; // current date of the exterior climate stream, as the stream gives it
    double drivingRain = 0; // [kg/(m²h)] of the step's boundary state
    const StepOutput* step = nullptr; // the solver's step output (valid during the call only)
};

class ICalculationForm {
public:
    virtual ~ICalculationForm() = default;
    // After every output step (also the one at time 0); answers whether the run is stopped.
    virtual bool ShowProgress(TVELMCalc1D& solver, const RunProgress& progress) = 0;
    // Once, when the run has ended and before its end is reported (its statistics stored, a stop told in a
    // message): whatever shows the progress shows that of the last output step from then on.
    virtual void RunEnding(TVELMCalc1D& /*solver*/) { }
    // Once, after the run's statistics were stored.
    virtual void RunFinished(TVELMCalc1D& solver) = 0;
    // Whether the run was stopped (the solver's terminate flag).
    virtual bool IsStopped() const = 0;
};
