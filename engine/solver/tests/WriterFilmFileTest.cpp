// SPDX-License-Identifier: MIT
// Film files of a synthetic run, read back with a reader built from the film layout alone.
#include "TOFBin1.h"
#include "TOFBin2.h"
#include "WriterFilmReader.h"
#include "WriterSyntheticRun.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace writertest;
using writertest::Reader;

// Binary mode keeps the bytes as they are on disk. A path that cannot be opened gives an empty
// string, and the Reader then throws on its first read instead of comparing wrong data.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Expected values are narrowed from double by this one conversion, after any sum or scaling. That
// is why stored floats can be compared with exact equality instead of a tolerance.
float S(double v)
{
    return static_cast<float>(v);
}
// Caps at saturation before scaling, so a humidity of 1.03 gives 100 and one of 0.85 gives about
// 85.
double Percent(double phi)
{
    return std::min(phi, 1.0) * 100.0;
}

// The expected layer start faces of a grid: runs of equal material over nodes 2..N.
std::vector<int32_t> ExpectedFaces(const SyntheticRun& run)
{
    std::vector<int32_t> faces { 1 };
    const int32_t n = run.NodeCount();
    // Node i carries the material of the element that ends at it, so a change between i and i + 1
    // puts a face at i. Elements 1,1,2,2,2,1 make 7 nodes and the faces 1, 3, 6, 7. The test for i
    // == n comes first, which adds the closing face and keeps m_mat[n + 1] from being read.
    for (int32_t i = 2; i <= n; ++i)
        if (i == n || run.m_mat[i + 1] != run.m_mat[i])
            faces.push_back(i);
    return faces;
}

// Reads Part B and compares it with the snapshot.
void CheckFluxPart(Reader& r, const Snapshot& s, const std::vector<int32_t>& faces)
{
    // The pairs are interleaved face by face, heat before moisture. The two moisture terms are
    // added as doubles and narrowed once, since narrowing them separately could change the last
    // bit.
    for (int32_t f : faces) {
        EXPECT_EQ(r.F32(), S(s.qh[f])) << "heat flux face " << f;
        EXPECT_EQ(r.F32(), S(s.gv[f] + s.gl[f])) << "moisture flux face " << f;
    }
}

// Per-node extremes are held as floats, while the two flux maxima stay doubles because the film
// stores them as 8-byte values. The maxima start far below zero, so the first absolute value
// replaces them.
struct ExpectedRanges {
    std::vector<float> minT, maxT, minPhi, maxPhi, minW, maxW;
    double maxHeat = -2147483647.0, maxMoisture = -2147483647.0;
};

ExpectedRanges ComputeRanges(const SyntheticRun& run, const std::vector<int32_t>& faces)
{
    const int32_t n = run.NodeCount();
    ExpectedRanges e;
    // The size n + 2 lets the vectors be indexed directly by node number 1 to n + 1, leaving
    // element 0 unused. The start values lie far outside the data, so the first snapshot replaces
    // them.
    e.minT.assign(n + 2, 2147483648.0f);
    e.maxT.assign(n + 2, -2147483648.0f);
    e.minPhi = e.minW = e.minT;
    e.maxPhi = e.maxW = e.maxT;
    for (const Snapshot& s : run.history) {
        for (int32_t i = 1; i <= n + 1; ++i) {
            e.minT[i] = std::min(e.minT[i], S(s.theta[i]));
            e.maxT[i] = std::max(e.maxT[i], S(s.theta[i]));
            // Minimum and maximum treat humidity differently: the minimum is taken uncapped, the
            // maximum is capped at 1. A node that stays at 1.02 therefore has a minimum of 1.02
            // and a maximum of 1.0.
            e.minPhi[i] = std::min(e.minPhi[i], S(s.phi[i]));
            e.maxPhi[i] = std::max(e.maxPhi[i], S(std::min(s.phi[i], 1.0)));
            e.minW[i] = std::min(e.minW[i], S(s.w[i]));
            e.maxW[i] = std::max(e.maxW[i], S(s.w[i]));
        }
        // Fluxes enter by magnitude, so a strong flow in either direction counts. Just the layer
        // faces are looked at, the same places whose fluxes the step records hold.
        for (int32_t f : faces) {
            e.maxHeat = std::max(e.maxHeat, std::fabs(s.qh[f]));
            e.maxMoisture = std::max(e.maxMoisture, std::fabs(s.gv[f] + s.gl[f]));
        }
    }
    return e;
}

// Reads a film file (current format) and checks every part of it against the run.
void CheckFilmFile(const std::string& bytes, const SyntheticRun& run, const RunSettings& settings,
    const std::string& expectedCaseName1252)
{
    // The reads below must follow the film order exactly, because every read moves the Reader
    // forward. ASSERT guards the values that later reads depend on, such as counts, as a wrong one
    // would shift everything after it. A failed ASSERT leaves this function but not the test that
    // called it.
    Reader r(bytes);
    const int32_t n = run.NodeCount();
    const std::vector<int32_t> faces = ExpectedFaces(run);

    // Signature.
    ASSERT_EQ(r.U8(), 39);
    ASSERT_EQ(r.Bytes(39), "@VELM-SOFT:VELMSIMULATION VERSION:3.3.4");
    ASSERT_EQ(r.Offset(), 40u);

    // Index.
    const int32_t extraPosition = r.I32();
    // These index entries can be judged only once the reader has reached the blocks they describe,
    // so they are kept and compared further down.
    const int64_t extraLength = r.I64();
    const int64_t headerLength = r.I64();
    const int64_t rangePosition = r.I64();

    // Names.
    const uint16_t caseLength = r.U16();
    const uint16_t titleLength = r.U16();
    // Case name and title share one field of 255 bytes, packed without a separator and padded with
    // zeros. The title repeats the case name in whatever room is left: 200 characters leave 55 for
    // it, and 255 leave none. The expected name must not be longer than 255, or the subtraction
    // would wrap around.
    const std::string names = r.Bytes(255);
    EXPECT_EQ(names.substr(0, caseLength), expectedCaseName1252);
    EXPECT_EQ(names.substr(caseLength, titleLength),
        expectedCaseName1252.substr(0, 255 - expectedCaseName1252.size()));
    EXPECT_EQ(names.substr(caseLength + titleLength), std::string(255 - caseLength - titleLength, '\0'));

    // Climate block.
    const uint8_t climateLength = r.U8();
    // Unlike the names, this text has a one-byte length, but its field also takes 255 bytes
    // whatever the length says.
    const std::string climate = r.Bytes(255);
    EXPECT_EQ(climate.substr(0, climateLength), "Holzkirchen \xE4");
    EXPECT_EQ(climate.substr(climateLength), std::string(255 - climateLength, '\0'));
    EXPECT_EQ(r.U8(), 2);
    EXPECT_EQ(r.U8(), 7);

    // Grid.
    ASSERT_EQ(r.I32(), n);
    for (int32_t i = 1; i <= n; ++i)
        EXPECT_EQ(r.F32(), S(run.m_x[i])) << "coordinate " << i;
    // There is one material fewer than coordinates: materials belong to elements, and node 1 ends
    // none.
    for (int32_t i = 2; i <= n; ++i)
        EXPECT_EQ(r.I32(), run.m_mat[i]) << "material of node " << i;

    // Materials.
    const int32_t m = r.I32();
    ASSERT_EQ(m, run.MaterialCount());
    for (int32_t k = 1; k <= m; ++k) {
        const int32_t length = r.I32();
        EXPECT_EQ(
            r.Bytes(length), k == 1 ? std::string("Kalkm\xF6rtel \x80") : "Material" + std::to_string(k));
        const WriterMaterial mat = run.Material(k);
        EXPECT_EQ(r.I32(), mat.colour);
        EXPECT_EQ(r.F32(), S(mat.bulkDensity));
        EXPECT_EQ(r.F32(), S(mat.porosity));
        EXPECT_EQ(r.F32(), S(mat.heatCapacity));
        EXPECT_EQ(r.F32(), S(mat.freeWaterSaturation));
        // Five tables follow per material, each led by its own point count. Points of kind 1 have
        // three values and those of the other kinds two, so a wrong count or kind would misalign
        // the rest of the file.
        for (int kind = 1; kind <= 5; ++kind) {
            const int32_t count = r.I32();
            ASSERT_EQ(count, run.TablePointCount(k, kind)) << "material " << k << " kind " << kind;
            for (int32_t p = 1; p <= count; ++p) {
                const auto point = run.TablePoint(k, kind, p);
                EXPECT_EQ(r.F32(), S(point[0]));
                EXPECT_EQ(r.F32(), S(point[1]));
                if (kind == 1) {
                    EXPECT_EQ(r.F32(), S(point[2]));
                }
            }
        }
    }

    // Switches and surfaces.
    EXPECT_EQ(r.Bytes(8), std::string("\1\1\0\1\0\0\1\1", 8));
    for (int side = 0; side < 2; ++side) {
        const WriterSurface s = run.Surface(side);
        EXPECT_EQ(r.F32(), S(s.heatTransferCoefficient));
        EXPECT_EQ(r.F32(), S(s.sdValue));
        EXPECT_EQ(r.F32(), S(s.shortWaveAbsorptivity));
        EXPECT_EQ(r.F32(), S(s.longWaveEmissivity));
        EXPECT_EQ(r.F32(), S(s.rainAbsorptionFactor));
        EXPECT_EQ(r.F32(), 0.0f);
        EXPECT_EQ(r.Bytes(3), std::string(3, '\0'));
        EXPECT_EQ(r.U8(), s.explicitRadiationBalance ? 1 : 0);
    }

    // Initial state.
    const Snapshot& initial = run.history.front();
    EXPECT_EQ(r.I32(), n - 1);
    // All temperatures come first and then all humidities, not node by node. Humidity is stored
    // here as a fraction, uncapped, while the step records hold it as a capped percentage.
    for (int32_t i = 2; i <= n; ++i)
        EXPECT_EQ(r.F32(), S(initial.theta[i]));
    for (int32_t i = 2; i <= n; ++i)
        EXPECT_EQ(r.F32(), S(initial.phi[i]));

    // Range block: its recorded position, the overall extremes over nodes 2..N and the per-node arrays.
    EXPECT_EQ(static_cast<int64_t>(r.Offset()), rangePosition);
    const ExpectedRanges e = ComputeRanges(run, faces);
    // The overall extremes are formed from the already narrowed per-node floats and then widened,
    // so they can be compared exactly with the stored doubles. Nodes 1 and n + 1 are left out here
    // although the per-node arrays include them.
    double minT = 2147483647.0, maxT = -2147483647.0, minW = minT, maxW = maxT, minPhi = minT, maxPhi = maxT;
    for (int32_t i = 2; i <= n; ++i) {
        minT = std::min(minT, double(e.minT[i]));
        maxT = std::max(maxT, double(e.maxT[i]));
        minW = std::min(minW, double(e.minW[i]));
        maxW = std::max(maxW, double(e.maxW[i]));
        minPhi = std::min(minPhi, double(e.minPhi[i]));
        maxPhi = std::max(maxPhi, double(e.maxPhi[i]));
    }
    EXPECT_EQ(r.F64(), minT);
    EXPECT_EQ(r.F64(), maxT);
    EXPECT_EQ(r.F64(), minW);
    EXPECT_EQ(r.F64(), maxW);
    // Humidity is scaled to percent after the extreme is found, and the comparison allows the few
    // last-place units that the multiplication may cost.
    EXPECT_DOUBLE_EQ(r.F64(), minPhi * 100.0);
    EXPECT_DOUBLE_EQ(r.F64(), maxPhi * 100.0);
    EXPECT_EQ(r.F64(), e.maxHeat);
    EXPECT_EQ(r.F64(), e.maxMoisture);
    // This is the byte length of one per-node array, not of all six: with 7 nodes it is 4 * 8 =
    // 32.
    ASSERT_EQ(r.I64(), 4 * (n + 1));
    // The arrays run temperature, humidity, water content, whereas the overall extremes above put
    // water content before humidity.
    for (const auto* values : { &e.minT, &e.maxT, &e.minPhi, &e.maxPhi, &e.minW, &e.maxW })
        for (int32_t i = 1; i <= n + 1; ++i)
            EXPECT_EQ(r.F32(), (*values)[i]) << "per-node extreme of node " << i;
    double lastStart = 0.0;
    double elapsed = 0.0;
    for (const Snapshot& s : run.history) {
        // Holds the time before the last step was added. Steps of 3600, 1800, 3600 and 900 seconds
        // end at 2.75 hours, and the value stored is 2.5. With the initial output alone it is 0.
        lastStart = elapsed;
        elapsed += s.dt / 3600.0;
    }
    EXPECT_DOUBLE_EQ(r.F64(), lastStart);
    EXPECT_EQ(r.F64(), settings.startDate);
    EXPECT_EQ(r.F64(), settings.startDate);
    EXPECT_EQ(r.F64(), settings.stamp);

    // Extra data and the index entries that point at it.
    EXPECT_EQ(static_cast<int64_t>(r.Offset()), extraPosition);
    EXPECT_EQ(extraLength, static_cast<int64_t>(run.extraData.size()));
    EXPECT_EQ(r.Bytes(run.extraData.size()), run.extraData);
    // The header length is counted from byte 40, just behind the signature, up to the first step
    // record. It therefore covers the index itself and the extra data.
    EXPECT_EQ(headerLength, static_cast<int64_t>(r.Offset()) - 40);

    // Step records to the end of the file.
    const std::size_t recordSize = 4 * (3 * n + 13) + 8 * faces.size();
    ASSERT_EQ(r.Size() - r.Offset(), recordSize * run.history.size());
    elapsed = 0.0;
    for (std::size_t k = 0; k < run.history.size(); ++k) {
        SCOPED_TRACE("step record " + std::to_string(k));
        const Snapshot& s = run.history[k];
        const WriterStepValues& v = s.values;
        elapsed += s.dt / 3600.0;
        std::vector<float> a(3 * n + 13);
        for (float& f : a)
            f = r.F32();
        // The time is a running sum and gets a small tolerance; the other floats are plain
        // conversions and must match exactly.
        EXPECT_FLOAT_EQ(a[0], S(elapsed));
        EXPECT_EQ(a[1], S(v.convergenceFailures));
        EXPECT_EQ(a[2], S(v.convergenceTolerance));
        EXPECT_EQ(a[3], S(v.largestTemperatureChange));
        EXPECT_EQ(a[4], S(v.convergenceTolerance));
        EXPECT_EQ(a[5], S(v.largestHumidityChange));
        EXPECT_EQ(a[6], S(v.rainAbsorbed));
        EXPECT_EQ(a[7], S(v.rainOffered));
        EXPECT_EQ(a[8], S(v.exteriorShortWave));
        EXPECT_EQ(a[9], S(v.interiorShortWave));
        EXPECT_EQ(a[10], S(v.exteriorRainLoad / 0.7)); // exterior factor 0.7
        EXPECT_EQ(a[11], 0.0f); // interior factor 0: no rain before absorption
        EXPECT_EQ(a[12], S(s.theta[1]));
        EXPECT_EQ(a[13], S(s.theta[n + 1]));
        EXPECT_EQ(a[14], S(Percent(s.phi[1])));
        EXPECT_EQ(a[15], S(Percent(s.phi[n + 1])));
        for (int32_t i = 2; i <= n; ++i) {
            // Node 2 starts at index 16, right behind the leading values, and node n ends at 3 * n
            // + 12, the last index of the array.
            EXPECT_EQ(a[3 * i + 10], S(s.theta[i])) << "node " << i;
            EXPECT_EQ(a[3 * i + 11], S(s.w[i])) << "node " << i;
            EXPECT_EQ(a[3 * i + 12], S(Percent(s.phi[i]))) << "node " << i;
        }
        CheckFluxPart(r, s, faces);
    }
    EXPECT_TRUE(r.AtEnd());
}

class WriterFilmFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory name contains the test's name, so tests of this fixture do not share
        // files. TearDown removes it even after a failed assertion.
        m_dir = std::filesystem::temp_directory_path()
            / ("velm_writer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

TEST_F(WriterFilmFile, RunWrittenToAFileReadsBack)
{
    // Three layers of two materials (material 1 twice), an owned file stream, extra data and four steps with
    // a humidity above saturation at step 2.
    SyntheticRun run({ 1, 1, 2, 2, 2, 1 });
    run.extraData = std::string("extra\0data", 10);
    const auto path = m_dir / "F";
    {
        // The writer takes over the stream, and the inner scope ends its life before the file is
        // read. Without that scope, buffered bytes and the completed header might not be on disk
        // yet.
        auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
        TOFBin2 writer(run, std::move(file));
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        EXPECT_EQ(std::vector<int32_t>(writer.LayerStartFaces().begin(), writer.LayerStartFaces().end()),
            (std::vector<int32_t> { 1, 3, 6, 7 }));
        DriveRun(writer, run, { 3600.0, 1800.0, 3600.0, 900.0 });
        EXPECT_DOUBLE_EQ(writer.ElapsedHours(), 2.75);
        EXPECT_DOUBLE_EQ(writer.PreviousHours(), 2.5);
    }
    CheckFilmFile(ReadFile(path), run, RunSettings {}, "Wall \xD6st");
}

TEST_F(WriterFilmFile, DestructorCompletesTheFile)
{
    // A writer freed without Finish still writes the final range block.
    SyntheticRun run({ 1, 2 });
    std::stringstream film(std::ios::in | std::ios::out | std::ios::binary);
    {
        // The stream is lent by pointer here, so it must outlive the writer, and its content is
        // examined after the writer is gone. The calls are spelled out because this test leaves
        // out Finish.
        TOFBin2 writer(run, &film);
        writer.SetStartDate(RunSettings {}.startDate);
        writer.SetTitle(RunSettings {}.caseName);
        writer.SetStamp(RunSettings {}.stamp);
        writer.WriteHeader();
        writer.Rewind();
        writer.WriteStep();
        run.SetStep(1, 600.0);
        writer.WriteStep();
    }
    CheckFilmFile(film.str(), run, RunSettings {}, "Wall \xD6st");
}

TEST_F(WriterFilmFile, EdgeCases)
{
    std::string longName(300, 'a');
    // A distinct first letter shows that names are cut at the end: the title squeezed in after 200
    // characters must begin with Z again.
    longName[0] = 'Z';
    const struct {
        const char* what;
        std::vector<int> materials;
        std::vector<double> dts;
        std::string caseName;
        std::string caseName1252;
        int32_t saturatedNode = 0;
    } cases[] = {
        { "no step after the initial output", { 1, 1, 2 }, {}, "Case", "Case" },
        { "one layer: two flux pairs", { 2, 2, 2, 2 }, { 60.0, 60.0, 60.0 }, "One", "One" },
        { "one element", { 1 }, { 3600.0 }, "E", "E" },
        { "case name of 300 characters: cut to 255, no title left", { 1, 2, 1 }, { 60.0 }, longName,
            longName.substr(0, 255) },
        { "case name of 200 characters: title cut to 55", { 1, 2 }, { 60.0 }, longName.substr(0, 200),
            longName.substr(0, 200) },
        { "empty case name", { 2, 1 }, { 60.0 }, "", "" },
        { "node above saturation throughout", { 1, 2, 2 }, { 60.0, 60.0 }, "S", "S", 3 },
        { "many layers: alternating materials",
            { 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2 }, { 60.0, 120.0 },
            "L", "L" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRun run(c.materials);
        // Zero means that no node is forced above saturation. The first snapshot was taken on
        // construction, before the node could be set, so the history is cleared and step 0 is made
        // anew.
        if (c.saturatedNode > 0) {
            run.saturatedNode = c.saturatedNode;
            run.history.clear();
            run.SetStep(0, 0.0);
        }
        std::stringstream film(std::ios::in | std::ios::out | std::ios::binary);
        RunSettings settings;
        settings.caseName = c.caseName;
        {
            TOFBin2 writer(run, &film);
            DriveRun(writer, run, c.dts, settings);
        }
        CheckFilmFile(film.str(), run, settings, c.caseName1252);
        if (c.saturatedNode > 0) { // the case shows what it claims: an uncapped per-node minimum above 1
            EXPECT_GT(ComputeRanges(run, ExpectedFaces(run)).minPhi[c.saturatedNode], 1.0f);
        }
    }
}

TEST_F(WriterFilmFile, WithoutStreamNothingIsWritten)
{
    SyntheticRun run({ 1, 2 });
    // The cast selects the constructor that takes a borrowed stream. The test passes when both
    // formats get through a complete run without throwing or crashing.
    TOFBin2 current(run, static_cast<std::ostream*>(nullptr));
    DriveRun(current, run, { 60.0 });
    TOFBin1 older(run, static_cast<std::ostream*>(nullptr));
    DriveRun(older, run, { 60.0 });
    SUCCEED();
}

TEST_F(WriterFilmFile, WithoutHeaderNothingIsCompleted)
{
    // A run that fails before its header leaves the stream untouched when the writer is freed.
    SyntheticRun run({ 1, 2 });
    std::stringstream current(std::ios::in | std::ios::out | std::ios::binary);
    std::stringstream older(std::ios::in | std::ios::out | std::ios::binary);
    {
        // Neither writer gets a call between construction and destruction, so any byte found
        // afterwards would have come from the destructor or the constructor.
        TOFBin2 a(run, &current);
        TOFBin1 b(run, &older);
    }
    EXPECT_TRUE(current.str().empty());
    EXPECT_TRUE(older.str().empty());
}

TEST_F(WriterFilmFile, StreamFailuresAreReported)
{
    SyntheticRun run({ 1, 2 });
    // A file that cannot be created: the header write fails with the context.
    auto file = std::make_unique<std::ofstream>(m_dir / "missing" / "F", std::ios::binary);
    TOFBin2 writer(run, std::move(file));
    try {
        writer.WriteHeader();
        FAIL() << "no error";
    } catch (const WriterError& e) {
        EXPECT_NE(std::string(e.what()).find("film"), std::string::npos) << e.what();
    }
    // A stream that fails later (here: after the header) reports at the step.
    std::stringstream film(std::ios::in | std::ios::out | std::ios::binary);
    TOFBin2 later(run, &film);
    later.WriteHeader();
    later.Rewind();
    // Finish must report the failure again after WriteStep has already done so. At the end of the
    // test the writer is destroyed with its stream still broken, so its destructor must not let an
    // error escape.
    film.setstate(std::ios::badbit);
    EXPECT_THROW(later.WriteStep(), WriterError);
    EXPECT_THROW(later.Finish(), WriterError);
}

// A film that the file-size limit (as "ulimit -f" sets it) stops half way: the run's error names the limit,
// whichever stream operation first learns of the refused write. Each writer runs in a child process that
// ignores SIGXFSZ, as the program does, so that the write fails instead of ending the process.
TEST_F(WriterFilmFile, AFileSizeLimitIsNamedWhenTheFilmCannotGrow)
{
    const std::vector<double> dts(240, 3600.0);
    const struct {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing. It lets the
        // same steps run for both formats through their common base.
        std::unique_ptr<TWRITER1D> (*make)(SyntheticRun&, std::unique_ptr<std::ostream>);
    } rows[] = {
        { "current film format",
            [](SyntheticRun& run, std::unique_ptr<std::ostream> out) -> std::unique_ptr<TWRITER1D> {
                return std::make_unique<TOFBin2>(run, std::move(out));
            } },
        { "older film format",
            [](SyntheticRun& run, std::unique_ptr<std::ostream> out) -> std::unique_ptr<TWRITER1D> {
                return std::make_unique<TOFBin1>(run, std::move(out));
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The whole film's size without a limit.
        std::size_t size = 0;
        {
            SyntheticRun whole({ 1, 1, 2, 2 });
            auto unlimited
                = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
            // The reference stays valid after the move because just the ownership changes hands.
            // The writer now owns the buffer, so the size has to be taken before the writer goes
            // out of scope.
            std::stringstream& film = *unlimited;
            std::unique_ptr<TWRITER1D> writer = row.make(whole, std::move(unlimited));
            DriveRun(*writer, whole, dts);
            size = film.str().size();
        }
        // The 240 steps and the initial output make 241 records. With 5 nodes and 3 faces a record
        // takes 136 bytes in the current format and 100 in the older one, so the records alone
        // come to 32776 and 24100 bytes.
        ASSERT_GT(size, 16384u);
        const rlim_t half = size / 2;
        const std::filesystem::path file = m_dir / "F_0.tmp";
        // The limit is lowered inside the child, so the test process and the second row are
        // unaffected. Just the soft limit changes; the hard one is passed back as it was read. The
        // child's stderr must match the pattern, in which the doubled backslashes make the
        // parentheses literal.
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit {};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = half;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                SyntheticRun run({ 1, 1, 2, 2 });
                bool refused = false;
                try {
                    // The writer lives inside the try block, so it is destroyed during unwinding,
                    // before the handler runs. An exception leaving its destructor at that point
                    // would terminate the child and fail the test.
                    std::unique_ptr<TWRITER1D> writer = row.make(
                        run, std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc));
                    DriveRun(*writer, run, dts);
                } catch (const WriterError& e) {
                    refused = true;
                    // The message is what the parent matches. The exit code separately tells
                    // whether the run was refused: 0 for the expected error, 1 for a run that got
                    // through.
                    std::fprintf(stderr, "%s\n", e.what());
                }
                std::_Exit(refused ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            "result file: .*: the file is larger than the system allows \\(a file may hold at most "
                + std::to_string(half) + " bytes here\\)");
    }
}

// ---------------------------------------------------------------------------------------------------------
// The older film format.

TEST_F(WriterFilmFile, OlderFormatReadsBack)
{
    SyntheticRun run({ 1, 1, 2, 2, 2, 1 });
    std::stringstream film(std::ios::in | std::ios::out | std::ios::binary);
    const RunSettings settings;
    const std::vector<double> dts { 3600.0, 1800.0, 3600.0 };
    {
        TOFBin1 writer(run, &film);
        // Before a title is set, the writer reports this default.
        EXPECT_EQ(writer.FilmTitle(), "ein test");
        DriveRun(writer, run, dts, settings);
        EXPECT_EQ(writer.FilmTitle(), settings.caseName);
    }
    Reader r(film.str());
    const int32_t n = run.NodeCount();
    const std::vector<int32_t> faces = ExpectedFaces(run);
    ASSERT_EQ(r.U8(), 25);
    ASSERT_EQ(r.Bytes(25), "@QOR-Soft:VELM-SIMULATION");
    // In this format the parameters follow the step records, and this position leads to them.
    // Signature and position together take 1 + 25 + 4 = 30 bytes.
    const int32_t parameterPosition = r.I32();
    ASSERT_EQ(r.Offset(), 30u);

    // Step records and the value ranges they imply (component nodes 2..N).
    const std::size_t recordSize = 4 * (3 * n + 4) + 8 * faces.size();
    ASSERT_EQ(static_cast<std::size_t>(parameterPosition), 30 + recordSize * run.history.size());
    double minT = 2147483647.0, maxT = -2147483647.0, minW = minT, maxW = maxT, minPhi = minT, maxPhi = maxT;
    double elapsed = 0.0, previous = 0.0;
    for (std::size_t k = 0; k < run.history.size(); ++k) {
        SCOPED_TRACE("step record " + std::to_string(k));
        const Snapshot& s = run.history[k];
        previous = elapsed;
        elapsed += s.dt / 3600.0;
        std::vector<float> a(3 * n + 4);
        for (float& f : a)
            f = r.F32();
        EXPECT_FLOAT_EQ(a[0], S(elapsed));
        EXPECT_EQ(a[1], S(s.values.exteriorShortWave));
        EXPECT_EQ(a[2], S(s.values.exteriorRainLoad / 0.7));
        EXPECT_EQ(a[3], S(s.theta[1]));
        EXPECT_EQ(a[4], S(s.theta[n + 1]));
        EXPECT_EQ(a[5], S(Percent(s.phi[1])));
        EXPECT_EQ(a[6], S(Percent(s.phi[n + 1])));
        for (int32_t i = 2; i <= n; ++i) {
            EXPECT_EQ(a[3 * i + 1], S(s.theta[i]));
            EXPECT_EQ(a[3 * i + 2], S(s.w[i]));
            EXPECT_EQ(a[3 * i + 3], S(Percent(s.phi[i])));
            // These extremes are formed from the full doubles, not from narrowed floats as in the
            // current format. Humidity is scaled before the comparison, and again just the maximum
            // is capped.
            minT = std::min(minT, s.theta[i]);
            maxT = std::max(maxT, s.theta[i]);
            minW = std::min(minW, s.w[i]);
            maxW = std::max(maxW, s.w[i]);
            minPhi = std::min(minPhi, s.phi[i] * 100.0);
            maxPhi = std::max(maxPhi, Percent(s.phi[i]));
        }
        CheckFluxPart(r, s, faces);
    }
    // Only the two flux maxima are used from this result; the other ranges were gathered above in
    // double precision.
    const ExpectedRanges e = ComputeRanges(run, faces);

    // Parameter block.
    ASSERT_EQ(r.Offset(), static_cast<std::size_t>(parameterPosition));
    EXPECT_EQ(r.I32(), 50);
    EXPECT_EQ(r.WordText(), "Wall \xD6st");
    EXPECT_EQ(r.WordText(), "Wall \xD6st");
    EXPECT_EQ(r.Bytes(8), std::string("\1\1\1\1\1\1\1\0", 8));
    std::vector<double> elementPositions;
    for (int32_t i = 2; i <= n; ++i)
        elementPositions.push_back((run.m_x[i - 1] + run.m_x[i]) / 2.0 * 100.0);
    // One sixth of the last element position, rounded to a whole number and stored as text: 20
    // would give 20 / 6 = 3.33 and so "3".
    const std::string lengthStep = std::to_string(std::lround(elementPositions.back() / 6.0));
    for (const std::string expected :
        { "-20", "40", "20", "0", "500", "100", "0", "100", "20", "0", "3", "0.6" })
        EXPECT_EQ(r.WordText(), expected);
    EXPECT_EQ(r.WordText(), lengthStep);
    EXPECT_EQ(r.WordText(), "");
    EXPECT_EQ(r.WordText(), "");
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U16(), n - 1);
    EXPECT_EQ(r.F64(), minT);
    EXPECT_EQ(r.F64(), maxT);
    EXPECT_EQ(r.F64(), minW);
    EXPECT_EQ(r.F64(), maxW);
    EXPECT_EQ(r.F64(), minPhi);
    EXPECT_EQ(r.F64(), maxPhi);
    EXPECT_EQ(r.F64(), e.maxHeat);
    EXPECT_EQ(r.F64(), e.maxMoisture);
    EXPECT_EQ(r.F64(), elementPositions.back());
    // The start of the last step, as in the current format: after 3600, 1800 and 3600 seconds this
    // is 1.5 hours.
    EXPECT_DOUBLE_EQ(r.F64(), previous);
    EXPECT_EQ(r.F64(), settings.startDate);
    EXPECT_EQ(r.F64(), settings.startDate);
    EXPECT_EQ(r.F64(), settings.stamp);
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.WordText(), "");
    EXPECT_EQ(r.WordText(), "");
    for (uint16_t size : { 0, 0, 0, 200, 250 })
        EXPECT_EQ(r.U16(), size);
    // Layers: nodes 2-3 material 1, nodes 4-6 material 2, node 7 material 1.
    const auto& x = run.m_x;
    // Layers follow the runs of equal material, so material 1 appears twice. The last layer ends
    // at the midpoint of its final element, not at the last node: with x[6] = 0.10 and x[7] = 0.12
    // its thickness is about 1, not 2. The counts 2, 3 and 1 add up to the n - 1 elements.
    const struct {
        std::string name;
        double thickness;
        uint16_t count;
    } layers[] = {
        { "Kalkm\xF6rtel \x80", x[3] * 100.0, 2 },
        { "Material2", (x[6] - x[3]) * 100.0, 3 },
        { "Kalkm\xF6rtel \x80", ((x[6] + x[7]) / 2.0 - x[6]) * 100.0, 1 },
    };
    ASSERT_EQ(r.I32(), 3);
    for (const auto& layer : layers) {
        EXPECT_EQ(r.I32(), 3);
        EXPECT_EQ(r.WordText(), layer.name);
        EXPECT_DOUBLE_EQ(r.F64(), layer.thickness);
        EXPECT_EQ(r.U16(), layer.count);
    }
    // One position per element closes the file, and nothing may follow it.
    for (double position : elementPositions)
        EXPECT_DOUBLE_EQ(r.F64(), position);
    EXPECT_TRUE(r.AtEnd());
}

} // namespace
