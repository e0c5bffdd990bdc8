// SPDX-License-Identifier: MIT
#include "PageRules.h"

#include "DBLookups.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TBauteil_LS.h"
#include "TDB_Material.h"
#include "TSchicht.h"
#include "UnitSystem.h"

#include <gtest/gtest.h>

using namespace pages;

// Every rule checked here reads or writes numbers as text, so the cases pair the exact text with
// the position or factor expected from it.
TEST(PageRules, RainExposureDepositionAndAbsorption)
{
    // Fixes the decimal separator for the scope of the test, so that "1.2" reads and prints the
    // same under any system locale.
    ScopedDecimalSeparator point { QLatin1Char('.') };
    // Exposure table corners and the free FE of a stored value off the table.
    EXPECT_EQ(ExposureFactorFromTable(0, 0), 1.4);
    // The first index is the height row and the second the exposure column; (0, 0) is the
    // "<10"/"Severe" pair used further down.
    EXPECT_EQ(ExposureFactorFromTable(1, 1), 1.2);
    EXPECT_EQ(ExposureFactorFromTable(0, 2), 0.7);
    EXPECT_EQ(ExposureFactorFromTable(2, 2), 1.5);
    EXPECT_FALSE(ExposureFactorFromTable(-1, 0).has_value()); // one list without a choice: FE stays
    // Column 3 lies past the table and gives no value; it is not clamped to column 2, which would
    // give 0.7.
    EXPECT_FALSE(ExposureFactorFromTable(0, 3).has_value());
    // The factor keeps one decimal even when it is whole, unlike the deposition factor below,
    // which prints "1".
    EXPECT_EQ(ExposureFactorText(1.0), QStringLiteral("1.0"));
    EXPECT_TRUE(ExposureFactorIsFree(QStringLiteral("1.2"), 0, 0)); // "<10"/"Severe" is 1.4
    EXPECT_FALSE(ExposureFactorIsFree(QStringLiteral("1.4"), 0, 0));
    // Without a choice in the first list there is no table value to match, so even 1.4 counts as
    // free.
    EXPECT_TRUE(ExposureFactorIsFree(QStringLiteral("1.4"), -1, 0));

    struct Fd {
        const char* text;
        int position;
    };
    // Positions 1 to 3 stand for 0.35, 0.5 and 1; position 0 takes everything else, a number or
    // not. "0.3500001" is 1e-7 off and still gives 1, so the match is by number with a tolerance.
    for (const Fd& c : { Fd { "0.35", 1 }, Fd { "0.5", 2 }, Fd { "1", 3 }, Fd { "0.4", 0 }, Fd { "x", 0 },
             Fd { "0.3500001", 1 } })
        EXPECT_EQ(DepositionPosition(QLatin1String(c.text)), c.position) << c.text;
    // The way back from position to text; the texts must read as the same positions in the loop
    // above.
    EXPECT_EQ(DepositionFactorText(3).text, QStringLiteral("1"));
    EXPECT_EQ(DepositionFactorText(1).text, QStringLiteral("0.35"));
    EXPECT_EQ(DepositionFactorText(2).text, QStringLiteral("0.5"));
    // Position 0 is the free entry: the field stays writable and gets no proposed text.
    EXPECT_FALSE(DepositionFactorText(0).readOnly);
    EXPECT_TRUE(DepositionFactorText(0).text.isEmpty());

    struct Rain {
        bool kind, relevant;
        const char* inclination;
        const char* expected;
    };
    // The first flag decides before the others: false gives "GN". Then an irrelevant rain gives
    // "---". Only after that does the inclination count: exactly 90 gives 0.7, 89.5 and 0 give 1,
    // and 95 or a text that is no number gives an empty result.
    for (const Rain& c : { Rain { false, true, "90", "GN" }, Rain { true, false, "90", "---" },
             Rain { true, true, "90", "0.7" }, Rain { true, true, "89.5", "1" },
             Rain { true, true, "0", "1" }, Rain { true, true, "95", "" }, Rain { true, true, "abc", "" } })
        EXPECT_EQ(
            RainAbsorptionText(c.kind, c.relevant, QLatin1String(c.inclination)), QLatin1String(c.expected))
            << c.inclination;
    EXPECT_TRUE(IsNoRainAbsorptionValue(QStringLiteral("0.7 - ")));
    EXPECT_FALSE(IsNoRainAbsorptionValue(QStringLiteral("0.7")));
}

TEST(PageRules, StaleBuildingHeightChoice)
{
    ScopedDecimalSeparator point { QLatin1Char('.') };
    // hr1 and hr2 belong to the height found in the list, r1 and r2 are the values it is compared
    // with.
    struct Case {
        const char* what;
        bool shown, found;
        const char *hr1, *hr2, *r1, *r2;
        bool stale;
    };
    // With the list shown, numbers compare within 1e-4: 0.0702 against 0.07 is 2e-4 off and stale.
    // With it hidden, the found values play no part and the pair must be the texts "1" and "0", so
    // "1.0" is stale although it is the same number.
    for (const Case& c : {
             Case { "same numbers", true, true, "0", "0.07", "0.0", "0.07000001", false },
             Case { "R2 off by more than 1e-4", true, true, "0", "0.07", "0", "0.0702", true },
             Case { "texts compared as they stand", true, true, "x", "0.07", "x", "0.07", false },
             Case { "height gone from the list", true, false, "", "", "0", "0.07", true },
             Case { "inclined with 1 and 0", false, true, "0", "0.07", "1", "0", false },
             Case { "inclined, compared as text", false, true, "0", "0.07", "1.0", "0", true },
         })
        EXPECT_EQ(HeightChoiceIsStale(c.shown, c.found, QLatin1String(c.hr1), QLatin1String(c.hr2),
                      QLatin1String(c.r1), QLatin1String(c.r2)),
            c.stale)
            << c.what;
}

// The building heights' texts in IP give their lengths in whole feet (1 ft = 0.3048 m); in SI they stand.
TEST(PageRules, BuildingHeightsInTheUnitSystem)
{
    // Feet are rounded to the nearest whole number: 10 / 0.3048 = 32.8 gives 33, 20 / 0.3048 =
    // 65.6 gives 66 and 10.5 / 0.3048 = 34.4 gives 34.
    const struct {
        const char* name;
        const char* ip;
    } cases[] = {
        { "Short building, up to 10 m", "Short building, up to 33 ft" },
        { "Tall building, middle part, 10 m to 20 m", "Tall building, middle part, 33 ft to 66 ft" },
        { "above 20m", "above 66 ft" },
        { "10.5 m", "34 ft" },
        { "walls of 5 mm", "walls of 5 mm" }, // millimetres are no metres
        { "no length", "no length" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeightNameInUnits(QString::fromUtf8(c.name), false), QString::fromUtf8(c.name));
        EXPECT_EQ(HeightNameInUnits(QString::fromUtf8(c.name), true), QString::fromUtf8(c.ip));
    }
    EXPECT_EQ(ExposureHeightTexts(false), (QStringList { "<10 m", ">10 m and <20 m", ">20 m" }));
    EXPECT_EQ(ExposureHeightTexts(true), (QStringList { "<33 ft", ">33 ft and <66 ft", ">66 ft" }));
}

TEST(PageRules, PresetSelection)
{
    ScopedDecimalSeparator point { QLatin1Char('.') };
    // Position 0 has empty values, so it can be reached by its name or as the default, not by the
    // numbers used below.
    const std::vector<PresetItem> items = {
        { QStringLiteral("User Defined"), { QString(), QString() } },
        { QStringLiteral("Brick"), { QStringLiteral("0.68"), QStringLiteral("0.9") } },
        { QStringLiteral("Paint"), { QStringLiteral("0.4"), QStringLiteral("GN") } },
    };
    struct Case {
        const char* what;
        const char* name;
        std::vector<PresetValue> values;
        // -1 means that there is no default to fall back on.
        int defaultPosition;
        PresetSelection expected;
    };
    // The name goes first: "Paint" wins although 9 fits no item. An unknown name falls back to the
    // values, each given with its column; all must fit, as numbers with a small tolerance or as
    // texts such as "GN". Then comes the default, and without one the field turns editable.
    const std::vector<Case> cases = {
        { "stored name", "Paint", { { 0, "9" } }, -1, { 2, false } },
        { "stale name, matching values", "Old brick", { { 0, "0.680000001" }, { 1, "0.9" } }, -1,
            { 1, false } },
        { "text match", "x", { { 0, "0.4" }, { 1, "GN" } }, -1, { 2, false } },
        { "no match, no default: free text", "Mine", { { 0, "0.5" } }, -1, { -1, true } },
        { "no match, default", "Mine", { { 0, "0.5" } }, 0, { 0, false } },
    };
    for (const Case& c : cases) {
        const PresetSelection s = SelectPresetItem(items, QLatin1String(c.name), c.values, c.defaultPosition);
        EXPECT_EQ(s.position, c.expected.position) << c.what;
        EXPECT_EQ(s.editable, c.expected.editable) << c.what;
    }
}

TEST(PageRules, ComboHintText)
{
    // Caption, value and unit are trimmed and joined again with single spaces, so the stray blanks
    // in the arguments do not show up.
    EXPECT_EQ(
        ComboHintText(QStringLiteral("Sd-Value "), QStringLiteral(" 0.2"), {}, {}, QStringLiteral(" m"), 1),
        QStringLiteral("Sd-Value = 0.2 m"));
    EXPECT_EQ(
        ComboHintText(QStringLiteral("Permeance"), QStringLiteral("16.7"), {}, {}, QStringLiteral("Perm"), 1),
        QStringLiteral("Permeance = 16.7 Perm"));
    // The last argument is the number of caption and value pairs; two of them stand on lines of
    // their own, and an empty unit leaves no trailing blank.
    EXPECT_EQ(ComboHintText(QStringLiteral("Short-Wave Radiation Absorptivity"), QStringLiteral("0.6"),
                  QStringLiteral("Long-Wave Radiation Emissivity"), QStringLiteral("0.9"), QString(), 2),
        QStringLiteral("Short-Wave Radiation Absorptivity = 0.6\r\nLong-Wave Radiation Emissivity = 0.9"));
    // Without a value there is no hint at all, and "---" counts as no value.
    EXPECT_TRUE(
        ComboHintText(QStringLiteral("Sd-Value"), QString(), {}, {}, QStringLiteral("m"), 1).isEmpty());
    EXPECT_TRUE(
        ComboHintText(QStringLiteral("Sd-Value"), QStringLiteral("---"), {}, {}, QStringLiteral("m"), 1)
            .isEmpty());
}

TEST(PageRules, ApplyInitialRH)
{
    ScopedDecimalSeparator point { QLatin1Char('.') };
    UnitSystemScope si { 0 };
    ProgramContext context;
    context.heatTransferForm = [] { return 0; };
    ScopedProgramContext scopedContext { context };
    TDBdata lookups;
    ScopedDBLookups scopedLookups { lookups };

    TBauteil_LS c;
    // The loops below use layers 0 and 1 after a single Add, so the test counts on the component
    // starting with one layer.
    c.Layers.Add(std::make_unique<TSchicht>(2));
    for (int i = 0; i < 2; ++i) {
        TDB_Material& m = c.Layer(i)->Material;
        m.SetString(TDB_Material::fBulkDensity, QStringLiteral("1650"));
        m.SetString(TDB_Material::fPorosity, QStringLiteral("0.41"));
        m.SetString(TDB_Material::fHeatCapacity, QStringLiteral("850"));
        m.SetString(TDB_Material::fConductivityDry, QStringLiteral("0.6"));
        m.SetString(TDB_Material::fDiffusionResistance, QStringLiteral("9.5"));
        m.SetString(TDB_Material::fReferenceWaterContent, QStringLiteral("9.2"));
        m.SetString(TDB_Material::fFreeSaturation, QStringLiteral("370"));
        m.SetString(TDB_Material::fWaterAbsorption, QStringLiteral("0.4"));
        for (int f : { 1, 2, 3, 4, 6 })
            m.SetFunctionGenerated(f, true);
        // Comes after the base values and the generated flags, since it works from both.
        m.GenerateFunctions();
    }
    EXPECT_TRUE(ApplyInitialRH(c, QStringLiteral("0.8")));
    for (int i = 0; i < 2; ++i) {
        double wc = 0;
        // The upper limit 370 is the free saturation set above; the lower one rules out a zero
        // water content.
        EXPECT_TRUE(qstr::ParseFloatRange(c.Layer(i)->GetString(TSchicht::fInitialWC), wc, 1e-9, 370));
        // The generated storage function passes through the reference water content at 80 %.
        EXPECT_NEAR(wc, 9.2, 0.01);
    }
    // A relative humidity above 1 is refused, and the water contents set by the call before are
    // emptied in both layers, not kept.
    EXPECT_FALSE(ApplyInitialRH(c, QStringLiteral("1.2")));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(c.Layer(i)->GetString(TSchicht::fInitialWC).isEmpty());
}
