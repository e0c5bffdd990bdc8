/* SPDX-License-Identifier: MIT
 * Divides a three-layer wall into grid elements with Tessik, then refines the brick layer.
 *
 * Build against an installed Tessik:
 *   cc grid_layers.c $(pkg-config --cflags --libs tessik) \
 *      -Wl,-rpath,$(pkg-config --variable=libdir tessik) -o grid_layers
 */
#include <Tessik.h>
#include <math.h>
#include <stdio.h>

enum { N = 3, N0 = 60 };

static void print_layers(const double* wj, const int32_t* nj, const double* dmj, const double* ej,
    const int32_t* kj, const double* grid)
{
    const double* element = grid;
    for (int i = 0; i < N; ++i) {
        double sum = 0.0;
        for (int e = 0; e < nj[i]; ++e)
            sum += element[e];
        printf("layer %d: width %.4f m, %d elements (%d from the left, %d from the right), outer sizes "
               "%.6f %.6f m, factors %.4f %.4f, widths sum to %.12f m\n",
            i, wj[i], nj[i], (nj[i] + kj[i]) / 2, (nj[i] - kj[i]) / 2, dmj[2 * i], dmj[2 * i + 1], ej[2 * i],
            ej[2 * i + 1], sum);
        element += nj[i];
    }
}

int main(void)
{
    /* Plaster, brick, plaster [m]; nothing given but the widths and the total count. */
    const double wj[N] = { 0.015, 0.24, 0.01 };
    double dmj[2 * N] = { 0 }; /* 0: chosen by the library */
    int32_t nj[N] = { 0 };
    double ej[2 * N] = { 0 };
    int32_t kj[N] = { 0 };
    double grid[N0];

    int32_t rc = generate(N, wj, N0, 0, dmj, nj, ej, kj, grid);
    if (rc != TessikOk) {
        fprintf(stderr, "generate: code %d: %s\n", (int)rc, getErrorString());
        return 1;
    }
    printf("generate:\n");
    print_layers(wj, nj, dmj, ej, kj, grid);

    /* regenerate: given counts (summing to N0) and factors: equal elements in the plasters, the brick
     * growing by 1.3 from both surfaces. Every layer needs either both factors or both outer sizes; with
     * the sizes 0 they follow from the factors and the asymmetries kj (0: as many elements from each
     * side). */
    const int32_t counts[N] = { 10, 40, 10 };
    const double factors[2 * N] = { 1.0, 1.0, 1.3, 1.3, 1.0, 1.0 };
    for (int i = 0; i < N; ++i) {
        nj[i] = counts[i];
        kj[i] = 0;
    }
    for (int s = 0; s < 2 * N; ++s) {
        ej[s] = factors[s];
        dmj[s] = 0.0;
    }
    rc = regenerate(N, wj, N0, 0, dmj, nj, ej, kj, grid);
    if (rc != TessikOk) {
        fprintf(stderr, "regenerate: code %d: %s\n", (int)rc, getErrorString());
        return 1;
    }
    printf("regenerate:\n");
    print_layers(wj, nj, dmj, ej, kj, grid);

    /* A failure leaves the arrays as they were and says why. */
    rc = generate(N, wj, 5, 0, dmj, nj, ej, kj, grid);
    printf("generate with 5 elements: code %d: %s\n", (int)rc, getErrorString());
    return rc == TessikComputeError ? 0 : 1;
}
