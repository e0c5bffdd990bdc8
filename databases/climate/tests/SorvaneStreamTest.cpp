// SPDX-License-Identifier: MIT
// Climate streams over the climate library built here: a year of the shared San Francisco EPW stepped hour
// by hour against the file's own temperatures, an EN 15026 indoor climate derived from it, and the library's
// registry after the streams are released.
#include "../../../core/base/tests/PipeGuard.h"
#include "ClimateModule.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "FakeClimate.h"
#include "SorvaneBinding.h"
#include "TClimateDataExt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

const QString kEpw = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");

// The dry-bulb temperatures [°C] of the file's 8760 data rows, read independently of the library.
std::vector<double> EpwTemperatures(const QString& fileName)
{
    std::vector<double> t;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    int line = 0;
    while (!f.atEnd()) {
        const QByteArray row = f.readLine();
        if (++line <= 8)
            continue; // header lines
        const QList<QByteArray> fields = row.split(',');
        if (fields.size() > 6)
            t.push_back(fields[6].toDouble());
    }
    return t;
}

class SorvaneStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kEpw))
            GTEST_SKIP() << "shared climate data not found: " << kEpw.toStdString();
        m_module = std::make_unique<ClimateModule>(
            LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
        ASSERT_TRUE(m_module->Binding().IsLoaded()) << m_module->Binding().loadError.toStdString();
    }

    static ClimateFileSetup SanFrancisco()
    {
        ClimateFileSetup setup;
        setup.startDate = EncodeDateTime(2026, 1, 1);
        setup.geoData = [](const QString&) { return GeographicData { 2.0, 37.62, -122.40, -8.0, 0.0 }; };
        setup.cloudIndex = -1;
        setup.terrLongWaveEmissivity = 0.9;
        setup.terrShortWaveReflectivity = 0.2;
        return setup;
    }

    std::unique_ptr<ClimateModule> m_module;
    QTemporaryDir m_dir;
};

TEST_F(SorvaneStreamTest, AYearSteppedHourByHourGivesTheFileTemperaturesAndEndsAtItsEnd)
{
    const std::vector<double> file = EpwTemperatures(kEpw);
    ASSERT_EQ(file.size(), 8760u);
    auto stream = OpenClimateFile(kEpw, SanFrancisco());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetFileType(), 7);
    EXPECT_NEAR(stream->GetLatitude(), 37.62, 1e-9);
    EXPECT_EQ(stream->GetTimeStep(), 1.0);

    // The opening loads the first hour; each step of one hour loads the next, and the step that loads the
    // last hour of the year reports the end of the period.
    std::vector<double> streamed { stream->GetTemperature() };
    std::vector<QString> dates { stream->GetDateText() };
    bool more = true;
    while (more && streamed.size() < 9000) {
        more = stream->NextStep(1.0);
        streamed.push_back(stream->GetTemperature());
        dates.push_back(stream->GetDateText());
    }
    EXPECT_TRUE(stream->IsEndOfPeriod());
    ASSERT_EQ(streamed.size(), file.size());
    // The library keeps its values in single precision.
    for (size_t i = 0; i < file.size(); ++i)
        ASSERT_NEAR(streamed[i], file[i], 1e-5) << "hour " << i << ", " << dates[i].toStdString();
    // The dates read in the system's date-time text: its short date and the time of day.
    const QString pattern = ClimateDateTimePattern();
    EXPECT_EQ(dates.front(), FormatDatePattern(pattern, EncodeDateTime(2026, 1, 1)));
    EXPECT_EQ(dates[13], FormatDatePattern(pattern, EncodeDateTime(2026, 1, 1, 13.0)));
    EXPECT_EQ(dates.back(), FormatDatePattern(pattern, EncodeDateTime(2026, 12, 31, 23.0)));
    EXPECT_TRUE(pattern.endsWith(QStringLiteral(" hh:nn:ss")));
}

TEST_F(SorvaneStreamTest, TheLibraryBesideTheProgramIsLoadedFirst)
{
    const QString library = QFileInfo(QStringLiteral(VELM_SORVANE_LIBRARY)).absoluteFilePath();
    const SorvaneBinding beside = LoadSorvaneBinding(QFileInfo(library).absolutePath());
    EXPECT_TRUE(beside.IsLoaded()) << beside.loadError.toStdString();
    EXPECT_EQ(beside.libraryPath, library);
}

// On a vertical south wall in San Francisco the sun shines in a winter week and not at midnight; the
// sums and the single getters answer the loads of the last question.
TEST_F(SorvaneStreamTest, OrientedLoadsFollowTheSunAndTheGettersKeepTheLastAnswer)
{
    ClimateFileSetup setup = SanFrancisco();
    setup.startDate = EncodeDateTime(2026, 1, 15);
    auto stream = OpenClimateFile(kEpw, setup);
    ASSERT_NE(stream, nullptr);
    OrientedClimateQuery south;
    south.radiationMode = 0;
    south.azimuth = 0; // facing south
    south.inclination = M_PI / 2; // vertical
    south.rainCoefficient1 = 0.2;

    const OrientedClimate night = stream->GetOrientedData(south);
    EXPECT_EQ(night.direct + night.diffuse, 0.0) << stream->GetDateText().toStdString();
    double maxDirect = 0;
    for (int hour = 1; hour <= 7 * 24; ++hour) {
        stream->NextStep(1.0);
        const OrientedClimate o = stream->GetOrientedData(south);
        maxDirect = std::max(maxDirect, o.direct);
        EXPECT_EQ(stream->GetDirectRadiation(), o.direct);
        EXPECT_EQ(stream->GetCounterRadiation(), o.counterRadiation);
        EXPECT_EQ(stream->GetHeatTransferCoefficient(), o.heatTransfer);
        const RadiationSums sums = stream->GetRadiationSums(south);
        EXPECT_NEAR(sums.shortWave, o.direct + o.diffuse + o.reflected, 1e-9);
        EXPECT_NEAR(
            sums.longWave, o.counterRadiation + o.groundCounterRadiation + o.reflectedCounterRadiation, 1e-9);
        EXPECT_EQ(sums.rain, o.drivingRain);
    }
    EXPECT_GT(maxDirect, 0.0) << "a January week in San Francisco has direct sun on a south wall";
}

// EN 15026, normal moisture load: indoor temperature 20 °C up to a 24-hour mean outdoor temperature Tm of
// 10 °C, rising linearly to 25 °C at 20 °C; relative humidity 30 % at -10 °C rising linearly to 60 % at
// 20 °C. Both follow the same Tm, so between the kinks phi = 0.5 + 0.02 (T - 20).
TEST_F(SorvaneStreamTest, AnEN15026ClimateDerivedFromTheFileStepsTheSameYear)
{
    const std::vector<double> file = EpwTemperatures(kEpw);
    ASSERT_EQ(file.size(), 8760u);
    const double coldest = *std::min_element(file.begin(), file.end());
    FakeClimate side(1);
    side.climateTypeId = 3;
    side.en15026MoistureLoadId = 0;
    auto stream = OpenDerivedClimate(side, kEpw, EncodeDateTime(2026, 1, 1), 0.0, {});
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsIndoorClimate());
    ASSERT_NE(dynamic_cast<const TClimateDataExt*>(stream->GetImplementation()), nullptr);
    const auto& parent = dynamic_cast<const TClimateDataExt&>(*stream->GetImplementation()).GetParent();
    ASSERT_NE(parent, nullptr);

    size_t hours = 0; // [h] since the start
    bool more = true;
    int warm = 0; // hours with Tm between the kinks
    do {
        const double t = stream->GetTemperature();
        const double phi = stream->GetRelativeHumidity();
        ASSERT_GE(t, 20.0 - 1e-6) << "hour " << hours;
        ASSERT_LE(t, 25.0 + 1e-6) << "hour " << hours;
        // Tm never falls below the coldest hour of the file.
        ASSERT_GE(phi, 0.3 + 0.01 * (coldest + 10) - 1e-6) << "hour " << hours;
        ASSERT_LE(phi, 0.6 + 1e-6) << "hour " << hours;
        if (t > 20.0 + 1e-6) {
            ++warm;
            ASSERT_NEAR(phi, 0.5 + 0.02 * (t - 20.0), 1e-5) << "hour " << hours;
        } else {
            ASSERT_LE(phi, 0.5 + 1e-6) << "Tm <= 10 °C, hour " << hours;
        }
        more = stream->NextStep(1.0);
        ++hours;
    } while (more && hours < 9000);
    // A derived climate's period ends when as many hours have passed since its start as its outdoor file
    // has rows. (The outdoor file itself reports its end one step earlier, when its last row is loaded.)
    EXPECT_EQ(hours, file.size());
    EXPECT_GT(warm, 0) << "a San Francisco year has days with a mean above 10 °C";
}

// A climate file in the library's ASCII format whose pressure column holds pascal where the format wants
// hectopascal is refused when it opens: the message names the file, the data line and the quantity.
TEST_F(SorvaneStreamTest, PressureInPascalIsRefusedWithItsLine)
{
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("pascal.vac"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("VELMCLIMATE2\n10\nConstant\n-\n11\n48\n500\n1\n1\n3\n4\nTA HREL PSTA CI\n"
              "30 0.95 1013.25 0\n30 0.95 101325 0\n30 0.95 1013.25 0\n");
    out.close();
    ClimateFileSetup setup;
    setup.startDate = EncodeDateTime(2026, 1, 1);
    try {
        OpenClimateFile(file, setup);
        FAIL() << "a pressure of 101325 hPa was taken";
    } catch (const ClimateError& e) {
        EXPECT_EQ(e.Text(),
            QStringLiteral("Climate File ") + file
                + QStringLiteral("\ndata line 2: an air pressure outside 500 to 1100 hPa."));
    }
}

// Codes without a message of the program's own read with the library's text of the code; the number
// stays for a report. Only a code the library has no text for keeps the bare number.
TEST_F(SorvaneStreamTest, CodesWithoutTheirOwnMessageReadWithTheLibrarysText)
{
    const QString f = QStringLiteral("/w/site.vac");
    const QString head = QStringLiteral("Climate File /w/site.vac\n");
    const struct {
        int code;
        QString message;
    } cases[] = {
        // The library's unspecified refusal reads as what the file shows (here: no file at all).
        { -99,
            head
                + QStringLiteral("The file does not have the layout of its kind (its header or its data "
                                 "cannot be read).") },
        { -98, head + QStringLiteral("Index out of bounds (code -98).") },
        { -14, head + QStringLiteral("Invalid moisture load (code -14).") },
        { 20, head + QStringLiteral("File not found (code 20).") },
        { 103, head + QStringLiteral("Invalid month (code 103).") },
        { 110, head + QStringLiteral("29. Feb, but not in leap year (code 110).") },
        // Codes the program words itself, with the range of the quantity: a site value that is no number or
        // lies outside the range the library takes.
        { -32,
            head
                + QStringLiteral(
                    "The geographic latitude is not a number or lies outside -90 to 90 degrees.") },
        { -33,
            head
                + QStringLiteral(
                    "The geographic longitude is not a number or lies outside -360 to 360 degrees.") },
        { -34,
            head
                + QStringLiteral("The time zone is not a number or lies outside -12 to 14 hours from UTC.") },
        { -35,
            head
                + QStringLiteral(
                    "The height above sea level is not a number or lies outside -1000 to 10000 m.") },
        // Outside the library's table.
        { 112, QStringLiteral("Error in Climate File /w/site.vac\n Code: 112") },
        { -101, QStringLiteral("Error in Climate File /w/site.vac\n Code: -101") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ClimateErrorMessage(c.code, f), c.message);
    }
    // The line the library names, where it names one, comes before what is wrong there.
    const struct {
        int code;
        int line;
        QString message;
    } onLines[] = {
        { 103, 300, head + QStringLiteral("line 300: Invalid month (code 103).") },
        { 104, 12, head + QStringLiteral("line 12: Invalid day (<1 oder >31) (code 104).") },
        { -32, 1,
            head
                + QStringLiteral(
                    "line 1: The geographic latitude is not a number or lies outside -90 to 90 degrees.") },
        { -33, 1,
            head
                + QStringLiteral(
                    "line 1: The geographic longitude is not a number or lies outside -360 to 360 "
                    "degrees.") },
        { -34, 8,
            head
                + QStringLiteral(
                    "line 8: The time zone is not a number or lies outside -12 to 14 hours from UTC.") },
        { -35, 7,
            head
                + QStringLiteral(
                    "line 7: The height above sea level is not a number or lies outside -1000 to 10000 m.") },
    };
    for (const auto& c : onLines) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ClimateErrorMessage(c.code, f, c.line), c.message);
    }
    // The codes with a message of their own keep it.
    EXPECT_EQ(ClimateErrorMessage(6, f), head + QStringLiteral("Invalid date of VELM-Climate"));
}

// A set-up value the library does not take is refused with the field, its value and the range the library
// takes, and a site value with the range of its quantity, never with a bare code.
TEST_F(SorvaneStreamTest, SetUpValuesTheLibraryRefusesAreNamedWithTheirRange)
{
    // A file kind that takes its site values from the set-up; they are checked before the file is read.
    const QString wet = m_dir.filePath(QStringLiteral("site.wet"));
    {
        QFile file(wet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("site values are checked first\n");
    }
    auto site = [](double latitude, double longitude, double timeZone, double height) {
        return [=](ClimateFileSetup& s) {
            s.geoData = [=](const QString&) {
                return GeographicData { height, latitude, longitude, timeZone, -1.0 };
            };
            s.wetConstRH = QStringLiteral("0");
        };
    };
    const struct Row {
        const char* what;
        QString file;
        std::function<void(ClimateFileSetup&)> change;
        QString said;
    } rows[] = {
        { "cloud index 1.5", kEpw, [](ClimateFileSetup& s) { s.cloudIndex = 1.5; },
            QStringLiteral("Invalid input for Cloud Index: 1.5 lies outside 0 to 1.") },
        { "terrain emissivity 1.2", kEpw, [](ClimateFileSetup& s) { s.terrLongWaveEmissivity = 1.2; },
            QStringLiteral("Invalid input for Terrestrial Long-Wave Emissivity: 1.2 lies outside 0 to 1.") },
        { "terrain short-wave reflectivity -0.1", kEpw,
            [](ClimateFileSetup& s) { s.terrShortWaveReflectivity = -0.1; },
            QStringLiteral(
                "Invalid input for Terrestrial Short-Wave Reflectivity: -0.1 lies outside 0 to 1.") },
        { "terrain long-wave reflectivity 2", kEpw,
            [](ClimateFileSetup& s) { s.terrLongWaveReflectivity = 2; },
            QStringLiteral("Invalid input for Terrestrial Long-Wave Reflectivity: 2 lies outside 0 to 1.") },
        { "temperature shift 150 K", kEpw, [](ClimateFileSetup& s) { s.tempShift = 150; },
            QStringLiteral("Invalid input for Temperature Shift: 150 lies outside -100 to 100 K.") },
        { "latitude 91", wet, site(91, 6.1, 1, 200),
            QStringLiteral("The geographic latitude is not a number or lies outside -90 to 90 degrees.") },
        { "longitude 400", wet, site(50.8, 400, 1, 200),
            QStringLiteral("The geographic longitude is not a number or lies outside -360 to 360 degrees.") },
        { "time zone 15", wet, site(50.8, 6.1, 15, 200),
            QStringLiteral("The time zone is not a number or lies outside -12 to 14 hours from UTC.") },
        { "height 20000 m", wet, site(50.8, 6.1, 1, 20000),
            QStringLiteral("The height above sea level is not a number or lies outside -1000 to 10000 m.") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!QFileInfo::exists(row.file)) {
            ADD_FAILURE() << row.file.toStdString() << " is absent";
            continue;
        }
        ClimateFileSetup setup = SanFrancisco();
        row.change(setup);
        try {
            OpenClimateFile(row.file, setup);
            ADD_FAILURE() << "opened";
        } catch (const ClimateError& e) {
            EXPECT_EQ(e.Text().toStdString(),
                (QStringLiteral("Climate File ") + row.file + QLatin1Char('\n') + row.said).toStdString());
        }
    }
    // Within the ranges the same set-up opens the file.
    EXPECT_NE(OpenClimateFile(kEpw, SanFrancisco()), nullptr);
}

// Files the library refuses without a reason of its own: the message names the file and says what is wrong
// (a data period shorter than a year with its records, an hour left out with its records and the line where
// it is missing, a line with a value that cannot be read, a header without its data period), never an
// unspecified error.
TEST_F(SorvaneStreamTest, RefusedFilesNameTheFileAndTheReason)
{
    const QString tenDays
        = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/Aachen-Orsbach_2022-01-01_10days.epw");
    if (!QFileInfo::exists(tenDays))
        GTEST_SKIP() << "shared climate data not found: " << tenDays.toStdString();
    QFile year(kEpw);
    ASSERT_TRUE(year.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = year.readAll().split('\n');
    const QList<QByteArray> whole = lines;
    // The year cut after its first 5,000 lines (4,992 records), its header unchanged.
    const QString cutYear = QDir(m_dir.path()).filePath(QStringLiteral("cutyear.epw"));
    // Line 21: a temperature that is no number.
    QList<QByteArray> textLines = whole;
    QList<QByteArray> textFields = textLines[20].split(',');
    textFields[6] = "warm";
    textLines[20] = textFields.join(',');
    const QString textTemperature = QDir(m_dir.path()).filePath(QStringLiteral("text.epw"));
    // Line 20 (a data line): the station pressure as the format's missing-value code.
    QList<QByteArray> fields = lines[19].split(',');
    ASSERT_GT(fields.size(), 10);
    fields[9] = "999999";
    lines[19] = fields.join(',');
    const QString missingPressure = QDir(m_dir.path()).filePath(QStringLiteral("pressure.epw"));
    const QString cut = QDir(m_dir.path()).filePath(QStringLiteral("cut.epw"));
    // Data line 202 (line 210) left out: the file holds an hour less than the year, and line 210 (then data
    // line 203) follows line 209 by two hours.
    QList<QByteArray> leftOutLines = whole;
    leftOutLines.removeAt(209);
    const QString leftOut = QDir(m_dir.path()).filePath(QStringLiteral("leftout202.epw"));
    for (const auto& [name, content] :
        { std::pair { missingPressure, lines.join('\n') }, std::pair { cut, lines.mid(0, 3).join('\n') },
            std::pair { cutYear, whole.mid(0, 5000).join('\n') + '\n' },
            std::pair { textTemperature, textLines.join('\n') },
            std::pair { leftOut, leftOutLines.join('\n') } }) {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    const QString pipe = QDir(m_dir.path()).filePath(QStringLiteral("pipe.epw"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString file;
        QString reason;
    } rows[] = {
        { tenDays,
            QStringLiteral(
                "The file holds 216 records (data period 01/01 to 01/10, 1 an hour) where a whole year is "
                "needed: one record an hour from 1/1 to 12/31.") },
        { missingPressure,
            QStringLiteral(
                "line 20: a value is missing, is the format's missing-value code or is not a number.") },
        { cut,
            QStringLiteral("Line 8 holds no data period (DATA PERIODS): the file is no complete EPW file.") },
        { cutYear,
            QStringLiteral(
                "The file holds 4992 records (data period 1/1 to 12/31, 1 an hour) where a whole year is "
                "needed: one record an hour from 1/1 to 12/31.") },
        { textTemperature,
            QStringLiteral(
                "line 21: the air temperature is missing, is the format's missing-value code or is not a "
                "number.") },
        { leftOut,
            QStringLiteral(
                "The file holds 8759 records (data period 1/1 to 12/31, 1 an hour) where a whole year is "
                "needed: one record an hour from 1/1 to 12/31. Line 210 follows the line above it by more "
                "than an hour: the hour before it is missing.") },
        { pipe, QStringLiteral("The file is no regular file (it is a pipe, a device or a folder).") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        ClimateFileSetup setup;
        setup.startDate = EncodeDateTime(2026, 1, 1);
        QString refusal;
        EXPECT_FALSE(pipetest::WaitedOnPipe(QFile::encodeName(pipe).toStdString(), [&] {
            try {
                OpenClimateFile(row.file, setup);
                ADD_FAILURE() << "opened";
            } catch (const ClimateError& e) {
                refusal = e.Text();
            }
        })) << "the opening waited in the pipe's open";
        EXPECT_EQ(refusal, QStringLiteral("Climate File ") + row.file + QLatin1Char('\n') + row.reason);
    }
}

// A site value out of its range in a file's header and a data line whose month is none: the message names
// the line the library names (an EPW file's site stands on its first line, LOCATION, which the library
// reads when the climate is registered).
TEST_F(SorvaneStreamTest, SiteValuesAndDatesOfTheFileAreNamedWithTheirLine)
{
    QFile year(kEpw);
    ASSERT_TRUE(year.open(QIODevice::ReadOnly));
    const QList<QByteArray> whole = year.readAll().split('\n');
    ASSERT_GT(whole.size(), 300);
    auto changed = [&](const char* name, int line, int field, const QByteArray& value) {
        QList<QByteArray> lines = whole;
        QList<QByteArray> fields = lines[line - 1].split(',');
        fields[field] = value;
        lines[line - 1] = fields.join(',');
        const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines.join('\n'));
        return path;
    };
    const QString vac = QDir(m_dir.path()).filePath(QStringLiteral("north.vac"));
    {
        QFile out(vac);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("VELMCLIMATE2\n10\nConstant\n-\n11\n91\n500\n1\n1\n3\n4\nTA HREL PSTA CI\n"
                  "30 0.95 1013.25 0\n30 0.95 1013.25 0\n30 0.95 1013.25 0\n");
    }
    const struct {
        QString file;
        QString reason;
    } rows[] = {
        { changed("north.epw", 1, 6, "91"),
            QStringLiteral(
                "line 1: The geographic latitude is not a number or lies outside -90 to 90 degrees.") },
        { changed("month13.epw", 300, 1, "13"), QStringLiteral("line 300: Invalid month (code 103).") },
        { vac,
            QStringLiteral(
                "line 6: The geographic latitude is not a number or lies outside -90 to 90 degrees.") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        ClimateFileSetup setup = SanFrancisco();
        try {
            OpenClimateFile(row.file, setup);
            ADD_FAILURE() << "opened";
        } catch (const ClimateError& e) {
            EXPECT_EQ(e.Text().toStdString(),
                (QStringLiteral("Climate File ") + row.file + QLatin1Char('\n') + row.reason).toStdString());
        }
    }
}

TEST_F(SorvaneStreamTest, ReleasedStreamsLeaveTheLibrarysRegistry)
{
    FakeClimate side(1);
    side.climateTypeId = 3;
    auto derived = OpenDerivedClimate(side, kEpw, EncodeDateTime(2026, 1, 1), 0.0, {});
    ASSERT_NE(derived, nullptr);
    auto outdoor = OpenClimateFile(kEpw, SanFrancisco());
    const int derivedId = derived->GetClimateId();
    const int parentId
        = dynamic_cast<const TClimateDataExt&>(*derived->GetImplementation()).GetParent()->GetClimateId();
    const int outdoorId = outdoor->GetClimateId();
    auto registered = [](int id) {
        double value = 0;
        return ClimLibGetValue(id, ValueHourOfYear, &value) == 0;
    };
    for (int id : { derivedId, parentId, outdoorId })
        EXPECT_TRUE(registered(id)) << id;
    derived.reset();
    EXPECT_FALSE(registered(derivedId));
    EXPECT_FALSE(registered(parentId)) << "the outdoor climate goes with its last holder";
    EXPECT_TRUE(registered(outdoorId)) << "another stream of the same file stays";
    outdoor.reset();
    EXPECT_FALSE(registered(outdoorId));

    // A refused start leaves nothing behind either.
    ClimateFileSetup late = SanFrancisco();
    late.startDate = EncodeDateTime(2026, 12, 31, 23.5);
    try {
        auto stream = OpenClimateFile(kEpw, late);
        // Whether the last hour of the year may start is the library's choice; a stream that opened is
        // released here.
    } catch (const ClimateError&) {
    }
    // Choice 2 asks for the library's variant 4, which wants its tables along: refused with the library's
    // code, and its outdoor climate is released.
    side.en15026MoistureLoadId = 2;
    try {
        OpenDerivedClimate(side, kEpw, EncodeDateTime(2026, 1, 1), 0.0, {});
        ADD_FAILURE() << "opened";
    } catch (const ClimateError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Error code: -96"));
    }
    for (int id = 1; id < outdoorId + 6; ++id)
        EXPECT_FALSE(registered(id)) << id;
}

} // namespace
