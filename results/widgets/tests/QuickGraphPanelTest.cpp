// SPDX-License-Identifier: MIT
// The quick-graph panel offscreen with a case whose V file holds two days of hourly records: the controls
// of each kind, zoom and undo zoom, the popup rule, the exports; one screenshot per kind. And a case of ten
// years: the time axis's labels and the export's dates over the run's clock; and one through the end of
// February 2024, which the run's clock passes from 28 February to 1 March.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../quick/tests/QuickGraphEnvironment.h"
#include "AsciiExport.h"
#include "ChartInk.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "PdfPages.h"
#include "ProgramContext.h"
#include "QuickGraphData.h"
#include "RecordingShell.h"
#include "ResultFileWriter.h"
#include "ResultServices.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TErgebniskurzubersicht.h"
#include "TForm_KurzGrafik.h"
#include "TGrafika_TypLS.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "WorkFolder.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QValueAxis>
#include <QXYSeries>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

using namespace testresults;

namespace {

constexpr double Stamp = 45300.5;
constexpr double Start = 45300.0;
constexpr int Records = 49; // two days, hourly, with the start

void Screenshot(QWidget& w, const char* name)
{
    w.show();
    QCoreApplication::processEvents();
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(w.grab().save(shot, "PNG")) << shot.toStdString();
}

// The label the time axis gives a date-time: its short date, with the time of day when asked.
QString LabelOf(double dateTime, bool withTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0;
    EXPECT_TRUE(DecodeDateTime(dateTime, year, month, day, hour));
    const QLocale system = QLocale::system();
    QString label = system.toString(QDate(year, month, day), QLocale::ShortFormat);
    if (withTime)
        label += u' '
            + system.toString(
                QTime::fromMSecsSinceStartOfDay(int(std::lround(hour * 3600000.0))), QLocale::ShortFormat);
    return label;
}

class QuickGraphPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        ASSERT_TRUE(m_env.dir.isValid());

        m_case = std::make_unique<TVariante_LSR>();
        TBauteil_LSR& component = m_case->Component();
        TSchicht* brick = component.Layer(0);
        brick->SetString(TSchicht::fThickness, QStringLiteral("0.24"));
        brick->Material.SetString(TDB_Material::fName, QStringLiteral("Solid brick"));
        brick->Material.SetString(TDB_Material::fBulkDensity, QStringLiteral("1800"));
        auto plaster = std::make_unique<TSchicht>(2);
        plaster->SetString(TSchicht::fThickness, QStringLiteral("0.015"));
        plaster->Material.SetString(TDB_Material::fName, QStringLiteral("Interior plaster"));
        plaster->Material.SetString(TDB_Material::fBulkDensity, QStringLiteral("1200"));
        component.Layers.Add(std::move(plaster));
        m_case->Node = m_env.shell.AddChild({}, QStringLiteral("Case"), 4, 4, m_case.get());
        WriteResults();
        Overview().Rebuild();
        ASSERT_TRUE(Overview().Node());
    }

    TErgebniskurzubersicht& Overview() { return dynamic_cast<TErgebniskurzubersicht&>(m_case->Overview()); }

    // Curves: total water content, both layers, temperature and humidity at both surfaces; a daily swing.
    void WriteResults()
    {
        const double pi = std::acos(-1.0);
        auto daily = [pi](double mean, double amplitude, double phase) {
            return [=](double h) { return mean + amplitude * std::sin(2 * pi * h / 24 + phase); };
        };
        const std::vector<CourseCurve> curves = {
            { kCurveTypeTotalWaterContent, 0, 0, [](double h) { return 4.2 - 0.01 * h; } },
            { kCurveTypeLayerWaterContent, 1, 3, [](double h) { return 18.0 - 0.05 * h; } },
            { kCurveTypeLayerWaterContent, 2, 3, daily(9, 1, 0) },
            { kCurveTypeMonitorTemperature, 1, 1, daily(4, 6, 0) },
            { kCurveTypeMonitorHumidity, 1, 2, daily(85, 10, pi) },
            { kCurveTypeMonitorTemperature, 2, 1, daily(19.5, 0.5, 0) },
            { kCurveTypeMonitorHumidity, 2, 2, daily(55, 5, 1) },
        };
        WriteCourses(*m_case, curves, Records, Stamp, Start);
    }

    QuickGraphEnvironment m_env { QStringLiteral("4712") };
    std::unique_ptr<TVariante_LSR> m_case;
};

// The chart's popup opened by a right click on its middle; the item of `text` in it, null when it has none.
QAction* PopupItem(TForm_KurzGrafik& panel, const QString& text)
{
    QWidget* viewport = panel.ChartView()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->rect().center());
    if (!QTest::qWaitFor([&] { return panel.Popup()->isVisible(); }, 5000)) {
        ADD_FAILURE() << "no popup";
        return nullptr;
    }
    for (QAction* a : panel.Popup()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST_F(QuickGraphPanelTest, EachKindWithItsControls)
{
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(800, 560);
    EXPECT_TRUE(panel.Note()->isVisibleTo(&panel)) << "the note stands while nothing is drawn";
    const struct {
        TKurzGrafik* graph;
        size_t series;
        bool humidity, massPercent, rightAxis, legend;
        const char* shot;
    } kinds[] = {
        { &Overview().TotalWaterContent(), 1, false, false, false, false, "quick_graph_total.png" },
        { Overview().LayerGraphs().Item(0), 1, false, true, true, false, "quick_graph_layer.png" },
        { Overview().MonitorGraphs().Item(0), 2, true, false, true, true, "quick_graph_monitor.png" },
        { Overview().IsoplethGraphs().Item(1), 3, false, false, false, true, "quick_graph_isopleth.png" },
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.shot);
        ASSERT_NE(k.graph, nullptr);
        ShowQuickGraph(*k.graph, panel);
        EXPECT_EQ(panel.Chart()->series().size(), qsizetype(k.series));
        // The isopleth's points are drawn by the panel's layer, every one of them.
        EXPECT_EQ(panel.DrawnScatterPoints(), k.graph->Kind() == kQuickIsopleth ? Records : 0);
        EXPECT_EQ(panel.HumidityGroup()->isVisibleTo(&panel), k.humidity);
        EXPECT_EQ(panel.ShowInMassPercent()->isVisibleTo(&panel), k.massPercent);
        EXPECT_EQ(panel.MarkerAction()->isVisible(), k.massPercent);
        EXPECT_EQ(panel.RightAxis()->isVisible(), k.rightAxis);
        EXPECT_EQ(panel.Chart()->legend()->isVisible(), k.legend);
        EXPECT_FALSE(panel.Note()->isVisibleTo(&panel));
        EXPECT_EQ(m_env.context.helpContextId, TForm_KurzGrafik::HelpContextId);
        Screenshot(panel, k.shot);
    }
    // Relative humidity on the right axis, fixed at 0..100; the dew point moves to the left axis.
    ShowQuickGraph(*Overview().MonitorGraphs().Item(0), panel);
    EXPECT_EQ(panel.RightAxis()->min(), 0);
    EXPECT_EQ(panel.RightAxis()->max(), 100);
    panel.DewPoint()->setChecked(true);
    EXPECT_EQ(m_env.module.humidityStyle, 1);
    EXPECT_TRUE(panel.Chart()->series().at(1)->attachedAxes().contains(panel.LeftAxis()));
    panel.RelativeHumidity()->setChecked(true);
}

// The isopleth's legend as the screen shows it: the two grey limit curves are told apart by their entries,
// LIM B I's a dashed piece of line (grey broken by gaps along the row), LIM B II's a solid one.
TEST_F(QuickGraphPanelTest, IsoplethLegendTellsTheLimitCurvesApart)
{
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(800, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ShowQuickGraph(*Overview().IsoplethGraphs().Item(1), panel);
    QTest::qWait(100);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.Chart()->legend()->isVisible());
    QChartView& view = *panel.ChartView();
    const QImage screen = GrabOnScreen(panel);
    SaveScreenshot(panel, QStringLiteral("quick_graph_isopleth_legend"));
    // The legend's area on the screen grab (frame and title bar above the panel's client area).
    const QRectF inScene = panel.Chart()->legend()->sceneBoundingRect();
    const QRect inView = view.mapFromScene(inScene).boundingRect();
    const QPoint origin
        = view.mapTo(&panel, QPoint(0, 0)) + (panel.geometry().topLeft() - panel.frameGeometry().topLeft());
    QRect legend = inView.translated(origin).intersected(screen.rect());
    ASSERT_FALSE(legend.isEmpty());
    // Only the markers' column at the legend's left, not the texts beside them.
    legend.setWidth(std::min(legend.width(), 2 * QFontMetrics(panel.Chart()->legend()->font()).height()));
    // Grey runs along each pixel row of the legend, rows of the same entry grouped.
    const auto grey = [](QRgb c) {
        return std::abs(qRed(c) - 0x80) < 24 && std::abs(qGreen(c) - 0x80) < 24
            && std::abs(qBlue(c) - 0x80) < 24;
    };
    std::vector<int> runsOfEntry; // the most grey runs on a row of each entry, top to bottom
    bool inEntry = false;
    for (int y = legend.top(); y <= legend.bottom(); ++y) {
        int runs = 0;
        int length = 0;
        int longest = 0;
        for (int x = legend.left(); x <= legend.right(); ++x) {
            if (grey(screen.pixel(x, y))) {
                if (length == 0)
                    ++runs;
                ++length;
                longest = std::max(longest, length);
            } else {
                length = 0;
            }
        }
        // A row of a marker holds a grey stretch of some length (text pixels are single and scattered).
        const bool marker = longest >= 4;
        if (marker && !inEntry)
            runsOfEntry.push_back(0);
        if (marker)
            runsOfEntry.back() = std::max(runsOfEntry.back(), runs);
        inEntry = marker;
    }
    ASSERT_EQ(runsOfEntry.size(), 2u) << "two grey entries: LIM B I and LIM B II";
    EXPECT_GE(runsOfEntry[0], 2) << "LIM B I's entry is dashed";
    EXPECT_EQ(runsOfEntry[1], 1) << "LIM B II's entry is solid";
}

// The panel as the screen shows it: each line of the monitor graph (temperature on the left axis, humidity on
// the right) and the layer's water content in its pen's colour where the chart's axes put its points, and
// the points are the course the V file holds.
TEST_F(QuickGraphPanelTest, TheLinesAreDrawnWhereTheAxesPutThem)
{
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(800, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const struct {
        TKurzGrafik* graph;
        double low, high; // the course's range
    } kinds[]
        = { { Overview().MonitorGraphs().Item(0), -2, 10 }, { Overview().LayerGraphs().Item(1), 8, 10 } };
    for (const auto& k : kinds) {
        ASSERT_NE(k.graph, nullptr);
        ShowQuickGraph(*k.graph, panel);
        QTest::qWait(50);
        const QImage shown = GrabOnScreen(panel).copy(
            QRect(panel.mapToGlobal(QPoint(0, 0)) - panel.frameGeometry().topLeft(), panel.size()));
        shown.save(ScreenshotPath(QStringLiteral("quick_graph_lines")));
        int lines = 0;
        for (QAbstractSeries* s : panel.Chart()->series()) {
            auto* series = qobject_cast<QXYSeries*>(s);
            if (!series || series->points().isEmpty() || !series->isVisible())
                continue;
            const auto area = chartink::SeriesArea(*panel.ChartView(), *series, panel);
            ASSERT_TRUE(area.has_value()) << series->name().toStdString();
            const QList<QPointF> list = series->points();
            const std::vector<QPointF> points(list.begin(), list.end());
            if (lines == 0) {
                // The first line is the course of the file: its range is the course's.
                const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                    [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
                EXPECT_NEAR(low->y(), k.low, 0.05);
                EXPECT_NEAR(high->y(), k.high, 0.05);
            }
            const curveink::CurveCheck check
                = curveink::CheckCurve(shown, *area, curveink::Samples(points, 12), series->pen().color());
            EXPECT_TRUE(check.AllFound())
                << series->name().toStdString() << ": " << check.Describe().toStdString();
            ++lines;
        }
        EXPECT_GE(lines, 1);
    }
}

TEST_F(QuickGraphPanelTest, ZoomTimeLabelsAndPopup)
{
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(800, 560);
    panel.show();
    ShowQuickGraph(Overview().TotalWaterContent(), panel);
    QCoreApplication::processEvents();
    // Two days: labels every 6 hours with date and time, on whole multiples of the step.
    const QStringList labels = panel.TimeAxis()->categoriesLabels();
    EXPECT_EQ(labels.size(), 9) << labels.join(QStringLiteral(" | ")).toStdString();
    // The last label stands at the plot's right end, turned by 45 degrees: half its turned width stays
    // inside the chart.
    {
        const QFontMetrics metrics(panel.TimeAxis()->labelsFont());
        const double turned = (metrics.horizontalAdvance(labels.last()) + metrics.height()) / std::sqrt(2.0);
        EXPECT_LE(panel.Chart()->plotArea().right() + turned / 2, panel.Chart()->size().width())
            << labels.last().toStdString();
    }
    // Two days of January 2024, before any 29 February: each record stands at its own date-time, and each
    // label names the date-time of its tick.
    {
        auto* drawn = qobject_cast<QXYSeries*>(panel.Chart()->series().front());
        ASSERT_NE(drawn, nullptr);
        const std::vector<QPointF>& records = panel.Plot().series.front().points;
        ASSERT_EQ(drawn->count(), qsizetype(records.size()));
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(drawn->at(qsizetype(i)).x(), records[i].x()) << "record " << i;
        for (const QString& label : labels)
            EXPECT_EQ(label.toStdString(), LabelOf(panel.TimeAxis()->endValue(label), true).toStdString());
    }
    const double fullLow = panel.LeftAxis()->min();
    const double fullHigh = panel.LeftAxis()->max();

    // A zoom onto half a day gives hourly labels; undo zoom returns to the full range.
    panel.ZoomTo(QRectF(Start + 0.25, 3.9, 0.5, 0.2));
    EXPECT_LT(panel.TimeAxis()->max() - panel.TimeAxis()->min(), 0.8);
    EXPECT_GT(panel.TimeAxis()->categoriesLabels().size(), 9 - 1);
    panel.UndoZoom();
    EXPECT_EQ(panel.TimeAxis()->categoriesLabels(), labels);
    EXPECT_EQ(panel.LeftAxis()->min(), fullLow);
    EXPECT_EQ(panel.LeftAxis()->max(), fullHigh);

    // The popup: a button other than the left, pressed and released without moving.
    QSignalSpy popup(&panel, &TForm_KurzGrafik::PopupRequested);
    const struct {
        Qt::MouseButton button;
        bool move;
        bool opens;
    } clicks[] = { { Qt::RightButton, false, true }, { Qt::RightButton, true, false },
        { Qt::LeftButton, false, false }, { Qt::MiddleButton, false, true } };
    for (const auto& c : clicks) {
        panel.ChartMousePress(c.button, QPoint(10, 10));
        if (c.move)
            panel.ChartMouseMove();
        EXPECT_EQ(panel.ChartMouseRelease(c.button, QPoint(10, 10)), c.opens) << int(c.button) << c.move;
    }
    EXPECT_EQ(popup.count(), 2);
}

// Showing each graph and a click on its chart change nothing of the case: a project saved before counts as
// unchanged after them.
TEST_F(QuickGraphPanelTest, ShowingAndClickingTheGraphsChangesNothingOfTheCase)
{
    TVariante_LSR before;
    m_case->KopiujNaP(before);
    ASSERT_TRUE(m_case->IsEqual(before));
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(800, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    std::vector<TKurzGrafik*> graphs { &Overview().TotalWaterContent() };
    for (const TList_KurzGrafik* list :
        { &Overview().LayerGraphs(), &Overview().MonitorGraphs(), &Overview().IsoplethGraphs() })
        for (int i = 0; i < list->Count(); ++i)
            graphs.push_back(list->Item(i));
    for (TKurzGrafik* graph : graphs) {
        SCOPED_TRACE(graph->Title().toStdString());
        ShowQuickGraph(*graph, panel);
        auto* view = panel.findChild<QChartView*>();
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_case->IsEqual(before));
    }
}

TEST_F(QuickGraphPanelTest, MassPercentMarkerAndExports)
{
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(800, 560);
    TKurzGrafik& brick = *Overview().LayerGraphs().Item(0);
    ShowQuickGraph(brick, panel);
    // The right axis shows the left range in M-%: × 100 / 1800.
    EXPECT_NEAR(panel.RightAxis()->max(), panel.LeftAxis()->max() * 100 / 1800, 1e-9);
    ASSERT_TRUE(panel.SetMarkerText(QStringLiteral("0.9")));
    ASSERT_EQ(panel.Chart()->series().size(), 2);
    auto* marker = static_cast<QXYSeries*>(panel.Chart()->series().at(1));
    EXPECT_NEAR(marker->at(0).y(), 0.9 * 1800 / 100, 1e-9);
    EXPECT_FALSE(panel.SetMarkerText(QStringLiteral("2000")));
    panel.ShowInMassPercent()->setChecked(true);
    EXPECT_TRUE(m_env.module.massPercent);
    marker = static_cast<QXYSeries*>(panel.Chart()->series().at(1));
    EXPECT_NEAR(marker->at(0).y(), 0.9, 1e-9);
    EXPECT_NEAR(panel.RightAxis()->max(), panel.LeftAxis()->max(), 1e-9);
    Screenshot(panel, "quick_graph_layer_mass_percent.png");
    panel.ShowInMassPercent()->setChecked(false);

    // ASC: the program's format at the moment of the export; "hhhhh" starts at 0; CR LF.
    panel.exportFormat = [] {
        ExportFormat format;
        format.valueFormat = QStringLiteral("0.000");
        format.separator = QStringLiteral("\t");
        return format;
    };
    const ScopedDecimalSeparator point(u'.');
    const QString asc = QDir(m_env.dir.path()).filePath(QStringLiteral("brick.asc"));
    ASSERT_TRUE(panel.ExportAsc(asc));
    const QByteArray text = ReadBytes(asc);
    EXPECT_TRUE(text.startsWith("0.000\t18.000\t16.200\r\n1.000\t17.950\t16.200\r\n2.000\t17.900\t\r\n"))
        << text.left(80).toStdString();

    const QString bmp = QDir(m_env.dir.path()).filePath(QStringLiteral("brick.bmp"));
    const QString pdf = QDir(m_env.dir.path()).filePath(QStringLiteral("brick.pdf"));
    ASSERT_TRUE(panel.SavePicture(bmp));
    ASSERT_TRUE(panel.SavePicture(pdf));
    EXPECT_TRUE(ReadBytes(bmp).startsWith("BM"));
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));
    const QImage image = panel.ChartImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white)) << "a bitmap on white";

    // A rebuild frees the layer graphs: the panel lets go of the one it shows.
    Overview().Rebuild();
    EXPECT_EQ(panel.Graph(), nullptr);
    ShowQuickGraph(Overview().TotalWaterContent(), panel);
    Overview().Rebuild();
    EXPECT_EQ(panel.Graph(), &Overview().TotalWaterContent()) << "the total graph is never rebuilt";
}

// The popup's "Print to PDF..." needs no printer: the chart goes on a landscape page of the file named in
// the dialog. Driven as a user does: a right click on the chart, a click on the item, the name typed.
TEST_F(QuickGraphPanelTest, PrintToPdfFromThePopupWithoutAPrinter)
{
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(800, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ShowQuickGraph(*Overview().IsoplethGraphs().Item(1), panel);
    QAction* item = PopupItem(panel, QStringLiteral("Print to PDF..."));
    ASSERT_NE(item, nullptr);
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    DriveModal<QFileDialog>(
        [&] {
            QTest::mouseClick(
                panel.Popup(), Qt::LeftButton, {}, panel.Popup()->actionGeometry(item).center());
        },
        [&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            dialog.setDirectory(target.path());
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("isopleth"));
            QTest::keyClick(name, Qt::Key_Return);
        });
    const QString pdf = QDir(target.path()).filePath(QStringLiteral("isopleth.pdf"));
    EXPECT_TRUE(pdfpages::IsPdf(pdf));
    EXPECT_TRUE(m_env.messages.messages.isEmpty());
    const QString prefix
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quick_graph_print"));
    QString message;
    pdfpages::Rendering rendering {};
    const std::vector<QImage> pages = pdfpages::RenderPages(pdf, prefix, 50, rendering, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
    ASSERT_EQ(pages.size(), 1u) << "one page";
    const QImage& page = pages.front();
    EXPECT_GT(page.width(), page.height()) << "landscape";
}

namespace {

constexpr int FirstYear = 2023;
constexpr int Years = 10;
constexpr int YearsRecords = Years * 365 * 24 + 1; // hourly, with the start

// The date of a record `hours` after 1 January of FirstYear, 0:00, on the run's clock, counted here by
// hand: 365 days a year, February of 28 days.
QDate RunClockDate(int hours)
{
    static constexpr int MonthDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const int days = hours / 24;
    int day = days % 365;
    int month = 0;
    while (day >= MonthDays[month])
        day -= MonthDays[month++];
    return QDate(FirstYear + days / 365, month + 1, day + 1);
}

int RunClockHours(int year, int month, int day, int hour)
{
    static constexpr int DaysBefore[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    return ((year - FirstYear) * 365 + DaysBefore[month - 1] + day - 1) * 24 + hour;
}

// A case whose V file holds ten years of hourly records from 1 January of FirstYear, as a run writes them:
// the real start date-time, then the hours of the run's clock.
// A case of a brick layer whose V file holds the total water content `value` of the hours of a run's clock,
// `records` hourly records from `start`; its quick graphs built. `id` names the environment's files.
class QuickGraphOfARun : public ::testing::Test {
protected:
    explicit QuickGraphOfARun(const QString& id)
        : m_env(id)
    {
    }

    void WriteRun(const std::function<double(int record)>& value, int records, double start)
    {
        SetCollectMissing(false);
        ASSERT_TRUE(m_env.dir.isValid());
        m_case = std::make_unique<TVariante_LSR>();
        TSchicht* brick = m_case->Component().Layer(0);
        brick->SetString(TSchicht::fThickness, QStringLiteral("0.24"));
        brick->Material.SetString(TDB_Material::fBulkDensity, QStringLiteral("1800"));
        m_case->Node = m_env.shell.AddChild({}, QStringLiteral("Case"), 4, 4, m_case.get());
        WriteCourses(*m_case, { { kCurveTypeTotalWaterContent, 0, 0, value } }, records, Stamp, start);
        Overview().Rebuild();
        ASSERT_TRUE(Overview().Node());
    }

    TErgebniskurzubersicht& Overview() { return dynamic_cast<TErgebniskurzubersicht&>(m_case->Overview()); }

    QuickGraphEnvironment m_env;
    std::unique_ptr<TVariante_LSR> m_case;
};

class QuickGraphYears : public QuickGraphOfARun {
protected:
    QuickGraphYears()
        : QuickGraphOfARun(QStringLiteral("4713"))
    {
    }

    void SetUp() override
    {
        const double pi = std::acos(-1.0);
        WriteRun([pi](double h) { return 4.0 + std::sin(2 * pi * h / 8760); }, YearsRecords,
            EncodeDateTime(FirstYear, 1, 1));
    }
};

} // namespace

// The ten years' graph as drawn: every tick label of the time axis stands at its tick, a record lies under
// the tick, and the label is that record's date on the run's clock (across the 29 Februaries of 2024, 2028
// and 2032, which the run's clock does not have). The ASC export dates each record by the same clock.
TEST_F(QuickGraphYears, EachTickLabelIsTheDateOfTheRecordUnderIt)
{
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(900, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ShowQuickGraph(Overview().TotalWaterContent(), panel);
    QTest::qWait(50);
    QCoreApplication::processEvents();
    ASSERT_FALSE(panel.Chart()->series().isEmpty());
    auto* series = qobject_cast<QXYSeries*>(panel.Chart()->series().front());
    ASSERT_NE(series, nullptr);
    const QList<QPointF> points = series->points();
    ASSERT_EQ(points.size(), YearsRecords);
    const auto area = chartink::SeriesArea(*panel.ChartView(), *series, panel);
    ASSERT_TRUE(area.has_value());
    SaveScreenshot(panel, QStringLiteral("quick_graph_years"));

    DrawnTextDevice device(panel.size(), ScreenLogicalDpi());
    panel.render(&device);
    QCategoryAxis* axis = panel.TimeAxis();
    const QStringList labels = axis->categoriesLabels();
    ASSERT_GE(labels.size(), Years - 1) << labels.join(QStringLiteral(" | ")).toStdString();
    const auto pixelOf = [&](double x) {
        return area->pixels.left() + (x - area->xMin) / (area->xMax - area->xMin) * area->pixels.width();
    };
    for (const QString& label : labels) {
        SCOPED_TRACE(label.toStdString());
        const double tick = axis->endValue(label);
        // Drawn, and nearer to its own tick than to any other.
        const DrawnText* drawn = device.Find(label);
        ASSERT_NE(drawn, nullptr) << "not drawn";
        for (const QString& other : labels)
            if (other != label)
                EXPECT_LT(std::abs(drawn->box.center().x() - pixelOf(tick)),
                    std::abs(drawn->box.center().x() - pixelOf(axis->endValue(other))))
                    << "drawn at the tick of " << other.toStdString();
        // The record under the tick, and its date.
        const auto under = std::lower_bound(
            points.begin(), points.end(), tick, [](const QPointF& p, double x) { return p.x() < x; });
        ASSERT_NE(under, points.end());
        EXPECT_NEAR(under->x(), tick, 1.0 / 48) << "a record within half an hour of the tick";
        const int hours = int(under - points.begin());
        EXPECT_EQ(label.toStdString(),
            QLocale::system().toString(RunClockDate(hours), QLocale::ShortFormat).toStdString())
            << "the label of the record " << hours << " h after the start";
    }

    // The ASC export: dates by the run's clock, and hours that count it.
    const ScopedDecimalSeparator point(u'.');
    DateTimeSeparators separators; // "/" and ":"
    const ScopedDateTimeSeparators installedSeparators(separators);
    struct Row {
        int year, month, day, hour;
        const char* dated;
    };
    const Row rows[] = {
        { 2024, 2, 28, 23, "28/02/2024 23:00\t" },
        { 2024, 3, 1, 0, "01/03/2024 00:00\t" },
        { 2028, 7, 15, 12, "15/07/2028 12:00\t" },
        { 2033, 1, 1, 0, "01/01/2033 00:00\t" },
    };
    for (const char* dateFormat : { "dd/mm/yyyy hh:MM", "hhhhh" }) {
        SCOPED_TRACE(dateFormat);
        panel.exportFormat = [dateFormat] {
            ExportFormat format;
            format.valueFormat = QStringLiteral("0.000");
            format.separator = QStringLiteral("\t");
            format.dateFormat = QString::fromLatin1(dateFormat);
            return format;
        };
        const QString asc = QDir(m_env.dir.path()).filePath(QStringLiteral("years.asc"));
        ASSERT_TRUE(panel.ExportAsc(asc));
        const QList<QByteArray> lines = ReadBytes(asc).split('\n');
        ASSERT_GE(lines.size(), YearsRecords);
        for (const Row& row : rows) {
            const int hours = RunClockHours(row.year, row.month, row.day, row.hour);
            const QByteArray expected = std::string_view(dateFormat) == "hhhhh"
                ? QByteArray::number(hours) + ".000\t"
                : QByteArray(row.dated);
            EXPECT_TRUE(lines[hours].startsWith(expected)) << lines[hours].toStdString();
        }
    }
}

namespace {

constexpr int LeapDays = 18; // 20 February to 10 March 2024 on the run's clock, which has no 29 February
constexpr int LeapHours = LeapDays * 24;
constexpr double LeapRise = 0.01; // [kg/m²] an hour

double LeapStart()
{
    return EncodeDateTime(2024, 2, 20);
}

double LeapValue(double hours)
{
    return 2.0 + LeapRise * hours;
}

// A case whose V file holds hourly records of 2024 from 20 February 0:00 to 10 March 0:00 as a run writes
// them, the total water content rising straight on.
class QuickGraphLeapYear : public QuickGraphOfARun {
protected:
    QuickGraphLeapYear()
        : QuickGraphOfARun(QStringLiteral("4714"))
    {
    }

    void SetUp() override
    {
        WriteRun([](double h) { return LeapValue(h); }, LeapHours + 1, LeapStart());
    }
};

// Where the drawn curve's middle crosses a pixel row, scanning the plot's columns from the left: the
// column (between pixels) where the middle of the curve's ink first reaches the row or above it; none when
// it never does. The curve rises, so its rows fall.
std::optional<double> ColumnAtRow(const QImage& shown, const QRectF& plot, const QColor& colour, double row)
{
    std::optional<double> last; // the middle row of the column before
    for (int x = int(std::ceil(plot.left())) + 2; x < int(plot.right()) - 2; ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = int(std::ceil(plot.top())); y < int(plot.bottom()); ++y)
            if (curveink::IsInk(shown.pixel(x, y), colour)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        if (top < 0)
            continue;
        const double middle = (top + bottom) / 2.0;
        if (middle <= row) {
            if (!last || *last <= row || *last == middle)
                return x;
            return x - 1 + (*last - row) / (*last - middle);
        }
        last = middle;
    }
    return std::nullopt;
}

} // namespace

// A run through the end of February 2024 as drawn: its clock goes from 28 February 23:00 to 1 March 0:00,
// and so does the time axis. The straight course is drawn straight, one hour of the run as wide as any
// other; the tick labels name the dates of the run's clock under them, a week apart, never 29 February.
// Zoomed in by the mouse to the day around the turn of the month, the two records stand an hour apart.
TEST_F(QuickGraphLeapYear, TheTimeAxisGoesFrom28FebruaryTo1March)
{
    const double lastOfFebruary = RunDateTime(LeapStart(), 8 * 24 + 23);
    const double firstOfMarch = RunDateTime(LeapStart(), 9 * 24);
    ASSERT_EQ(lastOfFebruary, EncodeDateTime(2024, 2, 28, 23));
    ASSERT_EQ(firstOfMarch, EncodeDateTime(2024, 3, 1));
    TForm_KurzGrafik panel(&m_env.module);
    panel.resize(900, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ShowQuickGraph(Overview().TotalWaterContent(), panel);
    QTest::qWait(50);
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.Chart()->series().size(), 1);
    auto* series = qobject_cast<QXYSeries*>(panel.Chart()->series().front());
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), LeapHours + 1);
    const std::vector<QPointF>& records = panel.Plot().series.front().points;
    ASSERT_EQ(records.size(), size_t(LeapHours + 1));
    EXPECT_EQ(records[8 * 24 + 23].x(), lastOfFebruary);
    EXPECT_EQ(records[9 * 24].x(), firstOfMarch);
    const QColor colour = series->pen().color();
    const QString february29 = QLocale::system().toString(QDate(2024, 2, 29), QLocale::ShortFormat);
    const QStringList wholeLabels = panel.TimeAxis()->categoriesLabels();

    // The picture on the screen, and where the plot area and the value axis lie in it. Along the time axis
    // the run's hours are counted here: the first record at the plot's left edge, the last at its right.
    const auto screen = [&](const char* name) {
        const QImage shown = GrabOnScreen(panel).copy(
            QRect(panel.mapToGlobal(QPoint(0, 0)) - panel.frameGeometry().topLeft(), panel.size()));
        shown.save(ScreenshotPath(QString::fromLatin1(name)));
        return shown;
    };
    const auto seriesArea = [&] {
        const auto area = chartink::SeriesArea(*panel.ChartView(), *series, panel);
        EXPECT_TRUE(area.has_value());
        return area.value_or(curveink::PlotArea());
    };
    // The labels as drawn, each at its tick (nearer to it than to any other tick), with the tick's run hour
    // counted from the plot area between `firstHour` at the left edge and `lastHour` at the right one.
    struct Label {
        QString text;
        double hour;
    };
    const auto labelsAt = [&](const curveink::PlotArea& area, double firstHour, double lastHour) {
        DrawnTextDevice device(panel.size(), ScreenLogicalDpi());
        panel.render(&device);
        QCategoryAxis* axis = panel.TimeAxis();
        const auto pixelOf = [&](double x) {
            return area.pixels.left() + (x - area.xMin) / (area.xMax - area.xMin) * area.pixels.width();
        };
        std::vector<Label> labels;
        for (const QString& text : axis->categoriesLabels()) {
            const double tick = pixelOf(axis->endValue(text));
            const DrawnText* drawn = device.Find(text);
            EXPECT_NE(drawn, nullptr) << text.toStdString() << " not drawn";
            for (const QString& other : axis->categoriesLabels())
                if (drawn && other != text) {
                    EXPECT_LT(std::abs(drawn->box.center().x() - tick),
                        std::abs(drawn->box.center().x() - pixelOf(axis->endValue(other))))
                        << text.toStdString() << " drawn at the tick of " << other.toStdString();
                }
            labels.push_back({ text,
                firstHour + (tick - area.pixels.left()) / area.pixels.width() * (lastHour - firstHour) });
        }
        for (const DrawnText& t : device.texts)
            EXPECT_FALSE(t.text.contains(february29)) << t.text.toStdString();
        return labels;
    };

    {
        SCOPED_TRACE("the whole run");
        const QImage shown = screen("quick_graph_leap_year");
        curveink::PlotArea hours = seriesArea();
        hours.xMin = 0;
        hours.xMax = LeapHours;
        std::vector<QPointF> course;
        for (int h = 0; h <= LeapHours; h += 6)
            course.emplace_back(h, LeapValue(h));
        const curveink::CurveCheck check = curveink::CheckCurve(shown, hours, course, colour);
        EXPECT_TRUE(check.AllFound())
            << "the course drawn straight by the run's hours: " << check.Describe().toStdString();

        const std::vector<Label> labels = labelsAt(seriesArea(), 0, LeapHours);
        ASSERT_GE(labels.size(), 2u);
        for (size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(labels[i].text.toStdString());
            const int hour = int(std::lround(labels[i].hour));
            EXPECT_NEAR(labels[i].hour, hour, 0.5) << "the tick within half an hour of a record";
            EXPECT_EQ(hour % 24, 0) << "the tick at midnight";
            EXPECT_EQ(
                labels[i].text.toStdString(), LabelOf(RunDateTime(LeapStart(), hour), false).toStdString())
                << "the date of the run's clock under the tick";
            if (i > 0) {
                EXPECT_NEAR(labels[i].hour - labels[i - 1].hour, 7 * 24, 0.5)
                    << "a week after the one before";
            }
        }
    }

    {
        SCOPED_TRACE("zoomed in by the mouse from 28 February 12:00 to 1 March 12:00");
        const curveink::PlotArea whole = seriesArea();
        const double hourWidth = whole.pixels.width() / LeapHours;
        const auto at = [&](double hour, double value) {
            return QPointF(whole.pixels.left() + hour * hourWidth,
                whole.pixels.bottom()
                    - (value - whole.yMin) / (whole.yMax - whole.yMin) * whole.pixels.height());
        };
        // The chart view's viewport lies where the plot area was measured from (the panel's pixels).
        QWidget* viewport = panel.ChartView()->viewport();
        const QPoint from
            = viewport->mapFrom(&panel, at(8 * 24 + 12, LeapValue(9 * 24 + 12) + 0.02).toPoint());
        const QPoint to = viewport->mapFrom(&panel, at(9 * 24 + 12, LeapValue(8 * 24 + 12) - 0.02).toPoint());
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        QTest::qWait(50);
        QCoreApplication::processEvents();
        // The hours at the zoomed plot's edges, from the pixels the drag went through.
        const double firstHour = (viewport->mapTo(&panel, from).x() - whole.pixels.left()) / hourWidth;
        const double lastHour = (viewport->mapTo(&panel, to).x() - whole.pixels.left()) / hourWidth;
        ASSERT_NEAR(firstHour, 8 * 24 + 12, 1.0);
        ASSERT_NEAR(lastHour, 9 * 24 + 12, 1.0);

        const QImage shown = screen("quick_graph_leap_year_zoomed");
        const curveink::PlotArea zoomed = seriesArea();
        const auto rowOf = [&](double value) {
            return zoomed.pixels.bottom()
                - (value - zoomed.yMin) / (zoomed.yMax - zoomed.yMin) * zoomed.pixels.height();
        };
        // Where the drawn curve reaches the value of the record `hours` after the start.
        const auto columnOf = [&](int hours) {
            const std::optional<double> column
                = ColumnAtRow(shown, zoomed.pixels, colour, rowOf(LeapValue(hours)));
            EXPECT_TRUE(column.has_value()) << "the curve reaches the value of hour " << hours;
            return column.value_or(0);
        };
        // The run's hours along the zoomed plot, counted from the curve's own records 28 February 14:00 and
        // 1 March 10:00, 20 hours apart on the run's clock; the zoom took the dragged hours (to a pixel of
        // the whole run's plot).
        const double early = columnOf(8 * 24 + 14);
        const double late = columnOf(9 * 24 + 10);
        const double drawnHour = (late - early) / 20;
        EXPECT_NEAR(drawnHour, zoomed.pixels.width() / (lastHour - firstHour), 0.05 * drawnHour);
        const auto hourAt = [&](double column) { return 8 * 24 + 14 + (column - early) / drawnHour; };

        const double february = columnOf(8 * 24 + 23);
        const double march = columnOf(9 * 24);
        EXPECT_NEAR(march - february, drawnHour, std::max(3.0, drawnHour / 5))
            << "28 February 23:00 and 1 March 0:00 an hour apart (an hour " << drawnHour << " px wide)";

        const std::vector<Label> labels
            = labelsAt(zoomed, hourAt(zoomed.pixels.left()), hourAt(zoomed.pixels.right()));
        ASSERT_GE(labels.size(), 3u);
        for (size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(labels[i].text.toStdString());
            const int hour = int(std::lround(labels[i].hour));
            EXPECT_NEAR(labels[i].hour, hour, 0.25) << "the tick at a record";
            EXPECT_EQ(
                labels[i].text.toStdString(), LabelOf(RunDateTime(LeapStart(), hour), true).toStdString())
                << "the date and time of the run's clock under the tick";
            if (i > 0) {
                EXPECT_NEAR(labels[i].hour - labels[i - 1].hour, 6, 0.25) << "six hours after the one before";
            }
        }
    }

    {
        SCOPED_TRACE("back to the whole run by the popup's \"Zoom Back\"");
        QAction* back = PopupItem(panel, QStringLiteral("Zoom Back"));
        ASSERT_NE(back, nullptr);
        QTest::mouseClick(panel.Popup(), Qt::LeftButton, {}, panel.Popup()->actionGeometry(back).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.Popup()->isVisible(); }, 5000));
        EXPECT_EQ(panel.TimeAxis()->categoriesLabels(), wholeLabels);
        EXPECT_EQ(series->at(0).x(), panel.TimeAxis()->min());
        EXPECT_EQ(series->at(LeapHours).x(), panel.TimeAxis()->max());
        EXPECT_NEAR(panel.TimeAxis()->max() - panel.TimeAxis()->min(), LeapDays, 1e-9)
            << "the axis spans the run's 18 days";
    }
}
