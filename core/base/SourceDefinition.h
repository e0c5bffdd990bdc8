// SPDX-License-Identifier: MIT
// The flattened definition of one layer source, as the project hands it to the run-time sources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sources {
class TSource;
}

// One flattened source definition of the component (values SI). Element numbers are component-wide
// node indices of the solver (the first grid element is node 2).
struct TSourceDate {
    std::string name;
    std::string fileName; // course file or user source library
    bool IP = false; // the course file holds IP values
    sources::TSource* runTimeSource = nullptr; // set by the run-time source built from this record; not owned
    // The layer source of the project this definition came from, as the calculation set-up numbers them;
    // the set-up resolves it, the solver only passes it on. -1: none.
    int32_t layerSourceId = -1;
    int32_t kind = 0; // 0 heat, 1 moisture, 2 air change
    int32_t type
        = 0; // heat: 0 course, other fraction; moisture: 0 course, 1 fraction, 2 infiltration, 3 load
    int32_t airChangeOrigin = 0; // 0 exterior air, other interior air
    int32_t transient = 0; // 1: air change rate from the course file, other: constant
    int32_t spread = 0; // kept for the project side
    int32_t firstElement = 0;
    int32_t lastElement = 0;
    double fraction = 0.0; // [-]
    double airChangeRate = 0.0; // [1/h]
    double limit = 0.0; // limit water content [kg/m³]; <= 0: no limit
    double q50 = 0.0; // envelope air tightness [m³/(m²h)]
    double stackHeight = 0.0; // [m]
    double overpressure = 0.0; // [Pa]
    double moistureLoad = 0.0; // yearly moisture amount [g/m²] (times 0.001 gives kg/m²)
    std::string monthMask; // 12 characters, "T" marks an active month
};
using TSourceData = std::vector<TSourceDate>;
