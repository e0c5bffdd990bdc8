// SPDX-License-Identifier: MIT
// Test-only access to the solver: installs the test hooks and writes into the state between solves.
#pragma once

#include "TVELMCalc1D.h"

#include <array>
#include <vector>

// The solver's friend for the tests; nothing outside the tests includes this header.
class SolverTestAccess {
public:
    // The hooks stay owned by the test and must outlive the run (null removes them).
    static void InstallHooks(TVELMCalc1D& s, SolverTestHooks* hooks) { s.m_testHooks = hooks; }
    static std::vector<double>& Temperature(TVELMCalc1D& s) { return s.T; } // [°C] per node
    static std::vector<double>& Humidity(TVELMCalc1D& s) { return s.phi; } // [-] per node
    // [kg/(m s)] the rain absorption coefficient K(1) the last step ended with (its cap: RainCap).
    static double RainCoefficient(const TVELMCalc1D& s) { return s.K[1]; }
    static std::vector<double>& FaceConductivity(TVELMCalc1D& s) { return s.lambdaF; } // [W/(m K)] per face
    // The water contents, storage slopes and liquid coefficients of the humidities and temperatures now:
    // with storeFirst as a moisture solve leaves them (its storage kept), then the moisture coefficients.
    static void MoistureLookups(TVELMCalc1D& s, bool storeFirst)
    {
        if (storeFirst)
            s.UpdateMoistureState(true, 1.0);
        s.MoistureCoefficients();
    }
    // Marks the Iterate call that just ended as not converged, so that the step is taken again in
    // sub-steps as one whose iteration fails.
    static void MarkConvergenceFailure(TVELMCalc1D& s) { s.m_convFailures = 1; }
    static const std::vector<double>& StorageSlope(TVELMCalc1D& s) { return s.xi; } // [kg/m³] per node
    static const std::vector<double>& LiquidCoefficient(TVELMCalc1D& s) { return s.Dw; } // [m²/s] per node
    // Solves the scalar system d X_i - w X_i-1 - e X_i+1 = r of the nodes 2..N (rows {w, e, d, r}, [k] for
    // node k + 2) into X, with X_1 and X_N+1 as they are: by the elimination the solves use, or the plain
    // one.
    static void SolveRows(
        TVELMCalc1D& s, const std::vector<std::array<double, 4>>& rows, std::vector<double>& X, bool plain)
    {
        for (std::size_t k = 0; k < rows.size(); ++k) {
            s.TW[k + 2] = rows[k][0];
            s.TE[k + 2] = rows[k][1];
            s.TD[k + 2] = rows[k][2];
            s.TR[k + 2] = rows[k][3];
        }
        if (plain)
            s.SolvePlainTridiagonal(X);
        else
            s.SolveTridiagonal(X);
    }
    // Solves the coupled solve's block system D X_i - W X_i-1 - E X_i+1 = R of the nodes 2..N (blocks
    // row-major, [k] for node k + 2) for X = (T, φ), with the air nodes' T and φ as they are.
    static void SolveBlocks(TVELMCalc1D& s, const std::vector<std::array<double, 4>>& D,
        const std::vector<std::array<double, 4>>& W, const std::vector<std::array<double, 4>>& E,
        const std::vector<std::array<double, 2>>& R)
    {
        for (std::size_t k = 0; k < D.size(); ++k)
            for (std::size_t j = 0; j < 4; ++j) {
                s.BD[4 * (k + 2) + j] = D[k][j];
                s.BW[4 * (k + 2) + j] = W[k][j];
                s.BE[4 * (k + 2) + j] = E[k][j];
                if (j < 2)
                    s.BR[2 * (k + 2) + j] = R[k][j];
            }
        s.SolveBlockTridiagonal();
    }
};
