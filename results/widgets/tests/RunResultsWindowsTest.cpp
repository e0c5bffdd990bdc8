// SPDX-License-Identifier: MIT
// The status window and the quick graphs of a real calculation: a render, brick and plaster wall run for
// two days through the run object and the solver; one screenshot of the status and of each quick-graph
// kind lands in the build folder. And a run of three years in daily steps, whose quick graph is drawn right
// after the run with the dates on its time axis.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "BoundEdits.h"
#include "QuickGraphData.h"
#include "RecordingShell.h"
#include "ResultServices.h"
#include "RunFixture.h"
#include "RunStatusLayout.h"
#include "TErgRechnung_LSR.h"
#include "TErgebniskurzubersicht.h"
#include "TForm_KurzGrafik.h"
#include "TForm_RechenVerlauf.h"
#include "TRechObjectNew.h"
#include "TextTranslation.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

void Screenshot(QWidget& w, const char* name)
{
    w.show();
    QCoreApplication::processEvents();
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(w.grab().save(shot, "PNG")) << shot.toStdString();
}

class RunResultsWindowsTest : public ::testing::Test, public runtest::RunFixture {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        m_module.InstallInto(m_services);
        // The case again, now with the quick result overview of the installed module, in the tree.
        MakeCase();
        variant->Node = m_shell.AddChild({}, QStringLiteral("Wall"), 4, 4, variant.get());
        ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
        TRechObjectNew run(*variant, nullptr);
        ASSERT_TRUE(runtest::RunsToItsEnd(run));
    }

    RecordingShell m_shell;
    ScopedShell m_installedShell { m_shell };
    QuickGraphModule m_module;
    ResultServices m_services;
    ScopedResultServices m_installedServices { m_services };
};

} // namespace

TEST_F(RunResultsWindowsTest, StatusOfTheRun)
{
    const TErgRechnung_LSR& statistics = variant->Statistics();
    ASSERT_FALSE(statistics.GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
    EXPECT_EQ(statistics.LayerResults().Count(), 3);
    TForm_RechenVerlauf form(*variant);
    form.resize(640, 600);
    Screenshot(form, "status_last_calculation_run.png");
    EXPECT_TRUE(form.CalculationLocked()->isEnabled());
    EXPECT_NEAR(EstimatedStatusReportHeight(*variant), 18.3 + 3 * 0.6, 1e-12);
}

TEST_F(RunResultsWindowsTest, QuickGraphsOfTheRun)
{
    auto& overview = dynamic_cast<TErgebniskurzubersicht&>(variant->Overview());
    overview.Rebuild();
    ASSERT_TRUE(overview.Node()) << "the run's V file gives the case its quick graphs";
    EXPECT_EQ(overview.LayerGraphs().Count(), 3);
    ASSERT_EQ(overview.MonitorGraphs().Count(), 2) << "no monitor positions: both surfaces";
    EXPECT_EQ(overview.TimeVector().size(), 49u);

    TForm_KurzGrafik panel(&m_module);
    panel.resize(800, 560);
    const struct {
        TKurzGrafik* graph;
        const char* shot;
    } graphs[] = {
        { &overview.TotalWaterContent(), "quick_run_total.png" },
        { overview.LayerGraphs().Item(1), "quick_run_layer.png" },
        { overview.MonitorGraphs().Item(0), "quick_run_monitor.png" },
        { overview.IsoplethGraphs().Item(1), "quick_run_isopleth.png" },
    };
    for (const auto& g : graphs) {
        SCOPED_TRACE(g.shot);
        ShowQuickGraph(*g.graph, panel);
        EXPECT_FALSE(panel.Chart()->series().isEmpty());
        for (const QuickSeries& s : panel.Plot().series)
            for (const QPointF& p : s.points)
                ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
        Screenshot(panel, g.shot);
    }
    // The exterior surface follows the scripted outdoor air (1..9 °C) more closely than the interior one.
    ShowQuickGraph(*overview.MonitorGraphs().Item(0), panel);
    const QuickSeries& outside = panel.Plot().series.front();
    double low = 1e9, high = -1e9;
    for (const QPointF& p : outside.points) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    EXPECT_GT(high - low, 2.0);
    EXPECT_LT(high, 30.0);
    EXPECT_TRUE(host.messages.isEmpty());
}

namespace {

// A wall case with the quick result overview of the installed module, run from `start` to `end` (days since
// 30 December 1899) in hourly steps through the run object and the solver.
class LongRunQuickGraphTest : public ::testing::Test, public runtest::RunFixture {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        m_module.InstallInto(m_services);
        MakeCase();
        variant->Node = m_shell.AddChild({}, QStringLiteral("Wall"), 4, 4, variant.get());
    }

    ::testing::AssertionResult Run(double start, double end)
    {
        SetPeriod(start, end);
        // Hourly climate rows for the whole period, for the input check and again for the run.
        const int rows = int(end - start + 2) * 24;
        MakeStreams(1.0, rows);
        MessageInfo().Reset(nullptr);
        if (!CheckCaseInputs())
            return ::testing::AssertionFailure() << MessageInfo().Text().toStdString();
        MakeStreams(1.0, rows);
        TRechObjectNew run(*variant, nullptr);
        const ::testing::AssertionResult ran = runtest::RunsToItsEnd(run);
        // As the main window does after a run.
        variant->Overview().Rebuild();
        return ran;
    }

    RecordingShell m_shell;
    ScopedShell m_installedShell { m_shell };
    QuickGraphModule m_module;
    ResultServices m_services;
    ScopedResultServices m_installedServices { m_services };
};

} // namespace

// A user looks at the quick graph of a two-day run and zooms in, then runs the case from 1 January 2023 to
// 1 January 2026 (about three years of hours) and looks at it again in the same panel, docked as the main
// window docks it: the first view after the long run carries dates on its time axis, each a date of the run,
// drawn whole under the plot.
TEST_F(LongRunQuickGraphTest, TheFirstViewAfterALongRunShowsTheDates)
{
    auto& overview = dynamic_cast<TErgebniskurzubersicht&>(variant->Overview());
    QWidget host;
    auto* pages = new QVBoxLayout(&host);
    host.resize(900, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto* docked = new TForm_KurzGrafik(&m_module, &host);
    pages->addWidget(docked);
    docked->hide();
    TForm_KurzGrafik& panel = *docked;

    ASSERT_TRUE(Run(EncodeDateTime(2026, 1, 1), EncodeDateTime(2026, 1, 3)));
    ASSERT_TRUE(overview.Node());
    ShowQuickGraph(overview.TotalWaterContent(), panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_FALSE(panel.TimeAxis()->categoriesLabels().isEmpty());
    // Zoomed in to a part of the first day.
    const std::vector<QPointF>& twoDays = panel.Plot().series.front().points;
    ASSERT_GE(twoDays.size(), 31u);
    panel.ZoomTo(
        QRectF(QPointF(twoDays[10].x(), twoDays[10].y() - 1), QPointF(twoDays[30].x(), twoDays[30].y() + 1)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.TimeAxis()->max() - panel.TimeAxis()->min() < 1; }, 5000));

    ASSERT_TRUE(Run(EncodeDateTime(2023, 1, 1), EncodeDateTime(2026, 1, 1)));
    ASSERT_TRUE(overview.Node()) << "the run's V file gives the case its quick graphs";
    // The main window hides the panel while the case's page is shown, and shows it with the graph clicked.
    panel.hide();
    ShowQuickGraph(overview.TotalWaterContent(), panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_FALSE(panel.Chart()->series().isEmpty());
    QCoreApplication::processEvents();
    SaveScreenshot(host, QStringLiteral("quick_run_three_years"));

    const std::vector<QPointF>& points = panel.Plot().series.front().points;
    ASSERT_GE(points.size(), size_t(3 * 365));
    int year = 0, month = 0, day = 0;
    double hour = 0;
    ASSERT_TRUE(DecodeDateTime(points.front().x(), year, month, day, hour));
    EXPECT_EQ(QDate(year, month, day), QDate(2023, 1, 1));
    ASSERT_TRUE(DecodeDateTime(points.back().x(), year, month, day, hour));
    EXPECT_EQ(QDate(year, month, day), QDate(2026, 1, 1));

    DrawnTextDevice device(panel.size(), ScreenLogicalDpi());
    panel.render(&device);
    const QStringList labels = panel.TimeAxis()->categoriesLabels();
    EXPECT_GE(labels.size(), 5) << "half-yearly dates over three years: " << labels.join(u'|').toStdString();
    // Every date of the period as the time axis writes it.
    QStringList dates;
    for (QDate d(2023, 1, 1); d <= QDate(2026, 1, 1); d = d.addDays(1))
        dates << QLocale::system().toString(d, QLocale::ShortFormat);
    const QRectF plot = panel.Chart()->plotArea();
    for (const QString& label : labels) {
        SCOPED_TRACE(label.toStdString());
        EXPECT_TRUE(dates.contains(label)) << "a date of the run";
        const DrawnText* drawn = device.Find(label);
        ASSERT_NE(drawn, nullptr) << "not drawn";
        EXPECT_FALSE(drawn->Cut());
        EXPECT_TRUE(QRectF(panel.rect()).contains(drawn->box)) << "inside the panel";
        EXPECT_GE(drawn->box.top(), plot.bottom() - 1) << "under the plot";
    }
}
