// SPDX-License-Identifier: MIT
// Opening a climate file for reading: regular files only, without blocking.
#include "RegularFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a climate file so that the checks, the identity and the later reading all concern the same
// opened file, even if its name is given to another file meanwhile. The hook is shared by the
// whole process and atomic, so one thread may exchange it while another opens a file.
std::atomic<ClimateFileCheckedHook> checkedHook { nullptr };

} // namespace

ClimateFileCheckedHook SetClimateFileCheckedHook(ClimateFileCheckedHook hook)
{
    return checkedHook.exchange(hook);
}

std::FILE* OpenRegularFile(const std::string& fileName, FileIdentity* identity)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        // Set after the close, which could otherwise overwrite it.
        errno = EINVAL;
        return nullptr;
    }
    if (status.st_size > kMaxClimateFileBytes) {
        ::close(fd);
        errno = EFBIG;
        return nullptr;
    }
    // A regular file is read as usual from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    // Reached only when everything succeeded; after a failure the caller's identity is unchanged.
    if (identity != nullptr) {
        identity->device = uint64_t(status.st_dev);
        identity->inode = uint64_t(status.st_ino);
        identity->size = int64_t(status.st_size);
        identity->modifiedNs = int64_t(status.st_mtim.tv_sec) * 1000000000 + int64_t(status.st_mtim.tv_nsec);
    }
    // Loaded once into a local, so an exchange between test and call cannot lead to calling null.
    if (const ClimateFileCheckedHook hook = checkedHook.load())
        hook(fileName);
    return file;
}
