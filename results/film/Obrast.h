/* SPDX-License-Identifier: MIT */
/* C interface of the outside library Obrast, which supplies measured channels for a film. Texts are UTF-8;
   a name is written into the caller's buffer of the given size, always terminated. */
#ifndef OBRAST_H
#define OBRAST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A handle for the film file's measured data, or -1 when there is none. */
typedef int32_t (*ObxCreateHandleFn)(const char* fileName);
typedef void (*ObxFreeHandleFn)(int32_t handle);
typedef int32_t (*ObxGetChannelCountFn)(int32_t handle);
/* Channel index from 0: its kind (0 temperature, 3 relative humidity), depth [cm], name and colour. */
typedef void (*ObxGetChannelInfoFn)(int32_t handle, int32_t index, int32_t* kind, double* depth, char* name,
    int32_t nameSize, int32_t* colour);
/* Values of every channel at the time [h] into values[0 .. highIndex]; -9e9 marks a missing value. */
typedef void (*ObxGetChannelDataFn)(int32_t handle, double hours, double* values, int32_t highIndex);
typedef int32_t (*ObxGetCourseCountFn)(int32_t handle);
/* The measured courses of a humidity and a temperature channel between two depths [cm]. */
typedef void (*ObxGetCourseDataFn)(int32_t handle, double* dates, int32_t datesHighIndex,
    int32_t humidityChannel, int32_t temperatureChannel, double* humidities, int32_t humiditiesHighIndex,
    double* temperatures, int32_t temperaturesHighIndex, double lowerBound, double upperBound);

#ifdef __cplusplus
}
#endif

#endif
