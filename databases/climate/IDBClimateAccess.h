// SPDX-License-Identifier: MIT
// Read access to the climate catalogue of the stock database: one query at a time, its rows handed out
// through typed getters.
#pragma once

#include <QByteArray>
#include <QString>

// The select methods close the current query, run theirs and answer whether it has rows, standing on the
// first one; Next moves on. Every method answers False (or nothing) without an open database, and a row
// getter answers False unless the current query is its own and stands on a row. Numbers are SI.
class IDBClimateAccess {
public:
    virtual ~IDBClimateAccess() = default;
    // Opens the database file `path` read-only; False when it cannot be opened or is no database.
    virtual bool Open(const QString& path) = 0;
    virtual void Close() = 0;
    // Maps with their names in language `lan`, by name.
    virtual bool SelectMaps(int lan) = 0;
    // Locations of map `map` (-1: of every map) with their names in language `lan`, by name.
    virtual bool SelectLocations(int map, int lan) = 0;
    // Files of location `location` (-1: of every location): first those named in ClimateFile_Lan, by
    // number, then those named by their name type, by number. True when either list has rows.
    virtual bool SelectFiles(int location, int lan) = 0;
    virtual bool Next() = 0;
    // The map's picture as stored (see TDBClimateMap::Picture for the picture made of it).
    virtual bool GetMap(int& number, QByteArray& picture, QString& name) = 0;
    // A humidity ratio stored as 0 (not given) is answered as -1.
    virtual bool GetLocation(int& number, int& map, int& posX, int& posY, double& longitude, double& latitude,
        double& height, double& utcOffset, double& humidityRatio, QString& name)
        = 0;
    virtual bool GetFile(int& number, int& location, QString& fileName, QString& name, QString& comment) = 0;
    // Name and comment of the first file of `location` (-1: of any) named in ClimateFile_Lan in language
    // `lan`; runs beside the current query and leaves it where it stands.
    virtual bool GetFileText(int location, int lan, QString& name, QString& comment) = 0;
    // The points of EN 15026 function `type` (0 temperature, 1 and 2 relative humidity), by temperature.
    virtual bool SelectMoistureFunction(int type) = 0;
    // The point's temperature [°C] and value as number texts ("." as decimal separator).
    virtual bool GetMoistureFunctionPoint(QString& temp, QString& value) = 0;
};
