// SPDX-License-Identifier: MIT
// The outdoor climate model's shared helpers: calendar days of the months and the snapshot for the surface
// terms.
#pragma once

#include "Climate.h"
#include "SurfaceLoads.h"

namespace OuterModel {

// Day of the 365-day climate year of a date (1..365); 0 for a month outside 1..12.
int DayOfYear(int day, int month);

// The current values of an outdoor climate as the surface terms read them.
SurfaceLoads::ClimateSnapshot SnapshotOf(const Outer& climate);

} // namespace OuterModel
