// SPDX-License-Identifier: MIT
// The film properties file: a round trip through its 170 bytes, a short file, a missing one, and the
// depth range that falls back to the film's own when the stored one reaches beyond the component.
#include "FilmPropertiesFile.h"

#include "MemoryFilmSource.h"
#include "TextTranslation.h"

#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <gtest/gtest.h>
#include <limits>

namespace {

std::unique_ptr<FilmFrame> MakeFrame()
{
    SetCollectMissing(false);
    auto frame = std::make_unique<FilmFrame>(std::make_unique<MemorySource>());
    frame->CanvasResize(600, 400);
    return frame;
}

// Every item of the table set away from its default.
void ChangeEverything(FilmFrame& f)
{
    f.Options.UnitsSI = false;
    f.XAxis.AutoScale = false;
    f.XAxis.SetRange(1, 6, 2);
    f.Options.GridFlags = 5;
    f.Options.ColourLightening = 3;
    f.Options.ShowThickness = false;
    f.Options.ShowLayerNames = false;
    f.Calendar.Visible = false;
    f.Options.AbsoluteYears = true;
    f.Options.ShowBars = false;
    f.Options.FontFactor = 11;
    f.Graph0.Trails = true;
    f.Graph0.LeftAxis.AutoScale = false;
    f.Graph0.LeftAxis.SetRange(10, 100, 0);
    f.Graph0.Curve1.Visible = false;
    f.Graph0.Curve1.Colour = QColor(1, 2, 3);
    f.Graph0.Curve1.TrailColour = QColor(4, 5, 6);
    f.Graph0.Curve1.Flux->Visible = false;
    f.Graph0.Curve1.Flux->LogScale = true;
    f.Graph0.Curve1.Flux->FixedScale = true;
    f.Graph0.Curve2.Visible = false;
    f.Graph0.Curve2.Colour = QColor(7, 8, 9);
    f.Graph1.Trails = false;
    f.Graph1.LeftAxis.SetRange(2, 10, 0);
    f.Graph1.Curve1.AltUnit = true;
    f.Graph1.Curve1.Colour = QColor(200, 100, 50);
    f.Graph1.Curve1.Flux->LogScale = true;
    f.Graph1.RightAxis.AutoScale = false;
    f.Graph1.RightAxis.SetRange(0.1, 0.3, 0);
    f.Graph1.Curve2.AltUnit = true;
    f.Graph1.Curve2.TrailColour = QColor(10, 20, 30);
}

} // namespace

TEST(FilmPropertiesFile, RoundTripThroughTheTable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wall.kfg"));
    auto written = MakeFrame();
    ChangeEverything(*written);
    WriteFilmPropertiesFile(*written, FilmWindowSize { 700, 500, true }, file);
    EXPECT_EQ(QFileInfo(file).size(), FilmPropertiesFileSize);

    auto read = MakeFrame();
    FilmWindowSize window;
    ASSERT_TRUE(ReadFilmPropertiesFile(*read, file, window));
    EXPECT_EQ(window.width, 700);
    EXPECT_EQ(window.height, 500);
    EXPECT_TRUE(window.maximised);
    // Everything the file holds came back: the bytes of both frames agree item by item.
    EXPECT_EQ(FilmPropertiesBytes(*read, window), FilmPropertiesBytes(*written, window));
    EXPECT_FALSE(read->Options.UnitsSI);
    EXPECT_EQ(read->XAxis.Max, 6);
    EXPECT_EQ(read->XAxis.Min, 2);
    EXPECT_EQ(read->Options.GridFlags, 5);
    EXPECT_EQ(read->Graph0.Curve1.Colour, QColor(1, 2, 3));
    EXPECT_TRUE(read->Graph0.Curve1.Flux->FixedScale);
    EXPECT_TRUE(read->Graph1.Curve1.AltUnit);
    EXPECT_TRUE(read->Source().AbsoluteYears);
    EXPECT_DOUBLE_EQ(read->Graph1.RightAxis.Max, 0.3);

    // Known offsets of the table: the font factor at byte 36, the colour of the temperature curve (red in
    // the low byte) at byte 76.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_EQ(static_cast<unsigned char>(bytes[36]), 11);
    EXPECT_EQ(bytes.mid(76, 4), QByteArray("\x01\x02\x03\x00", 4));
}

TEST(FilmPropertiesFile, ShortAndMissingFiles)
{
    QTemporaryDir dir;
    auto frame = MakeFrame();
    FilmWindowSize window;
    EXPECT_FALSE(ReadFilmPropertiesFile(*frame, dir.filePath(QStringLiteral("none.kfg")), window));

    auto changed = MakeFrame();
    ChangeEverything(*changed);
    const QByteArray full = FilmPropertiesBytes(*changed, {});
    const QString file = dir.filePath(QStringLiteral("short.kfg"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(full.left(FilmPropertiesFileSize - 1));
    out.close();
    const QByteArray before = FilmPropertiesBytes(*frame, {});
    EXPECT_THROW(ReadFilmPropertiesFile(*frame, file, window), FilmError);
    EXPECT_EQ(FilmPropertiesBytes(*frame, {}), before) << "a short file changes nothing";
}

TEST(FilmPropertiesFile, DepthRangeBeyondTheComponentGivesTheFilmsRange)
{
    struct Case {
        const char* name;
        bool automatic;
        double max; // [cm]; the memory film is 18 cm deep
        double expectedMin, expectedMax;
    };
    const Case cases[] = {
        { "inside", false, 12, 4, 12 },
        { "at the end", false, 18, 4, 18 },
        { "beyond", false, 18.5, 0, 18 },
        { "automatic", true, 12, 0, 18 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = MakeFrame();
        stored->XAxis.SetRange(2, c.max, 4);
        stored->XAxis.AutoScale = c.automatic;
        const QByteArray bytes = FilmPropertiesBytes(*stored, {});
        auto frame = MakeFrame();
        frame->XAxis.SetRange(1, 3, 1);
        ApplyFilmPropertiesBytes(*frame, bytes);
        EXPECT_DOUBLE_EQ(frame->XAxis.Min, c.expectedMin);
        EXPECT_DOUBLE_EQ(frame->XAxis.Max, c.expectedMax);
    }
}

TEST(FilmPropertiesFile, RangesWithoutFiniteNumbersAreRefused)
{
    auto stored = MakeFrame();
    stored->XAxis.SetRange(2, 12, 4);
    stored->XAxis.AutoScale = false;
    QByteArray bytes = FilmPropertiesBytes(*stored, {});
    const auto put = [&bytes](int offset, double value) {
        const auto u = std::bit_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            bytes[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    };
    put(2, -std::numeric_limits<double>::infinity()); // depth minimum
    put(51, std::numeric_limits<double>::quiet_NaN()); // temperature minimum
    auto frame = MakeFrame();
    frame->Graph0.LeftAxis.SetRange(5, 30, -10);
    ApplyFilmPropertiesBytes(*frame, bytes);
    EXPECT_EQ(frame->XAxis.Min, 0) << "the film's own depth range";
    EXPECT_EQ(frame->XAxis.Max, 18);
    EXPECT_EQ(frame->Graph0.LeftAxis.Min, -10) << "the temperature range stays";
    EXPECT_EQ(frame->Graph0.LeftAxis.Max, 30);
}
