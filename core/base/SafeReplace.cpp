// SPDX-License-Identifier: MIT
// The commit of a save: a temporary file renamed over a name that holds a regular file or nothing.
#include "SafeReplace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<ReplacementCheckHook> checkHook { nullptr };

bool Fail(std::string* problem, const std::string& text)
{
    if (problem)
        *problem = text;
    return false;
}

const char* KindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    return "an unknown kind of file";
}

std::string FolderOf(const std::string& name)
{
    const std::string::size_type slash = name.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : name.substr(0, slash);
}

std::string BaseOf(const std::string& name)
{
    const std::string::size_type slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The file mode mask: umask(2) answers it only by setting it, so it is set back at once.
mode_t ProcessUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

std::string ReplacementProblem(const std::string& destination)
{
    struct stat status { };
    if (::lstat(destination.c_str(), &status) != 0)
        return {}; // nothing there (or nothing this user reaches): the rename makes the file or says why
    if (S_ISREG(status.st_mode))
        return {};
    return destination + ": not a regular file (" + KindOf(status.st_mode)
        + "): it is left as it is and nothing is saved over it";
}

int CreateReplacementFile(const std::string& destination, std::string& temporaryName, std::string* problem)
{
    temporaryName.clear();
    std::string pattern = FolderOf(destination) + '/' + BaseOf(destination) + ".velm-new-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail(problem,
            destination + ": no temporary file can be made in its folder (" + std::strerror(errno) + ")");
        return -1;
    }
    temporaryName = name.data();
    // A new file gets what the process's file mode mask leaves of rw-rw-rw-, as a file it creates (the
    // commit gives it the old file's bits where there is one).
    ::fchmod(fd, 0666 & ~ProcessUmask());
    return fd;
}

bool CommitReplacement(const std::string& temporaryName, const std::string& destination, std::string* problem)
{
    if (const ReplacementCheckHook hook = checkHook.load())
        hook(destination);
    // The last look at the name, right before the rename. What is put there after this look is still not
    // written through: rename(2) replaces the name itself (the folder's entry) and never follows a link or
    // opens a pipe or a device, so no link's target, pipe or device is ever written or replaced by the save;
    // only a name swapped in during the few instructions between the two calls would lose its entry.
    struct stat status { };
    if (::lstat(destination.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            ::unlink(temporaryName.c_str());
            return Fail(problem, ReplacementProblem(destination));
        }
        ::chmod(temporaryName.c_str(), status.st_mode & 07777);
    } else if (errno != ENOENT) {
        const int error = errno;
        ::unlink(temporaryName.c_str());
        return Fail(problem, destination + ": " + std::strerror(error));
    }
    if (std::rename(temporaryName.c_str(), destination.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryName.c_str());
        return Fail(problem,
            destination + ": the new file cannot replace the old one (" + std::strerror(error) + ")");
    }
    return true;
}

bool ReplaceFileContent(
    const std::string& destination, const char* data, std::size_t size, std::string* problem)
{
    if (std::string refused = ReplacementProblem(destination); !refused.empty())
        return Fail(problem, refused);
    std::string temporaryName;
    const int fd = CreateReplacementFile(destination, temporaryName, problem);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    const int error = written < size ? (errno != 0 ? errno : EIO) : ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 || error != 0) {
        ::unlink(temporaryName.c_str());
        return Fail(problem, destination + ": " + std::strerror(error != 0 ? error : EIO));
    }
    return CommitReplacement(temporaryName, destination, problem);
}

ReplacementCheckHook SetReplacementCheckHook(ReplacementCheckHook hook)
{
    return checkHook.exchange(hook);
}
