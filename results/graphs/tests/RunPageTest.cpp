// SPDX-License-Identifier: MIT
// A result page of a course graph and a profile graph taken from the default pages of a run written by the
// calculation set-up, drawn at once on the recording canvas and on an A4 PDF page, which is rendered to PNG
// in the build folder where pdftoppm is installed.
#include "GrafikAusgabe_Rys.h"
#include "GraphPages.h"
#include "MessageHost.h"
#include "PdfPages.h"
#include "RecordingCanvas.h"
#include "RunResults.h"
#include "TGrafika_TypLS.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using G = TGrafika_TypLS;
using K = TKurve_TypLS;

// A plausible value of a curve kind at an hour: a daily swing around a mean.
double CourseValue(int kind, double hours)
{
    const double day = std::sin(2 * std::numbers::pi * hours / 24);
    switch (kind) {
    case 1: // temperature [C]
        return 12 + 6 * day;
    case 2: // relative humidity [-]
        return 0.7 - 0.15 * day;
    case 3: // water content [kg/m3]
        return 20 + 2 * day;
    default:
        return 100 + 80 * day;
    }
}

// The first graph of the default pages that shows courses (or profiles), copied.
std::unique_ptr<TBildBlatt_TypLS> FirstGraph(const G& g, bool courses)
{
    for (int p = 0; p < g.Pages().Count(); ++p) {
        const TBlatt_TypLS* page = g.Pages().At(p);
        for (int i = 0; page && i < page->Graphs().Count(); ++i) {
            const TBildBlatt_TypLS* graph = page->Graphs().At(i);
            if (graph && graph->Picture().GetBoolean(TBild_TypLS::fIsCourse) == courses
                && graph->Picture().CurvePictures().Count() > 0) {
                auto copy = std::make_unique<TBildBlatt_TypLS>();
                graph->KopiujNaP(*copy);
                return copy;
            }
        }
    }
    return nullptr;
}

} // namespace

TEST(RunPage, CourseAndProfileGraphsOfARunOnAPdfPage)
{
    QTemporaryDir dir;
    ScriptedMessageHost host;
    ScopedMessageHost installedHost(host);
    RunResultSetup setup;
    setup.profileFileName = dir.filePath(QStringLiteral("P_0.tmp"));
    setup.courseFileName = dir.filePath(QStringLiteral("V_0.tmp"));
    setup.runStamp = 46368.4321;
    setup.startDateTime = 46023.0;
    setup.elementPositions = { 0.5f, 2.0f, 4.0f, 6.0f, 8.0f, 9.5f }; // [cm]
    setup.profileDays = { 46023.0 + 12.0 / 24, 46023.0 + 36.0 / 24 };
    setup.plan.monitorPositions = true;
    setup.plan.monitorCount = 1;
    setup.plan.layerWaterContents = true;
    setup.plan.layerMaterials = { QStringLiteral("Brick") };

    G g;
    RunResults run;
    QString error;
    ASSERT_TRUE(run.Prepare(g, setup, error)) << error.toStdString();
    const int count = g.CoursesCurves().Count();
    ASSERT_GT(count, 0);
    // 72 hourly output steps over nodes 1..6, the profiles warming from the outside in.
    for (int step = 0; step <= 72; ++step) {
        std::vector<double> values(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)]
                = CourseValue(g.CoursesCurves().At(i)->GetSmallInt(K::fCurveUnitID), step);
        std::vector<double> t(8), phi(8), w(8);
        for (int n = 0; n < 8; ++n) {
            t[static_cast<std::size_t>(n)] = 20 - n + 0.05 * step;
            phi[static_cast<std::size_t>(n)] = 0.5 + 0.03 * n;
            w[static_cast<std::size_t>(n)] = 10 + n + 0.02 * step;
        }
        run.Step(g, step == 0 ? 0 : 3600, values, t, phi, w, 1, 6);
    }
    ASSERT_TRUE(run.Finish(g, 0.1, true, error)) << error.toStdString(); // 10 cm [m]

    TBlatt_TypLS page;
    auto course = FirstGraph(g, true);
    auto profile = FirstGraph(g, false);
    ASSERT_TRUE(course && profile) << "the default pages hold course and profile graphs";
    course->SetString(TBildBlatt_TypLS::fDistanceTop, QStringLiteral("2"));
    profile->SetString(TBildBlatt_TypLS::fDistanceTop, QStringLiteral("15"));
    page.Graphs().Add(std::move(course));
    page.Graphs().Add(std::move(profile));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Validate(*page.Graphs().At(i), false)) << host.messages.size();

    GraphResultSource source;
    source.grafika = &g;
    source.computingDateStamp = setup.runStamp;
    source.courseFile = setup.courseFileName;
    source.profileFile = setup.profileFileName;

    // Curves in both graphs: lines drawn inside each clipped plot.
    RecordingCanvas canvas;
    Trys_Objekt drawing;
    drawing.SetUpPaper();
    drawing.InitScreen(&canvas, 2100, 0, 0, 0, true);
    DrawPageGraphs(-1, page, drawing, source);
    std::vector<int> linesPerPlot;
    bool clipped = false;
    for (const DrawOp& op : canvas.ops) {
        if (op.kind == DrawOp::Kind::Clip) {
            clipped = !op.clipNone;
            if (clipped)
                linesPerPlot.push_back(0);
        } else if (clipped && op.kind == DrawOp::Kind::Line) {
            ++linesPerPlot.back();
        }
    }
    ASSERT_EQ(linesPerPlot.size(), 2u);
    EXPECT_GE(linesPerPlot[0], 72); // 73 hourly records: at least one curve of 72 segments
    EXPECT_GT(linesPerPlot[1], 5);

    const QString folder = QCoreApplication::applicationDirPath();
    const QString pdf = QDir(folder).filePath(QStringLiteral("result_graph_page.pdf"));
    pdfpages::WriteSinglePage(pdf, [&](Trys_Objekt& d) { DrawPageGraphs(-1, page, d, source); });
    ASSERT_TRUE(pdfpages::IsPdf(pdf));
    QString message;
    const auto rendered = pdfpages::RenderToPng(
        pdf, QDir(folder).filePath(QStringLiteral("result_graph_page")), 100, true, &message);
    if (rendered == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    EXPECT_EQ(rendered, pdfpages::Rendering::Done) << message.toStdString();
}
