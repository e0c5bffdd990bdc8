// SPDX-License-Identifier: MIT
// The run records of the current case: what TRechObject::PrepareRun needs, taken from the case's records.
#pragma once

#include "TRechObject.h"

class TVariante_LSR;

// Fills the run records from a checked case (its numerics and profiles validated): the records a run
// writes into (pointers into the case, not owned, valid while the case lives), the case name, the course
// and profile files of the case's list position, the profile day numbers, the validated time step, the
// unit system, the component's thickness and the surface's wind dependency, and the output switches of
// the course record plan. The grid places and film positions are left to the grid set-up.
RunCaseRecords CaseRunRecords(TVariante_LSR& variant);
