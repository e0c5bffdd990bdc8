// SPDX-License-Identifier: MIT
// Two report pages as PDF: the assembly sheet of a three-layer wall of stock materials from the seed and
// the data sheet of its middle layer's material (its own process: the PDF writer's threads).
#include "../../../databases/materials/tests/StockDatabaseFixture.h"
#include "AssemblySheet.h"
#include "LayerSources.h"
#include "MaterialSheet.h"
#include "PainterCanvas.h"
#include "PdfPages.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TSchicht.h"
#include "Trys_Objekt.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Builds a wall in memory from database materials, draws two sheets through one painter into a PDF
// and then tries to render that file as an image. The fixture supplies the layers with their
// elements and keeps the program context and source data in scope while they are used. Members are
// destroyed in reverse order, so the component goes first and each scope object ends before the
// object it refers to. The test closes the PDF before reading it back.
class SheetsPdf : public StockDatabase {
protected:
    TSchicht& AddLayer(double thickness, int elements, int32_t material)
    {
        // The new layer's number is its 1-based position, taken from the count before it is added.
        // The list owns the layer, and the reference stays usable for filling it in.
        auto& layer = static_cast<TSchicht&>(
            m_component.Layers.Add(std::make_unique<TSchicht>(m_component.Layers.Count() + 1)));
        layer.SetString(TSchicht::fThickness, QString::number(thickness, 'g', 12));
        layer.CheckThickness();
        layer.Material.LoadFromDB(material);
        // The elements are equally thick and their centres count from the layer's start. For 0.24
        // in 6 elements the size is 0.04 and the centres run from 0.02 to 0.22.
        for (int i = 0; i < elements; ++i) {
            auto e = std::make_unique<TunterteilungEl>();
            e->Size = thickness / elements;
            e->Centre = (i + 0.5) * e->Size;
            layer.Elements.Add(std::move(e));
        }
        // The stored count has to agree with the number of elements added above.
        layer.ElementCount = elements;
        return layer;
    }

    ProgramContext m_context;
    ScopedProgramContext m_scopedContext { m_context };
    TSourceData m_data;
    ScopedSourceData m_scopedData { m_data };
    TBauteil_LSR m_component;
};

TEST_F(SheetsPdf, AssemblyAndMaterialPages)
{
    // Starting from an empty list makes index 1 the middle layer, which the checks and the second
    // page rely on.
    m_component.Layers.ClearItems();
    const double thicknesses[] = { 0.015, 0.24, 0.01 };
    const int32_t materials[] = { 1, 2, 1 };
    for (int i = 0; i < 3; ++i) {
        TSchicht& layer = AddLayer(thicknesses[i], 6, materials[i]);
        // Only the middle layer gets a mark, on its fourth element, whose centre lies at 3.5 *
        // 0.04 = 0.14.
        layer.Elements.At(3)->SetBoolean(TunterteilungEl::fHasMonitorPosition, i == 1);
    }
    // The sum 0.015 + 0.24 + 0.01 is entered by hand, as are the grid state and the monitor count,
    // because this test runs no grid generation.
    m_component.TotalThickness = 0.265;
    m_component.GridValid = true;
    m_component.MonitorPointCount = 3;
    // An empty name would mean the stock material did not load, and the pages would prove little.
    ASSERT_FALSE(m_component.Layer(1)->Material.DisplayName().isEmpty());

    const QString pdfPath = QStringLiteral("results_sheets_pages.pdf");
    {
        // This block ends the painter and then the writer before the file is checked, since the
        // PDF is complete only after that.
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        {
            PainterCanvas canvas(painter, true);
            Trys_Objekt drawing;
            drawing.InitForCanvas(1, canvas.PageSizePixels()->width(), true, &canvas);
            DrawAssemblySheet(m_component, QStringLiteral("Wall"), drawing);
            drawing.FinishDrawing();
            // Page 1 as the highest page shows that the sheet did not run over onto another page.
            EXPECT_EQ(drawing.HighestPage(), 1);
        }
        // The painter stays active across the page break, while canvas and drawing are made anew
        // for each page.
        writer.newPage();
        {
            PainterCanvas canvas(painter, true);
            Trys_Objekt drawing;
            drawing.InitForCanvas(1, canvas.PageSizePixels()->width(), true, &canvas);
            DrawMaterialSheet(*m_component.Layer(1), drawing);
            drawing.FinishDrawing();
            EXPECT_EQ(drawing.HighestPage(), 1);
        }
    }
    EXPECT_TRUE(pdfpages::IsPdf(pdfPath));
    QString message;
    const pdfpages::Rendering rendering
        = pdfpages::RenderToPng(pdfPath, QStringLiteral("results_sheets_pages"), 60, false, &message);
    // A machine without a PDF renderer skips only this last step; the checks before it have
    // already run.
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    EXPECT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
}

} // namespace
