// SPDX-License-Identifier: MIT
// The display-free rules of the climate file selection and details: coordinates as text, the facts of a
// user's file (through a recording opener and through the library on real weather files), the range
// check of the site values, the sidecar writer and the details' visibility and write-back.
#include "ClimateFileSelection.h"

#include "ClimateFileType.h"
#include "ClimateModule.h"
#include "FakeClimate.h"
#include "GlobalSettings.h"
#include "ProgramContext.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TClimateDataExt.h"
#include "TClimateImpl.h"
#include "TKlima_LSR.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// An unreadable or missing file gives an empty array, just like an empty file, so a sidecar that
// was never written shows up as a mismatch with the expected bytes.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// No text mode is set, so the \r\n line ends in the test data reach the disk unchanged. A failed
// ASSERT_TRUE leaves this helper only; the calling test runs on. The file is closed when the
// function returns, so the code under test can open it at once.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The sign chooses the hemisphere word and is dropped from the number, which has two decimals.
// Zero belongs to neither side and is a bare "0".
TEST(ClimateFileSelectionTest, CoordinatesAsText)
{
    struct Case {
        bool longitude;
        double value;
        const char* text;
    };
    // 37.625 is exact in binary, so it is a true tie in the second decimal and pins the rounding
    // to 37.63.
    const Case cases[] = {
        { true, 12.5, "12.50  East" },
        { true, -122.4, "122.40  West" },
        { false, 37.625, "37.63  North" },
        { false, -33.9, "33.90  South" },
        { true, 0.0, "0" },
        { false, 0.0, "0" },
    };
    for (const Case& test : cases)
        EXPECT_EQ(FormatCoordinate(test.longitude, test.value), QLatin1String(test.text)) << test.value;
}

// An absent argument stands for a hidden edit and leaves its text at the default; a given one is a
// visible edit holding that text, even if it is no number.
SiteEdits Edits(std::optional<const char*> longitude, std::optional<const char*> latitude,
    std::optional<const char*> height, std::optional<const char*> timeZone)
{
    SiteEdits edits;
    // The order of this array must match the index order of SiteEdits, because the loop below
    // pairs the two by position only.
    const std::optional<const char*> texts[] = { longitude, latitude, height, timeZone };
    for (int i = 0; i < kSiteValueCount; ++i) {
        edits[size_t(i)].visible = texts[i].has_value();
        if (texts[i])
            edits[size_t(i)].text = QString::fromLatin1(*texts[i]);
    }
    return edits;
}

TEST(ClimateFileSelectionTest, TheCloseChecksRangeListsTheFailingValues)
{
    struct Case {
        const char* name;
        SiteEdits edits;
        QStringList failing;
    };
    // The limits themselves pass: 90 and -90 for latitude, 0 for height, -12 for the time zone.
    // Decimal comma and decimal point are both accepted, and several failures are listed in the
    // order of the edits.
    const std::vector<Case> cases = {
        { "valid", Edits("-8,25", "52.5", "120", "1"), {} },
        { "whole turns of longitude pass", Edits("-360", "90", "0", "-12"), {} },
        { "longitude 400", Edits("400", "50", "10", "0"), { "Longitude" } },
        { "latitude beyond the pole", Edits("10", "95", "10", "0"), { "Latitude" } },
        { "height below sea level and zone", Edits("10", "-90", "-1", "13"), { "HeightAMSL", "TimeZone" } },
        { "no number", Edits("east", std::nullopt, std::nullopt, "1"), { "Longitude" } },
        { "hidden edits are not checked", Edits(std::nullopt, std::nullopt, std::nullopt, "2.5"), {} },
    };
    for (const Case& test : cases)
        EXPECT_EQ(InvalidSiteValues(test.edits), test.failing) << test.name;
    // The message is a heading followed by one name per line, separated by \r\n with no line end
    // after the last.
    EXPECT_EQ(InvalidSiteValuesMessage({ "Longitude", "TimeZone" }),
        QStringLiteral("Invalid input for\r\nLongitude\r\nTimeZone"));
    // The edits keep the latitude within the poles as well.
    EXPECT_EQ(SiteValueEditRange(SiteValue::Latitude).maximum, 90);
    // The edit is narrower than the check on closing: it stops at 180, while the check lets -360
    // through.
    EXPECT_EQ(SiteValueEditRange(SiteValue::Longitude).maximum, 180);
    EXPECT_EQ(SiteValueHint(SiteValue::Latitude), QStringLiteral("-90..0=South 0..90=North"));
}

TEST(ClimateFileSelectionTest, SidecarWriterKeepsWhatItDoesNotChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GlobalSettings settings;
    settings.mainCaption = QStringLiteral("VELM 5.3");
    // A new sidecar's second line is built from the caption and the clock, so both are fixed here
    // to make the expected bytes predictable.
    ScopedGlobalSettings scopedSettings(settings);
    ProgramContext context;
    context.clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(10, 0)); };
    ScopedProgramContext scopedContext(context);
    // The short date format depends on the machine's locale, so the expected text is formatted at
    // run time rather than written out.
    const QString today = QLocale::system().toString(QDate(2026, 3, 4), QLocale::ShortFormat);

    struct Case {
        const char* name;
        std::optional<QByteArray> before; // none: no sidecar yet
        SiteEdits edits;
        QByteArray after; // empty: the file stays byte for byte
    };
    // The spaces around the first equals sign, the note line and the second section are there to
    // show whether a save reformats or drops lines that it has no reason to touch.
    const QByteArray kept = "Additional Geographic Data\r\nCreated from somewhere\r\n; a note\r\n[VELM]\r\n"
                            "Longitude = 8.5\r\nTimeZone=1\r\n\r\n[HumidityRatio]\r\nValue=0.008\r\n";
    // Values are compared as numbers: "8,5" equals the stored 8.5 and "1.0" equals 1, so nothing
    // is rewritten. In the mixed case Longitude goes from 8.5 to 9 on its own line, TimeZone
    // stays, and Latitude is added after the section's last entry, before the blank line. New text
    // is stored as typed, comma included.
    const std::vector<Case> cases = {
        { "new sidecar", std::nullopt, Edits(std::nullopt, std::nullopt, std::nullopt, "1"),
            "Additional Geographic Data\r\nCreated from VELM 5.3; " + today.toUtf8()
                + "\r\n[VELM]\r\nTimeZone=1\r\n" },
        { "unchanged value", kept, Edits(std::nullopt, std::nullopt, std::nullopt, "1"), {} },
        { "the same number in another notation", kept, Edits("8,5", std::nullopt, std::nullopt, "1.0"), {} },
        { "changed and added values, other lines kept", kept, Edits("9", "50,75", std::nullopt, "1"),
            "Additional Geographic Data\r\nCreated from somewhere\r\n; a note\r\n[VELM]\r\n"
            "Longitude=9\r\nTimeZone=1\r\nLatitude=50,75\r\n\r\n[HumidityRatio]\r\nValue=0.008\r\n" },
        { "a stored text that is no number", QByteArray("[VELM]\r\nHeightAMSL=high\r\n"),
            Edits(std::nullopt, std::nullopt, "120", std::nullopt), "[VELM]\r\nHeightAMSL=120\r\n" },
        { "a section added to a file without one", QByteArray("[Other]\r\nx=1\r\n"),
            Edits(std::nullopt, std::nullopt, std::nullopt, "-5"),
            "[Other]\r\nx=1\r\n[VELM]\r\nTimeZone=-5\r\n" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString climate = dir.filePath(QString::fromLatin1(test.name) + QStringLiteral(".try"));
        const QString path = GeoDataSidecar::PathFor(climate);
        // The suffix is appended to the full file name and does not replace .try.
        EXPECT_EQ(path, climate + QStringLiteral(".agd"));
        if (test.before)
            WriteBytes(path, *test.before);
        GeoDataSidecar sidecar(climate);
        QString error;
        ASSERT_TRUE(sidecar.Load(error)) << error.toStdString();
        // A missing sidecar is no error: Load succeeds and marks the object as new.
        EXPECT_EQ(sidecar.IsNew(), !test.before.has_value());
        // This follows Load because the edits are compared with the stored values to decide which
        // lines change.
        sidecar.UpdateSiteValues(test.edits);
        ASSERT_TRUE(sidecar.Save(error)) << error.toStdString();
        // An empty expectation stands for the bytes from before. The one case without a previous
        // file has a non-empty expectation, so the optional is never dereferenced while empty.
        EXPECT_EQ(ReadAll(path), test.after.isEmpty() ? *test.before : test.after);
        // The connector reads back what was written.
        QHash<QString, QString> values;
        ASSERT_TRUE(ReadGeoDataSidecar(path, values));
    }
}

TEST(ClimateFileSelectionTest, ASidecarThatCannotBeWrittenReportsAnError)
{
    QTemporaryDir dir;
    // Its folder is a plain file: nothing can be created in it, whatever the rights of the user.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    WriteBytes(notAFolder, "x");
    GeoDataSidecar sidecar(notAFolder + QStringLiteral("/site.try"));
    QString error;
    // Loading still succeeds, as a sidecar that does not exist counts as new; the failure appears
    // only when saving.
    ASSERT_TRUE(sidecar.Load(error));
    sidecar.UpdateSiteValues(Edits(std::nullopt, std::nullopt, std::nullopt, "1"));
    EXPECT_FALSE(sidecar.Save(error));
    EXPECT_TRUE(error.contains(sidecar.Path())) << error.toStdString();
    // A sidecar that is no file cannot be read.
    const QString folderInItsPlace = dir.filePath(QStringLiteral("b.try.agd"));
    // A directory at exactly the path derived from b.try exists but cannot be opened as a file,
    // which Load must tell apart from a missing sidecar.
    ASSERT_TRUE(QDir().mkpath(folderInItsPlace));
    GeoDataSidecar unreadable(dir.filePath(QStringLiteral("b.try")));
    EXPECT_FALSE(unreadable.Load(error));
}

// A user's TRY file without a sidecar: only the time zone is asked of the user.
TEST(ClimateFileSelectionTest, AUserTryFileWithoutSidecarAsksForTheTimeZoneOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.try"));
    WriteBytes(file, "data");
    // The side is given the address of this record, so the record is declared first and outlives
    // it.
    TKlima_LSR record;
    TClimateImpl side(0);
    side.SetRecord(&record);
    side.SetClimateSelectTypeID(1);
    side.SetClimateFileName(file);

    TClimateDataConnector connector;
    connector.Climate = &side;
    // Thirty rows with the hours 0 to 29 make a length of 30 hours, far below a year.
    std::vector<ScriptedClimateRow> rows(30);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].hour = double(i);
    // This opener replaces the real one, so the rows come from the vector and not from the file's
    // text. It runs the geoData callback, if one is set, before returning the stream; that is how
    // the sidecar lookup takes place. The rows are captured by reference and must live as long as
    // the opener is used.
    connector.OpenFile = [&rows](const QString& name, const ClimateFileSetup& setup) {
        if (setup.geoData)
            setup.geoData(name);
        return std::make_shared<ScriptedClimateStream>(rows);
    };
    const ClimateFileFacts facts = ClimateFileInfo(file, connector);
    // Flag 4 is the request for the time zone. Flag 5 is the one that the EPW test below expects
    // for a file that carries its own site.
    EXPECT_FALSE(facts.flags[1]);
    EXPECT_FALSE(facts.flags[2]);
    EXPECT_FALSE(facts.flags[3]);
    EXPECT_TRUE(facts.flags[4]);
    EXPECT_FALSE(facts.flags[5]);
    EXPECT_TRUE(facts.errorText.startsWith(QStringLiteral("Additional Geographic Data")))
        << facts.errorText.toStdString();
    // Both findings share one text: the sidecar message comes first, then the length warning after
    // a single \r.
    EXPECT_TRUE(facts.errorText.endsWith(QStringLiteral("\rSelected Climate File is shorter than one year")));
    EXPECT_DOUBLE_EQ(facts.maxHours, 30.0);
}

// The stock EPW holds a whole year; the same file cut after ten days, its header still declaring the whole
// year, is refused as the library refuses it, with the records it holds (a file that may be shorter than a
// year is told so by the warning above).
TEST(ClimateFileSelectionTest, TheLengthOfRealWeatherFiles)
{
    const QString full = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");
    // Without the shared weather data the test is skipped and does not fail.
    if (!QFileInfo::exists(full))
        GTEST_SKIP() << "shared climate data not found: " << full.toStdString();
    // The connectors in this test get no opener of their own, so the files are read through the
    // library loaded here. The module stays alive until both parts below are done.
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded());
    QTemporaryDir dir;
    const QString tenDays = dir.filePath(QStringLiteral("ten_days.epw"));
    {
        const QList<QByteArray> lines = ReadAll(full).split('\n');
        QByteArray cut;
        // An EPW file has 8 header lines, and 10 days of 24 hours add 240 records. Splitting at \n
        // leaves any \r on its line, so adding \n back restores the original line ends.
        for (int i = 0; i < 8 + 240; ++i)
            cut += lines[i] + '\n';
        WriteBytes(tenDays, cut);
    }
    struct Case {
        QString file;
        bool shortYear;
        double maxHours;
    };
    {
        TKlima_LSR record;
        TClimateImpl side(0);
        side.SetRecord(&record);
        side.SetClimateSelectTypeID(1);
        TClimateDataConnector connector;
        connector.Climate = &side;
        // This stays empty if nothing is thrown, so both checks below then fail.
        QString refusal;
        try {
            ClimateFileInfo(tenDays, connector);
        } catch (const ClimateError& e) {
            refusal = e.Text();
        }
        EXPECT_TRUE(refusal.contains(QStringLiteral("holds 240 records"))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(tenDays)) << refusal.toStdString();
    }
    // A full year is 365 * 24 = 8760 hours.
    const Case cases[] = { { full, false, 8760 } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file.toStdString());
        TKlima_LSR record;
        TClimateImpl side(0);
        side.SetRecord(&record);
        side.SetClimateSelectTypeID(1);
        TClimateDataConnector connector;
        connector.Climate = &side;
        const ClimateFileFacts facts = ClimateFileInfo(test.file, connector);
        EXPECT_TRUE(facts.opened);
        // An EPW carries its site: nothing is asked.
        EXPECT_TRUE(facts.flags[5]);
        EXPECT_NEAR(facts.latitude, 37.62, 1e-6);
        EXPECT_EQ(facts.errorText == QStringLiteral("Selected Climate File is shorter than one year"),
            test.shortYear)
            << facts.errorText.toStdString();
        EXPECT_DOUBLE_EQ(facts.maxHours, test.maxHours);
    }
}

TEST(ClimateFileSelectionTest, DetailsPanelsByFileTypeSideAndTemperatureChoice)
{
    struct Case {
        const char* name;
        int type;
        int side;
        int t;
        ClimateFileDetailsPanels expected;
    };
    // Turns nine positional flags into the struct in the order of its fields. A new panel needs a
    // place here, in the cases and in the comparisons below, or it goes untested.
    auto P = [](bool shift, bool wet, bool kli, bool none, bool constRH, bool adjust, bool note, bool noRad,
                 bool noRain) {
        return ClimateFileDetailsPanels { shift, wet, kli, none, constRH, adjust, note, noRad, noRain };
    };
    // Side 0 is outside and 1 is inside, where neither radiation nor rain is available. For a WET
    // file outside, choice 0 shows the note on air humidity, 1 and 3 the adjust flag, and 5 the
    // constant humidity. Radiation is missing for 1 and 5, rain only for 5.
    const std::vector<Case> cases = {
        { "EPW outside", ClimateFileEpw, 0, 0,
            P(true, false, false, false, false, false, true, false, false) },
        { "EPW inside", ClimateFileEpw, 1, 0, P(false, false, false, true, false, false, true, true, true) },
        { "KLI inside", ClimateFileKli, 1, 0, P(false, false, true, false, false, false, true, true, true) },
        { "WET outside, air", ClimateFileWet, 0, 0,
            P(true, true, false, false, false, false, true, false, false) },
        { "WET outside, black surface", ClimateFileWet, 0, 1,
            P(true, true, false, false, false, true, false, true, false) },
        { "WET outside, ground surface", ClimateFileWet, 0, 3,
            P(true, true, false, false, false, true, false, false, false) },
        { "WET outside, 1 m below ground", ClimateFileWet, 0, 5,
            P(true, true, false, false, true, false, false, true, true) },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const ClimateFileDetailsPanels p = DetailsPanels(test.type, test.side, test.t);
        const ClimateFileDetailsPanels& e = test.expected;
        // The fields are compared one by one so that a failure names the panel, while the trace
        // names the case.
        EXPECT_EQ(p.shiftAndCooling, e.shiftAndCooling);
        EXPECT_EQ(p.wet, e.wet);
        EXPECT_EQ(p.kli, e.kli);
        EXPECT_EQ(p.none, e.none);
        EXPECT_EQ(p.constRH, e.constRH);
        EXPECT_EQ(p.adjustRH, e.adjustRH);
        EXPECT_EQ(p.airRHNote, e.airRHNote);
        EXPECT_EQ(p.noRadiation, e.noRadiation);
        EXPECT_EQ(p.noRain, e.noRain);
    }
}

TEST(ClimateFileSelectionTest, DetailsChangesAndWriteBack)
{
    TKlima_LSR record;
    TClimateImpl exterior(0);
    // The interior side is linked to the exterior one, and both work on the same record.
    TClimateImpl interior(1, &exterior);
    exterior.SetRecord(&record);
    interior.SetRecord(&record);
    // Cooling starts switched on, so that finding it off after the write-back proves a change.
    exterior.SetNighttimeRadiationCooling(true);
    exterior.SetTempShift(QStringLiteral("0"));

    // A WET file: the cooling box is ignored and fixed, so OK switches night-time cooling off.
    const ClimateFileDetails wet = ReadClimateFileDetails(exterior, ClimateFileWet);
    EXPECT_TRUE(wet.ignoreNightCooling);
    EXPECT_FALSE(NightCoolingEditable(ClimateFileWet));
    // The box has the opposite sense of the stored setting: ignoring true is written as cooling
    // false.
    WriteClimateFileDetails(exterior, wet);
    EXPECT_FALSE(exterior.GetNighttimeRadiationCooling());
    // An EPW file takes the box as the user leaves it.
    EXPECT_TRUE(ReadClimateFileDetails(exterior, ClimateFileEpw).ignoreNightCooling);
    EXPECT_TRUE(NightCoolingEditable(ClimateFileEpw));

    struct Case {
        const char* name;
        std::function<void(ClimateFileDetails&)> change;
        bool reload;
    };
    // Radiation, rain and night-time cooling do not require the climate data to be read again; the
    // other changes do. The KLI part is flipped between 0 and 1 and so differs from any stored
    // choice, while the other reload cases need values that a fresh interior side does not already
    // hold.
    const std::vector<Case> cases = {
        { "radiation alone", [](ClimateFileDetails& d) { d.wetRadiation = 1; }, false },
        { "rain alone", [](ClimateFileDetails& d) { d.wetRain = 1; }, false },
        { "night-time cooling alone", [](ClimateFileDetails& d) { d.ignoreNightCooling = false; }, false },
        { "KLI part", [](ClimateFileDetails& d) { d.kliSide = 1 - d.kliSide; }, true },
        { "temperature choice", [](ClimateFileDetails& d) { d.wetTemperature = 4; }, true },
        { "adjust flag", [](ClimateFileDetails& d) { d.wetAdjustRH = true; }, true },
        { "constant humidity", [](ClimateFileDetails& d) { d.wetConstRH = QStringLiteral("70"); }, true },
        { "shift", [](ClimateFileDetails& d) { d.tempShift = QStringLiteral("1,5"); }, true },
    };
    for (const Case& test : cases) {
        // Nothing is written inside this loop, so each case starts from the same state.
        const ClimateFileDetails before = ReadClimateFileDetails(interior, ClimateFileWet);
        ClimateFileDetails after = before;
        test.change(after);
        EXPECT_EQ(DetailsChangeClimateData(before, after), test.reload) << test.name;
    }

    // Reading first fills the fields that are not set below. The type is EPW, yet the KLI and WET
    // fields are stored too, because the write-back is not told the file type.
    ClimateFileDetails d = ReadClimateFileDetails(interior, ClimateFileEpw);
    d.tempShift = QStringLiteral("2");
    d.kliSide = 0;
    d.wetTemperature = 2;
    d.wetRadiation = 1;
    d.wetRain = 1;
    d.wetAdjustRH = true;
    d.wetConstRH = QStringLiteral("65");
    WriteClimateFileDetails(interior, d);
    EXPECT_EQ(exterior.GetTempShift(), QStringLiteral("2")); // the shift is written into both sides
    EXPECT_EQ(interior.GetKLIClimateSideID(), 0);
    EXPECT_EQ(interior.GetWETTempID(), 2);
    // The radiation and rain choices are numbers in the details but flags on the side: 1 becomes
    // true.
    EXPECT_TRUE(interior.GetWETUseWestRadiation());
    EXPECT_TRUE(interior.GetWETUseDrivingRain());
    EXPECT_TRUE(interior.GetWETIsRHAdjusted());
    EXPECT_EQ(interior.GetWETConstRH(), QStringLiteral("65"));
    // Unlike the shift, the WET choice belongs to one side: 2 on the interior leaves the exterior
    // at 0.
    EXPECT_EQ(exterior.GetWETTempID(), 0);
}

TEST(ClimateFileSelectionTest, FilterListsWithAndWithoutKli)
{
    const QString file = ClimateFileFilter(false);
    // With true, KLI disappears from the combined pattern as well as from its own entry.
    const QString derived = ClimateFileFilter(true);
    EXPECT_TRUE(file.startsWith(
        QStringLiteral("All Climate Files (*.vbc *.vac *.try *.dat *.wet *.iwc *.epw *.kli);;")));
    EXPECT_TRUE(file.endsWith(QStringLiteral(";;VELM® 2.2 File (*.kli)")));
    EXPECT_FALSE(derived.contains(QStringLiteral("kli")));
    EXPECT_EQ(ClimateFileTypeName(ClimateFileIwc), QStringLiteral("IWC"));
    // Qt treats a null and an empty string as equal, so either result passes for an unsupported
    // type.
    EXPECT_EQ(ClimateFileTypeName(ClimateFileUnsupported), QString());
}

} // namespace
