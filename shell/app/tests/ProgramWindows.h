// SPDX-License-Identifier: MIT
// Test helper: a program of the suite as a process of its own on the test's X display, with a fresh home
// and data folders; its top-level windows as the window manager lists them, what the screen shows in them,
// and closing a window through the window manager, as its close button does.
#pragma once

// The screen grabs shared with the widget tests; by its path, so that every test that includes this file
// finds it.
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "ProgramSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <qguiapplication_platform.h>
#include <qplatformdefs.h>
#include <sys/stat.h>
#include <vector>
#include <xcb/xcb.h>

namespace programwindows {

// A top-level window of another process: its X id, title and the area of its contents on the screen.
struct ShownWindow {
    xcb_window_t id = 0;
    QString title;
    QRect area;
    qint64 pid = -1; // the owner process
};

// The test process's own connection to the display (Qt's, on the xcb platform); null elsewhere.
inline xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

inline xcb_window_t RootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The property's bytes (empty when the window has none).
inline QByteArray Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, property, type, 0, 1 << 16);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    QByteArray bytes;
    if (reply != nullptr && reply->format != 0)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
            xcb_get_property_value_length(reply)); // in bytes
    free(reply);
    return bytes;
}

// The viewable top-level windows whose owner process is `pid` (_NET_WM_PID; every process's for a negative
// `pid`), in the window manager's list.
inline std::vector<ShownWindow> WindowsOfProcess(qint64 pid)
{
    std::vector<ShownWindow> windows;
    xcb_connection_t* c = Connection();
    if (c == nullptr)
        return windows;
    const xcb_window_t root = RootWindow(c);
    const QByteArray list = Property(c, root, Atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    for (qsizetype i = 0; i + 4 <= list.size(); i += 4) {
        xcb_window_t id = 0;
        memcpy(&id, list.constData() + i, 4);
        const QByteArray owner = Property(c, id, pidAtom, XCB_ATOM_CARDINAL);
        if (owner.size() != 4)
            continue;
        uint32_t ownerPid = 0;
        memcpy(&ownerPid, owner.constData(), 4);
        if (pid >= 0 && qint64(ownerPid) != pid)
            continue;
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
        const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (!viewable)
            continue;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
        xcb_translate_coordinates_reply_t* origin
            = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
        if (geometry != nullptr && origin != nullptr) {
            ShownWindow w;
            w.id = id;
            w.pid = qint64(ownerPid);
            w.title = QString::fromUtf8(Property(c, id, nameAtom, utf8));
            w.area = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            windows.push_back(w);
        }
        free(geometry);
        free(origin);
    }
    return windows;
}

// Sends the window manager a request about the window as a pager or task bar does (source indication 2:
// it acts for the user), with the message's first two data words.
inline bool SendWindowManagerRequest(xcb_window_t window, const char* request, uint32_t data0, uint32_t data1)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr)
        return false;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, request);
    event.data.data32[0] = data0;
    event.data.data32[1] = data1;
    xcb_send_event(c, 0, RootWindow(c),
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&event));
    return xcb_flush(c) > 0;
}

// Asks the window manager to close the window (_NET_CLOSE_WINDOW, as a task bar or the title bar's close
// button does); the manager sends the program WM_DELETE_WINDOW.
inline bool CloseThroughWindowManager(xcb_window_t window)
{
    return SendWindowManagerRequest(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

// Asks the window manager to raise and activate the window (_NET_ACTIVE_WINDOW from a task bar, as a user's
// click on its entry there does).
inline bool ActivateThroughWindowManager(xcb_window_t window)
{
    return SendWindowManagerRequest(window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
}

// Waits until `done` holds, up to `ms`, letting the test's own events run (its display connection).
inline bool WaitUntil(const std::function<bool()>& done, int ms)
{
    return WaitLooking(done, ms, [] { QTest::qWait(100); });
}

// A program run to its end: exit code (-1 when it crashed or did not end) and its two outputs.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

inline Finished RunToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Finished f;
    if (!process.waitForFinished(540000)) {
        process.kill();
        process.waitForFinished(10000);
        f.err = QStringLiteral("did not end");
        return f;
    }
    f.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    f.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    f.err = QString::fromLocal8Bit(process.readAllStandardError());
    return f;
}

// One command line and what it must give: exit code, texts on standard output and on standard error.
struct CommandLineRow {
    const char* what;
    QStringList arguments;
    const QProcessEnvironment* env;
    int exitCode;
    QStringList inOut;
    QStringList inErr;
};

// Runs every row; a failure names its row. A refused command line always says why on standard error, and
// never through Qt's abort, which names the platform plugin.
inline void CheckCommandLines(const QString& program, const std::vector<CommandLineRow>& rows)
{
    for (const CommandLineRow& row : rows) {
        SCOPED_TRACE(row.what);
        const Finished f = RunToEnd(program, row.arguments, *row.env);
        EXPECT_EQ(f.exitCode, row.exitCode) << f.err.toStdString();
        for (const QString& text : row.inOut)
            EXPECT_TRUE(f.out.contains(text)) << text.toStdString() << " not in:\n" << f.out.toStdString();
        for (const QString& text : row.inErr)
            EXPECT_TRUE(f.err.contains(text)) << text.toStdString() << " not in:\n" << f.err.toStdString();
        EXPECT_FALSE(f.err.contains(QStringLiteral("platform plugin"))) << f.err.toStdString();
        if (row.exitCode != 0) {
            EXPECT_FALSE(f.err.trimmed().isEmpty());
        }
    }
}

// The environment without any display: no X, no Wayland, no platform named.
inline QProcessEnvironment WithoutDisplay(QProcessEnvironment env)
{
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE" })
        env.remove(QLatin1String(name));
    return env;
}

// A program started with a home, data, settings, cache and socket folder of its own; the display and the
// platform (xcb) are the test's. The process is killed if it still runs when this ends.
class ProgramProcess {
public:
    ProgramProcess()
        : environment(m_sandbox.environment)
    {
    }
    ~ProgramProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Valid() const { return m_sandbox.Valid(); }
    // A path in the process's own work folder.
    QString WorkPath(const QString& name) const { return m_sandbox.WorkPath(name); }
    QString FolderPath(const QString& name) const { return m_sandbox.FolderPath(name); }

    bool Start(const QString& program, const QStringList& arguments)
    {
        process.setProcessEnvironment(environment);
        // Files, not pipes: a program that writes much would otherwise wait for a reader.
        process.setStandardOutputFile(m_sandbox.FolderPath(QStringLiteral("stdout.txt")));
        process.setStandardErrorFile(m_sandbox.FolderPath(QStringLiteral("stderr.txt")));
        process.start(program, arguments);
        return process.waitForStarted(30000);
    }
    bool Running() const { return process.state() == QProcess::Running; }

    // The process's peak resident memory, watched while the test waits for it: its own high-water mark
    // (VmHWM of /proc). A process whose resident memory passes `boundKiB` is killed, so that a fault cannot
    // take the machine's memory with it.
    struct MemoryWatch {
        long boundKiB = 0;
        long peakKiB = 0;
        bool killed = false;
    };
    // Reads the process's memory into `memory` once.
    void Watch(MemoryWatch& memory)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!Running() || !status.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray& line : status.readAll().split('\n')) {
            const auto kib = [&line] { return line.mid(6).trimmed().split(' ').value(0).toLong(); };
            if (line.startsWith("VmHWM:"))
                memory.peakKiB = std::max(memory.peakKiB, kib());
            if (line.startsWith("VmRSS:") && kib() > memory.boundKiB && !memory.killed) {
                memory.killed = true;
                process.kill();
            }
        }
    }

    // Waits for the process's largest shown window whose title contains `title`; empty when the process
    // ended or none came within `ms`. With `memory`, its memory is watched meanwhile.
    std::optional<ShownWindow> WaitForWindow(
        const QString& title, int ms = 120000, MemoryWatch* memory = nullptr)
    {
        std::optional<ShownWindow> found;
        WaitUntil(
            [&] {
                if (memory)
                    Watch(*memory);
                if (!Running())
                    return true;
                for (const ShownWindow& w : WindowsOfProcess(process.processId()))
                    if (w.title.contains(title)
                        && (!found
                            || w.area.width() * w.area.height() > found->area.width() * found->area.height()))
                        found = w;
                return found.has_value();
            },
            ms);
        return Running() ? found : std::nullopt;
    }

    // The window's area as the screen shows it once the program painted more than one colour into it (up
    // to `ms`); the last grab otherwise.
    QImage GrabWhenPainted(xcb_window_t window, int ms = 60000)
    {
        QImage image;
        WaitUntil(
            [&] {
                for (const ShownWindow& w : WindowsOfProcess(process.processId()))
                    if (w.id == window)
                        image = GrabScreenArea(w.area);
                return HasMoreThanOneColour(image);
            },
            ms);
        return image;
    }

    // Closes the window through the window manager and answers the exit code, -1 when the process did not
    // end normally within `ms`.
    int CloseAndWait(xcb_window_t window, int ms = 120000)
    {
        if (!CloseThroughWindowManager(window))
            return -1;
        if (!WaitUntil([&] { return !Running(); }, ms))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString ErrorOutput() const
    {
        QFile file(m_sandbox.FolderPath(QStringLiteral("stderr.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    ProgramSandbox m_sandbox;

public:
    QProcessEnvironment environment;
    QProcess process;
};

// Closes the box through the window manager, as its title bar's close button does; true once it is gone.
inline bool CloseBox(const ProgramProcess& program, const ShownWindow& box)
{
    if (!CloseThroughWindowManager(box.id))
        return false;
    return WaitUntil(
        [&] {
            for (const ShownWindow& w : WindowsOfProcess(program.process.processId()))
                if (w.id == box.id)
                    return false;
            return true;
        },
        60000);
}

// Starts `program` (its error output says "<name>: ...", its window is titled `name`) over VELM's options
// file holding `bytes`, which it must not read: a box over its window says so, its error output names the
// file and `line`, the window shows once the box is closed, and the file stays as it was.
inline void ExpectUnreadOptionsFileSaidInABox(ProgramProcess& process, const QString& program,
    const QString& name, const QByteArray& bytes, qint64 line)
{
    ASSERT_TRUE(process.Valid());
    const QString optionsFile = process.FolderPath(QStringLiteral("data/VELM/VELM1D/VELM1.cfg"));
    QDir().mkpath(QFileInfo(optionsFile).absolutePath());
    {
        QFile file(optionsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ASSERT_TRUE(process.Start(program, { QStringLiteral("/NOMUTEX") }));
    const std::optional<ShownWindow> box = process.WaitForWindow(QStringLiteral("Warning"));
    ASSERT_TRUE(box) << "no box says that the options file is not read; "
                     << process.ErrorOutput().toStdString();
    EXPECT_GT(ColourCount(process.GrabWhenPainted(box->id)), 1);
    const QString err = process.ErrorOutput();
    EXPECT_TRUE(
        err.contains(QStringLiteral("%1: VELM's options file is not read: %2: ").arg(name, optionsFile)))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("(line %1)").arg(line))) << err.toStdString();
    EXPECT_TRUE(CloseBox(process, *box)) << "the box stayed";
    EXPECT_TRUE(process.WaitForWindow(name)) << "no window after the box";
    QFile kept(optionsFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
}

// The program's own settings file (`relativePath` below the sandbox) is a pipe without a writer: the program
// does not wait on it; it starts, says in a box which file it did not read and why, shows its window once the
// box is closed, and leaves the pipe as it was.
inline void ExpectSettingsPipeSaidInABox(
    ProgramProcess& process, const QString& program, const QString& name, const QString& relativePath)
{
    ASSERT_TRUE(process.Valid());
    const QString settingsFile = process.FolderPath(relativePath);
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(settingsFile).constData(), 0600), 0);
    ASSERT_TRUE(process.Start(program, { QStringLiteral("/NOMUTEX") }));
    const std::optional<ShownWindow> box = process.WaitForWindow(QStringLiteral("Warning"));
    ASSERT_TRUE(box) << "no box says that the settings file is not read; "
                     << process.ErrorOutput().toStdString();
    // Saved in the test's build folder for a look.
    const QImage shown = process.GrabWhenPainted(box->id);
    EXPECT_GT(ColourCount(shown), 1);
    shown.save(name + QStringLiteral("-settings-pipe-box.png"));
    const QString err = process.ErrorOutput();
    EXPECT_TRUE(err.contains(
        QStringLiteral("%1: its settings file is not read: %2: not a regular file").arg(name, settingsFile)))
        << err.toStdString();
    EXPECT_TRUE(CloseBox(process, *box)) << "the box stayed";
    EXPECT_TRUE(process.WaitForWindow(name)) << "no window after the box";
    QT_STATBUF status;
    ASSERT_EQ(QT_LSTAT(QFile::encodeName(settingsFile).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe was replaced";
}

} // namespace programwindows
