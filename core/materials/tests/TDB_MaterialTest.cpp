// SPDX-License-Identifier: MIT
// Material record: defaults, generated functions against their physics, validation messages, look-ups,
// unit round trips, copy and compare, and the side table of the sorption enthalpy.
#include "TDB_Material.h"

#include "BrickMaterial.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool Near(double a, double b, double rtol, double atol = 0.0)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

double Number(const QString& text)
{
    double value = 0.0;
    EXPECT_TRUE(ReadNumberText(CommaToPoint(text.toStdString()), value)) << text.toStdString();
    return value;
}

// Texts of SI, decimal point; the unit system is put back afterwards.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override { SetSystemDecimalSeparator(QLatin1Char('.')); }
    UnitSystemScope m_si { 0 };
};

// A solid brick: scalars of a fired clay brick, functions 1, 2, 3, 4 and 6 generated from them, the
// diffusion resistance entered as a table.
void MakeBrick(TDB_Material& m)
{
    m.SetString(TDB_Material::fName, QStringLiteral("Brick"));
    m.AddLanguageEntry(QStringLiteral("English"), QStringLiteral("Brick"), QStringLiteral("fired clay"));
    SetFiredClayBrickScalars(m);
    m.SetString(TDB_Material::fBuiltInMoisture, QStringLiteral("12"));
    for (int f : { 1, 2, 3, 4, 6 })
        m.SetFunctionGenerated(f, true);
    AddBrickDiffusionTable(m);
    TKolekcjaWartosci_Typ& enthalpy = m.UserTables[7];
    enthalpy.AddPoint(QStringLiteral("-20"), QStringLiteral("1000"));
    enthalpy.AddPoint(QStringLiteral("80"), QStringLiteral("86000"));
    m.GenerateFunctions();
}

} // namespace

TEST_F(MaterialTest, ConstructionGivesTheDefaults)
{
    TDB_Material m;
    EXPECT_EQ(m.FieldCount(), TDB_Material::kFieldCount);
    EXPECT_EQ(m.Name(), QStringLiteral("Material"));
    EXPECT_EQ(m.GetLongInt(TDB_Material::fColour), 12632256);
    EXPECT_EQ(m.GetSmallInt(TDB_Material::fFunctionCount), 7);
    EXPECT_EQ(m.GetLongInt(TDB_Material::fReferencePointPosition), 1);
    EXPECT_EQ(m.GetLongInt(TDB_Material::fManufacturerNr), -1);
    EXPECT_EQ(m.GetDouble(TDB_Material::fEntryDate), -1.0);
    EXPECT_EQ(m.GetDouble(TDB_Material::fUpdateDate), -1.0);
    EXPECT_EQ(m.GetString(TDB_Material::fTemperatureSupplement), QStringLiteral("0"));
    EXPECT_FALSE(m.IsLocked());
    EXPECT_FALSE(m.MoistureLocked);
    const char* names[] = { "Feuchtespeicher", "FluessigleitSaug", "FluessigleitWeit", "WaermeFeucht",
        "Diffusion", "WaermeTemp", "EnthalpieTemp" };
    for (int f = 1; f <= 7; ++f) {
        EXPECT_EQ(m.UserTables[f].ListName(), QString::fromLatin1(names[f - 1]));
        EXPECT_EQ(m.UserTables[f].ItemName(), QStringLiteral("XY"));
        EXPECT_EQ(m.GeneratedTables[f].FunctionNumber, f);
        EXPECT_EQ(m.UserTables[f].Count(), 0);
    }
    EXPECT_THROW(m.UserTables[0], std::out_of_range);
    EXPECT_THROW(m.CalcTables[9], std::out_of_range);
}

TEST_F(MaterialTest, DisplayNameMarksUserMaterials)
{
    TDB_Material m;
    m.SetString(TDB_Material::fName, QStringLiteral("Brick"));
    EXPECT_EQ(m.DisplayName(), QStringLiteral("*Brick"));
    m.SetBoolean(TDB_Material::fLocked, true);
    EXPECT_EQ(m.DisplayName(), QStringLiteral("Brick"));
}

// The generated storage function passes through (0, 0), (0.8, w80) and (1, wf) and rises in between.
TEST_F(MaterialTest, GeneratedStorageFunctionMeetsItsAnchors)
{
    struct Case {
        double w80, wf;
    };
    const Case cases[] = { { 9.2, 370 }, { 50, 150 }, { 1.5, 300 }, { 140, 165 } /* r = 0.85: b < -1 */ };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "w80 " << c.w80 << ", wf " << c.wf);
        TDB_Material m;
        m.SetString(TDB_Material::fReferenceWaterContent, QString::number(c.w80));
        m.SetString(TDB_Material::fFreeSaturation, QString::number(c.wf));
        m.GenerateFunctions();
        const TKolekcjaWartosci_Typ& t = m.GeneratedTables[1];
        ASSERT_GT(t.Count(), 3);
        EXPECT_EQ(Number(t.Point(0)->X()), 0.0);
        EXPECT_EQ(Number(t.Point(0)->Y()), 0.0);
        EXPECT_EQ(Number(t.Point(t.Count() - 1)->X()), 1.0);
        EXPECT_TRUE(Near(Number(t.Point(t.Count() - 1)->Y()), c.wf, 0.0, 0.006));
        bool found80 = false;
        for (int i = 0; i < t.Count(); ++i) {
            if (Number(t.Point(i)->X()) == 0.8) {
                found80 = true;
                EXPECT_TRUE(Near(Number(t.Point(i)->Y()), c.w80, 0.0, 0.006));
            }
            if (i > 0) {
                EXPECT_GT(Number(t.Point(i)->X()), Number(t.Point(i - 1)->X()));
                EXPECT_GT(Number(t.Point(i)->Y()), Number(t.Point(i - 1)->Y()));
            }
        }
        EXPECT_TRUE(found80);
    }
}

TEST_F(MaterialTest, StorageGenerationFallsBackToThreePoints)
{
    struct Case {
        const char* w80;
        const char* wf;
        const char* y80;
        const char* y100;
    };
    const Case cases[] = {
        { "80", "100", "80.00", "100.00" }, // straight line: w80 = 0.8·wf
        { "95", "100", "95.00", "100.00" }, // pole between 0 and 1 (|b| < 1)
        { "", "100", "", "100.00" }, // w80 missing
        { "120", "100", "120.00", "" }, // wf not above w80
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w80);
        TDB_Material m;
        m.SetString(TDB_Material::fReferenceWaterContent, QString::fromLatin1(c.w80));
        m.SetString(TDB_Material::fFreeSaturation, QString::fromLatin1(c.wf));
        m.GenerateFunctions();
        const TKolekcjaWartosci_Typ& t = m.GeneratedTables[1];
        ASSERT_EQ(t.Count(), 3);
        EXPECT_EQ(t.Point(0)->X(), QStringLiteral("0"));
        EXPECT_EQ(t.Point(0)->Y(), QStringLiteral("0"));
        EXPECT_EQ(t.Point(1)->X(), QStringLiteral("0.8"));
        EXPECT_EQ(t.Point(1)->Y(), QString::fromLatin1(c.y80));
        EXPECT_EQ(t.Point(2)->X(), QStringLiteral("1"));
        EXPECT_EQ(t.Point(2)->Y(), QString::fromLatin1(c.y100));
    }
}

// Dws(w) = 3.8·(A/wf)²·1000^(w/wf − 1); for A = 0.4, w80 = 9.2, wf = 370 by hand:
// Dws(wf) = 4.4412e-6 m²/s, Dws(w80) = 5.2734e-9 m²/s, redistribution at wf 4.4412e-7 m²/s; the texts
// print two significant digits in exponent form ("4.4E-6").
TEST_F(MaterialTest, LiquidTransportMatchesHandValues)
{
    TDB_Material m;
    MakeBrick(m);
    const TKolekcjaWartosci_Typ& suction = m.GeneratedTables[2];
    const TKolekcjaWartosci_Typ& redistribution = m.GeneratedTables[3];
    ASSERT_EQ(suction.Count(), 3);
    ASSERT_EQ(redistribution.Count(), 3);
    for (const TKolekcjaWartosci_Typ* t : { &suction, &redistribution }) {
        EXPECT_EQ(t->Point(0)->X(), QStringLiteral("0"));
        EXPECT_EQ(t->Point(0)->Y(), QStringLiteral("0"));
        EXPECT_EQ(t->Point(1)->X(), QStringLiteral("9.20"));
        EXPECT_EQ(t->Point(2)->X(), QStringLiteral("370.00"));
        EXPECT_TRUE(Near(Number(t->Point(1)->Y()), 5.2734e-9, 1.2e-2));
    }
    EXPECT_TRUE(Near(Number(suction.Point(2)->Y()), 4.4412e-6, 1.2e-2))
        << suction.Point(2)->Y().toStdString();
    EXPECT_TRUE(Near(Number(redistribution.Point(2)->Y()), 4.4412e-7, 1.2e-2))
        << redistribution.Point(2)->Y().toStdString();

    // Without an A-value the points keep their water contents and have no coefficient.
    m.SetString(TDB_Material::fWaterAbsorption, QString());
    m.GenerateFunctions();
    EXPECT_EQ(m.GeneratedTables[2].Point(1)->X(), QStringLiteral("9.20"));
    EXPECT_TRUE(m.GeneratedTables[2].Point(1)->Y().isEmpty());
}

// λ(w) = λdry·(1 + b·w/ρ) at capillary saturation w = P·1000: 0.6·(1 + 8·410/1650) = 1.793 W/(mK).
TEST_F(MaterialTest, MoistureDependentConductivityAtSaturation)
{
    TDB_Material m;
    MakeBrick(m);
    const TKolekcjaWartosci_Typ& t = m.GeneratedTables[4];
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Point(0)->X(), QStringLiteral("0"));
    EXPECT_EQ(t.Point(0)->Y(), QStringLiteral("0.6"));
    EXPECT_EQ(t.Point(1)->X(), QStringLiteral("410.00"));
    EXPECT_EQ(t.Point(1)->Y(), QStringLiteral("1.793"));
    // The stored table and the diffusion table are anchored on the dry values.
    EXPECT_EQ(m.UserTables[4].Point(0)->Y(), QStringLiteral("0.6"));
    EXPECT_EQ(m.UserTables[5].Point(0)->Y(), QStringLiteral("9.5"));
}

// λ(T) = λ10 + bT·(T − 10): 0.594 at −20 °C and 0.614 at 80 °C for λ10 = 0.6, bT = 0.0002.
TEST_F(MaterialTest, TemperatureDependentConductivityAndItsExtension)
{
    TDB_Material m;
    MakeBrick(m);
    const TKolekcjaWartosci_Typ& t = m.GeneratedTables[6];
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Point(0)->X(), QStringLiteral("-20"));
    EXPECT_EQ(t.Point(1)->X(), QStringLiteral("80"));
    EXPECT_TRUE(Near(Number(t.Point(0)->Y()), 0.594, 1e-9));
    EXPECT_TRUE(Near(Number(t.Point(1)->Y()), 0.614, 1e-9));
    // The stored table's reference point takes 10 °C and the dry value.
    EXPECT_EQ(m.UserTables[6].Point(0)->X(), QStringLiteral("10"));
    EXPECT_EQ(m.UserTables[6].Point(0)->Y(), QStringLiteral("0.6"));

    // On the calculation path the table is held out to ±100 °C when the water-content limit lies above
    // the last temperature (80 °C); a limit of 80 kg/m³ or less leaves it alone.
    struct Case {
        const char* porosity;
        bool extended;
    };
    for (const Case c : { Case { "0.41", true }, Case { "0.0799", false }, Case { "0.0801", true } }) {
        SCOPED_TRACE(c.porosity);
        TDB_Material only6;
        only6.SetString(TDB_Material::fBulkDensity, QStringLiteral("1650"));
        only6.SetString(TDB_Material::fPorosity, QString::fromLatin1(c.porosity));
        only6.SetString(TDB_Material::fHeatCapacity, QStringLiteral("850"));
        only6.SetString(TDB_Material::fConductivityDry, QStringLiteral("0.6"));
        only6.SetString(TDB_Material::fDiffusionResistance, QStringLiteral("9.5"));
        only6.SetString(TDB_Material::fTemperatureSupplement, QStringLiteral("0.0002"));
        only6.SetFunctionGenerated(6, true);
        only6.GenerateFunctions();
        ASSERT_TRUE(only6.Validate(false, true, false)) << only6.ErrorText.toStdString();
        const std::vector<TXYR>& p = only6.CalcTables[6].Points;
        if (c.extended) {
            ASSERT_EQ(p.size(), 4u);
            EXPECT_EQ(p.front().x, -100.0);
            EXPECT_TRUE(Near(p.front().y, 0.594, 1e-9));
            EXPECT_EQ(p.back().x, 100.0);
            EXPECT_TRUE(Near(p.back().y, 0.614, 1e-9));
        } else {
            ASSERT_EQ(p.size(), 2u);
            EXPECT_EQ(p.front().x, -20.0);
        }
    }
}

TEST_F(MaterialTest, BrickPassesBothValidationPaths)
{
    TDB_Material m;
    MakeBrick(m);
    ASSERT_TRUE(m.Validate(true, false, false)) << m.ErrorText.toStdString();
    EXPECT_TRUE(m.IsCalcDataValid);
    EXPECT_TRUE(m.CalcTables[1].Points.empty()); // generated: checked on the calculation path
    EXPECT_EQ(m.CalcTables[5].Points.size(), 3u);
    EXPECT_TRUE(Near(m.WaterContentLimit, 1000 * 1.001 * 0.41, 1e-12));

    ASSERT_TRUE(m.Validate(false, false, false)) << m.ErrorText.toStdString();
    EXPECT_TRUE(m.IsCalcDataValid);
    // Storage ends at φ = 1 already; suction and redistribution are held to the limit.
    EXPECT_EQ(m.CalcTables[1].Points.back().x, 1.0);
    EXPECT_TRUE(Near(m.CalcTables[2].Points.back().x, m.WaterContentLimit, 1e-12));
    EXPECT_TRUE(Near(m.CalcTables[2].Points.back().y, 4.4e-6, 1e-12)); // as printed: "4.4E-6"
    EXPECT_TRUE(Near(m.CalcTables[4].Points.back().x, m.WaterContentLimit, 1e-12));
    // λ at 80 % RH: w(0.8) = w80 = 9.2 kg/m³ on λ(w) from 0.6 to 1.793 over 0..410 kg/m³.
    EXPECT_TRUE(Near(m.ConductivityAt80, 0.6 + (1.793 - 0.6) * 9.2 / 410, 1e-3));
}

// With the decimal comma the generated texts take "," and still read back as the same numbers.
TEST_F(MaterialTest, DecimalCommaTextsReadBack)
{
    SetSystemDecimalSeparator(QLatin1Char(','));
    TDB_Material m;
    MakeBrick(m);
    SetSystemDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(m.GeneratedTables[2].Point(1)->X(), QStringLiteral("9,20"));
    EXPECT_EQ(m.GeneratedTables[4].Point(1)->Y(), QStringLiteral("1,793"));
    ASSERT_TRUE(m.Validate(false, true, false)) << m.ErrorText.toStdString();
    EXPECT_TRUE(Near(m.CalcTables[4].Points[1].y, 1.793, 1e-12));
    double w = 0.0;
    EXPECT_TRUE(m.WaterContentAtRH(0.8, w));
    EXPECT_TRUE(Near(w, 9.2, 0, 0.006));
}

// Each row breaks the brick in one way; the message is the one of the first failed check.
TEST_F(MaterialTest, ValidationMessages)
{
    struct Case {
        const char* what;
        std::function<void(TDB_Material&)> breakIt;
        bool checkNames;
        const char* message;
    };
    const Case cases[] = {
        { "density", [](TDB_Material& m) { m.SetString(TDB_Material::fBulkDensity, QString()); }, false,
            "Invalid Input (Bulk density)." },
        { "porosity above 1",
            [](TDB_Material& m) { m.SetString(TDB_Material::fPorosity, QStringLiteral("1.2")); }, false,
            "Invalid Input (Porosity)." },
        { "capacity text",
            [](TDB_Material& m) { m.SetString(TDB_Material::fHeatCapacity, QStringLiteral("8x")); }, false,
            "Invalid Input (Specific Heat Capacity, Dry)." },
        { "conductivity",
            [](TDB_Material& m) { m.SetString(TDB_Material::fConductivityDry, QStringLiteral("-1")); }, false,
            "Invalid Input (Thermal Conductivity, Dry, 10°C)." },
        { "mu", [](TDB_Material& m) { m.SetString(TDB_Material::fDiffusionResistance, QString()); }, false,
            "Invalid Input (Water Vapour Diffusion Resistance Factor)." },
        { "w80",
            [](TDB_Material& m) { m.SetString(TDB_Material::fReferenceWaterContent, QStringLiteral("?")); },
            false, "Invalid input (Reference Water Content)." },
        { "wf", [](TDB_Material& m) { m.SetString(TDB_Material::fFreeSaturation, QString()); }, false,
            "Invalid input (Free Water Saturation)." },
        { "w80 >= wf",
            [](TDB_Material& m) { m.SetString(TDB_Material::fReferenceWaterContent, QStringLiteral("370")); },
            false, "Invalid input (w_80 >= w_max)." },
        { "A-value", [](TDB_Material& m) { m.SetString(TDB_Material::fWaterAbsorption, QString()); }, false,
            "Invalid input (Water Absorption Coefficient)." },
        { "supplement",
            [](TDB_Material& m) { m.SetString(TDB_Material::fConductivitySupplement, QString()); }, false,
            "Invalid input (Moisture-dep. Thermal Cond. Supplement)." },
        { "T supplement",
            [](TDB_Material& m) { m.SetString(TDB_Material::fTemperatureSupplement, QStringLiteral("1")); },
            false, "Invalid input (Temp-dep. Thermal Cond. Supplement)." },
        { "table text", [](TDB_Material& m) { m.UserTables[5].Point(1)->SetY(QStringLiteral("nine")); }, true,
            "Material Function: Water Vapour Diffusion Resistance Factor, moisture-dependent.\nInvalid input "
            "µ-Value." },
        { "table order", [](TDB_Material& m) { m.UserTables[5].Point(2)->SetX(QStringLiteral("0.5")); },
            false,
            "Material Function: Water Vapour Diffusion Resistance Factor, moisture-dependent.\nRH not "
            "ascending." },
        { "storage above the pores",
            [](TDB_Material& m) {
                m.SetFunctionGenerated(1, false);
                m.UserTables[1].ClearItems();
                m.UserTables[1].AddPoint(QStringLiteral("0"), QStringLiteral("0"));
                m.UserTables[1].AddPoint(QStringLiteral("1"), QStringLiteral("411"));
            },
            true,
            "Material Function: Moisture Storage Function.\nWater Content greater than allowed (See "
            "Porosity)." },
        { "name", [](TDB_Material& m) { m.Language.Item(0)->SetString(1, QStringLiteral(" ")); }, true,
            "Invalid Material Name" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDB_Material m;
        MakeBrick(m);
        c.breakIt(m);
        EXPECT_FALSE(m.Validate(c.checkNames, true, false));
        EXPECT_EQ(m.ErrorText, QString::fromUtf8(c.message));
        EXPECT_FALSE(m.IsCalcDataValid);
    }

    // With the prefix the message names the material.
    TDB_Material m;
    MakeBrick(m);
    m.SetString(TDB_Material::fBulkDensity, QString());
    EXPECT_FALSE(m.Validate(false, false, false));
    EXPECT_EQ(m.ErrorText, QStringLiteral("Material: Brick.\nInvalid Input (Bulk density)."));
}

TEST_F(MaterialTest, AllowEmptyAcceptsMissingPorosityAndDiffusion)
{
    TDB_Material m;
    MakeBrick(m);
    for (int f : { 1, 2, 3, 4 })
        m.SetFunctionGenerated(f, false);
    m.SetString(TDB_Material::fPorosity, QString());
    m.SetString(TDB_Material::fDiffusionResistance, QString());
    m.UserTables[5].ClearItems();
    m.UserTables[5].AddPoint(QStringLiteral("0"), QString());
    EXPECT_FALSE(m.Validate(false, true, false));
    ASSERT_TRUE(m.Validate(false, true, true)) << m.ErrorText.toStdString();
    EXPECT_EQ(m.ParamValues[2], 1e-5);
    EXPECT_EQ(m.ParamValues[5], 1e-5);
    EXPECT_TRUE(Near(m.WaterContentLimit, 1001.0, 1e-12));
}

TEST_F(MaterialTest, WaterContentAtRelativeHumidity)
{
    struct Case {
        const char* what;
        std::vector<FunctionTextPoint> table;
        double phi;
        bool ok;
        double w;
    };
    const Case cases[] = {
        // One point: w = φ·P·1000·0.0005 / 1.01 / (1.0105 − φ) with P = 0.41.
        { "one point", { { "0", "0" } }, 0.5, true, 0.19879559 },
        { "one point at the pole", { { "0", "0" } }, 1.0105, false, 0 },
        { "dry", { { "0", "0" }, { "1", "100" } }, 0.0, true, 0.0 },
        { "between", { { "0", "0" }, { "0.5", "10" }, { "0.9", "30" }, { "1", "100" } }, 0.7, true, 20.0 },
        { "on a point", { { "0", "0" }, { "0.5", "10" }, { "0.9", "30" } }, 0.9, true, 30.0 },
        { "below the first", { { "0.2", "5" }, { "0.6", "9" } }, 0.1, true, 4.0 },
        { "below the first, negative", { { "0.2", "1" }, { "0.6", "9" } }, 0.1, false, -1.0 },
        { "beyond the last", { { "0", "0" }, { "0.5", "10" }, { "0.9", "30" } }, 0.95, true, 30.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDB_Material m;
        MakeBrick(m);
        m.SetFunctionGenerated(1, false);
        m.UserTables[1].SetTextPoints(c.table);
        double w = -99.0;
        EXPECT_EQ(m.WaterContentAtRH(c.phi, w), c.ok);
        if (c.ok || c.w < 0) {
            EXPECT_TRUE(Near(w, c.w, 1e-7, 1e-12)) << w;
        }
    }

    // The validated calculation tables stay as they are.
    TDB_Material m;
    MakeBrick(m);
    ASSERT_TRUE(m.Validate(false, true, false));
    const size_t points = m.CalcTables[2].Points.size();
    double w = 0.0;
    EXPECT_TRUE(m.WaterContentAtRH(0.8, w));
    EXPECT_TRUE(Near(w, 9.2, 0, 0.006));
    EXPECT_EQ(m.CalcTables[2].Points.size(), points);
    EXPECT_TRUE(m.IsCalcDataValid);
}

TEST_F(MaterialTest, ThermalConductivityAtRelativeHumidity)
{
    TDB_Material m;
    MakeBrick(m);
    // λ(w) rises from 0.6 at w = 0 to 1.793 at 410 kg/m³.
    const double slope = (1.793 - 0.6) / 410.0;
    EXPECT_TRUE(Near(m.ThermalConductivityAtRH(0.0), 0.6, 1e-12));
    EXPECT_TRUE(Near(m.ThermalConductivityAtRH(0.8), 0.6 + slope * 9.2, 1e-3));
    EXPECT_TRUE(Near(m.ThermalConductivityAtRH(1.0), 0.6 + slope * 370.0, 1e-3));
    // Negative: at the typical built-in moisture (12 kg/m³); without one, undetermined.
    EXPECT_TRUE(Near(m.ThermalConductivityAtRH(-1.0), 0.6 + slope * 12.0, 1e-9));
    m.SetString(TDB_Material::fBuiltInMoisture, QString());
    EXPECT_EQ(m.ThermalConductivityAtRH(-1.0), -1.0);
    // A design value is the answer whatever the humidity.
    m.SetString(TDB_Material::fDesignConductivity, QStringLiteral("0.7"));
    EXPECT_EQ(m.ThermalConductivityAtRH(0.8), 0.7);
    EXPECT_EQ(m.ThermalConductivityAtRH(-1.0), 0.7);
}

TEST_F(MaterialTest, InterpolateTable)
{
    TFunctionCalcData t;
    EXPECT_EQ(TDB_Material::InterpolateTable(t, 1.0), -1.0);
    t.Points = { { 1, 5 } };
    EXPECT_EQ(TDB_Material::InterpolateTable(t, 7.0), 5.0);
    t.Points = { { 0, 1 }, { 10, 2 }, { 20, 4 } };
    EXPECT_EQ(TDB_Material::InterpolateTable(t, -5.0), 1.0); // first y before the start
    EXPECT_DOUBLE_EQ(TDB_Material::InterpolateTable(t, 5.0), 1.5);
    EXPECT_DOUBLE_EQ(TDB_Material::InterpolateTable(t, 15.0), 3.0);
    EXPECT_DOUBLE_EQ(TDB_Material::InterpolateTable(t, 30.0), 6.0); // last segment extended
}

TEST_F(MaterialTest, GeneratedFunctionCodes)
{
    struct Case {
        std::vector<int> generated;
        std::array<int32_t, 5> codes;
        int last;
    };
    const Case cases[] = {
        { {}, { -1, -1, -1, -1, -1 }, -1 },
        { { 1 }, { 6, 7, -1, -1, -1 }, 1 },
        { { 3 }, { 6, 7, 8, -1, -1 }, 2 },
        { { 4, 6 }, { 9, 32, -1, -1, -1 }, 1 },
        { { 1, 2, 3, 4, 6 }, { 6, 7, 8, 9, 32 }, 4 },
    };
    for (const Case& c : cases) {
        TDB_Material m;
        for (int f : c.generated)
            m.SetFunctionGenerated(f, true);
        std::array<int32_t, 5> codes {};
        EXPECT_EQ(m.GeneratedFunctionCodes(codes), c.last);
        EXPECT_EQ(codes, c.codes);
    }
}

// Half a unit of the last printed digit of a number text ("12.345", "5.27E-9").
static double HalfLastDigit(const QString& text)
{
    const QString t = CommaToPoint(text.toStdString()).c_str();
    const qsizetype e = t.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? t : t.left(e);
    const int exponent = e < 0 ? 0 : t.mid(e + 1).toInt();
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    return 0.5 * std::pow(10.0, exponent - decimals);
}

// SI → IP → SI gives back every quantity and table value within the precision its texts print: the
// relative rounding of the IP text, plus the rounding of the SI text (4 decimals) on the way back.
TEST_F(MaterialTest, UnitRoundTripKeepsValues)
{
    TDB_Material m;
    MakeBrick(m);
    m.SetString(TDB_Material::fDesignConductivity, QStringLiteral("0.65"));
    TDB_Material original;
    m.KopiujNaP(original);
    TDB_Material inIP;
    {
        UnitSystemScope ip(1);
        m.ConvertUnits();
        m.KopiujNaP(inIP);
        EXPECT_NE(m.GetString(TDB_Material::fBulkDensity), original.GetString(TDB_Material::fBulkDensity));
        // Generated in IP: 10 °C is 50 °F.
        EXPECT_EQ(m.UserTables[6].Point(0)->X(), QStringLiteral("50"));
        EXPECT_EQ(m.GeneratedTables[6].Point(1)->X(), QStringLiteral("176"));
        ASSERT_TRUE(m.Validate(false, true, false)) << m.ErrorText.toStdString();
        // Water content in lb/ft³ at 80 %: w80 = 9.2 kg/m³ / 16.01846.
        double w = 0.0;
        EXPECT_TRUE(m.WaterContentAtRH(0.8, w));
        EXPECT_TRUE(Near(w, 9.2 / 16.01846, 0.0, 0.006));
    }
    m.ConvertUnits();
    const auto check = [](const QString& back, const QString& ip, const QString& before) {
        const double expected = Number(before);
        const double ipValue = Number(ip);
        const double relative = ipValue == 0.0 ? 0.0 : HalfLastDigit(ip) / std::fabs(ipValue);
        const double tolerance = std::fabs(expected) * relative * 1.01 + HalfLastDigit(back) + 1e-12;
        EXPECT_NEAR(Number(back), expected, tolerance)
            << before.toStdString() << " -> " << ip.toStdString() << " -> " << back.toStdString();
    };
    for (int field : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 24, 32, 34 }) {
        SCOPED_TRACE(field);
        check(m.GetString(field), inIP.GetString(field), original.GetString(field));
    }
    for (int f = 1; f <= 7; ++f) {
        ASSERT_EQ(m.UserTables[f].Count(), original.UserTables[f].Count());
        for (int i = 0; i < m.UserTables[f].Count(); ++i) {
            SCOPED_TRACE(testing::Message() << "function " << f << ", point " << i);
            check(m.UserTables[f].Point(i)->X(), inIP.UserTables[f].Point(i)->X(),
                original.UserTables[f].Point(i)->X());
            check(m.UserTables[f].Point(i)->Y(), inIP.UserTables[f].Point(i)->Y(),
                original.UserTables[f].Point(i)->Y());
        }
    }
    ASSERT_TRUE(m.Validate(false, true, false)) << m.ErrorText.toStdString();
}

TEST_F(MaterialTest, CopyAndCompareCoverEveryTable)
{
    TDB_Material m;
    MakeBrick(m);
    m.MoistureLocked = true;
    ASSERT_TRUE(m.Validate(false, true, false));

    TDB_Material copy;
    copy.IsCalcDataValid = true;
    m.KopiujNaP(copy);
    EXPECT_TRUE(copy.IsEqual(m));
    EXPECT_TRUE(m.IsEqual(copy));
    EXPECT_TRUE(copy.MoistureLocked);
    EXPECT_FALSE(copy.IsCalcDataValid); // its calculation tables were not built from these texts
    for (int f = 1; f <= 7; ++f) {
        EXPECT_TRUE(copy.GeneratedTables[f].IsEqual(m.GeneratedTables[f])) << f;
        EXPECT_EQ(copy.GeneratedTables[f].FunctionNumber, f);
    }
    // Deep: the copy's points are its own.
    copy.UserTables[5].Point(0)->SetY(QStringLiteral("1"));
    EXPECT_EQ(m.UserTables[5].Point(0)->Y(), QStringLiteral("9.5"));

    struct Case {
        const char* what;
        std::function<void(TDB_Material&)> change;
        bool equal;
    };
    std::vector<Case> cases = {
        { "field", [](TDB_Material& c) { c.SetString(TDB_Material::fBulkDensity, QStringLiteral("1651")); },
            false },
        { "date", [](TDB_Material& c) { c.SetDouble(TDB_Material::fUpdateDate, 45000.5); }, false },
        { "language text", [](TDB_Material& c) { c.Language.Item(0)->SetString(2, QStringLiteral("x")); },
            false },
        { "moisture lock", [](TDB_Material& c) { c.MoistureLocked = false; }, false },
        // Generated tables are derived: they are copied but not compared.
        { "generated table",
            [](TDB_Material& c) { c.GeneratedTables[2].Point(1)->SetY(QStringLiteral("1")); }, true },
    };
    for (int f = 1; f <= 7; ++f)
        cases.push_back({ "stored table",
            [f](TDB_Material& c) { c.UserTables[f].AddPoint(QStringLiteral("2"), QStringLiteral("2")); },
            false });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDB_Material other;
        m.KopiujNaP(other);
        c.change(other);
        EXPECT_EQ(other.IsEqual(m), c.equal);
    }
}

// The sorption enthalpy comes from "<material>.hb" beside the project file; lines that do not read are
// skipped; a material name can never reach outside that folder.
TEST_F(MaterialTest, SideTableOfSorptionEnthalpy)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkdir(QStringLiteral("project"));
    const QString folder = root.filePath(QStringLiteral("project"));
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(folder + QStringLiteral("/Brick.hb"),
        "0 0\n10\t2500\nheader line\n20,2600\r\n30 x\n\n40 2700 extra\n");
    write(root.filePath(QStringLiteral("outside.hb")), "1 1\n");
    write(root.filePath(QStringLiteral("..hb")), "1 1\n");

    ProgramContext context;
    context.projectFileName = folder + QStringLiteral("/wall.v5p");
    ScopedProgramContext scope(context);

    TDB_Material m;
    MakeBrick(m);
    ASSERT_TRUE(m.Validate(false, true, false));
    const std::vector<TXYR>& p = m.CalcTables[8].Points;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].x, 10.0);
    EXPECT_EQ(p[1].y, 2500.0);
    EXPECT_EQ(p[2].y, 2600.0);
    EXPECT_EQ(p[3].x, 40.0);

    for (const char* name : { "../outside", ".", "..", "sub/Brick", "" }) {
        SCOPED_TRACE(name);
        m.SetString(TDB_Material::fName, QString::fromLatin1(name));
        ASSERT_TRUE(m.Validate(false, true, false));
        EXPECT_TRUE(m.CalcTables[8].Points.empty());
    }

    // A new project has no folder: no side table.
    context.projectFileName.clear();
    m.SetString(TDB_Material::fName, QStringLiteral("Brick"));
    ASSERT_TRUE(m.Validate(false, true, false));
    EXPECT_TRUE(m.CalcTables[8].Points.empty());
}
