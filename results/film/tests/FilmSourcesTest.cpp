// SPDX-License-Identifier: MIT
// Film sources read back what the film writers wrote, refuse damaged files, and open through one entry.
#include "DayNumbers.h"
#include "FilmParameterLibrary.h"
#include "FilmSourceOpen.h"
#include "MessageHost.h"
#include "TDATFile.h"
#include "TFEXFile.h"
#include "TFIDFile.h"
#include "TOFBin1.h"
#include "TOFBin2.h"
#include "TReader1D.h"
#include "WriterSyntheticRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using writertest::DriveRun;
using writertest::SyntheticRun;

// Nodes 2..7: three elements of material 1, three of material 2. Layer start faces: nodes 1, 4 and 7.
const std::vector<int> Materials = { 1, 1, 1, 2, 2, 2 };
const std::vector<double> Steps = { 3600.0, 3600.0, 1800.0, 3600.0 }; // [s]
constexpr int Faces[] = { 1, 4, 7 };

template <typename Writer>
void WriteFilm(const QString& path, SyntheticRun& run, const std::vector<double>& steps = Steps)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    {
        Writer writer(run, &out);
        DriveRun(writer, run, steps);
    }
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void PutInt32(QByteArray& bytes, qsizetype at, int32_t value)
{
    for (int b = 0; b < 4; ++b)
        bytes[at + b] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * b)) & 0xFF);
}

// Element states of a record against the run's snapshot (relative humidity capped at 100 %).
void ExpectElements(const std::vector<float>& record, const writertest::Snapshot& s, int elements)
{
    for (int i = 0; i < elements; ++i) {
        EXPECT_FLOAT_EQ(record[16 + 3 * i], static_cast<float>(s.theta[i + 2])) << "element " << i;
        EXPECT_FLOAT_EQ(record[16 + 3 * i + 1], static_cast<float>(s.w[i + 2])) << "element " << i;
        EXPECT_FLOAT_EQ(record[16 + 3 * i + 2], static_cast<float>(std::min(s.phi[i + 2], 1.0) * 100.0));
    }
    for (int j = 0; j < 3; ++j) {
        EXPECT_FLOAT_EQ(record[16 + 3 * elements + 2 * j], static_cast<float>(s.qh[Faces[j]]))
            << "face " << j;
        EXPECT_FLOAT_EQ(
            record[16 + 3 * elements + 2 * j + 1], static_cast<float>(s.gv[Faces[j]] + s.gl[Faces[j]]));
    }
}

TEST(FilmFile, RoundTripOfTheFilmWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.fid"));
    SyntheticRun run(Materials);
    WriteFilm<TOFBin2>(path, run);

    TFIDFile film(nullptr, path);
    ASSERT_TRUE(film.Opened) << film.OpenError().toStdString();
    EXPECT_EQ(film.CanvasTitle, QStringLiteral("Wall \u00D6st"));
    EXPECT_EQ(film.Title, QStringLiteral("Holzkirchen \u00E4"));
    EXPECT_EQ(film.ElementCount, 6);
    EXPECT_EQ(film.LayerCount, 2);
    EXPECT_EQ(film.LastRecordIndex, 4);
    EXPECT_DOUBLE_EQ(film.StartDateTime, 738000.5);
    EXPECT_DOUBLE_EQ(film.LengthHours, 2.5); // the time of the last step's start
    EXPECT_FLOAT_EQ(film.TimeStep, 1.0f);
    ASSERT_EQ(film.Layers.size(), 2u);
    EXPECT_EQ(film.Layers[0].Name, QStringLiteral("Kalkm\u00F6rtel \u20AC"));
    EXPECT_EQ(film.Layers[0].ElementCount, 3);
    EXPECT_EQ(film.Layers[1].ElementCount, 3);
    EXPECT_FLOAT_EQ(static_cast<float>(film.Layers[1].Density), 1602.0f);
    EXPECT_EQ(film.Layers[1].Colour, 0x00224466);
    // Grid: bound i at coordinate i + 1, the first bound and centre 0, the last at the last element's middle.
    const auto& x = run.m_x; // nodes 1..7
    ASSERT_EQ(film.ElementBounds.size(), 7u);
    EXPECT_EQ(film.ElementBounds[0], 0.0f);
    for (int i = 1; i < 6; ++i) {
        EXPECT_FLOAT_EQ(film.ElementBounds[i], static_cast<float>(x[i + 1]) * 100.0f);
        EXPECT_FLOAT_EQ(
            film.ElementCentres[i], (static_cast<float>(x[i + 1]) + static_cast<float>(x[i + 2])) * 50.0f);
    }
    EXPECT_FLOAT_EQ(film.ElementBounds[6], (static_cast<float>(x[6]) + static_cast<float>(x[7])) * 50.0f);
    // Layer thicknesses are taken between the moved outer bounds: the layers fill the component from 0 to
    // the last bound, the first layer from 0 to its last element's bound.
    EXPECT_FLOAT_EQ(film.Layers[0].Thickness + film.Layers[1].Thickness, film.ElementBounds[6]);
    EXPECT_FLOAT_EQ(film.Layers[0].Thickness, film.ElementBounds[3]);
    EXPECT_EQ(film.ElementDensity[0], 1601.0f);
    EXPECT_EQ(film.Axes[TFilmDataSource::DepthAxis].Max, film.ElementBounds[6]);

    // Every record: time, convergence, boundary values and element states.
    const double times[] = { 0.0, 1.0, 2.0, 2.5, 3.5 };
    film.Rewind();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const auto& s = run.history[static_cast<std::size_t>(k)];
        EXPECT_FLOAT_EQ(film.Record[0], static_cast<float>(times[k]));
        EXPECT_EQ(film.Record[1], static_cast<float>(s.values.convergenceFailures));
        EXPECT_FLOAT_EQ(film.Record[8], static_cast<float>(s.values.exteriorShortWave));
        EXPECT_FLOAT_EQ(film.Record[12], static_cast<float>(s.theta[1]));
        EXPECT_FLOAT_EQ(film.Record[13], static_cast<float>(s.theta[8]));
        ExpectElements(film.Record, s, 6);
        EXPECT_EQ(film.AtEnd(false), k == 4);
        film.Next();
    }
    EXPECT_FLOAT_EQ(film.Record[0], 3.5f); // stays on the last record

    // Jumps: beyond 1e10 the end; an hour between records the earlier one; Prior at the start stays. Each
    // jump tells the film master that the films are idle.
    struct Master : FilmMasterNotice {
        std::vector<FilmPlayState> states;
        void NotifyState(FilmPlayState state) override { states.push_back(state); }
    } master;
    FilmMasterNotice* previous = SetFilmMaster(&master);
    film.JumpTo(1e20);
    SetFilmMaster(previous);
    EXPECT_EQ(master.states, std::vector<FilmPlayState> { fsIdle });
    EXPECT_FLOAT_EQ(film.Record[0], 3.5f);
    film.JumpTo(film.StartDate() + 2.2 / 24.0);
    EXPECT_FLOAT_EQ(film.Record[0], 2.0f);
    film.Rewind();
    film.Prior();
    EXPECT_FLOAT_EQ(film.Record[0], 0.0f);
    EXPECT_NEAR(film.CurrentDateTime(), film.StartDate(), 1e-9);
    EXPECT_EQ(film.HasConvergenceError(), false);

    // Dates: a film shows its run's real dates; with relative years it starts in 2001. The end lies
    // LengthHours later.
    EXPECT_TRUE(film.AbsoluteYears);
    EXPECT_EQ(film.StartDate(), film.StartDateTime);
    film.AbsoluteYears = false;
    int year = 0, month = 0, day = 0;
    double hour = 0;
    ASSERT_TRUE(DecodeDateTime(film.StartDate(), year, month, day, hour));
    EXPECT_EQ(year, 2001);
    EXPECT_NEAR((film.EndDate() - film.StartDate()) * 24.0, 2.5, 1e-6);
    double start = 0.0, end = 0.0;
    film.StartAndEnd(start, end);
    EXPECT_EQ(start, film.StartDate());
    EXPECT_EQ(end, film.EndDate());
    film.Next();
    EXPECT_TRUE(film.HasConvergenceError()); // step 1 reports one failure
    EXPECT_NEAR(film.CurrentDateTime(), film.StartDate() + 1.0 / 24.0, 1e-9);
    int32_t element = -1, layer = -1;
    double centre = 0.0;
    EXPECT_TRUE(film.ElementAtPosition(film.ElementBounds[4] - 0.001, true, element, layer, centre));
    EXPECT_EQ(element, 3);
    EXPECT_EQ(layer, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(centre), film.ElementCentres[3]);
    EXPECT_FALSE(film.ElementAtPosition(-0.5, true, element, layer, centre));

    // Element bounds [cm]: the grid's neighbours; nothing outside the elements.
    const int32_t last = film.ElementCount - 1;
    const struct {
        int32_t element;
        bool inside;
    } bounds[] = { { 0, true }, { 3, true }, { last, true }, { -1, false }, { last + 1, false } };
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.element);
        double lower = -7.0, upper = -7.0;
        ASSERT_EQ(film.GetElementBounds(b.element, lower, upper), b.inside);
        if (!b.inside) {
            EXPECT_EQ(lower, -7.0);
            continue;
        }
        EXPECT_EQ(lower, film.ElementBounds[static_cast<std::size_t>(b.element)]);
        EXPECT_EQ(upper, film.ElementBounds[static_cast<std::size_t>(b.element) + 1]);
    }
}

TEST(FilmFile, SeekTimeFindsTheRecordAtOrBeforeTheHour)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seek.fid"));
    SyntheticRun run(Materials);
    WriteFilm<TOFBin2>(path, run);
    TReader1D reader(path);
    EXPECT_EQ(reader.StepCount(), 5);
    struct Case {
        double hours, found;
    };
    const Case cases[]
        = { { 1.5, 1.0 }, { 2.5 - 5e-7, 2.5 }, { 2.5 - 2e-6, 2.0 }, { -3.0, 0.0 }, { 99.0, 3.5 } };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(reader.SeekTime(c.hours), c.found) << c.hours;
    // After a seek the reader walks on from there.
    reader.SeekTime(1.0);
    ASSERT_TRUE(reader.Next());
    EXPECT_FLOAT_EQ(reader.Record()[0], 2.0f);
    ASSERT_TRUE(reader.Prior());
    EXPECT_FLOAT_EQ(reader.Record()[0], 1.0f);
    reader.Rewind();
    ASSERT_TRUE(reader.Next());
    EXPECT_FALSE(reader.Prior()); // before the first: the first again
    EXPECT_FLOAT_EQ(reader.Record()[0], 0.0f);

    // Two records at time 0: the later index times move up by one step.
    const QString twice = dir.filePath(QStringLiteral("twice.fid"));
    SyntheticRun second(Materials);
    WriteFilm<TOFBin2>(twice, second, { 0.0, 3600.0, 3600.0, 3600.0 });
    TReader1D shifted(twice);
    EXPECT_DOUBLE_EQ(shifted.SeekTime(2.0), 1.0); // index times 0, 1, 2, 3, 4 for records 0, 0, 1, 2, 3
    EXPECT_DOUBLE_EQ(shifted.SeekTime(0.5), 0.0);
}

TEST(FilmFile, DamagedFilesAreRefusedWithTheirFault)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.fid"));
    SyntheticRun run(Materials);
    WriteFilm<TOFBin2>(good, run);
    const QByteArray bytes = ReadAll(good);
    constexpr qsizetype GridCount = 585; // id 40, index 28, lengths 4, texts 255, location 258
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* message;
    };
    const Case cases[] = {
        { "id", [](QByteArray& b) { b[1] = 'X'; }, "Unknown File ID: XVELM-SOFT" },
        { "version", [](QByteArray& b) { b[39] = '5'; }, "Unknown file version: 3.3.5" },
        { "cut header", [](QByteArray& b) { b.truncate(300); }, "Damaged film file" },
        { "negative grid", [](QByteArray& b) { PutInt32(b, GridCount, -4); }, "negative count -4" },
        { "huge grid", [](QByteArray& b) { PutInt32(b, GridCount, 0x7FFFFFF0); },
            "beyond the end of the file" },
        { "record offset", [](QByteArray& b) { PutInt32(b, 52, 0x7FFFFFF0); }, "beyond the end of the file" },
        // Element layers 1, 1, 1, 2, 1, 2: four layers in a film of two materials.
        { "layer walk", [](QByteArray& b) { PutInt32(b, GridCount + 4 + 7 * 4 + 4 * 4, 1); },
            "more layers than its 2 materials" },
    };
    for (const Case& c : cases) {
        QByteArray damaged = bytes;
        c.damage(damaged);
        const QString path = dir.filePath(QStringLiteral("damaged.fid"));
        WriteAll(path, damaged);
        TFIDFile film(nullptr, path);
        EXPECT_FALSE(film.Opened) << c.name;
        EXPECT_TRUE(film.OpenError().contains(QString::fromLatin1(c.message)))
            << c.name << ": " << film.OpenError().toStdString();
    }
    try {
        TReader1D reader(dir.filePath(QStringLiteral("absent.fid")));
        ADD_FAILURE() << "a missing film opened";
    } catch (const FilmError& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("File "))) << error.what();
    }
}

TEST(FilmFile, AFilmCutShortWhileOpenEndsWhereItsBytesEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shrinking.fid"));
    SyntheticRun run(Materials);
    WriteFilm<TOFBin2>(path, run);
    TFIDFile film(nullptr, path);
    ASSERT_TRUE(film.Opened);
    const qint64 size = QFileInfo(path).size();
    // VELM rewrites the film: the last record (160 bytes) and a part of the one before go.
    ASSERT_TRUE(QFile::resize(path, size - 200));
    film.Rewind();
    for (int k = 0; k < 8; ++k)
        film.Next();
    EXPECT_FLOAT_EQ(film.Record[0], 2.0f);
    film.JumpTo(1e20);
    EXPECT_LE(film.Record[0], 2.5f);
}

// A program binds the parameter library from its own folder or from the "lib" folder beside it; a
// folder without it binds nothing (unless an earlier test bound the library already).
TEST(OlderFilmFile, TheParameterLibraryIsBoundFromTheProgramOrTheLibFolderBesideIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lib")));
    const QString program = dir.filePath(QStringLiteral("bin"));
    EXPECT_EQ(BindFilmParameterLibraryFrom(program), FilmParameterLibraryBound());
    EXPECT_EQ(BindFilmParameterLibraryFrom(QString()), FilmParameterLibraryBound());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_TARMIEL), dir.filePath(QStringLiteral("lib/libTarmiel.so"))));
    EXPECT_TRUE(BindFilmParameterLibraryFrom(program));
    EXPECT_TRUE(FilmParameterLibraryBound());
    EXPECT_NE(FilmParameterLibrary().GetLayer, nullptr);
}

TEST(OlderFilmFile, RoundTripOfTheOlderWriterWithColourFiles)
{
    ASSERT_TRUE(BindFilmParameterLibrary(QStringLiteral(VELM_TARMIEL)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.case.fex"));
    SyntheticRun run(Materials);
    std::vector<TOFBin1::Layer> layers;
    double maxHeat = 0.0;
    {
        std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
        TOFBin1 writer(run, &out);
        layers = writer.Layers();
        DriveRun(writer, run, Steps);
    }
    for (const auto& s : run.history)
        for (int face : Faces)
            maxHeat = std::max(maxHeat, std::fabs(s.qh[face]));

    struct Case {
        const char* fed; // null: no colour file
        bool layerInfo;
        int32_t colour0, colour1;
        QString title;
    };
    const Case cases[] = {
        { nullptr, false, 0xC0C0C0, 0x808080, QString() },
        { "no mark\nTitle\nx\n255 1200\n", false, 0xC0C0C0, 0x808080, QString() },
        { "// layers\nSite Nord\nx\n255 1200\nabc\n", true, 255, 0xC0C0C0, QStringLiteral("Site Nord") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fed ? c.fed : "none");
        QFile::remove(FilmLayerColourFile(path));
        if (c.fed)
            WriteAll(FilmLayerColourFile(path), QByteArray(c.fed));
        TFEXFile film(nullptr, path);
        ASSERT_TRUE(film.Opened);
        EXPECT_EQ(film.HasLayerInfo, c.layerInfo);
        EXPECT_EQ(film.Title, c.title);
        EXPECT_EQ(film.Layers[0].Colour, c.colour0);
        EXPECT_EQ(film.Layers[1].Colour, c.colour1);
        EXPECT_EQ(film.CanvasTitle, QStringLiteral("Wall \u00D6st"));
        EXPECT_EQ(film.ElementCount, 6);
        EXPECT_EQ(film.LayerCount, 2);
        EXPECT_EQ(film.LastRecordIndex, 4);
        EXPECT_DOUBLE_EQ(film.StartDateTime, 738000.5);
        EXPECT_NEAR(film.HeatFluxScale, maxHeat, 1e-12 * maxHeat);
        EXPECT_FLOAT_EQ(static_cast<float>(film.LengthHours), 3.5f);
        EXPECT_FLOAT_EQ(film.TimeStep, 1.0f);
        EXPECT_EQ(film.Layers[0].Name, QStringLiteral("Kalkm\u00F6rtel \u20AC"));
        EXPECT_DOUBLE_EQ(film.Layers[1].Thickness, layers[1].thickness);
        EXPECT_EQ(film.Layers[1].ElementCount, 3);
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(
                film.ElementCentres[i], static_cast<float>((run.m_x[i + 1] + run.m_x[i + 2]) * 50.0));
        EXPECT_EQ(film.Axes[TFilmDataSource::TemperatureAxis].Min, -20.0);
        EXPECT_EQ(film.Axes[TFilmDataSource::VapourPressureAxis].Max, 30.0); // "3" hPa x 10

        const double times[] = { 0.0, 1.0, 2.0, 2.5, 3.5 };
        film.Rewind();
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            const auto& s = run.history[static_cast<std::size_t>(k)];
            EXPECT_FLOAT_EQ(film.Record[0], static_cast<float>(times[k]));
            EXPECT_FLOAT_EQ(film.Record[8], static_cast<float>(s.values.exteriorShortWave));
            EXPECT_FLOAT_EQ(film.Record[10], static_cast<float>(s.values.exteriorRainLoad / 0.7));
            EXPECT_FLOAT_EQ(film.Record[12], static_cast<float>(s.theta[1]));
            ExpectElements(film.Record, s, 6);
            film.Next();
        }
        EXPECT_TRUE(film.JumpTo(film.StartDate() + 2.0 / 24.0));
        EXPECT_FLOAT_EQ(film.Record[0], 2.0f);
    }
}

// A membrane folder of two material layers with a membrane between: 3 layers, 9 elements, 3 records.
struct MembraneFolder {
    QTemporaryDir dir;
    std::map<QString, QByteArray> files;

    MembraneFolder()
    {
        files[QStringLiteral("Construction.wmi")] = "Name: Membrane wall\nLocation: Test site\nx: 0\nx: 0\n"
                                                    "Start hour: 6\nx: 0\nLayers: 2\nLayer 1: 0.03\n"
                                                    "Membrane: 0.0006\nLayer 2: 0.06\nYear: 2003\n";
        files[QStringLiteral("materials.TXT")]
            = "1\tBrick\t1800\t255\n2\tFoil\t900\t65280\n3\tWool\t30\t16711680\n";
        QByteArray te, rh, mc;
        for (int k = 0; k < 3; ++k) {
            te += QByteArray::number(k);
            rh += QByteArray::number(k);
            mc += QByteArray::number(k);
            for (int i = 0; i < 9; ++i) {
                te += " " + QByteArray::number(10 + k + 0.5 * i);
                rh += " " + QByteArray::number(0.5 + 0.01 * i);
                mc += " " + QByteArray::number(0.001 * (i + 1));
            }
            te += "\n";
            rh += "\n";
            mc += "\n";
        }
        files[QStringLiteral("Pointte1.dat")] = te;
        files[QStringLiteral("Pointrh1.dat")] = rh;
        files[QStringLiteral("Pointmc1.dat")] = mc;
        files[QStringLiteral("Condensate.dat")] = "0 1 2 3 4\n1 1 2 3 4\n2 5 6 7 8\n";
        files[QStringLiteral("RadThru.dat")] = "0 0 0 0 0 11 12\n1 0 0 0 0 13 14\n2 0 0 0 0 15 16\n";
        files[QStringLiteral("Climate_Ext.wmi")] = "head\nhead\n0 -5 0.8 100 300\n1 -4 0.7 200 310\n";
        files[QStringLiteral("Climate_Int.wmi")] = "head\nhead\n0 20 0.5 0 0\n1 21 0.4 0 0\n";
    }
    QString Write()
    {
        for (const auto& [name, bytes] : files)
            WriteAll(dir.filePath(name), bytes);
        return dir.filePath(QStringLiteral("Pointte1.dat"));
    }
};

TEST(MembraneFolder, GridRecordsAndRepeatingClimate)
{
    MembraneFolder folder;
    TDATFile film(nullptr, folder.Write());
    ASSERT_TRUE(film.Opened);
    EXPECT_EQ(film.CanvasTitle, QStringLiteral("Membrane wall"));
    EXPECT_EQ(film.Title, QStringLiteral("Test site"));
    EXPECT_TRUE(film.FileName.endsWith(QStringLiteral("/VELM-Membrane-Results")));
    EXPECT_EQ(film.LayerCount, 3);
    EXPECT_EQ(film.ElementCount, 9);
    EXPECT_EQ(film.LastRecordIndex, 2);
    EXPECT_DOUBLE_EQ(film.LengthHours, 2.0);
    EXPECT_TRUE(film.HasLayerInfo);
    EXPECT_EQ(film.Layers[2].Name, QStringLiteral("Wool"));
    EXPECT_EQ(film.Layers[1].Colour, 65280);
    // Bounds by the layer rule (cm): layer 0 of 3, the membrane of 0.06, layer 2 of 6; total X = 9.06.
    const float bounds[] = { 0, 1, 2, 3, 4, 1.06f, 3.06f, 5.06f, 7.06f, 11.06f };
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(film.ElementBounds[i], bounds[i], 1e-5) << i;
    EXPECT_NEAR(film.ElementCentres[8], 9.06f - 1.0f, 1e-5);
    EXPECT_NEAR(film.Axes[TFilmDataSource::DepthAxis].Max, 1.003 * 9.06, 1e-9);
    int year = 0, month = 0, day = 0;
    double hour = 0;
    ASSERT_TRUE(DecodeDateTime(film.StartDateTime, year, month, day, hour));
    EXPECT_EQ(year * 10000 + month * 100 + day, 20030101);
    EXPECT_NEAR(hour, 6.0, 1e-9);

    film.Rewind();
    film.Next();
    EXPECT_EQ(film.Record[0], 1.0f);
    EXPECT_EQ(film.Record[8], 200.0f);
    EXPECT_EQ(film.Record[10], 310.0f);
    EXPECT_EQ(film.Record[12], -4.0f);
    EXPECT_EQ(film.Record[13], 21.0f);
    EXPECT_FLOAT_EQ(film.Record[14], 70.0f);
    EXPECT_FLOAT_EQ(film.Record[16 + 3 * 4], 13.0f);
    EXPECT_FLOAT_EQ(film.Record[16 + 3 * 4 + 1], 0.005f * 900.0f); // kg/kg x the membrane's density
    EXPECT_FLOAT_EQ(film.Record[16 + 3 * 4 + 2], 54.0f);
    const int b = 16 + 27;
    EXPECT_EQ(film.Record[b], 13.0f);
    EXPECT_EQ(film.Record[b + 6], 14.0f);
    EXPECT_EQ(film.Record[b + 1], -1.0f); // even boundaries negated
    EXPECT_EQ(film.Record[b + 3], 2.0f);
    // The climate repeats from its line 1: the third record takes the exterior line 1 again.
    film.Next();
    EXPECT_EQ(film.Record[0], 2.0f);
    EXPECT_EQ(film.Record[12], -4.0f);
    EXPECT_TRUE(film.AtEnd(false));
    EXPECT_TRUE(film.JumpTo(film.StartDate()));
    EXPECT_EQ(film.Record[0], 0.0f);
    EXPECT_EQ(film.Record[12], -5.0f);
}

// Blank lines after the last record add none; the record count stays that of the lines with records.
TEST(MembraneFolder, BlankLinesAfterTheLastRecordAddNoRecord)
{
    MembraneFolder folder;
    folder.files[QStringLiteral("Pointte1.dat")] += "\n  \n\n";
    folder.files[QStringLiteral("Climate_Ext.wmi")] += "\n";
    TDATFile film(nullptr, folder.Write());
    EXPECT_EQ(film.LastRecordIndex, 2);
    film.Rewind();
    film.Next();
    film.Next();
    EXPECT_EQ(film.Record[0], 2.0f);
    // The exterior climate repeats from its line 1, not from a blank line.
    EXPECT_EQ(film.Record[12], -4.0f);
    EXPECT_TRUE(film.AtEnd(false));
}

TEST(MembraneFolder, FaultsNameTheFileAndTheItem)
{
    struct Case {
        const char* file;
        QByteArray content;
        const char* message;
    };
    const Case cases[] = {
        { "Pointte1.dat", "0 1 2\n", "Pointte1.dat: Line to Short:\n0 1 2" },
        // A blank line holds its record's place: it is the record read at opening, and too short.
        { "Condensate.dat", "0 1 2 3 4\n\n2 5 6 7 8\n", "Condensate.dat: Line to Short:" },
        { "RadThru.dat", "0 0 0 0 0 x 12\n1 0 0 0 0 13 14\n2 0 0 0 0 15 16\n",
            "RadThru.dat: Invalid Value: x" },
        { "Construction.wmi",
            "Name: a\nb: c\nx: 0\nx: 0\nStart hour 6\nx: 0\nLayers: 1\nLayer: 0.1\nYear: 2003\n",
            "\nChr(58) not found in: Start hour 6" },
        { "Construction.wmi",
            "Name: a\nb: c\nx: 0\nx: 0\nStart hour: 6\nx: 0\nLayers: 1\nLayer: 0.1\nYear: 20x3\n",
            "\n invalid value: 20x3" },
        { "materials.TXT", "1\tBrick\n2\tFoil\t900\t1\n3\tWool\t30\t1\n", "\n\t not found in: 1\tBrick" },
    };
    for (const Case& c : cases) {
        MembraneFolder folder;
        folder.files[QString::fromLatin1(c.file)] = c.content;
        try {
            TDATFile film(nullptr, folder.Write());
            ADD_FAILURE() << c.file << " was read";
        } catch (const FilmError& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromLatin1(c.message))) << error.what();
        }
    }
}

TEST(OpenFilm, MessagesOfTheOneEntry)
{
    ScriptedMessageHost host;
    ScopedMessageHost scope(host);
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.fid"));
    WriteAll(bad, QByteArray("\x05@ABCD and nothing more"));
    const QString other = dir.filePath(QStringLiteral("film.xyz"));
    WriteAll(other, QByteArray("x"));
    struct Case {
        QString file;
        QString message;
    };
    const Case cases[] = {
        { dir.filePath(QStringLiteral("missing.fid")),
            QStringLiteral("unable to open File\n") + dir.filePath(QStringLiteral("missing.fid")) },
        { dir.filePath(QStringLiteral("missing.DAT")), QStringLiteral("Error: File not found") },
        { bad, QStringLiteral("unable to open File\n") + bad },
        { other, QStringLiteral("unable to open File\n") + other },
    };
    for (const Case& c : cases) {
        host.messages.clear();
        EXPECT_EQ(OpenFilmSource(c.file), nullptr);
        ASSERT_EQ(host.messages.size(), 1) << c.file.toStdString();
        EXPECT_EQ(host.messages[0].text, c.message);
    }

    SyntheticRun run(Materials);
    const QString tmp = dir.filePath(QStringLiteral("F_1.tmp"));
    WriteFilm<TOFBin2>(tmp, run);
    host.messages.clear();
    auto source = OpenFilmSource(tmp);
    ASSERT_NE(source, nullptr);
    EXPECT_NE(dynamic_cast<TFIDFile*>(source.get()), nullptr);
    EXPECT_FALSE(IsFexLayout(tmp));

    // The film temp file in the older layout opens as the older film.
    ASSERT_TRUE(BindFilmParameterLibrary(QStringLiteral(VELM_TARMIEL)));
    const QString olderTmp = dir.filePath(QStringLiteral("F_2.tmp"));
    WriteFilm<TOFBin1>(olderTmp, run);
    EXPECT_TRUE(IsFexLayout(olderTmp));
    source = OpenFilmSource(olderTmp);
    ASSERT_NE(source, nullptr);
    EXPECT_NE(dynamic_cast<TFEXFile*>(source.get()), nullptr);
    EXPECT_TRUE(host.messages.isEmpty());
}

} // namespace
