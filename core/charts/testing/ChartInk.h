// SPDX-License-Identifier: MIT
// Test support: where a chart's series lands in a picture of a widget that shows the chart, for the curve
// ink check of CurveInk.h: the chart's plot area and the ranges of the axes the series is attached to.
#pragma once

#include "CurveInk.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QValueAxis>
#include <QWidget>
#include <optional>

namespace chartink {

// The range of a value or date-time axis (date-times in milliseconds, as the series holds them); none for
// another kind of axis (a logarithmic axis does not map linearly).
inline std::optional<std::pair<double, double>> AxisRange(const QAbstractAxis* axis)
{
    if (const auto* v = qobject_cast<const QValueAxis*>(axis))
        return std::pair { v->min(), v->max() };
    if (const auto* d = qobject_cast<const QDateTimeAxis*>(axis))
        return std::pair { double(d->min().toMSecsSinceEpoch()), double(d->max().toMSecsSinceEpoch()) };
    return std::nullopt;
}

// The series' axes over the chart's plot area, in the pixels of a picture of `shown` (a grab of it, or of
// the screen over it); none when an axis is missing or not linear.
inline std::optional<curveink::PlotArea> SeriesArea(QChartView& view, QAbstractSeries& series, QWidget& shown)
{
    QChart* chart = view.chart();
    QAbstractAxis* x = nullptr;
    QAbstractAxis* y = nullptr;
    for (QAbstractAxis* axis : series.attachedAxes())
        (axis->orientation() == Qt::Horizontal ? x : y) = axis;
    const auto xRange = AxisRange(x);
    const auto yRange = AxisRange(y);
    if (!chart || !xRange || !yRange)
        return std::nullopt;
    const QRectF plot = chart->mapToScene(chart->plotArea()).boundingRect();
    const QPoint topLeft = view.mapFromScene(plot.topLeft());
    const QPoint bottomRight = view.mapFromScene(plot.bottomRight());
    curveink::PlotArea area;
    area.pixels
        = QRectF(view.viewport()->mapTo(&shown, topLeft), view.viewport()->mapTo(&shown, bottomRight));
    area.xMin = xRange->first;
    area.xMax = xRange->second;
    area.yMin = yRange->first;
    area.yMax = yRange->second;
    return area;
}

} // namespace chartink
