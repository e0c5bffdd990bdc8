// SPDX-License-Identifier: MIT
// The file-size limit of this process and the words that name it.
#include "FileSizeLimit.h"

#include <sys/resource.h>

std::string FileSizeLimitProblem(std::uint64_t size)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur)
        return {};
    return "the file is larger than the system allows (a file may hold at most "
        + std::to_string(static_cast<unsigned long long>(limit.rlim_cur)) + " bytes here)";
}
