// SPDX-License-Identifier: MIT
// Anderson acceleration of a fixed-point iteration (least squares by the Cholesky factor of the Gram matrix).
#include "AndersonMixing.h"

#include <algorithm>
#include <cmath>

void AndersonMixing::Reset(std::size_t size, int depth)
{
    m_size = size;
    m_depth = std::clamp(depth, 0, 4); // the least-squares work arrays hold four columns
    m_prevF.assign(size, 0.0);
    m_prevG.assign(size, 0.0);
    m_dF.assign(size * std::size_t(m_depth), 0.0);
    m_dG.assign(size * std::size_t(m_depth), 0.0);
    Clear();
}

void AndersonMixing::Clear()
{
    m_count = 0;
    m_newest = -1;
    m_hasPrevious = false;
}

namespace {

// One pass over the entries: the newest difference column (f - f_prev, g - g_prev) is written, f and g are
// kept for the next call, and the Gram matrix of the C columns (newest first) and their products with f
// are summed. C is a template argument so that the pass compiles into one loop without inner loops.
template <int C>
void DifferencesAndProducts(std::size_t n, const double* f, const double* g, double* prevF, double* prevG,
    double* const* dF, double* dG0, double (&gram)[4][4], double (&fProducts)[4])
{
    double gr[C][C] = {}, fp[C] = {};
    for (std::size_t k = 0; k < n; ++k) {
        const double fk = f[k], d = fk - prevF[k];
        dF[0][k] = d;
        dG0[k] = g[k] - prevG[k];
        prevF[k] = fk;
        prevG[k] = g[k];
        double col[C];
        col[0] = d;
        for (int j = 1; j < C; ++j)
            col[j] = dF[j][k];
        for (int i = 0; i < C; ++i) {
            fp[i] += col[i] * fk;
            for (int j = i; j < C; ++j)
                gr[i][j] += col[i] * col[j];
        }
    }
    for (int i = 0; i < C; ++i) {
        fProducts[i] = fp[i];
        for (int j = i; j < C; ++j)
            gram[i][j] = gr[i][j]; // the upper triangle is all that is read
    }
}

} // namespace

int AndersonMixing::Mix(const std::vector<double>& f, std::vector<double>& g)
{
    const std::size_t n = m_size;
    if (m_depth == 0)
        return 0;
    if (!m_hasPrevious) {
        std::copy(f.begin(), f.begin() + std::ptrdiff_t(n), m_prevF.begin());
        std::copy(g.begin(), g.begin() + std::ptrdiff_t(n), m_prevG.begin());
        m_hasPrevious = true;
        return 0;
    }
    // The differences of this iteration against the previous one become the newest column (column 0; the
    // older ones follow, newest first).
    m_newest = (m_newest + 1) % m_depth;
    m_count = std::min(m_count + 1, m_depth);
    const int columns = std::min(m_count, 4);
    int slot[4] = {};
    double* dF[4] = {};
    for (int j = 0; j < columns; ++j) {
        slot[j] = ((m_newest - j) % m_depth + m_depth) % m_depth;
        dF[j] = &m_dF[std::size_t(slot[j]) * n];
    }
    double gram[4][4] = {}, fProducts[4] = {};
    double* const dG0 = &m_dG[std::size_t(slot[0]) * n];
    switch (columns) {
    case 1:
        DifferencesAndProducts<1>(
            n, f.data(), g.data(), m_prevF.data(), m_prevG.data(), dF, dG0, gram, fProducts);
        break;
    case 2:
        DifferencesAndProducts<2>(
            n, f.data(), g.data(), m_prevF.data(), m_prevG.data(), dF, dG0, gram, fProducts);
        break;
    case 3:
        DifferencesAndProducts<3>(
            n, f.data(), g.data(), m_prevF.data(), m_prevG.data(), dF, dG0, gram, fProducts);
        break;
    default:
        DifferencesAndProducts<4>(
            n, f.data(), g.data(), m_prevF.data(), m_prevG.data(), dF, dG0, gram, fProducts);
        break;
    }

    // The least-squares problem min || f - ΔF γ || by the Cholesky factor R of the Gram matrix ΔFᵀ ΔF
    // (ΔF = Q R), column by column from the newest: a column whose part outside the span of the newer ones
    // is tiny (sin² of its angle to them below 1e-12, well above the rounding of the Gram sums) ends the
    // list: it and the older ones are forgotten, which keeps the problem well conditioned.
    constexpr double kIndependent = 1e-12;
    double R[4][4] = {}; // upper triangular
    double qf[4] = {}; // Qᵀ f = R⁻ᵀ ΔFᵀ f
    int used = 0;
    for (int j = 0; j < columns; ++j) {
        for (int i = 0; i < j; ++i) {
            double s = gram[i][j];
            for (int l = 0; l < i; ++l)
                s -= R[l][i] * R[l][j];
            R[i][j] = s / R[i][i];
        }
        double d = gram[j][j];
        for (int i = 0; i < j; ++i)
            d -= R[i][j] * R[i][j];
        if (!(gram[j][j] > 0.0) || !(d > kIndependent * gram[j][j]) || !std::isfinite(d))
            break;
        R[j][j] = std::sqrt(d);
        double s = fProducts[j];
        for (int i = 0; i < j; ++i)
            s -= R[i][j] * qf[i];
        qf[j] = s / R[j][j];
        used = j + 1;
    }
    m_count = used;
    if (used == 0)
        return 0;
    // R γ = Qᵀ f, back substitution.
    double gamma[4] = {};
    for (int j = used - 1; j >= 0; --j) {
        double s = qf[j];
        for (int i = j + 1; i < used; ++i)
            s -= R[j][i] * gamma[i];
        gamma[j] = s / R[j][j];
    }
    for (int j = 0; j < used; ++j)
        if (!std::isfinite(gamma[j])) {
            Clear();
            return 0;
        }
    for (int j = 0; j < used; ++j) {
        const double c = gamma[j];
        const double* dg = &m_dG[std::size_t(slot[j]) * n];
        for (std::size_t k = 0; k < n; ++k)
            g[k] -= c * dg[k];
    }
    return used;
}
