// SPDX-License-Identifier: MIT
// Painting on real devices: an image and a two-page PDF report with a nested table, header and footer.
#include "PainterCanvas.h"
#include "PdfPages.h"
#include "TTabelaRys.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Darkest grey level in a rectangle of the image (255: all white).
int DarkestIn(const QImage& image, const QRect& rect)
{
    int darkest = 255;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The report: a heading, a paragraph, a table of assemblies with a nested layer table that runs onto the
// second page, a formula line, a dashed line, a circle and a picture.
void DrawReport(Trys_Objekt& rys)
{
    rys.SetPageFlags(false, true, true);
    UseStandardPageFrame(rys);
    rys.SetMargins(2.5, 1.8);
    rys.SetFontStyle(6, true);
    rys.SetTextAlignment(0, 0);
    rys.TextOut(QStringLiteral("Component summary"), 0, 0);
    rys.SetDefaultFontStyle();
    rys.TextOutLines(
        QStringLiteral("Exterior wall of the test house.\r\nLayers from outside to inside."), 0, 1.2, 0.5);
    rys.SetY(2.5);
    rys.SetTextAlignment(0, 1);
    rys.SetFontSize(0.35);
    rys.TextOutFormatted(QStringLiteral("U = 0.28 W/(m^2K),  #l = 0.04 W/(mK),  H\\2O"), 0, 2.6);
    TLineDashState dash;
    FillDrawStyleRecord(dash, 0.3, 0.15);
    rys.SetPen(Qt::SolidLine, Qt::darkBlue, 0.03);
    rys.DrawStyledLine(dash, 0, 3.0, 8, 3.0);
    rys.DrawStyledLine(dash, 8, 3.0, 17, 3.0);
    rys.Circle(16.5, 1.0, 0.4);
    QImage bitmap(40, 40, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    for (int i = 5; i < 35; ++i)
        for (int j = 5; j < 35; ++j)
            if ((i - 20) * (i - 20) + (j - 20) * (j - 20) < 200)
                bitmap.setPixel(i, j, qRgb(200, 40, 40));
    rys.DrawGraphic(bitmap, 14.5, 0.2, 1.2);
    rys.SetPen(Qt::SolidLine, Qt::black, 0.02);

    rys.SetY(3.6);
    TTabelaRys outer(QStringLiteral("Assemblies"), 0, 0, 0.0, 0.7, rys);
    outer.AddColumn(QStringLiteral("Assembly"), 17, 0.2, 0.2);
    outer.BeginTable(2, 0);
    for (int a = 1; a <= 2; ++a) {
        outer.NewRow();
        outer.CellText(0, QStringLiteral("Wall %1").arg(a), 0, false);
        outer.NewRow();
        TTabelaRys inner(outer, QStringLiteral("Layers of wall %1").arg(a), 0.5, 0, 1.1, 0.5, rys);
        inner.AddColumn(QStringLiteral("No."), 1.2, 0.1, 0.1);
        inner.AddColumn(QStringLiteral("~Material"), 7.5, 0.2, 0.2);
        inner.AddColumn(QStringLiteral("Thickness\\[m]"), 3, 0.2, 0.2);
        inner.AddColumn(QStringLiteral("#l\\[W/(mK)]"), 3.5, 0.2, 0.2);
        inner.BeginTable(3, 0);
        for (int i = 1; i <= 22; ++i) {
            inner.NewRow();
            inner.CellText(0, QString::number(i), 2, false);
            inner.CellText(1,
                i % 2 ? QStringLiteral("Mineral wool insulation board") : QStringLiteral("Brick"), 0, true);
            inner.CellValue(2, 8, 0.01 * i, 3, 2, false);
            inner.CellValue(3, 8, 0.035 + 0.02 * i, 3, 2, false);
            inner.RowLine();
        }
    }
    outer.NewRow();
    outer.CellText(0, QStringLiteral("End of the summary"), 0, false);
}

int CountPdfPages(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

} // namespace

TEST(ImageCanvas, TextAndLinesReachThePixels)
{
    QImage image(2100, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, false);
        EXPECT_FALSE(canvas.PaperSizeMm().has_value());
        Trys_Objekt rys;
        rys.InitForCanvas(1, 2100, true, &canvas); // 100 px per cm
        rys.SetFontSize(0.5);
        EXPECT_GT(rys.TextWidth(QStringLiteral("Wall")), 0.5);
        rys.SetTextAlignment(2, 0);
        rys.TextOut(QStringLiteral("Wall"), 10, 1); // right-aligned: ends at x = 1000
        rys.SetPen(Qt::SolidLine, Qt::black, 0.05);
        rys.Line(1, 5, 20, 5);
        rys.SetBrush(Qt::SolidPattern, Qt::red);
        rys.Rectangle(15, 1, 1, 1);
    }
    EXPECT_LT(DarkestIn(image, QRect(850, 100, 150, 80)), 100) << "text left of its right edge";
    EXPECT_EQ(DarkestIn(image, QRect(1010, 100, 100, 80)), 255) << "nothing right of it";
    EXPECT_LT(DarkestIn(image, QRect(100, 498, 1900, 4)), 50);
    EXPECT_EQ(image.pixel(1550, 150), qRgb(255, 0, 0));
}

TEST(PdfReport, TwoPagesWithNestedTableHeaderAndFooter)
{
    SetCollectMissing(false);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // VELM_DRAWING_OUTPUT_DIR keeps the report and its page images for a person to look at.
    const QString outDir = qEnvironmentVariableIsSet("VELM_DRAWING_OUTPUT_DIR")
        ? qEnvironmentVariable("VELM_DRAWING_OUTPUT_DIR")
        : tmp.path();
    QDir().mkpath(outDir);
    const QString pdfPath = QDir(outDir).filePath(QStringLiteral("report.pdf"));

    PagePrintSettings& settings = PageSettings();
    settings = PagePrintSettings {};
    settings.pageHeader = settings.headerTitle = settings.pageFooter = true;
    settings.footerStatus = settings.footerPageNumber = true;
    settings.headerTitleText = QStringLiteral("VELM 5.3 - Component report (m^2, #l)");
    settings.logo = QImage(120, 60, QImage::Format_RGB32);
    settings.logo.fill(QColor(30, 90, 160));
    settings.statusLine
        = [] { return QStringLiteral("VELM^ 5.3; wall.v5p; Case 1: Exterior wall; 13.12.2026"); };

    int pages = 0;
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        PainterCanvas canvas(painter, true);
        ASSERT_TRUE(canvas.PaperSizeMm().has_value());
        EXPECT_NEAR(canvas.PaperSizeMm()->width(), 210, 1);
        // One pass per page; the first pass also tells how many pages there are.
        for (int page = 1; pages == 0 || page <= pages; ++page) {
            if (page > 1)
                writer.newPage();
            Trys_Objekt rys;
            rys.InitForCanvas(page, canvas.PageSizePixels()->width(), true, &canvas);
            DrawReport(rys);
            rys.FinishDrawing();
            pages = rys.HighestPage();
        }
    }
    PageSettings() = PagePrintSettings {};
    ASSERT_EQ(pages, 2);

    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(CountPdfPages(pdf), 2);

    const QString prefix = QDir(outDir).filePath(QStringLiteral("report"));
    QString message;
    const pdfpages::Rendering rendering = pdfpages::RenderToPng(pdfPath, prefix, 60, false, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
    for (int page = 1; page <= 2; ++page) {
        QImage image(prefix + QStringLiteral("-%1.png").arg(page));
        ASSERT_FALSE(image.isNull()) << page;
        // At 60 dpi one centimetre is 23.6 pixels: the header box lies 0.35 to 1.55 cm from the top and
        // 2.5 to 19.5 cm from the left; the footer rule 0.4 cm above the bottom.
        const double px = 60 / 2.54;
        EXPECT_LT(DarkestIn(image, QRect(int(2.6 * px), int(0.3 * px), int(16.8 * px), int(1.3 * px))), 128)
            << page;
        EXPECT_LT(
            DarkestIn(image, QRect(int(3 * px), image.height() - int(0.5 * px), int(14 * px), int(0.3 * px))),
            160)
            << page;
        EXPECT_EQ(DarkestIn(image, QRect(0, 0, int(2.3 * px), image.height())), 255)
            << "left margin stays blank";
    }
}
