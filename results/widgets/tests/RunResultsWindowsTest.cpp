// SPDX-License-Identifier: MIT
// The status window and the quick graphs of a real calculation: a render, brick and plaster wall run for
// two days through the run object and the solver; one screenshot of the status and of each quick-graph
// kind lands in the build folder.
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

#include <QChart>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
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
