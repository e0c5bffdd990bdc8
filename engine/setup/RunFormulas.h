// SPDX-License-Identifier: MIT
// Small formulas of the calculation set-up: the saturation vapour pressure the set-up uses for its own
// values and the climate step a run advances by.
#pragma once

// Saturation vapour pressure [Pa] at T [°C]: Magnus over water for 0 <= T <= 100, over ice for
// -100 <= T < 0; outside that range a nearly constant value keeps callers away from overflow.
double SetupSaturationPressure(double temperature);

// The step by which both climates advance [h] for a data interval [h] and the validated time step [h]:
// interval / n with n = interval / time step rounded to the nearest whole number, at least 1. Where the time
// step divides the interval this is the time step itself; where it does not, the solver's and the climates'
// clocks stay together.
double StepsPerClimateStep(double intervalHours, double timeStepHours);
