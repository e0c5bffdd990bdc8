// SPDX-License-Identifier: MIT
// Grid places of a run taken from the component's element lists.
#include "RunGridPlaces.h"

#include "TBauteil_LS.h"
#include "TSchicht.h"

std::vector<int> MonitorElementIndices(const TBauteil_LS& component, int capacity)
{
    std::vector<int> indices;
    if (capacity <= 0)
        return indices;
    int element = 1;
    for (int k = 0; k < component.Layers.Count(); ++k) {
        const TSchicht* layer = component.Layer(k);
        if (!layer)
            continue;
        for (int e = 0; e < layer->Elements.Count(); ++e) {
            ++element;
            const TunterteilungEl* flags = layer->Elements.At(e);
            if (!flags || int(indices.size()) >= capacity)
                continue;
            if (flags->GetBoolean(TunterteilungEl::fHasMonitorPosition)
                || flags->GetBoolean(TunterteilungEl::fIsFirstLastElement))
                indices.push_back(element);
        }
    }
    return indices;
}
