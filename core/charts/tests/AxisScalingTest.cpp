// SPDX-License-Identifier: MIT
// Chart axes on nice steps: the ticks fall on whole multiples of 1, 2, 2.5 or 5 × 10^n, cover the data,
// and a humidity axis ends at 100 %.
#include "AxisScaling.h"

#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>

namespace {

bool IsNiceStep(double step)
{
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    const double mantissa = step / decade;
    for (double m : { 1.0, 2.0, 2.5, 5.0, 10.0 })
        if (std::abs(mantissa - m) < 1e-9)
            return true;
    return false;
}

} // namespace

TEST(AxisScaling, TicksOnNiceStepsCoveringTheData)
{
    const struct {
        double low, high;
    } rows[] = { { 1.0, 35.4 }, { -12.3, 31.7 }, { 0.0, 8760.0 }, { 0.012, 0.097 }, { 42.5, 42.9 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.low << ".." << r.high);
        QValueAxis axis;
        const AxisScale scale = ScaleValueAxis(axis, r.low, r.high);
        EXPECT_LE(axis.min(), r.low);
        EXPECT_GE(axis.max(), r.high);
        EXPECT_TRUE(IsNiceStep(scale.step)) << scale.step;
        // The first tick on a whole multiple of the step; one tick per step to the end.
        EXPECT_NEAR(std::remainder(axis.min(), scale.step), 0.0, scale.step * 1e-9);
        EXPECT_EQ(axis.tickType(), QValueAxis::TicksFixed);
        EXPECT_NEAR(axis.min() + (axis.tickCount() - 1) * scale.step, axis.max(), scale.step * 1e-9);
        EXPECT_LE(axis.tickCount(), 12);
    }
    // The climate page's temperatures of a year: no ticks at 1.0, 9.8, 18.5 any more.
    QValueAxis axis;
    ScaleValueAxis(axis, 1.0, 36.0);
    EXPECT_EQ(axis.min(), 0.0);
    EXPECT_EQ(axis.max(), 40.0);
    EXPECT_EQ(axis.labelFormat(), QStringLiteral("%.0f"));
}

TEST(AxisScaling, HumidityEndsAtHundred)
{
    const struct {
        double low, high, start, end;
    } rows[] = {
        { 38.0, 86.0, 20.0, 100.0 }, // below 100: the end is 100 all the same
        { 61.0, 99.9, 60.0, 100.0 },
        { 0.0, 100.0, 0.0, 100.0 },
        { 95.0, 97.0, 95.0, 100.0 }, // a narrow band near saturation keeps fine steps
        { 99.2, 99.8, 99.2, 100.0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.low << ".." << r.high);
        QValueAxis axis;
        const AxisScale scale = ScaleHumidityAxis(axis, r.low, r.high);
        EXPECT_DOUBLE_EQ(axis.max(), r.end);
        EXPECT_NEAR(axis.min(), r.start, 1e-9);
        EXPECT_TRUE(IsNiceStep(scale.step));
        EXPECT_NEAR(axis.min() + (axis.tickCount() - 1) * scale.step, 100.0, 1e-9);
    }
}
