// SPDX-License-Identifier: MIT
// The file-size limit of this process (RLIMIT_FSIZE, what "ulimit -f" sets) and the words that name it.
#pragma once

#include <cstdint>
#include <string>

// Why a file cannot grow to `size` [byte] under the file-size limit of this process: "the file is larger
// than the system allows (a file may hold at most N bytes here)"; empty when the file may grow to that size
// (also when no limit is set).
std::string FileSizeLimitProblem(std::uint64_t size);
