// SPDX-License-Identifier: MIT
// The "-e" switch: the end of the calculation period taken from the hours a climate file covers.
#pragma once

#include <QString>
#include <optional>

class TSteuerParameter_LSR;

// The hours named by the last line of a climate file: the line trimmed, its first field (up to the first tab
// or blank, or the whole line) read as a number with "." as decimal separator. Empty when the file cannot be
// read, is empty or the field is no number.
std::optional<double> ClimateFileLastHours(const QString& fileName);

// The last time profile ends `hours` after the start of the first one: its date takes the whole days and its
// time the fraction of start + hours / 24 [days]. False (nothing changed) without two profiles.
bool SetEndAfterHours(TSteuerParameter_LSR& control, double hours);
