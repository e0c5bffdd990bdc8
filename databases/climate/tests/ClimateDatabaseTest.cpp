// SPDX-License-Identifier: MIT
// The climate catalogue: the stock database as the seed builds it gives its tree, whose file opens through
// the climate library; a fixture database made from the schema covers the rules of building the tree,
// the file queries, the pictures and the moisture functions; unreadable databases leave the tree empty.
#include "ClimateModule.h"
#include "DatabaseConnection.h"
#include "DayNumbers.h"
#include "MessageHost.h"
#include "SorvaneBinding.h"
#include "SqlScript.h"
#include "TClimateDataExt.h"
#include "TDBClimate.h"
#include "TDBClimateAccess.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString ClimateFolderBesideTheProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Climate/");
}

bool Touch(const QString& file, const QByteArray& content = {})
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

std::vector<int> FileNumbers(const TDBClimateLoc& location)
{
    std::vector<int> numbers;
    for (const TDBClimateFile& file : location.Files)
        numbers.push_back(file.Number);
    return numbers;
}

// ---------------------------------------------------------------------------------------------------
// The stock database.

class StockClimateCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_stock = m_dir.filePath(StockDatabaseFileName());
        QString error;
        ASSERT_TRUE(BuildStockDatabase(m_stock, error)) << error.toStdString();
    }

    QTemporaryDir m_dir;
    QString m_stock;
};

// A stock location: its map, the map's area (degrees west, east, south, north, as the map picture was drawn
// for) and the location's data as its climate file's header gives them.
struct StockLocation {
    int mapNumber;
    const char* mapName;
    double west, east, south, north;
    int number;
    const char* name;
    double latitude, longitude, height, utcOffset;
    int fileNumber;
    const char* fileName;
};

const StockLocation kStockLocations[] = {
    { 0, "California", -125, -114, 32, 42.5, 1, "San Francisco", 37.62, -122.40, 2.0, -8.0, 1,
        "USA_CA_San_Francisco_TMY3.epw" },
    { 1, "Europe", -12, 37.5, 35, 71, 2, "Aachen", 50.7983, 6.0244, 232.0, 1.0, 2,
        "DEU_NW_Aachen.105010_TMYx.epw" },
};

TEST_F(StockClimateCatalogue, ListsEachLocationAtItsCoordinatesWithItsFileWhichOpensThroughTheLibrary)
{
    const QString folder = ClimateFolderBesideTheProgram();
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages(messages);
    TDBClimateAccess access;
    const TDBClimate tree(access, m_stock, 1, folder);
    ASSERT_EQ(tree.Maps.size(), std::size(kStockLocations));
    EXPECT_TRUE(messages.messages.isEmpty());
    // The file selection falls back to the map with number 0.
    EXPECT_NE(tree.FindMap(0), -1);
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded()) << module.Binding().loadError.toStdString();

    for (const StockLocation& expected : kStockLocations) {
        SCOPED_TRACE(expected.name);
        ASSERT_TRUE(QFileInfo::exists(folder + QString::fromLatin1(expected.fileName)))
            << "the build places the stock climate file in " << folder.toStdString();
        const int m = tree.FindMap(expected.mapNumber);
        ASSERT_NE(m, -1);
        const TDBClimateMap& map = tree.Maps[m];
        EXPECT_EQ(map.Name, QString::fromLatin1(expected.mapName));
        ASSERT_EQ(map.Picture().size(), QSize(826, 1000));
        EXPECT_EQ(map.Picture().pixel(0, 0), qRgb(0, 0, 0)); // the frame

        ASSERT_EQ(map.Locations.size(), 1u);
        const TDBClimateLoc& loc = map.Locations[0];
        EXPECT_EQ(loc.Name, QString::fromLatin1(expected.name));
        EXPECT_EQ(loc.Number, expected.number);
        EXPECT_DOUBLE_EQ(loc.Latitude, expected.latitude);
        EXPECT_DOUBLE_EQ(loc.Longitude, expected.longitude);
        EXPECT_DOUBLE_EQ(loc.Height, expected.height);
        EXPECT_DOUBLE_EQ(loc.UTCOffset, expected.utcOffset);
        EXPECT_DOUBLE_EQ(loc.HumidityRatio, -1.0);
        EXPECT_EQ(loc.FileKind, -1); // EPW is none of the kind classes
        // The position on the picture is the location's coordinates in the map's plate carree.
        EXPECT_NEAR(
            loc.PosX, (expected.longitude - expected.west) / (expected.east - expected.west) * 826, 1.0);
        EXPECT_NEAR(
            loc.PosY, (expected.north - expected.latitude) / (expected.north - expected.south) * 1000, 1.0);
        // Both places lie on land, a few pixels from the coast at most: the land colour is near the dot.
        bool land = false;
        for (int dy = -12; dy <= 12 && !land; ++dy)
            for (int dx = -12; dx <= 12 && !land; ++dx)
                land = map.Picture().pixel(loc.PosX + dx, loc.PosY + dy) == qRgb(0xE4, 0xEA, 0xD2);
        EXPECT_TRUE(land) << "no land drawn around the location";

        ASSERT_EQ(loc.Files.size(), 1u);
        EXPECT_EQ(loc.Files[0].Number, expected.fileNumber);
        EXPECT_EQ(loc.Files[0].FileName, QString::fromLatin1(expected.fileName));
        EXPECT_FALSE(loc.Files[0].Name.isEmpty());
        int fm = -1, fl = -1, ff = -1;
        ASSERT_TRUE(tree.FindFile(expected.fileNumber, fm, fl, ff));
        EXPECT_EQ(fm, m);
        EXPECT_EQ(tree.FindLocationByFileName(QString::fromLatin1(expected.fileName).toUpper()), &loc);

        // The file opens through the binding with the location's site data and starts at the file's first
        // hour (dry-bulb temperature: column 7 of the first data row).
        ClimateFileSetup setup;
        setup.startDate = EncodeDateTime(2026, 1, 1);
        setup.geoData = [&loc](const QString&) {
            return GeographicData { loc.Height, loc.Latitude, loc.Longitude, loc.UTCOffset,
                loc.HumidityRatio };
        };
        const QString fileName = tree.ClimateDirectory() + loc.Files[0].FileName;
        const std::shared_ptr<IClimateDataExt> stream = OpenClimateFile(fileName, setup);
        ASSERT_NE(stream, nullptr);
        EXPECT_NEAR(stream->GetLatitude(), expected.latitude, 1e-9);
        QFile epw(fileName);
        ASSERT_TRUE(epw.open(QIODevice::ReadOnly));
        QByteArray row;
        for (int line = 0; line < 9; ++line)
            row = epw.readLine();
        EXPECT_NEAR(
            stream->GetTemperature(), row.split(',').at(6).toDouble(), 1e-5); // kept in single precision
    }
}

TEST_F(StockClimateCatalogue, NamesInEveryLanguageAndTheEN15026Functions)
{
    TDBClimateAccess access;
    ASSERT_TRUE(access.Open(m_stock));
    for (int lan = 0; lan <= 13; ++lan) {
        int number = -1, map = -1, x = 0, y = 0;
        double lon = 0, lat = 0, height = 0, utc = 0, ratio = 0;
        QString name, fileName, comment;
        QByteArray picture;
        ASSERT_TRUE(access.SelectMaps(lan)) << lan;
        ASSERT_TRUE(access.GetMap(number, picture, name));
        EXPECT_EQ(name, QStringLiteral("California"));
        ASSERT_TRUE(access.SelectLocations(0, lan)) << lan;
        ASSERT_TRUE(access.GetLocation(number, map, x, y, lon, lat, height, utc, ratio, name));
        EXPECT_EQ(name, QStringLiteral("San Francisco"));
        ASSERT_TRUE(access.SelectFiles(1, lan)) << lan;
        EXPECT_FALSE(access.Next()); // one file
        ASSERT_TRUE(access.GetFileText(1, lan, name, comment)) << lan;
        EXPECT_FALSE(comment.isEmpty());
    }

    // Types 1 and 2 hold relative humidity in percent, as the climate dialog shows it.
    const std::vector<std::vector<std::pair<QString, QString>>> expected = {
        { { "10", "20" }, { "20", "25" } },
        { { "-10", "30" }, { "20", "60" } },
        { { "-10", "40" }, { "20", "70" } },
    };
    for (int type = 0; type <= 2; ++type) {
        std::vector<std::pair<QString, QString>> points;
        if (access.SelectMoistureFunction(type)) {
            do {
                QString t, v;
                ASSERT_TRUE(access.GetMoistureFunctionPoint(t, v));
                points.emplace_back(t, v);
            } while (access.Next());
        }
        EXPECT_EQ(points, expected[static_cast<size_t>(type)]) << type;
    }
    EXPECT_FALSE(access.SelectMoistureFunction(3));
    access.Close();
    EXPECT_FALSE(access.SelectMaps(1)); // closed
}

// ---------------------------------------------------------------------------------------------------
// A fixture database made from the schema.

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Maps: 1 "Alpha" with a red picture of 10 × 2000 pixels, 2 "Beta" whose blob is no picture; names in
// language 0 sort the other way round. Locations and files: see kLocationCases. The climate folder holds
// every file named there except "missing.try", and "Chur.try" in place of "chur.try".
const char* const kFixtureRows = R"sql(
INSERT INTO ClimateMap_Lan VALUES (1, 1, 'Alpha'), (2, 1, 'Beta'), (1, 0, 'Zulu'), (2, 0, 'Yankee');
INSERT INTO ClimateLocation VALUES
  (10, 1, 5, 6, 6.08, 50.78, 202, 1, 0),
  (11, 1, 7, 8, 8.8, 53.08, 5, 1, 0.0072),
  (12, 2, 9, 10, 9.53, 46.85, 593, 1, 0),
  (13, 99, 0, 0, 0, 0, 0, 0, 0),
  (14, 2, 11, 12, 7.01, 51.45, 116, 1, NULL),
  (15, 2, 13, 14, 9.68, 50.55, 260, 1, 0);
INSERT INTO ClimateLocation_Lan VALUES
  (10, 1, 'Aachen'), (11, 1, 'Bremen'), (12, 1, 'Chur'), (13, 1, 'Dorf'), (14, 1, 'Essen'), (15, 1, 'Fulda');
INSERT INTO ClimateFile VALUES
  (100, 10, 'aachen.try', NULL), (101, 10, 'aachen.dat', NULL),
  (110, 11, 'bremen.vbc', NULL), (111, 11, 'bremen.wet', NULL), (112, 11, 'shared.vac', NULL),
  (120, 12, 'missing.try', NULL), (121, 12, 'chur.try', NULL),
  (130, 13, 'aachen.try', NULL),
  (140, 14, 'essen.vac', 5),
  (149, 15, 'shared.vac', 5), (150, 15, 'fulda.vac', NULL),
  (990, 999, 'aachen.try', NULL);
INSERT INTO ClimateFile_Lan VALUES
  (100, 1, 'TRY', 'c100'), (101, 1, 'DAT', 'c101'), (110, 1, 'VBC', 'c110'), (111, 1, 'WET', 'c111'),
  (112, 1, 'Shared', 'c112'), (120, 1, 'Missing', 'c120'), (121, 1, 'Case', 'c121'), (130, 1, 'x', 'x'),
  (150, 1, 'Fulda hourly', 'c150'), (990, 1, 'x', 'x');
INSERT INTO ClimateNameType_Lan VALUES (5, 1, 'Series', 'name type 5');
INSERT INTO ClimateTC89Function VALUES (1, 5, 45), (1, -10, 30), (1, 100, 61.5), (1, 20, 60), (0, 10, 20);
)sql";

class ClimateFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        s_database = s_dir->filePath(QStringLiteral("fixture.sqlite"));
        s_folder = s_dir->filePath(QStringLiteral("Climate"));
        ASSERT_TRUE(QDir().mkpath(s_folder));
        for (const char* name : { "aachen.try", "aachen.dat", "bremen.vbc", "bremen.wet", "shared.vac",
                 "Chur.try", "essen.vac", "fulda.vac" })
            ASSERT_TRUE(Touch(s_folder + QLatin1Char('/') + QLatin1String(name)));
        const QString connection = QStringLiteral("climate_fixture");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(s_database);
            ASSERT_TRUE(database.open());
            QString error;
            ASSERT_TRUE(RunSqlScript(database, DatabaseSchemaScript(), QStringLiteral("schema.sql"), error))
                << error.toStdString();
            ASSERT_TRUE(
                RunSqlScript(database, QString::fromUtf8(kFixtureRows), QStringLiteral("rows"), error))
                << error.toStdString();
            QImage red(10, 2000, QImage::Format_RGB32);
            red.fill(Qt::red);
            QSqlQuery insert(database);
            ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO ClimateMap VALUES (?, ?)")));
            insert.addBindValue(1);
            insert.addBindValue(Png(red));
            ASSERT_TRUE(insert.exec());
            insert.addBindValue(2);
            insert.addBindValue(QByteArray("not a picture"));
            ASSERT_TRUE(insert.exec());
        }
        QSqlDatabase::removeDatabase(connection);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static QTemporaryDir* s_dir;
    static QString s_database;
    static QString s_folder;
};

QTemporaryDir* ClimateFixture::s_dir = nullptr;
QString ClimateFixture::s_database;
QString ClimateFixture::s_folder;

struct LocationCase {
    const char* name;
    int map; // map number it hangs on
    double humidityRatio;
    int fileKind;
    std::vector<int> files;
};

// Order of the tree: maps by name, locations by name; files named by themselves by number, then those
// named by their name type by number.
const LocationCase kLocationCases[] = {
    { "Aachen", 1, -1.0, 3, { 100, 101 } }, // stored 0 → -1; TRY + DAT → 3
    { "Bremen", 1, 0.0072, -1, { 110, 111, 112 } }, // VBC + WET (+ VAC) → -1
    { "Chur", 2, -1.0, 0, {} }, // one file missing, one in another case: no files, kind 0
    // "Dorf" hangs on an unknown map and is dropped, with its file; file 990 has an unknown location.
    { "Essen", 2, -1.0, 4, { 140 } }, // NULL → -1; a name-type file only
    { "Fulda", 2, -1.0, 4, { 150, 149 } }, // the name-type file follows although its number is lower
};

TEST_F(ClimateFixture, TreeFollowsTheRulesOfBuilding)
{
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages(messages);
    TDBClimateAccess access;
    const TDBClimate tree(access, s_database, 1, s_folder);
    EXPECT_EQ(access.GetState(), 0); // closed again
    ASSERT_EQ(tree.Maps.size(), 2u);
    EXPECT_EQ(tree.Maps[0].Name, QStringLiteral("Alpha"));
    EXPECT_EQ(tree.Maps[1].Name, QStringLiteral("Beta"));
    std::vector<const TDBClimateLoc*> locations;
    std::vector<int> mapOf;
    for (const TDBClimateMap& map : tree.Maps) {
        for (const TDBClimateLoc& location : map.Locations) {
            locations.push_back(&location);
            mapOf.push_back(map.Number);
        }
    }
    ASSERT_EQ(locations.size(), std::size(kLocationCases));
    for (size_t i = 0; i < locations.size(); ++i) {
        const LocationCase& c = kLocationCases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(locations[i]->Name, QString::fromLatin1(c.name));
        EXPECT_EQ(mapOf[i], c.map);
        EXPECT_DOUBLE_EQ(locations[i]->HumidityRatio, c.humidityRatio);
        EXPECT_EQ(locations[i]->FileKind, c.fileKind);
        EXPECT_EQ(FileNumbers(*locations[i]), c.files);
    }
    EXPECT_EQ(locations[0]->PosX, 5);
    EXPECT_EQ(locations[0]->PosY, 6);
    EXPECT_DOUBLE_EQ(locations[0]->Latitude, 50.78);
    EXPECT_EQ(locations[3]->Files[0].Name, QStringLiteral("Series")); // from the name type
    EXPECT_EQ(locations[3]->Files[0].Comment, QStringLiteral("name type 5"));

    // Lookups over the built tree: the last location holding a name, compared in lower case.
    EXPECT_EQ(tree.FindLocationByFileName(QStringLiteral("SHARED.VAC")), locations[4]);
    EXPECT_EQ(tree.FindLocationByFileName(QStringLiteral("Aachen.Try")), locations[0]);
    EXPECT_EQ(tree.FindLocationByFileName(QStringLiteral("missing.try")), nullptr);
    int m = -1, l = -1, f = -1;
    ASSERT_TRUE(tree.FindFile(149, m, l, f));
    EXPECT_EQ(std::vector<int>({ m, l, f }), std::vector<int>({ 1, 2, 1 }));
    EXPECT_FALSE(tree.FindFile(120, m, l, f));
    EXPECT_FALSE(tree.FindLocation(13, m, l));
    EXPECT_TRUE(tree.FileAvailable(QStringLiteral("Chur.try")));
    EXPECT_FALSE(tree.FileAvailable(QStringLiteral("chur.try"))); // names keep their case
    EXPECT_TRUE(messages.messages.isEmpty());

    // The language decides the names and so the order of the maps.
    TDBClimateAccess access0;
    const TDBClimate german(access0, s_database, 0, s_folder);
    ASSERT_EQ(german.Maps.size(), 2u);
    EXPECT_EQ(german.Maps[0].Name, QStringLiteral("Yankee"));
    EXPECT_EQ(german.Maps[0].Number, 2);
    EXPECT_TRUE(german.Maps[0].Locations.empty()); // no location has a name in language 0
}

TEST_F(ClimateFixture, PicturesAreCutOrWidenedNeverScaled)
{
    TDBClimateAccess access;
    const TDBClimate tree(access, s_database, 1, s_folder);
    ASSERT_EQ(tree.Maps.size(), 2u);
    const QImage& cut = tree.Maps[0].Picture(); // 10 × 2000 red stored
    ASSERT_EQ(cut.size(), QSize(826, 1000));
    EXPECT_EQ(cut.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(cut.pixel(9, 999), qRgb(255, 0, 0));
    EXPECT_EQ(cut.pixel(10, 0), qRgb(255, 255, 255));
    EXPECT_EQ(cut.pixel(825, 999), qRgb(255, 255, 255));
    const QImage& blank = tree.Maps[1].Picture(); // no picture stored
    ASSERT_EQ(blank.size(), QSize(826, 1000));
    EXPECT_EQ(blank.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(blank.pixel(825, 999), qRgb(255, 255, 255));
}

TEST_F(ClimateFixture, FileQueriesAndMoistureFunction)
{
    TDBClimateAccess access;
    // Nothing answers before Open.
    EXPECT_FALSE(access.SelectFiles(14, 1));
    EXPECT_FALSE(access.Next());
    ASSERT_TRUE(access.Open(s_database));

    struct FileCase {
        int location;
        bool any;
        std::vector<int> files;
    };
    const FileCase cases[] = {
        { 14, true, { 140 } }, // only a name-type file: True, and it is delivered
        { 15, true, { 150, 149 } },
        { 12, true, { 120, 121 } }, // the query does not look into the climate folder
        { 777, false, {} },
        { -1, true, { 100, 101, 110, 111, 112, 120, 121, 130, 150, 990, 140, 149 } },
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.location);
        std::vector<int> files;
        const bool any = access.SelectFiles(c.location, 1);
        EXPECT_EQ(any, c.any);
        if (any) {
            do {
                int number = 0, location = 0;
                QString fileName, name, comment;
                ASSERT_TRUE(access.GetFile(number, location, fileName, name, comment));
                files.push_back(number);
            } while (access.Next());
        }
        EXPECT_EQ(files, c.files);
        int number = 0, location = 0;
        QString fileName, name, comment;
        EXPECT_FALSE(access.GetFile(number, location, fileName, name, comment)); // past the end
    }

    // GetFileText names the first own-named file and leaves the current query where it stands.
    ASSERT_TRUE(access.SelectFiles(15, 1));
    QString name, comment;
    ASSERT_TRUE(access.GetFileText(15, 1, name, comment));
    EXPECT_EQ(name, QStringLiteral("Fulda hourly"));
    EXPECT_EQ(comment, QStringLiteral("c150"));
    EXPECT_FALSE(access.GetFileText(14, 1, name, comment)); // name-type files only
    int number = 0, location = 0;
    QString fileName;
    ASSERT_TRUE(access.GetFile(number, location, fileName, name, comment));
    EXPECT_EQ(number, 150);

    // A getter of another selection answers False.
    int map = 0, x = 0, y = 0;
    double lon = 0, lat = 0, height = 0, utc = 0, ratio = 0;
    EXPECT_FALSE(access.GetLocation(number, map, x, y, lon, lat, height, utc, ratio, name));

    // Sorted by Temp as a number, not as text.
    std::vector<QString> temps;
    std::vector<QString> values;
    ASSERT_TRUE(access.SelectMoistureFunction(1));
    do {
        QString t, v;
        ASSERT_TRUE(access.GetMoistureFunctionPoint(t, v));
        temps.push_back(t);
        values.push_back(v);
    } while (access.Next());
    EXPECT_EQ(temps, std::vector<QString>({ "-10", "5", "20", "100" }));
    EXPECT_EQ(values, std::vector<QString>({ "30", "45", "60", "61.5" }));

    // Locations of one map.
    std::vector<QString> names;
    ASSERT_TRUE(access.SelectLocations(2, 1));
    do {
        ASSERT_TRUE(access.GetLocation(number, map, x, y, lon, lat, height, utc, ratio, name));
        EXPECT_EQ(map, 2);
        names.push_back(name);
    } while (access.Next());
    EXPECT_EQ(names, std::vector<QString>({ "Chur", "Essen", "Fulda" }));
}

TEST(ClimateDatabaseUnreadable, LeavesTheTreeEmptyWithoutAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("text.sqlite"));
    ASSERT_TRUE(Touch(text, QByteArray("This is not a database file, just some text.\n").repeated(40)));
    const QString otherSchema = dir.filePath(QStringLiteral("other.sqlite"));
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        database.setDatabaseName(otherSchema);
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    const struct {
        const char* name;
        QString path;
        bool opens;
    } cases[] = {
        { "missing", dir.filePath(QStringLiteral("missing.sqlite")), false },
        { "empty_path", QString(), false },
        { "folder", dir.path(), false },
        { "not_a_database", text, false },
        { "without_climate_tables", otherSchema, true },
    };
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages(messages);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDBClimateAccess access;
        EXPECT_EQ(access.Open(c.path), c.opens);
        EXPECT_FALSE(access.SelectMaps(1));
        EXPECT_FALSE(access.SelectMoistureFunction(0));
        access.Close();
        const TDBClimate tree(access, c.path, 1, dir.path());
        EXPECT_TRUE(tree.Maps.empty());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.sqlite")))); // not created
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(ClimateDatabaseLookups, FirstOrLastMatchAsEachLookupSays)
{
    TDBClimate tree;
    tree.Maps.resize(3);
    tree.Maps[0].Number = 3;
    tree.Maps[1].Number = 4;
    tree.Maps[2].Number = 3;
    for (TDBClimateMap& map : tree.Maps) {
        map.Locations.resize(1);
        map.Locations[0].Number = 7;
        map.Locations[0].Files.resize(1);
        map.Locations[0].Files[0].Number = 9;
    }
    EXPECT_EQ(tree.FindMap(3), 2); // the last one
    EXPECT_EQ(tree.FindMap(5), -1);
    int m = -1, l = -1, f = -1;
    ASSERT_TRUE(tree.FindLocation(7, m, l)); // the first one
    EXPECT_EQ(m, 0);
    ASSERT_TRUE(tree.FindFile(9, m, l, f));
    EXPECT_EQ(m, 0);

    // The process-wide tree: installed for a scope, an empty one otherwise.
    EXPECT_TRUE(CurrentDBClimate().Maps.empty());
    {
        ScopedDBClimate scoped(tree);
        EXPECT_EQ(&CurrentDBClimate(), &tree);
    }
    EXPECT_TRUE(CurrentDBClimate().Maps.empty());

    const std::pair<const char*, int> kinds[] = { { "a.try", 3 }, { "a.DAT", 3 }, { "a.wet", 2 },
        { "a.vbc", 1 }, { "a.vac", 4 }, { "a.epw", -1 }, { "a.kli", -1 }, { "a.iwc", -1 }, { "a", -1 } };
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(ClimateFileKindClass(QString::fromLatin1(name)), kind) << name;
}

} // namespace
