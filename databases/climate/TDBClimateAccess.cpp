// SPDX-License-Identifier: MIT
// The climate catalogue access on SQLite.
#include "TDBClimateAccess.h"

#include <QFileInfo>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <atomic>
#include <charconv>

namespace {

constexpr int kMapWidth = 826; // [px]
constexpr int kMapHeight = 1000; // [px]

QString NewConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("velm_climate_access_%1").arg(++counter);
}

// A stored number as the shortest text that reads back as the same value, never under the process
// locale; a text stored in a number column is passed on as it stands.
QString NumberText(const QVariant& value)
{
    bool ok = false;
    const double x = value.toDouble(&ok);
    if (value.typeId() == QMetaType::QString || !ok)
        return value.toString();
    std::array<char, 32> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// "and <column>=?" with its bound value, only for a filter other than -1 ("all").
void AddFilter(QString& sql, QVariantList& values, const char* column, int filter)
{
    if (filter == -1)
        return;
    sql += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral("=?");
    values.append(filter);
}

} // namespace

QImage ClimateMapPicture(const QImage& stored)
{
    QImage picture(kMapWidth, kMapHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (!stored.isNull()) {
        QPainter painter(&picture);
        painter.drawImage(0, 0, stored);
    }
    return picture;
}

TDBClimateAccess::TDBClimateAccess()
    : m_connectionName(NewConnectionName())
{
}

TDBClimateAccess::~TDBClimateAccess()
{
    Close();
}

bool TDBClimateAccess::Open(const QString& path)
{
    Close();
    // Read-only: SQLite would create a missing file otherwise.
    if (!QFileInfo(path).isFile())
        return false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        database.setDatabaseName(path);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        bool ok = database.open();
        if (ok) {
            // SQLite reads the file on its first statement: a file that is no database fails here.
            QSqlQuery probe(database);
            ok = probe.exec(QStringLiteral("select count(*) from sqlite_master"));
        }
        if (ok) {
            m_query = std::make_unique<QSqlQuery>(database);
            m_query->setForwardOnly(true);
            m_secondQuery = std::make_unique<QSqlQuery>(database);
            m_secondQuery->setForwardOnly(true);
            return true;
        }
    }
    Close();
    return false;
}

void TDBClimateAccess::Close()
{
    State = 0;
    m_secondFileQuery = false;
    // The queries go before their connection.
    m_secondQuery.reset();
    m_query.reset();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool TDBClimateAccess::RunMain(const QString& sql, const QVariantList& values)
{
    m_query->finish();
    if (!m_query->prepare(sql)) {
        m_query->finish();
        State = 0;
        return false;
    }
    for (const QVariant& value : values)
        m_query->addBindValue(value);
    if (!m_query->exec()) {
        m_query->finish();
        State = 0;
        return false;
    }
    return m_query->next();
}

bool TDBClimateAccess::OnRow(int state) const
{
    return m_query != nullptr && State == state && m_query->isActive() && m_query->isValid();
}

bool TDBClimateAccess::SelectMaps(int lan)
{
    if (m_query == nullptr)
        return false;
    State = 0;
    if (!RunMain(QStringLiteral("select ClimateMap.Map_Nr,Picture,Name from ClimateMap,ClimateMap_Lan"
                                " where ClimateMap.Map_Nr=ClimateMap_Lan.Map_Nr and Lan_Nr=? order by Name"),
            { lan }))
        return false;
    State = 1;
    return true;
}

bool TDBClimateAccess::SelectLocations(int map, int lan)
{
    if (m_query == nullptr)
        return false;
    State = 0;
    QString sql = QStringLiteral(
        "select ClimateLocation.Loc_Nr,Map_Nr,PosX,PosY,Longitude,Latitude,Height,dUTC,HumidityRatio,Name"
        " from ClimateLocation,ClimateLocation_Lan"
        " where ClimateLocation.Loc_Nr=ClimateLocation_Lan.Loc_Nr and Lan_Nr=?");
    QVariantList values { lan };
    AddFilter(sql, values, "Map_Nr", map);
    sql += QStringLiteral(" order by Name");
    if (!RunMain(sql, values))
        return false;
    State = 2;
    return true;
}

bool TDBClimateAccess::SelectFiles(int location, int lan)
{
    if (m_query == nullptr)
        return false;
    State = 0;
    QString sql
        = QStringLiteral("select ClimateFile.File_Nr,Loc_Nr,FileName,Name,Comment from ClimateFile,"
                         "ClimateFile_Lan where ClimateFile.File_Nr=ClimateFile_Lan.File_Nr and Lan_Nr=?");
    QVariantList values { lan };
    AddFilter(sql, values, "Loc_Nr", location);
    sql += QStringLiteral(" and NameType_Nr is null order by ClimateFile.File_Nr");
    m_fileLocation = location;
    m_fileLanguage = lan;
    if (RunMain(sql, values)) {
        State = 3;
        m_secondFileQuery = true;
        return true;
    }
    if (!m_query->isActive())
        return false; // the query failed
    // No file named by itself: the answer is that of the name-type files.
    State = 3;
    m_secondFileQuery = true;
    return Next();
}

bool TDBClimateAccess::Next()
{
    if (m_query == nullptr || State == 0 || !m_query->isActive())
        return false;
    if (m_query->next())
        return true;
    if (State != 3 || !m_secondFileQuery)
        return false;
    m_secondFileQuery = false;
    QString sql
        = QStringLiteral("select ClimateFile.File_Nr,Loc_Nr,FileName,Name,Comment from ClimateFile,"
                         "ClimateNameType_Lan where ClimateFile.NameType_Nr=ClimateNameType_Lan.NameType_Nr"
                         " and Lan_Nr=?");
    QVariantList values { m_fileLanguage };
    AddFilter(sql, values, "Loc_Nr", m_fileLocation);
    sql += QStringLiteral(" and ClimateFile.NameType_Nr is not null order by ClimateFile.File_Nr");
    return RunMain(sql, values);
}

bool TDBClimateAccess::GetMap(int& number, QByteArray& picture, QString& name)
{
    if (!OnRow(1))
        return false;
    number = m_query->value(0).toInt();
    picture = m_query->value(1).toByteArray();
    name = m_query->value(2).toString();
    return true;
}

bool TDBClimateAccess::GetLocation(int& number, int& map, int& posX, int& posY, double& longitude,
    double& latitude, double& height, double& utcOffset, double& humidityRatio, QString& name)
{
    if (!OnRow(2))
        return false;
    number = m_query->value(0).toInt();
    map = m_query->value(1).toInt();
    posX = m_query->value(2).toInt();
    posY = m_query->value(3).toInt();
    longitude = m_query->value(4).toDouble();
    latitude = m_query->value(5).toDouble();
    height = m_query->value(6).toDouble();
    utcOffset = m_query->value(7).toDouble();
    humidityRatio = m_query->value(8).toDouble();
    // 0 (or nothing) stored means "not given".
    if (humidityRatio == 0.0)
        humidityRatio = -1.0;
    name = m_query->value(9).toString();
    return true;
}

bool TDBClimateAccess::GetFile(int& number, int& location, QString& fileName, QString& name, QString& comment)
{
    if (!OnRow(3))
        return false;
    number = m_query->value(0).toInt();
    location = m_query->value(1).toInt();
    fileName = m_query->value(2).toString();
    name = m_query->value(3).toString();
    comment = m_query->value(4).toString();
    return true;
}

bool TDBClimateAccess::GetFileText(int location, int lan, QString& name, QString& comment)
{
    if (m_secondQuery == nullptr)
        return false;
    QString sql = QStringLiteral("select Name,Comment from ClimateFile,ClimateFile_Lan"
                                 " where ClimateFile.File_Nr=ClimateFile_Lan.File_Nr and Lan_Nr=?");
    QVariantList values { lan };
    AddFilter(sql, values, "Loc_Nr", location);
    sql += QStringLiteral(" and NameType_Nr is null order by ClimateFile.File_Nr");
    m_secondQuery->finish();
    bool found = m_secondQuery->prepare(sql);
    if (found) {
        for (const QVariant& value : values)
            m_secondQuery->addBindValue(value);
        found = m_secondQuery->exec() && m_secondQuery->next();
    }
    if (found) {
        name = m_secondQuery->value(0).toString();
        comment = m_secondQuery->value(1).toString();
    }
    m_secondQuery->finish();
    return found;
}

bool TDBClimateAccess::SelectMoistureFunction(int type)
{
    if (m_query == nullptr)
        return false;
    State = 0;
    if (!RunMain(QStringLiteral("select * from ClimateTC89Function where Type=? order by Temp"), { type }))
        return false;
    State = 4;
    return true;
}

bool TDBClimateAccess::GetMoistureFunctionPoint(QString& temp, QString& value)
{
    if (!OnRow(4))
        return false;
    const QSqlRecord record = m_query->record();
    const int tempColumn = record.indexOf(QStringLiteral("Temp"));
    const int valueColumn = record.indexOf(QStringLiteral("Value"));
    if (tempColumn < 0 || valueColumn < 0)
        return false;
    temp = NumberText(m_query->value(tempColumn));
    value = NumberText(m_query->value(valueColumn));
    return true;
}
