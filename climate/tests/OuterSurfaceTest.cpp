// SPDX-License-Identifier: MIT
// Surface queries of the outdoor climate classes: the current row through the class terms to the loads.
#include "ClimateReaders.h"
#include "OuterModel.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks what the outdoor climate classes return for tilted surfaces, with no climate file read. A
// test builds a climate object, gives it parameters and loads a hand-made row through SetRow,
// which ends in updateCurrentValues so that the derived values are ready for the queries. SetSun
// adds a sun position where a test needs one. Oriented flattens the resulting loads into twelve
// numbers, which the tests pick out by position and compare with the SurfaceLoads functions or
// with short sums over the row's values.
constexpr double kPi = 3.14159265358979323846;

// Puts a row of (column, value) pairs into a climate as its current row, as a reader and a row load would.
void SetRow(Outer& c, std::initializer_list<std::pair<int, double>> values, size_t extraWidth = 0)
{
    // Columns left at -1 count as absent, so a second call on the same climate forgets the columns
    // of the first.
    c.columnIndex.fill(-1);
    int position = 0;
    for (const auto& v : values) {
        c.columnIndex[size_t(v.first)] = position++;
    }
    // The extra width adds unnamed zero floats behind the named columns, room for raw data such as
    // the wind shares.
    c.rowWidth = position + int(extraWidth);
    c.currentRow.assign(size_t(c.rowWidth), 0.0f);
    for (const auto& v : values) {
        // Values are narrowed to float here, so exact comparisons need numbers that single
        // precision holds, such as 0.625 or 0.75.
        c.currentRow[size_t(c.columnIndex[size_t(v.first)])] = float(v.second);
    }
    c.updateCurrentValues();
}

// Takes the height in degrees but stores the azimuth as given; the tests pass it in radians, like
// the surface angles.
void SetSun(Outer& c, double heightDeg, double azimuth)
{
    c.sinSunHeight = std::sin(heightDeg * kPi / 180.0);
    c.cosSunHeight = std::cos(heightDeg * kPi / 180.0);
    c.sunAzimuth = azimuth;
}

std::vector<double> Oriented(
    Outer& c, int kind, double azimuth, double inclination, double r1 = 0.0, double r2 = 0.0)
{
    const SurfaceLoads::OrientedLoads l = c.getOrientedLoads(kind, azimuth, inclination, r1, r2);
    // The order matches quantities 3 to 14 of getClimateDataExt, so index i here is quantity i + 3
    // there. Tests rely on these positions, for example 3 for counter-radiation and 6 for driving
    // rain.
    return { l.direct, l.diffuse, l.reflected, l.counterRadiation, l.terrestrialEmission,
        l.reflectedCounterRadiation, l.drivingRain, l.heatTransfer, l.cosIncidence, l.windFactor,
        l.tanSunHeight, l.tanAzimuthDifference };
}

// A binary/ASCII climate: the class terms give what the plain surface functions give for its snapshot,
// for every kind and a spread of surfaces, through both query forms.
TEST(OuterSurface, ClassTermsAgreeWithTheSurfaceFunctions)
{
    VAClimate c("none.vac");
    c.setParameters(0.4, 0.9, 0.2, 0.1, 0.0, 1.5);
    SetRow(c,
        { { TA, 8.0 }, { HREL, 0.7 }, { ISGH, 450.0 }, { ISD, 150.0 }, { WD, 200.0 }, { WS, 3.0 },
            { RN, 1.2 } });
    SetSun(c, 35.0, 0.3);
    EXPECT_DOUBLE_EQ(c.current.directHorizontal, 300.0) << "global minus diffuse";
    EXPECT_DOUBLE_EQ(c.current.windVelocity, 3.0) << "WS stands in for WV";
    EXPECT_DOUBLE_EQ(c.getTemperature(), 9.5) << "temperature shift";
    const auto snapshot = OuterModel::SnapshotOf(c);
    for (int kind : { 0, 1, 2 }) {
        // Inclination in radians: 0 is horizontal, pi / 2 vertical, and 2.8 leans past vertical
        // towards the ground.
        for (double beta : { 0.0, 1.0, kPi / 2, 2.8 }) {
            for (double gamma : { -1.5, 0.0, 0.3, 2.5 }) {
                const auto expected
                    = SurfaceLoads::ComputeOrientedLoads(snapshot, kind, gamma, beta, 0.1, 0.2);
                const std::vector<double> got = Oriented(c, kind, gamma, beta, 0.1, 0.2);
                const double want[12]
                    = { expected.direct, expected.diffuse, expected.reflected, expected.counterRadiation,
                          expected.terrestrialEmission, expected.reflectedCounterRadiation,
                          expected.drivingRain, expected.heatTransfer, expected.cosIncidence,
                          expected.windFactor, expected.tanSunHeight, expected.tanAzimuthDifference };
                for (int i = 0; i < 12; ++i) {
                    // The absolute part of the tolerance keeps the check usable where the expected
                    // value is zero.
                    EXPECT_NEAR(got[size_t(i)], want[i], 1e-9 * std::fabs(want[i]) + 1e-9)
                        << "kind " << kind << " beta " << beta << " gamma " << gamma << " output " << i;
                }
                // Quantity 0 is the station pressure and 1 the shifted temperature, 8.0 + 1.5 =
                // 9.5; the loads start at 3.
                const int which[15] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 };
                double values[15] = {};
                EXPECT_EQ(c.getClimateDataExt(kind, gamma, beta, 0.1, 0.2, 15, which, values), 0);
                EXPECT_EQ(values[0], c.current.stationPressure);
                EXPECT_EQ(values[1], 9.5);
                for (int i = 0; i < 12; ++i) {
                    EXPECT_EQ(values[i + 3], got[size_t(i)]) << "quantity " << i + 3;
                }
            }
        }
    }
    // The long-wave terms only for kind 2.
    const std::vector<double> shortWave = Oriented(c, 0, 0.0, kPi / 2);
    EXPECT_EQ(shortWave[3] + shortWave[4] + shortWave[5], 0.0);
    // Facing the ground: no sky, yet a finite reflected counter-radiation.
    const std::vector<double> soffit = Oriented(c, 2, 0.0, kPi);
    EXPECT_NEAR(soffit[3], 0.0, 1e-9);
    EXPECT_TRUE(std::isfinite(soffit[5]));
    EXPECT_GT(soffit[5], 0.0);
}

TEST(OuterSurface, StationPressureFromTheSeaLevelColumn)
{
    VAClimate c("none.vac");
    c.setParameters(0.4, 0.9, 0.2, 0.1, 0.0, 0.0);
    // The height must be set before the row, since loading the row derives the station pressure
    // from it.
    c.setHeight(500.0);
    SetRow(c, { { TA, 10.0 }, { HREL, 0.8 }, { PMSL, 1013.25 } });
    EXPECT_NEAR(c.current.stationPressure,
        SurfaceLoads::StationPressureFromSeaLevel(1013.25, 0.8, 10.0, 500.0), 1e-6);
    SetRow(c, { { TA, 10.0 }, { HREL, 0.8 }, { PSTA, 960.0 }, { PMSL, 1013.25 } });
    // The column is in hPa and the derived pressure in Pa: 960 x 100 = 96000.
    EXPECT_DOUBLE_EQ(c.current.stationPressure, 96000.0) << "the station column wins";
}

TEST(OuterSurface, EpwCounterRadiationFromItsInfraredColumn)
{
    EPWClimate c("missing.epw");
    c.setParameters(0.6, 0.9, 0.2, 0.1, 0.0, 0.0);
    SetRow(c, { { TA, 5.0 }, { HREL, 0.9 }, { ILAH, 310.0 }, { ILM, 999.0 } });
    // A vertical surface sees half the sky, so 310 x 0.5 = 155; using the 999 of ILM would show at
    // once.
    EXPECT_DOUBLE_EQ(Oriented(c, 2, 0.0, kPi / 2)[3], 155.0)
        << "ILAH x C; the surface column is not consulted";
    SetRow(
        c, { { TA, 5.0 }, { HREL, 0.75 }, { ILAH, 9999.0 } }); // values exact in the rows' single precision
    EXPECT_NEAR(
        Oriented(c, 2, 0.0, kPi / 2)[3], SurfaceLoads::CloudIndexCounterRadiation(0.6, 0.5, 5.0, 0.75), 1e-9)
        << "9999: no value, the cloud index stands in";
}

TEST(OuterSurface, WetFileSelectionsAndSources)
{
    QORClimate c("none.wet");
    c.setParameters(0.5, 0.9, 0.2, 0.1, 0.0, 2.0);
    // 17 value columns, then 20 bytes of wind shares (16 used).
    SetRow(c,
        { { TA, 12.0 }, { TBS, 9.0 }, { TWS, 8.0 }, { TGS, 7.0 }, { TG05, 6.0 }, { TG1, 5.0 },
            { HREL, 0.625 }, { ISDH, 200.0 }, { ISD, 100.0 }, { ISM, 321.0 }, { RN, 2.0 }, { RM, 0.4 },
            { WD, 180.0 }, { WV, 3.0 }, { ILAH, 290.0 }, { ILTH, 330.0 }, { CI, 0.5 } },
        5);
    // Five extra floats give the 20 bytes. They are copied in after SetRow because SetRow rebuilds
    // the row with zeros.
    int8_t shares[20] = {};
    shares[7] = 30; // always from the south
    std::memcpy(&c.currentRow[17], shares, sizeof shares);
    SetSun(c, 40.0, 0.0);

    c.temperatureSelection = 4;
    c.fixedRelHumidity = 0.55;
    EXPECT_DOUBLE_EQ(c.getRelHumidity(), 0.55) << "selection 4 takes the fixed humidity";
    EXPECT_DOUBLE_EQ(c.getTemperature(), 6.0) << "TG05 without the shift";
    c.temperatureSelection = 0;
    // Selection 0 is the air temperature with the shift: 12 + 2 = 14.
    EXPECT_DOUBLE_EQ(c.getTemperature(), 14.0);
    c.temperatureSelection = 1;
    c.keepVapourPressure = true;
    // With the vapour pressure kept, humidity is converted from the shifted air temperature of 14
    // to the 9 of TBS, so humidity times saturation pressure must be equal on both sides.
    EXPECT_NEAR(c.getRelHumidity() * SurfaceLoads::SaturationPressure(9.0),
        0.625 * SurfaceLoads::SaturationPressure(14.0), 1e-6);

    // Azimuth 0 faces south and pi faces north, so the same shares give the full factor on one
    // side and none on the other.
    EXPECT_NEAR(c.windFactor(0.0, 0.0), 1.0, 1e-12) << "south face, wind always from the south";
    EXPECT_NEAR(c.windFactor(kPi, 0.0), 0.0, 1e-12);

    c.radiationSource = 1;
    c.rainSource = 1;
    // The measured sources ignore orientation and rain factors: ISM comes back whole as the direct
    // part and RM as the driving rain, while ILAH is still halved, 290 x 0.5 = 145.
    std::vector<double> o = Oriented(c, 2, kPi, kPi / 2, 0.1, 0.2);
    EXPECT_EQ(o[0], 321.0) << "measured short-wave";
    EXPECT_EQ(o[1] + o[2], 0.0);
    EXPECT_DOUBLE_EQ(o[3], 145.0) << "long-wave from the columns";
    EXPECT_NEAR(o[6], 0.4, 1e-6) << "measured driving rain";
    c.radiationSource = 2;
    c.rainSource = 0;
    o = Oriented(c, 2, 0.0, kPi / 2, 0.1, 0.2);
    EXPECT_EQ(o[0] + o[3] + o[4] + o[5], 0.0) << "no radiation";
    // Rain factors with a wind factor of 1 and WV of 3: (0.1 + 0.6) x 2.0 = 1.4.
    EXPECT_NEAR(o[6], (0.1 + 1.0 * 0.2 * 3.0) * 2.0, 1e-9);

    // The start values differ from the expected ones, so a call that returned true without writing
    // would be noticed; the last query has to overwrite the 7.0 left before it.
    double v = 0.0;
    EXPECT_TRUE(c.getValue(141, &v));
    EXPECT_EQ(v, 3.0);
    v = 1.0;
    EXPECT_TRUE(c.getValue(142, &v));
    EXPECT_EQ(v, 0.5);
    v = 0.0;
    EXPECT_TRUE(c.getValue(143, &v));
    EXPECT_EQ(v, 7.0) << "ground temperature at the surface: TGS";
    EXPECT_TRUE(c.getValue(136, &v));
    EXPECT_EQ(v, 0.0);
}

TEST(OuterSurface, TestReferenceYearAndKliTerms)
{
    TRYClimate t("none.try");
    t.setParameters(0.5, 0.9, 0.2, 0.1, 0.0, 0.0);
    SetRow(t, { { TA, 10.0 }, { HREL, 0.7 }, { ILTH, -340.0 }, { ILAH, 280.0 } });
    // The column holds emission as a negative number; the load is positive: 0.9 x 340 x 0.5 = 153.
    EXPECT_DOUBLE_EQ(Oriented(t, 2, 0.0, kPi / 2)[4], 0.9 * 340.0 * 0.5);

    TRY2004Climate t4("none.dat");
    t4.setParameters(0.5, 0.93, 0.2, 0.1, 0.0, 0.0);
    SetRow(t4, { { TA, 10.0 }, { HREL, 0.7 }, { ILTH, -340.0 }, { ILAH, 280.0 }, { RN, 3.0 } });
    // Here the column is taken to include reflected sky radiation, so (1 - 0.93) x 280 = 19.6
    // comes off first: (340 - 19.6) x 0.5 = 160.2.
    EXPECT_NEAR(Oriented(t4, 2, 0.0, kPi / 2)[4], (340.0 - 0.07 * 280.0) * 0.5, 1e-9);
    // With a first rain factor of 1.0 the usual rain formula would give 3.0 from RN.
    EXPECT_EQ(Oriented(t4, 0, 0.0, kPi / 2, 1.0, 0.0)[6], 0.0) << "no driving rain from these years";

    Sorvane k("none.kli");
    k.setKliParameters(0.0, 0);
    SetRow(k, { { TA, 10.0 }, { HREL, 0.7 }, { ISM, -12.0 } });
    // For kind 0 the measured value passes through with its sign; kind 2 cuts it at zero.
    EXPECT_EQ(Oriented(k, 0, 0.0, kPi / 2)[0], -12.0);
    EXPECT_EQ(Oriented(k, 2, 0.0, kPi / 2)[0], 0.0) << "negative values cut for the long-wave kind";
    const std::vector<double> o = Oriented(k, 2, 0.0, kPi / 2);
    EXPECT_EQ(o[1] + o[2] + o[3] + o[4] + o[5], 0.0);
}

} // namespace
