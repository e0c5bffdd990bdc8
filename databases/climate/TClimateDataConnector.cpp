// SPDX-License-Identifier: MIT
// The climate connector, its geographic-data lookup with the ".agd" sidecar reader, and the file-name and
// display texts of a side's climate.
#include "TClimateDataConnector.h"

#include "ClimateFileType.h"
#include "ClimateMessageTexts.h"
#include "ClimateModule.h"
#include "DatabaseServices.h"
#include "DayNumbers.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "TDBClimate.h"
#include "TDBClimateAccess.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool g_selectionUsesUserFile = false;
ClimateSettingsServices* g_settings = nullptr;

// Quantity 17: a temperature difference.
constexpr int32_t kTemperatureDifference = 17;

int FileTypeOf(const QString& fileName)
{
    return ClimateFileType(fileName.toUtf8().toStdString());
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

bool ClimateFileSelectionUsesUserFile()
{
    return g_selectionUsesUserFile;
}

void SetClimateFileSelectionUsesUserFile(bool value)
{
    g_selectionUsesUserFile = value;
}

GeoDataFlagSet GeoDataFlagsFor(int fileType)
{
    GeoDataFlagSet flags {};
    flags[0] = 1;
    const bool siteFromSidecar = fileType == ClimateFileWet || fileType == ClimateFileDat;
    flags[1] = flags[2] = flags[3] = siteFromSidecar ? 1 : 0;
    flags[4] = (fileType == ClimateFileTry || siteFromSidecar) ? 1 : 0;
    flags[5] = (flags[1] | flags[2] | flags[3] | flags[4]) == 0 ? 1 : 0;
    return flags;
}

double ClimateDialogYearStart()
{
    return EncodeDateTime(2004, 1, 1);
}

bool ReadGeoDataSidecar(const QString& sidecarPath, QHash<QString, QString>& values)
{
    values.clear();
    QByteArray bytes;
    if (!ReadRegularFile(sidecarPath, kMaxClimateFileBytes, bytes))
        return false;
    bytes.replace("\r\n", "\n");
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    bool inSection = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection
                = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("VELM"), Qt::CaseInsensitive)
                == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return true;
}

IClimate& EffectiveClimate(IClimate& climate)
{
    if (auto* impl = dynamic_cast<TClimateImpl*>(&climate)) {
        if (impl->GetUseClimateFileLink() && impl->GetExteriorClimate())
            return *impl->GetExteriorClimate();
    }
    return climate;
}

QString ResolveClimateFileName(
    int selectType, const QString& userFileName, int fileId, const QString& climateDirectory)
{
    if (selectType == 1) {
        // Files of older projects name their folders with "\"; without a drive letter they are relative
        // or rooted paths that this system writes with "/". A name with a drive letter stays as typed and
        // is then reported missing.
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
        if (userFileName.contains(QLatin1Char('\\')) && !drive.match(userFileName).hasMatch())
            return QString(userFileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
        return userFileName;
    }
    int map = 0, location = 0, file = 0;
    const TDBClimate& tree = CurrentDBClimate();
    if (!tree.FindFile(fileId, map, location, file))
        return QString();
    const QString& name = tree.Maps[size_t(map)].Locations[size_t(location)].Files[size_t(file)].FileName;
    return QDir(climateDirectory).filePath(name);
}

QString GetClimateFileName(IClimate& climate)
{
    IClimate& effective = EffectiveClimate(climate);
    if (auto* impl = dynamic_cast<TClimateImpl*>(&effective)) {
        if (!impl->Record())
            return QString();
        return ResolveClimateFileName(impl->GetClimateSelectTypeID(), impl->GetUserClimateFileName(),
            impl->GetClimateFileID(), CurrentDBClimate().ClimateDirectory());
    }
    return effective.GetClimateFileName();
}

QString ClimateDisplayName(IClimate& climate)
{
    IClimate& effective = EffectiveClimate(climate);
    auto* impl = dynamic_cast<TClimateImpl*>(&effective);
    if (effective.GetClimateSelectTypeID() == 1)
        return impl ? impl->GetUserClimateFileName() : effective.GetClimateFileName();
    int map = 0, location = 0, file = 0;
    const TDBClimate& tree = CurrentDBClimate();
    if (impl && tree.FindFile(impl->GetClimateFileID(), map, location, file)) {
        const TDBClimateLoc& loc = tree.Maps[size_t(map)].Locations[size_t(location)];
        return loc.Name + QStringLiteral("; ") + loc.Files[size_t(file)].Name;
    }
    return QStringLiteral("No Selection");
}

// ---------------------------------------------------------------------------------------------------
// TClimateDataConnector

TClimateDataConnector::TClimateDataConnector()
    : OpenFile(&OpenClimateFile)
    , OpenDerived(&OpenDerivedClimate)
{
}

void TClimateDataConnector::ConnectClimate(IClimate& climate, std::shared_ptr<IClimateDataExt>& result)
{
    const int mode = Mode;
    Mode = 0;
    Climate = &EffectiveClimate(climate);
    result.reset();
    ErrorText.clear();
    const QString fileName = GetClimateFileName(climate);
    GeoDataFlags = GeoDataFlagsFor(FileTypeOf(fileName));

    const ClimateComponentData component = CurrentComponentData();
    // The shift is typed in the project's units as a temperature difference; a blank one is no shift.
    const QString shiftText = climate.GetTempShift();
    double tempShift = 0;
    if (!shiftText.trimmed().isEmpty() && !ParseFloatComma(shiftText, tempShift)) {
        const std::array<FormatArg, 1> args { FormatArg(shiftText) };
        throw ClimateError(FormatText(ClimateText(ClimateMessage::UnableToReadTemperatureShift), args));
    }
    tempShift = CurrentToSI(kTemperatureDifference, tempShift);

    const TGeographicDataEvent geoData = [this](const QString& file) { return GetGeographicData(file); };
    const bool interior = climate.GetSide() == 1;

    // A file climate without a file has no stream; only derived climates are opened without one (the
    // sine curves need none, the others answer null themselves).
    if ((mode == 2 || climate.GetClimateTypeID() == 0) && fileName.isEmpty())
        return;

    ClimateFileSetup setup;
    setup.geoData = geoData;
    setup.tempShift = tempShift;
    // A calculation's sides read their files as one version each (the outdoor side and the indoor side
    // derived from the same file): a file replaced between their readings stops the opening. The exterior
    // side is opened first and begins the opening.
    std::optional<SameClimateFileScope> sameFile;
    if (mode == 0)
        sameFile.emplace(!interior);
    if (mode == 2) {
        setup.radiationMode = 2;
        setup.startDate = ClimateDialogYearStart();
        setup.terrShortWaveReflectivity = 0.2;
        setup.wetConstRH = QStringLiteral("0");
        result = OpenFile(fileName, setup);
    } else if (mode == 1) {
        if (climate.GetClimateTypeID() != 0) {
            result = OpenDerived(climate, fileName, ClimateDialogYearStart(), tempShift, geoData);
        } else {
            setup.kliSideId = climate.GetKLIClimateSideID();
            setup.startDate = ClimateDialogYearStart();
            setup.wetTempId = climate.GetWETTempID();
            setup.wetIsRHAdjusted = climate.GetWETIsRHAdjusted() ? 1 : 0;
            setup.wetConstRH = climate.GetWETConstRH();
            setup.wetWestRadiation = 2;
            setup.wetDrivingRain = 2;
            result = OpenFile(fileName, setup);
        }
    } else {
        const int wetTemp = climate.GetWETTempID();
        int west = 2, rain = 2;
        if (!interior) {
            if (wetTemp == 0 || wetTemp == 3)
                west = climate.GetWETUseWestRadiation() ? 1 : 0;
            if (wetTemp < 4)
                rain = climate.GetWETUseDrivingRain() ? 1 : 0;
        }
        if (climate.GetClimateTypeID() != 0) {
            result = OpenDerived(climate, fileName, component.startDate, tempShift, geoData);
        } else {
            setup.radiationMode = component.radiationMode;
            setup.kliSideId = climate.GetKLIClimateSideID();
            setup.startDate = component.startDate;
            setup.cloudIndex = component.cloudIndex;
            setup.terrLongWaveEmissivity = component.terrLongWaveEmissivity;
            setup.terrShortWaveReflectivity = component.terrShortWaveReflectivity;
            setup.terrLongWaveReflectivity = component.terrLongWaveReflectivity;
            setup.wetTempId = wetTemp;
            setup.wetIsRHAdjusted = climate.GetWETIsRHAdjusted() ? 1 : 0;
            setup.wetConstRH = climate.GetWETConstRH();
            setup.wetWestRadiation = west;
            setup.wetDrivingRain = rain;
            result = OpenFile(fileName, setup);
        }
    }
    if (!ErrorText.isEmpty())
        throw ClimateError(ErrorText);
}

std::shared_ptr<IClimateDataExt> TClimateDataConnector::Connect(IClimate& climate)
{
    std::shared_ptr<IClimateDataExt> result;
    ConnectClimate(climate, result);
    return result;
}

GeographicData TClimateDataConnector::GetGeographicData(const QString& fileName)
{
    ErrorText.clear();
    GeographicData data;
    data.humidityRatio = -1;
    const int type = FileTypeOf(fileName);
    const bool userFile
        = ClimateFileSelectionUsesUserFile() || (Climate && Climate->GetClimateSelectTypeID() != 0);
    if (!userFile) {
        const TDBClimateLoc* location
            = CurrentDBClimate().FindLocationByFileName(QFileInfo(fileName).fileName());
        if (!location) {
            GeoDataFlags = GeoDataFlagsFor(type);
            return data;
        }
        data.longitude = location->Longitude;
        data.latitude = location->Latitude;
        data.height = location->Height;
        data.timeZone = location->UTCOffset;
        data.humidityRatio = location->HumidityRatio;
        GeoDataFlags = GeoDataFlagsFor(ClimateFileUnsupported);
        return data;
    }

    GeoDataFlags = GeoDataFlagsFor(type);
    if (GeoDataFlags[5])
        return data;
    const QString sidecar = fileName + QStringLiteral(".agd");
    QHash<QString, QString> values;
    if (!QFileInfo(sidecar).isFile() || !ReadGeoDataSidecar(sidecar, values)) {
        if (type != ClimateFileVbc && type != ClimateFileVac && type != ClimateFileIwc
            && type != ClimateFileEpw)
            ErrorText = QStringLiteral("Additional Geographic Data %1 are not available")
                            .arg(QLatin1Char('\n') + Quoted(sidecar) + QLatin1Char('\n'));
        return data;
    }
    GeoDataFlags[0] = 0;
    const bool siteNeeded = type == ClimateFileWet || type == ClimateFileDat;
    const bool zoneNeeded = siteNeeded || type == ClimateFileTry;
    struct Entry {
        const char* key;
        double* value;
        bool reported;
        const char* fallback;
    };
    const Entry entries[] = {
        { "Longitude", &data.longitude, siteNeeded, "" },
        { "Latitude", &data.latitude, siteNeeded, "" },
        { "HeightAMSL", &data.height, siteNeeded, "" },
        { "TimeZone", &data.timeZone, zoneNeeded, "" },
        { "HumidityRatio", &data.humidityRatio, true, "-1" },
    };
    for (const Entry& entry : entries) {
        const QString key = QString::fromLatin1(entry.key);
        const QString text = values.value(key.toLower(), QString::fromLatin1(entry.fallback));
        double value = 0;
        if (ParseFloatComma(text, value)) {
            *entry.value = value;
            continue;
        }
        if (!entry.reported)
            continue;
        // Each entry ends with its line feed, which also separates it from the next one.
        ErrorText += QStringLiteral("Parameter %1 not found in %2")
                         .arg(Quoted(key) + QLatin1Char('\n'), Quoted(sidecar) + QLatin1Char('\n'));
    }
    return data;
}

// ---------------------------------------------------------------------------------------------------
// ClimateSettingsServices

ClimateSettingsServices::ClimateSettingsServices()
    : m_exterior(std::make_shared<TClimateImpl>(0))
    , m_interior(std::make_shared<TClimateImpl>(1, m_exterior.get()))
{
}

ClimateSettingsServices::~ClimateSettingsServices()
{
    if (g_settings == this)
        g_settings = nullptr;
}

void ClimateSettingsServices::InitClimateModule()
{
    InitClimateModule(CurrentDatabaseServices());
}

void ClimateSettingsServices::InitClimateModule(DatabaseServices& services)
{
    if (m_initialised)
        return;
    m_initialised = true;
    services.exteriorClimate = m_exterior;
    services.interiorClimate = m_interior;
    services.climateConnectorHook = [this](IClimate& side) { return m_connector.Connect(side); };
    services.resolveClimateFileName = [](int32_t selectType, const QString& userFileName, int32_t fileId) {
        return ResolveClimateFileName(
            selectType, userFileName, fileId, CurrentDBClimate().ClimateDirectory());
    };

    const QString database = m_config.GetDatabasePath();
    {
        TDBClimateAccess access;
        m_catalogue = std::make_unique<TDBClimate>(
            access, database, m_config.GetLanguage(), m_config.GetClimateDirectory());
    }
    m_installedCatalogue.emplace(*m_catalogue);

    if (ClimateModule* module = CurrentClimateModule()) {
        TDBClimateAccess access;
        module->LoadEN15026Functions(access, database);
        module->Texts().Translate();
    }

    // Filled in when the shift is shown: "Temperature Shift 2 K".
    m_tempShiftCaption = TranslateText(QStringLiteral("Temperature Shift")) + QStringLiteral(" %s ")
        + PQUnitText(kTemperatureDifference, GetUnitSystem(), false);

    m_installedFileCache.emplace(m_fileCache);
}

ClimateSettingsServices* CurrentClimateSettings()
{
    return g_settings;
}

ClimateSettingsServices* SetClimateSettings(ClimateSettingsServices* services)
{
    ClimateSettingsServices* previous = g_settings;
    g_settings = services;
    return previous;
}
