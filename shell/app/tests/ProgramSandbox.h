// SPDX-License-Identifier: MIT
// Test helper: folders of its own for a program of the suite started as a process (home, data,
// configuration, cache, runtime with its local channels, work) and the environment that points the program
// at them, so that it reaches nothing of the user's and nothing of another test's.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

class ProgramSandbox {
public:
    ProgramSandbox()
    {
        for (const char* sub : { "home", "data", "config", "cache", "runtime", "work" })
            QDir().mkpath(m_dir.filePath(QLatin1String(sub)));
        // The runtime folder holds the local sockets: only its owner may enter it.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    }
    ProgramSandbox(const ProgramSandbox&) = delete;
    ProgramSandbox& operator=(const ProgramSandbox&) = delete;

    bool Valid() const { return m_dir.isValid(); }
    // A path below the sandbox ("runtime/velm-…", "config/…").
    QString FolderPath(const QString& name) const { return m_dir.filePath(name); }
    // A path in the work folder.
    QString WorkPath(const QString& name) const { return m_dir.filePath(QStringLiteral("work/") + name); }

    QProcessEnvironment environment;

private:
    QTemporaryDir m_dir;
};

// Waits until `done` holds, up to `ms`, calling `pause` between two looks; false when the time ran out.
inline bool WaitLooking(const std::function<bool()>& done, int ms, const std::function<void()>& pause)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        pause();
    }
    return true;
}

// Waits until `done` holds, up to `ms` (sanitizer builds start slowly), without running events: for tests
// that talk to the processes through blocking calls only.
inline bool SleepUntil(const std::function<bool()>& done, int ms = 60000)
{
    return WaitLooking(done, ms, [] { QThread::msleep(50); });
}
