// SPDX-License-Identifier: MIT
// Sub-step counter of the adaptive time-step control.
#include "AdaptiveTimeStepControl.h"

// Slot 0 exists because NextFactor climbs into it before the reset.
TATSC::TATSC(int steps_, int stages_)
    : steps(steps_)
    , stages(stages_)
    , counters(std::size_t(stages_ > 0 ? stages_ + 1 : 1), 0)
{
}

bool TATSC::Start()
{
    if (stages > 0 && steps > 1) {
        level = 1;
        counters[1] = 0;
        return true;
    }
    throw std::runtime_error("ATSC not Active");
}

bool TATSC::Refine()
{
    if (level > 0 && level < stages) {
        // The failed sub-step is taken back here, since NextFactor counts it again once the finer
        // level has covered it.
        counters[std::size_t(level)] -= 1;
        level += 1;
        counters[std::size_t(level)] = 0;
        return true;
    }
    Reset();
    return false;
}

double TATSC::NextFactor()
{
    if (level <= 0)
        return 1.0;
    if (counters[std::size_t(level)] == steps) {
        // This level is complete: climb until a level has sub-steps left.
        do {
            // With steps = 2, two finished quarters raise level 1 from 0 to 1, and the increment
            // after the loop begins the second half, factor 0.5.
            level -= 1;
            counters[std::size_t(level)] += 1;
        } while (!(counters[std::size_t(level)] < steps || level == 0));
        if (level > 0)
            counters[std::size_t(level)] += 1;
        else
            Reset();
    } else {
        counters[std::size_t(level)] += 1;
    }
    double factor = 1.0;
    for (int k = 0; k < level; ++k)
        factor /= steps;
    return factor;
}
