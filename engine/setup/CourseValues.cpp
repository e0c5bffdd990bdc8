// SPDX-License-Identifier: MIT
// The values of one course record from the step's climate and the solver's step output.
#include "CourseValues.h"

#include "SolverMath.h"

#include <cmath>

namespace {

constexpr double kStefanBoltzmann = 5.67e-8; // [W/(m²K⁴)]
constexpr double kKelvin = 273.15;
constexpr double kPascalPerHectopascal = 100;
constexpr double kPercent = 100;

double At(std::span<const double> values, int index)
{
    return index >= 0 && std::size_t(index) < values.size() ? values[std::size_t(index)] : 0.0;
}

} // namespace

std::vector<double> CourseValues(const CourseRecordPlan& plan, const CourseClimate& climate,
    const CourseGridPlaces& places, const StepOutput& out)
{
    std::vector<double> v;
    // Room for the climate, surface and balance columns and a few per layer and monitor point; besides
    // sparing reallocations, it keeps gcc's overflow check from misreading the first insertion into an
    // empty vector.
    v.reserve(64);
    v.insert(
        v.end(), { climate.rain, climate.shortWave, climate.direct, climate.diffuse, climate.reflected });
    if (plan.explicitRadiation) {
        // Emission of the exterior surface: ε σ (T + 273.15)⁴ with T of the first element.
        const double tk = At(out.temperature, places.firstElementNode) + kKelvin;
        v.insert(v.end(),
            { climate.longWave, climate.atmospheric, climate.ground, climate.reflectedAtmospheric,
                places.exteriorEmissivity * kStefanBoltzmann * tk * tk * tk * tk });
    }
    v.insert(v.end(),
        { climate.exteriorTemperature, climate.exteriorHumidity * kPercent, climate.interiorTemperature,
            climate.interiorHumidity * kPercent, out.airPressure / kPascalPerHectopascal,
            out.exteriorHeatTransfer, out.exteriorVapourTransfer, out.interiorHeatTransfer,
            out.interiorVapourTransfer });
    for (int k = 0; k < plan.heatSources.size(); ++k)
        v.push_back(At(out.heatSourceAmounts, k));
    for (int k = 0; k < plan.moistureSources.size(); ++k)
        v.push_back(At(out.moistureSourceAmounts, k));
    if (plan.fluxes)
        for (int f : places.interfaceFaces) {
            const double vapour = At(out.vapourFlux, f);
            const double liquid = At(out.liquidFlux, f);
            v.insert(v.end(), { At(out.heatFlux, f), vapour + liquid, vapour, liquid });
        }
    if (plan.monitorPositions)
        for (int k = 0; k < plan.monitorCount; ++k) {
            const int node = k < int(places.monitorNodes.size()) ? places.monitorNodes[std::size_t(k)] : -1;
            const double t = At(out.temperature, node);
            const double phi = At(out.humidity, node); // [-]
            // Vapour pressure p = psat(T) φ [Pa], shown in hPa.
            v.insert(v.end(),
                { t, phi * kPercent, solver_math::SaturationPressure(t) * phi / kPascalPerHectopascal });
        }
    if (plan.layerWaterContents) {
        for (int layer = 0; layer < plan.layerMaterials.size(); ++layer)
            v.push_back(At(out.layerWaterContent, layer + 1)); // the solver's materials count from 1
        v.push_back(out.totalWaterContent);
    }
    return v;
}
