// SPDX-License-Identifier: MIT
// Material table completion and look-up rules, geometry, constants and the initial state of the solver.
#include "En15026Case.h"
#include "SolverHarness.h"
#include "SolverTestAccess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

using harness::Harness;
using harness::Material;

namespace {

// A solver with one layer of the given material, set up but without steps.
std::unique_ptr<TVELMCalc1D> SetUpWith(const Material& m, Harness& h, int cells = 10)
{
    h.materials = { m };
    h.layers = { { 0.1, cells, 1 } };
    return h.Start();
}

Material Base()
{
    return Material::Conductor(1.0, 1500.0, 900.0);
}

TEST(SolverTables, StorageWithoutPointsIsTheHyperbola)
{
    Material m = Base();
    m.porosity = 0.3;
    Harness h;
    auto s = SetUpWith(m, h);
    const SolverMaterial& mt = s->Material(1);
    EXPECT_DOUBLE_EQ(mt.wMax, 300.0);
    EXPECT_NEAR(s->MoistureStorage(1, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(s->MoistureStorage(1, 1.01), 300.0, 1e-9);
    EXPECT_DOUBLE_EQ(mt.wF, 0.7 * 300.0);
    // Clamped to [0, 1.01] outside.
    EXPECT_DOUBLE_EQ(s->MoistureStorage(1, 2.0), s->MoistureStorage(1, 1.01));
    EXPECT_DOUBLE_EQ(s->MoistureStorage(1, -1.0), s->MoistureStorage(1, 0.0));
    double w = 0.0, slope = 0.0;
    s->MoistureStorageWithSlope(1, 0.5, w, slope);
    EXPECT_DOUBLE_EQ(w, s->MoistureStorage(1, 0.5));
    // The slope is the derivative of the hyperbola.
    const double d = 1e-6;
    EXPECT_NEAR(
        slope, (s->MoistureStorage(1, 0.5 + d) - s->MoistureStorage(1, 0.5 - d)) / (2 * d), 1e-5 * slope);
    // The inverse gives the humidity back.
    EXPECT_NEAR(s->InitElementState(1, s->MoistureStorage(1, 0.8)), 0.8, 1e-9);
}

TEST(SolverTables, StorageTableIsCompletedToWmax)
{
    Material m = Base();
    m.porosity = 0.3;
    m.tables[1] = { { 0.9, 20.0 }, { 0.0, 0.0 }, { 0.5, 5.0 }, { 1.0, 100.0 } }; // unsorted on purpose
    Harness h;
    auto s = SetUpWith(m, h);
    const SolverMaterial& mt = s->Material(1);
    ASSERT_EQ(mt.tables[1].n, 5);
    EXPECT_DOUBLE_EQ(mt.tables[1].p[5].x, 1.01);
    EXPECT_DOUBLE_EQ(mt.tables[1].p[5].y, 300.0);
    EXPECT_DOUBLE_EQ(mt.wF, 100.0);
    EXPECT_DOUBLE_EQ(mt.wMax, 300.0);
    // Slopes: first and last segment, means inside, the second-last point takes its left segment.
    const double z[6] = { 0, 10.0, 23.75, 418.75, 800.0, 20000.0 };
    for (int j = 1; j <= 5; ++j)
        EXPECT_NEAR(mt.tables[1].p[std::size_t(j)].z, z[j], 1e-9) << "point " << j;
    EXPECT_NEAR(s->MoistureStorage(1, 1.005), 200.0, 1e-9);
    EXPECT_DOUBLE_EQ(s->MoistureStorage(1, 1.5), 300.0);
    EXPECT_DOUBLE_EQ(s->MoistureStorage(1, -0.1), 0.0);
    double w = 0.0, slope = 0.0;
    s->MoistureStorageWithSlope(1, 0.25, w, slope);
    EXPECT_DOUBLE_EQ(w, 2.5);
    EXPECT_DOUBLE_EQ(slope, 10.0 + 0.5 * (23.75 - 10.0));
    s->MoistureStorageWithSlope(1, 1.2, w, slope);
    EXPECT_DOUBLE_EQ(w, 300.0);
    EXPECT_NEAR(slope, 20000.0, 1e-9);
}

TEST(SolverTables, StorageCompletionNeverFallsAndReadsOnlyItsPoints)
{
    struct Case {
        const char* name;
        double porosity;
        harness::Points points;
        double wMax;
    } cases[] = {
        // A curve that reaches or passes the pore volume ends flat at its own last value: no water content
        // beyond both is made up.
        { "w(1) above 1000 porosity", 0.05, { { 0.0, 0.0 }, { 1.0, 80.0 } }, 80.0 },
        { "last point above w_max below 1", 0.05, { { 0.0, 0.0 }, { 0.8, 60.0 } }, 60.0 },
        { "w(1) at 1000 porosity", 0.146, { { 0.0, 0.0 }, { 0.5, 40.0 }, { 1.0, 146.0 } }, 146.0 },
        { "single point", 0.2, { { 0.5, 10.0 } }, 200.0 },
        { "curve starting above 0", 0.2, { { 0.3, 4.0 }, { 0.8, 30.0 } }, 200.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Material m = Base();
        m.porosity = c.porosity;
        m.tables[1] = c.points;
        Harness h;
        auto s = SetUpWith(m, h);
        const SolverMaterial& mt = s->Material(1);
        EXPECT_NEAR(mt.wMax, c.wMax, 1e-9);
        double prev = -1.0;
        for (double ph = 0.0; ph <= 1.0101; ph += 0.001) {
            const double w = s->MoistureStorage(1, ph);
            EXPECT_GE(w, prev - 1e-12) << "phi " << ph;
            prev = w;
        }
        for (int j = 1; j <= mt.tables[1].n; ++j)
            EXPECT_TRUE(std::isfinite(mt.tables[1].p[std::size_t(j)].z));
        EXPECT_NEAR(s->MoistureStorage(1, 0.0), 0.0, 1e-12); // dry at φ = 0, never negative
    }
}

TEST(SolverTables, SaturationPressureOverWaterAndIce)
{
    struct Case {
        double theta, expected, tol;
    } cases[] = {
        { 0.0, 610.78, 1e-9 },
        { -0.001, 610.71 * std::exp(22.44 * -0.001 / (272.44 - 0.001)), 1e-9 },
        { 20.0, 610.78 * std::exp(17.08 * 20.0 / 254.18), 1e-9 },
        { 100.0, 610.78 * std::exp(1708.0 / 334.18), 1e-6 },
        { 150.0, 101291.0 + 1.5e-6, 1e-9 },
        { -50.0, 610.71 * std::exp(22.44 * -50.0 / 222.44), 1e-12 },
        { -150.0, 0.001363 - 1.5e-6, 1e-15 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TVELMCalc1D::SaturationPressure(c.theta), c.expected, c.tol) << c.theta;
    EXPECT_NEAR(TVELMCalc1D::SaturationPressure(-0.001), 610.66, 0.01);
}

TEST(SolverTables, LogarithmicInterpolationOfTransportCoefficients)
{
    Material m = Base();
    m.porosity = 0.3;
    m.tables[2] = { { 0.0, 1e-10 }, { 100.0, 1e-8 }, { 200.0, 0.0 } };
    m.tables[3] = { { 0.0, 2e-11 }, { 100.0, 2e-9 } };
    m.tables[5] = { { 0.0, 10.0 }, { 1.0, 5.0 } };
    Harness h;
    auto s = SetUpWith(m, h);
    EXPECT_NEAR(s->LiquidTransportCoefficient(1, 1, 50.0), 1e-9, 1e-21);
    EXPECT_DOUBLE_EQ(s->LiquidTransportCoefficient(1, 1, 0.0), 1e-10);
    EXPECT_DOUBLE_EQ(s->LiquidTransportCoefficient(1, 1, -5.0), 1e-10);
    EXPECT_DOUBLE_EQ(s->LiquidTransportCoefficient(1, 1, 250.0), 1e-16); // y <= 0 became 1e-16
    EXPECT_NEAR(s->LiquidTransportCoefficient(2, 1, 50.0), 2e-10, 1e-22);
    EXPECT_NEAR(s->DiffusionResistance(1, 0.5), std::sqrt(50.0), 1e-12);
    EXPECT_DOUBLE_EQ(s->DiffusionResistance(1, 0.0), 10.0);
    EXPECT_DOUBLE_EQ(s->DiffusionResistance(1, 1.2), 5.0);
    // A node whose value wanders through the table finds the same intervals as a fresh bisection.
    for (double w = -10.0; w < 260.0; w += 0.37)
        EXPECT_TRUE(std::isfinite(s->LiquidTransportCoefficient(1, 1, w)));
}

// The humidity of the k-th of n storage points: unevenly spaced (none at a power of two) in (0, 1).
double StoragePoint(int k, int n)
{
    return (k + 0.3) / (n + 1.7);
}

// Storage and liquid tables of many points: their look-ups take a layer's nodes at once where a table has
// few intervals, one by one (with each node's last interval remembered) where it has more.
TEST(SolverTables, NodeLookupsEqualFreshLookupsAsTheHumiditiesJump)
{
    // Given storage points (the set-up adds (0, 0) and (1.01, w_max): intervals = points + 1) and liquid
    // points (intervals = points - 1): one, four, eight and sixteen intervals and one beyond.
    const int storagePoints[] = { 1, 3, 7, 15, 16, 3 };
    const int liquidPoints[] = { 2, 5, 9, 17, 18, 25 };
    for (std::size_t c = 0; c < std::size(storagePoints); ++c) {
        const int ns = storagePoints[c], nl = liquidPoints[c];
        SCOPED_TRACE(testing::Message() << ns << " storage points, " << nl << " liquid points");
        Material m = Base();
        m.porosity = 0.3;
        for (int k = 1; k <= ns; ++k) { // rising ever more steeply towards saturation
            m.tables[1].push_back({ StoragePoint(k, ns), 100.0 * std::pow(StoragePoint(k, ns), 3.0) });
        }
        for (int k = 0; k < nl; ++k) // ln D rising by unequal steps over 0..120 kg/m³
            m.tables[3].push_back({ 120.0 * k / (nl - 1), 1e-12 * std::exp(0.7 * k + 0.3 * (k % 3)) });
        m.tables[5] = { { 0.0, 10.0 }, { 1.0, 10.0 } };
        Harness h;
        auto s = SetUpWith(m, h, 24);
        const int n = s->NodeCount();
        std::vector<double>& phi = SolverTestAccess::Humidity(*s);
        std::vector<double>& T = SolverTestAccess::Temperature(*s);
        // Each pass moves the humidities: a little, across many intervals up and down, onto table points
        // and outside the curve; one node is frozen.
        std::mt19937_64 random(11 + c);
        std::uniform_real_distribution<double> anywhere(-0.05, 1.05), nudge(-1e-3, 1e-3);
        for (int pass = 0; pass < 40; ++pass) {
            for (int i = 2; i <= n; ++i) {
                double& p = phi[std::size_t(i)];
                switch ((pass + i) % 5) {
                case 0:
                    p = anywhere(random);
                    break;
                case 1:
                    p = std::clamp(p + nudge(random), 0.0, 1.0);
                    break;
                case 2: // a given point, or the first or last point of the completed curve
                    p = std::array<double, 3> { 0.0, StoragePoint(1 + (i + pass) % ns, ns),
                        1.01 }[std::size_t(i % 3)];
                    break;
                case 3:
                    p = 1.0 - p;
                    break;
                default:
                    p = pass % 2 ? 0.999 : 0.001;
                }
                T[std::size_t(i)] = i == 5 ? -3.0 : 10.0 + i;
            }
            SolverTestAccess::MoistureLookups(*s, pass % 3 != 0);
            const std::vector<double>& w = s->WaterContent();
            const std::vector<double>& slope = SolverTestAccess::StorageSlope(*s);
            const std::vector<double>& Dw = SolverTestAccess::LiquidCoefficient(*s);
            for (int i = 2; i <= n; ++i) {
                const std::size_t u = std::size_t(i);
                double wFresh = 0.0, slopeFresh = 0.0;
                s->MoistureStorageWithSlope(1, phi[u], wFresh, slopeFresh);
                EXPECT_EQ(w[u], wFresh) << "pass " << pass << " node " << i << " phi " << phi[u];
                EXPECT_EQ(slope[u], slopeFresh) << "pass " << pass << " node " << i << " phi " << phi[u];
                const double th = T[u];
                const double moving
                    = th >= 0.0 ? w[u] : s->MoistureStorage(1, std::min(1.0 + 0.01 * th, phi[u]));
                EXPECT_EQ(
                    Dw[u], s->LiquidTransportCoefficient(2, 1, moving) * TVELMCalc1D::LiquidFlowFactor(th))
                    << "pass " << pass << " node " << i << " w " << moving;
            }
        }
    }
}

TEST(SolverTables, ConductivityEnthalpyAndLatentHeat)
{
    Material m = Base();
    m.tables[6] = { { -10.0, 1.0 }, { 30.0, 1.4 } };
    m.tables[4] = { { 0.0, 1.0 }, { 100.0, 2.0 } };
    m.tables[7] = { { -10.0, 0.0 }, { 0.0, 10000.0 }, { 10.0, 30000.0 } };
    m.tables[8] = { { 0.0, 1000.0 }, { 10.0, 0.0 } };
    Harness h;
    auto s = SetUpWith(m, h);
    EXPECT_NEAR(s->ThermalConductivity(1, 50.0, 10.0), 1.2 + 0.5, 1e-12);
    EXPECT_NEAR(s->ThermalConductivity(1, 150.0, 40.0), 1.4 + 1.0, 1e-12);
    EXPECT_NEAR(s->ThermalConductivity(1, 0.0, -20.0), 1.0, 1e-12);
    EXPECT_NEAR(s->Enthalpy(1, -20.0), -10000.0, 1e-9);
    EXPECT_NEAR(s->Enthalpy(1, 5.0), 20000.0, 1e-9);
    EXPECT_NEAR(s->Enthalpy(1, 20.0), 50000.0, 1e-9); // beyond the table along the last segment
    EXPECT_DOUBLE_EQ(s->EnthalpySlope(1, 5.0), 2000.0);
    EXPECT_DOUBLE_EQ(s->EnthalpySlope(1, -30.0), 1000.0);
    EXPECT_NEAR(s->LatentHeatOfEvaporation(1, 10.0, 5.0), 2.5e6 - 24400.0 + 500.0, 1e-6);
    EXPECT_NEAR(s->LatentHeatOfEvaporation(0, 10.0, 5.0), 2.5e6 - 24400.0, 1e-6);

    Material one = Base();
    one.tables[4] = { { 0.0, 5.0 } }; // a single moisture point contributes nothing
    Harness h2;
    auto s2 = SetUpWith(one, h2);
    EXPECT_DOUBLE_EQ(s2->ThermalConductivity(1, 100.0, 0.0), 1.0);
}

TEST(SolverTables, LatentHeatSwitches)
{
    struct Case {
        bool evaporation, tempDependency;
        double at10;
    } cases[] = { { true, true, 2.5e6 - 24400.0 }, { true, false, 2.5e6 }, { false, true, 1.0 } };
    for (const auto& c : cases) {
        Harness h;
        h.numerics.latentHeatOfEvaporation = c.evaporation;
        h.numerics.latentHeatTempDependency = c.tempDependency;
        auto s = SetUpWith(Base(), h);
        EXPECT_DOUBLE_EQ(s->LatentHeatOfEvaporation(0, 10.0, 0.0), c.at10);
    }
}

TEST(SolverTables, InitialStateFromWaterContent)
{
    Material m = Base();
    m.porosity = 0.3;
    m.tables[1] = { { 0.0, 0.0 }, { 0.5, 5.0 }, { 1.0, 100.0 } };
    Harness h;
    h.initial = [](int, double, double& T, double& phi) {
        T = 5.0;
        phi = 0.25;
    };
    auto s = SetUpWith(m, h);
    EXPECT_DOUBLE_EQ(s->InitElementState(1, 2.5), 0.25);
    EXPECT_DOUBLE_EQ(s->InitElementState(0, 2.5), 0.0);
    EXPECT_DOUBLE_EQ(s->InitElementState(1, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(s->InitElementState(1, 1000.0), 1.01 - 0.01 * (300.0 - 0.999 * 300.0) / 200.0);
    const int n = s->NodeCount();
    for (int i = 2; i <= n; ++i) {
        EXPECT_DOUBLE_EQ(s->Temperature()[std::size_t(i)], 5.0);
        EXPECT_DOUBLE_EQ(s->WaterContent()[std::size_t(i)], 2.5);
    }
    EXPECT_DOUBLE_EQ(s->Temperature()[1], 5.0);
    EXPECT_DOUBLE_EQ(s->Humidity()[std::size_t(n + 1)], 0.25);
    EXPECT_DOUBLE_EQ(s->WaterContent()[1], 0.0);
    EXPECT_NEAR(s->TotalWaterContent(), 2.5 * 0.1, 1e-12);
    EXPECT_NEAR(s->LayerWaterContents()[1], 2.5, 1e-12);
}

// An initial water content is kept as given up to the end of the storage curve, also just below it, and
// only one at or beyond the end is limited, to the stated value just below it; the solver names what it
// limited. Checked on the run's own first output: the layer's water content and the total water.
TEST(SolverTables, InitialWaterContentsAreKeptUpToTheCurvesEnd)
{
    // The EN 15026 material ends its curve at the pore volume at saturation (w_f = w_max = 146 kg/m³);
    // the brick-like one rises beyond its w_f of 150 kg/m³ up to its pore volume, 300 kg/m³ at φ = 1.01.
    Material brick = Base();
    brick.name = "brick-like";
    brick.porosity = 0.3;
    brick.tables[1] = { { 0.0, 0.0 }, { 0.8, 5.0 }, { 1.0, 150.0 } };
    const Material en15026 = harness::En15026Material();
    const struct Row {
        const Material* material;
        double wF; // [kg/m³]
        double fraction; // of w_f
        bool limited;
    } rows[] = {
        { &en15026, 146.0, 0.5, false }, { &en15026, 146.0, 0.95, false },
        { &en15026, 146.0, 0.993, false }, // above the 99 % of w_max that used to be the start's cap
        { &en15026, 146.0, 0.99999, false }, { &en15026, 146.0, 1.0, true }, { &en15026, 146.0, 1.05, true },
        { &brick, 150.0, 1.5, false }, // over-capillary, on the curve's rise beyond w_f
        { &brick, 150.0, 2.0, true }, // its end at the pore volume
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.material->name + " at " + std::to_string(row.fraction) + " w_f");
        Harness h;
        h.materials = { *row.material };
        h.layers = { { 0.02, 4, 1 }, { 0.08, 16, 1 } };
        const double given = row.fraction * row.wF;
        TVELMCalc1DCallbacks cb = h.Callbacks();
        cb.OnGetInitialState = [given](TVELMCalc1D&, int32_t first, int32_t last,
                                   const std::function<double(int32_t, double)>& converter,
                                   std::vector<double>& T, std::vector<double>& phi) {
            for (int i = first; i <= last; ++i) {
                T[std::size_t(i)] = 20.0;
                phi[std::size_t(i)] = converter(1, given);
            }
        };
        double layer = NAN, total = NAN;
        cb.OnStepDone = [&](TVELMCalc1D&, const StepOutput& o, bool& stop, bool& write) {
            stop = false;
            write = false;
            if (std::isnan(layer)) {
                layer = o.layerWaterContent[1];
                total = o.totalWaterContent;
            }
        };
        TVELMCalc1D s(true, std::move(cb));
        s.Initialize();
        const double end = row.material == &en15026 ? 146.0 : 300.0;
        EXPECT_DOUBLE_EQ(s.StorageCurveEnd(1), end);
        const double expected = row.limited ? s.InitialWaterContentLimit(1) : given;
        if (row.limited) {
            EXPECT_DOUBLE_EQ(expected, 0.999 * end);
            EXPECT_EQ(s.LimitedInitialWaterContents()[1], given);
        } else {
            EXPECT_EQ(s.LimitedInitialWaterContents()[1], 0.0);
        }
        EXPECT_NEAR(layer, expected, 1e-9 * expected);
        EXPECT_NEAR(total, 0.1 * expected, 1e-9 * 0.1 * expected);
    }
}

TEST(SolverTables, GeometryOfTheGrid)
{
    Harness h;
    h.materials = { Base(), Base() };
    h.layers = { { 0.1, 5, 1 }, { 0.3, 6, 2 } };
    auto s = h.Start();
    const int n = s->NodeCount();
    EXPECT_EQ(n, 12);
    EXPECT_NEAR(s->NodePosition()[2], 0.0, 1e-15);
    EXPECT_NEAR(s->NodePosition()[std::size_t(n)], 0.4, 1e-12);
    EXPECT_NEAR(s->LayerThickness()[1], 0.1, 1e-12);
    EXPECT_NEAR(s->LayerThickness()[2], 0.3, 1e-12);
    EXPECT_EQ(s->MaterialOfNode()[1], 0);
    EXPECT_EQ(s->MaterialOfNode()[std::size_t(n + 1)], 0);
    EXPECT_EQ(s->MaterialOfNode()[2], 1);
    EXPECT_EQ(s->MaterialOfNode()[std::size_t(n)], 2);
}

TEST(SolverTables, NumericalParameters)
{
    struct Case {
        bool adapted, accurate;
        int nMin, nMax, nRel;
        double eps;
    } cases[] = {
        { false, false, 2, 123, 15, 1e-5 },
        { true, false, 4, 164, 20, 1e-5 },
        { false, true, 2, 369, 45, 1e-6 },
        { true, true, 4, 492, 60, 1e-6 },
    };
    for (const auto& c : cases) {
        Harness h;
        h.numerics.adaptedConvergence = c.adapted;
        h.numerics.increasedAccuracy = c.accurate;
        auto s = SetUpWith(Base(), h, 39); // 39 elements: N + 1 = 41
        EXPECT_EQ(s->MinIterations(), c.nMin);
        EXPECT_EQ(s->MaxIterations(), c.nMax);
        EXPECT_EQ(s->RelaxationIterations(), c.nRel);
        EXPECT_DOUBLE_EQ(s->Tolerance(), c.eps);
    }
}

TEST(SolverTables, UnusableSetUpIsRefusedWithContext)
{
    struct Case {
        const char* name;
        std::function<void(Harness&)> spoil;
        const char* text;
    } cases[] = {
        { "no conductivity", [](Harness& h) { h.materials[0].tables[6].clear(); }, "thermal conductivity" },
        { "no diffusion resistance", [](Harness& h) { h.materials[0].tables[5].clear(); },
            "diffusion resistance" },
        { "repeated x",
            [](Harness& h) {
                h.materials[0].tables[5] = { { 0.5, 3.0 }, { 0.5, 4.0 } };
            },
            "two points" },
        { "material out of range", [](Harness& h) { h.layers[0].material = 3; }, "material" },
        { "one element", [](Harness& h) { h.layers[0].cells = 1; }, "nodes" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.materials = { Base() };
        h.layers = { { 0.1, 10, 1 } };
        c.spoil(h);
        try {
            h.Start();
            ADD_FAILURE() << "no error";
        } catch (const SolverError& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
    // Without moisture transport the diffusion resistance is not needed.
    Harness h;
    h.numerics.moistureTransport = false;
    Material m = Base();
    m.tables[5].clear();
    EXPECT_NO_THROW(SetUpWith(m, h));
}

} // namespace
