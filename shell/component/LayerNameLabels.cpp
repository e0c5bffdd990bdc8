// SPDX-License-Identifier: MIT
// Layer names fitted into their layers' widths.
#include "LayerNameLabels.h"

namespace assembly {

std::vector<LayerNameLabel> PlaceLayerNames(
    const std::vector<LayerExtent>& layers, const QStringList& names, const QFontMetrics& metrics)
{
    std::vector<LayerNameLabel> labels(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const LayerExtent& layer = layers[i];
        const QString name = qsizetype(i) < names.size() ? names[qsizetype(i)] : QString();
        const int room = layer.right - layer.left - 2 * kNameMargin;
        if (name.isEmpty() || room <= 0)
            continue;
        QString text
            = metrics.horizontalAdvance(name) <= room ? name : metrics.elidedText(name, Qt::ElideRight, room);
        // elidedText may still give the bare ellipsis when not even that fits.
        int width = metrics.horizontalAdvance(text);
        if (width > room) {
            text.clear();
            width = 0;
        }
        labels[i].text = text;
        labels[i].left = (layer.left + layer.right - width) / 2;
    }
    return labels;
}

} // namespace assembly
