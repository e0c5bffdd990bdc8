// SPDX-License-Identifier: MIT
// Constructors of the derived indoor climates, called by setClimateDerivated.
#pragma once

#include "Climate.h"

#include <memory>

// Each throws a ClimateError when the model rejects its arguments (for example -13 or -14 for a
// variant it does not know). The parent is not owned. Without the indoor models in the build they
// throw -100 ("Not implemented yet").
std::unique_ptr<Climate> CreateWTA(Outer* parent, int variant);
std::unique_ptr<Climate> CreateTC89(Outer* parent, int variant);
// The two tables of a TC89 climate of variant 4: n (x, y) pairs of relative humidity from `first`, m (x, y)
// pairs of temperature from `second`.
void SetTC89Tables(Climate& tc89, int n, const double* first, int m, const double* second);
std::unique_ptr<Climate> CreateCEN(Outer* parent, int variant, double p1);
// The two tables of a CEN climate of variant 4: n (x, y) pairs from `pairs`, then the single pair
// (0, p1).
void SetCENTables(Climate& cen, int n, const double* pairs, double p1);
std::unique_ptr<Climate> CreateAshrae160P(
    Outer* parent, int variant, double p1, double p2, double p3, double p4, double p5);
// Detaches every derived climate whose parent is `parent`; called when an outdoor climate is deleted.
void DetachDerivedClimates(const Climate* parent) noexcept;
