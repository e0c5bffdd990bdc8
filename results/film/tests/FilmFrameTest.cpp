// SPDX-License-Identifier: MIT
// The film frame over a small film held in memory: layout wiring, pixel colours of curves, bars and
// arrows, the information texts, zoom and pan, the mean, units, and values that would break the drawing.
#include "FilmFrame.h"

#include "../../../core/translation/tests/LanguageFileWriter.h"
#include "CurveInk.h"
#include "MemoryFilmSource.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Frame {
    explicit Frame(int width = 1000, int height = 800)
        : frame(std::make_unique<MemorySource>())
        , source(static_cast<MemorySource&>(frame.Source()))
    {
        SetCollectMissing(false);
        frame.CanvasResize(width, height);
    }
    void Set(int index, float value)
    {
        for (auto& r : source.records_)
            r[static_cast<std::size_t>(index)] = value;
        source.ReadRecord();
    }
    FilmFrame frame;
    MemorySource& source;
};

bool Near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
        <= tolerance;
}

} // namespace

TEST(FilmFrame, LayoutFollowsTheCurvesAndOptions)
{
    Frame f;
    EXPECT_EQ(f.frame.Layout.graphLeft, 190);
    EXPECT_EQ(f.frame.Image().size(), QSize(1000, 800));
    EXPECT_EQ(f.frame.Image().format(), QImage::Format_RGB32);
    EXPECT_GT(f.frame.LayerNameRows, 0);
    const int width = f.frame.Layout.graphWidth;
    const int profile = f.frame.Graph0.Height + f.frame.Graph1.Height;

    f.frame.Graph0.Curve1.Visible = false;
    f.frame.Graph0.Curve2.Visible = false;
    f.frame.CanvasResize(1000, 800);
    EXPECT_FALSE(f.frame.Graph0.Visible);
    EXPECT_EQ(f.frame.Layout.graphWidth, width - 20);
    // Graph 1 takes the whole profile height, and the flux row and gap of graph 0 as well.
    EXPECT_EQ(f.frame.Graph1.Height, f.frame.Layout.profileHeight);
    EXPECT_GT(f.frame.Graph1.Height, profile);

    // The depth maps onto the graph and back.
    EXPECT_EQ(f.frame.DepthToX(0), f.frame.Layout.graphLeft);
    EXPECT_EQ(f.frame.DepthToX(18), f.frame.Layout.graphLeft + f.frame.Layout.graphWidth);
    EXPECT_NEAR(f.frame.XToDepth(f.frame.DepthToX(7.5)), 7.5, 0.05);
}

TEST(FilmFrame, CurvesAndBackgroundsInTheirColours)
{
    Frame f;
    const QImage& image = f.frame.Image();
    // Element 2 of the brick (20 - 4 = 16 °C) in red, its water content in navy.
    const QPoint t = f.frame.Graph0.Curve1.Points[2];
    EXPECT_TRUE(Near(image.pixelColor(t), QColor(255, 0, 0))) << image.pixelColor(t).name().toStdString();
    EXPECT_EQ(f.frame.Graph0.Curve1.Values[2], 16);
    const QPoint w = f.frame.Graph1.Curve1.Points[2];
    EXPECT_TRUE(Near(image.pixelColor(w), QColor(0, 0, 128))) << image.pixelColor(w).name().toStdString();
    // The dew point of 16 °C at 50 %.
    EXPECT_NEAR(f.frame.Graph0.Curve2.Values[2], FilmDewPoint(0.5, 16), 1e-9);
    // Behind the profiles the lightened layer colour (grid flag bit 1 is on by default).
    const QColor brick = QColor(0x20, 0x40, 0xB0);
    const int32_t lightened = f.frame.LightenedLayerColour(0);
    const QColor expected(lightened & 0xFF, (lightened >> 8) & 0xFF, (lightened >> 16) & 0xFF);
    const QPoint inside(f.frame.DepthToX(5.0) + 1, f.frame.Graph0.Top + 5);
    EXPECT_EQ(image.pixelColor(inside), expected);
    EXPECT_NE(expected, brick);
    EXPECT_GT(expected.lightness(), brick.lightness());
}

// What the frame shows against what the film holds: the temperature and water content profiles in their
// colours where the axes put the elements' values, the thickness labels equal to the layers' thicknesses,
// the layer names apart, and the heat flux arrows inside their row.
TEST(FilmFrame, ProfilesLabelsNamesAndArrowsWhereTheFilmPutsThem)
{
    Frame f;
    // An outward heat flux at the exterior surface: its arrow points left, towards the frame's edge.
    f.Set(16 + 27, -40);
    f.frame.CanvasResize(1000, 800);
    const QImage& image = f.frame.Image();
    image.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("film_frame_content.png")));
    std::vector<QPointF> temperature;
    std::vector<QPointF> water;
    for (int i = 0; i < 9; ++i) {
        temperature.emplace_back(f.source.ElementCentres[std::size_t(i)], 20 - 2 * i);
        water.emplace_back(f.source.ElementCentres[std::size_t(i)], 30 + i);
    }
    const auto area = [&](const TFilmGraph& g, const TAxis& axis) {
        curveink::PlotArea a;
        a.pixels = QRectF(g.Bounds);
        a.xMin = f.frame.XAxis.Min;
        a.xMax = f.frame.XAxis.Max;
        a.yMin = axis.Min;
        a.yMax = axis.Max;
        return a;
    };
    const curveink::CurveCheck t
        = curveink::CheckCurve(image, area(f.frame.Graph0, f.frame.Graph0.LeftAxis), temperature, Qt::red);
    EXPECT_TRUE(t.AllFound()) << "temperature: " << t.Describe().toStdString();
    const curveink::CurveCheck w = curveink::CheckCurve(
        image, area(f.frame.Graph1, f.frame.Graph1.LeftAxis), water, QColor(0, 0, 128));
    EXPECT_TRUE(w.AllFound()) << "water content: " << w.Describe().toStdString();

    QStringList texts;
    std::vector<QRect> names;
    for (const FilmDrawnText& d : f.frame.DrawnTexts()) {
        texts << d.text;
        if (d.text.startsWith(QStringLiteral("Brick")) || d.text.startsWith(QStringLiteral("Mineral")))
            names.push_back(d.rect);
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("10")) && texts.contains(QStringLiteral("8")))
        << "the layers are 10 and 8 cm thick: " << texts.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(names.size(), 2u) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(names[0].intersects(names[1])) << "the layer names overlap";

    const TFilmFlux& heat = *f.frame.Graph0.Curve1.Flux;
    const QRect row = heat.Bounds;
    const QRect leftOfFrame(0, row.top() + 1, row.left() - 1, row.height() - 2);
    EXPECT_GT(curveink::CountInk(image, row, f.frame.Graph0.Curve1.TrailColour), 0) << "the arrows are drawn";
    EXPECT_EQ(curveink::CountInk(image, leftOfFrame, f.frame.Graph0.Curve1.TrailColour), 0)
        << "an arrow sticks out of the frame";
}

// Long layer names in a small frame: shortened and put in rows where they do not fit side by side, never
// drawn over each other or past the frame's sides.
TEST(FilmFrame, LongLayerNamesStandApart)
{
    for (const QSize size : { QSize(1000, 800), QSize(640, 480), QSize(420, 360) }) {
        Frame f(size.width(), size.height());
        f.source.Layers[0].Name
            = QStringLiteral("Portland stucco 1985 kg/m\u00B3 exterior render of the wall");
        f.source.Layers[1].Name = QStringLiteral("HAMSTAD BM4 finishing material inside plaster Kumaran 2");
        f.frame.CanvasResize(size.width(), size.height());
        std::vector<QRect> names;
        for (const FilmDrawnText& d : f.frame.DrawnTexts())
            if (d.text.startsWith(QStringLiteral("Portland")) || d.text.startsWith(QStringLiteral("HAMSTAD")))
                names.push_back(d.rect);
        ASSERT_EQ(names.size(), 2u) << size.width();
        EXPECT_FALSE(names[0].intersects(names[1])) << "the layer names overlap at " << size.width();
        for (const QRect& r : names) {
            EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(r)) << size.width();
            // Nor do they run into the other texts under the graphs (thickness labels, axis title).
            for (const FilmDrawnText& d : f.frame.DrawnTexts())
                if (d.rect != names[0] && d.rect != names[1] && !d.picture)
                    EXPECT_FALSE(r.intersects(d.rect))
                        << "a layer name over \"" << d.text.toStdString() << "\" at " << size.width();
        }
    }
}

TEST(FilmFrame, TrailsStayUntilTheLayoutChanges)
{
    Frame f;
    const QImage& image = f.frame.Image();
    const QPoint first = f.frame.Graph1.Curve2.Points[2]; // 50 % at element 2
    // The humidity falls to 30 %: its former place keeps the trail colour in graph 1 (trails on).
    for (auto& r : f.source.records_)
        for (int i = 0; i < 9; ++i)
            r[16 + 3 * i + 2] = 30;
    f.frame.Step(true, 0);
    EXPECT_NE(f.frame.Graph1.Curve2.Points[2].y(), first.y());
    EXPECT_TRUE(Near(image.pixelColor(first), QColor(0x51, 0xF9, 0x6A)))
        << image.pixelColor(first).name().toStdString();
    // A new layout starts on the plain background again.
    f.frame.CanvasResize(1000, 800);
    EXPECT_FALSE(Near(image.pixelColor(first), QColor(0x51, 0xF9, 0x6A)));
}

TEST(FilmFrame, BarsAndIcons)
{
    struct Case {
        const char* name;
        float rain;
        float firstTemperature;
        const char* icon;
        bool empty;
    };
    const Case cases[] = {
        { "a little rain", 0.01f, 10, "RAIN", true },
        { "dry", 0.0f, 10, "CLEAR", true },
        { "snow", 2.0f, -3, "SNOW", false },
        { "rain", 2.0f, 10, "RAIN", false },
    };
    for (const Case& c : cases) {
        Frame f;
        f.Set(10, c.rain);
        f.Set(16, c.firstTemperature);
        f.frame.CanvasResize(1000, 800);
        EXPECT_EQ(f.frame.SecondBar.LastIcon, QString::fromLatin1(c.icon)) << c.name;
        const QRect bar = f.frame.SecondBar.BarRect;
        const QColor bottom = f.frame.Image().pixelColor(bar.center().x(), bar.bottom() - 1);
        EXPECT_EQ(bottom == QColor(Qt::white), c.empty) << c.name;
    }
    Frame f;
    f.Set(8, 500); // half of 1000 W/m²
    f.frame.CanvasResize(1000, 800);
    const QRect bar = f.frame.RadiationBar.BarRect;
    const QImage& image = f.frame.Image();
    const QColor sun(0xFF, 0xD3, 0x3C);
    EXPECT_EQ(image.pixelColor(bar.center().x(), bar.bottom() - bar.height() / 2 + 3), sun);
    EXPECT_EQ(image.pixelColor(bar.center().x(), bar.bottom() - bar.height() / 2 - 3), QColor(Qt::white));
    EXPECT_EQ(f.frame.RadiationBar.LastIcon, QStringLiteral("RAD"));
}

TEST(FilmFrame, FluxArrowsAndNoneForZeroFlux)
{
    const auto colouredPixels = [](const QImage& image, const QRect& row) {
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.saturation() > 60)
                    ++count;
            }
        return count;
    };
    Frame f;
    const QRect heat = f.frame.Graph0.Curve1.Flux->Bounds;
    EXPECT_GT(colouredPixels(f.frame.Image(), heat), 50);
    EXPECT_DOUBLE_EQ(f.frame.Graph0.Curve1.Flux->ScaleMax, 30);

    Frame zero;
    for (int b = 0; b < 3; ++b)
        zero.Set(16 + 27 + 2 * b, 0);
    zero.frame.CanvasResize(1000, 800);
    EXPECT_EQ(zero.frame.Graph0.Curve1.Flux->ScaleMax, 0);
    EXPECT_EQ(colouredPixels(zero.frame.Image(), zero.frame.Graph0.Curve1.Flux->Bounds), 0);
}

TEST(FilmFrame, InformationTexts)
{
    Frame f;
    FilmFrame& frame = f.frame;
    // A curve point.
    const QPoint p = frame.Graph0.Curve1.Points[2];
    FilmInfo info = frame.GetInfoAt(p.x(), p.y());
    EXPECT_EQ(info.value, QStringLiteral("Temperature: 16 °C"));
    EXPECT_EQ(info.title, QStringLiteral("Brick (solid, old)"));
    EXPECT_EQ(info.position, QStringLiteral("5 cm"));
    // The exterior boundary marker: 21 °C at the left edge.
    info = frame.GetInfoAt(frame.Layout.graphLeft + 2, frame.Graph0.Curve1.BoundaryY[0]);
    EXPECT_EQ(info.value, QStringLiteral("Boundary Cond. Temperature: 21 °C"));
    // Away from the curves: the layer's mean water content, 30 + (0..8) over 9 elements of equal width:
    // the insulation holds elements 5..8.
    const int x = frame.DepthToX(14.5);
    info = frame.GetInfoAt(x, frame.Graph1.Top + frame.Graph1.Height - 2);
    EXPECT_EQ(info.value, QStringLiteral("Water Content: 36.5 kg/m³ (Mean)"));
    EXPECT_EQ(info.title, QStringLiteral("Mineral wool, 035"));
    // A flux at the boundary between the layers.
    const TFilmFlux& heat = *frame.Graph0.Curve1.Flux;
    info = frame.GetInfoAt(heat.Positions[1] + 3, heat.Bounds.center().y());
    EXPECT_EQ(info.title, QStringLiteral("Heat Flux"));
    EXPECT_EQ(info.value, QStringLiteral("20 W/m²"));
    // A bar.
    f.Set(8, 250);
    frame.Step(true, 2);
    info = frame.GetInfoAt(frame.RadiationBar.BarRect.center().x(), frame.RadiationBar.BarRect.center().y());
    EXPECT_EQ(info.title, QStringLiteral("Radiation"));
    EXPECT_EQ(info.value, QStringLiteral("250 W/m²"));
    // The calendar while the record reports a convergence error.
    f.Set(1, 1);
    f.Set(2, 0.25f);
    f.Set(7, 3);
    frame.Step(true, 2);
    const QPoint c = frame.Calendar.Centre;
    info = frame.GetInfoAt(c.x(), c.y());
    EXPECT_EQ(info.title,
        QStringLiteral("Convergence Error: TKrit 0.25; TNorm 0; FKrit 0; FNorm 0; RAng 0; RIst 3"));
    EXPECT_EQ(frame.ElementAt(c.x(), c.y()), FilmFrame::ekCalendar);
    EXPECT_EQ(frame.Image().pixelColor(c + QPoint(frame.Calendar.Radius / 2, frame.Calendar.Radius / 3)),
        QColor(Qt::red));
    // In mean mode only the graphs answer.
    frame.MeanMode = true;
    EXPECT_EQ(frame.ElementAt(c.x(), c.y()), FilmFrame::ekNone);
    EXPECT_EQ(frame.ElementAt(heat.Positions[1], heat.Bounds.center().y()), FilmFrame::ekNone);
}

TEST(FilmFrame, ZoomPanAndTheBackwardsBox)
{
    Frame f;
    FilmFrame& frame = f.frame;
    const QRect g0 = frame.Graph0.Bounds;
    // Too small: nothing changes.
    frame.ZoomToRect(QRect(g0.left() + 10, g0.top() + 10, 10, 40), false);
    EXPECT_EQ(frame.XAxis.Max, 18);
    // The left half of the depth and the upper half of graph 0.
    const int half = frame.DepthToX(9);
    frame.ZoomToRect(QRect(QPoint(g0.left(), g0.top()), QPoint(half, g0.top() + g0.height() / 2)), false);
    EXPECT_NEAR(frame.XAxis.Min, 0, 1e-9);
    EXPECT_NEAR(frame.XAxis.Max, 9, 0.1);
    EXPECT_NEAR(frame.XAxis.Step, frame.XAxis.Max / 5, 1e-9);
    EXPECT_NEAR(frame.Graph0.LeftAxis.Max, 40, 0.5);
    EXPECT_NEAR(frame.Graph0.LeftAxis.Min, 10, 0.5);
    EXPECT_TRUE(frame.ShowExtBoundary);
    EXPECT_FALSE(frame.ShowIntBoundary);
    // Pan by two centimetres towards the inside: the view starts at 2 cm and loses the exterior marker.
    const double perCm = frame.Layout.graphWidth / (frame.XAxis.Max - frame.XAxis.Min);
    frame.PanDepth(g0.left() + 200, g0.left() + 200 - static_cast<int>(std::lround(2 * perCm)));
    EXPECT_NEAR(frame.XAxis.Min, 2, 0.1);
    EXPECT_FALSE(frame.ShowExtBoundary);
    // A pan out of the component is refused.
    const double min = frame.XAxis.Min;
    frame.PanDepth(g0.left(), g0.left() + frame.Layout.graphWidth);
    EXPECT_EQ(frame.XAxis.Min, min);
    // Backwards: the source's axes and both markers again.
    frame.ZoomToRect(QRect(), true);
    EXPECT_EQ(frame.XAxis.Min, 0);
    EXPECT_EQ(frame.XAxis.Max, 18);
    EXPECT_EQ(frame.Graph0.LeftAxis.Max, 40);
    EXPECT_TRUE(frame.ShowExtBoundary);
    EXPECT_TRUE(frame.ShowIntBoundary);
}

TEST(FilmFrame, MeanModeStepsAndUnits)
{
    Frame f;
    FilmFrame& frame = f.frame;
    frame.MeanMode = true;
    frame.CanvasResize(1000, 800); // the mean starts at the first record
    frame.Step(true, 0); // second record: one degree colder
    EXPECT_EQ(frame.MeanCount, 2);
    EXPECT_NEAR(frame.Graph0.Curve1.Values[0], 19.5, 1e-9);
    EXPECT_EQ(frame.Source().Record[0], 36.0f);
    frame.Step(true, 1);
    EXPECT_EQ(frame.Source().Record[0], 12.0f);

    Frame ip;
    ip.frame.Options.UnitsSI = false;
    ip.frame.Graph1.Curve1.AltUnit = true;
    ip.frame.Graph1.Curve2.AltUnit = true;
    ip.frame.RestoreDefaultAxes();
    ip.frame.CanvasResize(1000, 800);
    EXPECT_NEAR(ip.frame.Graph0.Curve1.Values[0], 68, 1e-9); // 20 °C
    EXPECT_NEAR(ip.frame.Graph1.Curve1.Values[0], 30.0 * 100 / 1800, 1e-9); // mass percent stays
    EXPECT_NEAR(ip.frame.Graph1.Curve2.Values[0], FilmSaturationPressure(20) * 0.5 / 100 / 68.947, 1e-6);
    EXPECT_NEAR(ip.frame.XAxis.Max, 18 / 2.54, 1e-9);
    const QPoint p = ip.frame.Graph1.Curve2.Points[0];
    EXPECT_EQ(ip.frame.GetInfoAt(p.x(), p.y()).value.section(QLatin1Char(' '), -1), QStringLiteral("psi"));
}

TEST(FilmFrame, BrokenValuesAndTinyWindowsDrawSafely)
{
    Frame f;
    f.Set(16, std::numeric_limits<float>::quiet_NaN());
    f.Set(19, 1e30f);
    f.Set(17, std::numeric_limits<float>::infinity());
    f.Set(16 + 27, std::numeric_limits<float>::quiet_NaN());
    f.frame.CanvasResize(1000, 800);
    for (const QPoint& p : f.frame.Graph0.Curve1.Points) {
        EXPECT_GE(p.y(), f.frame.Graph0.Top - 5 * f.frame.Graph0.Height);
        EXPECT_LE(p.y(), f.frame.Graph0.Top + 6 * f.frame.Graph0.Height);
    }
    for (QSize size : { QSize(1, 1), QSize(30, 20), QSize(5, 400), QSize(400, 5) }) {
        f.frame.CanvasResize(size.width(), size.height());
        EXPECT_EQ(f.frame.Image().size(), size);
    }
    // A film without elements, layers or records draws its frame and answers the mouse with nothing.
    auto empty = std::make_unique<MemorySource>(1);
    empty->ElementCount = 0;
    empty->LayerCount = 0;
    empty->Layers.clear();
    empty->ElementBounds.clear();
    empty->ElementCentres.clear();
    empty->ElementDensity.clear();
    empty->Record.clear();
    empty->records_[0].clear();
    FilmFrame bare(std::move(empty));
    bare.CanvasResize(600, 400);
    bare.Step(true, 0);
    EXPECT_TRUE(bare.Graph0.Curve1.Points.empty());
    for (int y = 0; y < 400; y += 37)
        for (int x = 0; x < 600; x += 41)
            bare.GetInfoAt(x, y);
    // A zero step on an axis draws no lines instead of looping.
    f.frame.Graph0.LeftAxis.Step = 0;
    f.frame.XAxis.Step = -1;
    f.frame.CanvasResize(600, 400);
    EXPECT_EQ(f.frame.Image().size(), QSize(600, 400));
}

TEST(FilmFrame, PictureOfAFrameInTheBuildFolder)
{
    Frame f(1000, 700);
    f.Set(10, 2.0f);
    f.Set(8, 420);
    f.frame.CanvasResize(1000, 700);
    f.frame.Step(true, 0);
    // Into the build folder beside the test program; never part of the sources.
    const QString file
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("film_frame_memory.png"));
    ASSERT_TRUE(f.frame.Image().save(file, "PNG")) << file.toStdString();
}

TEST(FilmFrame, MeasuredPointsOfTheConnector)
{
    const ObrastLibrary library(QStringLiteral(VELM_TEST_OBRAST));
    ASSERT_TRUE(library.Bound());
    auto source = std::make_unique<MemorySource>();
    source->FileName = QStringLiteral("wall.fid");
    FilmFrame frame(std::move(source), library);
    SetCollectMissing(false);
    frame.CanvasResize(1000, 800);
    // Channels 0 and 2 are temperatures, channel 1 a humidity; at hour 12 they read 12, 13 and 14.
    ASSERT_EQ(frame.Graph0.ExtData.Channels, (std::vector<int> { 0, 2 }));
    ASSERT_EQ(frame.Graph1.ExtData.Channels, (std::vector<int> { 1 }));
    const QPoint t = frame.Graph0.ExtData.Points[1];
    EXPECT_EQ(t.x(), frame.DepthToX(3.0));
    EXPECT_EQ(frame.GetInfoAt(t.x() + 2, t.y() - 2).value,
        QString(255, QLatin1Char('x')) + QStringLiteral(": 14 °C"));
    const QPoint h = frame.Graph1.ExtData.Points[0];
    EXPECT_EQ(frame.GetInfoAt(h.x(), h.y()).value, QStringLiteral("RH middle: 13 %"));
    // The point's fill in the channel's colour (0x0000FF + 2 = 0x000101: red 1, green 1).
    EXPECT_EQ(frame.Image().pixelColor(t), QColor(1, 1, 0));
    frame.Step(true, 0); // the next record: a day later
    EXPECT_EQ(
        frame.GetInfoAt(h.x(), frame.Graph1.ExtData.Points[0].y()).value, QStringLiteral("RH middle: 37 %"));
}

TEST(FilmFrame, FilmTextsGoThroughTheLanguage)
{
    SetCollectMissing(false);
    EXPECT_EQ(TranslateFilmTexts(), FilmTexts());
    EXPECT_TRUE(FilmTexts().contains(QStringLiteral("Condesate Layer")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("film.Ger"));
    WriteLanguageFile(
        file, { QStringLiteral("Heat Flux\tWärmestrom"), QStringLiteral("Radiation\tStrahlung") });
    SetLanguageFile(file);
    const QStringList translated = TranslateFilmTexts();
    EXPECT_TRUE(translated.contains(QStringLiteral("Wärmestrom")));
    EXPECT_TRUE(translated.contains(QStringLiteral("Strahlung")));
    EXPECT_TRUE(translated.contains(QStringLiteral("Dewpoint")));
    // The drawn frame takes them too.
    Frame f;
    const TFilmFlux& heat = *f.frame.Graph0.Curve1.Flux;
    EXPECT_EQ(
        f.frame.GetInfoAt(heat.Positions[1], heat.Bounds.center().y()).title, QStringLiteral("Wärmestrom"));
    SetLanguageFile(dir.filePath(QStringLiteral("none.Ger"))); // later tests see no translations of these
}
