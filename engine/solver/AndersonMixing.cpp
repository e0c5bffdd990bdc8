// SPDX-License-Identifier: MIT
// Anderson acceleration of a fixed-point iteration (least squares by modified Gram-Schmidt).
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
    m_q.assign(size * std::size_t(m_depth), 0.0);
    Clear();
}

void AndersonMixing::Clear()
{
    m_count = 0;
    m_newest = -1;
    m_hasPrevious = false;
}

int AndersonMixing::Mix(const std::vector<double>& f, std::vector<double>& g)
{
    const std::size_t n = m_size;
    if (m_depth == 0)
        return 0;
    // The differences of this iteration against the previous one become the newest column.
    if (m_hasPrevious) {
        m_newest = (m_newest + 1) % m_depth;
        double* df = &m_dF[std::size_t(m_newest) * n];
        double* dg = &m_dG[std::size_t(m_newest) * n];
        for (std::size_t k = 0; k < n; ++k) {
            df[k] = f[k] - m_prevF[k];
            dg[k] = g[k] - m_prevG[k];
        }
        m_count = std::min(m_count + 1, m_depth);
    }
    std::copy(f.begin(), f.begin() + std::ptrdiff_t(n), m_prevF.begin());
    std::copy(g.begin(), g.begin() + std::ptrdiff_t(n), m_prevG.begin());
    m_hasPrevious = true;
    if (m_count == 0)
        return 0;

    // Orthonormalise the columns from the newest to the oldest; a column that adds (almost) nothing new
    // ends the list: it and the older ones are forgotten, which keeps the least-squares problem well
    // conditioned.
    double R[4][4] = {}; // upper triangular, column j against the orthonormal q_i, i <= j
    double qf[4] = {}; // q_j · f
    int used = 0;
    for (int j = 0; j < m_count && j < 4; ++j) {
        const int slot = ((m_newest - j) % m_depth + m_depth) % m_depth;
        const double* col = &m_dF[std::size_t(slot) * n];
        double* q = &m_q[std::size_t(j) * n];
        double norm0 = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            q[k] = col[k];
            norm0 += col[k] * col[k];
        }
        for (int i = 0; i < j; ++i) {
            const double* qi = &m_q[std::size_t(i) * n];
            double d = 0.0;
            for (std::size_t k = 0; k < n; ++k)
                d += qi[k] * q[k];
            R[i][j] = d;
            for (std::size_t k = 0; k < n; ++k)
                q[k] -= d * qi[k];
        }
        double norm = 0.0;
        for (std::size_t k = 0; k < n; ++k)
            norm += q[k] * q[k];
        if (!(norm > 1e-16 * norm0) || !(norm0 > 0.0) || !std::isfinite(norm))
            break;
        norm = std::sqrt(norm);
        R[j][j] = norm;
        const double rn = 1.0 / norm;
        double d = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            q[k] *= rn;
            d += q[k] * f[k];
        }
        qf[j] = d;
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
        const int slot = ((m_newest - j) % m_depth + m_depth) % m_depth;
        const double* dg = &m_dG[std::size_t(slot) * n];
        const double c = gamma[j];
        for (std::size_t k = 0; k < n; ++k)
            g[k] -= c * dg[k];
    }
    return used;
}
