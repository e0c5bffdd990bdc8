// SPDX-License-Identifier: MIT
// Statistics of a finished run: both moisture balances, fluxes and heat in their units, layer results,
// failure counts, computing time and the abort date.
#include "RunStatisticsStore.h"

#include "DatePattern.h"
#include "TErgRechnung_LSR.h"
#include "UnitSystem.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using E = TErgRechnung_LSR;

class RunStatisticsStoreTest : public ::testing::Test {
protected:
    RunStatisticsStoreTest()
    {
        // Inner part: 10 → 12.5 kg/m²; in across the first inner face 1 + 2, out across the last
        // 0.25 + 0.75, sources 0.5: the balance closes at 2.5 kg/m².
        stats.initialInnerWater = 10;
        stats.finalInnerWater = 12.5;
        stats.vapourFirstInnerFace = 1;
        stats.liquidFirstInnerFace = 2;
        stats.vapourLastInnerFace = 0.25;
        stats.liquidLastInnerFace = 0.75;
        stats.exteriorHeat = 12.5e6;
        stats.interiorHeat = -3.25e6;
        stats.heatSourceTotal = 1e6;
        stats.totalWaterInitial = 20;
        stats.totalWaterCurrent = 22.5;
        stats.totalWaterMinimum = 19.75;
        stats.totalWaterMaximum = 23;
        stats.exteriorMoisture = 3.5;
        stats.interiorMoisture = 1;
        stats.convergenceFailures = 3;
        stats.rainFailures = 7;
        stats.layerInitial = initial;
        stats.layerCurrent = current;
        stats.layerMinimum = minimum;
        stats.layerMaximum = maximum;
        facts.moistureSourceTotal = 0.5;
        facts.innerMoistureSourceTotal = 0.5;
        facts.clippedMoistureSourceTotal = 0.125;
        facts.computingDays = 0.2 / 86400;
        facts.simulationDateTime = 46451.75; // 5 March 2027, 18:00
        for (const char* name : { "Plaster", "Brick" }) {
            auto layer = std::make_unique<TSchichtErg>();
            layer->SetString(TSchichtErg::fLayerName, QString::fromLatin1(name));
            results.LayerResults().Add(std::move(layer));
        }
    }

    std::vector<double> initial { 0, 10, 50 }, current { 0, 11, 55 }, minimum { 0, 9, 49 },
        maximum { 0, 12, 56 };
    RunStatistics stats;
    RunEndFacts facts;
    E results;
    UnitSystemScope si { 0 };
};

TEST_F(RunStatisticsStoreTest, StoredValuesInSI)
{
    StoreRunStatistics(results, stats, facts);
    const struct {
        int field;
        const char* text;
    } cases[] = {
        { E::fBalance1, "2.50" },
        { E::fBalance2, "2.50" },
        { E::fMoisFluxLeftCap, "2.00" },
        { E::fMoisFluxLeftDiff, "1.00" },
        { E::fMoisFluxRightCap, "0.75" },
        { E::fMoisFluxRightDiff, "0.25" },
        { E::fHeatFluxLeft, "12.50" },
        { E::fHeatFluxRight, "-3.25" },
        { E::fTotalWCStart, "20.00" },
        { E::fTotalWCEnd, "22.50" },
        { E::fTotalWCMin, "19.75" },
        { E::fTotalWCMax, "23.00" },
        { E::fMoisFluxLeft, "3.50" },
        { E::fMoisFluxRight, "1.00" },
        { E::fTotalHeatSource, "1.00" },
        { E::fTotalMoisSource, "0.500" },
        { E::fTotalClippedMoisSource, "0.125" },
        { E::fConvFailureCount, "3" },
        { E::fRainFailureCount, "7" },
        { E::fComputingTime, "0 min,1 sec." },
        { E::fAbortDate, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(results.GetString(c.field).toStdString(), c.text) << c.field;

    const double expected[2][4] = { { 10, 11, 9, 12 }, { 50, 55, 49, 56 } };
    for (int k = 0; k < 2; ++k) {
        const TSchichtErg& layer = *results.LayerResults().At(k);
        EXPECT_EQ(layer.GetDouble(TSchichtErg::fWCStart), expected[k][0]);
        EXPECT_EQ(layer.GetDouble(TSchichtErg::fWCEnd), expected[k][1]);
        EXPECT_EQ(layer.GetDouble(TSchichtErg::fWCMin), expected[k][2]);
        EXPECT_EQ(layer.GetDouble(TSchichtErg::fWCMax), expected[k][3]);
    }
}

// Sources that deliver part of their water to the surface elements' outer halves: "Moisture Sources" is
// all they delivered, Balance 2 takes the part delivered between the first and the last inner face.
TEST_F(RunStatisticsStoreTest, Balance2TakesThePartOfTheSourcesBetweenTheInnerFaces)
{
    facts.moistureSourceTotal = 0.75;
    StoreRunStatistics(results, stats, facts);
    EXPECT_EQ(results.GetString(E::fTotalMoisSource).toStdString(), "0.750");
    EXPECT_EQ(results.GetString(E::fBalance2).toStdString(), "2.50");
    EXPECT_EQ(results.GetString(E::fBalance1).toStdString(), "2.50");
}

TEST_F(RunStatisticsStoreTest, StoppedRunGetsItsAbortDate)
{
    DateTimeSeparators separators;
    ScopedDateTimeSeparators scoped { separators };
    facts.stopped = true;
    facts.computingDays = 1 + 3600.0 / 86400;
    StoreRunStatistics(results, stats, facts);
    const QString date = results.GetString(E::fAbortDate);
    EXPECT_TRUE(date.endsWith(QStringLiteral("  18:00:00"))) << date.toStdString();
    EXPECT_TRUE(date.startsWith(FormatDatePattern(ShortDateFormat(), 46451))) << date.toStdString();
    EXPECT_EQ(results.GetString(E::fComputingTime), QStringLiteral("1 Days,1 h,0 min,0 sec."));
}

// A run without moisture transport keeps every water content: what the surfaces were offered (the
// exterior's driving rain) crossed no surface, and the balance of the faces adds the sources only.
TEST_F(RunStatisticsStoreTest, WithoutMoistureTransportNoMoistureCrossesASurface)
{
    facts.moistureTransport = false;
    stats.totalWaterCurrent = stats.totalWaterInitial;
    StoreRunStatistics(results, stats, facts);
    for (int field : { E::fMoisFluxLeft, E::fMoisFluxRight, E::fMoisFluxLeftCap, E::fMoisFluxLeftDiff,
             E::fMoisFluxRightCap, E::fMoisFluxRightDiff })
        EXPECT_EQ(results.GetString(field).toStdString(), "0.00") << field;
    EXPECT_EQ(results.GetString(E::fBalance2).toStdString(), "0.50");
    EXPECT_EQ(results.GetString(E::fTotalWCEnd).toStdString(), "20.00");
    EXPECT_EQ(results.GetString(E::fHeatFluxLeft).toStdString(), "12.50");
}

TEST_F(RunStatisticsStoreTest, IPValuesAndMissingRecords)
{
    UnitSystemScope ip(1);
    StoreRunStatistics(results, stats, facts);
    bool ok = false;
    const double balance = results.GetString(E::fBalance1).toDouble(&ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(balance, ConvertUnits(15, false, 2.5), 0.005);
    EXPECT_NE(ConvertUnits(15, false, 2.5), 2.5);
    StoreFormattedValue(nullptr, E::fBalance1, 2, 1.0, 15); // nothing happens
}

} // namespace
