// SPDX-License-Identifier: MIT
// Loads on an oriented building surface from an outdoor climate's current values: short-wave, long-wave,
// rain, transfer.
#pragma once

#include <bitset>
#include <cstdint>

// The surface terms are plain functions of a snapshot of the climate's current values, so that each
// outdoor climate class can combine them (and replace single terms) in its own virtual operations.
// Angles are radians with the conventions of SorvaneSurface.h (azimuth from south, positive west).
namespace SurfaceLoads {

constexpr double kStefanBoltzmann = 5.67e-8; // [W/(m2 K4)]
constexpr double kKelvin = 273.15; // [K] at 0 C
constexpr double kMaxDirectNormal = 1200.0; // [W/m2] cap of the direct normal radiation
constexpr double kMinSinSunHeight = 0.1; // below about 5.7 degrees the direct term is 0
constexpr double kSinTenDegrees = 0.173648; // surfaces steeper than 10 degrees can be leeward

// Column ids of a climate row that the surface terms test (the full list is the row store's).
enum Column : int {
    TA = 0,
    HREL = 6,
    ISGH = 11,
    ISDH = 12,
    ISD = 14,
    ISM = 15,
    ILAH = 16,
    ILTH = 17,
    ILM = 18,
    RN = 19,
    RM = 20,
    WD = 21,
    WS = 22,
    WV = 23,
    PSTA = 24,
    PMSL = 25,
    CI = 26
};
constexpr int kColumnCount = 34;

// Values of the `kind` argument: 2 computes the long-wave terms, 1 lets the direct term carry the
// net long-wave exchange at night.
constexpr int kKindNightLongWave = 1;
constexpr int kKindLongWave = 2;

// The four coefficients of the outside heat-transfer coefficient h = convective + radiative + v * c.
struct HeatTransferCoefficients {
    double convectiveConstant = 4.5; // [W/(m2 K)]
    double radiativeConstant = 6.5; // [W/(m2 K)]
    double windwardCoefficient = 1.6; // [W s/(m3 K)]
    double leewardCoefficient = 0.33; // [W s/(m3 K)]
};

// Where the sun is (SunPosition's fields).
struct SunState {
    double sinSunHeight = 0.0;
    double cosSunHeight = 1.0;
    double sunAzimuth = 0.0; // [rad] from south, positive west
};

// What the surface terms read of an outdoor climate at its current row.
struct ClimateSnapshot {
    std::bitset<kColumnCount> columns; // columns present in the file
    double temperature = 20.0; // [C] getTemperature(): air temperature + shift
    double relHumidity = 0.0; // [0..1] the row's relative humidity
    double directHorizontal = 0.0; // [W/m2]
    double diffuseHorizontal = 0.0; // [W/m2]
    double surfaceShortWave = 0.0; // [W/m2] measured on the surface (ISM)
    double atmosphericLongWave = 0.0; // [W/m2] on the horizontal (ILAH)
    double terrestrialLongWave = 0.0; // [W/m2] (ILTH)
    double surfaceLongWave = 0.0; // [W/m2] measured on the surface (ILM)
    double rain = 0.0; // normal rain (RN)
    double measuredDrivingRain = 0.0; // (RM)
    double windDirection = 0.0; // [rad] the direction the wind comes from, from north
    double windVelocity = 0.0; // [m/s]
    double rowISD = 0.0; // [W/m2] the current row's ISD as stored (night test)
    double rowILAH = 0.0; // [W/m2] the current row's ILAH as stored
    double cloudIndex = 0.0; // [0..1]
    double groundEmissivity = 0.0; // long-wave emissivity of the terrain
    double groundShortWaveReflectivity = 0.0;
    double groundLongWaveReflectivity = 0.0;
    HeatTransferCoefficients coefficients;
    SunState sun;

    bool Has(int column) const { return column >= 0 && column < kColumnCount && columns.test(column); }
};

// A surface: azimuth and inclination [rad] and what follows from them.
struct Orientation {
    double azimuth = 0.0;
    double inclination = 0.0;
    double sinInclination = 0.0;
    double cosInclination = 1.0;
    double skyViewFactor = 1.0; // C = cos^2(inclination / 2)
};
Orientation MakeOrientation(double azimuth, double inclination);

// All surface quantities of one query, in the order of getOrientedClimateData.
struct OrientedLoads {
    double direct = 0.0;
    double diffuse = 0.0;
    double reflected = 0.0;
    double counterRadiation = 0.0;
    double terrestrialEmission = 0.0;
    double reflectedCounterRadiation = 0.0;
    double drivingRain = 0.0;
    double heatTransfer = 0.0;
    double cosIncidence = 0.0;
    double windFactor = 0.0;
    double tanSunHeight = 0.0;
    double tanAzimuthDifference = 0.0;
};

// Saturation vapour pressure over water (T >= 0) or ice (T < 0) [Pa], T in C (Magnus form).
double SaturationPressure(double temperature);

// Geometry.
double CosIncidence(const SunState& sun, double azimuth, double sinInclination, double cosInclination);
double TanSunHeight(const SunState& sun);
double TanAzimuthDifference(const SunState& sun, double azimuth);
double WindFactor(double azimuth, double windDirection);

// The terms with the column rules that every outdoor climate shares.
double DirectRadiation(const ClimateSnapshot& c, double azimuth, double sinInclination, double cosInclination,
    double skyView, int kind);
double DiffuseRadiation(const ClimateSnapshot& c, double skyView);
double ReflectedRadiation(const ClimateSnapshot& c, double reflectivity, double skyView);
double CounterRadiation(const ClimateSnapshot& c, double cloudIndex, double skyView, double temperature);
// Counter-radiation from the cloud index and humidity alone (Boehm): C (N E_cloud + eps E_clear (1 - N)).
double CloudIndexCounterRadiation(double cloudIndex, double skyView, double temperature, double relHumidity);
double TerrestrialEmission(const ClimateSnapshot& c, double emissivity, double skyView, double temperature);
// horizontalCounterRadiation: the counter-radiation of the same climate for an unobstructed sky (C = 1).
double ReflectedCounterRadiation(
    const ClimateSnapshot& c, double longWaveReflectivity, double horizontalCounterRadiation, double skyView);
double DrivingRain(const ClimateSnapshot& c, double r1, double r2, double windFactor);
double HeatTransferCoefficient(const ClimateSnapshot& c, double windFactor, double sinInclination);

// Station pressure [Pa] from the pressure at sea level [hPa] for a station at height [m].
double StationPressureFromSeaLevel(
    double seaLevelPressure, double relHumidity, double temperature, double height);

// Every quantity with the shared rules (no class-specific replacement).
OrientedLoads ComputeOrientedLoads(
    const ClimateSnapshot& c, int kind, double azimuth, double inclination, double r1, double r2);

// Copies the quantities numbered in which[0..count) into values (the numbering of getClimateDataExt);
// numbers outside 0..14 leave their entry untouched. A negative count copies nothing.
void SelectQuantities(const OrientedLoads& loads, double pressure, double temperature, double relHumidity,
    int count, const int* which, double* values);

// Replacement terms of the climate classes whose files carry other data.
namespace Variants {
    // WET files: one signed byte per wind direction i = 1..16 (direction i * pi/8) with its share out of 30.
    double DirectionTableWindFactor(const int8_t shares[16], double azimuth);
    double DirectionTableHeatTransfer(const int8_t shares[16], const HeatTransferCoefficients& k,
        double windVelocity, double azimuth, double sinInclination);
    // WET files: relative humidity that keeps the vapour pressure of the air when another temperature is
    // used.
    double KeptVapourRelHumidity(double relHumidity, double airTemperature, double selectedTemperature);
    // Test reference years (1990/91): the terrain column holds the emission with the opposite sign.
    double TryTerrestrialEmission(double emissivity, double rowILTH, double skyView);
    // Test reference years 2004/2011: net long-wave columns.
    double Try2004TerrestrialEmission(double emissivity, double rowILTH, double rowILAH, double skyView);
    // Test reference years 2004/2011: 17 rad or more in the wind direction means "no direction".
    double Try2004HeatTransferCoefficient(const ClimateSnapshot& c, double windFactor, double sinInclination);
} // namespace Variants

} // namespace SurfaceLoads
