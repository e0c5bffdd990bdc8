// SPDX-License-Identifier: MIT
// Placement of the layer names over the assembly picture of the component editor.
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

} // namespace assembly
