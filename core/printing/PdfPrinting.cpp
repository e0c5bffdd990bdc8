// SPDX-License-Identifier: MIT
// Printing to a PDF file, also on a machine without a printer.
#include "PdfPrinting.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

// Switches a QPrinter between a PDF file and paper, and prints numbered pages on it through a
// caller's draw function. Both switches read the page set-up and the title before they touch the
// output and write them back afterwards. PrintPages looks at the output format to decide who
// repeats the copies, so the printer must be directed before it is called. Nothing is kept between
// calls outside the QPrinter itself.
bool PrinterInstalled()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

PrintSetup TakePrintSetup(const QPrinter& printer)
{
    return { printer.pageLayout(), std::max(1, printer.copyCount()), printer.collateCopies() };
}

void ApplyPrintSetup(QPrinter& printer, const PrintSetup& setup)
{
    // The page size first: a layout whose margins do not fit the printer's paper would be refused whole.
    printer.setPageSize(setup.layout.pageSize());
    printer.setPageOrientation(setup.layout.orientation());
    // Margins come last because Qt checks them against the page size and orientation then in
    // force.
    printer.setPageMargins(setup.layout.margins(), setup.layout.units());
    printer.setCopyCount(std::max(1, setup.copies));
    printer.setCollateCopies(setup.collate);
}

void DirectToPdf(QPrinter& printer, const QString& fileName)
{
    // A change of the output format builds a new print engine, which starts from its own defaults.
    const PrintSetup setup = TakePrintSetup(printer);
    const QString title = printer.docName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    ApplyPrintSetup(printer, setup);
    printer.setDocName(title);
}

void DirectToPaper(QPrinter& printer)
{
    if (!PrinterInstalled())
        return;
    const PrintSetup setup = TakePrintSetup(printer);
    const QString title = printer.docName();
    // In Qt an empty file name ends printing to a file and can itself bring back the native
    // format, so set-up and title are read above.
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    ApplyPrintSetup(printer, setup);
    printer.setDocName(title);
}

void PreparePrinter(QPrinter& printer)
{
    if (!PrinterInstalled())
        printer.setOutputFormat(QPrinter::PdfFormat);
}

std::vector<int> SheetOrder(int pages, int copies, bool collate)
{
    std::vector<int> sheets;
    copies = std::max(1, copies);
    if (pages <= 0)
        return sheets;
    // Widened before multiplying, so the product is not formed in int; pages is positive here, so
    // no negative number is cast.
    sheets.reserve(size_t(pages) * size_t(copies));
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = 1; p <= pages; ++p)
                sheets.push_back(p);
    } else {
        for (int p = 1; p <= pages; ++p)
            for (int c = 0; c < copies; ++c)
                sheets.push_back(p);
    }
    return sheets;
}

bool PrintPages(QPrinter& printer, int pages,
    const std::function<void(QPainter& painter, const QRect& page, int number)>& draw)
{
    const bool file = printer.outputFormat() == QPrinter::PdfFormat;
    const int copies = std::max(1, printer.copyCount());
    // Three pages in two copies give six sheets in a file but three on paper, where the printer
    // repeats them.
    const std::vector<int> sheets
        = file ? SheetOrder(pages, copies, printer.collateCopies()) : SheetOrder(pages, 1, false);
    if (sheets.empty())
        return false;
    // The file repeats the sheets itself; its engine would only note the count.
    if (file)
        printer.setCopyCount(1);
    QPainter painter;
    bool ok = painter.begin(&printer);
    for (size_t i = 0; ok && i < sheets.size(); ++i) {
        // begin() already opens the first page, so six sheets need five page changes.
        if (i > 0)
            ok = printer.newPage();
        if (!ok)
            break;
        // Keeps a pen, font or transform set by draw from reaching the next sheet.
        painter.save();
        draw(painter, painter.viewport(), sheets[i]);
        painter.restore();
    }
    // end() stands first in the condition so that it runs even after a failed page.
    if (painter.isActive())
        ok = painter.end() && ok;
    if (file)
        printer.setCopyCount(copies);
    return ok;
}

QString AskPdfFileName(QWidget* parent, const QString& caption, const QString& proposal)
{
    QFileDialog dialog(parent, caption, proposal, QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("PdfFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString name = dialog.selectedFiles().front();
    // The default suffix helps only a name without one: report.txt becomes report.txt.pdf here,
    // while REPORT.PDF stays.
    if (QFileInfo(name).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".pdf");
    return name;
}
