// SPDX-License-Identifier: MIT
// Local channel: delivery and answer, no listener, a crashed instance's socket, refused frames, the start
// rule.
#include "LocalChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Each test gets its own runtime folder, so that tests running at the same time never meet.
class LocalChannel : public ::testing::Test {
protected:
    // PrivateFolder accepts a folder that belongs to this user and is closed to others, so the
    // fixture hands the channel a fresh temporary folder as XDG_RUNTIME_DIR. Socket names built
    // from it differ from one test to the next, although several tests use the same class name.
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_previous); }

    // Runs `send` on a thread of its own while this thread serves events, until it is done.
    template <typename F> auto SendWhileServing(F send)
    {
        // Atomic because the sender's thread sets it while this thread polls it in the loop below.
        std::atomic<bool> done = false;
        // Value-initialised, so the type that `send` returns needs a default value; the tests use
        // bool and InstanceRole.
        decltype(send()) result {};
        std::unique_ptr<QThread> sender(QThread::create([&] {
            result = send();
            done = true;
        }));
        sender->start();
        QElapsedTimer timer;
        timer.start();
        // The server's signals are delivered by this thread's event loop. If the thread simply
        // waited for the sender, the handler would never run and the sender would sit out its own
        // timeout. The 20 seconds keep a hanging sender from turning this into an endless loop.
        while (!done && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Joining the thread before `result` is read makes the sender's write visible here and
        // ends the use of the locals its lambda captured by reference.
        sender->wait();
        return result;
    }

    // Removes the folder, with the socket files in it, when the fixture is destroyed.
    QTemporaryDir m_runtime;
    QByteArray m_previous;
};

} // namespace

TEST_F(LocalChannel, TextArrivesAndTheSenderWaitsForTheHandler)
{
    LocalChannelServer server;
    ASSERT_TRUE(server.Listen(QStringLiteral("TFormMainTest")));
    EXPECT_TRUE(server.ServerName().startsWith(m_runtime.path()));
    std::vector<std::pair<uint32_t, QString>> received;
    // Written by the handler on this thread and read by the sender's thread, hence atomic.
    std::atomic<bool> handled = false;
    server.SetHandler([&](uint32_t code, const QString& text) {
        received.emplace_back(code, text);
        QThread::msleep(100); // the sender must still be waiting
        handled = true;
    });
    // The text has a blank inside the quoted path and a letter outside ASCII. The letter takes two
    // bytes in UTF-8, so a frame that counted characters instead of bytes would lose the end of
    // the text.
    const QString text = QStringLiteral("\"/tmp/a b/Calvane_1.xml\" /Action=open /CaseID=12_3 \u00e9");
    bool handledWhenAnswered = false;
    const bool sent = SendWhileServing([&] {
        const bool ok = SendLocalText(QStringLiteral("TFormMainTest"), text);
        // Taken on the sender's thread right after the answer. An answer sent before the handler
        // had returned would find the flag still false because of the 100 ms pause.
        handledWhenAnswered = handled;
        return ok;
    });
    EXPECT_TRUE(sent);
    EXPECT_TRUE(handledWhenAnswered);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, InstructionCode);
    EXPECT_EQ(received[0].second, text);

    // A second message on a new connection, with another code.
    EXPECT_TRUE(
        SendWhileServing([&] { return SendLocalText(QStringLiteral("TFormMainTest"), QString(), 7); }));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].first, 7u);
    EXPECT_TRUE(received[1].second.isEmpty());
}

TEST_F(LocalChannel, HandlerThatClosesTheServer)
{
    LocalChannelServer server;
    ASSERT_TRUE(server.Listen(QStringLiteral("TFormMainTest")));
    QString received;
    server.SetHandler([&](uint32_t, const QString& text) {
        received = text;
        server.Close();
    });
    // The sender gets no answer, and nothing breaks on the receiving side.
    EXPECT_FALSE(SendWhileServing([] {
        // The timeout of 2 seconds lies well under the 20 seconds of the serving loop, so the call
        // can fail by itself even if the closed connection goes unnoticed.
        return SendLocalText(QStringLiteral("TFormMainTest"), QStringLiteral("last"), InstructionCode, 2000);
    }));
    EXPECT_EQ(received, QStringLiteral("last"));
    EXPECT_FALSE(server.IsListening());
}

TEST_F(LocalChannel, NobodyListening)
{
    EXPECT_FALSE(SendLocalText(QStringLiteral("TFormMainNobody"), QStringLiteral("x"), InstructionCode, 500));
}

TEST_F(LocalChannel, ASecondListenerIsRefusedAndACrashedOnesSocketTakenOver)
{
    LocalChannelServer first;
    ASSERT_TRUE(first.Listen(QStringLiteral("TFormMainTest")));
    LocalChannelServer second;
    EXPECT_FALSE(second.Listen(QStringLiteral("TFormMainTest")));
    // An orderly Close gives the name free, so the same object that was refused a moment ago can
    // now listen.
    first.Close();
    EXPECT_TRUE(second.Listen(QStringLiteral("TFormMainTest")));
    second.Close();

    // A socket file that nobody listens on, as a killed process leaves it.
    const QByteArray path = LocalChannelName(QStringLiteral("TFormMainStale")).toLocal8Bit();
    // Plain socket calls are used because closing the descriptor does not unlink a bound socket
    // file, which gives the same state as a process that died without tidying up.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed first, so the path copied in below is followed by a terminating null.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Strictly less, which leaves room for that terminating null in the fixed-size path array.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    // Makes sure the leftover file is really there; otherwise Listen would succeed on an unused
    // name and the test would prove nothing.
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));
    LocalChannelServer heir;
    EXPECT_TRUE(heir.Listen(QStringLiteral("TFormMainStale")));
}

TEST_F(LocalChannel, OversizedFrameIsDroppedWithoutReachingTheHandler)
{
    LocalChannelServer server;
    ASSERT_TRUE(server.Listen(QStringLiteral("TFormMainTest")));
    int calls = 0;
    server.SetHandler([&](uint32_t, const QString&) { ++calls; });
    const bool answered = SendWhileServing([&] {
        QLocalSocket socket;
        socket.connectToServer(LocalChannelName(QStringLiteral("TFormMainTest")));
        if (!socket.waitForConnected(2000))
            return true; // reported below as answered, which fails the test
        // Read as little-endian, the first four bytes are code 101 and the last four are
        // 0x7F000000, or 2130706432 bytes. That is far above the limit of 1 MiB, so the frame must
        // be refused on its header alone; no text follows.
        const char header[8] = { 101, 0, 0, 0, 0, 0, 0, 0x7F }; // claims 2 GiB of text
        socket.write(header, 8);
        socket.waitForBytesWritten(2000);
        socket.waitForReadyRead(2000);
        // Any byte here would be the one-byte answer that a handled message gets.
        return socket.bytesAvailable() > 0;
    });
    EXPECT_FALSE(answered);
    EXPECT_EQ(calls, 0);
    // The server still serves the next sender.
    EXPECT_TRUE(SendWhileServing(
        [] { return SendLocalText(QStringLiteral("TFormMainTest"), QStringLiteral("ok")); }));
    EXPECT_EQ(calls, 1);
}

TEST_F(LocalChannel, StartRule)
{
    EXPECT_EQ(ForwardedInstructionText({}), QString());
    EXPECT_EQ(ForwardedInstructionText({ QStringLiteral("/a b/c.xml"), QStringLiteral("/Action=open"),
                  QStringLiteral("/CaseID=1_2") }),
        QStringLiteral("\"/a b/c.xml\" /Action=open /CaseID=1_2"));

    // `first` stays alive to the end of the test and holds the name, so the later claims meet a
    // live instance.
    LocalChannelServer first;
    EXPECT_EQ(ClaimSingleInstance(QStringLiteral("TFormMainRule"), {}, first), InstanceRole::Primary);
    QStringList received;
    first.SetHandler([&](uint32_t, const QString& text) { received << text; });

    // Lower-case on purpose in the next call, since the switch is compared upper-cased. The claim
    // returns at once although `first` holds the name, so it needs no serving loop.
    LocalChannelServer second;
    EXPECT_EQ(ClaimSingleInstance(QStringLiteral("TFormMainRule"), { QStringLiteral("/nomutex") }, second),
        InstanceRole::Independent);
    EXPECT_FALSE(second.IsListening());

    // Forwarding waits for the answer of `first`, which lives on this thread, so the claim has to
    // run on the other one. `third` is created there too and fails to listen before the argument
    // is sent.
    const InstanceRole role = SendWhileServing([&] {
        LocalChannelServer third;
        return ClaimSingleInstance(QStringLiteral("TFormMainRule"), { QStringLiteral("x.xml") }, third);
    });
    EXPECT_EQ(role, InstanceRole::Forwarded);
    // The file name as the sender's folder resolves it; switches unchanged.
    EXPECT_EQ(received,
        QStringList { QStringLiteral("\"") + QDir::current().absoluteFilePath(QStringLiteral("x.xml"))
            + QStringLiteral("\"") });
    // An absolute file name passes unchanged, and the three arguments arrive as a single text in
    // which just the first is quoted.
    received.clear();
    SendWhileServing([&] {
        LocalChannelServer fourth;
        return ClaimSingleInstance(QStringLiteral("TFormMainRule"),
            { QStringLiteral("/films/a.fid"), QStringLiteral("/Action=open"), QStringLiteral("/CaseID=7_1") },
            fourth);
    });
    EXPECT_EQ(received, QStringList { QStringLiteral("\"/films/a.fid\" /Action=open /CaseID=7_1") });
}

TEST_F(LocalChannel, WithoutARuntimeFolderTheSocketLiesInAPrivateFolderOrNowhere)
{
    // Created before TMPDIR is changed, so it lies in the usual temporary folder, and it then
    // serves as the temporary folder for the channel's fallback.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    // The expected fallback folder, built the way LocalChannelFolder describes it, with the
    // numeric user id in its name.
    const QString folder = QDir(temp.path()).filePath(QStringLiteral("velm-%1").arg(quint64(::getuid())));

    // Made private on first use, and used.
    EXPECT_EQ(LocalChannelName(QStringLiteral("TFormMainX")),
        QDir(folder).filePath(QStringLiteral("velm-TFormMainX")));
    // Qt keeps its permission flags in hexadecimal digits, with the group in 0x0070 and others in
    // 0x0007. The mask 0x0077 therefore picks out exactly the rights that must be absent.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
    LocalChannelServer server;
    EXPECT_TRUE(server.Listen(QStringLiteral("TFormMainX")));
    server.Close();

    // A folder that others may enter, or a link in its place (someone made it first), is not used: the
    // programs run alone instead of talking through it.
    const struct {
        const char* what;
        // The rows build on each other and must run in this order: the first opens the folder made
        // above, the second deletes it and puts a link in its place.
        std::function<void()> prepare;
    } rows[] = {
        { "open to the group and others",
            [&] { ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0); } },
        { "a link to another folder",
            [&] {
                ASSERT_TRUE(QDir(folder).removeRecursively());
                QDir().mkpath(QDir(temp.path()).filePath(QStringLiteral("elsewhere")));
                ASSERT_TRUE(QFile::link(QDir(temp.path()).filePath(QStringLiteral("elsewhere")), folder));
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.prepare();
        EXPECT_TRUE(LocalChannelName(QStringLiteral("TFormMainX")).isEmpty());
        LocalChannelServer refused;
        EXPECT_FALSE(refused.Listen(QStringLiteral("TFormMainX")));
        // Independent and not Forwarded: without a usable folder the start cannot tell whether
        // another instance runs, so it carries on alone and keeps its argument.
        EXPECT_EQ(ClaimSingleInstance(QStringLiteral("TFormMainX"), { QStringLiteral("a.xml") }, refused),
            InstanceRole::Independent);
        EXPECT_FALSE(SendLocalText(QStringLiteral("TFormMainX"), QStringLiteral("x"), InstructionCode, 200));
    }
    // An unset variable is told apart from an empty one, so that TMPDIR ends as it began.
    if (previousTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTemp);
}
