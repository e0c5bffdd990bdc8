// SPDX-License-Identifier: MIT
// The input check of the current case with both climates opened through a fake climate connector: the
// first error only, and the warnings about the climate data.
#include "CaseInputs.h"

#include "../component/ComponentFixture.h"
#include "DBLookups.h"
#include "DatabaseServices.h"
#include "FakeClimateConnector.h"
#include "LayerSources.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "RecordClimate.h"
#include "TBauteil_LSR.h"
#include "TInfo.h"
#include "TKlima_LSR.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"
#include "WarningList.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using S = TOberflacheUbergang_LSR;
using K = TKlima_LSR;

// Whether the warning list holds a warning (each entry is a line break, "- " and the text).
bool Listed(const QString& warning)
{
    return WarningLines().contains(QStringLiteral("\r\n- ") + warning);
}

const QString kInclined45 = QStringLiteral("Explicit Radiation Balance disabled but Inclination is 45°.");

// One layer of 0.1 m with a valid material, an internal grid and valid surfaces.
void MakeValidComponent(TVariante_LSR& variant)
{
    TBauteil_LSR& c = variant.Component();
    c.Layers.ClearItems();
    auto layer = std::make_unique<TSchicht>(1);
    layer->SetString(TSchicht::fThickness, QStringLiteral("0.1"));
    componenttest::MakeMaterial(layer->Material, QStringLiteral("M1"), QString());
    c.Layers.Add(std::move(layer));
    c.SetSmallInt(TBauteil_LS::fGridID, 1);
    c.SetBoolean(TBauteil_LS::fIsAutoGrid, true);
    c.SetBoolean(TBauteil_LS::fEnhancedGridGenerator, false);
    componenttest::MakeValidSurface(c.Surface);
}

class CaseInputsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        MessageInfo().Reset(nullptr);
        ClearWarningList();
        SetWarningContext(0);
        services.exteriorClimate = std::make_shared<RecordClimate>(0);
        services.interiorClimate = std::make_shared<RecordClimate>(1);
        services.climateConnectorHook = connector.Hook();
        connector.exterior = {};
        connector.interior = {};
        connector.exterior.stream = FakeClimateConnector::Stream(true, true, true);
        connector.interior.stream = FakeClimateConnector::Stream(true, true, true);
        lookups.ConstructionKinds.Clear();
        variant = std::make_unique<TVariante_LSR>();
        MakeValidComponent(*variant);
        context.currentCase = variant.get();
        context.currentComponent = &variant->Component();
    }
    void TearDown() override
    {
        MessageInfo().Reset(nullptr);
        ClearWarningList();
    }

    ScopedDecimalSeparator point { QLatin1Char('.') };
    UnitSystemScope si { 0 };
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    TSourceData sourceData;
    ScopedSourceData scopedSourceData { sourceData };
    FakeClimateConnector connector;
    DatabaseServices services;
    ScopedDatabaseServices scopedServices { services };
    std::unique_ptr<TVariante_LSR> variant;
    TDBdata lookups;
    ScopedDBLookups scopedLookups { lookups };

    // The rain factor "calculated from the component" on a vertical wall whose heat transfer is that of a
    // construction kind with or without rain.
    void RainFactorFromTheKind(bool rainRelevant)
    {
        auto kind = std::make_unique<TLS_Typ>(QStringLiteral("DB_Konstr"));
        for (TLSOKind k : { lkText, lkText, lkBoolean, lkText, lkText })
            kind->AddUnnamedTypedField(k, k == lkText ? 10 : 1);
        kind->SetBoolean(kKindRainRelevant, rainRelevant);
        kind->SetString(3, QStringLiteral("17"));
        kind->SetString(4, QStringLiteral("8"));
        lookups.ConstructionKinds.Add(QStringLiteral("Wall"), std::move(kind));
        TBauteil_LSR& c = variant->Component();
        c.SetString(TBauteil_LS::fInclination, QStringLiteral("90"));
        c.Surface.SetString(S::fNameFirst + S::fHeatTransferExt, QStringLiteral("Wall"));
        c.Surface.SetString(S::fRainFactor, QStringLiteral("GN"));
        c.Surface.SetBoolean(S::fUserDefinedFirst + S::fRainFactor, false);
    }
};

} // namespace

TEST_F(CaseInputsTest, ErrorsAndWarningsOfTheClimates)
{
    TranslateInputCheckTexts();
    const std::array<QString, 6>& texts = InputCheckTexts();
    struct Case {
        const char* name;
        std::function<void(CaseInputsTest&)> setup;
        bool passes;
        QString message; // the stored error; empty when none
        QStringList warnings; // listed
        QStringList absent; // not listed
    };
    const Case cases[] = {
        { "a valid case", [](CaseInputsTest&) {}, true, {}, {},
            { kInclined45, texts[0], texts[1], texts[4] } },
        { "inclined 45°",
            [](CaseInputsTest& t) {
                t.variant->Component().SetString(TBauteil_LS::fInclination, QStringLiteral("45"));
            },
            true, {}, { kInclined45 }, {} },
        { "inclined 45° with the explicit balance",
            [](CaseInputsTest& t) {
                t.variant->Component().SetString(TBauteil_LS::fInclination, QStringLiteral("45"));
                t.variant->Component().Surface.SetBoolean(S::fExplicitRadiation, true);
            },
            true, {}, {}, { kInclined45 } },
        { "vertical",
            [](CaseInputsTest& t) {
                t.variant->Component().SetString(TBauteil_LS::fInclination, QStringLiteral("90"));
            },
            true, {}, {},
            { kInclined45, QStringLiteral("Explicit Radiation Balance disabled but Inclination is 90°.") } },
        { "neither climate opens",
            [](CaseInputsTest& t) {
                t.connector.exterior.stream = nullptr;
                t.connector.interior.failure = QStringLiteral("Unable to read Temperatur Shift \"x\"");
            },
            false, QStringLiteral("No Climate File selected; Exterior (Left Side)"), {}, {} },
        { "exterior fails",
            [](CaseInputsTest& t) { t.connector.exterior.failure = QStringLiteral("File not found"); }, false,
            QStringLiteral("File not found; Exterior (Left Side)"), {}, {} },
        { "interior missing", [](CaseInputsTest& t) { t.connector.interior.stream = nullptr; }, false,
            QStringLiteral("No Climate File selected; Interior (Right Side)"), {}, {} },
        { "negative convective part",
            [](CaseInputsTest& t) {
                S& s = t.variant->Component().Surface;
                s.SetBoolean(S::fWindDependent, true);
                s.SetBoolean(S::fExplicitRadiation, true);
                s.SetString(S::fLongWavePart, QStringLiteral("20")); // above the exterior 17
                t.connector.exterior.stream = FakeClimateConnector::Stream(false, true, true);
            },
            false,
            QStringLiteral("Invalid input for Heat Transfer Coefficient Exterior.\n(Surface Transfer "
                           "Coefficients).\nConvective Heat Transfer coefficient is below zero."),
            {}, {} },
        { "radiative part without the explicit balance",
            [](CaseInputsTest& t) {
                S& s = t.variant->Component().Surface;
                s.SetBoolean(S::fWindDependent, true);
                s.SetString(S::fLongWavePart, QStringLiteral("20"));
                t.connector.exterior.stream = FakeClimateConnector::Stream(false, true, true);
            },
            true, {}, { texts[2] }, {} },
        { "indoor climate on the left",
            [](CaseInputsTest& t) { t.variant->Climate().SetLongInt(K::fClimateTypeID, 2); }, true, {},
            { texts[0] }, { texts[1] } },
        { "user's file on the left is exempt",
            [](CaseInputsTest& t) { t.variant->Climate().SetLongInt(K::fClimateSelectTypeID, 1); }, true, {},
            {}, { texts[0] } },
        { "outdoor climate on the right",
            [](CaseInputsTest& t) { t.variant->Climate().SetLongInt(K::fClimateTypeID + 1, 0); }, true, {},
            { texts[1] }, { texts[0] } },
        { "outdoor sine curves on the right",
            [](CaseInputsTest& t) {
                t.variant->Climate().SetLongInt(K::fClimateTypeID + 1, 1);
                t.variant->Climate().SetLongInt(K::fWTAMoistureLoadID + 1, 3);
            },
            true, {}, { texts[1] }, {} },
        { "no long-wave data with the explicit balance",
            [](CaseInputsTest& t) {
                t.variant->Component().Surface.SetBoolean(S::fExplicitRadiation, true);
                t.connector.exterior.stream = FakeClimateConnector::Stream(true, false, true);
            },
            true, {}, { QString(texts[5]).replace(QStringLiteral("%s"), QStringLiteral("0.66")) }, {} },
        { "no rain data",
            [](CaseInputsTest& t) {
                t.connector.exterior.stream = FakeClimateConnector::Stream(true, true, false);
            },
            true, {}, { texts[4] }, {} },
        { "no rain data without rain absorption",
            [](CaseInputsTest& t) {
                t.variant->Component().Surface.SetBoolean(S::fNoRainAbsorption, true);
                t.connector.exterior.stream = FakeClimateConnector::Stream(true, true, false);
            },
            true, {}, {}, { texts[4] } },
        { "no rain data, the factor computed from a wall",
            [](CaseInputsTest& t) {
                t.RainFactorFromTheKind(true);
                t.connector.exterior.stream = FakeClimateConnector::Stream(true, true, false);
            },
            true, {}, { texts[4] }, {} },
        { "no rain data, a kind without rain",
            [](CaseInputsTest& t) {
                t.RainFactorFromTheKind(false);
                t.connector.exterior.stream = FakeClimateConnector::Stream(true, true, false);
            },
            true, {}, {}, { texts[4] } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setup(*this);
        connector.calls.clear();
        EXPECT_EQ(CheckCaseInputs(), c.passes) << MessageInfo().Text().toStdString();
        EXPECT_EQ(MessageInfo().Stopped(), !c.passes);
        EXPECT_EQ(MessageInfo().Text(), c.message);
        if (!c.message.isEmpty())
            EXPECT_EQ(MessageInfo().Kind(), 31);
        EXPECT_EQ(connector.calls, std::vector<int>({ 0, 1 }))
            << "both sides are opened once, exterior first";
        for (const QString& w : c.warnings)
            EXPECT_TRUE(Listed(w)) << w.toStdString();
        for (const QString& w : c.absent)
            EXPECT_FALSE(Listed(w)) << w.toStdString();
        if (!c.passes)
            EXPECT_TRUE(WarningLines().isEmpty()) << "an error comes before the warnings";
        // Both climate objects were bound to the case's climate settings.
        EXPECT_EQ(static_cast<RecordClimate&>(ExteriorClimate()).Record(), &variant->Climate());
        EXPECT_EQ(static_cast<RecordClimate&>(InteriorClimate()).Record(), &variant->Climate());
        TearDown();
    }
}

TEST_F(CaseInputsTest, WithoutWindDataTheRainLoadLosesItsWindDependentPart)
{
    TBauteil_LSR& c = variant->Component();
    c.SetBoolean(TBauteil_LS::fIsASHRAE160, true);
    c.SetString(TBauteil_LS::fRainExposureFactor, QStringLiteral("0.5"));
    c.SetString(TBauteil_LS::fRainDepositionFactor, QStringLiteral("0.35"));

    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    EXPECT_NEAR(c.RainCoefficient2, 0.2 * 0.5 * 0.35, 1e-12) << "with wind data the coefficients stay";
    EXPECT_FALSE(Listed(InputCheckTexts()[3]));

    ClearWarningList();
    SetWarningContext(0);
    connector.exterior.stream = FakeClimateConnector::Stream(false, true, true);
    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    EXPECT_EQ(c.RainCoefficient1, 1.0);
    EXPECT_EQ(c.RainCoefficient2, 0.0);
    EXPECT_TRUE(Listed(InputCheckTexts()[3]));
    // The entered factors are untouched: only the computed coefficients change.
    EXPECT_EQ(c.GetString(TBauteil_LS::fRainExposureFactor), QStringLiteral("0.5"));
}

TEST_F(CaseInputsTest, AComponentErrorStopsBeforeTheClimatesAreOpened)
{
    variant->Component().Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("x"));
    EXPECT_FALSE(CheckCaseInputs());
    EXPECT_TRUE(MessageInfo().Stopped());
    EXPECT_TRUE(connector.calls.empty());

    context.currentCase = nullptr;
    EXPECT_FALSE(CheckCaseInputs());
}
