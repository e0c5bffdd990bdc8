// SPDX-License-Identifier: MIT
// Course record values from a hand-made step: every column lands at the curve registered for it, with
// percentages, hectopascals, the surface emission and the interface fluxes.
#include "CourseValues.h"

#include "ResultCurves.h"
#include "SolverMath.h"
#include "TGrafika_TypLS.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using K = TKurve_TypLS;

// Registers the curves of a full plan, computes one record from the same plan with a hand-set
// climate, grid places and step output, then looks the values up by curve name. Registration and
// computation share nothing but the plan, and curve i must describe value i, so a column added,
// dropped or swapped on one side shows up as a wrong number under a name. Both radiation layouts
// run because the explicit one inserts columns that shift those behind them.
TEST(CourseValuesTest, EveryColumnMatchesItsCurve)
{
    for (const bool explicitRadiation : { false, true }) {
        SCOPED_TRACE(explicitRadiation);
        CourseRecordPlan plan;
        plan.explicitRadiation = explicitRadiation;
        plan.heatSources = { QStringLiteral("Lamp") };
        plan.moistureSources = { QStringLiteral("Leak") };
        plan.fluxes = true;
        plan.monitorPositions = true;
        plan.monitorCount = 2;
        plan.layerWaterContents = true;
        plan.layerMaterials = { QStringLiteral("Plaster"), QStringLiteral("Brick") };

        // Five nodes 0..4 (0 and 4 the air), faces 1..3: exterior surface, layer boundary, interior surface.
        const std::vector<double> t { 0, 10, 12, 18, 20 }, phi { 0, 0.8, 0.7, 0.6, 0.5 },
            w { 0, 50, 40, 30, 0 };
        // Fluxes are indexed by face from 1, so entry 0 is a filler; different numbers per face
        // make a shifted index visible.
        const std::vector<double> qh { 0, -5, -6, -7 }, gv { 0, 1e-6, 2e-6, 3e-6 }, gl { 0, 4e-6, 0, 1e-7 };
        // Layers count from 1 too, so Brick, the second layer, is the 35 in the third place, while
        // the source lists start at 0.
        const std::vector<double> layers { 0, 45, 35 }, heat { 2.5 }, moisture { 3e-7 };
        StepOutput out;
        out.temperature = t;
        out.humidity = phi;
        out.waterContent = w;
        out.heatFlux = qh;
        out.vapourFlux = gv;
        out.liquidFlux = gl;
        out.layerWaterContent = layers;
        out.heatSourceAmounts = heat;
        out.moistureSourceAmounts = moisture;
        out.totalWaterContent = 1.75;
        out.airPressure = 101300;
        out.exteriorHeatTransfer = 13;
        out.interiorHeatTransfer = 7.5;
        out.exteriorVapourTransfer = 7.5e-8;
        out.interiorVapourTransfer = 2.5e-8;
        CourseClimate climate { 0.5, 300, 200, 80, 20, 310, 290, 15, 5, -3, 0.85, 21, 0.45 };
        // Interfaces lie at faces 1, 2 and 3, monitor positions at nodes 1 and 3; the long-wave
        // emission takes its temperature from node 1 and the factor 0.9.
        CourseGridPlaces places { { 1, 2, 3 }, { 1, 3 }, 1, 0.9 };

        TGrafika_TypLS g;
        CourseRecord record;
        record.Register(g, plan);
        const std::vector<double> v = CourseValues(plan, climate, places, out);
        // Stops the test on a mismatch, because the lookup below uses the curve's number as an
        // index into the values.
        ASSERT_EQ(int(v.size()), record.ValueCount());

        // The value of the curve with this name.
        const auto value = [&](const char* name) {
            for (int i = 0; i < g.CoursesCurves().Count(); ++i)
                if (g.CoursesCurves().At(i)->GetString(K::fName) == QLatin1String(name))
                    return v[std::size_t(i)];
            // The NaN returned after this equals nothing and is near nothing, so the caller's
            // comparison fails as well.
            ADD_FAILURE() << "no curve " << name;
            return std::nan("");
        };
        EXPECT_EQ(value("Rain (Exterior Climate)"), 0.5);
        EXPECT_EQ(value("Reflected Solar Radiation (Exterior Climate)"), 20);
        EXPECT_EQ(value("Exterior Air Temperature (Exterior Climate)"), -3);
        EXPECT_NEAR(value("Relative Humidity (Exterior Climate)"), 85, 1e-12);
        EXPECT_NEAR(value("Relative Humidity (Interior Climate)"), 45, 1e-12);
        // The step gives 101300 Pa and the curve is in hPa, hence the division by 100.
        EXPECT_EQ(value("Air Pressure"), 1013);
        EXPECT_EQ(value("Heat Transfer Coefficient (Exterior Surface)"), 13);
        EXPECT_EQ(value("Vapor Transfer Coefficient (Interior Surface)"), 2.5e-8);
        EXPECT_EQ(value("Heat Source; Lamp"), 2.5);
        EXPECT_EQ(value("Moisture Source; Leak"), 3e-7);
        EXPECT_EQ(value("Heat Flux (Exterior Surface)"), -5);
        // The total is vapour plus liquid flux at face 1, 1e-6 + 4e-6; being a sum, it needs a
        // tolerance.
        EXPECT_NEAR(value("Moisture Flux (Exterior Surface)"), 5e-6, 1e-18);
        EXPECT_EQ(value("Moisture Flux Diff. (Plaster - Brick)"), 2e-6);
        EXPECT_EQ(value("Moisture Flux Cap. (Interior Surface)"), 1e-7);
        EXPECT_EQ(value("Temperature (Monitorpos. 1 (Exterior Surface))"), 10);
        EXPECT_NEAR(value("Relative Humidity (Monitorpos. 2 (Interior Surface))"), 60, 1e-12);
        EXPECT_NEAR(value("Vapor Pressure (Monitorpos. 2 (Interior Surface))"),
            solver_math::SaturationPressure(18) * 0.6 / 100, 1e-12);
        // Saturation pressure at 18 °C is about 20.6 hPa: 60 % of it about 12.4 hPa.
        EXPECT_NEAR(value("Vapor Pressure (Monitorpos. 2 (Interior Surface))"), 12.4, 0.2);
        EXPECT_EQ(value("Water Content : Brick"), 35);
        EXPECT_EQ(value("Total Water Content"), 1.75);
        if (explicitRadiation) {
            EXPECT_EQ(value("Counterradiation (Exterior Climate)"), 310);
            EXPECT_EQ(value("Reflected Atmospheric Counterradiation (Exterior Climate)"), 5);
            // 0.9 σ (283.15 K)⁴ ≈ 328.0 W/m²
            EXPECT_NEAR(value("long-wave Emission of Component"), 0.9 * 5.67e-8 * std::pow(283.15, 4), 1e-9);
            EXPECT_NEAR(value("long-wave Emission of Component"), 328.0, 0.5);
        }
    }
}

} // namespace
