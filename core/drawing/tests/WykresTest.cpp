// SPDX-License-Identifier: MIT
// Diagrams on a recording canvas: tick labels in their three forms, grid lines, titles, curves, legend.
#include "RecordingCanvas.h"
#include "TWykres.h"
#include "Trys_Objekt.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A4 portrait at 100 pixels per centimetre; the diagram's frame is 10 x 5 cm with its top left at
// (2, 3) cm, so a point (x, y) of the diagram lies at device (200 + 100 x, 300 + 100 y).
constexpr double Left = 2;
constexpr double Top = 3;
constexpr double W = 10;
constexpr double H = 5;

struct Page {
    Page() { rys.InitForCanvas(1, 2100, true, &canvas); }
    RecordingCanvas canvas { QSizeF(210, 297) };
    Trys_Objekt rys;
};

int DevX(double x)
{
    return static_cast<int>(std::lround((x + Left) * 100));
}

int DevY(double y)
{
    return static_cast<int>(std::lround((y + Top) * 100));
}

// Within a pixel: rounding of half pixels may go either way.
testing::AssertionResult Near(QPoint actual, QPoint expected)
{
    if (std::abs(actual.x() - expected.x()) <= 1 && std::abs(actual.y() - expected.y()) <= 1)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") is not near ("
                                       << expected.x() << ", " << expected.y() << ")";
}

// Width in cm of a text on the recording canvas (each character half the font's pixel height).
double TextCm(const QString& text, int fontPx)
{
    return static_cast<double>(static_cast<int>(text.size()) * fontPx / 2) / 100;
}

// The grid lines: drawn with the 0.02 cm pen (2 px), the frame with 0.035 cm (4 px).
QList<const DrawOp*> GridLines(const RecordingCanvas& canvas, bool horizontal)
{
    QList<const DrawOp*> lines;
    for (const DrawOp* op : canvas.OfKind(DrawOp::Kind::Line))
        if (op->pen.width == 2 && (horizontal ? op->p1.y() == op->p2.y() : op->p1.x() == op->p2.x()))
            lines.append(op);
    return lines;
}

TWykres MakeDiagram(Trys_Objekt& rys, double yMin, double yMax, double yStep, double xMin = 0,
    double xMax = 10, double xStep = 2)
{
    return TWykres(QStringLiteral("Sorption"), Left, Top, W, H, yMin, yMax, yStep, xMin, xMax, xStep,
        QStringLiteral("Water content"), QStringLiteral("Relative humidity"), rys);
}

} // namespace

TEST(Wykres, CreationSetsScalesFlagAndDefaults)
{
    Page p;
    const TWykres d = MakeDiagram(p.rys, 0, 100, 25, 0, 20, 5);
    EXPECT_DOUBLE_EQ(d.YScale(), 0.05);
    EXPECT_DOUBLE_EQ(d.XScale(), 0.5);
    EXPECT_FALSE(d.SmallValues());
    EXPECT_DOUBLE_EQ(d.sizes.frameWidth, 0.035);
    EXPECT_DOUBLE_EQ(d.sizes.yTitleMinDistance, 1.3);
    EXPECT_DOUBLE_EQ(d.sizes.legendFont, 0.15);
    EXPECT_EQ(d.Curves().Count(), 0);

    EXPECT_TRUE(MakeDiagram(p.rys, -0.01, 0.005, 0.001).SmallValues());
    EXPECT_FALSE(MakeDiagram(p.rys, 0, 0.02, 0.005).SmallValues());
    const TWykres empty = MakeDiagram(p.rys, 5, 5, 1, 3, 3, 1);
    EXPECT_EQ(empty.YScale(), 0);
    EXPECT_EQ(empty.XScale(), 0);
}

TEST(Wykres, AxisStylesTakeSwitchesAlwaysAndSizesOnlyAboveZero)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 1, 0.5);
    d.SetYAxisStyle(false, true, false, 0, 0, -1, 0.3);
    EXPECT_DOUBLE_EQ(d.sizes.yTitleMinDistance, 1.3);
    EXPECT_DOUBLE_EQ(d.sizes.yLabelFont, 0.25);
    EXPECT_DOUBLE_EQ(d.sizes.yLabelGap, 0.3);
    d.SetXAxisStyle(true, false, true, 0.4, 0, 0.2, -3);
    EXPECT_DOUBLE_EQ(d.sizes.axisTitleFont, 0.4);
    EXPECT_DOUBLE_EQ(d.sizes.xTitleDistance, 1.0);
    EXPECT_DOUBLE_EQ(d.sizes.xLabelFont, 0.2);
    EXPECT_DOUBLE_EQ(d.sizes.xLabelGap, 0.15);

    // y labels off, y grid on, y title hidden; x grid off, x labels on.
    d.DrawAxes(false);
    EXPECT_EQ(GridLines(p.canvas, true).size(), 3);
    EXPECT_EQ(GridLines(p.canvas, false).size(), 0);
    EXPECT_EQ(p.canvas.FindText(QStringLiteral("0.5")), nullptr);
    EXPECT_NE(p.canvas.FindText(QStringLiteral("4")), nullptr);
    EXPECT_NE(p.canvas.FindText(QStringLiteral("Sorption")), nullptr);
    EXPECT_NE(p.canvas.FindText(QStringLiteral("Relative humidity")), nullptr);
    EXPECT_EQ(p.canvas.FindText(QStringLiteral("Water content")), nullptr);
}

TEST(Wykres, PlainYLabelsAndGridLines)
{
    struct Case {
        const char* name;
        double min, max, step;
        QStringList labels;
    };
    const Case cases[] = {
        { "0 to 100 by 25", 0, 100, 25, { "0", "25", "50", "75", "100" } },
        // 3 x 0.1 lies above 0.3 through rounding and is still drawn.
        { "0 to 0.3 by 0.1", 0, 0.3, 0.1, { "0.0", "0.1", "0.2", "0.3" } },
        { "-2 to 1 by 1.5", -2, 1, 1.5, { "-2.0", "-0.5", "1.0" } },
    };
    for (const Case& c : cases) {
        Page p;
        TWykres d = MakeDiagram(p.rys, c.min, c.max, c.step);
        d.SetXAxisStyle(false, false, false, 0, 0, 0, 0);
        d.DrawAxes(false);
        const QList<const DrawOp*> grid = GridLines(p.canvas, true);
        ASSERT_EQ(grid.size(), c.labels.size()) << c.name;
        const double scale = H / (c.max - c.min);
        for (int i = 0; i < c.labels.size(); ++i) {
            const double pos = H - i * c.step * scale;
            EXPECT_TRUE(Near(grid[i]->p1, QPoint(DevX(0), DevY(pos)))) << c.name << i;
            EXPECT_TRUE(Near(grid[i]->p2, QPoint(DevX(W), DevY(pos)))) << c.name << i;
            const DrawOp* label = p.canvas.FindText(c.labels[i]);
            ASSERT_NE(label, nullptr) << c.name << " " << c.labels[i].toStdString();
            // Right-aligned on the baseline half a label font below the line, one gap left of the frame.
            EXPECT_EQ(label->textAlign, TextAlign::Right | TextAlign::Baseline);
            EXPECT_TRUE(Near(label->p1, QPoint(DevX(-0.15), DevY(pos + 0.125)))) << c.name << i;
        }
        // Only the labels and the two titles are written.
        EXPECT_EQ(p.canvas.Texts().size(), c.labels.size() + 2) << c.name;
    }
}

TEST(Wykres, SmallYValuesGetMantissaAndPowerLabels)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 0.005, 0.001);
    ASSERT_TRUE(d.SmallValues());
    d.SetXAxisStyle(false, false, false, 0, 0, 0, 0);
    d.DrawAxes(false);
    QStringList texts = p.canvas.TextStrings();
    texts.removeAll(QStringLiteral("Sorption"));
    texts.removeAll(QStringLiteral("Relative humidity"));
    texts.removeAll(QStringLiteral("Water content"));
    const QStringList expected { "0", "1 10", "-3", ".", "2 10", "-3", ".", "3 10", "-3", ".", "4 10", "-3",
        ".", "5 10", "-3", "." };
    EXPECT_EQ(texts, expected);

    // The label of 0.001 at p = 4 cm; the label font of 0.25 cm is 39 px high on this canvas.
    const double f = 0.25;
    const double gap = 0.15;
    const auto& ops = p.canvas.Texts();
    const int one = static_cast<int>(texts.indexOf(QStringLiteral("1 10")));
    const DrawOp* mantissa = ops[one];
    const DrawOp* exponent = ops[one + 1];
    const DrawOp* dot = ops[one + 2];
    EXPECT_TRUE(Near(mantissa->p1, QPoint(DevX(-(TextCm(QStringLiteral("-3"), 39) + gap)), DevY(4 + f / 2))));
    EXPECT_TRUE(Near(exponent->p1, QPoint(DevX(-gap), DevY(4))));
    EXPECT_TRUE(Near(dot->p1, QPoint(DevX(-(TextCm(QStringLiteral("10-3"), 39) + gap)), DevY(4))));
    EXPECT_EQ(ops[0]->text, QStringLiteral("0"));
    EXPECT_TRUE(Near(ops[0]->p1, QPoint(DevX(-gap), DevY(5 + f / 2))));

    // The widest label, "1 10" and "-3" + gap + 0.1, pushes the y title out beyond its minimum distance.
    const DrawOp* yTitle = p.canvas.FindText(QStringLiteral("Water content"));
    ASSERT_NE(yTitle, nullptr);
    EXPECT_EQ(yTitle->font.angle, 90);
    EXPECT_NEAR(yTitle->p1.x(),
        DevX(-(TextCm(QStringLiteral("1 10"), 39) + TextCm(QStringLiteral("-3"), 39) + gap + 0.1)), 1);
}

TEST(Wykres, NegativeSmallValuesAndMantissaRoundingToTen)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, -0.002, 0, 0.001);
    d.SetXAxisStyle(false, false, false, 0, 0, 0, 0);
    d.SetYAxisStyle(true, false, false, 0, 0, 0, 0);
    d.DrawAxes(false);
    const QStringList texts = p.canvas.TextStrings();
    EXPECT_TRUE(texts.contains(QStringLiteral("-2 10")));
    EXPECT_TRUE(texts.contains(QStringLiteral("-1 10")));
    EXPECT_TRUE(texts.contains(QStringLiteral("0")));

    // Just below 0.01 the logarithm gives the decade of 0.001 and a mantissa that rounds to 10: the label
    // moves to the next decade.
    Page q;
    TWykres e = MakeDiagram(q.rys, 0, 0.0099999999999, 0.0099999999999);
    e.SetXAxisStyle(false, false, false, 0, 0, 0, 0);
    e.DrawAxes(false);
    const QStringList near = q.canvas.TextStrings();
    EXPECT_TRUE(near.contains(QStringLiteral("1 10")));
    EXPECT_TRUE(near.contains(QStringLiteral("-2")));
    EXPECT_FALSE(near.contains(QStringLiteral("10 10")));
}

TEST(Wykres, LogarithmicYAxisWritesPowersOfTen)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, -3, 1, 1);
    d.SetLogarithmicY(true, true);
    d.SetXAxisStyle(false, false, false, 0, 0, 0, 0);
    d.DrawAxes(false);
    EXPECT_EQ(GridLines(p.canvas, true).size(), 5);
    const QStringList exponents { "-3", "-2", "-1", "0", "1" };
    int tens = 0;
    for (const DrawOp* op : p.canvas.Texts())
        if (op->text == QStringLiteral("10")) {
            ++tens;
            EXPECT_EQ(op->textAlign, TextAlign::Left | TextAlign::Baseline);
        }
    EXPECT_EQ(tens, 5);
    for (int i = 0; i < exponents.size(); ++i) {
        const DrawOp* e = p.canvas.FindText(exponents[i]);
        ASSERT_NE(e, nullptr) << i;
        const double pos = H - i * 1.25;
        const double width = TextCm(exponents[i], 39);
        EXPECT_TRUE(Near(e->p1, QPoint(DevX(-(width + 0.15) + 0.01), DevY(pos)))) << i;
    }
}

TEST(Wykres, XLabelsFirstWholeNumberWithoutDecimalsAndOffset)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 1, 1, 0, 10, 2.5);
    d.SetYAxisStyle(false, false, false, 0, 0, 0, 0);
    d.DrawAxes(false);
    const QList<const DrawOp*> grid = GridLines(p.canvas, false);
    ASSERT_EQ(grid.size(), 5);
    const QStringList labels { "0", "2.5", "5.0", "7.5", "10.0" };
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(Near(grid[i]->p1, QPoint(DevX(i * 2.5), DevY(0))));
        EXPECT_TRUE(Near(grid[i]->p2, QPoint(DevX(i * 2.5), DevY(H))));
        const DrawOp* label = p.canvas.FindText(labels[i]);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->textAlign, TextAlign::Center | TextAlign::Top);
        EXPECT_TRUE(Near(label->p1, QPoint(DevX(i * 2.5), DevY(H + 0.15))));
    }

    Page q;
    TWykres shifted = MakeDiagram(q.rys, 0, 1, 1, 1990, 2000, 5);
    shifted.SetYAxisStyle(false, false, false, 0, 0, 0, 0);
    shifted.SetXLabelOffset(1990);
    shifted.DrawAxes(false);
    for (const char* label : { "0", "5", "10" })
        EXPECT_NE(q.canvas.FindText(QString::fromLatin1(label)), nullptr) << label;
}

TEST(Wykres, StepsThatWouldNeverEndDrawNoTicks)
{
    struct Case {
        const char* name;
        double step;
    };
    const Case cases[] = {
        { "zero", 0 },
        { "negative", -25 },
        { "not a number", std::numeric_limits<double>::quiet_NaN() },
        { "infinite", std::numeric_limits<double>::infinity() },
        { "far below the range", 1e-6 },
    };
    for (const Case& c : cases) {
        Page p;
        TWykres d = MakeDiagram(p.rys, 0, 100, c.step, 0, 100, c.step);
        d.DrawAxes(false);
        EXPECT_EQ(GridLines(p.canvas, true).size(), 0) << c.name;
        EXPECT_EQ(GridLines(p.canvas, false).size(), 0) << c.name;
        EXPECT_EQ(p.canvas.Texts().size(), 3) << c.name << ": only the three titles";
        EXPECT_EQ(p.canvas.OfKind(DrawOp::Kind::Line).size(), 4) << c.name << ": the frame";
    }
}

TEST(Wykres, OffsetsOnlyDrawsNothing)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 1, 0.5);
    d.DrawAxes(true);
    EXPECT_TRUE(p.canvas.ops.empty());
    EXPECT_DOUBLE_EQ(p.rys.OffsetX(), Left);
    EXPECT_DOUBLE_EQ(p.rys.OffsetY(), Top);
}

TEST(Wykres, ZeroOnALogarithmicAxisBreaksTheCurve)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, -1, 3, 1, 0, 10, 2);
    d.SetLogarithmicY(true, false);
    const int c = d.AddCurve(0, Qt::red, 0.03, QStringLiteral("Permeability"), 0, 0);
    d.DrawAxes(true);
    d.PlotPoint(c, 0, 1); // log 0
    d.PlotPoint(c, 2, 10); // log 1
    d.PlotPoint(c, 4, 0); // breaks
    d.PlotPoint(c, 6, 100); // new piece
    d.PlotPoint(c, 8, 1000);
    d.PlotPoint(c, 10, -5); // breaks
    QList<const DrawOp*> lines;
    for (const DrawOp* op : p.canvas.OfKind(DrawOp::Kind::Line)) {
        EXPECT_EQ(op->pen.color, QColor(Qt::red));
        EXPECT_EQ(op->pen.width, 3);
        lines.append(op);
    }
    ASSERT_EQ(lines.size(), 2);
    const auto y = [](double decade) { return DevY(H - (decade + 1) * 1.25); };
    EXPECT_TRUE(Near(lines[0]->p1, QPoint(DevX(0), y(0))));
    EXPECT_TRUE(Near(lines[0]->p2, QPoint(DevX(2), y(1))));
    EXPECT_TRUE(Near(lines[1]->p1, QPoint(DevX(6), y(2))));
    EXPECT_TRUE(Near(lines[1]->p2, QPoint(DevX(8), y(3))));
    EXPECT_TRUE(d.Curves().At(c).penUp);
}

TEST(Wykres, CirclesSkipTheFirstPointOfEachPiece)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 10, 1, 0, 10, 1);
    const int c = d.AddCurve(2, Qt::blue, 0.02, QString(), 0, 0);
    d.DrawAxes(true);
    for (int i = 0; i < 3; ++i)
        d.PlotPoint(c, i, i);
    d.BreakCurve(c);
    for (int i = 3; i < 5; ++i)
        d.PlotPoint(c, i, i);
    const QList<const DrawOp*> circles = p.canvas.OfKind(DrawOp::Kind::Ellipse);
    ASSERT_EQ(circles.size(), 3);
    // Radius 0.1 cm = 10 px around the point.
    EXPECT_TRUE(Near(circles[0]->rect.center(), QPoint(DevX(1), DevY(H - 0.5))));
    EXPECT_EQ(circles[0]->rect.width(), 21);
    EXPECT_TRUE(Near(circles[2]->rect.center(), QPoint(DevX(4), DevY(H - 2))));
    EXPECT_TRUE(p.canvas.OfKind(DrawOp::Kind::Line).isEmpty());
}

TEST(Wykres, EmptyXRangePutsEveryPointAtTheLeftEdge)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 10, 1, 5, 5, 1);
    const int c = d.AddCurve(0, Qt::black, 0.02, QString(), 0, 0);
    d.DrawAxes(true);
    for (double x : { 1.0, 5.0, 20.0, -3.0 })
        d.PlotPoint(c, x, x);
    const QList<const DrawOp*> lines = p.canvas.OfKind(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 3);
    for (const DrawOp* op : lines) {
        EXPECT_EQ(op->p1.x(), DevX(0));
        EXPECT_EQ(op->p2.x(), DevX(0));
    }
}

TEST(Wykres, CurvesFedInTurnKeepTheirOwnPiecesAndColours)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 10, 1, 0, 10, 1);
    const int a = d.AddCurve(0, Qt::red, 0.02, QString(), 0, 0);
    const int b = d.AddCurve(1, Qt::blue, 0.02, QString(), 0.2, 0.1);
    d.DrawAxes(true);
    for (int i = 0; i <= 4; ++i) {
        d.PlotPoint(a, i, 1);
        d.PlotPoint(b, i, 9);
    }
    double dashed = 0; // [px] drawn length of the dashed curve
    for (const DrawOp* op : p.canvas.OfKind(DrawOp::Kind::Line)) {
        if (op->pen.color == QColor(Qt::red)) {
            EXPECT_EQ(op->p1.y(), DevY(H - 0.5));
            EXPECT_EQ(op->p2.y(), DevY(H - 0.5));
        } else {
            EXPECT_EQ(op->pen.color, QColor(Qt::blue));
            EXPECT_EQ(op->p1.y(), DevY(H - 4.5));
            dashed += op->p2.x() - op->p1.x();
        }
    }
    // 4 cm in a pattern of 0.2 cm dash and 0.1 cm gap that runs on across the segments: 2/3 drawn.
    EXPECT_NEAR(dashed, 400 * 2.0 / 3.0, 15);
}

TEST(Wykres, LegendBoxSizeAndSamples)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 10, 1, 0, 10, 1);
    d.AddCurve(0, Qt::red, 0.03, QStringLiteral("Water"), 0, 0);
    d.AddCurve(1, Qt::green, 0.02, QString(), 0.2, 0.1); // not listed
    d.AddCurve(2, Qt::blue, 0.02, QStringLiteral("Ice content"), 0, 0);
    d.SetLegendPosition(0.5, 0.4);
    d.DrawCurveLegend();
    // Legend font 0.15 cm: 23 px high on this canvas.
    const double width = TextCm(QStringLiteral("Ice content"), 23) + 0.6 + 0.1 + 0.1 + 0.12;
    const double height = 0.15 + 0.15 + 2 * (0.15 + 0.15);
    EXPECT_NEAR(d.LegendBoxWidth(), width, 1e-9);
    EXPECT_NEAR(d.LegendBoxHeight(), height, 1e-9);
    const QList<const DrawOp*> boxes = p.canvas.OfKind(DrawOp::Kind::FillRect);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->brush.color, QColor(Qt::white));
    EXPECT_TRUE(Near(boxes[0]->rect.topLeft(), QPoint(DevX(0.5), DevY(0.4))));
    EXPECT_EQ(boxes[0]->rect.width(), static_cast<int>(std::lround(width * 100)) + 1);
    EXPECT_EQ(boxes[0]->rect.height(), static_cast<int>(std::lround(height * 100)) + 1);

    const QList<const DrawOp*> lines = p.canvas.OfKind(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]->pen.color, QColor(Qt::red));
    EXPECT_TRUE(Near(lines[0]->p1, QPoint(DevX(0.5 + 0.1), DevY(0.4 + 0.15 + 0.075))));
    EXPECT_TRUE(Near(lines[0]->p2, QPoint(DevX(0.5 + 0.7), DevY(0.4 + 0.15 + 0.075))));
    const QList<const DrawOp*> circles = p.canvas.OfKind(DrawOp::Kind::Ellipse);
    ASSERT_EQ(circles.size(), 1);
    EXPECT_TRUE(Near(circles[0]->rect.center(), QPoint(DevX(0.5 + 0.6), DevY(0.4 + 0.15 + 0.075 + 0.3))));
    const DrawOp* text = p.canvas.FindText(QStringLiteral("Ice content"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textAlign, TextAlign::Left | TextAlign::Baseline);
    EXPECT_TRUE(Near(text->p1, QPoint(DevX(0.5 + 0.82), DevY(0.4 + 0.15 + 0.075 + 0.3 + 0.075))));

    Page none;
    TWykres unlabeled = MakeDiagram(none.rys, 0, 10, 1);
    unlabeled.AddCurve(0, Qt::red, 0.03, QString(), 0, 0);
    unlabeled.DrawCurveLegend();
    EXPECT_TRUE(none.canvas.ops.empty());
}

TEST(Wykres, ClipToPlotCoversTheFrame)
{
    Page p;
    TWykres d = MakeDiagram(p.rys, 0, 10, 1);
    d.ClipToPlot();
    d.EndClip();
    const QList<const DrawOp*> clips = p.canvas.OfKind(DrawOp::Kind::Clip);
    ASSERT_EQ(clips.size(), 2);
    EXPECT_EQ(clips[0]->rect, QRect(DevX(0), DevY(0), DevX(W) + 1 - DevX(0), DevY(H) + 1 - DevY(0)));
    EXPECT_TRUE(clips[1]->clipNone);
}

// A y title longer than the frame is high would run along the diagram above or below it: it is broken at
// blanks into upright lines that each fit the frame's height, the first line outermost, and every line
// stands with the foot of its letters clear of the widest tick label.
TEST(Wykres, LongYTitleBrokenIntoLinesWithinTheFrameHeight)
{
    Page p;
    const QString title = QStringLiteral("Liquid Transport Coefficient Suction and Redistribution [m2/s]");
    TWykres d(
        QString(), Left, Top, W, H, 0, 100, 25, 0, 10, 2, title, QStringLiteral("Water content"), p.rys);
    d.SetTitleShown(false);
    d.DrawAxes(false);
    QList<const DrawOp*> lines;
    for (const DrawOp* op : p.canvas.Texts())
        if (op->font.angle == 90)
            lines.append(op);
    ASSERT_GE(lines.size(), 2) << "the title, " << TextCm(title, 39) << " cm long, fits no 5 cm frame";
    QStringList words;
    int labelLeft = DevX(0);
    for (const DrawOp* op : p.canvas.Texts())
        if (op->font.angle == 0 && op->p1.y() >= DevY(0) && op->p1.y() <= DevY(H + 0.2)
            && op->p1.x() < DevX(0))
            labelLeft = std::min(labelLeft, op->p1.x() - int(op->text.size()) * op->font.height / 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const DrawOp* line = lines[i];
        words << line->text;
        const int length = int(line->text.size()) * line->font.height / 2; // [px] upwards
        EXPECT_LE(length, H * 100 + 1) << line->text.toStdString();
        // Centred on the frame's middle, upright: from the bottom end upwards.
        EXPECT_NEAR(line->p1.y() - length / 2.0, DevY(H / 2), 2) << line->text.toStdString();
        EXPECT_EQ(line->textAlign & TextAlign::VerticalMask, TextAlign::Bottom);
        EXPECT_LE(line->p1.x(), labelLeft) << "the title runs over the tick labels";
        if (i > 0) {
            EXPECT_GT(line->p1.x(), lines[i - 1]->p1.x() + line->font.height / 2)
                << "the lines stand side by side, the first outermost";
        }
    }
    EXPECT_EQ(words.join(u' '), title);
}
