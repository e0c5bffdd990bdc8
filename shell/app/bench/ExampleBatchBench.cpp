// SPDX-License-Identifier: MIT
// The shipped example run as its README says, end to end: `velm wall.v5p -C -s -v…` as a process on a fresh
// copy of the example each time (a year of the wall, the course export and the save), fastest of five, with
// the split of the program's own progress lines: start-up until the case begins, the calculation until
// 100 %, then export and save until the process ends. Then the same run as a first start (a new home
// folder each time: the stock database is made, no options file exists), fastest of five, against the
// runs with the home folder kept.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRepetitions
    = 5; // the fastest counts: on a shared machine the slower ones measure the neighbours
constexpr double kTargetSeconds = 0.6;
// A first start may take this much longer than a later one.
constexpr double kFirstStartExtraSeconds = 0.15;

struct Timing {
    double total = 0; // [s]
    double startUp = 0; // until the line of the case
    double calculation = 0; // until the line "100 %"
    bool ok = false;
};

Timing RunOnce(const QString& project, const QProcessEnvironment& env)
{
    Timing t;
    QProcess velm;
    velm.setProcessEnvironment(env);
    velm.setReadChannel(QProcess::StandardOutput);
    QElapsedTimer clock;
    clock.start();
    velm.start(QStringLiteral(VELM_PROGRAM),
        { project, QStringLiteral("-C"), QStringLiteral("-s"),
            QStringLiteral("-v") + QString(40, QLatin1Char('1')) });
    QByteArray pending;
    while (velm.state() != QProcess::NotRunning || velm.bytesAvailable() > 0) {
        velm.waitForReadyRead(5);
        pending += velm.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            const double now = clock.nsecsElapsed() * 1e-9;
            if (line.startsWith("Case ") && t.startUp == 0)
                t.startUp = now;
            if (line == "100 %")
                t.calculation = now - t.startUp;
        }
        if (velm.state() == QProcess::NotRunning && velm.bytesAvailable() == 0)
            break;
    }
    velm.waitForFinished(-1);
    t.total = clock.nsecsElapsed() * 1e-9;
    t.ok = velm.exitStatus() == QProcess::NormalExit && velm.exitCode() == 0;
    return t;
}

// The program's environment with its data, settings and cache folders in `home`.
QProcessEnvironment HomeEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

// A fresh copy of the example in `home`; its path.
QString CopyExample(const QTemporaryDir& home)
{
    const QString project = home.filePath(QStringLiteral("wall.v5p"));
    QFile::remove(project);
    QFile::copy(QStringLiteral(VELM_EXAMPLE_PROJECT), project);
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    return project;
}

bool Fastest(const std::vector<Timing>& runs, Timing& best)
{
    if (runs.empty() || std::any_of(runs.begin(), runs.end(), [](const Timing& t) { return !t.ok; }))
        return false;
    best = *std::min_element(
        runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.total < b.total; });
    return true;
}

void BM_ExampleBatchRun(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench_example_batch";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QProcessEnvironment env = HomeEnvironment(home);
    // The program's first start builds the stock database; that is no part of a run.
    RunOnce(CopyExample(home), env);

    std::vector<Timing> runs;
    std::vector<Timing> firstStarts;
    for (auto _ : state) {
        // Interleaved, so that a busy spell of the machine falls on both kinds alike.
        for (int i = 0; i < kRepetitions; ++i) {
            runs.push_back(RunOnce(CopyExample(home), env));
            QTemporaryDir fresh;
            firstStarts.push_back(RunOnce(CopyExample(fresh), HomeEnvironment(fresh)));
        }
    }
    Timing best;
    Timing bestFirst;
    if (!Fastest(runs, best) || !Fastest(firstStarts, bestFirst)) {
        std::printf("bench_example_batch failed: the program did not end with exit code 0\n");
        state.SkipWithError("batch run failed");
        return;
    }
    std::printf("velm wall.v5p -C -s -v..., fastest of %d:\n", kRepetitions);
    std::printf("  end to end: %.3f s (target at most %.1f s)%s\n", best.total, kTargetSeconds,
        best.total <= kTargetSeconds ? "" : "  OVER");
    std::printf("  start-up %.3f s, calculation %.3f s, export and save %.3f s\n", best.startUp,
        best.calculation, best.total - best.startUp - best.calculation);
    const double extra = bestFirst.total - best.total;
    std::printf("  first start (new home folder): %.3f s, %.3f s more (target at most %.2f s more)%s\n",
        bestFirst.total, extra, kFirstStartExtraSeconds, extra <= kFirstStartExtraSeconds ? "" : "  OVER");
    state.counters["seconds"] = best.total;
    state.counters["first_start_seconds"] = bestFirst.total;
}

BENCHMARK(BM_ExampleBatchRun)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
