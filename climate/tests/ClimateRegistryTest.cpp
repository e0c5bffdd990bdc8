// SPDX-License-Identifier: MIT
// Registry id allocation and ownership, and the debug log written at each level.
#include "ClimateRegistry.h"

#include "Sorvane.h"
#include "TestFiles.h"
#include "VBClimate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class Registry : public ::testing::Test {
protected:
    void TearDown() override { finalizeClimate(); }
};

// Runs the calls in a folder of their own (the log is written to the current folder), switches the log
// off and returns what it holds.
template <typename Calls> std::string DebugLogOf(const std::string& folder, Calls&& calls)
{
    const fs::path dir = climatetest::TempDir() / folder;
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    calls();
    setDebug(0);
    fs::current_path(previous);
    std::ifstream in(dir / "Sorvane.debug");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Registry, IdsAreTheAddressOrASmallFreeNumber)
{
    ClimateRegistry& r = ClimateRegistry::Instance();
    std::vector<int32_t> ids;
    for (int i = 0; i < 50; ++i) {
        const int32_t id = r.Insert(std::make_unique<VBClimate>("x.vbc"));
        ASSERT_GT(id, 0);
        Climate* c = r.Find(id);
        ASSERT_NE(c, nullptr);
        const auto address = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c)));
        EXPECT_TRUE(id == address || (id >= 1 && id <= 1000)) << id;
        ids.push_back(id);
    }
    EXPECT_EQ(r.Count(), 50u);
    // Ids are unique; finalising one leaves the others.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(finalizeClimateS(ids[0]), 0);
    EXPECT_EQ(r.Count(), 49u);
    EXPECT_EQ(r.Find(ids[0]), nullptr);
    EXPECT_NE(r.Find(ids[1]), nullptr);
    EXPECT_EQ(finalizeClimate(), 0);
    EXPECT_EQ(r.Count(), 0u);
}

// A climate whose address cannot serve as its id (a negative number as 32 bits, or a key already) gets one
// drawn from 1..1000. However the addresses fall, 900 climates registered at once get ids (the header and
// the libraries' page promise so); with every number of 1..1000 taken a registration is refused.
TEST_F(Registry, NineHundredClimatesAreRegisteredWhateverTheirAddresses)
{
    ClimateRegistry& r = ClimateRegistry::Instance();
    auto addressOf = [](const Climate* c) {
        return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c)));
    };
    std::vector<int32_t> drawn;
    for (int i = 0; i < 900; ++i) {
        auto climate = std::make_unique<VBClimate>("x.vbc");
        // An entry without object at the climate's address makes the address unusable, as a negative one is.
        const int32_t address = addressOf(climate.get());
        if (address > 0)
            r.Entries().emplace(address, nullptr);
        const int32_t id = r.Insert(std::move(climate));
        ASSERT_GE(id, 1) << "registration " << i + 1;
        ASSERT_LE(id, 1000) << "registration " << i + 1;
        drawn.push_back(id);
    }
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
    // Every number of 1..1000 taken: the next climate whose address cannot serve is refused.
    for (int32_t key = 1; key <= 1000; ++key)
        r.Entries().emplace(key, nullptr);
    auto climate = std::make_unique<VBClimate>("x.vbc");
    const int32_t address = addressOf(climate.get());
    if (address > 0)
        r.Entries().emplace(address, nullptr);
    EXPECT_EQ(r.Insert(std::move(climate)), -1);
    EXPECT_EQ(finalizeClimate(), 0);
    EXPECT_EQ(r.Count(), 0u);
}

TEST_F(Registry, DebugLogFollowsTheLevel)
{
    ClimateId second = -1;
    const std::string log = DebugLogOf("levels", [&] {
        setDebug(3);
        const double params[6] = { 0.5, 0.9, 0.2, 0.1, 0, 1.25 };
        ClimateId id = -1;
        EXPECT_EQ(setClimateFile(&id, "site.vbc", 6, params), 0);
        double v = 0.0;
        getValue(id, 129, &v);
        finalizeClimateS(id);
        setDebug(1);
        EXPECT_EQ(setClimateFile(&second, "other.vbc", 6, params), 0);
        getValue(second, 129, &v); // level 1 writes no per-call lines
    });
    // Level 1 empties the file: only the second climate's lines remain.
    EXPECT_EQ(log.find("site.vbc"), std::string::npos) << log;
    EXPECT_NE(
        log.find(
            "setClimateFile other.vbc nparams=6\n0.500000 0.900000 0.200000 0.100000 0.000000 1.250000 \n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("insertedClimate " + std::to_string(second) + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("getValue id="), std::string::npos) << log;
}

TEST_F(Registry, LevelThreeListsTheRegistry)
{
    ClimateId id = -1;
    const std::string log = DebugLogOf("level3", [&] {
        setDebug(3);
        const double params[6] = { 0, 0, 0, 0, 0, 0 };
        EXPECT_EQ(setClimateFile(&id, "site.vbc", 6, params), 0);
        double v = 0.0;
        getValue(id, 129, &v);
        finalizeClimateS(id);
    });
    const std::string idText = std::to_string(id);
    EXPECT_NE(log.find("getValue id=" + idText + " which=129\n"), std::string::npos) << log;
    EXPECT_NE(log.find("validClimate " + idText + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("getClimate: number of climates=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("deleteClimate2 " + idText + "; \tnumber of climates=0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("finalizeClimate2 " + idText + "\n"), std::string::npos) << log;
}

// A refused file leaves its reason in the log: the line and what is wrong there.
TEST_F(Registry, RefusedFileLeavesItsReasonInTheLog)
{
    const std::string file = climatetest::WriteTestFile(
        "refused.vac", "VELMCLIMATE2\n10\nStation\n-\n11\n48\n500\n1\n1\n2\n2\nTA HREL\n10 0.5\n11 0.6 7\n");
    const std::string log = DebugLogOf("refused", [&] {
        setDebug(1);
        const double params[6] = { 0.5, 0.9, 0.2, 0.1, 0, 0 };
        ClimateId id = -1;
        ASSERT_EQ(setClimateFile(&id, file.c_str(), 6, params), 0);
        EXPECT_EQ(startCalcS(id, 2010, 1, 1, 1.0), ClimateColumnsDoNotMatch);
        EXPECT_EQ(getFaultyLineNumber(id), 2);
    });
    EXPECT_NE(log.find("readFile " + file + ": line 2: 3 values, 2 columns\n"), std::string::npos) << log;
}

// A refused registration leaves the caller's id variable as it was (nothing was registered), whatever the
// reason: a wrong count, an unknown kind, a site value of an EPW header, a set-up value out of range.
TEST_F(Registry, ARefusedRegistrationKeepsTheCallersId)
{
    const std::string vac = climatetest::WriteTestFile(
        "kept.vac", "VELMCLIMATE2\n10\nStation\n-\n11\n48\n500\n1\n1\n1\n2\nTA HREL\n10 0.5\n");
    const std::string epw = climatetest::WriteTestFile("kept.epw",
        "LOCATION,X,ST,DEU,src,1,91,11,1,520\nDESIGN CONDITIONS,0\nTYPICAL/EXTREME PERIODS,0\n"
        "GROUND TEMPERATURES,0\nHOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\nCOMMENTS 1,x\nCOMMENTS 2,y\n"
        "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n");
    const std::string unknown = climatetest::WriteTestFile("kept.xyz", "no climate\n");
    const double six[6] = { 0.5, 0.9, 0.2, 0.1, 0, 0 };
    const double cloudy[6] = { 1.5, 0.9, 0.2, 0.1, 0, 0 };
    const double seven[7] = { 0.5, 0.9, 0.2, 0.1, 0, 0, 0 };
    const struct {
        const char* what;
        const std::string& file;
        int count;
        const double* params;
        int code;
    } rows[] = {
        { "a count the kind does not take", vac, 5, six, ClimateUnspecifiedError },
        { "a kind the library does not read", unknown, 6, six, ClimateUnspecifiedError },
        { "an EPW header's latitude of 91", epw, 7, seven, ClimateLatitudeNotFinite },
        { "a cloud index of 1.5", vac, 6, cloudy, ClimateInvalidParameter },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ClimateId id = 4711;
        EXPECT_EQ(setClimateFile(&id, row.file.c_str(), row.count, row.params), row.code);
        EXPECT_EQ(id, 4711);
    }
    EXPECT_EQ(ClimateRegistry::Instance().Count(), 0u);
}

} // namespace
