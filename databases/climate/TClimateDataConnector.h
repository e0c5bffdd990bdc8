// SPDX-License-Identifier: MIT
// The climate connector: resolves the climate file of a side's settings, opens it (or the derived indoor
// climate) in the climate library and supplies the files' geographic data; with the file-name and display
// texts of a side and the process-wide climate settings objects it installs.
#pragma once

#include "ClimateFileCache.h"
#include "ScopedInstall.h"
#include "TClimateConfigImpl.h"
#include "TClimateDataExt.h"
#include "TClimateImpl.h"
#include "TDBClimate.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct DatabaseServices;

// True while the file-selection window is open with its "Select from map" choice unchecked: the file the
// connector is asked about is then a user file whatever the settings say. Set by that window only.
bool ClimateFileSelectionUsesUserFile();
void SetClimateFileSelectionUsesUserFile(bool value);

// [0] sidecar missing, [1] longitude, [2] latitude, [3] height, [4] time zone needed, [5] nothing needed.
using GeoDataFlagSet = std::array<uint8_t, 6>;
// The flags of a climate file type: the sidecar counts as missing until one is read.
GeoDataFlagSet GeoDataFlagsFor(int fileType);

// 1 January 2004 00:00 as a date-time: the year the climate dialog shows its curves and analysis in and
// the file facts are read from.
double ClimateDialogYearStart();

// The values of section "VELM" of a ".agd" sidecar as text, keys compared without regard to case; read by
// a reader of our own, since a value like "9,5" must stay one text. False when the file cannot be read.
bool ReadGeoDataSidecar(const QString& sidecarPath, QHash<QString, QString>& values);

// The side's settings, or the exterior settings when `climate` is the interior side linked to the
// exterior file.
IClimate& EffectiveClimate(IClimate& climate);
// The climate file of a select type: the user's file name (an older name with "\" separators and no drive
// letter gets "/"), or the climate folder followed by the database file's name; empty when the database
// knows no such file.
QString ResolveClimateFileName(
    int selectType, const QString& userFileName, int fileId, const QString& climateDirectory);
// ResolveClimateFileName applied to the effective settings of the side.
QString GetClimateFileName(IClimate& climate);
// The user file name (select type 1), else "<location>; <file>" from the climate database, else
// "No Selection".
QString ClimateDisplayName(IClimate& climate);

// Opens climate streams for the settings of a side. One per process; its fields are used by one opening
// at a time (user-interface thread only).
class TClimateDataConnector {
public:
    using FileOpener
        = std::function<std::shared_ptr<IClimateDataExt>(const QString&, const ClimateFileSetup&)>;
    using DerivedOpener = std::function<std::shared_ptr<IClimateDataExt>(
        IClimate&, const QString&, double startDate, double tempShift, const TGeographicDataEvent&)>;

    // With the library's openers OpenClimateFile and OpenDerivedClimate.
    TClimateDataConnector();

    // Opens the side's stream into `result`. A file climate (and any side in mode 2) without a file
    // name leaves `result` null without calling an opener; a derived climate always goes to the derived
    // opener, which answers null when it has no outdoor climate to derive from. Mode 1 opens from
    // 1 January 2004 for the climate dialog's curves, mode 2 the file alone for the analysis; either is
    // reset to 0 by the call. Throws ClimateError for a temperature shift that is no number, passes the
    // openers' exceptions, and throws the sidecar problems after the opening, one per line (the stream is
    // then already in `result`).
    void ConnectClimate(IClimate& climate, std::shared_ptr<IClimateDataExt>& result);
    // ConnectClimate returning the stream; the stream of a failed opening is released.
    std::shared_ptr<IClimateDataExt> Connect(IClimate& climate);

    // The site data of a climate file: from its sidecar for a user file, from the climate database for a
    // database file. Starts from humidity ratio -1 and zeros; problems land in ErrorText.
    GeographicData GetGeographicData(const QString& fileName);

    int Mode = 0; // 0 normal, 1 the dialog's curves, 2 the dialog's analysis
    IClimate* Climate = nullptr; // effective settings of the side being opened (not owned)
    GeoDataFlagSet GeoDataFlags {};
    QString ErrorText; // found by GetGeographicData; raised after the opening
    // The library's openers; tests put recorders here.
    FileOpener OpenFile;
    DerivedOpener OpenDerived;
};

// The process-wide climate objects of the climate module and its connector, owned by the application:
// the configuration, the exterior and the interior settings objects (made in this order), the connector,
// and from InitClimateModule on the climate catalogue, the temperature-shift caption and the cache of
// climate files read (so that the input check and the run read each file once).
class ClimateSettingsServices {
public:
    ClimateSettingsServices();
    ~ClimateSettingsServices();
    ClimateSettingsServices(const ClimateSettingsServices&) = delete;
    ClimateSettingsServices& operator=(const ClimateSettingsServices&) = delete;

    TClimateConfigImpl& Config() { return m_config; }
    // The exterior (side 0) and interior (side 1) settings objects.
    const std::shared_ptr<TClimateImpl>& Exterior() const { return m_exterior; }
    const std::shared_ptr<TClimateImpl>& Interior() const { return m_interior; }
    TClimateDataConnector& Connector() { return m_connector; }

    // Once per object (later calls do nothing):
    // 1. installs both settings objects, the connector as the climate connector hook and the file-name
    //    rule into `services`;
    // 2. builds the climate catalogue from the configuration's database, language and climate folder and
    //    installs it as the current one until this object goes;
    // 3. fills the EN 15026 functions of the running climate module from the same database;
    // 4. translates the module's message texts and builds the temperature-shift caption in the unit
    //    system in use at this moment;
    // 5. installs its climate file cache as the current one until this object goes.
    // Nothing is reported: a database that cannot be read leaves the catalogue and the functions empty.
    void InitClimateModule(DatabaseServices& services);
    // Into the installed database services.
    void InitClimateModule();
    bool Initialised() const { return m_initialised; }

    // The catalogue built by InitClimateModule; empty before.
    const TDBClimate& Catalogue() const { return m_catalogue ? *m_catalogue : m_emptyCatalogue; }
    // The translated "Temperature Shift" with the place of the shift and the unit of a temperature
    // difference, "Temperature Shift %s K" in SI; empty before InitClimateModule.
    const QString& TempShiftCaption() const { return m_tempShiftCaption; }
    // The climates read from files and not in use, kept for the next opening (installed from
    // InitClimateModule on).
    ClimateFileCache& FileCache() { return m_fileCache; }

private:
    TClimateConfigImpl m_config;
    std::shared_ptr<TClimateImpl> m_exterior;
    std::shared_ptr<TClimateImpl> m_interior;
    TClimateDataConnector m_connector;
    TDBClimate m_emptyCatalogue;
    std::unique_ptr<TDBClimate> m_catalogue;
    // Declared after the catalogue: it puts the previous catalogue back before the catalogue goes.
    std::optional<ScopedDBClimate> m_installedCatalogue;
    QString m_tempShiftCaption;
    ClimateFileCache m_fileCache;
    // Declared after the cache: it puts the previous cache back before the cache goes.
    std::optional<ScopedClimateFileCache> m_installedFileCache;
    bool m_initialised = false;
};

// The climate module's objects in use (the climate dialog and the file selection reach the connector and
// the configuration through them); null until the application installs them.
ClimateSettingsServices* CurrentClimateSettings();
// Installs them (not owned; null: none); returns the previously installed ones.
ClimateSettingsServices* SetClimateSettings(ClimateSettingsServices* services);
using ScopedClimateSettings = ScopedInstall<ClimateSettingsServices, SetClimateSettings>;
