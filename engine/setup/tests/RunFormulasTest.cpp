// SPDX-License-Identifier: MIT
// Saturation pressure of the set-up against known values and the climate step for dividing and
// non-dividing time steps.
#include "RunFormulas.h"

#include <gtest/gtest.h>

namespace {

TEST(RunFormulasTest, SaturationPressure)
{
    const struct {
        double t, pressure, tolerance;
    } cases[] = {
        { 0, 610.78, 1e-9 }, // both branches meet at the triple point within 0.07 Pa
        { -1e-9, 610.71, 1e-3 },
        { 20, 2339, 3 }, // tabulated 2339 Pa
        { 100, 101300, 600 },
        { -20, 103.3, 1.5 }, // over ice, tabulated 103.2 Pa
        { 150, 101291, 1e-3 },
        { -150, 0.001363, 1e-5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(SetupSaturationPressure(c.t), c.pressure, c.tolerance);
    }
}

TEST(RunFormulasTest, ClimateStepFollowsTheSolverStep)
{
    const struct {
        double interval, step, expected;
    } cases[] = {
        { 1, 1, 1 },
        { 1, 0.25, 0.25 }, // 900 s steps on hourly data
        { 1, 0.7, 1 }, // 1/0.7 rounds to 1: one solver step of 1 h per interval
        { 1, 0.4, 1.0 / 3 }, // 2.5 rounds to 3
        { 1, 5, 1 }, // at least one step per interval
        { 0.5, 0.1, 0.1 },
        { 1, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " h / " << c.step << " h");
        EXPECT_NEAR(StepsPerClimateStep(c.interval, c.step), c.expected, 1e-12);
    }
}

} // namespace
