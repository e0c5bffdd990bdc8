// SPDX-License-Identifier: MIT
// Printer page size: the defaults without a printer, a sane portrait page with one.
#include "PrinterPage.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

TEST(PrinterPage, DefaultsOrThePrintersPage)
{
    const int32_t width = PrinterPageWidth();
    const int32_t height = PrinterPageHeight();
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_EQ(width, 5000);
        EXPECT_EQ(height, 7071);
    } else {
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
    }
}
