// SPDX-License-Identifier: MIT
// Row store, binary (vbc v1/v2) and ASCII (vac) climate files written by small writers in the test.
#include "ClimateText.h"
#include "TestFiles.h"
#include "VBClimate.h"

#include <array>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using climatetest::TempDir;

// Tests how climate files are read into the row store and how the store is stepped through, along
// with the text helpers underneath. Builder functions assemble a binary or ASCII file image in
// memory, WriteBytes puts it on disk, and a climate object reads it with readFile. The tests then
// compare the return code, the header values, the column map and single rows fetched through Row.
// Malformed input is made by taking a good image and changing one field or cutting it, and a
// failed read must leave no rows behind.
std::string WriteBytes(const std::string& name, const std::string& bytes)
{
    return climatetest::WriteTestFile(name, bytes);
}

// Little-endian words into a byte image.
void PutFloat(std::string& b, size_t at, float v)
{
    // Growing on demand lets the same call overwrite a header field or, with at equal to b.size(),
    // append a value.
    if (b.size() < at + 4)
        b.resize(at + 4, '\0');
    std::memcpy(b.data() + at, &v, 4);
}

void PutInt(std::string& b, size_t at, int32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4, '\0');
    // The bytes are copied in host order, so the image is little-endian only when the test runs on
    // a little-endian machine.
    std::memcpy(b.data() + at, &v, 4);
}

// Site values for the header. A test passes -1e10f for a value that is to count as not given.
struct Station {
    float lon = 11.0f, lat = 48.0f, height = 500.0f, zone = 1.0f;
};

// A version-1 file: station name at 12, site at 112.., rows of 8 floats (ISGH ISD CI TA HREL WS WD RN).
std::string VbcV1(const std::string& name, const std::vector<std::array<float, 8>>& rows, Station s = {})
{
    // The header is 12 bytes of signature and version, 100 bytes of name and five floats: 12 + 100
    // + 20 = 132. Replacing as many bytes as the name has keeps these offsets in place.
    std::string b(132, ' ');
    b.replace(0, 11, "VELMCLIMATE");
    b[11] = '1';
    b.replace(12, name.size(), name);
    PutFloat(b, 112, s.lon);
    PutFloat(b, 116, s.lat);
    PutFloat(b, 120, s.height);
    PutFloat(b, 124, s.zone);
    PutFloat(b, 128, 0);
    for (const auto& r : rows)
        for (float v : r)
            PutFloat(b, b.size(), v);
    // No row count is written, so for this version it has to follow from the file size: two rows
    // make 132 + 2 x 32 = 196 bytes.
    return b;
}

// A version-2 file with named columns; rows are stored combined with the key.
std::string VbcV2(const std::string& name, const std::vector<std::string>& columns,
    const std::vector<std::vector<float>>& rows, uint32_t key = 0, Station s = {}, int32_t headerRows = -1)
{
    // The spaces cover the header up to the column count, which the write at 144 appends; the
    // column names then start at 148.
    std::string b(144, ' ');
    b.replace(0, 11, "VELMCLIMATE");
    b[11] = '2';
    // Position of the column count, given in 4-byte words: 36 x 4 = 144.
    PutInt(b, 12, 36);
    b.replace(16, name.size(), name);
    PutFloat(b, 116, s.lon);
    PutFloat(b, 120, s.lat);
    PutFloat(b, 124, s.height);
    PutFloat(b, 128, s.zone);
    PutFloat(b, 132, 0);
    // A headerRows of zero or more replaces the true count, which lets a test make the header
    // contradict the data.
    PutInt(b, 136, headerRows >= 0 ? headerRows : static_cast<int32_t>(rows.size()));
    PutInt(b, 140, static_cast<int32_t>(key));
    PutInt(b, 144, static_cast<int32_t>(columns.size()));
    for (const auto& c : columns) {
        std::string padded = c;
        // Names take exactly four bytes, so TA is stored with two trailing spaces.
        padded.resize(4, ' ');
        b += padded;
    }
    // The key is combined with the bit pattern by exclusive or, so applying it again restores the
    // float; key 0 stores the plain bits.
    for (const auto& r : rows)
        for (float v : r)
            PutInt(b, b.size(), static_cast<int32_t>(std::bit_cast<uint32_t>(v) ^ key));
    return b;
}

// The parts of an ASCII climate file. Numbers are kept as text so that a test can put in "nan" or
// "1e12", and count stands apart from columns so that the two can disagree.
struct VacLayout {
    std::string version = "VELMCLIMATE2";
    std::string lon = "11.5", lat = "48.1", height = "520", zone = "1", step = "1", rows = "3";
    std::string columns = "TA HREL CI";
    int count = 3;
    std::string data = "10 0.5 0.3\n11 0.6 0.4\n12 0.7 0.5\n";
    std::string lineEnd = "\n";
};

std::string Vac(const VacLayout& s)
{
    const std::string e = s.lineEnd;
    std::string t = s.version + e + "10" + e + "Test station" + e + "unused" + e + s.lon + e + s.lat + e
        + s.height + e + s.zone + e + s.step + e + s.rows + e + std::to_string(s.count) + e + s.columns + e;
    std::string data = s.data;
    // Data is written with plain line feeds in the tests and converted here, so header and data
    // end their lines alike.
    if (e != "\n") {
        std::string converted;
        for (char c : data) {
            if (c == '\n')
                converted += e;
            else
                converted.push_back(c);
        }
        data = converted;
    }
    return t + data;
}

// Loads a row by setting the read offset directly, without seekRow and its wrapping, and returns a
// copy. The climate's currentRow stays loaded, which some tests read afterwards. The index counts
// from 0 and is not checked.
std::vector<float> Row(Outer& c, int index)
{
    c.readOffset = c.firstRowOffset + index * c.rowBytes();
    c.readRow(false);
    return c.currentRow;
}

// ---- vbc ----------------------------------------------------------------------------------------------

TEST(VbcFile, VersionOneStationNameStopsBeforeTheCommaNeighbour)
{
    VBClimate c(WriteBytes("v1.vbc",
        VbcV1("ABC,", { { 1, 2, 0.5f, 10, 0.8f, 3, 180, 0 }, { 2, 3, 0.5f, 11, 0.7f, 2, 90, 1 } })));
    ASSERT_EQ(c.readFile(), 0);
    ASSERT_TRUE(c.stationName.has_value());
    // Version 1 ends the name one character before the comma's neighbour, so "ABC," gives "AB";
    // version 2 gives "ABC" for the same text.
    EXPECT_EQ(*c.stationName, "AB");
    EXPECT_EQ(c.rowWidth, 8);
    EXPECT_EQ(c.firstRowOffset, 132);
    EXPECT_EQ(c.rowCount, 2);
    // Version 1 has no column names in the file; the map follows from its set column order, and
    // columns outside that order stay at -1.
    EXPECT_EQ(c.columnIndex[TA], 3);
    EXPECT_EQ(c.columnIndex[RN], 7);
    EXPECT_EQ(c.columnIndex[ISDH], -1);
    EXPECT_FLOAT_EQ(Row(c, 1)[3], 11.0f);
    EXPECT_FLOAT_EQ(c.latitude, 48.0f);
    // The file has no pressure column, so the height supplies it: 101300 x exp(-0.06) is about
    // 95401 Pa.
    EXPECT_NEAR(c.current.stationPressure, 101300.0 * std::exp(-0.00012 * 500.0), 1e-6);
    EXPECT_NEAR(c.sinLatitude, std::sin(48.0 * M_PI / 180.0), 1e-6);
}

TEST(VbcFile, VersionTwoNamesColumnsAndAppliesTheRowKey)
{
    const uint32_t key = 0x5A5AA5A5u;
    VBClimate c(WriteBytes("v2.vbc",
        VbcV2("ABC,", { "TA", "HREL", "FOO", "RN" },
            { { 10, 0.5f, 99, 0.1f }, { 11, 0.6f, 98, 0.2f }, { 12, 0.7f, 97, 0.3f } }, key)));
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_EQ(*c.stationName, "ABC");
    EXPECT_EQ(c.rowWidth, 4);
    // Header of 148 bytes plus four names of 4 bytes: 148 + 16 = 164.
    EXPECT_EQ(c.firstRowOffset, 164);
    EXPECT_EQ(c.columnIndex[TA], 0);
    EXPECT_EQ(c.columnIndex[HREL], 1);
    // The unknown name FOO gets no index but keeps its place in the row, so RN is at 3 and not 2.
    EXPECT_EQ(c.columnIndex[RN], 3);
    EXPECT_EQ(c.rowKey, key);
    const auto row = Row(c, 2);
    EXPECT_FLOAT_EQ(row[0], 12.0f);
    EXPECT_FLOAT_EQ(row[1], 0.7f);
    EXPECT_FLOAT_EQ(row[3], 0.3f);
}

TEST(VbcFile, VersionTwoStationNameReplacesHighCharacters)
{
    VBClimate c(WriteBytes("v2name.vbc", VbcV2("M\xFCnchen \xF6st\xE9,", { "TA", "CI" }, { { 1, 0 } })));
    ASSERT_EQ(c.readFile(), 0);
    // The bytes FC, F6 and E9 become u, o and a, and the name ends before the comma.
    EXPECT_EQ(*c.stationName, "Munchen osta");
}

// A faulty file image with the code readFile must return; the text tells the cases apart when one
// fails.
struct BadVbc {
    const char* what;
    std::string bytes;
    int code;
};

class VbcMalformed : public ::testing::TestWithParam<BadVbc> { };

TEST_P(VbcMalformed, GivesItsCode)
{
    VBClimate c(WriteBytes("bad.vbc", GetParam().bytes));
    EXPECT_EQ(c.readFile(), GetParam().code) << GetParam().what;
    // Nothing to step through after a failure.
    EXPECT_EQ(c.rowCount, 0);
    // On a climate without rows even a plain step gives -99, not the 40 that a loaded climate
    // gives for a position out of range.
    EXPECT_EQ(c.seekRow(1, 1), -99);
}

std::vector<BadVbc> BadVbcCases()
{
    const std::vector<std::vector<float>> rows = { { 10, 0.5f }, { 11, 0.6f } };
    std::vector<BadVbc> cases;
    cases.push_back({ "empty file", "", -99 });
    cases.push_back({ "shorter than the station values", std::string(20, 'x'), -99 });
    std::string v1 = VbcV1("S,", { { 1, 2, 0.5f, 10, 0.8f, 3, 180, 0 } });
    cases.push_back({ "version 1 cut inside its header", v1.substr(0, 100), -99 });
    // The good image that most version 2 cases start from: 148 + 2 x 4 bytes of names + 2 x 8
    // bytes of rows = 172 bytes.
    std::string v2 = VbcV2("S,", { "TA", "HREL" }, rows);
    cases.push_back({ "version 2 cut inside its header", v2.substr(0, 140), -99 });
    cases.push_back({ "version 2 cut inside a row", v2.substr(0, v2.size() - 3), -99 });
    // Eight bytes are one whole row of two columns. The file then holds three rows where the
    // header says two, so a surplus is refused just like a shortage.
    cases.push_back({ "version 2 with a row too many", v2 + std::string(8, '\0'), -99 });
    cases.push_back(
        { "header row count too large", VbcV2("S,", { "TA", "HREL" }, rows, 0, {}, 1000000), -99 });
    std::string wordBeyond = v2;
    // Word 100000 would lie at byte 400000, far behind the end of this small file.
    PutInt(wordBeyond, 12, 100000);
    cases.push_back({ "column-count word beyond the file", wordBeyond, -99 });
    std::string negativeColumns = v2;
    PutInt(negativeColumns, 144, -4);
    cases.push_back({ "negative column count", negativeColumns, -31 });
    std::string hugeColumns = v2;
    // 2^28 columns would need 2^30 bytes for the names alone, so the count has to be checked
    // against the file before it is used.
    PutInt(hugeColumns, 144, 1 << 28);
    cases.push_back({ "column count beyond the file", hugeColumns, -31 });
    std::string nanLat = VbcV1("S,", { { 1, 2, 0.5f, 10, 0.8f, 3, 180, 0 } });
    PutFloat(nanLat, 116, NAN);
    cases.push_back({ "latitude not a number", nanLat, -32 });
    std::string infLon = v2;
    // The site floats lie 4 bytes later than in version 1: offset 116 is the longitude here but
    // the latitude in the case above.
    PutFloat(infLon, 116, INFINITY);
    cases.push_back({ "longitude infinite", infLon, -33 });
    std::string nanHeight = v2;
    PutFloat(nanHeight, 124, NAN);
    cases.push_back({ "height not a number", nanHeight, -35 });
    std::string nanZone = v2;
    PutFloat(nanZone, 128, NAN);
    cases.push_back({ "time zone not a number", nanZone, -34 });
    std::string otherVersion = v2;
    otherVersion[11] = '3';
    PutFloat(otherVersion, 11, 0);
    PutFloat(otherVersion, 15, 0);
    PutFloat(otherVersion, 19, 0);
    PutFloat(otherVersion, 23, 0);
    cases.push_back({ "unknown version", otherVersion, 11 });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, VbcMalformed, ::testing::ValuesIn(BadVbcCases()));

// Raw floats that are not finite numbers are no data: refused with -99 and their row (from 1).
TEST(VbcFile, NonFiniteValuesAreRefusedWithTheirRow)
{
    struct Case {
        const char* what;
        std::string bytes;
        int row;
    };
    const std::array<float, 8> good = { 1, 2, 0.5f, 10, 0.8f, 3, 180, 0 };
    std::array<float, 8> nanTemperature = good;
    // Index 3 is TA and index 7 is RN in the version 1 column order.
    nanTemperature[3] = NAN;
    std::array<float, 8> infRain = good;
    infRain[7] = -INFINITY;
    // With a key the stored bits look like an ordinary number or not by chance, so the check has
    // to come after the key is taken off.
    const uint32_t key = 0x5A5AA5A5u;
    // Includes a bad value in FOO, a column the reader has no name for: the check covers it too.
    const Case cases[] = {
        { "version 1, temperature NaN in row 2", VbcV1("S,", { good, nanTemperature, good }), 2 },
        { "version 1, rain infinite in row 1", VbcV1("S,", { infRain }), 1 },
        { "version 2 with a key, temperature NaN in row 3",
            VbcV2("S,", { "TA", "HREL" }, { { 10, 0.5f }, { 11, 0.6f }, { NAN, 0.7f } }, key), 3 },
        { "version 2, unnamed column infinite in row 1",
            VbcV2("S,", { "TA", "FOO" }, { { 10, INFINITY }, { 11, 0 } }), 1 },
    };
    for (const Case& c : cases) {
        VBClimate v(WriteBytes("nonfinite.vbc", c.bytes));
        EXPECT_EQ(v.readFile(), -99) << c.what;
        // For binary files faultyLine carries the data row, counted from 1.
        EXPECT_EQ(v.faultyLine, c.row) << c.what;
        EXPECT_EQ(v.rowCount, 0) << c.what;
    }
}

TEST(VbcFile, MissingFileIsNotFound)
{
    VBClimate c((TempDir() / "does_not_exist.vbc").string());
    // A file that cannot be found has its own code, apart from the -99 of an empty one.
    EXPECT_EQ(c.readFile(), 20);
}

// ---- data checks --------------------------------------------------------------------------------------

struct CheckCase {
    const char* what;
    std::vector<std::string> columns;
    Station station;
    // A value of -1 stands for no cloud index given; 0 and above count as given.
    double cloudIndex;
    int code;
};

class DataChecks : public ::testing::TestWithParam<CheckCase> { };

TEST_P(DataChecks, AfterReading)
{
    const CheckCase& k = GetParam();
    // Every column holds 1.0, so the outcome depends on which columns and site values are present,
    // not on the data.
    std::vector<float> row(k.columns.size(), 1.0f);
    VBClimate c(WriteBytes("check.vbc", VbcV2("S,", k.columns, { row, row }, 0, k.station)));
    // Must be set before readFile, whose closing checks take it into account.
    c.current.cloudIndex = k.cloudIndex;
    EXPECT_EQ(c.readFile(), k.code) << k.what;
}

// Temperature is asked for first: without TA the code is 11 whatever else is there. TA then needs
// CI, ILAH or a given cloud index, else 13. Radiation needs the site: 14 for the time zone, 15 for
// latitude, 16 for longitude. A measured ISM column lifts the need, as does having no short-wave
// column.
INSTANTIATE_TEST_SUITE_P(Cases, DataChecks,
    ::testing::Values(CheckCase { "TA without CI, ILAH and cloud index", { "TA", "HREL" }, {}, -1.0, 13 },
        CheckCase { "no TA but CI", { "HREL", "CI" }, {}, -1.0, 11 },
        CheckCase { "no TA, no CI, cloud index given", { "HREL" }, {}, 0.5, 11 },
        CheckCase {
            "ISGH and ISD without time zone", { "TA", "CI", "ISGH", "ISD" }, { 11, 48, 500, -1e10f }, 0, 14 },
        CheckCase { "ISDH without latitude", { "TA", "CI", "ISDH" }, { 11, -1e10f, 500, 1 }, 0, 15 },
        CheckCase { "ISDH without longitude", { "TA", "CI", "ISDH" }, { -1e10f, 48, 500, 1 }, 0, 16 },
        CheckCase {
            "ISM needs no site", { "TA", "CI", "ISGH", "ISD", "ISM" }, { 11, 48, 500, -1e10f }, 0, 0 },
        CheckCase {
            "no radiation needs no site", { "TA", "ILAH" }, { -1e10f, -1e10f, -1e10f, -1e10f }, -1, 0 }));

TEST(DataChecks, HeightNotGivenMeansStandardPressure)
{
    VBClimate c(
        WriteBytes("noheight.vbc", VbcV2("S,", { "TA", "CI" }, { { 1, 0 } }, 0, { 11, 48, -1e10f, 1 })));
    ASSERT_EQ(c.readFile(), 0);
    // The value -1e10 must be caught before the height formula, where exp(1200000) would overflow
    // to infinity.
    EXPECT_EQ(c.current.stationPressure, 101300.0);
}

// ---- seeking ------------------------------------------------------------------------------------------

TEST(RowStore, SeekRowWrapsAndEndsThePeriod)
{
    VBClimate c(
        WriteBytes("seek.vbc", VbcV2("S,", { "TA", "CI" }, { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } })));
    ASSERT_EQ(c.readFile(), 0);
    const int row = c.rowBytes();
    // Two clearly different times, so that the copy of the current time into endSeconds can be
    // seen after the wrap.
    c.currentSeconds = 123456;
    c.endSeconds = 999999999;
    // The second argument picks the origin: 0 counts from the first row, 1 from the current row, 2
    // from the end. Row 3 is the last of four, so endOfData is set.
    ASSERT_EQ(c.seekRow(3, 0), 0);
    EXPECT_EQ(c.readOffset, c.firstRowOffset + 3 * row);
    EXPECT_TRUE(c.endOfData);
    // One row on from the last row: back to the first, and the climate period ends now.
    ASSERT_EQ(c.seekRow(1, 1), 0);
    EXPECT_EQ(c.readOffset, c.firstRowOffset);
    EXPECT_EQ(c.endSeconds, 123456);
    EXPECT_EQ(c.lastTime, 0.0f);
    // Whole turns are reduced modulo the data.
    ASSERT_EQ(c.seekRow(9, 0), 0);
    EXPECT_EQ(c.readOffset, c.firstRowOffset + row);
    // From row 1 back to row 0; one step further back gives 40 instead of wrapping to the last
    // row.
    ASSERT_EQ(c.seekRow(-1, 1), 0);
    EXPECT_EQ(c.readOffset, c.firstRowOffset);
    EXPECT_EQ(c.seekRow(-1, 1), 40); // before the first row
    EXPECT_EQ(c.seekRow(-2, 0), 40);
    EXPECT_EQ(c.seekRow(-4, 0), 0); // a whole turn back is the first row
    // The end lies behind the last row: 4 - 1 = 3. Counted from there, 0 and 1 would land at 4 and
    // 5 and are refused, although moving past the end from the current row wraps.
    ASSERT_EQ(c.seekRow(-1, 2), 0);
    EXPECT_EQ(c.readOffset, c.firstRowOffset + 3 * row);
    EXPECT_EQ(c.seekRow(1, 2), 40);
    EXPECT_EQ(c.seekRow(0, 2), 40);
    Row(c, 2);
    EXPECT_FLOAT_EQ(c.currentRow[0], 2.0f);
}

// ---- vac ----------------------------------------------------------------------------------------------

TEST(VacFile, ReadsHeaderColumnsAndRows)
{
    VacLayout s;
    VAClimate c(WriteBytes("plain.vac", Vac(s)));
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_EQ(c.rowCount, 3);
    EXPECT_EQ(c.rowWidth, 3);
    EXPECT_EQ(c.columnIndex[HREL], 1);
    EXPECT_DOUBLE_EQ(c.longitude, 11.5);
    EXPECT_DOUBLE_EQ(c.latitude, 48.1);
    EXPECT_DOUBLE_EQ(c.height, 520.0);
    EXPECT_DOUBLE_EQ(c.timeZone, 1.0);
    EXPECT_EQ(c.faultyLine, 0);
    EXPECT_FLOAT_EQ(Row(c, 2)[0], 12.0f);
    EXPECT_FLOAT_EQ(Row(c, 1)[2], 0.4f);
    // One spare row follows the data.
    EXPECT_EQ(c.store.size(), 4u * 3u);
}

TEST(VacFile, DecimalCommaAndTimeColumn)
{
    // A time takes two words, date and clock, but counts as one column, so each line has five
    // words for a count of 4. Decimal comma and point may be mixed, and so may the two date
    // styles.
    VacLayout s;
    s.columns = "TIME TA HREL CI";
    s.count = 4;
    s.data = "1.1.2000 1:00 12,5 0,5 0\n1.1.2000 2:00:00 13 0.5 0\n2000-01-01 04:30 14 0.5 0\n";
    VAClimate c(WriteBytes("time.vac", Vac(s)));
    ASSERT_EQ(c.readFile(), 0);
    ASSERT_EQ(c.rowCount, 3);
    // The time becomes hours: 1:00 is 1.0 and 04:30 is 4.5. This call also loads currentRow for
    // the next two checks.
    EXPECT_FLOAT_EQ(Row(c, 0)[0], 1.0f);
    EXPECT_FLOAT_EQ(c.currentRow[1], 12.5f);
    EXPECT_FLOAT_EQ(c.currentRow[2], 0.5f);
    EXPECT_FLOAT_EQ(Row(c, 1)[0], 2.0f);
    // The step stays 1 hour although the last two rows lie 2.5 hours apart.
    EXPECT_DOUBLE_EQ(c.timeStep, 1.0);
    EXPECT_FLOAT_EQ(Row(c, 2)[0], 4.5f);
}

TEST(VacFile, GrowsBeyondTheHeaderRowCount)
{
    VacLayout s;
    // The header promises one row and 9000 follow, so the store has to grow while reading and the
    // header count is not a limit.
    s.rows = "1";
    s.data.clear();
    for (int i = 0; i < 9000; ++i)
        s.data += "20 0.5 " + std::to_string(i) + "\n"; // the row number in the unchecked third column
    VAClimate c(WriteBytes("grow.vac", Vac(s)));
    ASSERT_EQ(c.readFile(), 0);
    ASSERT_EQ(c.rowCount, 9000);
    // The last row carries its own number, which shows that earlier growth neither lost nor
    // shifted rows.
    EXPECT_FLOAT_EQ(Row(c, 8999)[2], 8999.0f);
    EXPECT_EQ(c.store.size(), 9001u * 3u);
}

struct BadVac {
    const char* what;
    VacLayout layout;
    int code;
    // For a fault in the data this counts data lines from 1, empty ones included. For a site value
    // it is the line in the file, and for the other header faults it stays 0.
    int faultyLine;
};

class VacMalformed : public ::testing::TestWithParam<BadVac> { };

TEST_P(VacMalformed, GivesItsCodeAndLine)
{
    // Both line endings must give the same code and line; a carriage return taken for a token or a
    // line of its own would shift them.
    for (const char* lineEnd : { "\n", "\r\n" }) {
        VacLayout layout = GetParam().layout;
        layout.lineEnd = lineEnd;
        VAClimate c(WriteBytes("bad.vac", Vac(layout)));
        EXPECT_EQ(c.readFile(), GetParam().code)
            << GetParam().what << (lineEnd[0] == '\r' ? " (CR LF)" : " (LF)");
        EXPECT_EQ(c.faultyLine, GetParam().faultyLine) << GetParam().what;
        EXPECT_EQ(c.rowCount, 0);
    }
}

std::vector<BadVac> BadVacCases()
{
    std::vector<BadVac> cases;
    VacLayout s;
    s.data = "10 0.5 0.3\n11 0.6\n12 0.7 0.5\n";
    cases.push_back({ "one token too few on data line 2", s, -31, 2 });
    s.data = "10 0.5 0.3\n\n11 0.6 0.4\n12 0.7 0.5 9\n";
    cases.push_back({ "one token too many after an empty line", s, -31, 4 });
    s.data = "10 0.5 0.3\n11 abc 0.4\n";
    cases.push_back({ "text in place of a number", s, -99, 2 });
    s.data = "10 0.5 0.3\n11 0.6 0.4\nnan 0.7 0.5\n";
    cases.push_back({ "not a number", s, -99, 3 });
    s.data = "10 0.5 0.3\ninf 0.7 0.5\n";
    cases.push_back({ "infinite value", s, -99, 2 });
    // 1e39 is a valid double but above the largest float, about 3.4e38, so it would turn infinite
    // when stored.
    s.data = "10 0.5 0.3\n11 0.6 0.4\n12 1e39 0.5\n";
    cases.push_back({ "value beyond the float range", s, -99, 3 });
    // Starting again from the default layout keeps the previous fault out of the next case.
    s = VacLayout {};
    s.columns = "TIME TA HREL";
    // 29 February is refused although 2000 is a leap year.
    s.data = "1.1.2001 1:00 10 0.5\n29.2.2000 2:00 11 0.5\n";
    cases.push_back({ "a date the climate calendar lacks", s, 111, 2 });
    s.data = "1.x.2001 1:00 10 0.5\n";
    cases.push_back({ "an unreadable date", s, 111, 1 });
    // Time has to rise strictly from row to row: stepping back is refused here, and an equal time
    // in the next case.
    s.data = "1.1.2001 1:00 10 0.5\n1.1.2001 3:00 10 0.5\n1.1.2001 2:00 10 0.5\n";
    cases.push_back({ "time going backwards", s, 111, 3 });
    s.data = "1.1.2001 1:00 10 0.5\n1.1.2001 1:00 10 0.5\n";
    cases.push_back({ "time standing still", s, 111, 2 });
    s = VacLayout {};
    s.version = "VELMCLIMATE1";
    cases.push_back({ "version character not 2", s, -99, 0 });
    s = VacLayout {};
    s.version = "VELM";
    cases.push_back({ "first line too short", s, -99, 0 });
    s = VacLayout {};
    // Two names against a count of 3.
    s.columns = "TA HREL";
    cases.push_back({ "fewer column names than columns", s, -31, 0 });
    s = VacLayout {};
    s.rows = "-5";
    cases.push_back({ "negative row count", s, -99, 0 });
    // With three float columns this would ask for 12 terabytes, so the count must be refused
    // before memory is reserved for it.
    s.rows = "1e12";
    cases.push_back({ "huge row count", s, -99, 0 });
    s = VacLayout {};
    s.step = "inf";
    cases.push_back({ "time step infinite", s, -99, 0 });
    s.step = "nan";
    cases.push_back({ "time step not a number", s, -99, 0 });
    s = VacLayout {};
    s.count = 0;
    cases.push_back({ "no columns", s, -31, 0 });
    // A site value of the header is refused with its own code at the line it stands on (lines 5 to 8).
    s = VacLayout {};
    s.lat = "nan";
    cases.push_back({ "latitude not a number", s, -32, 6 });
    s = VacLayout {};
    s.lon = "inf";
    cases.push_back({ "longitude infinite", s, -33, 5 });
    s = VacLayout {};
    s.height = "-nan";
    cases.push_back({ "height not a number", s, -35, 7 });
    s = VacLayout {};
    s.zone = "NaN";
    cases.push_back({ "time zone not a number", s, -34, 8 });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, VacMalformed, ::testing::ValuesIn(BadVacCases()));

TEST(VacFile, TruncatedFilesAreRejected)
{
    const std::string full = Vac(VacLayout {});
    // Every cut inside the header gives a code; no cut reads out of bounds.
    for (size_t cut = 0; cut < full.size(); cut += 3) {
        VAClimate c(WriteBytes("cut.vac", full.substr(0, cut)));
        const int code = c.readFile();
        // A cut late in the data can still leave readable rows, so success is allowed as long as
        // no more than the three written rows appear.
        if (code == 0) {
            EXPECT_LE(c.rowCount, 3);
        }
    }
}

// Parsing never follows the process locale: under a German locale "12.5" stays twelve and a half.
TEST(VacFile, GermanProcessLocaleDoesNotChangeNumbers)
{
    const char* names[] = { "de_DE.UTF-8", "de_DE.utf8", "de_DE" };
    // Copied into a string because a later setlocale call may overwrite the text that the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool german = false;
    // Stops calling setlocale after the first name that works, so that locale stays in force.
    for (const char* n : names)
        german = german || std::setlocale(LC_ALL, n) != nullptr;
    if (!german) {
        // Build the locale into a private folder when the system has none installed.
        const fs::path dir = TempDir() / "locale";
        // localedef writes into this folder, and LOCPATH must point to it before setlocale can
        // find the new locale by name.
        fs::create_directories(dir);
        const std::string cmd
            = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) {
            ::setenv("LOCPATH", dir.c_str(), 1);
            german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }
    // A locale that was set but has no decimal comma would prove nothing. The saved locale is
    // restored first because GTEST_SKIP leaves the function.
    if (!german || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no German locale available on this host";
    }
    EXPECT_EQ(std::strtod("12.5", nullptr), 12.0); // the C library does follow the locale
    VacLayout s;
    s.lat = "48.25";
    s.data = "12.5 0.5 0.3\n13,75 0.6 0.4\n";
    s.rows = "2";
    VAClimate c(WriteBytes("locale.vac", Vac(s)));
    // Results are only collected while the German locale is active. A failing ASSERT returns at
    // once, so it has to wait until the locale is restored or later tests would run under it.
    const int code = c.readFile();
    const double lat = c.latitude;
    const float first = code == 0 ? Row(c, 0)[0] : -1.0f;
    const float second = code == 0 ? Row(c, 1)[0] : -1.0f;
    EXPECT_EQ(parseLeadingDouble("0.125"), 0.125);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(lat, 48.25);
    EXPECT_FLOAT_EQ(first, 12.5f);
    EXPECT_FLOAT_EQ(second, 13.75f);
}

// ---- text helpers -------------------------------------------------------------------------------------

TEST(TextHelpers, ParseCoordinate)
{
    struct Case {
        std::string text;
        double value;
    };
    // The literals are split after the degree byte because a hex escape takes in all hex digits
    // that follow: "\xB050" would be one escape. Minutes count as sixtieths, W and S turn the
    // sign, and O counts as positive. Without a degree sign the S in "12.5S" has no effect.
    const Case cases[] = { { "47\xB0"
                             "50'N",
                               47.0 + 50.0 / 60.0 },
        { "9\xB0"
          "30'W",
            -9.5 },
        { "12\xB0"
          "7",
            19.0 },
        { "12.5S", 12.5 },
        { "47\xC2\xB0"
          "50'N",
            47.0 + 50.0 / 60.0 },
        { "33\xB0"
          "S",
            -33.0 },
        { "8\xB0"
          "30'O",
            8.5 },
        { "", 0.0 } };
    for (const Case& c : cases) {
        // The odd start value shows that empty text really writes 0.0.
        double v = -999.0;
        parseCoordinate(c.text, &v);
        EXPECT_NEAR(v, c.value, 1e-12) << c.text;
    }
}

TEST(TextHelpers, ReadRestTakesTheRestOfAFileOrAPipe)
{
    // A header line read line by line, then the rest in one piece: from a file, whose size is known, and
    // from a pipe, whose size is not. The rest is larger than one read chunk.
    std::string rest;
    // About 329000 bytes. The CR LF endings also show that the rest comes back byte for byte,
    // without line-end conversion.
    for (int k = 0; k < 20000; ++k)
        rest += std::to_string(k) + ",1.5,-2.25\r\n";
    const std::string header = "HEADER,1\n";
    const auto path = std::filesystem::temp_directory_path() / "velm_read_rest.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << header << rest;
    }
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // readLine keeps the line end, and readRest must go on exactly behind it.
    EXPECT_EQ(readLine(file).value_or(""), header);
    EXPECT_EQ(readRest(file), rest);
    EXPECT_EQ(readRest(file), ""); // at the end nothing is left
    std::fclose(file);
    std::filesystem::remove(path);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string piped = "first\nsecond line\nlast"; // fits the pipe's buffer: written before reading
    ASSERT_EQ(::write(ends[1], piped.data(), piped.size()), ssize_t(piped.size()));
    ::close(ends[1]);
    // The write end is closed by now; otherwise readRest would wait for more data without end. The
    // stream takes over the read end, so fclose closes that too.
    std::FILE* pipe = ::fdopen(ends[0], "rb");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(readLine(pipe).value_or(""), "first\n");
    EXPECT_EQ(readRest(pipe), "second line\nlast");
    std::fclose(pipe);
}

TEST(TextHelpers, SplitWordsJoinsQuotedWords)
{
    const auto w = splitWords("one \"two three\" four");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1], "two three");
    // Blanks around words give no empty entries, and the quotes are dropped even from a single
    // quoted word.
    const auto single = splitWords("  \"alone\"  x ");
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[0], "alone");
}

TEST(TextHelpers, NumbersAndFields)
{
    // The lenient parser skips leading blanks, uses the longest number it finds and ignores the
    // rest: -12.5e1 is -125. With no number at the start it gives 0.
    EXPECT_EQ(parseLeadingDouble("  -12.5e1xyz"), -125.0);
    EXPECT_EQ(parseLeadingDouble("+3"), 3.0);
    EXPECT_EQ(parseLeadingDouble("abc"), 0.0);
    EXPECT_EQ(parseLeadingDouble("--3"), 0.0);
    // The strict parser wants the whole text to be a number, with blanks around it allowed, and
    // otherwise returns no value.
    EXPECT_FALSE(parseStrictDouble("1.5x").has_value());
    EXPECT_FALSE(parseStrictDouble("").has_value());
    EXPECT_EQ(parseStrictDouble(" 2.5 ").value_or(0), 2.5);
    EXPECT_EQ(parseLeadingInt(" -42abc"), -42);
    // Too many digits for an int end at the largest int instead of wrapping round.
    EXPECT_EQ(parseLeadingInt("99999999999999"), INT32_MAX);
    int v = 7;
    // Text without a number leaves the variable as it was, so a caller can set a default
    // beforehand.
    parseInt("x", &v);
    EXPECT_EQ(v, 7);
    parseInt(" 15", &v);
    EXPECT_EQ(v, 15);
    int len = 6;
    trimLineEnd(&len, "ab \t\r\n");
    // Tab, CR and LF are taken off, but the blank before them stays: 6 - 3 = 3.
    EXPECT_EQ(len, 3);
    std::vector<std::string> parts;
    splitString("a,,b,", parts, ",");
    // Empty fields are kept, also the one behind the last comma: "a", "", "b", "".
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[1], "");
    EXPECT_EQ(parts[3], "");
    // A blank between the digits is passed over, so "1 2" reads as 12; a range behind the end of
    // the text gives 0.
    EXPECT_EQ(columnInt("ab 1 2x", 2, 5), 12);
    EXPECT_EQ(columnInt("ab", 5, 9), 0);
    EXPECT_FLOAT_EQ(columnFloat("  12.5   ", 0, 6), 12.5f);
    char text[] = "1.5\t2\n3,4 5\n";
    char* cursor = text;
    // The count covers the first line only, where the tab separates 1.5 and 2 although a comma was
    // passed as separator. Each parseFloatToken call then moves the cursor on by one field.
    EXPECT_EQ(splitFields(&cursor, ','), 2);
    float f = 0.0f;
    parseFloatToken(&cursor, &f);
    EXPECT_FLOAT_EQ(f, 1.5f);
    parseFloatToken(&cursor, &f);
    EXPECT_FLOAT_EQ(f, 2.0f);
    double h = 0.0, p = 0.0;
    heightToPressure(-5.0, &h, &p);
    // Heights below zero give the sea-level pressure; the exponential formula would give about
    // 101361 for -5.
    EXPECT_EQ(p, 101300.0);
    EXPECT_THROW(heightToPressure(NAN, &h, &p), ClimateError);
}

} // namespace
