// SPDX-License-Identifier: MIT
// The solves of a run's steps, counted apart for the steps the solver took rain in and the dry ones.
#pragma once

#include "TVELMCalc1D.h"

namespace benchtally {

// The solves of one kind of step over a run.
struct SolveTally {
    long long solves = 0;
    int steps = 0;
    long long most = 0; // the most solves of one step
    int mostStep = 0; // its step, counted from 1 over all steps
    int over20 = 0; // steps that took more than 20 solves
    void Add(long long n, int step)
    {
        solves += n;
        ++steps;
        if (n > most) {
            most = n;
            mostStep = step;
        }
        if (n > 20)
            ++over20;
    }
    double PerStep() const { return steps > 0 ? double(solves) / steps : 0.0; }
};

// The solves of a run's steps, split as the solver took them: with rain (Raining) or dry. A step whose
// climate brings rain below the solver's threshold, or onto a frozen surface, counts as a dry one. Add is
// called after every step.
struct StepTally {
    SolveTally rain, dry;
    long long before = 0;
    void Add(const TVELMCalc1D& s)
    {
        const long long n = s.TotalSolves() - before;
        before = s.TotalSolves();
        (s.Raining() ? rain : dry).Add(n, rain.steps + dry.steps + 1);
    }
    int Steps() const { return rain.steps + dry.steps; }
    double PerStep() const { return Steps() > 0 ? double(rain.solves + dry.solves) / Steps() : 0.0; }
};

} // namespace benchtally
