// SPDX-License-Identifier: MIT
// Test helper: writes the descriptor and data file that the host hands to the U-value tool.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One record of the data file: time [h] since the start, interior heat flux [W/m²], outdoor air, exterior
// surface, interior surface and indoor air temperature [°C].
struct ExchangeRecord {
    double hours = 0;
    double heatFlux = 0;
    double outdoor = 0;
    double exterior = 0;
    double interior = 0;
    double indoor = 0;
};

// The descriptor's contents; each element is written as the host writes it, one a line, CR LF, in the
// host's order. An element whose optional is empty is left out.
struct ExchangeDescriptor {
    QString rootName = QStringLiteral("Calvane");
    std::optional<QString> dataFileName; // default: the data file's name without folder
    std::optional<QString> columnTime = QStringLiteral("0");
    std::optional<QString> columnHeatFlux = QStringLiteral("1");
    std::optional<QString> columnOutdoor = QStringLiteral("2");
    std::optional<QString> columnExterior = QStringLiteral("3");
    std::optional<QString> columnInterior = QStringLiteral("4");
    std::optional<QString> columnIndoor = QStringLiteral("5");
    std::optional<QString> start = QStringLiteral("2001-01-01 00:00:00");
    std::optional<QString> rDry = QStringLiteral("-1");
    std::optional<QString> rU80 = QStringLiteral("-1");
    std::optional<QString> rTyp = QStringLiteral("-1");
    std::optional<QString> caseId = QStringLiteral("4711_1");
    std::optional<QString> caseName = QStringLiteral("Case 1");
    std::optional<QString> deleteAfterLoad; // "true" in files the host writes
    bool emptyRoot = false;
};

// Writes "<folder>/<prefix>.xml" (Latin-1, escaped as the host does) and "<folder>/<prefix>.txt"
// ("%g" values with ".", tab-separated, CR LF); returns the descriptor's path.
QString WriteExchangeFiles(const QString& folder, const QString& prefix, const ExchangeDescriptor& descriptor,
    const std::vector<ExchangeRecord>& records);

// The data file's lines as the host writes them.
QString ExchangeDataText(const std::vector<ExchangeRecord>& records);

// "%g" of the C library with "." whatever the locale.
QString GeneralNumber(double value);

// Hourly records of a steady state: constant air temperatures outside and inside, surface temperatures and
// heat flux from the series resistances Ra + r + Ri, for `hours` hours from hour 1.
std::vector<ExchangeRecord> SteadyRecords(
    int hours, double outdoor, double indoor, double r, double ri, double ra);
