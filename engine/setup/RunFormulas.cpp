// SPDX-License-Identifier: MIT
// Small formulas of the calculation set-up.
#include "RunFormulas.h"

#include <algorithm>
#include <cmath>

double SetupSaturationPressure(double temperature)
{
    const double t = temperature;
    if (t > 100)
        return 101291 + 1e-8 * t;
    if (t < -100)
        return 0.001363 + 1e-8 * t;
    if (t >= 0)
        return 610.78 * std::exp(17.08 * t / (234.18 + t));
    return 610.71 * std::exp(22.44 * t / (272.44 + t));
}

double StepsPerClimateStep(double intervalHours, double timeStepHours)
{
    // A non-positive or non-finite step cannot divide anything: the climate then moves by whole intervals.
    if (!(timeStepHours > 0) || !std::isfinite(timeStepHours) || !(intervalHours > 0))
        return intervalHours;
    const double n = std::max(1.0, std::round(intervalHours / timeStepHours));
    return intervalHours / n;
}
