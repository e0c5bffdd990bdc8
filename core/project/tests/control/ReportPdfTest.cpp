// SPDX-License-Identifier: MIT
// The "Project Data" page and the result statistics page painted into PDF files, rendered to PNG when
// pdftoppm is installed. The files stay next to the test binary for a person to look at.
#include "DayNumbers.h"
#include "PdfPages.h"
#include "ProgramContext.h"
#include "TErgRechnung_LSR.h"
#include "TKenndaten.h"
#include "TSteuerParameter_LSR.h"
#include "Trys_Objekt.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The page checks turn centimetres into pixels with kDpi / 2.54, about 31.5 per cm, so 2.5 cm lies
// near pixel 78.
constexpr int kDpi = 80;

// Gray runs from 0 for black to 255 for white. The rectangle is cut to the image first, so a
// region partly or wholly outside is allowed and the outside counts as blank; an empty cut returns
// 255.
int DarkestIn(const QImage& image, const QRect& rect)
{
    int darkest = 255;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// Paints one page into "<name>.pdf" beside the test binary; the PNG rendering of it, or a null image when
// pdftoppm is missing.
QImage PaintPage(const QString& name, const std::function<void(Trys_Objekt&)>& draw)
{
    const QString outDir = QCoreApplication::applicationDirPath();
    const QString pdfPath = QDir(outDir).filePath(name + QStringLiteral(".pdf"));
    EXPECT_EQ(pdfpages::WriteSinglePage(pdfPath, draw), 1);
    EXPECT_TRUE(pdfpages::IsPdf(pdfPath));
    const QString prefix = QDir(outDir).filePath(name);
    QString message;
    const pdfpages::Rendering rendering = pdfpages::RenderToPng(pdfPath, prefix, kDpi, true, &message);
    // A missing renderer is no failure. The PDF itself has been checked by now, and the callers
    // turn the null image into a skip.
    if (rendering == pdfpages::Rendering::NoRenderer)
        return {};
    EXPECT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
    return QImage(prefix + QStringLiteral(".png"));
}

class ReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock gives the page the same date on every run.
        context.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(21, 0)); };
    }
    // Declared before scopedContext, which is built from it, so it is constructed first and
    // destroyed last.
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
};

} // namespace

TEST_F(ReportPdfTest, ProjectDataPage)
{
    TKenndaten k;
    const char* values[] = { "Test wall A", "2026-117", "City of Sample", "J. Doe", "12345 Sample",
        "Main Street 1", "+1 555 0100", "+1 555 0101", "doe@example.org" };
    // Fields 0 to 8 are filled by index, so the order of the texts has to follow the field
    // enumeration.
    for (int i = 0; i < 9; ++i)
        k.SetString(i, QLatin1String(values[i]));
    k.SetString(TKenndaten::fEditor, QStringLiteral("Engineering office\nBuilding physics"));
    k.SetString(TKenndaten::fRemarks, QStringLiteral("Exterior wall, north side\nMeasured in winter"));
    const QImage image
        = PaintPage(QStringLiteral("project_data_page"), [&](Trys_Objekt& rys) { k.DrawReportPage(rys); });
    // The skip leaves the test here, so the pixel checks never see a null image.
    if (image.isNull())
        GTEST_SKIP() << pdfpages::NoRendererText;
    const double px = kDpi / 2.54;
    // Ink from the margin of 2.5 cm on, down to the date row near 12 cm; nothing left of the margin or below.
    EXPECT_LT(DarkestIn(image, QRect(int(2.5 * px), int(2.5 * px), int(10 * px), int(10 * px))), 100);
    // The strip ends at 2.3 cm, 0.2 cm short of the margin, so that softened edges of the first
    // letters do not count. Exactly 255 means no trace of ink.
    EXPECT_EQ(DarkestIn(image, QRect(0, 0, int(2.3 * px), image.height())), 255);
    EXPECT_EQ(DarkestIn(image, QRect(0, int(17 * px), image.width(), int(12 * px))), 255);
}

TEST_F(ReportPdfTest, ResultStatisticsPage)
{
    using E = TErgRechnung_LSR;
    E e;
    e.SetString(E::fComputingTime, QStringLiteral("00:02:41"));
    e.SetDouble(E::fComputingDateStamp, EncodeDateTime(2026, 12, 13, 20.25));
    e.SetString(E::fConvFailureCount, QStringLiteral("0"));
    const char* quantities[]
        = { "0.0123", "0.0456", "-0.0021", "-0.0302", "0.0001", "12.3456", "-8.1234", "0.0002" };
    // The eight texts go to consecutive fields from fMoisFluxLeftCap on, and the nine totals below
    // to those from fTotalWCStart on.
    for (int i = 0; i < 8; ++i)
        e.SetString(E::fMoisFluxLeftCap + i, QLatin1String(quantities[i]));
    const char* totals[]
        = { "5.1200", "4.8800", "4.7000", "5.3000", "0.0579", "-0.0323", "0.0000", "1.2000", "0.0000" };
    for (int i = 0; i < 9; ++i)
        e.SetString(E::fTotalWCStart + i, QLatin1String(totals[i]));
    const char* layers[] = { "Lime plaster", "Solid brick", "Interior plaster" };
    for (int l = 0; l < 3; ++l) {
        auto layer = std::make_unique<TSchichtErg>();
        layer->SetString(TSchichtErg::fLayerName, QLatin1String(layers[l]));
        // Each layer gets its own four numbers, 15 to 18 for the second one, so a swapped row or
        // column can be seen on the page.
        for (int i = 0; i < 4; ++i)
            layer->SetDouble(TSchichtErg::fWCStart + i, 10.0 + l * 5 + i);
        e.LayerResults().Add(std::move(layer));
    }
    TSteuerParameter_LSR control;
    // Only the address is stored, so `control` has to be alive while the page is drawn.
    e.ControlParameters = &control;
    const std::vector<StatisticsSourceRow> sources
        = { { QStringLiteral("Rain leak"), 1, 2, QString(), QStringLiteral("1.2000") } };
    const QImage image = PaintPage(QStringLiteral("result_statistics_page"),
        [&](Trys_Objekt& rys) { e.DrawReportPage(rys, false, sources); });
    if (image.isNull())
        GTEST_SKIP() << pdfpages::NoRendererText;
    const double px = kDpi / 2.54;
    // A gray value below 100 asks for real text strokes; a pale line or shading alone would not
    // pass.
    EXPECT_LT(DarkestIn(image, QRect(int(3 * px), int(2.5 * px), int(17 * px), int(15 * px))), 100);
    EXPECT_EQ(DarkestIn(image, QRect(0, 0, int(2.8 * px), image.height())), 255);
}
