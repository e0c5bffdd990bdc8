// SPDX-License-Identifier: MIT
// Which iteration is right on a real year: the three cases under the real Aachen weather file (the solver
// benchmark's wall as a case, the rendered brick wall of examples/wall from 1 October and the catalogue
// example of examples/aachen) are run once as a whole and recorded; the bare solver then replays each with
// the accelerated (default) and the plain iteration at the recorded hourly steps, and against them a
// reference: the same boundary values at steps of 6 and of 1 minute, plain iteration, the tolerance tightened
// to 1e-7 and 6 solves a step at least (kReferenceTolerance). Printed per case: each
// iteration's largest deviation from the reference in the total water and in the temperature and relative
// humidity of both surface nodes, and from the same hourly steps converged beyond the run's test (the
// iteration's own error); the reference's own uncertainty (6 against 1 minute); the hours at which the
// plain iteration came closer to the reference than the default one. The benchmark fails where the default
// iteration's deviation from the reference or from the converged hourly steps exceeds its bound
// (kCaseYearBounds and beside it; on the case year the latter is the median over replays that differ in
// rounding).
//
// VELM_STEP_REFERENCE_CSV=<folder> also writes the hourly courses of every run into that folder.
#include "BenchApplication.h"
#include "BenchCases.h"
#include "CaseRecording.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using caserecording::BareCourses;
using caserecording::Recording;
using caserecording::ReplayOptions;

// The compared quantities.
enum Quantity { kWater, kSurfaceT, kSurfacePhi, kInteriorT, kInteriorPhi, kQuantities };
const char* const kNames[kQuantities] = { "total water [kg/m2]", "exterior surface temperature [K]",
    "exterior surface humidity [-]", "interior surface temperature [K]", "interior surface humidity [-]" };

const std::vector<double>& Course(const BareCourses& c, int q)
{
    switch (q) {
    case kWater:
        return c.water;
    case kSurfaceT:
        return c.surfaceT;
    case kSurfacePhi:
        return c.surfacePhi;
    case kInteriorT:
        return c.interiorT;
    default:
        return c.interiorPhi;
    }
}

// How far an hourly course may lie from the reference at an hour and still count as no farther than
// another: what the iteration's stopping test leaves open within one step (a humidity change of the
// tolerance 1e-5, a temperature change of 1e-5 / weight with a weight of at least 1e-3 K^-1, i.e. 0.01 K),
// and for the total water what a humidity change of 1e-5 stores in the steepest part of a storage curve
// across the wall (about 0.01 kg/m² for these walls).
constexpr std::array<double, kQuantities> kSameWithin = { 0.01, 0.01, 1e-5, 0.01, 1e-5 };

// The runs of one case: the hourly steps with the accelerated (default) and the plain iteration, the
// hourly steps with the tolerance tightened, and the references at 6 and 1 minute steps.
struct Runs {
    BareCourses fast, slow, tight, ref6, ref1;
};

struct Comparison {
    // Largest deviation from the 1 minute reference of the accelerated and the plain iteration.
    std::array<double, kQuantities> accelerated {}, plain {};
    // Largest deviation from the hourly steps with the tightened tolerance (the iteration's own error).
    std::array<double, kQuantities> acceleratedIteration {}, plainIteration {};
    // The reference's own uncertainty: 6 against 1 minute steps.
    std::array<double, kQuantities> reference {};
    // Hours at which the plain iteration lies closer to the reference than the default one by more than
    // kSameWithin, and the largest such excess with its hour.
    std::array<int, kQuantities> plainCloser {};
    std::array<double, kQuantities> worstExcess {};
    std::array<std::size_t, kQuantities> worstHour {};
    // The hours at which the plain iteration lies closer to the converged hourly steps in the same way.
    std::array<int, kQuantities> plainCloserIteration {};
};

// The largest deviation of each course of `a` from that of `converged`.
std::array<double, kQuantities> OwnError(const BareCourses& a, const BareCourses& converged)
{
    std::array<double, kQuantities> e {};
    for (int q = 0; q < kQuantities; ++q) {
        const auto &x = Course(a, q), &t = Course(converged, q);
        for (std::size_t k = 0; k < std::min(x.size(), t.size()); ++k)
            e[q] = std::max(e[q], std::fabs(x[k] - t[k]));
    }
    return e;
}

Comparison Compare(const Runs& runs)
{
    Comparison c;
    c.acceleratedIteration = OwnError(runs.fast, runs.tight);
    c.plainIteration = OwnError(runs.slow, runs.tight);
    for (int q = 0; q < kQuantities; ++q) {
        const auto& a = Course(runs.fast, q);
        const auto& p = Course(runs.slow, q);
        const auto& t = Course(runs.tight, q);
        const auto& r6 = Course(runs.ref6, q);
        const auto& r = Course(runs.ref1, q);
        const std::size_t n = std::min({ a.size(), p.size(), t.size(), r6.size(), r.size() });
        for (std::size_t k = 0; k < n; ++k) {
            const double da = std::fabs(a[k] - r[k]), dp = std::fabs(p[k] - r[k]);
            c.accelerated[q] = std::max(c.accelerated[q], da);
            c.plain[q] = std::max(c.plain[q], dp);
            c.reference[q] = std::max(c.reference[q], std::fabs(r6[k] - r[k]));
            if (std::fabs(a[k] - t[k]) > std::fabs(p[k] - t[k]) + kSameWithin[q])
                ++c.plainCloserIteration[q];
            if (da > dp + kSameWithin[q]) {
                ++c.plainCloser[q];
                if (da - dp > c.worstExcess[q]) {
                    c.worstExcess[q] = da - dp;
                    c.worstHour[q] = k + 1;
                }
            }
        }
    }
    return c;
}

void WriteCsv(const std::string& name, const std::vector<std::pair<const char*, const BareCourses*>>& runs)
{
    const QByteArray folder = qgetenv("VELM_STEP_REFERENCE_CSV");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    std::ofstream out(folder.toStdString() + "/" + name + ".csv");
    out << "hour";
    for (const auto& [label, courses] : runs)
        for (const char* q : { "water", "Te", "phie", "Ti", "phii" })
            out << ',' << label << '_' << q;
    out << '\n';
    std::size_t n = SIZE_MAX;
    for (const auto& run : runs)
        n = std::min(n, run.second->water.size());
    char buffer[40];
    for (std::size_t k = 0; k < n; ++k) {
        out << k + 1;
        for (const auto& run : runs)
            for (int q = 0; q < kQuantities; ++q) {
                std::snprintf(buffer, sizeof buffer, ",%.9g", Course(*run.second, q)[k]);
                out << buffer;
            }
        out << '\n';
    }
}

// The references: the plain iteration at steps of 6 and of 1 minute, stopped at a tolerance of 1e-7 (the
// run's is 1e-5, or 1e-6 at increased accuracy) and after 6 solves at least, so that a step does not stop on
// the small change of a short step's first solves; and the hourly steps converged beyond the run's test (the
// accelerated iteration, at 1e-8 and 6 solves at least), from which the two iterations' own errors are read.
constexpr double kReferenceTolerance = 1e-7, kConvergedTolerance = 1e-8;
constexpr int kReferenceLeastSolves = 6;

// The bounds of the default iteration's largest deviations, in the order of kNames: from the 1 minute
// reference, and from the converged hourly steps (its own error). Each is the deviation measured when the
// comparison was last set up, raised by a quarter and rounded up, and no less than kSameWithin (what the
// stopping test leaves open): a change of the solver that moves a year's course further from the converged
// or the step-refined solution fails, one of rounding that moves single steps a little does not (the runs
// are deterministic). Measured with the rain taken within each moisture solve and the rain steps' Newton
// solves of the liquid transport, accelerated | plain, from the reference and (in brackets) from the
// converged hourly steps:
// - case year: 0.617 | 0.932 (0.0002 | 0.878) kg/m², 1.91 | 1.85 (0.0002 | 1.39) K, 0.257 | 0.247 (5.2e-5
//   | 0.236), 1.56 | 1.80 (0.0003 | 1.58) K, 0.230 | 0.360 (8.4e-5 | 0.311). Its reference is the least
//   certain: 6 against 1 minute steps differ by up to 0.22 kg/m² and 1.1 K inside, where the plain
//   iteration leaves 18 and 69 of its short steps unconverged (pores freezing, rain on a saturated
//   surface).
// - rendered wall: 0.117 | 0.116 (0.0005 | 0.099) kg/m², 0.65 | 0.65 (0.0003 | 0.195) K, 0.068 | 0.068
//   (6.5e-5 | 0.011), 0.074 | 0.074 (7e-5 | 0.011) K, 0.026 | 0.026 (7.3e-6 | 9e-4).
// - catalogue example: 0.106 | 0.107 (8e-6 | 0.011) kg/m², 0.48 | 0.48 (1.5e-5 | 0.036) K, 0.114 | 0.114
//   (2.6e-6 | 0.014), 0.174 | 0.174 (1.4e-5 | 0.010) K, 0.026 | 0.026 (4e-7 | 2e-4).
// On all three years the default iteration then lies closer to the converged hourly steps than the plain
// one at every hour, within 0.01 kg/m², 0.01 K and a humidity of 3e-5 (three times the tolerance; at 1e-5
// the plain one is closer at 28 hours of the rendered wall's exterior surface humidity).
// Before, the absorption coefficient was adjusted from solve to solve within the coupled iteration, and the
// default iteration stopped on rain steps whose absorption had not settled (the change of a solve was small,
// the remaining error was not): from the converged hourly steps 0.195 kg/m², 0.72 K, 0.18, 0.48 K and 0.11
// on the case year, 0.017 kg/m², 0.050 K and 0.0022 on the catalogue example.
// The deviations from the reference are mostly the hourly step's own time error, the same for both
// iterations; the deviation from the converged hourly steps is what tells the two apart.
// On the case year one replay cannot tell a change of the solver from rounding: its steps at freezing pores
// and on a saturated surface amplify differences of the last bits. Replays whose initial humidities differ
// by 1e-13 to 1e-12 (relative, kRoundingNudges) mostly lie 4e-5 to 3e-4 from their converged hourly steps in
// the interior surface humidity. In one of five the converged replay itself did not converge in rain hour 481
// within its iteration limit and took that hour in sub-steps: its course then lies 1.5e-3 and 0.054 K from
// the hourly one at the exterior surface for some hours, an error of the time step rather than of the
// iteration (the hours a converged replay split are printed beside its deviations). Its deviations from the
// converged hourly steps are therefore judged on their median over those replays and the recording itself
// (when they were set: 2.9e-5 exterior and 8.6e-5 interior surface humidity, 1.5e-4 and 3.0e-4 K), leaving
// out the replays whose converged run split an hour; the deviation from the reference stays that of the
// recording itself. Twenty replays beside the recording: over four, the median of the interior surface
// humidity moved between 7.3e-5 and 1.25e-4 from one variant of where a rain step's iteration starts to
// the next, each of them ending every step within the same stopping test; over ten, the same solver gave
// 8.8e-5 with one set of nudges and 1.2e-4 with another. Two of the twenty replays end one hour of a drying
// surface elsewhere than their converged run (0.22 and 0.71 K, 0.11 and 0.13 at the exterior surface, gone
// within a few hours); the median leaves them aside.
struct Bounds {
    std::array<double, kQuantities> reference, iteration;
    bool iterationOnMedian = false;
};
constexpr std::array<double, 20> kRoundingNudges = { -1e-12, -9e-13, -8e-13, -7e-13, -6e-13, -5e-13, -4e-13,
    -3e-13, -2e-13, -1e-13, 1e-13, 2e-13, 3e-13, 4e-13, 5e-13, 6e-13, 7e-13, 8e-13, 9e-13, 1e-12 };
constexpr Bounds kCaseYearBounds { { 0.78, 2.4, 0.33, 2.0, 0.29 }, { 0.01, 0.01, 6.6e-5, 0.01, 1.1e-4 },
    true };
constexpr Bounds kRealWallBounds { { 0.15, 0.81, 0.086, 0.093, 0.033 }, { 0.01, 0.01, 8.2e-5, 0.01, 1e-5 } };
constexpr Bounds kCatalogueBounds { { 0.14, 0.61, 0.15, 0.22, 0.033 }, { 0.01, 0.01, 1e-5, 0.01, 1e-5 } };

// Replays a recorded case with both iterations and the references, prints the deviations and fails past
// the bounds.
void CompareWithReference(
    benchmark::State& state, const char* name, const Recording& recording, const Bounds& bounds)
{
    Runs runs;
    int failures[5] = {};
    // The hours a replay at the recorded steps took in sub-steps, where its iteration did not converge in
    // the whole hour (split), counted from 1.
    using Hours = std::vector<std::size_t>;
    const auto replay = [&](BareCourses& courses, bool plain, int parts, double tolerance, int slot,
                            double nudge = 0.0, Hours* split = nullptr) {
        ReplayOptions o;
        o.plain = plain;
        o.stepsPerRecord = parts;
        o.tolerance = tolerance;
        o.leastSolves = tolerance > 0 ? kReferenceLeastSolves : 0;
        o.initialHumidityNudge = nudge;
        SolverTestHooks hooks;
        if (split) {
            hooks.beforeIterate = [&courses, split](TVELMCalc1D& s) {
                const std::size_t hour = courses.water.size() + 1;
                if (s.Dt() < s.Boundary().dt && (split->empty() || split->back() != hour))
                    split->push_back(hour);
            };
            courses.hooks = &hooks;
        }
        const auto solver = caserecording::BareRun(recording, o, &courses);
        courses.hooks = nullptr;
        if (nudge == 0.0)
            failures[slot] = solver->TotalConvergenceFailures();
    };
    // The default iteration's own error in every replay, the recording's first, and the hours its
    // converged replay split.
    std::vector<std::array<double, kQuantities>> ownErrors;
    std::vector<Hours> convergedSplit(1);
    for (auto _ : state) {
        replay(runs.fast, false, 1, 0, 0);
        replay(runs.slow, true, 1, 0, 1);
        replay(runs.tight, false, 1, kConvergedTolerance, 2, 0.0, &convergedSplit[0]);
        replay(runs.ref6, true, 10, kReferenceTolerance, 3);
        replay(runs.ref1, true, 60, kReferenceTolerance, 4);
        if (bounds.iterationOnMedian)
            for (const double nudge : kRoundingNudges) {
                Runs nudged;
                convergedSplit.emplace_back();
                replay(nudged.fast, false, 1, 0, 0, nudge);
                replay(nudged.tight, false, 1, kConvergedTolerance, 2, nudge, &convergedSplit.back());
                ownErrors.push_back(OwnError(nudged.fast, nudged.tight));
            }
    }
    WriteCsv(name,
        { { "accelerated", &runs.fast }, { "plain", &runs.slow }, { "converged", &runs.tight },
            { "ref6min", &runs.ref6 }, { "ref1min", &runs.ref1 } });
    const Comparison c = Compare(runs);
    ownErrors.insert(ownErrors.begin(), c.acceleratedIteration);
    std::printf("%s, %zu hourly steps; convergence failures: accelerated %d, plain %d, hourly converged %d, "
                "6 min %d, 1 min %d\n",
        name, recording.boundaries.size(), failures[0], failures[1], failures[2], failures[3], failures[4]);
    std::printf(
        "  largest deviation from the 1 min reference: accelerated | plain || from the converged hourly "
        "steps: accelerated | plain || 6 against 1 min || hours the plain one is closer by more than "
        "the margin to the reference, worst, | to the converged hourly steps || bounds of the "
        "accelerated one: from the reference | from the converged hourly steps\n");
    // What is judged of the own error: the recording's, or the median over the rounding-level replays.
    std::array<double, kQuantities> judged = c.acceleratedIteration;
    if (ownErrors.size() > 1) {
        std::printf(
            "  own error of the accelerated iteration over %zu replays whose initial humidities differ "
            "in rounding: least | median | largest\n",
            ownErrors.size());
        for (std::size_t k = 0; k < ownErrors.size(); ++k) {
            std::printf("    initial humidities x (1 %+g):", k == 0 ? 0.0 : kRoundingNudges[k - 1]);
            for (int q = 0; q < kQuantities; ++q)
                std::printf(" %9.4g", ownErrors[k][q]);
            std::printf("; hours the converged replay took in sub-steps:");
            for (const std::size_t hour : convergedSplit[k])
                std::printf(" %zu", hour);
            std::printf("\n");
        }
        // A replay whose converged run took an hour in sub-steps measures that hour's time step, not the
        // iteration: the median is taken over the others (over all where none is left), of an even count
        // the mean of the middle two.
        std::vector<std::size_t> whole;
        for (std::size_t k = 0; k < ownErrors.size(); ++k)
            if (convergedSplit[k].empty())
                whole.push_back(k);
        const bool anyWhole = !whole.empty();
        if (!anyWhole)
            for (std::size_t k = 0; k < ownErrors.size(); ++k)
                whole.push_back(k);
        std::printf("  judged on the median over %zu replays%s\n", whole.size(),
            anyWhole ? " whose converged run took every hour whole" : " (every converged run split an hour)");
        for (int q = 0; q < kQuantities; ++q) {
            std::vector<double> values;
            for (const std::size_t k : whole)
                values.push_back(ownErrors[k][q]);
            std::sort(values.begin(), values.end());
            const std::size_t middle = values.size() / 2;
            judged[q] = values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
            std::printf(
                "  %-34s %9.4g | %9.4g | %9.4g\n", kNames[q], values.front(), judged[q], values.back());
        }
    }
    std::string failure;
    for (int q = 0; q < kQuantities; ++q) {
        std::printf(
            "  %-34s %9.4g | %9.4g || %9.4g | %9.4g || %9.4g || %5d (%g), %.3g at hour %zu | %5d || %g | "
            "%g\n",
            kNames[q], c.accelerated[q], c.plain[q], c.acceleratedIteration[q], c.plainIteration[q],
            c.reference[q], c.plainCloser[q], kSameWithin[q], c.worstExcess[q], c.worstHour[q],
            c.plainCloserIteration[q], bounds.reference[q], bounds.iteration[q]);
        if (!(c.accelerated[q] <= bounds.reference[q]))
            failure += std::string(" ") + kNames[q] + " past its bound from the reference;";
        if (!(judged[q] <= bounds.iteration[q]))
            failure += std::string(" ") + kNames[q] + " past its bound from the converged hourly steps;";
    }
    state.counters["water_dev"] = c.accelerated[kWater];
    state.counters["surfaceT_dev"] = c.accelerated[kSurfaceT];
    if (!failure.empty()) {
        std::printf("  FAILED:%s\n", failure.c_str());
        state.SkipWithError(failure.c_str());
    }
}

void BM_CaseYear(benchmark::State& state)
{
    BenchApplication("bench_step_reference");
    if (!benchcases::WeatherFileFound()) {
        state.SkipWithError("shared climate data not found");
        for (auto _ : state) { }
        return;
    }
    benchcases::CaseYear bench(QString::fromUtf8(benchcases::kWeatherFile));
    Recording recording;
    std::string error;
    if (!bench.Check() || !benchcases::RecordWholeRun(*bench.variant, recording, error)) {
        state.SkipWithError(error.empty() ? "input check failed" : error.c_str());
        for (auto _ : state) { }
        return;
    }
    CompareWithReference(state, "case year (solver benchmark wall)", recording, kCaseYearBounds);
}

void RealCase(
    benchmark::State& state, const char* name, const char* project, int month, int day, const Bounds& bounds)
{
    BenchApplication("bench_step_reference");
    if (!benchcases::WeatherFileFound()) {
        state.SkipWithError("shared climate data not found");
        for (auto _ : state) { }
        return;
    }
    benchcases::ExampleCase c;
    std::string error;
    TVariante_LSR* const variant = c.Open(project, month, day, error);
    Recording recording;
    if (!variant || !benchcases::RecordWholeRun(*variant, recording, error)) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) { }
        return;
    }
    CompareWithReference(state, name, recording, bounds);
}

void BM_RenderedBrickWallFromOctober(benchmark::State& state)
{
    RealCase(state, "rendered brick wall from 1 October", "wall/wall.v5p", 10, 1, kRealWallBounds);
}

void BM_CatalogueExample(benchmark::State& state)
{
    RealCase(state, "catalogue example", "aachen/aachen.v5p", 0, 0, kCatalogueBounds);
}

BENCHMARK(BM_CaseYear)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RenderedBrickWallFromOctober)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CatalogueExample)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
