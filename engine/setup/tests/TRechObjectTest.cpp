// SPDX-License-Identifier: MIT
// The run object over hand-fed steps: prepare, three steps read back from the course file, the statistics
// with the per-source totals, the climate flags, and the failures that end a preparation.
#include "TRechObject.h"

#include "ClimateFileType.h"
#include "FakeClimateConnector.h"
#include "MessageHost.h"
#include "ResultFileBytes.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TKlima_LSR.h"
#include "TSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace resultbytes;
using G = TGrafika_TypLS;

// Each test gets a fresh fixture whose constructor fills the services and the run records. The
// records hold the addresses of fixture members, so what a run stores through them is read back
// from grafika, results, film and the two sources. A test may still change records or connector
// before it calls PrepareRun.
class TRechObjectTest : public ::testing::Test {
protected:
    TRechObjectTest()
    {
        services.exteriorClimate = std::make_shared<FakeClimate>(0);
        services.interiorClimate = std::make_shared<FakeClimate>(1);
        services.climateConnectorHook = connector.Hook();
        // The two sides get opposite flags, so a mix-up would show in HandFedRunReadsBack, which
        // expects 1 for the exterior and 0 for the interior.
        connector.exterior.stream = FakeClimateConnector::Stream(true, true, true);
        connector.interior.stream = FakeClimateConnector::Stream(false, false, false);

        records.grafika = &grafika;
        records.results = &results;
        records.film = &film;
        records.climate = &climate;
        records.caseName = QStringLiteral("Case 1");
        records.profileFileName = dir.filePath(QStringLiteral("P"));
        records.courseFileName = dir.filePath(QStringLiteral("V"));
        // Times are in days: 3/24 is 0.125 day, which PeriodHours returns as 3.0. Both stamps are
        // exact in binary, so their difference carries no rounding.
        records.profileDays = { 45000.0, 45000.0 + 3.0 / 24 };
        records.totalThicknessCm = 20;
        records.axisThickness = 0.2; // [m]
        records.elementPositions = { 0.0f, 10.0f, 20.0f };
        records.places.interfaceFaces = { 1, 4 };
        records.places.firstElementNode = 1;
        // layerSourceId refers to the position in this list: 0 is the heat source, 1 the moisture
        // source.
        records.layerSources = { &heatSource, &moistureSource };
    }

    // A step output over nodes 0..4 with the given uniform temperature.
    StepOutput Output(double temperature)
    {
        // The data sits in fixture members and so outlives this call. The next call overwrites it,
        // so use one output before making another.
        temperatures.assign(5, temperature);
        humidities.assign(5, 0.5);
        water.assign(5, 10.0);
        StepOutput out;
        out.temperature = temperatures;
        out.humidity = humidities;
        out.waterContent = water;
        return out;
    }

    QTemporaryDir dir;
    FakeClimateConnector connector;
    DatabaseServices services;
    ScopedDatabaseServices scopedServices { services };
    TKlima_LSR climate;
    TGrafika_TypLS grafika;
    TErgRechnung_LSR results;
    TFilmParameter_LSR film;
    TSource heatSource { TSource::kHeat };
    TSource moistureSource { TSource::kMoisture };
    RunCaseRecords records;
    std::vector<double> temperatures, humidities, water;
};

TEST_F(TRechObjectTest, HandFedRunReadsBack)
{
    ASSERT_TRUE(dir.isValid());
    connector.exterior.stream->fileType = ClimateFileVbc;
    TRechObject run;
    // The fixed clock goes in before PrepareRun, which stamps both result objects; the same
    // 46000.25 is later found in the head of the course file.
    run.SetClock([] { return 46000.25; });
    ASSERT_TRUE(run.PrepareRun(records)) << run.ErrorText().toStdString();
    EXPECT_TRUE(run.Ok());
    EXPECT_TRUE(run.CurvesRegistered());
    EXPECT_EQ(run.ExteriorTransient(), 1);
    EXPECT_EQ(run.InteriorTransient(), 0);
    EXPECT_DOUBLE_EQ(run.PeriodHours(), 3.0);
    EXPECT_DOUBLE_EQ(results.GetDouble(TErgRechnung_LSR::fComputingDateStamp), 46000.25);
    EXPECT_DOUBLE_EQ(grafika.GetDouble(G::fComputingDateStamp), 46000.25);
    // A 20 cm wall: the film's length axis in cm takes the round step of 5 cm.
    EXPECT_EQ(film.GetString(TFilmParameter_LSR::fLengthStep), QStringLiteral("5"));

    CourseClimate step;
    for (int i = 0; i < 3; ++i) {
        // Steps of 3600 s with temperatures 1, 2 and 3 give one record each, so record i must show
        // i + 1 both as elapsed hours and as temperature.
        step.exteriorTemperature = 1.0 + i;
        ASSERT_TRUE(run.OutputTimeStep(3600, step, Output(20.0 + i)));
    }
    EXPECT_EQ(run.CourseRecordCount(), 3);

    std::vector<double> layerValues = { 0, 5, 6 };
    // The scripted host must be in place before StoreRunStatistics, because the diverged flag set
    // below makes that call show a message. Divergence does not count as an error: Ok() stays
    // true.
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    RunStatistics stats;
    stats.diverged = true;
    stats.layerInitial = stats.layerCurrent = stats.layerMinimum = stats.layerMaximum = layerValues;
    RunEndFacts facts;
    facts.simulationDateTime = run.CurrentDateTime();
    TLinSources heat(1), moisture(1);
    heat[0].layerSourceId = 0;
    heat[0].runTotal = 2.5e6; // [J/m²]
    moisture[0].layerSourceId = 1;
    moisture[0].runTotal = 0.125; // [kg/m²]
    run.StoreRunStatistics(stats, facts, heat, moisture);
    EXPECT_TRUE(run.Ok()) << run.ErrorText().toStdString();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("calculation stopped because of diverging results"));
    // 2.5e6 J/m² is stored as 2.50, thus in MJ/m² with two decimals, while the moisture total
    // stays in kg/m².
    EXPECT_EQ(heatSource.GetString(TSource::fSumHeat), QStringLiteral("2.50"));
    EXPECT_EQ(moistureSource.GetString(TSource::fSumMoisture), QStringLiteral("0.125"));
    EXPECT_EQ(grafika.GetLongInt(G::fElementCountCourses), 3);
    EXPECT_EQ(grafika.GetString(G::fXMaxProfiles), QStringLiteral("20.00"));

    // Independent reading of the course file: head, then 3 records of the registered length.
    const QByteArray bytes = ReadAll(records.courseFileName);
    // The head takes 14 bytes: a length byte of 5, the five characters @VELM and 8 bytes for the
    // stamp.
    ASSERT_GE(bytes.size(), 14);
    EXPECT_EQ(uint8_t(bytes[0]), 5);
    EXPECT_EQ(bytes.mid(1, 5), QByteArray("@VELM"));
    EXPECT_DOUBLE_EQ(StampOf(bytes), 46000.25);
    const int recordBytes = grafika.GetSmallInt(G::fBlockCountCourses);
    ASSERT_GT(recordBytes, 0);
    ASSERT_EQ(bytes.size(), 14 + 3 * recordBytes);
    for (int i = 0; i < 3; ++i) {
        // Curve positions are those of the first record; record i lies i record lengths further on.
        const int64_t shift = int64_t(i) * recordBytes;
        EXPECT_FLOAT_EQ(FloatAt(bytes, 14 + shift), float(i + 1)); // elapsed hours
        EXPECT_FLOAT_EQ(FloatAt(bytes, 38 + shift), float(1 + i)); // exterior air temperature
    }
}

TEST_F(TRechObjectTest, FailedPreparationsGiveTheirTexts)
{
    // One run object is prepared twice. The second text holds nothing of the first, so a new
    // PrepareRun has to drop the earlier errors.
    TRechObject run;
    connector.exterior.failure = QStringLiteral("climate file is damaged");
    EXPECT_FALSE(run.PrepareRun(records));
    EXPECT_FALSE(run.Ok());
    EXPECT_EQ(run.ErrorText(), QStringLiteral("climate file is damaged; Exterior (Left Side)"));

    connector.exterior.failure.reset();
    records.profileFileName = dir.filePath(QStringLiteral("missing/P"));
    EXPECT_FALSE(run.PrepareRun(records));
    EXPECT_FALSE(run.Ok());
    EXPECT_EQ(run.ErrorText(),
        QStringLiteral("Result file for profiles : ") + records.profileFileName
            + QStringLiteral("\ncannot be created."));
}

// Caps the size of files this process writes while it lives; a write past the cap fails (EFBIG) instead of
// raising SIGXFSZ.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        // The signal is ignored before the limit drops, since its default action would end the
        // process at the first write past the cap.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit cap = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        cap.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &cap) == 0;
    }
    ~FileSizeCap()
    {
        // The limit goes back first, so that no write can meet the cap with the old handler
        // already in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool Set() const { return m_set; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

TEST_F(TRechObjectTest, WriteFailureMidRunEndsWithItsFile)
{
    TRechObject run;
    ASSERT_TRUE(run.PrepareRun(records)) << run.ErrorText().toStdString();
    CourseClimate step;
    {
        FileSizeCap cap(256 * 1024);
        if (!cap.Set())
            GTEST_SKIP() << "the file size limit cannot be set";
        bool writing = true;
        int steps = 0;
        // The bound of 200000 steps ends the loop even if no write fails; writing then stays true
        // and the check below reports it.
        for (; steps < 200000 && writing; ++steps)
            writing = run.OutputTimeStep(60, step, Output(20));
        EXPECT_FALSE(writing) << "the cap was never reached";
        run.StoreRunStatistics(RunStatistics {}, RunEndFacts {}, {}, {});
    }
    EXPECT_FALSE(run.Ok());
    EXPECT_TRUE(run.ErrorText().contains(records.courseFileName)) << run.ErrorText().toStdString();
    // The definitions describe only the records the file holds whole.
    const int recordBytes = grafika.GetSmallInt(G::fBlockCountCourses);
    const qint64 size = QFile(records.courseFileName).size();
    // Integer division drops a record cut off by the cap: with records of 100 bytes, a file of
    // 262144 bytes would hold 2621 whole ones after the head, and 30 bytes left over.
    EXPECT_EQ(grafika.GetLongInt(G::fElementCountCourses), (size - 14) / recordBytes);
    EXPECT_LT(grafika.GetLongInt(G::fElementCountCourses), run.CourseRecordCount() + 1);
}

TEST_F(TRechObjectTest, AddErrorJoinsLinesAndClearsOk)
{
    TRechObject run;
    run.AddError(QStringLiteral("first"));
    run.AddError(QStringLiteral("second"));
    EXPECT_FALSE(run.Ok());
    EXPECT_EQ(run.ErrorText(), QStringLiteral("first\nsecond"));
}

} // namespace
