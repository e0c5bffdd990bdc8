// SPDX-License-Identifier: MIT
// Course columns, monitor depths, limit curves, colours and axis rules of the quick graphs.
#include "QuickGraphData.h"

#include "AsciiDefinitions.h"
#include "AsciiExport.h"
#include "ColorTools.h"
#include "Curves.h"
#include "DayNumbers.h"
#include "MessageHost.h"
#include "NumericHelpers.h"
#include "NumericText.h"
#include "TBauteil_LS.h"
#include "TFunction.h"
#include "TGrafika_TypLS.h"
#include "TPQTable.h"
#include "TSchicht.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// Depth and thickness texts are accepted between minus and plus this value; a number beyond it is
// treated like a text that is no number.
constexpr double kDepthLimit = 1e10;

// HLS on the 0..240 scales packed as the colour tools take them: hue in the low byte, saturation next,
// lightness in the third.
uint32_t PackHLS(int hue, int lightness, int saturation)
{
    // The arguments come as hue, lightness, saturation, but lightness goes into the highest of the
    // three bytes. Hue 40, lightness 110 and saturation 240 give 0x6EF028; the masks keep an
    // oversized value from spilling into its neighbour.
    return uint32_t(hue & 0xFF) | (uint32_t(saturation & 0xFF) << 8) | (uint32_t(lightness & 0xFF) << 16);
}

} // namespace

int FindCourseCurve(const TGrafika_TypLS& grafika, int curveType, int position, int unitId)
{
    const Tkol_pKurve_TypLS& curves = grafika.CoursesCurves();
    // Searching from the end makes the last match win when several curves share type, position and
    // unit. Null entries are passed over but still count in the returned index.
    for (int i = curves.Count() - 1; i >= 0; --i) {
        const TKurve_TypLS* curve = curves.At(i);
        if (!curve || curve->GetLongInt(TKurve_TypLS::fCurveTypeID) != curveType)
            continue;
        if (position != -1 && curve->GetLongInt(TKurve_TypLS::fCurvePositionIndex) != position)
            continue;
        if (unitId != -1 && curve->GetSmallInt(TKurve_TypLS::fCurveUnitID) != unitId)
            continue;
        return i;
    }
    return -1;
}

bool CaseHasCourseResults(const TGrafika_TypLS& grafika, int casePosition)
{
    // The count is checked first, so a case without course records is answered without looking at
    // the disk.
    if (grafika.GetLongInt(TGrafika_TypLS::fElementCountCourses) <= 0)
        return false;
    // Asked while a case is made: a work folder that cannot be named means no results, not a failure.
    try {
        return QFileInfo::exists(CaseResultFileName(CourseFileLetter, casePosition));
    } catch (const EWorkFolder&) {
        return false;
    }
}

bool ReadCaseResultColumn(
    std::vector<double>& values, const TGrafika_TypLS& grafika, int casePosition, int column)
{
    ResultFilesLayout layout = ResultLayoutOf(grafika);
    try {
        // The layout is taken from the definitions, but the file depends on the case's position
        // and has to be set before the open.
        layout.courseFile = CaseResultFileName(CourseFileLetter, casePosition);
    } catch (const EWorkFolder&) {
        // No work folder, no file: the open below reports the missing results.
        layout.courseFile.clear();
    }
    // No file is opened in this case, so the message has to be shown here; the later failures are
    // reported by the calls that meet them.
    if (layout.elementCountCourses <= 0) {
        ShowMessageBox(nullptr, TranslateText(QStringLiteral("No calculation results available.")),
            TranslateText(QStringLiteral("Error")), MessageStyle::IconError | MessageStyle::Ok);
        values.clear();
        return false;
    }
    // The open shows the messages for a missing, unreadable or foreign file.
    if (!OpenResultFile(layout, ResultKind::Courses)) {
        values.clear();
        return false;
    }
    if (!ReadResultColumn(values, layout, ResultKind::Courses, column))
        return false;
    // Only the time column is converted. Curve columns are handed on as stored, and changing their
    // units is left to the caller.
    if (column == -1) {
        // Record times are hours from the start of the calculation on the run's clock, which knows no
        // 29 February: each becomes the date-time the run gave that record.
        const double start = grafika.GetDouble(TGrafika_TypLS::fStartDateCalc);
        for (double& t : values)
            t = RunDateTime(start, t);
    }
    return true;
}

std::vector<double> CollectMonitorDepths(const TBauteil_LS& component)
{
    std::vector<double> depths;
    double start = 0;
    for (int l = 0; l < component.Layers.Count(); ++l) {
        const TSchicht* layer = component.Layer(l);
        if (!layer)
            break;
        for (int m = 0; m < layer->MonitorPositions.Count(); ++m) {
            const Tmonitorpos* position = layer->MonitorPositions.At(m);
            double depth = 0;
            // A position that cannot be read drops out alone, because no other depth depends on
            // it.
            if (!position
                || !qstr::ParseFloatRange(
                    position->GetString(Tmonitorpos::fDepthInLayer), depth, -kDepthLimit, kDepthLimit))
                continue;
            depth += start;
            // Equal depths arise where layers meet: with a first layer of 0.5, its position at 0.5
            // and the next layer's position at 0 both give 0.5.
            if (std::find(depths.begin(), depths.end(), depth) == depths.end())
                depths.push_back(depth);
        }
        double thickness = 0;
        // Without this thickness the offset of every later layer is unknown, so the walk ends
        // here. The layer's own positions are already collected, since they need only the
        // thicknesses before it.
        if (!qstr::ParseFloatRange(
                layer->GetString(TSchicht::fThickness), thickness, -kDepthLimit, kDepthLimit))
            break;
        start += thickness;
    }
    // Both surfaces always, even where a monitor position lies on one of them.
    depths.push_back(0);
    // Layers of 0.5 and 0.25 with one position at 0.125 in the second give 0, 0.625 and 0.75. A
    // component without layers gives 0 twice, so the list has at least two entries.
    depths.push_back(start);
    std::sort(depths.begin(), depths.end());
    return depths;
}

QString MonitorDepthTitle(double depth, int index, int count)
{
    QString title
        = qstr::FloatToFixedText(depth, 20, IsIPUnits() ? 2 : 4, true, SystemDecimalComma()).trimmed() + u' '
        + PQUnitText(kQuantityThickness, IsIPUnits() ? 1 : 0, false);
    if (index == 0)
        title += QStringLiteral(" (%1)").arg(TranslateText(QStringLiteral("Exterior Surface")));
    // Tested separately from the first index, so that a single graph (count 1) carries both
    // additions.
    if (index == count - 1)
        title += QStringLiteral(" (%1)").arg(TranslateText(QStringLiteral("Interior Surface")));
    return title;
}

std::unique_ptr<TFunction> MakeLimitCurve(bool second)
{
    constexpr int kTemperatureHumidityFunction = 10;
    auto curve = std::make_unique<TFunction>(kTemperatureHumidityFunction, true);
    const double offset = second ? 78.29 : 75.0;
    auto add = [&](double t) {
        // At 30 °C the cosh is 1, which gives 76 % and 79.29 %. At 0.61 °C the second curve would
        // reach about 100.02 % and is capped, so it starts right at the upper limit.
        const double rh = std::min(100.0, std::cosh(0.128324 * (t - 30.0)) + offset);
        // The formula needs °C; only the x value that is stored gets converted.
        const double x = IsIPUnits() ? ConvertUnits(kQuantityTemperature, false, t) : t;
        curve->Add(StringPoint(FormatGeneral(x, 15, 0), FormatGeneral(rh, 15, 0)));
    };
    // This point goes in before the loop to keep the temperatures ascending. The loop then starts
    // at 1 for this curve, which gives both curves 31 points.
    if (second)
        add(0.61);
    for (int t = second ? 1 : 0; t <= 30; ++t)
        add(t);
    return curve;
}

std::vector<QColor> IsoplethColors(int n)
{
    std::vector<QColor> colours;
    if (n <= 0)
        return colours;
    // The division by h below is reached only for i > h, which needs n of at least 3 and so h of
    // at least 1. For n = 5, h is 2: the hues are 40, 56, 72, then the lightness falls to 55 and
    // 0.
    const int h = n / 2;
    // Kept outside the loop because the darkening half goes on using the last hue of the first
    // half.
    int hue = 40;
    for (int i = 0; i < n; ++i) {
        int lightness = 110;
        if (i <= h)
            hue = 40 + (80 * i) / n;
        else
            lightness = 110 - (110 * (i - h)) / h;
        colours.push_back(ColorToQColor(HLSToColor(PackHLS(hue, lightness, 240))));
    }
    return colours;
}

QuickAxisRange ScaleQuickGraphAxis(double dataMinimum, double dataMaximum)
{
    const AxisScale nice = CalcAxisScale(5, dataMinimum, dataMaximum);
    if (dataMaximum > 90 && dataMaximum < 101) {
        // Percentage axis: five steps below 100.
        double step = 1;
        const double fixed[] = { 1, 2, 5, 10, 20, 25, 50, 100 };
        bool found = false;
        // The steps ascend, so the first that fits gives the narrowest axis. For a nice minimum of
        // 60, step 5 reaches down only to 75 and step 10 to 50, so the axis runs from 50 to 100.
        for (double s : fixed) {
            if (100 - 5 * s <= nice.start) {
                step = s;
                found = true;
                break;
            }
        }
        if (!found) {
            step = 200;
            while (100 - 5 * step > nice.start)
                step += 100;
        }
        return { 100 - 5 * step, 100, step };
    }
    return { nice.start, nice.end, nice.step };
}

std::vector<AxisBoundChange> AxisRangeChanges(double oldMinimum, double minimum, double maximum)
{
    std::vector<AxisBoundChange> changes;
    // To 0 first: a positive range lowers its minimum first, a negative one raises its maximum first.
    if (oldMinimum >= 0) {
        changes.push_back({ false, 0 });
        changes.push_back({ true, 0 });
    } else {
        changes.push_back({ true, 0 });
        changes.push_back({ false, 0 });
    }
    if (maximum >= 0) {
        changes.push_back({ true, maximum });
        changes.push_back({ false, minimum });
    } else {
        changes.push_back({ false, minimum });
        changes.push_back({ true, maximum });
    }
    return changes;
}

TimeLabelStep TimeLabelsForSpan(double d)
{
    constexpr double hour = 1.0 / 24.0;
    struct Row {
        double span;
        double step;
        int form; // 0 date and time, 1 date, 2 year
    };
    // The spans ascend and include their upper bound, so the first row that fits has the finest
    // step. A span of 10 days misses the 7-day row and takes the 15-day one: a label every 2 days,
    // date only.
    static constexpr Row rows[]
        = { { 0.05, hour / 6, 0 }, { 0.2, hour / 2, 0 }, { 0.5, hour, 0 }, { 0.8, 2 * hour, 0 },
              { 2, 6 * hour, 0 }, { 3, 12 * hour, 0 }, { 7, 1, 1 }, { 15, 2, 1 }, { 31, 7, 1 }, { 92, 15, 1 },
              { 184, 30, 1 }, { 366, 90, 1 }, { 1098, 182, 1 }, { 3660, 365, 1 }, { 5856, 730, 2 } };
    for (const Row& row : rows)
        if (d <= row.span)
            return { row.step, row.form == 0, row.form == 2 };
    return { 1825, false, true };
}

double MassPercentScale(double density, bool massPercent)
{
    // With a density of 1600, the factor is 0.0625 and 80 kg/m³ become 5 M-%. An unknown density,
    // passed as 0, leaves the values unscaled.
    return massPercent && density > 0 ? 100.0 / density : 1.0;
}

double MarkerY(double marker, bool axisInMassPercent, double density)
{
    // The inverse of MassPercentScale: 5 M-% at a density of 1600 lie at y = 80. The negated
    // comparison also catches a density that is not a number.
    if (axisInMassPercent || !(density > 0))
        return marker;
    return marker * density / 100.0;
}

bool ParseMarker(const QString& text, double& value)
{
    return qstr::ParseFloatRange(text, value, kMarkerMinimum, kMarkerMaximum);
}
