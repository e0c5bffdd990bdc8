// SPDX-License-Identifier: MIT
// Initial profile values at the grid's element midpoints, never interpolated across a layer boundary.
#pragma once

#include <vector>

class TkolekcjaIter;

// The grid an initial profile is laid on, in SI.
struct InitialStateGrid {
    std::vector<double> nodePositions; // [m] element faces, element count + 1 entries
    std::vector<double> boundaries; // [m] entry 0 is 0, entry k the sum of the first k layer thicknesses
};

// The profile's value for each node first..last (node i is element i - 1, its depth the element's
// midpoint), linear between the profile's points. Where an interval between two points spans a layer
// boundary, the value is not interpolated across it: an element before the (first) boundary in the
// interval takes the interval's left value, one behind it the right value. Depths and values in SI.
std::vector<double> ProfileValuesAtNodes(
    const TkolekcjaIter& points, const InitialStateGrid& grid, int first, int last);
