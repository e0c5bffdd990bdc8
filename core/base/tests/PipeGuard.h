// SPDX-License-Identifier: MIT
// For tests of readers given a pipe: runs the reading while a guard stands by, so that a reader that waits
// in the pipe's open fails its test instead of hanging it.
#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace pipetest {

// Runs `call`. Should it still run after three seconds (it waits in the open of the pipe for a writer),
// the guard opens the pipe for writing, which lets every such open return, and the result is true: the
// reader waited on the pipe. False when the call never needed the guard.
template <typename Call> bool WaitedOnPipe(const std::string& pipe, Call call)
{
    std::atomic<bool> done { false };
    std::atomic<bool> released { false };
    std::thread guard([&] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!done) {
            // Succeeds only while a reader waits in its open.
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    call();
    done = true;
    guard.join();
    return released;
}

} // namespace pipetest
