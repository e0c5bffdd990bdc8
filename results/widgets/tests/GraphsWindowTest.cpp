// SPDX-License-Identifier: MIT
// The result graphs window offscreen over small V and P files with a scripted message host: the page area's
// zoom, selection and scope, the hit test, the list commands, printing one PDF per page, the clipboard copy,
// the saved layout and closing. One screenshot lands in the build folder.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "CurveInk.h"
#include "GraphPages.h"
#include "MessageHost.h"
#include "PdfPages.h"
#include "ProgramContext.h"
#include "RecordingCanvas.h"
#include "ResultFileWriter.h"
#include "ResultServices.h"
#include "RunFixture.h"
#include "TEkranAusgabe_ScrollBox.h"
#include "TFilmParameter_LSR.h"
#include "TForm_GrafikAusgabe.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testresults;

namespace {

using B = TBild_TypLS;
using G = TBildBlatt_TypLS;
using K = TKurve_TypLS;

constexpr double Stamp = 45000.5;

// Each print job into its own PDF file of a folder.
class PdfPrintTarget : public GraphPrintTarget {
public:
    explicit PdfPrintTarget(QString folder)
        : m_folder(std::move(folder))
    {
    }
    bool HasPrinters() const override { return true; }
    void Setup(QWidget*) override { }
    QPaintDevice* BeginJob(const QString& title, bool portrait) override
    {
        titles << title;
        orientations.push_back(portrait);
        m_writer = std::make_unique<QPdfWriter>(
            QDir(m_folder).filePath(QStringLiteral("job_%1.pdf").arg(orientations.size())));
        m_writer->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        return m_writer.get();
    }
    void EndJob() override { m_writer.reset(); }

    QStringList titles;
    std::vector<bool> orientations;

private:
    QString m_folder;
    std::unique_ptr<QPdfWriter> m_writer;
};

std::unique_ptr<TKurveBild_TypLS> CurvePicture(const char* name, int32_t position, int type, int colour)
{
    auto cp = std::make_unique<TKurveBild_TypLS>();
    cp->SetLongInt(TKurveBild_TypLS::fColor, colour);
    K& k = cp->Curve();
    k.SetString(K::fName, QString::fromLatin1(name));
    k.SetString(K::fLegendName, QString::fromLatin1(name));
    k.SetLongInt(K::fPosition, position);
    k.SetSmallInt(K::fCurveUnitID, 1);
    k.SetSmallInt(K::fCurveTypeID, static_cast<int16_t>(type));
    return cp;
}

std::unique_ptr<TBildBlatt_TypLS> Graph(const char* name, bool course, double top, int curves)
{
    auto graph = std::make_unique<TBildBlatt_TypLS>();
    graph->SetString(G::fDistanceLeft, QStringLiteral("3"));
    graph->SetString(G::fDistanceTop, QString::number(top));
    graph->SetString(G::fNum2, QStringLiteral("15"));
    graph->SetString(G::fNum3, QStringLiteral("9"));
    graph->SetBoolean(G::fIsTitleYAxis, true);
    graph->SetBoolean(G::fIsTitleXAxis, true);
    graph->SetString(G::fLegendBoxXValue, QStringLiteral("0.2"));
    graph->SetString(G::fLegendBoxYValue, QStringLiteral("0.2"));
    B& p = graph->Picture();
    p.SetString(B::fName, QString::fromLatin1(name));
    p.SetBoolean(B::fIsCourse, course);
    p.SetString(B::fXMin, QStringLiteral("0"));
    p.SetString(B::fXMax, course ? QStringLiteral("48") : QStringLiteral("10"));
    p.SetString(B::fStepX, course ? QStringLiteral("12") : QStringLiteral("2"));
    p.SetString(B::fYMin, QStringLiteral("0"));
    p.SetString(B::fYMax, QStringLiteral("30"));
    p.SetString(B::fStepY, QStringLiteral("5"));
    p.SetString(B::fTitleNameYAxis, QStringLiteral("Temperature"));
    p.SetString(B::fTitleUnitYAxis, QStringLiteral("C"));
    p.SetString(B::fTitleNameXAxis, course ? QStringLiteral("Time") : QStringLiteral("Distance"));
    p.SetString(B::fTitleUnitXAxis, course ? QStringLiteral("hours") : QStringLiteral("cm"));
    const int colours[] = { 0x0000FF, 0xFF0000, 0x008000 };
    for (int c = 0; c < curves; ++c) {
        const QByteArray curveName = QByteArray(name) + " curve " + QByteArray::number(c + 1);
        p.CurvePictures().Add(CurvePicture(curveName.constData(), course ? 18 + 4 * c : 26,
            course ? (c % 2 == 0 ? 3 : 5) : 9, colours[c % 3]));
    }
    return graph;
}

std::unique_ptr<TBlatt_TypLS> Page(const char* name, bool portrait)
{
    auto page = std::make_unique<TBlatt_TypLS>();
    page->SetString(TBlatt_TypLS::fName, QString::fromLatin1(name));
    page->SetBoolean(TBlatt_TypLS::fIsPortrait, portrait);
    return page;
}

// The fixture's curves as the V and P files hold them: course curves by their byte position over the hours
// 0..48, the profile curve over the depths 1, 5 and 9 cm.
std::vector<QPointF> CourseData(int position)
{
    std::vector<QPointF> data;
    for (int t = 0; t <= 48; ++t)
        data.emplace_back(t, position == 18 ? 10 + t % 12 : position == 22 ? 20 - t % 7 : 16);
    return data;
}
const std::vector<QPointF> ProfileData { { 1, 18 }, { 5, 14 }, { 9, 11 } };
// The curve colours of the fixture's graphs (0x0000FF, 0xFF0000 and 0x008000 as BGR colour values).
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);

// Where a graph's plot lies on a PDF page printed without a page set-up of the user's, rendered at `dpi`:
// the drawing's centimetres from the printable area's corner; the frame is then looked for near that place.
curveink::PlotArea PdfPlotArea(
    const QImage& picture, bool portrait, const QRectF& frameCm, int dpi, QRectF ranges)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    const double pxPerMm = dpi / 25.4;
    curveink::PlotArea area;
    area.pixels = curveink::CmToPixels(frameCm, 10 * pxPerMm, paint.topLeft() * pxPerMm);
    // The printer's margins are known roughly only: the frame drawn near there.
    if (const auto found = curveink::FindFrame(picture, area.pixels))
        area.pixels = *found;
    area.xMin = ranges.left();
    area.xMax = ranges.right();
    area.yMin = ranges.top();
    area.yMax = ranges.bottom();
    return area;
}

// Where the renderer put graph `index` of the shown page, over the paint box as the screen shows it.
curveink::PlotArea ScreenPlotArea(TForm_GrafikAusgabe& w, int index, QRectF ranges)
{
    curveink::PlotArea area;
    if (const auto frame = w.Renderer().GraphFrame(index))
        area.pixels = QRectF(frame->topLeft(), frame->bottomRight());
    area.xMin = ranges.left();
    area.xMax = ranges.right();
    area.yMin = ranges.top();
    area.yMax = ranges.bottom();
    return area;
}

QImage PaintBoxOnScreen(TForm_GrafikAusgabe& w)
{
    QWidget* box = w.ScrollBox()->PaintBox();
    QTest::qWait(20);
    QCoreApplication::processEvents();
    return GrabScreenArea(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()), w.screen());
}

// The curve's colour near its points; where later curves of the same graph cross it, those may hide some of
// them, so a share of them is enough there.
void ExpectCurve(const QImage& picture, const curveink::PlotArea& area, const std::vector<QPointF>& data,
    const QColor& colour, const char* what, double share = 1.0)
{
    const curveink::CurveCheck check = curveink::CheckCurve(picture, area, data, colour);
    EXPECT_TRUE(check.samples > 0 && check.found >= share * check.samples)
        << what << ": " << check.Describe().toStdString() << "; plot at " << area.pixels.left() << ","
        << area.pixels.top() << " " << area.pixels.width() << "x" << area.pixels.height();
}

class GraphsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folders.localDataFolder = m_dir.path();
        m_folders.processIdText = QStringLiteral("1");
        m_context.currentCaseIndex = 0;

        // V: 49 hourly records of the time and three temperatures; P: three depths and one block.
        QByteArray v = Head(Stamp);
        for (int t = 0; t <= 48; ++t)
            v += Floats({ float(t), float(10 + t % 12), float(20 - t % 7), float(16) });
        WriteBytes(CaseResultFileName(CourseFileLetter, 0), v);
        WriteBytes(CaseResultFileName(ProfileFileLetter, 0), Head(Stamp) + Floats({ 1, 5, 9, 18, 14, 11 }));
        m_case.SetDouble(TGrafika_TypLS::fComputingDateStamp, Stamp);
        m_case.SetLongInt(TGrafika_TypLS::fStampByteCountCourses, 14);
        m_case.SetLongInt(TGrafika_TypLS::fStampByteCountProfiles, 14);
        m_case.SetLongInt(TGrafika_TypLS::fElementCountCourses, 49);
        m_case.SetLongInt(TGrafika_TypLS::fBlockCountCourses, 16);
        m_case.SetLongInt(TGrafika_TypLS::fElementCountProfiles, 3);
        m_case.SetString(TGrafika_TypLS::fXMaxProfiles, QStringLiteral("10"));
        m_case.SetString(TGrafika_TypLS::fXStepProfiles, QStringLiteral("2"));
        // The run's course curves: exterior air temperature (3) and interior air temperature (5).
        for (int type : { 3, 5 }) {
            auto curve = std::make_unique<TKurve_TypLS>();
            curve->SetSmallInt(K::fCurveUnitID, 1);
            curve->SetSmallInt(K::fCurveTypeID, static_cast<int16_t>(type));
            curve->SetLongInt(K::fPosition, type == 3 ? 18 : 22);
            curve->SetString(K::fLegendName, QStringLiteral("now %1").arg(type));
            m_case.CoursesCurves().Add(std::move(curve));
        }
        auto profileCurve = std::make_unique<TKurve_TypLS>();
        profileCurve->SetSmallInt(K::fCurveUnitID, 1);
        profileCurve->SetSmallInt(K::fCurveTypeID, 9);
        profileCurve->SetLongInt(K::fPosition, 26);
        m_case.ProfilesCurves().Add(std::move(profileCurve));

        auto first = Page("Climate", true);
        first->Graphs().Add(Graph("Temperatures", true, 2, 3));
        first->Graphs().Add(Graph("Interior", true, 14, 1));
        m_case.Pages().Add(std::move(first));
        auto second = Page("Profiles", false);
        second->Graphs().Add(Graph("Profile", false, 2, 1));
        m_case.Pages().Add(std::move(second));
        m_case.Pages().Add(Page("Empty", true));
        for (int p = 0; p < 2; ++p)
            for (int g = 0; g < m_case.Pages().At(p)->Graphs().Count(); ++g)
                Validate(*m_case.Pages().At(p)->Graphs().At(g), false);

        m_source.courseFile = CaseResultFileName(CourseFileLetter, 0);
        m_source.profileFile = CaseResultFileName(ProfileFileLetter, 0);
        m_source.computingDateStamp = Stamp;
        m_host.messages.clear();
    }

    // As the main window opens it: the pages checked by the caller just before (SetUp validated them).
    std::unique_ptr<TForm_GrafikAusgabe> Window(bool pagesChecked = true)
    {
        auto w = std::make_unique<TForm_GrafikAusgabe>(m_case, &m_measured, m_source,
            GraphClipboard { &m_clipGraph, &m_clipPage }, nullptr, pagesChecked);
        w->SetPrintTarget(std::make_unique<PdfPrintTarget>(m_dir.path()));
        return w;
    }

    // Serves the event queue until the renderer has drawn its request.
    // On a display the pages are drawn once the window is exposed, a step per timer tick.
    static void DrawAll(TForm_GrafikAusgabe& w)
    {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.ScrollBox()->PaintBox()->repaint();
        for (int i = 0; i < 1000 && !(w.Renderer().Finished() && !w.Timer1()->isActive()); ++i)
            QTest::qWait(10);
    }

    QTemporaryDir m_dir;
    WorkFolderSettings m_folders;
    ScopedWorkFolderSettings m_installedFolders { m_folders };
    ProgramContext m_context;
    ScopedProgramContext m_installedContext { m_context };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_installedHost { m_host };
    ResultServices m_services;
    ScopedResultServices m_installedServices { m_services };
    TGrafika_TypLS m_case;
    TMessDaten_TypLS m_measured;
    GraphResultSource m_source;
    TBildBlatt_TypLS m_clipGraph;
    TBlatt_TypLS m_clipPage;
};

TEST_F(GraphsWindowTest, ZoomSizesThePage)
{
    TEkranAusgabe_ScrollBox area;
    QComboBox zoom;
    area.resize(600, 500);
    area.SetPrinterPage(5000, 7071);
    area.AttachZoomBox(&zoom);
    ASSERT_EQ(zoom.count(), 12);
    EXPECT_EQ(zoom.itemText(6), QStringLiteral("100 %"));
    const auto sizeAt = [&](int index) {
        zoom.setCurrentIndex(index);
        area.ZoomChanged(false);
        return area.PagePanel()->size();
    };
    const QSize whole = sizeAt(1);
    const QSize hundred = sizeAt(6);
    EXPECT_EQ(hundred.height(), 2 * whole.height());
    EXPECT_EQ(hundred.width(), 2 * whole.width());
    // Portrait page width: the area's width less a scroll bar's, the height from the aspect.
    const QSize pageWidth = sizeAt(0);
    EXPECT_GT(pageWidth.width(), whole.width());
    EXPECT_NEAR(double(pageWidth.width()) / pageWidth.height(), 5000.0 / 7071.0, 0.01);

    area.SetPortrait(false);
    EXPECT_EQ(sizeAt(0), sizeAt(1));
    EXPECT_GT(sizeAt(1).width(), sizeAt(1).height());
    EXPECT_DOUBLE_EQ(TEkranAusgabe_ScrollBox::Aspect(100, 0), 0.7);
}

TEST_F(GraphsWindowTest, SelectionScopeAndHitTest)
{
    auto w = Window();
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.value(0).text.toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Result Graphs"));
    ASSERT_EQ(w->ListBoxBlatter()->count(), 3);
    EXPECT_EQ(w->ListBoxBilder()->count(), 2);
    EXPECT_EQ(w->ListBox_Kurven()->count(), 3);
    EXPECT_TRUE(w->ListBox_Kurven()->property("velmNoTranslation").toBool());

    // Scope "Page": both graphs of the page drawn, their frames kept for the hit test.
    DrawAll(*w);
    ASSERT_TRUE(w->Renderer().GraphFrame(1).has_value());
    EXPECT_TRUE(w->Button_Print()->isEnabled());
    const QString shot
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("result_graphs.png"));
    EXPECT_TRUE(w->grab().save(shot, "PNG")) << shot.toStdString();

    // A click inside the second frame selects that graph; one outside every frame only clears the hit.
    w->PaintBoxClick(w->Renderer().GraphFrame(1)->center());
    EXPECT_TRUE(w->GraphHit());
    EXPECT_EQ(w->ListBoxBilder()->currentRow(), 1);
    EXPECT_EQ(w->ListBox_Kurven()->count(), 1);
    w->PaintBoxClick(QPoint(2, 2));
    EXPECT_FALSE(w->GraphHit());
    EXPECT_EQ(w->ListBoxBilder()->currentRow(), 1);

    // Scope "Graphs": only the selected graph.
    w->SelectScope(TForm_GrafikAusgabe::scGraphs);
    DrawAll(*w);
    EXPECT_FALSE(w->Renderer().GraphFrame(0).has_value());
    EXPECT_TRUE(w->Renderer().GraphFrame(1).has_value());

    // A page without graphs: empty lists, no page, nothing to print.
    w->SelectPage(2);
    EXPECT_EQ(w->ListBoxBilder()->count(), 0);
    EXPECT_EQ(w->ListBox_Kurven()->count(), 0);
    EXPECT_FALSE(w->ScrollBox()->PageShown());
    EXPECT_FALSE(w->Button_Print()->isEnabled());
}

// Opened as the main window opens it (the pages checked just before), each graph of the page shows its curves
// in their own colours where the axes put the data, on the course page and on the profile page picked in
// the page list with the mouse.
TEST_F(GraphsWindowTest, TheCurvesAreDrawnWhereTheDataPutThem)
{
    auto w = Window();
    w->resize(1100, 800);
    DrawAll(*w);
    ASSERT_TRUE(w->Renderer().GraphFrame(1).has_value());
    const QImage page = PaintBoxOnScreen(*w);
    page.save(ScreenshotPath(QStringLiteral("result_graphs_curves")));
    const QRectF hours(0, 0, 48, 30);
    const curveink::PlotArea first = ScreenPlotArea(*w, 0, hours);
    // Curve 3 is drawn last, over the others where they cross it.
    ExpectCurve(page, first, CourseData(18), Red, "Temperatures, curve 1", 0.5);
    ExpectCurve(page, first, CourseData(22), Blue, "Temperatures, curve 2", 0.5);
    ExpectCurve(page, first, CourseData(26), Green, "Temperatures, curve 3");
    ExpectCurve(page, ScreenPlotArea(*w, 1, hours), CourseData(18), Red, "Interior");
    // The curve stays inside its frame.
    const QRect frame = w->Renderer().GraphFrame(0)->adjusted(-2, -2, 2, 2);
    EXPECT_EQ(curveink::CountInkOutside(page, frame.united(*w->Renderer().GraphFrame(1)), Blue), 0);

    QListWidget* pages = w->ListBoxBlatter();
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(1)).center());
    ASSERT_EQ(pages->currentRow(), 1);
    DrawAll(*w);
    ASSERT_TRUE(w->Renderer().GraphFrame(0).has_value());
    const QImage profiles = PaintBoxOnScreen(*w);
    profiles.save(ScreenshotPath(QStringLiteral("result_graphs_profile")));
    ExpectCurve(profiles, ScreenPlotArea(*w, 0, QRectF(0, 0, 10, 30)), ProfileData, Red, "Profile");
}

TEST_F(GraphsWindowTest, ListCommands)
{
    auto w = Window();
    // Deleting the last curve selects the new last one.
    w->SelectCurve(2);
    w->RunMenuCommand(TForm_GrafikAusgabe::mcCurves, 2);
    ASSERT_EQ(w->ListBox_Kurven()->count(), 2);
    EXPECT_EQ(w->ListBox_Kurven()->currentRow(), 1);
    EXPECT_EQ(w->WorkingCopy().Pages().At(0)->Graphs().At(0)->Picture().CurvePictures().Count(), 2);

    // A new profile graph: 12 x 8 cm, "Distance" with the thickness unit, selected at the end.
    w->RunMenuCommand(TForm_GrafikAusgabe::mcGraphs, 4);
    ASSERT_EQ(w->ListBoxBilder()->count(), 3);
    EXPECT_EQ(w->ListBoxBilder()->currentRow(), 2);
    const TBildBlatt_TypLS* added = w->WorkingCopy().Pages().At(0)->Graphs().At(2);
    EXPECT_EQ(added->GetString(G::fNum2), QStringLiteral("12"));
    EXPECT_EQ(added->GetString(G::fNum3), QStringLiteral("8"));
    EXPECT_EQ(added->Picture().GetString(B::fName), QStringLiteral("Graph3 (Profiles)"));
    EXPECT_FALSE(added->Picture().GetBoolean(B::fIsCourse));
    EXPECT_EQ(added->Picture().GetString(B::fTitleNameXAxis), QStringLiteral("Distance"));
    EXPECT_EQ(added->Picture().GetString(B::fTitleUnitXAxis), QuantityUnitText(16));
    EXPECT_EQ(added->Picture().GetString(B::fXMax), QStringLiteral("10"));

    // Copy a graph, then insert it: offered only after the copy.
    QList<bool> enabled;
    w->MenuItems(TForm_GrafikAusgabe::mcGraphs, &enabled);
    EXPECT_FALSE(enabled[2]);
    w->SelectGraph(0);
    w->RunMenuCommand(TForm_GrafikAusgabe::mcGraphs, 1);
    w->MenuItems(TForm_GrafikAusgabe::mcGraphs, &enabled);
    EXPECT_TRUE(enabled[2]);
    w->RunMenuCommand(TForm_GrafikAusgabe::mcGraphs, 2);
    EXPECT_EQ(w->ListBoxBilder()->count(), 4);
    EXPECT_EQ(w->ListBoxBilder()->item(0)->text(), QStringLiteral("Temperatures"));

    // New page, then delete it again.
    w->RunMenuCommand(TForm_GrafikAusgabe::mcPages, 3);
    ASSERT_EQ(w->ListBoxBlatter()->count(), 4);
    EXPECT_EQ(w->ListBoxBlatter()->item(3)->text(), QStringLiteral("Page4"));
    EXPECT_EQ(w->ListBoxBlatter()->currentRow(), 3);
    w->RunMenuCommand(TForm_GrafikAusgabe::mcPages, 4);
    EXPECT_EQ(w->ListBoxBlatter()->count(), 3);
    EXPECT_EQ(w->ListBoxBlatter()->currentRow(), 2);

    // The changed copy: Abort asks, No stays open.
    m_host.answers = { MessageAnswer::No };
    w->show();
    w->reject();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m_host.messages.size(), 1);
}

TEST_F(GraphsWindowTest, DeletingTheGraphBeingDrawn)
{
    auto w = Window();
    w->show();
    // The renderer is within the first curve of the first graph when that graph goes.
    RecordingCanvas canvas;
    TGrafikAusgabeRysEkran& renderer = w->Renderer();
    renderer.page = w->WorkingCopy().Pages().At(0);
    renderer.graphIndex = -10;
    renderer.source = m_source;
    renderer.source.grafika = &w->WorkingCopy();
    renderer.StartMetafile(&canvas, 2100, true);
    renderer.DrawStep();
    ASSERT_EQ(renderer.State(), 3);
    w->RunMenuCommand(TForm_GrafikAusgabe::mcGraphs, 5);
    w->Renderer().DrawStep();
    ASSERT_EQ(w->ListBoxBilder()->count(), 1);
    EXPECT_EQ(w->ListBoxBilder()->item(0)->text(), QStringLiteral("Interior"));
    DrawAll(*w);
    EXPECT_TRUE(w->Renderer().GraphFrame(0).has_value());
    EXPECT_FALSE(w->Renderer().GraphFrame(1).has_value());
}

TEST_F(GraphsWindowTest, DefaultPagesOfARun)
{
    // The files of a run written by the calculation set-up over those of the fixture, and its definitions.
    TGrafika_TypLS run;
    QString error;
    ASSERT_TRUE(testrun::WriteRun(run, m_source.courseFile, m_source.profileFile, error))
        << error.toStdString();
    m_source.computingDateStamp = testrun::RunStamp;
    ASSERT_GT(run.Pages().Count(), 1);
    TForm_GrafikAusgabe w(run, &m_measured, m_source, GraphClipboard { &m_clipGraph, &m_clipPage });
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.value(0).text.toStdString();
    EXPECT_EQ(w.ListBoxBlatter()->count(), run.Pages().Count());
    // The last default page holds the profiles.
    w.SelectPage(w.ListBoxBlatter()->count() - 1);
    w.resize(1100, 800);
    DrawAll(w);
    EXPECT_TRUE(w.Renderer().GraphFrame(0).has_value());
    const QString shot
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("result_graphs_run.png"));
    EXPECT_TRUE(w.grab().save(shot, "PNG")) << shot.toStdString();
}

TEST_F(GraphsWindowTest, PrintsOnePdfPerPageAndCopiesThePage)
{
    auto w = Window();
    auto target = std::make_unique<PdfPrintTarget>(m_dir.path());
    PdfPrintTarget& jobs = *target;
    w->SetPrintTarget(std::move(target));
    w->SelectScope(TForm_GrafikAusgabe::scAllPages);
    w->Print();
    ASSERT_EQ(jobs.orientations.size(), 3u);
    EXPECT_EQ(jobs.orientations, std::vector<bool>({ true, false, true }));
    EXPECT_EQ(jobs.titles.value(0), QStringLiteral("Print from VELM"));
    for (int i = 1; i <= 3; ++i) {
        QFile pdf(QDir(m_dir.path()).filePath(QStringLiteral("job_%1.pdf").arg(i)));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << i;
        EXPECT_TRUE(pdf.read(5) == "%PDF-") << i;
    }

    // "Paste to Clipboard as EMF": the page recorded, then PNG and PDF on the clipboard.
    w->show();
    w->RunMenuCommand(TForm_GrafikAusgabe::mcPages, 6);
    for (int i = 0; i < 1000 && w->MetafileRunning(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(w->MetafileRunning());
    EXPECT_FALSE(w->Recording().isNull());
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->data(QStringLiteral("image/png")).startsWith("\x89PNG"));
    EXPECT_TRUE(mime->data(QStringLiteral("application/pdf")).startsWith("%PDF-"));
}

// On the system's printing, without a printer: Print to PDF writes the pages of the scope into one file,
// each page in its own orientation, clicked as a user does.
TEST_F(GraphsWindowTest, PrintToPdfWithoutAPrinter)
{
    auto w = Window();
    w->SetPrintTarget(MakeSystemPrintTarget());
    w->resize(1100, 800);
    DrawAll(*w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->Button_Print()->isEnabled(), !QPrinterInfo::availablePrinters().isEmpty());
    EXPECT_TRUE(w->Button_Printer()->isEnabled()) << "the page set-up serves the PDF file too";
    ASSERT_TRUE(w->Button_PrintPdf()->isEnabled());
    QRadioButton* all = nullptr;
    for (QRadioButton* b : w->findChildren<QRadioButton*>())
        if (b->text() == QStringLiteral("All Pages"))
            all = b;
    ASSERT_NE(all, nullptr);
    // On the button's circle: the button is as wide as the panel, its text much shorter.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
    ASSERT_TRUE(all->isChecked());
    const QString folder = QCoreApplication::applicationDirPath();
    // An empty folder in the dialog, so that no completion of an older file answers the Return key.
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const QString pdf = QDir(target.path()).filePath(QStringLiteral("result_graphs_print.pdf"));
    for (const QString& old : QDir(folder).entryList({ QStringLiteral("result_graphs_print-*.png") }))
        QFile::remove(QDir(folder).filePath(old));
    DriveModal<QFileDialog>([&] { QTest::mouseClick(w->Button_PrintPdf(), Qt::LeftButton); },
        [&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            dialog.setDirectory(target.path());
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("result_graphs_print.pdf"));
            QTest::keyClick(name, Qt::Key_Return);
        });
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.value(0).text.toStdString();
    ASSERT_TRUE(pdfpages::IsPdf(pdf));
    QString message;
    pdfpages::Rendering rendering {};
    constexpr int Dpi = 100;
    const std::vector<QImage> pictures = pdfpages::RenderPages(
        pdf, QDir(folder).filePath(QStringLiteral("result_graphs_print")), Dpi, rendering, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
    ASSERT_EQ(static_cast<int>(pictures.size()), w->ListBoxBlatter()->count()) << "one page per listed page";
    const QImage& first = pictures[0];
    const QImage& second = pictures[1];
    EXPECT_LT(first.width(), first.height()) << "\"Climate\" is a portrait page";
    EXPECT_GT(second.width(), second.height()) << "\"Profiles\" is a landscape page";
    // The curves on paper where the axes put the data: graphs at 3 cm from the left, 2 and 14 cm from the
    // top, 15 x 9 cm.
    const QRectF hours(0, 0, 48, 30);
    const curveink::PlotArea climate = PdfPlotArea(first, true, QRectF(3, 2, 15, 9), Dpi, hours);
    ExpectCurve(first, climate, CourseData(18), Red, "Temperatures, curve 1 on paper", 0.5);
    ExpectCurve(first, climate, CourseData(22), Blue, "Temperatures, curve 2 on paper", 0.5);
    ExpectCurve(first, climate, CourseData(26), Green, "Temperatures, curve 3 on paper");
    ExpectCurve(first, PdfPlotArea(first, true, QRectF(3, 14, 15, 9), Dpi, hours), CourseData(18), Red,
        "Interior on paper");
    ExpectCurve(second, PdfPlotArea(second, false, QRectF(3, 2, 15, 9), Dpi, QRectF(0, 0, 10, 30)),
        ProfileData, Red, "Profile on paper");
}

TEST_F(GraphsWindowTest, RestoreNeedsEveryCurveAndOkUnchangedLeavesTheCase)
{
    // A saved layout whose course curve (interior relative humidity, type 6) the results no longer hold.
    auto saved = Page("Saved", true);
    saved->Graphs().Add(Graph("Old", true, 2, 1));
    saved->Graphs().At(0)->Picture().CurvePictures().At(0)->Curve().SetSmallInt(K::fCurveTypeID, 6);
    m_case.PagesUser().Add(std::move(saved));
    TGrafika_TypLS before;
    m_case.KopiujNaP(before);

    auto w = Window();
    EXPECT_TRUE(w->Button_Restore()->isEnabled());
    w->Restore();
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text,
        QStringLiteral(
            "You are attempting to display new results or measured data using old graphics settings. \n"
            "However, these contain no courses.Interior Relative Humidity [-]."));
    EXPECT_EQ(w->ListBoxBlatter()->count(), 3);
    EXPECT_EQ(w->WorkingCopy().Pages().At(0)->GetString(TBlatt_TypLS::fName), QStringLiteral("Climate"));

    // A layout whose curves all match: the saved pages replace the pages, legends and positions renewed.
    w->SaveParameters();
    w->Restore();
    EXPECT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(
        w->WorkingCopy().Pages().At(0)->Graphs().At(0)->Picture().CurvePictures().At(0)->Curve().GetString(
            K::fLegendName),
        QStringLiteral("now 3"));

    // A window closed with OK and nothing changed leaves the case as it was.
    auto unchanged = Window();
    unchanged->show();
    unchanged->accept();
    EXPECT_FALSE(unchanged->CaseChanged());
    EXPECT_TRUE(m_case.IsEqual(before));
}

} // namespace
