// SPDX-License-Identifier: MIT
// The run records of the current case: what TRechObject::PrepareRun needs, taken from the case's records,
// and the grid of the component as the solver sees it.
#pragma once

#include "RunGridPlaces.h"
#include "TRechObject.h"

#include <vector>

class TBauteil_LSR;
class TVariante_LSR;

// The subdivisions the component's element lists were built from, layer by layer: the automatic ones when
// "IsAutoGrid" is set, else the manual ones (the grid generation builds the elements from the same list).
// Widths in the project's length unit.
std::vector<GridRun> ComponentGridRuns(const TBauteil_LSR& component);
// Node positions [m] of the component's grid: element count + 1 entries, the first at minus half the
// first element.
std::vector<double> ComponentNodePositions(const TBauteil_LSR& component);

// Fills the run records from a checked case (its component checked and gridded, numerics and profiles
// validated): the records a run writes into (pointers into the case, not owned, valid while the case
// lives), the case name, the course and profile files of the case's list position, the profile day
// numbers and date-times, the validated time step, the unit system, the component's thickness, the
// surface's wind dependency, the film element positions, the grid places of the course record, the layer
// sources in layer order, whether the exterior climate is a user's kli file, and the course record plan
// (every output switch on: a run writes its fluxes, monitor positions and layer water contents whatever
// the control page shows). The source names of the plan follow the solver's sources and are set by the
// run object once they exist.
RunCaseRecords CaseRunRecords(TVariante_LSR& variant);
