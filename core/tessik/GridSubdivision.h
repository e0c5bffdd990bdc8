// SPDX-License-Identifier: MIT
// The arithmetic of the component grid: element counts of the grid classes, the subdivisions of the
// layers from the grid library or from the internal search, and the element sizes of a subdivision.
// Lengths in any one unit (the project's); standard library only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A run of elements growing by one factor from left to right.
struct SubdivisionRun {
    double thickness = 0; // [length]
    int count = 0;
    double factor = 1; // size of each element over the one before it
};
using LayerRuns = std::vector<SubdivisionRun>;

// The element count of a grid class: 0, 1, 2 give 40, 70, 100; any other class the given number.
int GridClassElementCount(int gridId, int numberOfGridElements);

// The nearest integer, a half going to the even neighbour.
double RoundHalfEven(double x);

// The grid library's answer, turned into runs per layer.
struct LibraryGrid {
    bool ok = false;
    std::vector<LayerRuns> layers;
    int elementCount = 0;
    std::string error; // the library's text on failure
};
// Widths of the layers (0 for an invalid one), the component's grid class and its element count n0.
// Layers thinner than 0.00101 get fixed equal elements when there are two or more layers.
LibraryGrid GenerateLibraryGrid(const std::vector<double>& widths, int gridId, int n0);

// The internal search for runs of growing elements that fit every layer within about n0 elements.
struct InternalGrid {
    std::vector<LayerRuns> layers;
    int elementCount = 0; // P; may still exceed n0 when the search ran out of room
};
// The thicknesses must all be valid (> 0) and at least one; otherwise the result has no layers.
InternalGrid GenerateInternalGrid(const std::vector<double>& thicknesses, int n0);

// The parameters of one half-layer fit of the internal search.
struct SideFit {
    int count = 0;
    double factor = 1;
};
// Fits n elements starting at the base size f into a half of width w: the growth factor q with
// q^n − d·q + d − 1 = 0, d = w/f (or (w + f/2)/f when the half touches a surface of the component,
// where half the first element lies outside), found in steps of 0.0001. When q·M exceeds qMax and the
// half has room, n grows by one and the search repeats.
SideFit FitSideInternal(double w, int n, double f, double m, double qMax, bool touchesSurface);

// Where a run lies in the component, which decides how its first element is sized.
enum class RunPlace {
    Inner, // no surface
    FirstOfComponent, // half its first element lies beyond the left surface
    LastOfComponent, // half its last element lies beyond the right surface
    Both, // a single run carrying both surfaces
};
// The size of the first element of a run; false when the run cannot place its surface elements (a
// single run of one element carrying both surfaces, where the sizes would divide by zero).
bool FirstElementSize(const SubdivisionRun& run, RunPlace place, double& first);
