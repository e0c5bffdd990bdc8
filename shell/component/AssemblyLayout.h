// SPDX-License-Identifier: MIT
// Geometry of the assembly picture of the component editor: the horizontal bands, the pixel extents of
// layers and grid elements, and the hit tests of the mouse. Pure functions on plain values, so that the
// layout can be checked without a display.
#pragma once

#include <vector>

namespace assembly {

// Vertical extents of the picture (pixels from the top of the paint box).
struct Bands {
    int rowTop = 0; // layer row
    int rowBottom = 0;
    int stripTop = 0; // element strip
    int stripBottom = 0;
    int detailTop = 0; // detail band of the current layer
    int detailBottom = 0;
    int nameBaseline = 0; // baseline of the layer names
    int tickY = 0; // centre of the boundary ticks (drawn 4 pixels up and down)

    // A third of the strip height: inset of the inner frame and height unit of the source bars.
    int StripThird() const { return (stripBottom - stripTop) / 3; }
    int DetailThird() const { return (detailBottom - detailTop) / 3; }
};

// `height` is the paint box height, `fontHeight` the absolute font height of the form.
Bands ComputeBands(int height, int fontHeight, bool tableMode);

// What the layout needs of a layer: whether its thickness is valid, the thickness and the sizes of its
// grid elements from left to right (same length unit as the thickness).
struct LayerInput {
    bool valid = false;
    double thickness = 0;
    std::vector<double> elementSizes;
};

struct ElementExtent {
    int left = 0; // in the layer row
    int right = 0;
    int centre = 0;
    int fullLeft = 0; // across the whole width of the detail band
    int fullRight = 0;
    int fullCentre = 0;
    double depthCentre = 0; // depth of the element centre in the layer [length]
};

struct LayerExtent {
    int left = 0;
    int right = 0;
    int width = 0;
    std::vector<ElementExtent> elements; // empty for a layer without a valid thickness
};

// The horizontal extents of the picture: L is the left edge of the layer-name edit, R the right edge of
// the thickness edit.
struct Horizontal {
    int left = 0; // L
    int right = 0; // R
    int Width() const { return right - left; }
};

// Layers from the exterior (left) to the interior (right). Layers without a valid thickness get an equal
// share of the width; valid layers thinner than 2 % of the valid total get a minimum width of 6 pixels
// (less when even that does not fit); the others share the rest in proportion to their thickness.
std::vector<LayerExtent> LayoutLayers(const std::vector<LayerInput>& layers, Horizontal h);

// The layer under (x, y) in the layer row; -1 when none.
int LayerAt(const std::vector<LayerExtent>& layers, const Bands& bands, Horizontal h, int x, int y);

enum class SourceBand { None, Heat, Moisture };
// The source band of the detail band under (x, y): heat in its middle third, moisture in its lowest.
SourceBand SourceBandAt(const Bands& bands, Horizontal h, int componentElementCount, int x, int y);

// The element of the current layer under (x, y) in the top third of the detail band; -1 when none. The
// first element of the component (in the first layer) and its last element (in the last layer) are
// surface elements and never answered.
int ElementAt(const std::vector<LayerExtent>& layers, int currentLayer, const Bands& bands, Horizontal h,
    int componentElementCount, int x, int y);

} // namespace assembly
