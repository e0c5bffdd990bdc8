// SPDX-License-Identifier: MIT
// Public interface of the climate library libSorvane.so: exported functions, ids and result codes.
#ifndef SORVANE_H
#define SORVANE_H

#include <stdint.h>

// Surface angles (azimuth from south, positive west; inclination from the horizontal) and the quantity
// numbers of getClimateDataExt.
#include "SorvaneSurface.h"

// Marks a function as exported from libSorvane.so (the library is built with hidden visibility).
#define SORVANE_API __attribute__((visibility("default")))

// A registered climate. Valid ids are positive; -1 in the caller's variable means "nothing registered".
// Signed 32 bits on every platform.
typedef int32_t ClimateId;

// Kind of a climate file, as getClimateType() reports it from the file name's extension.
enum ClimateKind {
    ClimateKindNone = 0, // unknown extension, or a TRY/DAT file of an unreadable layout
    ClimateKindVBC = 1, // binary climate file
    ClimateKindVAC = 2, // ASCII climate file
    ClimateKindTRY = 3, // test reference year 1990 or 1991
    ClimateKindTRY2004 = 4, // test reference year 2004
    ClimateKindTRY2011 = 5, // test reference year 2011
    ClimateKindEPW = 6, // EnergyPlus weather file
    ClimateKindIWEC = 7, // IWEC weather file
    ClimateKindWET = 8, // WET file
    ClimateKindKLI = 9 // KLI file
};

// Meaning of each position of the parameter array of setClimateFile / setClimateDerivated,
// as getParamInfo / getParamInfoDerivated list them.
enum ClimateSetupParamId {
    SetupCloudIndex = 0, // 0..1; negative = not given
    SetupGroundEmissivity = 1, // long-wave emissivity of the terrain [-]
    SetupGroundShortWaveReflect = 2, // short-wave reflectivity of the terrain [-]
    SetupGroundLongWaveReflect = 3, // long-wave reflectivity of the terrain [-]
    SetupHumidityRatio = 4, // stored, reported as value 137 [-]
    SetupTemperatureShift = 5, // added to the outdoor temperature [K]
    SetupHeight = 6, // height of the site [m]
    SetupLatitude = 7, // [degrees], north positive
    SetupLongitude = 8, // [degrees]
    SetupTimeZone = 9, // [h]
    SetupWetTemperatureSelection = 10, // WET: 0 TA, 1 TBS, 2 TWS, 3 TGS, 4 TG05, 5 TG1
    SetupWetKeepVapourPressure = 11, // WET: 1 keeps the vapour pressure
    SetupWetFixedRelHumidity = 12, // WET: relative humidity for selections 4 and 5 [0..1]
    SetupWetRadiationSource = 13, // WET: 0 computed, 1 measured ISM, 2 none
    SetupWetRainSource = 14, // WET: 0 computed, 1 measured RM, other none
    // 15..32: parameters of derived indoor climates
    SetupKliLayout = 33, // KLI: record layout
    SetupEpwPlaceholder = 34, // EPW: pass 0
    SetupEpwGroundDepths = 35 // EPW: ground-temperature depths available (getInfoToParam)
};

// Model of a derived indoor climate (argument of setClimateDerivated / getParamInfoDerivated).
enum DerivedClimateType {
    DerivedWTA = 0, // annual sine curves
    DerivedTC89 = 1, // piecewise-linear table over the outdoor temperature
    DerivedCEN = 2, // humidity class or moisture load
    DerivedAshrae160P = 3 // ASHRAE 160
};

// Argument `which` of getValue. 0..33 are the column ids of a climate row:
// TA 0, TBS 1, TWS 2, TGS 3, TG05 4, TG1 5, HREL 6, HRAT 7, HWB 8, HSP 9, HWC 10, ISGH 11, ISDH 12,
// ISDN 13, ISD 14, ISM 15, ILAH 16, ILTH 17, ILM 18, RN 19, RM 20, WD 21, WS 22, WV 23, PSTA 24,
// PMSL 25, CI 26, TIME 27, RG 28, IS 29, X 30, W 31, IK 32, IL 33.
enum ClimateValueId {
    ValueHeight = 129, // [m]
    ValueDayOfYear = 130, // 1..365
    ValueHourOfYear = 131,
    ValueDayNumber = 132, // seconds of the climate calendar / 86400
    ValueTimeStep = 133, // data time step [h]
    ValueTimeZone = 134, // [h]
    ValueEndOfPeriod = 135, // 1 when the end of the climate period is reached
    ValueHasLongWave = 136, // 1 when ILAH, CI or ILM is present
    ValueHumidityRatio = 137,
    ValueLatitude = 138, // [degrees]
    ValueLongitude = 139, // [degrees]
    ValueTemperatureShift = 140, // [K]
    ValueGroundDepthCount = 141,
    ValueGroundDepth = 142, // index passed in the value
    ValueGroundTemperature = 143, // index passed in the value; current month
    ValueSunHeight = 144, // [rad]
    ValueSunAzimuth = 145, // [rad]
    ValueCloudIndex = 146,
    ValueHasWind = 147,
    ValueGroundTemperatureManualMonth = 148
};

// Result codes of the exports (0 = success); decodeError() gives their texts.
enum ClimateErrorCode {
    ClimateOk = 0,
    ClimateNotImplemented = -100, // also: an operation whose model is not available in this build
    ClimateUnspecifiedError = -99,
    ClimateIndexOutOfBounds = -98, // unknown climate id
    ClimateInvalidParent = -97,
    ClimateInvalidParameter = -96,
    ClimateTooFewParameters = -95,
    // A value of a data line outside the physical range of its quantity (faultyLine names the line).
    ClimateTemperatureOutOfRange = -45, // air or surface temperature outside -100..100 °C
    ClimateHumidityOutOfRange = -44, // relative humidity outside 0..110 %
    ClimatePressureOutOfRange = -43, // air pressure outside 500..1100 hPa
    ClimateRadiationOutOfRange = -42, // short-wave outside -50..1500, long-wave outside -1200..1200 W/m²
    ClimateHeightNotFinite = -35,
    ClimateTimeZoneNotFinite = -34,
    ClimateLongitudeNotFinite = -33,
    ClimateLatitudeNotFinite = -32,
    ClimateColumnsDoNotMatch = -31,
    ClimateInvalidIdentifier = -30,
    ClimateInvalidMoistureLoad = -14,
    ClimateInvalidHumidityClass = -13,
    ClimateStartBeforeData = 7,
    ClimateMissingTemperature = 11,
    ClimateMissingRelHumidity = 12,
    ClimateUndefinedCloudIndex = 13,
    ClimateUndefinedUtc = 14,
    ClimateUndefinedLatitude = 15,
    ClimateUndefinedLongitude = 16,
    ClimateUndefinedHeight = 17,
    ClimateFileNotFound = 20,
    ClimateUndefinedValue = 21,
    ClimateNoParamInfo = 25,
    ClimateInitError = 30,
    ClimateSeekError = 40,
    ClimateInvalidHour = 101,
    ClimateNegativeYear = 102,
    ClimateInvalidMonth = 103,
    ClimateInvalidDay = 104,
    ClimateDayAfter30 = 105,
    ClimateDayAfter29InFebruary = 106,
    ClimateLeapDayNotAllowed = 107,
    ClimateDateInReformGap = 108,
    ClimateNotALeapYear = 109,
    ClimateNotALeapCentury = 110,
    ClimateInvalidDate = 111
};

#ifdef __cplusplus
extern "C" {
#endif

// ---- set-up -------------------------------------------------------------------------------------
// Sets the debug level (0 off); a level other than 0 (re)creates "Sorvane.debug" in the current folder.
SORVANE_API int setDebug(int level);
// The ClimateKind of a file name (TRY/DAT files are opened for their year test).
SORVANE_API int getClimateType(const char* fileName);
// 1 when the library reads the file kind, else 0.
SORVANE_API int supports(const char* fileName);
// Number and ids (ClimateSetupParamId) of the set-up values for the file; ids has room for 36.
SORVANE_API void getParamInfo(const char* fileName, int* count, int ids[36]);
// EPW, parameter 35: the ground-temperature depths [m]. Pass *count = -1 to learn the number (-99).
SORVANE_API int getInfoToParam(const char* fileName, int paramId, int* count, double* values);
// Number and ids of the set-up values of a derived climate type; ids has room for 7.
SORVANE_API void getParamInfoDerivated(int type, int* count, int ids[]);
// Registers a climate read from a file; nParams must equal getParamInfo's count.
SORVANE_API int setClimateFile(ClimateId* id, const char* fileName, int nParams, const double* params);
// Registers an indoor climate derived from the registered outdoor climate parentId.
SORVANE_API int setClimateDerivated(
    ClimateId* id, ClimateId parentId, int type, int nParams, const double* params);

// ---- running --------------------------------------------------------------------------------------
SORVANE_API int startCalcS(ClimateId id, int year, int month, int day, double hour);
SORVANE_API int startCalc(int year, int month, int day, double hour);
SORVANE_API int getNumberOfTimeStepsS(ClimateId id, int* n);
SORVANE_API int nextTimeStepS(ClimateId id, double dtHours, int flag);
SORVANE_API int nextTimeStep(double dtHours, int flag);
SORVANE_API int setManualMonth(ClimateId id, int month);

// ---- querying (pressure [Pa], temperature [°C], relative humidity [0..1]) ---------------------------
SORVANE_API int getClimateData(ClimateId id, double* pressure, double* temperature, double* relHumidity);
SORVANE_API int getClimateDataExt(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, int count, const int* which, double* values);
SORVANE_API int getClimateDataExt2(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double convective, double radiative, double windward, double leeward, int count,
    const int* which, double* values);
SORVANE_API int getOrientedClimateData(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double* direct, double* diffuse, double* reflected, double* counterRadiation, double* emission,
    double* reflectedCounterRadiation, double* drivingRain, double* heatTransfer, double* cosIncidence,
    double* windFactor, double* tanSunHeight, double* tanAzimuthDifference);
SORVANE_API int getOrientedClimateData2(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double convective, double radiative, double windward, double leeward, double* direct,
    double* diffuse, double* reflected, double* counterRadiation, double* emission,
    double* reflectedCounterRadiation, double* drivingRain, double* heatTransfer, double* cosIncidence,
    double* windFactor, double* tanSunHeight, double* tanAzimuthDifference);
// One ClimateValueId; 21 when the value is not defined for the climate.
SORVANE_API int getValue(ClimateId id, int which, double* value);
SORVANE_API int getValueExt(ClimateId id, const int* which, double* values, int count);
SORVANE_API int getSunAngles(ClimateId id, double* height, double* azimuth);
// Texts stay valid until the climate is finalised; "ID NOT VALID" for an unknown id.
SORVANE_API const char* getStationNameJ(ClimateId id);
SORVANE_API const char* getFileNameJ(ClimateId id);
SORVANE_API int getLongitudeLatitude(ClimateId id, double* longitude, double* latitude);
SORVANE_API int getFaultyLineNumber(ClimateId id);

// ---- deleting ---------------------------------------------------------------------------------------
SORVANE_API int finalizeClimateS(ClimateId id);
SORVANE_API int finalizeClimate(void);

// ---- helpers ----------------------------------------------------------------------------------------
// Text of a ClimateErrorCode; "" for codes without a text.
SORVANE_API const char* decodeError(int code);
// Centred running mean with window m over n values taken as a cycle; nothing written when n < m.
SORVANE_API void average(const double* in, double* out, int n, int m);
// Design moisture generation rate of a dwelling [kg/s].
SORVANE_API double getMGR(int userDefined, int bedrooms, int jettedTub, double userRate);
// Vapour-pressure excess [Pa] of a moisture generation rate [kg/s] in a ventilated volume [m³].
SORVANE_API double getHL(double rate, int constructionType, double airChangeRate, double volume);
// Date and hour <-> day number (days since 1 January of year 0). flag 0: 365-day climate calendar;
// other: historical calendar (Julian up to 4.10.1582, Gregorian from 15.10.1582).
SORVANE_API int DateToVJD(int day, int month, int year, double hour, int flag, double* vjd);
SORVANE_API int VJDToDate(double vjd, int flag, int* day, int* month, int* year, double* hour);
// Diagnostic: writes date-time conversions to the debug log "Sorvane.debug" (see setDebug; nothing is
// written while the log is off); returns the current time as a date-time value.
SORVANE_API double printCDate(double dateTime, int32_t seconds);

#ifdef __cplusplus
} // extern "C"

// These two keep C++ linkage: they are exported as _Z14getParamNumberPc and _Z11printCDate1d.
SORVANE_API int getParamNumber(char* fileName);
SORVANE_API double printCDate1(double dateTime);
#endif

#endif // SORVANE_H
