// SPDX-License-Identifier: MIT
#include "AssemblyLayout.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace assembly;

namespace {

LayerInput Valid(double thickness, std::vector<double> elements = {})
{
    return { true, thickness, std::move(elements) };
}
LayerInput Invalid()
{
    return { false, 0, {} };
}

int TotalWidth(const std::vector<LayerExtent>& layers)
{
    return std::accumulate(
        layers.begin(), layers.end(), 0, [](int s, const LayerExtent& e) { return s + e.width; });
}

} // namespace

TEST(AssemblyLayout, BandsFollowHeightAndFont)
{
    const Bands g = ComputeBands(400, 13, false);
    EXPECT_EQ(g.rowTop, 33);
    EXPECT_EQ(g.rowBottom, 220);
    EXPECT_EQ(g.stripTop, 225);
    EXPECT_EQ(g.stripBottom, 305);
    EXPECT_EQ(g.detailTop, 316);
    EXPECT_EQ(g.detailBottom, 396);
    EXPECT_EQ(g.nameBaseline, 27);
    EXPECT_EQ(g.StripThird(), 26);

    const Bands t = ComputeBands(400, 13, true);
    EXPECT_EQ(t.rowBottom, 300);
    EXPECT_EQ(t.stripTop, 305);
    EXPECT_EQ(t.detailTop, 356);
    EXPECT_EQ(t.stripBottom, (356 + 396) / 2);
    EXPECT_EQ(t.nameBaseline, 396);
    EXPECT_EQ(t.tickY, 392);
    // The bands never overlap and run downwards in both modes.
    for (const Bands& b : { g, t }) {
        EXPECT_LT(b.rowTop, b.rowBottom);
        EXPECT_LT(b.rowBottom, b.stripTop);
        EXPECT_LT(b.stripTop, b.stripBottom);
        EXPECT_LE(b.stripBottom, b.detailBottom);
        EXPECT_LT(b.detailTop, b.detailBottom);
    }
}

TEST(AssemblyLayout, LayerWidths)
{
    struct Case {
        const char* what;
        std::vector<LayerInput> layers;
        int width;
        std::vector<int> widths;
    };
    const std::vector<Case> cases = {
        { "proportional", { Valid(0.1), Valid(0.3) }, 400, { 100, 300 } },
        // 0.001 of 0.301 is below 2 %: 6 px; the others share 394 by thickness.
        { "thin layer gets 6 px", { Valid(0.2), Valid(0.001), Valid(0.1) }, 400, { 262, 6, 131 } },
        // rest / nv = 10 / 2 = 5 < 6: the minimum shrinks.
        { "minimum shrinks when it does not fit", { Valid(1.0), Valid(0.001) }, 10, { 5, 5 } },
        // c = round(300 / 3) = 100 for the invalid layer; the valid ones share the other 200.
        { "invalid layers take an equal share", { Valid(0.1), Invalid(), Valid(0.1) }, 300,
            { 100, 100, 100 } },
        { "only invalid layers", { Invalid(), Invalid() }, 301, { 151, 151 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = LayoutLayers(c.layers, { 50, 50 + c.width });
        ASSERT_EQ(out.size(), c.widths.size());
        int x = 50;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].width, c.widths[i]) << "layer " << i;
            EXPECT_EQ(out[i].left, x);
            EXPECT_EQ(out[i].right, x + out[i].width);
            x = out[i].right;
        }
    }
    // A thin layer never gets more than 6 px. The thicker layers share the rest in proportion to the
    // whole valid thickness (the thin ones included), so the row never runs past R and falls short of it
    // by at most the thin layers' share.
    const auto many = LayoutLayers({ Valid(0.5), Valid(0.002), Valid(0.003), Valid(0.4) }, { 0, 517 });
    EXPECT_EQ(many[1].width, 6);
    EXPECT_EQ(many[2].width, 6);
    EXPECT_LE(TotalWidth(many), 517);
    EXPECT_GE(TotalWidth(many), 517 - 12);
    EXPECT_TRUE(LayoutLayers({}, { 0, 100 }).empty());
}

TEST(AssemblyLayout, ElementEdgesOfFirstLayerStartHalfAnElementOut)
{
    // Layer 0: 0.1 m over 100 px with elements 0.02, 0.04, 0.04 (the first element is a surface element
    // centred on the surface, so the running depth starts at -0.01).
    const auto out
        = LayoutLayers({ Valid(0.1, { 0.02, 0.04, 0.04 }), Valid(0.1, { 0.05, 0.05 }) }, { 10, 210 });
    ASSERT_EQ(out[0].elements.size(), 3U);
    const ElementExtent& first = out[0].elements[0];
    EXPECT_EQ(first.left, 10 - 10);
    EXPECT_EQ(first.right, 10 + 10);
    EXPECT_EQ(first.fullLeft, 10 - 20);
    EXPECT_EQ(first.fullRight, 10 + 20);
    EXPECT_EQ(first.centre, 10);
    EXPECT_DOUBLE_EQ(first.depthCentre, 0);
    EXPECT_EQ(out[0].elements[1].left, 20);
    EXPECT_EQ(out[0].elements[1].right, 60);
    EXPECT_NEAR(out[0].elements[1].depthCentre, 0.03, 1e-12);
    // Later layers start at their own left edge.
    EXPECT_EQ(out[1].elements[0].left, out[1].left);
    EXPECT_EQ(out[1].elements[0].fullLeft, 10);
    EXPECT_EQ(out[1].elements[1].fullRight, 210);
    EXPECT_EQ(out[1].elements[1].fullCentre, 160);
    // An invalid layer has no elements.
    EXPECT_TRUE(LayoutLayers({ Invalid() }, { 0, 100 })[0].elements.empty());
}

TEST(AssemblyLayout, HitTests)
{
    const Horizontal h { 10, 210 };
    const Bands b = ComputeBands(400, 13, false); // row 33..220, detail 316..396, third 26
    const auto out = LayoutLayers({ Valid(0.1, { 0.02, 0.04, 0.04 }), Valid(0.1, { 0.05, 0.05 }) }, h);

    EXPECT_EQ(LayerAt(out, b, h, 50, 100), 0);
    EXPECT_EQ(LayerAt(out, b, h, 110, 100), 1); // a shared edge belongs to the right layer
    EXPECT_EQ(LayerAt(out, b, h, 10, 100), -1); // strictly inside L..R
    EXPECT_EQ(LayerAt(out, b, h, 50, 33), -1); // strictly inside the row
    EXPECT_EQ(LayerAt(out, b, h, 50, 250), -1);

    struct Band {
        int x, y, elements;
        SourceBand expected;
    };
    for (const Band& c :
        std::vector<Band> { { 50, 350, 5, SourceBand::Heat }, { 50, 380, 5, SourceBand::Moisture },
            { 50, 330, 5, SourceBand::None }, { 8, 350, 5, SourceBand::Heat },
            { 6, 350, 5, SourceBand::None }, { 50, 350, 0, SourceBand::None } })
        EXPECT_EQ(SourceBandAt(b, h, c.elements, c.x, c.y), c.expected) << c.x << "," << c.y;

    // Detail band: the current layer across L..R. Layer 0 elements: -10..30, 30..110, 110..190.
    struct Element {
        int layer, x, y, expected;
    };
    for (const Element& c : std::vector<Element> {
             { 0, 20, 320, -1 }, // first element of the component
             { 0, 30, 320, 1 }, // its shared edge finds the inner neighbour
             { 0, 60, 320, 1 }, { 0, 150, 320, 2 }, { 0, 150, 350, -1 }, // below the top third
             { 1, 60, 320, 0 }, { 1, 180, 320, -1 }, // last element of the component
         })
        EXPECT_EQ(ElementAt(out, c.layer, b, h, 5, c.x, c.y), c.expected)
            << c.layer << " @" << c.x << "," << c.y;
    EXPECT_EQ(ElementAt(out, 0, b, h, 0, 60, 320), -1);
    EXPECT_EQ(ElementAt(out, 7, b, h, 5, 60, 320), -1);
}
