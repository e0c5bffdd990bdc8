// SPDX-License-Identifier: MIT
// The thickness labels under the band of walls with many layers, drawn as a printer draws the sheet and as
// the screen's preview does, and read back from the rectangles the texts take: each label shows its layer's
// whole thickness, and no two labels overlap. A wall whose labels fit keeps them under its layers' middles.
// The 150 dpi print of each wall is saved as a picture beside the test for a person to look at.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "AssemblyFixture.h"
#include "PainterCanvas.h"
#include "SheetGeometry.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace {

struct LabelCase {
    const char* name;
    int layers; // plaster 0.015, brick 0.24, plaster 0.015 repeated up to this many
    int unitSystem; // 1: the thicknesses in inches
    bool fitUnderLayers = false; // the labels fit under their layers' middles as they are
};

void PrintTo(const LabelCase& c, std::ostream* out)
{
    *out << c.name;
}

// How the sheet is drawn: for a printer at a resolution, or on the screen's preview at a page width.
struct Output {
    const char* name;
    int dpi; // a printer's; 0: the screen's
    int pageWidth = 0; // [px] of the preview's page (screen only)
};

class AssemblyLabels : public AssemblySheetTest, public ::testing::WithParamInterface<LabelCase> {
protected:
    void SetUp() override
    {
        AssemblySheetTest::SetUp();
        if (GetParam().unitSystem != 0)
            m_units.emplace(GetParam().unitSystem);
        const bool inches = GetParam().unitSystem != 0;
        const int colours[] = { 0xC0C0C0, 0x3050B0, 0xE0E0F0 };
        const double metres[] = { 0.015, 0.24, 0.015 };
        // The labels a reader expects: 15 mm and 240 mm in metres, or in inches to three decimals.
        const char* const labels[] = { "0.015", "0.24", "0.015" };
        const char* const labelsInInches[] = { "0.591", "9.449", "0.591" };
        double total = 0;
        for (int i = 0; i < GetParam().layers; ++i) {
            const double t = inches ? metres[i % 3] / 0.0254 : metres[i % 3];
            TSchicht& layer = AddLayer(std::round(t * 1000) / 1000, 4);
            layer.Material.SetLongInt(TDB_Material::fColour, colours[i % 3]);
            total += layer.ThicknessValue;
            m_thicknesses << QLatin1String(inches ? labelsInInches[i % 3] : labels[i % 3]);
        }
        m_component.TotalThickness = total;
        m_component.GridValid = true;
    }

    // The sheet drawn onto the device as the output draws it.
    void DrawOn(DrawnTextDevice& device, const Output& output)
    {
        QPainter painter(&device);
        PainterCanvas canvas(painter, output.dpi > 0);
        Trys_Objekt drawing;
        if (output.dpi > 0)
            drawing.InitForPrinter(&canvas, 1, true);
        else
            drawing.InitScreen(&canvas, output.pageWidth, 0, 0, 1, true);
        DrawAssemblySheet(m_component, QStringLiteral("Wall"), drawing);
    }

    // The labels under the band: the texts above the material list's heading that are a bare number.
    static std::vector<const DrawnText*> Labels(const DrawnTextDevice& device)
    {
        const DrawnText* heading = device.Find(QStringLiteral("Materials:"));
        EXPECT_NE(heading, nullptr);
        std::vector<const DrawnText*> labels;
        const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
        for (const DrawnText& t : device.texts)
            if (number.match(t.text).hasMatch() && heading && t.box.bottom() < heading->box.top())
                labels.push_back(&t);
        // Along the band.
        std::sort(labels.begin(), labels.end(),
            [](const DrawnText* a, const DrawnText* b) { return a->box.center().x() < b->box.center().x(); });
        return labels;
    }

    std::optional<UnitSystemScope> m_units;
    QStringList m_thicknesses; // as the labels write them, in the layers' order
};

TEST_P(AssemblyLabels, EachWholeAndNoneOverTheOther)
{
    const Output outputs[] = { { "printer 150 dpi", 150 }, { "printer 600 dpi", 600 },
        { "screen, page 100 %", 0, qRound(21.0 / 2.54 * ScreenLogicalDpi()) },
        { "screen, page 60 %", 0, qRound(0.6 * 21.0 / 2.54 * ScreenLogicalDpi()) } };
    for (const Output& output : outputs) {
        SCOPED_TRACE(output.name);
        const int dpi = output.dpi > 0 ? output.dpi : ScreenLogicalDpi();
        const int width = output.dpi > 0 ? qRound(21.0 / 2.54 * dpi) : output.pageWidth;
        DrawnTextDevice device(QSize(width, qRound(width * 29.7 / 21.0)), dpi);
        DrawOn(device, output);
        const std::vector<const DrawnText*> labels = Labels(device);

        // Each layer's whole thickness, in the layers' order along the band.
        QStringList texts;
        for (const DrawnText* t : labels)
            texts << t->text;
        EXPECT_EQ(texts, m_thicknesses);

        // No two overlap (a pixel's rounding aside).
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                const QRectF overlap = labels[i]
                                           ->box.adjusted(0.5, 0.5, -0.5, -0.5)
                                           .intersected(labels[j]->box.adjusted(0.5, 0.5, -0.5, -0.5));
                EXPECT_TRUE(overlap.isEmpty())
                    << "labels " << i << " \"" << labels[i]->text.toStdString() << "\" and " << j << " \""
                    << labels[j]->text.toStdString() << "\" overlap";
            }

        // Readable: no line of them lower than the smallest text the sheets print.
        const double pxPerCm = width / 21.0;
        for (const DrawnText* t : labels)
            EXPECT_GE(std::min(t->box.width(), t->box.height()), 0.18 * pxPerCm) << t->text.toStdString();

        // Labels that fit stay under their layers' middles: the sheet looks as it did.
        if (GetParam().fitUnderLayers && labels.size() == std::size_t(GetParam().layers)) {
            const double s = sheets::AssemblyScale(m_component.TotalThickness);
            double p = 0;
            for (int i = 0; i < GetParam().layers; ++i) {
                const double w = m_component.Layer(i)->ThicknessValue;
                EXPECT_NEAR(labels[std::size_t(i)]->box.center().x(), (2.5 + (p + w / 2) * s) * pxPerCm, 1.5)
                    << "label " << i;
                p += w;
            }
        }
    }
}

// The sheet as a picture at 150 dpi, for a person to look at.
TEST_P(AssemblyLabels, SavedAsPicture)
{
    const int dpi = 150;
    QImage page(qRound(21.0 / 2.54 * dpi), qRound(29.7 / 2.54 * dpi), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PainterCanvas canvas(painter, true);
        Trys_Objekt drawing;
        drawing.InitForPrinter(&canvas, 1, true);
        DrawAssemblySheet(m_component, QStringLiteral("Wall"), drawing);
    }
    EXPECT_TRUE(
        page.save(ScreenshotPath(QStringLiteral("assembly_labels_") + QLatin1String(GetParam().name))));
}

INSTANTIATE_TEST_SUITE_P(Walls, AssemblyLabels,
    ::testing::Values(LabelCase { "wall_3_layers", 3, 0, true }, LabelCase { "wall_16_layers", 16, 0 },
        LabelCase { "wall_16_layers_IP", 16, 1 }, LabelCase { "wall_31_layers", 31, 0 },
        LabelCase { "wall_61_layers", 61, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
