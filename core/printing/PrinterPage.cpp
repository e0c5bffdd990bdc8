// SPDX-License-Identifier: MIT
// Page size of the current printer in device units, with defaults for a machine without a printer.
#include "PrinterPage.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace {

constexpr int32_t kDefaultWidth = 5000;
constexpr int32_t kDefaultHeight = 7071; // 5000 × √2, the A-series aspect

// The printable rectangle in device pixels of the default printer, else of the first listed one.
std::optional<QRect> CurrentPrinterPaintRect()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty())
            return std::nullopt;
        info = printers.front();
    }
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        return std::nullopt;
    const QRect rect = printer.pageLayout().paintRectPixels(printer.resolution());
    if (rect.width() <= 0 || rect.height() <= 0)
        return std::nullopt;
    return rect;
}

} // namespace

int32_t PrinterPageWidth()
{
    const auto rect = CurrentPrinterPaintRect();
    return rect ? rect->width() : kDefaultWidth;
}

int32_t PrinterPageHeight()
{
    const auto rect = CurrentPrinterPaintRect();
    return rect ? rect->height() : kDefaultHeight;
}
