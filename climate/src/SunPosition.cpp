// SPDX-License-Identifier: MIT
// Position of the sun for the current time of an outdoor climate (declination, equation of time, height,
// azimuth).
#include "SunPosition.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegree = 0.017453292519943295; // [rad/degree]
}

void SunPosition::Update(int dayOfYear, int64_t currentSeconds, const Site& site)
{
    if (dayOfYear != dayOfSunPosition) {
        // Day angle x [degrees] of a 365-day year and the usual two-harmonic fits:
        //   equation of time [min] = -7.66 sin x - 9.87 sin(2x + 24.99 + 3.83 sin x),
        //   sin(declination) = 0.3978 sin(x - 77.51 + 1.92 sin x).
        // The equation of time also takes the 4 min per degree between the station and the
        // meridian of its time zone (15 degrees per hour), so that clock time + it = solar time.
        const double x = 0.9856 * dayOfYear - 2.72;
        const double s = std::sin(x * kDegree);
        equationOfTime = ((site.longitude - 15.0 * site.timeZone) * 4.0 - 7.66 * s
                             - 9.87 * std::sin((2.0 * x + 24.99 + 3.83 * s) * kDegree))
            / 60.0;
        sinDeclination = 0.3978 * std::sin((x - 77.51 + 1.92 * s) * kDegree);
        cosDeclination = std::sqrt(1.0 - sinDeclination * sinDeclination);
        dayOfSunPosition = dayOfYear;
    }

    // Hour angle, 15 degrees per hour from solar noon, for the middle of the following hour
    // (clock hour + 1 - 12.5 = clock hour + 0.5 - 12). Evaluated in single precision like the
    // stored rows; the resulting error (below 1e-5 rad) is far below the fits above.
    int64_t secondsOfDay = currentSeconds % 86400;
    if (secondsOfDay < 0) { // the calendar starts at year 0; guard a negative time all the same
        secondsOfDay += 86400;
    }
    const float hourOfDay = static_cast<float>(secondsOfDay) * 24.0f / 86400.0f;
    const float omegaF
        = ((hourOfDay + 1.0f + static_cast<float>(equationOfTime)) - 12.5f) * 15.0f * 0.017453292f;
    const double omega = omegaF;

    // sin h = cos(decl) cos(lat) cos(omega) + sin(lat) sin(decl)
    sinSunHeight = cosDeclination * site.cosLatitude * std::cos(omega) + site.sinLatitude * sinDeclination;
    // Rounding can push |sin h| a hair above 1 at the zenith; the root must stay real.
    cosSunHeight = std::sqrt(std::max(0.0, 1.0 - sinSunHeight * sinSunHeight));

    // Azimuth from south, positive west (afternoon, omega > 0):
    //   tan A = sin(omega) cos(decl) / (cos(omega) cos(decl) sin(lat) - sin(decl) cos(lat)).
    // At the zenith or nadir the direction is undefined and set to 0.
    if (cosSunHeight > 0.001) {
        sunAzimuth = std::atan2(std::sin(omega) * cosDeclination / cosSunHeight,
            (std::cos(omega) * cosDeclination * site.sinLatitude - sinDeclination * site.cosLatitude)
                / cosSunHeight);
    } else {
        sunAzimuth = 0.0;
    }
}

double SunPosition::SunHeight() const
{
    return std::asin(std::clamp(sinSunHeight, -1.0, 1.0));
}
