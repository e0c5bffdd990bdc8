// SPDX-License-Identifier: MIT
// "VELM Output: " offscreen: the page picture of each zoom, page buttons, the status line, the wheel and
// printing through a recorder of printed pages; the example project's report printed to PDF (PNG where
// pdftoppm is installed) and one screenshot of the window, both in the build folder.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../reports/tests/OutputReportFixture.h"
#include "Daten_Typ.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "OpenedExampleReport.h"
#include "OutputReport.h"
#include "PdfPages.h"
#include "PdfPrintTarget.h"
#include "PrinterPage.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TEkranAusgabe.h"
#include "TForm_AusgabeFenster.h"
#include "TForm_OpcjeAusgabeUmfang.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TSource.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Records the report pages of the printed sheets, each painted on a small page picture.
class RecordingPrintTarget : public ReportPrintTarget {
public:
    explicit RecordingPrintTarget(ReportPrintChoice choice, bool printer = true)
        : m_choice(choice)
        , m_printer(printer)
    {
    }
    bool HasPrinter() const override { return m_printer; }
    void Setup(QWidget*) override { }
    std::optional<ReportPrintChoice> Choose(QWidget*, int pageCount) override
    {
        offeredPages = pageCount;
        return m_choice;
    }
    bool BeginJob(const QString& jobTitle) override
    {
        title = jobTitle;
        m_sheet = QImage(420, 594, QImage::Format_RGB32);
        m_sheet.setDotsPerMeterX(2000);
        m_sheet.setDotsPerMeterY(2000);
        return true;
    }
    QPainter* NextSheet(int page) override
    {
        m_painter.reset();
        m_sheet.fill(Qt::white);
        m_painter = std::make_unique<QPainter>(&m_sheet);
        sheets.push_back(page);
        return m_painter.get();
    }
    void EndJob() override
    {
        m_painter.reset();
        ++jobs;
    }

    std::vector<int> sheets;
    QString title;
    int offeredPages = 0;
    int jobs = 0;

private:
    ReportPrintChoice m_choice;
    bool m_printer;
    QImage m_sheet;
    std::unique_ptr<QPainter> m_painter;
};

class OutputWindowTest : public OutputReportFixture {
protected:
    void SetUp() override
    {
        OutputReportFixture::SetUp();
        m_variant.SetString(TVariante_LSR::fName, QStringLiteral("Brick wall 240 mm"));
        // Three pages: project data, boundary conditions, status of the last calculation.
        m_outputs.ClearItems();
        for (int id : { 1, 4, 6 })
            m_outputs.Add(std::make_unique<TopcjaAusgabe>(BuiltInOutputOptionName(id), true, id));
    }

    // The window shown offscreen and painted once.
    std::unique_ptr<TForm_AusgabeFenster> ShowWindow()
    {
        auto window = std::make_unique<TForm_AusgabeFenster>(m_source, nullptr);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        window->EkranAusgabe1()->Redraw(true);
        return window;
    }
};

TEST_F(OutputWindowTest, PagePictureOfTheZoomsAndTheStatus)
{
    auto window = ShowWindow();
    TEkranAusgabe& preview = *window->EkranAusgabe1();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VELM Output: Brick wall 240 mm"));
    EXPECT_TRUE(window->ComboBox1()->isVisible()) << "shown after the first paint";
    ASSERT_EQ(window->ComboBox1()->count(), 12);
    EXPECT_EQ(preview.HighestPage(), 3);
    EXPECT_EQ(preview.StatusPanel()->text(), QStringLiteral("Page : 1/3"));
    // The page status is as tall as its text, and the zoom list is named beside it.
    EXPECT_GE(preview.StatusPanel()->contentsRect().height(), preview.StatusPanel()->fontMetrics().height());
    EXPECT_TRUE(preview.BottomBar()->rect().contains(preview.StatusPanel()->geometry()));
    auto* zoomLabel = window->findChild<QLabel*>(QStringLiteral("LabelZoom"));
    ASSERT_NE(zoomLabel, nullptr);
    EXPECT_TRUE(zoomLabel->isVisible());
    EXPECT_EQ(zoomLabel->buddy(), window->ComboBox1());

    const int availableWidth = preview.width() - preview.RightBar()->width();
    const int availableHeight = preview.height() - preview.BottomBar()->height();
    const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
    // Page width: the available width, and without a printer as high as a 5000 x 7071 page demands.
    EXPECT_EQ(preview.PageImage().width, availableWidth);
    if (noPrinter) {
        EXPECT_EQ(preview.PageImage().height, std::lround(availableWidth / (5000.0 / 7071.0)));
    }
    EXPECT_EQ(preview.PaintBox()->width(), availableWidth);

    // Whole page at factor 1.0, then 200 % at factor 3.0.
    window->ComboBox1()->setCurrentIndex(1);
    EXPECT_EQ(preview.ZoomIndex(), 1);
    EXPECT_EQ(preview.PageImage().height, availableHeight);
    EXPECT_EQ(preview.PaintBox()->height(), availableHeight - 1);
    EXPECT_LT(preview.VisibleHeight(), 29.7);
    window->ComboBox1()->setCurrentIndex(11);
    EXPECT_EQ(preview.PageImage().height, std::lround(availableHeight * 3.0));
    EXPECT_GT(preview.HorizontalBar()->maximum(), 0) << "the page is wider than the window";

    // Back to the whole page: scrolled some steps, the view reaches into page 2.
    window->ComboBox1()->setCurrentIndex(1);
    const double step = preview.VerticalStep();
    ASSERT_GT(step, 0);
    const double stepsPerPage = 29.7 / step;
    EXPECT_NEAR(stepsPerPage, std::round(stepsPerPage), 1e-9);
    preview.VerticalBar()->setValue(2);
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_TRUE(preview.TwoPagesVisible());
    EXPECT_EQ(preview.StatusPanel()->text(), QStringLiteral("Page : 1, 2/3"));

    // Up on page 1 goes to the top even from inside the page; down goes to the start of page 2.
    preview.UpButton()->click();
    EXPECT_EQ(preview.VerticalBar()->value(), 0);
    preview.DownButton()->click();
    EXPECT_EQ(preview.VerticalBar()->value(), int(std::lround(stepsPerPage)));
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_TRUE(preview.StatusPanel()->text().startsWith(QStringLiteral("Page : 2")));
    preview.UpButton()->click();
    EXPECT_EQ(preview.VerticalBar()->value(), 0);

    // The wheel moves one unit against its direction.
    QWheelEvent down(QPointF(50, 50), window->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &down);
    EXPECT_EQ(preview.VerticalBar()->value(), 1);

    // The picture holds ink of the page (the title of the project data page).
    const QImage& bitmap = preview.Bitmap();
    ASSERT_FALSE(bitmap.isNull());
    bool ink = false;
    for (int y = 0; y < bitmap.height() && !ink; ++y)
        for (int x = 0; x < bitmap.width() && !ink; ++x)
            ink = qGray(bitmap.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);

    preview.VerticalBar()->setValue(0);
    const QString shot
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("output_window.png"));
    EXPECT_TRUE(window->grab().save(shot));
}

TEST_F(OutputWindowTest, WithoutAPrinterNothingIsPrinted)
{
    auto window = ShowWindow();
    auto target = std::make_unique<RecordingPrintTarget>(ReportPrintChoice {}, false);
    RecordingPrintTarget& recorder = *target;
    window->SetPrintTarget(std::move(target));
    EXPECT_TRUE(window->BitBtn1()->isEnabled()) << "the page set-up serves the PDF file too";
    EXPECT_FALSE(window->BitBtn2()->isEnabled());
    EXPECT_TRUE(window->PdfButton()->isEnabled());
    window->BitBtn2Click();
    EXPECT_TRUE(recorder.sheets.empty());
    EXPECT_EQ(recorder.jobs, 0);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages.first().text, QStringLiteral("No printer installed."));
}

TEST_F(OutputWindowTest, OptionsClosedWithOkComposeTheReportAgain)
{
    TOptionen options;
    m_source.outputs = &options.OutputOptions();
    TForm_OpcjeAusgabeUmfang display(options, nullptr, &m_variant.Component(), &m_variant.Graphs());
    TForm_AusgabeFenster window(m_source, &display);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.EkranAusgabe1()->Redraw(true);
    ASSERT_GE(window.EkranAusgabe1()->HighestPage(), 2);
    const double pageHeight
        = window.EkranAusgabe1()->DocumentHeight() / window.EkranAusgabe1()->HighestPage();

    // Every output unchecked in the dialog, then OK: an empty report of one page.
    QTimer::singleShot(0, &display, [&display] {
        for (int row = 0; row < display.Outputs()->count(); ++row)
            display.Outputs()->item(row)->setCheckState(Qt::Unchecked);
        display.accept();
    });
    window.ButtonOpcjeClick();
    EXPECT_EQ(window.EkranAusgabe1()->HighestPage(), 1);
    EXPECT_EQ(window.EkranAusgabe1()->StatusPanel()->text(), QStringLiteral("Page : 1/1"));
    // The scroll range covers only the one page left.
    EXPECT_NEAR(window.EkranAusgabe1()->DocumentHeight(), pageHeight, 1e-9);
}

struct PrintCase {
    const char* name;
    ReportPrintChoice choice;
    std::vector<int> sheets;
};

class OutputWindowPrinting : public OutputWindowTest, public ::testing::WithParamInterface<PrintCase> { };

TEST_P(OutputWindowPrinting, SheetsInOrder)
{
    auto window = ShowWindow();
    auto target = std::make_unique<RecordingPrintTarget>(GetParam().choice);
    RecordingPrintTarget& recorder = *target;
    window->SetPrintTarget(std::move(target));
    ASSERT_TRUE(window->BitBtn2()->isEnabled());
    window->BitBtn2Click();
    EXPECT_EQ(recorder.offeredPages, 3);
    EXPECT_EQ(recorder.sheets, GetParam().sheets);
    EXPECT_EQ(recorder.jobs, 1);
    EXPECT_EQ(recorder.title, QStringLiteral("Printing from VELM"));
}

INSTANTIATE_TEST_SUITE_P(Choices, OutputWindowPrinting,
    ::testing::Values(PrintCase { "AllPages", ReportPrintChoice {}, { 1, 2, 3 } },
        PrintCase { "RangeThreeToTwo", ReportPrintChoice { true, 3, 2, 1, false }, { 2, 3 } },
        PrintCase { "TwoCollatedCopies", ReportPrintChoice { false, 0, 0, 2, true }, { 1, 2, 3, 1, 2, 3 } },
        PrintCase {
            "TwoUncollatedCopies", ReportPrintChoice { false, 0, 0, 2, false }, { 1, 1, 2, 2, 3, 3 } }),
    [](const auto& info) { return std::string(info.param.name); });

// The example project's report, composed as the main window's command does.
class OutputReportOfTheExample : public ::testing::Test, public OpenedExampleReport {
protected:
    void SetUp() override
    {
        const QString example = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../examples/wall/wall.v5p");
        if (!QFileInfo::exists(example))
            GTEST_SKIP() << "the example project is missing";
        Open(example);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(document.Current().Cases().Count(), 1);
        Compose();
    }
};

TEST_F(OutputReportOfTheExample, PrintedToPdf)
{
    TForm_AusgabeFenster window(source, nullptr);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString pdf = QDir(folder).filePath(QStringLiteral("example_report.pdf"));
    auto target = std::make_unique<PdfPrintTarget>(pdf);
    PdfPrintTarget& writer = *target;
    window.SetPrintTarget(std::move(target));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.EkranAusgabe1()->Redraw(true);
    const int pages = window.EkranAusgabe1()->HighestPage();
    EXPECT_GE(pages, 4) << "project data, assembly, boundary conditions and the last calculation at least";
    window.BitBtn2Click();
    EXPECT_EQ(writer.sheetCount, pages);
    ASSERT_TRUE(pdfpages::IsPdf(pdf));
    QString message;
    const pdfpages::Rendering rendering = pdfpages::RenderToPng(
        pdf, QDir(folder).filePath(QStringLiteral("example_report")), 60, false, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    EXPECT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
}

// "Print to PDF..." on the system's printing, which needs no printer: the file named in the dialog holds
// every previewed page.
TEST_F(OutputReportOfTheExample, PrintToPdfButtonWritesEveryPreviewedPage)
{
    TForm_AusgabeFenster window(source, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.EkranAusgabe1()->Redraw(true);
    const int pages = window.EkranAusgabe1()->HighestPage();
    ASSERT_TRUE(window.PdfButton()->isEnabled());
    EXPECT_EQ(window.BitBtn2()->isEnabled(), !QPrinterInfo::availablePrinters().isEmpty());
    const QString folder = QCoreApplication::applicationDirPath();
    // An empty folder in the dialog, so that no completion of an older file answers the Return key.
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const QString pdf = QDir(target.path()).filePath(QStringLiteral("example_report_button.pdf"));
    for (const QString& old : QDir(folder).entryList({ QStringLiteral("example_report_button-*.png") }))
        QFile::remove(QDir(folder).filePath(old));
    DriveModal<QFileDialog>([&] { QTest::mouseClick(window.PdfButton(), Qt::LeftButton); },
        [&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // The build folder, where the user would have gone; the name without the suffix, which the
            // dialog adds.
            dialog.setDirectory(target.path());
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("example_report_button"));
            QTest::keyClick(name, Qt::Key_Return);
        });
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.first().text.toStdString();
    ASSERT_TRUE(pdfpages::IsPdf(pdf));
    QString message;
    const QString prefix = QDir(folder).filePath(QStringLiteral("example_report_button"));
    pdfpages::Rendering rendering {};
    const std::vector<QImage> pictures = pdfpages::RenderPages(pdf, prefix, 40, rendering, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
    // One picture per page, as many as the preview shows.
    ASSERT_EQ(static_cast<int>(pictures.size()), pages);
    const QImage& first = pictures.front();
    ASSERT_FALSE(first.isNull());
    EXPECT_LT(first.width(), first.height()) << "a portrait page";
    int ink = 0;
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2)
            ink += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(ink, 50) << "the first page carries the report";
}

} // namespace
