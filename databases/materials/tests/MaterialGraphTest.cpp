// SPDX-License-Identifier: MIT
// The material function graph of the three material windows on a recording canvas: axis ranges per
// function, logarithmic axes, temperature ticks, the moisture storage approximation and the extensions.
#include "MaterialFunctionGraph.h"
#include "RecordingCanvas.h"
#include "StockDatabaseFixture.h"
#include "TDB_Material.h"
#include "Trys_Objekt.h"

#include <cmath>

namespace {

// A page 10 cm wide and 6 cm high at 100 px per cm.
struct Page {
    Page() { rys.InitForCanvas(1, 1000, false, &canvas); }
    RecordingCanvas canvas { QSizeF(100, 60) };
    Trys_Objekt rys;
};

MaterialGraphResult Draw(TDB_Material& material, int function, const MaterialGraphVariant& variant)
{
    Page page;
    MaterialGraphResult result = DrawMaterialFunctionGraph(material, function, page.rys, 10, 6, variant);
    EXPECT_TRUE(result.drawn) << function;
    if (result.drawn) {
        EXPECT_FALSE(page.canvas.OfKind(DrawOp::Kind::Line).isEmpty()) << function;
    }
    return result;
}

void SetPoints(TDB_Material& material, int function, const std::vector<FunctionTextPoint>& points)
{
    material.SetFunctionGenerated(function, false);
    material.UserTables[function].SetTextPoints(points);
}

const MaterialGraphResult::Point* FirstDrawn(const MaterialGraphResult& r)
{
    for (const auto& p : r.points)
        if (!p.penUp)
            return &p;
    return nullptr;
}

const MaterialGraphResult::Point* LastDrawn(const MaterialGraphResult& r)
{
    for (auto p = r.points.rbegin(); p != r.points.rend(); ++p)
        if (!p->penUp)
            return &*p;
    return nullptr;
}

} // namespace

TEST(MaterialGraphRules, TemperatureRangeTicksAndApproximationLadder)
{
    struct Range {
        double min, max, lower, upper;
    };
    const Range ranges[] = {
        { -15, 33, -20, 40 },
        { -10, 25, -10, 30 },
        { 0, 0, 0, 10 },
        { 12, 18, 10, 20 },
        { -20, 80, -20, 80 },
        { 5, 5, 0, 10 },
    };
    for (const Range& r : ranges) {
        double lower = 0, upper = 0;
        TemperatureAxisRange(r.min, r.max, lower, upper);
        EXPECT_EQ(lower, r.lower) << r.min << " " << r.max;
        EXPECT_EQ(upper, r.upper) << r.min << " " << r.max;
    }
    EXPECT_EQ(TemperatureTickBySpan(60), 10);
    EXPECT_EQ(TemperatureTickBySpan(20), 5);
    EXPECT_EQ(TemperatureTickBySpan(10), 2);

    // The smallest ladder value not below w(1), at most 1000.
    const std::pair<double, double> ladder[] = { { 150, 200 }, { 200, 200 }, { 500.5, 1000 }, { 5000, 1000 },
        { 0.001, 0.01 }, { 0.011, 0.02 }, { 6.9, 10 } };
    for (const auto& [w1, maximum] : ladder)
        EXPECT_EQ(ApproximationAxisMaximum(w1), maximum) << w1;

    // The curve runs through the origin and reaches w_max at φ = 1.01.
    EXPECT_EQ(ApproximatedWaterContent(146, 0), 0);
    EXPECT_NEAR(ApproximatedWaterContent(146, 1.01), 146, 1e-9);

    // Colours as the table gives them (blue, green, red bytes): function 1 lime, 5 red, 7 orange.
    EXPECT_EQ(MaterialFunctionColour(1), QColor(0, 255, 0));
    EXPECT_EQ(MaterialFunctionColour(5), QColor(255, 0, 0));
    EXPECT_EQ(MaterialFunctionColour(7), QColor(255, 128, 0));
}

TEST_F(StockDatabase, GraphAxesPerFunctionAndVariant)
{
    // A stock material with functions 1 to 5; functions 6 and 7 are given here.
    TDB_Material material;
    material.LoadFromDB(1);
    SetPoints(material, 6, { { "-15", "0.9" }, { "10", "1" }, { "33", "1.1" } });
    SetPoints(material, 7, { { "-10", "100" }, { "0", "200" }, { "25", "400" } });
    material.PrepareCalcData();
    ASSERT_FALSE(material.CalcTables[7].Points.empty());

    struct Case {
        const char* label;
        MaterialGraphVariant variant;
        int system;
        int function;
        double xMin, xMax, xStep;
        bool logY;
    };
    const Case cases[] = {
        { "browser 1", MaterialGraphVariant::Browser(), 0, 1, 0, 1, 0.2, false },
        { "browser 2", MaterialGraphVariant::Browser(), 0, 2, 0, 1, 0.2, true },
        { "browser 3", MaterialGraphVariant::Browser(), 0, 3, 0, 1, 0.2, true },
        { "browser 4", MaterialGraphVariant::Browser(), 0, 4, 0, 1, 0.2, false },
        { "browser 5", MaterialGraphVariant::Browser(), 0, 5, 0, 1, 0.2, true },
        { "browser 6 SI", MaterialGraphVariant::Browser(), 0, 6, -20, 40, 10, false },
        { "browser 6 IP", MaterialGraphVariant::Browser(), 1, 6, -20, 40, 20, false },
        { "browser 7 SI", MaterialGraphVariant::Browser(), 0, 7, -10, 30, 10, false },
        { "database editor 6 SI", MaterialGraphVariant::DatabaseEditor(), 0, 6, -20, 40, 20, false },
        { "database editor 6 IP", MaterialGraphVariant::DatabaseEditor(), 1, 6, -20, 40, 20, false },
        { "database editor 5", MaterialGraphVariant::DatabaseEditor(), 0, 5, 0, 1, 0.2, true },
        { "layer editor 6 SI", MaterialGraphVariant::LayerEditor(), 0, 6, -20, 40, 20, false },
        { "layer editor 6 IP", MaterialGraphVariant::LayerEditor(), 1, 6, -20, 40, 10, false },
        { "layer editor 2", MaterialGraphVariant::LayerEditor(), 0, 2, 0, 1, 0.2, true },
    };
    for (const Case& c : cases) {
        // The tick rule follows the unit system in force; the tables stay as they are.
        UnitSystemScope units(c.system);
        MaterialGraphVariant variant = c.variant;
        variant.prepareTables = false;
        const MaterialGraphResult r = Draw(material, c.function, variant);
        EXPECT_EQ(r.axes.xMin, c.xMin) << c.label;
        EXPECT_EQ(r.axes.xMax, c.xMax) << c.label;
        EXPECT_EQ(r.axes.xStep, c.xStep) << c.label;
        EXPECT_EQ(r.axes.logarithmicY, c.logY) << c.label;
        // The y range is the one the numeric table suggests.
        EXPECT_EQ(r.axes.yMax, material.CalcTables[c.function].AxisEnd) << c.label;
        EXPECT_EQ(r.colour, MaterialFunctionColour(c.function)) << c.label;
        EXPECT_FALSE(r.approximation) << c.label;
    }
}

TEST_F(StockDatabase, GraphExtensionsAtBothEnds)
{
    TDB_Material material;
    material.LoadFromDB(1);
    SetPoints(material, 6, { { "-15", "0.9" }, { "10", "1" }, { "33", "1.1" } });
    SetPoints(material, 7, { { "-10", "100" }, { "0", "200" }, { "25", "400" } });
    const MaterialGraphVariant variant = MaterialGraphVariant::LayerEditor();

    // Function 6: the first y from the axis minimum, the last y to the axis maximum.
    MaterialGraphResult r = Draw(material, 6, variant);
    ASSERT_EQ(r.points.size(), 5u);
    EXPECT_EQ(r.points.front().x, -20);
    EXPECT_DOUBLE_EQ(r.points.front().y, 0.9);
    EXPECT_EQ(r.points.back().x, 40);
    EXPECT_DOUBLE_EQ(r.points.back().y, 1.1);

    // Function 7: the lines through the first two and the last two points carried to the axis ends.
    r = Draw(material, 7, variant);
    ASSERT_EQ(r.points.size(), 5u);
    EXPECT_EQ(r.points.front().x, -10);
    EXPECT_DOUBLE_EQ(r.points.front().y, 100);
    EXPECT_EQ(r.points.back().x, 30);
    EXPECT_DOUBLE_EQ(r.points.back().y, 400 + 200.0 / 25 * 5);

    // Function 1 of two or more points continues with its last y to x = 1; functions 2 to 4 are drawn
    // over the water content normalised by its maximum.
    r = Draw(material, 1, variant);
    const auto& storage = material.CalcTables[1].Points;
    ASSERT_EQ(r.points.size(), storage.size() + 1);
    EXPECT_EQ(r.points.back().x, 1);
    EXPECT_EQ(r.points.back().y, storage.back().y);
    r = Draw(material, 2, variant);
    const auto& suction = material.CalcTables[2].Points;
    ASSERT_GE(r.points.size(), suction.size());
    EXPECT_NEAR(r.points[0].x, suction[0].x / material.WaterContentLimit, 1e-12);
    for (const auto& p : r.points)
        EXPECT_LE(p.x, 1 + 1e-9);

    // A function without points: 0 to 40 by 10, y 0 to 10 by 2, nothing plotted.
    SetPoints(material, 4, {});
    material.UserTables[4].ClearItems();
    MaterialGraphVariant bare = variant;
    bare.prepareTables = false;
    material.CalcTables[4] = TFunctionCalcData();
    r = Draw(material, 4, bare);
    EXPECT_EQ(r.axes.xMax, 40);
    EXPECT_EQ(r.axes.xStep, 10);
    EXPECT_EQ(r.axes.yMax, 10);
    EXPECT_EQ(r.axes.yStep, 2);
    EXPECT_TRUE(r.points.empty());
}

TEST_F(StockDatabase, OnePointStorageIsDrawnAsItsApproximation)
{
    TDB_Material material;
    material.LoadFromDB(1);
    SetPoints(material, 1, { { "0.8", "10" } });
    material.PrepareCalcData();
    const double wMax = material.WaterContentLimit;
    ASSERT_GT(wMax, 0);
    ASSERT_LT(wMax, 1001);
    const double yMax = ApproximationAxisMaximum(ApproximatedWaterContent(wMax, 1));

    struct Case {
        const char* label;
        MaterialGraphVariant variant;
        bool fromOrigin; // first point (0, 0)
        double lastPhi;
        bool markerCurve; // the table point drawn as well
    };
    const Case cases[] = {
        { "browser", MaterialGraphVariant::Browser(), true, 1.01, false },
        { "database editor", MaterialGraphVariant::DatabaseEditor(), true, 1.01, true },
        { "layer editor", MaterialGraphVariant::LayerEditor(), false, 1.005, false },
    };
    for (const Case& c : cases) {
        Page page;
        const MaterialGraphResult r = DrawMaterialFunctionGraph(material, 1, page.rys, 10, 6, c.variant);
        ASSERT_TRUE(r.approximation) << c.label;
        EXPECT_EQ(r.axes.xMin, 0.5) << c.label;
        EXPECT_EQ(r.axes.xMax, 1) << c.label;
        EXPECT_EQ(r.axes.xStep, 0.1) << c.label;
        EXPECT_EQ(r.axes.yMax, yMax) << c.label;
        EXPECT_DOUBLE_EQ(r.axes.yStep, yMax / 5) << c.label;
        const MaterialGraphResult::Point* first = FirstDrawn(r);
        ASSERT_NE(first, nullptr) << c.label;
        EXPECT_EQ(first->x, c.fromOrigin ? 0 : 0.5) << c.label;
        // The curve ends at its last φ, or, where points above the axis are left out, before it.
        const MaterialGraphResult::Point* last = LastDrawn(r);
        if (c.fromOrigin) {
            EXPECT_NEAR(last->x, c.lastPhi, 1e-12) << c.label;
        } else {
            EXPECT_LE(last->x, c.lastPhi + 1e-12) << c.label;
        }
        for (const auto& p : r.points)
            EXPECT_LE(p.y, c.fromOrigin ? ApproximatedWaterContent(wMax, 1.01) : yMax) << c.label;
        // None of the curve's points is the table point (0.8, 10).
        for (const auto& p : r.points)
            EXPECT_FALSE(!p.penUp && p.x == 0.8 && p.y == 10) << c.label;
        // Every point lies on w(φ); the steps are 0.05, 0.01 and 0.005.
        for (const auto& p : r.points) {
            if (!p.penUp) {
                EXPECT_NEAR(p.y, ApproximatedWaterContent(wMax, p.x), 1e-9) << c.label;
            }
        }
        EXPECT_EQ(page.canvas.OfKind(DrawOp::Kind::Ellipse).isEmpty(), !c.markerCurve) << c.label;
    }

    // w(1) = 150 puts the y axis to 200 with ticks 40; a w_max of 1001 or more draws no curve in the
    // browser, while the layer editor leaves out only the points above the axis.
    material.WaterContentLimit = 150 / ApproximatedWaterContent(1, 1);
    for (const MaterialGraphVariant& variant :
        { MaterialGraphVariant::Browser(), MaterialGraphVariant::LayerEditor() }) {
        MaterialGraphVariant v = variant;
        v.prepareTables = false;
        Page page;
        const MaterialGraphResult r = DrawMaterialFunctionGraph(material, 1, page.rys, 10, 6, v);
        EXPECT_EQ(r.axes.yMax, 200);
        EXPECT_EQ(r.axes.yStep, 40);
        if (v.approximationFromOrigin) {
            EXPECT_TRUE(r.points.empty());
        } else {
            ASSERT_NE(FirstDrawn(r), nullptr);
            for (const auto& p : r.points)
                EXPECT_LE(p.y, 200);
            // The stored axis range is the approximation's.
            EXPECT_EQ(material.CalcTables[1].AxisEnd, 200);
        }
    }
}

TEST_F(StockDatabase, GraphNeedsRoom)
{
    TDB_Material material;
    material.LoadFromDB(1);
    Page page;
    EXPECT_FALSE(
        DrawMaterialFunctionGraph(material, 1, page.rys, 10, 1, MaterialGraphVariant::Browser()).drawn);
    EXPECT_FALSE(
        DrawMaterialFunctionGraph(material, 8, page.rys, 10, 6, MaterialGraphVariant::Browser()).drawn);
    EXPECT_TRUE(page.canvas.ops.empty());
}
