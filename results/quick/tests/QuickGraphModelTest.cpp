// SPDX-License-Identifier: MIT
// The quick result overview: its graphs and tree node from a case's component and V file, the series of
// each kind, the axis and label rules, the isopleth colours, the marker line and the ASC export.
#include "AsciiExport.h"
#include "QuickGraphData.h"
#include "QuickGraphEnvironment.h"
#include "QuickGraphPlot.h"
#include "ResultFileWriter.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TErgebniskurzubersicht.h"
#include "TFunction.h"
#include "TGrafika_TypLS.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace testresults;

namespace {

constexpr double Stamp = 45000.25;
constexpr double Start = 45000.0; // 2023-03-15

class QuickGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        ASSERT_TRUE(m_env.dir.isValid());
    }

    // A case with two layers (brick 0.24 m, density 1800; insulation 0.1 m, density 0 unknown) and the
    // given monitor depths in the first layer, in the shell's tree.
    std::unique_ptr<TVariante_LSR> MakeCase(std::initializer_list<const char*> monitorDepths)
    {
        auto variant = std::make_unique<TVariante_LSR>();
        TBauteil_LSR& component = variant->Component();
        TSchicht* brick = component.Layer(0);
        brick->SetString(TSchicht::fThickness, QStringLiteral("0.24"));
        brick->Material.SetString(TDB_Material::fName, QStringLiteral("Brick"));
        brick->Material.SetString(TDB_Material::fBulkDensity, QStringLiteral("1800"));
        for (const char* depth : monitorDepths) {
            auto position = std::make_unique<Tmonitorpos>();
            position->SetString(Tmonitorpos::fDepthInLayer, QLatin1String(depth));
            brick->MonitorPositions.Add(std::move(position));
        }
        auto insulation = std::make_unique<TSchicht>(2);
        insulation->SetString(TSchicht::fThickness, QStringLiteral("0.1"));
        insulation->Material.SetString(TDB_Material::fName, QStringLiteral("Insulation"));
        component.Layers.Add(std::move(insulation));
        variant->Node = m_env.shell.AddChild({}, QStringLiteral("Case"), 4, 4, variant.get());
        return variant;
    }

    // Writes a V file of `records` hourly records: curve j at record k holds 10 (j + 1) + k, except
    // humidities (type 10), which hold 80 + k.
    static void WriteResults(TVariante_LSR& variant, std::vector<CourseCurve> curves, int records)
    {
        for (size_t j = 0; j < curves.size(); ++j) {
            const double base = curves[j].type == kCurveTypeMonitorHumidity ? 80.0 : 10.0 * double(j + 1);
            curves[j].value = [base](int k) { return base + k; };
        }
        WriteCourses(variant, curves, records, Stamp, Start);
    }

    // Every curve the overview of a two-layer case with `depths` monitor graphs can ask for.
    static std::vector<CourseCurve> AllCurves(int depths)
    {
        std::vector<CourseCurve> curves = { { kCurveTypeTotalWaterContent, 0, 0, {} },
            { kCurveTypeLayerWaterContent, 1, 3, {} }, { kCurveTypeLayerWaterContent, 2, 3, {} } };
        for (int i = 1; i <= depths; ++i) {
            curves.push_back({ kCurveTypeMonitorTemperature, i, 1, {} });
            curves.push_back({ kCurveTypeMonitorHumidity, i, 2, {} });
        }
        return curves;
    }

    QStringList Captions(TreeNodeHandle node) const
    {
        QStringList captions;
        for (TreeNodeHandle child : m_env.shell.Children(node))
            captions << m_env.shell.NodeCaption(child);
        return captions;
    }

    QuickGraphEnvironment m_env { QStringLiteral("4711") };
};

} // namespace

TEST_F(QuickGraphTest, NodeOnlyWithResults)
{
    const struct {
        bool file;
        int records;
        bool node;
    } cases[] = { { false, 5, false }, { true, 0, false }, { true, 5, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.file) + " " + std::to_string(c.records));
        std::unique_ptr<TVariante_LSR> variant = MakeCase({});
        auto& overview = dynamic_cast<TErgebniskurzubersicht&>(variant->Overview());
        QFile::remove(CaseResultFileName(CourseFileLetter, 0));
        if (c.file) {
            WriteResults(*variant, AllCurves(2), c.records);
        } else {
            variant->Graphs().SetLongInt(TGrafika_TypLS::fElementCountCourses, 5);
        }
        overview.Rebuild();
        EXPECT_EQ(bool(overview.Node()), c.node);
        EXPECT_EQ(Captions(variant->Node).contains(QStringLiteral("Quick Graph")), c.node);
    }
}

TEST_F(QuickGraphTest, ColumnReadErrorsLeaveTheCurveEmpty)
{
    std::unique_ptr<TVariante_LSR> variant = MakeCase({});
    WriteResults(*variant, AllCurves(2), 3);
    const QString v = CaseResultFileName(CourseFileLetter, 0);
    const QByteArray good = ReadBytes(v);
    const struct {
        const char* name;
        QByteArray bytes;
        int records;
        const char* message;
    } cases[] = {
        { "no records", good, 0, "No calculation results available." },
        { "no file", QByteArray(), 3, "No calculation results available." },
        { "stamp of another run", Head(Stamp + 1) + good.mid(14), 3, "Result file could not be opened" },
        { "foreign marker", QByteArray("\x05@XXXX") + good.mid(6), 3, "Result file could not be opened" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(v);
        if (!c.bytes.isEmpty())
            WriteBytes(v, c.bytes);
        variant->Graphs().SetLongInt(TGrafika_TypLS::fElementCountCourses, c.records);
        m_env.messages.messages.clear();
        std::vector<double> values { 1, 2 };
        EXPECT_FALSE(ReadCaseResultColumn(values, variant->Graphs(), 0, 0));
        EXPECT_TRUE(values.empty());
        ASSERT_EQ(m_env.messages.messages.size(), 1);
        EXPECT_EQ(m_env.messages.messages.front().text, QString::fromLatin1(c.message));
    }
}

TEST_F(QuickGraphTest, GraphsPerLayerAndMonitorDepth)
{
    const struct {
        std::initializer_list<const char*> depths;
        QStringList titles;
    } cases[] = {
        { {}, { "0.0000 m (Exterior Surface)", "0.3400 m (Interior Surface)" } },
        // A position on the exterior surface gives a second graph at 0; an unparsable one is skipped;
        // equal depths count once.
        { { "0", "0.12", "x", "0.12" },
            { "0.0000 m (Exterior Surface)", "0.0000 m", "0.1200 m", "0.3400 m (Interior Surface)" } },
    };
    for (const auto& c : cases) {
        std::unique_ptr<TVariante_LSR> variant = MakeCase(c.depths);
        WriteResults(*variant, AllCurves(int(c.titles.size())), 4);
        auto& overview = dynamic_cast<TErgebniskurzubersicht&>(variant->Overview());
        overview.Rebuild();
        ASSERT_TRUE(overview.Node());
        EXPECT_EQ(Captions(overview.Node()),
            QStringList({ "Total Water Content", "Water Content in Layer", "Mon.Pos. Temp/Humidity",
                "Mon.Pos. Isopleths" }));
        const std::vector<TreeNodeHandle> lists = m_env.shell.Children(overview.Node());
        EXPECT_EQ(Captions(lists[1]), QStringList({ "Brick", "Insulation" }));
        EXPECT_EQ(Captions(lists[2]), c.titles);
        EXPECT_EQ(Captions(lists[3]), c.titles);
        const struct {
            TreeNodeHandle node;
            int image;
        } images[] = { { overview.Node(), 12 }, { lists[0], 13 }, { lists[1], 12 },
            { m_env.shell.Children(lists[1])[0], 14 }, { lists[2], 15 },
            { m_env.shell.Children(lists[2])[0], 16 }, { lists[3], 15 },
            { m_env.shell.Children(lists[3])[0], 17 } };
        for (const auto& i : images)
            EXPECT_EQ(m_env.shell.NodeImageIndex(i.node), i.image);
        EXPECT_EQ(m_env.shell.NodeRecord(m_env.shell.Children(lists[3]).back()),
            overview.IsoplethGraphs().Item(int(c.titles.size()) - 1));
        // A second rebuild replaces the node instead of adding one.
        overview.Rebuild();
        EXPECT_EQ(Captions(variant->Node).count(QStringLiteral("Quick Graph")), 1);
    }
    // The depths themselves: each layer offsets its positions by the thicknesses before it.
    TBauteil_LS component;
    component.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    auto second = std::make_unique<TSchicht>(2);
    second->SetString(TSchicht::fThickness, QStringLiteral("0.05"));
    auto position = std::make_unique<Tmonitorpos>();
    position->SetString(Tmonitorpos::fDepthInLayer, QStringLiteral("0.05"));
    second->MonitorPositions.Add(std::move(position));
    component.Layers.Add(std::move(second));
    EXPECT_EQ(CollectMonitorDepths(component), (std::vector<double> { 0, 0.25, 0.25 }));
}

TEST_F(QuickGraphTest, SeriesOfEachKind)
{
    std::unique_ptr<TVariante_LSR> variant = MakeCase({ "0.12" });
    const std::vector<CourseCurve> curves = AllCurves(3);
    WriteResults(*variant, curves, 6);
    auto& overview = dynamic_cast<TErgebniskurzubersicht&>(variant->Overview());
    overview.Rebuild();
    ASSERT_EQ(overview.TimeVector().size(), 6u);
    EXPECT_DOUBLE_EQ(overview.TimeVector()[1], Start + 1.0 / 24.0);

    // Total water content: one black series from curve 0 (10 + k).
    QuickPlot total = BuildQuickPlot(overview.TotalWaterContent(), {});
    ASSERT_EQ(total.series.size(), 1u);
    EXPECT_DOUBLE_EQ(total.series[0].points[5].y(), 15);
    EXPECT_FALSE(total.rightAxisVisible);
    EXPECT_TRUE(total.leftTitle.startsWith(QStringLiteral("Total Water Content [")))
        << total.leftTitle.toStdString();

    // Monitor graph 2 (0.12 m): temperature is curve 5 (60 + k), humidity 80 + k.
    TKurzGrafik& conditions = *overview.MonitorGraphs().Item(1);
    QuickPlot rh = BuildQuickPlot(conditions, { false, 0, false, true });
    ASSERT_EQ(rh.series.size(), 2u);
    EXPECT_DOUBLE_EQ(rh.series[0].points[2].y(), 62);
    EXPECT_FALSE(rh.series[0].rightAxis);
    EXPECT_TRUE(rh.series[1].rightAxis) << "relative humidity on the right axis";
    ASSERT_TRUE(rh.right.has_value());
    EXPECT_EQ(rh.right->minimum, 0);
    EXPECT_EQ(rh.right->maximum, 100);
    EXPECT_TRUE(rh.legendVisible);

    QuickPlot dew = BuildQuickPlot(conditions, { false, 1, false, true });
    ASSERT_EQ(dew.series.size(), 2u);
    EXPECT_FALSE(dew.series[1].rightAxis) << "dew point on the left axis";
    EXPECT_FALSE(dew.right.has_value());
    // Magnus: 60 °C at 80 % gives a dew point of about 55.5 °C.
    EXPECT_NEAR(dew.series[1].points[0].y(), 55.5, 0.6);
    EXPECT_LT(dew.series[1].points[0].y(), dew.series[0].points[0].y());

    // Isopleths: the limit curves only on the last one, unless in super-user mode.
    const struct {
        int graph;
        bool superUser;
        size_t series;
    } isopleths[] = { { 0, false, 1 }, { 2, false, 3 }, { 0, true, 3 } };
    for (const auto& i : isopleths) {
        QuickPlot plot
            = BuildQuickPlot(*overview.IsoplethGraphs().Item(i.graph), { false, 0, i.superUser, true });
        ASSERT_EQ(plot.series.size(), i.series) << i.graph << " " << i.superUser;
        EXPECT_TRUE(plot.series[0].scatter);
        EXPECT_FALSE(plot.series[0].inLegend);
        EXPECT_FALSE(plot.dateTimeX);
        EXPECT_EQ(plot.series[0].pointColours.size(), 6u);
        EXPECT_EQ(plot.legendVisible, i.series == 3);
        EXPECT_EQ(plot.left.maximum, 100) << "relative humidity up to 100 %";
        EXPECT_LE(plot.left.minimum, 80);
        if (i.series == 3) {
            EXPECT_EQ(plot.series[1].title, QStringLiteral("LIM B I"));
            EXPECT_EQ(plot.series[1].style, Qt::DashLine);
            EXPECT_EQ(plot.series[2].points.front().x(), 0.61);
        }
    }
}

TEST_F(QuickGraphTest, LayerWaterContentMassPercentAndMarker)
{
    std::unique_ptr<TVariante_LSR> variant = MakeCase({});
    WriteResults(*variant, AllCurves(2), 3);
    auto& overview = dynamic_cast<TErgebniskurzubersicht&>(variant->Overview());
    overview.Rebuild();
    TKurzGrafik& brick = *overview.LayerGraphs().Item(0); // curve 1: 20 + k [kg/m³], density 1800

    const struct {
        const char* marker;
        bool massPercent;
        double y; // expected marker line; NaN: none
        double firstValue;
    } cases[] = {
        { "-1", false, NAN, 20 }, { "1", false, 18, 20 }, // 1 M-% = 18 kg/m³ at 1800 kg/m³
        { "1", true, 1, 20 * 100.0 / 1800 }, { "5", false, NAN, 20 }, // 90 kg/m³ lies above the axis
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + (c.massPercent ? " M-%" : ""));
        ASSERT_TRUE(brick.SetMarker(QLatin1String(c.marker)));
        QuickPlot plot = BuildQuickPlot(brick, { c.massPercent, 0, false, true });
        EXPECT_DOUBLE_EQ(brick.ReferenceDensity, 1800);
        ASSERT_GE(plot.series.size(), 1u);
        EXPECT_NEAR(plot.series[0].points[0].y(), c.firstValue, 1e-9);
        EXPECT_FALSE(plot.series[0].inLegend);
        if (std::isnan(c.y)) {
            EXPECT_EQ(plot.series.size(), 1u);
        } else {
            ASSERT_EQ(plot.series.size(), 2u);
            EXPECT_EQ(plot.series[1].points.size(), 2u);
            EXPECT_DOUBLE_EQ(plot.series[1].points[0].y(), c.y);
            EXPECT_EQ(plot.series[1].title, QString::fromLatin1(c.marker) + QStringLiteral(" [M-%]"));
        }
        ASSERT_TRUE(plot.right.has_value());
        const double factor = c.massPercent ? 1 : 100.0 / 1800;
        EXPECT_NEAR(plot.right->maximum, plot.left.maximum * factor, 1e-9);
    }
    EXPECT_FALSE(brick.SetMarker(QStringLiteral("1600")));
    EXPECT_FALSE(brick.SetMarker(QStringLiteral("abc")));
    EXPECT_EQ(brick.MarkerText, QStringLiteral("5"));
    // The insulation has no density: M-% leaves the values alone.
    QuickPlot insulation = BuildQuickPlot(*overview.LayerGraphs().Item(1), { true, 0, false, true });
    EXPECT_FALSE(insulation.massPercent);
    EXPECT_DOUBLE_EQ(insulation.series[0].points[0].y(), 30);
}

TEST_F(QuickGraphTest, AscExport)
{
    std::unique_ptr<TVariante_LSR> variant = MakeCase({});
    WriteResults(*variant, AllCurves(2), 3);
    auto& overview = dynamic_cast<TErgebniskurzubersicht&>(variant->Overview());
    overview.Rebuild();
    ExportFormat format;
    format.includeHeader = true;
    format.valueFormat = QStringLiteral("0.00");
    format.separator = QStringLiteral(";");
    QuickPlot total = BuildQuickPlot(overview.TotalWaterContent(), {});
    const QString text = QuickAscText(total, format, u',');
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Date/Time;Total Water Content (")));
    EXPECT_EQ(lines[1], QStringLiteral("0,00;10,00"));
    EXPECT_EQ(lines[3], QStringLiteral("2,00;12,00"));
    EXPECT_TRUE(lines[4].isEmpty()) << "every line ends with CR LF";

    format.dateFormat = QStringLiteral("dd-mm-yyyy hh");
    format.includeHeader = false;
    const QStringList dated = QuickAscText(total, format, u'.').split(QStringLiteral("\r\n"));
    EXPECT_EQ(dated[1], QStringLiteral("15-03-2023 01;11.00"));

    QuickPlot isopleth = BuildQuickPlot(*overview.IsoplethGraphs().Item(1), {});
    const QStringList points = QuickAscText(isopleth, format, u',').split(QStringLiteral("\r\n"));
    ASSERT_EQ(points.size(), 4);
    EXPECT_EQ(points[1], QStringLiteral("61\t81"));

    // A marker line of two points leaves the cells after its second row empty.
    TKurzGrafik& brick = *overview.LayerGraphs().Item(0);
    brick.SetMarker(QStringLiteral("1"));
    QuickPlot withMarker = BuildQuickPlot(brick, {});
    ASSERT_EQ(withMarker.series.size(), 2u);
    format.dateFormat = QStringLiteral("hhhhh");
    const QStringList rows = QuickAscText(withMarker, format, u'.').split(QStringLiteral("\r\n"));
    EXPECT_EQ(rows[0], QStringLiteral("0.00;20.00;18.00"));
    EXPECT_EQ(rows[2], QStringLiteral("2.00;22.00;"));
}

// The points of an isopleth go to the chart in a few series of one colour each: every point once, in
// the order of the course, each class coloured like its middle point.
TEST(QuickGraphRules, ScatterPointsInColourClasses)
{
    const struct {
        int points, classes;
        size_t expected;
    } rows[]
        = { { 8760, 24, 24 }, { 10, 24, 10 }, { 1, 24, 1 }, { 0, 24, 0 }, { 100, 1, 1 }, { 8761, 24, 24 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.points << " points in " << r.classes);
        QuickSeries series;
        series.scatter = true;
        for (int i = 0; i < r.points; ++i)
            series.points.emplace_back(i, 2 * i);
        series.pointColours = IsoplethColors(r.points);
        const std::vector<QuickPointClass> classes = QuickPointClasses(series, r.classes);
        ASSERT_EQ(classes.size(), r.expected);
        int next = 0;
        for (const QuickPointClass& c : classes) {
            ASSERT_FALSE(c.points.empty());
            for (const QPointF& p : c.points)
                EXPECT_EQ(p.x(), next++);
            const int middle = int(c.points.front().x() + c.points.back().x()) / 2;
            if (r.classes > 1) {
                EXPECT_EQ(c.colour, series.pointColours[size_t(middle)]);
            }
        }
        EXPECT_EQ(next, r.points);
    }
    // Without colours per point: one class in the series' own colour.
    QuickSeries plain;
    plain.colour = Qt::red;
    plain.points = { QPointF(0, 1), QPointF(1, 2) };
    const std::vector<QuickPointClass> one = QuickPointClasses(plain, 24);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].colour, QColor(Qt::red));
    EXPECT_EQ(one[0].points.size(), 2u);
}

TEST(QuickGraphRules, AxisLabelsColoursAndLimits)
{
    SetCollectMissing(false);
    // Percentage axes end at 100 with the first step whose five intervals reach the nice minimum.
    const struct {
        double low, high;
        double minimum, maximum, step;
    } axes[] = {
        { 96.5, 99.5, 95, 100, 1 },
        { 84, 99, 75, 100, 5 },
        { 40, 95, 0, 100, 20 },
        { 0, 100.5, 0, 100, 20 },
        { -700, 95, -900, 100, 200 },
        { 12, 48, 10, 50, 8 },
    };
    for (const auto& a : axes) {
        const QuickAxisRange r = ScaleQuickGraphAxis(a.low, a.high);
        if (a.high > 90 && a.high < 101) {
            EXPECT_EQ(r.maximum, 100) << a.low;
            EXPECT_EQ(r.step, a.step) << a.low;
            EXPECT_EQ(r.minimum, a.minimum) << a.low;
        } else {
            EXPECT_LE(r.minimum, a.low);
            EXPECT_GE(r.maximum, a.high);
        }
    }

    const struct {
        double span;
        double stepDays;
        bool withTime, yearOnly;
    } labels[]
        = { { 0.05, 1.0 / 144, true, false }, { 0.0501, 1.0 / 48, true, false }, { 3, 0.5, true, false },
              { 3.01, 1, false, false }, { 366, 90, false, false }, { 367, 182, false, false },
              { 3660, 365, false, false }, { 5856, 730, false, true }, { 6000, 1825, false, true } };
    for (const auto& l : labels) {
        const TimeLabelStep step = TimeLabelsForSpan(l.span);
        EXPECT_NEAR(step.stepDays, l.stepDays, 1e-12) << l.span;
        EXPECT_EQ(step.withTime, l.withTime) << l.span;
        EXPECT_EQ(step.yearOnly, l.yearOnly) << l.span;
    }

    // Isopleth colours: yellow at the start, green in the middle, darker after it and black at the end.
    const std::vector<QColor> colours = IsoplethColors(11);
    ASSERT_EQ(colours.size(), 11u);
    EXPECT_NEAR(colours[0].hslHue(), 60, 2); // hue 40 of 240
    EXPECT_NEAR(colours[5].hslHue(), (40 + 80 * 5 / 11) * 360 / 240, 2);
    EXPECT_NEAR(colours[5].lightness(), 110 * 255 / 240, 2);
    EXPECT_NEAR(colours[8].hslHue(), colours[6].hslHue(), 2) << "the hue stays after the middle";
    EXPECT_LT(colours[8].lightness(), colours[6].lightness());
    EXPECT_EQ(colours[10], QColor(Qt::black)) << "lightness 110 - 110 * 5 / 5 = 0";

    // Axis ranges never pass through minimum > maximum.
    const struct {
        double oldMin, oldMax, min, max;
    } ranges[] = { { 0, 10, 20, 30 }, { 20, 30, -5, 0 }, { -30, -20, 5, 10 }, { -30, -20, -50, -40 } };
    for (const auto& r : ranges) {
        double lo = r.oldMin;
        double hi = r.oldMax;
        for (const AxisBoundChange& c : AxisRangeChanges(r.oldMin, r.min, r.max)) {
            (c.maximum ? hi : lo) = c.value;
            EXPECT_LE(lo, hi) << r.min << " " << r.max;
        }
        EXPECT_EQ(lo, r.min);
        EXPECT_EQ(hi, r.max);
    }

    // LIM B I from 0 to 30 °C: RH = cosh(0.128324 (T - 30)) + 75, 76 % at 30 °C.
    std::unique_ptr<TFunction> lim1 = MakeLimitCurve(false);
    ASSERT_EQ(lim1->Count(), 31);
    EXPECT_NEAR(lim1->GetPoint(0).Y.toDouble(), std::min(100.0, std::cosh(0.128324 * -30) + 75), 1e-9);
    EXPECT_EQ(lim1->GetPoint(30).Y, QStringLiteral("76"));
    EXPECT_EQ(lim1->FunctionType(), 10);
    std::unique_ptr<TFunction> lim2 = MakeLimitCurve(true);
    ASSERT_EQ(lim2->Count(), 31);
    EXPECT_EQ(lim2->GetPoint(0).X, QStringLiteral("0.61"));
    EXPECT_EQ(lim2->GetPoint(30).Y, QStringLiteral("79.29"));
}
