// SPDX-License-Identifier: MIT
// Loads on oriented surfaces: hand-computed terms, radiation balances and the column rules of the surface
// terms.
#include "SurfaceLoads.h"

#include "SunPosition.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace SurfaceLoads;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Combined bound: the allowed gap is rtol * |expected| + atol. When the expected value is 0 only
// atol is left, so those cases need atol > 0 unless an exact result is meant. A NaN fails too,
// because the comparison is then false.
void ExpectClose(double actual, double expected, double rtol, double atol, const std::string& what)
{
    EXPECT_LE(std::fabs(actual - expected), rtol * std::fabs(expected) + atol)
        << what << ": got " << actual << ", expected " << expected;
}

// Takes Celsius and converts to kelvin before the fourth power; 10 C gives 5.67e-8 * 283.15^4,
// about 364.5 W/m2.
double BlackBodyC(double t)
{
    return kStefanBoltzmann * std::pow(t + kKelvin, 4);
}

// A mild spring noon: 10 C, 80 %, sun 30 degrees high due south, 300 W/m2 direct and 100 W/m2 diffuse
// on the horizontal, 2 mm/h of rain, 4 m/s of wind from the south, half-clouded sky.
ClimateSnapshot SpringNoon()
{
    // Both parameterised suites start from this snapshot, and their expected values are worked out
    // from its numbers. Changing a value here shifts many expectations below.
    ClimateSnapshot c;
    // A value counts only if its column is marked present. The measured and long-wave columns
    // (ISM, ILM, ILAH, ILTH, RM) stay unset, so the rules that depend on them are off until a case
    // switches them on.
    for (int col : { TA, HREL, ISDH, ISD, RN, WD, WV }) {
        c.columns.set(col);
    }
    c.temperature = 10.0;
    c.relHumidity = 0.8;
    c.directHorizontal = 300.0;
    c.diffuseHorizontal = 100.0;
    // Kept apart from diffuseHorizontal: with rowISD at 0 the diffuse term is expected to vanish
    // even though diffuseHorizontal still holds 100.
    c.rowISD = 100.0;
    c.rain = 2.0;
    // Two azimuth origins meet here: the wind direction has south at pi, the surfaces have south
    // at 0. This wind therefore gives wind factor 1 on kSouth and -1 on kNorth.
    c.windDirection = kPi; // from the south
    c.windVelocity = 4.0;
    c.cloudIndex = 0.5;
    // Emissivity 0.9 and long-wave reflectivity 0.1 add up to 1, as for an opaque ground.
    c.groundEmissivity = 0.9;
    c.groundShortWaveReflectivity = 0.2;
    c.groundLongWaveReflectivity = 0.1;
    // Sine and cosine are stored separately, so both must come from the same height. A case that
    // moves the sun has to replace the pair together.
    c.sun.sinSunHeight = std::sin(30 * kDeg);
    c.sun.cosSunHeight = std::cos(30 * kDeg);
    c.sun.sunAzimuth = 0.0;
    return c;
}

// Surfaces: a roof facing up and the four walls (azimuth from south, positive west).
constexpr double kRoof[2] = { 0.0, 0.0 };
constexpr double kRoofTurnedNorth[2] = { kPi, 0.0 }; // wind factor -1, but flat
constexpr double kSouth[2] = { 0.0, kPi / 2 };
constexpr double kWest[2] = { kPi / 2, kPi / 2 };
constexpr double kNorth[2] = { kPi, kPi / 2 };

// One row of the table: a surface, the term to read from its loads, and the expected value. The
// surface is a bare pointer, so it must refer to an array that outlives the tests, such as the
// namespace constants above.
struct TermCase {
    const char* name;
    const double* surface; // azimuth, inclination
    std::function<double(const OrientedLoads&)> term;
    double expected; // worked out by hand from the formulas of each term
};

// GoogleTest finds this overload through the namespace of TermCase and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const TermCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandComputedTerms : public ::testing::TestWithParam<TermCase> { };

TEST_P(HandComputedTerms, MatchTheWorkedValues)
{
    const TermCase& tc = GetParam();
    // The last two arguments are the rain coefficients: a constant part of 0 and a wind part of
    // 0.2. The south wall thus gets 0.2 * 4 m/s * 1 * 2 mm/h = 1.6, and the walls with no wind
    // component towards them get 0.
    const OrientedLoads loads
        = ComputeOrientedLoads(SpringNoon(), kKindLongWave, tc.surface[0], tc.surface[1], 0.0, 0.2);
    ExpectClose(tc.term(loads), tc.expected, 1e-9, 1e-9, tc.name);
}

// Direct normal = 300 / sin 30 = 600 W/m2. Boehm's sky (no ILAH column), 10 C and 80 %: dew point
// 6.70 C, eps_clear = 0.79 - 0.174 * 10^(-0.041 * 9.834 hPa) = 0.7222, horizontal counter-radiation
// 0.5 * sigma * 279.85^4 + 0.5 * 0.7222 * sigma * 283.15^4 = 305.359 W/m2.
const TermCase kTermCases[] = {
    { "direct_roof", kRoof, [](const OrientedLoads& l) { return l.direct; }, 600.0 * 0.5 },
    { "direct_south", kSouth, [](const OrientedLoads& l) { return l.direct; }, 600.0 * std::cos(30 * kDeg) },
    { "direct_west", kWest, [](const OrientedLoads& l) { return l.direct; }, 0.0 },
    { "direct_north", kNorth, [](const OrientedLoads& l) { return l.direct; }, 0.0 },
    { "diffuse_roof", kRoof, [](const OrientedLoads& l) { return l.diffuse; }, 100.0 },
    { "diffuse_wall", kSouth, [](const OrientedLoads& l) { return l.diffuse; }, 50.0 },
    { "reflected_roof", kRoof, [](const OrientedLoads& l) { return l.reflected; }, 0.0 },
    { "reflected_wall", kNorth, [](const OrientedLoads& l) { return l.reflected; }, 0.2 * 400.0 * 0.5 },
    { "counter_roof", kRoof, [](const OrientedLoads& l) { return l.counterRadiation; }, 305.35906763957234 },
    { "counter_wall", kWest, [](const OrientedLoads& l) { return l.counterRadiation; }, 152.67953381978617 },
    { "emission_roof", kRoof, [](const OrientedLoads& l) { return l.terrestrialEmission; }, 0.0 },
    { "emission_wall", kWest, [](const OrientedLoads& l) { return l.terrestrialEmission; },
        0.9 * 5.67e-8 * 283.15 * 283.15 * 283.15 * 283.15 * 0.5 },
    { "reflected_counter_wall", kWest, [](const OrientedLoads& l) { return l.reflectedCounterRadiation; },
        0.1 * 305.35906763957234 * 0.5 },
    { "rain_windward", kSouth, [](const OrientedLoads& l) { return l.drivingRain; }, 0.2 * 4.0 * 1.0 * 2.0 },
    { "rain_leeward", kNorth, [](const OrientedLoads& l) { return l.drivingRain; }, 0.0 },
    { "rain_side", kWest, [](const OrientedLoads& l) { return l.drivingRain; }, 0.0 },
    { "transfer_windward", kSouth, [](const OrientedLoads& l) { return l.heatTransfer; },
        4.5 + 6.5 + 4.0 * 1.6 },
    { "transfer_leeward", kNorth, [](const OrientedLoads& l) { return l.heatTransfer; },
        4.5 + 6.5 + 4.0 * 0.33 },
    { "transfer_flat_roof_is_never_leeward", kRoofTurnedNorth,
        [](const OrientedLoads& l) { return l.heatTransfer; }, 4.5 + 6.5 + 4.0 * 1.6 },
    { "wind_factor_south", kSouth, [](const OrientedLoads& l) { return l.windFactor; }, 1.0 },
    { "cos_incidence_south", kSouth, [](const OrientedLoads& l) { return l.cosIncidence; },
        std::cos(30 * kDeg) },
    { "tan_sun_height", kRoof, [](const OrientedLoads& l) { return l.tanSunHeight; }, std::tan(30 * kDeg) },
    { "tan_azimuth_north", kNorth, [](const OrientedLoads& l) { return l.tanAzimuthDifference; },
        std::tan(kPi) },
};
// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SpringNoon, HandComputedTerms, ::testing::ValuesIn(kTermCases),
    [](const ::testing::TestParamInfo<TermCase>& info) { return std::string(info.param.name); });

TEST(SurfaceLoadsPhysics, SaturationPressureMatchesTables)
{
    // Reference values of the saturation pressure over water and ice [Pa].
    ExpectClose(SaturationPressure(0.0), 610.8, 0.002, 0.0, "0 C");
    // With atol 0 the bound is purely relative: 0.3 % of 1228 Pa allows about 3.7 Pa.
    ExpectClose(SaturationPressure(10.0), 1228.0, 0.003, 0.0, "10 C");
    ExpectClose(SaturationPressure(20.0), 2339.0, 0.003, 0.0, "20 C");
    // Below freezing the ice curve is expected. The allowed 1.3 Pa is narrow enough to reject the
    // curve over supercooled water, which lies near 286 Pa at this temperature.
    ExpectClose(SaturationPressure(-10.0), 259.9, 0.005, 0.0, "-10 C over ice");
}

// Over a whole day of sun positions: a horizontal surface receives direct normal x cos(zenith), that is
// the horizontal direct radiation itself, while the sun is above 5.7 degrees; a surface facing away from
// the sun receives no direct radiation; a surface and its reversed twin share the beam and see together
// the whole sky and the whole ground.
TEST(SurfaceLoadsPhysics, ShortWaveBalancesOverADay)
{
    // One object serves all 24 hours. Day and site stay the same, so the values it holds per day
    // remain valid and no Invalidate is needed.
    SunPosition sun;
    SunPosition::Site site;
    site.sinLatitude = std::sin(50.78 * kDeg);
    site.cosLatitude = std::cos(50.78 * kDeg);
    site.longitude = 6.09;
    site.timeZone = 1.0;
    ClimateSnapshot c = SpringNoon();
    // Held constant while the sun moves, and small enough to stay under the 1200 W/m2 cap on
    // direct normal radiation. In the lowest lit hours the sine is about 0.23, giving roughly 1100
    // W/m2. A much larger value would hit the cap and break the balances below.
    c.directHorizontal = 250.0;
    const double rho = c.groundShortWaveReflectivity;
    int litHours = 0;
    for (int hour = 0; hour < 24; ++hour) {
        sun.Update(130, 129 * 86400 + hour * 3600, site);
        c.sun = { sun.sinSunHeight, sun.cosSunHeight, sun.sunAzimuth };
        const std::string at = "hour " + std::to_string(hour);

        // The azimuth of 0.3 is arbitrary: at inclination 0 it must not influence the result. Kind
        // 0 asks for no long-wave terms.
        const OrientedLoads roof = ComputeOrientedLoads(c, 0, 0.3, 0.0, 0.0, 0.0);
        if (c.sun.sinSunHeight > kMinSinSunHeight) {
            ++litHours;
            const double normal = c.directHorizontal / c.sun.sinSunHeight;
            ExpectClose(roof.direct, normal * c.sun.sinSunHeight, 1e-12, 1e-9, at + " roof");
            ExpectClose(roof.direct, c.directHorizontal, 1e-12, 1e-9, at + " roof");
        } else {
            EXPECT_EQ(roof.direct, 0.0) << at;
        }

        // Facing away: the wall whose normal points opposite to the sun's azimuth.
        const OrientedLoads away = ComputeOrientedLoads(c, 0, c.sun.sunAzimuth + kPi, kPi / 2, 0.0, 0.0);
        // Compared exactly, because a surface turned away must get a plain 0 and not a small or
        // negative remainder of the cosine. This holds at night as well.
        EXPECT_EQ(away.direct, 0.0) << at;

        // Flat, gently sloped, vertical and overhanging; 2.2 is beyond pi / 2, so that surface
        // looks partly at the ground.
        for (double beta : { 0.0, 0.4, kPi / 2, 2.2 }) {
            for (double gamma : { -2.0, 0.0, 1.0 }) {
                const OrientedLoads a = ComputeOrientedLoads(c, 0, gamma, beta, 0.0, 0.0);
                // Turning the azimuth by pi and mirroring the inclination to pi - beta reverses
                // the surface normal, which is why the two cosines of incidence must be opposite.
                const OrientedLoads b = ComputeOrientedLoads(c, 0, gamma + kPi, kPi - beta, 0.0, 0.0);
                const std::string s
                    = at + " beta " + std::to_string(beta) + " gamma " + std::to_string(gamma);
                EXPECT_GE(a.direct, 0.0) << s;
                EXPECT_NEAR(a.cosIncidence, -b.cosIncidence, 1e-12) << s;
                // The sky view factors of the twins add up to 1, and so do their ground view
                // factors. The sum is therefore 100 + 0.2 * (250 + 100) = 170 W/m2 for any
                // inclination and hour.
                ExpectClose(a.diffuse + b.diffuse + a.reflected + b.reflected,
                    c.diffuseHorizontal + rho * (c.directHorizontal + c.diffuseHorizontal), 1e-12, 1e-9, s);
                // At or below the height limit both twins get no beam, so the beam balance holds
                // only above it.
                if (c.sun.sinSunHeight > kMinSinSunHeight) {
                    // Only the twin with the positive cosine is lit, hence the absolute value: the
                    // pair together receives direct normal times |cos|.
                    ExpectClose(a.direct + b.direct,
                        c.directHorizontal / c.sun.sinSunHeight * std::fabs(a.cosIncidence), 1e-12, 1e-9, s);
                }
            }
        }
    }
    // Guards against an empty test: if the sun stayed down by mistake, the lit branches would be
    // skipped and the rest could still pass.
    EXPECT_GT(litHours, 10);
}

// A surface in an isothermal surrounding: sky and ground radiate as a black body at air temperature,
// the ground with emissivity eps and reflectivity 1 - eps. Whatever its inclination (facing the ground
// included, where the sky view factor is 0), the surface receives sigma T^4.
TEST(SurfaceLoadsPhysics, LongWaveClosesInAnIsothermalSurrounding)
{
    ClimateSnapshot c = SpringNoon();
    // With the ILAH column present the sky radiation is taken from the snapshot, not from the
    // cloud model, so it can be set to exactly sigma T^4.
    c.columns.set(ILAH);
    c.atmosphericLongWave = BlackBodyC(c.temperature);
    // The two ground values must add up to 1 for the balance to close. For a wall the shares of
    // sigma T^4 are 0.5 from the sky, 0.465 emitted and 0.035 reflected.
    c.groundEmissivity = 0.93;
    c.groundLongWaveReflectivity = 0.07;
    for (double beta : { 0.0, 0.3, kPi / 2, 2.5, kPi }) {
        const OrientedLoads l = ComputeOrientedLoads(c, kKindLongWave, 0.7, beta, 0.0, 0.0);
        const double total = l.counterRadiation + l.terrestrialEmission + l.reflectedCounterRadiation;
        ExpectClose(total, BlackBodyC(c.temperature), 1e-12, 1e-9, "beta " + std::to_string(beta));
        // At beta = pi the surface sees no sky, yet the ground still reflects the sky's radiation.
        // Deriving that from the surface's own counter-radiation would mean dividing by a view
        // factor of 0.
        EXPECT_TRUE(std::isfinite(l.reflectedCounterRadiation));
    }
}

// At saturation the dew point is the air temperature, so an overcast sky radiates as a black body at
// air temperature, over water and over ice.
TEST(SurfaceLoadsPhysics, OvercastSaturatedSkyIsABlackBodyAtAirTemperature)
{
    // The temperatures lie on both sides of 0 C and on it, so the saturation formula and its
    // inverse must agree on each branch and at the join.
    for (double t : { -15.0, -0.5, 0.0, 12.0, 30.0 }) {
        ExpectClose(CloudIndexCounterRadiation(1.0, 1.0, t, 1.0), BlackBodyC(t), 1e-12, 1e-9,
            "T " + std::to_string(t));
        // The second argument is the sky view factor and scales the result linearly.
        ExpectClose(CloudIndexCounterRadiation(1.0, 0.5, t, 1.0), 0.5 * BlackBodyC(t), 1e-12, 1e-9,
            "T " + std::to_string(t) + " wall");
    }
    // A drier sky radiates less.
    EXPECT_LT(
        CloudIndexCounterRadiation(1.0, 1.0, 10.0, 0.5), CloudIndexCounterRadiation(1.0, 1.0, 10.0, 0.9));
    // Same air, but cloudless: the clear sky's emissivity is about 0.73 here, while the cloud
    // cover radiates at nearly air temperature.
    EXPECT_LT(
        CloudIndexCounterRadiation(0.0, 1.0, 10.0, 0.9), CloudIndexCounterRadiation(1.0, 1.0, 10.0, 0.9));
}

TEST(SurfaceLoadsPhysics, StationPressureFallsWithHeight)
{
    // The sea level pressure goes in as hPa and the result comes out in Pa.
    ExpectClose(
        StationPressureFromSeaLevel(1013.25, 0.8, 10.0, 500.0), 95449.49898861373, 1e-12, 0.0, "500 m");
    // Exact equality: at height 0, and below it as in the next check, the sea level pressure is
    // only converted to Pa, with no height correction.
    EXPECT_EQ(StationPressureFromSeaLevel(1013.25, 0.8, 10.0, 0.0), 101325.0);
    EXPECT_EQ(StationPressureFromSeaLevel(1013.25, 0.8, 10.0, -20.0), 101325.0);
    // Roughly 12 Pa per metre near the ground.
    const double drop = StationPressureFromSeaLevel(1013.25, 0.5, 15.0, 100.0);
    // Accepts a fall of 11.4 to 12.6 Pa per metre over the first 100 m.
    EXPECT_NEAR(101325.0 - drop, 1200.0, 60.0);
}

// The edge cases of the column rules, each against the spring noon.
struct RuleCase {
    // Like TermCase, but each row first alters the spring noon and also picks the radiation kind.
    const char* name;
    std::function<void(ClimateSnapshot&)> change;
    int kind;
    const double* surface;
    std::function<double(const OrientedLoads&)> term;
    double expected;
};
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}
class ColumnRules : public ::testing::TestWithParam<RuleCase> { };

TEST_P(ColumnRules, GiveTheRuleValue)
{
    const RuleCase& rc = GetParam();
    // A fresh copy for each case, so a column set or reset by one row can't leak into another.
    ClimateSnapshot c = SpringNoon();
    rc.change(c);
    // Both rain coefficients are nonzero here, 0.5 constant and 0.2 with wind, unlike in the term
    // table. The rain rows depend on that.
    const OrientedLoads l = ComputeOrientedLoads(c, rc.kind, rc.surface[0], rc.surface[1], 0.5, 0.2);
    ExpectClose(rc.term(l), rc.expected, 1e-9, 1e-9, rc.name);
}

// The inclination equals the zenith angle 90 - 30 = 60 degrees, so the cosine of incidence is 1
// and the direct term shows the direct normal radiation itself.
constexpr double kFacingSun30[2]
    = { 0.0, 60 * kDeg }; // normal straight at a sun 30 degrees high in the south

const RuleCase kRuleCases[] = {
    { "sun_at_5_degrees_gives_no_beam",
        [](ClimateSnapshot& c) {
            // 80 / sin 5 = 918 W/m2 would stay under the 1200 cap, so the expected 0 can only come
            // from the height limit.
            c.sun = { std::sin(5 * kDeg), std::cos(5 * kDeg), 0.0 };
            c.directHorizontal = 80.0;
        },
        0, kSouth, [](const OrientedLoads& l) { return l.direct; }, 0.0 },
    { "600_at_30_degrees_is_1200_normal", [](ClimateSnapshot& c) { c.directHorizontal = 600.0; }, 0,
        kFacingSun30, [](const OrientedLoads& l) { return l.direct; }, 1200.0 },
    { "700_at_30_degrees_is_capped_at_1200", [](ClimateSnapshot& c) { c.directHorizontal = 700.0; }, 0,
        kFacingSun30, [](const OrientedLoads& l) { return l.direct; }, 1200.0 },
    { "measured_surface_short_wave_replaces_direct",
        [](ClimateSnapshot& c) {
            // The measured value is passed on as it is, even to the north wall, which the sun does
            // not reach here.
            c.columns.set(ISM);
            c.surfaceShortWave = 345.0;
        },
        0, kNorth, [](const OrientedLoads& l) { return l.direct; }, 345.0 },
    { "measured_surface_short_wave_has_no_diffuse", [](ClimateSnapshot& c) { c.columns.set(ISM); }, 0, kSouth,
        [](const OrientedLoads& l) { return l.diffuse + l.reflected; }, 0.0 },
    { "night_long_wave_in_direct_term",
        [](ClimateSnapshot& c) {
            c.columns.set(ILAH);
            // No diffuse radiation in the row and the sun below the horizon make this a night row.
            // The direct term then carries the net long-wave exchange, 0.5 * (280 - 364.5), about
            // -42 W/m2: negative, because the wall loses heat.
            c.rowISD = 0.0;
            c.rowILAH = 280.0;
            c.sun = { -0.3, std::sqrt(1 - 0.09), 2.0 };
        },
        kKindNightLongWave, kWest, [](const OrientedLoads& l) { return l.direct; },
        0.5 * (280.0 - 5.67e-8 * std::pow(283.15, 4)) },
    { "night_long_wave_only_for_kind_1",
        [](ClimateSnapshot& c) {
            // The same night row with the other long-wave kind: the exchange must not appear in
            // the direct term.
            c.columns.set(ILAH);
            c.rowISD = 0.0;
            c.rowILAH = 280.0;
            c.sun = { -0.3, std::sqrt(1 - 0.09), 2.0 };
        },
        kKindLongWave, kWest, [](const OrientedLoads& l) { return l.direct; }, 0.0 },
    { "no_diffuse_when_the_row_has_none", [](ClimateSnapshot& c) { c.rowISD = 0.0; }, 0, kSouth,
        [](const OrientedLoads& l) { return l.diffuse; }, 0.0 },
    { "no_reflection_without_direct_columns", [](ClimateSnapshot& c) { c.columns.reset(ISDH); }, 0, kSouth,
        [](const OrientedLoads& l) { return l.reflected; }, 0.0 },
    { "reflection_from_global_column",
        [](ClimateSnapshot& c) {
            // Swaps the direct column for the global one. Reflection needs one of them, and the
            // result is the same 40 W/m2 as in the spring noon.
            c.columns.reset(ISDH);
            c.columns.set(ISGH);
        },
        0, kSouth, [](const OrientedLoads& l) { return l.reflected; }, 0.2 * 400.0 * 0.5 },
    { "measured_long_wave_is_taken_as_it_stands",
        [](ClimateSnapshot& c) {
            c.columns.set(ILM);
            // Both columns are present to show which wins: ILM is used, and without the wall's
            // view factor of 0.5.
            c.columns.set(ILAH);
            c.surfaceLongWave = 333.0;
        },
        kKindLongWave, kWest, [](const OrientedLoads& l) { return l.counterRadiation; }, 333.0 },
    { "measured_long_wave_has_no_emission",
        [](ClimateSnapshot& c) {
            c.columns.set(ILM);
            c.columns.set(ILTH);
        },
        kKindLongWave, kWest,
        [](const OrientedLoads& l) { return l.terrestrialEmission + l.reflectedCounterRadiation; }, 0.0 },
    { "horizontal_counter_radiation_column",
        [](ClimateSnapshot& c) {
            c.columns.set(ILAH);
            c.atmosphericLongWave = 300.0;
        },
        kKindLongWave, kWest, [](const OrientedLoads& l) { return l.counterRadiation; }, 150.0 },
    { "terrain_column",
        [](ClimateSnapshot& c) {
            // Only the ground view factor is applied: 360 * 0.5 = 180. The emissivity of 0.9 is
            // not applied to a measured value, which would give 162.
            c.columns.set(ILTH);
            c.terrestrialLongWave = 360.0;
        },
        kKindLongWave, kWest, [](const OrientedLoads& l) { return l.terrestrialEmission; }, 180.0 },
    { "dry_air_cloud_part", [](ClimateSnapshot& c) { c.relHumidity = 0.0; }, kKindLongWave, kWest,
        [](const OrientedLoads& l) { return l.counterRadiation; },
        // N C sigma 173.15^4 + (1 - N) C eps_clear(phi = 0: 0.616) sigma T^4
        0.5 * 0.5 * 5.67e-8 * std::pow(173.15, 4) + 0.5 * 0.5 * 0.616 * 5.67e-8 * std::pow(283.15, 4) },
    { "long_wave_only_for_kind_2", [](ClimateSnapshot&) {}, 0, kWest,
        [](const OrientedLoads& l) {
            // Absolute values, so that terms of opposite sign can't cancel out to the expected 0.
            return std::fabs(l.counterRadiation) + std::fabs(l.terrestrialEmission)
                + std::fabs(l.reflectedCounterRadiation);
        },
        0.0 },
    { "rain_with_wind_coefficient_needs_wind",
        [](ClimateSnapshot& c) {
            // Without wind data a nonzero wind coefficient makes the whole term 0, including the
            // constant part, which alone would give 0.5 * 2 = 1.
            c.columns.reset(WD);
            c.columns.reset(WV);
        },
        0, kSouth, [](const OrientedLoads& l) { return l.drivingRain; }, 0.0 },
    { "measured_driving_rain",
        [](ClimateSnapshot& c) {
            // The measured rain is taken unchanged, without coefficients and on the leeward wall
            // too.
            c.columns.set(RM);
            c.measuredDrivingRain = 0.7;
        },
        0, kNorth, [](const OrientedLoads& l) { return l.drivingRain; }, 0.7 },
    { "no_rain_column", [](ClimateSnapshot& c) { c.columns.reset(RN); }, 0, kSouth,
        [](const OrientedLoads& l) { return l.drivingRain; }, 0.0 },
    { "wind_speed_column_stands_for_velocity",
        [](ClimateSnapshot& c) {
            // Only the column flag changes; the speed is still read from windVelocity, so the
            // result equals the normal windward value of 17.4.
            c.columns.reset(WV);
            c.columns.set(WS);
        },
        0, kSouth, [](const OrientedLoads& l) { return l.heatTransfer; }, 4.5 + 6.5 + 4.0 * 1.6 },
    { "no_wind_direction_no_transfer_coefficient", [](ClimateSnapshot& c) { c.columns.reset(WD); }, 0, kSouth,
        [](const OrientedLoads& l) { return l.heatTransfer; }, -1.0 },
    { "replaced_coefficients",
        [](ClimateSnapshot& c) {
            // In order: two constant parts, the windward factor and the leeward factor. The north
            // wall is leeward, so the result is 3 + 5 + 4 * 0.5 = 10.
            c.coefficients = { 3.0, 5.0, 2.0, 0.5 };
        },
        0, kNorth, [](const OrientedLoads& l) { return l.heatTransfer; }, 3.0 + 5.0 + 4.0 * 0.5 },
    { "zenith_tangent",
        [](ClimateSnapshot& c) {
            // The cosine of the height is 0 at the zenith and the tangent has no finite value, so
            // a large fixed number stands in for it.
            c.sun = { 1.0, 0.0, 0.0 };
        },
        0, kRoof, [](const OrientedLoads& l) { return l.tanSunHeight; }, 100000.0 },
};
INSTANTIATE_TEST_SUITE_P(EdgeCases, ColumnRules, ::testing::ValuesIn(kRuleCases),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(SurfaceLoadsRules, RainWithoutWindCoefficientNeedsNoWind)
{
    ClimateSnapshot c = SpringNoon();
    c.columns.reset(WD);
    c.columns.reset(WV);
    // Counterpart of the rain rule above: with a wind coefficient of 0 the missing wind columns
    // don't matter and the constant part applies.
    const OrientedLoads l = ComputeOrientedLoads(c, 0, 0.0, kPi / 2, 0.5, 0.0);
    EXPECT_DOUBLE_EQ(l.drivingRain, 0.5 * 2.0);
}

TEST(SurfaceLoadsGeometry, SkyViewFactorOfRoofWallAndSoffit)
{
    EXPECT_DOUBLE_EQ(MakeOrientation(0.0, 0.0).skyViewFactor, 1.0);
    // cos(pi / 2) and sums with it are subject to rounding in double, hence the small tolerance
    // for wall and soffit.
    EXPECT_NEAR(MakeOrientation(0.0, kPi / 2).skyViewFactor, 0.5, 1e-15);
    EXPECT_NEAR(MakeOrientation(0.0, kPi).skyViewFactor, 0.0, 1e-15);
}

TEST(SurfaceLoadsQuery, SelectsByNumberAndLeavesUnknownNumbersAlone)
{
    const OrientedLoads l = ComputeOrientedLoads(SpringNoon(), kKindLongWave, 0.0, kPi / 2, 0.0, 0.2);
    // 15 and -1 name no quantity. Their slots must keep the -7 they were filled with, while the
    // valid numbers around them are still written to their own slots.
    const int which[] = { 0, 1, 2, 3, 9, 15, -1, 14, 6 };
    std::vector<double> values(9, -7.0);
    SelectQuantities(l, 98000.0, 10.0, 0.8, 9, which, values.data());
    EXPECT_EQ(values[0], 98000.0);
    EXPECT_EQ(values[1], 10.0);
    EXPECT_EQ(values[2], 0.8);
    EXPECT_EQ(values[3], l.direct);
    EXPECT_EQ(values[4], l.drivingRain);
    EXPECT_EQ(values[5], -7.0);
    EXPECT_EQ(values[6], -7.0);
    EXPECT_EQ(values[7], l.tanAzimuthDifference);
    EXPECT_EQ(values[8], l.counterRadiation);
    // The other arguments differ from the first call, so a write would show as 1.0 in values[0].
    SelectQuantities(l, 1.0, 2.0, 3.0, -4, which, values.data()); // a negative count copies nothing
    EXPECT_EQ(values[0], 98000.0);
}

TEST(SurfaceLoadsVariants, WindDirectionTable)
{
    // Each entry is a share in thirtieths: 30 means all the time and 15 half of it. Index i stands
    // for the direction (i + 1) * pi / 8, so index 15 is north.
    int8_t shares[16] = {};
    shares[7] = 30; // direction 8 = pi: all the time from the south
    EXPECT_NEAR(Variants::DirectionTableWindFactor(shares, 0.0), 1.0, 1e-12); // south face
    // The mean factor for the sheltered side is 0, not -1: directions from behind the surface add
    // nothing.
    EXPECT_NEAR(Variants::DirectionTableWindFactor(shares, kPi), 0.0, 1e-12); // north face
    const HeatTransferCoefficients k;
    EXPECT_NEAR(Variants::DirectionTableHeatTransfer(shares, k, 5.0, 0.0, 1.0), 4.5 + 6.5 + 5.0 * 1.6, 1e-12);
    EXPECT_NEAR(
        Variants::DirectionTableHeatTransfer(shares, k, 5.0, kPi, 1.0), 4.5 + 6.5 + 5.0 * 0.33, 1e-12);
    // With the last argument 0 the north azimuth gets the windward factor, just as the flat roof
    // does in the term table: 19 instead of 12.65.
    EXPECT_NEAR(Variants::DirectionTableHeatTransfer(shares, k, 5.0, kPi, 0.0), 4.5 + 6.5 + 5.0 * 1.6, 1e-12);
    // Half the time from the south, half from the north: a west wall is windward for neither.
    shares[7] = 15;
    shares[15] = 15;
    EXPECT_NEAR(Variants::DirectionTableWindFactor(shares, kPi / 2), 0.0, 1e-12);
    // The coefficient is averaged over the directions, each with its own windward or leeward
    // factor: 0.5 * 14.2 + 0.5 * 11.66 = 12.93.
    EXPECT_NEAR(Variants::DirectionTableHeatTransfer(shares, k, 2.0, 0.0, 1.0),
        0.5 * (11.0 + 2.0 * 1.6) + 0.5 * (11.0 + 2.0 * 0.33), 1e-12);
}

TEST(SurfaceLoadsVariants, KeptVapourPressure)
{
    // Same temperature: unchanged; a colder selected temperature raises the humidity, capped at 1.
    EXPECT_NEAR(Variants::KeptVapourRelHumidity(0.6, 15.0, 15.0), 0.6, 1e-12);
    const double colder = Variants::KeptVapourRelHumidity(0.6, 15.0, 10.0);
    // What is preserved is the vapour pressure, the product of humidity and saturation pressure.
    // From 15 C to 10 C the humidity rises from 0.6 to about 0.83.
    EXPECT_NEAR(colder * SaturationPressure(10.0), 0.6 * SaturationPressure(15.0), 1e-9);
    // At 0 C the kept vapour pressure would need a humidity of about 2.5, so the cap applies and
    // the result is exactly 1.
    EXPECT_EQ(Variants::KeptVapourRelHumidity(0.9, 15.0, 0.0), 1.0);
}

TEST(SurfaceLoadsVariants, TestReferenceYearTerms)
{
    // The emission goes in as a negative number and comes out positive: 0.9 * 350 * 0.5 = 157.5.
    EXPECT_NEAR(Variants::TryTerrestrialEmission(0.9, -350.0, 0.5), 0.9 * 350.0 * 0.5, 1e-12);
    // The share of sky radiation reflected by the ground, (1 - 0.93) * 300 = 21, is taken off
    // before the view factor is applied, which leaves 164.5.
    EXPECT_NEAR(Variants::Try2004TerrestrialEmission(0.93, -350.0, 300.0, 0.5), (350.0 - 21.0) * 0.5, 1e-12);
    ClimateSnapshot c = SpringNoon();
    // With no direction the wind factor of -1 is ignored and the mean of windward and leeward is
    // used: 11 + 4 * 0.965 = 14.86. Once a direction is set below, -1 selects the leeward factor.
    c.windDirection = 17.0; // no direction
    EXPECT_NEAR(
        Variants::Try2004HeatTransferCoefficient(c, -1.0, 1.0), 11.0 + 4.0 * (1.6 + 0.33) / 2.0, 1e-12);
    c.windDirection = kPi;
    EXPECT_NEAR(Variants::Try2004HeatTransferCoefficient(c, -1.0, 1.0), 11.0 + 4.0 * 0.33, 1e-12);
}

} // namespace
