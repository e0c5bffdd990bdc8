// SPDX-License-Identifier: MIT
// The program run unattended as the README's run command does, on a short copy of the example project in
// folders of its own: exit code, the lines on standard output, results in the saved project and one text
// row per output step; and the exit codes of command lines that cannot run.
#include "../../core/database/tests/OtherUser.h"
#include "../../core/document/tests/LyingArchive.h"
#include "../../core/document/tests/SavedProject.h"
#include "../../core/xml/tests/DoctypeProjects.h"
#include "../../core/xml/tests/InvalidEncodings.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "ProjectArchive.h"
#include "ProjectXmlLimits.h"
#include "TBauteil_LSR.h"
#include "TCheckSum.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TKlima_LSR.h"
#include "TOberflacheUbergang_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "Tstan.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Result {
    int exitCode = -1;
    QStringList out;
    QString err;
};

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    // `fileSizeLimit` [byte], when not negative: the largest file the program may write (RLIMIT_FSIZE), as
    // "ulimit -f" sets it. A run that has not ended after `waitMs` is ended and fails the test. `asUser`,
    // when not negative, is the user (and group) the program runs as (the test runs as root).
    // With `memory`, the run's peak resident memory is watched: the program's own high-water mark
    // (VmHWM of /proc, read while it runs; not the resource usage of children, which counts this test
    // program's memory shared with the child until its exec), and a run that passes `memory->boundKiB` is
    // killed, so that a fault cannot take the machine's memory with it.
    struct MemoryWatch {
        long boundKiB = 0;
        long peakKiB = 0;
        bool killed = false;
    };
    Result Run(const QString& program, const QStringList& arguments, qint64 fileSizeLimit = -1,
        int waitMs = 540000, MemoryWatch* memory = nullptr, int asUser = -1)
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        if (fileSizeLimit >= 0 || asUser >= 0)
            process.setChildProcessModifier([fileSizeLimit, asUser] {
                if (fileSizeLimit >= 0) {
                    rlimit limit {};
                    ::getrlimit(RLIMIT_FSIZE, &limit);
                    limit.rlim_cur = rlim_t(fileSizeLimit);
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                if (asUser >= 0 && (::setgid(gid_t(asUser)) != 0 || ::setuid(uid_t(asUser)) != 0))
                    ::_exit(127);
            });
        process.start(program, arguments);
        bool ended = false;
        if (memory) {
            const QString status = QStringLiteral("/proc/%1/status").arg(process.processId());
            constexpr int kStepMs = 20;
            for (int waited = 0; !ended && waited < waitMs; waited += kStepMs) {
                QFile file(status);
                if (file.open(QIODevice::ReadOnly)) {
                    for (const QByteArray& line : file.readAll().split('\n')) {
                        const auto kib
                            = [&line] { return line.mid(6).trimmed().split(' ').value(0).toLong(); };
                        if (line.startsWith("VmHWM:"))
                            memory->peakKiB = std::max(memory->peakKiB, kib());
                        if (line.startsWith("VmRSS:") && kib() > memory->boundKiB && !memory->killed) {
                            memory->killed = true;
                            process.kill();
                        }
                    }
                }
                ended = process.waitForFinished(kStepMs);
            }
        } else {
            ended = process.waitForFinished(waitMs);
        }
        EXPECT_TRUE(ended) << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString();
        if (!ended) {
            process.kill();
            process.waitForFinished(10000);
        }
        Result r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromLocal8Bit(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.err = QString::fromLocal8Bit(process.readAllStandardError());
        return r;
    }

    // Opens the saved project as the program does, hands its first case to `use` and saves the project
    // again when asked to.
    template <typename Use> void WithFirstCase(const QString& project, bool save, Use use)
    {
        SavedProject opened(m_home.path(), project);
        use(opened.FirstCase());
        if (save) {
            opened.Context().projectFileName = project;
            QString error;
            ASSERT_EQ(opened.Document().Save(false, &error), 0) << error.toStdString();
        }
    }

    // The environment of a run: the user's data, settings and cache in `m_dataHome`'s folders ("data",
    // "config", "cache"; the test's folder while it is empty).
    QProcessEnvironment Environment() const
    {
        const QDir home(m_dataHome.isEmpty() ? m_home.path() : m_dataHome);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the batch switch chooses the platform itself
        return env;
    }

    // The files below `folder` whose names match `pattern`, at any depth.
    static QStringList FilesBelow(const QString& folder, const QString& pattern = QStringLiteral("*"))
    {
        QStringList found;
        QDirIterator it(
            folder, { pattern }, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    // The wall example copied to `example`, opened and saved by a batch run (the first run builds the user's
    // database files); the name and the bytes of its project XML.
    void SaveExample(const QString& example, QString& xmlName, QByteArray& xml);
    // A batch run of VELM whose peak resident memory must stay within what a refused small project takes
    // (the program with the sanitizers' shadow memory); expanding a declared entity takes gigabytes.
    Result RunWatched(const QStringList& arguments);

    QTemporaryDir m_home;
    QString m_dataHome;
};

double Number(const QString& text)
{
    double value = NAN;
    EXPECT_TRUE(qstr::ParseFloatRange(text.trimmed(), value, -1e30, 1e30)) << text.toStdString();
    return value;
}

// A year of hourly rows without a cloud-index or long-wave column, of smooth daily and seasonal courses of a
// central European site (6.1 E, 50.8 N, 200 m, UTC+1): the temperature [°C] and relative humidity [-] of
// hour `h` of the year, its global and diffuse horizontal radiation [W/m²], wind speed [m/s] and rain
// [mm/h].
struct YearHour {
    double temperature, humidity, global, diffuse, wind, rain;
};
YearHour HourOfYear(int h)
{
    const int day = h / 24;
    const int hour = h % 24;
    const double season = std::cos(2 * std::numbers::pi * (day - 200) / 365.0); // 1 in July, -1 in January
    const double daily = std::sin(2 * std::numbers::pi * (hour - 9) / 24.0); // highest in the afternoon
    const double sun = hour > 6 && hour < 18 ? std::sin(std::numbers::pi * (hour - 6) / 12.0) : 0.0;
    YearHour y {};
    y.temperature = 10 + 8 * season + 4 * daily;
    y.humidity = 0.78 - 0.08 * season - 0.1 * daily;
    y.global = (300 + 250 * season) * sun;
    y.diffuse = 0.5 * y.global;
    y.wind = 3 + 1.5 * std::sin(2 * std::numbers::pi * day / 7.0);
    y.rain = day % 5 == 0 && hour >= 3 && hour < 9 ? 0.4 : 0.0;
    return y;
}

QString Fixed(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

// The year as a WET file (21 header lines not read; per record four numbers not read, the air, dry-bulb,
// wet-bulb, ground-surface and two ground temperatures, global, diffuse and direct normal radiation,
// relative humidity, sea-level pressure, wind speed, rain twice, measured rain twice, and 17 wind-direction
// shares) with its sidecar of geographic data, which a user's WET file needs.
QString WriteWetYear(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text;
    for (int i = 0; i < 21; ++i)
        text += "header line " + QByteArray::number(i + 1) + '\n';
    for (int h = 0; h < 8760; ++h) {
        const YearHour y = HourOfYear(h);
        const QString t = Fixed(y.temperature);
        QStringList record { QString::number(h / 24 + 1), QString::number(h % 24 + 1), QStringLiteral("0"),
            QStringLiteral("0"), t, t, Fixed(y.temperature - 2), t,
            Fixed(8 + 4 * std::cos(2 * std::numbers::pi * h / 8760.0)), QStringLiteral("9"),
            Fixed(y.global, 1), Fixed(y.diffuse, 1), Fixed(y.global - y.diffuse, 1), Fixed(y.humidity, 3),
            QStringLiteral("1013"), Fixed(y.wind), Fixed(y.rain), Fixed(y.rain), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("30") };
        for (int share = 1; share < 17; ++share)
            record << QStringLiteral("0");
        text += record.join(u' ').toLatin1() + '\n';
    }
    file.write(text);
    QFile sidecar(path + QStringLiteral(".agd"));
    EXPECT_TRUE(sidecar.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sidecar.write("[VELM]\nLongitude=6.1\nLatitude=50.8\nHeightAMSL=200\nTimeZone=1\n");
    return path;
}

// The same year as a VAC file of the library's own ASCII layout (the site in its header), with the
// columns of a file without cloud or long-wave data.
QString WriteVacYear(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = "Sorvane vac2\n10\nA year without cloud data\n-\n6.1\n50.8\n200\n1\n1\n8760\n8\n"
                      "TA HREL PSTA ISGH ISD WS WD RN\n";
    for (int h = 0; h < 8760; ++h) {
        const YearHour y = HourOfYear(h);
        text += QStringList { Fixed(y.temperature), Fixed(y.humidity, 3), QStringLiteral("1013"),
            Fixed(y.global, 1), Fixed(y.diffuse, 1), Fixed(y.wind), QStringLiteral("225"), Fixed(y.rain) }
                    .join(u' ')
                    .toLatin1()
            + '\n';
    }
    file.write(text);
    return path;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BatchRunTest::SaveExample(const QString& example, QString& xmlName, QByteArray& xml)
{
    QDir().mkpath(QFileInfo(example).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_TEST_SOURCE_DIR "/../../examples/wall/wall.v5p"), example));
    QFile::setPermissions(example, QFile::permissions(example) | QFileDevice::WriteOwner);
    const Result plain = Run(QStringLiteral(VELM_PROGRAM), { example, QStringLiteral("-s") });
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    QTemporaryDir members;
    const QStringList names = ExtractArchive(example, members.path());
    xmlName = names.value(names.indexOf(
        QRegularExpression(QStringLiteral("^velm1d\\.xml$"), QRegularExpression::CaseInsensitiveOption)));
    ASSERT_FALSE(xmlName.isEmpty()) << names.join(u' ').toStdString();
    xml = FileBytes(QDir(members.path()).filePath(xmlName));
}

Result BatchRunTest::RunWatched(const QStringList& arguments)
{
    constexpr long kRefusalPeakKiB = 512 * 1024;
    MemoryWatch memory { kRefusalPeakKiB };
    const Result r = Run(QStringLiteral(VELM_PROGRAM), arguments, -1, 540000, &memory);
    EXPECT_FALSE(memory.killed) << "the run passed " << kRefusalPeakKiB / 1024 << " MiB";
    EXPECT_LT(memory.peakKiB, kRefusalPeakKiB);
    return r;
}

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
    // The case, a line for each tenth of its period in order, the written files.
    QStringList lines { run.out.front() };
    for (int tenth = 1; tenth <= 10; ++tenth)
        lines << QStringLiteral("  %1 %").arg(10 * tenth);
    lines << ascii << project;
    EXPECT_EQ(run.out.join(QLatin1Char('\n')).toStdString(), lines.join(QLatin1Char('\n')).toStdString());

    // The saved project holds the results of its case.
    SavedProject opened(m_home.path(), project);
    const TVariante_LSR& variant = opened.FirstCase();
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

// The catalogue example keeps the rain option "calculated from the component" as the preset stores it
// ("GN"). An unattended run, which never shows the component page, must still absorb the driving rain on
// its vertical wall: against the same wall that absorbs none, more water enters at the exterior surface
// and more is held at the end, and the extra water stored is what entered in addition.
TEST_F(BatchRunTest, TheExampleAbsorbsDrivingRainWithoutThePageShown)
{
    struct Run {
        const char* name;
        bool rain;
        double entered = 0; // at the exterior surface [kg/m²]
        double start = 0, end = 0, interiorOut = 0; // total water, left at the interior surface [kg/m²]
    } runs[] = { { "as stored", true }, { "no absorption", false } };
    for (Run& r : runs) {
        SCOPED_TRACE(r.name);
        const QString project = m_home.filePath(QStringLiteral("rain.d/%1.v5p").arg(r.rain ? 1 : 0));
        QDir().mkpath(QFileInfo(project).absolutePath());
        const Result made = this->Run(QStringLiteral(VELM_MAKE_EXAMPLE),
            { QStringLiteral("--catalogue"), QStringLiteral("--days"), QStringLiteral("45"), project });
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        WithFirstCase(project, !r.rain, [&](TVariante_LSR& variant) {
            TOberflacheUbergang_LSR& surface = variant.Component().Surface;
            EXPECT_EQ(surface.GetString(TOberflacheUbergang_LSR::fRainFactor), QStringLiteral("GN"));
            if (!r.rain) {
                surface.SetString(TOberflacheUbergang_LSR::fRainFactor, QStringLiteral("0"));
                surface.SetBoolean(
                    TOberflacheUbergang_LSR::fUserDefinedFirst + TOberflacheUbergang_LSR::fRainFactor, true);
            }
        });
        const Result run = this->Run(
            QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C"), QStringLiteral("-s") });
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        WithFirstCase(project, false, [&](TVariante_LSR& variant) {
            const TErgRechnung_LSR& statistics = variant.Statistics();
            ASSERT_FALSE(statistics.GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
            EXPECT_EQ(statistics.GetString(TErgRechnung_LSR::fConvFailureCount), QStringLiteral("0"));
            r.entered = Number(statistics.GetString(TErgRechnung_LSR::fMoisFluxLeft));
            r.interiorOut = Number(statistics.GetString(TErgRechnung_LSR::fMoisFluxRight));
            r.start = Number(statistics.GetString(TErgRechnung_LSR::fTotalWCStart));
            r.end = Number(statistics.GetString(TErgRechnung_LSR::fTotalWCEnd));
            // The run read the stored choice and saved it back unchanged.
            EXPECT_EQ(variant.Component().Surface.GetString(TOberflacheUbergang_LSR::fRainFactor),
                r.rain ? QStringLiteral("GN") : QStringLiteral("0"));
        });
        std::printf("%s: entered outside %.2f, left inside %.2f, total water %.2f -> %.2f kg/m2\n", r.name,
            r.entered, r.interiorOut, r.start, r.end);
    }
    const Run& wet = runs[0];
    const Run& dry = runs[1];
    EXPECT_EQ(wet.start, dry.start);
    // Six weeks of an Aachen winter bring well over half a kilogram of driving rain into a square metre of
    // the wall.
    EXPECT_GT(wet.entered - dry.entered, 0.5);
    EXPECT_GT(wet.end - dry.end, 0.1);
    // Each run's storage change is what entered outside less what left inside (to the 0.01 kg/m² the
    // statistics keep, and 1 %).
    for (const Run* r : { &wet, &dry }) {
        const double change = r->end - r->start;
        const double net = r->entered - r->interiorOut;
        EXPECT_NEAR(change, net, 0.03 + 0.01 * std::abs(net)) << r->name;
    }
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
        // An export mask of other characters than 0 and 1 is refused with the usage, not run without export.
        { { notAProject, QStringLiteral("-C"), QStringLiteral("-v1x1") }, 2 },
        { { notAProject, QStringLiteral("-vabc") }, 2 },
    };
    for (const Row& row : rows) {
        const Result r = Run(QStringLiteral(VELM_PROGRAM), row.arguments);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.arguments.join(QLatin1Char(' ')).toStdString() << "\n"
                                            << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        if (row.arguments.last().startsWith(QLatin1String("-v")))
            EXPECT_TRUE(r.err.contains(QLatin1String("Usage:"))) << r.err.toStdString();
    }
    // The file that was no project is left as it was.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("these are notes, not a project archive"));
}

// A project file made read-only is not replaced by the save of a run: exit 5 with the file and the reason on
// standard error, and the file byte for byte as it was (the super-user, who may write it, included).
TEST_F(BatchRunTest, AReadOnlyProjectFileIsNotReplaced)
{
    const QString project = m_home.filePath(QStringLiteral("locked.d/wall.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("1"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(QFile::setPermissions(project,
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const Result r = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-s") });
    EXPECT_EQ(r.exitCode, 5) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(project)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("read-only"))) << r.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(QFileInfo(project).absolutePath()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("wall.v5p") });
}

// Hostile and faulty inputs through the unattended run, each in a folder of its own, made from the example
// (two weeks): what the program ends with, what it says and what it leaves on disk.
TEST_F(BatchRunTest, HostileFilesAndLimitsThroughTheBatchRun)
{
    const QString example = m_home.filePath(QStringLiteral("source/wall.v5p"));
    const QString calculated = m_home.filePath(QStringLiteral("source/calculated.v5p"));
    QDir().mkpath(QFileInfo(example).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("14"), example });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_TRUE(QFile::copy(example, calculated));
    const Result calculation
        = Run(QStringLiteral(VELM_PROGRAM), { calculated, QStringLiteral("-C"), QStringLiteral("-s") });
    ASSERT_EQ(calculation.exitCode, 0) << calculation.err.toStdString();
    // The example's own members, for archives that add one of their own.
    QTemporaryDir members;
    ExtractArchive(example, members.path());
    const auto member = [&](const char* name) {
        QFile file(QDir(members.path()).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    };
    const QList<QPair<QString, QByteArray>> exampleMembers { { QStringLiteral("velm1d.xml"),
                                                                 member("velm1d.xml") },
        { QStringLiteral("~Checksum"), member("~Checksum") } };
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The largest member of the calculated project: a limit just above it lets the open unpack them all.
    qint64 largestMember = 0;
    {
        QTemporaryDir unpacked;
        for (const QString& name : ExtractArchive(calculated, unpacked.path()))
            largestMember = std::max(largestMember, QFileInfo(QDir(unpacked.path()).filePath(name)).size());
    }
    ASSERT_GT(QFileInfo(calculated).size(), largestMember + 4096) << "an archive larger than any member";
    const QString allColumns = QStringLiteral("-v") + QString(40, QLatin1Char('1'));
    const std::string saveLimit = "the file is larger than the system allows (a file may hold at most "
        + std::to_string(largestMember + 1) + " bytes here)";

    struct Row {
        const char* name;
        // Makes the project file(s) in the row's folder and gives the command line.
        std::function<QStringList(const QString& folder)> make;
        qint64 fileSizeLimit;
        int exitCode;
        const char* message; // on standard error
        std::function<void(const QString& folder, const Result& run)> check;
    };
    const Row rows[] = {
        { "a member of the project's own name whose headers overstate its packed size",
            [&](const QString& folder) {
                WriteLyingArchive(QDir(folder).filePath(QStringLiteral("p.v5p")), QStringLiteral("F_0.tmp"),
                    qint64(256) << 20, 16u << 20, exampleMembers);
                return QStringList { QDir(folder).filePath(QStringLiteral("p.v5p")), QStringLiteral("-s") };
            },
            -1, 3, "times its packed size",
            [&](const QString& folder, const Result&) {
                // Refused: the file stays as it was (not saved with a film of zeros).
                EXPECT_LT(QFileInfo(QDir(folder).filePath(QStringLiteral("p.v5p"))).size(), qint64(4) << 20);
            } },
        { "a member that is no project's own",
            [&](const QString& folder) {
                WriteLyingArchive(QDir(folder).filePath(QStringLiteral("p.v5p")), QStringLiteral("F_9.tmp"),
                    qint64(256) << 20, 16u << 20, exampleMembers);
                return QStringList { QDir(folder).filePath(QStringLiteral("p.v5p")), QStringLiteral("-s") };
            },
            -1, 0, nullptr,
            [&](const QString& folder, const Result&) {
                const QString saved = QDir(folder).filePath(QStringLiteral("p.v5p"));
                EXPECT_EQ(ArchiveMembers(saved).join(u' ').toStdString(), "velm1d.xml ~Checksum");
                EXPECT_LT(QFileInfo(saved).size(), qint64(1) << 20);
            } },
        { "a project saved through a chain of links",
            [&](const QString& folder) {
                const QDir dir(folder);
                dir.mkpath(QStringLiteral("a"));
                dir.mkpath(QStringLiteral("b"));
                EXPECT_TRUE(QFile::copy(example, dir.filePath(QStringLiteral("b/real.v5p"))));
                EXPECT_EQ(
                    ::symlink("../b/real.v5p", QFile::encodeName(dir.filePath("a/mid.v5p")).constData()), 0);
                EXPECT_EQ(::symlink("a/mid.v5p", QFile::encodeName(dir.filePath("top.v5p")).constData()), 0);
                return QStringList { dir.filePath(QStringLiteral("top.v5p")), QStringLiteral("-C"),
                    QStringLiteral("-s") };
            },
            -1, 0, nullptr,
            [&](const QString& folder, const Result&) {
                const QDir dir(folder);
                EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("top.v5p"))).isSymLink());
                EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/mid.v5p"))).isSymLink());
                EXPECT_TRUE(ArchiveMembers(dir.filePath(QStringLiteral("b/real.v5p")))
                                .contains(QStringLiteral("V_0.tmp")));
            } },
        { "an export mask that selects nothing",
            [&](const QString& folder) {
                const QString project = QDir(folder).filePath(QStringLiteral("wall.v5p"));
                EXPECT_TRUE(QFile::copy(example, project));
                return QStringList { project, QStringLiteral("-C"), QStringLiteral("-v") };
            },
            -1, 2, "Usage:",
            [&](const QString& folder, const Result&) {
                EXPECT_EQ(bytesOf(QDir(folder).filePath(QStringLiteral("wall.v5p"))), bytesOf(example));
                const Result zeros = Run(QStringLiteral(VELM_PROGRAM),
                    { QDir(folder).filePath(QStringLiteral("wall.v5p")), QStringLiteral("-v000") });
                EXPECT_EQ(zeros.exitCode, 2) << zeros.err.toStdString();
                EXPECT_TRUE(zeros.err.contains(QLatin1String("Usage:"))) << zeros.err.toStdString();
            } },
        { "a run cut short by the file-size limit",
            [&](const QString& folder) {
                const QString project = QDir(folder).filePath(QStringLiteral("wall.v5p"));
                EXPECT_TRUE(QFile::copy(example, project));
                return QStringList { project, QStringLiteral("-C"), allColumns };
            },
            128 << 10, 4,
            "the file is larger than the system allows (a file may hold at most 131072 bytes here)",
            [&](const QString& folder, const Result& run) {
                // Its results cover a part of the period: no text export of them, and none listed.
                EXPECT_TRUE(QDir(folder)
                                .entryList({ QStringLiteral("*.asc") }, QDir::Files | QDir::Hidden)
                                .isEmpty());
                EXPECT_TRUE(run.out.filter(QStringLiteral(".asc")).isEmpty())
                    << run.out.join(u'\n').toStdString();
            } },
        { "a save beyond the file-size limit",
            [&](const QString& folder) {
                const QString project = QDir(folder).filePath(QStringLiteral("calculated.v5p"));
                EXPECT_TRUE(QFile::copy(calculated, project));
                return QStringList { project, QStringLiteral("-s") };
            },
            largestMember + 1, 5, saveLimit.c_str(),
            [&](const QString& folder, const Result&) {
                EXPECT_EQ(
                    bytesOf(QDir(folder).filePath(QStringLiteral("calculated.v5p"))), bytesOf(calculated));
                EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
                    "calculated.v5p");
            } },
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = m_home.filePath(QStringLiteral("row%1").arg(++n));
        QDir().mkpath(folder);
        const QStringList arguments = row.make(folder);
        const Result r = Run(QStringLiteral(VELM_PROGRAM), arguments, row.fileSizeLimit);
        EXPECT_EQ(r.exitCode, row.exitCode) << r.err.toStdString();
        if (row.message) {
            EXPECT_TRUE(r.err.contains(QString::fromLocal8Bit(row.message))) << r.err.toStdString();
        }
        row.check(folder, r);
    }
}

// Writes `archive` as the program writes a project: the project XML `xml` under `xmlName` and its checksum
// list.
void WriteProjectArchive(const QString& archive, const QString& xmlName, const QByteArray& xml)
{
    zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    const QByteArray list = TCheckSum::Line(xmlName, xml).toUtf8() + '\n';
    for (const auto& [name, bytes] :
        { std::pair { xmlName.toUtf8(), xml }, std::pair { QByteArray("~Checksum"), list } }) {
        zip_fileinfo info {};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                      Z_DEFLATED, Z_BEST_COMPRESSION, 0),
            ZIP_OK);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// The program writes no DOCTYPE. One in a project's XML declares entities or attribute defaults that the
// parser would expand as it reads: a 16 kB archive would take gigabytes. The batch run refuses such a
// project before anything is expanded, naming the declarations, with the memory of a small project, and
// leaves the file as it was.
TEST_F(BatchRunTest, AProjectWhoseXmlDeclaresADoctypeIsRefusedBeforeAnythingIsExpanded)
{
    const QString example = m_home.filePath(QStringLiteral("source/wall.v5p"));
    QString xmlName;
    QByteArray xml;
    ASSERT_NO_FATAL_FAILURE(SaveExample(example, xmlName, xml));
    const std::vector<DoctypeProject> projects = DoctypeProjects(xml);
    ASSERT_EQ(projects.size(), 2u);
    int n = 0;
    for (const DoctypeProject& row : projects) {
        SCOPED_TRACE(row.name);
        const QString project = m_home.filePath(QStringLiteral("doctype%1/p.v5p").arg(++n));
        QDir().mkpath(QFileInfo(project).absolutePath());
        WriteProjectArchive(project, xmlName, row.xml);
        ASSERT_LT(QFileInfo(project).size(), qint64(64) << 10) << "a small archive";
        const QByteArray before = FileBytes(project);
        const Result r = RunWatched({ project, QStringLiteral("-s") });
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        for (const QString& part : { QStringLiteral("DOCTYPE and entity declarations are not allowed"),
                 QString::fromLatin1(row.named), project })
            EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << " in: " << r.err.toStdString();
        EXPECT_EQ(FileBytes(project), before);
    }
}

// The same with the declaration switching the parser to another encoding, the rest written in it, and a
// DOCTYPE of 100,000 parameter-entity references that the parser would expand while it reads the declaration
// (an 11 kB archive took 24 s and 1.6 GB): refused before any parser reads it, with the memory of a small
// project. An options file of the same kind is refused as well: the run says so, goes on with the default
// options and leaves the file as it was.
TEST_F(BatchRunTest, ADoctypeBehindADeclarationThatSwitchesTheEncodingIsRefusedBeforeItIsRead)
{
    const QString example = m_home.filePath(QStringLiteral("source/wall.v5p"));
    QString xmlName;
    QByteArray xml;
    ASSERT_NO_FATAL_FAILURE(SaveExample(example, xmlName, xml));
    const std::vector<DoctypeProject> projects = SwitchedDoctypeProjects(xml);
    ASSERT_EQ(projects.size(), SwitchedEncodings().size());
    for (const DoctypeProject& row : projects) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.xml.isEmpty());
        const QString project
            = m_home.filePath(QStringLiteral("switched-%1/p.v5p").arg(QLatin1String(row.name)));
        QDir().mkpath(QFileInfo(project).absolutePath());
        WriteProjectArchive(project, xmlName, row.xml);
        ASSERT_LT(QFileInfo(project).size(), qint64(64) << 10) << "a small archive";
        const QByteArray before = FileBytes(project);
        const Result r = RunWatched({ project, QStringLiteral("-s") });
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        for (const QString& part : { QStringLiteral("DOCTYPE and entity declarations are not allowed"),
                 QString::fromLatin1(row.named), project, QStringLiteral("(line 2)") })
            EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << " in: " << r.err.toStdString();
        EXPECT_EQ(FileBytes(project), before);
    }

    // The options file, read at the start of every run.
    const QString options = m_home.filePath(QStringLiteral("data/VELM/VELM1D/VELM1.cfg"));
    ASSERT_TRUE(QFileInfo::exists(options)) << "the first run saves its options";
    const QString hostile = QStringLiteral("\r\n<!DOCTYPE CONFIG [<!ENTITY e \"") + QString(4000, u'y')
        + QStringLiteral("\">]>\r\n<CONFIG><Options><DateFormat>") + QStringLiteral("&e;").repeated(100000)
        + QStringLiteral("</DateFormat></Options></CONFIG>\r\n");
    for (const char* encoding : SwitchedEncodings()) {
        SCOPED_TRACE(encoding);
        const QByteArray bytes = BehindSwitchingDeclaration(encoding, hostile);
        ASSERT_FALSE(bytes.isEmpty());
        QFile file(options);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const Result r = RunWatched({ example, QStringLiteral("-s") });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const QString& part :
            { QStringLiteral(
                  "Warning: File \"%1\": DOCTYPE and entity declarations are not allowed: it holds a "
                  "<!DOCTYPE> with <!ENTITY> declarations (line 2)")
                    .arg(options),
                QStringLiteral("The options file is kept as it is") })
            EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << " in: " << r.err.toStdString();
        EXPECT_EQ(FileBytes(options), bytes);
    }
}

// The options file's name holding a pipe, a link to a pipe or a link to a device node of the test's own: the
// run says at its start that the file is not read and kept, and its end writes nothing there; the pipe, the
// links and the device stay as they were.
TEST_F(BatchRunTest, AnOptionsFileNameThatHoldsNoRegularFileIsToldAndLeft)
{
    const QString example = m_home.filePath(QStringLiteral("source/wall.v5p"));
    QString xmlName;
    QByteArray xml;
    ASSERT_NO_FATAL_FAILURE(SaveExample(example, xmlName, xml));
    const QString options = m_home.filePath(QStringLiteral("data/VELM/VELM1D/VELM1.cfg"));
    const QString pipe = m_home.filePath(QStringLiteral("pipe"));
    const QString device = m_home.filePath(QStringLiteral("device"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    const auto state = [](const QString& name) {
        struct stat status { };
        if (::lstat(QFile::encodeName(name).constData(), &status) != 0)
            return std::string("missing");
        return std::to_string(status.st_mode) + " " + std::to_string(status.st_ino) + " "
            + QFileInfo(name).symLinkTarget().toStdString();
    };
    const struct {
        const char* what;
        std::function<void()> make;
        bool needsRoot;
    } rows[] = {
        { "a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(options).constData(), 0600), 0); }, false },
        { "a link to a pipe",
            [&] {
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(pipe).constData(), QFile::encodeName(options).constData()),
                    0);
            },
            false },
        { "a link to a device",
            [&] {
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(device).constData(), QFile::encodeName(options).constData()),
                    0);
            },
            true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsRoot && !root)
            continue;
        QFile::remove(options);
        ASSERT_NO_FATAL_FAILURE(row.make());
        const std::string before = state(options);
        const std::string pipeBefore = state(pipe);
        const std::string deviceBefore = state(device);
        const Result r = RunWatched({ example, QStringLiteral("-s") });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const QString& part : { QStringLiteral("Warning: %1: not a regular file").arg(options),
                 QStringLiteral("The options file is kept as it is") })
            EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << " in: " << r.err.toStdString();
        EXPECT_EQ(r.err.count(QStringLiteral("not a regular file")), 1) << r.err.toStdString();
        EXPECT_EQ(state(options), before);
        EXPECT_EQ(state(pipe), pipeBefore);
        EXPECT_EQ(state(device), deviceBefore);
    }
    QFile::remove(options);
    if (!root)
        GTEST_SKIP() << "the row with a device node of the test's own needs the rights to make one (root)";
}

// A project whose XML holds bytes that are not valid in its encoding (its name "Müller" spoiled) would be
// read with U+FFFD in their place and saved so: the batch run refuses it, naming the project and the line,
// and leaves the file as it was. An options file of the same kind is said, and kept over the run's end.
TEST_F(BatchRunTest, BytesNotValidInTheirEncodingAreRefusedAndNothingIsSaved)
{
    const QString example = m_home.filePath(QStringLiteral("source/wall.v5p"));
    QString xmlName;
    QByteArray xml;
    ASSERT_NO_FATAL_FAILURE(SaveExample(example, xmlName, xml));
    const qsizetype nameStart = xml.indexOf("<ProjectName>") + qsizetype(qstrlen("<ProjectName>"));
    const qsizetype nameEnd = xml.indexOf("</ProjectName>");
    ASSERT_TRUE(nameStart > 20 && nameEnd >= nameStart);
    xml.replace(nameStart, nameEnd - nameStart, "Müller");
    const std::vector<InvalidEncoding> rows
        = InvalidEncodings(QString::fromUtf8(xml), QStringLiteral("Müller"));
    ASSERT_EQ(rows.size(), 6u);
    int n = 0;
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        const QString project = m_home.filePath(QStringLiteral("invalid%1/p.v5p").arg(++n));
        QDir().mkpath(QFileInfo(project).absolutePath());
        WriteProjectArchive(project, xmlName, row.bytes);
        const QByteArray before = FileBytes(project);
        const Result r = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-s") });
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        for (const QString& part : { QStringLiteral("its content is incorrectly encoded"), project,
                 QStringLiteral("(line %1)").arg(row.line) })
            EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << " in: " << r.err.toStdString();
        EXPECT_EQ(FileBytes(project), before);
    }

    const QString options = m_home.filePath(QStringLiteral("data/VELM/VELM1D/VELM1.cfg"));
    ASSERT_TRUE(QFileInfo::exists(options)) << "the first run saves its options";
    const QString saved = QString::fromUtf8(FileBytes(options));
    const qsizetype format = saved.indexOf(QStringLiteral("<DateFormat>"));
    ASSERT_GT(format, 0);
    const QString named = saved.left(format + 12) + QStringLiteral("Müller") + saved.mid(format + 12);
    for (const InvalidEncoding& row : InvalidEncodings(named, QStringLiteral("Müller"))) {
        SCOPED_TRACE(row.what);
        QFile file(options);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.bytes);
        file.close();
        const Result r = Run(QStringLiteral(VELM_PROGRAM), { example, QStringLiteral("-s") });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const QString& part :
            { QStringLiteral("Warning: File \"%1\": its content is incorrectly encoded").arg(options),
                QStringLiteral("(line %1)").arg(row.line),
                QStringLiteral("The options file is kept as it is") })
            EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << " in: " << r.err.toStdString();
        EXPECT_EQ(FileBytes(options), row.bytes);
    }
}

// Under a file-size limit ("ulimit -f 4000") the example's film cannot be written whole, nor its
// calculated project unpacked: each failure is said once, with the limit as its cause. The film's failure
// is not said again by the run's end (nor by the film's completion, which fails for the same cause), and
// the open names the limit without the heading of a file that is no project.
TEST_F(BatchRunTest, AFileSizeLimitIsSaidOnceByACalculationAndByAnOpen)
{
    constexpr qint64 kLimit = 4000 * 1024;
    const QString limitText
        = QStringLiteral("the file is larger than the system allows (a file may hold at most %1 bytes here)")
              .arg(kLimit);
    const QString source = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../examples/wall/wall.v5p");
    const auto copy = [&](const QString& name) {
        const QString project = m_home.filePath(name);
        QDir().mkpath(QFileInfo(project).absolutePath());
        EXPECT_TRUE(QFile::copy(source, project));
        QFile::setPermissions(project, QFile::permissions(project) | QFileDevice::WriteOwner);
        return project;
    };

    // The calculation: the film stops at the limit; one line names the result file and the limit.
    const QString run = copy(QStringLiteral("run/p.v5p"));
    const Result calculation
        = Run(QStringLiteral(VELM_PROGRAM), { run, QStringLiteral("-C"), QStringLiteral("-s") }, kLimit);
    EXPECT_EQ(calculation.exitCode, 4) << calculation.err.toStdString();
    const QStringList resultFileLines
        = calculation.err.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("result file"));
    ASSERT_EQ(resultFileLines.size(), 1) << calculation.err.toStdString();
    EXPECT_TRUE(resultFileLines.front().contains(QStringLiteral("film"))) << calculation.err.toStdString();
    EXPECT_TRUE(resultFileLines.front().endsWith(limitText)) << calculation.err.toStdString();

    // The open: the calculated project's film is larger than the limit.
    const QString calculated = copy(QStringLiteral("open/p.v5p"));
    const Result made
        = Run(QStringLiteral(VELM_PROGRAM), { calculated, QStringLiteral("-C"), QStringLiteral("-s") });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    {
        QTemporaryDir unpacked;
        qint64 largest = 0;
        for (const QString& name : ExtractArchive(calculated, unpacked.path()))
            largest = std::max(largest, QFileInfo(QDir(unpacked.path()).filePath(name)).size());
        ASSERT_GT(largest, kLimit) << "a member beyond the limit";
    }
    const QByteArray before = FileBytes(calculated);
    const Result open = Run(QStringLiteral(VELM_PROGRAM), { calculated, QStringLiteral("-s") }, kLimit);
    EXPECT_EQ(open.exitCode, 3) << open.err.toStdString();
    EXPECT_TRUE(open.err.contains(QStringLiteral("The project could not be opened:")))
        << open.err.toStdString();
    EXPECT_EQ(open.err.count(limitText), 1) << open.err.toStdString();
    EXPECT_FALSE(open.err.contains(QStringLiteral("Unknown VELM-Project-File"))) << open.err.toStdString();
    EXPECT_EQ(FileBytes(calculated), before);
}

// A project of many calculated cases, its XML larger than 16 MiB, is opened and saved by the program and
// opens again. Its cases are copies of the example's calculated case with their results, so that only one
// is calculated.
TEST_F(BatchRunTest, ALargeCalculatedProjectOpensAgainAfterItsSave)
{
    const QString example = m_home.filePath(QStringLiteral("large.d/wall.v5p"));
    QDir().mkpath(QFileInfo(example).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("2"), example });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const Result calculation
        = Run(QStringLiteral(VELM_PROGRAM), { example, QStringLiteral("-C"), QStringLiteral("-s") });
    ASSERT_EQ(calculation.exitCode, 0) << calculation.err.toStdString();

    QTemporaryDir work;
    ExtractArchive(example, work.path());
    const QString xmlFile = QDir(work.path()).filePath(QStringLiteral("velm1d.xml"));
    QByteArray xml;
    {
        QFile file(xmlFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        xml = file.readAll();
    }
    const qsizetype begin = xml.indexOf("<Case Index=\"1\">");
    const qsizetype end = xml.indexOf("\n", xml.indexOf("</Case>", begin)) + 1;
    ASSERT_TRUE(begin > 0 && end > begin);
    const QByteArray one = xml.mid(begin, end - begin);
    ASSERT_TRUE(one.contains("<CaseID>1</CaseID>"));
    // As many cases as take the XML past 16 MiB (about a hundred).
    const int count = int(((qint64(16) << 20) + (qint64(256) << 10)) / one.size()) + 1;
    ASSERT_LE(count, kMaxProjectCases);
    QByteArray cases;
    for (int i = 1; i <= count; ++i) {
        QByteArray copy = one;
        copy.replace("<Case Index=\"1\">", "<Case Index=\"" + QByteArray::number(i) + "\">");
        copy.replace("<CaseID>1</CaseID>", "<CaseID>" + QByteArray::number(i) + "</CaseID>");
        cases += i == 1 ? copy : "    " + copy;
    }
    xml = xml.left(begin) + cases + xml.mid(end);
    xml.replace("<Cases Count=\"1\">", "<Cases Count=\"" + QByteArray::number(count) + "\">");
    xml.replace("<MaxCaseID>1</MaxCaseID>", "<MaxCaseID>" + QByteArray::number(count) + "</MaxCaseID>");
    ASSERT_GT(xml.size(), qint64(16) << 20);
    {
        QFile file(xmlFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(xml), xml.size());
    }
    TCheckSum list({}, QDir(work.path()).filePath(QStringLiteral("~Checksum")));
    list.AddMask(QStringLiteral("*.xml"));
    list.Run();
    const QString project = m_home.filePath(QStringLiteral("large.d/large.v5p"));
    QString error;
    ASSERT_EQ(PackArchive(
                  project, work.path(), { QStringLiteral("velm1d.xml"), QStringLiteral("~Checksum") }, error),
        0)
        << error.toStdString();

    // The program opens it and saves it.
    const Result saved = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-s") });
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    QTemporaryDir unpacked;
    ExtractArchive(project, unpacked.path());
    EXPECT_GT(
        QFileInfo(QDir(unpacked.path()).filePath(QStringLiteral("velm1d.xml"))).size(), qint64(16) << 20);

    // What it saved opens again, every case with its results.
    SavedProject opened(m_home.path(), project);
    const TLista_TVariante_LSR& all = opened.Document().Current().Cases();
    ASSERT_EQ(all.Count(), count);
    for (int i : { 0, count - 1 }) {
        EXPECT_EQ(all.At(i)->GetLongInt(TVariante_LSR::fCaseID), i + 1);
        EXPECT_FALSE(all.At(i)->Statistics().GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
        EXPECT_GE(all.At(i)->Graphs().GetLongInt(TGrafika_TypLS::fElementCountCourses), 48);
    }
}

// A save killed while it packs (SIGKILL, as a shut-down or an out-of-memory end does) leaves its temporary
// archive beside the project; the next save of the project removes it. A large picture makes the packing
// last long enough to be caught.
TEST_F(BatchRunTest, TheNextSaveRemovesWhatASaveKilledWhilePackingLeft)
{
    const QString folder = m_home.filePath(QStringLiteral("killed.d"));
    const QString project = QDir(folder).filePath(QStringLiteral("p.v5p"));
    QDir().mkpath(folder);
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("1"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    {
        QTemporaryDir work;
        ExtractArchive(project, work.path());
        QFile picture(QDir(work.path()).filePath(QStringLiteral("k0.png")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'p');
        for (int i = 0; i < 384; ++i)
            ASSERT_EQ(picture.write(block), block.size());
        picture.close();
        QString error;
        ASSERT_EQ(PackArchive(project, work.path(),
                      { QStringLiteral("velm1d.xml"), QStringLiteral("k*.png"), QStringLiteral("~Checksum") },
                      error),
            0)
            << error.toStdString();
    }
    auto temporaries = [&] {
        return QDir(folder).entryList({ QStringLiteral("p.v5p.velm-save-*") }, QDir::Files | QDir::Hidden);
    };

    QProcess save;
    save.setProcessEnvironment(Environment());
    save.start(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-s") });
    ASSERT_TRUE(save.waitForStarted(30000));
    // Killed as soon as its temporary archive has begun to grow.
    bool packing = false;
    while (!packing && save.state() != QProcess::NotRunning) {
        for (const QString& name : temporaries())
            packing = packing || QFileInfo(QDir(folder).filePath(name)).size() > 0;
        if (!packing)
            save.waitForFinished(2);
    }
    ASSERT_TRUE(packing) << "the save ended before it was seen packing: "
                         << save.readAllStandardError().toStdString();
    ::kill(pid_t(save.processId()), SIGKILL);
    ASSERT_TRUE(save.waitForFinished(30000));
    EXPECT_EQ(save.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(temporaries().size(), 1) << "the killed save left its temporary archive";

    const Result next = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-s") });
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(u' ').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("p.v5p") });
    EXPECT_TRUE(ArchiveMembers(project).contains(QStringLiteral("k0.png")));
}

// Climate files that cannot serve a run, named on the outdoor side of the example: each run ends without
// results, and standard error names the file and what is wrong with it. None is waited on, and none is
// calculated as if it were a year of climate.
// The surface's input check looks at the cloud index and the terrain's long-wave values only with the
// explicit radiation balance on, and then takes a cloud index outside 0..1 as "not given" without a word.
// Every project it admits runs: a run of the current case ("-c") of the example with one surface value
// changed. Only an emissivity outside 0..1 with the balance on is refused, by the check and with its name.
TEST_F(BatchRunTest, SurfaceValuesTheInputCheckAdmitsRun)
{
    using S = TOberflacheUbergang_LSR;
    const struct Row {
        const char* what;
        bool balance;
        int field;
        const char* text;
        int exitCode;
        const char* said; // on standard error; empty: nothing about the surface
    } rows[] = {
        { "cloud index 1.5, balance off", false, S::fCloudIndex, "1.5", 0, "" },
        { "terrain emissivity 1.2, balance off", false, S::fTerrLongWaveEmissivity, "1.2", 0, "" },
        { "cloud index 1.5, balance on", true, S::fCloudIndex, "1.5", 0, "" },
        { "terrain emissivity 1.2, balance on", true, S::fTerrLongWaveEmissivity, "1.2", 4,
            "Terrestrial Long-Wave Emissivity" },
    };
    const QString source = m_home.filePath(QStringLiteral("surface.d/source.v5p"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("2"), source });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString project = m_home.filePath(QStringLiteral("surface.d/%1.v5p").arg(++n));
        ASSERT_TRUE(QFile::copy(source, project));
        WithFirstCase(project, true, [&](TVariante_LSR& variant) {
            S& surface = variant.Component().Surface;
            surface.SetBoolean(S::fExplicitRadiation, row.balance);
            surface.SetString(row.field, QLatin1String(row.text));
        });
        const Result run
            = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-c"), QStringLiteral("-s") });
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err.toStdString();
        if (*row.said != 0) {
            EXPECT_TRUE(run.err.contains(QLatin1String(row.said))) << run.err.toStdString();
        } else {
            for (const char* word : { "Cloud Index", "Emissivity", "code -96" })
                EXPECT_FALSE(run.err.contains(QLatin1String(word))) << run.err.toStdString();
        }
        // The run leaves the surface as the user typed it and calculated the case when it ran.
        WithFirstCase(project, false, [&](TVariante_LSR& variant) {
            EXPECT_EQ(variant.Component().Surface.GetString(row.field).toStdString(), row.text);
            EXPECT_EQ(variant.Statistics().GetString(TErgRechnung_LSR::fComputingTime).isEmpty(),
                row.exitCode != 0);
        });
    }
}

// The example's outdoor climate made the user's sine curves, as a project saved before holds them: a
// temperature curve that falls below absolute zero is refused by the run with its reason and the limit, and
// the case is not calculated; a constant curve with the same amplitude, and a curve that stays above, run.
TEST_F(BatchRunTest, ASineCurveBelowAbsoluteZeroIsNotRun)
{
    const struct Row {
        const char* what;
        const char* amplitude;
        bool constant;
        int exitCode;
    } rows[] = {
        { "810 K about 5 °C", "810", false, 4 },
        { "the same amplitude, constant", "810", true, 0 },
        { "10 K about 5 °C", "10", false, 0 },
    };
    const QString source = m_home.filePath(QStringLiteral("sine.d/source.v5p"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("2"), source });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString project = m_home.filePath(QStringLiteral("sine.d/%1.v5p").arg(++n));
        ASSERT_TRUE(QFile::copy(source, project));
        WithFirstCase(project, true, [&](TVariante_LSR& variant) {
            TKlima_LSR& climate = variant.Climate();
            climate.SetLongInt(TKlima_LSR::fClimateTypeID, 1);
            climate.SetLongInt(TKlima_LSR::fWTAMoistureLoadID, 4);
            climate.SetString(TKlima_LSR::fWTATempMean, QStringLiteral("5"));
            climate.SetString(TKlima_LSR::fWTATempAmpl, QLatin1String(row.amplitude));
            climate.SetBoolean(TKlima_LSR::fWTAIsTempConstant, row.constant);
        });
        const Result run
            = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-c"), QStringLiteral("-s") });
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err.toStdString();
        const bool refused = run.err.contains(QStringLiteral("Invalid input at Sine curve parameter;"));
        EXPECT_EQ(refused, row.exitCode != 0) << run.err.toStdString();
        if (refused)
            EXPECT_TRUE(run.err.contains(QStringLiteral("-805 °C, below absolute zero (-273.15 °C)")))
                << run.err.toStdString();
        WithFirstCase(project, false, [&](TVariante_LSR& variant) {
            EXPECT_EQ(variant.Statistics().GetString(TErgRechnung_LSR::fComputingTime).isEmpty(),
                row.exitCode != 0);
        });
    }
}

// A project saved with a relative-humidity sine curve of the user's that leaves 0 % to 100 % at some time of
// its year (outdoors or indoors) is calculated as the climate library limits the humidity, to 0..1: a mean of
// 120 % as a constant 100 %, one of -5 % as a constant 0 %, and 30 % about 80 % with its maximum at the start
// of the two days run (above 100 % throughout them) as a constant 100 %. Each run ends with 0, says nothing
// of the sine curve, and gives the statistics and the exported rows of the curve it is limited to; the curve
// stays as it was stored.
TEST_F(BatchRunTest, AStoredHumiditySineCurveOutsideItsRangeIsRunLimited)
{
    struct Curve {
        const char* mean;
        const char* amplitude;
    };
    const struct Row {
        const char* what;
        Curve stored;
        Curve limitedTo;
    } rows[] = {
        { "a mean of 120 %", { "120", "0" }, { "100", "0" } },
        { "30 % about 80 %", { "80", "30" }, { "100", "0" } },
        { "a mean of -5 %", { "-5", "0" }, { "0", "0" } },
    };
    const QString source = m_home.filePath(QStringLiteral("rh.d/source.v5p"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("2"), source });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    double start = 0; // the first profile's date, where the runs begin
    WithFirstCase(source, false, [&](TVariante_LSR& variant) {
        const TZeitProfil_LSR* first = variant.ControlParameters().Profiles().Profile(0);
        ASSERT_NE(first, nullptr);
        start = std::floor(first->GetDouble(TZeitProfil_LSR::fDate));
    });
    // The statistics a run saves in the project, and the rows it exports (what names the project left out).
    struct Outcome {
        QStringList statistics;
        QStringList rows;
    };
    int n = 0;
    const auto run = [&](int side, const Curve& curve, Outcome& outcome) {
        const QString name = QStringLiteral("%1").arg(++n);
        const QString project = m_home.filePath(QStringLiteral("rh.d/%1.v5p").arg(name));
        ASSERT_TRUE(QFile::copy(source, project));
        QFile::setPermissions(project, QFile::permissions(project) | QFileDevice::WriteOwner);
        WithFirstCase(project, true, [&](TVariante_LSR& variant) {
            TKlima_LSR& climate = variant.Climate();
            climate.SetLongInt(TKlima_LSR::fClimateTypeID + side, 1);
            climate.SetLongInt(TKlima_LSR::fWTAMoistureLoadID + side, 4);
            climate.SetString(TKlima_LSR::fWTATempMean + side, QLatin1String(side == 0 ? "5" : "20"));
            climate.SetString(TKlima_LSR::fWTATempAmpl + side, QStringLiteral("1"));
            climate.SetBoolean(TKlima_LSR::fWTAIsTempConstant + side, false);
            climate.SetString(TKlima_LSR::fWTARHMean + side, QLatin1String(curve.mean));
            climate.SetString(TKlima_LSR::fWTARHAmpl + side, QLatin1String(curve.amplitude));
            climate.SetBoolean(TKlima_LSR::fWTAIsRHConstant + side, false);
            climate.SetDouble(TKlima_LSR::fWTARHMaxDate + side, start);
        });
        const Result r = Run(QStringLiteral(VELM_PROGRAM),
            { project, QStringLiteral("-C"), QStringLiteral("-s"),
                QStringLiteral("-v") + QString(40, u'1') });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Sine curve"))) << r.err.toStdString();
        WithFirstCase(project, false, [&](TVariante_LSR& variant) {
            const TErgRechnung_LSR& statistics = variant.Statistics();
            EXPECT_FALSE(statistics.GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
            for (const int field : { TErgRechnung_LSR::fConvFailureCount, TErgRechnung_LSR::fMoisFluxLeft,
                     TErgRechnung_LSR::fMoisFluxRight, TErgRechnung_LSR::fHeatFluxLeft,
                     TErgRechnung_LSR::fHeatFluxRight, TErgRechnung_LSR::fTotalWCStart,
                     TErgRechnung_LSR::fTotalWCEnd, TErgRechnung_LSR::fTotalWCMin,
                     TErgRechnung_LSR::fTotalWCMax })
                outcome.statistics << statistics.GetString(field);
            // The run leaves the curve as it was stored.
            EXPECT_EQ(variant.Climate().GetString(TKlima_LSR::fWTARHMean + side).toStdString(), curve.mean);
        });
        for (const QString& line :
            QString::fromLatin1(FileBytes(m_home.filePath(QStringLiteral("rh.d/%1_0.asc").arg(name))))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.contains(name + QStringLiteral(".v5p")))
                outcome.rows << line;
        EXPECT_GT(outcome.rows.size(), 40) << "exported rows";
    };
    for (const int side : { 0, 1 })
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(side == 0 ? "outdoors, " : "indoors, ") + row.what);
            Outcome stored, limited;
            run(side, row.stored, stored);
            run(side, row.limitedTo, limited);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(stored.statistics.join(QLatin1Char(' ')).toStdString(),
                limited.statistics.join(QLatin1Char(' ')).toStdString());
            EXPECT_TRUE(stored.rows == limited.rows) << "the exported rows differ";
        }
}

// A user's climate file without cloud-index and long-wave columns (a WET file, a VAC file) as the outdoor
// climate of the example: with the explicit radiation balance off the run uses no long-wave value, so every
// cloud index the surface may hold (a number within 0..1, none, " ----", one above 1) runs, a run of the
// current case ("-c") with the same results and the same export. With the balance on, a cloud index outside
// 0..1 means "take the file's own cloud data", which such a file lacks: refused with the file named. The
// example's own EPW climate, which has cloud data, gives the same results without a cloud index as with one.
TEST_F(BatchRunTest, AClimateWithoutCloudDataRunsWithTheRadiationBalanceOff)
{
    const QString source = m_home.filePath(QStringLiteral("cloud.d/source.v5p"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("2"), source });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString wet = WriteWetYear(m_home.filePath(QStringLiteral("cloud.d/year.wet")));
    const QString vac = WriteVacYear(m_home.filePath(QStringLiteral("cloud.d/year.vac")));
    const QString allColumns = QStringLiteral("-v") + QString(40, QLatin1Char('1'));
    using S = TOberflacheUbergang_LSR;
    const struct Row {
        const char* what;
        QString climate; // the outdoor user file; empty: the example's own
        bool balance;
        const char* cloud;
        int exitCode;
    } rows[] = {
        { "WET, cloud index 0.66", wet, false, "0.66", 0 },
        { "WET, no cloud index", wet, false, "", 0 },
        { "WET, cloud index ----", wet, false, " ----", 0 },
        { "WET, cloud index 1.5", wet, false, "1.5", 0 },
        { "WET, cloud index 1.5, balance on", wet, true, "1.5", 4 },
        { "VAC, cloud index 0.66", vac, false, "0.66", 0 },
        { "VAC, no cloud index", vac, false, "", 0 },
        { "VAC, cloud index 1.5", vac, false, "1.5", 0 },
        { "VAC, cloud index 1.5, balance on", vac, true, "1.5", 4 },
        { "the example's EPW, cloud index 0.66", QString(), false, "0.66", 0 },
        { "the example's EPW, no cloud index", QString(), false, "", 0 },
    };
    QHash<QString, QByteArray> firstExport; // of each climate, its first row that ran
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = m_home.filePath(QStringLiteral("cloud.d/%1").arg(++n));
        QDir().mkpath(folder);
        const QString project = QDir(folder).filePath(QStringLiteral("p.v5p"));
        ASSERT_TRUE(QFile::copy(source, project));
        WithFirstCase(project, true, [&](TVariante_LSR& variant) {
            S& surface = variant.Component().Surface;
            surface.SetBoolean(S::fExplicitRadiation, row.balance);
            surface.SetString(S::fCloudIndex, QLatin1String(row.cloud));
            if (!row.climate.isEmpty()) {
                TClimateImpl exterior(0);
                exterior.SetRecord(&variant.Climate());
                exterior.SetClimateSelectTypeID(1);
                exterior.SetClimateFileName(row.climate);
            }
        });
        const Result run = Run(QStringLiteral(VELM_PROGRAM),
            { project, QStringLiteral("-c"), QStringLiteral("-s"), allColumns });
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err.toStdString();
        const QString exported = QDir(folder).filePath(QStringLiteral("p_0.asc"));
        if (row.exitCode != 0) {
            EXPECT_TRUE(run.err.contains(row.climate)) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String("File contains no Cloud Index")))
                << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(exported));
            continue;
        }
        EXPECT_FALSE(run.err.contains(QLatin1String("Cloud Index"))) << run.err.toStdString();
        const QByteArray bytes = FileBytes(exported);
        if (bytes.isEmpty()) {
            ADD_FAILURE() << "no export " << exported.toStdString();
            continue;
        }
        if (!firstExport.contains(row.climate))
            firstExport.insert(row.climate, bytes);
        else
            EXPECT_TRUE(bytes == firstExport.value(row.climate)) << "the export differs from the first row's";
        // The run leaves the cloud index as the user typed it.
        WithFirstCase(project, false, [&](TVariante_LSR& variant) {
            EXPECT_EQ(variant.Component().Surface.GetString(S::fCloudIndex).toStdString(), row.cloud);
        });
    }
}

// The material database held by another program (an exclusive transaction, as another program writing it
// holds): the start is refused with the lock and the file named (exit 1), and the file is left where and as
// it is, no copy set aside and nothing built in its place, the stock file as the user's file. Once the other
// program lets go, the same command runs.
TEST_F(BatchRunTest, ADatabaseHeldByAnotherProgramIsLeftAsItIs)
{
    const QString folder = m_home.filePath(QStringLiteral("held.d"));
    const QString project = QDir(folder).filePath(QStringLiteral("p.v5p"));
    QDir().mkpath(folder);
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("1"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The files of the first start, in the user's data folder.
    auto find = [&](const QString& name) {
        QDirIterator it(
            m_home.filePath(QStringLiteral("data")), { name }, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    };
    const QString stock = find(StockDatabaseFileName());
    const QString user = find(DefaultUserDatabaseFileName());
    ASSERT_FALSE(stock.isEmpty());
    ASSERT_FALSE(user.isEmpty());
    const QString dataFolder = QFileInfo(stock).absolutePath();
    const QByteArray projectBefore = FileBytes(project);
    for (const QString& held : { stock, user }) {
        SCOPED_TRACE(held.toStdString());
        const QStringList filesBefore = QDir(dataFolder).entryList(QDir::Files | QDir::Hidden);
        const QByteArray before = FileBytes(held);
        const QString other = QStringLiteral("another program");
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            holder.setDatabaseName(held);
            ASSERT_TRUE(holder.open());
            QSqlQuery lock(holder);
            ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")))
                << lock.lastError().text().toStdString();
            const Result run
                = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C"), QStringLiteral("-s") });
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String("database is locked"))) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QFileInfo(held).fileName())) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains(QLatin1String("damaged"))) << run.err.toStdString();
            EXPECT_EQ(FileBytes(held), before);
            EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), filesBefore);
            lock.exec(QStringLiteral("ROLLBACK"));
            holder.close();
        }
        QSqlDatabase::removeDatabase(other);
        EXPECT_EQ(FileBytes(project), projectBefore);
    }
    const Result released
        = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C"), QStringLiteral("-s") });
    EXPECT_EQ(released.exitCode, 0) << released.err.toStdString();
    EXPECT_TRUE(ArchiveMembers(project).contains(QStringLiteral("V_0.tmp")));
}

// A first start under a file-size limit (as "ulimit -f" sets it) below the stock database's size: the start
// is refused (exit 1) with the database file and the limit named, and no part of the file is left behind.
// The same for the user's file, built when the stock file is there already: the limit is named, not the
// driver's "disk I/O error", no part of the user's file is left and the stock file stays as it was.
TEST_F(BatchRunTest, AFirstStartBeyondTheFileSizeLimitNamesTheLimit)
{
    const QString project = m_home.filePath(QStringLiteral("first.d/wall.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_TEST_SOURCE_DIR "/../../examples/wall/wall.v5p"), project));
    const Result r = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C") }, 64 << 10);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("cannot be built: the file is larger than the system allows (a "
                                              "file may hold at most 65536 bytes here)")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(StockDatabaseFileName())) << r.err.toStdString();
    EXPECT_TRUE(
        FilesBelow(m_home.filePath(QStringLiteral("data")), StockDatabaseFileName() + u'*').isEmpty());

    // Both files built without a limit, then the user's file removed.
    const Result built = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C") });
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    const QStringList users
        = FilesBelow(m_home.filePath(QStringLiteral("data")), DefaultUserDatabaseFileName());
    const QStringList stocks = FilesBelow(m_home.filePath(QStringLiteral("data")), StockDatabaseFileName());
    ASSERT_EQ(users.size(), 1);
    ASSERT_EQ(stocks.size(), 1);
    const qint64 limit = (QFileInfo(users.front()).size() / 2) & ~qint64(4095);
    ASSERT_GT(limit, 0);
    ASSERT_TRUE(QFile::remove(users.front()));
    const QByteArray stock = FileBytes(stocks.front());
    const Result user = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C") }, limit);
    EXPECT_EQ(user.exitCode, 1) << user.err.toStdString();
    EXPECT_TRUE(
        user.err.contains(QStringLiteral("cannot be built: the file is larger than the system allows (a "
                                         "file may hold at most %1 bytes here)")
                              .arg(limit)))
        << user.err.toStdString();
    EXPECT_TRUE(user.err.contains(DefaultUserDatabaseFileName())) << user.err.toStdString();
    EXPECT_FALSE(user.err.contains(QLatin1String("disk I/O error"))) << user.err.toStdString();
    EXPECT_TRUE(
        FilesBelow(m_home.filePath(QStringLiteral("data")), DefaultUserDatabaseFileName() + u'*').isEmpty());
    EXPECT_EQ(FileBytes(stocks.front()), stock);
}

// Starts of the program at once on a fresh user folder (a first start from two windows, or batch runs
// started together): every start opens the database files one of them built, builds none twice and leaves
// no temporary file of a build. Four unattended runs of a one-day project, started together, twenty times.
TEST_F(BatchRunTest, FirstStartsAtOnceAllRunOnTheDatabaseOneOfThemBuilt)
{
    const QString project = m_home.filePath(QStringLiteral("together.d/p.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("1"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The rounds run five at a time, each in a user folder of its own (a run starts in about two seconds,
    // most of it the program's own start): within a round the four starts follow each other within
    // milliseconds.
    constexpr int kRounds = 20;
    constexpr int kRoundsAtOnce = 5;
    constexpr int kStarts = 4;
    for (int first = 0; first < kRounds && !HasFailure(); first += kRoundsAtOnce) {
        std::vector<std::unique_ptr<QProcess>> runs;
        QStringList homes;
        for (int round = first; round < first + kRoundsAtOnce; ++round) {
            m_dataHome = m_home.filePath(QStringLiteral("round%1").arg(round + 1));
            homes << m_dataHome;
            for (int i = 0; i < kStarts; ++i) {
                runs.push_back(std::make_unique<QProcess>());
                runs.back()->setProcessEnvironment(Environment());
                runs.back()->start(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C") });
            }
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            QProcess& run = *runs[i];
            SCOPED_TRACE("round " + std::to_string(first + int(i) / kStarts + 1));
            const bool ended = run.waitForFinished(180000);
            EXPECT_TRUE(ended);
            if (!ended) {
                run.kill();
                run.waitForFinished(10000);
            }
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        }
        for (const QString& home : homes) {
            SCOPED_TRACE(home.toStdString());
            const QString data = QDir(home).filePath(QStringLiteral("data"));
            EXPECT_EQ(FilesBelow(data, StockDatabaseFileName()).size(), 1);
            EXPECT_EQ(FilesBelow(data, DefaultUserDatabaseFileName()).size(), 1);
            // Nothing else of the database: no temporary file of a build, no lock left.
            const QStringList databaseFiles = FilesBelow(data, QStringLiteral("VELM_*"));
            EXPECT_EQ(databaseFiles.size(), 2) << databaseFiles.join(u' ').toStdString();
        }
    }
}

// A start-up message is shown cut to its first 250 characters. With the user's folder at a path of 200
// characters and the stock database held locked by another program, what is shown still says that the file
// is locked and what to do.
TEST_F(BatchRunTest, ACutStartUpMessageKeepsTheCauseAndWhatToDo)
{
    const QString base = m_home.path() + QStringLiteral("/");
    m_dataHome = base + QString(200 - base.size(), QLatin1Char('h'));
    ASSERT_EQ(m_dataHome.size(), 200);
    const QString project = m_home.filePath(QStringLiteral("long.d/p.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("1"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QStringList stocks = FilesBelow(m_dataHome, StockDatabaseFileName());
    ASSERT_EQ(stocks.size(), 1);
    const QString other = QStringLiteral("another program");
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        holder.setDatabaseName(stocks.front());
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << lock.lastError().text().toStdString();
        const Result run = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C") });
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        // The shown text: the message's first line and the reason on the line after it.
        const qsizetype at = run.err.indexOf(QLatin1String("Error during opening database\n"));
        ASSERT_GE(at, 0) << run.err.toStdString();
        const QStringList lines = run.err.mid(at).split(u'\n');
        const QString shown = lines.mid(0, 2).join(u'\n');
        EXPECT_LE(shown.size(), 250) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String("another program holds it locked (database is locked)")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String("Close the other program, then start again.")))
            << shown.toStdString();
        lock.exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(other);
}

// A first start on a fresh user folder where the stock database's lock file is something that no program
// holds (no file lock taken on it, no running program at the process it names) and that the start neither
// takes nor removes: a folder, a link to a missing file or to a folder, an empty file, a link to a freshly
// written file that is no lock, and, for a start of an unprivileged user, root's lock in a folder that keeps
// each user's files: of an ended start, and past its stale age naming a live process of another program.
// The run is refused at once (exit 1) saying that the lock file cannot be taken or removed, with its name,
// what it is and its folder, tells no wait and blames no other program; a later start says the same.
// The unprivileged user's rows need that user to reach the program where the build lies (not so in a clone
// inside a folder that only its owner may enter): they are skipped with the reason where it cannot.
TEST_F(BatchRunTest, AFirstStartRefusesALockFileItCannotTakeOrRemoveWithTheLockNamed)
{
    const QString project = m_home.filePath(QStringLiteral("odd.d/p.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("1"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const bool root = ::geteuid() == 0;
    QProcess sleeping;
    sleeping.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    ASSERT_TRUE(sleeping.waitForStarted(30000));
    const qint64 sleeper = sleeping.processId();
    const auto writeFile = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const struct {
        const char* what;
        std::function<void(const QString& lockFile)> make;
        QString reason; // what the lock file is said to be
        bool otherUser; // root's lock, run as an unprivileged user (only when the test runs as root)
    } rows[] = {
        { "a folder", [](const QString& lock) { ASSERT_TRUE(QDir().mkpath(lock)); },
            QStringLiteral("it is a folder"), false },
        { "a link to a missing file",
            [](const QString& lock) {
                ASSERT_EQ(::symlink("VELM_Stock.sqlite.gone", QFile::encodeName(lock).constData()), 0);
            },
            QStringLiteral("it is a link to a missing file"), false },
        { "a link to a folder",
            [this](const QString& lock) {
                const QString target = m_home.filePath(QStringLiteral("elsewhere"));
                ASSERT_TRUE(QDir().mkpath(target));
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lock).constData()), 0);
            },
            QStringLiteral("it is a link to a folder"), false },
        { "an empty file", [&writeFile](const QString& lock) { writeFile(lock, {}); },
            QStringLiteral("it is an empty file"), false },
        { "a link to a freshly written file that is no lock",
            [this, &writeFile](const QString& lock) {
                const QString target = m_home.filePath(QStringLiteral("notes.txt"));
                writeFile(target, "written just now\n");
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lock).constData()), 0);
            },
            QStringLiteral("it is a link to a file that is no lock"), false },
        { "the lock of another user's ended start",
            [](const QString& lock) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    QLockFile held(lock);
                    std::_Exit(held.tryLock(0) ? 0 : 1);
                }
                int status = -1;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                ASSERT_TRUE(QFileInfo(lock).isFile());
            },
            QStringLiteral("it was left by process "), true },
        { "another user's lock past its stale age naming a live process of another program",
            [sleeper](const QString& lock) {
                QFile file(lock);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(
                    QByteArray::number(sleeper) + "\nvelm\n" + QSysInfo::machineHostName().toUtf8() + "\n");
                ASSERT_TRUE(file.flush());
                ASSERT_TRUE(file.setFileTime(
                    QDateTime::currentDateTime().addSecs(-181), QFileDevice::FileModificationTime));
            },
            QStringLiteral("its process %1 does not hold it").arg(sleeper), true },
    };
    other_user::SkippedRows skipped;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.what);
        if (row.otherUser && !root) {
            skipped.Add(row.what, "it needs the test to run as root");
            continue;
        }
        if (row.otherUser) {
            // The program, and the folders of the run (opened to all below), must be within the user's reach.
            const std::string unreachable = other_user::CannotReach({ { QStringLiteral(VELM_PROGRAM), X_OK },
                { QFileInfo(m_home.path()).absolutePath(), X_OK } });
            if (!unreachable.empty()) {
                skipped.Add(row.what, unreachable);
                continue;
            }
        }
        m_dataHome = m_home.filePath(QStringLiteral("odd%1").arg(i));
        const QString data = QDir(m_dataHome).filePath(QStringLiteral("data/VELM/VELM1D"));
        ASSERT_TRUE(QDir().mkpath(data));
        const QString lock = QDir(data).filePath(StockDatabaseFileName() + QStringLiteral(".lock"));
        row.make(lock);
        if (HasFatalFailure())
            return;
        if (row.otherUser) {
            // Every folder of the run open to the unprivileged user; the data folder keeps each user's files.
            for (const QString& folder : { m_home.path(), m_dataHome, QFileInfo(project).absolutePath(),
                     QDir(m_dataHome).filePath(QStringLiteral("data")),
                     QDir(m_dataHome).filePath(QStringLiteral("data/VELM")) })
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            for (const char* folder : { "config", "cache" }) {
                const QString path = QDir(m_dataHome).filePath(QString::fromLatin1(folder));
                ASSERT_TRUE(QDir().mkpath(path));
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 01777), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(project).constData(), 0666), 0);
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            const Result run = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-s") }, -1,
                540000, nullptr, row.otherUser ? int(other_user::kId) : -1);
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(
                QLatin1String(
                    "The database's lock file \"VELM_Stock.sqlite.lock\" cannot be taken or removed (")
                + row.reason))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String("Remove it, then start again. Folder: \"") + data))
                << run.err.toStdString();
            EXPECT_FALSE(run.err.contains(QLatin1String("another program"))) << run.err.toStdString();
            EXPECT_TRUE(run.out.filter(QStringLiteral("Waiting for another program")).isEmpty())
                << run.out.join(u'\n').toStdString();
            EXPECT_TRUE(QFileInfo(lock).isSymLink() || QFileInfo::exists(lock));
        }
        EXPECT_TRUE(FilesBelow(data, StockDatabaseFileName()).isEmpty());
    }
    sleeping.kill();
    sleeping.waitForFinished(30000);
    if (!skipped.Empty())
        GTEST_SKIP() << skipped.Reason();
}

// A home folder of 580 characters: the database (SQLite) opens no file at so long a path. The first start
// says so at once (exit 1), with the path's length and the database's limit in the first characters of the
// start-up message that are shown, and builds nothing.
TEST_F(BatchRunTest, AHomeLongerThanTheDatabaseTakesIsNamedWithTheLengthAndTheLimit)
{
    const QString project = m_home.filePath(QStringLiteral("long.d/p.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("1"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    QString home = QFileInfo(m_home.path()).canonicalFilePath();
    while (home.size() < 580)
        home += QLatin1Char('/') + QString(std::min<qsizetype>(580 - home.size() - 1, 200), QLatin1Char('h'));
    ASSERT_EQ(home.size(), 580);
    ASSERT_TRUE(QDir().mkpath(home));
    m_dataHome = home;
    const QString stock = home + QStringLiteral("/data/VELM/VELM1D/") + StockDatabaseFileName();
    const Result run = Run(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-s") });
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const qsizetype at = run.err.indexOf(QLatin1String("Error during opening database\n"));
    ASSERT_GE(at, 0) << run.err.toStdString();
    const QString said
        = QStringLiteral("The database file cannot be opened: its path is %1 bytes long, and the "
                         "database opens files at paths of at most %2 bytes. File: \"")
              .arg(stock.size())
              .arg(kDatabasePathLimit);
    // What is shown of it (the message's first line and the reason on the line after it, cut to its first
    // characters) says it, and the file's name begins.
    const QString shown = run.err.mid(at).split(u'\n').mid(0, 2).join(u'\n');
    EXPECT_LE(shown.size(), 250) << shown.toStdString();
    EXPECT_TRUE(shown.contains(said + stock.left(20))) << shown.toStdString();
    EXPECT_TRUE(FilesBelow(home, QStringLiteral("VELM_*")).isEmpty());
}

// A start that waits for another program says so once on its output, with the file named, and goes on when
// the other program lets go: a first start while another program builds the stock database (its build
// lock held) and a start while another program holds the stock file locked (an exclusive transaction).
TEST_F(BatchRunTest, AStartThatWaitsForAnotherProgramSaysWhatItWaitsFor)
{
    const QString project = m_home.filePath(QStringLiteral("wait.d/p.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("1"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // A user folder without databases.
    m_dataHome = m_home.filePath(QStringLiteral("waiting"));
    const QString data = QDir(m_dataHome).filePath(QStringLiteral("data/VELM/VELM1D"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString stock = QDir(data).filePath(StockDatabaseFileName());
    ASSERT_FALSE(QFileInfo::exists(stock));

    // Runs the program while `hold` holds the other program's lock; once a line on its output says that it
    // waits, `letGo` lets go. The output and the exit code.
    const auto runWhileHeld = [this, &project](const std::function<void()>& letGo) {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-s") });
        QByteArray out;
        const QDeadlineTimer bound(120000);
        while (!out.contains("Waiting for another program") && !bound.hasExpired()
            && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(1000);
            out += process.readAllStandardOutput();
        }
        letGo();
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(540000);
        EXPECT_TRUE(ended);
        if (!ended) {
            process.kill();
            process.waitForFinished(10000);
        }
        out += process.readAllStandardOutput();
        Result r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromLocal8Bit(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.err = QString::fromLocal8Bit(process.readAllStandardError());
        return r;
    };
    const auto waitLines = [](const Result& r) {
        return r.out.filter(QStringLiteral("Waiting for another program")).join(u'\n').toStdString();
    };
    {
        SCOPED_TRACE("a build of the stock file");
        QLockFile building(stock + QStringLiteral(".lock"));
        ASSERT_TRUE(building.tryLock(0));
        const Result run = runWhileHeld([&building] { building.unlock(); });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(waitLines(run),
            (QStringLiteral("Waiting for another program, which is building the database file. File: \"")
                + stock + QLatin1Char('"'))
                .toStdString());
        EXPECT_TRUE(QFileInfo(stock).isFile());
    }
    const QString other = QStringLiteral("another program");
    {
        SCOPED_TRACE("the stock file held locked");
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        holder.setDatabaseName(stock);
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << lock.lastError().text().toStdString();
        const Result run = runWhileHeld([&lock] { lock.exec(QStringLiteral("ROLLBACK")); });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(waitLines(run),
            (QStringLiteral("Waiting for another program, which holds the database file locked. File: \"")
                + stock + QLatin1Char('"'))
                .toStdString());
        holder.close();
    }
    QSqlDatabase::removeDatabase(other);
}

TEST_F(BatchRunTest, ClimateFilesThatCannotServeARunAreRefusedWithTheFile)
{
    const QString year
        = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate/USA_CA_San_Francisco_TMY3.epw");
    QFile source(year);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << year.toStdString();
    const QList<QByteArray> lines = source.readAll().split('\n');
    ASSERT_GT(lines.size(), 8768);
    // The file's lines, the header of eight lines first, `change` given each line and its number (from 1).
    auto write
        = [&](const QString& name, int keep, const std::function<QByteArray(QByteArray, int)>& change) {
              const QString path = m_home.filePath(name);
              QFile file(path);
              EXPECT_TRUE(file.open(QIODevice::WriteOnly));
              for (int i = 0; i < keep && i < lines.size(); ++i)
                  file.write(change(lines[i], i + 1) + '\n');
              return path;
          };
    auto same = [](QByteArray line, int) { return line; };
    // The first `keep` lines and the first `chars` characters of the next line, without a final line end.
    auto writeCut = [&](const QString& name, int keep, int chars) {
        const QString path = m_home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < keep; ++i)
            file.write(lines[i] + '\n');
        file.write(lines[keep].left(chars));
        return path;
    };
    // Field `field` (from 0) of line `at` replaced by `text`; the dry-bulb temperature is field 6, the hour
    // field 3.
    auto withField = [](int at, int field, QByteArray text) {
        return [at, field, text](QByteArray line, int number) {
            if (number != at)
                return line;
            QList<QByteArray> fields = line.split(',');
            fields[field] = text;
            return fields.join(',');
        };
    };
    struct Row {
        const char* what;
        QString file;
        QStringList said; // on standard error, besides the file's name
        int waitMs = 540000;
    };
    // The file without line `at`.
    auto writeWithout = [&](const QString& name, int at) {
        const QString path = m_home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 8768; ++i)
            if (i + 1 != at)
                file.write(lines[i] + '\n');
        return path;
    };
    const QString pipe = m_home.filePath(QStringLiteral("pipe.epw"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const Row rows[] = {
        { "a pipe", pipe, { QStringLiteral("no regular file") }, 120000 },
        { "the first 5,000 lines", write(QStringLiteral("cut.epw"), 5000, same),
            { QStringLiteral("holds 4992 records"), QStringLiteral("whole year") } },
        // An hour left out: the records held, the year needed and the line that stands where it is missing
        // (line 210, now data line 203, two hours after line 209).
        { "data line 202 left out", writeWithout(QStringLiteral("sf_leftout202.epw"), 210),
            { QStringLiteral("holds 8759 records"), QStringLiteral("whole year"),
                QStringLiteral(
                    "Line 210 follows the line above it by more than an hour: the hour before it is "
                    "missing") } },
        { "a temperature that is no number",
            write(QStringLiteral("text.epw"), 8768, withField(20, 6, "warm")),
            { QStringLiteral("line 20"), QStringLiteral("air temperature") } },
        { "a temperature of 999 C", write(QStringLiteral("hot.epw"), 8768, withField(30, 6, "999")),
            { QStringLiteral("line 30"), QStringLiteral("air temperature") } },
        { "a short line",
            write(QStringLiteral("short.epw"), 8768,
                [](QByteArray line, int number) { return number == 40 ? line.left(12) : line; }),
            { QStringLiteral("line 40") } },
        // Rows out of order would leave the climate standing still at that row for the rest of the year.
        { "data lines 201 and 202 swapped",
            write(QStringLiteral("swapped.epw"), 8768,
                [&](QByteArray line, int number) {
                    return number == 209 ? lines[209] : number == 210 ? lines[208] : line;
                }),
            { QStringLiteral("line 209"), QStringLiteral("ascending order") } },
        { "an hour of 25 in data line 101",
            write(QStringLiteral("hour25.epw"), 8768, withField(109, 3, "25")),
            { QStringLiteral("line 109"), QStringLiteral("ascending order") } },
        { "cut 40 characters into line 5,009", writeCut(QStringLiteral("cutline.epw"), 5008, 40),
            { QStringLiteral("line 5009"), QStringLiteral("columns do not match") } },
        // A time past the end of 31 December inside the file would move every later record into the next
        // year and leave the climate standing still; an hour of 25 in the last row is no hour either.
        { "12/31 hour 25 in data line 101",
            write(QStringLiteral("december25.epw"), 8768,
                [](QByteArray line, int number) {
                    if (number != 109)
                        return line;
                    QList<QByteArray> fields = line.split(',');
                    fields[1] = "12";
                    fields[2] = "31";
                    fields[3] = "25";
                    return fields.join(',');
                }),
            { QStringLiteral("line 109") } },
        { "hour 25 in the last row", write(QStringLiteral("last25.epw"), 8768, withField(8768, 3, "25")),
            { QStringLiteral("line 8768") } },
        { "the last line cut after 150 characters, closed by a line end",
            write(QStringLiteral("lastcut.epw"), 8768,
                [](QByteArray line, int number) { return number == 8768 ? line.left(150) : line; }),
            { QStringLiteral("line 8768"), QStringLiteral("columns do not match") } },
    };
    const QString project = m_home.filePath(QStringLiteral("climates.d/wall.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = Run(QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--days"), QStringLiteral("2"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WithFirstCase(project, true, [&](TVariante_LSR& variant) {
            TClimateImpl exterior(0);
            exterior.SetRecord(&variant.Climate());
            exterior.SetClimateSelectTypeID(1);
            exterior.SetClimateFileName(row.file);
        });
        const Result run = Run(QStringLiteral(VELM_PROGRAM),
            { project, QStringLiteral("-C"), QStringLiteral("-s"), QStringLiteral("-v111") }, -1, row.waitMs);
        EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(row.file)) << run.err.toStdString();
        for (const QString& text : row.said)
            EXPECT_TRUE(run.err.contains(text, Qt::CaseInsensitive)) << text.toStdString() << "\n"
                                                                     << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral("climates.d/wall_0.asc"))));
    }
}

} // namespace
