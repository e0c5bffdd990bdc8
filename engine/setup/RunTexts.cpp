// SPDX-License-Identifier: MIT
// Texts a calculation writes into its case: profile dates, computing time, the course time axis.
#include "RunTexts.h"

#include "DatePattern.h"
#include "NumericText.h"
#include "TextTranslation.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

} // namespace

QString ProfileDateText(double dateTime)
{
    // The time of day to the millisecond, rounded once, so that 06:29:59.9996 is 06:30:00.
    const double day = std::floor(dateTime);
    int64_t ms = std::llround((dateTime - day) * double(kMsPerDay));
    double rounded = day + double(ms) / double(kMsPerDay);
    if (ms >= kMsPerDay) {
        ms = 0;
        rounded = day + 1;
    }
    const int milliseconds = int(ms % 1000);
    const int seconds = int(ms / 1000 % 60);
    // The suite's short date with a four-digit year and the time by the clock; seconds only when there are
    // any, so that hourly profiles read "01/01/2023 06:00".
    QString pattern = ShortDateFormat() + QStringLiteral(" hh:nn");
    if (milliseconds != 0 || seconds != 0)
        pattern += QStringLiteral(":ss");
    // The pattern's whole seconds must not round up: format the time without its milliseconds.
    QString text = FormatDatePattern(pattern, rounded - double(milliseconds) / double(kMsPerDay));
    if (milliseconds != 0)
        text += u'.' + QString::number(milliseconds).rightJustified(3, u'0');
    return text;
}

QString ComputingTimeText(double elapsedDays)
{
    const double total = std::isfinite(elapsedDays) ? std::fabs(elapsedDays) : 0.0;
    const int64_t days = int64_t(std::floor(total));
    const int64_t seconds = int64_t(std::floor((total - double(days)) * 86400.0));
    const int64_t h = seconds / 3600;
    const int64_t m = seconds / 60 % 60;
    int64_t s = seconds % 60;
    if (days == 0 && h == 0 && m == 0 && s == 0)
        s = 1; // a run never takes no time at all
    const auto n = [](int64_t v) { return QString::number(v); };
    const QString tail = n(m) + TranslateText(" min,") + n(s) + TranslateText(" sec.");
    if (days > 0 && h > 0)
        return n(days) + TranslateText(" Days,") + n(h) + TranslateText(" h,") + tail;
    if (h > 0)
        return n(h) + TranslateText(" h,") + tail;
    if (days > 0)
        return n(days) + TranslateText(" days,") + tail;
    return tail;
}

CourseAxis CourseAxisFor(double elapsedHours)
{
    constexpr double kDaysFrom = 192; // [h]
    constexpr double kYearsFrom = 70080; // [h]
    constexpr double kTooLong = 9999999.9; // a sixth of the run no longer fits the axis texts
    CourseAxis axis;
    axis.unitId = elapsedHours >= kYearsFrom ? 2 : elapsedHours >= kDaysFrom ? 1 : 0;
    if (!(elapsedHours / 6 < kTooLong))
        return axis;
    const double divisor = axis.unitId == 2 ? 8760 : axis.unitId == 1 ? 24 : 1;
    const double end = elapsedHours / divisor;
    axis.xMax = qstr::FloatToTrimmedText(end, 9, 1, false, false);
    axis.xStep = qstr::FloatToTrimmedText(CourseAxisStep(axis.unitId, end), 9, 1, false, false);
    return axis;
}

double CourseAxisStep(int unitId, double end)
{
    // About eight steps at most, on steps a reader counts in: hours by the clock, days by weeks and
    // months (a year of days in steps of 60), years by 1, 2, 5 × 10^n.
    const double raw = end / 8;
    if (unitId == 0 || unitId == 1) {
        static constexpr double hours[] = { 1, 2, 3, 6, 12, 24, 48, 96 };
        static constexpr double days[] = { 1, 2, 5, 7, 10, 15, 30, 60, 90, 180, 365, 730 };
        const auto* first = unitId == 0 ? std::begin(hours) : std::begin(days);
        const auto* last = unitId == 0 ? std::end(hours) : std::end(days);
        for (const auto* step = first; step != last; ++step)
            if (*step >= raw)
                return *step;
        return *(last - 1) * std::ceil(raw / *(last - 1));
    }
    if (!(raw > 0))
        return 1;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 5.0 })
        if (m * decade >= raw)
            return m * decade;
    return 10 * decade;
}
