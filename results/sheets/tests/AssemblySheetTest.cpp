// SPDX-License-Identifier: MIT
// The assembly sheet on the recording canvas: positions on the band, grid lines, monitor circles moved up
// by sources, an air-change source with both bars cut to its layer, the material list caption; and a
// component without layers.
#include "AssemblyFixture.h"

namespace {

TEST_F(AssemblySheetTest, TwoLayersWithAnAirChangeSource)
{
    AddLayer(0.1, 10);
    TSchicht& second = AddLayer(0.3, 3);
    auto& source = static_cast<TSource&>(second.Sources.Add(std::make_unique<TSource>(TSource::kAirChange)));
    source.SetLongInt(TSource::fTransientID, 0);
    source.SetString(TSource::fAchValue, QStringLiteral("1"));
    second.Elements.At(1)->SetBoolean(TunterteilungEl::fHasMonitorPosition, true);
    m_component.TotalThickness = 0.4;
    m_component.GridValid = true;
    m_component.MonitorPointCount = 3;
    m_component.SourceCount = 1;
    Draw();

    const double s = 41.75;
    const DrawOp* first = m_canvas.FindText(QStringLiteral("0.1"));
    const DrawOp* third = m_canvas.FindText(QStringLiteral("0.3"));
    ASSERT_TRUE(first && third);
    EXPECT_NEAR(first->p1.x(), m_drawing.ToDeviceX(2.0875), 1);
    EXPECT_NEAR(third->p1.x(), m_drawing.ToDeviceX(10.4375), 1);
    EXPECT_EQ(first->p1.y(), m_drawing.ToDeviceY(5.8));
    // The boundary between the layers, with its tick, and the first grid line half an element in.
    EXPECT_GE(VerticalLinesAt(m_drawing.ToDeviceX(4.175)), 2);
    EXPECT_GE(VerticalLinesAt(m_drawing.ToDeviceX(0.005 * s)), 1);

    // Monitor circles at 3.26: the two surfaces and the middle of the second layer's middle element.
    int monitors = 0;
    for (const DrawOp* op : m_canvas.OfKind(DrawOp::Kind::Ellipse))
        if (std::abs(op->rect.center().y() - m_drawing.ToDeviceY(7.5 / 2.3)) <= 1)
            ++monitors;
    EXPECT_EQ(monitors, 3);

    // Air change: both bars over the whole second layer, each with its picture; the legend has two more.
    EXPECT_EQ(source.FirstElementInLayer, 0);
    EXPECT_EQ(source.LastElementInLayer, 2);
    EXPECT_EQ(
        m_canvas.OfKind(DrawOp::Kind::Image).size() + m_canvas.OfKind(DrawOp::Kind::StretchImage).size(), 4);
    int bars = 0;
    for (const DrawOp* op : m_canvas.OfKind(DrawOp::Kind::FillRect))
        if (std::abs(op->rect.left() - m_drawing.ToDeviceX(4.175)) <= 1
            && std::abs(op->rect.right() - m_drawing.ToDeviceX(16.7)) <= 1
            && (std::abs(op->rect.top() - m_drawing.ToDeviceY(7.5 / 1.9)) <= 1
                || std::abs(op->rect.top() - m_drawing.ToDeviceY(7.5 / 1.7)) <= 1))
            ++bars;
    EXPECT_EQ(bars, 2);

    EXPECT_TRUE(m_canvas.FindText(QStringLiteral("Materials:")));
    EXPECT_TRUE(m_canvas.FindText(QStringLiteral(" - Monitor positions")));
    EXPECT_TRUE(m_canvas.FindText(QStringLiteral("Case: Case A")));
}

TEST_F(AssemblySheetTest, WithoutLayersOnlyTheFrame)
{
    m_component.ExteriorCoating = true;
    Draw();
    const QStringList texts = m_canvas.TextStrings();
    EXPECT_EQ(texts, QStringList({ QStringLiteral("Component Assembly"), QStringLiteral("Case: Case A") }));
    // The dimension line and the dashes of the exterior sd line.
    EXPECT_GE(m_canvas.OfKind(DrawOp::Kind::Line).size(), 2);
}

} // namespace
