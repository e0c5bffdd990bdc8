// SPDX-License-Identifier: MIT
// Page size of the current printer in device units, with defaults for a machine without a printer.
#pragma once

#include <cstdint>

// Printable width of the current (default) printer's page in device pixels; 5000 when the system lists
// no printer.
int32_t PrinterPageWidth();
// Printable height of the current printer's page in device pixels; 7071 (5000 × √2) without a printer.
int32_t PrinterPageHeight();
