// SPDX-License-Identifier: MIT
// The unprivileged user that a test running as root runs a program, or a part of itself, as (to meet what
// belongs to another user), and whether that user can reach what the run needs: a clone or a build in a
// folder that only its owner may enter (a home folder of mode 0700) is out of that user's reach.
#pragma once

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace other_user {

// The user and group "nobody".
inline constexpr uid_t kId = 65534;

// Becomes the unprivileged user (group first); false when the system refuses.
inline bool Become()
{
    return ::setgid(gid_t(kId)) == 0 && ::setuid(kId) == 0;
}

// Why the unprivileged user cannot reach each of `paths` with `mode` (as access(2) asks: X_OK for a program
// to run or a folder to enter, W_OK as well for one to write in), every folder on the way entered: empty when
// it can reach them all. Asked in a child process, which becomes that user.
inline std::string CannotReach(const std::vector<std::pair<QString, int>>& paths)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return std::string("no pipe to ask through: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return std::string("no child process to ask in: ") + std::strerror(errno);
    }
    if (child == 0) {
        ::close(pipe[0]);
        std::string why;
        if (!Become()) {
            why = std::string("the system does not let this process become user ") + std::to_string(kId);
        } else {
            for (const auto& [path, mode] : paths) {
                if (::access(QFile::encodeName(path).constData(), mode) != 0) {
                    why = "user " + std::to_string(kId) + " cannot reach \"" + path.toStdString()
                        + "\": " + std::strerror(errno);
                    break;
                }
            }
        }
        const ssize_t written = ::write(pipe[1], why.data(), why.size());
        ::_exit(written == ssize_t(why.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, size_t(n));
    ::close(pipe[0]);
    int status = -1;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return why.empty() ? std::string("the child process that asked failed") : why;
    return why;
}

// The rows of a table of cases that cannot run here (the unprivileged user cannot reach the build, or the
// test does not run as root), each with its reason. The case runs its other rows, then ends with
// GTEST_SKIP() << rows.Reason() when any was left out: the run's summary counts it as skipped, where a
// plain `continue` would count it as passed with the reason only in the output CTest hides.
class SkippedRows {
public:
    void Add(const char* row, const std::string& why)
    {
        if (!m_reason.empty())
            m_reason += "; ";
        m_reason += std::string("\"") + row + "\": " + why;
        ++m_count;
    }
    bool Empty() const { return m_count == 0; }
    std::string Reason() const
    {
        return std::to_string(m_count) + (m_count == 1 ? " row" : " rows")
            + " not run (the others ran): " + m_reason;
    }

private:
    std::string m_reason;
    int m_count = 0;
};

} // namespace other_user
