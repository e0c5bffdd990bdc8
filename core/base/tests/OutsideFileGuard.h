// SPDX-License-Identifier: MIT
// For tests of the readers of outside files: the files no reader may read (a pipe, a link to /dev/zero, a
// sparse file past a bound, a link swapped for /dev/zero between the check and the read), and a guard that
// runs a reader so that a reader that waits on the pipe or reads on without end fails its test (with the
// reader named) instead of hanging it or filling the machine's memory.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace outsidefile {

// A field of /proc/self/status [kB]; -1 when it cannot be read.
inline long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// Sets the peak of the resident memory (VmHWM) back to what is resident now.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A pipe without a writer.
inline std::string MakeFifo(const std::string& name)
{
    ::unlink(name.c_str());
    return ::mkfifo(name.c_str(), 0600) == 0 ? name : std::string();
}

// A symbolic link to `target` (replacing whatever had the name).
inline std::string MakeLink(const std::string& name, const std::string& target)
{
    ::unlink(name.c_str());
    return ::symlink(target.c_str(), name.c_str()) == 0 ? name : std::string();
}

// A sparse file of `size` bytes (zeros that take no disk), beginning with `head` (a proper file's beginning,
// so that a reader that looks at it first goes on to read the rest).
inline std::string MakeSparse(const std::string& name, std::int64_t size, const std::string& head = {})
{
    ::unlink(name.c_str());
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return {};
    const bool written = head.empty() || ::write(fd, head.data(), head.size()) == ssize_t(head.size());
    const bool sized = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return written && sized ? name : std::string();
}

// Puts a link to `target` in the place of `name` in one step (a rename over it).
inline bool SwapLink(const std::string& name, const std::string& target)
{
    const std::string staged = name + ".swap";
    ::unlink(staged.c_str());
    return ::symlink(target.c_str(), staged.c_str()) == 0 && ::rename(staged.c_str(), name.c_str()) == 0;
}

// What a guarded reader did.
struct Outcome {
    bool waitedOnPipe = false; // it waited in the open of `pipe` until the guard opened it for writing
    long grownKb = 0; // how far its peak resident memory rose above what was resident before
};

// Runs `call` with a guard standing by. Should it still run after three seconds, the guard opens `pipe`
// (when given) for writing, which lets a reader waiting in its open go on. Should the resident memory rise
// more than 512 MiB above the start, or the call still run after 60 seconds, the reader reads on without end
// or hangs: the guard names it on the error stream and ends the process as failed, before the machine fills.
template <typename Call> Outcome Guarded(const std::string& what, const std::string& pipe, Call call)
{
    Outcome outcome;
    ResetPeak();
    const long before = StatusKb("VmRSS");
    std::atomic<bool> done { false };
    std::atomic<bool> released { false };
    std::thread guard([&] {
        const auto start = std::chrono::steady_clock::now();
        while (!done) {
            const auto ran = std::chrono::steady_clock::now() - start;
            if (StatusKb("VmRSS") - before > (1L << 19)) {
                std::fprintf(stderr, "%s: reads on without end (over 512 MiB held)\n", what.c_str());
                std::_Exit(3);
            }
            if (ran > std::chrono::seconds(60)) {
                std::fprintf(stderr, "%s: still reading after a minute\n", what.c_str());
                std::_Exit(3);
            }
            if (!pipe.empty() && ran > std::chrono::seconds(3)) {
                // Succeeds only while a reader waits in its open.
                const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    released = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    try {
        call();
    } catch (...) {
        done = true;
        guard.join();
        throw;
    }
    done = true;
    guard.join();
    outcome.waitedOnPipe = released;
    outcome.grownKb = StatusKb("VmHWM") - before;
    return outcome;
}

} // namespace outsidefile
