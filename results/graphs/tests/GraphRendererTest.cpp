// SPDX-License-Identifier: MIT
// The result graph renderer on the recording canvas over small V, P and M files: what reaches the plot
// (times, units, averaging, 16-bit values, measured curves), which files are refused, the axis titles and
// labels, and progressive drawing in batches against drawing at once.
#include "GrafikAusgabe_Rys.h"
#include "GraphPages.h"
#include "MessageHost.h"
#include "RecordingCanvas.h"
#include "ResultFileWriter.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TWykres.h"
#include "UnitSystem.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace testresults;

namespace {

using B = TBild_TypLS;
using G = TBildBlatt_TypLS;
using K = TKurve_TypLS;

constexpr double Stamp = 45000.5;
constexpr double MeasuredStamp = 45001.25;
constexpr double PixelWidth = 21000; // 1000 px per cm on an A4 width: one pixel is a thousandth of the frame

// The axes of a test graph; the frame is 10 x 10 cm at (2, 2).
struct Axes {
    double xMin = 0, xMax = 100, stepX = 10;
    double yMin = 0, yMax = 100, stepY = 10;
};

struct TestCurve {
    int32_t position = 0; // [bytes]
    int unitId = 0; // CurveUnitID
    int32_t colour = 0x0000FF; // red
    bool measured = false;
    bool num6 = false;
    double num7 = 1;
};

QString Num(double v)
{
    return QString::number(v, 'g', 10);
}

std::unique_ptr<TBildBlatt_TypLS> MakeGraph(bool course, const Axes& a, const std::vector<TestCurve>& curves)
{
    auto graph = std::make_unique<TBildBlatt_TypLS>();
    graph->SetString(G::fDistanceLeft, QStringLiteral("2"));
    graph->SetString(G::fDistanceTop, QStringLiteral("2"));
    graph->SetString(G::fNum2, QStringLiteral("10"));
    graph->SetString(G::fNum3, QStringLiteral("10"));
    graph->SetBoolean(G::fIsTitleYAxis, true);
    graph->SetBoolean(G::fIsTitleXAxis, true);
    graph->SetString(G::fLegendBoxXValue, QStringLiteral("0.2"));
    graph->SetString(G::fLegendBoxYValue, QStringLiteral("0.2"));
    B& p = graph->Picture();
    p.SetBoolean(B::fIsCourse, course);
    p.SetString(B::fXMin, Num(a.xMin));
    p.SetString(B::fXMax, Num(a.xMax));
    p.SetString(B::fStepX, Num(a.stepX));
    p.SetString(B::fYMin, Num(a.yMin));
    p.SetString(B::fYMax, Num(a.yMax));
    p.SetString(B::fStepY, Num(a.stepY));
    p.SetString(B::fTitleNameYAxis, QStringLiteral("Value"));
    p.SetString(B::fTitleNameXAxis, course ? QStringLiteral("Time") : QStringLiteral("Distance"));
    p.SetString(B::fTitleUnitXAxis, course ? QStringLiteral("h") : QStringLiteral("cm"));
    int n = 0;
    for (const TestCurve& c : curves) {
        auto cp = std::make_unique<TKurveBild_TypLS>();
        cp->SetLongInt(TKurveBild_TypLS::fColor, c.colour);
        K& k = cp->Curve();
        k.SetString(K::fLegendName, QStringLiteral("Curve %1").arg(++n));
        k.SetLongInt(K::fPosition, c.position);
        k.SetSmallInt(K::fCurveUnitID, static_cast<int16_t>(c.unitId));
        k.SetBoolean(K::fIsMeasuredCurve, c.measured);
        k.SetBoolean(K::fNum6, c.num6);
        k.SetDouble(K::fNum7, c.num7);
        p.CurvePictures().Add(std::move(cp));
    }
    return graph;
}

// Lines drawn while the plot is clipped, by pen colour, mapped back through the frame into diagram units.
std::map<QRgb, std::vector<QPointF>> PlottedCurves(
    const RecordingCanvas& canvas, const QRect& frame, const Axes& a)
{
    const auto map = [&](QPoint p) {
        return QPointF(a.xMin + (p.x() - frame.left()) * (a.xMax - a.xMin) / (frame.right() - frame.left()),
            a.yMax - (p.y() - frame.top()) * (a.yMax - a.yMin) / (frame.bottom() - frame.top()));
    };
    std::map<QRgb, std::vector<QPointF>> curves;
    std::map<QRgb, QPoint> lastEnd;
    bool clipped = false;
    for (const DrawOp& op : canvas.ops) {
        if (op.kind == DrawOp::Kind::Clip)
            clipped = !op.clipNone;
        if (op.kind != DrawOp::Kind::Line || !clipped)
            continue;
        const QRgb key = op.pen.color.rgb();
        auto& points = curves[key];
        const auto last = lastEnd.find(key);
        if (last == lastEnd.end() || last->second != op.p1)
            points.push_back(map(op.p1));
        points.push_back(map(op.p2));
        lastEnd[key] = op.p2;
    }
    return curves;
}

class GraphRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_source.grafika = &m_grafika;
        m_source.measured = &m_measured;
        m_source.computingDateStamp = Stamp;
        m_source.courseFile = Path("V_0.tmp");
        m_source.profileFile = Path("P_0.tmp");
        m_source.measuredFile = Path("M_0.tmp");
        m_grafika.SetLongInt(TGrafika_TypLS::fStampByteCountCourses, 14);
        m_grafika.SetLongInt(TGrafika_TypLS::fStampByteCountProfiles, 14);
    }

    QString Path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }

    // Course records of time [h] and one value per column, after a head with the stamp.
    void WriteCourses(const std::vector<std::vector<float>>& records, double stamp = Stamp)
    {
        QByteArray v = Head(stamp);
        for (const auto& r : records)
            for (float x : r)
                v += Floats({ x });
        WriteBytes(m_source.courseFile, v);
        m_grafika.SetLongInt(TGrafika_TypLS::fElementCountCourses, static_cast<int32_t>(records.size()));
        m_grafika.SetLongInt(TGrafika_TypLS::fBlockCountCourses,
            records.empty() ? 0 : static_cast<int32_t>(4 * records.front().size()));
    }

    // Hourly records t = 0 .. n-1 of one value y = f(t).
    void WriteHourly(int n, const std::function<float(int)>& f)
    {
        std::vector<std::vector<float>> records;
        for (int t = 0; t < n; ++t)
            records.push_back({ float(t), f(t) });
        WriteCourses(records);
    }

    // One page with the graph, checked as the graphs window checks it.
    TBlatt_TypLS& Page(std::unique_ptr<TBildBlatt_TypLS> graph)
    {
        m_page = std::make_unique<TBlatt_TypLS>();
        TBildBlatt_TypLS& g = static_cast<TBildBlatt_TypLS&>(m_page->Graphs().Add(std::move(graph)));
        EXPECT_TRUE(Validate(g, false));
        return *m_page;
    }

    // The page drawn progressively (recording mode) to the end; the plotted curves.
    std::map<QRgb, std::vector<QPointF>> Draw(TBlatt_TypLS& page, const Axes& a)
    {
        m_canvas = RecordingCanvas();
        TGrafikAusgabeRysEkran renderer(nullptr);
        renderer.page = &page;
        renderer.source = m_source;
        renderer.StartMetafile(&m_canvas, PixelWidth, true);
        for (int guard = 0; !renderer.Finished() && guard < 10000; ++guard)
            renderer.DrawStep();
        EXPECT_TRUE(renderer.Finished());
        m_frame = renderer.GraphFrame(0).value_or(QRect());
        return PlottedCurves(m_canvas, m_frame, a);
    }

    QTemporaryDir m_dir;
    ScriptedMessageHost m_host;
    ScopedMessageHost m_installedHost { m_host };
    TGrafika_TypLS m_grafika;
    TMessDaten_TypLS m_measured;
    GraphResultSource m_source;
    std::unique_ptr<TBlatt_TypLS> m_page;
    RecordingCanvas m_canvas;
    QRect m_frame;
};

void ExpectPoint(const QPointF& p, double x, double y, double tolerance)
{
    EXPECT_NEAR(p.x(), x, tolerance);
    EXPECT_NEAR(p.y(), y, tolerance);
}

TEST_F(GraphRendererTest, PageWithoutGraphsDrawsNothingAndStopsTheTimer)
{
    TBlatt_TypLS page;
    QTimer timer;
    TGrafikAusgabeRysEkran renderer(&timer);
    renderer.page = &page;
    renderer.source = m_source;
    renderer.StartScreen(&m_canvas, PixelWidth, true);
    EXPECT_TRUE(timer.isActive());
    renderer.DrawStep();
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(m_canvas.ops.empty());
}

TEST_F(GraphRendererTest, ValuesReachThePlotConverted)
{
    struct Row {
        const char* what;
        int unitSystem; // 0 SI, 1 IP
        int timeUnit; // UnitID of the picture
        int curveUnit; // CurveUnitID
        bool volumePercent;
        float time, value; // [h], stored value
        Axes axes;
        double x, y; // plotted
    };
    const Row rows[] = {
        { "48 h in days", 0, 1, 1, false, 48, 5, { 0, 10, 1, 0, 10, 1 }, 2, 5 },
        { "8760 h in years", 0, 2, 1, false, 8760, 5, { 0, 2, 1, 0, 10, 1 }, 1, 5 },
        { "20 degrees C in IP", 1, 0, 1, false, 20, 20, { 0, 100, 10, 0, 100, 10 }, 20, 68 },
        { "150 kg/m3 as volume percent", 0, 0, 3, true, 20, 150, { 0, 100, 10, 0, 100, 10 }, 20, 15 },
        { "volume percent in IP too", 1, 0, 3, true, 20, 150, { 0, 100, 10, 0, 100, 10 }, 20, 15 },
        { "kg/m3 without volume percent", 0, 0, 3, false, 20, 15, { 0, 100, 10, 0, 100, 10 }, 20, 15 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UnitSystemScope units(row.unitSystem);
        // The value sits at the given time between two zero records, so the curve has three points.
        WriteCourses({ { 0, 0 }, { row.time, row.value }, { row.time * 1.5f, 0 } });
        auto graph = MakeGraph(true, row.axes, { { 18, row.curveUnit } });
        graph->Picture().SetSmallInt(B::fUnitID, static_cast<int16_t>(row.timeUnit));
        graph->SetBoolean(G::fIsVolumePercent, row.volumePercent);
        const auto curves = Draw(Page(std::move(graph)), row.axes);
        ASSERT_EQ(curves.size(), 1u);
        const auto& points = curves.begin()->second;
        ASSERT_EQ(points.size(), 3u);
        const double tolerance = (row.axes.yMax - row.axes.yMin) * 2e-3;
        ExpectPoint(points[1], row.x, row.y, tolerance);
    }
}

TEST_F(GraphRendererTest, RefusedResultFilesLeaveFrameAndAxesWithoutCurves)
{
    // Stamps chosen so that their difference is exact in binary: 2e-4 - 1e-4 is exactly 1e-4.
    const double tenth = 1e-4;
    const QByteArray values = Floats({ 0, 10, 50, 20 });
    struct Row {
        const char* what;
        QByteArray file; // empty: no file
        bool drawn;
    };
    const Row rows[] = {
        { "stamp within the tolerance", Head(1.5 * tenth) + values, true },
        { "stamp off by exactly 1e-4", Head(tenth) + values, false },
        { "another length byte", QByteArray("\x06@VELM", 6) + Head(2 * tenth).mid(6) + values, false },
        { "file shorter than its head", Head(2 * tenth).left(10), false },
        { "no file", QByteArray(), false },
    };
    const Axes a;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_source.computingDateStamp = 2 * tenth;
        QFile::remove(m_source.courseFile);
        if (!row.file.isEmpty())
            WriteBytes(m_source.courseFile, row.file);
        m_grafika.SetLongInt(TGrafika_TypLS::fElementCountCourses, 2);
        m_grafika.SetLongInt(TGrafika_TypLS::fBlockCountCourses, 8);
        const auto curves = Draw(Page(MakeGraph(true, a, { { 18, 1 } })), a);
        EXPECT_EQ(!curves.empty(), row.drawn);
        // Frame, labels and titles in any case; the legend only with curves.
        EXPECT_NE(m_canvas.FindText(QStringLiteral("Time [h]")), nullptr);
        EXPECT_NE(m_canvas.FindText(QStringLiteral("50")), nullptr);
        EXPECT_EQ(m_canvas.FindText(QStringLiteral("Curve 1")) != nullptr, row.drawn);
    }
}

TEST_F(GraphRendererTest, AveragingDrawsBlockMeansAndDropsTheShortTail)
{
    // Hourly values y = t for t = 0 .. 59: blocks 0..24 (25 values), 25..48 (24 values); 49..59 never
    // reaches 24 hours and is not drawn.
    WriteHourly(60, [](int t) { return float(t); });
    auto graph = MakeGraph(true, Axes {}, { { 18, 1 } });
    graph->SetString(G::fAverageHoursCount, QStringLiteral("24"));
    const auto curves = Draw(Page(std::move(graph)), Axes {});
    ASSERT_EQ(curves.size(), 1u);
    const auto& points = curves.begin()->second;
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[0], 12.0, 12.0, 0.05);
    ExpectPoint(points[1], 36.5, 36.5, 0.05);
}

TEST_F(GraphRendererTest, SixteenBitProfileValuesAreTwoBytesApart)
{
    // Three depth positions [cm], then a 16-bit block of three values divided by 100.
    QByteArray p = Head(Stamp) + Floats({ 1, 2, 3 }) + Int16s({ 1234, 1250, 1290 });
    WriteBytes(m_source.profileFile, p);
    m_grafika.SetLongInt(TGrafika_TypLS::fElementCountProfiles, 3);
    TestCurve curve { 14 + 12, 1 };
    curve.num6 = true;
    curve.num7 = 100;
    const Axes a { 0, 4, 1, 12, 13, 0.1 };
    const auto curves = Draw(Page(MakeGraph(false, a, { curve })), a);
    ASSERT_EQ(curves.size(), 1u);
    const auto& points = curves.begin()->second;
    ASSERT_EQ(points.size(), 3u);
    ExpectPoint(points[0], 1, 12.34, 0.002);
    ExpectPoint(points[1], 2, 12.50, 0.002);
    ExpectPoint(points[2], 3, 12.90, 0.002);
}

TEST_F(GraphRendererTest, AxisTitlesDecideTheTickLabels)
{
    WriteHourly(3, [](int t) { return float(10 * t); });
    struct Row {
        const char* what;
        bool yTitleOn;
        const char* yName;
        bool yLabels;
        QString yTitle; // expected text; empty: none drawn
    };
    const Row rows[] = {
        { "y title off", false, "Value", false, QString() },
        { "y title on but empty", true, "", true, QStringLiteral(" ") },
        { "y title on", true, "Value", true, QStringLiteral("Value") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto graph = MakeGraph(true, Axes {}, { { 18, 1 } });
        graph->SetBoolean(G::fIsTitleYAxis, row.yTitleOn);
        graph->Picture().SetString(B::fTitleNameYAxis, QString::fromLatin1(row.yName));
        Draw(Page(std::move(graph)), Axes {});
        // The y labels stand left of the frame at the heights of the ticks ("0" .. "100").
        int yLabels = 0;
        for (const DrawOp* t : m_canvas.Texts())
            if (t->text == QStringLiteral("100") && t->p1.x() < m_frame.left())
                ++yLabels;
        EXPECT_EQ(yLabels > 0, row.yLabels);
        if (!row.yTitle.isEmpty())
            EXPECT_NE(m_canvas.FindText(row.yTitle), nullptr);
        else
            EXPECT_EQ(m_canvas.FindText(QStringLiteral("Value")), nullptr);
    }

    // An x title switched on with an empty name and unit takes the x labels away.
    auto graph = MakeGraph(true, Axes {}, { { 18, 1 } });
    graph->Picture().SetString(B::fTitleNameXAxis, QString());
    graph->Picture().SetString(B::fTitleUnitXAxis, QString());
    Draw(Page(std::move(graph)), Axes {});
    for (const DrawOp* t : m_canvas.Texts())
        EXPECT_FALSE(t->p1.y() > m_frame.bottom() && t->text == QStringLiteral("50")) << "x label drawn";
}

TEST_F(GraphRendererTest, XStartNullCountsTheLabelsFromZero)
{
    WriteCourses({ { 100, 1 }, { 150, 2 } });
    const Axes a { 100, 200, 50, 0, 10, 5 };
    auto graph = MakeGraph(true, a, { { 18, 1 } });
    graph->Picture().SetBoolean(B::fIsXStartNull, true);
    Draw(Page(std::move(graph)), a);
    QStringList below;
    for (const DrawOp* t : m_canvas.Texts())
        if (t->p1.y() > m_frame.bottom() && t->p1.y() < m_frame.bottom() + 1000)
            below << t->text;
    ASSERT_FALSE(below.isEmpty());
    EXPECT_EQ(below.first(), QStringLiteral("0"));
    EXPECT_TRUE(below.contains(QStringLiteral("100")));
    EXPECT_FALSE(below.contains(QStringLiteral("200")));
}

TEST_F(GraphRendererTest, MeasuredCurvesNeedAnUpToDateMeasuredFile)
{
    // V: one course (red); M: rows of x and one measured column (blue) behind the head.
    WriteCourses({ { 0, 10 }, { 50, 20 }, { 100, 30 } });
    m_measured.SetDouble(TMessDaten_TypLS::fDateStamp, MeasuredStamp);
    m_measured.SetLongInt(TMessDaten_TypLS::fCoursesPosition, 14);
    m_measured.SetLongInt(TMessDaten_TypLS::fCoursesByteCount, 8);
    m_measured.SetLongInt(TMessDaten_TypLS::fCoursesRowCount, 2);
    TestCurve measured { 18, 0, 0xFF0000 };
    measured.measured = true;
    const Axes a;
    for (const double fileStamp : { MeasuredStamp, MeasuredStamp - 1 }) {
        SCOPED_TRACE(fileStamp == MeasuredStamp ? "current M file" : "stale M file");
        WriteBytes(m_source.measuredFile, Head(fileStamp) + Floats({ 25, 60, 75, 70 }));
        const auto curves = Draw(Page(MakeGraph(true, a, { { 18, 1 }, measured })), a);
        ASSERT_EQ(curves.count(QColor(Qt::red).rgb()), 1u);
        EXPECT_EQ(curves.at(QColor(Qt::red).rgb()).size(), 3u);
        const auto blue = curves.find(QColor(Qt::blue).rgb());
        if (fileStamp == MeasuredStamp) {
            ASSERT_NE(blue, curves.end());
            ASSERT_EQ(blue->second.size(), 2u);
            ExpectPoint(blue->second[0], 25, 60, 0.2);
            ExpectPoint(blue->second[1], 75, 70, 0.2);
        } else {
            EXPECT_EQ(blue, curves.end());
        }
    }
}

TEST_F(GraphRendererTest, ProgressiveBatchesDrawWhatDirectDrawingDraws)
{
    // Two graphs: a course of 25000 records (three batches) with two curves, and a profile.
    std::vector<std::vector<float>> records;
    for (int t = 0; t < 25000; ++t)
        records.push_back({ float(t) / 250, float(std::sin(t / 900.0) * 40 + 50), float(t % 100) });
    WriteCourses(records);
    WriteBytes(m_source.profileFile, Head(Stamp) + Floats({ 0, 5, 10, 20, 30, 40 }));
    m_grafika.SetLongInt(TGrafika_TypLS::fElementCountProfiles, 3);
    TBlatt_TypLS page;
    page.Graphs().Add(MakeGraph(true, Axes {}, { { 18, 1 }, { 22, 2, 0xFF0000 } }));
    auto profile = MakeGraph(false, Axes { 0, 10, 2, 0, 50, 10 }, { { 26, 1 } });
    profile->SetString(G::fDistanceTop, QStringLiteral("14"));
    page.Graphs().Add(std::move(profile));
    for (int g = 0; g < 2; ++g)
        ASSERT_TRUE(Validate(*page.Graphs().At(g), false));

    // At once first, reading the files (and filling the curves' value caches).
    RecordingCanvas direct;
    Trys_Objekt drawing;
    drawing.SetUpPaper();
    drawing.InitScreen(&direct, PixelWidth, 0, 0, 0, true);
    DrawPageGraphs(-1, page, drawing, m_source);

    // Then progressively, from the caches.
    QTimer timer;
    RecordingCanvas progressive;
    int steps = 0;
    {
        TGrafikAusgabeRysEkran renderer(&timer);
        renderer.page = &page;
        renderer.source = m_source;
        renderer.StartMetafile(&progressive, PixelWidth, true);
        while (timer.isActive() && steps < 1000) {
            renderer.DrawStep();
            ++steps;
            // The timer runs on only while points remain.
            EXPECT_EQ(timer.isActive(), renderer.State() == 3);
        }
        EXPECT_TRUE(renderer.Finished());
        // The frames for the window's hit test, in device pixels: 10 x 10 cm, the second 12 cm lower.
        ASSERT_TRUE(renderer.GraphFrame(0).has_value());
        ASSERT_TRUE(renderer.GraphFrame(1).has_value());
        EXPECT_EQ(renderer.GraphFrame(0)->bottom() - renderer.GraphFrame(0)->top(), 10000);
        EXPECT_EQ(renderer.GraphFrame(1)->top() - renderer.GraphFrame(0)->top(), 12000);
        EXPECT_FALSE(renderer.GraphFrame(2).has_value());
    }
    // 25000 + 25000 course points in batches of 10000, then the profile: more than five steps.
    EXPECT_GE(steps, 6);

    const auto withoutClips = [](const RecordingCanvas& c) {
        std::vector<const DrawOp*> ops;
        for (const DrawOp& op : c.ops)
            if (op.kind != DrawOp::Kind::Clip)
                ops.push_back(&op);
        return ops;
    };
    const auto a = withoutClips(progressive);
    const auto b = withoutClips(direct);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_GT(a.size(), 50000u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i]->kind, b[i]->kind) << i;
        ASSERT_EQ(a[i]->p1, b[i]->p1) << i;
        ASSERT_EQ(a[i]->p2, b[i]->p2) << i;
        ASSERT_EQ(a[i]->text, b[i]->text) << i;
        ASSERT_EQ(a[i]->pen, b[i]->pen) << i;
    }

    // A graph index past the page draws only the footer: no lines at all.
    RecordingCanvas none;
    drawing.InitScreen(&none, PixelWidth, 0, 0, 0, true);
    int beeps = 0;
    DrawPageGraphs(2, page, drawing, m_source, [&] { ++beeps; });
    EXPECT_TRUE(none.OfKind(DrawOp::Kind::Line).isEmpty());

    // An invalid graph is skipped with the caller's signal.
    page.Graphs().At(0)->Values.valid = false;
    DrawPageGraphs(0, page, drawing, m_source, [&] { ++beeps; });
    EXPECT_EQ(beeps, 1);
}

} // namespace
