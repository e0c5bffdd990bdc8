// SPDX-License-Identifier: MIT
// How the main window runs one case: the calculation window (or the film window of a running calculation)
// behind a function, so that the shell does not depend on how a run is shown.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// Modal results of the calculation window that the main window acts on (the message box answers).
inline constexpr int kCalculationAbortedCase = 6; // Yes: the user aborted this case
inline constexpr int kCalculationAbortedAll = 10; // Yes to All: this case and every following one

// What the main window asks of a run of the current case.
struct CalculationRequest {
    QWidget* owner = nullptr; // not owned
    bool moreCasesFollow = false; // Run all with further cases after this one (offers "Yes to All")
    bool unattended = false; // a batch run: nothing is shown and nobody can pause or abort the run
    // Called after output steps with the simulated hours so far and the whole period [h]; may be empty.
    std::function<void(double elapsedHours, double periodHours)> progress;
};

// How the run ended.
struct CalculationOutcome {
    int modalResult = 0; // kCalculationAbortedCase, kCalculationAbortedAll, or anything else: not aborted
    bool completed = false; // the run reached the end of its period without a preparation or run error
    QString errorText; // why it did not complete, when known
};

// Creates the window, shows it modally until the run ends and frees it.
using CalculationWindow = std::function<CalculationOutcome(const CalculationRequest& request)>;
