// SPDX-License-Identifier: MIT
// The surface transfer block of the input report painted into a PDF page, rendered to PNG when pdftoppm
// is installed. The files stay next to the test binary for a person to look at.
#include "../SurfaceLookupFixture.h"
#include "DBLookups.h"
#include "PdfPages.h"
#include "ProgramContext.h"
#include "TOberflacheUbergang_LSR.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Rows with ink: the darkest grey level in the rectangle (255: all white).
int DarkestIn(const QImage& image, const QRect& rect)
{
    int darkest = 255;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

TEST(SurfaceTransferPdf, ReportBlockOnAPdfPage)
{
    ProgramContext context;
    context.heatTransferForm = [] { return 0; };
    ScopedProgramContext scopedContext(context);
    TDBdata db;
    surfacetest::FillLookups(db, true);
    ScopedDBLookups scoped(db);
    TOberflacheUbergang_LSR record;
    record.LoadDefaults();
    record.SetBoolean(TOberflacheUbergang_LSR::fExplicitRadiation, true);

    const QString outDir = QCoreApplication::applicationDirPath();
    const QString pdfPath = QDir(outDir).filePath(QStringLiteral("surface_transfer_report.pdf"));
    double y = 0;
    EXPECT_EQ(pdfpages::WriteSinglePage(pdfPath,
                  [&](Trys_Objekt& rys) {
                      rys.SetMargins(2.5, 1.8);
                      record.DrawReportBlock(rys, 0, y);
                  }),
        1);
    EXPECT_GT(y, 10);
    EXPECT_TRUE(pdfpages::IsPdf(pdfPath));

    const QString prefix = QDir(outDir).filePath(QStringLiteral("surface_transfer_report"));
    QString message;
    const pdfpages::Rendering rendering = pdfpages::RenderToPng(pdfPath, prefix, 80, true, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
    const QImage image(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    const double px = 80 / 2.54;
    // Ink in the block (2.5 to 19.5 cm across, 1.8 to 10 cm down); the left margin and the lower half
    // of the page stay blank.
    EXPECT_LT(DarkestIn(image, QRect(int(2.5 * px), int(1.8 * px), int(17 * px), int(8 * px))), 100);
    EXPECT_EQ(DarkestIn(image, QRect(0, 0, int(2.3 * px), image.height())), 255);
    EXPECT_EQ(DarkestIn(image, QRect(0, int(20 * px), image.width(), int(9 * px))), 255);
}
