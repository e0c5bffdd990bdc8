// SPDX-License-Identifier: MIT
// Layer names fitted into their layers' widths; the side texts fitted side by side.
#include "LayerNameLabels.h"

#include <algorithm>

namespace assembly {

namespace {

    // The text whole when it fits `room`, else cut with an ellipsis; empty when not even that fits.
    QString Fitted(const QString& text, int room, const QFontMetrics& metrics)
    {
        if (text.isEmpty() || room <= 0)
            return {};
        if (metrics.horizontalAdvance(text) <= room)
            return text;
        const QString cut = metrics.elidedText(text, Qt::ElideRight, room);
        return metrics.horizontalAdvance(cut) <= room ? cut : QString();
    }

} // namespace

// Returns one label per layer, matched by index. A layer that is skipped keeps its default label,
// so the result can be walked in step with `layers`.
std::vector<LayerNameLabel> PlaceLayerNames(
    const std::vector<LayerExtent>& layers, const QStringList& names, const QFontMetrics& metrics)
{
    std::vector<LayerNameLabel> labels(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const LayerExtent& layer = layers[i];
        // Names may run short: layers past the end of the list get no text, and surplus names are
        // ignored.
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
        // Centres the text: a layer from 10 to 50 with text 20 wide gives (60 - 20) / 2 = 20,
        // leaving 10 on both sides.
        labels[i].left = (layer.left + layer.right - width) / 2;
    }
    return labels;
}

SideLabels PlaceSideTexts(
    const QString& exterior, const QString& interior, Horizontal h, const QFontMetrics& metrics)
{
    const int width = h.Width();
    const int ext = metrics.horizontalAdvance(exterior);
    const int in = metrics.horizontalAdvance(interior);
    int extRoom = ext;
    int inRoom = in;
    // Both texts stay whole unless they and the gap overrun the width. Otherwise a text within
    // half the shared room stays whole and the other takes the rest: with 100 shared, widths 30
    // and 90 get 30 and 70.
    if (ext + kSideGap + in > width) {
        const int shared = std::max(0, width - kSideGap);
        const int half = shared / 2;
        if (ext <= half) {
            inRoom = shared - ext;
        } else if (in <= half) {
            extRoom = shared - in;
        } else {
            extRoom = half;
            // The odd pixel goes to the interior: 101 splits into 50 and 51.
            inRoom = shared - half;
        }
    }
    SideLabels out;
    out.exterior.text = Fitted(exterior, extRoom, metrics);
    out.exterior.left = h.left;
    out.interior.text = Fitted(interior, inRoom, metrics);
    // Measured after fitting, so a shortened text still ends at the right edge.
    out.interior.left = h.right - metrics.horizontalAdvance(out.interior.text);
    return out;
}

void FitNamesUnderStrip(Bands& bands, int pictureHeight, const QFontMetrics& metrics, bool tableMode)
{
    if (!tableMode)
        return;
    // Only ever moves the baseline up, keeping descenders inside the picture. This comes first
    // because the tick and strip limits below derive from it.
    bands.nameBaseline = std::min(bands.nameBaseline, pictureHeight - 1 - metrics.descent());
    bands.tickY = bands.nameBaseline - 4;
    const int namesTop = bands.nameBaseline - metrics.ascent();
    // The outer max lets the minimum strip height win over the gap above the names.
    bands.stripBottom
        = std::max(std::min(bands.stripBottom, namesTop - kNameGap), bands.stripTop + kMinStripHeight);
}

} // namespace assembly
