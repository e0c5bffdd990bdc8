// SPDX-License-Identifier: MIT
// Climate files through the library's C export given what no climate file is: a pipe without a writer, a
// link to /dev/zero, a sparse file one byte past kMaxClimateFileBytes and a link to a proper climate file
// swapped for /dev/zero right after the library checked it. Each is refused at once, never waited on, and
// nothing past what was checked is read.
#include "../../core/base/tests/OutsideFileGuard.h"
#include "RegularFile.h"
#include "Sorvane.h"
#include "TestFiles.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

std::string swapLink;
int swaps = 0;
void SwapForZero(const std::string& fileName)
{
    if (fileName == swapLink && swaps++ == 0)
        outsidefile::SwapLink(swapLink, "/dev/zero");
}

TEST(ClimateFileDoor, PipesDevicesOversizedFilesAndSwappedLinksAreRefusedAtOnce)
{
    const std::string dir = climatetest::TempDir().string();
    // One hourly year of an EPW file, the kind the library reads whole.
    const std::string proper = std::string(VELM_SHARED_DATA_DIR) + "/climate/DEU_NW_Aachen.105010_TMYx.epw";
    std::ifstream in(proper, std::ios::binary);
    const std::string head((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(head.size(), 1000000u);
    struct Row {
        const char* what;
        std::string name;
        std::string pipe;
    };
    const std::string pipe = outsidefile::MakeFifo(dir + "/pipe.epw");
    const Row rows[] = {
        { "a pipe", pipe, pipe },
        { "a link to /dev/zero", outsidefile::MakeLink(dir + "/zero.epw", "/dev/zero"), "" },
        { "a sparse file past the bound",
            outsidefile::MakeSparse(dir + "/sparse.epw", kMaxClimateFileBytes + 1), "" },
        { "a link swapped for /dev/zero after the check", outsidefile::MakeLink(dir + "/swapped.epw", proper),
            "" },
    };
    const ClimateFileCheckedHook before = SetClimateFileCheckedHook(SwapForZero);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_FALSE(row.name.empty());
        const bool swapped = row.name == dir + "/swapped.epw";
        swapLink = swapped ? row.name : std::string();
        swaps = 0;
        int registered = -1;
        int started = -1;
        const outsidefile::Outcome outcome = outsidefile::Guarded(row.what, row.pipe, [&] {
            const double params[7] = { 0, 0.9, 0.2, 0.1, 0, 0, 0 };
            ClimateId id = -1;
            registered = setClimateFile(&id, row.name.c_str(), 7, params);
            if (registered == 0) {
                started = startCalcS(id, 2010, 1, 1, 0.0);
                finalizeClimateS(id);
            }
        });
        EXPECT_FALSE(outcome.waitedOnPipe);
        // An hourly year is read whole (some tens of MB with its rows); nothing near what the bad files hold.
        EXPECT_LT(outcome.grownKb, 64 * 1024);
        if (swapped)
            EXPECT_EQ(swaps, 1) << "the library never checked the link";
        else
            EXPECT_TRUE(registered != 0
                || started == (row.name == dir + "/sparse.epw" ? ClimateFileTooLarge : ClimateFileNotFound))
                << registered << " " << started;
    }
    SetClimateFileCheckedHook(before);
}

} // namespace
