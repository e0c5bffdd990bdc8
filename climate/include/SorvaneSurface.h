// SPDX-License-Identifier: MIT
// Angle conventions and quantity numbers of Sorvane's surface queries (getClimateDataExt,
// getOrientedClimateData).
#ifndef SORVANE_SURFACE_H
#define SORVANE_SURFACE_H

/*
 * Angles of a surface, all in radians:
 *
 *  azimuth      the direction the surface faces (its outward normal projected on the horizontal),
 *               measured from SOUTH, positive towards WEST:
 *                   south 0, west +pi/2, north pi (or -pi), east -pi/2 (or 3*pi/2).
 *               Equivalently: azimuth = compass bearing of the normal (north 0, clockwise) - pi.
 *               The sun azimuth that the library reports (value 145, getSunAngles) uses the same
 *               convention: 0 at solar noon in the northern mid-latitudes, negative in the morning.
 *  inclination  tilt from the horizontal: 0 a roof facing the sky, pi/2 a vertical wall,
 *               pi a surface facing the ground.
 *
 * The wind direction of a climate file is the meteorological one: the direction the wind comes
 * FROM, in degrees from north, clockwise (0 north, 90 east). A surface is windward when
 * -cos(azimuth - windDirection) > 0, i.e. when the wind blows onto its face.
 *
 * Longitude is positive east of Greenwich, the time zone in hours east of UTC (Central Europe +1),
 * latitude positive north.
 *
 * Sky view factor of a surface: C = cos^2(inclination / 2); the ground sees the rest, 1 - C.
 */

/* Quantity numbers of the `which` list of getClimateDataExt / getClimateDataExt2. */
enum SorvaneSurfaceQuantity {
    SORVANE_Q_PRESSURE = 0, /* station pressure [Pa] */
    SORVANE_Q_TEMPERATURE = 1, /* air temperature [C] */
    SORVANE_Q_REL_HUMIDITY = 2, /* relative humidity [0..1] */
    SORVANE_Q_DIRECT = 3, /* direct short-wave on the surface [W/m2] */
    SORVANE_Q_DIFFUSE = 4, /* diffuse short-wave from the sky [W/m2] */
    SORVANE_Q_REFLECTED = 5, /* short-wave reflected by the ground [W/m2] */
    SORVANE_Q_COUNTER_RADIATION = 6, /* atmospheric long-wave (kind 2 only) [W/m2] */
    SORVANE_Q_TERRESTRIAL_EMISSION = 7, /* long-wave emitted by the ground (kind 2 only) [W/m2] */
    SORVANE_Q_REFLECTED_COUNTER_RADIATION = 8, /* counter-radiation reflected by the ground (kind 2)
                                                  [W/m2] */
    SORVANE_Q_DRIVING_RAIN = 9, /* driving rain on the surface [mm/h = kg/(m2 h)], see r1, r2 */
    SORVANE_Q_HEAT_TRANSFER = 10, /* outside heat-transfer coefficient [W/(m2 K)], -1 without wind */
    SORVANE_Q_COS_INCIDENCE = 11, /* cosine of the sun's angle of incidence */
    SORVANE_Q_WIND_FACTOR = 12, /* -cos(azimuth - wind direction): > 0 windward */
    SORVANE_Q_TAN_SUN_HEIGHT = 13, /* tangent of the sun height, 100000 at the zenith */
    SORVANE_Q_TAN_AZIMUTH_DIFFERENCE = 14 /* tan(azimuth - sun azimuth) */
};

/* Values of the `kind` argument of the surface queries. */
enum SorvaneSurfaceKind {
    SORVANE_KIND_SHORT_WAVE = 0, /* short-wave terms only; the long-wave terms are 0 */
    SORVANE_KIND_NIGHT_LONG_WAVE = 1, /* at night the direct term carries the net long-wave exchange */
    SORVANE_KIND_LONG_WAVE = 2 /* the three long-wave terms are computed */
};

#endif
