// SPDX-License-Identifier: MIT
// Heat and moisture transport of one iteration: coefficients, tridiagonal solves, surfaces, rain and fluxes.
#include "SolverVectorMath.h"
#include "TVELMCalc1D.h"
#include "TVELMCalc1DLookups.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kTiny = 5e-323; // below this a conductance product counts as zero (denormal range)
// [K] a surface held at saturation may dry only once its temperature changes less than this in a solve
constexpr double kRunoffSettled = 0.01;
// [kg/(m² s)] and only once its balance asks for this much more water than reaches it: a surface at the
// edge of drying would otherwise flip between held and free from one solve to the next
constexpr double kRunoffRelease = 1e-10;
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

// The largest |a_i - b_i| for i in [lo, hi], or infinity where a difference is not a finite number. Four
// running maxima take alternate nodes, so that their comparisons do not wait for each other; the maximum does
// not depend on the order, so the result is the one of a single running maximum.
inline double LargestChange(const double* a, const double* b, int lo, int hi)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0;
    bool finite = true;
    int i = lo;
    for (; i + 3 <= hi; i += 4) {
        const double d0 = std::fabs(a[i] - b[i]), d1 = std::fabs(a[i + 1] - b[i + 1]);
        const double d2 = std::fabs(a[i + 2] - b[i + 2]), d3 = std::fabs(a[i + 3] - b[i + 3]);
        finite = finite & (d0 <= kMax) & (d1 <= kMax) & (d2 <= kMax) & (d3 <= kMax);
        m0 = std::max(m0, d0);
        m1 = std::max(m1, d1);
        m2 = std::max(m2, d2);
        m3 = std::max(m3, d3);
    }
    for (; i <= hi; ++i) {
        const double d = std::fabs(a[i] - b[i]);
        finite = finite & (d <= kMax);
        m0 = std::max(m0, d);
    }
    return finite ? std::max(std::max(m0, m1), std::max(m2, m3)) : std::numeric_limits<double>::infinity();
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

void TVELMCalc1D::HeatCoefficients()
{
    lambda[1] = 0.0;
    for (int i = 2; i <= N; ++i) {
        const int m = mat[std::size_t(i)];
        const SolverMaterial& mt = m_materials[std::size_t(m)];
        const double th = T[std::size_t(i)], th0 = m_start.T[std::size_t(i)];
        // Volumetric heat capacity: water plus dry material (or the secant of the enthalpy table).
        double cap;
        if (mt.tables[kEnthalpy].n == 0)
            cap = w[std::size_t(i)] * m_cW + mt.props.bulkDensity * mt.props.heatCapacity;
        else if (th == th0)
            cap = w[std::size_t(i)] * m_cW + mt.props.bulkDensity * EnthalpySlopeAt(i, th);
        else
            cap = w[std::size_t(i)] * m_cW
                + mt.props.bulkDensity * (EnthalpyAt(i, th) - EnthalpyAt(i, th0)) / (th - th0);
        if ((th < 0.0 || th0 < 0.0) && th != th0 && m_hFusion != 0.0) {
            // Freezing: the unfrozen water is the storage at φ <= 1 + 0.01 θ; its change releases h_fusion.
            const double p1 = std::min(th < 0.0 ? 1.0 + 0.01 * th : 1.0, phi[std::size_t(i)]);
            const double p2 = std::min(th0 < 0.0 ? 1.0 + 0.01 * th0 : 1.0, m_start.phi[std::size_t(i)]);
            cap += std::fabs(StorageAt(i, p1) - StorageAt(i, p2)) / std::fabs(th - th0) * m_hFusion;
        }
        C[std::size_t(i)] = cap;
        lambda[std::size_t(i)] = LambdaAt(i, w[std::size_t(i)], th);
        // The face behind this node has both its conductivities now.
        if (i >= 3) {
            const std::size_t j = std::size_t(i - 1);
            const double fw = f[j];
            const double lw = lambda[j], le = lambda[j + 1];
            if (mat[j] == mat[j + 1])
                lambdaF[j] = fw * lw + (1.0 - fw) * le;
            else
                lambdaF[j] = InterfaceMean(lw, le, fw);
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

template <class AssembleRow>
void TVELMCalc1D::SolveTridiagonal(std::vector<double>& X, AssembleRow&& assembleRow)
{
    // Thomas algorithm for D X_i - W X_i-1 - E X_i+1 = R with X_1 and X_N+1 given; no allocation.
    // The elimination runs from both ends at once and meets in the middle: the two recurrences are
    // independent, so their divisions overlap instead of forming one chain of N dependent divisions.
    // Each row is assembled (assembleRow(i) fills W, E, D, R of row i) just before it is eliminated: the
    // assembly of the next rows does not wait for the elimination and fills the gaps of its chain.
    // A vanishing pivot is replaced by a large reciprocal of its sign instead of dividing by zero.
    auto reciprocal = [](double d) { return std::fabs(d) < 1e-25 ? Sign(d) * 1e9 : 1.0 / d; };
    const int mid = (N + 2) / 2; // the top sweep covers 2..mid, the bottom sweep N..mid + 1
    // Top: X_i = P_i X_i+1 + Q_i.   Bottom: X_i = TP_i X_i-1 + TQ_i (stored in the same arrays).
    double* const tp = TP.data();
    double* const tq = TQ.data();
    const double* const tw = TW.data();
    const double* const te = TE.data();
    const double* const td = TD.data();
    const double* const tr = TR.data();
    double* const xs = X.data();
    double pt = 0.0, qt = xs[1];
    double pb = 0.0, qb = xs[N + 1];
    // The top sweep has mid - 1 rows, the bottom one N - mid: equal, or one more at the top.
    const int pairs = N - mid;
    for (int k = 0; k < pairs; ++k) {
        const int i = 2 + k, j = N - k;
        assembleRow(i);
        assembleRow(j);
        const double rt = reciprocal(td[i] - tw[i] * pt);
        const double rb = reciprocal(td[j] - te[j] * pb);
        pt = te[i] * rt;
        qt = (tr[i] + tw[i] * qt) * rt;
        pb = tw[j] * rb;
        qb = (tr[j] + te[j] * qb) * rb;
        tp[i] = pt;
        tq[i] = qt;
        tp[j] = pb;
        tq[j] = qb;
    }
    if (2 + pairs <= mid) {
        const int i = mid;
        assembleRow(i);
        const double rt = reciprocal(td[i] - tw[i] * pt);
        tp[i] = te[i] * rt;
        tq[i] = (tr[i] + tw[i] * qt) * rt;
    }
    // Meeting point: X_mid = P X_mid+1 + Q and X_mid+1 = P' X_mid + Q'.
    if (mid + 1 <= N) {
        const double p1 = tp[mid], q1 = tq[mid], p2 = tp[mid + 1], q2 = tq[mid + 1];
        xs[mid] = (p1 * q2 + q1) * reciprocal(1.0 - p1 * p2);
        xs[mid + 1] = p2 * xs[mid] + q2;
    } else {
        xs[mid] = tp[mid] * xs[mid + 1] + tq[mid];
    }
    // Back substitution outwards from the meeting point, both halves in one loop so their chains overlap;
    // the running values stay in registers instead of being read back from X.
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

void TVELMCalc1D::SolveTridiagonal(std::vector<double>& X)
{
    SolveTridiagonal(X, [](int) {});
}

void TVELMCalc1D::SolveHeat()
{
    // Latent heat carried by vapour: H = h_ev φ dp_sat/dθ linearises the vapour pressure in θ.
    for (int i = 1; i <= N + 1; ++i) {
        const double th = T[std::size_t(i)];
        hev[std::size_t(i)] = LatentHeatAt(i, th, w[std::size_t(i)]);
        H[std::size_t(i)] = hev[std::size_t(i)] * phi[std::size_t(i)]
            * solver_math::SaturationPressureSlope(ps[std::size_t(i)], th);
    }
    // r(j) = 1 / (c(j + 1) - c(j)): the conductances multiply by it instead of dividing by the distance.
    auto Dv = [&](int j) { return df[std::size_t(j)] * r[std::size_t(j)]; };
    auto G = [&](int j) { return lambdaF[std::size_t(j)] * r[std::size_t(j)]; };
    constexpr double sigma = 5.67e-8;
    // Explicit long-wave emission ε σ T⁴ of a surface node, linearised about its current temperature.
    auto emission = [&](std::size_t u, double e) {
        const double Tk = T[u] + 273.15;
        TR[u] -= e * sigma * (Tk * Tk * Tk * Tk - 4.0 * Tk * Tk * Tk * T[u]);
        TD[u] += 4.0 * e * sigma * Tk * Tk * Tk;
    };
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
    const double balanceE = stiffE ? surfaceBalanceFlux(0) : 0.0;
    const double balanceI = stiffI ? surfaceBalanceFlux(1) : 0.0;
    auto row = [&](int i) __attribute__((always_inline))
    {
        const std::size_t u = std::size_t(i);
        double Li = hev[u - 1] * b[u] * gv[u - 1] - hev[u] * a[u] * gv[u];
        double s = -H[u], hw = H[u - 1], he = H[u + 1];
        double dvw = Dv(i - 1), dve = Dv(i); // vapour conductances of the latent terms
        if (s > 0.0) {
            // A negative latent coefficient would weaken the diagonal: keep the term explicit and relax it.
            s = hw = he = 0.0;
            Li = Lprev[u] + m_wTcur * (Li - Lprev[u]);
        } else {
            if (i == 2 && stiffE) {
                Li = hev[1] * balanceE - hev[2] * a[2] * gv[2];
                dvw = 0.0;
            }
            if (i == N && stiffI) {
                Li = hev[n - 1] * b[n] * gv[n - 1] - hev[n] * balanceI;
                dve = 0.0;
            }
        }
        L[u] = Li;
        const double gw = G(i - 1), ge = G(i);
        TW[u] = b[u] * gw + hw * dvw;
        TE[u] = a[u] * ge + he * dve;
        const double S = C[u] * V[u] * m_rdt;
        TD[u] = b[u] * gw + a[u] * ge + S - (dvw + dve) * s;
        TR[u] = S * m_start.T[u] + Li - (dvw + dve) * s * T[u] - hw * dvw * T[u - 1] - he * dve * T[u + 1];
        if (i == 2)
            TR[u] += m_qrE;
        if (i == N)
            TR[u] += m_qrI;
        if (i == 2 && m_surface[0].explicitRadiation)
            emission(u, m_surface[0].longWaveEmissivity);
        if (i == N && m_surface[1].explicitRadiation)
            emission(u, m_surface[1].longWaveEmissivity);
    };
    std::copy(T.begin(), T.end(), prevT.begin());
    const bool sources = m_sourceMaster && !m_heatSources.empty();
    if (sources) {
        for (int i = 2; i <= N; ++i)
            row(i);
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
    if (sources)
        SolveTridiagonal(T);
    else // without sources each row is complete once assembled: the elimination assembles it on the way
        SolveTridiagonal(T, row);
    // L becomes the previous latent term of the next iteration; every row rewrites L before reading it.
    std::swap(L, Lprev);
    // A non-finite state is reported as an infinite change, which the iteration treats as divergence.
    m_dT = LargestChange(T.data(), prevT.data(), 2, N);
}

void TVELMCalc1D::MoistureCoefficients()
{
    // Only the temperature is read here: one vector loop over the nodes. The air nodes 1 and N + 1 keep
    // their step values: their saturation pressure was set by Iterate.
    solver_math::SaturationPressuresAndPowers(&T[2], &ps[2], &m_tkPow[2], N - 1);
    O[1] = 0;
    dp[1] = 0.0;
    Dw[1] = 0.0;
    xi[1] = 0.0;
    const int selector = K[1] > 0.0 ? 1 : 2; // suction while rain is being absorbed
    const double rp = 1.0 / m_p;
    for (int i = 2; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        const int m = mat[u];
        const SolverMaterial& mt = m_materials[std::size_t(m)];
        double wi = 0.0, slope = 0.0;
        if (phi[u] == m_storePhi[u]) { // the moisture solve looked this humidity up already
            wi = m_storeW[u];
            slope = m_storeSlope[u];
        } else {
            StorageWithSlopeAt(i, phi[u], wi, slope);
        }
        w[u] = wi;
        xi[u] = slope;
        const double th = T[u];
        const double rhoS = ps[u] / (m_Rv * (th + 273.15));
        const double epsA = mt.props.porosity - wi / 1000.0;
        // Storage of the step: secant of the storage function between the step start and now, so that
        // Cm (φ - φ°) is the change of the water content exactly. Beyond the end of the curve (φ > 1.01) the
        // water content no longer changes and neither does the storage term: the secant takes the humidity
        // as it is, not clamped to the curve's end, which would store water that the curve cannot hold.
        const double pa = phi[u], pb = m_start.phi[u];
        const double stepSlope = pa != pb ? (wi - m_start.w[u]) / (pa - pb) : slope;
        Cm[u] = epsA * rhoS + stepSlope;
        double d = 1.968e-7 * m_tkPow[u] * rp / MuAt(i, phi[u]); // δ_a(θ, p) / μ
        O[u] = wi > mt.wF;
        // Above free saturation the pores fill with water: vapour permeability falls to 0 at w_max.
        if (O[u]) // (w_max > w_f here: the water content never exceeds w_max)
            d *= (mt.wMax - wi) / (mt.wMax - mt.wF);
        dp[u] = d;
        // The liquid coefficient is looked up here, but its exponential is taken in the next loop.
        double dw = 0.0;
        int32_t kind = 0;
        const FunctionTable& lt = mt.tables[std::size_t(selector == 1 ? kSuction : kRedistribution)];
        if (m_numerics.capillaryTransport && lt.n > 0) {
            if (th >= 0.0)
                kind = LiquidExponentAt(i, selector, wi, dw) ? 2 : 1;
            else // frozen: only the unfrozen water moves
                kind = LiquidExponentAt(i, selector, StorageAt(i, std::min(1.0 + 0.01 * th, phi[u])), dw) ? 2
                                                                                                          : 1;
        }
        Dw[u] = dw;
        m_liquidKind[u] = kind;
    }
    // D_w = exp(interpolated ln D) f(θ): the exponentials of all nodes in one vector loop (those of kind 1
    // hold D_w itself, kind 0 zero; their exponentials are not used).
    solver_math::Exponentials(&Dw[2], &m_dwExp[2], N - 1);
    for (int i = 2; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        const int32_t kind = m_liquidKind[u];
        if (kind != 0)
            Dw[u] = (kind == 2 ? m_dwExp[u] : Dw[u]) * LiquidFlowFactor(T[u]);
    }
    for (int i = 3; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        const double th = T[u];
        {
            const std::size_t j = u - 1;
            const double fj = f[j];
            // The face saturation pressure is needed only where the surface saturation limit reads it.
            if (j == 2)
                psf[j] = SaturationPressure(fj * T[j] + (1.0 - fj) * th);
            if (mat[j] == mat[u]) {
                const double qa = std::min(phi[u], 1.01), qb = std::min(phi[j], 1.01);
                const double s = qa != qb ? (w[u] - w[j]) / (qa - qb) : xi[u];
                K[j] = (fj * Dw[j] + (1.0 - fj) * Dw[u]) * s;
            } else {
                // The water content jumps at an interface: each side with its own slope dw/dφ.
                K[j] = fj * Dw[j] * xi[j] + (1.0 - fj) * Dw[u] * xi[u];
            }
            // Upwind permeability out of an over-saturated node.
            if (O[j] && gv[j] <= 0.0)
                df[j] = dp[j];
            else if (O[u] && gv[j] >= 0.0)
                df[j] = dp[u];
            else if (mat[j] == mat[u])
                df[j] = fj * dp[j] + (1.0 - fj) * dp[u];
            else
                df[j] = InterfaceMean(dp[j], dp[u], fj);
        }
    }
    const std::size_t n = std::size_t(N);
    psf[1] = (ps[1] + ps[2]) / 2.0;
    psf[n] = (ps[n + 1] + ps[n]) / 2.0;
    df[1] = m_dfSurfaceE; // the air's temperatures and the surfaces' resistances are those of the step
    df[n] = m_dfSurfaceI;
    K[n] = 0.0;
}

void TVELMCalc1D::LimitSurfaceSaturation()
{
    // Vapour inflow beyond saturation of the surface node becomes a source fading as φ(2) nears 1.01.
    const double G = b[2] * df[1] * r[1];
    const double d = psf[1] * phi[1] - 1.01 * psf[2];
    if (d > 0.0) {
        const double e = G * d;
        if (phi[1] > 0.0)
            TW[2] -= e / phi[1];
        if (1.01 - phi[2] > 1e-8) {
            const double z = e / (1.01 - phi[2]);
            TD[2] += z;
            TR[2] += 1.01 * z;
        }
    }
}

double TVELMCalc1D::SurfaceSaturationHumidity() const
{
    // The humidity at which the storage curve of the exterior surface node reaches its end: beyond it the
    // node holds no more water. A curve given as one hyperbola has no end.
    const FunctionTable& tb = m_materials[std::size_t(mat[2])].tables[kStorage];
    if (tb.n < 2)
        return std::numeric_limits<double>::infinity();
    const double wEnd = tb.p[std::size_t(tb.n)].y;
    int k = tb.n;
    while (k > 1 && tb.p[std::size_t(k - 1)].y >= wEnd)
        --k;
    return std::min(tb.p[std::size_t(k)].x, 1.01);
}

void TVELMCalc1D::SolveMoisture()
{
    std::copy(phi.begin(), phi.end(), prevX.begin());
    auto locked = [&](int i) { return m_locked[std::size_t(i)] != 0; };
    auto row = [&](int i) __attribute__((always_inline))
    {
        const std::size_t u = std::size_t(i);
        Z[u] = 0.0;
        if (locked(i)) {
            TW[u] = TE[u] = 0.0;
            TD[u] = 1.0;
            TR[u] = m_start.phi[u];
            Rstore[u] = m_start.phi[u];
            return;
        }
        double Gv = df[u - 1] * r[u - 1], Gl = K[u - 1] * r[u - 1];
        if (locked(i - 1))
            Gv = Gl = 0.0;
        double Gv2 = df[u] * r[u], Gl2 = K[u] * r[u];
        if (locked(i + 1))
            Gv2 = Gl2 = 0.0;
        TW[u] = (Gv * ps[u - 1] + Gl) * b[u];
        TE[u] = (Gv2 * ps[u + 1] + Gl2) * a[u];
        const double S = Cm[u] * V[u] * m_rdt;
        TR[u] = Rstore[u] = S * m_start.phi[u];
        TD[u] = (Gv2 * ps[u] + Gl2) * a[u] + (Gv * ps[u] + Gl) * b[u] + S;
        if (i == 2 && w[2] > m_materials[std::size_t(mat[2])].wF)
            LimitSurfaceSaturation();
    };
    // The runoff of a held surface node at the iterate, before the solve moves it (a state restored from
    // an earlier attempt may have left the node below saturation: it is no longer held then).
    const bool held = m_runoffActive && phi[2] >= SurfaceSaturationHumidity();
    const double heldRunoff = held ? SurfaceRunoff() : 0.0;
    const bool sources = m_sourceMaster && !m_moistureSources.empty();
    if (sources) {
        for (int i = 2; i <= N; ++i)
            row(i);
        m_sourceMaster->ComputeMoistureSources(T, w, phi, m_moistureSources);
        // The source equals v at the current humidity and fades towards φ = 1.00999 (gain) or 0 (loss).
        for (const TLinSource& s : m_moistureSources)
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
            }
    }
    if (sources)
        SolveTridiagonal(phi);
    else
        SolveTridiagonal(phi, row);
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
            TW[2] = TE[2] = 0.0;
            TD[2] = 1.0;
            TR[2] = phiSat;
            SolveTridiagonal(phi);
            phi[2] = phiSat;
        }
    }
    // The largest change of the solve against the previous iterate; φ keeps the solve until Iterate has
    // decided whether the iteration goes on (relaxed) or ends on it (UpdateMoistureState).
    m_dPhi = LargestChange(phi.data(), prevX.data(), 2, N);
}

void TVELMCalc1D::UpdateMoistureState(bool relax, double omega)
{
    auto locked = [&](int i) { return m_locked[std::size_t(i)] != 0; };
    for (int i = 2; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        // Under-relaxation φ := φ' + ω (φ_solve - φ') damps the way to the solution; it is not a solution.
        // A surface node held at saturation stays there.
        if (relax && omega != 1.0 && !(i == 2 && m_runoffActive))
            phi[u] = prevX[u] + omega * (phi[u] - prevX[u]);
        StorageBothAt(i, phi[u], w[u], m_storeW[u], m_storeSlope[u]);
        m_storePhi[u] = phi[u];
        gv[u - 1] = locked(i) || locked(i - 1)
            ? 0.0
            : df[u - 1] * (phi[u - 1] * ps[u - 1] - phi[u] * ps[u]) * r[u - 1];
    }
    const std::size_t n = std::size_t(N);
    gv[n] = locked(N) ? 0.0 : df[n] * (phi[n] * ps[n] - phi[n + 1] * ps[n + 1]) * r[n];
    if (relax)
        return;

    // Balance terms of the sources: the residual of each source node without its source, and what the
    // unlimited distribution asked for beyond it.
    m_srcBalance1 = m_srcBalance2 = 0.0;
    for (const TLinSource& s : m_moistureSources)
        for (int k = std::max(3, s.firstElement); k <= std::min(N - 1, s.lastElement); ++k) {
            const std::size_t u = std::size_t(k);
            const double d = (TD[u] - Z[u]) * phi[u] - phi[u - 1] * TW[u] - phi[u + 1] * TE[u] - Rstore[u];
            m_srcBalance1 += d;
            m_srcBalance2 += s.requested[std::size_t(k - s.firstElement)] - d;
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

double TVELMCalc1D::SurfaceRunoff() const
{
    // What enters the exterior surface node through the surface less what it stores and passes on, per
    // unit of the surface: the condensate that runs off a node held at saturation.
    auto liquid = [&](std::size_t j) { return K[j] * r[j] * (phi[j] - phi[j + 1]); };
    return gv[1] + liquid(1) - (a[2] * (gv[2] + liquid(2)) + V[2] * (w[2] - m_start.w[2]) * m_rdt) / b[2];
}
