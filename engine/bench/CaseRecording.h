// SPDX-License-Identifier: MIT
// A case run recorded and replayed: what the solver asked a whole run (set-up answers and every step's
// boundary values), kept in memory, and the bare solver run again over it without set-up, climate or files.
#pragma once

#include "SolverTestAccess.h"
#include "TVELMCalc1D.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace caserecording {

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Everything the solver asked the whole run for, as the set-up answered it, and the boundary values of
// every step: the bare run replays these from memory.
struct Recording {
    int32_t nodes = 0, materials = 0;
    std::map<int32_t, std::pair<double, int32_t>> elements;
    std::map<int32_t, std::array<int32_t, 8>> sizes;
    std::map<int32_t, MaterialProperties> properties;
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::pair<double, double>> points;
    std::map<int32_t, SurfaceParameters> surfaces;
    NumericsSettings numerics;
    std::vector<double> temperature, humidity; // the initial state as the set-up filled it
    std::vector<StepBoundary> boundaries;
    // Where the whole run's time goes, by simple timers around the callbacks [s].
    double boundarySeconds = 0; // OnNextStep: climate streams, boundary values
    double outputSeconds = 0; // OnStepDone: course values, course and profile files, progress
    double setupSeconds = 0; // construction and Start (grid, records, streams, files, Initialize)
    double totalSeconds = 0;
};

// Wraps the run's callbacks so that every answer is also kept in `r`.
inline void RecordCallbacks(TVELMCalc1D& solver, Recording& r)
{
    TVELMCalc1DCallbacks& cb = solver.Callbacks();
    cb.OnGetGridSize = [f = cb.OnGetGridSize, &r](TVELMCalc1D& s, int32_t& n, int32_t& m) {
        f(s, n, m);
        r.nodes = n;
        r.materials = m;
    };
    cb.OnGetElement = [f = cb.OnGetElement, &r](TVELMCalc1D& s, int32_t i, double& x, int32_t& m) {
        f(s, i, x, m);
        r.elements[i] = { x, m };
    };
    cb.OnGetTableSizes = [f = cb.OnGetTableSizes, &r](TVELMCalc1D& s, int32_t m, std::array<int32_t, 8>& c) {
        f(s, m, c);
        r.sizes[m] = c;
    };
    cb.OnGetMaterial = [f = cb.OnGetMaterial, &r](TVELMCalc1D& s, int32_t m, MaterialProperties& p) {
        f(s, m, p);
        r.properties[m] = p;
    };
    cb.OnGetFunctionPoint = [f = cb.OnGetFunctionPoint, &r](
                                TVELMCalc1D& s, int32_t m, int32_t kind, int32_t j, double& x, double& y) {
        f(s, m, kind, j, x, y);
        r.points[{ m, kind, j }] = { x, y };
    };
    cb.OnGetSurface = [f = cb.OnGetSurface, &r](TVELMCalc1D& s, int32_t side, SurfaceParameters& p) {
        f(s, side, p);
        r.surfaces[side] = p;
    };
    cb.OnGetNumerics = [f = cb.OnGetNumerics, &r](TVELMCalc1D& s, NumericsSettings& n) {
        f(s, n);
        r.numerics = n;
    };
    cb.OnGetInitialState = [f = cb.OnGetInitialState, &r](TVELMCalc1D& s, int32_t first, int32_t last,
                               const std::function<double(int32_t, double)>& converter,
                               std::vector<double>& t, std::vector<double>& phi) {
        f(s, first, last, converter, t, phi);
        r.temperature = t;
        r.humidity = phi;
    };
    cb.OnNextStep = [f = cb.OnNextStep, &r](TVELMCalc1D& s, StepBoundary& b) {
        const auto start = std::chrono::steady_clock::now();
        const bool more = f(s, b);
        r.boundarySeconds += Seconds(start);
        if (more)
            r.boundaries.push_back(b);
        return more;
    };
    cb.OnStepDone = [f = cb.OnStepDone, &r](TVELMCalc1D& s, const StepOutput& out, bool& stop, bool& write) {
        const auto start = std::chrono::steady_clock::now();
        f(s, out, stop, write);
        r.outputSeconds += Seconds(start);
    };
}

// Courses of a bare run after every recorded step: total water content [kg/m²], temperature [°C] and
// relative humidity [-] of the exterior (node 2) and the interior surface node (node N). With `watch` set,
// every recorded step's output is also handed to it with the step's recorded boundary; with `hooks` set,
// they are installed before the run (they must outlive it).
struct BareCourses {
    std::vector<double> water, surfaceT, surfacePhi, interiorT, interiorPhi;
    std::function<void(TVELMCalc1D&, const StepOutput&, const StepBoundary&)> watch;
    SolverTestHooks* hooks = nullptr;
};

// How the bare solver replays a recording.
struct ReplayOptions {
    bool plain = false; // the coupled iteration without its acceleration
    // Each recorded step is taken in this many equal steps of the same boundary values (the courses and
    // `watch` still see the end of every recorded step only).
    int stepsPerRecord = 1;
    double tolerance = 0; // of the iteration's stopping test; 0: the run's own
    int leastSolves = 0; // solves of every step at least; 0: the run's own
    // Relative change of the recorded initial humidities (a replay that differs from the recording only in
    // rounding: 1e-13 and the like).
    double initialHumidityNudge = 0;
};

// The bare solver over the recorded answers: no set-up, no climate, no files. `courses`, when given,
// receives the courses.
inline std::unique_ptr<TVELMCalc1D> BareRun(
    const Recording& r, const ReplayOptions& options, BareCourses* courses = nullptr)
{
    TVELMCalc1DCallbacks cb;
    cb.OnGetGridSize = [&r](TVELMCalc1D&, int32_t& n, int32_t& m) {
        n = r.nodes;
        m = r.materials;
    };
    cb.OnGetElement
        = [&r](TVELMCalc1D&, int32_t i, double& x, int32_t& m) { std::tie(x, m) = r.elements.at(i); };
    cb.OnGetTableSizes
        = [&r](TVELMCalc1D&, int32_t m, std::array<int32_t, 8>& counts) { counts = r.sizes.at(m); };
    cb.OnGetMaterial = [&r](TVELMCalc1D&, int32_t m, MaterialProperties& p) { p = r.properties.at(m); };
    cb.OnGetFunctionPoint = [&r](TVELMCalc1D&, int32_t m, int32_t kind, int32_t j, double& x, double& y) {
        std::tie(x, y) = r.points.at({ m, kind, j });
    };
    cb.OnGetSurface = [&r](TVELMCalc1D&, int32_t side, SurfaceParameters& s) { s = r.surfaces.at(side); };
    cb.OnGetNumerics = [&r, options](TVELMCalc1D&, NumericsSettings& n) {
        n = r.numerics;
        n.plainIteration = options.plain;
        n.tolerance = options.tolerance;
        n.leastSolves = options.leastSolves;
    };
    cb.OnGetInitialState = [&r, nudge = options.initialHumidityNudge](TVELMCalc1D&, int32_t first,
                               int32_t last, const std::function<double(int32_t, double)>&,
                               std::vector<double>& t, std::vector<double>& phi) {
        for (int32_t i = first; i <= last; ++i) {
            t[std::size_t(i)] = r.temperature[std::size_t(i)];
            phi[std::size_t(i)] = r.humidity[std::size_t(i)] * (1.0 + nudge);
        }
    };
    const int parts = std::max(options.stepsPerRecord, 1);
    std::size_t step = 0; // steps handed out, of all records
    cb.OnNextStep = [&r, step, parts](TVELMCalc1D&, StepBoundary& b) mutable {
        const std::size_t record = step / std::size_t(parts);
        if (record >= r.boundaries.size())
            return false;
        b = r.boundaries[record];
        b.dt /= parts;
        ++step;
        return true;
    };
    std::size_t done = 0; // steps done
    cb.OnStepDone
        = [courses, &r, done, parts](TVELMCalc1D& s, const StepOutput& o, bool& stop, bool& write) mutable {
              stop = false;
              write = true;
              if (!courses || !(o.dt > 0.0) || ++done % std::size_t(parts) != 0)
                  return;
              const std::size_t n = o.temperature.size() - 2; // node N
              courses->water.push_back(o.totalWaterContent);
              courses->surfaceT.push_back(o.temperature[2]);
              courses->surfacePhi.push_back(o.humidity[2]);
              courses->interiorT.push_back(o.temperature[n]);
              courses->interiorPhi.push_back(o.humidity[n]);
              if (courses->watch)
                  courses->watch(s, o, r.boundaries[courses->water.size() - 1]);
          };
    auto solver = std::make_unique<TVELMCalc1D>(true, std::move(cb));
    solver->Initialize();
    if (courses && courses->hooks)
        SolverTestAccess::InstallHooks(*solver, courses->hooks);
    solver->Resume();
    return solver;
}

// The same with the given iteration at the recorded steps.
inline std::unique_ptr<TVELMCalc1D> BareRun(
    const Recording& r, bool plain = false, BareCourses* courses = nullptr)
{
    ReplayOptions options;
    options.plain = plain;
    return BareRun(r, options, courses);
}

} // namespace caserecording
