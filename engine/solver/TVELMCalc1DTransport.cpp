// SPDX-License-Identifier: MIT
// Heat and moisture transport of one iteration: coefficients, tridiagonal solves, surfaces, rain and fluxes.
#include "SolverVectorMath.h"
#include "TVELMCalc1D.h"
#include "TVELMCalc1DLookups.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr double kTiny = 5e-323; // below this a conductance product counts as zero (denormal range)
// [K] a surface held at saturation may dry only once its temperature changes less than this in a solve
constexpr double kRunoffSettled = 0.01;
// [kg/(m² s)] and only once its balance asks for this much more water than reaches it: a surface at the
// edge of drying would otherwise flip between held and free from one solve to the next
constexpr double kRunoffRelease = 1e-10;
// [-] the most a held surface node may draw from its runoff over a step, as a share of the water it holds at
// saturation: a trace where its step ends at the very edge of drying; beyond it the held node is a source
// of water that is not there
constexpr double kHeldRunoffTrace = 0.1;
// [K] the largest temperature change of a coupled solve whose humidities are kept: the saturation pressure
// linearised over it falls short of the curve by about 1e-4 of itself (half the curvature, 0.0045 / K², times
// the change squared), four times as much at twice the change
constexpr double kLinearisedTemperatureChange = 0.2;
// [-] The largest humidity change of a coupled solve with Newton's terms (FindNewtonTerms): beyond it the
// linearised conductivities and storage no longer hold (across it they change by orders of magnitude).
constexpr double kLargestNewtonChange = 0.2;
// and the most it may change them against the step's previous solve
constexpr double kNewtonTrust = 1.5;
// how often one step's iteration may let a held surface go: a surface at the very edge of drying comes back
// to saturation as often as it is let go, and then stays held
constexpr int kRunoffReleases = 6;

// Harmonic mean of two conductivities at a material interface, weighted by the half cells:
// λ_f = λ_w λ_e / ((1 - f) λ_w + f λ_e); the arithmetic mean overstates the flux into an insulating layer.
inline double InterfaceMean(double lw, double le, double f)
{
    if (std::fabs(lw * le) <= kTiny)
        return 0.0;
    const double den = (1.0 - f) * lw + f * le;
    if (den <= kTiny)
        return (1.0 - f) * lw > f * le ? lw / f : le / (1.0 - f);
    return lw * le / den;
}

} // namespace

void TVELMCalc1D::SurfaceTransfer(int side)
{
    SurfaceParameters& s = m_surface[side];
    double& alpha = side == 0 ? m_alphaE : m_alphaI;
    double& sdEff = side == 0 ? m_sdE : m_sdI;
    alpha = side == 0 ? m_bc.exteriorHeatTransfer : m_bc.interiorHeatTransfer;
    const double alphaLw = side == 0 ? m_bc.exteriorLongWavePart : m_bc.interiorLongWavePart;
    s.heatTransfer = alpha;
    s.longWavePart = alphaLw;
    const double alphaC = alpha - alphaLw;
    // Lewis relation: β = 7e-9 α_c [kg/(m² s Pa)], with α_c at least 3.5 W/(m²K).
    const double beta = 7e-9 * std::max(3.5, alphaC);
    // With an explicit radiation balance the long-wave exchange follows from the surface temperature.
    if (s.explicitRadiation)
        alpha = std::max(alphaC, 0.0);
    sdEff = s.sd < 0.0 ? std::fabs(s.sd) : s.sd + VapourDiffusionInAir(10.0, m_p) / beta;
}

double TVELMCalc1D::FusionCapacity(const SolverMaterial& mt, int i)
{
    // Freezing: the unfrozen water is the storage at φ <= 1 + 0.01 θ; its change with the temperature
    // releases h_fusion. Both ends are taken at the iterate's humidity: a change of the water content where
    // no ice forms is no heat capacity (divided by a small temperature change it would hold the node's
    // temperature as if the node froze).
    const std::size_t u = std::size_t(i);
    const double th = T[u], th0 = m_start.T[u];
    int32_t& hint = m_hint[u][kStorage];
    const double p1 = std::min(th < 0.0 ? 1.0 + 0.01 * th : 1.0, phi[u]);
    const double p2 = std::min(th0 < 0.0 ? 1.0 + 0.01 * th0 : 1.0, phi[u]);
    return std::fabs(solver_tables::Storage(mt, p1, hint) - solver_tables::Storage(mt, p2, hint))
        / std::fabs(th - th0) * m_hFusion;
}

void TVELMCalc1D::HeatCoefficients()
{
    lambda[1] = 0.0;
    const double* const Tn = T.data();
    const double* const T0 = m_start.T.data();
    const double* const wn = w.data();
    double* const Cn = C.data();
    double* const lam = lambda.data();
    double* const lamF = lambdaF.data();
    const double* const fw = f.data();
    // A table of at most two points in the form the vector loop reads it.
    auto linear = [](const FunctionTable& tb) {
        solver_math::LinearTable l;
        l.n = tb.n;
        if (tb.n >= 1) {
            const TablePoint& p1 = tb.p[1];
            const TablePoint& pn = tb.p[std::size_t(tb.n)];
            l.x1 = p1.x;
            l.y1 = p1.y;
            l.rdx = p1.rdx;
            l.x2 = pn.x;
            l.y2 = pn.y;
        }
        return l;
    };
    for (const NodeRun& run : m_runs) {
        const SolverMaterial& mt = m_materials[std::size_t(run.material)];
        const bool enthalpyTable = mt.tables[kEnthalpy].n != 0;
        const double dryCapacity = mt.props.bulkDensity * mt.props.heatCapacity;
        if (!enthalpyTable && mt.tables[kLambdaW].n <= 2 && mt.tables[kLambdaT].n <= 2) {
            // The common material: straight-line conductivities, a constant dry heat capacity.
            solver_math::HeatCapacitiesAndConductivities(Tn, wn, m_cW, dryCapacity,
                linear(mt.tables[kLambdaW]), linear(mt.tables[kLambdaT]), Cn, lam, run.first, run.last);
            if (m_hFusion != 0.0)
                for (int i = run.first; i <= run.last; ++i) {
                    const std::size_t u = std::size_t(i);
                    const double th = Tn[u], th0 = T0[u];
                    if ((th < 0.0 || th0 < 0.0) && th != th0)
                        Cn[u] += FusionCapacity(mt, i);
                }
            continue;
        }
        for (int i = run.first; i <= run.last; ++i) {
            const std::size_t u = std::size_t(i);
            std::array<int32_t, 9>& hint = m_hint[u];
            const double th = Tn[u], th0 = T0[u];
            // Volumetric heat capacity: water plus dry material (or the secant of the enthalpy table).
            double cap;
            if (!enthalpyTable)
                cap = wn[u] * m_cW + dryCapacity;
            else if (th == th0)
                cap = wn[u] * m_cW
                    + mt.props.bulkDensity
                        * solver_tables::EnthalpySlopeOf(mt.tables[kEnthalpy], th, hint[kEnthalpy]);
            else
                cap = wn[u] * m_cW
                    + mt.props.bulkDensity
                        * (solver_tables::EnthalpyOf(mt.tables[kEnthalpy], th, hint[kEnthalpy])
                            - solver_tables::EnthalpyOf(mt.tables[kEnthalpy], th0, hint[kEnthalpy]))
                        / (th - th0);
            if ((th < 0.0 || th0 < 0.0) && th != th0 && m_hFusion != 0.0)
                cap += FusionCapacity(mt, i);
            Cn[u] = cap;
            lam[u] = solver_tables::Lambda(mt, wn[u], th, hint[kLambdaW], hint[kLambdaT]);
        }
    }
    // The faces' conductivities: inside a layer the weighted mean, at an interface the harmonic one.
    for (const NodeRun& run : m_runs) {
        solver_math::FaceMeans(fw, lam, lamF, run.first, run.last - 1);
        if (run.first >= 3) {
            const std::size_t j = std::size_t(run.first - 1);
            lamF[j] = InterfaceMean(lam[j], lam[j + 1], fw[j]);
        }
    }

    // Absorbed radiation; a negative short-wave value without explicit balance carries a long-wave loss.
    auto absorbed = [](const SurfaceParameters& s, double isw, double ilw) {
        if (s.explicitRadiation)
            return s.shortWaveAbsorptivity * isw + s.longWaveEmissivity * ilw;
        return isw >= 0.0 ? s.shortWaveAbsorptivity * isw : s.longWaveEmissivity * isw;
    };
    m_qrE = absorbed(m_surface[0], m_bc.exteriorShortWave, m_bc.exteriorLongWave);
    m_qrI = absorbed(m_surface[1], m_bc.interiorShortWave, m_bc.interiorLongWave);
}

namespace {

// A pivot below this is taken as vanishing.
constexpr double kVanishingPivot = 1e-25;

// One sweep of the tridiagonal elimination in the form of the leading minors of the rows swept so far:
// θ_i = d_i θ_i-1 - w_i e_i-1 θ_i-2 and ψ_i = r_i θ_i-1 + w_i ψ_i-1 give the pivot d'_i = θ_i / θ_i-1 and
// Q_i = ψ_i / θ_i of X_i = P_i X_i+1 + Q_i. The recurrences need no division: the divisions of P and Q are
// left to one vector loop over all rows, where the plain recurrence of the pivots waits for one division a
// row. The minors grow or shrink by about a pivot a row; every few rows they are brought back to about the
// size of a pivot by a power of two (their ratios are exact under it).
struct MinorSweep {
    double theta = 1.0; // θ_i-1
    double thetaPrev = 0.0; // θ_i-2 (0 at the first row: its neighbour is given)
    double psi = 0.0; // ψ_i-1 = Q_i-1 θ_i-1
    double farPrev = 0.0; // the previous row's coefficient of this row
    bool regular = true; // no pivot vanished, and no minor left the range of doubles
    // The row leaves the numerators of P and Q and the minor θ_i: the divisions are taken for all rows
    // at once afterwards (SolverVectorMath's EliminationQuotients), out of the sweep's loop.
    static constexpr bool kDeferredQuotients = true;

    // Row d X - near X_near - far X_far = rhs, X_near being the neighbour eliminated before.
    [[gnu::always_inline]] void Row(
        double d, double near, double far, double rhs, double& p, double& q, double& pivotMinor)
    {
        const double th = d * theta - (near * farPrev) * thetaPrev;
        const double ps = rhs * theta + near * psi;
        constexpr double kLargest = std::numeric_limits<double>::max();
        const double ath = std::fabs(th);
        regular = regular & (ath >= kVanishingPivot * std::fabs(theta)) & (ath <= kLargest)
            & (std::fabs(ps) <= kLargest);
        p = far * theta;
        q = ps;
        pivotMinor = th;
        thetaPrev = theta;
        theta = th;
        psi = ps;
        farPrev = far;
    }

    // The power of two is that of the previous minor: it is known a row before the chain reaches this row's
    // minor, so that only the multiplication waits in the chain (any power of two leaves the ratios exact).
    void Rescale()
    {
        std::uint64_t bits;
        std::memcpy(&bits, &thetaPrev, sizeof bits);
        const int biased = int((bits >> 52) & 0x7ff);
        if (biased == 0 || biased == 0x7ff)
            return; // zero, subnormal or no number: left to the pivot test
        const std::uint64_t scaleBits = std::uint64_t(2046 - biased) << 52; // 2^-(biased - 1023)
        double scale;
        std::memcpy(&scale, &scaleBits, sizeof scale);
        theta *= scale;
        thetaPrev *= scale;
        psi *= scale;
    }
};

// 1 / d, where a vanishing d stands in a large reciprocal of its sign instead of a division by zero.
inline double GuardedReciprocal(double d)
{
    return std::fabs(d) < kVanishingPivot ? (d >= 0.0 ? 1e9 : -1e9) : 1.0 / d;
}

// One sweep of the plain elimination: the pivot d'_i = d_i - w_i P_i-1 and its (guarded) reciprocal in each
// row.
struct PlainSweep {
    double pPrev = 0.0; // P_i-1 (0 at the first row: its neighbour is given)
    double psi = 0.0; // Q_i-1
    bool regular = true; // always: the stand-in reciprocal takes a vanishing pivot
    static constexpr bool kDeferredQuotients = false;

    [[gnu::always_inline]] void Row(
        double d, double near, double far, double rhs, double& p, double& q, double&)
    {
        const double rt = GuardedReciprocal(d - near * pPrev);
        p = pPrev = far * rt;
        q = psi = (rhs + near * psi) * rt;
    }

    void Rescale() { }
};

constexpr int kRescaleRows = 4;

} // namespace

template <class Sweep> bool TVELMCalc1D::EliminateRows(std::vector<double>& X)
{
    const int mid = (N + 2) / 2; // the top sweep covers 2..mid, the bottom sweep N..mid + 1
    double* const tp = TP.data();
    double* const tq = TQ.data();
    double* const tt = TT.data();
    const double* const tw = TW.data();
    const double* const te = TE.data();
    const double* const td = TD.data();
    const double* const tr = TR.data();
    // Top: X_i = P_i X_i+1 + Q_i.   Bottom: X_i = P_i X_i-1 + Q_i (in the same arrays).
    Sweep top, bottom;
    top.psi = X[1];
    bottom.psi = X[std::size_t(N + 1)];
    const int pairs = N - mid;
    for (int k = 0; k < pairs; ++k) {
        const int i = 2 + k, j = N - k;
        top.Row(td[i], tw[i], te[i], tr[i], tp[i], tq[i], tt[i]);
        bottom.Row(td[j], te[j], tw[j], tr[j], tp[j], tq[j], tt[j]);
        if (k % kRescaleRows == kRescaleRows - 1) {
            top.Rescale();
            bottom.Rescale();
        }
    }
    if (2 + pairs <= mid)
        top.Row(td[mid], tw[mid], te[mid], tr[mid], tp[mid], tq[mid], tt[mid]);
    const bool regular = top.regular && bottom.regular;
    if (Sweep::kDeferredQuotients && regular)
        solver_math::EliminationQuotients(&tt[2], &tp[2], &tq[2], N - 1);
    return regular;
}

void TVELMCalc1D::SolveTridiagonal(std::vector<double>& X)
{
    // D X_i - W X_i-1 - E X_i+1 = R with X_1 and X_N+1 given, no allocation. The elimination runs from both
    // ends at once and meets in the middle: the two sweeps are independent and overlap (each is one chain of
    // dependent operations, with the rows assembled beforehand nothing else in its loop). Where a pivot
    // vanishes or the minors leave the range of doubles, the rows are solved again by the plain elimination,
    // which stands in for a vanishing pivot and needs no minors.
    if (EliminateRows<MinorSweep>(X))
        BackSubstitute(X);
    else
        SolvePlainTridiagonal(X);
}

void TVELMCalc1D::SolvePlainTridiagonal(std::vector<double>& X)
{
    EliminateRows<PlainSweep>(X);
    BackSubstitute(X);
}

void TVELMCalc1D::BackSubstitute(std::vector<double>& X)
{
    const int mid = (N + 2) / 2;
    const double* const tp = TP.data();
    const double* const tq = TQ.data();
    double* const xs = X.data();
    // Meeting point: X_mid = P X_mid+1 + Q and X_mid+1 = P' X_mid + Q'.
    if (mid + 1 <= N) {
        const double p1 = tp[mid], q1 = tq[mid], p2 = tp[mid + 1], q2 = tq[mid + 1];
        xs[mid] = (p1 * q2 + q1) * GuardedReciprocal(1.0 - p1 * p2);
        xs[mid + 1] = p2 * xs[mid] + q2;
    } else {
        xs[mid] = tp[mid] * xs[mid + 1] + tq[mid];
    }
    // Outwards from the meeting point, both halves in one loop so their chains overlap; the running values
    // stay in registers instead of being read back from X.
    int k = mid - 1, l = mid + 2;
    double xt = xs[mid], xb = xs[mid + 1];
    for (; k >= 2 && l <= N; --k, ++l) {
        xt = tp[k] * xt + tq[k];
        xb = tp[l] * xb + tq[l];
        xs[k] = xt;
        xs[l] = xb;
    }
    for (; k >= 2; --k)
        xs[k] = xt = tp[k] * xt + tq[k];
    for (; l <= N; ++l)
        xs[l] = xb = tp[l] * xb + tq[l];
}

namespace {

// 2 x 2 blocks of the coupled solve, row-major, and pairs.
struct Block2 {
    double a, b, c, d;
};
struct Pair2 {
    double x, y;
};

[[gnu::always_inline]] inline Block2 LoadBlock(const double* p)
{
    return { p[0], p[1], p[2], p[3] };
}
[[gnu::always_inline]] inline Block2 Times(Block2 m, Block2 n)
{
    return { m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c, m.c * n.b + m.d * n.d };
}
[[gnu::always_inline]] inline Pair2 Times(Block2 m, Pair2 v)
{
    return { m.a * v.x + m.b * v.y, m.c * v.x + m.d * v.y };
}
[[gnu::always_inline]] inline Block2 Inverse(Block2 m)
{
    const double id = 1.0 / (m.a * m.d - m.b * m.c);
    return { m.d * id, -m.b * id, -m.c * id, m.a * id };
}

// One elimination step: the node's block row D X - A X_near - B X_far = R, with X_near = P X + Q already
// known from the side eliminated so far, becomes X = P' X_far + Q'.
[[gnu::always_inline]] inline void EliminateBlock(
    const double* D, const double* A, const double* B, const double* R, Block2& P, Pair2& Q)
{
    const Block2 a = LoadBlock(A);
    const Block2 ap = Times(a, P);
    const Block2 m = Inverse({ D[0] - ap.a, D[1] - ap.b, D[2] - ap.c, D[3] - ap.d });
    const Pair2 aq = Times(a, Q);
    P = Times(m, LoadBlock(B));
    Q = Times(m, Pair2 { R[0] + aq.x, R[1] + aq.y });
}

[[gnu::always_inline]] inline void StoreElimination(double* p, double* q, const Block2& P, const Pair2& Q)
{
    p[0] = P.a;
    p[1] = P.b;
    p[2] = P.c;
    p[3] = P.d;
    q[0] = Q.x;
    q[1] = Q.y;
}

} // namespace

void TVELMCalc1D::SolveBlockTridiagonal()
{
    // The block form of the tridiagonal elimination for X_i = (θ_i, φ_i): from both ends at once, meeting in
    // the middle. X_1 and X_N+1 are given.
    const int mid = (N + 2) / 2;
    Block2 pt { 0.0, 0.0, 0.0, 0.0 }, pb { 0.0, 0.0, 0.0, 0.0 };
    Pair2 qt { T[1], phi[1] }, qb { T[std::size_t(N + 1)], phi[std::size_t(N + 1)] };
    const int pairs = N - mid;
    for (int k = 0; k < pairs; ++k) {
        const std::size_t i = std::size_t(2 + k), j = std::size_t(N - k);
        EliminateBlock(&BD[4 * i], &BW[4 * i], &BE[4 * i], &BR[2 * i], pt, qt);
        EliminateBlock(&BD[4 * j], &BE[4 * j], &BW[4 * j], &BR[2 * j], pb, qb);
        StoreElimination(&BP[4 * i], &BQ[2 * i], pt, qt);
        StoreElimination(&BP[4 * j], &BQ[2 * j], pb, qb);
    }
    const std::size_t m = std::size_t(mid);
    if (2 + pairs <= mid) {
        EliminateBlock(&BD[4 * m], &BW[4 * m], &BE[4 * m], &BR[2 * m], pt, qt);
        StoreElimination(&BP[4 * m], &BQ[2 * m], pt, qt);
    }
    // Meeting point: X_mid = P X_mid+1 + Q and X_mid+1 = P' X_mid + Q', so (I - P P') X_mid = P Q' + Q.
    Pair2 xt, xb;
    const Block2 p1 = LoadBlock(&BP[4 * m]);
    const Pair2 q1 { BQ[2 * m], BQ[2 * m + 1] };
    if (mid + 1 <= N) {
        const Block2 p2 = LoadBlock(&BP[4 * m + 4]);
        const Pair2 q2 { BQ[2 * m + 2], BQ[2 * m + 3] };
        const Block2 pp = Times(p1, p2);
        const Pair2 pq = Times(p1, q2);
        xt = Times(Inverse({ 1.0 - pp.a, -pp.b, -pp.c, 1.0 - pp.d }), Pair2 { pq.x + q1.x, pq.y + q1.y });
        const Pair2 x2 = Times(p2, xt);
        xb = { x2.x + q2.x, x2.y + q2.y };
        T[m + 1] = xb.x;
        phi[m + 1] = xb.y;
    } else {
        const Pair2 x1 = Times(p1, qb);
        xt = { x1.x + q1.x, x1.y + q1.y };
        xb = qb;
    }
    T[m] = xt.x;
    phi[m] = xt.y;
    auto back = [&](int k, Pair2& x) __attribute__((always_inline))
    {
        const std::size_t u = std::size_t(k);
        const Pair2 px = Times(LoadBlock(&BP[4 * u]), x);
        x = { px.x + BQ[2 * u], px.y + BQ[2 * u + 1] };
        T[u] = x.x;
        phi[u] = x.y;
    };
    int k = mid - 1, l = mid + 2;
    for (; k >= 2 && l <= N; --k, ++l) {
        back(k, xt);
        back(l, xb);
    }
    for (; k >= 2; --k)
        back(k, xt);
    for (; l <= N; ++l)
        back(l, xb);
}

auto TVELMCalc1D::HeatRows(bool coupled)
{
    // Latent heat carried by vapour: H = h_ev φ dp_sat/dθ linearises the vapour pressure in θ.
    // h_ev = h_0 - h_1 θ, plus the material's sorption enthalpy where it has one (not in the air nodes).
    const bool sorptionEnthalpy = std::any_of(m_runs.begin(), m_runs.end(), [this](const NodeRun& run) {
        return m_materials[std::size_t(run.material)].tables[kSorptionEnthalpy].n > 0;
    });
    if (!sorptionEnthalpy) {
        solver_math::LatentCoefficients(T.data(), ps.data(), phi.data(), m_hEvap, m_hEvapSlope, hev.data(),
            dps.data(), H.data(), 1, N + 1);
    } else {
        const double* const Tn = T.data();
        double* const h = hev.data();
        for (int i = 1; i <= N + 1; ++i)
            h[i] = m_hEvap - m_hEvapSlope * Tn[i];
        for (const NodeRun& run : m_runs) {
            const FunctionTable& tb = m_materials[std::size_t(run.material)].tables[kSorptionEnthalpy];
            if (tb.n > 0)
                for (int i = run.first; i <= run.last; ++i)
                    h[i] += solver_tables::Table8(
                        tb, w[std::size_t(i)], m_hint[std::size_t(i)][kSorptionEnthalpy]);
        }
        solver_math::SaturationPressureSlopes(&T[1], &ps[1], &dps[1], N + 1);
        for (int i = 1; i <= N + 1; ++i)
            H[std::size_t(i)] = hev[std::size_t(i)] * phi[std::size_t(i)] * dps[std::size_t(i)];
    }
    // r(j) = 1 / (c(j + 1) - c(j)): the conductances multiply by it instead of dividing by the distance.
    auto Dv = [this](int j) { return df[std::size_t(j)] * r[std::size_t(j)]; };
    auto G = [this](int j) { return lambdaF[std::size_t(j)] * r[std::size_t(j)]; };
    // A surface whose vapour conductance is stiff (its latent coefficient H Dv far above the heat transfer
    // coefficient, as with a vapour resistance near zero) holds the surface node at the air's vapour
    // pressure. Its vapour flux, the difference of two nearly equal pressures times a huge conductance, is
    // then known only from the node's moisture balance: what the node stores and passes on. The latent heat
    // of that face takes the flux from the balance, and the face's latent term is not linearised in the
    // temperature: that linearisation would pin the node to any temperature at which its lagging humidity
    // meets the air's vapour pressure, whatever its heat balance (a spurious warm or cool surface).
    const std::size_t n = std::size_t(N);
    // b(2) g_v(1) and a(N) g_v(N) from the balances of the surface nodes at the current iterate.
    auto surfaceBalanceFlux = [&](int side) {
        if (side == 0)
            return V[2] * (w[2] - m_start.w[2]) * m_rdt + a[2] * (gv[2] + K[2] * r[2] * (phi[2] - phi[3]))
                - b[2] * K[1] * r[1] * (phi[1] - phi[2]);
        return b[n] * (gv[n - 1] + K[n - 1] * r[n - 1] * (phi[n - 1] - phi[n]))
            - V[n] * (w[n] - m_start.w[n]) * m_rdt;
    };
    // A surface held at saturation by runoff has a known humidity: its vapour flux follows from its
    // temperature alone, and the linearised latent term is then the exact Newton step of the face.
    const bool stiffE = m_numerics.moistureTransport && !m_locked[2] && !m_runoffActive && H[2] > 0.0
        && H[2] * Dv(1) > 10.0 * G(1);
    const bool stiffI
        = m_numerics.moistureTransport && !m_locked[n] && H[n] > 0.0 && H[n] * Dv(N) > 10.0 * G(N);
    m_stiffSurface = stiffE || stiffI;
    const double balanceE = stiffE ? surfaceBalanceFlux(0) : 0.0;
    const double balanceI = stiffI ? surfaceBalanceFlux(1) : 0.0;
    // The balance flux's change with the node's temperature, the node's humidity following it at the air's
    // vapour pressure (φ = p_air / p_sat(θ), dφ/dθ = -φ p_sat' / p_sat): the vapour the node passes on keeps
    // its pressure, what the node stores and its liquid exchanges follow φ. Into the wall through the
    // exterior face: -k, out of it through the interior face: +k, with
    // k = (V ξ / Δt + the liquid conductances of the node's faces) φ p_sat' / p_sat [kg/(m² s K)].
    // Taken implicitly, it is the evaporative cooling of a surface node warmed above the air's dew point (and
    // the condensation heating one cooled below it); taken from the lagging balance alone, it swings the
    // node's temperature from solve to solve by far more than the step's change.
    auto balanceSlope = [&](int side) {
        const std::size_t u = side == 0 ? 2 : n;
        const double liquid
            = side == 0 ? a[2] * K[2] * r[2] + b[2] * K[1] * r[1] : b[n] * K[n - 1] * r[n - 1];
        return (V[u] * xi[u] * m_rdt + liquid) * phi[u] * dps[u] / ps[u];
    };
    const double slopeE = stiffE ? balanceSlope(0) : 0.0;
    const double slopeI = stiffI ? balanceSlope(1) : 0.0;
    return [ this, coupled, stiffE, stiffI, balanceE, balanceI, slopeE, slopeI, Dv, G ](int i)
        __attribute__((always_inline))
    {
        const std::size_t n = std::size_t(N);
        const std::size_t u = std::size_t(i);
        HeatRow row;
        double Li = hev[u - 1] * b[u] * gv[u - 1] - hev[u] * a[u] * gv[u];
        double s = -H[u], hw = H[u - 1], he = H[u + 1];
        double dvw = Dv(i - 1), dve = Dv(i); // vapour conductances of the latent terms
        double stiff = 0.0; // h_ev k of the stiff faces of the node
        if (s > 0.0) {
            // A negative latent coefficient would weaken the diagonal: keep the term explicit and relax it.
            s = hw = he = 0.0;
            Li = Lprev[u] + m_wTcur * (Li - Lprev[u]);
        } else {
            if (i == 2 && stiffE) {
                Li = hev[1] * balanceE - hev[2] * a[2] * gv[2];
                dvw = 0.0;
                stiff += hev[1] * slopeE;
            }
            if (i == N && stiffI) {
                Li = hev[n - 1] * b[n] * gv[n - 1] - hev[n] * balanceI;
                dve = 0.0;
                stiff += hev[n] * slopeI;
            }
        }
        L[u] = Li;
        if (coupled) {
            // The latent terms' change with the humidities of the node and its neighbours (a face whose
            // latent heat is explicit or taken from a balance, or that carries no vapour, has none).
            double cw = 0.0, ce = 0.0;
            if (H[u] >= 0.0 && !m_locked[u]) {
                if (dvw != 0.0 && !m_locked[u - 1])
                    cw = hev[u - 1] * b[u] * dvw;
                if (dve != 0.0 && !m_locked[u + 1])
                    ce = hev[u] * a[u] * dve;
            }
            row.hw = cw * ps[u - 1];
            row.hc = -(cw + ce) * ps[u];
            row.he = ce * ps[u + 1];
        }
        const double gw = G(i - 1), ge = G(i);
        RowCoefficients& t = row.row;
        t.w = b[u] * gw + hw * dvw;
        t.e = a[u] * ge + he * dve;
        const double S = C[u] * V[u] * m_rdt;
        t.d = b[u] * gw + a[u] * ge + S - (dvw + dve) * s;
        t.r = S * m_start.T[u] + Li - (dvw + dve) * s * T[u] - hw * dvw * T[u - 1] - he * dve * T[u + 1];
        if (stiff != 0.0) {
            // L(θ) = L' - h_ev k (θ - θ') of a stiff face, about the current temperature θ'.
            t.d += stiff;
            t.r += stiff * T[u];
        }
        if (i == 2)
            t.r += m_qrE;
        if (i == N)
            t.r += m_qrI;
        // Explicit long-wave emission ε σ T⁴ of a surface node, linearised about its current temperature.
        const int side = i == 2 ? 0 : i == N ? 1 : -1;
        if (side >= 0 && m_surface[side].explicitRadiation) {
            constexpr double sigma = 5.67e-8;
            const double e = m_surface[side].longWaveEmissivity;
            const double Tk = T[u] + 273.15;
            t.r -= e * sigma * (Tk * Tk * Tk * Tk - 4.0 * Tk * Tk * Tk * T[u]);
            t.d += 4.0 * e * sigma * Tk * Tk * Tk;
        }
        return row;
    };
}

solver_math::RowInputs TVELMCalc1D::RowInputsNow() const
{
    solver_math::RowInputs in;
    in.hev = hev.data();
    in.H = H.data();
    in.lambdaF = lambdaF.data();
    in.C = C.data();
    in.T = T.data();
    in.T0 = m_start.T.data();
    in.Lprev = Lprev.data();
    in.Cm = Cm.data();
    in.CmOffset = CmOffset.data();
    in.phi = phi.data();
    in.phi0 = m_start.phi.data();
    in.ps = ps.data();
    in.dps = dps.data();
    in.gv = gv.data();
    in.df = df.data();
    in.K = K.data();
    in.r = r.data();
    in.a = a.data();
    in.b = b.data();
    in.V = V.data();
    in.rdt = m_rdt;
    in.wT = m_wTcur;
    in.robust = m_robustStorage;
    return in;
}

template <class Row, class InnerRows> void TVELMCalc1D::AssembleRows(Row&& row, InnerRows&& innerRows)
{
    // The inner rows in one vector loop where no node is moisture-locked; the surface rows (their surface
    // terms) and the rows of a grid with locked nodes one by one.
    if (m_anyLocked) {
        for (int i = 2; i <= N; ++i)
            row(i);
        return;
    }
    innerRows();
    row(2);
    row(N);
}

void TVELMCalc1D::StoreRow(int i, const RowCoefficients& row)
{
    const std::size_t u = std::size_t(i);
    TW[u] = row.w;
    TE[u] = row.e;
    TD[u] = row.d;
    TR[u] = row.r;
}

void TVELMCalc1D::SolveHeat()
{
    auto heatRow = HeatRows(false);
    auto row = [&](int i) __attribute__((always_inline))
    {
        StoreRow(i, heatRow(i).row);
    };
    std::copy(T.begin(), T.end(), prevT.begin());
    AssembleRows(row, [&] {
        solver_math::HeatRowsOf(
            RowInputsNow(), TW.data(), TE.data(), TD.data(), TR.data(), L.data(), 3, N - 1);
    });
    if (m_sourceMaster && !m_heatSources.empty()) {
        m_sourceMaster->ComputeHeatSources(T, w, phi, m_heatSources);
        // Each source equals q at the current temperature and fades linearly towards 1200 °C or -270 °C,
        // which keeps the system diagonally dominant.
        for (const TLinSource& s : m_heatSources)
            for (int k = s.firstElement; k <= s.lastElement; ++k) {
                if (k < 2 || k > N)
                    continue;
                const double q = s.values[std::size_t(k - s.firstElement)];
                const std::size_t u = std::size_t(k);
                if (q >= 0.0) {
                    if (T[u] < 1200.0) {
                        TD[u] += q / (1200.0 - T[u]);
                        TR[u] += 1200.0 * q / (1200.0 - T[u]);
                    }
                } else if (T[u] > -270.0) {
                    TD[u] += -q / (T[u] + 270.0);
                    TR[u] += 270.0 * q / (T[u] + 270.0);
                }
            }
    }
    SolveTridiagonal(T);
    // L becomes the previous latent term of the next iteration; every row rewrites L before reading it.
    std::swap(L, Lprev);
    // A non-finite state is reported as an infinite change, which the iteration treats as divergence.
    m_dT = solver_math::LargestDifference(T.data(), prevT.data(), 2, N);
}

void TVELMCalc1D::MoistureCoefficients()
{
    MoistureCoefficientsOf(2, N);
}

void TVELMCalc1D::MoistureCoefficientsOf(int lo, int hi)
{
    // Only the temperature is read here: one vector loop over the nodes. The air nodes 1 and N + 1 keep
    // their step values: their saturation pressure was set by Iterate.
    solver_math::SaturationPressuresAndPowers(&T[std::size_t(lo)], m_Rv, &ps[std::size_t(lo)],
        &m_tkPow[std::size_t(lo)], &m_rhoSat[std::size_t(lo)], hi - lo + 1);
    O[1] = 0;
    dp[1] = 0.0;
    Dw[1] = 0.0;
    xi[1] = 0.0;
    const int selector = K[1] > 0.0 ? 1 : 2; // suction while rain is being absorbed
    const int liquidTable = selector == 1 ? kSuction : kRedistribution;
    const double rp = 1.0 / m_p;
    const bool robust = m_robustStorage;
    const bool capillary = m_numerics.capillaryTransport;
    const double* const Tn = T.data();
    const double* const ph = phi.data();
    const double* const ph0 = m_start.phi.data();
    const double* const w0 = m_start.w.data();
    const double* const storePhi = m_storePhi.data();
    const double* const storeW = m_storeW.data();
    const double* const storeSlope = m_storeSlope.data();
    const double* const rhoSat = m_rhoSat.data();
    const double* const tkPow = m_tkPow.data();
    double* const wn = w.data();
    double* const xin = xi.data();
    double* const Cmn = Cm.data();
    double* const dpn = dp.data();
    double* const Dwn = Dw.data();
    int32_t* const On = O.data();
    int32_t* const kinds = m_liquidKind.data();
    double* const muN = m_mu.data();
    double* const muExp = m_muExp.data();
    int32_t* const muKind = m_muKind.data();
    for (const NodeRun& layer : m_runs) {
        if (layer.last < lo || layer.first > hi)
            continue;
        NodeRun run = layer;
        run.first = std::max(run.first, lo);
        run.last = std::min(run.last, hi);
        const SolverMaterial& mt = m_materials[std::size_t(run.material)];
        const FunctionTable& mu = mt.tables[kMu];
        // A resistance factor that is the same at every humidity needs no look-up (as Mu gives it).
        bool constantMu = mu.n >= 1;
        for (int k = 2; k <= mu.n && constantMu; ++k)
            constantMu = mu.p[std::size_t(k)].z == mu.p[1].z;
        const double mu1 = constantMu ? mu.p[1].y : 0.0;
        const FunctionTable& lt = mt.tables[std::size_t(liquidTable)];
        const bool liquid = capillary && lt.n > 0;
        const bool vectorLiquid = liquid && mt.intervals[std::size_t(liquidTable)].count > 0;
        // The table look-ups node by node: the storage (kept from the moisture solve where the humidity is
        // still the one it left), the resistance factor and the liquid coefficient, whose exponential is
        // taken for all nodes at once below.
        if (solver_math::KeptStorage(ph, storePhi, storeW, storeSlope, wn, xin, run.first, run.last) > 0)
            for (int i = run.first; i <= run.last; ++i) {
                const std::size_t u = std::size_t(i);
                if (!(ph[u] == storePhi[u]))
                    solver_tables::StorageWithSlope(mt, ph[u], wn[u], xin[u], m_hint[u][kStorage]);
            }
        if (constantMu)
            std::fill(muN + run.first, muN + run.last + 1, mu1);
        else {
            // ln μ node by node, the exponentials in one vector loop
            int exponents = 0;
            for (int i = run.first; i <= run.last; ++i) {
                const bool e = solver_tables::MuExponent(mu, ph[i], m_hint[std::size_t(i)][kMu], muN[i]);
                muKind[i] = e ? 1 : 0;
                exponents += e ? 1 : 0;
            }
            if (exponents > 0) {
                solver_math::Exponentials(muN + run.first, muExp + run.first, run.last - run.first + 1);
                for (int i = run.first; i <= run.last; ++i)
                    muN[i] = muKind[i] != 0 ? muExp[i] : muN[i];
            }
        }
        for (int i = run.first; i <= run.last && !vectorLiquid; ++i) {
            const std::size_t u = std::size_t(i);
            std::array<int32_t, 9>& hint = m_hint[u];
            const double wi = wn[u];
            double dw = 0.0;
            int32_t kind = 0;
            if (liquid) {
                // frozen: only the unfrozen water moves
                const double th = Tn[u];
                const double wl = th >= 0.0
                    ? wi
                    : solver_tables::Storage(mt, std::min(1.0 + 0.01 * th, ph[u]), hint[kStorage]);
                kind = solver_tables::LiquidExponent(lt, wl, hint[std::size_t(liquidTable)], dw) ? 2 : 1;
            }
            Dwn[u] = dw;
            kinds[u] = kind;
        }
        if (vectorLiquid) {
            // The liquid coefficients of all nodes at once, then those of frozen nodes again from their
            // unfrozen water.
            solver_math::LiquidExponentsOfTable(mt.intervals[std::size_t(liquidTable)],
                lt.p[std::size_t(lt.n)].x, lt.p[std::size_t(lt.n)].y, wn, Dwn, kinds, run.first, run.last);
            for (int i = run.first; i <= run.last; ++i) {
                const std::size_t u = std::size_t(i);
                const double th = Tn[u];
                if (th >= 0.0)
                    continue;
                std::array<int32_t, 9>& hint = m_hint[u];
                const double wl
                    = solver_tables::Storage(mt, std::min(1.0 + 0.01 * th, ph[u]), hint[kStorage]);
                double dw = 0.0;
                kinds[u] = solver_tables::LiquidExponent(lt, wl, hint[std::size_t(liquidTable)], dw) ? 2 : 1;
                Dwn[u] = dw;
            }
        }
        // Storage of the step: secant of the storage function between the step start and now, so that
        // Cm (φ - φ°) is the change of the water content exactly. Beyond the end of the curve (φ > 1.01) the
        // water content no longer changes and neither does the storage term: the secant takes the humidity as
        // it is, not clamped to the curve's end, which would store water that the curve cannot hold. Where
        // the storage curve bends sharply (a steep branch beyond a table point), the secant of a node just
        // past the bend is far below the curve's slope there, and the iteration swings across the bend from
        // solve to solve however much it is relaxed. Once a step's iteration has stalled (robust), the
        // storage is taken along the tangent at the iterate where that is steeper: w(φ') + dw/dφ (φ - φ')
        // stores the same water at the solution, and its steps near the bend are those of Newton's method.
        solver_math::MoistureNodeInputs in;
        in.w = wn;
        in.xi = xin;
        in.phi = ph;
        in.w0 = w0;
        in.phi0 = ph0;
        in.rhoSat = rhoSat;
        in.tkPow = tkPow;
        in.mu = muN;
        in.porosity = mt.props.porosity;
        in.wF = mt.wF;
        in.wMax = mt.wMax; // w_max > w_f where the water content exceeds w_f: it never exceeds w_max
        in.rp = rp;
        in.robust = robust;
        solver_math::MoistureCapacitiesAndPermeabilities(
            in, Cmn, CmOffset.data(), dpn, On, run.first, run.last);
        // A rain step takes the tangent along the storage curve as the water content is interpolated on it
        // (the slope of the table's interval), not the slope interpolated between the table points: at a
        // bend of the curve the latter is far steeper than the curve just below it, and the solves would
        // store the water of a node rising towards the bend along it, a small part of the way at a time.
        const FunctionTable& storage = mt.tables[kStorage];
        if (robust && K[1] > 0.0 && storage.n >= 2)
            for (int i = run.first; i <= run.last; ++i) {
                const std::size_t u = std::size_t(i);
                const double v = ph[u];
                if (!(v >= 0.0 && v < 1.01))
                    continue;
                const int k = solver_tables::Interval(storage, v, m_hint[u][kStorage]);
                const TablePoint& p0 = storage.p[std::size_t(k)];
                const double slope = (storage.p[std::size_t(k + 1)].y - p0.y) * p0.rdx;
                const double stepSlope = v != ph0[u] ? (wn[u] - w0[u]) / (v - ph0[u]) : slope;
                const bool tangent = slope > stepSlope;
                const double epsA = mt.props.porosity - wn[u] * 0.001; // the air-filled pore fraction
                Cmn[u] = epsA * rhoSat[u] + (tangent ? slope : stepSlope);
                CmOffset[u] = tangent ? (wn[u] - w0[u]) - slope * (v - ph0[u]) : 0.0;
            }
    }
    // D_w = exp(interpolated ln D) f(θ): the exponentials of all nodes in one vector loop (those of kind 1
    // hold D_w itself, kind 0 zero; their exponentials are not used).
    solver_math::Exponentials(&Dw[std::size_t(lo)], &m_dwExp[std::size_t(lo)], hi - lo + 1);
    solver_math::LiquidCoefficients(kinds, m_dwExp.data(), Tn, Dwn, lo, hi);
    // The faces inside a layer in one vector loop each, the interfaces one by one.
    const double* const fw = f.data();
    const double* const gvn = gv.data();
    double* const Kn = K.data();
    double* const dfn = df.data();
    solver_math::MoistureFaceInputs faces { fw, ph, wn, xin, Dwn, dpn, gvn, On };
    for (const NodeRun& run : m_runs) {
        if (run.last < lo || run.first > hi)
            continue;
        solver_math::MoistureFaceCoefficients(
            faces, Kn, dfn, std::max(run.first, lo), std::min(run.last, hi) - 1);
        if (run.first - 1 < lo) // the interface before this layer lies outside the nodes taken
            continue;
        const std::size_t u = std::size_t(run.first), j = u - 1;
        const double fj = fw[j];
        // The water content jumps at an interface: each side with its own slope dw/dφ.
        Kn[j] = fj * Dwn[j] * xin[j] + (1.0 - fj) * Dwn[u] * xin[u];
        // Upwind permeability out of an over-saturated node.
        if (On[j] && gvn[j] <= 0.0)
            dfn[j] = dpn[j];
        else if (On[u] && gvn[j] >= 0.0)
            dfn[j] = dpn[u];
        else
            dfn[j] = InterfaceMean(dpn[j], dpn[u], fj);
    }
    FaceSaturationPressures();
    const std::size_t n = std::size_t(N);
    df[1] = m_dfSurfaceE; // the air's temperatures and the surfaces' resistances are those of the step
    df[n] = m_dfSurfaceI;
    K[n] = 0.0;
}

void TVELMCalc1D::FaceSaturationPressures()
{
    // Needed only where the surface saturation limit reads them (the faces beside the exterior surface node).
    const std::size_t n = std::size_t(N);
    psf[1] = (ps[1] + ps[2]) / 2.0;
    if (N >= 3)
        psf[2] = SaturationPressure(f[2] * T[2] + (1.0 - f[2]) * T[3]);
    psf[n] = (ps[n + 1] + ps[n]) / 2.0;
}

void TVELMCalc1D::LimitSurfaceSaturation(RowCoefficients& row)
{
    // Vapour inflow beyond saturation of the surface node becomes a source fading as φ(2) nears 1.01.
    const double G = b[2] * df[1] * r[1];
    const double d = psf[1] * phi[1] - 1.01 * psf[2];
    if (d > 0.0) {
        const double e = G * d;
        if (phi[1] > 0.0)
            row.w -= e / phi[1];
        if (1.01 - phi[2] > 1e-8) {
            const double z = e / (1.01 - phi[2]);
            row.d += z;
            row.r += 1.01 * z;
        }
    }
}

double TVELMCalc1D::SurfaceSaturationHumidity() const
{
    return StorageEndHumidity(2);
}

double TVELMCalc1D::StorageEndHumidity(int i) const
{
    // The humidity at which the storage curve of node i reaches its end: beyond it the node holds no more
    // water. A curve given as one hyperbola has no end.
    const FunctionTable& tb = m_materials[std::size_t(mat[std::size_t(i)])].tables[kStorage];
    if (tb.n < 2)
        return std::numeric_limits<double>::infinity();
    const double wEnd = tb.p[std::size_t(tb.n)].y;
    int k = tb.n;
    while (k > 1 && tb.p[std::size_t(k - 1)].y >= wEnd)
        --k;
    return std::min(tb.p[std::size_t(k)].x, 1.01);
}

void TVELMCalc1D::VapourFluxes()
{
    if (!m_anyLocked) { // the same values in one vector loop
        solver_math::FaceVapourFluxes(&df[1], &phi[1], &ps[1], &r[1], &gv[1], N);
        return;
    }
    for (int j = 1; j <= N; ++j)
        gv[std::size_t(j)] = FaceVapourFlux(std::size_t(j));
}

auto TVELMCalc1D::MoistureRows()
{
    return [this](int i) __attribute__((always_inline))
    {
        auto locked = [this](int k) { return m_locked[std::size_t(k)] != 0; };
        const std::size_t u = std::size_t(i);
        MoistureRow result;
        RowCoefficients& row = result.row;
        Z[u] = 0.0;
        if (locked(i)) {
            row.w = row.e = 0.0;
            row.d = 1.0;
            row.r = m_start.phi[u];
            Rstore[u] = m_start.phi[u];
            return result;
        }
        double Gv = df[u - 1] * r[u - 1], Gl = K[u - 1] * r[u - 1];
        if (locked(i - 1))
            Gv = Gl = 0.0;
        double Gv2 = df[u] * r[u], Gl2 = K[u] * r[u];
        if (locked(i + 1))
            Gv2 = Gl2 = 0.0;
        result.vw = Gv * b[u];
        result.ve = Gv2 * a[u];
        row.w = (Gv * ps[u - 1] + Gl) * b[u];
        row.e = (Gv2 * ps[u + 1] + Gl2) * a[u];
        const double S = Cm[u] * V[u] * m_rdt;
        row.r = S * m_start.phi[u];
        if (m_robustStorage)
            row.r = row.r - CmOffset[u] * V[u] * m_rdt;
        Rstore[u] = row.r;
        row.d = (Gv2 * ps[u] + Gl2) * a[u] + (Gv * ps[u] + Gl) * b[u] + S;
        if (i == 2 && w[2] > m_materials[std::size_t(mat[2])].wF)
            LimitSurfaceSaturation(row);
        return result;
    };
}

double TVELMCalc1D::RainTaken(double gap) const
{
    return std::min(m_rainOffered / dt * b[2], m_Kmax * r[1] * b[2] * gap);
}

double TVELMCalc1D::RainRowBalance(int i, const RowCoefficients& row, const double* x, double exchange) const
{
    const std::size_t u = std::size_t(i);
    double d = row.d * x[u] - row.w * x[u - 1] - row.e * x[u + 1] - row.r;
    if (i == 2) {
        const double gap = x[1] - x[2];
        d += exchange * gap - RainTaken(gap);
    }
    return d;
}

double TVELMCalc1D::RainBalanceResidual(const std::vector<double>& x, double exchange) const
{
    // Each row's balance [kg/(m² s)] over the step per unit of its volume.
    double sum = 0.0;
    for (int i = 2; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        const double d = RainRowBalance(i, { TW[u], TE[u], TD[u], TR[u] }, x.data(), exchange) * (dt / V[u]);
        sum += d * d;
    }
    return std::sqrt(sum);
}

double TVELMCalc1D::RainBalanceResidualAt(const std::vector<double>& x)
{
    phi.assign(x.begin(), x.end());
    MoistureCoefficients();
    auto moistureRow = MoistureRows();
    AssembleRows(
        [&](int i) __attribute__((always_inline)) { StoreRow(i, moistureRow(i).row); },
        [&] {
            solver_math::MoistureRowsOf(RowInputsNow(), TW.data(), TE.data(), TD.data(), TR.data(),
                Rstore.data(), Z.data(), 3, N - 1);
        });
    return RainBalanceResidual(x, K[1] * r[1] * b[2]);
}

int TVELMCalc1D::CarryRainInward()
{
    // Rain on a dry surface wets the nodes behind it one after the other, and a Newton step linearised at
    // the dry state moves that front by about one node (the faces ahead of it carry no liquid water at the
    // iterate). Before the first solve of a rain step the water offered at the surface is therefore carried
    // inwards node by node: each node's humidity is set so that its own moisture balance holds, with its
    // outer neighbour as it was just set and its inner one as it is (one sweep of Gauss-Seidel over the
    // balances). The sweep ends at the first node that takes no water. It only moves where the iteration
    // starts from: the solves, their stopping test and the solution they converge to are unchanged.
    //
    // Within the surface's layer the front falls inwards: a node there holds no more water than the node
    // before it. Where that layer already holds water (its surface node at the step start at least
    // kPassOnShare of its storage curve's end), its liquid transport is fast, and a node set with its inner
    // neighbour as it was drew more from the node before than that one gave off: the layer came out
    // overfilled, and the solves spent many shortened steps draining it again in front of the drier layer
    // behind. There each node after the first takes through its outer face what the node before gave off
    // (with the node as it was). In a dry layer that outflow, taken at the steep gradient into the dry node,
    // would carry the front too far.
    const double exchange = K[1] * r[1] * b[2];
    auto moistureRow = MoistureRows();
    bool passOn = false;
    if (m_materials[std::size_t(mat[2])].tables[kStorage].n >= 2) {
        double wStart = 0.0, slope = 0.0;
        StorageWithSlopeAt(2, m_start.phi[2], wStart, slope);
        passOn = wStart >= kPassOnShare * StorageCurveEnd(mat[2]);
    }
    bool fed = false; // node i takes `given` through its outer face
    double given = 0.0;
    // The balance of node i [kg/(m² s) per unit of the face] with the coefficients of its neighbourhood.
    auto balance = [&](int i) {
        MoistureCoefficientsOf(std::max(i - 1, 2), std::min(i + 1, N));
        const MoistureRow m = moistureRow(i);
        double d = RainRowBalance(i, m.row, phi.data(), exchange);
        if (fed) {
            // The row's own inflow through the outer face replaced by the given one.
            const std::size_t u = std::size_t(i);
            const double inner = m.vw * ps[u] + m.row.w - m.vw * ps[u - 1];
            d += m.row.w * phi[u - 1] - inner * phi[u] - given * b[u];
        }
        return d;
    };
    int set = 0;
    for (int i = 2; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        if (m_locked[u] || m_materials[std::size_t(mat[u])].tables[kStorage].n < 2)
            break;
        const double start = phi[u];
        const bool surfaceLayer = i > 2 && mat[u] == mat[2];
        fed = passOn && surfaceLayer;
        if (fed) {
            // What node i - 1 gives off through its inner face, in the scale of its row.
            MoistureCoefficientsOf(std::max(i - 2, 2), std::min(i, N));
            const MoistureRow m = moistureRow(i - 1);
            const double outer = m.ve * ps[u - 1] + m.row.e - m.ve * ps[u];
            given = (outer * phi[u - 1] - m.row.e * phi[u]) / a[u - 1];
        }
        double gLo = balance(i);
        if (!(gLo < 0.0))
            break; // the node takes no more water than it holds: the front ends here
        double end = StorageEndHumidity(i);
        if (surfaceLayer) {
            double wOwn = 0.0, wOuter = 0.0, slope = 0.0;
            StorageWithSlopeAt(i, start, wOwn, slope);
            StorageWithSlopeAt(i - 1, phi[u - 1], wOuter, slope);
            end = std::min(end, HumidityOfWater(i, std::max(wOuter, wOwn)));
        }
        if (!(end > start))
            break;
        phi[u] = end;
        double gHi = balance(i);
        if (gHi <= 0.0) {
            ++set;
            continue; // filled to the curve's end, and still more comes in
        }
        if (!(gHi > 0.0)) { // no number: the node stays as it was
            phi[u] = start;
            balance(i);
            break;
        }
        // The water content between the node's and the curve's end at which the balance holds (regula falsi
        // with the Illinois halving, on the water content: near saturation the humidity hardly moves).
        double wLo = 0.0, wHi = 0.0, slope = 0.0;
        StorageWithSlopeAt(i, start, wLo, slope);
        StorageWithSlopeAt(i, end, wHi, slope);
        int side = 0;
        for (int k = 0; k < 60 && wHi - wLo > 1e-9 * (1.0 + wHi); ++k) {
            const double wm = (wLo * gHi - wHi * gLo) / (gHi - gLo);
            phi[u] = HumidityOfWater(i, wm);
            const double g = balance(i);
            if (g < 0.0) {
                wLo = wm;
                gLo = g;
                if (side == -1)
                    gHi *= 0.5;
                side = -1;
            } else if (g > 0.0) {
                wHi = wm;
                gHi = g;
                if (side == 1)
                    gLo *= 0.5;
                side = 1;
            } else {
                if (!(g == 0.0)) { // no number: back to the last humidity below the solution
                    phi[u] = HumidityOfWater(i, wLo);
                    balance(i);
                }
                break;
            }
        }
        if (phi[u] - start < 1e-9)
            break;
        ++set;
    }
    return set;
}

void TVELMCalc1D::SolveMoisture()
{
    std::copy(phi.begin(), phi.end(), prevX.begin());
    auto moistureRow = MoistureRows();
    auto row = [&](int i) __attribute__((always_inline))
    {
        StoreRow(i, moistureRow(i).row);
    };
    // The runoff of a held surface node at the iterate, before the solve moves it (a state restored from
    // an earlier attempt may have left the node below saturation: it is no longer held then).
    const bool held = m_runoffActive && phi[2] >= SurfaceSaturationHumidity();
    const double heldRunoff = held ? SurfaceRunoff() : 0.0;
    AssembleRows(row, [&] {
        solver_math::MoistureRowsOf(
            RowInputsNow(), TW.data(), TE.data(), TD.data(), TR.data(), Rstore.data(), Z.data(), 3, N - 1);
    });
    if (m_sourceMaster && !m_moistureSources.empty()) {
        m_sourceMaster->ComputeMoistureSources(T, w, phi, m_moistureSources);
        // The source equals v at the current humidity and fades towards φ = 1.00999 (gain) or 0 (loss).
        m_srcCoefficients.resize(m_moistureSources.size());
        for (std::size_t n = 0; n < m_moistureSources.size(); ++n) {
            const TLinSource& s = m_moistureSources[n];
            std::vector<double>& coefficients = m_srcCoefficients[n];
            coefficients.assign(s.values.size(), 0.0);
            for (int k = s.firstElement; k <= s.lastElement; ++k) {
                if (k < 2 || k > N)
                    continue;
                const std::size_t u = std::size_t(k);
                const double v = s.values[std::size_t(k - s.firstElement)];
                double z = 0.0;
                if (v >= 0.0) {
                    if (phi[u] < 1.00999) {
                        z = v / (1.00999 - phi[u]);
                        TD[u] += z;
                        TR[u] += 1.00999 * z;
                    }
                } else if (phi[u] > 1e-16) {
                    z = -v / (phi[u] - 1e-16);
                    TD[u] += z;
                    TR[u] += 1e-16 * z;
                }
                Z[u] += z;
                coefficients[std::size_t(k - s.firstElement)] = v >= 0.0 ? z : -z;
            }
        }
    }
    SolveTridiagonal(phi);
    HoldSaturatedSurface(held, heldRunoff, false);
}

void TVELMCalc1D::SolveCoupled()
{
    auto heatRow = HeatRows(true);
    std::copy(T.begin(), T.end(), prevT.begin());
    if (m_stiffSurface) {
        // A stiff surface's vapour flux is known only from its node's balance; the coupled rows would take it
        // from the linearised vapour pressure times the face's huge conductance. The two scalar solves then.
        AssembleRows(
            [&](int i) __attribute__((always_inline)) { StoreRow(i, heatRow(i).row); },
            [&] {
                solver_math::HeatRowsOf(
                    RowInputsNow(), TW.data(), TE.data(), TD.data(), TR.data(), L.data(), 3, N - 1);
            });
        SolveTridiagonal(T);
        std::swap(L, Lprev);
        m_dT = solver_math::LargestDifference(T.data(), prevT.data(), 2, N);
        MoistureCoefficients();
        SolveMoisture();
        return;
    }
    std::copy(phi.begin(), phi.end(), prevX.begin());
    auto moistureRow = MoistureRows();
    const bool held = m_runoffActive && phi[2] >= SurfaceSaturationHumidity();
    const double heldRunoff = held ? SurfaceRunoff() : 0.0;
    // Block row i of the coupled system: the heat row with its latent terms linearised in the humidities,
    // the moisture row with its vapour pressures linearised in the temperatures (p = φ p_sat(θ)).
    auto row = [&](int i) __attribute__((always_inline))
    {
        const HeatRow heat = heatRow(i);
        const MoistureRow m = moistureRow(i);
        const RowCoefficients& moist = m.row;
        const std::size_t u = std::size_t(i);
        const double mw = m.vw * phi[u - 1] * dps[u - 1];
        const double mc = -(m.vw + m.ve) * phi[u] * dps[u];
        const double me = m.ve * phi[u + 1] * dps[u + 1];
        double* d = &BD[4 * u];
        double* w = &BW[4 * u];
        double* e = &BE[4 * u];
        d[0] = heat.row.d;
        d[1] = -heat.hc;
        d[2] = -mc;
        d[3] = moist.d;
        w[0] = heat.row.w;
        w[1] = heat.hw;
        w[2] = mw;
        w[3] = moist.w;
        e[0] = heat.row.e;
        e[1] = heat.he;
        e[2] = me;
        e[3] = moist.e;
        BR[2 * u] = heat.row.r - (heat.hw * phi[u - 1] + heat.hc * phi[u] + heat.he * phi[u + 1]);
        BR[2 * u + 1] = moist.r - (mw * T[u - 1] + mc * T[u] + me * T[u + 1]);
    };
    const bool newton = m_coupledNewton && FindNewtonTerms();
    AssembleRows(row, [&] {
        solver_math::RowInputs in = RowInputsNow();
        if (newton) {
            in.newtonL = m_newtonL.data();
            in.newtonR = m_newtonR.data();
            in.newtonS = m_newtonS.data();
        }
        solver_math::CoupledRowsOf(
            in, BD.data(), BW.data(), BE.data(), BR.data(), L.data(), Rstore.data(), Z.data(), 3, N - 1);
    });
    if (newton) { // the rows the vector loop above leaves out
        if (m_anyLocked)
            AddNewtonRows(phi.data(), 1.0, 2, N);
        else {
            AddNewtonRows(phi.data(), 1.0, 2, 2);
            if (N > 2)
                AddNewtonRows(phi.data(), 1.0, N, N);
        }
    }
    SolveBlockTridiagonal();
    if (newton) {
        // Newton's terms hold near the iterate. A solve that moved a humidity far, or by more than half as
        // much again as the step's previous solve (the iteration would no longer contract), or that put the
        // exterior surface node beyond saturation (where it would be held there with runoff) has left that
        // range: the solve is made again without them.
        const double phiSat = SurfaceSaturationHumidity();
        const double change = solver_math::LargestDifference(phi.data(), prevX.data(), 2, N);
        if (!(change <= kLargestNewtonChange) || !(change <= kNewtonTrust * m_lastCoupledChange)
            || (phi[2] > phiSat && !(prevX[2] > phiSat))) {
            AddNewtonRows(prevX.data(), -1.0, 2, N);
            SolveBlockTridiagonal();
        }
        m_lastCoupledChange = solver_math::LargestDifference(phi.data(), prevX.data(), 2, N);
    }
    std::swap(L, Lprev);
    m_dT = solver_math::LargestDifference(T.data(), prevT.data(), 2, N);
    if (m_dT > kLinearisedTemperatureChange) {
        // A large temperature change leaves the linearised saturation pressure well below the curve (it is
        // convex): the humidities come from a moisture solve at the solved saturation pressures instead. Its
        // other coefficients are those of the coupled solve: the humidities they follow are back at the
        // iterate, and their slow change with the temperature is taken up by the next solve.
        std::copy(prevX.begin(), prevX.end(), phi.begin());
        solver_math::SaturationPressures(&T[2], &ps[2], N - 1);
        FaceSaturationPressures();
        SolveMoisture();
        return;
    }
    HoldSaturatedSurface(held, heldRunoff, true);
}

bool TVELMCalc1D::FindNewtonTerms()
{
    // Newton's terms of the moisture rows at the iterate φ', for the rows the coupled solve assembles next.
    // The liquid transport: the rows take the conductivity K_j = D_j s_j of each inner face at φ' (D_j the
    // weighted mean of the nodes' D_w, s_j the secant of the storage between the two nodes). Where D_w
    // changes by orders of magnitude with the water content, that lag is what the further solves of a step
    // take up. Newton's step adds the flux's change through K_j,
    //   (∂K_j/∂φ_j δφ_j + ∂K_j/∂φ_j+1 δφ_j+1) r_j (φ'_j - φ'_j+1),
    // with ∂K_j/∂φ_j = f_j D'_j ξ_j s_j + D_j (s_j - ξ_j) / (φ'_j+1 - φ'_j) and
    //      ∂K_j/∂φ_j+1 = (1 - f_j) D'_j+1 ξ_j+1 s_j + D_j (ξ_j+1 - s_j) / (φ'_j+1 - φ'_j),
    // ξ the slope of the storage (of the table's interval, as the water content follows it) and
    // D' = dD_w/dw (ln D_w is interpolated linearly in the water content). They are taken inside a layer on
    // faces whose nodes are unfrozen and below saturation: at an interface the conductivity takes each side's
    // tangent, whose slope jumps at the points of the storage table, and a frozen node's conductivity follows
    // its unfrozen water.
    // The storage: the rows store Cm (φ - φ°) with the secant of the storage between the step start and φ',
    // Newton's step the tangent, w' - w° + ξ (φ - φ'). The difference (ξ - s°)(φ - φ') is a term of the
    // diagonal and the right-hand side, taken on unfrozen nodes below saturation.
    // All terms vanish where the iteration has converged (δφ = 0): the solution stays the same.
    const std::size_t n = std::size_t(N);
    m_dDw.resize(n + 1);
    m_storageSlope.resize(n + 1);
    m_newtonL.resize(n + 1);
    m_newtonR.resize(n + 1);
    m_newtonS.resize(n + 1);
    // The surfaces' faces take none.
    m_newtonL[1] = m_newtonR[1] = 0.0;
    m_newtonL[n] = m_newtonR[n] = 0.0;
    for (const NodeRun& run : m_runs) {
        const SolverMaterial& mt = m_materials[std::size_t(run.material)];
        const FunctionTable& lt = mt.tables[kRedistribution];
        const FunctionTable& st = mt.tables[kStorage];
        const solver_math::TableIntervals& si = mt.intervals[kStorage];
        const solver_math::TableIntervals& li = mt.intervals[kRedistribution];
        const bool liquid = lt.n >= 2;
        const bool vector = si.count > 0 && (li.count > 0 || !liquid);
        if (vector) {
            // (a layer without liquid transport looks its storage up twice; its dD_w/dw is cleared below)
            const solver_math::NewtonNodeInputs nodes { phi.data(), w.data(), xi.data(), Dw.data(), T.data(),
                m_liquidKind.data() };
            solver_math::NewtonNodeSlopes(
                si, liquid ? li : si, nodes, m_storageSlope.data(), m_dDw.data(), run.first, run.last);
        }
        for (int i = run.first; i <= run.last && !vector; ++i) {
            // Tables of many points (and a storage curve given as one hyperbola) one node at a time; the
            // look-ups of the coefficients left their hints in the intervals.
            const std::size_t u = std::size_t(i);
            double slope = xi[u];
            if (st.n >= 2 && phi[u] >= 0.0 && phi[u] < 1.01) {
                const int k = solver_tables::Interval(st, phi[u], m_hint[u][kStorage]);
                slope = (st.p[std::size_t(k + 1)].y - st.p[std::size_t(k)].y) * st.p[std::size_t(k)].rdx;
            }
            m_storageSlope[u] = slope;
            m_dDw[u] = 0.0;
            if (!liquid || m_liquidKind[u] != 2 || T[u] < 0.0)
                continue; // no liquid transport, D_w held at a table end, or frozen
            const int k = solver_tables::Interval(lt, w[u], m_hint[u][kRedistribution]);
            m_dDw[u]
                = Dw[u] * (lt.p[std::size_t(k + 1)].z - lt.p[std::size_t(k)].z) * lt.p[std::size_t(k)].rdx;
        }
        if (!liquid) // no liquid transport: D_w and its change are zero
            std::fill(m_dDw.begin() + run.first, m_dDw.begin() + run.last + 1, 0.0);
    }
    // The faces inside the layers in one vector loop; the interfaces (each run's last face) take none. With
    // g = r_j (φ'_j - φ'_j+1) = -r_j Δφ the quotients by Δφ fall out:
    // ∂K_j/∂φ_j g = -r_j (f_j D'_j ξ_j Δw + K_j - D_j ξ_j), likewise for φ_j+1.
    const solver_math::LiquidNewtonInputs in { f.data(), r.data(), phi.data(), w.data(), T.data(), Dw.data(),
        K.data(), m_dDw.data(), m_storageSlope.data(), m_locked.data() };
    solver_math::LiquidNewtonFaceTerms(in, m_newtonL.data(), m_newtonR.data(), 2, N - 1);
    for (const NodeRun& run : m_runs)
        m_newtonL[std::size_t(run.last)] = m_newtonR[std::size_t(run.last)] = 0.0;
    const solver_math::NewtonStorageInputs store { phi.data(), m_start.phi.data(), w.data(), m_start.w.data(),
        T.data(), V.data(), m_storageSlope.data(), m_locked.data(), m_rdt };
    const bool storage = solver_math::NewtonStorageTerms(store, m_newtonS.data(), 2, N);
    bool faces = false;
    for (int j = 2; j < N && !faces; ++j)
        faces = m_newtonL[std::size_t(j)] != 0.0 || m_newtonR[std::size_t(j)] != 0.0;
    return storage || faces;
}

void TVELMCalc1D::AddNewtonRows(const double* at, double sign, int lo, int hi)
{
    // The moisture entries of the coupled rows lo..hi. Row i holds face i on its east (weight a_i) and face
    // i - 1 on its west (weight b_i); `at` is the iterate the terms were taken at. With sign -1 they are
    // taken out again (to within rounding).
    // (Negating the terms is exact: sign -1 gives the very values sign 1 added, negated.)
    for (int i = lo; i <= hi; ++i) {
        const std::size_t u = std::size_t(i);
        const solver_math::NewtonRowTerms t = solver_math::NewtonRowTermsAt(
            a.data(), b.data(), m_newtonL.data(), m_newtonR.data(), m_newtonS.data(), at, i);
        BD[4 * u + 3] += sign * t.d;
        BE[4 * u + 3] -= sign * t.e;
        BW[4 * u + 3] += sign * t.w;
        BR[2 * u + 1] += sign * t.r;
    }
}

void TVELMCalc1D::HoldSaturatedSurface(bool held, double heldRunoff, bool coupled)
{
    auto locked = [&](int i) { return m_locked[std::size_t(i)] != 0; };
    // Runoff: where the balance of the exterior surface node asks for more water than its storage curve can
    // hold (the solve puts it beyond the curve's end), the node is held at saturation and the condensate
    // it cannot take runs off the surface (ComputeFluxes). The unlimited solve above decides: it exceeds
    // saturation when the held node's balance leaves a positive runoff. A held node is let go only once the
    // held iteration has nearly converged (the first temperature of a saturated surface overshoots its dew
    // point, and the humidities behind it follow slowly) and its balance then asks for clearly more water
    // than reaches it. Rain on the surface has its own absorption limit.
    m_runoffActive = false;
    if (!locked(2) && K[1] == 0.0) {
        const double phiSat = SurfaceSaturationHumidity();
        // m_dPhi is still the change of the previous solve: the held iteration has nearly converged.
        const bool settled = (!m_numerics.heatTransport || std::fabs(T[2] - prevT[2]) < kRunoffSettled)
            && m_dPhi < 10.0 * m_eps;
        // A surface let go several times in a step that keeps coming back to saturation stays held: the
        // step's solution then lies at the edge, where the held node's balance nearly closes (a runoff just
        // below zero).
        const bool keep = !settled || heldRunoff > -kRunoffRelease || m_runoffReleases >= kRunoffReleases;
        if (held && !keep)
            ++m_runoffReleases;
        if (phi[2] > phiSat || (held && keep)) {
            m_runoffActive = true;
            if (coupled) {
                // The moisture part of block row 2 (its second row, entries 2 and 3) becomes φ(2) = φ_sat.
                constexpr std::size_t k = 4 * 2 + 2;
                BD[k] = BW[k] = BE[k] = BD[k + 1] = BW[k + 1] = BE[k + 1] = 0.0;
                BD[k + 1] = 1.0;
                BR[2 * 2 + 1] = phiSat;
                SolveBlockTridiagonal();
                m_dT = solver_math::LargestDifference(T.data(), prevT.data(), 2, N);
            } else {
                TW[2] = TE[2] = 0.0;
                TD[2] = 1.0;
                TR[2] = phiSat;
                SolveTridiagonal(phi);
            }
            phi[2] = phiSat;
        }
    }
    // The largest change of the solve against the previous iterate; φ keeps the solve until Iterate has
    // decided whether the iteration goes on (relaxed) or ends on it (UpdateMoistureState).
    m_dPhi = solver_math::LargestDifference(phi.data(), prevX.data(), 2, N);
}

void TVELMCalc1D::UpdateMoistureState(bool relax, double omega)
{
    // Under-relaxation φ := φ' + ω (φ_solve - φ') damps the way to the solution; it is not a solution.
    // A surface node held at saturation stays there.
    if (relax && omega != 1.0)
        for (int i = m_runoffActive ? 3 : 2; i <= N; ++i)
            phi[std::size_t(i)]
                = prevX[std::size_t(i)] + omega * (phi[std::size_t(i)] - prevX[std::size_t(i)]);
    const double* const ph = phi.data();
    double* const wn = w.data();
    double* const storeW = m_storeW.data();
    double* const storeSlope = m_storeSlope.data();
    double* const storePhi = m_storePhi.data();
    for (const NodeRun& run : m_runs) {
        const SolverMaterial& mt = m_materials[std::size_t(run.material)];
        const FunctionTable& tb = mt.tables[kStorage];
        if (tb.n < 2) {
            for (int i = run.first; i <= run.last; ++i) {
                const std::size_t u = std::size_t(i);
                int32_t& hint = m_hint[u][kStorage];
                wn[u] = solver_tables::Storage(mt, ph[u], hint);
                solver_tables::StorageWithSlope(mt, ph[u], storeW[u], storeSlope[u], hint);
                storePhi[u] = ph[u];
            }
            continue;
        }
        const solver_math::TableIntervals& intervals = mt.intervals[kStorage];
        if (intervals.count > 0) {
            // Inside the table both look-ups interpolate in the same interval (as StorageBothAt takes them):
            // all nodes at once, then those outside the table one by one.
            const int outside
                = solver_math::StorageOfTable(intervals, ph, storeW, storeSlope, run.first, run.last);
            std::copy(storeW + run.first, storeW + run.last + 1, wn + run.first);
            std::copy(ph + run.first, ph + run.last + 1, storePhi + run.first);
            for (int i = run.first; i <= run.last && outside > 0; ++i) {
                const std::size_t u = std::size_t(i);
                const double v = ph[u];
                if (!(v >= 0.0 && v < 1.01)) {
                    int32_t& hint = m_hint[u][kStorage];
                    solver_tables::StorageWithSlope(mt, v, storeW[u], storeSlope[u], hint);
                    wn[u] = solver_tables::Storage(mt, v, hint);
                }
            }
            continue;
        }
        // Inside the table both look-ups interpolate in the same interval (as StorageBothAt takes them).
        const TablePoint* const p = tb.p.data();
        for (int i = run.first; i <= run.last; ++i) {
            const std::size_t u = std::size_t(i);
            const double v = ph[u];
            int32_t& hint = m_hint[u][kStorage];
            if (v >= 0.0 && v < 1.01) {
                const int k = solver_tables::Interval(tb, v, hint);
                const double tt = (v - p[k].x) * p[k].rdx;
                wn[u] = storeW[u] = p[k].y + tt * (p[k + 1].y - p[k].y);
                storeSlope[u] = p[k].z + tt * (p[k + 1].z - p[k].z);
            } else {
                wn[u] = solver_tables::Storage(mt, v, hint);
                solver_tables::StorageWithSlope(mt, v, storeW[u], storeSlope[u], hint);
            }
            storePhi[u] = v;
        }
    }
    VapourFluxes();
    if (relax)
        return;

    SourceBalanceTerms();
}

void TVELMCalc1D::SourceBalanceTerms()
{
    // What each source put into the rows of its nodes in the solve the step ends on: its coefficient times
    // the distance of the node's humidity from where the source fades out (1.00999 for a gain, 0 for a
    // loss; the coefficient is negative for a loss). Each source counts its own part, also where two
    // sources share a node. A surface node held at saturation takes no source: its row was replaced, and
    // what reaches it beyond saturation runs off.
    m_srcDelivered = m_srcInner = m_srcCutBack = 0.0;
    m_srcEach.assign(m_moistureSources.size(), 0.0);
    for (std::size_t n = 0; n < m_moistureSources.size() && n < m_srcCoefficients.size(); ++n) {
        const TLinSource& s = m_moistureSources[n];
        const std::vector<double>& coefficients = m_srcCoefficients[n];
        double delivered = 0.0, requested = 0.0;
        for (int k = std::max(2, s.firstElement); k <= std::min(N, s.lastElement); ++k) {
            const std::size_t j = std::size_t(k - s.firstElement);
            if (j >= coefficients.size() || j >= s.requested.size())
                continue;
            requested += s.requested[j];
            if (k == 2 && m_runoffActive)
                continue;
            const double z = coefficients[j];
            const double part
                = z >= 0.0 ? z * (1.00999 - phi[std::size_t(k)]) : z * (phi[std::size_t(k)] - 1e-16);
            delivered += part;
            if (k >= 3 && k <= N - 1)
                m_srcInner += part;
        }
        m_srcEach[n] = delivered;
        m_srcDelivered += delivered;
        m_srcCutBack += requested - delivered;
    }
}

void TVELMCalc1D::ComputeFluxes()
{
    auto locked = [&](int i) { return m_locked[std::size_t(i)] != 0; };
    for (int i = 1; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        const double dist = c[u + 1] - c[u];
        qh[u] = (T[u] - T[u + 1]) * lambdaF[u] / dist;
        gl[u] = locked(i) || locked(i + 1) ? 0.0 : (phi[u] - phi[u + 1]) * K[u] / dist;
    }
    // Runoff from the saturated exterior surface node: what enters through the surface less what the node
    // stores and passes on, per unit of the surface.
    m_runoffE = m_runoffActive ? SurfaceRunoff() : 0.0;
}

bool TVELMCalc1D::HeldSurfaceFeedsWall()
{
    // Once the iterates have strayed beyond saturation, the iteration can settle on a wall filled from its
    // exterior surface node held at saturation: every solve holds the node again, since its saturated
    // neighbours keep it there, and its balance then draws the wall's water from the runoff.
    if (!m_runoffActive)
        return false;
    double wSat = 0.0, slope = 0.0;
    StorageWithSlopeAt(2, SurfaceSaturationHumidity(), wSat, slope);
    return SurfaceRunoff() * dt < -kHeldRunoffTrace * V[2] * wSat;
}

double TVELMCalc1D::SurfaceRunoff() const
{
    // What enters the exterior surface node through the surface less what it stores and passes on, per
    // unit of the surface: the condensate that runs off a node held at saturation.
    auto liquid = [&](std::size_t j) { return K[j] * r[j] * (phi[j] - phi[j + 1]); };
    return gv[1] + liquid(1) - (a[2] * (gv[2] + liquid(2)) + V[2] * (w[2] - m_start.w[2]) * m_rdt) / b[2];
}
