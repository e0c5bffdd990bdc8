// SPDX-License-Identifier: MIT
// Small formulas of the calculation set-up.
#include "RunFormulas.h"

#include "SolverMath.h"

#include <algorithm>
#include <cmath>

double SetupSaturationPressure(double temperature)
{
    return solver_math::SaturationPressure(temperature);
}

double StepsPerClimateStep(double intervalHours, double timeStepHours)
{
    // A non-positive or non-finite step cannot divide anything: the climate then moves by whole intervals.
    if (!(timeStepHours > 0) || !std::isfinite(timeStepHours) || !(intervalHours > 0))
        return intervalHours;
    const double n = std::max(1.0, std::round(intervalHours / timeStepHours));
    return intervalHours / n;
}
