// SPDX-License-Identifier: MIT
// The assembly sheet of a three-layer wall written as PDF (its own process: the PDF writer's threads).
#include "AssemblyFixture.h"
#include "PainterCanvas.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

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
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        PainterCanvas canvas(painter, true);
        Trys_Objekt drawing;
        drawing.InitForCanvas(1, canvas.PageSizePixels()->width(), true, &canvas);
        DrawAssemblySheet(m_component, QStringLiteral("Wall"), drawing);
        drawing.FinishDrawing();
        EXPECT_EQ(drawing.HighestPage(), 1);
    }
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed; the PDF was written but not rendered";
    QProcess process;
    process.start(pdftoppm,
        { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
            pdfPath, QStringLiteral("results_sheets_assembly") });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
