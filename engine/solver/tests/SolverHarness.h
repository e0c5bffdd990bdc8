// SPDX-License-Identifier: MIT
// Test harness that drives the solver through its callbacks with grids, materials and boundaries made in
// code.
#pragma once

#include "TVELMCalc1D.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace harness {

using Points = std::vector<std::pair<double, double>>;

// A material as the harness hands it to the solver; empty tables stay empty.
struct Material {
    std::string name = "test";
    double rho = 1000.0; // [kg/m³]
    double porosity = 0.1; // [-]
    double c = 1000.0; // [J/(kg K)]
    bool locked = false;
    Points tables[9]; // kinds 1..8

    static Material Conductor(double lambda, double rho, double cp, double mu = 10.0)
    {
        Material m;
        m.rho = rho;
        m.c = cp;
        m.tables[6] = { { 0.0, lambda } };
        m.tables[5] = { { 0.0, mu }, { 1.0, mu } };
        return m;
    }

    // A porous, brick-like material with moisture-dependent functions.
    static Material PorousBrick()
    {
        Material m;
        m.name = "brick";
        m.rho = 1800.0;
        m.porosity = 0.3;
        m.c = 850.0;
        m.tables[1] = { { 0.0, 0.0 }, { 0.5, 3.0 }, { 0.8, 6.0 }, { 0.95, 15.0 }, { 1.0, 150.0 } };
        m.tables[2] = { { 0.0, 1e-11 }, { 150.0, 1e-8 }, { 250.0, 1e-7 } };
        m.tables[3] = { { 0.0, 1e-12 }, { 150.0, 1e-9 } };
        m.tables[4] = { { 0.0, 0.6 }, { 300.0, 1.8 } };
        m.tables[5] = { { 0.0, 10.0 }, { 1.0, 8.0 } };
        m.tables[6] = { { 0.0, 0.6 } };
        return m;
    }

    // A light insulation without liquid transport.
    static Material Insulation()
    {
        Material m;
        m.name = "insulation";
        m.rho = 30.0;
        m.porosity = 0.95;
        m.c = 1500.0;
        m.tables[1] = { { 0.0, 0.0 }, { 0.8, 1.0 }, { 1.0, 5.0 } };
        m.tables[5] = { { 0.0, 50.0 }, { 1.0, 50.0 } };
        m.tables[6] = { { -20.0, 0.035 }, { 40.0, 0.041 } };
        return m;
    }
};

struct Layer {
    double thickness; // [m]
    int cells; // grid elements of the layer
    int material; // 1-based
};

// Face coordinates of the solver grid for layers whose interfaces fall on element faces; the exterior
// surface node lies at 0, the interior one at the total thickness.
inline std::vector<double> Faces(const std::vector<Layer>& layers, std::vector<int>& cellMaterial)
{
    std::vector<double> faces;
    cellMaterial.clear();
    const std::size_t nl = layers.size();
    double pos = 0.0;
    for (std::size_t k = 0; k < nl; ++k) {
        const Layer& l = layers[k];
        // The first and last element of the component are centred on the surfaces: half of them lies outside.
        double share = double(l.cells);
        if (k == 0)
            share -= 0.5;
        if (k == nl - 1)
            share -= 0.5;
        const double h = l.thickness / share;
        for (int j = 0; j < l.cells; ++j) {
            if (faces.empty()) {
                faces.push_back(-h / 2.0);
                pos = -h / 2.0;
            }
            pos += h;
            faces.push_back(pos);
            cellMaterial.push_back(l.material);
        }
    }
    return faces;
}

// Drives one run; members are public so that tests set exactly what they need.
struct Harness {
    std::vector<Material> materials; // 0-based list, material number = index + 1
    std::vector<Layer> layers;
    SurfaceParameters surface[2];
    NumericsSettings numerics;
    std::function<void(int node, double pos, double& T, double& phi)> initial
        = [](int, double, double& T, double& phi) {
              T = 20.0;
              phi = 0.5;
          };
    // Fills the boundary of step k (1-based); returns false to end the run.
    std::function<bool(int step, StepBoundary&)> boundary;
    std::function<void(TVELMCalc1D&, const StepOutput&, bool& stop, bool& write)> stepDone;
    std::function<void(TVELMCalc1D&)> pump;
    int steps = 0; // steps taken (OnNextStep answered true)
    int outputs = 0; // OnStepDone calls
    int finishedCalls = 0;
    RunStatistics stats;
    std::vector<double> statsLayers;
    TSourceMaster* master = nullptr;
    TSourceData sourceData;

    std::vector<double> faces;
    std::vector<int> cellMaterial;

    Harness()
    {
        surface[0].heatTransfer = 25.0;
        surface[0].sd = 0.0;
        surface[1].heatTransfer = 8.0;
        surface[1].sd = 0.0;
        numerics.heatTransport = true;
        numerics.moistureTransport = true;
        numerics.capillaryTransport = true;
    }

    TVELMCalc1DCallbacks Callbacks()
    {
        faces = Faces(layers, cellMaterial);
        TVELMCalc1DCallbacks cb;
        cb.OnGetGridSize = [this](TVELMCalc1D&, int32_t& n, int32_t& m) {
            n = int32_t(faces.size());
            m = int32_t(materials.size());
        };
        cb.OnGetElement = [this](TVELMCalc1D&, int32_t i, double& x, int32_t& m) {
            x = faces[std::size_t(i - 1)];
            m = cellMaterial[std::min(std::size_t(i - 1), cellMaterial.size() - 1)];
        };
        cb.OnGetTableSizes = [this](TVELMCalc1D&, int32_t m, std::array<int32_t, 8>& counts) {
            for (int k = 1; k <= 8; ++k)
                counts[std::size_t(k - 1)] = int32_t(materials[std::size_t(m - 1)].tables[k].size());
        };
        cb.OnGetMaterial = [this](TVELMCalc1D&, int32_t m, MaterialProperties& p) {
            const Material& mt = materials[std::size_t(m - 1)];
            p.name = mt.name;
            p.bulkDensity = mt.rho;
            p.porosity = mt.porosity;
            p.heatCapacity = mt.c;
            p.MoistureLocked = mt.locked;
        };
        cb.OnGetFunctionPoint
            = [this](TVELMCalc1D&, int32_t m, int32_t kind, int32_t j, double& x, double& y) {
                  const auto& pt = materials[std::size_t(m - 1)].tables[kind][std::size_t(j - 1)];
                  x = pt.first;
                  y = pt.second;
              };
        cb.OnGetSurface = [this](TVELMCalc1D&, int32_t side, SurfaceParameters& s) { s = surface[side]; };
        cb.OnGetNumerics = [this](TVELMCalc1D&, NumericsSettings& n) { n = numerics; };
        cb.OnGetInitialState = [this](TVELMCalc1D& s, int32_t first, int32_t last,
                                   const std::function<double(int32_t, double)>&, std::vector<double>& T,
                                   std::vector<double>& phi) {
            for (int i = first; i <= last; ++i)
                initial(i, (faces[std::size_t(i - 1)] + faces[std::size_t(i - 2)]) / 2.0, T[std::size_t(i)],
                    phi[std::size_t(i)]);
        };
        cb.OnNextStep = [this](TVELMCalc1D&, StepBoundary& b) {
            if (!boundary || !boundary(steps + 1, b))
                return false;
            ++steps;
            if (master)
                master->SetBoundaryData(b.dt, b.airPressure, b.exteriorTemperature, b.exteriorHumidity,
                    b.interiorTemperature, b.interiorHumidity, b.exteriorShortWave,
                    b.exteriorRain * surface[0].rainAbsorptionFactor, b.wind);
            return true;
        };
        cb.OnStepDone = [this](TVELMCalc1D& s, const StepOutput& o, bool& stop, bool& write) {
            ++outputs;
            stop = false;
            write = true;
            if (stepDone)
                stepDone(s, o, stop, write);
        };
        cb.OnRunFinished = [this](TVELMCalc1D&, const RunStatistics& s) {
            ++finishedCalls;
            stats = s;
        };
        cb.PumpMessages = [this](TVELMCalc1D& s) {
            if (pump)
                pump(s);
        };
        return cb;
    }

    // Creates the solver (suspended), prepares the sources when a master is given, and initialises it.
    std::unique_ptr<TVELMCalc1D> Start()
    {
        auto solver = std::make_unique<TVELMCalc1D>(true, Callbacks());
        if (master) {
            solver->SetSourceMaster(master);
            master->Prepare("", faces, solver->MoistureSources(), solver->HeatSources(),
                int(faces.size()) - 1, 0.0, sourceData);
        }
        solver->Initialize();
        return solver;
    }

    // Runs to the end (Initialize, then Resume until finished or suspended).
    std::unique_ptr<TVELMCalc1D> Run()
    {
        auto solver = Start();
        solver->Resume();
        return solver;
    }
};

// Boundary of constant values; the steps end after `count`.
inline std::function<bool(int, StepBoundary&)> Constant(int count, double dt, double tExt, double phiExt,
    double tInt, double phiInt, double alphaE = 25.0, double alphaI = 8.0)
{
    return [=](int step, StepBoundary& b) {
        if (step > count)
            return false;
        b = StepBoundary {};
        b.dt = dt;
        b.airPressure = 101325.0;
        b.exteriorTemperature = tExt;
        b.exteriorHumidity = phiExt;
        b.interiorTemperature = tInt;
        b.interiorHumidity = phiInt;
        b.exteriorHeatTransfer = alphaE;
        b.exteriorLongWavePart = 0.0;
        b.interiorHeatTransfer = alphaI;
        b.interiorLongWavePart = 0.0;
        return true;
    };
}

// |a - b| <= rtol |b| + atol
inline bool Near(double a, double b, double rtol, double atol)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

} // namespace harness
