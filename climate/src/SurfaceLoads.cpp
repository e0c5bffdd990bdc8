// SPDX-License-Identifier: MIT
// Loads on an oriented building surface from an outdoor climate's current values: short-wave, long-wave,
// rain, transfer.
#include "SurfaceLoads.h"

#include <algorithm>
#include <cmath>

namespace SurfaceLoads {

namespace {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kTiny = 1e-10; // "zero" of the column tests (radiation, rain coefficient, wind factor)

    double BlackBody(double temperatureC)
    {
        const double t = temperatureC + kKelvin;
        return kStefanBoltzmann * t * t * t * t;
    }

    bool HasWind(const ClimateSnapshot& c)
    {
        return c.Has(WD) && (c.Has(WV) || c.Has(WS));
    }
} // namespace

Orientation MakeOrientation(double azimuth, double inclination)
{
    Orientation o;
    o.azimuth = azimuth;
    o.inclination = inclination;
    o.sinInclination = std::sin(inclination);
    o.cosInclination = std::cos(inclination);
    const double half = std::cos(inclination / 2.0);
    o.skyViewFactor = half * half;
    return o;
}

double SaturationPressure(double temperature)
{
    // Magnus: p_sat = 610.78 exp(17.08 T / (234.18 + T)) over water,
    //                 610.71 exp(22.44 T / (272.44 + T)) over ice.
    if (temperature >= 0.0) {
        return 610.78 * std::exp(17.08 * temperature / (234.18 + temperature));
    }
    return 610.71 * std::exp(22.44 * temperature / (272.44 + temperature));
}

double CosIncidence(const SunState& sun, double azimuth, double sinInclination, double cosInclination)
{
    // cos(theta) = cos(beta) sin(h) + cos(gamma - A) sin(beta) cos(h)
    return cosInclination * sun.sinSunHeight
        + std::cos(azimuth - sun.sunAzimuth) * sinInclination * sun.cosSunHeight;
}

double TanSunHeight(const SunState& sun)
{
    // At the zenith the tangent is unbounded; 100000 stands for it.
    if (std::fabs(sun.cosSunHeight) <= 0.00001) {
        return 100000.0;
    }
    return sun.sinSunHeight / sun.cosSunHeight;
}

double TanAzimuthDifference(const SunState& sun, double azimuth)
{
    return std::tan(azimuth - sun.sunAzimuth);
}

double WindFactor(double azimuth, double windDirection)
{
    // The surface faces azimuth (from south), the wind comes from windDirection (from north):
    // the wind blows straight onto the face when they differ by pi, giving +1.
    return -std::cos(azimuth - windDirection);
}

double DirectRadiation(const ClimateSnapshot& c, double azimuth, double sinInclination, double cosInclination,
    double skyView, int kind)
{
    if (c.Has(ISM)) {
        return c.surfaceShortWave; // measured on the surface itself
    }
    if (kind == kKindNightLongWave && c.Has(ISD) && c.Has(ILAH) && std::fabs(c.rowISD) < kTiny) {
        // Night: the term carries the net long-wave exchange with the sky, C (L_atm - sigma T^4).
        return skyView * (c.rowILAH - BlackBody(c.temperature));
    }
    if (c.sun.sinSunHeight <= kMinSinSunHeight) {
        // A low sun makes direct / sin h explode on small measured values; the beam is dropped.
        return 0.0;
    }
    // Direct normal radiation = horizontal direct / sin h, capped at 1200 W/m2 (above the solar constant
    // reaching the ground), projected on the surface when the sun is in front of it.
    const double normal = std::min(c.directHorizontal / c.sun.sinSunHeight, kMaxDirectNormal);
    const double cosTheta = CosIncidence(c.sun, azimuth, sinInclination, cosInclination);
    return cosTheta > 0.0 ? normal * cosTheta : 0.0;
}

double DiffuseRadiation(const ClimateSnapshot& c, double skyView)
{
    if (c.Has(ISM)) {
        return 0.0; // the measured value already holds every short-wave part
    }
    if (c.Has(ISD) && std::fabs(c.rowISD) >= kTiny) {
        return skyView * c.diffuseHorizontal; // isotropic sky
    }
    return 0.0;
}

double ReflectedRadiation(const ClimateSnapshot& c, double reflectivity, double skyView)
{
    if (c.Has(ISM) || !c.Has(ISD) || (!c.Has(ISDH) && !c.Has(ISGH))) {
        return 0.0;
    }
    // The ground reflects the global horizontal radiation diffusely into the part 1 - C it fills.
    return reflectivity * (c.directHorizontal + c.diffuseHorizontal) * (1.0 - skyView);
}

double CloudIndexCounterRadiation(double cloudIndex, double skyView, double temperature, double relHumidity)
{
    // Clouds radiate as a black body at the dew point of the air (Boehm); the clear sky as the air
    // with the emissivity eps = 0.79 - 0.174 * 10^(-0.041 p_v [hPa]).
    double cloud;
    if (relHumidity <= 0.0) {
        // No vapour: the dew point is taken as -100 C (ln 0 has no value).
        cloud = kStefanBoltzmann * std::pow(173.15, 4);
    } else {
        const bool water = temperature >= 0.0;
        const double a = water ? 17.08 : 22.44;
        const double b = water ? 234.18 : 272.44;
        // Inverted Magnus: q = ln(phi)/a + T/(T + b), T_dew = b q / (1 - q).
        const double q = std::log(relHumidity) / a + temperature / (temperature + b);
        const double dewPoint = b * q / (1.0 - q) + kKelvin;
        cloud = kStefanBoltzmann * std::pow(dewPoint, 4);
    }
    const double clear = BlackBody(temperature);
    const double vapourHPa = relHumidity * SaturationPressure(temperature) / 100.0;
    const double emissivity = 0.79 - 0.174 * std::pow(10.0, -0.041 * vapourHPa);
    return skyView * (cloudIndex * cloud + emissivity * clear * (1.0 - cloudIndex));
}

double CounterRadiation(const ClimateSnapshot& c, double cloudIndex, double skyView, double temperature)
{
    if (c.Has(ILM)) {
        return c.surfaceLongWave; // measured on the surface: no view factor
    }
    if (c.Has(ILAH)) {
        return skyView * c.atmosphericLongWave;
    }
    return CloudIndexCounterRadiation(cloudIndex, skyView, temperature, c.relHumidity);
}

double TerrestrialEmission(const ClimateSnapshot& c, double emissivity, double skyView, double temperature)
{
    if (c.Has(ILM)) {
        return 0.0; // contained in the measured value
    }
    if (c.Has(ILTH)) {
        return (1.0 - skyView) * c.terrestrialLongWave;
    }
    // The terrain is taken at air temperature: eps sigma T^4 (1 - C).
    return emissivity * BlackBody(temperature) * (1.0 - skyView);
}

double ReflectedCounterRadiation(
    const ClimateSnapshot& c, double longWaveReflectivity, double horizontalCounterRadiation, double skyView)
{
    if (c.Has(ILM)) {
        return 0.0;
    }
    // rho_lw * (counter-radiation on the horizontal) * (1 - C). The horizontal value is the surface's
    // counter-radiation divided by C; it is asked directly so that a surface facing the ground (C = 0)
    // still gets the finite limit instead of 0/0.
    return longWaveReflectivity * horizontalCounterRadiation * (1.0 - skyView);
}

double DrivingRain(const ClimateSnapshot& c, double r1, double r2, double windFactor)
{
    if (c.Has(RM)) {
        return c.measuredDrivingRain;
    }
    if (!c.Has(RN)) {
        return 0.0;
    }
    // With a wind coefficient the wind must be known; without one (r2 = 0) r1 * RN needs no wind.
    if (std::fabs(r2) >= kTiny && !HasWind(c)) {
        return 0.0;
    }
    // (r1 + r2 v max(u, 0)) RN: only the windward side gets the wind-driven part.
    return (r1 + r2 * c.windVelocity * std::max(windFactor, 0.0)) * c.rain;
}

double HeatTransferCoefficient(const ClimateSnapshot& c, double windFactor, double sinInclination)
{
    if (!HasWind(c)) {
        return -1.0; // no wind data: the caller uses its own coefficient
    }
    // Leeward only for surfaces steeper than 10 degrees that the wind does not face.
    const double k = (windFactor < kTiny && sinInclination > kSinTenDegrees)
        ? c.coefficients.leewardCoefficient
        : c.coefficients.windwardCoefficient;
    return c.coefficients.convectiveConstant + c.coefficients.radiativeConstant + c.windVelocity * k;
}

double StationPressureFromSeaLevel(
    double seaLevelPressure, double relHumidity, double temperature, double height)
{
    if (height <= 0.0) {
        return seaLevelPressure * 100.0;
    }
    // Barometric reduction with the virtual temperature of the mean air column:
    //   p = p_msl / exp(g/R * h / (T + h * 0.0065 / 2 + 0.12 p_v[hPa])), g/R = 0.034163... K/m.
    const double vapourHPa = relHumidity * SaturationPressure(temperature) / 100.0;
    const double meanColumn = vapourHPa * 0.12 + (temperature + kKelvin) + height * 0.0065 * 0.5;
    return seaLevelPressure / std::exp(0.03416356035533879 * height / meanColumn) * 100.0;
}

OrientedLoads ComputeOrientedLoads(
    const ClimateSnapshot& c, int kind, double azimuth, double inclination, double r1, double r2)
{
    const Orientation o = MakeOrientation(azimuth, inclination);
    const double t = c.temperature;
    OrientedLoads r;
    r.windFactor = WindFactor(azimuth, c.windDirection);
    r.direct = DirectRadiation(c, azimuth, o.sinInclination, o.cosInclination, o.skyViewFactor, kind);
    r.diffuse = DiffuseRadiation(c, o.skyViewFactor);
    r.reflected = ReflectedRadiation(c, c.groundShortWaveReflectivity, o.skyViewFactor);
    if (kind == kKindLongWave) {
        r.counterRadiation = CounterRadiation(c, c.cloudIndex, o.skyViewFactor, t);
        r.terrestrialEmission = TerrestrialEmission(c, c.groundEmissivity, o.skyViewFactor, t);
        r.reflectedCounterRadiation = ReflectedCounterRadiation(
            c, c.groundLongWaveReflectivity, CounterRadiation(c, c.cloudIndex, 1.0, t), o.skyViewFactor);
    }
    r.drivingRain = DrivingRain(c, r1, r2, r.windFactor);
    r.heatTransfer = HeatTransferCoefficient(c, r.windFactor, o.sinInclination);
    r.cosIncidence = CosIncidence(c.sun, azimuth, o.sinInclination, o.cosInclination);
    r.tanSunHeight = TanSunHeight(c.sun);
    r.tanAzimuthDifference = TanAzimuthDifference(c.sun, azimuth);
    return r;
}

void SelectQuantities(const OrientedLoads& loads, double pressure, double temperature, double relHumidity,
    int count, const int* which, double* values)
{
    if (which == nullptr || values == nullptr) {
        return;
    }
    const double table[15] = { pressure, temperature, relHumidity, loads.direct, loads.diffuse,
        loads.reflected, loads.counterRadiation, loads.terrestrialEmission, loads.reflectedCounterRadiation,
        loads.drivingRain, loads.heatTransfer, loads.cosIncidence, loads.windFactor, loads.tanSunHeight,
        loads.tanAzimuthDifference };
    for (int i = 0; i < count; ++i) {
        if (which[i] >= 0 && which[i] < 15) {
            values[i] = table[which[i]];
        }
    }
}

namespace Variants {

    double DirectionTableWindFactor(const int8_t shares[16], double azimuth)
    {
        // Sum over the directions the surface faces (cos(gamma - i pi/8) < 0) of the wind's share
        // out of 30 times how squarely it meets the face.
        double u = 0.0;
        for (int i = 1; i <= 16; ++i) {
            const double c = std::cos(azimuth - i * kPi / 8.0);
            if (c < 0.0) {
                u += -c * shares[i - 1] / 30.0;
            }
        }
        return u;
    }

    double DirectionTableHeatTransfer(const int8_t shares[16], const HeatTransferCoefficients& k,
        double windVelocity, double azimuth, double sinInclination)
    {
        const double windward
            = k.convectiveConstant + k.radiativeConstant + windVelocity * k.windwardCoefficient;
        if (sinInclination <= kSinTenDegrees) {
            return windward; // a flat roof is exposed to every direction
        }
        // Mix of windward and leeward coefficients by the share f/30 of time the wind faces the surface.
        double f = 0.0;
        for (int i = 1; i <= 16; ++i) {
            if (std::cos(azimuth - i * kPi / 8.0) < 0.0) {
                f += shares[i - 1];
            }
        }
        const double leeward
            = k.radiativeConstant + k.convectiveConstant + windVelocity * k.leewardCoefficient;
        return windward * f / 30.0 + (30.0 - f) * leeward / 30.0;
    }

    double KeptVapourRelHumidity(double relHumidity, double airTemperature, double selectedTemperature)
    {
        // p_v = phi p_sat(T_air) stays; phi' = p_v / p_sat(T_selected), a fraction 0..1.
        const double phi
            = relHumidity * SaturationPressure(airTemperature) / SaturationPressure(selectedTemperature);
        return std::clamp(phi, 0.0, 1.0);
    }

    double TryTerrestrialEmission(double emissivity, double rowILTH, double skyView)
    {
        return -emissivity * rowILTH * (1.0 - skyView);
    }

    double Try2004TerrestrialEmission(double emissivity, double rowILTH, double rowILAH, double skyView)
    {
        // (-ILTH - 0.07 ILAH) eps / 0.93 (1 - C): the terrain column is negative (outgoing) and belongs to a
        // terrain of emissivity 0.93; it is rescaled to the site's emissivity.
        return (-rowILTH - 0.07 * rowILAH) * emissivity / 0.93 * (1.0 - skyView);
    }

    double Try2004HeatTransferCoefficient(const ClimateSnapshot& c, double windFactor, double sinInclination)
    {
        if (c.windDirection >= 17.0) {
            // No direction given: the mean of windward and leeward.
            const HeatTransferCoefficients& k = c.coefficients;
            return k.convectiveConstant + k.radiativeConstant
                + c.windVelocity * (k.leewardCoefficient + k.windwardCoefficient) / 2.0;
        }
        return HeatTransferCoefficient(c, windFactor, sinInclination);
    }

} // namespace Variants

} // namespace SurfaceLoads
