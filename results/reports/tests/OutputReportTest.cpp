// SPDX-License-Identifier: MIT
// The input data summary composed on the recording canvas: which parts give pages, the boundary-conditions
// lines with their orientation rule and colons, the sources page and the result-graph pages of a run.
#include "OutputReport.h"

#include "GraphInk.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "OutputReportFixture.h"
#include "PdfPages.h"
#include "PreviewLayout.h"
#include "ProgramContext.h"
#include "RecordingCanvas.h"
#include "RunFixture.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TGrafika_TypLS.h"
#include "TKenndaten.h"
#include "TKlima_LSR.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TVariante_LSR.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OutputReportTest : public OutputReportFixture {
protected:
    // The texts of every page of the report, page by page (one composition per page, as when printing).
    std::vector<QStringList> Pages()
    {
        std::vector<QStringList> pages;
        int highest = 1;
        for (int page = 1; page <= highest; ++page) {
            RecordingCanvas canvas;
            Trys_Objekt drawing;
            drawing.InitForCanvas(page, 2100, true, &canvas);
            ComposeOutputPage(drawing, m_source);
            drawing.FinishDrawing();
            highest = drawing.HighestPage();
            pages.push_back(canvas.TextStrings());
        }
        return pages;
    }

    // The canvas of the report's first page.
    void ComposeFirstPage(RecordingCanvas& canvas)
    {
        Trys_Objekt drawing;
        drawing.InitForCanvas(1, 2100, true, &canvas);
        ComposeOutputPage(drawing, m_source);
        drawing.FinishDrawing();
    }
};

TEST_F(OutputReportTest, EveryPartHiddenGivesOneEmptyPage)
{
    RecordingCanvas canvas;
    Trys_Objekt drawing;
    drawing.InitScreen(&canvas, 800, 0, 0, 1, true);
    ComposeOutputPage(drawing, m_source);
    drawing.FinishDrawing();
    EXPECT_TRUE(canvas.TextStrings().isEmpty());
    EXPECT_EQ(drawing.HighestPage(), 1);
    const preview::PageStatus status = preview::PageStatusFor(0, 20, drawing.Papier().Height(), 1);
    EXPECT_EQ(preview::PageStatusText(status, drawing.HighestPage()), QStringLiteral("Page : 1/1"));
}

TEST_F(OutputReportTest, PartsFollowTheListOrderAndUnknownIdsAreSkipped)
{
    m_outputs.ClearItems();
    m_outputs.Add(std::make_unique<TopcjaAusgabe>(QStringLiteral("Own"), true, 9));
    m_outputs.Add(std::make_unique<TopcjaAusgabe>(QStringLiteral("Zero"), true, 0));
    m_outputs.Add(std::make_unique<TopcjaAusgabe>(BuiltInOutputOptionName(4), true, 4));
    m_outputs.Add(std::make_unique<TopcjaAusgabe>(BuiltInOutputOptionName(1), true, 1));
    const std::vector<QStringList> pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].value(0), QStringLiteral("Boundary Conditions"));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Project Data")));
}

// Which climates of the exterior side list the component's orientation and inclination.
struct OrientationCase {
    const char* name;
    int climateType;
    const char* fileName;
    bool listed;
};

class OrientationLine : public OutputReportTest, public ::testing::WithParamInterface<OrientationCase> { };

TEST_P(OrientationLine, OnlyForAFileClimateThatIsNotKli)
{
    const OrientationCase& c = GetParam();
    m_exterior.SetClimateTypeID(c.climateType);
    m_exterior.SetClimateFileName(QString::fromUtf8(c.fileName));
    ShowOnly({ 4 });
    RecordingCanvas canvas;
    ComposeFirstPage(canvas);
    const DrawOp* line = canvas.FindText(QStringLiteral("Orientation / Inclination:"));
    EXPECT_EQ(line != nullptr, c.listed);
    if (line) {
        EXPECT_EQ(line->textAlign & TextAlign::HorizontalMask, TextAlign::Right);
        const DrawOp* value = canvas.FindText(OrientationText(m_variant.Component()));
        ASSERT_TRUE(value);
        // The long label starts within the left margin (2.5 cm at 100 px/cm) and ends before its value.
        const int width = int(line->text.size()) * line->font.height / 2;
        EXPECT_GE(line->p1.x() - width, 250) << "the label sticks out past the left margin";
        EXPECT_LT(line->p1.x(), value->p1.x());
        EXPECT_EQ(line->p1.y(), value->p1.y());
    }
    // The interior side never gets one: at most one such line on the page.
    int count = 0;
    for (const QString& text : canvas.TextStrings())
        count += text == QStringLiteral("Orientation / Inclination:");
    EXPECT_LE(count, 1);
}

INSTANTIATE_TEST_SUITE_P(Exterior, OrientationLine,
    ::testing::Values(OrientationCase { "Epw", 0, "/data/site.epw", true },
        OrientationCase { "Kli", 0, "/data/site.KLI", false },
        OrientationCase { "KliLowerCase", 0, "/data/site.kli", false },
        OrientationCase { "SineCurves", 1, "/data/site.epw", false },
        OrientationCase { "En15026", 3, "/data/site.epw", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputReportTest, LabelsAreRightAlignedWithAColonUnlessEmpty)
{
    EXPECT_EQ(LabelWithColon(QString()), QString());
    EXPECT_EQ(LabelWithColon(QStringLiteral("Location")), QStringLiteral("Location:"));

    ShowOnly({ 4 });
    RecordingCanvas canvas;
    ComposeFirstPage(canvas);
    EXPECT_FALSE(canvas.FindText(QStringLiteral(":"))) << "an empty label drew a lone colon";
    const DrawOp* location = canvas.FindText(QStringLiteral("Location:"));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->textAlign & TextAlign::HorizontalMask, TextAlign::Right);
    const DrawOp* file = canvas.FindText(QStringLiteral("site.epw"));
    ASSERT_TRUE(file);
    EXPECT_GT(file->p1.x(), location->p1.x()) << "values start right of the labels";
    EXPECT_EQ(file->p1.y(), location->p1.y());
    // The interior EN 15026 climate has a continuation line with an empty label: its value is there.
    QStringList labels;
    QStringList values;
    BoundaryConditionLines(m_interior, m_variant, false, labels, values);
    ASSERT_GE(labels.size(), 2);
    EXPECT_TRUE(labels[1].isEmpty());
    EXPECT_TRUE(canvas.FindText(values[1]));
    // The surface transfer block follows on the page.
    EXPECT_TRUE(canvas.FindText(QStringLiteral("Surface Transfer Coefficients")));
}

TEST_F(OutputReportTest, SourcesPageOnlyWhenASourceExists)
{
    ShowOnly({ 5, 1 });
    ASSERT_EQ(Pages().size(), 1u) << "no source: only the project data page";
    for (const QStringList& page : Pages())
        EXPECT_FALSE(page.contains(QStringLiteral("Sources, Sinks")));

    TSchicht* layer = m_variant.Component().Layer(0);
    ASSERT_TRUE(layer);
    auto& source = static_cast<TSource&>(layer->Sources.Add(std::make_unique<TSource>(TSource::kAirChange)));
    source.SetString(TSource::fName, QStringLiteral("Leak"));
    source.SetLongInt(TSource::fTransientID, 0);
    source.SetString(TSource::fAchValue, QStringLiteral("1"));
    const std::vector<QStringList> pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].value(0), QStringLiteral("Sources, Sinks"));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Leak")));
}

TEST_F(OutputReportTest, GraphPagesOnlyWithAValidGraphAndUntranslatedNames)
{
    QTemporaryDir dir;
    const QString courseFile = dir.filePath(QStringLiteral("V_0.tmp"));
    const QString profileFile = dir.filePath(QStringLiteral("P_0.tmp"));
    TGrafika_TypLS& graphs = m_variant.Graphs();
    QString error;
    ASSERT_TRUE(testrun::WriteRun(graphs, courseFile, profileFile, error)) << error.toStdString();
    m_source.results.grafika = &graphs;
    m_source.results.computingDateStamp = testrun::RunStamp;
    m_source.results.courseFile = courseFile;
    m_source.results.profileFile = profileFile;

    TkolBlatter_typLS& pages = graphs.Pages();
    ASSERT_GE(pages.Count(), 3);
    for (int i = 0; i < pages.Count(); ++i)
        pages.At(i)->SetBoolean(TBlatt_TypLS::fIncludeInSummary, false);
    // Page 0 shown as it is; page 1 shown with every graph broken; page 2 shown without graphs; the
    // rest not included.
    pages.At(0)->SetString(TBlatt_TypLS::fName, QStringLiteral("Courses of the run"));
    pages.At(0)->SetBoolean(TBlatt_TypLS::fIncludeInSummary, true);
    pages.At(1)->SetString(TBlatt_TypLS::fName, QStringLiteral("Broken graphs"));
    pages.At(1)->SetBoolean(TBlatt_TypLS::fIncludeInSummary, true);
    for (int g = 0; g < pages.At(1)->Graphs().Count(); ++g)
        pages.At(1)->Graphs().At(g)->SetString(TBildBlatt_TypLS::fNum2, QStringLiteral("wide"));
    pages.At(2)->SetString(TBlatt_TypLS::fName, QStringLiteral("Empty page"));
    pages.At(2)->SetBoolean(TBlatt_TypLS::fIncludeInSummary, true);
    pages.At(2)->Graphs().ClearItems();

    ShowOnly({ 7 });
    RecordingCanvas canvas;
    Trys_Objekt drawing;
    drawing.InitForCanvas(1, 2100, true, &canvas);
    ComposeOutputPage(drawing, m_source);
    drawing.FinishDrawing();
    EXPECT_EQ(drawing.HighestPage(), 1);
    EXPECT_EQ(canvas.TextStrings().value(0), QStringLiteral("Courses of the run"));
    EXPECT_FALSE(canvas.OfKind(DrawOp::Kind::Line).isEmpty()) << "the page's graphs were drawn";
    EXPECT_TRUE(m_host.messages.isEmpty()) << "the graph checks showed a message while composing";
    for (const QString& text : canvas.TextStrings()) {
        EXPECT_NE(text, QStringLiteral("Broken graphs"));
        EXPECT_NE(text, QStringLiteral("Empty page"));
    }

    // The report's page on paper, rendered back: each curve of the shown page in its colour where the
    // graph's axes put the points of the run's files.
    const QString pdf
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report_graphs.pdf"));
    pdfpages::WriteSinglePage(pdf, [&](Trys_Objekt& d) { ComposeOutputPage(d, m_source); });
    constexpr int Dpi = 150;
    QString message;
    const QString prefix
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report_graphs"));
    const auto rendered = pdfpages::RenderToPng(pdf, prefix, Dpi, true, &message);
    if (rendered == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendered, pdfpages::Rendering::Done) << message.toStdString();
    const QImage picture(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(picture.isNull());
    const TBlatt_TypLS& shown = *pages.At(0);
    const graphink::PageCheck check = graphink::CheckPage(
        picture, shown,
        [&](int g) {
            return std::optional<QRectF>(graphink::FrameOnPage(*shown.Graphs().At(g), Dpi / 2.54));
        },
        m_source.results);
    EXPECT_TRUE(check.Passed()) << check.Describe().toStdString();
}

TEST(OutputWindowTitle, NamesTheCaseOrElseTheProject)
{
    const struct {
        const char* caseName; // null: no case
        const char* projectName;
        const char* title;
    } cases[] = {
        { "Brick wall 240 mm", "Office block", "VELM Output: Brick wall 240 mm" },
        { "  ", "Office block", "VELM Output: Office block" },
        { nullptr, "Office block", "VELM Output: Office block" },
        { "", "", "VELM Output" },
        { nullptr, "", "VELM Output" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TKenndaten characteristics;
        characteristics.SetString(TKenndaten::fProjectName, QString::fromUtf8(c.projectName));
        TVariante_LSR variant;
        if (c.caseName)
            variant.SetString(TVariante_LSR::fName, QString::fromUtf8(c.caseName));
        OutputReportSource source;
        source.characteristics = &characteristics;
        source.variant = c.caseName ? &variant : nullptr;
        EXPECT_EQ(OutputWindowTitle(source).toStdString(), c.title);
    }
}

TEST(ReportPrintTitle, NamesTheProgramWithinFortyCharacters)
{
    EXPECT_EQ(ReportPrintTitle(), QStringLiteral("Printing from VELM"));
    EXPECT_LE(ReportPrintTitle().size(), 40);
}

} // namespace
