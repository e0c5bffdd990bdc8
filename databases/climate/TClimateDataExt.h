// SPDX-License-Identifier: MIT
// Climate streams over the climate library: opening a climate file or a derived indoor climate, the stream
// class that answers from the library, and the program's messages for the library's result codes.
#pragma once

#include "ClimateFileCache.h"
#include "IClimate.h"
#include "Sorvane.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The failure of a climate operation; carries the translated text shown to the user.
class ClimateError : public std::runtime_error {
public:
    explicit ClimateError(const QString& text);
    const QString& Text() const { return m_text; }

private:
    QString m_text;
};

// Site data of a climate file as the climate settings know it.
struct GeographicData {
    double height = 0; // above sea level [m]
    double latitude = 0; // [°], north positive
    double longitude = 0; // [°]
    double timeZone = 0; // [h from UTC]
    double humidityRatio = 0; // [-]
};
// Answers the site data of a climate file (the connector's geographic-data lookup).
using TGeographicDataEvent = std::function<GeographicData(const QString& fileName)>;

// What OpenClimateFile passes to the library besides the file name. Numbers in SI.
struct ClimateFileSetup {
    int radiationMode = 0; // 2: explicit radiation balance
    int kliSideId = 0;
    double startDate = 0; // date-time [d since 30.12.1899]; the library starts at its whole hour
    TGeographicDataEvent geoData; // may be empty: the site values are then 0
    double cloudIndex = 0; // [-]
    double terrLongWaveEmissivity = 0; // [-]
    double terrShortWaveReflectivity = 0; // [-]
    double terrLongWaveReflectivity = 0; // [-]
    double tempShift = 0; // [K]
    int wetTempId = 0;
    int wetIsRHAdjusted = 0;
    QString wetConstRH; // [%] as typed; "," accepted as decimal separator
    int wetWestRadiation = 0;
    int wetDrivingRain = 0;
    // What the climate read from the file may be kept for in the installed ClimateFileCache: 0 a stream
    // of its own, n > 0 the parent of derived climates of climate type n (such a parent serves no other).
    int keepRole = 0;
};

// One climate registered in the climate library, stepped and read through the binding in use. The stream
// owns its library climate (its ClimateId) and, for a derived climate, a reference to the outdoor stream it
// was derived from; destroying the stream finalises its climate first and then lets the outdoor stream go,
// so a derived climate always ends before its parent. A file climate opened while a ClimateFileCache is
// installed goes back to that cache instead when the stream ends without having been stepped on (only
// opened and asked, as by the input check); a derived climate that was stepped on takes its parent along.
class TClimateDataExt final : public IClimateDataExt {
public:
    explicit TClimateDataExt(const QString& fileName);
    ~TClimateDataExt() override;
    TClimateDataExt(const TClimateDataExt&) = delete;
    TClimateDataExt& operator=(const TClimateDataExt&) = delete;

    QString GetFileName() const override { return FileName; }
    bool IsIndoorClimate() const override { return IndoorFlag; }
    int GetFileType() const override { return FileType; }
    double GetDayNumber() const override;
    double GetHourOfYear() const override;
    double GetUnsetValue() const override { return 0.0; }
    double GetRain() const override;
    double GetWindSpeed() const override;
    double GetWindDirection() const override;
    double GetRelativeHumidity() const override { return RelativeHumidity; }
    double GetTemperature() const override { return Temperature; }
    double GetDirectRadiation() const override { return Oriented1; }
    double GetDiffuseRadiation() const override { return Oriented2; }
    double GetReflectedRadiation() const override { return Oriented3; }
    double GetCounterRadiation() const override { return Oriented4; }
    double GetTerrestrialRadiation() const override { return Oriented5; }
    double GetWeightedCounterRadiation() const override { return Oriented6; }
    double GetPressure() const override { return Pressure; }
    double GetHeatTransferCoefficient() const override { return Oriented8; }
    double GetHeight() const override;
    double GetLatitude() const override;
    double GetLongitude() const override;
    double GetHumidityRatio() const override;
    double GetTimeZone() const override;
    double GetTimeStep() const override;
    double GetDayOfYear() const override;
    QString GetDateText() const override;
    bool NextStep(double hours) override;
    bool IsEndOfPeriod() const override;
    bool HasLongWaveData() const override;
    bool HasWindData() const override;
    double GetTemperatureShift() const override;
    bool HasRainData() const override;
    double GetCloudIndex() const override;
    RadiationSums GetRadiationSums(const OrientedClimateQuery& query) override;
    OrientedClimate GetOrientedData(const OrientedClimateQuery& query) override;
    OrientedClimate GetOrientedData2(const OrientedClimateQuery& query) override;
    const IClimateData* GetImplementation() const override { return this; }
    int GetClimateId() const override { return ClimateId; }

    // The file as it was read, for a reading under a SameClimateFileScope; nullopt otherwise.
    const std::optional<ClimateFileStamp>& ReadStampOf() const { return ReadStamp; }
    void SetReadStamp(const ClimateFileStamp& stamp) { ReadStamp = stamp; }

    // The outdoor stream of a derived climate; null for a file climate.
    const std::shared_ptr<IClimateDataExt>& GetParent() const { return Parent; }

private:
    friend std::shared_ptr<IClimateDataExt> OpenClimateFile(const QString&, const ClimateFileSetup&);
    friend std::shared_ptr<IClimateDataExt> OpenDerivedClimate(
        IClimate&, const QString&, double, double, const TGeographicDataEvent&);

    // getValue of `which`, or `fallback` when the library does not answer it.
    double ValueOr(int which, double fallback) const;
    // getValue succeeds with a non-zero value.
    bool Flag(int which) const;
    OrientedClimate KeepOriented(const double* out);

    int32_t ClimateId = -1; // the library's id; -1 while nothing is registered
    std::optional<ClimateFileKey> KeepAs; // set: the climate goes back to the cache KeepIn at the end
    std::optional<ClimateFileStamp> ReadStamp; // the file as it was read, for a reading under a scope
    std::weak_ptr<ClimateFileCache::Shared> KeepIn;
    bool Stepped = false; // stepped on by more than the opening's empty step
    std::shared_ptr<IClimateDataExt> Parent; // derived climates: the outdoor stream, kept open
    QString FileName;
    int FileType = 0; // ClimateFileTypeId of FileName
    bool IndoorFlag = false;
    double Pressure = 0; // [Pa]
    double Temperature = 0; // [°C]
    double RelativeHumidity = 0; // [0..1]
    // Outputs 1-6 and 8 of the last oriented question [W/m2], [W/(m2 K)].
    double Oriented1 = 0, Oriented2 = 0, Oriented3 = 0, Oriented4 = 0, Oriented5 = 0, Oriented6 = 0;
    double Oriented8 = 0;
};

// While one exists (the connector holds one while it opens a side for a calculation or its input check),
// the climate files read are of one version each: every reading records the file's stamp (path, size,
// times, file number) taken before the library reads it, and a reading whose file was changed or replaced
// since a stream of the same opening read it, or while the library read it, is refused with a ClimateError
// naming the file. So the outdoor side and the indoor side derived from the same file can never come from
// two different files. A scope that begins an opening (`begins`: the exterior side, opened first) forgets
// the readings of earlier openings. Scopes nest; user-interface thread only.
class SameClimateFileScope {
public:
    explicit SameClimateFileScope(bool begins);
    ~SameClimateFileScope();
    SameClimateFileScope(const SameClimateFileScope&) = delete;
    SameClimateFileScope& operator=(const SameClimateFileScope&) = delete;
};

// Opens a climate file in the library with the set-up values it asks for, starts it at the whole hour of
// setup.startDate and makes the first (empty) step. Null for an empty file name, with nothing reported.
// Throws ClimateError for a library that is not loaded, a missing file, an unsupported file type, an
// unreadable relative humidity, and every non-zero library result; nothing stays registered then.
std::shared_ptr<IClimateDataExt> OpenClimateFile(const QString& fileName, const ClimateFileSetup& setup);

// Opens the outdoor file and derives from it the indoor climate that the side's settings describe. Null,
// with nothing reported, when the library refuses the parent (no outdoor climate could be opened). tempShift
// is in SI [K]; startDate a date-time. Throws ClimateError for a library that is not loaded, unreadable
// settings and library failures; nothing stays registered then.
std::shared_ptr<IClimateDataExt> OpenDerivedClimate(IClimate& climate, const QString& outdoorFile,
    double startDate, double tempShift, const TGeographicDataEvent& geoData);

// The lowest temperature a sine curve of the user's may reach: absolute zero [°C].
inline constexpr double kSineCurveLowestTemperature = -273.15;
// Why the user's temperature sine curve cannot be run: its mean less its amplitude (0 with `constant`) falls
// below absolute zero. The mean and the amplitude are texts in the current unit system, read as a run reads
// them (a text that cannot be read counts as 0). The message is "Invalid input at Sine curve parameter;"
// with the lowest temperature (with the digits that tell it from the limit) and the limit in the current unit
// system; empty for a curve that can be run.
// The one check of the climate window and of the opening of a run's climate.
QString SineCurveTemperatureRefusal(const QString& mean, const QString& amplitude, bool constant);
// The range a sine curve's relative humidity typed by the user must keep [%].
inline constexpr double kSineCurveLowestHumidity = 0.0;
inline constexpr double kSineCurveHighestHumidity = 100.0;
// Why a relative-humidity sine curve typed by the user is refused: its mean plus or less its amplitude (0
// with `constant`) leaves 0 % to 100 % at some time of the year (the curve is mean + amplitude * cos over the
// year). The mean and the amplitude are texts in % in either unit system, read as a run reads them (a text
// that cannot be read counts as 0). The message is "Invalid input at Sine curve parameter;" with the highest
// or lowest humidity (with the digits that tell it from the bound) and the bound it passes; empty for a curve
// that stays within, also one that reaches 0 % or 100 % exactly. The check of the climate window's typed
// curve only: a curve a project holds from before is run and drawn as the library limits it, to 0..1.
QString SineCurveHumidityRefusal(const QString& mean, const QString& amplitude, bool constant);

// The pattern of a stream's date text (GetDateText): the system's short date, a blank, "hh:nn:ss".
QString ClimateDateTimePattern();

// The program's message for a library result code, with the file name, a line number and a text where
// the code uses them.
QString ClimateErrorMessage(int code, const QString& fileName, int number = 0, const QString& text = {});
// True for the library's codes of a value outside the physical range of its quantity (the file's line is
// then known).
bool IsClimateRangeError(int code);
// True for the library's codes of a site value (latitude, longitude, time zone, height) that is no number or
// lies outside its range, from the file's header or the set-up.
bool IsClimateSiteError(int code);
// True for the library's codes of a date or hour that is none (101 .. 111): a data line's, or a start's.
bool IsClimateDateError(int code);
// The message for the library's unspecified refusal (code -99) of a climate file: the file, and the line
// the library names (`line` > 0), or what the file itself shows (an EPW file of another data period than a
// whole year: its records and period), or that its layout cannot be read.
QString UnspecifiedClimateFault(const QString& fileName, int fileType, int line);
// Throws ClimateError with ClimateErrorMessage.
[[noreturn]] void RaiseClimateError(
    int code, const QString& fileName, int number = 0, const QString& text = {});
