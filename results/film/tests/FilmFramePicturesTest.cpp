// SPDX-License-Identifier: MIT
// Frames of real film kinds drawn to PNG files in the build folder: a film file in SI units, the same in
// IP units with mass percent and vapour pressure, and a membrane-results folder.
#include "FilmFrame.h"
#include "FilmSourceOpen.h"
#include "TOFBin2.h"
#include "TextTranslation.h"
#include "WriterSyntheticRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

QString BuildFolderFile(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Distinct colours in the image, so that an empty or one-colour frame is told apart.
int PixelsOf(const QImage& image, QColor colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                <= tolerance)
                ++count;
        }
    return count;
}

QString WriteFidFilm(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("wall.fid"));
    writertest::SyntheticRun run({ 1, 1, 1, 1, 2, 2, 2, 2, 2, 2 });
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    {
        TOFBin2 writer(run, &out);
        writertest::DriveRun(writer, run, { 3600.0, 3600.0, 3600.0, 3600.0 });
    }
    return path;
}

QString WriteMembraneFolder(const QTemporaryDir& dir)
{
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write("Construction.wmi",
        "Name: Membrane roof\nLocation: Test site\nx: 0\nx: 0\nStart hour: 6\nx: 0\n"
        "Layers: 2\nLayer 1: 0.03\nMembrane: 0.0006\nLayer 2: 0.06\nYear: 2003\n");
    write("materials.TXT", "1\tBoard\t500\t33023\n2\tFoil\t900\t8421504\n3\tWool\t30\t16744576\n");
    QByteArray te, rh, mc;
    for (int k = 0; k < 3; ++k) {
        te += QByteArray::number(k);
        rh += QByteArray::number(k);
        mc += QByteArray::number(k);
        for (int i = 0; i < 9; ++i) {
            te += " " + QByteArray::number(-2 + k + 2.5 * i);
            rh += " " + QByteArray::number(0.9 - 0.05 * i);
            mc += " " + QByteArray::number(0.02 + 0.002 * i);
        }
        te += "\n";
        rh += "\n";
        mc += "\n";
    }
    write("Pointte1.dat", te);
    write("Pointrh1.dat", rh);
    write("Pointmc1.dat", mc);
    write("Condensate.dat", "0 1 2 3 4\n1 1 2 3 4\n2 5 6 7 8\n");
    write("RadThru.dat", "0 0 0 0 0 110 120\n1 0 0 0 0 130 140\n2 0 0 0 0 150 160\n");
    write("Climate_Ext.wmi", "head\nhead\n0 -5 0.8 100 300\n1 -4 0.7 200 310\n");
    write("Climate_Int.wmi", "head\nhead\n0 20 0.5 0 0\n1 21 0.4 0 0\n");
    return dir.filePath(QStringLiteral("Pointte1.dat"));
}

} // namespace

TEST(FilmFramePictures, FilmFileInSIAndIPAndAMembraneFolder)
{
    SetCollectMissing(false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fid = WriteFidFilm(dir);

    struct Case {
        const char* file;
        bool si;
        bool alternative; // mass percent and vapour pressure
    };
    for (const Case c :
        { Case { "film_frame_si.png", true, false }, Case { "film_frame_ip.png", false, true } }) {
        std::unique_ptr<TFilmDataSource> source = CreateFilmSource(fid);
        ASSERT_TRUE(source->Opened || (source->Open(), source->Opened));
        FilmFrame frame(std::move(source));
        frame.Options.UnitsSI = c.si;
        frame.Graph1.Curve1.AltUnit = c.alternative;
        frame.Graph1.Curve2.AltUnit = c.alternative;
        frame.RestoreDefaultAxes();
        frame.Reset();
        frame.CanvasResize(1000, 700);
        frame.Step(true, 0);
        frame.Step(true, 0);
        const QImage& image = frame.Image();
        EXPECT_GT(PixelsOf(image, QColor(255, 0, 0), 60), 100) << c.file << ": the temperature curve";
        EXPECT_GT(PixelsOf(image, QColor(0, 128, 0), 60), 100) << c.file << ": the humidity curve";
        const QString unit
            = frame.GetInfoAt(frame.Graph1.Curve2.Points[2].x(), frame.Graph1.Curve2.Points[2].y())
                  .value.section(QLatin1Char(' '), -1);
        EXPECT_EQ(unit, c.si ? QStringLiteral("%") : QStringLiteral("psi")) << c.file;
        ASSERT_TRUE(image.save(BuildFolderFile(QString::fromLatin1(c.file)), "PNG"));
    }

    QTemporaryDir membraneDir;
    ASSERT_TRUE(membraneDir.isValid());
    std::unique_ptr<TFilmDataSource> membrane = CreateFilmSource(WriteMembraneFolder(membraneDir));
    if (!membrane->Opened)
        membrane->Open();
    ASSERT_TRUE(membrane->Opened);
    FilmFrame frame(std::move(membrane));
    frame.Reset();
    frame.CanvasResize(1000, 700);
    frame.Step(true, 0);
    EXPECT_EQ(frame.Graph1.Curve1.Flux->Title, QStringLiteral("Condesate Layer"));
    EXPECT_EQ(frame.Graph1.Curve1.Flux->Unit, QStringLiteral("µm"));
    EXPECT_EQ(frame.SecondBar.Title, QStringLiteral("Long-Wave Radiation"));
    EXPECT_EQ(frame.SecondBar.Kind, 0);
    EXPECT_GT(PixelsOf(frame.Image(), QColor(255, 0, 0), 60), 100);
    ASSERT_TRUE(frame.Image().save(BuildFolderFile(QStringLiteral("film_frame_membrane.png")), "PNG"));
}
