// SPDX-License-Identifier: MIT
// The whole text of regular files; pipes, folders and missing files refused at once.
#include "RegularFileText.h"

#include "OutsideFileGuard.h"
#include "PipeGuard.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(ReadRegularFileText, ReadsRegularFilesAndRefusesEverythingElse)
{
    const fs::path dir = fs::temp_directory_path() / ("regular_file_text_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string text = (dir / "course.txt").string();
    std::string big(200000, 'x');
    std::ofstream(text, std::ios::binary) << "0 1\n" << big;
    std::string read = "left over";
    ASSERT_TRUE(ReadRegularFileText(text, 1 << 20, read));
    EXPECT_EQ(read, "0 1\n" + big);

    const std::string pipe = (dir / "pipe.txt").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& name : { pipe, dir.string(), (dir / "missing.txt").string() }) {
        read = "left over";
        bool ok = true;
        EXPECT_FALSE(pipetest::WaitedOnPipe(pipe, [&] { ok = ReadRegularFileText(name, 1 << 20, read); }))
            << name;
        EXPECT_FALSE(ok) << name;
        EXPECT_TRUE(read.empty()) << name;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace

namespace {

std::string swapName; // the link the hook below swaps once
std::string swapTarget;
int swaps = 0;

void SwapOnce(const std::string& fileName)
{
    if (fileName == swapName && swaps++ == 0)
        outsidefile::SwapLink(swapName, swapTarget);
}

std::string grownName; // the file the hook below makes grow past the bound
void GrowPastBound(const std::string& fileName)
{
    if (fileName == grownName)
        std::ofstream(grownName, std::ios::binary | std::ios::app) << std::string(4096, 'g');
}

// The door itself: whatever stands behind the name, what is read is the regular file checked on the handle,
// never past the bound, and nothing else is waited on or read.
TEST(ReadRegularFileText, RefusesPipesDevicesAndFilesPastTheBoundAndReadsWhatWasChecked)
{
    const fs::path dir = fs::temp_directory_path() / ("regular_file_door_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::int64_t bound = 1 << 20;
    const std::string good = (dir / "good.txt").string();
    std::ofstream(good, std::ios::binary) << "checked\n";
    const std::string pipe = outsidefile::MakeFifo((dir / "pipe").string());
    const std::string zero = outsidefile::MakeLink((dir / "zero").string(), "/dev/zero");
    const std::string sparse = outsidefile::MakeSparse((dir / "sparse").string(), bound + 1);
    const std::string atBound = outsidefile::MakeSparse((dir / "at_bound").string(), bound);
    ASSERT_FALSE(pipe.empty() || zero.empty() || sparse.empty() || atBound.empty());
    struct Row {
        std::string name;
        bool read;
        std::string problem;
    };
    const Row rows[] = {
        { pipe, false, "not a regular file" },
        { zero, false, "not a regular file" },
        { sparse, false, "larger than 1048576 bytes" },
        { atBound, true, "" },
    };
    for (const Row& row : rows) {
        std::string text = "left over";
        std::string problem;
        bool read = !row.read;
        const outsidefile::Outcome outcome = outsidefile::Guarded(
            row.name, pipe, [&] { read = ReadRegularFileText(row.name, bound, text, &problem); });
        EXPECT_FALSE(outcome.waitedOnPipe) << row.name;
        EXPECT_EQ(read, row.read) << row.name;
        EXPECT_EQ(problem, row.problem) << row.name;
        EXPECT_EQ(text.size(), row.read ? size_t(bound) : 0u) << row.name;
    }

    // A link swapped for /dev/zero between the check and the read: the file checked is read.
    swapName = outsidefile::MakeLink((dir / "swapped").string(), good);
    swapTarget = "/dev/zero";
    const RegularFileCheckedHook before = SetRegularFileCheckedHook(SwapOnce);
    std::string text;
    const outsidefile::Outcome outcome = outsidefile::Guarded(
        swapName, "", [&] { EXPECT_TRUE(ReadRegularFileText(swapName, bound, text)); });
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(text, "checked\n");
    EXPECT_LT(outcome.grownKb, 32 * 1024);

    // A file that grows past the bound after its check is read no further than one byte past it.
    grownName = (dir / "grown.txt").string();
    std::ofstream(grownName, std::ios::binary) << std::string(1000, 'x');
    SetRegularFileCheckedHook(GrowPastBound);
    std::string problem;
    EXPECT_FALSE(ReadRegularFileText(grownName, 2000, text, &problem));
    EXPECT_EQ(problem, "larger than 2000 bytes");
    EXPECT_TRUE(text.empty());
    SetRegularFileCheckedHook(before);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
