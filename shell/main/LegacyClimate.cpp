// SPDX-License-Identifier: MIT
// The climate fields of projects of file version 33.
#include "LegacyClimate.h"

#include "TDane.h"
#include "TKlima_LSR.h"
#include "TVariante_LSR.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr int kInterior = 1; // a paired field of the interior side is its exterior index + 1
constexpr int kLegacyFileVersion = 33;

std::optional<double> ReadLegacyNumber(QString text)
{
    const std::string s = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

void ConvertLegacyClimateSettings(TKlima_LSR& c)
{
    using K = TKlima_LSR;
    c.SetString(K::fWTATempMean + kInterior, c.GetString(K::fTemperature));
    c.SetString(K::fWTATempAmpl + kInterior, c.GetString(K::fAmplitudeTemp));
    if (const auto rh = ReadLegacyNumber(c.GetString(K::fRH)))
        c.SetString(K::fWTARHMean + kInterior, QLocale::c().toString(*rh * 100.0, 'g', 10));
    if (const auto amplitude = ReadLegacyNumber(c.GetString(K::fAmplitudeRH)))
        c.SetString(K::fWTARHAmpl + kInterior, QLocale::c().toString(*amplitude * 100.0, 'g', 10));
    c.SetDouble(K::fWTATempMaxDate + kInterior, c.GetDouble(K::fMaxTemp));
    c.SetDouble(K::fWTARHMaxDate + kInterior, c.GetDouble(K::fMaxRH));

    // The older database numbered its climates per typical year; the catalogue numbers them from 700
    // (test reference years of the older kind) and 800 (typical year 1). A negative number is "none" and
    // stays so rather than naming a climate that does not exist.
    int fileId = c.GetLongInt(K::fClimateIDInDB);
    if (fileId >= 0 && fileId < 63)
        fileId += c.GetSmallInt(K::fTypicalYearID) == 1 ? 800 : 700;
    c.SetLongInt(K::fClimateFileID, fileId);
    c.SetLongInt(K::fWTAMoistureLoadID + kInterior, c.GetLongInt(K::fSelectionIndoorClimate) - 1);
    const int origin = c.GetSmallInt(K::fFileOriginID);
    c.SetLongInt(K::fClimateSelectTypeID, origin);
    c.SetString(K::fClimateFileName, c.GetString(K::fVELMFileName));
    const bool ventilated = c.GetBoolean(K::fMechanicalVentilation);
    c.SetBoolean(K::fWTAIsTempConstant + kInterior, ventilated);
    c.SetBoolean(K::fWTAIsRHConstant + kInterior, ventilated);

    if (c.GetBoolean(K::fTransferIndoorClimate) && origin == 1) {
        c.SetString(K::fClimateFileName + kInterior, c.GetString(K::fVELMFileName));
        c.SetLongInt(K::fClimateTypeID + kInterior, 0);
        c.SetBoolean(K::fUseClimateFileLink, true);
        c.SetLongInt(K::fKLIClimateSideID + kInterior, 1);
    }
}

bool ConvertLegacyClimateSettings(TDane& project)
{
    if (project.LoadedFileVersion != kLegacyFileVersion)
        return false;
    TLista_TVariante_LSR& cases = project.Cases();
    for (int i = 0; i < cases.Count(); ++i)
        ConvertLegacyClimateSettings(cases.At(i)->Climate());
    return true;
}
