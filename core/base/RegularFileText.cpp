// SPDX-License-Identifier: MIT
// The door every outside file is read through.
#include "RegularFileText.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Atomic because the hook is swapped by SetRegularFileCheckedHook and loaded by
// OpenRegularFileHandle, which may run on different threads.
std::atomic<RegularFileCheckedHook> checkedHook { nullptr };

// Returns -1 so that OpenRegularFileHandle can end with it directly; ReadRegularFileHandle ignores
// the result and returns false itself.
int Fail(std::string* problem, const std::string& why)
{
    if (problem)
        *problem = why;
    return -1;
}

} // namespace

RegularFileCheckedHook SetRegularFileCheckedHook(RegularFileCheckedHook hook)
{
    return checkedHook.exchange(hook);
}

std::string RegularFileTooLarge(std::int64_t maxBytes)
{
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

int OpenRegularFileHandle(const std::string& fileName, std::int64_t maxBytes, std::string* problem)
{
    // O_NONBLOCK: the open of a pipe without a writer returns at once instead of waiting for one.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Fail(problem, std::strerror(errno));
    struct stat status { };
    // The handle is examined, not the name: if the name is given to another file after the open,
    // the file checked is still the file read. A failing fstat gets the same text as a wrong kind
    // of file.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Fail(problem, "not a regular file");
    }
    // A file of exactly maxBytes passes. ReadRegularFileHandle counts again, since the size can
    // change after this look.
    if (status.st_size > maxBytes) {
        ::close(fd);
        return Fail(problem, RegularFileTooLarge(maxBytes));
    }
    // A regular file is read as usual from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // Kept before the close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return Fail(problem, std::strerror(error));
    }
    if (const RegularFileCheckedHook hook = checkedHook.load())
        hook(fileName);
    return fd;
}

bool ReadRegularFileHandle(int fd, std::int64_t maxBytes, std::string& bytes, std::string* problem)
{
    bytes.clear();
    char block[65536];
    for (;;) {
        // One byte past the bound is enough to know the file is larger.
        const std::int64_t room = maxBytes + 1 - std::int64_t(bytes.size());
        // With a bound of 100000 the first read asks for at most 65536 bytes; after a full block,
        // room is 34465. For a bound of 0 or more, room stays at least 1 here, so a result of 0
        // means the end of the file and not an empty request.
        const ssize_t n = ::read(fd, block, size_t(std::min<std::int64_t>(room, sizeof block)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            bytes.clear();
            Fail(problem, std::strerror(error));
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(block, size_t(n));
        if (std::int64_t(bytes.size()) > maxBytes) {
            // No partial content is handed out: the caller gets the whole file or an empty string.
            bytes.clear();
            Fail(problem, RegularFileTooLarge(maxBytes));
            return false;
        }
    }
}

bool ReadRegularFileText(
    const std::string& fileName, std::int64_t maxBytes, std::string& text, std::string* problem)
{
    text.clear();
    const int fd = OpenRegularFileHandle(fileName, maxBytes, problem);
    if (fd < 0)
        return false;
    // The result is held so that the handle is closed on success and on failure alike.
    const bool read = ReadRegularFileHandle(fd, maxBytes, text, problem);
    ::close(fd);
    return read;
}
