// SPDX-License-Identifier: MIT
// Value axes of charts on the suite's own nice scale.
#include "AxisScaling.h"

#include <QString>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

void Apply(QValueAxis& axis, const AxisScale& scale)
{
    // Widening first keeps the axis from passing through an empty range (min > max is refused).
    axis.setRange(std::min(axis.min(), scale.start), std::max(axis.max(), scale.end));
    axis.setRange(scale.start, scale.end);
    const double intervals = std::round((scale.end - scale.start) / scale.step);
    if (intervals >= 1 && intervals <= 100) {
        axis.setTickType(QValueAxis::TicksFixed);
        axis.setTickCount(int(intervals) + 1);
    }
    axis.setLabelFormat(QStringLiteral("%.") + QString::number(std::clamp(scale.decimals, 0, 9)) + u'f');
}

} // namespace

double NiceStep(double raw)
{
    if (!(raw > 0) || !std::isfinite(raw))
        return 1.0;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 2.5, 5.0 })
        if (m * decade >= raw * (1 - 1e-12))
            return m * decade;
    return 10.0 * decade;
}

int StepDecimals(double step)
{
    // None from 1 up, else as many as the step's digits need (0.25 takes two).
    int decimals = 0;
    for (double s = step; decimals < 9 && std::abs(s - std::round(s)) > 1e-9 * std::max(1.0, s); s *= 10)
        ++decimals;
    return decimals;
}

AxisScale NiceAxisScale(double minimum, double maximum, int intervals)
{
    // Degenerate and non-finite ranges take the suite's general rule, which always ends.
    if (!(std::isfinite(minimum) && std::isfinite(maximum) && maximum > minimum) || intervals < 1
        || !std::isfinite(maximum - minimum))
        return CalcAxisScale(intervals, minimum, maximum);
    AxisScale scale;
    scale.step = NiceStep((maximum - minimum) / intervals);
    scale.start = std::floor(minimum / scale.step + 1e-9) * scale.step;
    scale.end = std::ceil(maximum / scale.step - 1e-9) * scale.step;
    if (!(scale.end > scale.start))
        scale.end = scale.start + scale.step;
    // -0 would be labelled "-0".
    if (scale.start == 0.0)
        scale.start = 0.0;
    scale.decimals = StepDecimals(scale.step);
    return scale;
}

AxisScale ScaleValueAxis(QValueAxis& axis, double minimum, double maximum, int intervals)
{
    const AxisScale scale = NiceAxisScale(minimum, maximum, intervals);
    Apply(axis, scale);
    return scale;
}

AxisScale HumidityAxisScale(double minimum, double maximum, int intervals)
{
    if (!std::isfinite(maximum) || maximum > 100.0 || !std::isfinite(minimum) || minimum >= 100.0
        || intervals < 1)
        return CalcAxisScale(intervals, minimum, maximum);
    // The smallest step of 1, 2, 2.5 or 5 × 10^n that reaches from 100 down to the minimum in at most
    // `intervals` steps; the start a whole number of steps below 100.
    AxisScale scale;
    scale.step = NiceStep((100.0 - minimum) / intervals);
    const double steps = std::max(1.0, std::ceil((100.0 - minimum) / scale.step - 1e-9));
    scale.end = 100.0;
    scale.start = 100.0 - steps * scale.step;
    scale.decimals = StepDecimals(scale.step);
    return scale;
}

AxisScale ScaleHumidityAxis(QValueAxis& axis, double minimum, double maximum, int intervals)
{
    const AxisScale scale = HumidityAxisScale(minimum, maximum, intervals);
    Apply(axis, scale);
    return scale;
}
