// SPDX-License-Identifier: MIT
// Public interface of the grid library libTessik.so: divides the layers of a 1D component into elements
// whose widths grow in geometric progressions from each side of a layer toward its middle, fine at the
// interfaces and coarse inside. It opens no files, starts no threads and keeps no state between calls
// except the last error text. Link with `pkg-config --cflags --libs tessik`, or load the library at
// run time with dlopen and dlsym by the names below (TessikGridFunction, TessikErrorFunction).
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
    TessikArgumentError = 1, // an argument check failed (a missing array, a count, width, size, factor or
                             // profile out of range), or an unexpected internal failure
    TessikComputeError = 2 // the distribution could not be completed (too few or too many elements for
                           // the layers, a layer whose given values cannot fill it, an element of 1e-10
                           // or less)
};

// TessikMaxElements: the largest target number of elements n0 that generate and regenerate accept.
// TessikMinElementRatio: the element floor of generate. In a layer whose outer sizes and growth factors
// are all chosen (dmj and ej 0 on both sides; its count given or not), every element is at least the
// smallest mean element wj / nj of that layer and the layers beside it, divided by this ratio (100),
// unless values given for other layers leave no grid that meets it (generate then returns the first
// grid it built). The neighbours count because across an interface the elements of both layers meet at
// about equal size: a layer beside a thinner one starts with that layer's elements.
enum TessikLimits { TessikMaxElements = 1000000, TessikMinElementRatio = 100 };

// Both computing functions take the same arguments. Every array belongs to the caller, which allocates it
// with the stated length; the library neither keeps nor frees it. Lengths: wj n, dmj 2n, nj n, ej 2n,
// kj n, grid n0. Per layer i, entries 2i and 2i+1 of dmj and ej belong to its left and right side.
//   n       number of layers, 1 .. n0
//   wj      width of each layer, left to right, finite and > 1e-10 (any consistent length unit, e.g. m);
//           read only. A width of at most 1e-10 is refused as "Width of layer %d  may not 0.0 or less"
//           (two blanks), one that is NaN or infinite as "Width of layer %d is not a finite number"
//   n0      total number of elements, n .. TessikMaxElements; generate needs at least 3 per layer whose
//           count it chooses
//   profile 0 or 1: the growth factors the library chooses go up to 1.7 (profile 0) or up to 2.1
//           (profile 1, coarser inside the layers); any other value is refused with code 1
//   dmj     outer element sizes (the element at each side of a layer), in the unit of wj: 0 = to be
//           chosen, > 0 = given, < 0 = adiabatic side (no refinement toward it; not on both sides of a
//           layer). A given size is kept where the layer's count and factors allow; where they do not, it
//           is changed to fit the layer without an error: compare dmj on return with what was passed.
//           Across an interface a chosen size takes the smaller neighbour's size; the component's two
//           outer surfaces get smaller elements still.
//   nj      element counts: 0 = to be chosen (generate only), > 0 = given
//   ej      growth factors from each side inward (ratio of neighbouring elements): 0 = to be chosen,
//           otherwise >= 1 (1 = equal elements). A given factor is used as given, except:
//           - generate gives a layer equal elements, both its factors 1 (given ones too), when the layer's
//             two progressions with its factors, grown from the outer sizes it works with while it chooses
//             the common growth factor, would be more than 1e10 times as wide as the layer: a factor far
//             too large for the count. For one layer whose count and outer sizes it chooses, factor 2
//             from 81 elements on, 5 from 35. A factor somewhat below that limit is kept and can leave
//             outer elements of 1e-10 or less (in the unit of wj): the call then fails with code 2,
//             "Illegal leftmost element for layer 0: 4.54747e-13, not above 1e-10: the given growth factor
//             2 is too large for 80 elements" (a layer of 1 m, 80 elements).
//           - a layer of one element gets the factors 1 (from regenerate only when not both are given).
//           Compare ej on return with what was passed.
//   kj      asymmetry: elements of the left progression minus those of the right one (-nj .. nj, with
//           nj - kj even); a layer of nj elements has (nj + kj) / 2 elements growing from its left side
//           and (nj - kj) / 2 from its right side
//   grid    output: the width of every element, layer by layer from the left boundary; the widths of
//           each layer sum to its width
// On success the function returns 0 and writes dmj, ej, kj and grid (generate also nj): the sizes,
// factors and asymmetries used; inside each layer every element is at most the written-back factor of
// its side times its neighbour (up to round-off), also at TessikMaxElements. On failure it returns 1 or 2,
// leaves every array untouched, and getErrorString() tells why, naming the layer or array concerned. The
// texts count layers from 0: "layer 0" is wj[0].
// Not reentrant: the last error text is one process-wide buffer; call from one thread at a time.

// Chooses every count, outer size, growth factor and asymmetry that is not given (kj is not read), then
// the element widths; the counts sum to n0. With nothing given but the widths (all hints 0), every n0 from
// 3 a layer to TessikMaxElements gives a grid whose elements meet the element floor (TessikMinElementRatio);
// it fails only where a layer's mean element wj / nj is 1e-10 or less, which no element may be
// ("Illegal leftmost element for layer 0: 1e-10, not above 1e-10: 10000 elements are too many for a width
// of 1e-06"). A grid whose elements meet the floor as the distribution first builds it is returned as it
// is. Otherwise the grid is built again from the chosen outer sizes raised toward the floor, with smaller
// growth factors fitted to them: with many elements the smallest common factor the distribution tries (1.05
// for profile 0, 1.1 for profile 1) spans far more than a layer, and the outer sizes shrink instead (for a
// layer of 0.24 m, to 30 nm at n0 = 500). Given values are kept as described above; a layer with some
// given has no floor, but where the grid is built again its sides whose size and factor are both chosen
// are raised the same way.
TESSIK_API int32_t generate(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj,
    int32_t* nj, double* ej, int32_t* kj, double* grid);

// Completes layers whose counts (all > 0, summing to n0, else code 2) are given; nj is not written. Per
// layer: both factors >= 1 and both outer sizes 0: the sizes follow from the factors and the given kj;
// both factors and both sizes given: taken as they are, with the given kj; otherwise the factors not
// given are fitted to the outer sizes, which must then both be non-zero (else code 2), and kj is
// computed. So every layer needs its two factors or its two outer sizes.
TESSIK_API int32_t regenerate(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj,
    int32_t* nj, double* ej, int32_t* kj, double* grid);

// Zero-terminated English text of the last failure (at most 255 characters); empty after a successful
// call. Valid until the next call of generate or regenerate.
TESSIK_API const char* getErrorString(void);

// Pointer types for callers that bind the library at run time with dlopen/dlsym.
typedef int32_t (*TessikGridFunction)(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj,
    int32_t* nj, double* ej, int32_t* kj, double* grid);
typedef const char* (*TessikErrorFunction)(void);

#ifdef __cplusplus
}
#endif

#endif // TESSIK_H
