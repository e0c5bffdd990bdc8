// SPDX-License-Identifier: MIT
// Printing to a PDF file, also on a machine without a printer: the printer object is pointed at a file
// and keeps its page set-up (paper, orientation, margins, copies).
#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QRect;
class QWidget;

// Whether the system lists a printer. Only printing on paper needs one.
bool PrinterInstalled();

// The page set-up a print keeps whether it goes to paper or to a file.
struct PrintSetup {
    QPageLayout layout; // paper, orientation, margins
    int copies = 1;
    bool collate = false;
};
PrintSetup TakePrintSetup(const QPrinter& printer);
void ApplyPrintSetup(QPrinter& printer, const PrintSetup& setup);

// Points the printer at a PDF file, keeping its page set-up.
void DirectToPdf(QPrinter& printer, const QString& fileName);
// Back to the system's printer (when one is installed), keeping the page set-up.
void DirectToPaper(QPrinter& printer);

// A new printer object for a window's prints: the system's printer, or, without one, a PDF printer (so
// that the page set-up dialog has paper sizes to offer). High resolution.
void PreparePrinter(QPrinter& printer);

// The order in which the sheets of `pages` pages and `copies` copies are printed (page numbers from 1):
// collated 1, 2, 3, 1, 2, 3; else 1, 1, 2, 2, 3, 3. At least one copy.
std::vector<int> SheetOrder(int pages, int copies, bool collate);

// Prints pages one per sheet: `draw` paints page `page` (from 1) into the printable rectangle [device
// pixels]. A PDF file takes the copies as further sheets (a file has no copy count of its own); a
// printer counts them itself. False when the printer cannot begin or a new page fails.
bool PrintPages(QPrinter& printer, int pages,
    const std::function<void(QPainter& painter, const QRect& page, int number)>& draw);

// Asks for the file of a print to PDF: a save dialog titled `caption` with the PDF filter, starting at
// `proposal`; ".pdf" is added to a name without it. Empty when cancelled.
QString AskPdfFileName(QWidget* parent, const QString& caption, const QString& proposal = {});
