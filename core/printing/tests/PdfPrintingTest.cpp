// SPDX-License-Identifier: MIT
// Printing to a PDF file without a printer: the page set-up survives the change to the file, copies become
// sheets, the file dialog adds the suffix. The files are read back with the poppler tools.
#include "PdfPrinting.h"

#include "../../widgets/tests/ModalDriver.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// pdfinfo's answer for a field ("Pages", "Page size"); empty when the tool is missing.
QString PdfInfo(const QString& file, const QString& field)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { file });
    // A missing tool never starts, which also makes waitForFinished return false.
    if (!info.waitForFinished(20000) || info.exitCode() != 0)
        return {};
    // The colon makes the whole field name match, and the cut drops it with the padding: "Pages:
    // 6" gives "6".
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

} // namespace

TEST(PdfPrinting, SheetOrderOfCopies)
{
    const struct {
        int pages, copies;
        bool collate;
        std::vector<int> sheets;
    } rows[] = {
        { 3, 1, false, { 1, 2, 3 } },
        { 3, 2, true, { 1, 2, 3, 1, 2, 3 } },
        { 3, 2, false, { 1, 1, 2, 2, 3, 3 } },
        { 2, 0, true, { 1, 2 } }, // no copies counts as one
        { 0, 3, true, {} },
    };
    for (const auto& r : rows)
        EXPECT_EQ(SheetOrder(r.pages, r.copies, r.collate), r.sheets) << r.pages << " × " << r.copies;
}

TEST(PdfPrinting, FileKeepsThePageSetUpAndTakesTheCopiesAsSheets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    // Called before the set-up is changed, because a later change of the output format would start
    // a new engine with its own defaults.
    PreparePrinter(printer);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter);
    printer.setCopyCount(2);
    printer.setCollateCopies(true);
    const QString file = dir.filePath(QStringLiteral("pages.pdf"));
    // The set-up is made before this call, so the checks below show that the switch carried it
    // over.
    DirectToPdf(printer, file);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Millimeter).left(), 20, 0.5);
    EXPECT_EQ(printer.copyCount(), 2);

    std::vector<int> drawn;
    QRect area;
    // The callback gets the page number, not the sheet index: the fourth call receives 1 again.
    // After the run, area holds the rectangle of the last sheet.
    ASSERT_TRUE(PrintPages(printer, 3, [&](QPainter& painter, const QRect& page, int number) {
        drawn.push_back(number);
        area = page;
        painter.drawText(page, Qt::AlignCenter, QString::number(number));
    }));
    EXPECT_EQ(drawn, (std::vector<int> { 1, 2, 3, 1, 2, 3 }));
    // A5 landscape is 210 × 148 mm; less the margins of 20 mm at the sides and 15 mm above and
    // below, about 170 × 118 mm is left.
    EXPECT_GT(area.width(), area.height()) << "landscape";
    // PrintPages sets the count to 1 while it writes a file, so this checks that it puts the 2
    // back.
    EXPECT_EQ(printer.copyCount(), 2) << "the set-up keeps its copies for the next print";
    ASSERT_TRUE(QFileInfo(file).size() > 0);
    const QString pages = PdfInfo(file, QStringLiteral("Pages"));
    // The skip comes after the checks that need no tool, so those count on a machine without
    // pdfinfo too.
    if (pages.isEmpty())
        GTEST_SKIP() << "pdfinfo not available";
    // Three pages times two copies.
    EXPECT_EQ(pages, QStringLiteral("6"));
    // A5 landscape: 595 × 420 pt.
    EXPECT_TRUE(PdfInfo(file, QStringLiteral("Page size")).startsWith(QStringLiteral("595")))
        << PdfInfo(file, QStringLiteral("Page size")).toStdString();
}

TEST(PdfPrinting, FileDialogAddsTheSuffix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString chosen;
    // AskPdfFileName blocks until its dialog closes, so the second function works the open dialog.
    // The proposal is the temporary folder, so a bare name typed there lands in it.
    DriveModal<QFileDialog>(
        [&] { chosen = AskPdfFileName(nullptr, QStringLiteral("Print to PDF"), dir.path()); },
        [&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print to PDF"));
            // The object name that Qt gives the name field inside its own file dialog.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            // Typed without a suffix, so the ".pdf" expected below must have been added.
            QTest::keyClicks(name, QStringLiteral("report"));
            QTest::keyClick(name, Qt::Key_Return);
        });
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("report.pdf")));
    // Cancelled: no name.
    DriveModal<QFileDialog>(
        [&] { chosen = AskPdfFileName(nullptr, QStringLiteral("Print to PDF"), dir.path()); },
        [](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    // chosen still held the path of the first run, so an empty value shows that cancelling
    // returned an empty name.
    EXPECT_TRUE(chosen.isEmpty());
}
