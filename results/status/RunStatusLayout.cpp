// SPDX-License-Identifier: MIT
// Report height estimate and paint box size of the calculation status window.
#include "RunStatusLayout.h"

#include "TBauteil_LSR.h"
#include "TErgRechnung_LSR.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TVariante_LSR.h"

#include <algorithm>
#include <cmath>

// Turns a calculated case into the sizes of a scrollable report view. Counted source lines and
// layer results give an estimated height in centimetres, which the paint box functions convert to
// pixels using the page width and the box width. The functions keep no state, so the caller passes
// the box width on to the height and page width calculations.
int StatusSourceLines(const TVariante_LSR& variant)
{
    int lines = 0;
    const Tlista_TBauteilR& components = variant.Components();
    for (int c = 0; c < components.Count(); ++c) {
        const TBauteil_LSR* component = components.At(c);
        if (!component)
            continue;
        for (int l = 0; l < component->Layers.Count(); ++l) {
            const TSchicht* layer = component->Layer(l);
            if (!layer)
                continue;
            for (int s = 0; s < layer->Sources.Count(); ++s) {
                const TSource* source = layer->Sources.At(s);
                if (!source)
                    continue;
                switch (source->Kind()) {
                case TSource::kHeat:
                case TSource::kMoisture:
                    lines += 1;
                    break;
                case TSource::kAirChange:
                    lines += 2;
                    break;
                default:
                    break;
                }
            }
        }
    }
    return lines;
}

double EstimatedStatusReportHeight(int layerResults, int sourceLines)
{
    // Five layer results and three source lines give 18.3 + 3.0 + 1.8 + 1.1 = 24.2. Without
    // sources the table heading's 1.1 is left out too.
    return 18.3 + 0.6 * layerResults + 0.6 * sourceLines + (sourceLines > 0 ? 1.1 : 0.0);
}

double EstimatedStatusReportHeight(const TVariante_LSR& variant)
{
    return EstimatedStatusReportHeight(
        variant.Statistics().LayerResults().Count(), StatusSourceLines(variant));
}

int StatusPaintBoxWidth(int scrollBoxClientWidth, int scrollBarExtent)
{
    // A client width of 400 with a 17 px scroll bar gives 400 - 34 + 2 = 368. A 10 px bar is
    // counted as 16 and gives 370.
    return scrollBoxClientWidth - 2 * std::max(16, scrollBarExtent) + 2;
}

int StatusPaintBoxHeight(double reportHeightCm, double pageWidthCm, int paintBoxWidth)
{
    // Without a page width the scale is unknown; the margin alone keeps the box valid.
    if (!(pageWidthCm > 0))
        return kStatusPaintBoxMargin;
    // A 24.2 cm report on a 21 cm page in a 368 px box gives about 487.7 + 50, rounded to 538.
    return int(std::lround(reportHeightCm / pageWidthCm * 1.15 * paintBoxWidth + kStatusPaintBoxMargin));
}

double StatusPagePixelWidth(int paintBoxWidth)
{
    return 1.13 * paintBoxWidth;
}

double StatusPageScrollLeft(double pageWidthCm)
{
    if (!(pageWidthCm > 0))
        return 0;
    // For a 21 cm page the hidden part is 21 - 18.58 = 2.42, so the shift is about 1.92. Pages
    // narrower than about 4.35 cm would come out negative and are held at 0.
    return std::max(0.0, pageWidthCm - pageWidthCm / 1.13 - 0.5);
}
