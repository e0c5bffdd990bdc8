// SPDX-License-Identifier: MIT
// The sheet arithmetic against the worked cases: band scale and positions, grid lines, cut source bars,
// row heights, visible rows, captions, temperature and log axes, the moisture storage approximation.
#include "SheetGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace sheets;

// Checks pure layout arithmetic with plain numbers, so a failure points at a formula and not at
// drawing code. Each test calls free functions or a small value object, and no test shares state
// with another or depends on running order. The assembly tests follow a wall from total thickness
// to scale, then to grid lines, source bars, row heights and labels on the band. The material
// tests cover row visibility, axis ranges and the approximated storage curve. Expected values are
// mostly hand-worked numbers, while some loops check properties such as order, spacing and limits.
TEST(AssemblySheet, BandPositions)
{
    // Two layers of 0.1 and 0.3: scale 41.75, boundary at 4.175, label centres at 2.0875 and 10.4375.
    const double s = AssemblyScale(0.4);
    // The band is 16.7 long, so a total thickness of 0.4 gives 16.7 / 0.4 = 41.75 per unit of
    // thickness.
    EXPECT_NEAR(s, 41.75, 1e-12);
    EXPECT_NEAR(0.1 * s, 4.175, 1e-12);
    EXPECT_NEAR(0.1 * s / 2, 2.0875, 1e-12);
    EXPECT_NEAR(0.1 * s + 0.3 * s / 2, 10.4375, 1e-12);
    EXPECT_NEAR(0.4 * s, kBandLength, 1e-12);
    // A total of zero or less gives scale 0 instead of a division by zero or a mirrored band, so
    // the result can be compared exactly.
    EXPECT_EQ(AssemblyScale(0.0), 0.0);
    EXPECT_EQ(AssemblyScale(-1.0), 0.0);

    // Grid lines: the very first element counts half, later layers whole elements, none after the last.
    const std::vector<double> first = LayerGridLines(0.0, { 0.01, 0.01, 0.01 }, true);
    // Three elements give only two lines: 0.01 / 2 = 0.005, then 0.005 + 0.01 = 0.015. The third
    // element adds no line of its own.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NEAR(first[0] * s, 0.005 * s, 1e-12);
    EXPECT_NEAR(first[1], 0.015, 1e-12);
    // The offset 0.1 is where the layer starts, and the returned positions include it: 0.1 + 0.1 =
    // 0.2, then 0.3. The layer's end at 0.4 gets no grid line.
    const std::vector<double> second = LayerGridLines(0.1, { 0.1, 0.1, 0.1 }, false);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(second[0], 0.2, 1e-12);
    EXPECT_NEAR(second[1], 0.3, 1e-12);
    // A single element has no inner line, even when it is the first of the wall.
    EXPECT_TRUE(LayerGridLines(0.0, { 0.1 }, true).empty());

    // Monitor circles move up when source bars need the room.
    EXPECT_NEAR(SurfaceMonitorY(true), 3.26, 0.001);
    EXPECT_EQ(SurfaceMonitorY(false), 3.75);
    // The raised circle must end above the heat bar, and the heat bar above the moisture bar, so
    // changing one of these positions can make its neighbours overlap.
    EXPECT_GT(kHeatBarY, SurfaceMonitorY(true) + 0.22);
    EXPECT_GT(kMoistureBarY, kHeatBarY + 0.26);
}

TEST(AssemblySheet, SourceBarsCutToTheirLayer)
{
    // Element centres count from the layer's own start, while left and right count from the wall's
    // start. In the second case the elements span 0.1 + 0 - 0.05 = 0.05 to 0.1 + 0.35 + 0.1 =
    // 0.55, which is cut to the layer's 0.1 to 0.4.
    const struct {
        double firstCentre, firstThickness, lastCentre, lastThickness;
        double left, right;
    } cases[] = {
        { 0.05, 0.1, 0.25, 0.1, 0.1, 0.4 }, // the whole layer of 0.3 starting at 0.1
        { 0.0, 0.1, 0.35, 0.2, 0.1, 0.4 }, // reaching beyond both edges: cut
        { 0.1, 0.02, 0.1, 0.02, 0.19, 0.21 }, // one inner element
    };
    for (const auto& c : cases) {
        const BarExtent bar
            = SourceBarExtent(0.1, 0.3, c.firstCentre, c.firstThickness, c.lastCentre, c.lastThickness);
        EXPECT_NEAR(bar.left, c.left, 1e-12);
        EXPECT_NEAR(bar.right, c.right, 1e-12);
    }
}

TEST(AssemblySheet, RowHeight)
{
    // The fixed parts take 10 + 5 + 2.5 = 17.5 and leave 7.2. With both flags set a further 1.2
    // goes, so five rows share 6.0 and get 1.2 each.
    EXPECT_NEAR(AssemblyRowHeight(24.7, 10.0, 5.0, true, true, 5), 1.2, 1e-12);
    EXPECT_EQ(AssemblyRowHeight(24.7, 10.0, 5.0, true, true, 2), 1.5); // 3.0 limited
    // With only the first flag set 0.7 is taken off instead of 1.2, so the second flag costs 0.5.
    EXPECT_NEAR(AssemblyRowHeight(24.7, 10.0, 5.0, true, false, 5), (24.7 - 17.5 - 0.2 - 0.5) / 5, 1e-12);
    EXPECT_NEAR(AssemblyRowHeight(24.7, 10.0, 5.0, false, false, 6), (24.7 - 17.5) / 6, 1e-12);
    EXPECT_LT(AssemblyRowHeight(24.7, 20.0, 5.0, false, false, 30), 0.0); // rows overlap, nothing breaks
    // No rows gives 0, which keeps the row count from being used as a divisor.
    EXPECT_EQ(AssemblyRowHeight(24.7, 10.0, 5.0, false, false, 0), 0.0);
}

TEST(AssemblySheet, ThicknessLabelsSpreadApart)
{
    // Labels 0.2 apart at least, within [-0.5, 17.2].
    const struct {
        // Two labels of width 1 need centres 1.2 apart. Wanted at 5.0 and 5.2, they keep their
        // common middle 5.1 and land at 4.5 and 5.7. When three collide, the group shifts as one:
        // the wanted centres less the offsets 0, 1.2 and 2.4 are 1.0, -0.1 and -0.2, whose mean
        // 0.2333 is the first centre. The last case needs 18 + 0.4 = 18.4 on a line of 17.7.
        const char* name;
        std::vector<double> wanted, widths, centres; // no centres: they do not fit
    } cases[] = {
        { "apart: each on its layer", { 0.46, 8.35, 16.24 }, { 0.9, 0.7, 0.9 }, { 0.46, 8.35, 16.24 } },
        { "two thin neighbours: moved apart evenly", { 5.0, 5.2 }, { 1, 1 }, { 4.5, 5.7 } },
        { "only the pair that collides moves", { 2, 5, 5.3, 9 }, { 1, 1, 1, 1 }, { 2, 4.55, 5.75, 9 } },
        { "a moved label pushes the next", { 1.0, 1.1, 2.2 }, { 1, 1, 1 },
            { 1.0 - 0.5 - 0.8 / 3, 1.0 - 0.8 / 3 + 0.7, 1.0 - 0.8 / 3 + 1.9 } },
        { "at the band's end they spread inwards", { 16.9, 17.0 }, { 1, 1 }, { 15.5, 16.7 } },
        { "at the band's start likewise", { -0.4, -0.3 }, { 1, 1 }, { 0.0, 1.2 } },
        { "too wide for the line", { 1, 2, 3 }, { 6, 6, 6 }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> centres = SpreadLabels(c.wanted, c.widths, 0.2, -0.5, 17.2);
        // An empty result means the labels do not fit, so the size has to match before the loop
        // below may index both vectors.
        ASSERT_EQ(centres.size(), c.centres.size());
        for (std::size_t i = 0; i < centres.size(); ++i)
            EXPECT_NEAR(centres[i], c.centres[i], 1e-9) << "label " << i;
    }

    // The thickness labels of a wall of 16 layers (plaster 0.015, brick 0.24, plaster 0.015, repeated) on
    // the band: in the layers' order, 0.2 apart at least, within the line.
    std::vector<double> wanted, widths;
    // The 16 layers are five bricks and eleven plasters, 1.365 in total. A plaster layer is then
    // only about 0.18 wide on the band but its label is 0.95, so neighbouring labels are bound to
    // collide.
    const double thicknesses[] = { 0.015, 0.24, 0.015 };
    double total = 0;
    for (int i = 0; i < 16; ++i)
        total += thicknesses[i % 3];
    const double s = AssemblyScale(total);
    double p = 0;
    for (int i = 0; i < 16; ++i) {
        const double w = thicknesses[i % 3];
        wanted.push_back((p + w / 2) * s);
        // The labels sum to 11 * 0.95 + 5 * 0.75 = 14.2, and 15 gaps add 3.0. That makes 17.2 of
        // the 17.7 available, so the wall fits with just 0.5 to spare.
        widths.push_back(w > 0.1 ? 0.75 : 0.95);
        p += w;
    }
    const std::vector<double> centres = SpreadLabels(wanted, widths, 0.2, -0.5, 17.2);
    ASSERT_EQ(centres.size(), wanted.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // The tolerance of 1e-9 lets a label touch the limit exactly without failing on rounding.
        EXPECT_GE(centres[i] - widths[i] / 2, -0.5 - 1e-9);
        EXPECT_LE(centres[i] + widths[i] / 2, 17.2 + 1e-9);
        if (i + 1 < centres.size())
            EXPECT_GE(centres[i + 1] - widths[i + 1] / 2 - (centres[i] + widths[i] / 2), 0.2 - 1e-9)
                << "labels " << i << " and " << i + 1;
    }
}

TEST(SheetTexts, Captions)
{
    EXPECT_EQ(ColonCaption(QStringLiteral("Materials :")), QStringLiteral("Materials:"));
    EXPECT_EQ(ColonCaption(QStringLiteral("Material :")), QStringLiteral("Material:"));
    EXPECT_EQ(ColonCaption(QStringLiteral("Werkstoffe:")), QStringLiteral("Werkstoffe:"));
    // The text is cut at the first colon and the blank before it goes, so later colons are dropped
    // with what follows them.
    EXPECT_EQ(ColonCaption(QStringLiteral("A : b : c")), QStringLiteral("A:"));
    EXPECT_EQ(
        MonitorLegendText(QStringLiteral("- Monitor positions")), QStringLiteral(" - Monitor positions"));
    EXPECT_EQ(MonitorLegendText(QStringLiteral("Monitor positions")), QStringLiteral(" - Monitor positions"));
    // What comes before the first hyphen is dropped, not what comes before the last one. A text
    // without a hyphen is kept whole behind the new prefix.
    EXPECT_EQ(MonitorLegendText(QStringLiteral("x-y - Messstellen")), QStringLiteral(" - y - Messstellen"));
}

TEST(MaterialSheet, RowsByGenerationFlags)
{
    // Flags left out of a braces list keep their defaults, which the first case shows to reveal no
    // row beyond 5. The first flag adds rows 6 and 7, the second or the third adds rows 6 to 8,
    // and the last two together add rows 9 and 10.
    const struct {
        GenerationFlags flags;
        bool visible[10];
    } cases[] = {
        { {}, { true, true, true, true, true, false, false, false, false, false } },
        { { false, true }, { true, true, true, true, true, true, true, true, false, false } },
        { { true }, { true, true, true, true, true, true, true, false, false, false } },
        { { false, false, true }, { true, true, true, true, true, true, true, true, false, false } },
        { { false, false, false, true, true },
            { true, true, true, true, true, false, false, false, true, true } },
    };
    for (const auto& c : cases)
        for (int row = 1; row <= 10; ++row)
            EXPECT_EQ(MaterialRowVisible(row, c.flags), c.visible[row - 1]) << "row " << row;
    // Row numbers start at 1, and a number outside 1 to 10 is hidden even with all flags set.
    EXPECT_FALSE(MaterialRowVisible(0, {}));
    EXPECT_FALSE(MaterialRowVisible(11, { true, true, true, true, true }));
}

TEST(MaterialSheet, NiceTemperatureRange)
{
    const struct {
        double xMin, xMax, start, end, step;
    } cases[] = {
        { -12, 33, -20, 40, 12 }, // 6 intervals of 10 become 5 of 12
        { -5, 3, -10, 10, 4 }, // 4 intervals of 5 become 5 of 4
        { 0, 50, 0, 50, 10 }, { -20, 30, -20, 30, 10 }, { 10, 10, 10, 20, 2 }, // start = end: one decade
    };
    for (const auto& c : cases) {
        const AxisRange r = NiceTemperatureRange(c.xMin, c.xMax);
        EXPECT_DOUBLE_EQ(r.start, c.start) << c.xMin << " " << c.xMax;
        EXPECT_DOUBLE_EQ(r.end, c.end) << c.xMin << " " << c.xMax;
        EXPECT_DOUBLE_EQ(r.step, c.step) << c.xMin << " " << c.xMax;
        // The axis has five intervals in every case: -12 to 33 is widened to -20 to 40, and 60 / 5
        // gives the step 12. Rounding keeps the count exact despite floating-point division.
        EXPECT_EQ(std::lround((r.end - r.start) / r.step), 5);
        EXPECT_LE(r.start, c.xMin);
        EXPECT_GE(r.end, c.xMax);
    }
}

TEST(MaterialSheet, DiagramCDecades)
{
    // The larger bound is passed first, and the results are powers of ten: 1e-9 becomes lo = -9
    // and 1e-5 becomes hi = -5.
    const LogAxis c = DiagramCAxis(1e-5, 1e-9);
    EXPECT_NEAR(c.lo, -9, 1e-12);
    EXPECT_NEAR(c.hi, -5, 1e-12);
    EXPECT_LE(c.axis.start, c.lo);
    EXPECT_GE(c.axis.end, c.hi);
    EXPECT_LE(c.axis.end, c.hi + c.axis.step); // not more than one step above hi
    EXPECT_DOUBLE_EQ(c.axis.start, -10); // whole decades: one below lo
    EXPECT_DOUBLE_EQ(c.axis.end, -5);
    EXPECT_DOUBLE_EQ(c.axis.step, 1);
    // Missing bounds take −10 and −5; equal decades get one apart.
    const LogAxis none = DiagramCAxis(0, 0);
    EXPECT_EQ(none.lo, -10);
    EXPECT_EQ(none.hi, -5);
    const LogAxis same = DiagramCAxis(1e-7, 1e-7);
    // Without the extra decade, equal bounds would leave an axis of no length to scale by.
    EXPECT_NEAR(same.hi, same.lo + 1, 1e-12);
    EXPECT_GT(same.axis.end, same.axis.start);
}

TEST(MaterialSheet, MoistureApproximation)
{
    const MoistureApproximation w(300);
    EXPECT_NEAR(w.A, 0.15007, 1e-5);
    EXPECT_NEAR(w.W(0), 0, 1e-12);
    // The full 300 is reached at a humidity of 1.01, just beyond the physical range. At 1.0 the
    // curve has only come to about 14.14, so the diagram's axis ends at 20 and not near 300.
    EXPECT_NEAR(w.W(1.01), 300, 1e-9);
    EXPECT_NEAR(w.W(1.0), 14.14, 0.01);
    EXPECT_EQ(ApproximationYMaximum(w.W(1.0)), 20); // axis 0 to 20 by 4
    EXPECT_EQ(ApproximationYMaximum(600), 1000);
    EXPECT_EQ(ApproximationYMaximum(0.005), 0.01);
    // The storage function rises with humidity.
    const std::vector<double> phis = ApproximationSteps();
    EXPECT_DOUBLE_EQ(phis.front(), 0.5);
    EXPECT_DOUBLE_EQ(phis.back(), 1.0);
    // Strictly rising steps also rule out a repeated humidity, which would show as two equal
    // values in the curve.
    for (std::size_t i = 1; i < phis.size(); ++i) {
        EXPECT_GT(phis[i], phis[i - 1]);
        EXPECT_GT(w.W(phis[i]), w.W(phis[i - 1]));
    }
    // The steps shrink from 0.05 at the start to 0.005 near saturation, where the curve is
    // steepest.
    EXPECT_NEAR(phis[1] - phis[0], 0.05, 1e-12);
    EXPECT_NEAR(phis.back() - phis[phis.size() - 2], 0.005, 1e-12);
    const std::vector<double> zoom = ApproximationZoomSteps();
    EXPECT_DOUBLE_EQ(zoom.front(), 0.95);
    // The enlarged part stops at 0.9995, short of 1.0, unlike the full range above.
    EXPECT_LT(zoom.back(), 1.0);
    EXPECT_NEAR(zoom.back(), 0.9995, 1e-12);
}

} // namespace
