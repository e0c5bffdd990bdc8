// SPDX-License-Identifier: MIT
// Reading and scaling for the quick graphs: course curves of a case's V file, monitor depths, the mould
// limit curves, isopleth colours, axis scaling and time-axis labels, the water content in M-% and the
// marker line.
#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

class TBauteil_LS;
class TFunction;
class TGrafika_TypLS;

// Curve type ids of the course curves the quick graphs show.
inline constexpr int kCurveTypeMonitorTemperature = 9;
inline constexpr int kCurveTypeMonitorHumidity = 10;
inline constexpr int kCurveTypeLayerWaterContent = 11;
inline constexpr int kCurveTypeTotalWaterContent = 12;

// Quantity numbers of the quantity table the quick graphs use.
inline constexpr int kQuantityThickness = 0;
inline constexpr int kQuantityWaterContent = 6;
inline constexpr int kQuantityTemperature = 14;
inline constexpr int kQuantityBalance = 15;
inline constexpr int kQuantityRelativeHumidity = 22;
inline constexpr int kQuantityMassPercent = 24;
inline constexpr int kQuantityDewPoint = 31;

// The index in "CoursesCurves" of the last curve of this type whose position and unit id match (-1 for
// either matches any); -1 when none does.
int FindCourseCurve(const TGrafika_TypLS& grafika, int curveType, int position, int unitId);

// One column of the V file of the case at `casePosition`: column -1 the time of every record as a
// date-time (RunDateTime of StartDateCalc and the record's hours, [days]), any other the course curve at that
// index as stored (SI). The file must carry "@VELM" and the definitions' run stamp. False, with `values`
// empty and the error shown through the message host ("No calculation results available.", "read error from
// ...", "Result file could not be opened"), when the column cannot be read.
bool ReadCaseResultColumn(
    std::vector<double>& values, const TGrafika_TypLS& grafika, int casePosition, int column);

// Whether the V file of the case exists and the definitions count course records.
bool CaseHasCourseResults(const TGrafika_TypLS& grafika, int casePosition);

// The depths of the monitor positions from the exterior surface [length of the project's units]: each
// layer's positions offset by the thicknesses before it, equal values once; reading stops at the first
// thickness that is no number. Then 0 and the total depth (both always, even when a position lies on a
// surface), sorted ascending.
std::vector<double> CollectMonitorDepths(const TBauteil_LS& component);

// The title of the depth graph `index` (from 0) of `count`: the depth with 4 decimals in SI, 2 in IP, a
// blank and the length unit; the first adds " (Exterior Surface)", the last " (Interior Surface)".
QString MonitorDepthTitle(double depth, int index, int count);

// The limit curves LIM B I (second false) and LIM B II of the biohygrothermal model as point functions of
// kind 10 (x temperature in the current units, y relative humidity [%]), registered so that their
// temperatures follow a switch of the unit system:
//   LIM B I:  RH = min(100, cosh(0.128324 (T - 30)) + 75)     at T = 0, 1, ..., 30 °C
//   LIM B II: RH = min(100, cosh(0.128324 (T - 30)) + 78.29)  at T = 0.61, 1, 2, ..., 30 °C
std::unique_ptr<TFunction> MakeLimitCurve(bool second);

// Colours of the n points of an isopleth, from yellow over green to black at the end of the period:
// hue 40 + 80 i / n with lightness 110 up to the middle h = n / 2, then the last hue with lightness
// 110 - 110 (i - h) / h; saturation 240 (HLS on 0..240, integer divisions).
std::vector<QColor> IsoplethColors(int n);

struct QuickAxisRange {
    double minimum = 0;
    double maximum = 0;
    double step = 0;
};
// A nice scale over the data range in 5 intervals. A range whose maximum lies above 90 and below 101 is
// a percentage axis: the maximum is 100 and the step the first of 1, 2, 5, 10, 20, 25, 50, 100, 200, 300,
// ... for which 100 - 5 step does not exceed the nice minimum; the minimum is then 100 - 5 step.
QuickAxisRange ScaleQuickGraphAxis(double dataMinimum, double dataMaximum);

// The order in which an axis takes a new range without ever holding minimum > maximum: both bounds to 0
// first (in the order that keeps them ordered), then the maximum before the minimum when the new maximum
// is not negative, the minimum first otherwise.
struct AxisBoundChange {
    bool maximum = false; // which bound
    double value = 0;
};
std::vector<AxisBoundChange> AxisRangeChanges(double oldMinimum, double minimum, double maximum);

// The time-axis labels for a span of the bottom axis [days]: step [days] and whether the label carries
// the time of day (short date and time) or only the year.
struct TimeLabelStep {
    double stepDays = 1;
    bool withTime = false;
    bool yearOnly = false;
};
TimeLabelStep TimeLabelsForSpan(double spanDays);

// Factor from water content [kg/m³] to M-% (100 / density) when shown in M-% and the density is above 0;
// otherwise 1.
double MassPercentScale(double density, bool massPercent);
// The y value of a marker given in M-%: the marker itself on an M-% axis, else marker × density / 100
// (the marker itself without a density).
double MarkerY(double marker, bool axisInMassPercent, double density);
// The range of a marker's water content [M-%].
inline constexpr double kMarkerMinimum = -1;
inline constexpr double kMarkerMaximum = 1500;
// A marker text is taken when it is a number within that range.
bool ParseMarker(const QString& text, double& value);
