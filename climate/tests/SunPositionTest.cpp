// SPDX-License-Identifier: MIT
// Sun position of the outdoor climates against the NOAA general solar position equations over a whole year.
#include "SunPosition.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

struct Site {
    std::string name;
    double latitude; // [degrees] north positive
    double longitude; // [degrees] east positive
    double timeZone; // [h] east of UTC
};

SunPosition::Site MakeSite(const Site& s)
{
    SunPosition::Site site;
    site.sinLatitude = std::sin(s.latitude * kDeg);
    site.cosLatitude = std::cos(s.latitude * kDeg);
    site.longitude = s.longitude;
    site.timeZone = s.timeZone;
    return site;
}

// Unit vector towards the sun in (east, north, up) from height and an azimuth measured from south,
// positive west.
struct Direction {
    double east, north, up;
};
Direction FromSouthAzimuth(double height, double azimuthFromSouth)
{
    return { -std::cos(height) * std::sin(azimuthFromSouth), -std::cos(height) * std::cos(azimuthFromSouth),
        std::sin(height) };
}

// NOAA Global Monitoring Division, "General Solar Position Calculations": the fractional-year series for
// the equation of time and the declination, the true solar time and hour angle, the zenith angle, and the
// azimuth (clockwise from north) as the NOAA solar calculator evaluates it. No refraction.
struct NoaaSun {
    double height; // [rad]
    double azimuthNorth; // [rad] clockwise from north
};
NoaaSun Noaa(int dayOfYear, double localHour, const Site& s)
{
    const double gamma = 2.0 * kPi / 365.0 * (dayOfYear - 1 + (localHour - 12.0) / 24.0);
    const double eqTime = 229.18
        * (0.000075 + 0.001868 * std::cos(gamma) - 0.032077 * std::sin(gamma) - 0.014615 * std::cos(2 * gamma)
            - 0.040849 * std::sin(2 * gamma)); // [min]
    const double decl = 0.006918 - 0.399912 * std::cos(gamma) + 0.070257 * std::sin(gamma)
        - 0.006758 * std::cos(2 * gamma) + 0.000907 * std::sin(2 * gamma) - 0.002697 * std::cos(3 * gamma)
        + 0.00148 * std::sin(3 * gamma); // [rad]
    const double timeOffset = eqTime + 4.0 * s.longitude - 60.0 * s.timeZone; // [min]
    const double trueSolarTime = localHour * 60.0 + timeOffset; // [min]
    const double hourAngle = (trueSolarTime / 4.0 - 180.0) * kDeg;
    const double lat = s.latitude * kDeg;
    const double cosZenith = std::clamp(
        std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(hourAngle), -1.0, 1.0);
    const double zenith = std::acos(cosZenith);
    const double a = std::acos(std::clamp(
        (std::sin(lat) * std::cos(zenith) - std::sin(decl)) / (std::cos(lat) * std::sin(zenith)), -1.0, 1.0));
    // Hour angle wrapped to -pi..pi: positive in the afternoon.
    const double h = std::remainder(hourAngle, 2.0 * kPi);
    const double azimuth = h > 0.0 ? std::fmod(a + kPi, 2.0 * kPi) : std::fmod(3.0 * kPi - a, 2.0 * kPi);
    return { kPi / 2.0 - zenith, azimuth };
}

class SunPositionYear : public ::testing::TestWithParam<Site> { };

// The library's two-harmonic fits against NOAA's series: the angle between the two sun directions
// stays within 0.5 degrees in every hour of a 365-day year. The library holds the declination for a
// whole day while it moves by up to 0.4 degrees a day near the equinoxes, and its equation of time
// is within about 0.75 min of NOAA's; together they reach about 0.48 degrees around midnight at the
// equinoxes. The library places the sun at the middle of the hour after the current time, so its
// value at clock hour t is compared with NOAA's at t + 0.5 h.
TEST_P(SunPositionYear, AgreesWithNoaaWithinHalfADegree)
{
    const Site s = GetParam();
    const SunPosition::Site site = MakeSite(s);
    SunPosition sun;
    constexpr double kToleranceDeg = 0.5;
    double worstSeparation = 0.0;
    double worstHeight = 0.0;
    for (int day = 1; day <= 365; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            const int64_t seconds = int64_t(day - 1) * 86400 + int64_t(hour) * 3600;
            sun.Update(day, seconds, site);
            const NoaaSun ref = Noaa(day, hour + 0.5, s);

            const Direction mine = FromSouthAzimuth(sun.SunHeight(), sun.sunAzimuth);
            const Direction theirs = FromSouthAzimuth(ref.height, ref.azimuthNorth - kPi);
            const double dot = std::clamp(
                mine.east * theirs.east + mine.north * theirs.north + mine.up * theirs.up, -1.0, 1.0);
            const double separationDeg = std::acos(dot) / kDeg;
            const double heightDeg = std::fabs(sun.SunHeight() - ref.height) / kDeg;
            worstSeparation = std::max(worstSeparation, separationDeg);
            worstHeight = std::max(worstHeight, heightDeg);
            ASSERT_LE(separationDeg, kToleranceDeg) << s.name << " day " << day << " hour " << hour;
            ASSERT_LE(heightDeg, kToleranceDeg) << s.name << " day " << day << " hour " << hour;
            ASSERT_NEAR(
                sun.sinSunHeight * sun.sinSunHeight + sun.cosSunHeight * sun.cosSunHeight, 1.0, 1e-12);
        }
    }
    RecordProperty("worstSeparationDeg", std::to_string(worstSeparation));
    RecordProperty("worstHeightDeg", std::to_string(worstHeight));
}

INSTANTIATE_TEST_SUITE_P(Sites, SunPositionYear,
    ::testing::Values(Site { "Aachen", 50.78, 6.09, 1.0 }, Site { "SanFrancisco", 37.62, -122.4, -8.0 },
        Site { "Sydney", -33.95, 151.18, 10.0 }),
    [](const ::testing::TestParamInfo<Site>& info) { return info.param.name; });

// The sign conventions seen from a northern site on midsummer's day: east (negative) in the morning,
// south (0) at solar noon, west (positive) in the afternoon, below the horizon at midnight.
TEST(SunPosition, AzimuthRunsFromEastOverSouthToWest)
{
    const Site aachen { "Aachen", 50.78, 6.09, 1.0 };
    const SunPosition::Site site = MakeSite(aachen);
    SunPosition sun;
    const int day = 172;
    const int64_t dayStart = int64_t(day - 1) * 86400;

    sun.Update(day, dayStart + 7 * 3600, site);
    EXPECT_LT(sun.sunAzimuth, -kPi / 4.0);
    EXPECT_GT(sun.sinSunHeight, 0.0);

    // Solar noon: clock 12:00 + 36 min (6.09 E in zone +1) + the equation of time (about +2 min);
    // the sun taken at the middle of the following hour, so the clock reads 12:08 here.
    sun.Update(day, dayStart + 12 * 3600 + 8 * 60, site);
    EXPECT_NEAR(sun.sunAzimuth, 0.0, 2.0 * kDeg);
    // Noon height = 90 - latitude + declination (23.44 degrees on this day).
    EXPECT_NEAR(sun.SunHeight() / kDeg, 90.0 - 50.78 + 23.44, 0.3);

    sun.Update(day, dayStart + 17 * 3600, site);
    EXPECT_GT(sun.sunAzimuth, kPi / 4.0);

    sun.Update(day, dayStart + 23 * 3600 + 1800, site);
    EXPECT_LT(sun.sinSunHeight, 0.0);
}

// The declination is computed once per day; a new site needs Invalidate to take effect.
TEST(SunPosition, DeclinationFollowsTheDayNotTheCall)
{
    SunPosition sun;
    SunPosition::Site site = MakeSite({ "Aachen", 50.78, 6.09, 1.0 });
    sun.Update(100, 99 * 86400 + 3600, site);
    const double eot = sun.equationOfTime;
    site.longitude = 21.09; // one hour further east
    sun.Update(100, 99 * 86400 + 7200, site);
    EXPECT_EQ(sun.equationOfTime, eot);
    sun.Invalidate();
    sun.Update(100, 99 * 86400 + 7200, site);
    EXPECT_NEAR(sun.equationOfTime - eot, 1.0, 1e-12);
}

} // namespace
