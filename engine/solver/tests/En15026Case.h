// SPDX-License-Identifier: MIT
// The EN 15026 Annex A validation case as a solver run: the standard's material from its closed-form
// functions sampled densely, a 20 m layer on a grid graded towards the exterior, 20 °C and 50 % at the
// start, a constant 30 °C and 95 % exterior climate and a sealed, adiabatic interior.
#pragma once

#include "SolverHarness.h"

#include <cmath>

namespace harness {

namespace en15026 {

    constexpr double kWSat = 146.0; // [kg/m³] water content at saturation (= 1000 × porosity)
    constexpr double kRv = 8.314 / 0.018; // [J/(kg K)] gas constant of water vapour of the standard
    constexpr double kTRef = 293.15; // [K] temperature of the Kelvin relation

    // Capillary suction [Pa] in equilibrium with the relative humidity (Kelvin).
    inline double Suction(double phi)
    {
        return -1000.0 * kRv * kTRef * std::log(phi);
    }

    // Moisture retention w(P) = 146 / (1 + (8e-8 P)^1.6)^0.375 [kg/m³].
    inline double WaterOfSuction(double p)
    {
        return p <= 0.0 ? kWSat : kWSat / std::pow(1.0 + std::pow(8e-8 * p, 1.6), 0.375);
    }

    inline double WaterOfHumidity(double phi)
    {
        if (phi <= 0.0)
            return 0.0;
        return phi >= 1.0 ? kWSat : WaterOfSuction(Suction(phi));
    }

    // The suction of a water content below saturation (inverse of the retention).
    inline double SuctionOfWater(double w)
    {
        return std::pow(std::pow(kWSat / w, 1.0 / 0.375) - 1.0, 1.0 / 1.6) / 8e-8;
    }

    // Liquid conductivity K(w) [s] of the standard.
    inline double LiquidConductivity(double w)
    {
        const double x = w - 73.0;
        return std::exp(-39.2619 + 0.0704 * x - 1.7420e-4 * x * x - 2.7953e-6 * x * x * x
            - 1.1566e-7 * x * x * x * x + 2.5969e-9 * x * x * x * x * x);
    }

    // Liquid diffusivity D_w = K dP/dw [m²/s] at a water content below saturation.
    inline double LiquidDiffusivity(double w)
    {
        const double p = SuctionOfWater(w);
        const double y = std::pow(8e-8 * p, 1.6);
        const double dwdp = -kWSat * 0.375 * 1.6 * y / p * std::pow(1.0 + y, -1.375);
        return LiquidConductivity(w) / -dwdp;
    }

    // Vapour permeability δ_p = (M_w / (R T)) 26.1e-6 / 200 × (1 - w/146) / (0.503 (1 - w/146)² + 0.497)
    // [kg/(m s Pa)].
    inline double VapourPermeability(double w)
    {
        const double d = 1.0 - w / kWSat;
        return 0.018 / (8.314 * kTRef) * 26.1e-6 / 200.0 * d / (0.503 * d * d + 0.497);
    }

} // namespace en15026

// The standard's material as solver tables. The solver takes a resistance factor against its own
// still-air permeability and multiplies the liquid coefficients by the viscosity factor of the
// temperature: both are divided out here (the liquid one at the 30 °C of the exterior, where the liquid
// moves), so that the solver sees the standard's permeability and diffusivity.
inline Material En15026Material()
{
    using namespace en15026;
    Material m;
    m.name = "EN 15026 Annex A";
    m.rho = 1824.0;
    m.c = 1000.0; // ρ c = 1.824e6 J/(m³K); the water's heat capacity is added by the solver
    m.porosity = kWSat / 1000.0;
    // Storage: dense towards saturation, where the curve turns steep.
    std::vector<double> phis;
    for (int k = 0; k <= 18; ++k)
        phis.push_back(0.05 * k);
    for (int k = 5; k <= 20; ++k) // 1 - 10^(-k/4): 0.944 ... 0.99999
        phis.push_back(1.0 - std::pow(10.0, -k / 4.0));
    phis.push_back(1.0);
    for (double p : phis)
        m.tables[1].push_back({ p, WaterOfHumidity(p) });
    // Liquid transport: D_w over w, from the humidity grid (the last points close to saturation).
    const double flowFactor = TVELMCalc1D::LiquidFlowFactor(30.0);
    for (double p : phis)
        if (p >= 0.3 && p < 1.0) {
            const double w = WaterOfHumidity(p);
            m.tables[2].push_back({ w, LiquidDiffusivity(w) / flowFactor });
        }
    m.tables[3] = m.tables[2];
    // Thermal conductivity λ = 1.5 + 15.8 w / 1000 W/(m K).
    m.tables[4] = { { 0.0, 1.5 }, { kWSat, 1.5 + 15.8 * kWSat / 1000.0 } };
    m.tables[6] = { { 0.0, 1.5 } };
    // Resistance factor against the solver's still-air permeability at 20 °C (up to φ = 0.99999; the
    // solver keeps the last value beyond).
    const double deltaAir = TVELMCalc1D::VapourDiffusionInAir(20.0, 101325.0);
    for (double p : phis)
        if (p < 1.0)
            m.tables[5].push_back({ p, deltaAir / VapourPermeability(WaterOfHumidity(p)) });
    return m;
}

// The case: a 20 m layer with cells from 0.5 mm at the exterior surface to 1 m deep inside, the
// exterior surface with the given heat transfer [W/(m²K)] and vapour transfer [kg/(m² s Pa)] (a
// negative value: no resistance), the interior sealed and adiabatic.
inline void En15026Wall(Harness& h, double alpha, double beta)
{
    h.materials = { En15026Material() };
    h.layers = { { 0.005, 10, 1 }, { 0.015, 15, 1 }, { 0.03, 15, 1 }, { 0.05, 10, 1 }, { 0.1, 10, 1 },
        { 0.3, 10, 1 }, { 0.5, 5, 1 }, { 19.0, 20, 1 } };
    // The surface's effective diffusion-equivalent thickness δ_a / β at the air temperature.
    const double deltaAir = TVELMCalc1D::VapourDiffusionInAir(30.0, 101325.0);
    h.surface[0] = SurfaceParameters {};
    h.surface[0].heatTransfer = alpha;
    h.surface[0].sd = beta > 0.0 ? -deltaAir / beta : -1e-12;
    h.surface[1] = SurfaceParameters {};
    h.surface[1].sd = -1e10;
    h.initial = [](int, double, double& T, double& phi) {
        T = 20.0;
        phi = 0.5;
    };
}

// Hourly steps of the constant exterior climate for `days` days.
inline std::function<bool(int, StepBoundary&)> En15026Climate(int days, double alpha)
{
    return Constant(days * 24, 3600.0, 30.0, 0.95, 20.0, 0.5, alpha, 0.0);
}

} // namespace harness
