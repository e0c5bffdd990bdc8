// SPDX-License-Identifier: MIT
// Solver grid, geometry, constants, material function tables and their allocation-free lookups.
#include "TVELMCalc1D.h"
#include "TVELMCalc1DLookups.h"

#include <algorithm>
#include <limits>

using namespace solver_tables;

// ---- public lookups
// ----------------------------------------------------------------------------------------

double TVELMCalc1D::MoistureStorage(int m, double ph) const
{
    // A hint of 0 lies outside the valid intervals 1..n - 1, so the look-up falls back to
    // bisection. The const look-ups by material use such a local hint and leave the per-node
    // memory in m_hint untouched.
    int32_t h = 0;
    return Storage(m_materials[std::size_t(m)], ph, h);
}

// In a table of two or more points the slope is interpolated between the slopes stored at the
// points. It is therefore continuous in φ, but not the exact derivative of the piecewise linear w.
void TVELMCalc1D::MoistureStorageWithSlope(int m, double ph, double& wOut, double& slope) const
{
    int32_t h = 0;
    StorageWithSlope(m_materials[std::size_t(m)], ph, wOut, slope, h);
}

// Selector 1 reads the suction table and any other value the redistribution table. An empty table
// gives 0; a single point gives its coefficient at every water content.
double TVELMCalc1D::LiquidTransportCoefficient(int selector, int m, double wv) const
{
    int32_t h = 0;
    return Liquid(m_materials[std::size_t(m)].tables[selector == 1 ? kSuction : kRedistribution], wv, h);
}

double TVELMCalc1D::DiffusionResistance(int m, double ph) const
{
    int32_t h = 0;
    return Mu(m_materials[std::size_t(m)].tables[kMu], ph, h);
}

// The two tables keep separate hints because w and θ fall into unrelated intervals. Table 4
// contributes only its rise above its first point: if it runs from 0.5 to 0.9 and reads 0.7 at w,
// then 0.2 is added to λ(θ).
double TVELMCalc1D::ThermalConductivity(int m, double wv, double theta) const
{
    int32_t h4 = 0, h6 = 0;
    return Lambda(m_materials[std::size_t(m)], wv, theta, h4, h6);
}

// Only for a material that has an enthalpy table, since point 1 is read without looking at the
// count. Outside the table the first and last segments are extended with their own slopes.
double TVELMCalc1D::Enthalpy(int m, double theta) const
{
    int32_t h = 0;
    return EnthalpyOf(m_materials[std::size_t(m)].tables[kEnthalpy], theta, h);
}

double TVELMCalc1D::EnthalpySlope(int m, double theta) const
{
    int32_t h = 0;
    return EnthalpySlopeOf(m_materials[std::size_t(m)].tables[kEnthalpy], theta, h);
}

// Beyond the last point the value stays constant; below the first of several points the first
// segment is extended, because the fraction becomes negative there.
double TVELMCalc1D::InterpolateTable(int m, double wv) const
{
    int32_t h = 0;
    return Table8(m_materials[std::size_t(m)].tables[kSorptionEnthalpy], wv, h);
}

double TVELMCalc1D::LatentHeatOfEvaporation(int m, double theta, double wv) const
{
    // With both latent heat settings on, 20 °C gives 2.5e6 - 2440 * 20 = 2,451,200 J/kg before the
    // sorption part is added.
    double h = m_hEvap - m_hEvapSlope * theta;
    // Material 0 marks the boundary nodes, which have no tables of their own and so take the plain
    // value.
    if (m > 0 && m_materials[std::size_t(m)].tables[kSorptionEnthalpy].n > 0)
        h += InterpolateTable(m, wv);
    return h;
}

// θ is in °C and p in Pa; 20 °C and 93300 Pa give about 2.1e-10.
double TVELMCalc1D::VapourDiffusionInAir(double theta, double p)
{
    // δ_a = 1.968e-7 T^0.81 / p [kg/(m s Pa)]
    return 1.968e-7 * PowerReal(theta + 273.15, 0.81) / p;
}

double TVELMCalc1D::LiquidFlowFactor(double theta)
{
    return solver_math::LiquidFlowFactor(theta);
}

double TVELMCalc1D::StorageCurveEnd(int m) const
{
    if (m <= 0 || m > M)
        return 0.0;
    const FunctionTable& tb = m_materials[std::size_t(m)].tables[kStorage];
    if (tb.n == 1)
        return MoistureStorage(m, 1.01); // the hyperbola reaches w_max there
    return tb.n < 1 ? 0.0 : tb.p[std::size_t(tb.n)].y;
}

// The inverse of the storage curve: from a water content to the humidity at which the curve holds
// it. A material outside 1..M, a content of zero or less and an empty table all give 0.
double TVELMCalc1D::InitElementState(int m, double wv) const
{
    if (m <= 0 || m > M || wv <= 0.0)
        return 0.0;
    const FunctionTable& tb = m_materials[std::size_t(m)].tables[kStorage];
    if (tb.n < 1)
        return 0.0;
    // At the curve's end (and on its flat last part) the curve gives no single humidity: from there on the
    // start is the stated limit just below it. Any water content below the end is kept as it is.
    const double end = StorageCurveEnd(m);
    const double wc = wv < end ? wv : InitialWaterContentLimit(m);
    const TablePoint* p = tb.p.data();
    // For a porosity of 0.5, A is about 0.2501 and the offset about -0.2475, so 100 kg/m³ gives φ
    // = 1.0105 - 0.2501 / 100.2475, about 1.008.
    if (tb.n == 1)
        return p[1].y - p[1].x / (wc - p[1].z); // inverse of the hyperbola
    const double h = solver_tables::SegmentHumidity(tb, wc);
    // -1 is the sign that no rising segment holds the content, so a humidity of exactly 0 still
    // counts as found. Where several rising segments hold it, the one at the lowest humidity is
    // taken.
    if (h >= 0.0)
        return h;
    return wc >= p[tb.n].y ? p[tb.n].x : p[1].x; // at the end (a curve that falls there), or below its start
}

// ---- set-up --------------------------------------------------------------------------------------------

void SolverGrid::Resize(std::size_t n)
{
    // assign rather than resize, so that a second set-up also overwrites the values left by the
    // first.
    for (auto* v : { &x, &c, &f, &r, &V, &a, &b })
        v->assign(n, 0.0);
    mat.assign(n, 0);
    // Nine entries let the table kinds 1 to 8 index a node's hints directly. Zero means that no
    // interval is remembered yet.
    m_hint.assign(n, std::array<int32_t, 9> {});
    m_locked.assign(n, 0);
    m_runs.clear();
}

void NodeState::Resize(std::size_t n)
{
    for (auto* v : { &T, &phi, &w, &ps, &df, &gv })
        v->assign(n, 0.0);
}

void HeatArrays::Resize(std::size_t n)
{
    for (auto* v : { &C, &lambda, &lambdaF, &L, &Lprev, &H, &hev, &dps, &qh })
        v->assign(n, 0.0);
}

void MoistureArrays::Resize(std::size_t n)
{
    for (auto* v : { &xi, &Cm, &CmOffset, &Dw, &dp, &K, &psf, &gl, &m_dwExp, &m_tkPow, &m_rhoSat, &m_mu,
             &m_muExp, &m_storeW, &m_storeSlope })
        v->assign(n, 0.0);
    // No humidity equals NaN: the kept storage is unused until a moisture solve has filled it.
    m_storePhi.assign(n, std::numeric_limits<double>::quiet_NaN());
    O.assign(n, 0);
    m_liquidKind.assign(n, 0);
    m_muKind.assign(n, 0);
}

void TridiagonalArrays::Resize(std::size_t n)
{
    for (auto* v : { &TW, &TE, &TD, &TR, &TP, &TQ, &TT, &Rstore, &Z, &prevX, &prevT })
        v->assign(n, 0.0);
    // These arrays hold four values per node and the pair below two, unlike the one value per node
    // above.
    for (auto* v : { &BD, &BW, &BE, &BP })
        v->assign(4 * n, 0.0);
    for (auto* v : { &BR, &BQ })
        v->assign(2 * n, 0.0);
}

void StepFluxes::Resize(std::size_t n)
{
    for (auto* v : { &qh, &gv, &gl })
        v->assign(n, 0.0);
    heatE = heatI = runoffE = 0.0;
}

// Needs N and M, and takes one amount slot per heat and moisture source known at this moment.
// Everything stored in the arrays before is lost.
void TVELMCalc1D::AllocateArrays()
{
    // Indices run from 0 to N + 1: the solver counts from 1 and keeps a boundary entry at each end
    // of the nodes 2..N.
    const std::size_t n = std::size_t(N + 2);
    SolverGrid::Resize(n);
    NodeState::Resize(n);
    HeatArrays::Resize(n);
    MoistureArrays::Resize(n);
    TridiagonalArrays::Resize(n);
    m_start.Resize(n);
    m_fluxes.Resize(n);
    m_phiOut.assign(n, 0.0);
    m_materials.assign(std::size_t(M + 1), SolverMaterial {});
    // Slot 0 stands for "no material" and is not filled by SetUpMaterials, so it keeps this empty
    // storage table, whose look-up returns 0.
    for (auto& mt : m_materials) {
        mt.tables[kStorage].n = 0;
        mt.tables[kStorage].p.assign(3, TablePoint {});
    }
    for (auto* v : { &t, &m_layerW, &m_layerW0, &m_layerWmin, &m_layerWmax })
        v->assign(std::size_t(M + 1), 0.0);
    m_amounts.heat.assign(m_heatSources.size(), 0.0);
    m_amounts.moisture.assign(m_moistureSources.size(), 0.0);
    // The sub-step copies take their size when they are first made.
    m_kept = {};
    m_keptFluxes = {};
    m_keptAmounts = {};
    m_savedAmounts = {};
}

// Assigning an empty value to each base part resets it as a whole, so an array added to one of
// them is covered too. No look-up by node or material is valid afterwards until the set-up has run
// again.
void TVELMCalc1D::FreeArrays()
{
    static_cast<SolverGrid&>(*this) = {};
    Now() = {};
    static_cast<HeatArrays&>(*this) = {};
    static_cast<MoistureArrays&>(*this) = {};
    static_cast<TridiagonalArrays&>(*this) = {};
    m_start = m_kept = {};
    m_fluxes = m_keptFluxes = {};
    m_amounts = m_keptAmounts = m_savedAmounts = {};
    m_phiOut.clear();
    for (auto* v : { &t, &m_layerW, &m_layerW0, &m_layerWmin, &m_layerWmax })
        v->clear();
    m_materials.clear();
}

// First of the set-up steps: SetUpMaterials needs M and the material array allocated here, and
// PrepareConstants needs the coordinates and the tables.
void TVELMCalc1D::SetUpGrid()
{
    if (!m_cb.OnGetGridSize || !m_cb.OnGetElement)
        throw SolverError("solver set-up: the grid callbacks are missing");
    // Cleared first so that a callback which sets nothing is refused below instead of reusing the
    // old sizes.
    N = 0;
    M = 0;
    m_cb.OnGetGridSize(*this, N, M);
    // Three nodes at least (two elements), one material at least; a large bound guards the allocation.
    if (N < 3 || M < 1 || N > 10'000'000 || M > 100'000)
        throw SolverError("solver set-up: grid of " + std::to_string(N) + " nodes and " + std::to_string(M)
            + " materials; needs at least 3 nodes (2 elements) and 1 material");
    m_last = N + 1;
    AllocateArrays();
    for (int32_t i = 1; i <= N; ++i) {
        double xi_ = 0.0;
        int32_t m = 0;
        m_cb.OnGetElement(*this, i, xi_, m);
        if (!std::isfinite(xi_))
            throw SolverError("solver set-up: coordinate of node " + std::to_string(i) + " is not a number");
        // This also applies to the call for the last point N, although its material lands in the
        // boundary entry N + 1, which SetUpGeometry resets to 0.
        if (m < 1 || m > M)
            throw SolverError("solver set-up: element " + std::to_string(i) + " has material "
                + std::to_string(m) + ", expected 1.." + std::to_string(M));
        x[std::size_t(i)] = xi_;
        // Element i lies between x(i) and x(i + 1) and belongs to node i + 1, hence the shift.
        mat[std::size_t(i + 1)] = m;
    }
    // Strict increase keeps each element width above zero; the widths are divisors in
    // SetUpGeometry.
    for (int32_t i = 2; i <= N; ++i)
        if (!(x[std::size_t(i)] > x[std::size_t(i - 1)]))
            throw SolverError(
                "solver set-up: node coordinates must increase (node " + std::to_string(i) + ")");
}

void TVELMCalc1D::SetUpMaterials()
{
    if (!m_cb.OnGetTableSizes || !m_cb.OnGetMaterial || !m_cb.OnGetFunctionPoint)
        throw SolverError("solver set-up: the material callbacks are missing");
    for (int32_t m = 1; m <= M; ++m) {
        SolverMaterial& mt = m_materials[std::size_t(m)];
        // The counts are indexed from 0 and the tables from 1, so table kind k has its count at k
        // - 1.
        std::array<int32_t, 8> counts {};
        m_cb.OnGetTableSizes(*this, m, counts);
        for (int k = 0; k < 8; ++k)
            if (counts[std::size_t(k)] < 0 || counts[std::size_t(k)] > 1'000'000)
                throw SolverError("material " + std::to_string(m) + ": table " + std::to_string(k + 1)
                    + " has " + std::to_string(counts[std::size_t(k)]) + " points");
        if (counts[kEnthalpy - 1] == 1) // a single enthalpy point defines no slope
            counts[kEnthalpy - 1] = 0;
        for (int kind = 1; kind <= 8; ++kind) {
            FunctionTable& tb = mt.tables[std::size_t(kind)];
            tb.n = counts[std::size_t(kind - 1)];
            // Point 0 is unused. The storage table gets one more slot, which PrepareConstants
            // fills with the hyperbola or with the end point at φ = 1.01.
            tb.p.assign(std::size_t(tb.n + (kind == kStorage ? 2 : 1)), TablePoint {});
        }
        // Fetched before the points so that the messages below can name the material.
        m_cb.OnGetMaterial(*this, m, mt.props);
        for (int kind = 1; kind <= 8; ++kind) {
            FunctionTable& tb = mt.tables[std::size_t(kind)];
            for (int32_t j = 1; j <= tb.n; ++j) {
                double xv = 0.0, yv = 0.0;
                m_cb.OnGetFunctionPoint(*this, m, kind, j, xv, yv);
                if (!std::isfinite(xv) || !std::isfinite(yv))
                    throw SolverError("material " + std::to_string(m) + " (" + mt.props.name + "): table "
                        + std::to_string(kind) + ", point " + std::to_string(j) + " is not a number");
                // The meaning of z depends on the table: the logarithm of y for μ and the liquid
                // coefficients, the slope for storage and enthalpy. It is filled in later.
                tb.p[std::size_t(j)] = TablePoint { xv, yv, 0.0 };
            }
            // The callback may deliver the points in any order, but bisection needs ascending x.
            std::sort(tb.p.begin() + 1, tb.p.begin() + 1 + tb.n,
                [](const TablePoint& l, const TablePoint& rr) { return l.x < rr.x; });
            // The lookups interpolate between neighbours: equal x would divide by zero (enthalpy handles it).
            if (kind != kEnthalpy)
                for (int32_t j = 2; j <= tb.n; ++j)
                    if (!(tb.p[std::size_t(j)].x > tb.p[std::size_t(j - 1)].x))
                        throw SolverError("material " + std::to_string(m) + " (" + mt.props.name + "): table "
                            + std::to_string(kind)
                            + " has two points at x = " + std::to_string(tb.p[std::size_t(j)].x));
            if (kind == kStorage && tb.n > 0)
                mt.wF = tb.p[std::size_t(tb.n)].y;
            if (kind == kMu)
                for (int32_t j = 1; j <= tb.n; ++j) {
                    TablePoint& pt = tb.p[std::size_t(j)];
                    // The logarithm needs a positive argument, and the floor goes into y as well,
                    // so that y and z describe the same value.
                    if (pt.y < 1e-16)
                        pt.y = 1e-16;
                    pt.z = std::log(pt.y);
                }
        }
    }
}

void TVELMCalc1D::SetUpGeometry()
{
    std::fill(t.begin(), t.end(), 0.0);
    // A repeated last coordinate puts c(N + 1) on the surface and makes f(N) equal to 1, without
    // special cases in the loops below.
    x[std::size_t(N + 1)] = x[std::size_t(N)];
    mat[1] = 0;
    mat[std::size_t(N + 1)] = 0;
    c[1] = x[1];
    for (int i = 2; i <= N + 1; ++i)
        c[std::size_t(i)] = (x[std::size_t(i)] + x[std::size_t(i - 1)]) / 2.0;
    f[1] = 0.0;
    f[std::size_t(N + 1)] = 0.0;
    // The share of the left element in the width of both neighbours: coordinates 0, 2, 6 give f(2)
    // = 2 / 6.
    for (int i = 2; i <= N; ++i)
        f[std::size_t(i)]
            = (x[std::size_t(i)] - x[std::size_t(i - 1)]) / (x[std::size_t(i + 1)] - x[std::size_t(i - 1)]);
    // r(i) = 1 / (c(i + 1) - c(i)): reciprocal distance of the nodes beside face i.
    r[1] = 2.0 / (x[2] - x[1]);
    for (int i = 2; i <= N; ++i)
        r[std::size_t(i)] = 2.0 / (x[std::size_t(i + 1)] - x[std::size_t(i - 1)]);
    for (int i = 2; i <= N; ++i) {
        V[std::size_t(i)] = x[std::size_t(i)] - x[std::size_t(i - 1)];
        if (i == 2 || i == N) // the surface nodes own half an element
            V[std::size_t(i)] *= 0.5;
    }
    // Thickness is summed per material, so separated layers of the same material count as one. The
    // halved surface volumes enter: coordinates 0, 2, 4, 6 of one material give 1 + 2 + 1 = 4.
    for (int i = 2; i <= N; ++i)
        t[std::size_t(mat[std::size_t(i)])] += V[std::size_t(i)];
    // The per-node loops take the material (its tables and constants) once per run of nodes.
    m_runs.clear();
    // Node 2 always opens a run, so back() is never called on an empty list. Materials 1, 1, 2 at
    // nodes 2 to 4 give the runs 2..3 and 4..4.
    for (int i = 2; i <= N; ++i)
        if (i > 2 && mat[std::size_t(i)] == mat[std::size_t(i - 1)])
            m_runs.back().last = i;
        else
            m_runs.push_back(NodeRun { i, i, mat[std::size_t(i)] });
    m_anyLocked = false;
    for (int i = 0; i <= N + 1; ++i) {
        const int m = mat[std::size_t(i)];
        m_locked[std::size_t(i)] = m > 0 && m <= M && m_materials[std::size_t(m)].props.MoistureLocked;
        m_anyLocked = m_anyLocked || m_locked[std::size_t(i)];
    }
    const double R0 = m_numerics.R0;
    std::fill(a.begin(), a.end(), 1.0);
    std::fill(b.begin(), b.end(), 1.0);
    if (R0 > 0.0) {
        // Cylinder: a, b = 1 ± (half width / radius) scale the outward and inward face conductances.
        std::vector<double> rho(std::size_t(N + 2), 0.0);
        rho[2] = R0;
        for (int i = 3; i <= N; ++i)
            rho[std::size_t(i)] = rho[std::size_t(i - 1)] + (x[std::size_t(i)] - x[std::size_t(i - 2)]) / 2.0;
        for (int i = 2; i <= N; ++i) {
            // Node 2 owns half an element, so its half width is a quarter of the element. With R0
            // = 0.1 and elements of 0.02, q(2) = 0.05 and q(3) = 0.02 / 0.24, about 0.083.
            const double q = i == 2
                ? (x[2] - x[1]) / (4.0 * R0)
                : (x[std::size_t(i)] - x[std::size_t(i - 1)]) / (2.0 * rho[std::size_t(i)]);
            a[std::size_t(i)] = 1.0 + q;
            b[std::size_t(i)] = 1.0 - q;
        }
    }
}

namespace {

// The intervals of a table of 2 to TableIntervals::kMax + 1 points in columns; none (count 0) for others.
solver_math::TableIntervals IntervalsOf(const FunctionTable& tb)
{
    solver_math::TableIntervals t;
    const int count = tb.n - 1;
    // A table with too many points also gets count 0, not a shortened copy.
    t.count = count >= 1 && count <= solver_math::TableIntervals::kMax ? count : 0;
    for (int k = 0; k < solver_math::TableIntervals::kMax; ++k) {
        // Column k holds table interval k + 1. Storing differences lets a reader form y + t * dy
        // without touching the next column.
        if (k < t.count) {
            const TablePoint& p = tb.p[std::size_t(k + 1)];
            const TablePoint& q = tb.p[std::size_t(k + 2)];
            t.x[k] = p.x;
            t.rdx[k] = p.rdx;
            t.y[k] = p.y;
            t.dy[k] = q.y - p.y;
            t.z[k] = p.z;
            t.dz[k] = q.z - p.z;
        } else { // never chosen: no value lies at or beyond its start
            t.x[k] = std::numeric_limits<double>::infinity();
            t.rdx[k] = t.y[k] = t.dy[k] = t.z[k] = t.dz[k] = 0.0;
        }
    }
    return t;
}

} // namespace

// Runs once after each SetUpMaterials, not repeatedly: it completes the storage tables in place,
// and a second pass would take the stored hyperbola for an ordinary point.
void TVELMCalc1D::PrepareConstants()
{
    SetUpGeometry();
    T[0] = 0.0;
    const NumericsSettings& nu = m_numerics;
    m_rhoW = 1000.0;
    m_cW = 4180.0;
    m_hFusion = nu.latentHeatOfFusion ? 333000.0 : 0.0;
    m_Rv = 462.0;
    m_hEvap = nu.latentHeatOfEvaporation ? 2.5e6 : 1.0;
    m_hEvapSlope = nu.latentHeatOfEvaporation && nu.latentHeatTempDependency ? 2440.0 : 0.0;
    // A pressure given in hPa, such as 1013, also falls below this bound and is replaced, not
    // converted.
    if (m_p < 1e4)
        m_p = 93300.0;

    const int32_t n = N + 1;
    if (nu.adaptedConvergence) {
        m_nMin = 4;
        m_nMax = std::min(4 * n, 200);
        m_nRel = std::min(n / 2, 25);
        m_wT0 = 0.5;
        m_wTmin = 0.2;
        m_wP0 = 0.8;
        m_wPmin = 0.2;
    } else {
        m_nMin = 2;
        m_nMax = std::min(3 * n, 150);
        m_nRel = std::min(n / 2, 15);
        m_wT0 = 0.6;
        m_wTmin = 0.3;
        m_wP0 = 0.8;
        m_wPmin = 0.3;
    }
    m_eps = 1e-5;
    // The factor applies after the caps, so m_nMax can reach 450 or 600. For N = 20 without
    // adapted convergence, 63 and 10 become 189 and 30.
    if (nu.increasedAccuracy) {
        m_nMax *= 3;
        m_nRel *= 3;
        m_eps = 1e-6;
    }
    if (nu.tolerance > 0.0)
        m_eps = nu.tolerance;
    // The setting can only raise the minimum, and never above m_nMax.
    if (nu.leastSolves > m_nMin)
        m_nMin = std::min(nu.leastSolves, m_nMax);
    m_rainThreshold = 0.1;

    for (int32_t m = 1; m <= M; ++m) {
        SolverMaterial& mt = m_materials[std::size_t(m)];
        const std::string who = "material " + std::to_string(m) + " (" + mt.props.name + ")";
        // The look-up would quietly return 0 for an empty table, so it is refused here.
        if (mt.tables[kLambdaT].n < 1)
            throw SolverError(who
                + ": the temperature-dependent thermal conductivity has no points; "
                  "the conductivity would be undefined");
        if (nu.moistureTransport && mt.tables[kMu].n < 1)
            throw SolverError(who
                + ": the vapour diffusion resistance factor has no points; "
                  "the vapour permeability would be undefined");
        mt.wMax = 1000.0 * mt.props.porosity;
        for (int kind : { kSuction, kRedistribution }) {
            FunctionTable& tb = mt.tables[std::size_t(kind)];
            // With two or more points a coefficient of zero is raised in y too. A single point
            // keeps its y, so a lone zero still means no liquid transport.
            if (tb.n >= 2)
                for (int32_t j = 1; j <= tb.n; ++j) {
                    TablePoint& pt = tb.p[std::size_t(j)];
                    if (pt.y <= 0.0)
                        pt.y = 1e-16; // ln needs a positive coefficient
                    pt.z = std::log(pt.y);
                }
            else if (tb.n == 1)
                tb.p[1].z = std::log(std::max(tb.p[1].y, 1e-16));
        }
        FunctionTable& st = mt.tables[kStorage];
        if (st.n == 0) {
            // Hyperbola w = A / (1.0105 - φ) - A / 1.0105 through (0, 0) and (1.01, w_max).
            const double A = mt.wMax * 1.0105 * 0.0005 / 1.01;
            st.n = 1;
            // The point's fields are reused: x holds A, y the pole and z the offset. The look-ups
            // read any one-point storage table this way.
            st.p[1] = TablePoint { A, 1.0105, -A / 1.0105 };
        } else {
            // Complete the curve to (1.01, w_max). A last point above that water content would make the
            // completed curve fall: w_max is then the last point's value, and the curve ends flat there. The
            // material's saturation is the larger of its pore volume and its own curve's end; no water
            // content beyond both is ever made up (the curve does not rise past the pores' filling). A curve
            // that starts above φ = 0 would be extrapolated below its first point to negative water contents:
            // it begins at the dry state (0, 0) instead.
            if (st.p[1].x > 0.0 && st.p[1].y >= 0.0) {
                // The insertion lengthens the vector by one, so the spare slot for the end point
                // remains.
                st.p.insert(st.p.begin() + 1, TablePoint { 0.0, 0.0, 0.0 });
                st.n += 1;
            }
            const TablePoint lastPt = st.p[std::size_t(st.n)];
            if (lastPt.x < 1.01) {
                // With 200 from the porosity and a last point (0.95, 230), w_max becomes 230 and
                // the curve runs flat to 1.01. The tiny addition keeps w_max above zero for a
                // curve that ends at 0.
                if (lastPt.y >= mt.wMax)
                    mt.wMax = lastPt.y + (lastPt.y == 0.0 ? 1e-9 : 0.0);
                st.n += 1;
                st.p[std::size_t(st.n)] = TablePoint { 1.01, mt.wMax, 0.0 };
            }
            const int32_t sn = st.n;
            auto seg = [&](int j) { // slope of segment j..j + 1
                return (st.p[std::size_t(j + 1)].y - st.p[std::size_t(j)].y)
                    / (st.p[std::size_t(j + 1)].x - st.p[std::size_t(j)].x);
            };
            // Inner points take the mean of their neighbouring segments, but the last but one
            // takes only the segment before it, which keeps the often steep final segment out.
            // Points (0, 0), (0.5, 20), (0.9, 60), (1.01, 280) have segment slopes 40, 100, 2000
            // and get 40, 70, 100, 2000.
            if (sn >= 2) {
                st.p[1].z = seg(1);
                for (int j = 2; j <= sn - 2; ++j)
                    st.p[std::size_t(j)].z = 0.5 * (seg(j - 1) + seg(j));
                if (sn >= 3)
                    st.p[std::size_t(sn - 1)].z = seg(sn - 2);
                st.p[std::size_t(sn)].z = seg(sn - 1);
            } else {
                st.p[1].z = 0.0;
            }
        }
        // Must follow the completion of the storage curve, which adds intervals, and precede the
        // storage look-up at φ = 1, which multiplies by these reciprocals.
        for (FunctionTable& tb : mt.tables)
            for (int32_t k = 1; k < tb.n; ++k) {
                const double width = tb.p[std::size_t(k + 1)].x - tb.p[std::size_t(k)].x;
                tb.p[std::size_t(k)].rdx
                    = width != 0.0 ? 1.0 / width : 0.0; // equal x only in enthalpy tables
            }
        mt.wF = MoistureStorage(m, 1.0);
        mt.wMax = std::max(mt.wMax, mt.wF);
        // At φ = 1 the hyperbola has reached only about 5 % of w_max (23.6 of 500), so a fixed
        // share replaces that value.
        if (st.n == 1)
            mt.wF = 0.7 * mt.wMax;

        FunctionTable& et = mt.tables[kEnthalpy];
        for (int32_t k = 1; k <= et.n - 1; ++k) {
            TablePoint& pk = et.p[std::size_t(k)];
            const TablePoint& pn = et.p[std::size_t(k + 1)];
            if (pn.x != pk.x)
                pk.z = (pn.y - pk.y) / (pn.x - pk.x);
            else
                pk.z = k > 1 ? et.p[std::size_t(k - 1)].z : 0.0; // equal x: keep the previous slope
        }
        // The last point starts no segment. Copying the slope makes the difference of z in the
        // last interval zero, so an interpolated slope stays constant there.
        if (et.n > 1)
            et.p[std::size_t(et.n)].z = et.p[std::size_t(et.n - 1)].z;
        // Last of the table steps, because the columns are copies: a later change to a table would
        // not reach them.
        for (int kind = 1; kind <= 8; ++kind)
            mt.intervals[std::size_t(kind)] = IntervalsOf(mt.tables[std::size_t(kind)]);
    }

    m_totalConvFailures = 0;
    m_totalRainFailures = 0;
    m_dT = m_dPhi = 0.0;
    for (auto* v : { &C, &L, &Lprev, &lambdaF, &K, &df, &dp, &qh, &gv, &gl })
        std::fill(v->begin(), v->end(), 0.0);

    // Ten times the liquid coefficient times the storage slope at φ = 1, for the material of the
    // first node. It stays 0 where that material has fewer than two suction points.
    m_Kmax = 0.0;
    const int m2 = mat[2];
    if (m2 > 0 && m_materials[std::size_t(m2)].tables[kSuction].n >= 2) {
        double ws = 0.0, s = 0.0;
        MoistureStorageWithSlope(m2, 1.0, ws, s);
        m_Kmax = 10.0 * LiquidTransportCoefficient(1, m2, ws) * s; // [kg/(m s)]
    }
    for (auto& s : m_heatSources)
        s.runTotal = 0.0;
    for (auto& s : m_moistureSources)
        s.runTotal = 0.0;
}

// Uses the current w with the volumes and thicknesses from SetUpGeometry. Each layer's sum enters
// the total before it is divided into a mean.
void TVELMCalc1D::UpdateLayerWaterContents()
{
    std::fill(m_layerW.begin(), m_layerW.end(), 0.0);
    for (int i = 2; i <= N; ++i)
        m_layerW[std::size_t(mat[std::size_t(i)])] += w[std::size_t(i)] * V[std::size_t(i)];
    double total = 0.0, thick = 0.0;
    for (int m = 1; m <= M; ++m) {
        total += m_layerW[std::size_t(m)];
        thick += t[std::size_t(m)];
        // A material that no node uses has no thickness and keeps the content 0.
        if (t[std::size_t(m)] > 0.0)
            m_layerW[std::size_t(m)] /= t[std::size_t(m)];
        // Running extremes: they continue from their previous values and are not restarted here.
        m_layerWmax[std::size_t(m)] = std::max(m_layerWmax[std::size_t(m)], m_layerW[std::size_t(m)]);
        m_layerWmin[std::size_t(m)] = std::min(m_layerWmin[std::size_t(m)], m_layerW[std::size_t(m)]);
    }
    m_totalWater = total;
    m_totalWaterMax = std::max(m_totalWaterMax, total);
    m_totalWaterMin = std::min(m_totalWaterMin, total);
    // h1 and h2 equal the volumes of the two surface nodes. Coordinates 0, 2, 4, 6 with w = 10,
    // 20, 30 give a total of 80 and an inner mean of (80 - 10 - 30) / 2 = 20. With only two
    // elements nothing lies between the surface nodes.
    const double h1 = (x[2] - x[1]) / 2.0;
    const double h2 = (x[std::size_t(N)] - x[std::size_t(N - 1)]) / 2.0;
    const double inner = thick - h1 - h2;
    m_innerMean = inner > 0.0 ? (total - w[2] * h1 - w[std::size_t(N)] * h2) / inner : 0.0;
}
