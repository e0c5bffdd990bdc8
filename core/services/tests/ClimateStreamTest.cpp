// SPDX-License-Identifier: MIT
// The scripted climate stream answers its table in order as it steps, and reaches callers through the
// climate connector with shared ownership.
#include "DatabaseServices.h"
#include "FakeClimate.h"

#include <gtest/gtest.h>

namespace {

// Checks the scripted stream on its own first, then its way through the connector hook of the
// database services. The stream tests share one table of four hourly rows and follow the row in
// force by its temperature, which differs in each row. They cover whole and fractional steps, a
// scripted failure and refused tables. The connector tests install their services for a scope and
// check which sides are asked, who keeps the stream alive and that an exception gets through.
OrientedClimate Oriented(double direct, double rain)
{
    OrientedClimate o;
    o.direct = direct;
    o.diffuse = direct / 4;
    o.drivingRain = rain;
    o.heatTransfer = 17;
    o.windwardFactor = 1;
    o.cosIncidence = 0.5;
    return o;
}

// Rows at hours 0 to 3; with a data step of 1 h the period ends at hour 4.
std::vector<ScriptedClimateRow> FourHours()
{
    return {
        { 0, -2.0, 0.90, 100200, 3.0, QStringLiteral("01.01.2007 00:00:00"), Oriented(0, 0) },
        { 1, -1.5, 0.88, 100250, 4.0, QStringLiteral("01.01.2007 01:00:00"), Oriented(0, 0.4) },
        { 2, 0.5, 0.80, 100300, 5.5, QStringLiteral("01.01.2007 02:00:00"), Oriented(120, 1.2) },
        { 3, 2.0, 0.75, 100350, 2.0, QStringLiteral("01.01.2007 03:00:00"), Oriented(310, 0) },
    };
}

TEST(ScriptedClimateStreamTest, AnswersEachRowInOrderAsItSteps)
{
    const std::vector<ScriptedClimateRow> rows = FourHours();
    ScriptedClimateStream stream(rows);
    IClimateDataExt& climate = stream;
    OrientedClimateQuery query;
    query.radiationMode = 2;
    query.azimuth = 3.14159;
    query.inclination = 1.5708;

    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(climate.GetTemperature(), rows[i].temperature);
        EXPECT_EQ(climate.GetRelativeHumidity(), rows[i].relativeHumidity);
        EXPECT_EQ(climate.GetPressure(), rows[i].pressure);
        EXPECT_EQ(climate.GetWindSpeed(), rows[i].windSpeed);
        EXPECT_EQ(climate.GetDateText(), rows[i].dateText);
        // One query per row, made before the step, so the answer belongs to row i and the query
        // count checked below equals the row count.
        const OrientedClimate o = climate.GetOrientedData(query);
        EXPECT_EQ(o.direct, rows[i].oriented.direct);
        EXPECT_EQ(o.diffuse, rows[i].oriented.diffuse);
        EXPECT_EQ(o.drivingRain, rows[i].oriented.drivingRain);
        // The period runs one data step beyond the last row's hour.
        EXPECT_EQ(climate.NextStep(1.0), i + 1 < rows.size());
    }
    EXPECT_EQ(climate.GetTemperature(), rows.back().temperature) << "the last row stays in force";
    EXPECT_EQ(stream.steps, (std::vector<double> { 1.0, 1.0, 1.0, 1.0 }));
    ASSERT_EQ(stream.queries.size(), rows.size());
    EXPECT_EQ(stream.queries.back().radiationMode, 2);
    EXPECT_EQ(stream.queries.back().azimuth, 3.14159);
    EXPECT_EQ(climate.GetTimeStep(), 1.0);
}

TEST(ScriptedClimateStreamTest, FractionalStepsHoldARowUntilItsSuccessorsHour)
{
    ScriptedClimateStream stream(FourHours());
    // The clock runs 0.25, 0.5, 1, then by thirds to 2, then 3.5, 4 and 5. Row 1 comes into force
    // at 1, row 2 at 2 and row 3 by 3.5. At 3.5 the period still has half an hour left; at 4 it is
    // over, and a further step keeps the last row. The three thirds rely on the stream's tolerance
    // if their sum falls just short of 2.
    const struct {
        double hours;
        double temperature; // the row in force afterwards
        bool more;
    } steps[] = {
        { 0.25, -2.0, true },
        { 0.25, -2.0, true },
        { 0.5, -1.5, true },
        { 1.0 / 3, -1.5, true },
        { 1.0 / 3, -1.5, true },
        { 1.0 / 3, 0.5, true },
        { 1.5, 2.0, true },
        { 0.5, 2.0, false },
        { 1.0, 2.0, false },
    };
    for (const auto& s : steps) {
        const double before = stream.Clock();
        EXPECT_EQ(stream.NextStep(s.hours), s.more) << "from hour " << before;
        EXPECT_EQ(stream.GetTemperature(), s.temperature) << "at hour " << stream.Clock();
    }
}

TEST(ScriptedClimateStreamTest, AFailingStepThrowsAndLeavesTheStreamWhereItWas)
{
    ScriptedClimateStream stream(FourHours());
    stream.failAtStep = 2;
    EXPECT_TRUE(stream.NextStep(1.0));
    // The failing call is recorded as step 2, so the next call is step 3 and passes without
    // failAtStep being reset.
    EXPECT_THROW(stream.NextStep(1.0), ScriptedClimateError);
    EXPECT_EQ(stream.GetTemperature(), -1.5);
    EXPECT_EQ(stream.Clock(), 1.0);
    EXPECT_TRUE(stream.NextStep(1.0)) << "only the scripted step fails";
    // The clock went from 1 to 2, not to 3: the failed hour was not added.
    EXPECT_EQ(stream.GetTemperature(), 0.5);
}

TEST(ScriptedClimateStreamTest, MalformedTablesAreRefused)
{
    std::vector<ScriptedClimateRow> backwards = FourHours();
    // The hours become 0, 1, 0.5, 3, so the third row lies before the second.
    backwards[2].hour = 0.5;
    std::vector<ScriptedClimateRow> repeated = FourHours();
    // The hours become 0, 0, 2, 3. Equal hours are refused as well, because each row must come
    // strictly after the one before.
    repeated[1].hour = 0;
    // Each case breaks one rule only; the last one pairs a valid table with a time step of 0, so
    // the table cannot be the cause of its exception.
    const struct {
        const char* what;
        std::vector<ScriptedClimateRow> rows;
        double timeStep;
    } cases[] = {
        { "no rows", {}, 1.0 },
        { "time going backwards", backwards, 1.0 },
        { "one hour twice", repeated, 1.0 },
        { "time step 0", FourHours(), 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_THROW(ScriptedClimateStream(c.rows, c.timeStep), std::invalid_argument) << c.what;
}

TEST(ClimateConnectorTest, OpensEachSideThroughTheHookAndTheCallerKeepsTheStream)
{
    DatabaseServices services;
    auto exterior = std::make_shared<FakeClimate>(0);
    auto interior = std::make_shared<FakeClimate>(1);
    exterior->climateSelectTypeId = 1;
    // The name is not opened; the hook below only looks at whether it is empty to decide if a side
    // has a stream.
    exterior->climateFileName = QStringLiteral("/data/site.epw");
    services.exteriorClimate = exterior;
    services.interiorClimate = interior;
    std::vector<int> askedSides;
    services.climateConnectorHook = [&askedSides](IClimate& side) -> std::shared_ptr<IClimateDataExt> {
        askedSides.push_back(side.GetSide());
        if (side.GetClimateFileName().isEmpty())
            return nullptr;
        return std::make_shared<ScriptedClimateStream>(FourHours());
    };

    std::shared_ptr<IClimateDataExt> outdoor;
    {
        ScopedDatabaseServices scope(services);
        // Leaves one entry in boundRecords, which shows later that ExteriorClimate() reached the
        // fake installed here.
        ExteriorClimate().SetRecord(nullptr);
        outdoor = CallClimateConnector(ExteriorClimate());
        EXPECT_EQ(CallClimateConnector(InteriorClimate()), nullptr) << "a side without a file has no stream";
    }
    // The interior side was asked too, although its answer was null.
    EXPECT_EQ(askedSides, (std::vector<int> { 0, 1 }));
    EXPECT_EQ(exterior->boundRecords.size(), 1u);
    // Drops the hook and the services' own pointers, so that outdoor is left holding the stream
    // without them.
    services = DatabaseServices {};
    ASSERT_NE(outdoor, nullptr);
    EXPECT_TRUE(outdoor->NextStep(1.0)) << "the stream lives while its holder does";
    // One step from hour 0 brings the row of hour 1 into force.
    EXPECT_EQ(outdoor->GetTemperature(), -1.5);
}

TEST(ClimateConnectorTest, TheConnectorsFailurePassesToTheCaller)
{
    DatabaseServices services;
    // This hook throws instead of answering, and the exception has to leave CallClimateConnector
    // rather than turn into a null stream.
    services.climateConnectorHook = [](IClimate&) -> std::shared_ptr<IClimateDataExt> {
        throw std::runtime_error("Unable to read Temperatur Shift \"x\"");
    };
    ScopedDatabaseServices scope(services);
    EXPECT_THROW(CallClimateConnector(ExteriorClimate()), std::runtime_error);
}

} // namespace
