// SPDX-License-Identifier: MIT
// Position of the sun for the current time of an outdoor climate (declination, equation of time, height,
// azimuth).
#pragma once

#include <cstdint>

// The sun as an outdoor climate sees it at its current row. Owned by value by the climate; Update is
// called after every row load. Angles follow SorvaneSurface.h: the azimuth is measured from south,
// positive towards west.
class SunPosition {
public:
    // Station data the position depends on. Longitude east positive [degrees], time zone [h] east of UTC.
    struct Site {
        double sinLatitude = 0.0;
        double cosLatitude = 1.0;
        double longitude = 0.0; // [degrees]
        double timeZone = 0.0; // [h]
    };

    // Recomputes the position for the given day of the year (1..365) and the current time in seconds of
    // the climate calendar. The declination and the equation of time are recomputed only when the day
    // changes; the sun is taken at the middle of the hour that follows the current time, which is where
    // the hourly radiation sums of the climate files belong.
    void Update(int dayOfYear, int64_t currentSeconds, const Site& site);

    // Forgets the day, so that the next Update recomputes the declination (a new site or a restart).
    void Invalidate() { dayOfSunPosition = -1; }

    double SunHeight() const; // [rad], asin of sinSunHeight

    double sinSunHeight = 0.0;
    double cosSunHeight = 1.0;
    double sunAzimuth = 0.0; // [rad] from south, positive west
    double sinDeclination = 0.0;
    double cosDeclination = 1.0;
    double equationOfTime = 0.0; // [h], including the shift from the longitude to the zone's meridian
    int dayOfSunPosition = -1; // day of the year of the declination above; -1 none yet
};
