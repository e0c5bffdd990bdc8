// SPDX-License-Identifier: MIT
// Hands number lists and curves to chart series.
#include "SeriesFill.h"

#include "ColorTools.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>

namespace {

// The shared range rule: first = last = 0 selects everything.
bool ResolveRange(int count, int& first, int& last)
{
    if (first == 0 && last == 0)
        last = count - 1;
    return first >= 0 && last < count && last >= first;
}

Qt::PenStyle ToQtPenStyle(int penStyle)
{
    switch (penStyle) {
    case 0:
        return Qt::SolidLine;
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine; // inside-frame and the rest draw solid
    }
}

} // namespace

bool FillSeries(const TVektor& x, const TVektor& yValues, QXYSeries& series, int first, int last)
{
    if (x.Count() != yValues.Count() || !ResolveRange(x.Count(), first, last)) {
        series.clear();
        return false;
    }
    QList<QPointF> points;
    points.reserve(last - first + 1);
    for (int i = first; i <= last; ++i)
        points.append(QPointF(x.GetValue(i), yValues.GetValue(i)));
    // One call for the whole list: a series redraws after each change, so point by point costs the
    // square of the count.
    series.replace(points);
    return true;
}

bool FillLineSeries(const TRealKurve& curve, int first, int last, QXYSeries& series)
{
    if (!ResolveRange(curve.Count(), first, last)) {
        series.clear();
        return false;
    }
    QList<QPointF> points;
    points.reserve(last - first + 1);
    for (int i = first; i <= last; ++i) {
        const TRPoint p = curve.GetPoint(i);
        points.append(QPointF(p.X, p.Y));
    }
    // One call for the whole list: a series redraws after each change, so point by point costs the
    // square of the count.
    series.replace(points);
    if (auto* line = qobject_cast<QLineSeries*>(&series)) {
        const QColor colour = ColorToQColor(curve.Colour);
        line->setName(curve.Title);
        line->setColor(colour);
        QPen pen(colour);
        pen.setStyle(ToQtPenStyle(curve.PenStyle));
        pen.setWidth(curve.LineWidth);
        line->setPen(pen);
        line->setPointsVisible(curve.PointSize > 0);
        if (curve.PointSize > 0)
            line->setMarkerSize(curve.PointSize);
    }
    return true;
}

void FreeSeriesList(QChart& chart)
{
    const auto all = chart.series();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        chart.removeSeries(*it);
        delete *it; // removeSeries hands ownership back to the caller
    }
}
