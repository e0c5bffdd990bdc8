// SPDX-License-Identifier: MIT
// Hands number lists and curves to chart series.
#pragma once

#include "Curves.h"

class QChart;
class QXYSeries;

// Replaces the points of the series in one call by the points (x[i], y[i]) for i in first..last; first = last
// = 0 means all points. False, with the series left empty, when the lists differ in length or the range lies
// outside them (so an empty list always fails).
bool FillSeries(const TVektor& x, const TVektor& yValues, QXYSeries& series, int first, int last);

// As FillSeries for the points of a curve; a line series also takes the curve's title, colour,
// pen style, line width and point markers.
bool FillLineSeries(const TRealKurve& curve, int first, int last, QXYSeries& series);

// Removes every series of the chart, from the last to the first, and frees it.
void FreeSeriesList(QChart& chart);
