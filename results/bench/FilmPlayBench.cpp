// SPDX-License-Identifier: MIT
// Speed of the film player over a one-year hourly film of 100 elements written by the film writer: frames
// drawn per second on an offscreen canvas of 800 x 600, and the whole year played by the film master at
// speeds 90 and 100.
#include "TFilmCanvas.h"
#include "TFilmMaster.h"
#include "TOFBin2.h"
#include "TextTranslation.h"
#include "VelmBenchRun.h"
#include "WriterSyntheticRun.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>

namespace {

constexpr int HoursOfYear = 8760;

// The film file, written once per process.
const QString& YearFilm()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("year.fid"));
        std::vector<int> materials(100);
        for (std::size_t i = 0; i < materials.size(); ++i)
            materials[i] = i < 40 ? 1 : 2;
        writertest::SyntheticRun run(materials);
        std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
        TOFBin2 writer(run, &out);
        writer.SetStartDate(738000.5);
        writer.SetTitle("Year");
        writer.SetStamp(45123.25);
        writer.WriteHeader();
        writer.Rewind();
        writer.WriteStep();
        for (int k = 1; k <= HoursOfYear; ++k) {
            run.SetStep(k, 3600.0);
            run.history.clear(); // the benchmark needs no record of the steps
            writer.WriteStep();
        }
        writer.Finish();
        return file;
    }();
    return path;
}

void BM_FramesDrawn(benchmark::State& state)
{
    TFilmCanvas canvas(YearFilm());
    canvas.resize(800, 600);
    canvas.CanvasResize();
    for (auto _ : state) {
        if (canvas.PlayedSource().AtEnd(false))
            canvas.Reset();
        canvas.Step(true, 0);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FramesDrawn)->Unit(benchmark::kMillisecond);

void BM_YearPlayedByTheMaster(benchmark::State& state)
{
    TFilmMaster master;
    ScopedFilmMaster installed(master);
    master.Speed = static_cast<int>(state.range(0));
    TFilmCanvas canvas(YearFilm());
    canvas.resize(800, 600);
    canvas.CanvasResize();
    for (auto _ : state) {
        master.ResetAll(true);
        master.PlayFilm(0);
        master.WaitUntilStopped();
    }
    state.counters["records_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * HoursOfYear, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_YearPlayedByTheMaster)->Arg(90)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetCollectMissing(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    return RunVelmBenchmarks();
}
