// SPDX-License-Identifier: MIT
// The quick-graph panel offscreen with a case whose V file holds two days of hourly records: the controls
// of each kind, zoom and undo zoom, the popup rule, the exports; one screenshot per kind.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../quick/tests/QuickGraphEnvironment.h"
#include "AsciiExport.h"
#include "ChartInk.h"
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
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QXYSeries>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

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
    QWidget* viewport = panel.ChartView()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Popup()->isVisible(); }, 5000));
    QAction* item = nullptr;
    for (QAction* a : panel.Popup()->actions())
        if (a->text() == QStringLiteral("Print to PDF..."))
            item = a;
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
