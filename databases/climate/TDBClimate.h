// SPDX-License-Identifier: MIT
// The climate catalogue in memory: maps, their locations and the locations' climate files, read once from
// the stock database when the climate module starts.
#pragma once

#include "ScopedInstall.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class IDBClimateAccess;

// One climate file of a location; FileName is its name in the climate folder.
struct TDBClimateFile {
    int Number = 0; // File_Nr
    QString FileName;
    QString Name;
    QString Comment;
};

// One location on a map.
struct TDBClimateLoc {
    int Number = 0; // Loc_Nr
    int PosX = 0; // [px] on the map picture, from its left edge
    int PosY = 0; // [px] on the map picture, from its top edge
    // The kind class of its files: 0 none, 1 VBC, 2 WET, 3 TRY and DAT, 4 VAC; -1 mixed or another kind.
    int FileKind = 0;
    double Longitude = 0; // [°], east positive
    double Latitude = 0; // [°], north positive
    double Height = 0; // above sea level [m]
    double UTCOffset = 0; // [h]
    double HumidityRatio = -1; // [-]; -1 not given
    QString Name;
    std::vector<TDBClimateFile> Files;
};

// One map with its picture (826 × 1000 pixels) and its locations.
struct TDBClimateMap {
    int Number = 0; // Map_Nr
    QString Name;
    // The picture as the database stores it (any format QImage reads); empty when none is stored.
    QByteArray StoredPicture;
    std::vector<TDBClimateLoc> Locations;

    // The map's picture (see ClimateMapPicture), made from the stored one the first time it is asked for:
    // a run that shows no map decodes no picture.
    const QImage& Picture() const;
    // Gives the map a picture of its own in place of the stored one.
    void SetPicture(const QImage& picture) { m_picture = picture; }

private:
    mutable QImage m_picture; // null until made or given
};

// The kind class of a climate file name: .TRY and .DAT 3, .WET 2, .VBC 1, .VAC 4, any other -1.
int ClimateFileKindClass(const QString& fileName);

// The tree owns its maps, a map its locations, a location its files. Built once and never refreshed, so
// the addresses of its nodes stay valid while it lives.
class TDBClimate {
public:
    // An empty tree (no database).
    TDBClimate() = default;
    // Reads the tree through `access` from the database file `databasePath` (the stock database) with the
    // names in language `language`, keeping only files present in `climateDirectory`; opens the access and
    // closes it again. A database that cannot be read leaves the tree empty, with nothing reported.
    TDBClimate(
        IDBClimateAccess& access, const QString& databasePath, int language, const QString& climateDirectory);

    std::vector<TDBClimateMap> Maps;

    // Index of the map with that number (the last one when several have it); -1 when none.
    int FindMap(int number) const;
    // Map and location index of the first location with that number; False when none.
    bool FindLocation(int number, int& mapIndex, int& locationIndex) const;
    // Map, location and file index of the first file with that number; False when none.
    bool FindFile(int number, int& mapIndex, int& locationIndex, int& fileIndex) const;
    // The location holding a file of that name, compared in lower case (the last one when several do);
    // null when none.
    const TDBClimateLoc* FindLocationByFileName(const QString& name) const;
    // The file `fileName` exists in the climate folder (names compared as the file system does).
    bool FileAvailable(const QString& fileName) const;
    const QString& ClimateDirectory() const { return m_climateDirectory; }

private:
    QString m_climateDirectory;
};

// The catalogue in use: the installed one, else an empty one.
const TDBClimate& CurrentDBClimate();
// Installs a catalogue (not owned; null puts the empty one back); returns the previously installed one.
TDBClimate* SetCurrentDBClimate(TDBClimate* tree);

// Installs a catalogue for the lifetime of this object and puts the previous one back afterwards.
using ScopedDBClimate = ScopedInstall<TDBClimate, SetCurrentDBClimate>;
