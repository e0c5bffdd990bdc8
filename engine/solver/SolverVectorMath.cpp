// SPDX-License-Identifier: MIT
// This file is compiled with -fno-trapping-math, which lets the compiler turn the selects of SolverMath.h
// into vector blends; it changes no value. Each loop is built three times, for AVX-512 (x86-64-v4), for
// AVX2 and for any x86-64 processor, and the fastest one the processor has is chosen when the program loads;
// all do the same operations in the same order (contraction into fused multiply-adds is off), so their
// results agree. The AVX-512 form takes eight nodes per instruction, which shortens the loops by about a
// third of their time where the processor has it.
#include "SolverVectorMath.h"

#include "SolverMath.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VELM_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VELM_VECTOR_CLONES
#endif

namespace solver_math {

// The logarithm and the exponential of a node form one long chain of dependent operations; taken in
// separate loops over a block of nodes, the processor overlaps many nodes instead of one or two.
VELM_VECTOR_CLONES
void SaturationPressuresAndPowers(const double* __restrict theta, double rv, double* __restrict ps,
    double* __restrict tkPow, double* __restrict rhoSat, int count)
{
    constexpr int kBlock = 64;
    double lnTk[kBlock], magnus[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        const int n = count - start < kBlock ? count - start : kBlock;
        const double* const th = theta + start;
        for (int k = 0; k < n; ++k) {
            lnTk[k] = Log(th[k] + 273.15);
            magnus[k] = MagnusExponent(th[k]);
        }
        for (int k = 0; k < n; ++k)
            tkPow[start + k] = PowerFromLog(th[k] + 273.15, 0.81, lnTk[k]);
        for (int k = 0; k < n; ++k) {
            const double p = SaturationPressureFromExponent(th[k], magnus[k]);
            ps[start + k] = p;
            rhoSat[start + k] = p / (rv * (th[k] + 273.15));
        }
    }
}

VELM_VECTOR_CLONES
void SaturationPressures(const double* __restrict theta, double* __restrict ps, int count)
{
    for (int k = 0; k < count; ++k)
        ps[k] = SaturationPressureFromExponent(theta[k], MagnusExponent(theta[k]));
}

VELM_VECTOR_CLONES
void SaturationPressureSlopes(
    const double* __restrict theta, const double* __restrict ps, double* __restrict slope, int count)
{
    for (int k = 0; k < count; ++k)
        slope[k] = SaturationPressureSlope(ps[k], theta[k]);
}

VELM_VECTOR_CLONES
void FaceVapourFluxes(const double* __restrict df, const double* __restrict phi, const double* __restrict ps,
    const double* __restrict r, double* __restrict g, int count)
{
    for (int k = 0; k < count; ++k)
        g[k] = df[k] * (phi[k] * ps[k] - phi[k + 1] * ps[k + 1]) * r[k];
}

VELM_VECTOR_CLONES
void EliminationQuotients(
    const double* __restrict pivot, double* __restrict p, double* __restrict q, int count)
{
    for (int k = 0; k < count; ++k) {
        const double r = 1.0 / pivot[k];
        p[k] = p[k] * r;
        q[k] = q[k] * r;
    }
}

VELM_VECTOR_CLONES
void Exponentials(const double* __restrict x, double* __restrict y, int count)
{
    for (int k = 0; k < count; ++k)
        y[k] = Exp(x[k]);
}

} // namespace solver_math
