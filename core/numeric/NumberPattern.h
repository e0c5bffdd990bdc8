// SPDX-License-Identifier: MIT
// Numbers written with a number pattern of the program's notation ("0.0000000E+0000", "0.00###"), with
// an explicit decimal separator, never under the process locale.
#pragma once

#include <QChar>
#include <QString>

// The value written with a pattern: "0" a digit always written, "#" a digit written only when it is not a
// leading or trailing zero, "." the place of the decimal separator, "E+" or "E-" (also "e") followed by
// zeros an exponent with at least that many digits ("E+" always with its sign, "E-" only with a minus);
// text in apostrophes or double quotes and any other character are written as they stand before or
// after the number. At most 15 significant digits are written; a value that rounds to zero has no minus.
// An empty pattern writes the shortest general form with 15 significant digits. Not-a-number and
// infinite values are written "NAN", "INF" and "-INF".
QString FormatNumberPattern(const QString& pattern, double value, QChar decimalSeparator);
