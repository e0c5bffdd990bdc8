// SPDX-License-Identifier: MIT
// The climate settings objects over a climate record, the connector's openings against recording openers
// and against the library built here, and the geographic data read from ".agd" sidecars.
#include "../../../core/translation/tests/LanguageFileWriter.h"
#include "ClimateModule.h"
#include "ClimateSummary.h"
#include "DatabaseServices.h"
#include "FakeClimate.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TDBClimate.h"
#include "TKlima_LSR.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using K = TKlima_LSR;

// Two settings objects bound to one record, as the program holds them.
struct BoundSides {
    TKlima_LSR record;
    TClimateImpl exterior { 0 };
    TClimateImpl interior { 1, &exterior };
    BoundSides()
    {
        exterior.SetRecord(&record);
        interior.SetRecord(&record);
    }
    TClimateImpl& Side(int side) { return side == 0 ? exterior : interior; }
};

TEST(ClimateSettingsTest, EveryTableRowIsTheRecordsFieldPairOfItsKeyAndWritesOnlyItsSide)
{
    for (const ClimateFieldRow& row : ClimateFieldTable()) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(K::FieldKey(row.exteriorField), QLatin1String(row.key));
        EXPECT_EQ(K::FieldKey(row.exteriorField + 1), QLatin1String(row.key));
        if (row.exteriorField == K::fTempShift || row.exteriorField == K::fNighttimeRadiationCooling)
            continue; // the rows that differ, below
        for (int side = 0; side < 2; ++side) {
            BoundSides sides;
            TClimateImpl& climate = sides.Side(side);
            const int own = row.exteriorField + side;
            const int other = row.exteriorField + 1 - side;
            const QString otherBefore = sides.record.GetString(other);
            switch (row.kind) {
            case ClimateFieldKind::Integer:
                climate.SetInt(row.exteriorField, 7);
                EXPECT_EQ(sides.record.GetLongInt(own), 7);
                EXPECT_EQ(climate.GetInt(row.exteriorField), 7);
                break;
            case ClimateFieldKind::Boolean: {
                const bool flipped = !sides.record.GetBoolean(own);
                climate.SetBool(row.exteriorField, flipped);
                EXPECT_EQ(sides.record.GetBoolean(own), flipped);
                EXPECT_EQ(climate.GetBool(row.exteriorField), flipped);
                break;
            }
            case ClimateFieldKind::Text:
                climate.SetText(row.exteriorField, QStringLiteral("4,5"));
                EXPECT_EQ(sides.record.GetString(own), QStringLiteral("4,5"));
                EXPECT_EQ(climate.GetText(row.exteriorField), QStringLiteral("4,5"));
                break;
            case ClimateFieldKind::Double:
                climate.SetDoubleField(row.exteriorField, 38000.25);
                EXPECT_DOUBLE_EQ(sides.record.GetDouble(own), 38000.25);
                EXPECT_DOUBLE_EQ(climate.GetDoubleField(row.exteriorField), 38000.25);
                break;
            }
            EXPECT_EQ(sides.record.GetString(other), otherBefore) << "side " << side;
        }
    }
}

TEST(ClimateSettingsTest, NamedAccessorsReachTheirSidesField)
{
    struct Case {
        const char* name;
        int exteriorField;
        std::function<void(TClimateImpl&)> set;
        std::function<QString(TClimateImpl&)> get;
        const char* expected;
    };
    const std::vector<Case> cases = {
        { "ClimateTypeID", K::fClimateTypeID, [](TClimateImpl& c) { c.SetClimateTypeID(3); },
            [](TClimateImpl& c) { return QString::number(c.GetClimateTypeID()); }, "3" },
        { "ClimateFileID", K::fClimateFileID, [](TClimateImpl& c) { c.SetClimateFileID(12); },
            [](TClimateImpl& c) { return QString::number(c.GetClimateFileID()); }, "12" },
        { "WETConstRH", K::fWETConstRH, [](TClimateImpl& c) { c.SetWETConstRH(QStringLiteral("80")); },
            [](TClimateImpl& c) { return c.GetWETConstRH(); }, "80" },
        { "ASH160Volume", K::fASH160Volume, [](TClimateImpl& c) { c.SetASH160Volume(QStringLiteral("250")); },
            [](TClimateImpl& c) { return c.GetASH160Volume(); }, "250" },
        { "WTARHMaxDate", K::fWTARHMaxDate, [](TClimateImpl& c) { c.SetWTARHMaxDate(38000.5); },
            [](TClimateImpl& c) { return QString::number(c.GetWTARHMaxDate()); }, "38000.5" },
        { "WETUseDrivingRain", K::fWETUseDrivingRain, [](TClimateImpl& c) { c.SetWETUseDrivingRain(true); },
            [](TClimateImpl& c) { return QString::number(int(c.GetWETUseDrivingRain())); }, "1" },
    };
    for (const Case& test : cases) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(std::string(test.name) + " side " + std::to_string(side));
            BoundSides sides;
            const QString otherBefore = test.get(sides.Side(1 - side));
            test.set(sides.Side(side));
            EXPECT_EQ(test.get(sides.Side(side)), QLatin1String(test.expected));
            // The record's own text of that field (numbers and flags as the record writes them) changed.
            EXPECT_NE(sides.record.GetString(test.exteriorField + side), QString());
            EXPECT_EQ(test.get(sides.Side(1 - side)), otherBefore);
        }
    }
}

TEST(ClimateSettingsTest, TheThreeRowsThatDifferFromThePairPattern)
{
    BoundSides sides;
    // The shift belongs to the outdoor climate: either side writes both fields.
    sides.interior.SetTempShift(QStringLiteral("2,5"));
    EXPECT_EQ(sides.record.GetString(K::fTempShift), QStringLiteral("2,5"));
    EXPECT_EQ(sides.record.GetString(K::fTempShift + 1), QStringLiteral("2,5"));
    EXPECT_EQ(sides.exterior.GetTempShift(), QStringLiteral("2,5"));

    // Night-time cooling: field 104 for both objects; False while unbound.
    sides.record.SetBoolean(K::fNighttimeRadiationCooling + 1, false);
    sides.interior.SetNighttimeRadiationCooling(true);
    EXPECT_TRUE(sides.record.GetBoolean(K::fNighttimeRadiationCooling));
    EXPECT_FALSE(sides.record.GetBoolean(K::fNighttimeRadiationCooling + 1));
    EXPECT_TRUE(sides.exterior.GetNighttimeRadiationCooling());
    EXPECT_FALSE(TClimateImpl(0).GetNighttimeRadiationCooling());

    // The file link: never on the exterior side, written by the interior side only.
    sides.record.SetBoolean(K::fUseClimateFileLink, false);
    sides.exterior.SetUseClimateFileLink(true);
    EXPECT_FALSE(sides.record.GetBoolean(K::fUseClimateFileLink));
    sides.interior.SetUseClimateFileLink(true);
    EXPECT_TRUE(sides.record.GetBoolean(K::fUseClimateFileLink));
    EXPECT_TRUE(sides.interior.GetUseClimateFileLink());
    EXPECT_FALSE(sides.exterior.GetUseClimateFileLink());

    EXPECT_EQ(sides.exterior.GetExteriorClimate(), nullptr);
    EXPECT_EQ(sides.interior.GetExteriorClimate(), &sides.exterior);
    EXPECT_EQ(&EffectiveClimate(sides.interior), &sides.exterior);
    sides.interior.SetUseClimateFileLink(false);
    EXPECT_EQ(&EffectiveClimate(sides.interior), &sides.interior);
}

TEST(ClimateSettingsTest, MoistureLoadFunctionFollowsTheBoundRecordsSideTable)
{
    BoundSides sides;
    IFunction& interior = *sides.interior.GetMoistureLoadFunction();
    const int before = sides.record.MoistureLoad(1).Count();
    interior.Add();
    interior.SetX(before, QStringLiteral("25"));
    interior.SetY(before, QStringLiteral("3"));
    EXPECT_EQ(sides.record.MoistureLoad(1).Count(), before + 1);
    EXPECT_EQ(sides.record.MoistureLoad(0).Count(), before);
    EXPECT_EQ(interior.GetX(before), QStringLiteral("25"));
    EXPECT_EQ(interior.GetY(before + 5), QString());
    sides.interior.SetRecord(nullptr);
    EXPECT_EQ(interior.Count(), 0);
}

// What an opener was asked.
struct OpenCall {
    bool derived = false;
    QString fileName;
    ClimateFileSetup setup;
    int derivedSide = -1;
    double startDate = 0;
    double tempShift = 0;
};

// A connector whose openers record their arguments, ask the geographic data once as the library does and
// hand back a scripted stream.
struct RecordingConnector {
    TClimateDataConnector connector;
    std::vector<OpenCall> calls;
    RecordingConnector()
    {
        connector.OpenFile = [this](const QString& file, const ClimateFileSetup& setup) {
            calls.push_back({ false, file, setup, -1, 0, 0 });
            if (setup.geoData)
                setup.geoData(file);
            return Stream();
        };
        connector.OpenDerived = [this](IClimate& climate, const QString& file, double start, double shift,
                                    const TGeographicDataEvent& geo) {
            calls.push_back({ true, file, {}, climate.GetSide(), start, shift });
            if (geo)
                geo(file);
            return Stream();
        };
    }
    static std::shared_ptr<IClimateDataExt> Stream()
    {
        return std::make_shared<ScriptedClimateStream>(std::vector<ScriptedClimateRow> { {} });
    }
};

double Jan2004()
{
    return double(QDate(1899, 12, 30).daysTo(QDate(2004, 1, 1)));
}

TEST(ClimateConnectorTest, EachModeHandsTheSidesValuesToTheOpener)
{
    BoundSides sides;
    sides.exterior.SetClimateSelectTypeID(1);
    sides.exterior.SetClimateFileName(QStringLiteral("/climate/outside.epw"));
    sides.exterior.SetKLIClimateSideID(1);
    sides.exterior.SetWETTempID(3);
    sides.exterior.SetWETUseWestRadiation(true);
    sides.exterior.SetWETUseDrivingRain(false);
    sides.exterior.SetWETConstRH(QStringLiteral("75"));
    sides.exterior.SetTempShift(QStringLiteral("1,5"));
    sides.exterior.SetClimateTypeID(0);

    RecordingConnector rec;
    // Mode 0, exterior: the west-radiation and driving-rain choices of the side.
    auto stream = rec.connector.Connect(sides.exterior);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_FALSE(rec.calls[0].derived);
    EXPECT_EQ(rec.calls[0].fileName, QStringLiteral("/climate/outside.epw"));
    EXPECT_EQ(rec.calls[0].setup.kliSideId, 1);
    EXPECT_EQ(rec.calls[0].setup.wetTempId, 3);
    EXPECT_EQ(rec.calls[0].setup.wetWestRadiation, 1);
    EXPECT_EQ(rec.calls[0].setup.wetDrivingRain, 0);
    EXPECT_EQ(rec.calls[0].setup.wetConstRH, QStringLiteral("75"));
    EXPECT_DOUBLE_EQ(rec.calls[0].setup.tempShift, 1.5);

    // WET temperature choice 4: neither choice applies.
    sides.exterior.SetWETTempID(4);
    rec.connector.Connect(sides.exterior);
    EXPECT_EQ(rec.calls.back().setup.wetWestRadiation, 2);
    EXPECT_EQ(rec.calls.back().setup.wetDrivingRain, 2);

    // Mode 1: from 1 January 2004 with both choices 2; mode 2: the analysis set-up. Each resets to 0.
    rec.connector.Mode = 1;
    rec.connector.Connect(sides.exterior);
    EXPECT_EQ(rec.connector.Mode, 0);
    EXPECT_DOUBLE_EQ(rec.calls.back().setup.startDate, Jan2004());
    EXPECT_EQ(rec.calls.back().setup.radiationMode, 0);
    EXPECT_EQ(rec.calls.back().setup.kliSideId, 1);
    EXPECT_EQ(rec.calls.back().setup.wetWestRadiation, 2);
    rec.connector.Mode = 2;
    rec.connector.Connect(sides.exterior);
    EXPECT_EQ(rec.connector.Mode, 0);
    EXPECT_EQ(rec.calls.back().setup.radiationMode, 2);
    EXPECT_EQ(rec.calls.back().setup.kliSideId, 0);
    EXPECT_DOUBLE_EQ(rec.calls.back().setup.terrShortWaveReflectivity, 0.2);
    EXPECT_DOUBLE_EQ(rec.calls.back().setup.startDate, Jan2004());
    EXPECT_EQ(rec.calls.back().setup.wetConstRH, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(rec.calls.back().setup.tempShift, 1.5);

    // A derived climate in mode 1 goes to the derived opener with the side itself.
    sides.interior.SetClimateTypeID(3);
    sides.interior.SetUseClimateFileLink(true);
    rec.connector.Mode = 1;
    rec.connector.Connect(sides.interior);
    EXPECT_TRUE(rec.calls.back().derived);
    EXPECT_EQ(rec.calls.back().derivedSide, 1);
    EXPECT_EQ(rec.calls.back().fileName, QStringLiteral("/climate/outside.epw"));
    EXPECT_DOUBLE_EQ(rec.calls.back().startDate, Jan2004());
}

TEST(ClimateConnectorTest, AFileClimateWithoutAFileGivesNoStreamWithoutAskingTheOpener)
{
    struct Case {
        const char* name;
        int type;
        int mode;
        bool derivedCall; // the derived opener is asked (with the empty name)
    };
    const Case cases[] = {
        { "file climate", 0, 0, false },
        { "file climate, dialog curves", 0, 1, false },
        { "analysis of a derived side", 2, 2, false },
        { "sine curves", 1, 0, true },
        { "EN 15026, dialog curves", 3, 1, true },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        BoundSides sides;
        sides.interior.SetClimateSelectTypeID(1);
        sides.interior.SetClimateFileName(QString());
        sides.interior.SetClimateTypeID(test.type);
        RecordingConnector rec;
        rec.connector.Mode = test.mode;
        std::shared_ptr<IClimateDataExt> stream = RecordingConnector::Stream();
        rec.connector.ConnectClimate(sides.interior, stream);
        EXPECT_EQ(rec.connector.Mode, 0);
        if (test.derivedCall) {
            ASSERT_EQ(rec.calls.size(), 1u);
            EXPECT_TRUE(rec.calls[0].derived);
            EXPECT_EQ(rec.calls[0].fileName, QString());
        } else {
            EXPECT_TRUE(rec.calls.empty());
            EXPECT_EQ(stream, nullptr);
        }
    }
}

TEST(ClimateConnectorTest, ALinkedInteriorOpensTheExteriorFileWithItsOwnOptions)
{
    BoundSides sides;
    sides.exterior.SetClimateSelectTypeID(1);
    sides.exterior.SetClimateFileName(QStringLiteral("/climate/outside.epw"));
    sides.exterior.SetWETTempID(0);
    sides.exterior.SetKLIClimateSideID(0);
    sides.interior.SetClimateSelectTypeID(1);
    sides.interior.SetClimateFileName(QStringLiteral("/climate/inside.vac"));
    sides.interior.SetUseClimateFileLink(true);
    sides.interior.SetClimateTypeID(0);
    sides.interior.SetWETTempID(2);
    sides.interior.SetKLIClimateSideID(1);
    sides.interior.SetWETIsRHAdjusted(true);
    sides.interior.SetWETConstRH(QStringLiteral("55"));
    sides.record.SetString(K::fTempShift, QStringLiteral("0"));
    sides.record.SetString(K::fTempShift + 1, QStringLiteral("-2"));

    RecordingConnector rec;
    rec.connector.Connect(sides.interior);
    ASSERT_EQ(rec.calls.size(), 1u);
    const OpenCall& call = rec.calls[0];
    EXPECT_EQ(call.fileName, QStringLiteral("/climate/outside.epw"));
    EXPECT_EQ(call.setup.wetTempId, 2);
    EXPECT_EQ(call.setup.kliSideId, 1);
    EXPECT_EQ(call.setup.wetIsRHAdjusted, 1);
    EXPECT_EQ(call.setup.wetConstRH, QStringLiteral("55"));
    EXPECT_DOUBLE_EQ(call.setup.tempShift, -2.0);
    // The interior side never takes the exterior's west-radiation and driving-rain choices.
    EXPECT_EQ(call.setup.wetWestRadiation, 2);
    EXPECT_EQ(call.setup.wetDrivingRain, 2);

    sides.interior.SetUseClimateFileLink(false);
    rec.connector.Connect(sides.interior);
    EXPECT_EQ(rec.calls.back().fileName, QStringLiteral("/climate/inside.vac"));
}

TEST(ClimateConnectorTest, AShiftThatIsNoNumberStopsBeforeAnyOpening)
{
    BoundSides sides;
    sides.exterior.SetClimateSelectTypeID(1);
    sides.exterior.SetClimateFileName(QStringLiteral("/climate/outside.epw"));
    sides.exterior.SetTempShift(QStringLiteral("two"));
    RecordingConnector rec;
    try {
        rec.connector.Connect(sides.exterior);
        FAIL() << "no exception";
    } catch (const ClimateError& error) {
        EXPECT_TRUE(error.Text().contains(QStringLiteral("\"two\""))) << error.Text().toStdString();
    }
    EXPECT_TRUE(rec.calls.empty());
}

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(ClimateConnectorTest, SidecarsOfUserFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        const char* file;
        std::optional<QByteArray> sidecar;
        bool error; // ErrorText not empty
        const char* errorPart;
        double latitude;
        double timeZone;
        double humidityRatio;
    };
    const std::vector<Case> cases = {
        { "TRY without sidecar", "a.try", std::nullopt, true, "Additional Geographic Data", 0, 0, -1 },
        { "VBC needs none", "b.vbc", std::nullopt, false, "", 0, 0, -1 },
        { "EPW needs none", "c.epw", std::nullopt, false, "", 0, 0, -1 },
        { "no HumidityRatio", "d.try",
            QByteArray("Additional Geographic Data\nCreated from VELM\n[VELM]\nTimeZone=1\nLatitude=9,5\n"),
            false, "", 9.5, 1, -1 },
        { "HumidityRatio no number", "e.try", QByteArray("[VELM]\nTimeZone=2\nHumidityRatio=dry\n"), true,
            "Parameter \"HumidityRatio\"\n not found in \"", 0, 2, -1 },
        { "WET missing site values", "f.wet", QByteArray("[Other]\nLatitude=4\n[VELM]\nTimeZone=1.5\n"), true,
            "\"Latitude\"", 0, 1.5, -1 },
        { "comma decimals", "g.dat",
            QByteArray(
                "[VELM]\nLongitude=-8,25\nLatitude=52,5\nHeightAMSL=120\nTimeZone=0\nHumidityRatio=0,01\n"),
            false, "", 52.5, 0, 0.01 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString file = dir.filePath(QLatin1String(test.file));
        WriteText(file, "data");
        if (test.sidecar)
            WriteText(file + QStringLiteral(".agd"), *test.sidecar);
        BoundSides sides;
        sides.exterior.SetClimateSelectTypeID(1);
        sides.exterior.SetClimateFileName(file);
        TClimateDataConnector connector;
        connector.Climate = &sides.exterior;
        const GeographicData data = connector.GetGeographicData(file);
        EXPECT_EQ(!connector.ErrorText.isEmpty(), test.error) << connector.ErrorText.toStdString();
        EXPECT_TRUE(connector.ErrorText.contains(QLatin1String(test.errorPart)));
        EXPECT_FALSE(connector.ErrorText.contains(QLatin1Char('\r')));
        EXPECT_DOUBLE_EQ(data.latitude, test.latitude);
        EXPECT_DOUBLE_EQ(data.timeZone, test.timeZone);
        EXPECT_DOUBLE_EQ(data.humidityRatio, test.humidityRatio);
        EXPECT_EQ(connector.GeoDataFlags[0], test.sidecar ? 0 : 1);
    }
}

// The sidecar messages put the quoted key and the quoted sidecar each on a line of its own; every entry ends
// with its line feed, so a list of them reads one entry after the other.
TEST(ClimateConnectorTest, SidecarMessagesBreakTheirLinesAroundTheQuotedNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wet = dir.filePath(QStringLiteral("f.wet"));
    const QString tryFile = dir.filePath(QStringLiteral("a.try"));
    WriteText(wet, "data");
    WriteText(wet + QStringLiteral(".agd"), "[VELM]\nLatitude=4\nTimeZone=1.5\n");
    WriteText(tryFile, "data");
    const QString wetSidecar = QLatin1Char('"') + wet + QStringLiteral(".agd\"\n");
    const struct {
        QString file;
        QString message;
    } cases[] = {
        { wet,
            QStringLiteral("Parameter \"Longitude\"\n not found in ") + wetSidecar
                + QStringLiteral("Parameter \"HeightAMSL\"\n not found in ") + wetSidecar },
        { tryFile,
            QStringLiteral("Additional Geographic Data \n\"") + tryFile
                + QStringLiteral(".agd\"\n are not available") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        BoundSides sides;
        sides.exterior.SetClimateSelectTypeID(1);
        sides.exterior.SetClimateFileName(c.file);
        TClimateDataConnector connector;
        connector.Climate = &sides.exterior;
        connector.GetGeographicData(c.file);
        EXPECT_EQ(connector.ErrorText, c.message);
    }
}

TEST(ClimateConnectorTest, ASidecarProblemIsRaisedAfterTheOpeningWithTheStreamKept)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.try"));
    WriteText(file, "data");
    BoundSides sides;
    sides.exterior.SetClimateSelectTypeID(1);
    sides.exterior.SetClimateFileName(file);
    RecordingConnector rec;
    std::shared_ptr<IClimateDataExt> stream;
    try {
        rec.connector.ConnectClimate(sides.exterior, stream);
        FAIL() << "no exception";
    } catch (const ClimateError& error) {
        EXPECT_TRUE(error.Text().startsWith(QStringLiteral("Additional Geographic Data \n\"")));
        EXPECT_TRUE(error.Text().contains(file + QStringLiteral(".agd")));
    }
    EXPECT_EQ(rec.calls.size(), 1u);
    EXPECT_NE(stream, nullptr);
}

TEST(ClimateConnectorTest, ADatabaseFileUnknownToTheTreeHasNoSiteValues)
{
    BoundSides sides;
    sides.exterior.SetClimateSelectTypeID(0);
    sides.exterior.SetClimateFileID(4711);
    TDBClimate empty;
    ScopedDBClimate tree(empty);
    TClimateDataConnector connector;
    connector.Climate = &sides.exterior;
    const GeographicData data = connector.GetGeographicData(QStringLiteral("/nowhere/unknown.try"));
    EXPECT_DOUBLE_EQ(data.longitude, 0);
    EXPECT_DOUBLE_EQ(data.latitude, 0);
    EXPECT_DOUBLE_EQ(data.height, 0);
    EXPECT_DOUBLE_EQ(data.timeZone, 0);
    EXPECT_DOUBLE_EQ(data.humidityRatio, -1);
    EXPECT_TRUE(connector.ErrorText.isEmpty());
    EXPECT_EQ(GetClimateFileName(sides.exterior), QString());
    EXPECT_EQ(ClimateDisplayName(sides.exterior), QStringLiteral("No Selection"));
}

TEST(ClimateConnectorTest, UserFileNames)
{
    struct Case {
        const char* typed;
        const char* resolved;
    };
    const Case cases[] = {
        { "/data/climate/a.epw", "/data/climate/a.epw" },
        { "climate\\old\\b.try", "climate/old/b.try" },
        { "\\share\\c.wet", "/share/c.wet" },
        { "C:\\Klima\\d.try", "C:\\Klima\\d.try" },
    };
    for (const Case& test : cases)
        EXPECT_EQ(ResolveClimateFileName(1, QLatin1String(test.typed), 0, QStringLiteral("/x")),
            QLatin1String(test.resolved));
}

TEST(ClimateConnectorTest, InitInstallsTheSidesAndTheHookOnce)
{
    DatabaseServices services;
    ScopedDatabaseServices installed(services);
    ClimateSettingsServices climate;
    climate.InitClimateModule(services);
    EXPECT_EQ(&ExteriorClimate(), climate.Exterior().get());
    EXPECT_EQ(&InteriorClimate(), climate.Interior().get());
    ASSERT_TRUE(bool(services.climateConnectorHook));
    services.climateConnectorHook = nullptr;
    climate.InitClimateModule(services);
    EXPECT_FALSE(bool(services.climateConnectorHook));

    // A side without a file gives no stream.
    TKlima_LSR record;
    climate.Exterior()->SetRecord(&record);
    climate.Exterior()->SetClimateSelectTypeID(1);
    climate.Exterior()->SetClimateFileName(QString());
    EXPECT_EQ(climate.Connector().Connect(*climate.Exterior()), nullptr);
}

// Through the library built here: the connector's stream of the stock EPW steps as the same file opened
// directly, and a linked EN 15026 interior derives from it.
TEST(ClimateConnectorTest, TheStockFileThroughTheConnectorMatchesTheFileOpenedDirectly)
{
    const QString epw = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");
    if (!QFileInfo::exists(epw))
        GTEST_SKIP() << "shared climate data not found: " << epw.toStdString();
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded());

    BoundSides sides;
    sides.exterior.SetClimateSelectTypeID(1);
    sides.exterior.SetClimateFileName(epw);
    sides.exterior.SetClimateTypeID(0);
    sides.exterior.SetTempShift(QStringLiteral("0"));
    sides.interior.SetUseClimateFileLink(true);
    sides.interior.SetClimateTypeID(3);
    sides.interior.SetEN15026MoistureLoadID(0);

    TClimateDataConnector connector;
    connector.Mode = 1;
    const auto viaConnector = connector.Connect(sides.exterior);
    ASSERT_NE(viaConnector, nullptr);
    ClimateFileSetup direct;
    direct.startDate = Jan2004();
    direct.wetWestRadiation = 2;
    direct.wetDrivingRain = 2;
    const auto opened = OpenClimateFile(epw, direct);
    ASSERT_NE(opened, nullptr);
    for (int hour = 0; hour < 48; ++hour) {
        ASSERT_NEAR(viaConnector->GetTemperature(), opened->GetTemperature(), 1e-9) << "hour " << hour;
        ASSERT_NEAR(viaConnector->GetRelativeHumidity(), opened->GetRelativeHumidity(), 1e-9)
            << "hour " << hour;
        viaConnector->NextStep(1.0);
        opened->NextStep(1.0);
    }

    // A shift of 2 K moves every temperature by 2 K.
    sides.exterior.SetTempShift(QStringLiteral("2"));
    connector.Mode = 1;
    const auto shifted = connector.Connect(sides.exterior);
    const auto again = OpenClimateFile(epw, direct);
    for (int hour = 0; hour < 24; ++hour) {
        ASSERT_NEAR(shifted->GetTemperature(), again->GetTemperature() + 2.0, 1e-6) << "hour " << hour;
        shifted->NextStep(1.0);
        again->NextStep(1.0);
    }

    connector.Mode = 1;
    const auto interior = connector.Connect(sides.interior);
    ASSERT_NE(interior, nullptr);
    EXPECT_TRUE(interior->IsIndoorClimate());
    EXPECT_GT(interior->GetTemperature(), 15.0);
}

TEST(ClimateSummaryTest, LinesPerClimateTypeInBothUnitSystems)
{
    const auto IpUnit = [](int32_t id) { return PQUnitText(id, 1, false); };
    struct Case {
        int side;
        int type;
        bool linked;
        int system; // 0 SI, 1 IP
        QStringList labels;
        QStringList values;
    };
    const QString file = QStringLiteral("/climate/Holzkirchen.epw");
    const std::vector<Case> cases = {
        { 0, 0, false, 0, { "Location" }, { "Holzkirchen.epw" } },
        { 1, 1, false, 0, { "Indoor Climate", "" },
            { "WTA Recommendation 6-2-01/E", "Indoor Condition, High Moisture Load" } },
        { 1, 2, false, 0, { "Indoor Climate", "" },
            { "EN 13788; derived from Holzkirchen.epw", "Humidity Class 3; Temperature: 20 °C" } },
        { 1, 2, false, 1, { "Indoor Climate", "" },
            { "EN 13788; derived from Holzkirchen.epw", "Humidity Class 3; Temperature: 20 °F" } },
        { 1, 3, true, 0, { "Indoor Climate", "" }, { "EN 15026", "High Moisture Load" } },
        { 1, 4, true, 1, { "Indoor Climate", "", "", "" },
            { "ASHRAE 160P", "Air-conditioning; 2 °F; 70 °F; 75 °F",
                "M.Rate 0.5 " + IpUnit(28) + "; A.Ch.Rate 0.2 " + IpUnit(29) + "; Vol. 250 " + IpUnit(26),
                "Humidity Ratio Wo 0.0125 " + IpUnit(44) } },
        { 0, 9, false, 0, { "No Selection" }, { "" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.side) + "/" + std::to_string(test.type));
        UnitSystemScope units(test.system);
        BoundSides sides;
        for (TClimateImpl* side : { &sides.exterior, &sides.interior }) {
            side->SetClimateSelectTypeID(1);
            side->SetClimateFileName(file);
        }
        TClimateImpl& climate = sides.Side(test.side);
        climate.SetClimateTypeID(test.type);
        sides.interior.SetUseClimateFileLink(test.linked);
        climate.SetWTAMoistureLoadID(2);
        climate.SetEN13788MoistureLoadID(2);
        climate.SetEN13788Temp(QStringLiteral("20"));
        climate.SetEN15026MoistureLoadID(1);
        climate.SetASH160ACSystemID(1);
        climate.SetASH160FloatShift(QStringLiteral("2"));
        climate.SetASH160SetPointH(QStringLiteral("70"));
        climate.SetASH160SetPointC(QStringLiteral("75"));
        climate.SetASH160IsUserDefMoisRate(true);
        climate.SetASH160MoisRate(QStringLiteral("0.5"));
        climate.SetASH160ConstructionID(1);
        climate.SetASH160Volume(QStringLiteral("250"));
        climate.SetASH160HumidityRatio(0.0125);
        QStringList labels, values;
        ClimateSummaryText(climate, labels, values);
        EXPECT_EQ(labels, test.labels);
        EXPECT_EQ(values, test.values);
    }
}

TEST(ClimateSummaryTest, MoistureRateOfADwellingInBothUnitSystems)
{
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    struct Case {
        int bedrooms;
        bool jettedTub;
        double rate; // kg/s
        const char* si;
    };
    // One bedroom; four; beyond four one more step per bedroom; a jetted tub adds its own share.
    const std::vector<Case> cases = {
        { 1, false, 8.06386435555555e-05, "8.06e-05" },
        { 4, false, 0.000125997880555555, "1.26e-04" },
        { 6, true, 0.000125997880555555 + 2 * 1.25997880555555e-05 + 1.51197456666667e-05, "1.66e-04" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.bedrooms);
        {
            UnitSystemScope si(0);
            EXPECT_EQ(MoistureRateText(test.bedrooms, test.jettedTub), QString::fromLatin1(test.si));
        }
        UnitSystemScope ip(1);
        const QString text = MoistureRateText(test.bedrooms, test.jettedTub);
        ASSERT_EQ(text.size() - text.indexOf(QLatin1Char('.')), 3) << text.toStdString();
        EXPECT_NEAR(text.toDouble(), ConvertUnits(28, false, test.rate), 0.0051);
    }
}

TEST(ClimateMessageTextsTest, TranslatedExceptTheEnglishOnlyOnesAndTheCloudIndexTextRebuilt)
{
    SetCollectMissing(false);
    QTemporaryDir dir;
    const QString german = dir.filePath(QStringLiteral("VELM.ger"));
    WriteLanguageFile(german,
        { QStringLiteral("Invalid input for %s\tUngültige Eingabe für %s"),
            QStringLiteral("Cloud Index\tBewölkungsindex"),
            QStringLiteral("Invalid input for Cloud Index\tFalsch"),
            QStringLiteral("Invalid input at indoor volume\tUngültiges Volumen"),
            QStringLiteral("Number of columns do not match\tSpaltenzahl falsch"),
            QStringLiteral("invalid input at Temperature Function\tTemperaturfunktion falsch"),
            QStringLiteral("Invalid input at indoor Air Change Rate\tLuftwechsel falsch"),
            QStringLiteral("Invalid input at indoor Moisture Generation Rate\tFeuchteproduktion falsch"),
            QStringLiteral("Time Zone [hours from UTC]\tZeitzone") });
    SetLanguageFile(german);
    ClimateMessageTexts texts;
    texts.Translate();
    const QString english = dir.filePath(QStringLiteral("VELM.eng"));
    WriteLanguageFile(english, { QStringLiteral("Time Zone\tTime Zone") });
    SetLanguageFile(english);

    const std::vector<std::pair<ClimateMessage, const char*>> cases = {
        { ClimateMessage::TimeZone, "Zeitzone" },
        { ClimateMessage::InvalidInputFor, "Ungültige Eingabe für %s" },
        { ClimateMessage::InvalidCloudIndex, "Ungültige Eingabe für Bewölkungsindex" },
        { ClimateMessage::InvalidVolume, "Invalid input at indoor volume" },
        { ClimateMessage::ColumnsDoNotMatch, "Number of columns do not match" },
        { ClimateMessage::InvalidTemperatureFunction, "invalid input at Temperature Function" },
        { ClimateMessage::InvalidAirChangeRate, "Invalid input at indoor Air Change Rate" },
        { ClimateMessage::InvalidMoistureGenerationRate, "Invalid input at indoor Moisture Generation Rate" },
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(texts.Text(id), QString::fromUtf8(text)) << text;
}

TEST(ClimateSummaryTest, KliHeaderLinesAndABrokenHeader)
{
    QTemporaryDir dir;
    const QString kli = dir.filePath(QStringLiteral("site.kli"));
    const QByteArray first
        = QByteArray("KLI2.2") + QByteArray("01.01.2004 - 31.12.2004").leftJustified(50, ' ');
    QByteArray second = QByteArray("Test site").leftJustified(69, ' ') + QByteArray().leftJustified(80, ' ');
    for (const char* field : { "  47.88", "  11.73", "  680.0", "   90.0", "  180.0", "    0.0", "   0.07",
             "   20.0", "    1.0", "   50.0", "   10.0" })
        second += field;
    second += "       ";
    second
        += QByteArray("15.07.2004").leftJustified(16, ' ') + QByteArray("15.08.2004").leftJustified(16, ' ');
    WriteText(kli, first + "\r\n" + second + "\r\n" + "101325 Pa\r\n");
    QStringList lines;
    ReadKliFileInfo(kli, lines);
    ASSERT_EQ(lines.size(), 2 + 1 + 11 + 2 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Info to selected file"));
    EXPECT_EQ(lines[1], QStringLiteral("Time period") + QLatin1String(first.mid(6)));
    EXPECT_EQ(lines[2], QStringLiteral("Test site"));
    EXPECT_EQ(lines[3], QStringLiteral("Geographic Latitude:   47.88"));
    EXPECT_EQ(lines[5], QStringLiteral("Height AMSL:   680.0"));
    EXPECT_EQ(lines[14], QStringLiteral("Maximum Indoor Temperature on: 15.07.2004      "));
    EXPECT_EQ(lines[16], QStringLiteral("Air Pressure: 101325"));

    // Without its pressure line, or missing, the header gives nothing.
    WriteText(kli, first + "\r\n" + second + "\r\n");
    ReadKliFileInfo(kli, lines);
    EXPECT_TRUE(lines.isEmpty());
    ReadKliFileInfo(dir.filePath(QStringLiteral("none.kli")), lines);
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
