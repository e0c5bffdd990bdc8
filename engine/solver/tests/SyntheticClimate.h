// SPDX-License-Identifier: MIT
// A synthetic exterior climate (daily and annual cycles, sun, rain events) and a render-brick-plaster wall.
#pragma once

#include "SolverHarness.h"

#include <cmath>

namespace harness {

// Hourly exterior climate of a temperate site; interior 20 °C and 50 %.
struct SyntheticClimate {
    double dt = 3600.0; // [s] solver step; the hourly values are held within the hour
    bool rain = true;
    bool sun = true;
    double startDay = 0.0; // day of the year at the first step (0 = 1 January)

    void Fill(int step, StepBoundary& b) const
    {
        constexpr double pi = 3.14159265358979323846;
        const double t = (step - 1) * dt / 3600.0; // [h] at the start of the step
        const double day = startDay + t / 24.0;
        const double hour = std::fmod(t, 24.0);
        b = StepBoundary {};
        b.dt = dt;
        b.airPressure = 98000.0;
        const double annual = -std::cos(2.0 * pi * (day - 15.0) / 365.0); // -1 mid January, +1 mid July
        const double daily = std::sin(2.0 * pi * (hour - 9.0) / 24.0); // warmest at 15 h
        b.exteriorTemperature = 9.0 + 9.0 * annual + 4.0 * daily;
        b.exteriorHumidity = std::clamp(0.78 - 0.08 * annual - 0.12 * daily, 0.3, 0.98);
        const double sunHeight = std::sin(pi * (hour - 6.0) / 12.0);
        b.exteriorShortWave = sun && sunHeight > 0.0 ? (350.0 + 250.0 * annual) * sunHeight : 0.0;
        // A rain event of six hours every fifth day, stronger in autumn.
        const int d = int(day);
        b.exteriorRain = rain && d % 5 == 2 && hour >= 3.0 && hour < 9.0 ? 1.0 + 0.8 * (1.0 - annual) : 0.0;
        b.exteriorHeatTransfer = 17.0;
        b.exteriorLongWavePart = 6.5;
        b.wind = 3.0;
        b.interiorTemperature = 20.0;
        b.interiorHumidity = 0.5;
        b.interiorHeatTransfer = 8.0;
        b.interiorLongWavePart = 4.5;
    }
};

inline Material Render()
{
    Material m;
    m.name = "render";
    m.rho = 1900.0;
    m.porosity = 0.3;
    m.c = 850.0;
    m.tables[1] = { { 0.0, 0.0 }, { 0.5, 4.0 }, { 0.8, 8.0 }, { 0.95, 20.0 }, { 1.0, 250.0 } };
    m.tables[2] = { { 0.0, 1e-14 }, { 100.0, 1e-9 }, { 250.0, 1e-8 } };
    m.tables[3] = { { 0.0, 1e-14 }, { 250.0, 1e-9 } };
    m.tables[4] = { { 0.0, 0.8 }, { 250.0, 1.6 } };
    m.tables[5] = { { 0.0, 25.0 }, { 1.0, 25.0 } };
    m.tables[6] = { { 0.0, 0.8 } };
    return m;
}

inline Material SolidBrick()
{
    Material m;
    m.name = "brick";
    m.rho = 1900.0;
    m.porosity = 0.24;
    m.c = 850.0;
    m.tables[1] = { { 0.0, 0.0 }, { 0.5, 2.5 }, { 0.8, 5.0 }, { 0.9, 7.0 }, { 0.95, 10.0 }, { 0.99, 40.0 },
        { 1.0, 190.0 } };
    m.tables[2] = { { 0.0, 1e-14 }, { 50.0, 3e-9 }, { 100.0, 1.5e-8 }, { 190.0, 4e-8 } };
    m.tables[3] = { { 0.0, 1e-14 }, { 50.0, 3e-10 }, { 190.0, 4e-9 } };
    m.tables[4] = { { 0.0, 0.6 }, { 190.0, 1.4 } };
    m.tables[5] = { { 0.0, 10.0 }, { 1.0, 10.0 } };
    m.tables[6] = { { -20.0, 0.58 }, { 40.0, 0.62 } };
    return m;
}

inline Material Plaster()
{
    Material m;
    m.name = "plaster";
    m.rho = 850.0;
    m.porosity = 0.65;
    m.c = 850.0;
    m.tables[1] = { { 0.0, 0.0 }, { 0.5, 3.0 }, { 0.8, 6.0 }, { 0.95, 12.0 }, { 1.0, 400.0 } };
    m.tables[2] = { { 0.0, 1e-14 }, { 200.0, 5e-8 }, { 400.0, 2e-7 } };
    m.tables[3] = { { 0.0, 1e-14 }, { 400.0, 2e-8 } };
    m.tables[4] = { { 0.0, 0.2 }, { 400.0, 0.6 } };
    m.tables[5] = { { 0.0, 8.0 }, { 1.0, 8.0 } };
    m.tables[6] = { { 0.0, 0.2 } };
    return m;
}

// 15 mm render, 240 mm brick, 15 mm plaster with `cells` elements in the brick and a few in the thin layers.
inline void ThreeLayerWall(Harness& h, int brickCells = 80, int thinCells = 10)
{
    h.materials = { Render(), SolidBrick(), Plaster() };
    h.layers = { { 0.015, thinCells, 1 }, { 0.24, brickCells, 2 }, { 0.015, thinCells, 3 } };
    h.surface[0] = SurfaceParameters { 17.0, 6.5, 0.0, 0.6, 0.9, 0.7, false };
    h.surface[1] = SurfaceParameters { 8.0, 4.5, 0.0, 0.0, 0.0, 0.0, false };
    h.initial = [](int, double, double& T, double& phi) {
        T = 15.0;
        phi = 0.7;
    };
}

} // namespace harness
