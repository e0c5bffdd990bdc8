// SPDX-License-Identifier: MIT
// Layer names over the assembly picture: centred in their layers, shortened or left out where the layer
// is too narrow, never running into a neighbour's name; the side texts sharing the first line.
#include "LayerNameLabels.h"

#include <QApplication>
#include <gtest/gtest.h>

using assembly::Bands;
using assembly::ComputeBands;
using assembly::FitNamesUnderStrip;
using assembly::kMinStripHeight;
using assembly::LayerExtent;

namespace {

LayerExtent Layer(int left, int right)
{
    LayerExtent e;
    e.left = left;
    e.right = right;
    e.width = right - left;
    return e;
}

} // namespace

TEST(LayerNameLabelsTest, NamesStayInsideTheirLayers)
{
    const QFontMetrics metrics(QApplication::font());
    const QString longName = QStringLiteral("HAMSTAD BM4 finishing material (inside plaster)");
    const QString shortName = QStringLiteral("EPS");
    const int longWidth = metrics.horizontalAdvance(longName);
    const int shortWidth = metrics.horizontalAdvance(shortName);
    ASSERT_GT(longWidth, 3 * shortWidth);

    // A wall as the editor lays it out: a thin render, a wide core, a layer just wide enough for the short
    // name, one too narrow for any text.
    const int wide = longWidth + 40;
    std::vector<LayerExtent> layers;
    int x = 10;
    for (const int width : { 3 * shortWidth, wide, shortWidth + 2 * assembly::kNameMargin, 3 }) {
        layers.push_back(Layer(x, x + width));
        x += width;
    }
    const QStringList names { longName, longName, shortName, longName };
    const std::vector<assembly::LayerNameLabel> labels = assembly::PlaceLayerNames(layers, names, metrics);
    ASSERT_EQ(labels.size(), layers.size());

    // The wide layer and the fitting one show the whole name, centred.
    EXPECT_EQ(labels[1].text, longName);
    EXPECT_EQ(labels[1].left, (layers[1].left + layers[1].right - longWidth) / 2);
    EXPECT_EQ(labels[2].text, shortName);
    // The thin render's name is cut with an ellipsis; the narrowest layer shows none.
    EXPECT_TRUE(labels[0].text.endsWith(QChar(0x2026))) << labels[0].text.toStdString();
    EXPECT_LT(labels[0].text.size(), longName.size());
    EXPECT_TRUE(labels[3].text.isEmpty());

    int previousRight = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].text.isEmpty())
            continue;
        const int right = labels[i].left + metrics.horizontalAdvance(labels[i].text);
        EXPECT_GE(labels[i].left, layers[i].left + assembly::kNameMargin - 1) << i;
        EXPECT_LE(right, layers[i].right - assembly::kNameMargin + 1) << i;
        EXPECT_LE(previousRight, labels[i].left) << i << ": runs into the name before";
        previousRight = right;
    }
}

TEST(LayerNameLabelsTest, MissingAndEmptyNamesDrawNothing)
{
    const QFontMetrics metrics(QApplication::font());
    const std::vector<LayerExtent> layers { Layer(0, 200), Layer(200, 400) };
    const std::vector<assembly::LayerNameLabel> labels
        = assembly::PlaceLayerNames(layers, QStringList { QString() }, metrics);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_TRUE(labels[0].text.isEmpty());
    EXPECT_TRUE(labels[1].text.isEmpty());
}

// The two side texts share the picture's first line: whole where they fit, the longer one shortened where
// they do not, never reaching into each other or out of the picture's edges L and R.
TEST(LayerNameLabelsTest, SideTextsShareTheFirstLine)
{
    const QFontMetrics metrics(QApplication::font());
    const QString exterior = QStringLiteral("Exterior (Left Side)");
    const QString interior = QStringLiteral("Interior (Right Side)");
    const QString shortInterior = QStringLiteral("In");
    const int ext = metrics.horizontalAdvance(exterior);
    const int in = metrics.horizontalAdvance(interior);
    const int shortIn = metrics.horizontalAdvance(shortInterior);
    const struct {
        const char* name;
        QString interior;
        int width; // R - L [px]
        bool exteriorWhole;
        bool interiorWhole;
        bool exteriorShown;
        bool interiorShown;
    } cases[] = {
        { "wide picture", interior, ext + in + 200, true, true, true, true },
        { "just wide enough", interior, ext + assembly::kSideGap + in, true, true, true, true },
        // The shorter of the two keeps its whole text; the longer one is shortened.
        { "one pixel short", interior, ext + assembly::kSideGap + in - 1, ext < in, in < ext, true, true },
        { "short interior keeps its text", shortInterior, shortIn + assembly::kSideGap + ext / 2, false, true,
            true, true },
        { "narrow picture", interior, 60, false, false, true, true },
        { "no room at all", interior, 6, false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const assembly::Horizontal h { 30, 30 + c.width };
        const assembly::SideLabels labels = assembly::PlaceSideTexts(exterior, c.interior, h, metrics);
        EXPECT_EQ(labels.exterior.text == exterior, c.exteriorWhole) << labels.exterior.text.toStdString();
        EXPECT_EQ(labels.interior.text == c.interior, c.interiorWhole) << labels.interior.text.toStdString();
        EXPECT_EQ(!labels.exterior.text.isEmpty(), c.exteriorShown);
        EXPECT_EQ(!labels.interior.text.isEmpty(), c.interiorShown);
        const int extRight = labels.exterior.left + metrics.horizontalAdvance(labels.exterior.text);
        const int inRight = labels.interior.left + metrics.horizontalAdvance(labels.interior.text);
        EXPECT_EQ(labels.exterior.left, h.left);
        EXPECT_EQ(inRight, h.right);
        if (!labels.exterior.text.isEmpty() && !labels.interior.text.isEmpty())
            EXPECT_LE(extRight + assembly::kSideGap, labels.interior.left);
        EXPECT_LE(extRight, h.right);
        EXPECT_GE(labels.interior.left, h.left);
    }
}

// Under the strip (table mode) a name's descent stays inside the picture and its ascent below the strip;
// the bands of graph mode stay as they are.
TEST(LayerNameLabelsTest, NamesUnderTheStripStandWhole)
{
    const QFontMetrics metrics(QApplication::font());
    for (const int height : { 150, 120, 300 }) {
        Bands table = ComputeBands(height, metrics.height(), true);
        FitNamesUnderStrip(table, height, metrics, true);
        EXPECT_LE(table.nameBaseline + metrics.descent(), height - 1) << height;
        EXPECT_LT(table.stripBottom, table.nameBaseline - metrics.ascent()) << height;
        EXPECT_GE(table.stripBottom - table.stripTop, kMinStripHeight) << height;
        EXPECT_EQ(table.tickY, table.nameBaseline - 4);
        Bands graph = ComputeBands(height, metrics.height(), false);
        const Bands before = graph;
        FitNamesUnderStrip(graph, height, metrics, false);
        EXPECT_EQ(graph.nameBaseline, before.nameBaseline);
        EXPECT_EQ(graph.stripBottom, before.stripBottom);
    }
}
