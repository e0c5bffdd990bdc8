// SPDX-License-Identifier: MIT
// The climate analysis: statistics, colours, axis steps and rose geometry as tables; what one hour adds
// through a fake stream; and a year of two real weather files against a computation of their own (the
// file's columns, a published sun position and an isotropic sky).
#include "ClimateModule.h"
#include "DayNumbers.h"
#include "IClimate.h"
#include "SorvaneBinding.h"
#include "TAnalysis.h"
#include "TClimateDataExt.h"
#include "UnitSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// A stream whose current hour the test sets; it answers every oriented query with `oriented`, plus the
// query's own number in the driving rain, and records the queries.
class HourStream final : public IClimateData {
public:
    QString GetFileName() const override { return {}; }
    bool IsIndoorClimate() const override { return false; }
    int GetFileType() const override { return 7; }
    double GetDayNumber() const override { return -1; }
    double GetHourOfYear() const override { return 0; }
    double GetUnsetValue() const override { return 0; }
    double GetRain() const override { return rain; }
    double GetWindSpeed() const override { return wind; }
    double GetWindDirection() const override { return 0; }
    double GetRelativeHumidity() const override { return relativeHumidity; }
    double GetTemperature() const override { return temperature; }
    double GetDirectRadiation() const override { return 0; }
    double GetDiffuseRadiation() const override { return 0; }
    double GetReflectedRadiation() const override { return 0; }
    double GetCounterRadiation() const override { return 0; }
    double GetTerrestrialRadiation() const override { return 0; }
    double GetWeightedCounterRadiation() const override { return 0; }
    double GetPressure() const override { return 101325; }
    double GetHeatTransferCoefficient() const override { return 0; }
    double GetHeight() const override { return 0; }
    double GetLatitude() const override { return 0; }
    double GetLongitude() const override { return 0; }
    double GetHumidityRatio() const override { return 0; }
    double GetTimeZone() const override { return 0; }
    double GetTimeStep() const override { return 1; }
    double GetDayOfYear() const override { return 1; }
    QString GetDateText() const override { return {}; }
    bool NextStep(double) override { return true; }
    bool IsEndOfPeriod() const override { return false; }
    bool HasLongWaveData() const override { return hasLongWave; }
    bool HasWindData() const override { return hasWind; }
    double GetTemperatureShift() const override { return 0; }
    bool HasRainData() const override { return hasRain; }
    double GetCloudIndex() const override { return cloudIndex; }
    RadiationSums GetRadiationSums(const OrientedClimateQuery&) override { return {}; }
    OrientedClimate GetOrientedData(const OrientedClimateQuery& query) override
    {
        queries.push_back(query);
        OrientedClimate answer = oriented;
        answer.drivingRain = static_cast<double>(queries.size());
        return answer;
    }
    OrientedClimate GetOrientedData2(const OrientedClimateQuery& query) override
    {
        return GetOrientedData(query);
    }
    const IClimateData* GetImplementation() const override { return this; }

    double temperature = 0;
    double relativeHumidity = 0;
    double rain = 0;
    double wind = 0;
    double cloudIndex = 0.66;
    bool hasRain = true;
    bool hasWind = true;
    bool hasLongWave = true;
    OrientedClimate oriented;
    std::vector<OrientedClimateQuery> queries;
};

TEST(ClimateAnalysis, AFreshAnalysisIsEmptyEverywhere)
{
    TAnalysis analysis;
    for (const TMeanValue* stats : { &analysis.TemperatureStats, &analysis.HumidityStats,
             &analysis.CloudIndexStats, &analysis.WindStats }) {
        EXPECT_TRUE(stats->Empty);
        EXPECT_TRUE(stats->IsEmptyForDisplay());
        EXPECT_EQ(stats->Count, 0);
        EXPECT_EQ(stats->Min, 2147483647.0);
        EXPECT_EQ(stats->Max, -2147483647.0);
    }
    EXPECT_TRUE(analysis.RadiationSums.IsEmpty());
    EXPECT_TRUE(analysis.RainSums.IsEmpty());
    EXPECT_FALSE(analysis.IsFinished());
    const QColor face(236, 233, 216);
    for (int n = 0; n <= kInclinations; ++n)
        EXPECT_EQ(analysis.RadiationSums.CellColour(3, n, face), face);
    EXPECT_EQ(analysis.RainSums.AxisStep(), 4.0);
    UnitSystemScope ip(1);
    EXPECT_DOUBLE_EQ(analysis.RainSums.AxisStep(), 0.16);
}

TEST(ClimateAnalysis, OneHourAddsStatisticsHorizontalSumsAndTheNinetySixSurfaces)
{
    HourStream stream;
    stream.temperature = 12.5;
    stream.relativeHumidity = 0.81;
    stream.rain = 0.4;
    stream.wind = 3;
    stream.oriented.direct = 100;
    stream.oriented.diffuse = 20;
    stream.oriented.reflected = 3;
    stream.oriented.counterRadiation = 300;
    stream.oriented.groundCounterRadiation = 30;
    stream.oriented.reflectedCounterRadiation = 1;
    TAnalysis analysis;
    analysis.AddHour(stream);

    // The horizontal question first, then n = 1..6 and within each n the orientations o = 0..15; all of
    // kind 2 with the driving-rain coefficients 0 and 0.2.
    ASSERT_EQ(stream.queries.size(), 97u);
    for (size_t i = 0; i < stream.queries.size(); ++i) {
        const OrientedClimateQuery& q = stream.queries[i];
        const int n = i == 0 ? 0 : static_cast<int>((i - 1) / 16) + 1;
        const int o = i == 0 ? 0 : static_cast<int>((i - 1) % 16);
        EXPECT_EQ(q.radiationMode, 2) << i;
        EXPECT_DOUBLE_EQ(q.azimuth, o * kPi / 8) << i;
        EXPECT_DOUBLE_EQ(q.inclination, n * kPi / 12) << i;
        EXPECT_EQ(q.rainCoefficient1, 0.0);
        EXPECT_EQ(q.rainCoefficient2, 0.2);
    }
    EXPECT_EQ(analysis.TemperatureStats.Mean, 12.5);
    EXPECT_DOUBLE_EQ(analysis.HumidityStats.Mean, 81.0);
    EXPECT_EQ(analysis.WindStats.Mean, 3.0);
    EXPECT_EQ(analysis.RainSums.NormalRain, 0.4);
    EXPECT_EQ(analysis.RadiationSums.ShortWave, 123.0);
    EXPECT_EQ(analysis.RadiationSums.LongWave, 331.0);
    for (int o = 0; o < kOrientations; ++o) {
        for (int n = 1; n <= kInclinations; ++n)
            EXPECT_EQ(analysis.RadiationSums.Table[o][n], 123.0);
        // Driving rain of the vertical walls only: queries 82..97.
        EXPECT_EQ(analysis.RainSums.DrivingRain[o], 82.0 + o);
    }

    // Without rain, wind and long-wave data those stay empty; the viewer's variant adds rain and wind
    // anyway.
    stream.hasRain = stream.hasWind = stream.hasLongWave = false;
    TAnalysis without;
    without.AddHour(stream);
    EXPECT_EQ(without.RainSums.NormalRain, 0.0);
    EXPECT_TRUE(without.WindStats.Empty);
    EXPECT_EQ(without.RadiationSums.LongWave, 0.0);
    TAnalysis viewer;
    viewer.AddsRainAndWindEveryHour = true;
    viewer.AddHour(stream);
    EXPECT_EQ(viewer.RainSums.NormalRain, 0.4);
    EXPECT_EQ(viewer.WindStats.Count, 1);
    EXPECT_EQ(viewer.RadiationSums.LongWave, 0.0);

    // A constant cloud index (the fall-back 0.66 of a stream without cloud data) tells nothing.
    for (int hour = 0; hour < 5; ++hour)
        analysis.AddHour(stream);
    EXPECT_FALSE(analysis.CloudIndexStats.Empty);
    EXPECT_TRUE(analysis.CloudIndexStats.IsEmptyForDisplay());
}

TEST(ClimateAnalysis, FinishDividesOnceAndAssignCarriesTheFinishedState)
{
    HourStream stream;
    stream.oriented.direct = 500;
    TAnalysis analysis;
    for (int hour = 0; hour < 4; ++hour)
        analysis.AddHour(stream);
    analysis.Finish();
    EXPECT_DOUBLE_EQ(analysis.RadiationSums.ShortWave, 2.0); // 4 × 500 W h = 2 kW h
    analysis.Finish(); // a second division would make it 0.002
    EXPECT_DOUBLE_EQ(analysis.RadiationSums.ShortWave, 2.0);
    EXPECT_DOUBLE_EQ(analysis.RadiationSums.Table[5][3], 2.0);

    TAnalysis copy;
    copy.AddsRainAndWindEveryHour = true;
    copy.Assign(analysis);
    EXPECT_TRUE(copy.IsFinished());
    EXPECT_TRUE(copy.AddsRainAndWindEveryHour); // the variant stays with the object
    copy.Finish();
    EXPECT_DOUBLE_EQ(copy.RadiationSums.ShortWave, 2.0);
    EXPECT_EQ(copy.RainSums.DrivingRain, analysis.RainSums.DrivingRain);

    copy.Clear();
    EXPECT_FALSE(copy.IsFinished());
    EXPECT_TRUE(copy.RadiationSums.IsEmpty());
    EXPECT_TRUE(copy.TemperatureStats.Empty);
}

TEST(ClimateAnalysis, CellColourRunsBlackRedYellowGreenCyan)
{
    struct Case {
        int d; // colour step 0..1020
        QColor colour;
    };
    const Case cases[] = {
        { 0, QColor(0, 0, 0) },
        { 255, QColor(255, 0, 0) },
        { 256, QColor(255, 1, 0) },
        { 510, QColor(255, 255, 0) },
        { 511, QColor(254, 255, 0) },
        { 765, QColor(0, 255, 0) },
        { 766, QColor(0, 255, 1) },
        { 1020, QColor(0, 255, 255) },
    };
    const QColor face(Qt::gray);
    for (const Case& c : cases) {
        TRadiationSum sums;
        sums.ShortWave = 1e-9; // not empty
        // v = d / 1020 · 2400 kW h/m² gives step d.
        sums.Table[2][4] = c.d / 1020.0 * 2400.0;
        EXPECT_EQ(sums.CellColour(2, 4, face), c.colour) << c.d;
    }
    TRadiationSum sums;
    sums.ShortWave = 5000; // beyond 2400: cyan
    EXPECT_EQ(sums.CellColour(0, 0, face), QColor(0, 255, 255));
    sums.ShortWave = 2400;
    EXPECT_EQ(sums.CellColour(9, 0, face), QColor(0, 255, 255)); // n = 0 is the horizontal sum
}

TEST(ClimateAnalysis, AxisStepFollowsTheLargestWall)
{
    const std::pair<double, double> cases[] = { { 0, 4 }, { 50, 4 }, { 50.5, 10 }, { 100, 10 }, { 100.5, 50 },
        { 300.5, 75 }, { 500.5, 100 }, { 700.5, 150 }, { 1000.5, 200 } };
    for (const auto& [largest, step] : cases) {
        TRainSum rain;
        rain.DrivingRain[11] = largest;
        rain.DrivingRain[3] = largest / 2;
        EXPECT_EQ(rain.AxisStep(), step) << largest;
        UnitSystemScope ip(1);
        EXPECT_DOUBLE_EQ(rain.AxisStep(), step / 25) << largest;
    }
}

TEST(RadiationRoseGeometry, PolarRoundTripInAllQuadrantsAndTheCompassPoints)
{
    // South down, west left, north up, east right, each on the outer ring.
    const struct {
        double azimuth;
        QPoint point;
    } compass[] = { { 0, { 165, 300 } }, { kPi / 2, { 30, 165 } }, { kPi, { 165, 30 } },
        { 3 * kPi / 2, { 300, 165 } } };
    for (const auto& c : compass) {
        EXPECT_EQ(PolarToClient(c.azimuth, kPi / 2), c.point) << c.azimuth;
        double azimuth = -1, inclination = -1;
        ClientToPolar(c.point, azimuth, inclination);
        EXPECT_NEAR(azimuth, c.azimuth, 1e-12);
        EXPECT_NEAR(inclination, kPi / 2, 1e-12);
    }
    EXPECT_EQ(PolarToClient(1.0, 0.0), QPoint(165, 165));

    // One azimuth in each quadrant, at two inclinations: back within the pixel rounding.
    for (const double azimuth : { 0.4, 2.0, 3.7, 5.6 }) {
        for (const double inclination : { 0.6, 1.4 }) {
            double a = -1, b = -1;
            ClientToPolar(PolarToClient(azimuth, inclination), a, b);
            const double r = inclination * 2 / kPi * kRoseRadius; // [px]
            EXPECT_NEAR(a, azimuth, 1.0 / r) << azimuth << " " << inclination;
            EXPECT_NEAR(b, inclination, 1.0 / kRoseRadius * kPi / 2) << azimuth << " " << inclination;
        }
    }

    // The cell under a point: the centre is the horizontal, south of the last half sector orientation 0,
    // nothing outside the outer ring.
    int o = -1, n = -1;
    ASSERT_TRUE(RoseCellAt({ 166, 166 }, o, n));
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(RoseCellAt(PolarToClient(15.7 * kPi / 8, kPi / 4), o, n));
    EXPECT_EQ(o, 0);
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(RoseCellAt(PolarToClient(4 * kPi / 8, kPi / 2), o, n));
    EXPECT_EQ(o, 4);
    EXPECT_EQ(n, 6);
    EXPECT_FALSE(RoseCellAt({ 165, 302 }, o, n));
    EXPECT_FALSE(RoseCellAt({ 2, 2 }, o, n));
}

// ---------------------------------------------------------------------------------------------------
// A year of real weather.

struct EpwYear {
    double latitude = 0, longitude = 0, timeZone = 0, height = 0; // [°], [°], [h], [m]
    std::vector<int> month, day, hour; // hour 1..24: the hour ending then, local standard time
    std::vector<double> temperature, humidity, ghi, dni, dhi, wind;
};

// The file's own columns: LOCATION line fields 6-9, data rows from line 9 (dry bulb 6, relative humidity
// 8, global horizontal 13, direct normal 14, diffuse horizontal 15, wind speed 21, counted from 0).
EpwYear ReadEpw(const QString& fileName)
{
    EpwYear year;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return year;
    for (int line = 1; !f.atEnd(); ++line) {
        const QList<QByteArray> v = f.readLine().trimmed().split(',');
        if (line == 1 && v.size() >= 10) {
            year.latitude = v[6].toDouble();
            year.longitude = v[7].toDouble();
            year.timeZone = v[8].toDouble();
            year.height = v[9].toDouble();
        }
        if (line <= 8 || v.size() < 22)
            continue;
        year.month.push_back(v[1].toInt());
        year.day.push_back(v[2].toInt());
        year.hour.push_back(v[3].toInt());
        year.temperature.push_back(v[6].toDouble());
        year.humidity.push_back(v[8].toDouble());
        year.ghi.push_back(v[13].toDouble());
        year.dni.push_back(v[14].toDouble());
        year.dhi.push_back(v[15].toDouble());
        year.wind.push_back(v[21].toDouble());
    }
    return year;
}

// Sun position after Spencer (1971) for the declination and the equation of time, with the usual
// spherical relations (Duffie and Beckman, Solar Engineering of Thermal Processes, ch. 1): zenith and
// azimuth [rad], the azimuth from south, positive west.
void SunPosition(const EpwYear& y, size_t i, double& zenith, double& azimuth)
{
    static constexpr int kDaysBefore[] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    const int dayOfYear = kDaysBefore[y.month[i] - 1] + y.day[i];
    const double standardTime = y.hour[i] - 0.5; // the middle of the hour ending at `hour` [h]
    const double g = 2 * kPi / 365 * (dayOfYear - 1 + (standardTime - 12) / 24);
    const double equationOfTime = 229.18
        * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) - 0.014615 * std::cos(2 * g)
            - 0.040849 * std::sin(2 * g)); // [min]
    const double declination = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g)
        - 0.006758 * std::cos(2 * g) + 0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g)
        + 0.00148 * std::sin(3 * g);
    const double solarTime = standardTime + (4 * (y.longitude - 15 * y.timeZone) + equationOfTime) / 60;
    const double hourAngle = (solarTime - 12) * 15 * kPi / 180; // afternoon positive
    const double phi = y.latitude * kPi / 180;
    const double cosZenith
        = std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(hourAngle);
    zenith = std::acos(std::clamp(cosZenith, -1.0, 1.0));
    azimuth = std::atan2(
        std::sin(hourAngle), std::cos(hourAngle) * std::sin(phi) - std::tan(declination) * std::cos(phi));
}

struct RealYearCase {
    const char* file;
    double horizontalTolerance; // relative
    double southWallTolerance; // relative
};

class ClimateAnalysisRealYear : public ::testing::TestWithParam<RealYearCase> { };

TEST_P(ClimateAnalysisRealYear, AgreesWithAnIndependentComputation)
{
    const RealYearCase& c = GetParam();
    const QString fileName = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/") + QLatin1String(c.file);
    if (!QFileInfo::exists(fileName))
        GTEST_SKIP() << "shared climate data not found: " << fileName.toStdString();
    const EpwYear y = ReadEpw(fileName);
    ASSERT_EQ(y.temperature.size(), 8760u);

    // The stream as the analysis opens it: from 1 January 2004, radiation mode 2, ground reflectivity 0.2.
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded()) << module.Binding().loadError.toStdString();
    constexpr double kReflectivity = 0.2;
    ClimateFileSetup setup;
    setup.radiationMode = 2;
    setup.startDate = EncodeDateTime(2004, 1, 1);
    setup.terrShortWaveReflectivity = kReflectivity;
    setup.geoData = [&y](const QString&) {
        return GeographicData { y.height, y.latitude, y.longitude, y.timeZone, -1.0 };
    };
    const std::shared_ptr<IClimateDataExt> stream = OpenClimateFile(fileName, setup);
    ASSERT_NE(stream, nullptr);
    TAnalysis analysis;
    analysis.RadiationSums.HasLongWave = stream->HasLongWaveData();
    for (int hour = 0; hour < 8760; ++hour) {
        analysis.AddHour(*stream);
        stream->NextStep(1.0);
    }
    analysis.Finish();

    // Statistics: within the file's resolution (one decimal for temperature and wind, whole percent).
    double tSum = 0, tMax = -1e9, tMin = 1e9, rhSum = 0, rhMax = -1e9, rhMin = 1e9, windSum = 0;
    double horizontal = 0, southWall = 0, fileGlobal = 0; // [W h/m²]
    for (size_t i = 0; i < 8760; ++i) {
        tSum += y.temperature[i];
        tMax = std::max(tMax, y.temperature[i]);
        tMin = std::min(tMin, y.temperature[i]);
        rhSum += y.humidity[i];
        rhMax = std::max(rhMax, y.humidity[i]);
        rhMin = std::min(rhMin, y.humidity[i]);
        windSum += y.wind[i];
        fileGlobal += y.ghi[i];
        // Isotropic sky on a vertical wall facing south: beam DNI·cos θ with cos θ = sin z·cos(γs),
        // half the sky's diffuse, and half the ground's reflection of the global horizontal.
        double zenith = 0, azimuth = 0;
        SunPosition(y, i, zenith, azimuth);
        const double beamHorizontal = zenith < kPi / 2 ? y.dni[i] * std::cos(zenith) : 0.0;
        const double global = beamHorizontal + y.dhi[i];
        horizontal += global;
        const double cosIncidence = std::sin(zenith) * std::cos(azimuth);
        const double beamWall = zenith < kPi / 2 && cosIncidence > 0 ? y.dni[i] * cosIncidence : 0.0;
        southWall += beamWall + 0.5 * y.dhi[i] + 0.5 * kReflectivity * global;
    }
    EXPECT_NEAR(analysis.TemperatureStats.Mean, tSum / 8760, 0.05);
    EXPECT_NEAR(analysis.TemperatureStats.Max, tMax, 0.05);
    EXPECT_NEAR(analysis.TemperatureStats.Min, tMin, 0.05);
    EXPECT_NEAR(analysis.HumidityStats.Mean, rhSum / 8760, 0.5);
    EXPECT_NEAR(analysis.HumidityStats.Max, rhMax, 0.5);
    EXPECT_NEAR(analysis.HumidityStats.Min, rhMin, 0.5);
    EXPECT_NEAR(analysis.WindStats.Mean, windSum / 8760, 0.05);

    const double analysedHorizontal = analysis.RadiationSums.ShortWave * 1000; // [W h/m²]
    const double analysedSouth = analysis.RadiationSums.Table[0][kInclinations] * 1000;
    std::printf("%s: horizontal %.1f kWh/m2 (own %.1f, file GHI %.1f, %+.2f %%), south wall %.1f kWh/m2 "
                "(own %.1f, %+.2f %%)\n",
        c.file, analysedHorizontal / 1000, horizontal / 1000, fileGlobal / 1000,
        100 * (analysedHorizontal / horizontal - 1), analysedSouth / 1000, southWall / 1000,
        100 * (analysedSouth / southWall - 1));
    EXPECT_NEAR(analysedHorizontal, horizontal, c.horizontalTolerance * horizontal);
    EXPECT_NEAR(analysedSouth, southWall, c.southWallTolerance * southWall);
}

// The library places the sun by a simpler algorithm and caps the irradiance at 1200 W/m²; the sums it
// gives differed from the own computation by +0.03 % and -0.10 % on the horizontal and by -0.01 % and
// -0.67 % on the south wall (Aachen, San Francisco). The tolerances leave room for that: 1 % and 2 %.
INSTANTIATE_TEST_SUITE_P(Files, ClimateAnalysisRealYear,
    ::testing::Values(RealYearCase { "DEU_NW_Aachen.105010_TMYx.epw", 0.01, 0.02 },
        RealYearCase { "USA_CA_San_Francisco_TMY3.epw", 0.01, 0.02 }),
    [](const auto& info) { return std::string(info.param.file).substr(0, 7); });

} // namespace
