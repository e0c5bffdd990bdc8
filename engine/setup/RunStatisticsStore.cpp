// SPDX-License-Identifier: MIT
// The statistics of a finished run stored into the case's result statistics.
#include "RunStatisticsStore.h"

#include "DatePattern.h"
#include "NumericText.h"
#include "RunTexts.h"
#include "TErgRechnung_LSR.h"
#include "UnitSystem.h"

namespace {

using E = TErgRechnung_LSR;

constexpr int kQuantityMoisturePerArea = 15; // [kg/m²]
constexpr int kQuantityHeatPerArea = 45; // [MJ/m²]
constexpr double kJoulePerMegajoule = 1e6;

// The solver's per-layer value of layer k (from 0): its arrays hold materials 1..M, [0] unused.
double LayerValue(std::span<const double> values, int k)
{
    const std::size_t index = std::size_t(k) + 1;
    return index < values.size() ? values[index] : 0.0;
}

} // namespace

void StoreFormattedValue(TLS_Typ* record, int field, int decimals, double value, int quantity)
{
    if (!record)
        return;
    if (IsIPUnits())
        value = ConvertUnits(quantity, false, value);
    record->SetString(field,
        qstr::FloatToAutoText(value, 10, decimals, false, false, SystemDecimalComma(), 1e-6, 100000)
            .trimmed());
}

void StoreRunStatistics(TErgRechnung_LSR& results, const RunStatistics& stats, const RunEndFacts& facts)
{
    TLista_TSchichtErg& layers = results.LayerResults();
    for (int k = 0; k < layers.Count(); ++k) {
        TSchichtErg* layer = layers.At(k);
        if (!layer)
            continue;
        layer->SetDouble(TSchichtErg::fWCStart, LayerValue(stats.layerInitial, k));
        layer->SetDouble(TSchichtErg::fWCEnd, LayerValue(stats.layerCurrent, k));
        layer->SetDouble(TSchichtErg::fWCMin, LayerValue(stats.layerMinimum, k));
        layer->SetDouble(TSchichtErg::fWCMax, LayerValue(stats.layerMaximum, k));
    }

    results.SetString(E::fComputingTime, ComputingTimeText(facts.computingDays));
    if (facts.stopped)
        results.SetString(E::fAbortDate,
            FormatDatePattern(ShortDateFormat(), facts.simulationDateTime) + QStringLiteral("  ")
                + FormatDatePattern(QStringLiteral("hh:nn:ss"), facts.simulationDateTime));
    results.SetString(E::fConvFailureCount, QString::number(stats.convergenceFailures));
    results.SetString(E::fRainFailureCount, QString::number(stats.rainFailures));

    const auto moisture = [&](int field, double value, int decimals = 2) {
        StoreFormattedValue(&results, field, decimals, value, kQuantityMoisturePerArea);
    };
    const auto heat = [&](int field, double joules) {
        StoreFormattedValue(&results, field, 2, joules / kJoulePerMegajoule, kQuantityHeatPerArea);
    };
    // Without moisture transport the surfaces' flux terms are what the climate offered (the driving rain,
    // the vapour of the air), none of which the component took: its water contents never change.
    const auto taken = [&](double flux) { return facts.moistureTransport ? flux : 0.0; };
    moisture(E::fMoisFluxLeftCap, taken(stats.liquidFirstInnerFace));
    moisture(E::fMoisFluxLeftDiff, taken(stats.vapourFirstInnerFace));
    moisture(E::fMoisFluxRightCap, taken(stats.liquidLastInnerFace));
    moisture(E::fMoisFluxRightDiff, taken(stats.vapourLastInnerFace));
    // Storage change of the inner part against what crossed its faces plus what the sources delivered to it:
    // equal when the moisture balance closes.
    moisture(E::fBalance1, stats.finalInnerWater - stats.initialInnerWater);
    moisture(E::fBalance2,
        taken(stats.vapourFirstInnerFace + stats.liquidFirstInnerFace - stats.vapourLastInnerFace
            - stats.liquidLastInnerFace)
            + facts.innerMoistureSourceTotal);
    heat(E::fHeatFluxLeft, stats.exteriorHeat);
    heat(E::fHeatFluxRight, stats.interiorHeat);
    moisture(E::fTotalWCStart, stats.totalWaterInitial);
    moisture(E::fTotalWCEnd, stats.totalWaterCurrent);
    moisture(E::fTotalWCMin, stats.totalWaterMinimum);
    moisture(E::fTotalWCMax, stats.totalWaterMaximum);
    moisture(E::fMoisFluxLeft, taken(stats.exteriorMoisture));
    moisture(E::fMoisFluxRight, taken(stats.interiorMoisture));
    heat(E::fTotalHeatSource, stats.heatSourceTotal);
    moisture(E::fTotalMoisSource, facts.moistureSourceTotal, 3);
    moisture(E::fTotalClippedMoisSource, facts.clippedMoistureSourceTotal, 3);
}
