// SPDX-License-Identifier: MIT
// The texts of a film frame over a wall like the example (thin render and plaster either side of a thick
// brick, the title of a live run), at the film window's size and at 800 x 600, in SI and IP units, with
// relative humidity and with vapour pressure and mass percent, in the standard type and in a larger one under
// a long title: every drawn text stands whole on the canvas
// and clear of every other, the location and the year read right, and the humidity boundary markers stand
// at their values on the axis they are drawn against. Then the frame read as a user reads it, over the
// window sizes, font sizes and options a user can choose: labels apart and off the flux rows and bars, the
// calendar's date and time whole beside a readable clock. Each frame is saved as a PNG into the build folder.
#include "DayNumbers.h"
#include "FilmCanvasLayout.h"
#include "FilmFrame.h"
#include "FilmFrameReading.h"
#include "FilmValues.h"
#include "TFilmDataSource.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Render 1.5 cm (3 elements), brick 24 cm (12), plaster 1.5 cm (3).
std::vector<TFilmLayer> ExampleLayers()
{
    return { TFilmLayer { QStringLiteral("HAMSTAD finishing material (render)"), 1.5, 1520, 3, 0xA0C0E0 },
        TFilmLayer { QStringLiteral("HAMSTAD load-bearing brick"), 24, 1650, 12, 0x3050B0 },
        TFilmLayer { QStringLiteral("HAMSTAD finishing material (plaster)"), 1.5, 1520, 3, 0xE0E0E0 } };
}

// Sixteen boards of one element each, 1.5 cm thick and every third 1.5 mm: more layers than a small frame
// has room to label.
std::vector<TFilmLayer> SixteenLayers()
{
    std::vector<TFilmLayer> layers;
    for (int i = 0; i < 16; ++i)
        layers.push_back(TFilmLayer { QStringLiteral("Board %1 of mineral fibre").arg(i + 1),
            i % 3 == 0 ? 0.15 : 1.5, 1520, 1, i % 2 ? 0xA0C0E0 : 0x3050B0 });
    return layers;
}

// A wall of the given layers (the example's by default); a record every hour from 9 January 2023, 11:00,
// with air temperatures 21 and 2 °C, air humidities 60 and 80 % outside and inside, some sun and rain.
class WallFilm : public TFilmDataSource {
public:
    explicit WallFilm(std::vector<TFilmLayer> layers = ExampleLayers())
        : TFilmDataSource(nullptr)
    {
        Layers = std::move(layers);
        LayerCount = static_cast<int>(Layers.size());
        ElementCount = 0;
        for (const TFilmLayer& l : Layers)
            ElementCount += l.ElementCount;
        double depth = 0;
        ElementBounds.push_back(0.0f);
        for (const TFilmLayer& layer : Layers)
            for (int i = 0; i < layer.ElementCount; ++i) {
                depth += layer.Thickness / layer.ElementCount;
                ElementBounds.push_back(static_cast<float>(depth));
                ElementDensity.push_back(static_cast<float>(layer.Density));
            }
        for (int i = 0; i < ElementCount; ++i)
            ElementCentres.push_back((ElementBounds[i] + ElementBounds[i + 1]) / 2);
        HasLayerInfo = true;
        HeatFluxScale = 50;
        MoistureFluxScale = 1e-6;
        Title = QStringLiteral("Location San Francisco; Indoor Climate EN 15026 normal moisture load");
        CanvasTitle = QStringLiteral("Example wall");
        StartDateTime = EncodeDateTime(2023, 1, 9, 11);
        LengthHours = 3;
        SetDefaultAxes(depth, 3);
        AllocateRecord();
        for (int r = 0; r < 3; ++r) {
            std::vector<float> record(Record.size(), 0.0f);
            record[0] = static_cast<float>(r);
            record[8] = 350; // short-wave radiation [W/m²]
            record[10] = 0.5; // rain [mm/h]
            record[12] = 21; // air temperatures outside and inside [°C]
            record[13] = 2;
            record[14] = 60; // air humidities outside and inside [%]
            record[15] = 80;
            for (int i = 0; i < ElementCount; ++i) {
                record[16 + 3 * i] = 20.0f - i - r;
                record[16 + 3 * i + 1] = 20.0f + 2 * i;
                record[16 + 3 * i + 2] = 55.0f + i;
            }
            const std::size_t flux = 16 + 3 * static_cast<std::size_t>(ElementCount);
            for (int b = 0; b <= LayerCount; ++b) {
                record[flux + 2 * b] = 12.0f * (b + 1);
                record[flux + 2 * b + 1] = -2e-7f * (b + 1);
            }
            m_records.push_back(record);
        }
        Opened = true;
        ReadRecord();
    }
    void ReadRecord() override { Record = m_records[static_cast<std::size_t>(m_current)]; }
    bool AtEnd(bool backward) override
    {
        return backward ? m_current == 0 : m_current + 1 >= static_cast<int>(m_records.size());
    }
    bool JumpTo(double) override { return false; }
    void Rewind() override
    {
        m_current = 0;
        ReadRecord();
    }
    void Next() override
    {
        if (!AtEnd(false))
            ++m_current;
        ReadRecord();
    }
    void Prior() override
    {
        if (!AtEnd(true))
            --m_current;
        ReadRecord();
    }

private:
    std::vector<std::vector<float>> m_records;
    int m_current = 0;
};

std::string Describe(const FilmDrawnText& t)
{
    return "\"" + t.text.toStdString() + "\" at (" + std::to_string(t.rect.left()) + ","
        + std::to_string(t.rect.top()) + " " + std::to_string(t.rect.width()) + "x"
        + std::to_string(t.rect.height()) + ")";
}

struct FrameCase {
    int width;
    int height;
    bool si;
    bool vapourPressure; // with water content in mass percent
    int fontFactor = 7; // the properties' font size
    bool longTitle = false; // a title wider than the canvas
};

std::string Name(const FrameCase& c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height) + (c.si ? "_si" : "_ip")
        + (c.vapourPressure ? "_vp" : "_rh")
        + (c.fontFactor != 7 ? "_font" + std::to_string(c.fontFactor) : "")
        + (c.longTitle ? "_long_title" : "");
}

class FilmFrameTexts : public ::testing::TestWithParam<FrameCase> { };

TEST_P(FilmFrameTexts, StandWholeAndApartWithMarkersOnTheirAxis)
{
    SetCollectMissing(false);
    const FrameCase c = GetParam();
    auto film = std::make_unique<WallFilm>();
    if (c.longTitle)
        film->CanvasTitle
            = QStringLiteral("Example wall: render, load-bearing brick and plaster under the climate "
                             "of San Francisco with an indoor climate after EN 15026, normal "
                             "moisture load, over ten years");
    FilmFrame frame(std::move(film));
    frame.Options.FontFactor = c.fontFactor;
    frame.Options.UnitsSI = c.si;
    frame.Graph1.Curve1.AltUnit = c.vapourPressure;
    frame.Graph1.Curve2.AltUnit = c.vapourPressure;
    frame.RestoreDefaultAxes();
    frame.Reset();
    frame.CanvasResize(c.width, c.height);
    frame.Step(true, 0);
    const QImage& image = frame.Image();
    ASSERT_TRUE(
        image.save(QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("film_texts_%1.png").arg(QString::fromStdString(Name(c)))),
            "PNG"));

    // Whole, on the canvas, apart.
    const std::vector<FilmDrawnText> texts = frame.DrawnTexts();
    ASSERT_GT(texts.size(), 30u);
    for (const FilmDrawnText& t : texts) {
        EXPECT_FALSE(t.cut) << Describe(t) << " is cut by its box";
        EXPECT_TRUE(image.rect().contains(t.rect)) << Describe(t) << " reaches beyond the canvas";
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].rect.intersects(texts[j].rect))
                << Describe(texts[i]) << " overlaps " << Describe(texts[j]);

    // The location once, the title, the product name, and the run's year in full.
    const auto drawn = [&texts](const QString& start) {
        return std::count_if(
            texts.begin(), texts.end(), [&](const FilmDrawnText& t) { return t.text.startsWith(start); });
    };
    EXPECT_EQ(frame.LocationText(),
        QStringLiteral("Location: San Francisco; Indoor Climate EN 15026 normal moisture load"));
    EXPECT_EQ(drawn(QStringLiteral("Location: San Francisco")), 1);
    EXPECT_EQ(drawn(QStringLiteral("Location: Location")), 0);
    EXPECT_EQ(drawn(QStringLiteral("Example wall")), 1);
    EXPECT_EQ(drawn(QStringLiteral("VELM")), 1);
    EXPECT_EQ(drawn(QStringLiteral("09/01/2023")), 2) << "the date box and the date and time";

    // The water content in mass percent has an axis of its own, the same in both unit systems.
    if (c.vapourPressure) {
        EXPECT_LT(frame.Graph1.LeftAxis.Max, 100.0);
        EXPECT_GT(frame.Graph1.LeftAxis.Max, FilmMassPercent(20 + 2 * 17, 1520));
    }

    // The humidity markers: the air's value on the right axis, in the unit of that axis.
    const TFilmKurve& humidity = frame.Graph1.Curve2;
    const TAxis& axis = frame.Graph1.RightAxis;
    const double airT[2] = { 21, 2 };
    const double airPhi[2] = { 60, 80 };
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "exterior" : "interior");
        double value = airPhi[side];
        if (c.vapourPressure)
            value
                = FilmValueToIP(3, c.si, true, FilmSaturationPressure(airT[side]) * airPhi[side] / 100 / 100);
        EXPECT_NEAR(humidity.Boundary[side], value, 1e-3 * std::abs(value));
        ASSERT_GT(value, axis.Min);
        ASSERT_LT(value, axis.Max) << "the test's air lies on the axis";
        const double y = frame.Graph1.Top + frame.Graph1.Height
            - (value - axis.Min) / (axis.Max - axis.Min) * frame.Graph1.Height;
        EXPECT_NEAR(humidity.BoundaryY[side], y, 1.0);
        // The drawn triangle: the humidity's green 2 px inside the graph's edge at that height.
        const int x = side == 0 ? frame.Graph1.Bounds.left() + 2 : frame.Graph1.Bounds.right() - 2;
        const QColor pixel = image.pixelColor(x, humidity.BoundaryY[side]);
        EXPECT_EQ(pixel, humidity.Colour) << "no marker at (" << x << ", " << humidity.BoundaryY[side] << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(SizesUnitsAndHumidityModes, FilmFrameTexts,
    ::testing::Values(FrameCase { 1000, 700, true, false }, FrameCase { 1000, 700, true, true },
        FrameCase { 1000, 700, false, false }, FrameCase { 1000, 700, false, true },
        FrameCase { 800, 600, true, false }, FrameCase { 800, 600, true, true },
        FrameCase { 800, 600, false, false }, FrameCase { 800, 600, false, true },
        FrameCase { 1000, 700, false, false, 9, true }, FrameCase { 1000, 700, false, true, 9, true },
        FrameCase { 1000, 700, true, false, 9, true }, FrameCase { 800, 600, false, false, 9, true },
        FrameCase { 800, 600, false, true, 9, true }, FrameCase { 857, 600, false, false, 9, true },
        FrameCase { 700, 600, false, false, 9, true }, FrameCase { 640, 480, false, false, 9, true }),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return Name(info.param); });

} // namespace

namespace {

// The frame read as a user reads it (FilmFrameReading.h): every text whole and apart from the others and off
// the flux rows, bars and plots; the calendar's date and its date and time whole and legible beside a clock
// whose hands can be told apart. In the viewer's window dragged small (640 x 480, the least canvas), at full
// size, at the font sizes the properties allow, with more layers than the width has room to label, in the
// mean mode, and with parts of the frame switched off; at the least canvas also in each of those ways.
struct ReadCase {
    const char* name;
    int width;
    int height;
    int fontFactor;
    bool si = false;
    std::function<void(FilmFrame&)> options = {};
    bool sixteenLayers = false;
    bool mean = false;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class FilmFrameReading : public ::testing::TestWithParam<ReadCase> { };

TEST_P(FilmFrameReading, LabelsApartAndTheDateAndClockWhole)
{
    SetCollectMissing(false);
    const ReadCase& c = GetParam();
    FilmFrame frame(std::make_unique<WallFilm>(c.sixteenLayers ? SixteenLayers() : ExampleLayers()));
    frame.Options.FontFactor = c.fontFactor;
    frame.Options.UnitsSI = c.si;
    if (c.options)
        c.options(frame);
    frame.RestoreDefaultAxes();
    frame.Reset();
    frame.CanvasResize(c.width, c.height);
    frame.Step(true, 0);
    if (c.mean) {
        // The mean since the film's start, as "Mean Up To ..." leaves it.
        frame.MeanMode = true;
        frame.MeanStart = frame.Source().StartDateTime;
        frame.Step(true, 2);
    }
    ASSERT_TRUE(frame.Image().save(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("film_reading_%1.png").arg(QString::fromLatin1(c.name))),
        "PNG"));
    // The film starts on 9 January 2023 at 11:00; one step on it stands at 12:00, and its mean since the
    // start reaches from 11:00 to 12:00. The film writes its dates day first.
    const QString day
        = frame.Options.AbsoluteYears ? QStringLiteral("09/01/2023") : QStringLiteral("09/01/23");
    const filmframetest::CalendarTexts expected { day,
        c.mean ? day + QStringLiteral(" 11:00 - ") + day + QStringLiteral(" 12:00")
               : day + QStringLiteral(" 12:00") };
    for (const std::string& fault : filmframetest::ReadingFaults(frame, expected))
        ADD_FAILURE() << fault;
    if (frame.Calendar.Visible)
        EXPECT_GE(frame.Calendar.Radius, filmframetest::kLeastClockRadius);
}

INSTANTIATE_TEST_SUITE_P(WindowSizesFontsAndOptions, FilmFrameReading,
    ::testing::Values(ReadCase { "ip_640x480_font9", 640, 480, 9 },
        ReadCase { "si_640x480_font9", 640, 480, 9, true }, ReadCase { "ip_857x600_font9", 857, 600, 9 },
        ReadCase { "ip_1500x880_font9", 1500, 880, 9 }, ReadCase { "ip_560x360_font9", 560, 360, 9 },
        ReadCase { "ip_least_font9", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9 },
        ReadCase { "si_least_font1", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 1, true },
        ReadCase { "ip_least_font100", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 100 },
        ReadCase { "ip_640x480_font1", 640, 480, 1 }, ReadCase { "ip_640x480_font12", 640, 480, 12 },
        ReadCase { "si_1300x1000_font100", 1300, 1000, 100, true },
        ReadCase { "ip_400x1000_font100", 400, 1000, 100 },
        ReadCase { "ip_640x480_font9_vapour_pressure", 640, 480, 9, false,
            [](FilmFrame& f) {
                f.Graph1.Curve1.AltUnit = true;
                f.Graph1.Curve2.AltUnit = true;
            } },
        ReadCase { "ip_640x480_font9_long_title", 640, 480, 9, false,
            [](FilmFrame& f) {
                f.Title = QStringLiteral("Example wall: render, load-bearing brick and plaster under the "
                                         "climate of San Francisco with an indoor climate after EN 15026");
            } },
        ReadCase { "si_640x480_font9_sixteen_layers", 640, 480, 9, true, {}, true },
        ReadCase { "si_least_font9_sixteen_layers", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9,
            true, {}, true },
        ReadCase { "ip_480x340_font9_mean", 480, 340, 9, false, {}, false, true },
        ReadCase { "ip_360x300_font1_graph0_hidden", 360, 300, 1, false,
            [](FilmFrame& f) {
                f.Graph0.Curve1.Visible = false;
                f.Graph0.Curve2.Visible = false;
            } },
        ReadCase { "ip_640x480_font9_graph0_hidden", 640, 480, 9, false,
            [](FilmFrame& f) {
                f.Graph0.Curve1.Visible = false;
                f.Graph0.Curve2.Visible = false;
            } },
        ReadCase { "ip_640x480_font9_no_flux_rows", 640, 480, 9, false,
            [](FilmFrame& f) {
                f.Graph0.Curve1.Flux->Visible = false;
                f.Graph1.Curve1.Flux->Visible = false;
            } },
        ReadCase { "ip_640x480_font12_no_cross_section", 640, 480, 12, false,
            [](FilmFrame& f) { f.Options.ShowThickness = false; } },
        ReadCase { "ip_400x1000_font100_no_bars", 400, 1000, 100, false,
            [](FilmFrame& f) { f.Options.ShowBars = false; } },
        ReadCase { "si_least_font9_no_calendar", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9, true,
            [](FilmFrame& f) { f.Calendar.Visible = false; } },
        ReadCase { "si_least_font7", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 7, true },
        ReadCase { "ip_least_font7", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 7 },
        ReadCase { "si_least_font12", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 12, true },
        ReadCase { "ip_least_font9_mean", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9, false, {}, false,
            true },
        ReadCase { "si_least_font7_mean", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 7, true, {}, false,
            true },
        ReadCase { "ip_least_font9_graph0_hidden", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9, false,
            [](FilmFrame& f) {
                f.Graph0.Curve1.Visible = false;
                f.Graph0.Curve2.Visible = false;
            } },
        ReadCase { "si_least_font7_graph1_hidden", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 7, true,
            [](FilmFrame& f) {
                f.Graph1.Curve1.Visible = false;
                f.Graph1.Curve2.Visible = false;
            } },
        ReadCase { "ip_least_font9_no_flux_rows", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9, false,
            [](FilmFrame& f) {
                f.Graph0.Curve1.Flux->Visible = false;
                f.Graph1.Curve1.Flux->Visible = false;
            } },
        ReadCase { "ip_least_font9_no_cross_section", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9, false,
            [](FilmFrame& f) { f.Options.ShowThickness = false; } },
        ReadCase { "ip_least_font9_no_bars", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9, false,
            [](FilmFrame& f) { f.Options.ShowBars = false; } },
        ReadCase { "ip_least_font9_vapour_pressure", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9, false,
            [](FilmFrame& f) {
                f.Graph1.Curve1.AltUnit = true;
                f.Graph1.Curve2.AltUnit = true;
            } },
        ReadCase { "si_least_font9_two_digit_years", FilmFrame::MinimumWidth, FilmFrame::MinimumHeight, 9, true,
            [](FilmFrame& f) { f.Options.AbsoluteYears = false; } },
        ReadCase { "ip_640x480_font9_two_digit_years_no_names", 640, 480, 9, false,
            [](FilmFrame& f) {
                f.Options.AbsoluteYears = false;
                f.Options.ShowLayerNames = false;
            } }),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

} // namespace
