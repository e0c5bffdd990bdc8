// SPDX-License-Identifier: MIT
// The program with real processes: a second start forwards its film to the first and ends with 0, the
// first opens it (the film reaches its recent list), "/NOMUTEX" starts an instance that stays, and "#2:"
// on the TCP port ends the first.
#include "ProgramSandbox.h"
#include "TOFBin2.h"
#include "WriterSyntheticRun.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString WriteFilm(const QString& path)
{
    writertest::SyntheticRun run({ 1, 1, 1, 2, 2, 2 });
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    {
        TOFBin2 writer(run, &out);
        writertest::DriveRun(writer, run, { 3600.0, 3600.0 });
    }
    return path;
}

class PlintorProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.Valid());
        QDir().mkpath(m_sandbox.FolderPath(QStringLiteral("config/QOR-Software")));
        m_env = m_sandbox.environment;
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A free port for this test's viewer.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
        probe.close();
        QFile settings(m_sandbox.FolderPath(QStringLiteral("config/QOR-Software/Plintor.conf")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[General]\nTcpPort=%1\n").arg(m_port).toUtf8());
    }

    void TearDown() override
    {
        for (auto& p : m_processes)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    QProcess& Start(const QStringList& arguments)
    {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess& p = *m_processes.back();
        p.setProcessEnvironment(m_env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(PLINTOR_PROGRAM), arguments);
        EXPECT_TRUE(p.waitForStarted(20000));
        return p;
    }

    bool Listens() const
    {
        QLocalSocket probe;
        probe.connectToServer(m_sandbox.FolderPath(QStringLiteral("runtime/velm-TFormMainPlintor")));
        return probe.waitForConnected(1000);
    }

    // The answer to one line, after the greeting.
    QByteArray Command(const QByteArray& line) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!socket.waitForConnected(5000))
            return "no connection";
        QByteArray received;
        while (!received.contains("\r\n") && socket.waitForReadyRead(10000))
            received += socket.readAll();
        socket.write(line);
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
            received += socket.readAll();
        received += socket.readAll();
        return received.mid(received.indexOf("\r\n") + 2);
    }

    QString RecentList() const
    {
        QFile file(m_sandbox.FolderPath(QStringLiteral("config/QOR-Software.conf")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    ProgramSandbox m_sandbox;
    QProcessEnvironment m_env;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

TEST_F(PlintorProcesses, ForwardingNomutexAndQuitByTcp)
{
    const QString first = WriteFilm(m_sandbox.FolderPath(QStringLiteral("First_Wall.fid")));
    const QString second = WriteFilm(m_sandbox.FolderPath(QStringLiteral("Second_Wall.fid")));
    QProcess& viewer = Start({ first });
    ASSERT_TRUE(SleepUntil([&] { return Listens(); })) << "the first start never listened";
    ASSERT_TRUE(SleepUntil([&] { return Command("#1:x\n") == "OK"; })) << "no TCP port";
    ASSERT_TRUE(SleepUntil([&] { return RecentList().contains(QStringLiteral("First_Wall.fid")); }));

    // A second start hands its film to the first and ends with 0.
    QProcess& forwarder = Start({ second, QStringLiteral("/Action=open"), QStringLiteral("/CaseID=9_1") });
    ASSERT_TRUE(forwarder.waitForFinished(60000));
    EXPECT_EQ(forwarder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(forwarder.exitCode(), 0);
    EXPECT_TRUE(SleepUntil([&] { return RecentList().contains(QStringLiteral("Second_Wall.fid")); }))
        << "the first instance did not open the forwarded film";

    // "/NOMUTEX": an instance of its own that stays (its TCP port is taken, which it survives).
    QProcess& independent = Start({ QStringLiteral("/NOMUTEX") });
    EXPECT_FALSE(independent.waitForFinished(3000));
    EXPECT_EQ(independent.state(), QProcess::Running);
    independent.kill();
    independent.waitForFinished(10000);

    // "#2:" ends the viewer.
    EXPECT_EQ(Command("#2:\n"), QByteArray());
    ASSERT_TRUE(viewer.waitForFinished(60000));
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
}
