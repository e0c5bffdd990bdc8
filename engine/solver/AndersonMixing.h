// SPDX-License-Identifier: MIT
// Anderson acceleration of a fixed-point iteration x = G(x): the next iterate combines the last few
// evaluations of G so that their residuals cancel as far as they can.
#pragma once

#include <cstddef>
#include <vector>

// For x_k with the evaluation g_k = G(x_k) and the residual f_k = g_k - x_k (any weighting of the
// components may be applied to f: it only decides which residual norm is made small), the next iterate is
//   x_k+1 = g_k - ΔG γ,   γ = argmin || f_k - ΔF γ ||_2,
// where the columns of ΔF and ΔG are the differences of successive residuals and evaluations of the last
// `depth` iterations. With no history (or depth 0) this is the plain iteration x_k+1 = g_k.
class AndersonMixing {
public:
    // Prepares for vectors of `size` entries and up to `depth` differences; forgets the history.
    void Reset(std::size_t size, int depth);
    // Forgets the history: the next Mix is a plain step.
    void Clear();
    // Takes the residual f_k and the evaluation g_k of one iteration and overwrites g with x_k+1.
    // Returns the number of differences used.
    int Mix(const std::vector<double>& f, std::vector<double>& g);
    int Depth() const { return m_depth; }
    int Columns() const { return m_count; }

private:
    std::size_t m_size = 0;
    int m_depth = 0;
    int m_count = 0; // differences held, at most m_depth
    int m_newest = -1; // ring position of the newest difference
    bool m_hasPrevious = false;
    std::vector<double> m_prevF, m_prevG; // f and g of the previous iteration
    std::vector<double> m_dF, m_dG; // m_depth columns of m_size entries each (ring)
};
