// SPDX-License-Identifier: MIT
// Material table look-ups of the solver, inline so that the per-node transport loops inline them.
#pragma once

#include "TVELMCalc1D.h"

#include <algorithm>
#include <cmath>

namespace solver_tables {

// The table interval k in [1, n - 1] that bisection finds: the largest k with x(k) <= v, at least 1.
// Values below the table give 1, values at or above the last point give n - 1.
inline int Bisect(const FunctionTable& tb, double v)
{
    int lo = 1, hi = tb.n;
    while ((lo + hi) / 2 != lo) {
        const int mid = (lo + hi) / 2;
        if (v < tb.p[std::size_t(mid)].x)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// Bisection with a remembered interval: the answer is the same as Bisect's, but a node whose value moved
// little since its last look-up finds its interval with one or two comparisons.
[[gnu::always_inline]] inline int Interval(const FunctionTable& tb, double v, int32_t& hint)
{
    const int n = tb.n;
    if (n == 2) // the only interval (many tables are straight lines)
        return 1;
    const TablePoint* p = tb.p.data();
    int k = hint;
    if (k >= 1 && k <= n - 1) {
        const bool lowOk = k == 1 || p[k].x <= v;
        const bool highOk = k == n - 1 || v < p[k + 1].x;
        if (lowOk && highOk)
            return k;
        if (lowOk && k + 1 <= n - 1 && (k + 1 == n - 1 || v < p[k + 2].x)) // one interval up
            return hint = k + 1;
        if (highOk && k - 1 >= 1 && (k - 1 == 1 || p[k - 1].x <= v)) // one interval down
            return hint = k - 1;
    }
    return hint = Bisect(tb, v);
}

// Position of v within interval k, 0 at its start and 1 at its end (the reciprocal width is kept per point).
[[gnu::always_inline]] inline double Fraction(const FunctionTable& tb, int k, double v)
{
    return (v - tb.p[std::size_t(k)].x) * tb.p[std::size_t(k)].rdx;
}

[[gnu::always_inline]] inline double Storage(const SolverMaterial& mt, double phi, int32_t& hint)
{
    const FunctionTable& tb = mt.tables[1];
    const TablePoint* p = tb.p.data();
    if (tb.n == 1) {
        // One-point hyperbola w = A / (φ_p - φ) + z, evaluated on [0, 1.01]; at its pole a large finite
        // value.
        const double ph = std::clamp(phi, 0.0, 1.01);
        return p[1].y - ph >= 1e-25 ? p[1].x / (p[1].y - ph) + p[1].z : 1e9;
    }
    if (tb.n < 1)
        return 0.0;
    if (phi < 0.0)
        return p[1].y;
    if (phi <= 1.01) {
        const int k = Interval(tb, phi, hint);
        return p[k].y + Fraction(tb, k, phi) * (p[k + 1].y - p[k].y);
    }
    return p[tb.n].y;
}

[[gnu::always_inline]] inline void StorageWithSlope(
    const SolverMaterial& mt, double phi, double& w, double& slope, int32_t& hint)
{
    const FunctionTable& tb = mt.tables[1];
    const TablePoint* p = tb.p.data();
    if (tb.n == 1) {
        const double ph = std::clamp(phi, 0.0, 1.01);
        const double d = p[1].y - ph;
        if (d >= 1e-25) {
            w = p[1].x / d + p[1].z;
            slope = p[1].x / (d * d);
        } else {
            w = slope = 1e9;
        }
        return;
    }
    if (tb.n < 1) {
        w = slope = 0.0;
        return;
    }
    if (phi < 0.0) {
        w = p[1].y;
        slope = p[1].z;
    } else if (phi < 1.01) {
        const int k = Interval(tb, phi, hint);
        const double tt = Fraction(tb, k, phi);
        w = p[k].y + tt * (p[k + 1].y - p[k].y);
        slope = p[k].z + tt * (p[k + 1].z - p[k].z);
    } else {
        w = p[tb.n].y;
        slope = p[tb.n].z;
    }
}

// Logarithmic interpolation of a liquid transport table: D = exp(ln D_k + t (ln D_k+1 - ln D_k)).
// Gives true and that exponent when the exponential remains to be taken, false and D itself otherwise.
[[gnu::always_inline]] inline bool LiquidExponent(
    const FunctionTable& tb, double w, int32_t& hint, double& out)
{
    const TablePoint* p = tb.p.data();
    if (tb.n <= 0) {
        out = 0.0;
        return false;
    }
    if (w >= p[tb.n].x) {
        out = p[tb.n].y;
        return false;
    }
    if (tb.n == 1) { // below the only point: no second point to interpolate towards
        out = p[1].y;
        return false;
    }
    const int k = Interval(tb, w, hint);
    const double tt = Fraction(tb, k, w);
    if (tt < 1e-16) {
        out = p[k].y;
        return false;
    }
    out = p[k].z + tt * (p[k + 1].z - p[k].z);
    return true;
}

[[gnu::always_inline]] inline double Liquid(const FunctionTable& tb, double w, int32_t& hint)
{
    double v = 0.0;
    return LiquidExponent(tb, w, hint, v) ? solver_math::Exp(v) : v;
}

[[gnu::always_inline]] inline double Mu(const FunctionTable& tb, double phi, int32_t& hint)
{
    const TablePoint* p = tb.p.data();
    if (tb.n <= 0)
        return 1.0; // refused at set-up when moisture transport is on
    if (tb.n == 1)
        return p[1].y;
    if (phi > 1.0)
        return p[tb.n].y;
    if (phi <= 0.0)
        return p[1].y;
    const int k = Interval(tb, phi, hint);
    if (p[k].z == p[k + 1].z) // a constant segment needs no exponential
        return p[k].y;
    const double tt = Fraction(tb, k, phi);
    if (tt < 1e-16)
        return p[k].y;
    return solver_math::Exp(p[k].z + tt * (p[k + 1].z - p[k].z));
}

// Mu as its interpolated exponent ln μ where it takes one (returns true; the exponential is taken for many
// nodes at once), or μ itself (returns false).
[[gnu::always_inline]] inline bool MuExponent(const FunctionTable& tb, double phi, int32_t& hint, double& out)
{
    const TablePoint* p = tb.p.data();
    if (tb.n <= 1 || phi > 1.0 || phi <= 0.0) {
        out = Mu(tb, phi, hint);
        return false;
    }
    const int k = Interval(tb, phi, hint);
    const double tt = Fraction(tb, k, phi);
    if (p[k].z == p[k + 1].z || tt < 1e-16) {
        out = p[k].y;
        return false;
    }
    out = p[k].z + tt * (p[k + 1].z - p[k].z);
    return true;
}

[[gnu::always_inline]] inline double Lambda(
    const SolverMaterial& mt, double w, double theta, int32_t& hint4, int32_t& hint6)
{
    // λ = λ(θ) from table 6, plus the moisture increment λ(w) - λ(w_1) of table 4.
    const FunctionTable& t4 = mt.tables[4];
    double d = 0.0;
    if (t4.n >= 2) {
        const TablePoint* p = t4.p.data();
        double v;
        if (w >= p[t4.n].x) {
            v = p[t4.n].y;
        } else {
            const int k = Interval(t4, w, hint4);
            v = p[k].y + Fraction(t4, k, w) * (p[k + 1].y - p[k].y);
        }
        d = v - p[1].y;
    }
    const FunctionTable& t6 = mt.tables[6];
    const TablePoint* q = t6.p.data();
    double base;
    if (t6.n <= 0)
        base = 0.0; // refused at set-up
    else if (theta <= q[1].x)
        base = q[1].y;
    else if (theta >= q[t6.n].x)
        base = q[t6.n].y;
    else {
        const int k = Interval(t6, theta, hint6);
        base = q[k].y + Fraction(t6, k, theta) * (q[k + 1].y - q[k].y);
    }
    return base + d;
}

inline double EnthalpyOf(const FunctionTable& tb, double theta, int32_t& hint)
{
    const TablePoint* p = tb.p.data();
    if (theta <= p[1].x)
        return p[1].y - (p[1].x - theta) * p[1].z;
    const int k = Interval(tb, theta, hint);
    return p[k].y + (theta - p[k].x) * p[k].z;
}

inline double EnthalpySlopeOf(const FunctionTable& tb, double theta, int32_t& hint)
{
    const TablePoint* p = tb.p.data();
    if (theta <= p[1].x)
        return p[1].z;
    return p[Interval(tb, theta, hint)].z;
}

// The humidity at which a storage table of two or more points holds the water content wc on one of its
// rising segments, or -1 where no rising segment holds it (below the first point, at or beyond the last).
inline double SegmentHumidity(const FunctionTable& tb, double wc)
{
    const TablePoint* p = tb.p.data();
    for (int k = 1; k < tb.n; ++k)
        if (p[k].y <= wc && wc < p[k + 1].y)
            return p[k].x + (p[k + 1].x - p[k].x) * (wc - p[k].y) / (p[k + 1].y - p[k].y);
    return -1.0;
}

inline double Table8(const FunctionTable& tb, double w, int32_t& hint)
{
    const TablePoint* p = tb.p.data();
    if (tb.n <= 0)
        return 0.0;
    if (w >= p[tb.n].x || tb.n == 1)
        return p[tb.n].y;
    const int k = Interval(tb, w, hint);
    return p[k].y + Fraction(tb, k, w) * (p[k + 1].y - p[k].y);
}

} // namespace solver_tables

// ---- node lookups with interval memory (the two of every node and iteration always inlined) -------------

inline double TVELMCalc1D::StorageAt(int i, double ph)
{
    return solver_tables::Storage(
        m_materials[std::size_t(mat[std::size_t(i)])], ph, m_hint[std::size_t(i)][kStorage]);
}

inline void TVELMCalc1D::StorageWithSlopeAt(int i, double ph, double& wOut, double& slope)
{
    solver_tables::StorageWithSlope(
        m_materials[std::size_t(mat[std::size_t(i)])], ph, wOut, slope, m_hint[std::size_t(i)][kStorage]);
}

inline double TVELMCalc1D::LiquidAt(int i, int selector, double wv)
{
    const int kind = selector == 1 ? kSuction : kRedistribution;
    return solver_tables::Liquid(m_materials[std::size_t(mat[std::size_t(i)])].tables[std::size_t(kind)], wv,
        m_hint[std::size_t(i)][std::size_t(kind)]);
}
