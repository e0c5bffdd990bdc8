// SPDX-License-Identifier: MIT
// Heat and moisture transport against physics: steady series resistance, erfc solutions, symmetry, no drift.
#include "IsothermalDiffusion.h"
#include "SolverHarness.h"
#include "SolverTestAccess.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using harness::Constant;
using harness::Harness;
using harness::Layer;
using harness::Material;
using harness::Near;

namespace {

Material Brick()
{
    return Material::PorousBrick();
}

Material Insulation()
{
    return Material::Insulation();
}

// ---- steady heat flow
// ---------------------------------------------------------------------------------------

struct SteadyCase {
    const char* name;
    std::vector<std::pair<double, double>> layers; // thickness [m], conductivity [W/mK]
    int cellsPerLayer;
};

class SteadyHeat : public ::testing::TestWithParam<SteadyCase> { };

TEST_P(SteadyHeat, FluxIsTemperatureDifferenceOverSeriesResistance)
{
    const SteadyCase& c = GetParam();
    Harness h;
    h.numerics.moistureTransport = false;
    double R = 1.0 / 25.0 + 1.0 / 8.0;
    for (std::size_t k = 0; k < c.layers.size(); ++k) {
        h.materials.push_back(Material::Conductor(c.layers[k].second, 1500.0, 1000.0));
        h.layers.push_back(Layer { c.layers[k].first, c.cellsPerLayer, int(k + 1) });
        R += c.layers[k].first / c.layers[k].second;
    }
    h.initial = [](int, double, double& T, double& phi) {
        T = 10.0;
        phi = 0.0;
    };
    h.boundary = Constant(4, 1e10, -10.0, 0.8, 20.0, 0.5);
    auto s = h.Run();
    ASSERT_TRUE(s->Finished());
    const double q = (-10.0 - 20.0) / R; // positive towards the interior
    const int n = s->NodeCount();
    for (int i = 1; i <= n; ++i)
        EXPECT_TRUE(Near(s->HeatFlux()[std::size_t(i)], q, 1e-9, 0.0))
            << "face " << i << ": " << s->HeatFlux()[std::size_t(i)] << " vs " << q;
    // Inside each layer the profile is linear: T = T_e - q (R_se + Σ d/λ up to the position).
    const auto& T = s->Temperature();
    const auto& pos = s->NodePosition();
    double start = 0.0, Rbefore = 1.0 / 25.0;
    int node = 2;
    for (const auto& [d, lambda] : c.layers) {
        for (; node <= n && pos[std::size_t(node)] <= start + d + 1e-12; ++node) {
            const double expected = -10.0 - q * (Rbefore + (pos[std::size_t(node)] - start) / lambda);
            EXPECT_NEAR(T[std::size_t(node)], expected, 1e-9 * 30.0) << "node " << node;
        }
        start += d;
        Rbefore += d / lambda;
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, SteadyHeat,
    ::testing::Values(SteadyCase { "brick", { { 0.24, 0.8 } }, 24 },
        SteadyCase { "render_brick_plaster", { { 0.015, 0.87 }, { 0.24, 0.6 }, { 0.015, 0.7 } }, 8 },
        SteadyCase { "eps_on_concrete", { { 0.1, 0.04 }, { 0.2, 2.1 } }, 13 },
        SteadyCase { "uneven", { { 0.05, 1.5 }, { 0.3, 0.12 }, { 0.02, 0.25 } }, 5 }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- semi-infinite conduction ---------------------------------------------------------------------------

// Largest error against T = T_s erfc(x / (2 sqrt(a t))) after tEnd, for a 1 m slab initially at 0 °C whose
// exterior surface is held at 1 °C (a huge transfer coefficient) from t = 0.
double ErfcError(int cells, double dt, double tEnd)
{
    const double lambda = 1.0, rho = 1000.0, cp = 1000.0;
    Harness h;
    h.numerics.moistureTransport = false;
    h.materials = { Material::Conductor(lambda, rho, cp) };
    h.layers = { { 1.0, cells, 1 } };
    h.initial = [](int, double, double& T, double& phi) {
        T = 0.0;
        phi = 0.0;
    };
    const int steps = int(std::lround(tEnd / dt));
    h.boundary = Constant(steps, dt, 1.0, 0.5, 0.0, 0.5, 1e8, 8.0);
    auto s = h.Run();
    const double a = lambda / (rho * cp);
    double err = 0.0;
    for (int i = 2; i <= s->NodeCount(); ++i) {
        const double xPos = s->NodePosition()[std::size_t(i)];
        const double exact = std::erfc(xPos / (2.0 * std::sqrt(a * tEnd)));
        err = std::max(err, std::fabs(s->Temperature()[std::size_t(i)] - exact));
    }
    return err;
}

TEST(SemiInfiniteConduction, FollowsErfcWithFirstOrderInTimeAndSecondInSpace)
{
    const double tEnd = 2e4;
    struct Refinement {
        const char* name;
        int cells;
        double dt;
    };
    // Space and time together with dt ~ dx²: both error terms scale with dx², so halving dx quarters the
    // error.
    const Refinement joint[] = { { "coarse", 101, 200.0 }, { "medium", 201, 50.0 }, { "fine", 401, 12.5 } };
    // Time alone on a fine grid: the backward Euler error halves with dt.
    const Refinement time[]
        = { { "dt 800", 801, 800.0 }, { "dt 400", 801, 400.0 }, { "dt 200", 801, 200.0 } };
    double e[3];
    for (int k = 0; k < 3; ++k) {
        e[k] = ErfcError(joint[k].cells, joint[k].dt, tEnd);
        EXPECT_LT(e[k], 5e-3) << joint[k].name;
    }
    const double orderSpace1 = std::log2(e[0] / e[1]), orderSpace2 = std::log2(e[1] / e[2]);
    EXPECT_NEAR(orderSpace2, 2.0, 0.25) << e[0] << " " << e[1] << " " << e[2] << " first " << orderSpace1;
    for (int k = 0; k < 3; ++k)
        e[k] = ErfcError(time[k].cells, time[k].dt, tEnd);
    const double orderTime = std::log2(e[1] / e[2]);
    EXPECT_NEAR(orderTime, 1.0, 0.2) << e[0] << " " << e[1] << " " << e[2];
}

// ---- isothermal moisture diffusion ---------------------------------------------------------------------

TEST(IsothermalDiffusion, FollowsItsAnalyticalSolution)
{
    struct Case {
        int cells;
        double dt;
        double tolerance;
    } cases[] = { { 61, 14400.0, 2e-3 }, { 121, 3600.0, 5e-4 } };
    // Each step ends on its own solution, so what remains is the discretisation error: it falls when dx
    // halves and dt quarters.
    double previous = 1.0;
    for (const auto& c : cases) {
        const harness::DiffusionResult r
            = harness::RunDiffusion({ .cells = c.cells, .dt = c.dt, .increasedAccuracy = true });
        const double e = r.error, D = r.diffusivity;
        EXPECT_LT(e, c.tolerance) << c.cells << " cells, D = " << D;
        EXPECT_LT(e, previous / 2.5) << c.cells; // dx halved, dt quartered
        previous = e;
    }
}

// ---- no drift and symmetry -----------------------------------------------------------------------------

TEST(Transport, BoundaryEqualToTheInitialStateProducesNoDrift)
{
    struct Case {
        const char* name;
        std::vector<int> materials;
        double R0;
    } cases[]
        = { { "brick", { 1 }, -1.0 }, { "three layers", { 1, 2, 1 }, -1.0 }, { "cylinder", { 1, 2 }, 0.3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.materials = { Brick(), Insulation() };
        for (int m : c.materials)
            h.layers.push_back(Layer { 0.1, 10, m });
        h.numerics.R0 = c.R0;
        h.initial = [](int, double, double& T, double& phi) {
            T = 15.0;
            phi = 0.6;
        };
        h.boundary = Constant(200, 3600.0, 15.0, 0.6, 15.0, 0.6);
        auto s = h.Run();
        ASSERT_EQ(h.steps, 200);
        for (int i = 2; i <= s->NodeCount(); ++i) {
            EXPECT_NEAR(s->Temperature()[std::size_t(i)], 15.0, 1e-10) << i;
            EXPECT_NEAR(s->Humidity()[std::size_t(i)], 0.6, 1e-10) << i;
        }
        EXPECT_NEAR(h.stats.totalWaterCurrent, h.stats.totalWaterInitial, 1e-10);
        EXPECT_EQ(h.stats.convergenceFailures, 0);
    }
}

TEST(Transport, MirrorSymmetricWallGivesMirroredProfiles)
{
    struct Case {
        const char* name;
        std::vector<int> materials;
        double tOut, phiOut;
    } cases[] = { { "brick, warm air", { 1 }, 25.0, 0.3 },
        { "brick insulation brick, cold air", { 1, 2, 1 }, 0.0, 0.6 } };
    // Without condensation at the surfaces: the saturation limit of the surface node acts at the exterior
    // only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.materials = { Brick(), Insulation() };
        for (int m : c.materials)
            h.layers.push_back(Layer { 0.08, 9, m });
        h.surface[1] = h.surface[0];
        // The latent heat carried across a face is taken at its west node; with a temperature-dependent
        // heat of evaporation that choice alone tells the two sides apart.
        h.numerics.latentHeatTempDependency = false;
        h.initial = [](int, double, double& T, double& phi) {
            T = 10.0;
            phi = 0.5;
        };
        h.boundary = Constant(48, 3600.0, c.tOut, c.phiOut, c.tOut, c.phiOut, 10.0, 10.0);
        auto s = h.Run();
        const int n = s->NodeCount();
        double change = 0.0;
        for (int i = 2; i <= n; ++i) {
            const std::size_t a = std::size_t(i), b = std::size_t(n + 2 - i);
            EXPECT_NEAR(s->Temperature()[a], s->Temperature()[b], 1e-9) << i;
            EXPECT_NEAR(s->Humidity()[a], s->Humidity()[b], 1e-9) << i;
            change = std::max(change, std::fabs(s->Temperature()[a] - 10.0));
        }
        EXPECT_GT(change, 1.0); // the run did move the state
        EXPECT_NEAR(s->HeatFlux()[1], -s->HeatFlux()[std::size_t(n)], 1e-8);
    }
}

// Below 0 °C but far below the humidity in equilibrium with ice (1 + 0.01 θ) no water freezes: the heat
// capacity is that of the material and its water, also while moisture moves in at an almost constant
// temperature. (The freezing term once took the change of the water content as freezing, divided by the
// tiny temperature change, and held the node's temperature as if it froze.)
TEST(Transport, MoistureUptakeBelowZeroWithoutIceAddsNoLatentCapacity)
{
    Harness h;
    h.materials = { Material::PorousBrick() };
    h.layers = { { 0.05, 10, 1 } };
    h.numerics.latentHeatOfEvaporation = false;
    h.initial = [](int, double, double& T, double& phi) {
        T = -2.0;
        phi = 0.5;
    };
    h.boundary = Constant(24, 3600.0, -2.001, 0.9, -2.0, 0.5);
    SolverTestHooks hooks;
    double worst = 0.0, movedPhi = 0.0;
    hooks.afterCoefficients = [&](TVELMCalc1D& s) {
        for (int i = 2; i <= s.NodeCount(); ++i) {
            const std::size_t u = std::size_t(i);
            if (s.Humidity()[u] >= 1.0 + 0.01 * s.Temperature()[u] - 0.05)
                continue; // near the ice line: freezing may be under way
            const double sensible = s.WaterContent()[u] * 4180.0 + 1800.0 * 850.0;
            worst = std::max(worst, s.HeatCapacity()[u] / sensible);
        }
    };
    auto s = h.Start();
    SolverTestAccess::InstallHooks(*s, &hooks);
    s->Resume();
    ASSERT_TRUE(s->Finished());
    for (int i = 2; i <= s->NodeCount(); ++i)
        movedPhi = std::max(movedPhi, s->Humidity()[std::size_t(i)] - 0.5);
    EXPECT_GT(movedPhi, 0.05) << "moisture was meant to move in";
    EXPECT_LT(worst, 1.0 + 1e-9) << "a latent capacity without ice";
    EXPECT_NEAR(s->Temperature()[2], -2.001, 1e-3);
}

TEST(Transport, MoistureLockedLayerKeepsItsHumidity)
{
    // With adapted convergence the solves are coupled and take Newton's terms, which the rows beside a
    // locked node must leave out as the plain rows do.
    for (const bool adapted : { false, true }) {
        SCOPED_TRACE(adapted ? "adapted convergence" : "default numerics");
        Harness h;
        Material locked = Brick();
        locked.locked = true;
        h.materials = { Brick(), locked };
        h.layers = { { 0.1, 10, 1 }, { 0.1, 10, 2 } };
        h.initial = [](int, double, double& T, double& phi) {
            T = 20.0;
            phi = 0.5;
        };
        h.numerics.adaptedConvergence = adapted;
        h.boundary = Constant(24, 3600.0, 5.0, 0.95, 20.0, 0.3);
        auto s = h.Run();
        for (int i = 2; i <= s->NodeCount(); ++i) {
            if (s->MaterialOfNode()[std::size_t(i)] == 2) {
                EXPECT_DOUBLE_EQ(s->Humidity()[std::size_t(i)], 0.5) << i;
            }
        }
        // No moisture crosses into the locked layer or out of it at the interior surface.
        EXPECT_DOUBLE_EQ(s->VapourFlux()[std::size_t(s->NodeCount())], 0.0);
        EXPECT_DOUBLE_EQ(s->VapourFlux()[11], 0.0);
        EXPECT_GT(s->Humidity()[2], 0.5);
        EXPECT_EQ(h.stats.convergenceFailures, 0);
    }
}

} // namespace

namespace {

// One step of a brick wall at 10 °C and 60 % under the given exterior values; returns the solver.
std::unique_ptr<TVELMCalc1D> OneStep(Harness& h, std::function<void(StepBoundary&)> set)
{
    h.materials = { Brick() };
    h.layers = { { 0.1, 20, 1 } };
    h.surface[0].rainAbsorptionFactor = 1.0;
    h.initial = [](int, double, double& T, double& phi) {
        T = 10.0;
        phi = 0.6;
    };
    h.boundary = [set](int k, StepBoundary& b) {
        if (k > 1)
            return false;
        b = StepBoundary {};
        b.dt = 3600.0;
        b.exteriorTemperature = 10.0;
        b.exteriorHumidity = 0.6;
        b.interiorTemperature = 10.0;
        b.interiorHumidity = 0.6;
        set(b);
        return true;
    };
    return h.Run();
}

TEST(Transport, RainIsAbsorbedAboveItsThresholdOnAThawedSurface)
{
    struct Case {
        const char* name;
        double rain, tExt;
        bool absorbed;
    } cases[] = {
        { "below the threshold", 0.09, 10.0, false },
        { "frozen surface air", 1.0, 0.0, false },
        { "light rain", 0.5, 10.0, true },
        { "moderate rain", 0.2, 10.0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto s = OneStep(h, [&](StepBoundary& b) {
            b.exteriorRain = c.rain;
            b.exteriorTemperature = c.tExt;
        });
        const double liquidIn = s->LiquidFlux()[1] * 3600.0; // [kg/m²] in the step
        if (c.absorbed) {
            EXPECT_NEAR(liquidIn, c.rain, 1e-3 * c.rain) << "everything offered is taken up";
            EXPECT_EQ(h.stats.rainFailures, 0);
        } else {
            EXPECT_DOUBLE_EQ(liquidIn, 0.0);
        }
    }
    // Far more rain than the surface can take: the cap holds, the rest runs off, and that is no failure.
    Harness h;
    auto s = OneStep(h, [](StepBoundary& b) { b.exteriorRain = 500.0; });
    const double liquidIn = s->LiquidFlux()[1] * 3600.0;
    EXPECT_GT(liquidIn, 0.0);
    EXPECT_LT(liquidIn, 500.0);
    EXPECT_EQ(h.stats.rainFailures, 0);
}

TEST(Transport, AbsorbedRadiationFollowsTheSurfaceModel)
{
    struct Case {
        const char* name;
        bool explicitBalance;
        double shortWave, longWave, expected;
    } cases[] = {
        { "sun", false, 400.0, 300.0, 0.6 * 400.0 },
        { "negative short-wave carries a long-wave loss", false, -50.0, 300.0, 0.9 * -50.0 },
        { "explicit balance adds the long-wave gain", true, 400.0, 300.0, 0.6 * 400.0 + 0.9 * 300.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.surface[0].shortWaveAbsorptivity = 0.6;
        h.surface[0].longWaveEmissivity = 0.9;
        h.surface[0].explicitRadiation = c.explicitBalance;
        auto s = OneStep(h, [&](StepBoundary& b) {
            b.exteriorShortWave = c.shortWave;
            b.exteriorLongWave = c.longWave;
        });
        EXPECT_DOUBLE_EQ(s->ExteriorAbsorbedRadiation(), c.expected);
    }
}

} // namespace

namespace {

// ---- the coupled solve's block elimination
// ---------------------------------------------------------------------------------------

// Dense Gaussian elimination with partial pivoting: the reference for the block elimination.
std::vector<double> DenseSolve(std::vector<std::vector<double>> a, std::vector<double> b)
{
    const std::size_t n = b.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[p][k]))
                p = i;
        std::swap(a[k], a[p]);
        std::swap(b[k], b[p]);
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = a[i][k] / a[k][k];
            for (std::size_t j = k; j < n; ++j)
                a[i][j] -= f * a[k][j];
            b[i] -= f * b[k];
        }
    }
    std::vector<double> x(n);
    for (std::size_t k = n; k-- > 0;) {
        double s = b[k];
        for (std::size_t j = k + 1; j < n; ++j)
            s -= a[k][j] * x[j];
        x[k] = s / a[k][k];
    }
    return x;
}

// The scalar elimination (from both ends, in the form of the rows' leading minors, brought back near one
// every few rows) against a dense solve and against the plain elimination: few and many unknowns, rows of the
// magnitudes of heat rows, of humidity rows and far larger ones (the minors of many such rows would leave the
// range of doubles), and small and large rows side by side as at a layer boundary. Minors beyond the range of
// doubles, and a vanishing pivot, go to the plain elimination, whose stand-in reciprocal it keeps.
TEST(ScalarSolve, EliminationMatchesADenseSolve)
{
    struct Case {
        const char* name;
        int cells;
        double scaleA, scaleB; // row magnitudes of the first and second half
        double coupling = 1.0; // of the neighbours against the diagonal
        double tolerance = 1e-10; // against the dense solve, relative
    };
    const Case cases[] = {
        { "two unknowns", 2, 100.0, 100.0 },
        { "three unknowns", 3, 100.0, 100.0 },
        { "heat rows", 9, 100.0, 100.0 },
        { "many large rows", 80, 1e9, 1e9 },
        { "many humidity rows", 80, 1e-9, 1e-9 },
        // The dense reference itself loses digits at the jump of twelve orders of magnitude.
        { "humidity beside heat rows", 81, 1e-9, 1e3, 1.0, 1e-8 },
        { "large rows whose minors overflow", 12, 1e100, 1e100 },
        // The minor of a sweep's last row overflows while the neighbours' term stays finite: no NaN shows it.
        { "large rows whose last minor overflows to infinity", 8, 1e100, 1e100, 1e-100 },
    };
    uint64_t seed = 99;
    auto uniform = [&seed]() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.materials = { Brick() };
        h.layers = { Layer { 0.1, c.cells, 1 } };
        auto s = h.Start();
        const int n = s->NodeCount();
        const std::size_t m = std::size_t(n - 1); // unknown nodes 2..N
        std::vector<std::array<double, 4>> rows(m);
        for (std::size_t k = 0; k < m; ++k) {
            const double sc = k < m / 2 ? c.scaleA : c.scaleB;
            const double w = sc * c.coupling * (0.5 + uniform()), e = sc * c.coupling * (0.5 + uniform());
            rows[k] = { w, e, w + e + sc * (0.05 + 0.1 * uniform()), sc * (uniform() - 0.5) * 20.0 };
        }
        std::vector<double> x(std::size_t(n + 2), 0.0);
        x[1] = -5.0;
        x[std::size_t(n + 1)] = 20.0;
        std::vector<std::vector<double>> a(m, std::vector<double>(m, 0.0));
        std::vector<double> b(m);
        for (std::size_t k = 0; k < m; ++k) {
            a[k][k] = rows[k][2];
            b[k] = rows[k][3];
            if (k > 0)
                a[k][k - 1] = -rows[k][0];
            else
                b[k] += rows[k][0] * x[1];
            if (k + 1 < m)
                a[k][k + 1] = -rows[k][1];
            else
                b[k] += rows[k][1] * x[std::size_t(n + 1)];
        }
        const std::vector<double> dense = DenseSolve(a, b);
        std::vector<double> plain = x;
        SolverTestAccess::SolveRows(*s, rows, x, false);
        SolverTestAccess::SolveRows(*s, rows, plain, true);
        for (std::size_t k = 0; k < m; ++k) {
            EXPECT_NEAR(x[k + 2], dense[k], c.tolerance * (1.0 + std::fabs(dense[k]))) << "node " << k + 2;
            EXPECT_NEAR(x[k + 2], plain[k + 2], 1e-12 * (1.0 + std::fabs(plain[k + 2]))) << "node " << k + 2;
        }
        EXPECT_EQ(x[1], -5.0);
        EXPECT_EQ(x[std::size_t(n + 1)], 20.0);

        // A vanishing pivot in the top sweep (row 2 without a diagonal): both eliminations give the same.
        rows[0] = { 0.0, rows[0][1], 0.0, rows[0][3] };
        std::vector<double> y = x, yPlain = x;
        SolverTestAccess::SolveRows(*s, rows, y, false);
        SolverTestAccess::SolveRows(*s, rows, yPlain, true);
        for (std::size_t k = 0; k < m; ++k)
            EXPECT_EQ(y[k + 2], yPlain[k + 2]) << "node " << k + 2;
    }
}

// The elimination runs from both ends and meets in the middle: grids of two to nine unknown nodes take
// both ways of meeting (an odd and an even count). Blocks of the magnitudes of a solve: heat rows
// of order 100 W/(m² K), humidity rows of order 1e-7 kg/(m² s); a humidity change moves the heat row by about
// half its conductance (latent heat), a kelvin the humidity row by a few percent (vapour pressure).
TEST(CoupledSolve, BlockEliminationMatchesADenseSolve)
{
    uint64_t seed = 12345;
    auto uniform = [&seed]() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53);
    };
    for (int cells = 2; cells <= 9; ++cells) {
        Harness h;
        h.materials = { Brick() };
        h.layers = { Layer { 0.1, cells, 1 } };
        h.initial = [](int, double, double& T, double& phi) {
            T = 10.0;
            phi = 0.5;
        };
        auto s = h.Start();
        const int n = s->NodeCount();
        const std::size_t m = std::size_t(n - 1); // unknown nodes 2..N
        ASSERT_EQ(m, std::size_t(cells));
        std::vector<std::array<double, 4>> D(m), W(m), E(m);
        std::vector<std::array<double, 2>> R(m);
        const double scale[2] = { 100.0, 1e-7 }; // heat row, humidity row
        for (std::size_t k = 0; k < m; ++k)
            for (int r = 0; r < 2; ++r) {
                const double sc = scale[r];
                for (int c = 0; c < 2; ++c) {
                    const double unit = r == c ? 1.0 : (r == 0 ? 0.5 : 0.04);
                    W[k][std::size_t(2 * r + c)] = sc * unit * uniform();
                    E[k][std::size_t(2 * r + c)] = sc * unit * uniform();
                    D[k][std::size_t(2 * r + c)] = r == c ? sc * (4.0 + uniform()) : -sc * unit * uniform();
                }
                R[k][std::size_t(r)] = sc * (uniform() - 0.5) * (r == 0 ? 20.0 : 1.0);
            }
        auto& T = SolverTestAccess::Temperature(*s);
        auto& phi = SolverTestAccess::Humidity(*s);
        T[1] = -5.0;
        phi[1] = 0.9;
        T[std::size_t(n + 1)] = 20.0;
        phi[std::size_t(n + 1)] = 0.5;
        // The dense system: unknowns (T, φ) of node k + 2 at 2k and 2k + 1; the air nodes on the right side.
        std::vector<std::vector<double>> a(2 * m, std::vector<double>(2 * m, 0.0));
        std::vector<double> b(2 * m);
        const double x1[2] = { T[1], phi[1] }, xn[2] = { T[std::size_t(n + 1)], phi[std::size_t(n + 1)] };
        for (std::size_t k = 0; k < m; ++k)
            for (std::size_t r = 0; r < 2; ++r) {
                b[2 * k + r] = R[k][r];
                for (std::size_t c = 0; c < 2; ++c) {
                    a[2 * k + r][2 * k + c] = D[k][2 * r + c];
                    if (k > 0)
                        a[2 * k + r][2 * (k - 1) + c] = -W[k][2 * r + c];
                    else
                        b[2 * k + r] += W[k][2 * r + c] * x1[c];
                    if (k + 1 < m)
                        a[2 * k + r][2 * (k + 1) + c] = -E[k][2 * r + c];
                    else
                        b[2 * k + r] += E[k][2 * r + c] * xn[c];
                }
            }
        const std::vector<double> x = DenseSolve(a, b);
        SolverTestAccess::SolveBlocks(*s, D, W, E, R);
        for (std::size_t k = 0; k < m; ++k) {
            EXPECT_NEAR(T[k + 2], x[2 * k], 1e-10 * (1.0 + std::fabs(x[2 * k])))
                << cells << " nodes, node " << k + 2;
            EXPECT_NEAR(phi[k + 2], x[2 * k + 1], 1e-10 * (1.0 + std::fabs(x[2 * k + 1])))
                << cells << " nodes, node " << k + 2;
        }
        EXPECT_EQ(T[1], -5.0);
        EXPECT_EQ(phi[std::size_t(n + 1)], 0.5);
    }
}

} // namespace
