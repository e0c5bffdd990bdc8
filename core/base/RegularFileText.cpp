// SPDX-License-Identifier: MIT
// The whole text of an outside file, read from regular files only.
#include "RegularFileText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadRegularFileText(const std::string& fileName, std::string& text)
{
    text.clear();
    // O_NONBLOCK: the open of a pipe without a writer returns at once instead of waiting for one.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status { };
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            text.clear();
            return false;
        }
        if (n == 0)
            break;
        text.append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}
