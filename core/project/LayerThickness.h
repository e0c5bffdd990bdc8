// SPDX-License-Identifier: MIT
// The one reading of a layer's thickness text, shared by the input check and the grid generation.
#pragma once

#include <QString>

// Bounds of a layer's thickness in the project's length unit: from a nanometre (thinner layers give
// grid elements the solver cannot resolve) to far beyond any building component.
inline constexpr double kMinLayerThickness = 1e-9;
inline constexpr double kMaxLayerThickness = 1e10;

// The text as a number ("," read as ".") within the bounds; false otherwise.
bool ParseLayerThickness(const QString& text, double& value);
