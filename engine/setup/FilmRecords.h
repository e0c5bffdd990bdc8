// SPDX-License-Identifier: MIT
// The film parameters and layer results a run prepares before its first step and completes at its end.
#pragma once

#include <QString>

class TBauteil_LSR;
class TErgRechnung_LSR;
class TFilmParameter_LSR;

// Step of the film's length axis: a fifth of the thickness, or 5 when that fifth lies in [3.5, 7.5];
// without decimals from 1 on, else with 2.
QString LengthAxisStepText(double thickness);

// Before a run: no film file and no export yet, the component's thickness [cm], the run stamp and the
// start date, and the length axis step for axisThickness (cm in SI, the project's length unit otherwise).
void PrepareFilmParameters(TFilmParameter_LSR& film, double totalThicknessCm, double axisThickness,
    double runStamp, double startDateTime);

// The component's layers into the film's layer list (material name, thickness [cm], elements) and into the
// result statistics' layer results (material name), the film's title and element count, then the film's
// layer index.
void PrepareLayerRecords(const TBauteil_LSR& component, TFilmParameter_LSR& film, TErgRechnung_LSR& results);

// After a run: the film's title is the case's name and it records the simulated hours.
void CompleteFilmParameters(TFilmParameter_LSR& film, const QString& caseName, double elapsedHours);
