// SPDX-License-Identifier: MIT
// Filling chart series from number lists and curves, with the shared range rule.
#include "SeriesFill.h"

#include <QChart>
#include <QLineSeries>
#include <QPointer>
#include <QScatterSeries>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(FillSeries, RangeRule)
{
    TVektor x;
    TVektor y;
    for (int i = 0; i < 4; ++i) {
        x.Add(i);
        y.Add(10 * i);
    }
    QScatterSeries s;
    ASSERT_TRUE(FillSeries(x, y, s, 0, 0));
    EXPECT_EQ(s.count(), 4);
    ASSERT_TRUE(FillSeries(x, y, s, 1, 2));
    ASSERT_EQ(s.count(), 2);
    EXPECT_EQ(s.at(0), QPointF(1, 10));

    struct Bad {
        int first, last;
    } bad[] = { { -1, 2 }, { 0, 4 }, { 3, 2 } };
    for (auto b : bad) {
        EXPECT_FALSE(FillSeries(x, y, s, b.first, b.last)) << b.first << ".." << b.last;
        EXPECT_EQ(s.count(), 0);
    }
    y.Add(1);
    EXPECT_FALSE(FillSeries(x, y, s, 0, 0));
    TVektor empty;
    EXPECT_FALSE(FillSeries(empty, empty, s, 0, 0));
}

// A series redraws on every change; a year of hours added point by point took minutes. Both fillers hand
// over the whole list in one change, also when the series held points before.
TEST(FillSeries, OneChangePerFill)
{
    TVektor x;
    TVektor y;
    TRealKurve curve(0, "year", 0, 0, 1, 0);
    for (int i = 0; i < 8760; ++i) {
        x.Add(i);
        y.Add(i % 24);
        curve.Add(RealPoint(i, i % 24));
    }
    QLineSeries s;
    s.append(1, 1);
    QSignalSpy replaced(&s, &QXYSeries::pointsReplaced);
    QSignalSpy added(&s, &QXYSeries::pointAdded);
    QSignalSpy removed(&s, &QXYSeries::pointRemoved);
    ASSERT_TRUE(FillSeries(x, y, s, 0, 0));
    ASSERT_TRUE(FillLineSeries(curve, 0, 0, s));
    EXPECT_EQ(replaced.count(), 2);
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(s.count(), 8760);
    EXPECT_EQ(s.at(8759), QPointF(8759, 23));
}

TEST(FillLineSeries, TakesCurveAttributes)
{
    TRealKurve curve(0, "T exterior", 0x0000FF, 2, 3, 4);
    curve.Add(RealPoint(0, 1));
    curve.Add(RealPoint(1, 2));
    QLineSeries line;
    ASSERT_TRUE(FillLineSeries(curve, 0, 0, line));
    EXPECT_EQ(line.count(), 2);
    EXPECT_EQ(line.name(), "T exterior");
    EXPECT_EQ(line.color(), QColor(255, 0, 0));
    EXPECT_EQ(line.pen().style(), Qt::DotLine);
    EXPECT_EQ(line.pen().width(), 3);
    EXPECT_TRUE(line.pointsVisible());
    EXPECT_EQ(line.markerSize(), 4);

    TRealKurve empty = TRealKurve::CreateDefault();
    EXPECT_FALSE(FillLineSeries(empty, 0, 0, line));
}

TEST(FreeSeriesList, RemovesAndFreesAll)
{
    QChart chart;
    auto* a = new QLineSeries;
    auto* b = new QScatterSeries;
    chart.addSeries(a); // the chart takes ownership
    chart.addSeries(b);
    QPointer<QObject> pa(a), pb(b);
    FreeSeriesList(chart);
    EXPECT_TRUE(chart.series().isEmpty());
    EXPECT_TRUE(pa.isNull());
    EXPECT_TRUE(pb.isNull());
}
