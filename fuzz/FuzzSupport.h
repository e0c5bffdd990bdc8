// SPDX-License-Identifier: MIT
// Shared pieces of the fuzz targets: a private scratch folder for readers that take a file name, and the
// abort that turns a broken invariant into a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

inline void RemoveScratchDir();

// A folder of this process, removed when the process ends normally: below $VELM_FUZZ_SCRATCH when set
// (scripts/fuzz.sh removes that after a run, crashes included), else in memory (/dev/shm) where there is one.
inline const std::filesystem::path& ScratchDir()
{
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (const char* given = std::getenv("VELM_FUZZ_SCRATCH"); given != nullptr && *given != '\0') {
            base = given;
            std::filesystem::create_directories(base, ec);
        }
        if (!std::filesystem::is_directory(base, ec))
            base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "velm_fuzz_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    // Registered after the path is complete, so it runs before the path is destroyed.
    static const bool removedAtExit = std::atexit(RemoveScratchDir) == 0;
    (void)removedAtExit;
    return dir;
}

inline void RemoveScratchDir()
{
    std::error_code ec;
    std::filesystem::remove_all(ScratchDir(), ec);
}

// Writes the bytes as the named file of the scratch folder (replacing it); returns its path.
inline std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = ScratchDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return path.string();
}

// A broken invariant of a reader: libFuzzer records the input as a crash.
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

} // namespace fuzzsupport
