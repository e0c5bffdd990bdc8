// SPDX-License-Identifier: MIT
// The climate file selection and the file details driven offscreen: a location picked on a map, the
// questions before closing, a user's TRY file with its sidecar, the range check, the messages of
// "Browse...", and a WET file's details; each dialog saved once as a picture in the build folder.
#include "ClimateFileType.h"
#include "DatabaseConnection.h"
#include "DatabaseServices.h"
#include "FakeClimate.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TDBClimate.h"
#include "TFormClimateFileDetails.h"
#include "TFormClimateFileSelect.h"
#include "TKlima_LSR.h"
#include "TPictureEdit.h"
#include "ValidatingEdits.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString ShotPath(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

// A map of three locations: one EPW file, none, two VBC files.
TDBClimate MakeCatalogue()
{
    TDBClimate tree;
    TDBClimateMap map;
    map.Number = 0;
    map.Name = QStringLiteral("Test map");
    QImage picture(826, 1000, QImage::Format_RGB32);
    picture.fill(QColor(180, 210, 240));
    map.SetPicture(picture);
    auto location = [](int number, int x, int y, int kind, const char* name) {
        TDBClimateLoc l;
        l.Number = number;
        l.PosX = x;
        l.PosY = y;
        l.FileKind = kind;
        l.Name = QLatin1String(name);
        l.Longitude = -122.4;
        l.Latitude = 37.62;
        l.Height = 2;
        l.UTCOffset = -8;
        return l;
    };
    TDBClimateLoc sf = location(1, 200, 460, -1, "San Francisco");
    sf.Files.push_back(
        { 11, QStringLiteral("sf.epw"), QStringLiteral("TMY3"), QStringLiteral("typical year") });
    TDBClimateLoc empty = location(2, 500, 300, 0, "Nowhere");
    TDBClimateLoc two = location(3, 600, 800, 1, "Two Files");
    two.Files.push_back({ 31, QStringLiteral("a.vbc"), QStringLiteral("A"), QStringLiteral("first") });
    two.Files.push_back({ 32, QStringLiteral("b.vbc"), QStringLiteral("B"), QStringLiteral("second") });
    map.Locations = { sf, empty, two };
    tree.Maps.push_back(std::move(map));
    return tree;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ClimateFileDialogs : public ::testing::Test {
protected:
    ClimateFileDialogs()
    {
        exterior.SetRecord(&record);
        interior.SetRecord(&record);
        settings.mainCaption = QStringLiteral("VELM");
        // A scripted opener: missing files fail as the library's do, every other file gives 30 hours.
        connector.OpenFile
            = [](const QString& name, const ClimateFileSetup& setup) -> std::shared_ptr<IClimateDataExt> {
            if (name.isEmpty())
                return nullptr;
            if (!QFileInfo::exists(name))
                throw ClimateError(QStringLiteral("Climate File: %1 not found.").arg(name));
            if (setup.geoData)
                setup.geoData(name);
            std::vector<ScriptedClimateRow> rows(30);
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i].hour = double(i);
            return std::make_shared<ScriptedClimateStream>(rows);
        };
    }

    TDBClimate tree = MakeCatalogue();
    ScopedDBClimate scopedTree { tree };
    GlobalSettings settings;
    ScopedGlobalSettings scopedSettings { settings };
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages { messages };
    TKlima_LSR record;
    TClimateImpl exterior { 0 };
    TClimateImpl interior { 1, &exterior };
    TClimateDataConnector connector;
    QTemporaryDir dir;
};

TEST_F(ClimateFileDialogs, ALocationPickedOnTheMap)
{
    settings.superUserMode = 2;
    exterior.SetClimateSelectTypeID(0);
    exterior.SetClimateFileID(0);
    TFormClimateFileSelect form(exterior, connector);
    form.resize(900, 640);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(TFormClimateFileSelect::Current(), &form);
    EXPECT_EQ(form.Page(), 0);
    EXPECT_TRUE(form.MapChoice()->isChecked());
    ASSERT_EQ(form.Locations()->count(), 3);
    EXPECT_EQ(form.Locations()->currentRow(), -1);

    // A click on San Francisco's marker selects it, its only file and the file's remarks.
    TPictureEdit& map = *form.Map();
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.PictureToClient(QPointF(200, 460)));
    EXPECT_EQ(form.Locations()->currentRow(), 0);
    EXPECT_EQ(form.Files()->currentRow(), 0);
    EXPECT_EQ(form.Remarks()->toPlainText(), QStringLiteral("typical year"));
    EXPECT_EQ(form.LocationValue(0)->text(), QStringLiteral("122.40  West"));
    EXPECT_EQ(form.LocationValue(1)->text(), QStringLiteral("37.62  North"));
    EXPECT_EQ(form.LocationValue(3)->text(), QStringLiteral("-8.0"));
    // In super-user mode the caption shows the picture's own pixel (the click lands on the marker's
    // centre within the rounding of the scaled map).
    const QRegularExpressionMatch pixel = QRegularExpression(
        QStringLiteral("^Original Pixel-Position on Map:     X = (\\d+);     Y = (\\d+)$"))
                                              .match(form.windowTitle());
    ASSERT_TRUE(pixel.hasMatch()) << form.windowTitle().toStdString();
    EXPECT_NEAR(pixel.captured(1).toInt(), 200, 2);
    EXPECT_NEAR(pixel.captured(2).toInt(), 460, 2);
    // The selection ring is drawn in red around the marker.
    QApplication::processEvents();
    const QPoint centre = map.PictureToClient(QPointF(200, 460));
    EXPECT_EQ(map.DisplayImage().pixelColor(centre + QPoint(8, 0)).red(), 255);
    EXPECT_TRUE(form.grab().save(ShotPath("climate_file_select_map.png"), "PNG"));

    EXPECT_TRUE(form.CloseQuery());
    form.StoreChoice();
    EXPECT_EQ(exterior.GetClimateSelectTypeID(), 0);
    EXPECT_EQ(exterior.GetClimateFileID(), 11);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ClimateFileDialogs, ALocationWithoutAChosenFileAsksBeforeClosing)
{
    struct Case {
        int location;
        const char* question;
    };
    const Case cases[] = {
        { 1, "No Climate File available for this Climate Location \r\n Do you want to continue anyway?" },
        { 2, "Please select one of the available Climate Files \r\n Do you want to continue anyway?" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.location);
        TFormClimateFileSelect form(exterior, connector);
        form.SelectLocation(test.location);
        form.SelectFile(-1);
        messages.messages.clear();
        messages.answers = { MessageAnswer::No, MessageAnswer::Yes };
        EXPECT_FALSE(form.CloseQuery());
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].text, QLatin1String(test.question));
        EXPECT_EQ(messages.messages[0].caption, QStringLiteral("VELM"));
        EXPECT_TRUE(form.CloseQuery());
        form.StoreChoice();
        EXPECT_EQ(exterior.GetClimateFileID(), 0);
    }
}

TEST_F(ClimateFileDialogs, AUserTryFileKeepsItsTimeZoneInTheSidecar)
{
    const QString file = dir.filePath(QStringLiteral("site.try"));
    WriteBytes(file, "data");
    exterior.SetClimateSelectTypeID(1);
    exterior.SetClimateFileName(file);
    {
        TFormClimateFileSelect form(exterior, connector);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.Page(), 1);
        EXPECT_TRUE(ClimateFileSelectionUsesUserFile());
        // A TRY file without a sidecar: only the time zone is asked.
        EXPECT_FALSE(form.SiteEditControl(SiteValue::Longitude)->isVisible());
        EXPECT_FALSE(form.SiteEditControl(SiteValue::Latitude)->isVisible());
        EXPECT_FALSE(form.SiteEditControl(SiteValue::Height)->isVisible());
        EXPECT_TRUE(form.SiteEditControl(SiteValue::TimeZone)->isVisible());
        EXPECT_EQ(form.SiteValueLabel(SiteValue::Longitude)->text(), QStringLiteral("0"));
        EXPECT_TRUE(messages.messages.isEmpty()); // read quietly on opening

        // Out of range: listed, the form stays.
        form.SiteEditControl(SiteValue::TimeZone)->setText(QStringLiteral("13"));
        EXPECT_FALSE(form.CloseQuery());
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("Invalid input for\r\nTimeZone"));
        EXPECT_EQ(messages.messages[0].helpContext, 5011) << "the box offers the page's help";
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".agd")));

        form.SiteEditControl(SiteValue::TimeZone)->setText(QStringLiteral("1,5"));
        EXPECT_TRUE(form.grab().save(ShotPath("climate_file_select_user.png"), "PNG"));
        EXPECT_TRUE(form.CloseQuery());
        form.StoreChoice();
    }
    EXPECT_FALSE(ClimateFileSelectionUsesUserFile());
    EXPECT_EQ(exterior.GetClimateSelectTypeID(), 1);
    EXPECT_EQ(exterior.GetClimateFileName(), file);
    QHash<QString, QString> values;
    ASSERT_TRUE(ReadGeoDataSidecar(file + QStringLiteral(".agd"), values));
    EXPECT_EQ(values.value(QStringLiteral("timezone")), QStringLiteral("1,5"));
    EXPECT_FALSE(values.contains(QStringLiteral("longitude")));
}

TEST_F(ClimateFileDialogs, HelpCancelAndASidecarThatCannotBeRead)
{
    ClimateSettingsServices services;
    ScopedClimateSettings scopedServices(services);
    std::vector<int> topics;
    services.Config().SetHelpViewer([&topics](int topic) { topics.push_back(topic); });

    const QString file = dir.filePath(QStringLiteral("site.try"));
    WriteBytes(file, "data");
    exterior.SetClimateSelectTypeID(1);
    exterior.SetClimateFileName(file);
    {
        TFormClimateFileSelect form(exterior, connector);
        form.HelpClick();
        form.SetPage(0);
        form.HelpClick();
        EXPECT_EQ(topics, (std::vector<int> { 5011, 5010 }));
        form.SetPage(1);
        form.SiteEditControl(SiteValue::TimeZone)->setText(QStringLiteral("2"));
        form.reject();
    }
    // Cancel writes nothing.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".agd")));
    EXPECT_EQ(exterior.GetClimateFileName(), file);

    // A sidecar that cannot be read or written (here a folder in its place) asks whether to go on.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".agd")));
    TFormClimateFileSelect form(exterior, connector);
    form.SiteEditControl(SiteValue::TimeZone)->setText(QStringLiteral("2"));
    messages.messages.clear();
    messages.answers = { MessageAnswer::No, MessageAnswer::Yes };
    EXPECT_FALSE(form.CloseQuery());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].text.endsWith(QStringLiteral("\nIgnore?")))
        << messages.messages[0].text.toStdString();
    EXPECT_EQ(messages.messages[0].style & MessageStyle::ButtonMask, MessageStyle::YesNo);
    EXPECT_EQ(messages.messages[0].helpContext, 5011);
    EXPECT_TRUE(form.CloseQuery()); // ignored
}

TEST_F(ClimateFileDialogs, AFileThatCannotBeOpenedWarnsOnlyThroughBrowse)
{
    const QString missing = dir.filePath(QStringLiteral("gone.epw"));
    exterior.SetClimateSelectTypeID(0);
    TFormClimateFileSelect form(exterior, connector);
    form.PathEdit()->setText(missing);
    emit form.PathEdit()->textEdited(missing);
    QTest::mouseClick(form.UserChoice(), Qt::LeftButton);
    EXPECT_EQ(form.Page(), 1);
    EXPECT_TRUE(messages.messages.isEmpty());

    QString filter;
    form.askOpenFileName = [&](const QString&, const QString& f) {
        filter = f;
        return missing;
    };
    form.BrowseClick();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("not found")));
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("VELM"));
    EXPECT_TRUE(filter.contains(QStringLiteral("*.kli")));

    // A derived climate's filter leaves KLI out; a cancelled dialog changes nothing.
    exterior.SetClimateTypeID(2);
    form.askOpenFileName = [&](const QString&, const QString& f) {
        filter = f;
        return QString();
    };
    form.BrowseClick();
    EXPECT_FALSE(filter.contains(QStringLiteral("kli")));
    EXPECT_EQ(form.UserFilePath(), missing);
}

TEST_F(ClimateFileDialogs, AWetFilesDetails)
{
    exterior.SetNighttimeRadiationCooling(true);
    exterior.SetWETTempID(1);
    exterior.SetTempShift(QStringLiteral("0"));
    {
        TFormClimateFileDetails form(ClimateFileWet, exterior);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.HeadLabel()->text(), QStringLiteral("WET - File"));
        EXPECT_TRUE(form.ShiftPanel()->isVisible());
        EXPECT_TRUE(form.WetPanel()->isVisible());
        EXPECT_FALSE(form.KliPanel()->isVisible());
        EXPECT_FALSE(form.NonePanel()->isVisible());
        EXPECT_TRUE(form.NightCooling()->isChecked());
        EXPECT_FALSE(form.NightCooling()->isEnabled());
        EXPECT_TRUE(form.AdjustRH()->isVisible());
        EXPECT_TRUE(form.NoRadiation()->isVisible()); // black surface: no radiation choice
        EXPECT_FALSE(form.NoRain()->isVisible());
        // The choice "1 m below ground surface" shows the constant humidity and covers the rain choice.
        form.WetTemperature()->button(5)->click();
        EXPECT_TRUE(form.ConstRHRow()->isVisible());
        EXPECT_FALSE(form.AdjustRH()->isVisible());
        EXPECT_TRUE(form.NoRain()->isVisible());
        form.WetTemperature()->button(1)->click();
        const int heightWithWet = form.height();
        EXPECT_TRUE(form.grab().save(ShotPath("climate_file_details_wet.png"), "PNG"));

        // Radiation alone needs no reload; night-time cooling ends off.
        form.WetRadiation()->button(1)->click();
        EXPECT_FALSE(form.Apply());
        EXPECT_FALSE(exterior.GetNighttimeRadiationCooling());
        EXPECT_TRUE(exterior.GetWETUseWestRadiation());

        // The interior side of an EPW file has nothing to offer; the form is only as high as its panels.
        TFormClimateFileDetails inside(ClimateFileEpw, interior);
        inside.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&inside));
        EXPECT_TRUE(inside.NonePanel()->isVisible());
        EXPECT_FALSE(inside.ShiftPanel()->isVisible());
        EXPECT_LT(inside.height(), heightWithWet);
    }
    TFormClimateFileDetails again(ClimateFileWet, exterior);
    again.TempShift()->setText(QStringLiteral("2"));
    EXPECT_TRUE(again.Apply());
    EXPECT_EQ(interior.GetTempShift(), QStringLiteral("2"));
}

// The stock database built in a temporary folder with the repository's climate files, and the exterior
// side of a climate record about to choose a file from the catalogue.
class ClimateFileSelectionOnTheStockMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(BuildStockDatabase(dir.filePath(StockDatabaseFileName()), error)) << error.toStdString();
        climate.InitClimateModule(services);
        side.SetRecord(&record);
        side.SetClimateSelectTypeID(0);
        side.SetClimateFileID(0);
    }

    static GlobalSettings StockSettings(const QTemporaryDir& dir)
    {
        GlobalSettings settings;
        settings.databaseFile = dir.filePath(DefaultUserDatabaseFileName());
        settings.climateFolder
            = QDir::cleanPath(QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate")) + QLatin1Char('/');
        return settings;
    }

    QTemporaryDir dir;
    GlobalSettings settings = StockSettings(dir);
    ScopedGlobalSettings scopedSettings { settings };
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages { messages };
    DatabaseServices services;
    ClimateSettingsServices climate;
    ScopedClimateSettings scopedClimate { climate };
    TKlima_LSR record;
    TClimateImpl& side = *climate.Exterior();
};

// The stock database's map: San Francisco picked by a click on its marker.
TEST_F(ClimateFileSelectionOnTheStockMap, ALocationPickedOnTheMap)
{
    ASSERT_EQ(CurrentDBClimate().Maps.size(), 2u);

    TFormClimateFileSelect form(side, climate.Connector());
    form.resize(900, 640);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.MapList()->currentText(), QStringLiteral("California"));
    TPictureEdit& map = *form.Map();
    const TDBClimateLoc& sf = CurrentDBClimate().Maps[CurrentDBClimate().FindMap(0)].Locations[0];
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.PictureToClient(QPointF(sf.PosX, sf.PosY)));
    EXPECT_EQ(form.Locations()->currentItem()->text(), QStringLiteral("San Francisco"));
    EXPECT_EQ(form.Files()->currentRow(), 0);
    EXPECT_EQ(form.LocationValue(0)->text(), QStringLiteral("122.40  West"));
    EXPECT_TRUE(form.grab().save(ShotPath("climate_file_select_stock_map.png"), "PNG"));
    ASSERT_TRUE(form.CloseQuery());
    form.StoreChoice();
    EXPECT_EQ(side.GetClimateFileID(), 1);
    EXPECT_EQ(
        GetClimateFileName(side), settings.climateFolder + QStringLiteral("USA_CA_San_Francisco_TMY3.epw"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace

namespace {

// The colours of the map pictures: land, sea; the marker of a location of an EPW file is white.
const QRgb kLand = qRgb(0xE4, 0xEA, 0xD2);
const QRgb kSea = qRgb(0xF4, 0xF7, 0xFA);

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
        <= 12;
}

} // namespace

// The map of Europe chosen with the keyboard: its land outlines drawn, Aachen's marker at its coordinates
// (the map spans 12° W to 37.5° E and 35° N to 71° N) and picked by a click.
TEST_F(ClimateFileSelectionOnTheStockMap, EuropeShowsLandAndAachenAtItsCoordinates)
{

    TFormClimateFileSelect form(side, climate.Connector());
    form.resize(900, 640);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.MapList()->currentText(), QStringLiteral("California"));
    form.MapList()->setFocus();
    QTest::keyClick(form.MapList(), Qt::Key_Down);
    ASSERT_EQ(form.MapList()->currentText(), QStringLiteral("Europe"));

    TPictureEdit& map = *form.Map();
    const auto client = [&map](double longitude, double latitude) {
        return map.PictureToClient(QPointF((longitude + 12) / 49.5 * 826, (71 - latitude) / 36 * 1000));
    };
    const TDBClimate& tree = CurrentDBClimate();
    const TDBClimateMap& europe = tree.Maps[tree.FindMap(1)];
    ASSERT_EQ(europe.Locations.size(), 1u);
    const TDBClimateLoc& aachen = europe.Locations[0];
    const QPoint dot = map.PictureToClient(QPointF(aachen.PosX, aachen.PosY));
    EXPECT_LE((dot - client(6.0244, 50.7983)).manhattanLength(), 2);

    const QImage shown = map.grab().toImage();
    ASSERT_TRUE(shown.rect().contains(dot));
    // Land and sea where they are: southern Germany, the Bay of Biscay, the North Sea; the marker over the
    // land.
    struct Place {
        const char* name;
        double longitude, latitude;
        QRgb colour;
    };
    const Place places[] = {
        { "Bavaria", 11.6, 48.4, kLand },
        { "Bay of Biscay", -5.6, 45.4, kSea },
        { "North Sea", 3.4, 55.6, kSea },
        { "Aachen's marker", 6.0244, 50.7983, qRgb(255, 255, 255) },
    };
    for (const Place& place : places) {
        const QPoint p = client(place.longitude, place.latitude);
        ASSERT_TRUE(shown.rect().contains(p)) << place.name;
        EXPECT_TRUE(Near(shown.pixel(p), place.colour))
            << place.name << ": " << std::hex << shown.pixel(p) << " at " << p.x() << "," << p.y();
    }

    QTest::mouseClick(&map, Qt::LeftButton, {}, dot);
    ASSERT_NE(form.Locations()->currentItem(), nullptr);
    EXPECT_EQ(form.Locations()->currentItem()->text(), QStringLiteral("Aachen"));
    EXPECT_EQ(form.Files()->currentRow(), 0);
    EXPECT_TRUE(form.grab().save(ShotPath("climate_file_select_europe.png"), "PNG"));
    ASSERT_TRUE(form.CloseQuery());
    form.StoreChoice();
    EXPECT_EQ(side.GetClimateFileID(), 2);
    EXPECT_EQ(
        GetClimateFileName(side), settings.climateFolder + QStringLiteral("DEU_NW_Aachen.105010_TMYx.epw"));
    EXPECT_TRUE(messages.messages.isEmpty());
}
