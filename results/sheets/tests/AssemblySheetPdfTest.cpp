// SPDX-License-Identifier: MIT
// The assembly sheet of a three-layer wall written as PDF (its own process: the PDF writer's threads).
#include "AssemblyFixture.h"
#include "PdfPages.h"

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
    const pdfpages::Rendering rendering
        = pdfpages::RenderToPng(pdfPath, QStringLiteral("results_sheets_assembly"), 60, true, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    EXPECT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
}

} // namespace
