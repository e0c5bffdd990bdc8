// SPDX-License-Identifier: MIT
// Value axes of charts on the suite's own nice scale: ticks on whole steps of 1, 2, 2.5 or 5 × 10^n.
#pragma once

#include "NumericHelpers.h"

class QValueAxis;

// The smallest step of 1, 2, 2.5 or 5 × 10^n not below `raw` (1 for a raw step that is not positive).
double NiceStep(double raw);
// The decimals the labels of a step need: 0 from 1 up, 1 for 0.5, 2 for 0.25.
int StepDecimals(double step);

// A scale over [minimum, maximum] in at most about `intervals` nice steps, from and to whole multiples
// of the step. Degenerate or non-finite ranges take CalcAxisScale's rule.
AxisScale NiceAxisScale(double minimum, double maximum, int intervals = 5);

// Sets the axis to NiceAxisScale over [minimum, maximum]: its range, a tick on each step and labels
// with the decimals the step needs. Returns the scale set.
AxisScale ScaleValueAxis(QValueAxis& axis, double minimum, double maximum, int intervals = 5);

// A relative-humidity axis [%]: as ScaleValueAxis, ending at 100 % (at or above 100 % data keeps its
// own end).
AxisScale ScaleHumidityAxis(QValueAxis& axis, double minimum, double maximum, int intervals = 5);

// The scale of a humidity axis without an axis: a nice scale over [minimum, 100] whose end is 100.
AxisScale HumidityAxisScale(double minimum, double maximum, int intervals = 5);
