// SPDX-License-Identifier: MIT
// The program run unattended as the README's run command does, on a short copy of the example project in
// folders of its own: exit code, the lines on standard output, results in the saved project and one text
// row per output step; and the exit codes of command lines that cannot run.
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

TEST_F(BatchRunTest, ExampleRunAllSaveAndExport)
{
    const QString project = m_home.filePath(QStringLiteral("run.d/wall.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("2"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    const QString mask = QStringLiteral("-v") + QString(40, QLatin1Char('1'));
    const Result run
        = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C"), QStringLiteral("-s"), mask });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString ascii = m_home.filePath(QStringLiteral("run.d/wall_0.asc"));
    ASSERT_GE(run.out.size(), 3);
    EXPECT_TRUE(run.out.front().startsWith(QStringLiteral("Case 1: "))) << run.out.front().toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("  100 %")));
    EXPECT_EQ(run.out[run.out.size() - 2], ascii);
    EXPECT_EQ(run.out.last(), project);

    // The saved project holds the results of its case.
    ProgramContext context;
    context.userDataFolder = m_home.filePath(QStringLiteral("data/VELM/VELM1D"));
    context.commonDataFolder = m_home.filePath(QStringLiteral("common"));
    ScopedProgramContext contextScope(context);
    QuestionSwitches questions;
    ScopedQuestionOptions questionScope(questions);
    Tstan state;
    state.ConnectContext(context);
    state.LoadConfiguration();
    Daten_Typ document(state);
    document.ConnectContext(context, questions);
    document.NewProjectData();
    document.OpenV5P(project);
    const TVariante_LSR& variant = *document.Current().Cases().At(0);
    EXPECT_FALSE(variant.Statistics().GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
    const int steps = variant.Graphs().GetLongInt(TGrafika_TypLS::fElementCountCourses);
    EXPECT_GE(steps, 48);

    // One text row per output step.
    QFile text(ascii);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = text.readAll().split('\n');
    const auto dataRows
        = std::count_if(rows.begin(), rows.end(), [](const QByteArray& r) { return !r.trimmed().isEmpty(); });
    EXPECT_EQ(dataRows, steps);
}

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
