// SPDX-License-Identifier: MIT
// The statistics of a finished run stored into the case's result statistics: water balance, fluxes across
// the surfaces and the first and last inner face, source totals, per-layer water contents, failure counts,
// computing time and the date of an abort.
#pragma once

#include "TVELMCalc1D.h"

class TErgRechnung_LSR;
class TLS_Typ;

// A value in SI written into a text field: converted into IP when that system is current, then as
// FloatToAutoText (width 10, the given decimals, fixed between 1e-6 and 100000, the decimal comma when the
// program uses it). Nothing for a missing record.
void StoreFormattedValue(TLS_Typ* record, int field, int decimals, double value, int quantity);

// What a run's statistics need besides the solver's.
struct RunEndFacts {
    double computingDays = 0; // real time the run took [days]
    bool stopped = false; // the user stopped the run
    double simulationDateTime = 0; // where the run ended [days since 30 December 1899]
    double moistureSourceTotal = 0; // what all moisture sources delivered to the component [kg/m²]
    double innerMoistureSourceTotal = 0; // the part of it delivered between the first and last inner face
    double clippedMoistureSourceTotal = 0; // what the sources asked for beyond what they delivered [kg/m²]
    bool moistureTransport = true; // the run transported moisture
};

// Fills the statistics. ".Balance1" is the change of the water in the inner part of the component (final
// minus initial), ".Balance2" what crossed its first and last inner face plus what the sources delivered to
// that part, so that both agree when the moisture balance closes. The whole component's balance is in the
// lines of the surfaces: the change of the total water content equals ".MoisFluxLeft" less
// ".MoisFluxRight" plus ".TotalMoisSource" (everything the sources delivered, also to the two surface
// nodes); ".TotalMoisSource" and ".TotalClippedMoisSource" add up to what the sources asked for. The layer
// results present in `results` get the solver's layer values in layer order. A run without moisture transport
// keeps every water content, so no moisture crossed a surface or a face: the fluxes are 0, whatever rain or
// vapour the surfaces were offered.
void StoreRunStatistics(TErgRechnung_LSR& results, const RunStatistics& stats, const RunEndFacts& facts);
