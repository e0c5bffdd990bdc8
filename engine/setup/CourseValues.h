// SPDX-License-Identifier: MIT
// The values of one course record, in the column order of CourseRecord, from the step's climate, the
// grid places the set-up chose and the solver's step output.
#pragma once

#include "ResultCurves.h"
#include "TVELMCalc1D.h"

#include <vector>

// The step's climate as the set-up read it from the climate objects (SI).
struct CourseClimate {
    double rain = 0; // [kg/(m²h)] driving rain on the component
    double shortWave = 0; // [W/m²] sum of the three parts below
    double direct = 0, diffuse = 0, reflected = 0; // [W/m²]
    // Explicit radiation balance only [W/m²]: long-wave sum and its three parts.
    double longWave = 0, atmospheric = 0, ground = 0, reflectedAtmospheric = 0;
    double exteriorTemperature = 0; // [°C]
    double exteriorHumidity = 0; // [-]
    double interiorTemperature = 0; // [°C]
    double interiorHumidity = 0; // [-]
};

// Where the record's grid values are read in the solver's arrays.
struct CourseGridPlaces {
    // Faces of the interfaces, exterior surface first and interior surface last (the solver's face
    // numbers: 1 the exterior surface, N the interior one).
    std::vector<int> interfaceFaces;
    std::vector<int> monitorNodes; // node per monitor position
    int firstElementNode = 1; // node of the component's first element
    double exteriorEmissivity = 0; // [-] long-wave emissivity of the exterior surface
};

// The values after the time, in column order. A place outside the solver's arrays reads 0.
std::vector<double> CourseValues(const CourseRecordPlan& plan, const CourseClimate& climate,
    const CourseGridPlaces& places, const StepOutput& out);
