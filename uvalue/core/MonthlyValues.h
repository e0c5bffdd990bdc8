// SPDX-License-Identifier: MIT
// Monthly transient R- and U-values of a case, their rating against two thresholds, and their text form.
#pragma once

#include "TOptions.h"
#include "TUValueData.h"

#include <QString>

// Told of the monthly loop's progress by CalculateMonths; the progress window implements it.
class MonthProgress {
public:
    virtual ~MonthProgress() = default;
    virtual void Begin(int monthCount) { }
    // Month `index` (from 0) is next; false stops the loop, the months done so far stay.
    virtual bool Step(int index) { return true; }
    virtual void End() { }
};

// Computes RCurve and UCurve month by month and rates the case. For each month whose flag is on, with the
// means over its records of the interior heat flux q, of ΔTs (interior minus exterior surface temperature)
// and of ΔTa (indoor minus outdoor air temperature):
//   R = -ΔTs / q when ΔTs > 2 K,   U = -q / ΔTa when ΔTa > 2 K,
// each plotted on the 15th of the month; a value that is negative or undefined is plotted as 0 and flags
// RNegative or UNegative. Returns false when the progress stopped the loop; the rating is then "None".
bool CalculateMonths(TUValueData& data, const TOptions& options, MonthProgress* progress = nullptr);

// "None" unless the case has records spanning at least 364 days, both thresholds are above 0 and there is
// at least one U point; then "Red" when any U > U2, else "Yellow" when any U lies in U1..U2, else "Green".
QString RateCase(const TUValueData& data, const TOptions& options);

// One line per month with an R or a U point: the date-time as a number, tab, "mmm.yyyy", tab, R with 9
// decimals, tab, U with 9 decimals (0 for a value the month lacks); lines joined with CR LF.
QString ResultsClipboardText(const TUValueData& data);

// The steady-state U-value of a component of resistance r: 1 / (Ri + r + Ra) [W/m²K].
double SteadyStateU(double r, const TOptions& options);
