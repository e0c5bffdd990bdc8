/* SPDX-License-Identifier: MIT */
/* A stand-in for the measured-data library: three channels whose values follow the time, and a measured
   course of four hourly entries. Built without its course function it lacks one of the seven and must count
   as unbound. */
#include "Obrast.h"

#include <string.h>

int32_t ObxCreateHandle(const char* fileName)
{
    /* A film whose name holds "nodata" has no measured data. */
    return strstr(fileName, "nodata") ? -1 : 7;
}

void ObxFreeHandle(int32_t handle)
{
    (void)handle;
}

int32_t ObxGetChannelCount(int32_t handle)
{
    return handle == 7 ? 3 : -1;
}

void ObxGetChannelInfo(int32_t handle, int32_t index, int32_t* kind, double* depth, char* name,
    int32_t nameSize, int32_t* colour)
{
    static const char* names[] = { "T outside", "RH middle" };
    (void)handle;
    *kind = index == 1 ? 3 : 0;
    *depth = 1.5 * index;
    *colour = 0x0000FF + index;
    if (index < 2)
        strncpy(name, names[index], (size_t)nameSize);
    else /* fills the whole buffer without a terminating zero */
        memset(name, 'x', (size_t)nameSize);
}

void ObxGetChannelData(int32_t handle, double hours, double* values, int32_t highIndex)
{
    (void)handle;
    for (int32_t i = 0; i <= highIndex; ++i)
        values[i] = hours + i;
    /* At hour 5 the first channel is missing; the second lies just beyond the mark. */
    if (hours == 5.0) {
        values[0] = -9e9;
        values[1] = -9.1e9;
    }
}

int32_t ObxGetCourseCount(int32_t handle)
{
    return handle == 7 ? 4 : 0;
}

#ifndef OBRAST_WITHOUT_COURSE_DATA
/* Dates hourly from 1 January 2001. The values tell what was asked: a temperature is the lower bound plus
   the entry, a humidity the upper bound plus ten times the entry; a channel of -1 gives missing values, and
   the last humidity is always missing. */
void ObxGetCourseData(int32_t handle, double* dates, int32_t datesHighIndex, int32_t humidityChannel,
    int32_t temperatureChannel, double* humidities, int32_t humiditiesHighIndex, double* temperatures,
    int32_t temperaturesHighIndex, double lowerBound, double upperBound)
{
    int32_t i;
    (void)handle;
    for (i = 0; i <= datesHighIndex; ++i)
        dates[i] = 36892.0 + i / 24.0;
    for (i = 0; i <= temperaturesHighIndex; ++i)
        temperatures[i] = temperatureChannel < 0 ? -9e9 : lowerBound + i;
    for (i = 0; i <= humiditiesHighIndex; ++i)
        humidities[i] = humidityChannel < 0 || i == humiditiesHighIndex ? -9e9 : upperBound + 10.0 * i;
}
#endif
