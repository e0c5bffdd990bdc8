// SPDX-License-Identifier: MIT
// The film parameters and layer results of a run.
#include "FilmRecords.h"

#include "NumericText.h"
#include "TBauteil_LSR.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TSchicht.h"
#include "UnitSystem.h"

namespace {

using F = TFilmParameter_LSR;

constexpr int kFieldFilmKind = 23; // text; emptied before a run
constexpr int kFieldFilmState = 26; // 0 before a run
constexpr int kFieldStartDate1 = 38;
constexpr int kFieldStartDate2 = 39;
constexpr int32_t kQuantityLength = 0; // layer thickness [m]
constexpr double kCentimetresPerMetre = 100;

} // namespace

QString LengthAxisStepText(double thickness)
{
    double step = thickness / 5;
    if (step >= 3.5 && step <= 7.5)
        step = 5; // a round step for components of about 20 to 35 cm
    return qstr::FloatToTrimmedText(step, 10, step >= 1 ? 0 : 2, false, false);
}

void PrepareFilmParameters(TFilmParameter_LSR& film, double totalThicknessCm, double axisThickness,
    double runStamp, double startDateTime)
{
    film.SetString(kFieldFilmKind, QString());
    film.SetSmallInt(kFieldFilmState, 0);
    film.SetDouble(F::fTotalThickness, totalThicknessCm);
    film.SetDouble(F::fRunStamp, runStamp);
    film.SetDouble(kFieldStartDate1, startDateTime);
    film.SetDouble(kFieldStartDate2, startDateTime);
    film.SetString(F::fFileName, QString());
    film.SetString(F::fLengthStep, LengthAxisStepText(axisThickness));
}

void PrepareLayerRecords(const TBauteil_LSR& component, TFilmParameter_LSR& film, TErgRechnung_LSR& results)
{
    film.SetSmallInt(F::fElementCount, int16_t(component.ElementCount));
    film.SetString(F::fTitle, component.GetString(TBauteil_LS::fName));
    // Both lists are emptied before the loop, so preparing the same case again replaces the
    // entries of the last run instead of appending to them.
    results.LayerResults().ClearItems();
    film.Layers().ClearItems();
    for (int k = 0; k < component.Layers.Count(); ++k) {
        const TSchicht* layer = component.Layer(k);
        // A missing layer is left out of both lists. Entry i of the film's layers and entry i of
        // the layer results therefore describe the same layer, but i can be smaller than the
        // component's index k.
        if (!layer)
            continue;
        const QString name = layer->Material.DisplayName();
        auto filmLayer = std::make_unique<TSchicht_Film>();
        filmLayer->SetString(TSchicht_Film::fName, name);
        filmLayer->SetDouble(TSchicht_Film::fThickness,
            CurrentToSI(kQuantityLength, layer->ThicknessValue) * kCentimetresPerMetre);
        filmLayer->SetSmallInt(TSchicht_Film::fElementCount, int16_t(layer->ElementCount));
        film.Layers().Add(std::move(filmLayer));
        auto result = std::make_unique<TSchichtErg>();
        result->SetString(TSchichtErg::fLayerName, name);
        results.LayerResults().Add(std::move(result));
    }
    // Has to stay after the loop, when the film's layer list is complete.
    film.BuildLayerIndex();
}

void CompleteFilmParameters(TFilmParameter_LSR& film, const QString& caseName, double elapsedHours)
{
    // Replaces the component's name that PrepareLayerRecords stored as the title before the run.
    film.SetString(F::fTitle, caseName);
    film.SetDouble(F::fElapsedHours, elapsedHours);
    film.StoreCachedValues();
}
