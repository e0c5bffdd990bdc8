// SPDX-License-Identifier: MIT
// One axis of a film graph: its range and step as numbers and as the texts the properties dialog shows.
#include "TAxis.h"

#include "NumericText.h"
#include "TextTools.h"

bool TAxis::SetRangeText(const QString& minimum, const QString& maximum, const QString& step)
{
    MinText = minimum;
    MaxText = maximum;
    StepText = step;
    const bool parsed = ParseFloatDef(minimum, Min) & ParseFloatDef(maximum, Max) & ParseFloatDef(step, Step);
    return parsed && Max > Min && Step > 0.0;
}

bool TAxis::SetRange(double step, double maximum, double minimum)
{
    // NaN fails both comparisons and is refused with them.
    if (!(maximum > minimum) || !(step > 0.0))
        return false;
    Min = minimum;
    Max = maximum;
    Step = step;
    MinText = qstr::FloatToGeneralText(minimum, 4);
    MaxText = qstr::FloatToGeneralText(maximum, 4);
    StepText = qstr::FloatToGeneralText(step, 4);
    return true;
}

void TAxis::Assign(const TAxis& other)
{
    AutoScale = other.AutoScale;
    SetRangeText(other.MinText, other.MaxText, other.StepText);
}
