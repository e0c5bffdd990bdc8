// SPDX-License-Identifier: MIT
// Grid places of a run taken from the component's element lists.
#pragma once

#include <vector>

class TBauteil_LS;

// The element numbers (1-based; the first element of the component is number 2, number 1 being the
// exterior boundary node) of the elements that carry a monitor position or lie at a surface, walked layer
// by layer and element by element, at most `capacity` of them.
std::vector<int> MonitorElementIndices(const TBauteil_LS& component, int capacity);
