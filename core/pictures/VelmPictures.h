// SPDX-License-Identifier: MIT
// The small pictures shared by the input dialogs and the data sheets, drawn once in code per process.
#pragma once

#include <QImage>

namespace VelmPictures {

// 32 × 32 pixels, transparent background. Each picture is drawn on first use and kept; the returned
// images share their data (implicit sharing), so callers may keep copies.
const QImage& HeatSource(); // a red flame
const QImage& MoistureSource(); // a blue drop
const QImage& HeatAndMoistureSource(); // flame and drop side by side
const QImage& Camera(); // a film camera

// The picture of a source kind: 0 heat, 1 moisture, 2 air change (it acts on heat and moisture, so it
// takes the heat-and-moisture picture); any other kind gives the moisture picture.
const QImage& SourceKindPicture(int kind);

} // namespace VelmPictures
