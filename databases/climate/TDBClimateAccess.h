// SPDX-License-Identifier: MIT
// The climate catalogue access on SQLite: a read-only connection of its own to the stock database file.
#pragma once

#include "IDBClimateAccess.h"

#include <QImage>
#include <QVariantList>
#include <memory>

class QSqlQuery;

// Holds its named connection from Open to Close (callers open it for one use and close it after); the
// main query carries the selections, the second one GetFileText. Every number reaches SQL as a bound
// value. SQLite has no user or password, so the connection has none.
class TDBClimateAccess final : public IDBClimateAccess {
public:
    TDBClimateAccess();
    ~TDBClimateAccess() override;
    TDBClimateAccess(const TDBClimateAccess&) = delete;
    TDBClimateAccess& operator=(const TDBClimateAccess&) = delete;

    bool Open(const QString& path) override;
    void Close() override;
    bool SelectMaps(int lan) override;
    bool SelectLocations(int map, int lan) override;
    bool SelectFiles(int location, int lan) override;
    bool Next() override;
    bool GetMap(int& number, QByteArray& picture, QString& name) override;
    bool GetLocation(int& number, int& map, int& posX, int& posY, double& longitude, double& latitude,
        double& height, double& utcOffset, double& humidityRatio, QString& name) override;
    bool GetFile(int& number, int& location, QString& fileName, QString& name, QString& comment) override;
    bool GetFileText(int location, int lan, QString& name, QString& comment) override;
    bool SelectMoistureFunction(int type) override;
    bool GetMoistureFunctionPoint(QString& temp, QString& value) override;

    // 0 nothing selected, 1 maps, 2 locations, 3 files, 4 moisture function.
    int GetState() const { return State; }

private:
    // Runs `sql` with `values` on the main query and stands on its first row; False on failure or when
    // it has none. A failing query is closed and leaves State 0.
    bool RunMain(const QString& sql, const QVariantList& values);
    // The current query is the one of `state` and stands on a row.
    bool OnRow(int state) const;

    int State = 0;
    int m_fileLocation = -1; // location filter of the last SelectFiles
    int m_fileLanguage = 0; // language of the last SelectFiles
    bool m_secondFileQuery = false; // the name-type files of the last SelectFiles are still to come
    QString m_connectionName;
    std::unique_ptr<QSqlQuery> m_query;
    std::unique_ptr<QSqlQuery> m_secondQuery;
};

// The picture of a map at the size every map is shown at: `stored` at the top left, cut or widened with
// white, never scaled (locations are pixels of it); a null image gives a white one.
QImage ClimateMapPicture(const QImage& stored);
