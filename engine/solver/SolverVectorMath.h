// SPDX-License-Identifier: MIT
// Loops of the solver's exponentials over a run of nodes, compiled into vector instructions. Each element
// equals the scalar call of SolverMath.h bit for bit, on any processor.
#pragma once

namespace solver_math {

// ps[k] := SaturationPressure(theta[k]), tkPow[k] := PowerPositive(theta[k] + 273.15, 0.81) and the
// saturation vapour density rhoSat[k] := ps[k] / (rv (theta[k] + 273.15)), k < count.
void SaturationPressuresAndPowers(
    const double* theta, double rv, double* ps, double* tkPow, double* rhoSat, int count);

// ps[k] := SaturationPressure(theta[k]), k < count (the same values as above, without the powers).
void SaturationPressures(const double* theta, double* ps, int count);

// slope[k] := SaturationPressureSlope(ps[k], theta[k]), k < count (ps the saturation pressures of theta).
void SaturationPressureSlopes(const double* theta, const double* ps, double* slope, int count);

// The vapour flux of face k between the nodes k and k + 1: g[k] := df[k] (phi[k] ps[k] - phi[k + 1] ps[k +
// 1]) r[k], k < count (phi and ps hold count + 1 entries).
void FaceVapourFluxes(
    const double* df, const double* phi, const double* ps, const double* r, double* g, int count);

// The quotients of an elimination from its numerators and pivots: with r = 1 / pivot[k], p[k] := p[k] r and
// q[k] := q[k] r, k < count.
void EliminationQuotients(const double* pivot, double* p, double* q, int count);

// y[k] := Exp(x[k]), k < count.
void Exponentials(const double* x, double* y, int count);

} // namespace solver_math
