// SPDX-License-Identifier: MIT
// The whole text of regular files; pipes, folders and missing files refused at once.
#include "RegularFileText.h"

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
    ASSERT_TRUE(ReadRegularFileText(text, read));
    EXPECT_EQ(read, "0 1\n" + big);

    const std::string pipe = (dir / "pipe.txt").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& name : { pipe, dir.string(), (dir / "missing.txt").string() }) {
        read = "left over";
        bool ok = true;
        EXPECT_FALSE(pipetest::WaitedOnPipe(pipe, [&] { ok = ReadRegularFileText(name, read); })) << name;
        EXPECT_FALSE(ok) << name;
        EXPECT_TRUE(read.empty()) << name;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
