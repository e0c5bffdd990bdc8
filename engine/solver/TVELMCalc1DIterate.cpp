// SPDX-License-Identifier: MIT
// Coupled heat and moisture iteration of one step, its convergence control and the adaptive sub-steps.
#include "SolverVectorMath.h"
#include "TVELMCalc1D.h"
#include "TVELMCalc1DLookups.h"

#include <algorithm>
#include <limits>

void TVELMCalc1D::RestartIteration()
{
    m_iterations = 0;
    m_convFailures = 0;
    m_runoffReleases = 0;
    for (int i = 2; i <= N; ++i) {
        phi[std::size_t(i)] = m_start.phi[std::size_t(i)];
        T[std::size_t(i)] = m_start.T[std::size_t(i)];
    }
    for (int i = 1; i <= N + 1; ++i)
        w[std::size_t(i)] = m_start.w[std::size_t(i)];
    std::fill(Lprev.begin(), Lprev.end(), 0.0);
    for (int i = 2; i <= N - 1; ++i)
        lambdaF[std::size_t(i)] = 0.0;
}

void TVELMCalc1D::Iterate()
{
    SolverTestHooks* const hooks = m_testHooks;
    if (hooks && hooks->beforeIterate)
        hooks->beforeIterate(*this);
    const bool heat = m_numerics.heatTransport;
    const bool moisture = m_numerics.moistureTransport;
    const bool capillary = m_numerics.capillaryTransport;
    const std::size_t n1 = std::size_t(N + 1);
    double rT = 0.01;
    const bool retryNoted = m_retry;
    ps[1] = SaturationPressure(T[1]);
    ps[n1] = SaturationPressure(T[n1]);
    // Vapour conductances of the surface faces [kg/(m s Pa)], the same in every solve of the step.
    m_dfSurfaceE = VapourDiffusionInAir(T[1], m_p) * 0.5 * (x[2] - x[1]) / m_sdE;
    m_dfSurfaceI = VapourDiffusionInAir(T[n1], m_p) * 0.5 * (x[n1 - 1] - x[n1 - 2]) / m_sdI;
    m_wPcur = m_wP0;
    m_wTcur = m_wT0;
    m_iterations = 0;
    m_convFailures = 0;
    m_runoffReleases = 0;
    double muPrev = 0.0;
    m_robustStorage = false;
    // The coupled iteration is a fixed-point iteration x = G(x) on the temperatures and humidities, G being
    // one heat and one moisture solve (or one coupled solve, below). Anderson acceleration reaches its fixed
    // point in fewer solves; the stopping test (the change of a solve against the iterate it started from)
    // and the state the step ends on (the last solve, unrelaxed) stay those of the plain iteration. Where
    // the accelerated iterates stop making progress the call goes on as the plain, under-relaxed iteration.
    // While rain is being absorbed, each moisture solve takes the rain itself (AbsorbRain): the absorption
    // is no quantity of the iteration then, and the solves are evaluations of a map of the temperatures and
    // humidities alone, as in a dry step; they are Newton's steps of the liquid transport then
    // (LiquidNewtonStep). Rain steps with moisture sources, whose rates follow the iterate inside every
    // moisture solve, keep the plain iteration.
    const bool raining = m_rainE > m_rainThreshold && T[1] > 0.0;
    const bool rainBegins = raining && !m_raining; // the previous step took no rain
    m_raining = raining;
    bool accelerate
        = moisture && !m_numerics.plainIteration && !(raining && capillary && !m_moistureSources.empty());
    const bool rainInSolve = raining && capillary && accelerate && m_Kmax > 0.0 && !m_locked[2];
    if (accelerate) {
        const std::size_t size = std::size_t(heat ? 2 * (N - 1) : N - 1);
        const int depth = m_nMin <= kCoupledSolves ? kMixingDepthWithCoupledSolves : kMixingDepth;
        if (m_mixF.size() != size || m_mixing.Depth() != depth) {
            m_mixing.Reset(size, depth);
            m_mixF.assign(size, 0.0);
            m_mixG.assign(size, 0.0);
        }
        m_mixing.Clear();
    }

    // The first solves of a step take temperatures and humidities in one coupled solve: the latent heat of
    // the vapour flux follows the humidities and the vapour pressures follow the temperatures within the
    // solve, where the two scalar solves take up that coupling only from one solve to the next (at a surface
    // exchanging vapour with the air, about one solve a step). A coupled solve costs about a third more.
    // Where a step may end after two solves, the gain lies in its first solves, which take up the step's
    // change, so the further solves are the two scalar ones. With adapted convergence every step takes at
    // least four solves, and all of them are coupled solves; while the iterates are accelerated they also
    // take Newton's terms of the liquid transport and the storage (FindNewtonTerms), so that a step mostly
    // ends at its least number of solves. Where the accelerated iterates stall, the step goes on without
    // those terms. Steps absorbing rain, which take the rain within each scalar moisture solve (AbsorbRain),
    // and runs with sources (their rates follow the iterate inside each scalar solve) keep the scalar solves
    // throughout, and so does the plain iteration.
    const bool coupled = heat && moisture && !m_numerics.plainIteration && !(raining && capillary)
        && !(m_sourceMaster && (!m_heatSources.empty() || !m_moistureSources.empty()));
    const bool allCoupled = coupled && m_numerics.adaptedConvergence;
    const long long coupledSolves = allCoupled ? std::numeric_limits<long long>::max() : kCoupledSolves;
    m_lastCoupledChange = std::numeric_limits<double>::infinity();
    const long long solvesBefore = m_totalSolves;
    // Rain on a surface above freezing wets it: the boundary humidity is 1 and the absorption coefficient
    // K(1) is adjusted until the absorbed amount matches the offered one (or reaches the cap K_max).
    // The plain iteration adjusts the coefficient from solve to solve by the ratio of the offered to the
    // absorbed amount; the accelerated one finds it within each moisture solve (AbsorbRain).
    const double kr = dt / (c[2] - c[1]);
    // Where the rain is taken within the solves, the moisture solves are Newton's steps of the liquid
    // transport (LiquidNewtonStep): they store water along the tangent of the storage curve at the iterate
    // where that is steeper than the step's secant, from the first solve on.
    m_robustStorage = rainInSolve;
    if (raining && capillary) {
        phi[1] = 1.0;
        m_rainOffered = m_rainE * m_dtH;
        m_rainAbsorbed = m_rainOffered;
        K[1] = std::min(1e-4, m_Kmax);
    } else {
        K[1] = 0.0;
        m_rainOffered = 1.0;
        m_rainAbsorbed = 1.0;
    }

    // A whole step starts from the state carried on along the previous step's change: where the climate
    // moves steadily the first solve then has little left to change. A humidity at or beyond saturation, or
    // carried out of [0, 1), keeps its value at the step start.
    const bool extrapolated = accelerate && m_extrapolate && m_hasTrend;
    if (extrapolated) {
        const double g = dt / m_trendDt;
        for (int i = 2; i <= N; ++i) {
            const std::size_t u = std::size_t(i);
            if (m_locked[u])
                continue;
            if (heat)
                T[u] = m_start.T[u] + g * (m_start.T[u] - m_trendT[u]);
            const double p = m_start.phi[u] + g * (m_start.phi[u] - m_trendPhi[u]);
            if (m_start.phi[u] < 1.0 && p >= 0.0 && p < 1.0)
                phi[u] = p;
        }
        // The heat solve reads the saturation pressures of this state; the powers of the temperature are
        // taken by the moisture coefficients, which come after it.
        solver_math::SaturationPressures(&T[2], &ps[2], N - 1);
        UpdateMoistureState(true, 1.0);
    }

    // A rain step's moisture solves search (SearchedNewtonStep). Where the search stalls (as the iteration
    // below does before it goes on under-relaxed) the step is taken again from where it started without it.
    m_rainSearch = rainInSolve && !m_retry;
    m_rainSearchStalled = false;
    bool carryRainInward = m_rainSearch && rainBegins;
    const bool accelerateAtStart = accelerate;
    if (m_rainSearch) {
        m_rainStart.phi.assign(phi.begin(), phi.end());
        m_rainStart.T.assign(T.begin(), T.end());
        m_rainStart.w.assign(w.begin(), w.end());
        m_rainStart.Lprev.assign(Lprev.begin(), Lprev.end());
        m_rainStart.lambdaF.assign(lambdaF.begin(), lambdaF.end());
        m_rainStart.rT = rT;
    }

    // The iteration limit ends the loop without a retry when the change is already small, or after the
    // one retry from the step start. A whole step that the solver splits by itself on failure (the run has
    // no step control of its own) goes to its sub-steps at once: the retry would take the same step again.
    auto retriedOrSplits = [&] { return m_retry || (m_ownSubSteps && m_extrapolate); };
    auto leavesAtLimit = [&](double muLast) { return 50.0 * m_eps >= muLast || retriedOrSplits(); };
    // The step met the tolerance on a held surface feeding the wall: it goes on to let the surface go; the
    // releases the step had counted then (a step that met it again without letting the surface go since
    // goes no further on).
    bool releaseHeld = false;
    int releasesBefore = -1;
    auto retryFromStart = [&] {
        m_retry = true;
        releasesBefore = -1;
        accelerate = false; // the retry from the step start is the plain iteration
        m_wPcur = m_wP0;
        m_wTcur = m_wT0;
        RestartIteration();
    };
    bool heldFailed = false; // the step ended on a held surface feeding the wall, taken again already
    double mu = 0.0;
    do {
        if (m_rainSearchStalled) {
            m_rainSearch = m_rainSearchStalled = false;
            phi.assign(m_rainStart.phi.begin(), m_rainStart.phi.end());
            T.assign(m_rainStart.T.begin(), m_rainStart.T.end());
            w.assign(m_rainStart.w.begin(), m_rainStart.w.end());
            Lprev.assign(m_rainStart.Lprev.begin(), m_rainStart.Lprev.end());
            lambdaF.assign(m_rainStart.lambdaF.begin(), m_rainStart.lambdaF.end());
            rT = m_rainStart.rT;
            solver_math::SaturationPressures(&T[2], &ps[2], N - 1);
            UpdateMoistureState(true, 1.0);
            m_iterations = 0;
            m_convFailures = 0;
            m_runoffReleases = 0;
            releasesBefore = -1;
            m_wPcur = m_wP0;
            m_wTcur = m_wT0;
            muPrev = 0.0;
            accelerate = accelerateAtStart;
            m_robustStorage = rainInSolve;
            m_mixing.Clear();
            K[1] = std::min(1e-4, m_Kmax);
            m_rainAbsorbed = m_rainOffered;
        }
        if (carryRainInward) {
            carryRainInward = false;
            // Where rain begins, the offered rain is carried inwards first (in a continuing rain the front
            // moves little within a step, and the step starts from the last one's). A sweep that set nodes
            // counts as a solve (it costs about as much); one that found the surface taking no more water
            // ends the sweeps.
            for (int sweep = 0; sweep < kRainSweeps; ++sweep) {
                if (CarryRainInward() == 0)
                    break;
                ++m_totalSolves;
            }
            UpdateMoistureState(true, 1.0);
        }
        ++m_iterations;
        const double kSolved = K[1]; // the absorption coefficient of the last solve
        if (raining && !rainInSolve) {
            m_rainAbsorbed = (phi[1] - phi[2]) * K[1] * kr;
            if (m_rainAbsorbed > 1e-25)
                K[1] = std::min(K[1] * std::pow(m_rainOffered / m_rainAbsorbed, 1.5), m_Kmax);
            else
                K[1] = 0.0;
        }
        if (m_iterations > m_nMax) {
            if (leavesAtLimit(muPrev)) {
                // The absorbed amount above is that of the final state; its liquid flux is the one the
                // last solve was made with.
                K[1] = kSolved;
                break;
            }
            retryFromStart();
        }
        const bool coupledSolve = coupled && m_totalSolves - solvesBefore < coupledSolves;
        m_coupledNewton = allCoupled && accelerate;
        if (coupledSolve) {
            MoistureCoefficients();
            VapourFluxes();
            HeatCoefficients();
            if (hooks && hooks->afterCoefficients)
                hooks->afterCoefficients(*this);
            SolveCoupled();
        } else {
            if (heat) {
                HeatCoefficients();
                if (hooks && hooks->afterCoefficients)
                    hooks->afterCoefficients(*this);
                SolveHeat();
            }
            if (moisture) {
                MoistureCoefficients();
                if (hooks && hooks->afterCoefficients && !heat)
                    hooks->afterCoefficients(*this);
                SolveMoisture();
                if (rainInSolve) {
                    AbsorbRain();
                    LiquidNewtonStep();
                }
            }
        }
        if (moisture) {
            if (m_iterations == 1 && extrapolated && !m_retry) {
                // The weight of the temperature change is that of the first solve from the step start.
                double dPhi0 = 0.0, dT0 = 0.0;
                for (int i = 2; i <= N; ++i) {
                    dPhi0 = std::max(dPhi0, std::fabs(phi[std::size_t(i)] - m_start.phi[std::size_t(i)]));
                    dT0 = std::max(dT0, std::fabs(T[std::size_t(i)] - m_start.T[std::size_t(i)]));
                }
                if (dT0 > 1e-25)
                    rT = dPhi0 / dT0;
            } else if (m_iterations == 1 && std::fabs(m_dT) > 1e-25)
                rT = m_dPhi / m_dT; // the temperature change then counts like the humidity change
        }
        ++m_totalSolves;
        m_dT = rT * m_dT;
        mu = std::max(m_dPhi, m_dT);
        const double muOwn = mu;
        if (K[1] > 0.0 && K[1] < m_Kmax)
            mu += std::fabs(m_rainAbsorbed / m_rainOffered - 1.0) * 100.0;
        const double omegaPhi = m_wPcur; // this solve is relaxed with the factor it was made with
        if (m_rainSearch && m_iterations >= m_nRel && muOwn >= muPrev)
            m_rainSearchStalled = true;
        else if (m_iterations >= m_nRel && muOwn >= muPrev) {
            accelerate = false; // the accelerated iterates stopped making progress: on as the plain iteration
            // with the storage along the curve's tangent where it bends (MoistureCoefficients)
            m_robustStorage = !m_numerics.plainIteration;
            // The change no longer decreases: under-relax, and count the iterations afresh.
            if (!m_retry && m_wTcur > m_wTmin && 2.0 * m_wPcur < m_wP0) {
                m_wTcur *= 0.9;
                m_iterations = 0;
            }
            if (m_wPcur > m_wPmin) {
                m_wPcur *= 0.9;
                m_iterations = 0;
            }
        }
        // Divergence: a huge change, or a state that is no longer a number (NaN compares false with
        // everything and would otherwise pass as converged).
        if (!(mu <= 1e20) || !std::isfinite(m_dT) || !std::isfinite(m_dPhi)) {
            if (moisture)
                UpdateMoistureState(true, omegaPhi);
            m_diverged = true;
            m_convFailures = 1;
            m_retry = retryNoted;
            if (hooks && hooks->afterIterate)
                hooks->afterIterate(*this);
            return;
        }
        muPrev = muOwn;
        // The step ends after this solve when the change met the tolerance, or when the next pass would
        // leave at the iteration limit. It then ends on this solve unrelaxed: relaxing it once more would
        // leave part of the step's change undone, an error that adds up over many short steps, and at a
        // stiff surface its fluxes (computed from the state) would no longer match the stored water.
        const bool ends = !(m_iterations < m_nMin || mu > m_eps || dt == 0.0)
            || (m_iterations >= m_nMax && leavesAtLimit(muOwn));
        // The first scalar solve after the coupled ones starts a new mixing history: the differences of the
        // coupled solves describe another map, and mixed with those of the scalar solves they carry the
        // iterate off (its temperatures moved more in the next solves than in the first scalar one).
        if (coupled && m_totalSolves - solvesBefore - 1 == coupledSolves)
            m_mixing.Clear();
        if (moisture && accelerate && !ends && m_rainSearch && m_newtonShortened) {
            // A shortened step is no evaluation of the map the mixing combines: the iterate it reached is
            // the next one, and the mixing starts afresh from it.
            m_mixing.Clear();
            UpdateMoistureState(true, 1.0);
        } else if (moisture && accelerate && !ends)
            AccelerateIteration(std::clamp(rT, 1e-3, 0.1));
        else if (moisture)
            UpdateMoistureState(!ends, omegaPhi);
        // A step that met the tolerance on a surface held at saturation whose balance draws water from its
        // runoff (HeldSurfaceFeedsWall) ended on no solution: the held node is to dry. The iteration goes on
        // from this state, whose next moisture solve lets the settled node go (HoldSaturatedSurface), as
        // often as a step may let it go; beyond that the step is taken again from its start (which counts
        // the iterations afresh), or counted as unconverged where it was taken again already.
        releaseHeld = false;
        if (ends && moisture && HeldSurfaceFeedsWall()) {
            if (MayReleaseHeldSurface() && m_iterations < m_nMax && m_runoffReleases != releasesBefore) {
                releasesBefore = m_runoffReleases;
                releaseHeld = true;
            } else if (retriedOrSplits())
                heldFailed = true;
            else
                retryFromStart();
        }
    } while (m_iterations < m_nMin || mu > m_eps || dt == 0.0 || releaseHeld);

    if (raining && capillary && K[1] < m_Kmax && std::fabs(phi[1] - phi[2]) > 0.0001
        && std::fabs(m_rainAbsorbed / m_rainOffered - 1.0) > 0.001)
        ++m_totalRainFailures;
    // A step that did not meet the tolerance (it left at the iteration limit) is a convergence failure: it is
    // counted and may be split into sub-steps. The state change alone decides; the rain absorption has its
    // own failure count above.
    if (muPrev > m_eps || heldFailed)
        m_convFailures = 1;
    ComputeFluxes();
    m_retry = retryNoted;
    m_diverged = false;
    if (hooks && hooks->afterIterate)
        hooks->afterIterate(*this);
}

void TVELMCalc1D::AccelerateIteration(double temperatureWeight)
{
    // Residual f = G(x) - x and evaluation g = G(x): humidities first, then temperatures. The temperature
    // residual is weighted as the stopping test weighs it (a kelvin counts like a humidity change of the
    // weight), so that the mixing makes small what the test measures.
    const std::size_t n = std::size_t(N - 1);
    const bool heat = m_mixF.size() == 2 * n;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t u = k + 2;
        m_mixF[k] = phi[u] - prevX[u];
        m_mixG[k] = phi[u];
    }
    // In a rain step the layers behind the surface's are wetted from their outer side, and their nodes come
    // to lie on the steep top of their storage curves, where a point of the table bends the curve sharply
    // (a brick's at 0.999). The humidities of successive solves swing across that bend, and a combination
    // of them lands on either side of it; the water contents they hold follow the transport smoothly. There
    // the mixing combines water contents (as shares of the curve's end), above freezing, where the storage
    // table holds the water: both humidities on a rising stretch of the curve below its end, where a water
    // content gives back the one humidity. The surface's own layer, held or capped by the rain, keeps its
    // humidities, and so does a node whose moisture is locked.
    const bool inWater = m_rainSearch;
    if (inWater) {
        m_mixWaterScale.assign(n, 0.0);
        std::size_t u = 2;
        while (u <= n + 1 && mat[u] == mat[2])
            ++u;
        int layerMaterial = -1; // the material whose curve's end and water content are at hand
        double scale = 0.0, end = 0.0;
        for (; u <= n + 1; ++u) {
            if (mat[u] != layerMaterial) {
                layerMaterial = mat[u];
                const bool table = m_materials[std::size_t(layerMaterial)].tables[kStorage].n >= 2;
                scale = table ? StorageCurveEnd(layerMaterial) : 0.0;
                end = StorageEndHumidity(int(u));
            }
            if (!(scale > 0.0) || !(T[u] > 0.0) || m_locked[u] || !(phi[u] < end) || !(prevX[u] < end))
                continue;
            double wg = 0.0, wx = 0.0, slopeG = 0.0, slopeX = 0.0;
            StorageWithSlopeAt(int(u), phi[u], wg, slopeG);
            StorageWithSlopeAt(int(u), prevX[u], wx, slopeX);
            if (!(slopeG > 0.0) || !(slopeX > 0.0))
                continue;
            m_mixWaterScale[u - 2] = scale;
            m_mixF[u - 2] = (wg - wx) / scale;
            m_mixG[u - 2] = wg / scale;
        }
    }
    if (heat)
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t u = k + 2;
            m_mixF[n + k] = temperatureWeight * (T[u] - prevT[u]);
            m_mixG[n + k] = T[u];
        }
    const double surface = phi[2]; // the solve's humidity of the surface node
    m_mixing.Mix(m_mixF, m_mixG);
    if (inWater)
        for (std::size_t k = 0; k < n; ++k) {
            const double scale = m_mixWaterScale[k];
            phi[k + 2] = scale > 0.0 ? HumidityOfWater(int(k + 2), m_mixG[k] * scale) : m_mixG[k];
        }
    else
        for (std::size_t k = 0; k < n; ++k)
            phi[k + 2] = m_mixG[k];
    // A surface node held at saturation stays there: its runoff takes what it cannot hold.
    if (m_runoffActive)
        phi[2] = surface;
    if (heat) {
        for (std::size_t k = 0; k < n; ++k)
            T[k + 2] = m_mixG[n + k];
        // The heat solve's latent coefficient reads the saturation pressure of the iterate's temperature
        // (the powers of the temperature are taken again by the moisture coefficients before they are read).
        solver_math::SaturationPressures(&T[2], &ps[2], N - 1);
    }
    UpdateMoistureState(true, 1.0);
}

double TVELMCalc1D::LiquidCoefficientAt(int i, double ph, double& wOut, double& slope)
{
    // D_w of node i at the humidity ph as MoistureCoefficients takes it (suction while rain is absorbed;
    // below freezing only the unfrozen water moves), with the storage and its slope there.
    StorageWithSlopeAt(i, ph, wOut, slope);
    const int selector = K[1] > 0.0 ? 1 : 2;
    const SolverMaterial& mt = m_materials[std::size_t(mat[std::size_t(i)])];
    if (!m_numerics.capillaryTransport
        || mt.tables[std::size_t(selector == 1 ? kSuction : kRedistribution)].n <= 0)
        return 0.0;
    const double th = T[std::size_t(i)];
    const double wl = th >= 0.0 ? wOut : StorageAt(i, std::min(1.0 + 0.01 * th, ph));
    return LiquidAt(i, selector, wl) * LiquidFlowFactor(th);
}

void TVELMCalc1D::LiquidNewtonStep()
{
    // The moisture solve takes the liquid conductivity K_j of each inner face at the iterate φ' it started
    // from. Across a wetting front, where D_w changes by orders of magnitude with the water content and the
    // storage curve bends sharply, that lag carries the iterates from one side of the solution to the other
    // however they are combined. Here the flux's change with the humidities through K_j,
    // (∂K_j/∂φ_j δφ_j + ∂K_j/∂φ_j+1 δφ_j+1) r_j (φ'_j - φ'_j+1), joins the rows the solve was made with, and
    // the system is solved again: Newton's step of the liquid transport. Its terms vanish where the
    // iteration has converged (δφ = 0), so the solution it converges to is the same. The step is taken
    // where it changes the humidities by no more than half as much again as the solve it corrects (and by
    // no more than kLargestChange), and where the surface absorbing rain still takes the rain as it did;
    // otherwise the solve stands.
    auto locked = [&](int k) { return m_locked[std::size_t(k)] != 0; };
    constexpr double h = 1e-7; // the humidity step of the difference quotients
    constexpr double kTrust = 1.5;
    // A step that moves a humidity by more than this has left the range in which the linearised
    // conductivities hold (across it they change by orders of magnitude).
    constexpr double kLargestChange = 0.2;
    const std::size_t n = std::size_t(N);
    // Per node: D_w, water content and slope at φ' and at φ' + h.
    std::vector<double> d0(n + 1), w0(n + 1), s0(n + 1), dh(n + 1), wh(n + 1), sh(n + 1);
    for (int i = 2; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        d0[u] = LiquidCoefficientAt(i, prevX[u], w0[u], s0[u]);
        dh[u] = LiquidCoefficientAt(i, prevX[u] + h, wh[u], sh[u]);
    }
    // K_j of face j from the values of its two nodes, as MoistureCoefficients forms it.
    auto face = [&](std::size_t j, double pj, double dj, double wj, double sj, double pu, double du,
                    double wu, double su) {
        const double fj = f[j];
        if (mat[j] != mat[j + 1])
            return fj * dj * sj + (1.0 - fj) * du * su;
        const double qa = std::min(pu, 1.01), qb = std::min(pj, 1.01);
        return (fj * dj + (1.0 - fj) * du) * (qa != qb ? (wu - wj) / (qa - qb) : su);
    };
    for (int j = 2; j <= N - 1; ++j) {
        const std::size_t uj = std::size_t(j), uu = uj + 1;
        if (locked(j) || locked(j + 1))
            continue;
        const double pj = prevX[uj], pu = prevX[uu];
        const double k0 = face(uj, pj, d0[uj], w0[uj], s0[uj], pu, d0[uu], w0[uu], s0[uu]);
        const double kL = (face(uj, pj + h, dh[uj], wh[uj], sh[uj], pu, d0[uu], w0[uu], s0[uu]) - k0) / h;
        const double kR = (face(uj, pj, d0[uj], w0[uj], s0[uj], pu + h, dh[uu], wh[uu], sh[uu]) - k0) / h;
        if (!std::isfinite(kL) || !std::isfinite(kR))
            continue;
        // Row j holds the face on its east (weight a_j), row j + 1 on its west (weight b_j+1).
        const double g = r[uj] * (pj - pu);
        const double ea = a[uj] * g, wb = b[uu] * g;
        const double base = kL * pj + kR * pu;
        TD[uj] += ea * kL;
        TE[uj] -= ea * kR;
        TR[uj] += ea * base;
        TW[uu] += wb * kL;
        TD[uu] -= wb * kR;
        TR[uu] -= wb * base;
    }
    const double solveChange = m_dPhi;
    std::vector<double>& kept = m_newtonKept;
    kept.assign(phi.begin(), phi.end());
    if (m_rainSearch) {
        if (!SearchedNewtonStep(solveChange))
            phi.assign(kept.begin(), kept.end());
        return;
    }
    SolveTridiagonal(phi);
    double change = 0.0;
    for (int i = 2; i <= N; ++i) {
        const double d = std::fabs(phi[std::size_t(i)] - prevX[std::size_t(i)]);
        change = std::isfinite(d) ? std::max(change, d) : std::numeric_limits<double>::infinity();
    }
    // The surface's rain: taken as offered (K(1) follows the new gap) below the cap, or capped still.
    const double gap = phi[1] - phi[2];
    const double q = m_rainOffered / dt;
    bool rainHolds = true;
    if (K[1] < m_Kmax)
        rainHolds = gap > 0.0 && q <= m_Kmax * r[1] * gap;
    else
        rainHolds = m_Kmax * r[1] * gap <= q;
    if (!(change <= kTrust * solveChange) || !(change <= kLargestChange) || !rainHolds) {
        phi.assign(kept.begin(), kept.end());
        return;
    }
    if (K[1] < m_Kmax)
        K[1] = q / (r[1] * gap);
    m_rainAbsorbed = gap * K[1] * dt * r[1];
    m_dPhi = change;
}

bool TVELMCalc1D::SearchedNewtonStep(double solveChange)
{
    // The rows hold the Newton step with the rain in the form AbsorbRain chose: the offered inflow below the
    // cap, the capped exchange at it. The step takes the form that holds at its own solution (the surface
    // may become capped or cease to be within the step).
    const double q = m_rainOffered / dt;
    const double capped = m_Kmax * r[1] * b[2];
    const double inflow = q * b[2];
    const double keptK = K[1];
    bool inflowForm = K[1] < m_Kmax;
    auto formHolds = [&] {
        const double gap = phi[1] - phi[2];
        return inflowForm ? gap > 0.0 && q <= m_Kmax * r[1] * gap : m_Kmax * r[1] * gap <= q;
    };
    auto switchForm = [&] {
        const double sign = inflowForm ? 1.0 : -1.0; // to the capped exchange, or back to the inflow
        TW[2] += sign * capped;
        TD[2] += sign * capped;
        TR[2] -= sign * inflow;
        inflowForm = !inflowForm;
    };
    m_newtonShortened = true;
    SolveTridiagonal(phi);
    if (!formHolds()) {
        switchForm();
        SolveTridiagonal(phi);
        if (!formHolds() && inflowForm) {
            // Neither form holds at its own solution (the step crosses the bend of min(q, capped exchange)):
            // the capped one, which the balance below judges.
            switchForm();
            SolveTridiagonal(phi);
        }
    }
    auto largestChange = [&](const std::vector<double>& x) {
        double change = 0.0;
        for (int i = 2; i <= N; ++i) {
            const double d = std::fabs(x[std::size_t(i)] - prevX[std::size_t(i)]);
            change = std::isfinite(d) ? std::max(change, d) : std::numeric_limits<double>::infinity();
        }
        return change;
    };
    const double fullChange = largestChange(phi);
    if (!std::isfinite(fullChange))
        return false;
    // The step is taken in water contents where the storage curve is a table: near saturation the curve
    // rises steeply, and the water content w(φ') + dw/dφ δφ the linear rows stored is reached at a humidity
    // far closer to the iterate's than φ' + δφ (which lands beyond the curve's end, where the node holds no
    // more water). Near the solution the two coincide. Each humidity stays within its storage curve, nor
    // does it fall below half of its iterate's in one step.
    const std::size_t n1 = std::size_t(N + 1);
    m_newtonWater.assign(n1 + 1, 0.0);
    m_newtonSlope.assign(n1 + 1, 0.0);
    for (int i = 2; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        if (m_locked[u] || m_materials[std::size_t(mat[u])].tables[kStorage].n < 2)
            continue;
        // The rows store w(φ') + C_m (φ - φ'), exact at the iterate.
        m_newtonWater[u] = w[u];
        m_newtonSlope[u] = Cm[u];
    }
    std::vector<double>& full = m_newtonStep;
    full.assign(phi.begin(), phi.end());
    auto project = [&](double alpha, std::vector<double>& y) {
        for (int i = 2; i <= N; ++i) {
            const std::size_t u = std::size_t(i);
            if (m_locked[u])
                continue;
            const double sl = m_newtonSlope[u];
            const double d = alpha * (full[u] - prevX[u]);
            const double v = sl > 0.0 ? HumidityOfWater(i, m_newtonWater[u] + sl * d) : prevX[u] + d;
            y[u] = std::clamp(v, 0.5 * prevX[u], std::max(prevX[u], StorageEndHumidity(i)));
        }
    };
    project(1.0, phi);
    const double change = largestChange(phi);
    double taken = change;
    // A step that moves the humidities by more than a little is shortened until the moisture balance with
    // the coefficients at its end (the balance the iteration solves) has decreased enough against that at
    // the iterate. Small steps near the solution are Newton's steps as they are.
    constexpr double kSearchedChange = 1e-3;
    constexpr int kHalvings = 6;
    constexpr double kLargestChange = 0.2;
    if (change > kSearchedChange) {
        std::vector<double>& trial = m_newtonTrial;
        trial.assign(phi.begin(), phi.end());
        double alpha = std::min(1.0, kLargestChange / change);
        bool accepted = false;
        for (int k = 0; k <= kHalvings && !accepted; ++k) {
            project(alpha, trial);
            accepted = RainBalanceResidualAt(trial) <= (1.0 - 1e-4 * alpha) * m_rainResidual;
            if (!accepted)
                alpha *= 0.5;
        }
        if (!accepted) {
            K[1] = keptK;
            m_dPhi = solveChange;
            return false;
        }
        taken = largestChange(trial);
    }
    m_newtonShortened = taken < fullChange;
    const double gap = phi[1] - phi[2];
    K[1] = gap > 0.0 && q <= m_Kmax * r[1] * gap ? q / (r[1] * gap) : m_Kmax;
    m_rainAbsorbed = gap * K[1] * dt * r[1];
    // The change the step asked for: a shortened or bounded step does not end the iteration.
    m_dPhi = std::max(taken, fullChange);
    return true;
}

double TVELMCalc1D::HumidityOfWater(int i, double wv) const
{
    // The humidity at which the storage table of node i holds the water content wv (its first point's
    // humidity below the table, the curve's end above it).
    const FunctionTable& tb = m_materials[std::size_t(mat[std::size_t(i)])].tables[kStorage];
    if (wv <= tb.p[1].y)
        return tb.p[1].x;
    const double h = solver_tables::SegmentHumidity(tb, wv);
    return h >= 0.0 ? h : StorageEndHumidity(i);
}

void TVELMCalc1D::AbsorbRain()
{
    // The rain reaches the surface node as a given inflow q (the offered amount over the step) as long as
    // the surface can take it, and as the capped exchange K_max (φ(1) - φ(2)) r(1) once it cannot: the
    // solution is the one of that exchange whose coefficient K(1) = min(q / ((φ(1) - φ(2)) r(1)), K_max)
    // holds at the solved humidity. The moisture solve just made assembled its rows with the K(1) of the
    // previous solve; only row 2 changes between the two forms (its liquid exchange with node 1 on the
    // left side, or the inflow on the right), and the system is solved again in the form that holds.
    // The absorbed amount then matches the offered one in every solve (or the surface is capped), so the
    // absorption coefficient is no quantity of the iteration: its solves are a map of the temperatures and
    // humidities alone, as in a dry step.
    const double q = m_rainOffered / dt; // [kg/(m² s)]
    const double exchange = K[1] * r[1] * b[2];
    const double capped = m_Kmax * r[1] * b[2];
    const double inflow = q * b[2];
    // A surface capped in the previous solve whose capped exchange still takes no more than the offered
    // rain stays capped: the solve already holds.
    const bool stillCapped = K[1] >= m_Kmax && m_Kmax * r[1] * (phi[1] - phi[2]) <= q;
    // The balance at the iterate the solve started from, from the rows it was assembled with: exact there
    // (the storage taken along the secant or the tangent holds the water content of the iterate).
    if (m_rainSearch)
        m_rainResidual = RainBalanceResidual(prevX, exchange);
    if (!stillCapped) {
        TW[2] -= exchange;
        TD[2] -= exchange;
        TR[2] += inflow;
        SolveTridiagonal(phi);
        const double gap = phi[1] - phi[2];
        if (gap > 0.0 && q <= m_Kmax * r[1] * gap) {
            K[1] = q / (r[1] * gap);
        } else {
            // The surface cannot take the whole offer: it takes what the capped exchange carries, the rest
            // runs off.
            TW[2] += capped;
            TD[2] += capped;
            TR[2] -= inflow;
            SolveTridiagonal(phi);
            K[1] = m_Kmax;
        }
    }
    m_rainAbsorbed = (phi[1] - phi[2]) * K[1] * dt * r[1];
    // The change of the solve against the iterate it started from.
    double change = 0.0;
    for (int i = 2; i <= N; ++i) {
        const double d = std::fabs(phi[std::size_t(i)] - prevX[std::size_t(i)]);
        if (!std::isfinite(d)) {
            change = std::numeric_limits<double>::infinity(); // taken as divergence
            break;
        }
        change = std::max(change, d);
    }
    m_dPhi = change;
}

void TVELMCalc1D::SubSteps()
{
    // Keep the failed whole-step result: state, step fluxes and source amounts.
    m_kept = Now();
    m_keptFluxes = m_fluxes;
    m_keptAmounts = m_amounts;
    const double keptHeatTotal = m_stepHeatSource, keptMoistTotal = m_stepMoistSource;

    // Back to the start of the step; the source master takes back the step.
    Now() = m_start;
    if (m_sourceMaster)
        m_sourceMaster->BeginSubSteps();
    // The sub-steps sum up their own source amounts, totals and fluxes.
    const double keptDt = dt;
    std::fill(m_amounts.heat.begin(), m_amounts.heat.end(), 0.0);
    std::fill(m_amounts.moisture.begin(), m_amounts.moisture.end(), 0.0);
    double subHeat = 0.0, subMoist = 0.0;
    bool gaveUp = false;
    AddStepFluxes(0.0);
    // Sub-steps of the lengths the control hands out, until it reports the whole step done (factor 1).
    for (;;) {
        const double factor = m_atsc->NextFactor();
        if (factor == 1.0)
            break;
        dt = keptDt * factor;
        m_rdt = 1.0 / dt;
        m_dtH = dt / 3600.0;
        if (m_sourceMaster)
            m_sourceMaster->SetBoundaryData(dt, m_p, T[1], phi[1], T[std::size_t(N + 1)],
                phi[std::size_t(N + 1)], m_bc.exteriorShortWave, m_rainE, m_bc.wind);
        Iterate();
        if (m_diverged)
            break; // the step ends the run; no use refining a diverged state
        m_savedAmounts = m_amounts;
        double rateH = 0.0, rateM = 0.0;
        for (std::size_t k = 0; k < m_heatSources.size(); ++k) {
            m_amounts.heat[k] += m_heatSources[k].total * dt;
            rateH += m_heatSources[k].total;
        }
        for (std::size_t k = 0; k < m_moistureSources.size(); ++k) {
            m_amounts.moisture[k] += m_moistureSources[k].total * dt;
            rateM += m_moistureSources[k].total;
        }
        if (m_convFailures > 0) {
            if (!m_atsc->Refine()) {
                // The deepest level failed: the whole step keeps its first result.
                Now() = m_kept;
                m_amounts = m_keptAmounts;
                m_fluxes = m_keptFluxes;
                if (m_sourceMaster)
                    m_sourceMaster->RestoreState();
                gaveUp = true;
                break;
            }
            // Take the sub-step again, shorter: back to its start.
            Now() = m_start;
            if (m_sourceMaster)
                m_sourceMaster->UndoStep();
            m_amounts = m_savedAmounts;
        } else {
            // The converged sub-step is the start of the next one.
            m_start = Now();
            subHeat += rateH * dt;
            subMoist += rateM * dt;
            AddStepFluxes(factor);
        }
    }
    dt = keptDt;
    m_rdt = 1.0 / dt;
    m_dtH = dt / 3600.0;
    if (gaveUp) {
        m_stepHeatSource = keptHeatTotal;
        m_stepMoistSource = keptMoistTotal;
        m_convFailures = 1;
    } else {
        m_stepHeatSource = subHeat;
        m_stepMoistSource = subMoist;
    }
}
