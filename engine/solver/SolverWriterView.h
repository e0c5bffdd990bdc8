// SPDX-License-Identifier: MIT
// The result writers' read-only view of the solver's current state.
#pragma once

#include "WriterSolverAccess.h"

#include <memory>

class TVELMCalc1D;

// Creates the view of a solver; the view holds a reference and must not outlive the solver.
std::unique_ptr<WriterSolverAccess> MakeWriterView(TVELMCalc1D& solver);
