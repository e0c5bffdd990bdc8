// SPDX-License-Identifier: MIT
// Opening the climate streams of a run through a fake connector: both streams, a failing connector and a
// side without a stream.
#include "RunClimates.h"

#include "FakeClimateConnector.h"
#include "TKlima_LSR.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class RunClimatesTest : public ::testing::Test {
protected:
    RunClimatesTest()
    {
        services.exteriorClimate = std::make_shared<FakeClimate>(0);
        services.interiorClimate = std::make_shared<FakeClimate>(1);
        services.climateConnectorHook = connector.Hook();
        connector.exterior.stream = FakeClimateConnector::Stream(true, true, true);
        connector.interior.stream = FakeClimateConnector::Stream(false, false, false);
    }

    // Members are destroyed in reverse order, so the scope ends before services goes, and the
    // connector outlives the hook stored in services. Keep this order.
    FakeClimateConnector connector;
    DatabaseServices services;
    ScopedDatabaseServices scopedServices { services };
    TKlima_LSR climate;
};

TEST_F(RunClimatesTest, BothStreamsExteriorFirst)
{
    RunClimates streams;
    QString error;
    ASSERT_TRUE(OpenRunClimates(climate, streams, error));
    EXPECT_EQ(streams.exterior, connector.exterior.stream);
    EXPECT_EQ(streams.interior, connector.interior.stream);
    // The connector logs the side of each request, 0 for exterior and 1 for interior, so this
    // checks the order as well as the count.
    EXPECT_EQ(connector.calls, (std::vector<int> { 0, 1 }));
    EXPECT_TRUE(error.isEmpty());
}

// The first failure ends the opening: a failing exterior leaves the interior unasked, hence calls
// { 0 }, while a missing interior shows only after both requests. The error text joins the cause
// and the side's name with a semicolon.
TEST_F(RunClimatesTest, FailuresEndTheOpening)
{
    const struct {
        const char* what;
        bool exteriorFails;
        bool interiorMissing;
        const char* error;
        std::vector<int> calls;
    } cases[] = {
        { "connector exception", true, false, "climate file is damaged; Exterior (Left Side)", { 0 } },
        { "no interior stream", false, true, "No Climate File selected; Interior (Right Side)", { 0, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both rows share one fixture, so the call log, the failure and the interior stream are
        // put back before each row sets its own fault.
        connector.calls.clear();
        connector.exterior.failure.reset();
        connector.interior.stream = FakeClimateConnector::Stream(false, false, false);
        if (c.exteriorFails)
            connector.exterior.failure = QStringLiteral("climate file is damaged");
        if (c.interiorMissing)
            connector.interior.stream = nullptr;
        RunClimates streams;
        QString error;
        EXPECT_FALSE(OpenRunClimates(climate, streams, error));
        EXPECT_EQ(error.toStdString(), c.error);
        EXPECT_EQ(connector.calls, c.calls);
        // Opening is all or nothing: in the second row the exterior stream was available, yet the
        // caller receives neither.
        EXPECT_FALSE(streams.exterior);
        EXPECT_FALSE(streams.interior);
    }
}

} // namespace
