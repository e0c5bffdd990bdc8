// SPDX-License-Identifier: MIT
// The one reading of a layer's thickness text.
#include "LayerThickness.h"

#include "NumericText.h"

bool ParseLayerThickness(const QString& text, double& value)
{
    return qstr::ParseFloatRange(text, value, kMinLayerThickness, kMaxLayerThickness);
}
