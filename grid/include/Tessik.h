// SPDX-License-Identifier: MIT
// Public interface of the grid library libTessik.so: divides the layers of a 1D component into elements.
#ifndef TESSIK_H
#define TESSIK_H

#include <stdint.h>

// Marks a function as exported from libTessik.so (the library is built with hidden visibility).
#define TESSIK_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Return codes of generate and regenerate.
enum TessikResult {
    TessikOk = 0, // success; every output array was written
    TessikArgumentError = 1, // an argument check failed, or an unexpected internal failure
    TessikComputeError = 2 // the distribution could not be completed
};

// Largest target number of elements n0 that generate and regenerate accept.
enum TessikLimits { TessikMaxElements = 1000000 };

// Both computing functions take the same arguments. Every array belongs to the caller, which allocates it
// with the stated length; the library neither keeps nor frees it. Lengths: wj n, dmj 2n, nj n, ej 2n,
// kj n, grid n0. Per layer i, entries 2i and 2i+1 of dmj and ej belong to its left and right side.
//   wj    width of each layer, left to right (any consistent length unit); read only
//   dmj   outer element sizes: 0 = to be chosen, > 0 = given, < 0 = adiabatic side (no refinement)
//   nj    element counts: 0 = to be chosen (generate only), > 0 = given
//   ej    growth factors from each side inward: 0 = to be chosen, otherwise >= 1
//   kj    asymmetry: elements of the left progression minus those of the right one
//   grid  output: the width of every element, layer by layer from the left boundary
// On success the function returns 0 and writes dmj, ej, kj and grid (generate also nj). On failure it
// returns 1 or 2, leaves every array untouched, and getErrorString() tells why.
// Not reentrant: the last error text is one process-wide buffer.

// Chooses every count, outer size, growth factor and asymmetry that is not given (kj is not read).
TESSIK_API int32_t generate(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj,
    int32_t* nj, double* ej, int32_t* kj, double* grid);

// Completes layers whose counts (summing to n0) and asymmetries are given; nj is not written.
TESSIK_API int32_t regenerate(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj,
    int32_t* nj, double* ej, int32_t* kj, double* grid);

// Zero-terminated text of the last failure (at most 255 characters); empty after a successful call.
// Valid until the next call of generate or regenerate.
TESSIK_API const char* getErrorString(void);

// Pointer types for callers that bind the library at run time with dlopen/dlsym.
typedef int32_t (*TessikGridFunction)(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj,
    int32_t* nj, double* ej, int32_t* kj, double* grid);
typedef const char* (*TessikErrorFunction)(void);

#ifdef __cplusplus
}
#endif

#endif // TESSIK_H
