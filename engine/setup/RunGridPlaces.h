// SPDX-License-Identifier: MIT
// Grid places of a run taken from the component's element lists.
#pragma once

#include <vector>

// One grid subdivision of a layer: first element width w, element count n, growth factor e (the later
// elements are w·e, w·e², …).
struct GridRun {
    double firstWidth = 0; // in the component's length unit
    int count = 0;
    double growth = 1;
};

class TBauteil_LS;

// The element numbers (1-based; the first element of the component is number 2, number 1 being the
// exterior boundary node) of the elements that carry a monitor position or lie at a surface, walked layer
// by layer and element by element, at most `capacity` of them.
std::vector<int> MonitorElementIndices(const TBauteil_LS& component, int capacity);

// Node positions [m] of the subdivisions in order: element count + 1 entries, the first at minus half the
// first element's width so that the first element's midpoint lies at 0; widths are multiplied by
// lengthToSI (1 in SI).
std::vector<double> NodePositions(const std::vector<GridRun>& runs, double lengthToSI);
// The film's element positions [cm]: the midpoint of each element.
std::vector<float> FilmElementPositions(const std::vector<double>& nodePositions);
