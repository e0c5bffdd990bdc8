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
// The helpers called in the loops are always_inline so that their bodies are compiled for the
// target of each clone; left as ordinary calls they would keep the loops from becoming vector
// code. Other compilers build each function once, for the file's ordinary target.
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
    // The two work arrays take 1 KiB of stack, whatever the count. The last block is shorter: 150
    // nodes are taken as 64, 64 and 22, and a count of 0 does nothing.
    constexpr int kBlock = 64;
    double lnTk[kBlock], magnus[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        const int n = count - start < kBlock ? count - start : kBlock;
        const double* const th = theta + start;
        for (int k = 0; k < n; ++k) {
            lnTk[k] = Log(th[k] + 273.15);
            magnus[k] = MagnusExponent(th[k]);
        }
        // (θ + 273.15)^0.81 from the logarithm stored by the loop above, about 99.6 at 20 °C;
        // PowerFromLog gives 0 where the kelvin temperature is not positive.
        for (int k = 0; k < n; ++k)
            tkPow[start + k] = PowerFromLog(th[k] + 273.15, 0.81, lnTk[k]);
        for (int k = 0; k < n; ++k) {
            const double p = SaturationPressureFromExponent(th[k], magnus[k]);
            ps[start + k] = p;
            // The ideal gas law, ρ = p / (rv T) with T in kelvin, applied to the saturation
            // pressure just found.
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

// Needs no exponential, since the slope follows from the pressure itself; ps must therefore have
// been computed from the same theta.
VELM_VECTOR_CLONES
void SaturationPressureSlopes(
    const double* __restrict theta, const double* __restrict ps, double* __restrict slope, int count)
{
    for (int k = 0; k < count; ++k)
        slope[k] = SaturationPressureSlope(ps[k], theta[k]);
}

// Face k lies between nodes k and k + 1, so phi and ps need count + 1 entries and the other arrays
// count. The flux is positive towards the higher index: with φ p = 1000 at node k and 800 at k +
// 1, g[k] is 200 df r.
VELM_VECTOR_CLONES
void FaceVapourFluxes(const double* __restrict df, const double* __restrict phi, const double* __restrict ps,
    const double* __restrict r, double* __restrict g, int count)
{
    for (int k = 0; k < count; ++k)
        g[k] = df[k] * (phi[k] * ps[k] - phi[k + 1] * ps[k + 1]) * r[k];
}

VELM_VECTOR_CLONES
void LatentCoefficients(const double* __restrict T, const double* __restrict ps, const double* __restrict phi,
    double hEvap, double hEvapSlope, double* __restrict hev, double* __restrict dps, double* __restrict H,
    int lo, int hi)
{
    for (int u = lo; u <= hi; ++u) {
        // The latent heat falls linearly with temperature. H below is then the derivative of h φ
        // p_sat by the temperature, with h and φ held fixed.
        const double h = hEvap - hEvapSlope * T[u];
        const double slope = SaturationPressureSlope(ps[u], T[u]);
        hev[u] = h;
        dps[u] = slope;
        H[u] = h * phi[u] * slope;
    }
}

// Overwrites p and q with p / pivot and q / pivot. One division and two multiplications replace
// two divisions, which are much slower. A zero pivot is not caught: it leaves infinities or NaN in
// both.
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

namespace {

    // The row reads d T[u] = w T[u-1] + e T[u+1] + r, with the neighbours on the right-hand side,
    // so w and e enter with a plus sign. L is the latent heat source that went into r.
    struct HeatRowValues {
        double w, e, d, r, L;
        double hw, hc, he; // the latent terms' coefficients of the humidities (coupled rows)
    };

    // Node u's heat row: the latent heat carried by the vapour fluxes, linearised in the temperatures
    // (explicit and relaxed where its coefficient is negative), and the conduction and storage terms.
    [[gnu::always_inline]] inline HeatRowValues HeatRowAt(const RowInputs& in, int u, bool coupled)
    {
        // The zeros matter: an uncoupled row never sets hw, hc and he.
        HeatRowValues v {};
        const double* const hev = in.hev;
        const double* const H = in.H;
        const double* const a = in.a;
        const double* const b = in.b;
        const double* const r = in.r;
        // Latent heat entering through the west face less that leaving through the east face. A
        // face takes the latent heat of its lower node from both sides, so its two neighbours
        // agree on what it carries. With equal hev = h, a = b = 1 and fluxes of 3 in and 1 out, Li
        // is 2 h.
        double Li = hev[u - 1] * b[u] * in.gv[u - 1] - hev[u] * a[u] * in.gv[u];
        double s = -H[u], hw = H[u - 1], he = H[u + 1];
        const double dvw = in.df[u - 1] * r[u - 1], dve = in.df[u] * r[u];
        // True where H[u] is negative. The term -(dvw + dve) s would then take from the diagonal
        // and could make the row unstable to solve, so the latent heat goes to the right-hand side
        // as a known source instead.
        const bool explicitLatent = s > 0.0;
        // Moves from the previous source towards the new one by the share wT: with Lprev = 100, Li
        // = 60 and wT = 0.25 it is 90. It is computed for every node and selected afterwards,
        // which keeps the loop free of branches.
        const double relaxed = in.Lprev[u] + in.wT * (Li - in.Lprev[u]);
        s = explicitLatent ? 0.0 : s;
        hw = explicitLatent ? 0.0 : hw;
        he = explicitLatent ? 0.0 : he;
        Li = explicitLatent ? relaxed : Li;
        v.L = Li;
        if (coupled) {
            // The counterpart of explicitLatent: a row whose latent heat is a known source gets no
            // humidity coefficients either.
            const bool latent = H[u] >= 0.0;
            // The test of dvw makes a closed face give exactly 0, even if one of the other factors
            // is not finite.
            const double cw = latent && dvw != 0.0 ? hev[u - 1] * b[u] * dvw : 0.0;
            const double ce = latent && dve != 0.0 ? hev[u] * a[u] * dve : 0.0;
            v.hw = cw * in.ps[u - 1];
            v.hc = -(cw + ce) * in.ps[u];
            v.he = ce * in.ps[u + 1];
        }
        const double gw = in.lambdaF[u - 1] * r[u - 1], ge = in.lambdaF[u] * r[u];
        v.w = b[u] * gw + hw * dvw;
        v.e = a[u] * ge + he * dve;
        // Heat capacity times volume over the time step; rdt is the reciprocal step, so rdt = 0
        // drops the storage and leaves the steady balance.
        const double S = in.C[u] * in.V[u] * in.rdt;
        v.d = b[u] * gw + a[u] * ge + S - (dvw + dve) * s;
        // Takes off the linearised latent terms at the current temperatures, since d, w and e add
        // them again for the new ones. When the temperatures stop changing the two cancel, and Li
        // alone remains as the latent source.
        v.r = S * in.T0[u] + Li - (dvw + dve) * s * in.T[u] - hw * dvw * in.T[u - 1] - he * dve * in.T[u + 1];
        return v;
    }

    // Same form as the heat row, in the humidities: d φ[u] = w φ[u-1] + e φ[u+1] + r.
    struct MoistureRowValues {
        double w, e, d, r;
        double vw, ve; // the vapour conductances of the faces (times the cylinder factors)
    };

    // Node u's moisture row: vapour and liquid transport through both faces and the storage of the step.
    template <bool robust>
    [[gnu::always_inline]] inline MoistureRowValues MoistureRowAt(const RowInputs& in, int u)
    {
        MoistureRowValues v {};
        const double* const r = in.r;
        const double* const ps = in.ps;
        const double Gv = in.df[u - 1] * r[u - 1], Gl = in.K[u - 1] * r[u - 1];
        const double Gv2 = in.df[u] * r[u], Gl2 = in.K[u] * r[u];
        const double a = in.a[u], b = in.b[u];
        v.vw = Gv * b;
        v.ve = Gv2 * a;
        // Vapour is driven by φ p_sat and liquid by φ alone. The neighbour's coefficient therefore
        // carries the neighbour's pressure, while the diagonal below carries the node's own; nodes
        // of equal φ but different temperature still exchange vapour.
        v.w = (Gv * ps[u - 1] + Gl) * b;
        v.e = (Gv2 * ps[u + 1] + Gl2) * a;
        const double S = in.Cm[u] * in.V[u] * in.rdt;
        const double rs = S * in.phi0[u];
        // In this mode the stored water changes by Cm (φ - φ0) + CmOffset, and the constant part
        // moves to the right-hand side. CmOffset is not read in the other mode.
        if constexpr (robust)
            v.r = rs - in.CmOffset[u] * in.V[u] * in.rdt;
        else
            v.r = rs;
        v.d = (Gv2 * ps[u] + Gl2) * a + (Gv * ps[u] + Gl) * b + S;
        return v;
    }

} // namespace

// Every row reads the nodes u - 1 and u + 1 and the faces u - 1 and u, so lo must be at least 1
// and node hi + 1 must exist; hi itself is included.
VELM_VECTOR_CLONES
void HeatRowsOf(const RowInputs& in, double* __restrict w, double* __restrict e, double* __restrict d,
    double* __restrict r, double* __restrict L, int lo, int hi)
{
    for (int u = lo; u <= hi; ++u) {
        const HeatRowValues v = HeatRowAt(in, u, false);
        w[u] = v.w;
        e[u] = v.e;
        d[u] = v.d;
        r[u] = v.r;
        L[u] = v.L;
    }
}

namespace {

    template <bool robust>
    [[gnu::always_inline]] inline void MoistureRowsLoop(const RowInputs& in, double* __restrict w,
        double* __restrict e, double* __restrict d, double* __restrict r, double* __restrict Rstore, int lo,
        int hi)
    {
        for (int u = lo; u <= hi; ++u) {
            const MoistureRowValues v = MoistureRowAt<robust>(in, u);
            w[u] = v.w;
            e[u] = v.e;
            d[u] = v.d;
            r[u] = v.r;
            Rstore[u] = v.r;
        }
    }

    // Builds 2×2 blocks for the unknowns x = (T, φ) of a node, in the form BD x[u] = BW x[u-1] +
    // BE x[u+1] + BR. Both switches are template parameters, so the loop carries no test of them.
    template <bool robust, bool newton>
    [[gnu::always_inline]] inline void CoupledRowsLoop(const RowInputs& in, double* __restrict BD,
        double* __restrict BW, double* __restrict BE, double* __restrict BR, double* __restrict L,
        double* __restrict Rstore, int lo, int hi)
    {
        const double* const phi = in.phi;
        const double* const dps = in.dps;
        const double* const T = in.T;
        for (int u = lo; u <= hi; ++u) {
            const HeatRowValues h = HeatRowAt(in, u, true);
            MoistureRowValues m = MoistureRowAt<robust>(in, u);
            L[u] = h.L;
            // Stored before the Newton and temperature terms are added, so Rstore holds the same
            // plain moisture right-hand side as in MoistureRowsLoop.
            Rstore[u] = m.r;
            if constexpr (newton) {
                const NewtonRowTerms t
                    = NewtonRowTermsAt(in.a, in.b, in.newtonL, in.newtonR, in.newtonS, phi, u);
                m.d += t.d;
                m.e -= t.e;
                m.w += t.w;
                m.r += t.r;
            }
            // The moisture row's vapour pressures linearised in the temperatures (p = φ p_sat(θ)).
            const double mw = m.vw * phi[u - 1] * dps[u - 1];
            const double mc = -(m.vw + m.ve) * phi[u] * dps[u];
            const double me = m.ve * phi[u + 1] * dps[u + 1];
            // Four entries per node, row by row: [0] and [1] are the heat row's factors of T and
            // φ, [2] and [3] those of the moisture row. hc and mc change sign in bd because the
            // diagonal block stands on the left-hand side.
            double* const bd = BD + 4 * u;
            double* const bw = BW + 4 * u;
            double* const be = BE + 4 * u;
            bd[0] = h.d;
            bd[1] = -h.hc;
            bd[2] = -mc;
            bd[3] = m.d;
            bw[0] = h.w;
            bw[1] = h.hw;
            bw[2] = mw;
            bw[3] = m.w;
            be[0] = h.e;
            be[1] = h.he;
            be[2] = me;
            be[3] = m.e;
            // The cross terms at the current φ and T are taken off, as the blocks add them for the
            // new values. At convergence they cancel, and the coupled rows have the same solution
            // as the separate heat and moisture rows.
            BR[2 * u] = h.r - (h.hw * phi[u - 1] + h.hc * phi[u] + h.he * phi[u + 1]);
            BR[2 * u + 1] = m.r - (mw * T[u - 1] + mc * T[u] + me * T[u + 1]);
        }
    }

} // namespace

VELM_VECTOR_CLONES
void MoistureRowsOf(const RowInputs& in, double* __restrict w, double* __restrict e, double* __restrict d,
    double* __restrict r, double* __restrict Rstore, double* __restrict Z, int lo, int hi)
{
    if (in.robust)
        MoistureRowsLoop<true>(in, w, e, d, r, Rstore, lo, hi);
    else
        MoistureRowsLoop<false>(in, w, e, d, r, Rstore, lo, hi);
    for (int u = lo; u <= hi; ++u)
        Z[u] = 0.0;
}

VELM_VECTOR_CLONES
void CoupledRowsOf(const RowInputs& in, double* __restrict BD, double* __restrict BW, double* __restrict BE,
    double* __restrict BR, double* __restrict L, double* __restrict Rstore, double* __restrict Z, int lo,
    int hi)
{
    // A null newtonL selects the rows without Newton terms. It is the only pointer tested, so
    // newtonR and newtonS must be valid whenever it is set.
    if (in.newtonL) {
        if (in.robust)
            CoupledRowsLoop<true, true>(in, BD, BW, BE, BR, L, Rstore, lo, hi);
        else
            CoupledRowsLoop<false, true>(in, BD, BW, BE, BR, L, Rstore, lo, hi);
    } else if (in.robust)
        CoupledRowsLoop<true, false>(in, BD, BW, BE, BR, L, Rstore, lo, hi);
    else
        CoupledRowsLoop<false, false>(in, BD, BW, BE, BR, L, Rstore, lo, hi);
    for (int u = lo; u <= hi; ++u)
        Z[u] = 0.0;
}

VELM_VECTOR_CLONES
void HeatCapacitiesAndConductivities(const double* __restrict T, const double* __restrict w, double cW,
    double dry, const LinearTable& lambdaW, const LinearTable& lambdaT, double* __restrict C,
    double* __restrict lambda, int lo, int hi)
{
    // Local copies let the compiler keep the table fields in registers; through the references it
    // might have to reload them after each store to C or lambda.
    const LinearTable lw = lambdaW, lt = lambdaT;
    const bool moistureIncrement = lw.n >= 2;
    for (int u = lo; u <= hi; ++u) {
        const double wu = w[u], th = T[u];
        C[u] = wu * cW + dry;
        // Held at y2 from x2 on, but below x1 the line simply continues.
        const double v = wu >= lw.x2 ? lw.y2 : lw.y1 + ((wu - lw.x1) * lw.rdx) * (lw.y2 - lw.y1);
        // Only the increase over the table's first value is added, because base already holds the
        // conductivity at that point. For a table from (0, 0.04) to (100, 0.08), w = 50 gives v =
        // 0.06 and d = 0.02. With fewer than two points moisture has no effect.
        const double d = moistureIncrement ? v - lw.y1 : 0.0;
        const double inside = lt.y1 + ((th - lt.x1) * lt.rdx) * (lt.y2 - lt.y1);
        // Held constant beyond both ends, and 0 for an empty table.
        const double base = lt.n <= 0 ? 0.0 : (th <= lt.x1 ? lt.y1 : (th >= lt.x2 ? lt.y2 : inside));
        lambda[u] = base + d;
    }
}

// f[j] is the weight of the lower node of face j: f = 0.25 with x = 10 and 20 gives 17.5. x is
// read up to hi + 1.
VELM_VECTOR_CLONES
void FaceMeans(const double* __restrict f, const double* __restrict x, double* __restrict out, int lo, int hi)
{
    for (int j = lo; j <= hi; ++j)
        out[j] = f[j] * x[j] + (1.0 - f[j]) * x[j + 1];
}

namespace {

    template <bool robust>
    [[gnu::always_inline]] inline void MoistureNodesLoop(const MoistureNodeInputs& in, double* __restrict Cm,
        double* __restrict CmOffset, double* __restrict dp, int* __restrict O, int lo, int hi)
    {
        const double porosity = in.porosity, wF = in.wF, wMax = in.wMax, rp = in.rp;
        for (int u = lo; u <= hi; ++u) {
            const double wi = in.w[u], slope = in.xi[u];
            // The factor 0.001 turns kg/m³ of water into a volume fraction: w = 100 fills 0.1, so
            // a porosity of 0.3 leaves 0.2 for air.
            const double epsA = porosity - wi * 0.001; // the air-filled pore fraction
            const double pa = in.phi[u], pb = in.phi0[u];
            // Where φ has not changed this divides by zero; the select on the next line discards
            // the result and takes the tangent.
            const double secant = (wi - in.w0[u]) / (pa - pb);
            const double stepSlope = pa != pb ? secant : slope;
            // The robust mode uses the steeper of tangent and secant, which strengthens the
            // diagonal. With slope 80, w - w0 = 5 and φ - φ0 = 0.1 the secant is 50, so 80 is
            // taken and the offset is 5 - 8 = -3. At the current φ the storage is still 80 · 0.1 -
            // 3 = 5.
            const bool tangent = robust && slope > stepSlope;
            Cm[u] = epsA * in.rhoSat[u] + (tangent ? slope : stepSlope);
            if constexpr (robust)
                CmOffset[u] = tangent ? (wi - in.w0[u]) - slope * (pa - pb) : 0.0;
            const double d = 1.968e-7 * in.tkPow[u] * rp / in.mu[u]; // δ_a(θ, p) / μ
            const bool over = wi > wF;
            O[u] = over;
            // Above wF the permeability falls linearly to 0 at wMax: with wF = 200 and wMax = 300,
            // w = 250 halves it.
            dp[u] = over ? d * ((wMax - wi) / (wMax - wF)) : d;
        }
    }

} // namespace

// CmOffset is written in the robust mode alone; otherwise it keeps its old contents.
VELM_VECTOR_CLONES
void MoistureCapacitiesAndPermeabilities(const MoistureNodeInputs& in, double* __restrict Cm,
    double* __restrict CmOffset, double* __restrict dp, int* __restrict O, int lo, int hi)
{
    if (in.robust)
        MoistureNodesLoop<true>(in, Cm, CmOffset, dp, O, lo, hi);
    else
        MoistureNodesLoop<false>(in, Cm, CmOffset, dp, O, lo, hi);
}

// Reuses stored results for nodes whose φ is unchanged and returns how many nodes had no match.
// Those nodes keep what w and xi held before, so both arrays must be set before the call, and a
// result of 0 means that the whole range was served.
VELM_VECTOR_CLONES
int KeptStorage(const double* __restrict phi, const double* __restrict keptPhi,
    const double* __restrict keptW, const double* __restrict keptSlope, double* __restrict w,
    double* __restrict xi, int lo, int hi)
{
    int others = 0;
    for (int u = lo; u <= hi; ++u) {
        // Compared exactly, since a kept w belongs to that very φ. A NaN never matches and counts
        // as a node still to be computed.
        const bool kept = phi[u] == keptPhi[u];
        w[u] = kept ? keptW[u] : w[u];
        xi[u] = kept ? keptSlope[u] : xi[u];
        others += kept ? 0 : 1;
    }
    return others;
}

// Finishes Dw according to kind: 0 leaves it alone, 1 scales the value already in Dw, 2 takes the
// exponential from expD. The flow factor is applied in place, so a second call would apply it
// twice to nodes of kind 1.
VELM_VECTOR_CLONES
void LiquidCoefficients(const int* __restrict kind, const double* __restrict expD, const double* __restrict T,
    double* __restrict Dw, int lo, int hi)
{
    for (int u = lo; u <= hi; ++u) {
        const double held = (kind[u] == 2 ? expD[u] : Dw[u]) * LiquidFlowFactor(T[u]);
        Dw[u] = kind[u] != 0 ? held : Dw[u];
    }
}

VELM_VECTOR_CLONES
void MoistureFaceCoefficients(
    const MoistureFaceInputs& in, double* __restrict K, double* __restrict df, int lo, int hi)
{
    const double* __restrict const f = in.f;
    const double* __restrict const phi = in.phi;
    const double* __restrict const w = in.w;
    const double* __restrict const xi = in.xi;
    const double* __restrict const Dw = in.Dw;
    const double* __restrict const dp = in.dp;
    const double* __restrict const gv = in.gv;
    const int* __restrict const O = in.O;
    for (int j = lo; j <= hi; ++j) {
        const int u = j + 1;
        const double fj = f[j];
        // φ is capped at 1.01. If both nodes reach the cap the difference is 0 and the secant is
        // meaningless, so s falls back to the slope at the upper node.
        const double qa = 1.01 < phi[u] ? 1.01 : phi[u], qb = 1.01 < phi[j] ? 1.01 : phi[j]; // std::min
        const double secant = (w[u] - w[j]) / (qa - qb), tangent = xi[u];
        const double s = qa != qb ? secant : tangent;
        // Multiplying by dw/dφ turns a coefficient for differences of water content into one for
        // differences of φ: w = 50 and 60 at φ = 0.5 and 0.6 give s = 100.
        K[j] = (fj * Dw[j] + (1.0 - fj) * Dw[u]) * s;
        // Upwind permeability out of an over-saturated node.
        const double g = gv[j], west = dp[j], east = dp[u];
        const double mean = fj * west + (1.0 - fj) * east;
        const bool fromWest = (O[j] != 0) & (g <= 0.0), fromEast = (O[u] != 0) & (g >= 0.0);
        df[j] = fromWest ? west : (fromEast ? east : mean);
    }
}

// The liquid flow through face j is -r D (w[u] - w[j]). kL and kR are its derivatives by φ[j] and
// φ[u], less the parts r K and -r K that the plain rows already contain. With r = 1, D = 2, K =
// 200, a slope of 80 and dDw = 0, kL is -(200 - 160) = -40.
VELM_VECTOR_CLONES
void LiquidNewtonFaceTerms(
    const LiquidNewtonInputs& in, double* __restrict kL, double* __restrict kR, int lo, int hi)
{
    const double* __restrict const ph = in.phi;
    const double* __restrict const wn = in.w;
    const double* __restrict const Tn = in.T;
    const double* __restrict const fw = in.f;
    const double* __restrict const rn = in.r;
    const double* __restrict const Dw = in.Dw;
    const double* __restrict const K = in.K;
    const double* __restrict const dDw = in.dDw;
    const double* __restrict const sl = in.slope;
    const char* __restrict const locked = in.locked;
    constexpr double kLargest = std::numeric_limits<double>::max();
    for (int j = lo; j <= hi; ++j) {
        const int u = j + 1;
        const double dq = ph[u] - ph[j], dw = wn[u] - wn[j];
        // A face that fails one of these tests gets zeros and so keeps its plain coefficients. The
        // limit φ <= 1 stays below the cap of 1.01 used for K. The single & evaluates all tests
        // without branches.
        const bool taken = ((locked[j] | locked[u]) == 0) & (Tn[j] >= 0.0) & (Tn[u] >= 0.0) & (ph[j] <= 1.0)
            & (ph[u] <= 1.0) & (dq != 0.0);
        const double fj = fw[j];
        const double D = fj * Dw[j] + (1.0 - fj) * Dw[u];
        const double l = -rn[j] * (fj * dDw[j] * sl[j] * dw + (K[j] - D * sl[j]));
        const double e = -rn[j] * ((1.0 - fj) * dDw[u] * sl[u] * dw + (D * sl[u] - K[j]));
        // False for infinity and NaN as well, so one overflowing term drops both terms of the
        // face.
        const bool keep = taken & ((l < 0.0 ? -l : l) <= kLargest) & ((e < 0.0 ? -e : e) <= kLargest);
        kL[j] = keep ? l : 0.0;
        kR[j] = keep ? e : 0.0;
    }
}

namespace {

    // The interval of v: the last of the first `intervals` whose start is at or below v, at least the first
    // (the choice of the table's bisection); its start x, reciprocal width and values.
    struct IntervalValues {
        // x is the interval's start and rdx its reciprocal width; dy and dz are the rises over the
        // whole interval, so a value at the fraction t is y + t dy.
        double x, rdx, y, dy, z, dz;
    };

    // Compares v with every start instead of searching, so all nodes run the same instructions.
    // The last match wins, hence the starts must ascend: 0, 0.5, 0.8 with v = 0.6 selects the
    // second. The loop goes up to `intervals`, not tb.count, so the entries in between must be
    // filled so that they do not disturb the choice. A NaN stays in the first interval.
    template <int intervals>
    [[gnu::always_inline]] inline IntervalValues IntervalOf(const TableIntervals& tb, double v)
    {
        IntervalValues r { tb.x[0], tb.rdx[0], tb.y[0], tb.dy[0], tb.z[0], tb.dz[0] };
#pragma GCC unroll 16
        for (int m = 1; m < intervals; ++m) {
            const double x = tb.x[m], rdx = tb.rdx[m], y = tb.y[m], dy = tb.dy[m], z = tb.z[m], dz = tb.dz[m];
            const bool past = x <= v;
            r.x = past ? x : r.x;
            r.rdx = past ? rdx : r.rdx;
            r.y = past ? y : r.y;
            r.dy = past ? dy : r.dy;
            r.z = past ? z : r.z;
            r.dz = past ? dz : r.dz;
        }
        return r;
    }

    // Interpolates w and its slope with one fraction t: a start of 0.5, rdx = 2, y = 20 and dy =
    // 10 give w = 22 at φ = 0.6. t is not clamped, so values beyond the table are extrapolated;
    // the returned count of nodes outside [0, 1.01), NaN included, tells the caller about them.
    template <int intervals>
    [[gnu::always_inline]] inline int StorageLoop(const TableIntervals& tb, const double* __restrict phi,
        double* __restrict w, double* __restrict slope, int lo, int hi)
    {
        int outside = 0;
        for (int u = lo; u <= hi; ++u) {
            const double v = phi[u];
            const IntervalValues k = IntervalOf<intervals>(tb, v);
            const double t = (v - k.x) * k.rdx;
            w[u] = k.y + t * k.dy;
            slope[u] = k.z + t * k.dz;
            outside += v >= 0.0 && v < 1.01 ? 0 : 1;
        }
        return outside;
    }

    template <int intervals>
    [[gnu::always_inline]] inline void LiquidLoop(const TableIntervals& tb, double xn, double yn,
        const double* __restrict w, double* __restrict out, int* __restrict kind, int lo, int hi)
    {
        for (int u = lo; u <= hi; ++u) {
            const double v = w[u];
            const IntervalValues k = IntervalOf<intervals>(tb, v);
            const double t = (v - k.x) * k.rdx;
            // From xn on the last value yn holds. atStart also covers w below the first interval,
            // where t is negative, so the first value holds there.
            const bool beyond = v >= xn, atStart = t < 1e-16;
            const double exponent = k.z + t * k.dz;
            out[u] = beyond ? yn : (atStart ? k.y : exponent);
            // Kind 1 marks out as a finished coefficient, kind 2 as an exponent whose exponential
            // is still to be taken; LiquidCoefficients distinguishes the same two cases.
            kind[u] = beyond || atStart ? 1 : 2;
        }
    }

    template <int intervals>
    [[gnu::always_inline]] inline void NewtonSlopeLoop(const TableIntervals& st, const TableIntervals& lt,
        const NewtonNodeInputs& in, double* __restrict slope, double* __restrict dDw, int lo, int hi)
    {
        const double* __restrict const phi = in.phi;
        const double* __restrict const w = in.w;
        const double* __restrict const xi = in.xi;
        const double* __restrict const Dw = in.Dw;
        const double* __restrict const T = in.T;
        const int* __restrict const kind = in.kind;
        for (int u = lo; u <= hi; ++u) {
            const double v = phi[u];
            const IntervalValues s = IntervalOf<intervals>(st, v);
            const IntervalValues l = IntervalOf<intervals>(lt, w[u]);
            // w is piecewise linear, so its true derivative is the chord dy rdx, for example 10 ·
            // 2 = 20, and not the interpolated slope. Outside the table's range the slope supplied
            // in xi is used.
            slope[u] = (v >= 0.0) & (v < 1.01) ? s.dy * s.rdx : xi[u];
            // For D = e^(z + t dz) the derivative by w is D dz rdx. Held values (kind 1) have
            // none, and below 0 °C it is set to 0.
            dDw[u] = (kind[u] == 2) & (T[u] >= 0.0) ? Dw[u] * (l.dz * l.rdx) : 0.0;
        }
    }

} // namespace

VELM_VECTOR_CLONES
void NewtonNodeSlopes(const TableIntervals& storage, const TableIntervals& liquid, const NewtonNodeInputs& in,
    double* __restrict slope, double* __restrict dDw, int lo, int hi)
{
    // One width serves both tables, so the larger count decides: 5 and 3 intervals are both
    // scanned as 8.
    const int count = storage.count > liquid.count ? storage.count : liquid.count;
    if (count <= 4)
        NewtonSlopeLoop<4>(storage, liquid, in, slope, dDw, lo, hi);
    else if (count <= 8)
        NewtonSlopeLoop<8>(storage, liquid, in, slope, dDw, lo, hi);
    else
        NewtonSlopeLoop<TableIntervals::kMax>(storage, liquid, in, slope, dDw, lo, hi);
}

// S is the tangent storage slope less the secant over the step, times V rdt. With slope 120, w -
// w0 = 5 and φ - φ0 = 0.05 the secant is 100; V = 0.01 and rdt = 0.1 give 0.02. The result tells
// whether at least one node received a term.
VELM_VECTOR_CLONES
bool NewtonStorageTerms(const NewtonStorageInputs& in, double* __restrict S, int lo, int hi)
{
    const double* __restrict const phi = in.phi;
    const double* __restrict const phi0 = in.phi0;
    const double* __restrict const w = in.w;
    const double* __restrict const w0 = in.w0;
    const double* __restrict const T = in.T;
    const double* __restrict const V = in.V;
    const double* __restrict const slope = in.slope;
    const char* __restrict const locked = in.locked;
    const double rdt = in.rdt;
    constexpr double kLargest = std::numeric_limits<double>::max();
    int taken = 0;
    for (int u = lo; u <= hi; ++u) {
        const double v = phi[u], dq = v - phi0[u];
        const bool inside
            = (locked[u] == 0) & (T[u] >= 0.0) & (v >= 0.0) & (v < 1.0) & (dq != 0.0) & (slope[u] > 0.0);
        // Excluded nodes divide by 1 instead of a possible zero; their result is dropped by keep.
        const double d = (slope[u] - (w[u] - w0[u]) / (inside ? dq : 1.0)) * V[u] * rdt;
        const bool keep = inside & ((d < 0.0 ? -d : d) <= kLargest);
        S[u] = keep ? d : 0.0;
        taken += keep ? 1 : 0;
    }
    return taken > 0;
}

// Picks the shortest scan that covers the table, so 3 intervals cost 4 comparisons per node.
// Returns the number of nodes outside the range, as counted in StorageLoop.
VELM_VECTOR_CLONES
int StorageOfTable(const TableIntervals& tb, const double* __restrict phi, double* __restrict w,
    double* __restrict slope, int lo, int hi)
{
    if (tb.count <= 4)
        return StorageLoop<4>(tb, phi, w, slope, lo, hi);
    if (tb.count <= 8)
        return StorageLoop<8>(tb, phi, w, slope, lo, hi);
    return StorageLoop<TableIntervals::kMax>(tb, phi, w, slope, lo, hi);
}

VELM_VECTOR_CLONES
void LiquidExponentsOfTable(const TableIntervals& tb, double xn, double yn, const double* __restrict w,
    double* __restrict out, int* __restrict kind, int lo, int hi)
{
    if (tb.count <= 4)
        LiquidLoop<4>(tb, xn, yn, w, out, kind, lo, hi);
    else if (tb.count <= 8)
        LiquidLoop<8>(tb, xn, yn, w, out, kind, lo, hi);
    else
        LiquidLoop<TableIntervals::kMax>(tb, xn, yn, w, out, kind, lo, hi);
}

VELM_VECTOR_CLONES
double LargestDifference(const double* __restrict a, const double* __restrict b, int lo, int hi)
{
    // The bit patterns of non-negative doubles order as their values do, and those of infinity and of a
    // (positive) NaN above all finite ones: an integer maximum, which does not depend on the order of the
    // elements, so that the loop is one vector reduction.
    std::uint64_t largest = 0;
    for (int k = lo; k <= hi; ++k) {
        const double d = a[k] - b[k];
        const std::uint64_t bits = detail::ToBits(d) & 0x7fffffffffffffffULL; // |d|
        largest = bits > largest ? bits : largest;
    }
    // Bits above the largest finite value mean that an infinity or NaN occurred, and both are
    // reported as infinity, so a tolerance test on the result fails. A floating-point maximum by
    // comparison could lose a NaN. An empty range gives 0.
    return largest <= detail::ToBits(std::numeric_limits<double>::max())
        ? detail::FromBits(largest)
        : std::numeric_limits<double>::infinity();
}

// x and y must be separate arrays, because __restrict rules out working in place.
VELM_VECTOR_CLONES
void Exponentials(const double* __restrict x, double* __restrict y, int count)
{
    for (int k = 0; k < count; ++k)
        y[k] = Exp(x[k]);
}

} // namespace solver_math
