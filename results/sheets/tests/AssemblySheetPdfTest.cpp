// SPDX-License-Identifier: MIT
// The assembly sheet of a three-layer wall written as PDF (its own process: the PDF writer's threads).
#include "AssemblyFixture.h"
#include "CurveInk.h"
#include "PdfPages.h"
#include "SheetGeometry.h"

#include <QImage>

namespace {

// The sheet of a three-layer wall written as PDF into the build folder and, where pdftoppm is installed,
// turned into a PNG for a person to look at.
TEST_F(AssemblySheetTest, PdfPage)
{
    const int colours[] = { 0xC0C0C0, 0x3050B0, 0xE0E0F0 }; // plaster, brick, plaster (red in the low byte)
    const double thicknesses[] = { 0.015, 0.24, 0.01 };
    for (int i = 0; i < 3; ++i) {
        TSchicht& layer = AddLayer(thicknesses[i], 6);
        layer.Material.SetLongInt(TDB_Material::fColour, colours[i]);
        layer.Elements.At(3)->SetBoolean(TunterteilungEl::fHasMonitorPosition, i == 1);
    }
    auto& source = static_cast<TSource&>(
        m_component.Layer(1)->Sources.Add(std::make_unique<TSource>(TSource::kMoisture)));
    source.SetLongInt(TSource::fTypeID, 1);
    source.SetString(TSource::fFraction, QStringLiteral("1"));
    source.SetLongInt(TSource::fSpreadID, 1);
    source.SetString(TSource::fDepthInLayer1, QStringLiteral("0"));
    source.SetString(TSource::fDepthInLayer2, QStringLiteral("0.05"));
    m_component.TotalThickness = 0.265;
    m_component.GridValid = true;
    m_component.MonitorPointCount = 3;
    m_component.SourceCount = 1;
    const QString pdfPath = QStringLiteral("results_sheets_assembly.pdf");
    EXPECT_EQ(
        pdfpages::WriteSinglePage(pdfPath,
            [&](Trys_Objekt& drawing) { DrawAssemblySheet(m_component, QStringLiteral("Wall"), drawing); }),
        1);
    EXPECT_TRUE(pdfpages::IsPdf(pdfPath));
    QString message;
    constexpr int Dpi = 100;
    const pdfpages::Rendering rendering
        = pdfpages::RenderToPng(pdfPath, QStringLiteral("results_sheets_assembly"), Dpi, true, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();

    // Where the layers lie: the band from the recorded drawing (its left end and top), each layer as wide as
    // its share of the 16.7 cm band.
    Draw();
    const QColor brick(0xB0, 0x50, 0x30);
    const DrawOp* band = nullptr;
    const DrawOp* brickRect = nullptr;
    for (const DrawOp* op : m_canvas.OfKind(DrawOp::Kind::FillRect)) {
        if (!band && op->brush.color == QColor(0xC0, 0xC0, 0xC0))
            band = op;
        if (!brickRect && op->brush.color == brick)
            brickRect = op;
    }
    ASSERT_TRUE(band && brickRect);
    const double s = sheets::AssemblyScale(0.265); // [cm per m]
    const double pxPerCm = 100; // the recording: 2100 px over 21 cm
    EXPECT_NEAR(brickRect->rect.left(), band->rect.left() + 0.015 * s * pxPerCm, 2);
    EXPECT_NEAR(brickRect->rect.width(), 0.24 * s * pxPerCm, 3);

    // On the page rendered back, the brick's colour fills its part of the band and stops at its edges.
    const QImage page(QStringLiteral("results_sheets_assembly.png"));
    ASSERT_FALSE(page.isNull());
    const double toPage = Dpi / 2.54 / pxPerCm; // recorded pixels to page pixels
    const double left = brickRect->rect.left() * toPage;
    const double right = brickRect->rect.right() * toPage;
    const double y = (brickRect->rect.top() + brickRect->rect.height() * 0.3) * toPage;
    for (double x : { left + 4, (left + right) / 2, right - 4 })
        EXPECT_TRUE(curveink::InkNear(page, QPointF(x, y), brick, 1)) << "no brick at x " << x;
    EXPECT_FALSE(curveink::InkNear(page, QPointF(left - 5, y), brick, 1)) << "brick left of its edge";
    EXPECT_FALSE(curveink::InkNear(page, QPointF(right + 6, y), brick, 1)) << "brick right of its edge";
}

} // namespace
