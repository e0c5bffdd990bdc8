// SPDX-License-Identifier: MIT
// The surface transfer block of the input report painted into a PDF page, rendered to PNG when pdftoppm
// is installed. The files stay next to the test binary for a person to look at.
#include "../SurfaceLookupFixture.h"
#include "DBLookups.h"
#include "PainterCanvas.h"
#include "ProgramContext.h"
#include "TOberflacheUbergang_LSR.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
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
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        PainterCanvas canvas(painter, true);
        Trys_Objekt rys;
        rys.InitForCanvas(1, canvas.PageSizePixels()->width(), true, &canvas);
        rys.SetMargins(2.5, 1.8);
        double y = 0;
        record.DrawReportBlock(rys, 0, y);
        rys.FinishDrawing();
        EXPECT_EQ(rys.HighestPage(), 1);
        EXPECT_GT(y, 10);
    }
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed; the PDF was written but not rendered";
    const QString prefix = QDir(outDir).filePath(QStringLiteral("surface_transfer_report"));
    QProcess process;
    process.start(pdftoppm,
        { QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QStringLiteral("80"),
            pdfPath, prefix });
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QImage image(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    const double px = 80 / 2.54;
    // Ink in the block (2.5 to 19.5 cm across, 1.8 to 10 cm down); the left margin and the lower half
    // of the page stay blank.
    EXPECT_LT(DarkestIn(image, QRect(int(2.5 * px), int(1.8 * px), int(17 * px), int(8 * px))), 100);
    EXPECT_EQ(DarkestIn(image, QRect(0, 0, int(2.3 * px), image.height())), 255);
    EXPECT_EQ(DarkestIn(image, QRect(0, int(20 * px), image.width(), int(9 * px))), 255);
}
