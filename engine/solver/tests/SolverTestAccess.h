// SPDX-License-Identifier: MIT
// Test-only access to the solver: installs the test hooks and writes into the state between solves.
#pragma once

#include "TVELMCalc1D.h"

#include <vector>

// The solver's friend for the tests; nothing outside the tests includes this header.
class SolverTestAccess {
public:
    // The hooks stay owned by the test and must outlive the run (null removes them).
    static void InstallHooks(TVELMCalc1D& s, SolverTestHooks* hooks) { s.m_testHooks = hooks; }
    static std::vector<double>& Temperature(TVELMCalc1D& s) { return s.T; } // [°C] per node
    static std::vector<double>& Humidity(TVELMCalc1D& s) { return s.phi; } // [-] per node
    static std::vector<double>& FaceConductivity(TVELMCalc1D& s) { return s.lambdaF; } // [W/(m K)] per face
};
