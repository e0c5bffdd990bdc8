// SPDX-License-Identifier: MIT
// The climate catalogue in memory.
#include "TDBClimate.h"

#include "ClimateFileType.h"
#include "IDBClimateAccess.h"
#include "TDBClimateAccess.h"

#include <QFileInfo>

namespace {

TDBClimate* g_current = nullptr;

} // namespace

int ClimateFileKindClass(const QString& fileName)
{
    switch (ClimateFileType(fileName.toStdString())) {
    case ClimateFileTry:
    case ClimateFileDat:
        return 3;
    case ClimateFileWet:
        return 2;
    case ClimateFileVbc:
        return 1;
    case ClimateFileVac:
        return 4;
    default:
        return -1;
    }
}

const QImage& TDBClimateMap::Picture() const
{
    if (m_picture.isNull()) {
        QImage stored;
        // A blob that is no picture leaves `stored` null: the map gets a white picture.
        if (!StoredPicture.isEmpty())
            stored.loadFromData(StoredPicture);
        m_picture = ClimateMapPicture(stored);
    }
    return m_picture;
}

TDBClimate::TDBClimate(
    IDBClimateAccess& access, const QString& databasePath, int language, const QString& climateDirectory)
    : m_climateDirectory(climateDirectory)
{
    if (!access.Open(databasePath))
        return;

    if (access.SelectMaps(language)) {
        do {
            TDBClimateMap map;
            if (access.GetMap(map.Number, map.StoredPicture, map.Name))
                Maps.push_back(std::move(map));
        } while (access.Next());
    }

    if (access.SelectLocations(-1, language)) {
        do {
            TDBClimateLoc location;
            int mapNumber = 0;
            if (!access.GetLocation(location.Number, mapNumber, location.PosX, location.PosY,
                    location.Longitude, location.Latitude, location.Height, location.UTCOffset,
                    location.HumidityRatio, location.Name))
                continue;
            // A location of an unknown map is dropped.
            const int map = FindMap(mapNumber);
            if (map >= 0)
                Maps[static_cast<size_t>(map)].Locations.push_back(std::move(location));
        } while (access.Next());
    }

    if (access.SelectFiles(-1, language)) {
        do {
            TDBClimateFile file;
            int locationNumber = 0;
            if (!access.GetFile(file.Number, locationNumber, file.FileName, file.Name, file.Comment))
                continue;
            // A file of an unknown location, or one missing from the climate folder, is dropped.
            int map = 0;
            int location = 0;
            if (FindLocation(locationNumber, map, location) && FileAvailable(file.FileName))
                Maps[static_cast<size_t>(map)].Locations[static_cast<size_t>(location)].Files.push_back(
                    std::move(file));
        } while (access.Next());
    }

    access.Close();

    for (TDBClimateMap& map : Maps) {
        for (TDBClimateLoc& location : map.Locations) {
            location.FileKind = 0;
            for (size_t i = 0; i < location.Files.size(); ++i) {
                const int kind = ClimateFileKindClass(location.Files[i].FileName);
                if (i == 0)
                    location.FileKind = kind;
                else if (kind != location.FileKind)
                    location.FileKind = -1;
            }
        }
    }
}

int TDBClimate::FindMap(int number) const
{
    int found = -1;
    for (size_t i = 0; i < Maps.size(); ++i)
        if (Maps[i].Number == number)
            found = static_cast<int>(i);
    return found;
}

bool TDBClimate::FindLocation(int number, int& mapIndex, int& locationIndex) const
{
    for (size_t m = 0; m < Maps.size(); ++m) {
        const std::vector<TDBClimateLoc>& locations = Maps[m].Locations;
        for (size_t l = 0; l < locations.size(); ++l) {
            if (locations[l].Number == number) {
                mapIndex = static_cast<int>(m);
                locationIndex = static_cast<int>(l);
                return true;
            }
        }
    }
    return false;
}

bool TDBClimate::FindFile(int number, int& mapIndex, int& locationIndex, int& fileIndex) const
{
    for (size_t m = 0; m < Maps.size(); ++m) {
        const std::vector<TDBClimateLoc>& locations = Maps[m].Locations;
        for (size_t l = 0; l < locations.size(); ++l) {
            const std::vector<TDBClimateFile>& files = locations[l].Files;
            for (size_t f = 0; f < files.size(); ++f) {
                if (files[f].Number == number) {
                    mapIndex = static_cast<int>(m);
                    locationIndex = static_cast<int>(l);
                    fileIndex = static_cast<int>(f);
                    return true;
                }
            }
        }
    }
    return false;
}

const TDBClimateLoc* TDBClimate::FindLocationByFileName(const QString& name) const
{
    const QString wanted = name.toLower();
    const TDBClimateLoc* found = nullptr;
    for (const TDBClimateMap& map : Maps)
        for (const TDBClimateLoc& location : map.Locations)
            for (const TDBClimateFile& file : location.Files)
                if (file.FileName.toLower() == wanted)
                    found = &location;
    return found;
}

bool TDBClimate::FileAvailable(const QString& fileName) const
{
    // The folder followed by the name as stored.
    QString folder = m_climateDirectory;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return !fileName.isEmpty() && QFileInfo(folder + fileName).isFile();
}

const TDBClimate& CurrentDBClimate()
{
    static const TDBClimate empty;
    return g_current != nullptr ? *g_current : empty;
}

TDBClimate* SetCurrentDBClimate(TDBClimate* tree)
{
    TDBClimate* previous = g_current;
    g_current = tree;
    return previous;
}
