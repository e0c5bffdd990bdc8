// SPDX-License-Identifier: MIT
// The numbers behind a film frame: moist air, mass percent, units, flux arrows, bars and icons, layer
// colours and labels, and the canvas layout.
#include "FilmCanvasLayout.h"

#include "ColorTools.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

bool Close(double a, double b, double rtol, double atol = 0)
{
    return std::abs(a - b) <= rtol * std::abs(b) + atol;
}

// Ten pixels per character.
int TenPerCharacter(const QString& text)
{
    return static_cast<int>(text.size()) * 10;
}

} // namespace

TEST(FilmMoistAir, DewPointMeetsTheSaturationPressure)
{
    // At the dew point the saturation pressure equals the partial pressure phi ps(t). Over water and over
    // ice the two forms use one set of constants each (610.78 and 610.71 Pa differ by 1e-4).
    struct Case {
        double phi, t;
    };
    for (const Case c :
        { Case { 0.5, 20 }, Case { 0.8, 5 }, Case { 0.3, 30 }, Case { 0.9, -5 }, Case { 0.6, -10 } }) {
        const double td = FilmDewPoint(c.phi, c.t);
        EXPECT_LT(td, c.t) << c.phi << " " << c.t;
        EXPECT_TRUE(Close(FilmSaturationPressure(td), c.phi * FilmSaturationPressure(c.t), 2e-4))
            << c.phi << " " << c.t << " td " << td;
    }
    EXPECT_NEAR(FilmDewPoint(0.5, 20), 9.27, 0.01);
    // Saturated air: the dew point is the temperature.
    EXPECT_NEAR(FilmDewPoint(1, 20), 20, 1e-9);
    EXPECT_NEAR(FilmDewPoint(1, -10), -10, 1e-9);
}

TEST(FilmMoistAir, DewPointGuards)
{
    struct Case {
        const char* name;
        double phi, t, expected;
    };
    const Case cases[] = {
        { "dry air", 0, 20, -100 },
        { "negative humidity", -0.2, 20, -100 },
        { "no humidity value", std::numeric_limits<double>::quiet_NaN(), 20, -100 },
        { "pole of the ice form", 0.5, -272.44, -100 },
        { "below the pole", 0.5, -400, -100 },
        // z would reach 1: the air is taken as saturated.
        { "far beyond saturation", 1e12, 20, 20 },
    };
    for (const Case& c : cases) {
        const double td = FilmDewPoint(c.phi, c.t);
        EXPECT_TRUE(std::isfinite(td)) << c.name;
        EXPECT_DOUBLE_EQ(td, c.expected) << c.name;
    }
}

TEST(FilmMoistAir, SaturationPressureInEveryBranch)
{
    struct Case {
        double t, expected, rtol;
    };
    const Case cases[] = {
        { 0, 610.78, 1e-12 },
        { 20, 2339, 2e-3 }, // tabulated 2339 Pa
        { 100, 101325, 2e-3 }, // boiling at one atmosphere
        { -10, 259.9, 2e-3 }, // over ice
        { -100, 610.71 * std::exp(22.44 * -100 / 172.44), 1e-12 },
        { 150, 3600 * 150 - 258709, 1e-12 },
        { -150, 1e-8 * -150 + 0.001363, 1e-12 },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Close(FilmSaturationPressure(c.t), c.expected, c.rtol))
            << c.t << ": " << FilmSaturationPressure(c.t);
    // The straight line above 100 °C continues the curve within 0.1 %.
    EXPECT_TRUE(Close(FilmSaturationPressure(100.0001), FilmSaturationPressure(100), 1e-3));
}

TEST(FilmValues, MassPercentAndUnits)
{
    EXPECT_NEAR(FilmMassPercent(36, 1800), 2.0, 1e-12);
    EXPECT_EQ(FilmMassPercent(36, 0), 0);
    EXPECT_EQ(FilmMassPercent(36, -5), 0);

    struct Case {
        int kind;
        bool si, alt, reduced;
        const char* unit;
    };
    const Case cases[] = {
        { fkTemperature, true, false, false, "°C" },
        { fkDewPoint, false, false, false, "°F" },
        { fkTemperature, true, false, true, "degC" },
        { fkWaterContent, true, false, false, "kg/m³" },
        { fkWaterContent, false, false, false, "lb/ft³" },
        { fkWaterContent, true, false, true, "kg/m^3" },
        { fkWaterContent, false, true, false, "M.-%" }, // mass percent stays in IP
        { fkHumidity, true, false, false, "%" },
        { fkHumidity, true, true, false, "hPa" },
        { fkHumidity, false, true, false, "psi" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilmCurveUnit(c.kind, c.si, c.alt, c.reduced), QString::fromUtf8(c.unit)) << c.unit;
    EXPECT_EQ(ReduceUnitText(QStringLiteral("W/m²"), true), QStringLiteral("W/m^2"));
    EXPECT_EQ(FilmCurveName(fkHumidity, false), QStringLiteral("Rel. Humidity"));
    EXPECT_EQ(FilmCurveName(fkHumidity, true), QStringLiteral("Vapor Pressure"));
    EXPECT_EQ(FilmCurveName(fkDewPoint, false), QStringLiteral("Dewpoint"));
}

TEST(FilmFlux, ArrowLengthsLinearAndLogarithmic)
{
    struct Case {
        double value, scale;
        bool log;
        int length;
    };
    const Case cases[] = {
        { 5, 10, false, 50 },
        { -10, 10, false, 100 },
        { -2.5, 10, false, 25 },
        { 0, 10, false, 0 },
        { 0, 0, false, 0 }, // every flux 0: no scale, no arrows
        { 3, 0, true, 0 },
        { 10, 10, true, 100 },
        { -1, 10, true, 66 }, // one decade below: two thirds
        { 0.01, 10, true, 0 }, // three decades below
        { 1e-5, 10, true, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 10, false, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FluxArrowLength(c.value, c.scale, 100, c.log), c.length) << c.value << " / " << c.scale;
}

TEST(FilmBars, RainRadiationAndIcons)
{
    // Rain 0.01 to 100 mm/h over four decades on a bar of 200 px.
    EXPECT_EQ(RainBarHeight(0.01, 0.01, 100, 200), 0);
    EXPECT_EQ(RainBarHeight(0.005, 0.01, 100, 200), 0);
    EXPECT_EQ(RainBarHeight(1, 0.01, 100, 200), 100);
    EXPECT_EQ(RainBarHeight(100, 0.01, 100, 200), 200);
    EXPECT_EQ(RainBarHeight(5000, 0.01, 100, 200), 200);
    EXPECT_EQ(RadiationBarHeight(500, 1000, 200), 100);
    EXPECT_EQ(RadiationBarHeight(1500, 1000, 200), 200);
    EXPECT_EQ(RadiationBarHeight(-20, 1000, 200), 0);

    struct Case {
        double value;
        bool rain, freezing;
        FilmBarIcon icon;
    };
    const Case cases[] = {
        { 0.01, true, false, biOwn }, // an empty bar still shows "RAIN"
        { 0, true, false, biClear }, { -1, true, false, biClear }, { 0.5, true, true, biSnow },
        { 0, true, true, biClear }, { 300, false, true, biOwn }, // radiation has no snow
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarIconFor(c.value, c.rain, c.freezing), c.icon) << c.value << " " << c.rain << c.freezing;
}

TEST(FilmLayers, LightenedColourRaisesTheLightness)
{
    const int32_t brick = 0x2040B0; // Windows colour: red B0, green 40, blue 20
    const int lightness = (static_cast<uint32_t>(ColorToHLS(brick)) >> 16) & 0xFF;
    for (int factor : { 0, 3, 7, 10 }) {
        const int32_t lighter = LightenedLayerColour(brick, factor);
        const int l = (static_cast<uint32_t>(ColorToHLS(lighter)) >> 16) & 0xFF;
        EXPECT_NEAR(l, lightness + factor * (239 - lightness) / 10, 2) << factor;
    }
    // Factor 10 comes close to white.
    const int32_t white = LightenedLayerColour(brick, 10);
    EXPECT_GE(white & 0xFF, 250);
    EXPECT_GE((white >> 8) & 0xFF, 250);
}

TEST(FilmLayers, NamesAreCutShortenedAndSpreadOverRows)
{
    const std::vector<QString> names { QStringLiteral("Brick (old, 1950)"),
        QStringLiteral("Mineral wool, 035"), QStringLiteral("Plaster") };
    std::vector<TPointAndName> labels;
    // Wide spans: one row, each name cut before "(" or ",", centred over its span.
    int rows = CalcLayerNamePositions(
        names, { { 0, 200 }, { 200, 500 }, { 500, 640 } }, 0, 600, 4, TenPerCharacter, labels);
    EXPECT_EQ(rows, 1);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].name, QStringLiteral("Brick"));
    EXPECT_EQ(labels[1].name, QStringLiteral("Mineral wool"));
    EXPECT_EQ(labels[2].name, QStringLiteral("Plaster"));
    EXPECT_EQ(labels[0].x, 100 - 25);
    EXPECT_EQ(labels[1].x, 350 - 60);
    EXPECT_EQ(labels[2].x, 600 - 70); // the last one does not pass the graph's end

    // A thin middle layer: its label overlaps the first and moves to a second row.
    rows = CalcLayerNamePositions(
        names, { { 0, 100 }, { 100, 110 }, { 110, 600 } }, 0, 600, 4, TenPerCharacter, labels);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(labels[0].row, 0);
    EXPECT_EQ(labels[1].row, 1);
    EXPECT_EQ(labels[2].row, 0);

    // One row only: the longer of two overlapping labels loses four characters and gets "…", until it
    // stands a blank's width clear of its neighbour.
    rows = CalcLayerNamePositions(
        names, { { 0, 100 }, { 100, 150 }, { 150, 600 } }, 0, 600, 1, TenPerCharacter, labels);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(labels[0].name.toStdString(), "Brick");
    EXPECT_EQ(labels[1].name, QStringLiteral("Mineral") + kLabelEllipsis) << labels[1].name.toStdString();
    EXPECT_EQ(labels[1].x, 85);

    // All labels together must fit into the rows: 25 characters in 2 rows of 100 px leave 20.
    rows = CalcLayerNamePositions(
        names, { { 0, 40 }, { 40, 160 }, { 160, 200 } }, 0, 100, 2, TenPerCharacter, labels);
    int characters = 0;
    for (const TPointAndName& l : labels)
        characters += static_cast<int>(l.name.size());
    EXPECT_LE(characters, 20);
}

// Eight long names over spans of 2 to 150 px, in graphs from roomy to tiny and in one to four rows: every
// label is its whole name or the name's beginning with "…", stands inside the graph, keeps a blank's width
// from the labels of its row, and the rows stay within the limit. Where the names do not all fit into the
// rows, they are shortened with "…", never cut without it.
TEST(FilmLayers, LabelsAreWholeOrShortenedWithEllipsisInsideTheGraphAndApart)
{
    const std::vector<QString> names { QStringLiteral("Lime cement render, exterior"),
        QStringLiteral("Historic solid brick masonry (1900)"), QStringLiteral("Adhesive mortar"),
        QStringLiteral("Mineral wool board for inside insulation"), QStringLiteral("Vapour retarder"),
        QStringLiteral("Calcium silicate board inside insulation"), QStringLiteral("Gypsum"),
        QStringLiteral("Interior lime plaster with clay paint") };
    const std::vector<QString> whole { QStringLiteral("Lime cement render"),
        QStringLiteral("Historic solid brick masonry"), QStringLiteral("Adhesive mortar"),
        QStringLiteral("Mineral wool board for inside insulation"), QStringLiteral("Vapour retarder"),
        QStringLiteral("Calcium silicate board inside insulation"), QStringLiteral("Gypsum"),
        QStringLiteral("Interior lime plaster with clay paint") };
    const int parts[] = { 2, 150, 3, 60, 1, 30, 10, 4 }; // relative span widths
    for (int graphWidth : { 2000, 600, 300, 150, 60, 25, 8 })
        for (int maxRows : { 1, 2, 4 }) {
            SCOPED_TRACE("graph " + std::to_string(graphWidth) + " px, " + std::to_string(maxRows) + " rows");
            const int left = 40;
            std::vector<LayerSpan> spans;
            int at = left;
            for (int p : parts) {
                const int next = at + p * graphWidth / 260;
                spans.push_back({ at, next });
                at = next;
            }
            std::vector<TPointAndName> labels;
            const int rows
                = CalcLayerNamePositions(names, spans, left, graphWidth, maxRows, TenPerCharacter, labels);
            ASSERT_EQ(labels.size(), names.size());
            EXPECT_GE(rows, 0);
            EXPECT_LE(rows, maxRows);
            long long total = 0;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const TPointAndName& l = labels[i];
                if (l.name.isEmpty())
                    continue;
                total += TenPerCharacter(whole[i]);
                if (l.name != whole[i]) {
                    EXPECT_TRUE(l.name.endsWith(kLabelEllipsis) && whole[i].startsWith(l.name.chopped(1)))
                        << l.name.toStdString() << " for " << whole[i].toStdString();
                }
                EXPECT_GE(l.x, left) << l.name.toStdString();
                EXPECT_LE(l.x + TenPerCharacter(l.name), left + graphWidth) << l.name.toStdString();
                EXPECT_LT(l.row, rows);
                for (std::size_t j = 0; j < i; ++j) {
                    const TPointAndName& o = labels[j];
                    if (o.name.isEmpty() || o.row != l.row)
                        continue;
                    EXPECT_TRUE(o.x + TenPerCharacter(o.name) + 10 <= l.x
                        || l.x + TenPerCharacter(l.name) + 10 <= o.x)
                        << o.name.toStdString() << " and " << l.name.toStdString() << " in row " << l.row;
                }
            }
            if (graphWidth >= 2000 && maxRows == 4) {
                for (std::size_t i = 0; i < labels.size(); ++i)
                    EXPECT_EQ(labels[i].name.toStdString(), whole[i].toStdString())
                        << "room enough for every name";
            }
        }
}

TEST(FilmLayers, NamesOfATinyGraphEndEmpty)
{
    const std::vector<QString> names { QStringLiteral("Brick"), QStringLiteral("Insulation") };
    std::vector<TPointAndName> labels;
    for (int width : { 0, -40 }) {
        CalcLayerNamePositions(names, { { 10, 10 }, { 10, 10 } }, 10, width, 4, TenPerCharacter, labels);
        ASSERT_EQ(labels.size(), 2u);
        for (const TPointAndName& l : labels)
            EXPECT_FALSE(
                l.name.contains(QStringLiteral("Brick")) || l.name.contains(QStringLiteral("Insul")));
    }
    EXPECT_EQ(CalcLayerNamePositions({}, {}, 0, 100, 4, TenPerCharacter, labels), 0);
}

TEST(FilmLayers, ThicknessLabelsArePushedApart)
{
    const auto three = std::vector<QString>(4, QStringLiteral("1.5"));
    // 35 px per label. The third overlaps the second by 15 px and moves right into the free room.
    EXPECT_EQ(CalcLayerThicknessPositions(
                  three, { { 0, 100 }, { 100, 120 }, { 120, 140 }, { 140, 400 } }, 400, TenPerCharacter),
        (std::vector<int> { 33, 93, 128, 253 }));
    // No room before the graph's end: the left label moves left instead, and the right one, which would
    // still reach 3 px beyond the end, is drawn whole inside it.
    EXPECT_EQ(CalcLayerThicknessPositions({ QStringLiteral("1.5"), QStringLiteral("1.5") },
                  { { 60, 100 }, { 100, 110 } }, 120, TenPerCharacter),
        (std::vector<int> { 50, 85 }));
}

TEST(FilmLayers, ThicknessLabelsStayWholeAtTheGraphsEnds)
{
    // Thin layers at both ends of a thick one (the render and plaster of a wall): their centred labels
    // would stick out of the graph (0..300) and be cut there; they are moved inward, whole.
    struct Row {
        const char* name;
        std::vector<LayerSpan> spans;
        std::vector<int> expected;
    };
    const Row rows[] = {
        { "thin first layer", { { 0, 6 }, { 6, 300 } }, { 0, 136 } },
        { "thin last layer", { { 0, 294 }, { 294, 300 } }, { 130, 265 } },
        { "thin at both ends", { { 0, 6 }, { 6, 294 }, { 294, 300 } }, { 0, 133, 265 } },
        { "all three squeezed to the left end", { { 0, 4 }, { 4, 8 }, { 8, 12 } }, { 0, 35, 70 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<QString> texts(row.spans.size(), QStringLiteral("1.5"));
        const std::vector<int> x = CalcLayerThicknessPositions(texts, row.spans, 300, TenPerCharacter, 0);
        EXPECT_EQ(x, row.expected);
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_GE(x[i], 0);
            EXPECT_LE(x[i] + 35, 300);
            if (i > 0)
                EXPECT_GE(x[i], x[i - 1] + 35) << "label " << i << " overlaps its left neighbour";
        }
    }
}

TEST(FilmLayout, CanvasResizeFigures)
{
    struct Case {
        const char* name;
        FilmLayoutInput in;
        int fontHeight, graphLeft, graphWidth, barX;
        int top0, height0, top1, height1, flux0, flux1;
    };
    FilmLayoutInput standard;
    standard.width = 1000;
    standard.height = 800;
    FilmLayoutInput graph0Hidden = standard;
    graph0Hidden.graph0Visible = false;
    FilmLayoutInput small;
    small.width = 300;
    small.height = 100;
    small.showBars = false;
    small.showCalendar = false;
    small.layerNameRows = 2;
    FilmLayoutInput plain = standard;
    plain.showThickness = false;
    plain.flux1Visible = false;
    plain.fontFactor = 10;
    FilmLayoutInput tiny;
    tiny.width = 10;
    tiny.height = 2;
    const Case cases[] = {
        // P = 800 - 60 - 3 x 20 - 2 x 24 - (24 + 16) = 592, less two flux rows of 12: 568; graph 1 gets 568
        // / 1.6.
        { "standard", standard, 24, 190, 660, 80, 96, 213, 361, 355, 64, 329 },
        // Graph 0 hidden: 2 % of W less width; graph 1 takes P = 800 - 60 - 20 - 48 - 40 - 12 = 620.
        { "graph 0 hidden", graph0Hidden, 24, 190, 640, 80, 64, 0, 96, 620, 64, 64 },
        { "small without bars, calendar, with two name rows", small, 3, 30, 240, -3, 11, 25, 41, 43, 8, 38 },
        // Font 35; P = 800 - 60 - 2 x 20 - 70 - 35 - 12 = 583.
        { "plain", plain, 35, 190, 660, 80, 107, 219, 346, 364, 75, 346 },
        // No room for the profiles at all.
        { "tiny", tiny, 1, 1, 8, 0, 1, 0, 1, 0, 1, 1 },
    };
    for (const Case& c : cases) {
        const FilmLayout l = CalcFilmLayout(c.in);
        EXPECT_EQ(l.fontHeight, c.fontHeight) << c.name;
        EXPECT_EQ(l.graphLeft, c.graphLeft) << c.name;
        EXPECT_EQ(l.graphWidth, c.graphWidth) << c.name;
        EXPECT_EQ(l.barX, c.barX) << c.name;
        EXPECT_EQ(l.barWidth, static_cast<int>(0.015 * c.in.width)) << c.name;
        EXPECT_EQ(l.graph[0].top, c.top0) << c.name;
        EXPECT_EQ(l.graph[0].height, c.height0) << c.name;
        EXPECT_EQ(l.graph[1].top, c.top1) << c.name;
        EXPECT_EQ(l.graph[1].height, c.height1) << c.name;
        EXPECT_EQ(l.graph[0].fluxTop, c.flux0) << c.name;
        EXPECT_EQ(l.graph[1].fluxTop, c.flux1) << c.name;
        for (const FilmGraphLayout& g : l.graph) {
            EXPECT_EQ(g.barLabelTop, g.top) << c.name;
            EXPECT_EQ(g.barTop, g.top + static_cast<int>(2.5 * l.fontHeight)) << c.name;
            EXPECT_GE(g.barHeight, 0) << c.name;
        }
    }
}

// Where the texts need more room than the rule leaves them (1000 x 800, font height 24; by the rule graph 0
// from 96, 213 high, graph 1 from 361, 355 high, their flux rows from 64 and 329, the graph 660 wide).
TEST(FilmLayout, RoomForTheTexts)
{
    struct Case {
        const char* name;
        std::function<void(FilmLayoutInput&)> need;
        int fontHeight, graphWidth, flux0, top0, height0, top1, height1, barHead;
        int calendarLeft, calendarTop, calendarWidth, calendarHeight;
    };
    const Case cases[] = {
        { "as the rule", [](FilmLayoutInput&) {}, 24, 660, 64, 96, 213, 361, 355, 60, 880, 96, 115, 213 },
        // The rows begin 36 px lower: P = 568 - 36 = 532, graph 1 gets 532 / 1.6 = 333 (rounded).
        { "a header down to 100 px", [](FilmLayoutInput& in) { in.headerBottom = 100; }, 24, 660, 100, 132,
            199, 383, 333, 60, 880, 132, 115, 199 },
        { "a bar head of 80 px", [](FilmLayoutInput& in) { in.barHead = 80; }, 24, 660, 64, 96, 213, 361, 355,
            80, 880, 96, 115, 213 },
        // The column of 115 px is made 200 px wide: the graph gives up 85 px.
        { "a calendar 200 px wide", [](FilmLayoutInput& in) { in.calendarWidth = 200; }, 24, 575, 64, 96, 213,
            361, 355, 60, 795, 96, 200, 213 },
        // 300 px beside graph 0: the column reaches over the flux row (32 px) and graph 0 takes 55 px from
        // graph 1 to be 268 px high.
        { "a calendar 300 px high", [](FilmLayoutInput& in) { in.calendarHeight = 300; }, 24, 660, 64, 96,
            268, 416, 300, 60, 880, 64, 115, 300 },
        // Graph 0 to take more than half of the profile height (284 px): it stops there.
        { "a calendar 400 px high", [](FilmLayoutInput& in) { in.calendarHeight = 400; }, 24, 660, 64, 96,
            284, 432, 284, 60, 880, 64, 115, 316 },
        // Beside graph 1 the column begins right of the humidity's texts, 120 px from the graph.
        { "beside graph 1 after its texts",
            [](FilmLayoutInput& in) {
                in.graph0Visible = false;
                in.rightTexts = 120;
            },
            24, 640, 64, 64, 0, 96, 620, 60, 950, 96, 45, 620 },
        // P = 800 - 60 - 60 - 2 x 30 - (30 + 16) - 24 = 550.
        { "a least font height", [](FilmLayoutInput& in) { in.minFontHeight = 30; }, 30, 660, 70, 102, 206,
            360, 344, 75, 880, 102, 115, 206 },
        // P = 800 - 60 - 60 - 2 x 20 - (20 + 16) - 24 = 580.
        { "a greatest font height", [](FilmLayoutInput& in) { in.maxFontHeight = 20; }, 20, 660, 60, 92, 217,
            361, 363, 50, 880, 92, 115, 217 },
    };
    for (const Case& c : cases) {
        FilmLayoutInput in;
        in.width = 1000;
        in.height = 800;
        c.need(in);
        const FilmLayout l = CalcFilmLayout(in);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(l.fontHeight, c.fontHeight);
        EXPECT_EQ(l.graphWidth, c.graphWidth);
        EXPECT_EQ(l.graph[0].fluxTop, c.flux0);
        EXPECT_EQ(l.graph[0].top, c.top0);
        EXPECT_EQ(l.graph[0].height, c.height0);
        EXPECT_EQ(l.graph[1].top, c.top1);
        EXPECT_EQ(l.graph[1].height, c.height1);
        for (const FilmGraphLayout& g : l.graph) {
            EXPECT_EQ(g.barTop - g.top, c.barHead);
            EXPECT_EQ(g.barHeight, std::max(g.height - c.barHead, 0));
        }
        EXPECT_EQ(l.calendarLeft, c.calendarLeft);
        EXPECT_EQ(l.calendarTop, c.calendarTop);
        EXPECT_EQ(l.calendarWidth, c.calendarWidth);
        EXPECT_EQ(l.calendarHeight, c.calendarHeight);
        // Nothing of the graphs or the calendar beyond the canvas.
        EXPECT_LE(l.graph[1].top + l.graph[1].height, in.height);
        EXPECT_LE(l.calendarLeft + l.calendarWidth, in.width);
    }
}
