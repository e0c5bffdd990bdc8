// SPDX-License-Identifier: MIT
// Climate streams over the climate library, their opening and the messages of the library's result codes.
#include "TClimateDataExt.h"

#include "ClimateFileType.h"
#include "ClimateMessageTexts.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "SorvaneBinding.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString LF = QStringLiteral("\n");

// Quantity numbers of the unit conversion towards SI.
constexpr int32_t kQuantityTemperature = 14;
constexpr int32_t kQuantityTemperatureDifference = 17;
constexpr int32_t kQuantityVolume = 26;
constexpr int32_t kQuantityMoistureGeneration = 28;

// The library's id array of getParamInfo has room for 36 entries; one more guards its last write.
constexpr int kParamIdCapacity = 37;
// Hourly records of a climate year (365 days; 29 February is passed over).
constexpr qint64 kHoursOfClimateYear = 8760;
// The line of an EPW file that gives its site (LOCATION).
constexpr int kEpwLocationLine = 1;

template <typename... Args> QString Format(const QString& format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list { FormatArg(args)... };
    return FormatText(format, std::span<const FormatArg>(list.data(), list.size()));
}

QByteArray LibraryName(const QString& fileName)
{
    return QFile::encodeName(fileName);
}

// A number typed by the user, by the programs' reader: "," is read as the decimal separator, never the
// process locale, and never as a group separator.
std::optional<double> ReadNumber(const QString& text)
{
    double value = 0;
    if (!ParseFloatComma(text.trimmed(), value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void RequireLoadedLibrary()
{
    const SorvaneBinding& binding = CurrentSorvaneBinding();
    if (!binding.IsLoaded())
        throw ClimateError(QStringLiteral("Climate library ") + QString::fromLatin1(SorvaneLibraryName)
            + QStringLiteral(" could not be loaded: ") + binding.loadError);
}

struct StartHour {
    int year = 0;
    int month = 0;
    int day = 0;
    double hour = 0; // whole hours; minutes and seconds are dropped
};

StartHour SplitStart(double dateTime)
{
    StartHour s;
    double hour = 0;
    if (!DecodeDateTime(dateTime, s.year, s.month, s.day, hour))
        return {};
    s.hour = std::floor(hour);
    return s;
}

// Day of the year (1..366) of a date-time; 1 when it has no date.
int DayOfYear(double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0;
    if (!DecodeDateTime(dateTime, year, month, day, hour))
        return 1;
    const QDate date(year, month, day);
    return date.isValid() ? date.dayOfYear() : 1;
}

// The set-up value of a file climate that the library refuses as an invalid parameter, named as the user
// knows it, with the range the library takes (those of ClimateSetupParamId); empty when every value lies
// within its range.
QString RefusedSetupValue(const int* ids, const std::vector<double>& values)
{
    struct Range {
        int id;
        const char* caption;
        double low, high;
        const char* unit;
    };
    static const Range ranges[] = {
        // A negative cloud index stands for "not given".
        { SetupCloudIndex, "Cloud Index", -HUGE_VAL, 1.0, "" },
        { SetupGroundEmissivity, "Terrestrial Long-Wave Emissivity", 0.0, 1.0, "" },
        { SetupGroundShortWaveReflect, "Terrestrial Short-Wave Reflectivity", 0.0, 1.0, "" },
        { SetupGroundLongWaveReflect, "Terrestrial Long-Wave Reflectivity", 0.0, 1.0, "" },
        { SetupHumidityRatio, "Humidity Ratio", -1.0, 1.0, " kg/kg" },
        { SetupTemperatureShift, "Temperature Shift", -100.0, 100.0, " K" },
    };
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        for (const Range& r : ranges) {
            if ((ids[i] & 0xFF) != r.id || (v >= r.low && v <= r.high))
                continue;
            const QString low = std::isfinite(r.low) ? QString::number(r.low, 'g', 6) : QStringLiteral("0");
            return Format(
                       ClimateText(ClimateMessage::InvalidInputFor), TranslateText(QLatin1String(r.caption)))
                + QStringLiteral(": ") + QString::number(v, 'g', 6) + QLatin1Char(' ')
                + TranslateText(QStringLiteral("lies outside %1 to %2%3."))
                      .arg(low, QString::number(r.high, 'g', 6), QLatin1String(r.unit));
        }
    }
    return {};
}

// A bound as the messages write it: six significant digits.
QString BoundText(double bound)
{
    return QLocale::c().toString(bound, 'g', 6);
}

// A value that passes a bound, with as many significant digits as tell it from the bound as written (six at
// least): a humidity of 100.0001 % is not written as the 100 % it passes.
QString ApartFromBound(double value, double bound)
{
    const QString boundText = BoundText(bound);
    for (int digits = 6; digits <= 17; ++digits) {
        const QString text = QLocale::c().toString(value, 'g', digits);
        if (text != boundText)
            return text;
    }
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// A temperature [°C] as the current unit system writes it.
double ShownTemperatureValue(double celsius)
{
    return IsIPUnits() ? ConvertUnits(kQuantityTemperature, false, celsius) : celsius;
}

// A temperature [°C] below the lowest [°C] and that bound, as the current unit system writes them, with
// their unit.
std::pair<QString, QString> ShownTemperatures(double celsius, double bound)
{
    const QString unit = QLatin1Char(' ') + QuantityUnitText(kQuantityTemperature);
    const double shownBound = ShownTemperatureValue(bound);
    return { ApartFromBound(ShownTemperatureValue(celsius), shownBound) + unit,
        BoundText(shownBound) + unit };
}

} // namespace

QString SineCurveTemperatureRefusal(const QString& mean, const QString& amplitude, bool constant)
{
    const double meanSI = CurrentToSI(kQuantityTemperature, ReadNumber(mean).value_or(0.0));
    const double amplitudeSI
        = constant ? 0.0 : CurrentToSI(kQuantityTemperatureDifference, ReadNumber(amplitude).value_or(0.0));
    // The curve swings by the amplitude to either side of its mean.
    const double lowest = meanSI - std::fabs(amplitudeSI);
    if (lowest >= kSineCurveLowestTemperature)
        return {};
    const auto [shownLowest, shownBound] = ShownTemperatures(lowest, kSineCurveLowestTemperature);
    return ClimateText(ClimateMessage::InvalidSineCurveParameter) + QLatin1Char(' ')
        + TranslateFormat(QStringLiteral("the curve's temperature falls to %s, below absolute zero (%s)."),
            shownLowest, shownBound);
}

QString SineCurveHumidityRefusal(const QString& mean, const QString& amplitude, bool constant)
{
    const double meanValue = ReadNumber(mean).value_or(0.0);
    const double swing = constant ? 0.0 : std::fabs(ReadNumber(amplitude).value_or(0.0));
    const double highest = meanValue + swing;
    const double lowest = meanValue - swing;
    const QString percent = QStringLiteral(" %");
    QString reason;
    if (highest > kSineCurveHighestHumidity)
        reason = TranslateFormat(QStringLiteral("the curve's relative humidity rises to %s, above %s."),
            ApartFromBound(highest, kSineCurveHighestHumidity) + percent,
            BoundText(kSineCurveHighestHumidity) + percent);
    else if (lowest < kSineCurveLowestHumidity)
        reason = TranslateFormat(QStringLiteral("the curve's relative humidity falls to %s, below %s."),
            ApartFromBound(lowest, kSineCurveLowestHumidity) + percent,
            BoundText(kSineCurveLowestHumidity) + percent);
    else
        return {};
    return ClimateText(ClimateMessage::InvalidSineCurveParameter) + QLatin1Char(' ') + reason;
}

namespace {

// The values of a derived climate and its type, built from the side's settings.
struct DerivedSetup {
    int type = 4;
    std::vector<double> values;
    bool indoor = true;
};

// Sine curves. A text that cannot be read gives 0.
DerivedSetup SineCurveSetup(IClimate& climate)
{
    DerivedSetup s;
    s.type = DerivedWTA;
    s.values.assign(7, 0.0);
    const int choice = climate.GetWTAMoistureLoadID();
    s.values[0] = choice;
    if (choice == 4) {
        const QString refused = SineCurveTemperatureRefusal(
            climate.GetWTATempMean(), climate.GetWTATempAmpl(), climate.GetWTAIsTempConstant());
        if (!refused.isEmpty())
            throw ClimateError(refused);
        // A relative humidity outside 0 % to 100 % at some time of the year is limited to 0..1 by the
        // library, which a stored curve is run with (only a typed one is refused, where it is typed).
        s.values[1] = ReadNumber(climate.GetWTARHMean()).value_or(0.0) / 100.0;
        s.values[2]
            = climate.GetWTAIsRHConstant() ? 0.0 : ReadNumber(climate.GetWTARHAmpl()).value_or(0.0) / 100.0;
        s.values[3] = DayOfYear(climate.GetWTARHMaxDate()) - 1;
        if (auto mean = ReadNumber(climate.GetWTATempMean()))
            s.values[4] = CurrentToSI(kQuantityTemperature, *mean);
        if (!climate.GetWTAIsTempConstant()) {
            if (auto amplitude = ReadNumber(climate.GetWTATempAmpl()))
                s.values[5] = CurrentToSI(kQuantityTemperatureDifference, *amplitude);
        }
        s.values[6] = DayOfYear(climate.GetWTATempMaxDate()) - 1;
    }
    // Choice 3 describes a sheltered outdoor space rather than a room.
    s.indoor = choice != 3;
    return s;
}

DerivedSetup EN13788Setup(IClimate& climate)
{
    DerivedSetup s;
    s.type = DerivedCEN;
    const int choice = climate.GetEN13788MoistureLoadID();
    const auto temperature = ReadNumber(climate.GetEN13788Temp());
    if (!temperature)
        throw ClimateError(ClimateText(ClimateMessage::InvalidIndoorTemperature));
    s.values = { double(choice), CurrentToSI(kQuantityTemperature, *temperature) };
    if (choice == 4) {
        IFunction* function = climate.GetMoistureLoadFunction();
        const int n = function ? function->Count() : 0;
        s.values.push_back(n);
        // The moisture-load function's points go over unconverted: x is the outdoor temperature the
        // standard tabulates in °C and y a vapour-pressure excess in Pa in either unit system.
        for (int k = 0; k < n; ++k) {
            const auto x = ReadNumber(function->GetX(k));
            const auto y = ReadNumber(function->GetY(k));
            if (!x || !y)
                throw ClimateError(ClimateText(ClimateMessage::InvalidMoistureLoadFunctionInput));
            s.values.push_back(*x);
            s.values.push_back(*y);
        }
    }
    return s;
}

DerivedSetup EN15026Setup(IClimate& climate)
{
    DerivedSetup s;
    s.type = DerivedTC89;
    // The library's variants: 1 normal, 2 high and 4 the third load of the standard.
    switch (climate.GetEN15026MoistureLoadID()) {
    case 1:
        s.values = { 2.0 };
        break;
    case 2:
        s.values = { 4.0 };
        break;
    default:
        s.values = { 1.0 };
        break;
    }
    return s;
}

DerivedSetup Ashrae160Setup(IClimate& climate)
{
    DerivedSetup s;
    s.type = DerivedAshrae160P;
    s.values.assign(6, 0.0);
    const int system = climate.GetASH160ACSystemID();
    s.values[0] = system;
    auto readOrRaise = [](const QString& text) {
        const auto value = ReadNumber(text);
        if (!value)
            throw ClimateError(Format(ClimateText(ClimateMessage::InvalidInputFor),
                ClimateText(ClimateMessage::AirConditioningSystem)));
        return *value;
    };
    s.values[1] = CurrentToSI(kQuantityTemperatureDifference, readOrRaise(climate.GetASH160FloatShift()));
    s.values[2] = CurrentToSI(kQuantityTemperature, readOrRaise(climate.GetASH160SetPointH()));
    if (system == 1 || system == 2)
        s.values[3] = CurrentToSI(kQuantityTemperature, readOrRaise(climate.GetASH160SetPointC()));
    if (system == 2)
        s.values[4] = readOrRaise(climate.GetASH160SetPointDehum()) / 100.0;

    // Design humidity load: the dwelling's moisture generation rate, then the vapour-pressure excess it
    // gives in the ventilated volume.
    const bool userDefined = climate.GetASH160IsUserDefMoisRate();
    double userRate = 0; // [kg/s]
    if (userDefined) {
        const auto rate = ReadNumber(climate.GetASH160MoisRate());
        if (!rate)
            throw ClimateError(ClimateText(ClimateMessage::InvalidMoistureGenerationRate));
        userRate = CurrentToSI(kQuantityMoistureGeneration, *rate);
    }
    const int construction = climate.GetASH160ConstructionID();
    double airChangeRate = 0.2; // [1/h]
    if (construction == 0) {
        const auto rate = ReadNumber(climate.GetASH160AirChangeRate());
        if (!rate || !(*rate > 0))
            throw ClimateError(ClimateText(ClimateMessage::InvalidAirChangeRate));
        airChangeRate = *rate;
    } else if (construction == 2) {
        airChangeRate = 0.1;
    }
    const auto volumeText = ReadNumber(climate.GetASH160Volume());
    if (!volumeText || !(*volumeText > 0))
        throw ClimateError(ClimateText(ClimateMessage::InvalidVolume));
    const double volume = CurrentToSI(kQuantityVolume, *volumeText); // [m3]
    const double rate = ClimLibGetMGR(userDefined ? 1 : 0, climate.GetASH160BedroomCount(),
        climate.GetASH160HasJettedTub() ? 1 : 0, userRate);
    s.values[5] = ClimLibGetHL(rate, construction, airChangeRate, volume);
    return s;
}

DerivedSetup BuildDerivedSetup(IClimate& climate)
{
    switch (climate.GetClimateTypeID()) {
    case 1:
        return SineCurveSetup(climate);
    case 2:
        return EN13788Setup(climate);
    case 3:
        return EN15026Setup(climate);
    case 4:
        return Ashrae160Setup(climate);
    default:
        return {};
    }
}

} // namespace

ClimateError::ClimateError(const QString& text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{
}

TClimateDataExt::TClimateDataExt(const QString& fileName)
    : FileName(fileName)
{
}

TClimateDataExt::~TClimateDataExt()
{
    // Finalise our own climate before Parent is released: the library must not lose an outdoor climate
    // while a climate derived from it is still registered.
    if (ClimateId > 0) {
        if (KeepAs && !Stepped)
            ClimateFileCache::KeepOrRelease(KeepIn, *KeepAs, ClimateId);
        else
            ClimLibFinalizeClimateS(ClimateId);
    }
    // A run that stepped a derived climate is done with its parent as well.
    if (Stepped && Parent)
        if (auto* parent = dynamic_cast<TClimateDataExt*>(Parent.get()))
            parent->Stepped = true;
}

double TClimateDataExt::ValueOr(int which, double fallback) const
{
    double value = 0;
    return ClimLibGetValue(ClimateId, which, &value) == 0 ? value : fallback;
}

bool TClimateDataExt::Flag(int which) const
{
    double value = 0;
    return ClimLibGetValue(ClimateId, which, &value) == 0 && value != 0;
}

double TClimateDataExt::GetDayNumber() const
{
    return ValueOr(ValueDayNumber, -1.0);
}

double TClimateDataExt::GetHourOfYear() const
{
    return ValueOr(ValueHourOfYear, 0.0);
}

double TClimateDataExt::GetRain() const
{
    return ValueOr(19, 0.0); // column RN
}

double TClimateDataExt::GetWindSpeed() const
{
    return ValueOr(22, 0.0); // column WS
}

double TClimateDataExt::GetWindDirection() const
{
    return ValueOr(21, 0.0); // column WD
}

double TClimateDataExt::GetHeight() const
{
    return ValueOr(ValueHeight, 0.0);
}

double TClimateDataExt::GetLatitude() const
{
    return ValueOr(ValueLatitude, 0.0);
}

double TClimateDataExt::GetLongitude() const
{
    return ValueOr(ValueLongitude, 0.0);
}

double TClimateDataExt::GetHumidityRatio() const
{
    return ValueOr(ValueHumidityRatio, 0.0);
}

double TClimateDataExt::GetTimeZone() const
{
    return ValueOr(ValueTimeZone, 0.0);
}

double TClimateDataExt::GetTimeStep() const
{
    return ValueOr(ValueTimeStep, 1.0);
}

double TClimateDataExt::GetDayOfYear() const
{
    return ValueOr(ValueDayOfYear, 1.0);
}

double TClimateDataExt::GetTemperatureShift() const
{
    return ValueOr(ValueTemperatureShift, 0.0);
}

double TClimateDataExt::GetCloudIndex() const
{
    return ValueOr(ValueCloudIndex, 0.66);
}

bool TClimateDataExt::IsEndOfPeriod() const
{
    double value = 0;
    return ClimLibGetValue(ClimateId, ValueEndOfPeriod, &value) != 0 || value != 0;
}

bool TClimateDataExt::HasLongWaveData() const
{
    return Flag(ValueHasLongWave);
}

bool TClimateDataExt::HasWindData() const
{
    return Flag(ValueHasWind);
}

bool TClimateDataExt::HasRainData() const
{
    double value = 0;
    return ClimLibGetValue(ClimateId, 19, &value) == 0 || ClimLibGetValue(ClimateId, 20, &value) == 0;
}

QString ClimateDateTimePattern()
{
    return ShortDateFormat() + QStringLiteral(" hh:nn:ss");
}

QString TClimateDataExt::GetDateText() const
{
    // A small offset keeps a whole hour from falling to the previous second by rounding.
    const double dayNumber = GetDayNumber() + 1e-5;
    int day = 0, month = 0, year = 0;
    double hour = 0;
    const int code = ClimLibVJDToDate(dayNumber, 0, &day, &month, &year, &hour);
    if (code != 0)
        return Format(QStringLiteral("Error: date: %f, code: %d"), dayNumber, code);
    const double whole = std::trunc(hour);
    const double fraction = hour - whole;
    const int minutes = int(std::trunc(fraction * 60));
    const int seconds = int(std::trunc(fraction * 3600)) - 60 * minutes;
    // The system's date-time text: its short date, then the time with its separator.
    const double time = (whole + minutes / 60.0 + seconds / 3600.0) / 24.0;
    return FormatDatePattern(ClimateDateTimePattern(), EncodeDateTime(year, month, day) + time);
}

bool TClimateDataExt::NextStep(double hours)
{
    if (hours != 0.0)
        Stepped = true;
    ClimLibNextTimeStepS(ClimateId, hours, 0);
    Temperature = -1.0;
    ClimLibGetClimateData(ClimateId, &Pressure, &Temperature, &RelativeHumidity);
    return !IsEndOfPeriod();
}

OrientedClimate TClimateDataExt::KeepOriented(const double* out)
{
    Oriented1 = out[0];
    Oriented2 = out[1];
    Oriented3 = out[2];
    Oriented4 = out[3];
    Oriented5 = out[4];
    Oriented6 = out[5];
    Oriented8 = out[7];
    OrientedClimate o;
    o.direct = out[0];
    o.diffuse = out[1];
    o.reflected = out[2];
    o.counterRadiation = out[3];
    o.groundCounterRadiation = out[4];
    o.reflectedCounterRadiation = out[5];
    o.drivingRain = out[6];
    o.heatTransfer = out[7];
    o.cosIncidence = out[8];
    o.windwardFactor = out[9];
    return o;
}

OrientedClimate TClimateDataExt::GetOrientedData(const OrientedClimateQuery& q)
{
    double out[12] = {};
    ClimLibGetOrientedClimateData(
        ClimateId, q.radiationMode, q.azimuth, q.inclination, q.rainCoefficient1, q.rainCoefficient2, out);
    return KeepOriented(out);
}

OrientedClimate TClimateDataExt::GetOrientedData2(const OrientedClimateQuery& q)
{
    double out[12] = {};
    ClimLibGetOrientedClimateData2(ClimateId, q.radiationMode, q.azimuth, q.inclination, q.rainCoefficient1,
        q.rainCoefficient2, q.convectivePart, q.radiativePart, q.windwardFactor, q.leeFactor, out);
    return KeepOriented(out);
}

RadiationSums TClimateDataExt::GetRadiationSums(const OrientedClimateQuery& query)
{
    const OrientedClimate o = GetOrientedData(query);
    return { o.direct + o.diffuse + o.reflected,
        o.counterRadiation + o.groundCounterRadiation + o.reflectedCounterRadiation, o.drivingRain,
        o.heatTransfer };
}

namespace {

int g_sameFileScopes = 0;
// The streams opened under a scope that still exist, each with the stamp of the file it was read from.
std::vector<std::weak_ptr<TClimateDataExt>>& ScopedReadings()
{
    static std::vector<std::weak_ptr<TClimateDataExt>> readings;
    return readings;
}

[[noreturn]] void RaiseFileChangedWhileRead(const QString& fileName)
{
    throw ClimateError(ClimateText(ClimateMessage::ClimateFile) + QStringLiteral(" ") + fileName + LF
        + TranslateText(QStringLiteral("The file was changed or replaced while the calculation read it: its "
                                       "climates would not come from one file. Start the calculation again "
                                       "once the file stays as it is.")));
}

} // namespace

SameClimateFileScope::SameClimateFileScope(bool begins)
{
    if (begins)
        ScopedReadings().clear();
    ++g_sameFileScopes;
}

SameClimateFileScope::~SameClimateFileScope()
{
    --g_sameFileScopes;
}

// Under a scope: the stamp of the file before the library reads it, compared with the readings of the same
// file that streams of a scope still hold; throws when they differ. Nothing outside a scope.
std::optional<ClimateFileStamp> StampBeforeReading(const QString& fileName)
{
    if (g_sameFileScopes == 0)
        return std::nullopt;
    std::optional<ClimateFileStamp> stamp = StatClimateFile(fileName);
    if (!stamp)
        return std::nullopt; // the library reports the file it cannot read
    auto& readings = ScopedReadings();
    std::erase_if(readings, [](const std::weak_ptr<TClimateDataExt>& r) { return r.expired(); });
    for (const std::weak_ptr<TClimateDataExt>& weak : readings) {
        const std::shared_ptr<TClimateDataExt> other = weak.lock();
        const std::optional<ClimateFileStamp> read = other ? other->ReadStampOf() : std::nullopt;
        if (read && read->path == stamp->path && !read->SameMetadata(*stamp))
            RaiseFileChangedWhileRead(fileName);
    }
    return stamp;
}

// Under a scope: the file must still be the one stamped before the reading; the stream joins the readings.
void RecordReading(const std::shared_ptr<TClimateDataExt>& stream,
    const std::optional<ClimateFileStamp>& before, const QString& fileName)
{
    if (!before)
        return;
    const std::optional<ClimateFileStamp> after = StatClimateFile(fileName);
    if (!after || !after->SameMetadata(*before))
        RaiseFileChangedWhileRead(fileName);
    stream->SetReadStamp(*before);
    ScopedReadings().push_back(stream);
}

std::shared_ptr<IClimateDataExt> OpenClimateFile(const QString& fileName, const ClimateFileSetup& setup)
{
    if (fileName.isEmpty())
        return nullptr;
    RequireLoadedLibrary();
    if (!QFileInfo::exists(fileName))
        throw ClimateError(Format(ClimateText(ClimateMessage::ClimateFileNotFound), fileName + LF));
    // A pipe, a device or a folder is no climate file (the library, which opens only regular files, would
    // refuse it as a file it cannot open).
    if (!QFileInfo(fileName).isFile())
        throw ClimateError(ClimateText(ClimateMessage::ClimateFile) + QStringLiteral(" ") + fileName + LF
            + TranslateText(
                QStringLiteral("The file is no regular file (it is a pipe, a device or a folder).")));

    // Held until the stream is handed out: any failure below destroys it, and with it whatever the library
    // registered for it.
    auto stream = std::make_shared<TClimateDataExt>(fileName);
    const GeographicData geo = setup.geoData ? setup.geoData(fileName) : GeographicData {};
    stream->IndoorFlag = false;
    stream->FileType = ClimateFileType(fileName.toStdString());
    if (stream->FileType == ClimateFileUnsupported)
        throw ClimateError(ClimateText(ClimateMessage::TypeNotSupported) + LF + fileName);

    const QByteArray name = LibraryName(fileName);
    int ids[kParamIdCapacity] = {};
    int count = 0;
    ClimLibGetParamInfo(name.constData(), &count, ids);
    // The library never lists more than its array holds; a larger count would read past it.
    count = std::clamp(count, 0, kParamIdCapacity);
    std::vector<double> values(size_t(count), 0.0);
    for (int i = 0; i < count; ++i) {
        double& v = values[size_t(i)];
        switch (ids[i] & 0xFF) {
        case SetupCloudIndex:
            v = setup.cloudIndex;
            break;
        case SetupGroundEmissivity:
            v = setup.terrLongWaveEmissivity;
            break;
        case SetupGroundShortWaveReflect:
            v = setup.terrShortWaveReflectivity;
            break;
        case SetupGroundLongWaveReflect:
            v = setup.terrLongWaveReflectivity;
            break;
        case SetupHumidityRatio:
            v = geo.humidityRatio;
            break;
        case SetupTemperatureShift:
            v = setup.tempShift;
            break;
        case SetupHeight:
            v = geo.height;
            break;
        case SetupLatitude:
            v = geo.latitude;
            break;
        case SetupLongitude:
            v = geo.longitude;
            break;
        case SetupTimeZone:
            v = geo.timeZone;
            break;
        case SetupWetTemperatureSelection:
            v = setup.wetTempId;
            break;
        case SetupWetKeepVapourPressure:
            v = setup.wetIsRHAdjusted;
            break;
        case SetupWetFixedRelHumidity: {
            const auto percent = ReadNumber(setup.wetConstRH);
            const double fraction = percent ? *percent / 100.0 : -1.0;
            if (!(fraction >= 0.0 && fraction <= 1.0))
                throw ClimateError(
                    Format(ClimateText(ClimateMessage::UnableToReadRelativeHumidity), setup.wetConstRH) + LF
                    + fileName);
            v = fraction;
            break;
        }
        case SetupWetRadiationSource:
            v = setup.wetWestRadiation;
            break;
        case SetupWetRainSource:
            v = setup.wetDrivingRain;
            break;
        case SetupKliLayout:
            v = setup.kliSideId;
            break;
        default:
            v = 0;
            break;
        }
    }

    // A WET file without radiation cannot feed an explicit radiation balance; say so before the library
    // reads the file.
    if (stream->FileType == ClimateFileWet && setup.radiationMode == 2 && setup.wetWestRadiation == 2)
        RaiseClimateError(8, fileName);

    auto raiseOnFailure = [&](int result) {
        if (result == 0)
            return;
        // The library's "unspecified" refusal: its line, where it names one, and what the file shows.
        if (result == ClimateUnspecifiedError)
            throw ClimateError(UnspecifiedClimateFault(fileName, stream->FileType,
                stream->ClimateId > 0 ? ClimLibGetFaultyLineNumber(stream->ClimateId) : 0));
        // A set-up value outside what the library takes: the field, its value and the range.
        if (result == ClimateInvalidParameter) {
            const QString refused = RefusedSetupValue(ids, values);
            if (!refused.isEmpty())
                throw ClimateError(
                    ClimateText(ClimateMessage::ClimateFile) + QStringLiteral(" ") + fileName + LF + refused);
        }
        // Another file than the one whose header was read: the rows would not belong to it.
        if (result == ClimateFileChanged)
            RaiseFileChangedWhileRead(fileName);
        // A line without its temperature or humidity, with a date that is none or with a site value out of
        // range is named as the library names it.
        const bool namesLine = result == ClimateColumnsDoNotMatch || IsClimateRangeError(result)
            || result == ClimateMissingTemperature || result == ClimateMissingRelHumidity
            || IsClimateDateError(result) || IsClimateSiteError(result);
        int line = namesLine && stream->ClimateId > 0 ? ClimLibGetFaultyLineNumber(stream->ClimateId) : 0;
        // An EPW file's site values stand on its first line (LOCATION), which the library reads when the
        // climate is registered: a refused one leaves no climate to ask for the line.
        if (line <= 0 && IsClimateSiteError(result) && stream->ClimateId <= 0
            && stream->FileType == ClimateFileEpw)
            line = kEpwLocationLine;
        // An EPW row dated before the one above it: the program's own message of a time out of order.
        if (result == ClimateInvalidDate && line > 0 && stream->FileType == ClimateFileEpw)
            RaiseClimateError(5, fileName, line);
        // The ASCII format counts its data lines (as for its other faults), every other kind its file lines.
        RaiseClimateError(result, fileName, line,
            stream->FileType == ClimateFileVac && IsClimateRangeError(result) ? QStringLiteral("data line")
                                                                              : QString());
    };
    const StartHour start = SplitStart(setup.startDate);
    // With a cache installed, a climate already read from the unchanged file with the same set-up and start
    // is started again instead of being read anew; a later start only repositions within its rows.
    // Every look at the file in this opening must find the same file: the stamp taken before it (under a
    // scope), the stamp a kept climate is looked up by, the library's reading or the kept climate's start,
    // and the stamp after it. A file renamed over it between any two of them ends the opening under a scope
    // (a calculation), and keeps nothing outside one.
    const std::optional<ClimateFileStamp> before = StampBeforeReading(fileName);
    ClimateFileCache* cache = CurrentClimateFileCache();
    std::optional<ClimateFileKey> key;
    if (cache) {
        if (std::optional<ClimateFileStamp> stamp = cache->StampOf(fileName)) {
            if (before && !stamp->SameMetadata(*before))
                RaiseFileChangedWhileRead(fileName);
            key = ClimateFileKey { std::move(*stamp), values, setup.startDate, setup.keepRole };
        } else if (before) {
            // The file could not be stamped for the cache (it changed while its digest was taken).
            RaiseFileChangedWhileRead(fileName);
        }
    }
    auto keepFrom = [&] {
        stream->KeepAs = key;
        stream->KeepIn = cache->Handle();
    };
    if (key) {
        stream->ClimateId = cache->Take(*key);
        if (stream->ClimateId > 0) {
            // A climate that fails to start again is finalised with the stream, not kept.
            raiseOnFailure(
                ClimLibStartCalcS(stream->ClimateId, start.year, start.month, start.day, start.hour));
            stream->NextStep(0.0);
            keepFrom();
            RecordReading(stream, before, fileName);
            return stream;
        }
    }
    raiseOnFailure(ClimLibSetClimateFile(&stream->ClimateId, name.constData(), count, values.data()));
    if (cache)
        cache->CountRead();
    raiseOnFailure(ClimLibStartCalcS(stream->ClimateId, start.year, start.month, start.day, start.hour));
    // The first step after a start only clears the library's fresh state and loads the first values.
    stream->NextStep(0.0);
    // Kept only when the file did not change while the library read it.
    if (key) {
        const std::optional<ClimateFileStamp> after = StatClimateFile(fileName);
        if (after && after->SameMetadata(key->stamp))
            keepFrom();
    }
    RecordReading(stream, before, fileName);
    return stream;
}

std::shared_ptr<IClimateDataExt> OpenDerivedClimate(IClimate& climate, const QString& outdoorFile,
    double startDate, double tempShift, const TGeographicDataEvent& geoData)
{
    RequireLoadedLibrary();
    auto stream = std::make_shared<TClimateDataExt>(outdoorFile);
    stream->IndoorFlag = true;
    int32_t parentId = -1;

    const int type = climate.GetClimateTypeID();
    if ((type == 2 || type == 3 || type == 4) && ClimateFileType(outdoorFile.toStdString()) == ClimateFileWet
        && climate.GetWETTempID() != 0)
        throw ClimateError(ClimateText(ClimateMessage::WetOnlyWithAirTemperature));

    if (!outdoorFile.isEmpty() && QFileInfo::exists(outdoorFile)) {
        ClimateFileSetup setup;
        setup.startDate = std::floor(startDate);
        setup.geoData = geoData;
        setup.tempShift = tempShift;
        setup.wetConstRH = QStringLiteral("0");
        // Some derived climates change their parent's set-up: a kept parent serves only its own type.
        setup.keepRole = type;
        stream->Parent = OpenClimateFile(outdoorFile, setup);
        parentId = stream->Parent->GetClimateId();
    }

    const DerivedSetup derived = BuildDerivedSetup(climate);
    stream->IndoorFlag = derived.indoor;
    const int result = ClimLibSetClimateDerivated(
        &stream->ClimateId, parentId, derived.type, int(derived.values.size()), derived.values.data());
    if (result == ClimateInvalidParent)
        return nullptr;
    if (result != 0)
        throw ClimateError(Format(QStringLiteral("Error code: %d"), result));

    const StartHour start = SplitStart(startDate);
    const int started = ClimLibStartCalcS(stream->ClimateId, start.year, start.month, start.day, start.hour);
    if (started != 0)
        RaiseClimateError(started, outdoorFile);
    stream->NextStep(0.0);
    return stream;
}

namespace {

// The data period and the hourly records of an EPW file: the eighth line "DATA PERIODS,n,records an
// hour,name,weekday,from,to" and the data lines after it; with `lookAt` > 1 also the text of that line and
// of the line above it. False when the file cannot be read.
struct EpwOutline {
    QString perHour, from, to;
    qint64 records = 0;
    qint64 lastLine = 0; // the last line with text
    QByteArray above, looked; // lines lookAt - 1 and lookAt (their first 1024 characters)
};
bool ReadEpwOutline(const QString& fileName, EpwOutline& outline, qint64 lookAt = 0)
{
    QFile file;
    if (!OpenRegularFile(file, fileName, kMaxClimateFileBytes))
        return false;
    // Lines of any length are read in pieces; only the line count and a few lines matter.
    constexpr qsizetype kKept = 1024;
    qint64 line = 1;
    QByteArray periods;
    bool lineHasText = false;
    char block[65536];
    for (qint64 n; (n = file.read(block, sizeof block)) > 0;) {
        for (qint64 i = 0; i < n; ++i) {
            const char c = block[i];
            if (c == '\n' || c == '\r') {
                if (lineHasText)
                    outline.lastLine = line;
                if (line > 8 && lineHasText)
                    ++outline.records;
                if (c == '\n' || (i + 1 < n && block[i + 1] != '\n'))
                    ++line;
                lineHasText = false;
                continue;
            }
            lineHasText = lineHasText || (c != ' ' && c != '\t');
            if (line == 8 && periods.size() < kKept)
                periods += c;
            if (lookAt > 1 && line == lookAt - 1 && outline.above.size() < kKept)
                outline.above += c;
            if (lookAt > 1 && line == lookAt && outline.looked.size() < kKept)
                outline.looked += c;
        }
    }
    if (lineHasText)
        outline.lastLine = line;
    if (line > 8 && lineHasText)
        ++outline.records;
    const QList<QByteArray> fields = periods.split(',');
    auto field
        = [&](int i) { return i < fields.size() ? QString::fromLatin1(fields[i]).trimmed() : QString(); };
    outline.perHour = field(2);
    // Dates as "1/1" and "12/31", also where the file writes " 1/ 1".
    outline.from = field(5).remove(u' ');
    outline.to = field(6).remove(u' ');
    return true;
}

// The time of an EPW data line [h] counted from 1 January 0:00 of a 365-day year: month, day, hour and
// minute are its fields 1 to 4 (29 February counts as 1 March, as the line after 28 February). Nothing
// when a field is missing or no number.
std::optional<double> EpwLineHours(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() < 5)
        return std::nullopt;
    double value[4] {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        value[i] = QLocale::c().toDouble(QString::fromLatin1(fields[i + 1]).trimmed(), &ok);
        if (!ok || !std::isfinite(value[i]))
            return std::nullopt;
    }
    static constexpr std::array<int, 12> kDaysBefore { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304,
        334 };
    if (!(value[0] >= 1 && value[0] < 13))
        return std::nullopt;
    const int month = int(value[0]);
    return (kDaysBefore[std::size_t(month - 1)] + value[1] - 1) * 24.0 + value[2] + value[3] / 60.0;
}

// Whether EPW line `line` stands where an hour is missing: it follows the data line above it by more than
// an hour.
bool EpwHourLeftOutBefore(const EpwOutline& outline, qint64 line)
{
    constexpr int kEpwFirstDataLine = 9;
    if (line <= kEpwFirstDataLine)
        return false;
    const std::optional<double> above = EpwLineHours(outline.above);
    const std::optional<double> here = EpwLineHours(outline.looked);
    return above && here && *here - *above > 1.0 + 1e-6;
}

} // namespace

QString UnspecifiedClimateFault(const QString& fileName, int fileType, int line)
{
    const QString head = ClimateText(ClimateMessage::ClimateFile) + QStringLiteral(" ") + fileName + LF;
    auto lineFault = [&] {
        return head
            + TranslateText(
                QStringLiteral("line %1: a value is missing, is the format's missing-value code or "
                               "is not a number."))
                  .arg(line);
    };
    // The library names the DATA PERIODS line (8) of an EPW file whose period is not the year, and the
    // line after the last one of a file that ends before its period: the file's period and records say
    // what is wrong. A data line it names holds a value it cannot read.
    constexpr int kEpwPeriodsLine = 8;
    if (line > 0 && (fileType != ClimateFileEpw || line < kEpwPeriodsLine))
        return lineFault();
    if (fileType == ClimateFileEpw) {
        EpwOutline outline;
        const bool read = ReadEpwOutline(fileName, outline, line);
        // The records and the year they fall short of; where the library names a line within the file that
        // follows the one above by more than an hour, the hour before it is missing.
        auto recordsText = [&] {
            return TranslateText(
                QStringLiteral("The file holds %1 records (data period %2 to %3, %4 an hour) "
                               "where a whole year is needed: one record an hour from 1/1 "
                               "to 12/31."))
                .arg(outline.records)
                .arg(outline.from, outline.to, outline.perHour);
        };
        if (line > kEpwPeriodsLine && read && line <= outline.lastLine && EpwHourLeftOutBefore(outline, line))
            return head + recordsText() + QLatin1Char(' ')
                + TranslateText(QStringLiteral("Line %1 follows the line above it by more than an hour: the "
                                               "hour before it is missing."))
                      .arg(line);
        if (line > kEpwPeriodsLine && (!read || line <= outline.lastLine))
            return lineFault();
        if (read) {
            if (outline.perHour.isEmpty() || outline.from.isEmpty() || outline.to.isEmpty())
                return head
                    + TranslateText(
                        QStringLiteral("Line 8 holds no data period (DATA PERIODS): the file is no "
                                       "complete EPW file."));
            // A period other than the year, or a whole year's period with fewer records than its hours (a
            // file cut short).
            if (outline.perHour != QLatin1String("1") || outline.from.isEmpty() || outline.to.isEmpty()
                || outline.from != QLatin1String("1/1") || outline.to != QLatin1String("12/31")
                || outline.records < kHoursOfClimateYear)
                return head + recordsText();
        }
    }
    return head
        + TranslateText(
            QStringLiteral("The file does not have the layout of its kind (its header or its data "
                           "cannot be read)."));
}

bool IsClimateSiteError(int code)
{
    return code == ClimateLatitudeNotFinite || code == ClimateLongitudeNotFinite
        || code == ClimateTimeZoneNotFinite || code == ClimateHeightNotFinite;
}

bool IsClimateDateError(int code)
{
    return code >= ClimateInvalidHour && code <= ClimateInvalidDate;
}

bool IsClimateRangeError(int code)
{
    return code == ClimateTemperatureOutOfRange || code == ClimateHumidityOutOfRange
        || code == ClimatePressureOutOfRange || code == ClimateRadiationOutOfRange;
}

QString ClimateErrorMessage(int code, const QString& f, int n, const QString& t)
{
    const QString cf = ClimateText(ClimateMessage::ClimateFile);
    const QString head = cf + QStringLiteral(" ") + f + LF;
    // A range fault names its line; `t` may say what the number counts ("data line").
    const QString lineWord = (t.isEmpty() ? QStringLiteral("line") : t) + QLatin1Char(' ');
    auto missing = [&](const QString& what) {
        return head + Format(ClimateText(ClimateMessage::FileContainsNo), what);
    };
    // A fault the library found on a line of the file (`n` > 0) names it before what is wrong.
    auto onLine = [&](const QString& what) {
        return head
            + (n > 0 ? QStringLiteral("line ") + QString::number(n) + QStringLiteral(": ") : QString())
            + what;
    };
    switch (code) {
    case -31:
        return ClimateText(ClimateMessage::ColumnsDoNotMatch) + LF + f + QStringLiteral(",") + LF
            + QStringLiteral("data line ") + QString::number(n) + QStringLiteral(".");
    case ClimateUnspecifiedError:
        return UnspecifiedClimateFault(f, ClimateFileType(f.toStdString()), n);
    case ClimateTemperatureOutOfRange:
        return head + lineWord + QString::number(n)
            + QStringLiteral(": a temperature outside -100 to 100 °C.");
    case ClimateHumidityOutOfRange:
        return head + lineWord + QString::number(n)
            + QStringLiteral(": a relative humidity outside 0 to 110 %.");
    case ClimatePressureOutOfRange:
        return head + lineWord + QString::number(n)
            + QStringLiteral(": an air pressure outside 500 to 1100 hPa.");
    case ClimateRadiationOutOfRange:
        return head + lineWord + QString::number(n)
            + QStringLiteral(": a radiation outside -50 to 1500 W/m² (short-wave) or -1200 to 1200 W/m² "
                             "(long-wave).");
    case -2:
        return ClimateText(ClimateMessage::UnableToReadStartDate);
    case -1:
        return ClimateText(ClimateMessage::FileFormatUnknown) + LF + f;
    case 0:
        return ClimateText(ClimateMessage::ErrorOpeningClimateFile) + LF + f;
    case 1:
        return ClimateText(ClimateMessage::ErrorOpeningClimateFile) + LF + f + QStringLiteral(",") + LF
            + QStringLiteral("line ") + QString::number(n) + QStringLiteral(".");
    case 3:
        return Format(ClimateText(ClimateMessage::ClimateFileNotFound), f + LF);
    case 4:
        return head + ClimateText(ClimateMessage::GeographicDataNotRead);
    case 5:
        return head + Format(ClimateText(ClimateMessage::TimeNotAscending), n);
    case 6:
        return head + ClimateText(ClimateMessage::InvalidVelmClimateDate);
    case 7:
        return head + ClimateText(ClimateMessage::StartBeforeClimateFile);
    case 8:
        return head + ClimateText(ClimateMessage::ExplicitRadiationWithoutRadiation);
    case 10:
        return missing(t);
    case 11:
        if (n > 0)
            return head + lineWord + QString::number(n)
                + TranslateText(
                    QStringLiteral(": the air temperature is missing, is the format's missing-value "
                                   "code or is not a number."));
        return missing(ClimateText(ClimateMessage::AirTemperature));
    case 12:
        if (n > 0)
            return head + lineWord + QString::number(n)
                + TranslateText(QStringLiteral(": the relative humidity is missing, is the format's "
                                               "missing-value code or is not a number."));
        return missing(ClimateText(ClimateMessage::AirHumidity));
    case 13:
        return missing(QStringLiteral("Cloud Index"));
    case 14:
        return missing(ClimateText(ClimateMessage::TimeZone));
    case 15:
        return missing(ClimateText(ClimateMessage::GeographicLatitude));
    case 16:
        return missing(ClimateText(ClimateMessage::GeographicLongitude));
    case 17:
        return missing(ClimateText(ClimateMessage::HeightAmsl));
    case 43:
        return head + ClimateText(ClimateMessage::CannotStartBeyondEnd);
    // A site value of the file's header or of the set-up: the ranges the library takes.
    case ClimateLatitudeNotFinite:
        return onLine(TranslateText(
            QStringLiteral("The geographic latitude is not a number or lies outside -90 to 90 degrees.")));
    case ClimateLongitudeNotFinite:
        return onLine(TranslateText(
            QStringLiteral("The geographic longitude is not a number or lies outside -360 to 360 degrees.")));
    case ClimateTimeZoneNotFinite:
        return onLine(TranslateText(
            QStringLiteral("The time zone is not a number or lies outside -12 to 14 hours from UTC.")));
    case ClimateHeightNotFinite:
        return onLine(TranslateText(
            QStringLiteral("The height above sea level is not a number or lies outside -1000 to 10000 m.")));
    default:
        break;
    }
    // The library's own text of the code, where it has one; the number stays for a report to us.
    const QString libraryText = ClimLibDecodeError(code);
    if (!libraryText.isEmpty())
        return onLine(TranslateText(libraryText) + Format(QStringLiteral(" (code %d)."), code));
    // The file name goes in after formatting: a "%" in it must not be read as a directive.
    return QStringLiteral("Error in ") + cf + QStringLiteral(" ") + f + LF
        + Format(QStringLiteral(" Code: %d"), code);
}

void RaiseClimateError(int code, const QString& fileName, int number, const QString& text)
{
    throw ClimateError(ClimateErrorMessage(code, fileName, number, text));
}
