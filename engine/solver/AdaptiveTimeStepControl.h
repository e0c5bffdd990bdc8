// SPDX-License-Identifier: MIT
// Sub-step counter that splits a failed time step into equal sub-steps, level by level.
#pragma once

#include <stdexcept>
#include <vector>

// Counts the sub-steps begun on each refinement level; a sub-step at level L lasts dt / steps^L.
class TATSC {
public:
    TATSC(int steps, int stages);

    // Begins sub-stepping at level 1; throws std::runtime_error("ATSC not Active") when it cannot split.
    bool Start();
    void Reset() { level = 0; }
    // After a failed sub-step: one level deeper, or false (and reset) when the deepest level failed.
    bool Refine();
    // Advances the counters and returns the length factor of the next sub-step; 1.0 ends the sub-stepping.
    double NextFactor();

    int steps = 0; // sub-steps per level
    int stages = 0; // deepest level
    std::vector<int> counters; // per level 0..stages: sub-steps begun
    int level = 0; // 0 = inactive
};
