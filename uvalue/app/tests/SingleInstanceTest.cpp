// SPDX-License-Identifier: MIT
// The program's single-instance rule with real processes: a second start forwards its file and ends with 0,
// "/NOMUTEX" opens a second window, and after the first is killed the next start becomes the one instance.
#include "../../core/tests/ExchangeFiles.h"
#include "ProgramSandbox.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

class CalvaneProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.Valid());
        m_env = m_sandbox.environment;
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_exchange = m_sandbox.FolderPath(QStringLiteral("data/VELM/Temp"));
        QDir().mkpath(m_exchange);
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
        p.start(QStringLiteral(CALVANE_PROGRAM), arguments);
        EXPECT_TRUE(p.waitForStarted(20000));
        return p;
    }

    // True when a live instance listens on the socket (a stale socket file refuses the connection).
    bool Answers() const
    {
        QLocalSocket probe;
        probe.connectToServer(Socket());
        return probe.waitForConnected(1000);
    }

    QString Socket() const { return m_sandbox.FolderPath(QStringLiteral("runtime/velm-TFormMainCalvane")); }

    // A descriptor the first instance deletes once it has loaded it.
    QString HandOver(const QString& prefix)
    {
        ExchangeDescriptor d;
        d.deleteAfterLoad = QStringLiteral("true");
        return WriteExchangeFiles(m_exchange, prefix, d, SteadyRecords(48, 0, 20, 5.0, 0.13, 0.04));
    }

    ProgramSandbox m_sandbox;
    QProcessEnvironment m_env;
    QString m_exchange;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

TEST_F(CalvaneProcesses, SecondStartForwardsNomutexOpensAKilledInstanceIsReplaced)
{
    QProcess& first = Start({});
    ASSERT_TRUE(SleepUntil([&] { return Answers(); })) << "the first start never listened";

    // A second start hands its file to the first and ends with 0; the first loads it (and deletes the pair).
    const QString xml = HandOver(QStringLiteral("Calvane_100"));
    QProcess& second = Start({ xml, QStringLiteral("/Action=open"), QStringLiteral("/CaseID=100_1") });
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(SleepUntil([&] { return !QFile::exists(xml); }))
        << "the first instance did not load the file";
    EXPECT_EQ(first.state(), QProcess::Running);

    // "/NOMUTEX": a second window that stays.
    QProcess& independent = Start({ QStringLiteral("/nomutex") });
    EXPECT_FALSE(independent.waitForFinished(3000));
    EXPECT_EQ(independent.state(), QProcess::Running);
    independent.kill();
    independent.waitForFinished(10000);

    // The first crashes: its socket stays behind, and the next start takes it over.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_TRUE(QFile::exists(Socket()));
    QProcess& heir = Start({});
    ASSERT_TRUE(SleepUntil([&] { return Answers(); })) << "the next start did not take the socket over";
    EXPECT_EQ(heir.state(), QProcess::Running);
    const QString next = HandOver(QStringLiteral("Calvane_101"));
    QProcess& later = Start({ next, QStringLiteral("/Action=open") });
    ASSERT_TRUE(later.waitForFinished(60000));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(SleepUntil([&] { return !QFile::exists(next); })) << "the new instance did not load the file";
    EXPECT_EQ(heir.state(), QProcess::Running);
}
