// SPDX-License-Identifier: MIT
// Isothermal vapour diffusion into a half space: a run of the solver and its error against the erfc solution.
#pragma once

#include "SolverHarness.h"

#include <cmath>
#include <vector>

namespace harness {

// Vapour diffusion into a 0.6 m layer with the linear storage w = 10 φ [kg/m³] and a constant resistance
// factor μ, from φ = 0.2 towards a surface held at φ = 0.8 (effective surface thickness 1e-12 m); the
// interior side is at 0.2. With constant coefficients φ = 0.2 + 0.6 erfc(x / (2 sqrt(D t))) with
// D = δ_a p_sat / (μ (dw/dφ + ε ρ_sat)), the pore air's storage included.
struct DiffusionRun {
    int cells = 61;
    double dt = 3600.0; // [s]
    double tEnd = 864000.0; // [s]
    double mu = 5.0; // [-]
    bool increasedAccuracy = false;
    bool plainIteration = false;
};

struct DiffusionResult {
    double error = 0.0; // largest humidity error over the nodes [-]
    double diffusivity = 0.0; // D [m²/s]
    RunStatistics stats;
    std::vector<double> humidity; // [-] of nodes 0..N + 1 at the end
    long long solves = 0; // coupled solves of the run
};

inline DiffusionResult RunDiffusion(const DiffusionRun& c)
{
    constexpr double slope = 10.0, porosity = 0.0101; // w_max = 10.1: the completed curve stays w = 10 φ
    Harness h;
    h.numerics.heatTransport = false;
    h.numerics.capillaryTransport = false;
    h.numerics.increasedAccuracy = c.increasedAccuracy;
    h.numerics.plainIteration = c.plainIteration;
    Material m = Material::Conductor(1.0, 1500.0, 1000.0, c.mu);
    m.porosity = porosity;
    m.tables[1] = { { 0.0, 0.0 }, { 1.0, slope } };
    h.materials = { m };
    h.layers = { { 0.6, c.cells, 1 } };
    h.surface[0].sd = -1e-12; // practically no surface resistance
    h.surface[1].sd = 0.0;
    h.initial = [](int, double, double& T, double& phi) {
        T = 20.0;
        phi = 0.2;
    };
    h.boundary = Constant(int(std::lround(c.tEnd / c.dt)), c.dt, 20.0, 0.8, 20.0, 0.2);
    auto s = h.Run();
    DiffusionResult r;
    r.stats = h.stats;
    r.humidity = s->Humidity();
    r.solves = s->TotalSolves();
    const double ps = TVELMCalc1D::SaturationPressure(20.0);
    const double rhoS = ps / (462.0 * 293.15);
    r.diffusivity = TVELMCalc1D::VapourDiffusionInAir(20.0, 101325.0) / c.mu * ps / (slope + porosity * rhoS);
    for (int i = 2; i <= s->NodeCount(); ++i) {
        const double xPos = s->NodePosition()[std::size_t(i)];
        const double exact = 0.2 + 0.6 * std::erfc(xPos / (2.0 * std::sqrt(r.diffusivity * c.tEnd)));
        r.error = std::max(r.error, std::fabs(s->Humidity()[std::size_t(i)] - exact));
    }
    return r;
}

} // namespace harness
