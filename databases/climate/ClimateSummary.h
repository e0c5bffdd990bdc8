// SPDX-License-Identifier: MIT
// Description texts of a side's climate: the choice names of the derived indoor climates, the summary
// lines of the report and run, and the header lines of a KLI file.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class IClimate;

// The translated names of the sine-curve choices 0-4, the EN 13788 choices 0-4 and the EN 15026 choices
// 0-1; empty for a choice beyond the list.
QString SineCurveChoiceName(int choice);
QString EN13788ChoiceName(int choice);
QString EN15026ChoiceName(int choice);

// The design moisture generation rate of a dwelling by its bedrooms and a jetted tub without exhaust fan,
// as text in the current units: SI kg/s in exponent form with 3 significant digits, IP with 2 decimals.
QString MoistureRateText(int bedrooms, bool jettedTub);

// A stored number of quantity `id` as the fields show it: the quantity's significant digits of the current
// unit system, never fewer than the whole number ("17657.3334" ft³ shows as "17657"); a text that is no
// number is returned as it is.
QString ShownQuantityText(int32_t id, const QString& stored);

// Label and value lines describing the side's climate by its climate type, in the current units.
// Derived indoor climates of the interior side without file link name the file they derive from.
void ClimateSummaryText(IClimate& climate, QStringList& labels, QStringList& values);

// The header lines of a KLI file, read by fixed widths; empty when the header cannot be read completely.
void ReadKliFileInfo(const QString& fileName, QStringList& lines);
