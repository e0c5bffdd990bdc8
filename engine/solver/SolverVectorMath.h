// SPDX-License-Identifier: MIT
// The solver's loops over a run of nodes, compiled into vector instructions: its exponentials, the rows of
// its tridiagonal systems, its coefficients and table look-ups. Each element equals what the solver's scalar
// code gives (the calls of SolverMath.h, its row assembly and look-ups) bit for bit, on any processor.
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

// The latent heat of evaporation hev = hEvap - hEvapSlope θ, the slope dps of the saturation pressure ps and
// the latent coefficient H = hev φ dps of the nodes lo..hi (of materials without a sorption enthalpy).
void LatentCoefficients(const double* T, const double* ps, const double* phi, double hEvap, double hEvapSlope,
    double* hev, double* dps, double* H, int lo, int hi);

// The quotients of an elimination from its numerators and pivots: with r = 1 / pivot[k], p[k] := p[k] r and
// q[k] := q[k] r, k < count.
void EliminationQuotients(const double* pivot, double* p, double* q, int count);

// What the rows of the heat and moisture balances are assembled from: per node (indices 0..N + 1) or per
// face (1..N, face j between the nodes j and j + 1), and the step's constants.
struct RowInputs {
    // heat: latent heat h_ev and coefficient H, conductivity and heat capacity, the temperatures now and at
    // the step start, the previous iteration's latent term
    const double *hev, *H, *lambdaF, *C, *T, *T0, *Lprev;
    // moisture: storage capacity (and its offset along the tangent), the humidities now and at the step
    // start, the saturation pressures and their slopes
    const double *Cm, *CmOffset, *phi, *phi0, *ps, *dps;
    // per face: vapour flux and permeability, liquid conductivity, reciprocal node distance
    const double *gv, *df, *K, *r;
    // geometry: cylinder factors and control volumes
    const double *a, *b, *V;
    double rdt; // 1 / dt
    double wT; // relaxation of an explicit latent term
    bool robust; // the storage takes the tangent's offset (CmOffset)
    // Newton's terms of the moisture rows (TVELMCalc1D::FindNewtonTerms), taken by the coupled rows where
    // set: per face the terms of its west and east node, per node the storage's term
    const double *newtonL = nullptr, *newtonR = nullptr, *newtonS = nullptr;
};

// What Newton's terms (RowInputs::newtonL, newtonR, newtonS) add to the moisture row of node u taken at the
// humidities `at`: row u holds face u on its east (weight a_u) and face u - 1 on its west (weight b_u).
struct NewtonRowTerms {
    double d, e, w, r; // to the diagonal, subtracted from the east entry, added to the west one, to the right
};
[[gnu::always_inline]] inline NewtonRowTerms NewtonRowTermsAt(const double* a, const double* b,
    const double* newtonL, const double* newtonR, const double* newtonS, const double* at, int u)
{
    const double ea = a[u], wb = b[u];
    const double le = newtonL[u], re = newtonR[u], lw = newtonL[u - 1], rw = newtonR[u - 1];
    const double st = newtonS[u];
    return { ea * le - wb * rw + st, ea * re, wb * lw,
        ea * (le * at[u] + re * at[u + 1]) - wb * (lw * at[u - 1] + rw * at[u]) + st * at[u] };
}

// The rows of the nodes lo..hi of a grid without moisture-locked nodes, each as the solver's row assembly
// gives it for a node away from the surfaces (whose rows the solver assembles itself); bit for bit the same.
// The heat rows: w, e, d, r of d T_i - w T_i-1 - e T_i+1 = r and the latent term L.
void HeatRowsOf(const RowInputs& in, double* w, double* e, double* d, double* r, double* L, int lo, int hi);
// The moisture rows: w, e, d, r of the humidities, the storage part of r (Rstore) and no source (Z = 0).
void MoistureRowsOf(const RowInputs& in, double* w, double* e, double* d, double* r, double* Rstore,
    double* Z, int lo, int hi);
// The 2 x 2 block rows of the coupled solve (BD, BW, BE row-major per node, BR per node), with L, Rstore and
// Z as above.
void CoupledRowsOf(const RowInputs& in, double* BD, double* BW, double* BE, double* BR, double* L,
    double* Rstore, double* Z, int lo, int hi);

// A material table of at most two points (1 and n) as its look-ups read it: x, y and the reciprocal width.
struct LinearTable {
    int n = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, rdx = 0.0;
};

// The heat capacity w cW + dry and the thermal conductivity λ(θ) + λ(w) - λ(w_1) of the nodes lo..hi of a
// material without an enthalpy table whose conductivity tables (lambdaW of the water content, lambdaT of the
// temperature) have at most two points; the same values as the solver's table look-ups.
void HeatCapacitiesAndConductivities(const double* T, const double* w, double cW, double dry,
    const LinearTable& lambdaW, const LinearTable& lambdaT, double* C, double* lambda, int lo, int hi);

// out[j] := f[j] x[j] + (1 - f[j]) x[j + 1], j in lo..hi: the face values of a node property inside a layer.
void FaceMeans(const double* f, const double* x, double* out, int lo, int hi);

// The storage capacity and vapour permeability of the nodes lo..hi of one material from their water contents
// w, storage slopes xi and humidities, and the same at the step start (w0, phi0): Cm from the secant of the
// step (along the tangent where robust and steeper, with its offset in CmOffset), dp = δ_a / μ (δ_a from the
// powers tkPow of the temperatures and the reciprocal pressure rp, μ the nodes' resistance factors), falling
// to 0 at wMax above wF, where O is 1.
struct MoistureNodeInputs {
    const double *w, *xi, *phi, *w0, *phi0, *rhoSat, *tkPow, *mu;
    double porosity, wF, wMax, rp;
    bool robust;
};
void MoistureCapacitiesAndPermeabilities(
    const MoistureNodeInputs& in, double* Cm, double* CmOffset, double* dp, int* O, int lo, int hi);

// The storage of the nodes lo..hi whose humidity phi is still the one it was taken at (keptPhi): w and xi
// from the kept values keptW and keptSlope. Gives the number of the other nodes, whose w and xi it leaves.
int KeptStorage(const double* phi, const double* keptPhi, const double* keptW, const double* keptSlope,
    double* w, double* xi, int lo, int hi);

// The liquid transport coefficients D_w of the nodes lo..hi from their kind (0 none, 1 D_w held in Dw, 2 its
// logarithm, whose exponential is expD) and the temperature's viscosity factor.
void LiquidCoefficients(const int* kind, const double* expD, const double* T, double* Dw, int lo, int hi);

// The coefficients of the faces j in lo..hi inside one material (between the nodes j and j + 1): the liquid
// conductivity K from the weighted D_w times the secant of the storage curve, and the vapour permeability
// df, taken upwind out of a node above free saturation (O).
struct MoistureFaceInputs {
    const double *f, *phi, *w, *xi, *Dw, *dp, *gv;
    const int* O;
};
void MoistureFaceCoefficients(const MoistureFaceInputs& in, double* K, double* df, int lo, int hi);

// Newton's terms of the liquid transport of the faces lo..hi (see TVELMCalc1D::FindNewtonTerms, which clears
// those of the interfaces): per face j the flux's change with the humidity of its west node (kL) and of its
// east node (kR), zero where a node is locked (locked[u] != 0), frozen, beyond saturation, or the two
// humidities are equal. K is the face's liquid conductivity D_j s_j, dDw is dD_w/dw and slope the storage's
// dw/dφ of each node.
struct LiquidNewtonInputs {
    const double *f, *r, *phi, *w, *T, *Dw, *K, *dDw, *slope;
    const char* locked;
};
void LiquidNewtonFaceTerms(const LiquidNewtonInputs& in, double* kL, double* kR, int lo, int hi);

// The intervals of a material table of at most kMax + 1 points for look-ups of many nodes at once: interval k
// (0-based) runs from x[k] to the next point, its reciprocal width rdx[k], its values y[k] and z[k] (the
// table's third column) at its start and their rises dy[k] and dz[k] to its end. Unused intervals start at
// +infinity.
struct TableIntervals {
    static constexpr int kMax = 16;
    int count = 0;
    double x[kMax] {}, rdx[kMax] {}, y[kMax] {}, dy[kMax] {}, z[kMax] {}, dz[kMax] {};
};

// The storage curve at the humidities phi[u], u in lo..hi: the water content w = y + t dy and the slope = z +
// t dz in the interval the table's bisection finds, t the position in it. Gives the number of humidities
// outside the curve's range [0, 1.01), whose values are not the curve's.
int StorageOfTable(const TableIntervals& tb, const double* phi, double* w, double* slope, int lo, int hi);

// The liquid coefficients of the water contents w[u], u in lo..hi, of a table of two points or more: ln D
// interpolated in the interval (kind 2, out the exponent) or, at or beyond the last point (xn, yn) and at an
// interval's start, D itself (kind 1).
// For Newton's terms of the liquid transport, per node u in lo..hi: the storage's slope dw/dφ as the water
// content follows it (that of the storage table's interval; ξ outside the curve's range [0, 1.01)) and
// dD_w/dw = D_w d(ln D_w)/dw (zero where D_w is held at a table end, kind != 2, or the node is frozen).
struct NewtonNodeInputs {
    const double *phi, *w, *xi, *Dw, *T;
    const int* kind;
};
void NewtonNodeSlopes(const TableIntervals& storage, const TableIntervals& liquid, const NewtonNodeInputs& in,
    double* slope, double* dDw, int lo, int hi);

// Newton's term of the storage of each node u in lo..hi, (ξ - s°) V / dt (ξ the slope, s° the secant between
// the step start and now), zero where the node is locked, frozen, outside [0, 1), still at its start value
// or its slope is not positive. Returns whether any is not zero.
struct NewtonStorageInputs {
    const double *phi, *phi0, *w, *w0, *T, *V, *slope;
    const char* locked;
    double rdt;
};
bool NewtonStorageTerms(const NewtonStorageInputs& in, double* S, int lo, int hi);

void LiquidExponentsOfTable(
    const TableIntervals& tb, double xn, double yn, const double* w, double* out, int* kind, int lo, int hi);

// The largest |a[k] - b[k]| for k in lo..hi, or infinity where a difference is not a finite number.
double LargestDifference(const double* a, const double* b, int lo, int hi);

// y[k] := Exp(x[k]), k < count.
void Exponentials(const double* x, double* y, int count);

} // namespace solver_math
