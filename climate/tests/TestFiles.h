// SPDX-License-Identifier: MIT
// A per-process folder for the climate files that the tests generate; removed when the tests end.
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace climatetest {

inline std::filesystem::path TempDir()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("sorvane_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

class TempDirCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(TempDir(), ec);
    }
};
inline ::testing::Environment* const kTempDirCleanup
    = ::testing::AddGlobalTestEnvironment(new TempDirCleanup);

// Writes the bytes as a file of that name in the test folder; returns its path.
inline std::string WriteTestFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path p = TempDir() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

} // namespace climatetest
