// SPDX-License-Identifier: MIT
// Layer names over the assembly picture: centred in their layers, shortened or left out where the layer
// is too narrow, never running into a neighbour's name.
#include "LayerNameLabels.h"

#include <QApplication>
#include <gtest/gtest.h>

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
