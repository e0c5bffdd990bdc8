// SPDX-License-Identifier: MIT
// A result page of a course graph and a profile graph taken from the default pages of a run written by the
// calculation set-up, drawn at once on the recording canvas and on an A4 PDF page, which is rendered to PNG
// in the build folder where pdftoppm is installed.
#include "GrafikAusgabe_Rys.h"
#include "GraphInk.h"
#include "GraphPages.h"
#include "MessageHost.h"
#include "PdfPages.h"
#include "RecordingCanvas.h"
#include "RunFixture.h"
#include "TGrafika_TypLS.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using G = TGrafika_TypLS;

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
    const QString courseFile = dir.filePath(QStringLiteral("V_0.tmp"));
    const QString profileFile = dir.filePath(QStringLiteral("P_0.tmp"));
    G g;
    QString error;
    ASSERT_TRUE(testrun::WriteRun(g, courseFile, profileFile, error)) << error.toStdString();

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
    source.computingDateStamp = testrun::RunStamp;
    source.courseFile = courseFile;
    source.profileFile = profileFile;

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
    constexpr int Dpi = 150;
    const auto rendered = pdfpages::RenderToPng(
        pdf, QDir(folder).filePath(QStringLiteral("result_graph_page")), Dpi, true, &message);
    if (rendered == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendered, pdfpages::Rendering::Done) << message.toStdString();

    // On the page rendered back, each curve in its colour where the axes put the points of the files (the
    // page has no margins: its centimetres start at the paper's corner).
    const QImage picture(QDir(folder).filePath(QStringLiteral("result_graph_page.png")));
    ASSERT_FALSE(picture.isNull());
    const double pxPerCm = Dpi / 2.54;
    const graphink::PageCheck check = graphink::CheckPage(
        picture, page,
        [&](int g) { return std::optional<QRectF>(graphink::FrameOnPage(*page.Graphs().At(g), pxPerCm)); },
        source);
    EXPECT_TRUE(check.Passed()) << check.Describe().toStdString();
    EXPECT_GE(check.curves, 2);

    // A page drawn without its curves (the files of another run) fails the same check.
    source.computingDateStamp += 1;
    const QString blank = QDir(folder).filePath(QStringLiteral("result_graph_page_blank.pdf"));
    pdfpages::WriteSinglePage(blank, [&](Trys_Objekt& d) { DrawPageGraphs(-1, page, d, source); });
    ASSERT_EQ(pdfpages::RenderToPng(blank, QDir(folder).filePath(QStringLiteral("result_graph_page_blank")),
                  Dpi, true, &message),
        pdfpages::Rendering::Done)
        << message.toStdString();
    source.computingDateStamp -= 1;
    const graphink::PageCheck blankCheck = graphink::CheckPage(
        QImage(QDir(folder).filePath(QStringLiteral("result_graph_page_blank.png"))), page,
        [&](int g) { return std::optional<QRectF>(graphink::FrameOnPage(*page.Graphs().At(g), pxPerCm)); },
        source);
    EXPECT_FALSE(blankCheck.Passed())
        << "a page without curves passed: " << blankCheck.Describe().toStdString();
}
