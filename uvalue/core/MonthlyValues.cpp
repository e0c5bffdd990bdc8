// SPDX-License-Identifier: MIT
// Monthly R- and U-values, rating and the clipboard text of the U-value tool.
#include "MonthlyValues.h"

#include "DayNumbers.h"

#include <QStringList>
#include <cmath>
#include <map>

namespace {
// A month counts only with a mean temperature difference above this [K]: below it the quotient of two small
// means is dominated by storage effects and noise.
constexpr double MinimumDelta = 2.0;

int Month(double dateTime)
{
    const int key = MonthKey(dateTime);
    return key - (key / 12) * 12 + 1;
}
} // namespace

bool CalculateMonths(TUValueData& data, const TOptions& options, MonthProgress* progress)
{
    data.RCurve.Clear();
    data.UCurve.Clear();
    data.RNegative = false;
    data.UNegative = false;
    const int months = data.MonthCount();
    if (progress)
        progress->Begin(months);
    bool completed = true;
    for (int i = 0; i < months; ++i) {
        if (progress && !progress->Step(i)) {
            completed = false;
            break;
        }
        const int a = data.MonthStarts[size_t(i)];
        const int b = data.MonthStarts[size_t(i) + 1] - 1;
        const double first = data.Times.GetValue(a);
        if (!options.MonthOn(Month(first)))
            continue;
        const int key = MonthKey(first);
        const double pointDate = EncodeDateTime(key / 12, key % 12 + 1, 15);
        double q = 0;
        if (!data.HeatFlux.Mean(a, b, q))
            continue;
        double deltaS = 0;
        if (data.HasSurfaceData && data.SurfaceDelta.Mean(a, b, deltaS) && deltaS > MinimumDelta) {
            // R = -ΔTs / q: heat leaving the room is a negative interior flux. q = 0 has no resistance to
            // show.
            double r = q != 0 ? -deltaS / q : -1.0;
            if (!(r >= 0) || !std::isfinite(r)) {
                r = 0;
                data.RNegative = true;
            }
            data.RCurve.Add(RealPoint(pointDate, r));
        }
        double deltaA = 0;
        if (data.HasAirData && data.AirDelta.Mean(a, b, deltaA) && deltaA > MinimumDelta) {
            double u = -q / deltaA;
            // Means of extreme records can overflow: an infinite value is as undefined as a negative one.
            if (!(u >= 0) || !std::isfinite(u)) {
                u = 0;
                data.UNegative = true;
            }
            data.UCurve.Add(RealPoint(pointDate, u));
        }
    }
    if (progress)
        progress->End();
    data.Rating = completed ? RateCase(data, options) : QStringLiteral("None");
    return completed;
}

QString RateCase(const TUValueData& data, const TOptions& options)
{
    const QString none = QStringLiteral("None");
    if (data.Times.IsEmpty() || !(options.U1 > 0) || !(options.U2 > 0) || data.UCurve.IsEmpty())
        return none;
    // The span is judged in whole seconds: record times are start + hours / 24 and carry rounding.
    const double span = data.Times.GetValue(data.Times.Count() - 1) - data.Times.GetValue(0);
    if (std::llround(span * 86400.0) < 364LL * 86400LL)
        return none;
    bool yellow = false;
    for (const TRPoint& p : data.UCurve.Points()) {
        if (p.Y > options.U2)
            return QStringLiteral("Red");
        if (p.Y >= options.U1)
            yellow = true;
    }
    return yellow ? QStringLiteral("Yellow") : QStringLiteral("Green");
}

QString ResultsClipboardText(const TUValueData& data)
{
    static const char* const monthNames[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Both curves hold one point per month at the same date; a month may lack either value (its mean
    // temperature difference was too small), so the values are paired by date, not by position.
    std::map<double, std::pair<double, double>> rows;
    for (const TRPoint& p : data.RCurve.Points())
        rows[p.X].first = p.Y;
    for (const TRPoint& p : data.UCurve.Points())
        rows[p.X].second = p.Y;
    QStringList lines;
    for (const auto& [date, values] : rows) {
        const int key = MonthKey(date);
        lines << FormatGeneral(date, 15, 0) + QLatin1Char('\t') + QString::fromLatin1(monthNames[key % 12])
                + QLatin1Char('.') + QString::number(key / 12) + QLatin1Char('\t')
                + QString::number(values.first, 'f', 9) + QLatin1Char('\t')
                + QString::number(values.second, 'f', 9);
    }
    return lines.join(QStringLiteral("\r\n"));
}

double SteadyStateU(double r, const TOptions& options)
{
    return 1.0 / (r + options.Ri + options.Ra);
}
