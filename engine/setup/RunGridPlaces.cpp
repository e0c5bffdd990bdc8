// SPDX-License-Identifier: MIT
// Grid places of a run taken from the component's element lists.
#include "RunGridPlaces.h"

#include "TBauteil_LS.h"
#include "TSchicht.h"

#include <cmath>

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

std::vector<double> NodePositions(const std::vector<GridRun>& runs, double lengthToSI)
{
    std::vector<double> positions;
    for (const GridRun& run : runs) {
        if (run.count <= 0)
            continue;
        const double w = run.firstWidth * lengthToSI;
        if (positions.empty()) {
            positions.push_back(-w / 2);
            positions.push_back(w / 2);
        } else {
            positions.push_back(positions.back() + w);
        }
        // The growth factor is positive for any valid grid; its powers are taken as such.
        for (int j = 1; j < run.count; ++j)
            positions.push_back(positions.back() + w * std::pow(run.growth, j));
    }
    return positions;
}

std::vector<float> FilmElementPositions(const std::vector<double>& nodePositions)
{
    std::vector<float> film;
    for (std::size_t j = 0; j + 1 < nodePositions.size(); ++j)
        film.push_back(float((nodePositions[j] + nodePositions[j + 1]) * 50)); // [m] midpoint → [cm]
    return film;
}
