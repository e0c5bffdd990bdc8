/* SPDX-License-Identifier: MIT */
/* C interface of libTarmiel.so, the parser of the older film file's parameter block. One block is held at a
   time: a successful TrmLoad replaces it, a failed one leaves none. Texts are the block's Windows-1252
   bytes, written into the caller's buffer of the given size and always terminated. No function lets an
   exception out; failures return 0 (or -1 for a text or an index that does not exist). */
#ifndef TARMIEL_H
#define TARMIEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Parses the parameter block of size bytes; 1 when it is whole, 0 otherwise. */
int32_t TrmLoad(const uint8_t* data, int64_t size);
/* Text item into buffer; its full length, or -1 when the item is no text. */
int32_t TrmGetStr(int32_t item, char* buffer, int32_t bufferSize);
/* Number item; 1 when the item is a number (an integer item is given as a number too). */
int32_t TrmGetDouble(int32_t item, double* value);
/* Integer item (a switch byte or a word); 1 when the item is one. */
int32_t TrmGetInt(int32_t item, int32_t* value);
/* Element centres [cm] into centres[0 .. capacity - 1]; the number of centres the block holds. */
int32_t TrmSetXCenterVector(double* centres, int32_t capacity);
int32_t TrmGetLayerCount(void);
/* Layer index from 0: name, thickness [cm], element count, density [kg/m³] and colour; 1 when it exists.
   The block holds no density and colour: they come back as 0 and silver (0xC0C0C0). */
int32_t TrmGetLayer(int32_t index, char* name, int32_t nameSize, double* thickness, int32_t* elementCount,
    double* density, int32_t* colour);

typedef int32_t (*TrmLoadFn)(const uint8_t*, int64_t);
typedef int32_t (*TrmGetStrFn)(int32_t, char*, int32_t);
typedef int32_t (*TrmGetDoubleFn)(int32_t, double*);
typedef int32_t (*TrmGetIntFn)(int32_t, int32_t*);
typedef int32_t (*TrmSetXCenterVectorFn)(double*, int32_t);
typedef int32_t (*TrmGetLayerCountFn)(void);
typedef int32_t (*TrmGetLayerFn)(int32_t, char*, int32_t, double*, int32_t*, double*, int32_t*);

#ifdef __cplusplus
}
#endif

#endif
