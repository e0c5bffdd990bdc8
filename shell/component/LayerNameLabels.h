// SPDX-License-Identifier: MIT
// Placement of the layer names and the side texts over the assembly picture of the component editor.
#pragma once

#include "AssemblyLayout.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <vector>

namespace assembly {

// A layer name as drawn: the text (empty: nothing is drawn) and the x of its start.
struct LayerNameLabel {
    QString text;
    int left = 0;
};

// One label per layer (names[i] belongs to layers[i]), centred between the layer's edges. A name wider
// than its layer less a margin of kNameMargin pixels on either side is cut at the right with an ellipsis,
// and a layer too narrow for the ellipsis shows no name, so that no name runs into its neighbour's.
inline constexpr int kNameMargin = 2; // [pixels]
std::vector<LayerNameLabel> PlaceLayerNames(
    const std::vector<LayerExtent>& layers, const QStringList& names, const QFontMetrics& metrics);

// The side texts over the picture's first line: the exterior's from the left edge L, the interior's ending
// at the right edge R. When both do not fit side by side with kSideGap pixels between them, the shorter
// keeps its whole text where it fits in half the width and the other is cut with an ellipsis into the rest
// (both into halves when neither fits one); a side too narrow for the ellipsis shows nothing.
inline constexpr int kSideGap = 8; // [pixels]
struct SideLabels {
    LayerNameLabel exterior;
    LayerNameLabel interior;
};
SideLabels PlaceSideTexts(
    const QString& exterior, const QString& interior, Horizontal h, const QFontMetrics& metrics);

// In table mode the names stand under the element strip at the picture's bottom: their baseline is raised
// so that their descent stays inside the picture (`pictureHeight` pixels high), the boundary ticks follow
// it, and the strip ends kNameGap pixels above the names' ascent (but keeps at least kMinStripHeight
// pixels below its top). Graph mode, whose names stand at the top, keeps its bands.
inline constexpr int kNameGap = 2; // [pixels]
inline constexpr int kMinStripHeight = 6; // [pixels]
void FitNamesUnderStrip(Bands& bands, int pictureHeight, const QFontMetrics& metrics, bool tableMode);

} // namespace assembly
