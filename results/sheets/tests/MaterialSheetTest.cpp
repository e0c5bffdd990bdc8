// SPDX-License-Identifier: MIT
// The material data sheet on the recording canvas.
#include "MaterialSheet.h"

#include "../../../core/materials/tests/BrickMaterial.h"
#include "MaterialDescriptors.h"
#include "NumericText.h"
#include "RecordingCanvas.h"
#include "TDB_Material.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A fired clay brick: functions 2, 3, 4 and 6 generated from the scalars, the diffusion resistance and
// the enthalpy entered as tables.
void MakeBrick(TDB_Material& m)
{
    m.SetString(TDB_Material::fName, QStringLiteral("Brick"));
    m.AddLanguageEntry(QStringLiteral("English"), QStringLiteral("Brick"), QStringLiteral("fired clay"));
    SetFiredClayBrickScalars(m);
    m.SetString(TDB_Material::fBuiltInMoisture, QStringLiteral("12"));
    for (int f : { 2, 3, 4, 6 })
        m.SetFunctionGenerated(f, true);
    AddBrickDiffusionTable(m);
    m.GenerateFunctions();
}

class MaterialSheetTest : public ::testing::Test {
protected:
    void SetUp() override { MakeBrick(m_material); }

    // Draws on a new canvas.
    void Draw()
    {
        m_canvasStore = std::make_unique<RecordingCanvas>();
        m_drawing.InitForCanvas(1, 2100, true, m_canvasStore.get());
        DrawMaterialSheet(m_material, m_drawing);
    }

    const RecordingCanvas& Canvas() const { return *m_canvasStore; }
    bool Has(const QString& text) const { return Canvas().FindText(text) != nullptr; }
    // A diagram's upright y title, in one line or broken at blanks into lines drawn one after the other.
    bool HasYTitle(const QString& title) const
    {
        QStringList upright;
        for (const DrawOp* op : Canvas().Texts())
            if (op->font.angle == 90)
                upright << op->text;
        return upright.join(u' ').contains(title);
    }

    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    TDB_Material m_material;
    std::unique_ptr<RecordingCanvas> m_canvasStore;
    Trys_Objekt m_drawing;
};

// The heat capacity row and diagram F follow the number of enthalpy points; the material's own record is
// left as it was.
TEST_F(MaterialSheetTest, EnthalpyPointsDecideHeatCapacityRowAndDiagramF)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> points;
        bool dashes;
    };
    const Case cases[] = {
        { { { "-20", "1000" } }, false },
        { { { "-20", "1000" }, { "20", "30000" }, { "80", "86000" } }, true },
    };
    const QString enthalpyTitle = GetFunctionInfo(kFunctionEnthalpyTemperature).YLong;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        TKolekcjaWartosci_Typ& table = m_material.UserTables[7];
        table.ClearItems();
        for (const auto& [x, y] : c.points)
            table.AddPoint(QString::fromLatin1(x), QString::fromLatin1(y));
        Draw();
        EXPECT_TRUE(Has(QStringLiteral("Material: Brick")) || Has(QStringLiteral("Material: *Brick")));
        EXPECT_EQ(Has(QStringLiteral("---")), c.dashes);
        EXPECT_EQ(Has(QStringLiteral("850")), !c.dashes);
        EXPECT_EQ(HasYTitle(enthalpyTitle), c.dashes);
        // Diagram E is always there.
        EXPECT_TRUE(HasYTitle(GetFunctionInfo(kFunctionConductivityTemperature).YLong));
        EXPECT_FALSE(m_material.IsCalcDataValid);
    }
}

// Rows 6-10 by the generation flags, row 11 by its text.
TEST_F(MaterialSheetTest, TableRowsByFlagsAndDesignConductivity)
{
    struct Case {
        bool generated; // functions 2, 3, 4 and 6
        const char* design;
        std::vector<int> rows;
    };
    const Case cases[] = {
        { true, "0.7", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { false, "", { 1, 2, 3, 4, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generated);
        for (int f : { 2, 3, 4, 6 })
            m_material.SetFunctionGenerated(f, c.generated);
        m_material.SetString(TDB_Material::fDesignConductivity, QString::fromLatin1(c.design));
        Draw();
        EXPECT_TRUE(Has(QStringLiteral("Checking Input Data")));
        for (int row = 1; row <= 11; ++row) {
            SCOPED_TRACE(row);
            const QString name = GetMaterialParameterInfo(row).LongName;
            bool found = false;
            for (const DrawOp* op : Canvas().Texts()) {
                const QString& t = op->text;
                found
                    = found || (op->font.angle == 0 && (t == name || (t.size() > 10 && name.startsWith(t))));
            }
            EXPECT_EQ(found, std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end());
        }
    }
}

// A material that fails its check gets its message instead of the diagrams.
TEST_F(MaterialSheetTest, FailedMaterialShowsMessageInsteadOfDiagrams)
{
    m_material.SetString(TDB_Material::fBulkDensity, QStringLiteral("abc"));
    Draw();
    EXPECT_TRUE(Has(QStringLiteral("Checking Input Data")));
    EXPECT_FALSE(HasYTitle(GetFunctionInfo(kFunctionConductivityTemperature).YLong));
    EXPECT_FALSE(Has(QStringLiteral("W/Wmax")));
    TDB_Material copy;
    m_material.KopiujNaP(copy);
    ASSERT_FALSE(copy.Validate(false, false, false));
    const QString firstLine = copy.ErrorText.split(QLatin1Char('\n')).first();
    EXPECT_TRUE(Has(firstLine)) << firstLine.toStdString();
}

// Diagram D: an empty storage function with a valid porosity is approximated (0.5 to 1.0 legend); a
// generated one shows its points over 0 to 1; with an invalid porosity and no points it says so.
TEST_F(MaterialSheetTest, DiagramDApproximationOrPoints)
{
    struct Case {
        bool generated;
        const char* porosity;
        const char* legend;
    };
    const Case cases[] = {
        { false, "0.41", "0.5  -  1.0 RH" },
        { true, "0.41", "0.0  -  1.0 RH" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        m_material.SetFunctionGenerated(1, c.generated);
        m_material.SetString(TDB_Material::fPorosity, QString::fromLatin1(c.porosity));
        m_material.GenerateFunctions();
        Draw();
        EXPECT_TRUE(Has(QString::fromLatin1(c.legend)));
        EXPECT_TRUE(Has(QStringLiteral("0.95 - 1.0 RH")));
        EXPECT_TRUE(Has(QStringLiteral("Moisture Range:")));
        EXPECT_TRUE(Has(QStringLiteral("0.97")));
    }
}

// Diagram C plots the water contents over w_max: its x title names the normalisation, and nothing but the
// title says "W/Wmax" (no loose text over the curves inside the frame).
TEST_F(MaterialSheetTest, NormalisedWaterContentNamedInTheXTitle)
{
    Draw();
    QStringList named;
    for (const QString& t : Canvas().TextStrings())
        if (t.contains(QStringLiteral("W/Wmax")))
            named << t;
    ASSERT_EQ(named.size(), 1) << named.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(named[0].startsWith(QStringLiteral("Normalized Water Content"))) << named[0].toStdString();
    EXPECT_TRUE(named[0].endsWith(QStringLiteral("[ - ]"))) << named[0].toStdString();
}

} // namespace

namespace {

// The conductivity diagrams A (moisture) and E (temperature) of a material without those functions say
// "not defined" in their frames, as B, C and D do, instead of showing an empty frame; with the functions
// generated from the supplements they show curves and no note.
TEST_F(MaterialSheetTest, EmptyConductivityDiagramsSaySo)
{
    for (const bool generated : { true, false }) {
        SCOPED_TRACE(generated);
        for (int f : { 4, 6 })
            m_material.SetFunctionGenerated(f, generated);
        m_material.GenerateFunctions();
        Draw();
        QList<const DrawOp*> notes;
        for (const DrawOp* op : Canvas().Texts())
            if (op->text == QStringLiteral("not defined"))
                notes.append(op);
        if (generated) {
            EXPECT_TRUE(notes.isEmpty());
            continue;
        }
        ASSERT_EQ(notes.size(), 2);
        // Centred in the left column's frames (left edge 3.85 cm on the page, 6.8 cm wide) of the
        // first and the third row (4.5 cm high, rows 0.6 and 0.9 + 0.6 cm apart), in an opaque box.
        for (const DrawOp* note : notes) {
            EXPECT_EQ(note->p1.x(), 725);
            EXPECT_EQ(note->textAlign & TextAlign::HorizontalMask, TextAlign::Center);
            EXPECT_FALSE(note->transparentText);
        }
        EXPECT_NEAR(notes[1]->p1.y() - notes[0]->p1.y(), 2 * (450 + 60) + 90, 1);
    }
}

} // namespace
