// SPDX-License-Identifier: MIT
// The program run unattended in folders of its own: the exit codes of command lines that cannot run.
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "ProgramContext.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TVariante_LSR.h"
#include "Tstan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode = -1;
    QStringList out;
    QString err;
};

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    Result Run(const QString& program, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the batch switch chooses the platform itself
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(540000)) << program.toStdString();
        Result r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromLocal8Bit(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.err = QString::fromLocal8Bit(process.readAllStandardError());
        return r;
    }

    QTemporaryDir m_home;
};

TEST_F(BatchRunTest, CommandLinesThatCannotRun)
{
    const QString notAProject = m_home.filePath(QStringLiteral("notes.v5p"));
    QFile file(notAProject);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are notes, not a project archive");
    file.close();
    struct Row {
        QStringList arguments;
        int exitCode;
    };
    const Row rows[] = {
        { { m_home.filePath(QStringLiteral("missing.v5p")), QStringLiteral("-C") }, 2 },
        { { QStringLiteral("-s") }, 2 },
        { { notAProject, QStringLiteral("-C"), QStringLiteral("-s") }, 3 },
    };
    for (const Row& row : rows) {
        const Result r = Run(QStringLiteral(VELM_PROGRAM), row.arguments);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.arguments.join(QLatin1Char(' ')).toStdString() << "\n"
                                            << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // The file that was no project is left as it was.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("these are notes, not a project archive"));
}

} // namespace
