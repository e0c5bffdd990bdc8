// SPDX-License-Identifier: MIT
// The end of the calculation period from a climate file.
#include "EndFromClimate.h"

#include "DayNumbers.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "TSteuerParameter_LSR.h"

#include <QFile>
#include <charconv>
#include <cmath>
#include <string>

std::optional<double> ClimateFileLastHours(const QString& fileName)
{
    QByteArray all;
    if (!ReadRegularFile(fileName, kMaxClimateFileBytes, all))
        return std::nullopt;
    // The last line: trailing line ends and blanks are not a line of their own.
    const QByteArray trimmed = all.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype start = trimmed.size();
    while (start > 0 && trimmed[start - 1] != '\n' && trimmed[start - 1] != '\r')
        --start;
    const QByteArray line = trimmed.mid(start).trimmed();
    qsizetype end = 0;
    while (end < line.size() && line[end] != '\t' && line[end] != ' ')
        ++end;
    const std::string field = line.left(end).toStdString();
    double hours = 0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), hours);
    if (ec != std::errc() || ptr != field.data() + field.size() || !std::isfinite(hours))
        return std::nullopt;
    return hours;
}

bool SetEndAfterHours(TSteuerParameter_LSR& control, double hours)
{
    TZeitProfileKolekcja_LSR& profiles = control.Profiles();
    if (profiles.Count() < 2)
        return false;
    TZeitProfil_LSR* first = profiles.Profile(0);
    TZeitProfil_LSR* last = profiles.Profile(profiles.Count() - 1);
    if (!first || !last)
        return false;
    // The run counts its hours through 365-day years (no 29 February), so the end is the date the run
    // reaches after them, not start + hours / 24 in calendar days.
    const double end = RunDateTime(first->CombinedDateTime(), hours); // [days]
    const double days = std::trunc(end);
    last->SetDouble(TZeitProfil_LSR::fDate, days);
    last->SetDouble(TZeitProfil_LSR::fTime, end - days);
    return true;
}
