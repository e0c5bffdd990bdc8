// SPDX-License-Identifier: MIT
// Climate files read once per run: the library's readings of a weather file counted while the input check
// runs twice and a run follows (the batch run's order), a file changed on disk read again, a kept climate
// stepped through a year as one read afresh, and the cache's own bookkeeping.
#include "ClimateFileCache.h"

#include "ClimateModule.h"
#include "EpwCaseClimates.h"
#include "RunClimates.h"
#include "RunFixture.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TClimateDataExt.h"
#include "TKlima_LSR.h"
#include "TRechObjectNew.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace runtest;

const QString kEpw = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");

// The library's readings of climate files, by file name: its setClimateFile entry point counted on the
// way through. The three entry points that open the file (getParamInfo for an EPW header, setClimateFile,
// startCalcS) first call g_beforeEntry when a test sets it, with the entry point's name.
std::map<std::string, int> g_reads;
std::function<void(const std::string&)> g_beforeEntry;
decltype(&::setClimateFile) g_setClimateFile = nullptr;
decltype(&::getParamInfo) g_getParamInfo = nullptr;
decltype(&::startCalcS) g_startCalcS = nullptr;

void BeforeEntry(const char* name)
{
    if (g_beforeEntry)
        g_beforeEntry(name);
}

int CountingSetClimateFile(ClimateId* id, const char* fileName, int count, const double* values)
{
    BeforeEntry("setClimateFile");
    if (fileName)
        ++g_reads[fileName];
    return g_setClimateFile(id, fileName, count, values);
}

void WatchedGetParamInfo(const char* fileName, int* count, int ids[36])
{
    BeforeEntry("getParamInfo");
    g_getParamInfo(fileName, count, ids);
}

int WatchedStartCalcS(ClimateId id, int year, int month, int day, double hour)
{
    BeforeEntry("startCalcS");
    return g_startCalcS(id, year, month, day, hour);
}

SorvaneBinding CountingBinding()
{
    SorvaneBinding binding = LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY));
    g_setClimateFile = binding.entry.setClimateFile;
    if (g_setClimateFile)
        binding.entry.setClimateFile = &CountingSetClimateFile;
    g_getParamInfo = binding.entry.getParamInfo;
    if (g_getParamInfo)
        binding.entry.getParamInfo = &WatchedGetParamInfo;
    g_startCalcS = binding.entry.startCalcS;
    if (g_startCalcS)
        binding.entry.startCalcS = &WatchedStartCalcS;
    return binding;
}

// Changes the dry-bulb temperature of the first two days' rows of an EPW text without changing its length:
// every digit goes one up (9 to 0).
QByteArray EditedTemperatures(const QByteArray& text)
{
    QByteArray edited = text;
    qsizetype lineStart = 0;
    for (int line = 1; line <= 8 + 48 && lineStart < edited.size(); ++line) {
        const qsizetype lineEnd = edited.indexOf('\n', lineStart);
        if (line > 8) {
            qsizetype field = lineStart;
            for (int comma = 0; comma < 6; ++comma)
                field = edited.indexOf(',', field) + 1;
            for (qsizetype i = field; i < edited.size() && edited[i] != ','; ++i)
                if (edited[i] >= '0' && edited[i] <= '9')
                    edited[i] = edited[i] == '9' ? '0' : char(edited[i] + 1);
        }
        lineStart = lineEnd + 1;
    }
    return edited;
}

// Sets the access and modification times of a file to those of `times` (to the nanosecond).
void SetFileTimes(const QString& fileName, const struct stat& times)
{
    const struct timespec both[2] = { times.st_atim, times.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), both, 0), 0);
}

class ClimateFileReading : public ::testing::Test, public RunFixture {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kEpw))
            GTEST_SKIP() << "shared climate data not found: " << kEpw.toStdString();
        QFile original(kEpw);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        m_original = original.readAll();
        m_epw = dir.filePath(QStringLiteral("weather.epw"));
        WriteWeatherFile(m_original);
        m_module.emplace(CountingBinding(), 2026);
        ASSERT_TRUE(m_module->Binding().IsLoaded()) << m_module->Binding().loadError.toStdString();
        // The module's connector and settings objects take the place of the fixture's scripted ones.
        m_climate.emplace();
        m_climate->InitClimateModule(services);
        climatetest::UseFileOutsideEn15026Inside(*m_climate, variant->Climate(), m_epw);
        g_reads.clear();
    }

    void TearDown() override
    {
        g_beforeEntry = nullptr;
        m_climate.reset();
        m_module.reset();
    }

    void WriteWeatherFile(const QByteArray& bytes)
    {
        QFile file(m_epw);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    int Reads() { return g_reads[QFile::encodeName(m_epw).toStdString()]; }

    // The cache's clock a day ahead: the file written by the fixture counts as long unchanged however long
    // the test takes. A file changed within the last seconds is looked at by its digest too, and a climate
    // kept while it was that recent is read again once it is no more (a loaded machine can take that long
    // between two openings of a test).
    void LongAfterTheFileWasWritten()
    {
        Cache().Now = [clock = Cache().Now] { return clock() + 86'400'000'000'000; };
    }
    ClimateFileCache& Cache() { return m_climate->FileCache(); }

    // Both climates as the run opens them; without the cache when `uncached`.
    RunClimates OpenForRun(bool uncached = false)
    {
        ClimateFileCache* installed = uncached ? SetClimateFileCache(nullptr) : nullptr;
        RunClimates streams;
        QString error;
        const bool opened = OpenRunClimates(variant->Climate(), streams, error);
        if (uncached)
            SetClimateFileCache(installed);
        EXPECT_TRUE(opened) << error.toStdString();
        return streams;
    }

    QByteArray m_original;
    QString m_epw;
    std::optional<ClimateModule> m_module;
    std::optional<ClimateSettingsServices> m_climate;
};

// Outside the file, inside EN 15026 derived from it: the library reads the file once for each climate
// however often the check opens them, and what the run read is given back when it ends.
TEST_F(ClimateFileReading, TheCheckTwiceAndTheRunReadTheFileOnceForEachClimate)
{
    LongAfterTheFileWasWritten();
    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    EXPECT_EQ(Cache().KeptCount(), 2);
    RecordingForm form;
    {
        TRechObjectNew run(*variant, &form);
        ASSERT_TRUE(RunsToItsEnd(run));
    }
    EXPECT_EQ(Reads(), 2);
    EXPECT_EQ(Cache().Statistics().reads, 2);
    EXPECT_EQ(Cache().Statistics().reuses, 4);
    EXPECT_EQ(Cache().KeptCount(), 0);

    // The next run reads the file again.
    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    EXPECT_EQ(Reads(), 4);
}

// A climate kept from an opening that only asked it (the check, an oriented question) steps through the
// year exactly as one read afresh, outside and inside.
TEST_F(ClimateFileReading, AKeptClimateStepsTheYearAsOneReadAfresh)
{
    LongAfterTheFileWasWritten();
    OrientedClimateQuery wall;
    wall.radiationMode = 2;
    wall.azimuth = 0.3;
    wall.inclination = std::numbers::pi / 2;
    wall.rainCoefficient2 = 0.2;
    auto year = [&wall](RunClimates& s) {
        std::vector<double> values;
        for (int hour = 0; hour < 8760; ++hour) {
            const OrientedClimate o = s.exterior->GetOrientedData(wall);
            values.insert(values.end(),
                { s.exterior->GetTemperature(), s.exterior->GetRelativeHumidity(), o.direct, o.diffuse,
                    o.counterRadiation, o.drivingRain, s.interior->GetTemperature(),
                    s.interior->GetRelativeHumidity(), s.interior->GetDayNumber() });
            s.exterior->NextStep(1.0);
            s.interior->NextStep(1.0);
        }
        return values;
    };
    RunClimates fresh = OpenForRun(true);
    ASSERT_NE(fresh.exterior, nullptr);
    const std::vector<double> afresh = year(fresh);
    fresh = {};

    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    {
        RunClimates asked = OpenForRun();
        ASSERT_NE(asked.exterior, nullptr);
        asked.exterior->GetOrientedData(wall);
        EXPECT_TRUE(asked.exterior->HasWindData());
    }
    const int readsBefore = Reads();
    RunClimates kept = OpenForRun();
    ASSERT_NE(kept.exterior, nullptr);
    EXPECT_EQ(Reads(), readsBefore);
    const std::vector<double> again = year(kept);
    ASSERT_EQ(again.size(), afresh.size());
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_EQ(again[i], afresh[i]) << "value " << i % 9 << " of hour " << i / 9;
}

// A user edits the file or puts another in its place, also with the old size and modification time: the
// next opening reads what is on disk now, between two runs as between the check and its run, whether the
// cache looks at the file just after the change (times and digest) or long after it (times only).
TEST_F(ClimateFileReading, AFileChangedOnDiskIsReadAgain)
{
    struct Case {
        const char* name;
        bool afterARun; // else between the check and the run
        bool replaced; // else edited in place
        bool longAfter; // the cache's clock a day ahead of the file's times
    };
    const Case cases[] = {
        { "edited between two runs", true, false, false },
        { "replaced between two runs", true, true, false },
        { "edited between the check and the run", false, false, false },
        { "replaced between the check and the run", false, true, false },
        { "edited between the check and the run, seen long after", false, false, true },
        { "replaced between the check and the run, seen long after", false, true, true },
    };
    const std::function<int64_t()> clock = Cache().Now;
    const QByteArray edited = EditedTemperatures(m_original);
    ASSERT_EQ(edited.size(), m_original.size());
    ASSERT_NE(edited, m_original);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteWeatherFile(m_original);
        Cache().Clear();
        Cache().Now = test.longAfter
            ? std::function<int64_t()>([clock] { return clock() + 86'400'000'000'000; })
            : clock;
        ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
        if (test.afterARun) {
            RunClimates run = OpenForRun();
            ASSERT_NE(run.exterior, nullptr);
            for (int hour = 0; hour < 24; ++hour) {
                run.exterior->NextStep(1.0);
                run.interior->NextStep(1.0);
            }
            run = {};
            ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
        }
        // The first day's outdoor temperatures before the change.
        std::vector<double> before;
        {
            RunClimates unchanged = OpenForRun(true);
            ASSERT_NE(unchanged.exterior, nullptr);
            for (int hour = 0; hour < 24; ++hour) {
                before.push_back(unchanged.exterior->GetTemperature());
                unchanged.exterior->NextStep(1.0);
            }
        }
        const int readsBefore = Reads();

        struct stat times { };
        ASSERT_EQ(::stat(QFile::encodeName(m_epw).constData(), &times), 0);
        if (test.replaced) {
            const QString other = m_epw + QStringLiteral(".new");
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(edited), edited.size());
            file.close();
            SetFileTimes(other, times);
            ASSERT_EQ(
                ::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_epw).constData()), 0);
        } else {
            WriteWeatherFile(edited);
            SetFileTimes(m_epw, times);
        }

        RunClimates run = OpenForRun();
        ASSERT_NE(run.exterior, nullptr);
        EXPECT_EQ(Reads(), readsBefore + 2);
        RunClimates reference = OpenForRun(true);
        ASSERT_NE(reference.exterior, nullptr);
        bool changed = false;
        for (int hour = 0; hour < 24; ++hour) {
            ASSERT_EQ(run.exterior->GetTemperature(), reference.exterior->GetTemperature()) << hour;
            ASSERT_EQ(run.interior->GetTemperature(), reference.interior->GetTemperature()) << hour;
            changed = changed || run.exterior->GetTemperature() != before[size_t(hour)];
            for (RunClimates* s : { &run, &reference }) {
                s->exterior->NextStep(1.0);
                s->interior->NextStep(1.0);
            }
        }
        EXPECT_TRUE(changed) << "the edited temperatures do not show";
    }
    Cache().Now = clock;
}

// Another climate renamed over the file at one of the run's looks at it (the cache's look-up of a kept
// climate, the library's reading of the header or the rows, the start of a kept climate), for the outside
// and for the inside derived from it: the run's opening stops with a message naming the file, instead of
// running with climates of two files. The rename comes at a chosen call, not at a chosen time.
TEST_F(ClimateFileReading, AFileRenamedOverItAtOneOfTheRunsOpeningsStopsTheRun)
{
    const QString second = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/DEU_NW_Aachen.105010_TMYx.epw");
    if (!QFileInfo::exists(second))
        GTEST_SKIP() << "shared climate data not found: " << second.toStdString();
    struct Case {
        const char* name;
        bool kept; // the check ran before and kept both climates; else the run reads the file itself
        const char* at; // "lookup" (the cache's look-up) or the library's entry point
        int call; // the how-manieth such call of the run's opening (from 1): 1 outside, 2 inside
    };
    const Case cases[] = {
        { "kept, outside, at the look-up", true, "lookup", 1 },
        { "kept, inside, at the look-up", true, "lookup", 2 },
        { "kept, outside, at the start", true, "startCalcS", 1 },
        { "kept, inside, at the start", true, "startCalcS", 2 },
        { "read, outside, at the reading of the header", false, "setClimateFile", 1 },
        { "read, outside, at the reading of the rows", false, "startCalcS", 1 },
        { "read, inside, at the reading of the header", false, "setClimateFile", 2 },
        { "read, inside, at the reading of the rows", false, "startCalcS", 2 },
    };
    const std::function<int64_t()> clock = Cache().Now;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteWeatherFile(m_original);
        Cache().Clear();
        if (test.kept) {
            ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
            ASSERT_EQ(Cache().KeptCount(), 2);
        }
        int calls = 0;
        bool renamed = false;
        auto renameOver = [&] {
            const QString other = m_epw + QStringLiteral(".new");
            QFile::remove(other);
            ASSERT_TRUE(QFile::copy(second, other));
            // The copy keeps the shared file's modes, read-only where the shared data is: the fixture writes
            // the file again for the next case, which only root may do to a read-only file.
            ASSERT_TRUE(QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner));
            ASSERT_EQ(
                ::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_epw).constData()), 0);
            renamed = true;
        };
        auto count = [&](const std::string& at) {
            if (at == test.at && ++calls == test.call && !renamed)
                renameOver();
        };
        Cache().Now = [&, clock] {
            count("lookup");
            return clock();
        };
        g_beforeEntry = count;
        ClimateFileCache* installed = test.kept ? nullptr : SetClimateFileCache(nullptr);
        RunClimates streams;
        QString error;
        const bool opened = OpenRunClimates(variant->Climate(), streams, error);
        if (!test.kept)
            SetClimateFileCache(installed);
        g_beforeEntry = nullptr;
        Cache().Now = clock;
        ASSERT_TRUE(renamed) << "the rename never came";
        EXPECT_FALSE(opened) << "a run of two climate files";
        EXPECT_TRUE(error.contains(m_epw)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("changed or replaced"))) << error.toStdString();
        EXPECT_EQ(streams.exterior, nullptr);
    }
}

// The cache alone, over a recording library: the oldest kept climate goes when the limit is passed, a
// changed file's climates go when it is asked for, a set-up must match bit for bit, and what is still kept
// goes back to the library at the end.
TEST(ClimateFileCacheTest, KeepsWithinItsLimitAndGivesBackWhatIsStale)
{
    static std::vector<int32_t> finalized;
    finalized.clear();
    SorvaneBinding binding;
    binding.entry.finalizeClimateS = [](ClimateId id) {
        finalized.push_back(id);
        return 0;
    };
    ScopedSorvaneBinding scopedBinding(binding);

    auto key = [](const char* path, uint64_t digest, double setup) {
        ClimateFileKey k;
        k.stamp.path = QLatin1String(path);
        k.stamp.size = 100;
        k.stamp.modified = 7;
        k.stamp.digest = digest;
        k.setup = { setup };
        return k;
    };
    {
        ClimateFileCache cache;
        ScopedClimateFileCache installed(cache);
        for (int i = 1; i <= ClimateFileCache::kKeptLimit + 1; ++i)
            cache.Keep(key(std::to_string(i).c_str(), 1, 0.0), 10 + i);
        EXPECT_EQ(cache.KeptCount(), ClimateFileCache::kKeptLimit);
        EXPECT_EQ(finalized, (std::vector<int32_t> { 11 }));

        EXPECT_EQ(cache.Take(key("2", 1, 0.0)), 12);
        EXPECT_EQ(cache.Take(key("2", 1, 0.0)), -1);
        // Same file, another set-up: kept on.
        EXPECT_EQ(cache.Take(key("3", 1, -0.0)), -1);
        EXPECT_EQ(cache.KeptCount(), ClimateFileCache::kKeptLimit - 1);
        // The file changed: its climate goes.
        EXPECT_EQ(cache.Take(key("3", 2, 0.0)), -1);
        EXPECT_EQ(finalized, (std::vector<int32_t> { 11, 13 }));
        EXPECT_EQ(cache.Statistics().reuses, 1);

        // A stream's climate comes back to the installed cache only.
        ClimateFileCache::KeepOrRelease(cache.Handle(), key("6", 1, 0.0), 16);
        EXPECT_EQ(cache.Take(key("6", 1, 0.0)), 16);
        std::weak_ptr<ClimateFileCache::Shared> gone;
        {
            ClimateFileCache other;
            gone = other.Handle();
        }
        ClimateFileCache::KeepOrRelease(gone, key("7", 1, 0.0), 17);
        EXPECT_EQ(finalized, (std::vector<int32_t> { 11, 13, 17 }));
    }
    EXPECT_EQ(finalized, (std::vector<int32_t> { 11, 13, 17, 14, 15 }));
    EXPECT_EQ(CurrentClimateFileCache(), nullptr);
}

} // namespace
