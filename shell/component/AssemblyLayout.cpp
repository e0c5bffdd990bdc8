// SPDX-License-Identifier: MIT
#include "AssemblyLayout.h"

#include <algorithm>
#include <cmath>

namespace assembly {

namespace {

    int RoundPx(double value)
    {
        // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
        return static_cast<int>(std::lround(value));
    }

} // namespace

Bands ComputeBands(int height, int fontHeight, bool tableMode)
{
    Bands b;
    const int top = 2 * fontHeight + 7;
    const int h99 = RoundPx(0.99 * height);
    b.rowTop = top;
    if (!tableMode) {
        // For height 400 and font height 13 the row spans 33 to 220, the strip 225 to 305 and the
        // detail band 316 to 396.
        const int h55 = RoundPx(0.55 * height);
        b.rowBottom = h55;
        b.stripTop = h55 + 5;
        b.stripBottom = h55 + RoundPx(0.2 * height) + 5;
        b.detailTop = RoundPx(0.79 * height);
        b.detailBottom = h99;
        b.nameBaseline = 2 * fontHeight + 1;
        b.tickY = 2 * fontHeight + 1;
    } else {
        b.rowBottom = RoundPx(0.75 * height);
        b.stripTop = b.rowBottom + 5;
        b.detailTop = RoundPx(0.89 * height);
        b.detailBottom = h99;
        // This needs the detail limits set just above. At height 400 they are 356 and 396, so the
        // strip runs from 305 to 376 and reaches halfway into the detail band.
        b.stripBottom = (b.detailTop + b.detailBottom) / 2;
        b.nameBaseline = h99;
        b.tickY = h99 - 4;
    }
    return b;
}

std::vector<LayerExtent> LayoutLayers(const std::vector<LayerInput>& layers, Horizontal h)
{
    std::vector<LayerExtent> out(layers.size());
    const int n = static_cast<int>(layers.size());
    // An empty list must leave here, since the share below divides by the number of layers.
    if (n == 0)
        return out;
    const int w = h.Width();

    int nv = 0;
    int ni = 0;
    double total = 0;
    for (const LayerInput& layer : layers) {
        if (layer.valid) {
            ++nv;
            total += layer.thickness;
        } else {
            ++ni;
        }
    }
    // Layers without a valid thickness are served first: with 600 pixels and one such layer among
    // three, it takes 200 and leaves 400 for the valid ones.
    const int share = RoundPx(static_cast<double>(w) / n);
    int rest = w - ni * share;

    // The limit refers to the valid layers' total alone. A layer at exactly 2 % is not thin, and
    // the same comparison must be used for counting and for the widths.
    const double threshold = 0.02 * total;
    int minWidth = 6;
    int thin = 0;
    for (const LayerInput& layer : layers)
        if (layer.valid && layer.thickness < threshold)
            ++thin;
    if (nv > 0 && thin > 0) {
        // Thin layers are paid before the proportional split. With 600 pixels and layers of 0.001
        // and 0.2, the limit is 0.00402, so the first takes 6 pixels and 594 remain.
        minWidth = std::min(6, RoundPx(static_cast<double>(rest) / nv));
        rest -= thin * minWidth;
    }

    int x = h.left;
    for (int i = 0; i < n; ++i) {
        const LayerInput& layer = layers[static_cast<size_t>(i)];
        LayerExtent& e = out[static_cast<size_t>(i)];
        int width = share;
        // A valid total of zero cannot share anything by proportion; such layers take the minimum.
        if (layer.valid)
            width = (layer.thickness < threshold || total <= 0) ? minWidth
                                                                : RoundPx(layer.thickness * rest / total);
        // Each layer starts where the previous one ends, so there are no gaps between neighbours,
        // though rounding can move the last edge away from the right limit.
        e.left = x;
        e.right = x + width;
        e.width = width;
        x += width;

        // The element fractions divide by the thickness, so a zero one must not get past this
        // point.
        if (!layer.valid || layer.thickness <= 0)
            continue;
        double depth = 0;
        // The component's first element is centred on the surface: with a size of 0.002 it runs
        // from -0.001 to 0.001, its depthCentre is 0, and half of it lies left of the layer.
        if (i == 0 && !layer.elementSizes.empty())
            depth = -layer.elementSizes.front() / 2;
        e.elements.reserve(layer.elementSizes.size());
        for (double size : layer.elementSizes) {
            const double f1 = depth / layer.thickness;
            depth += size;
            // The end fraction of one element is the start fraction of the next, so neighbours
            // round to the same pixel. The fractions are applied twice, to the layer's own width
            // and to the full picture width.
            const double f2 = depth / layer.thickness;
            ElementExtent el;
            el.left = e.left + RoundPx(width * f1);
            el.right = e.left + RoundPx(width * f2);
            el.centre = (el.left + el.right) / 2;
            el.fullLeft = h.left + RoundPx(w * f1);
            el.fullRight = h.left + RoundPx(w * f2);
            el.fullCentre = (el.fullLeft + el.fullRight) / 2;
            el.depthCentre = depth - size / 2;
            e.elements.push_back(el);
        }
    }
    return out;
}

int LayerAt(const std::vector<LayerExtent>& layers, const Bands& bands, Horizontal h, int x, int y)
{
    if (!(h.left < x && x < h.right && bands.rowTop < y && y < bands.rowBottom))
        return -1;
    int found = -1;
    // The right edge is exclusive, so a point on a shared boundary belongs to the layer on its
    // right. A point inside the picture but beyond the last layer's edge gives -1.
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].left <= x && x < layers[i].right)
            found = static_cast<int>(i);
    return found;
}

SourceBand SourceBandAt(const Bands& bands, Horizontal h, int componentElementCount, int x, int y)
{
    // The test reaches almost 3 pixels past both sides; LayerAt has no such margin.
    if (componentElementCount <= 0 || !(h.left - 3 < x && x < h.right + 3))
        return SourceBand::None;
    const int third = bands.DetailThird();
    // With a detail band from 316 to 396 a third is 26 pixels: heat answers for 343 to 367 and
    // moisture for 369 to 395. The dividing rows 342 and 368 belong to no band.
    if (bands.detailTop + third < y && y < bands.detailTop + 2 * third)
        return SourceBand::Heat;
    if (bands.detailTop + 2 * third < y && y < bands.detailBottom)
        return SourceBand::Moisture;
    return SourceBand::None;
}

int ElementAt(const std::vector<LayerExtent>& layers, int currentLayer, const Bands& bands, Horizontal h,
    int componentElementCount, int x, int y)
{
    if (componentElementCount <= 0 || !(h.left - 3 < x && x < h.right + 3))
        return -1;
    if (!(bands.detailTop < y && y < bands.detailTop + bands.DetailThird()))
        return -1;
    // The current layer may be unset or outside the list, so it is checked before it is used as an
    // index.
    if (currentLayer < 0 || currentLayer >= static_cast<int>(layers.size()))
        return -1;
    const std::vector<ElementExtent>& elements = layers[static_cast<size_t>(currentLayer)].elements;
    const int last = static_cast<int>(elements.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        const ElementExtent& el = elements[static_cast<size_t>(k)];
        // The surface elements are skipped, so a press on their shared edge finds the inner neighbour.
        if (k == 0 && currentLayer == 0)
            continue;
        if (k == last && currentLayer == static_cast<int>(layers.size()) - 1)
            continue;
        // Both edges count as inside, so between two selectable elements the left one wins, being
        // tested first.
        if (el.fullLeft <= x && x <= el.fullRight)
            return k;
    }
    return -1;
}

} // namespace assembly
