// SPDX-License-Identifier: MIT
// Opening a project whose XML holds one long item: the shipped example wall with a comment, a CDATA
// section, a processing instruction, a text run or white space of 12.5, 25 and 50 MB put before the root's
// end tag, packed as a save packs it and opened as the program opens a project (the archive, the bounds'
// streaming pass, the parse and the records). Prints the seconds per MB of each kind at each size; the
// time must grow in proportion to the file, so a kind whose figure at 50 MB is more than twice that at
// 12.5 MB fails.
//
// The allocator's threshold for mapping a large block of its own is fixed at 1 MiB for the run. Left to
// itself, glibc raises that threshold (to 32 MiB at most) after a mapped block is freed, so that the
// buffers of the 12.5 MB opens come from reused heap memory while those of the larger sizes, beyond 32 MiB,
// are mapped anew and fault their pages in on every open: a step of about twice the time per MB between
// the smallest size and the others that is the allocator's and not the reader's. Fixed, every size's
// buffers are mapped alike.
#include "DocumentFixture.h"
#include "ProjectArchive.h"
#include "TCheckSum.h"
#include "TDane.h"
#include "TVariante_LSR.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kMB = 1000 * 1000;

// A project document in a folder of its own, as the program holds one.
class OpenFixture : public DocumentFixture {
public:
    OpenFixture() = default;
    void TestBody() override { }
    using DocumentFixture::context;
    using DocumentFixture::document;
    using DocumentFixture::Path;
    using DocumentFixture::state;
};

struct Kind {
    const char* name;
    const char* open;
    const char* close;
    QByteArray line; // repeated to the item's size
};

const Kind kKinds[] = {
    { "comment", "<!--", "-->", "a long remark, line after line, 0123456789 <tag> & more\n" },
    { "CDATA", "<![CDATA[", "]]>", "a long block <of> markup & text, line after line, 0123456789\n" },
    { "PI", "<?bench ", "?>", "a long instruction, line after line, 0123456789 <tag> & more\n" },
    { "text", "", "", "a long text run between the elements, line after line, 0123456789\n" },
    { "whitespace", "", "", "          \t          \n" },
};

// The example's project XML with an item of `kind` of `bytes` bytes (its markup included) before the root's
// end tag, saved and packed as the program saves a project: the XML and its checksum list.
QString WriteArchive(OpenFixture& f, const Kind& kind, qint64 bytes, const QString& name)
{
    const QString unpacked = f.Path("unpacked");
    QDir(unpacked).removeRecursively();
    QDir().mkpath(unpacked);
    ExtractArchive(QStringLiteral(VELM_EXAMPLES_DIR "/wall/wall.v5p"), unpacked);
    const QString xmlFile = QDir(unpacked).filePath(f.state.projectXmlName);
    QFile in(xmlFile);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray xml = in.readAll();
    in.close();
    const qsizetype end = xml.lastIndexOf("</VELM1D>");
    if (end < 0)
        return {};
    QByteArray item;
    item.reserve(bytes);
    item += kind.open;
    const qsizetype filled = qsizetype(bytes) - qsizetype(qstrlen(kind.close));
    while (item.size() + kind.line.size() <= filled)
        item += kind.line;
    item += QByteArray(filled - item.size(), ' ');
    item += kind.close;
    QFile out(xmlFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(xml.left(end));
    out.write(item);
    out.write(xml.mid(end));
    out.close();
    TCheckSum list({}, QDir(unpacked).filePath(QStringLiteral("~Checksum")));
    list.AddMask(QStringLiteral("*.xml"));
    list.Run();
    const QString archive = f.Path(name);
    QString error;
    if (PackArchive(archive, unpacked, { f.state.projectXmlName, QStringLiteral("~Checksum") }, error) != 0)
        return {};
    return archive;
}

// CPU time of the process [s]: on a shared machine the figure its neighbours leave out.
double ProcessSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

void OpenWithLongItem(benchmark::State& state, const Kind& kind)
{
    static int argc = 1;
    static char* argv[] = { const_cast<char*>("bench_project_open"), nullptr };
    static const bool fixedThreshold = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)fixedThreshold;
    static QCoreApplication* const app = new QCoreApplication(argc, argv);
    (void)app;
    static bool headed = false;
    if (!std::exchange(headed, true))
        std::printf("seconds per MB (CPU time of the process, wall-clock time in brackets) of opening the "
                    "example wall with one item of the size before its end tag (best of up to three rounds)\n"
                    "  %-12s %18s %18s %18s   50 MB / 12.5 MB (CPU)\n",
            "kind", "12.5 MB", "25 MB", "50 MB");
    const qint64 sizes[] = { 25 * kMB / 2, 25 * kMB, 50 * kMB };
    constexpr int kSizes = int(std::size(sizes));
    std::vector<double> cpu(kSizes), wall(kSizes);
    std::string failure;
    for (auto _ : state) {
        // One program holds the document; each size has its archive.
        OpenFixture f;
        QStringList archives;
        for (const qint64 size : sizes) {
            archives << WriteArchive(f, kind, size, QStringLiteral("long%1.v5p").arg(archives.size()));
            if (archives.back().isEmpty()) {
                state.SkipWithError("the example project cannot be repacked");
                return;
            }
        }
        // Rounds of one open of each size, as many as fit in a minute and a half (at least one, at most
        // three); each size's best open counts. A neighbour on a shared machine only ever makes an open
        // slower, and one that comes and goes meets every size alike.
        const auto begin = std::chrono::steady_clock::now();
        for (int round = 0; round < 3; ++round) {
            if (round > 0
                && std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() > 90)
                break;
            for (int i = 0; i < kSizes; ++i) {
                f.context.projectFileName = archives[i];
                const auto start = std::chrono::steady_clock::now();
                const double startCpu = ProcessSeconds();
                try {
                    f.document.Open();
                } catch (const std::exception& e) {
                    std::printf("  %s of %.1f MB: the open failed: %s\n", kind.name, double(sizes[i]) / kMB,
                        e.what());
                    state.SkipWithError("the open failed");
                    return;
                }
                const double seconds
                    = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const double cpuSeconds = ProcessSeconds() - startCpu;
                if (f.document.Current().Cases().Count() < 1)
                    failure += " opened without cases;";
                const double mb = double(sizes[i]) / kMB;
                cpu[std::size_t(i)]
                    = round == 0 ? cpuSeconds / mb : std::min(cpu[std::size_t(i)], cpuSeconds / mb);
                wall[std::size_t(i)]
                    = round == 0 ? seconds / mb : std::min(wall[std::size_t(i)], seconds / mb);
            }
        }
    }
    const double ratio = cpu.front() > 0 ? cpu.back() / cpu.front() : 0;
    std::printf("  %-12s", kind.name);
    for (std::size_t i = 0; i < cpu.size(); ++i)
        std::printf(" %8.4f (%7.4f)", cpu[i], wall[i]);
    std::printf("   %.2f\n", ratio);
    std::fflush(stdout);
    state.counters["cpu_s_per_MB_12.5"] = cpu.front();
    state.counters["cpu_s_per_MB_50"] = cpu.back();
    if (!(ratio <= 2.0))
        failure += " seconds per MB not flat within a factor of two from 12.5 to 50 MB;";
    if (!failure.empty()) {
        std::printf("  FAILED: %s:%s\n", kind.name, failure.c_str());
        state.SkipWithError(failure.c_str());
    }
}

const bool kRegistered = [] {
    for (const Kind& kind : kKinds)
        benchmark::RegisterBenchmark((std::string("BM_OpenProjectWithALong/") + kind.name).c_str(),
            [&kind](benchmark::State& state) { OpenWithLongItem(state, kind); })
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    return true;
}();

} // namespace
