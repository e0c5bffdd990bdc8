// SPDX-License-Identifier: MIT
// Public interface of the climate library libSorvane.so: exported functions, ids and result codes.
//
// Sorvane reads hourly climate files (EPW, test reference years, WET, KLI and its own VBC/VAC
// formats), steps an outdoor climate through its climate year, computes the loads on an oriented
// surface (sun, long-wave radiation, driving rain, heat transfer) and derives indoor climates from an
// outdoor one (EN 15026, EN 13788, ASHRAE 160, annual sine curves). Link with `pkg-config --cflags
// --libs sorvane`, or load the library at run time with dlopen and dlsym by the names below.
//
// Calling order for one climate:
//   getParamInfo (how many set-up values, which ids) -> setClimateFile (or setClimateDerivated from a
//   registered outdoor climate) -> startCalcS -> per time step: nextTimeStepS, then the queries
//   (getClimateData, getClimateDataExt, getOrientedClimateData, getValue, ...) -> finalizeClimateS
//   (derived climates before the outdoor climate they come from) -> finalizeClimate at the end.
//
// Time convention. Dates are those of a 365-day climate calendar (no 29 February). A climate's clock
// starts at the date and hour given to startCalcS. At clock time t the values are those of the data
// row whose interval holds t: the first record of an EPW file (hour field 1, 0:00 to 1:00) is current
// at 0:00 of 1 January, and a start at 12:30 stands in the row of 12:00 .. 13:00 for its last half hour.
// The first nextTimeStepS after a start moves neither the clock nor the row, whatever its length; every
// later call moves the clock by its length and the data with it, by as many rows as the step spans (a
// 2 h step on hourly data passes two rows), so at every clock time t the row that holds t is current:
// from a whole hour, the row of t .. t + 1 h. Three ways to read one year hour by hour from
// 0:00 (n = 8760 times):
//   1. Opening step: nextTimeStepS(id, 0, 0) once after the start, then n times: query,
//      nextTimeStepS(id, 1, 0). Reads 0:00, 1:00, .. 23:00 of 31 December, each hour once (VELM and the
//      examples read so).
//   2. Step then query: n times: nextTimeStepS(id, 1, 0), query. The first call keeps the start, so this
//      reads the same hours, each once.
//   3. Query then step, without the opening step: n times: query, nextTimeStepS(id, 1, 0). The first
//      call keeps the start, so 0:00 is read twice, the k-th query (from 0) reads hour k - 1 instead of
//      hour k, and the last hour is never read: add the opening step (way 1).
// The sun position (and with it the direct radiation on a surface) is that of the middle of the
// interval the current values describe: for a row, its start + half a row (hourly rows: the row's whole
// hour + 0.5 h), whenever the row became current; after a start at 12:30, 12:30 for the row of 12:00 ..
// 13:00 and 13:30 for the next. A step that neither divides the row length nor
// is a whole multiple of it makes the next row current at the first clock time that lies less than the
// step (and less than half a row) before that row's start. Averaging (flag != 0 of nextTimeStepS):
// the values are the means over the step that begins at the clock, t .. t + dt (dt the length of the
// call that brought the clock to t; the first call after a start averages start .. start + dt), and
// the sun is that of t + dt / 2. An opening step of 0 h averages nothing and leaves the start row:
// open an averaging run with a first call of the step's length instead.
//
// Results: every function that returns int returns 0 for success or a ClimateErrorCode (decodeError
// gives its English text); no C++ exception leaves the library. Every output pointer must point to
// caller-owned memory; a null output pointer gives -99 unless stated otherwise. An outdoor climate has
// current values only after a successful startCalcS: before it, and after a start that failed, the
// queries of its values (getClimateData, getClimateDataExt, getOrientedClimateData, getSunAngles, and
// getValue of the row's columns, the clock, the end of the period and the sun) return 21 and write
// nothing. A derived climate answers likewise (getClimateData, the sun of getSunAngles and getValue 144,
// 145, ...) until a start of its own has succeeded.
//
// Threads: the library keeps one process-wide registry of climates and no locks. Call it from one
// thread at a time (calls on different climates from different threads are not safe either).
//
// Registry: at least 900 climates (outdoor and derived together) are registered at once, however many
// others were registered and finalised before. A climate gets its object's address as id when that is a
// positive 32-bit number not in use, else a number drawn from 1..1000; past 900 climates at once a
// registration may therefore be refused: setClimateFile and setClimateDerivated then return -99 and set
// *id to -1, and nothing is registered (finalise climates to make room).
//
// Units unless stated: temperature [°C], relative humidity [0..1], pressure [Pa], radiation [W/m²],
// angles of surfaces and of the sun [rad], site angles (latitude, longitude) [degrees], time [h].
#ifndef SORVANE_H
#define SORVANE_H

#include <stdint.h>

// Surface angles (azimuth from south, positive west; inclination from the horizontal) and the quantity
// numbers of getClimateDataExt.
#include "SorvaneSurface.h"

// The largest climate file the library reads [byte]: one hourly year takes about 1.6 MB (an EPW file of
// 8760 rows), so 1 GiB holds over 600 hourly years or some twenty years of one-minute rows. A larger file
// (a sparse or runaway file) is refused before any of it is read: startCalcS returns ClimateFileTooLarge.
#define SORVANE_MAX_CLIMATE_FILE_BYTES ((int64_t)1 << 30)

// Marks a function as exported from libSorvane.so (the library is built with hidden visibility).
#define SORVANE_API __attribute__((visibility("default")))

// A registered climate. Valid ids are positive; -1 in the caller's variable means "nothing registered".
// Signed 32 bits on every platform. An id is valid from its registration until finalizeClimateS or
// finalizeClimate; a later registration may receive the same number.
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

// Meaning of each position of the parameter array of setClimateFile, as getParamInfo lists them for
// a file (ids 15..32 are the values of derived climates, listed by getParamInfoDerivated).
// Which ids a file kind takes, in this order:
//   VBC, VAC, IWEC:          0 1 2 3 4 5
//   EPW:                     0 1 2 3 4 5 34, and 35 when the file's header lists ground temperatures
//   TRY (1990/91, 2004, 2011): 0 1 2 3 4 5 6 7 8 9
//   WET:                     0 .. 14
//   KLI:                     5 33
// The site values 6..9 are set up for the kinds that list them (test reference years, WET); a site value
// of -1e10 or less means "not given" (the start returns 14..16 for a time zone, latitude or longitude
// that the sun needs; without a height and a station pressure column the pressure is 101300 Pa). The
// ranges after the ids are the values setClimateFile takes; it refuses others (see there). The site
// values that a file's header gives (EPW, IWEC, KLI, VAC, VBC and the test reference years of 1990, 1991
// and 2011) are taken in the same ranges: one outside them, or no number, refuses the file with the same
// code (-35, -32, -33, -34) at the start, and getFaultyLineNumber names the header line it stands on (0
// for the binary header of a VBC file). An EPW header is read by setClimateFile already: it returns the
// code (the debug log names line 1, the LOCATION line) and registers nothing. Such a header tells nothing
// of its ground temperatures (getParamInfo counts 7 values, without 35), so the code is returned whether
// the caller passes those 7 values or the 8 of a header that lists ground temperatures.
enum ClimateSetupParamId {
    SetupCloudIndex = 0, // 0..1, used when the file has no cloud column; negative = not given
    SetupGroundEmissivity = 1, // long-wave emissivity of the terrain [-], 0..1
    SetupGroundShortWaveReflect = 2, // short-wave reflectivity of the terrain [-], 0..1
    SetupGroundLongWaveReflect = 3, // long-wave reflectivity of the terrain [-], 0..1
    SetupHumidityRatio = 4, // [kg/kg] -1..1, stored, reported as value 137; -1 lets ASHRAE 160 (type 3)
                            // compute its design humidity ratio from the year's data
    SetupTemperatureShift = 5, // added to the outdoor temperature [K], -100..100; 0 for the data as they are
    SetupHeight = 6, // height of the site [m], -1000..10000
    SetupLatitude = 7, // [degrees], north positive, -90..90
    SetupLongitude = 8, // [degrees], east positive, -360..360 (-180..180, or 0..360 east)
    SetupTimeZone = 9, // [h] east of UTC (Central Europe +1), -12..14
    SetupWetTemperatureSelection = 10, // WET: 0 TA, 1 TBS, 2 TWS, 3 TGS, 4 TG05, 5 TG1
    SetupWetKeepVapourPressure = 11, // WET: 1 keeps the vapour pressure of the air when another
                                     // temperature is selected, other values keep the relative humidity
    SetupWetFixedRelHumidity = 12, // WET: relative humidity for selections 4 and 5 [0..1]
    SetupWetRadiationSource = 13, // WET: 0 computed from the columns, 1 measured on the surface (ISM),
                                  // 2 no radiation
    SetupWetRainSource = 14, // WET: 0 driving rain computed from rain and wind, 1 measured (RM), other
                             // none
    // 15..32: values of derived indoor climates, see DerivedClimateType.
    SetupKliLayout = 33, // KLI: record layout, rounded: 0 driving rain, measured short-wave radiation,
                         // temperature and humidity from the first columns; other: temperature and
                         // humidity from the last two
    SetupEpwPlaceholder = 34, // EPW: not used; pass 0
    SetupEpwGroundDepths = 35 // EPW: the header lists ground temperatures (getInfoToParam gives their
                              // depths); the value passed is not used
};

// Model of a derived indoor climate (argument `type` of setClimateDerivated / getParamInfoDerivated)
// and its parameter array, by position (the ids getParamInfoDerivated lists in brackets).
//
// 0 WTA: annual sine curves (WTA recommendation 6-2); the parent is optional (pass -1 for none).
//    p0 [15] variant: 0 rh 45 ± 15 %, 1 rh 50 ± 10 %, 2 rh 55 ± 5 % (all 21 ± 1 °C, temperature peak on
//       day 154, humidity peak on day 228); 3 9 ± 9 °C (peak day 196), rh 80 ± 8 % (peak day 349);
//       4 the caller's curves p1..p6. p0 is rounded (0.5 added, then truncated: 1.5 is 2); other
//       variants: -14.
//    p1 [16] mean relative humidity [0..1], p2 [17] its amplitude [0..1], p3 [18] its peak day,
//    p4 [19] mean temperature [°C], p5 [20] its amplitude [K], p6 [21] its peak day (days of the year
//    counted from 0). Only variant 4 uses p1..p6 (and needs them: fewer than 7 values give -96); the
//    other variants read and check the values passed after p0 all the same (see setClimateDerivated).
//
// 1 TC89: EN 15026 indoor climate: relative humidity and temperature as piecewise-linear
//    tables over the 24-hour running mean of the outdoor temperature, constant beyond the ends. The
//    mean is centred: at hour k it is the mean of the hours k - 12 .. k + 11 (cyclically over the
//    parent's rows, as `average` with m = 24 computes it).
//    p0 [15] variant: 1 normal moisture load (30 % at -10 °C up to 60 % at 20 °C), 2 high moisture
//       load (40 % .. 70 %); both 20 °C up to 10 °C outdoors rising to 25 °C at 20 °C; 4 the caller's
//       tables: p1 [22] n, then n pairs (outdoor temperature [°C] [23], relative humidity [0..1] [24]),
//       then m [22], then m pairs (outdoor temperature [°C] [23], indoor temperature [°C] [24]);
//       2n + 2m + 3 values in all, else -96; each table holds 1 to 1000000 pairs. p0 is rounded
//       (1.0000001 is 1, 1.5 is 2); other variants: -14. Variants 1 and 2 use p0 only; the values passed
//       after it (up to 7 in all) are read and checked all the same (see setClimateDerivated).
//    The relative humidity is kept within 10 .. 90 %.
//
// 2 CEN: EN 13788 humidity classes: indoor vapour density = outdoor vapour density + an excess
//    falling linearly from its value at a monthly (730-hour) mean outdoor temperature of 0 °C and below
//    to 0 at 20 °C; the indoor temperature is constant.
//    p0 [25] class: 0, 1, 2, 3 an excess of 2, 4, 6, 8 g/m³; 4 the caller's table: p2 [22] n, then
//       from p3 n pairs (monthly mean outdoor temperature [°C] [23], excess [g/m³] [24]), n at most
//       1000000; more than 2n + 2 values are needed, else -96. p0 is rounded (2.5 is 3); other classes: -13.
//    p1 [26] indoor temperature [°C] (needed: a single value gives -96).
//    The relative humidity is kept within 10 .. 90 %.
//
// 3 Ashrae160P: ASHRAE Standard 160 simplified method: the indoor temperature is the 24-hour mean
//    outdoor temperature plus an offset, not below the heating set point; the indoor vapour pressure is
//    the 24-hour mean outdoor vapour pressure plus an excess. Needs a parent; sets the parent's
//    temperature shift (set-up id 5) to 0. Six values are needed, else -96.
//    p0 [27] air conditioning: 0 none, 1 cooling (above the cooling set point the temperature is that
//       set point and the humidity ratio 0.4 W + 0.004, W the design humidity ratio, set-up id 4),
//       2 cooling and dehumidification (also limits the relative humidity to p4)
//    p1 [28] temperature offset [K], p2 [29] heating set point [°C], p3 [30] cooling set point [°C],
//    p4 [31] dehumidification set point [0..1], p5 [32] vapour-pressure excess [Pa] (getMGR and getHL
//    give the design value of a dwelling). The relative humidity is kept within 10 .. 70 %.
//
// A derived climate takes one row of its parent per hour of its own clock, beginning with the row the
// parent stands on at the start date; every start of a derived climate starts its parent again at that
// date. The set-up of the parent (temperature shift, WET column selection) enters the derived values.
enum DerivedClimateType {
    DerivedWTA = 0, // annual sine curves
    DerivedTC89 = 1, // EN 15026: tables over the 24-hour mean outdoor temperature
    DerivedCEN = 2, // EN 13788: humidity class or the caller's moisture excess
    DerivedAshrae160P = 3 // ASHRAE 160 simplified method
};

// Argument `which` of getValue. 0..33 are the column ids of a climate row; a file that lacks the
// column answers 21 (except WS and WV, which stand in for each other, 0 when both are missing):
//   0 TA    air temperature [°C] as the row holds it (getClimateData adds the temperature shift)
//   1 TBS, 2 TWS, 3 TGS, 4 TG05, 5 TG1   further temperatures of WET files [°C]
//   6 HREL  relative humidity [0..1]
//   7 HRAT, 8 HWB, 9 HSP, 10 HWC          humidity columns of some files, reported only
//   11 ISGH global short-wave radiation on the horizontal [W/m²]
//   12 ISDH direct short-wave radiation on the horizontal [W/m²] (EPW: global minus diffuse)
//   13 ISDN direct normal radiation [W/m²], reported only
//   14 ISD  diffuse short-wave radiation on the horizontal [W/m²]
//   15 ISM  short-wave radiation measured on the surface [W/m²]
//   16 ILAH atmospheric counter-radiation on the horizontal [W/m²]
//   17 ILTH long-wave emission of the terrain [W/m²]
//   18 ILM  long-wave radiation measured on the surface [W/m²]
//   19 RN   rain on the horizontal [mm per hour] (EPW: precipitation depth over its period in hours;
//           a missing depth, 999, counts as 0 mm)
//   20 RM   driving rain measured on the surface, as the file gives it
//   21 WD   wind direction [degrees from north, the direction the wind comes from]
//   22 WS   wind speed [m/s]; 23 WV wind speed used by the surface terms [m/s]
//   24 PSTA station pressure [hPa]; 25 PMSL pressure at sea level [hPa]
//   26 CI   cloud index [0..1] (EPW: opaque sky cover / 10; -1 where the file gives none)
//   27 TIME time of the row [h] (EPW: hours since one hour before the first record)
//   28 RG, 29 IS, 30 X, 31 W, 32 IK, 33 IL  further columns of some files, reported only
// Derived (indoor) climates answer 21 for 11..23 and 26; their other column values are the parent's.
// The rows are held in single precision: a column value carries about 7 significant digits (a file's
// 20.1 reads as 20.100000381...), and so do the current values taken from it.
enum ClimateValueId {
    ValueHeight = 129, // [m]
    ValueDayOfYear = 130, // 1..365
    ValueHourOfYear = 131, // outdoor: the hour of the year from 1: 24 x (day of year - 1) + hour + 1,
                           // with the whole hour of the start after startCalcS (and the first step, which
                           // keeps the clock; 1 at a start at 0:00 or 0:30 of 1 January), with the hour and
                           // its fraction after every later step (1.5 at 0:30 of 1 January);
                           // indoor: the row, counted from 0
    ValueDayNumber = 132, // day number of the clock (DateToVJD, flag 0): seconds of the climate
                          // calendar / 86400
    ValueTimeStep = 133, // outdoor: data time step [h]; indoor: the last step's length [h]
    ValueTimeZone = 134, // [h]
    ValueEndOfPeriod = 135, // 1 when the end of the climate period is reached (the last row is current,
                            // or one climate year has passed since the start), else 0
    ValueHasLongWave = 136, // 1 when ILAH, CI or ILM is present
    ValueHumidityRatio = 137, // set-up id 4 (ASHRAE 160 writes its design value here)
    ValueLatitude = 138, // [degrees]
    ValueLongitude = 139, // [degrees]
    ValueTemperatureShift = 140, // [K]
    ValueGroundDepthCount = 141, // number of ground-temperature depths (EPW; 0 for other files)
    ValueGroundDepth = 142, // [m] EPW: the caller puts the depth's index (from 0) into *value
    ValueGroundTemperature = 143, // [°C] EPW: index in *value as for 142; the clock's month
    ValueSunHeight = 144, // [rad]
    ValueSunAzimuth = 145, // [rad]
    ValueCloudIndex = 146, // [0..1] the current cloud index
    ValueHasWind = 147, // 1 when the file has a wind direction and a wind speed, else 0
    ValueGroundTemperatureManualMonth = 148 // [°C] as 143, for the month of setManualMonth
};

// Result codes of the exports (0 = success); decodeError() gives their texts.
enum ClimateErrorCode {
    ClimateOk = 0,
    ClimateNotImplemented = -100, // unknown derived climate type
    ClimateUnspecifiedError = -99, // a null pointer, a wrong number of set-up values, a file header the
                                   // reader rejects (EPW: a DATA PERIODS line other than one record an hour
                                   // from 1/1 to 12/31, or a file with fewer records than that period: cut
                                   // short or an hour left out), a full registry, an unexpected failure
    ClimateIndexOutOfBounds = -98, // unknown climate id; ASHRAE 160 without a whole year of parent rows
    ClimateInvalidParent = -97, // no such outdoor parent, or a KLI climate, or the parent was deleted
    ClimateInvalidParameter = -96, // a derived climate's values (or more of them than its type takes), a time
                                   // step below 0 or not a number, a file's set-up value that is no number or
                                   // outside its range
    ClimateTooFewParameters = -95, // setClimateDerivated with no value
    // A value of a data line outside the physical range of its quantity (faultyLine names the line).
    ClimateTemperatureOutOfRange = -45, // air or surface temperature outside -100..100 °C
    ClimateHumidityOutOfRange = -44, // relative humidity outside 0..110 %
    ClimatePressureOutOfRange = -43, // air pressure outside 500..1100 hPa
    ClimateRadiationOutOfRange = -42, // short-wave outside -50..1500, long-wave outside -1200..1200 W/m²
    ClimateHeightNotFinite = -35, // site values of the header or of the set-up that are no numbers or lie
                                  // outside their ranges (ClimateSetupParamId)
    ClimateTimeZoneNotFinite = -34,
    ClimateLongitudeNotFinite = -33,
    ClimateLatitudeNotFinite = -32,
    ClimateColumnsDoNotMatch = -31, // a data line with another number of values than the header (EPW:
                                    // fewer fields than most of its data lines, as a line cut short)
    ClimateInvalidIdentifier = -30, // not returned
    ClimateInvalidMoistureLoad = -14, // WTA or TC89 variant not known
    ClimateInvalidHumidityClass = -13, // CEN class not known
    ClimateStartBeforeData = 7, // startCalcS before the first record of the data
    ClimateMissingTemperature = 11, // the file has no air temperature
    ClimateMissingRelHumidity = 12,
    ClimateUndefinedCloudIndex = 13, // no counter-radiation or cloud column and set-up value 0 negative
    ClimateUndefinedUtc = 14, // 14..16: the sun position needs the time zone, latitude and longitude
    ClimateUndefinedLatitude = 15,
    ClimateUndefinedLongitude = 16,
    ClimateUndefinedHeight = 17, // not returned
    ClimateFileNotFound = 20, // the file cannot be opened (read at the first startCalcS)
    ClimateUndefinedValue = 21, // getValue: the value is not defined for this climate
    ClimateFileChanged = 22, // the file is another than at the climate's first reading (renamed or written
                             // over in between): header and rows would not belong together
    ClimateFileTooLarge = 23, // the file is larger than SORVANE_MAX_CLIMATE_FILE_BYTES (1 GiB), more than
                              // any climate file holds; it is not read
    ClimateNoParamInfo = 25, // getInfoToParam: no such information for the file
    ClimateInitError = 30, // not returned
    ClimateSeekError = 40, // a row of the data cannot be reached
    // Dates (startCalcS, DateToVJD, VJDToDate, setManualMonth).
    ClimateInvalidHour = 101, // hour outside 0..24 or not a number
    ClimateNegativeYear = 102,
    ClimateInvalidMonth = 103, // month outside 1..12
    ClimateInvalidDay = 104,
    ClimateDayAfter30 = 105,
    ClimateDayAfter29InFebruary = 106,
    ClimateLeapDayNotAllowed = 107, // 29 February in the 365-day climate calendar
    ClimateDateInReformGap = 108, // 5..14 October 1582 (historical calendar)
    ClimateNotALeapYear = 109,
    ClimateNotALeapCentury = 110,
    ClimateInvalidDate = 111 // a day number or time that is no date (negative, not a number); a data line
                             // dated before the line above it, with an hour past 24, or past the end of
                             // 31 December with records after it
};

#ifdef __cplusplus
extern "C" {
#endif

// ---- set-up -------------------------------------------------------------------------------------

// Sets the debug level: 0 off; any other level (re)creates the log "Sorvane.debug" in the current
// folder and writes the set-up and registration calls; 2 and above add every stepping and query call,
// 3 and above the registry and value dumps. The library never writes to standard output. Returns 0.
SORVANE_API int setDebug(int level);

// The ClimateKind of a file from its name's extension (case-insensitive): VBC, VAC, TRY or DAT (the
// file's third line tells the layout year 1990/91, 2004 or 2011), EPW, IWC, WET, KLI. Only TRY/DAT files
// are opened. A null name, another extension or an unreadable TRY layout: 0.
SORVANE_API int getClimateType(const char* fileName);

// 1 when getClimateType(fileName) is not 0, else 0.
SORVANE_API int supports(const char* fileName);

// Number and ids (ClimateSetupParamId) of the set-up values setClimateFile expects for the file, in
// order (see ClimateSetupParamId); ids has room for 36, the unused entries are set to -1. For a file kind
// the library does not read: *count 6 and no ids. An EPW file whose header is refused (a LOCATION value
// outside its range, for one) counts 7 values, without 35, whatever the header lists; setClimateFile then
// returns the header's code with 7 or with 8 values. Null arguments: nothing is written.
SORVANE_API void getParamInfo(const char* fileName, int* count, int ids[36]);

// Information for a set-up value. Only EPW files with paramId 35 (SetupEpwGroundDepths): the depths [m]
// of the ground temperatures in the file's header. *count holds the room of values; when it is too
// small (e.g. -1), *count becomes the number needed and the result is -99. Returns 0, 25 (no such
// information: another kind or id, or a header without ground temperatures), -99, or the reader's code
// for a header it rejects.
SORVANE_API int getInfoToParam(const char* fileName, int paramId, int* count, double* values);

// Number and ids of the values of a derived climate type (DerivedClimateType): type 0: 7 (15..21);
// type 1: 7 (15, 22, 23, 24, 22, 23, 24); type 2: 5 (25, 26, 22, 23, 24); type 3: 6 (27..32); ids
// has room for 7. A table's ids (22, 23, 24) stand for its count and its pairs. Other types or null
// arguments: nothing is written.
SORVANE_API void getParamInfoDerivated(int type, int* count, int ids[]);

// Registers a climate read from a file. nParams must equal getParamInfo's count and params holds the
// values in the order of its ids. The file's data are read by the first startCalcS (its reading errors
// surface there). *id gets the new id (> 0). On failure *id keeps the caller's value (nothing was
// registered), except a full registry, which sets it to -1. Returns 0; -99 for a wrong nParams (an EPW
// file whose header is refused takes 7 and 8 values alike and gives the header's code), null arguments,
// an unknown kind, a rejected EPW header or a full registry (see Registry above); -32 .. -35 for
// site values (latitude, longitude, time zone, height) that are no numbers or lie outside the ranges of
// ClimateSetupParamId, of the set-up or of an EPW file's LOCATION line; -96 for another set-up
// value that is not a finite number or lies outside its range (a cloud index above 1, a ground value
// outside 0..1, a temperature shift beyond 100 K). Nothing is registered then.
SORVANE_API int setClimateFile(ClimateId* id, const char* fileName, int nParams, const double* params);

// Registers an indoor climate of the given type derived from the registered outdoor climate parentId,
// with nParams values as DerivedClimateType lists them. *id gets the new id, -1 on failure (nParams below 1
// returns -95 before it and leaves *id as the caller set it). nParams is held
// against what the type takes before params is read beyond it: at most 7 values for types 0 and 1 (type 1
// with the caller's tables: 2n + 2m + 3), 5 for type 2 (with the caller's table: 2n + 3), 6 for type 3. A
// table's count (n, m) is held against nParams and against the longest table, 1000000 pairs, before the
// values after it are read. Then every one of the nParams values is read and checked, also those that the
// type's variant does not use: params must hold nParams values.
// Returns 0; -95 for nParams < 1; -96 for too few, too many or invalid values (a value that is not a
// finite number among them, a table's count beyond nParams or beyond 1000000 pairs);
// -97 for a missing parent, a KLI climate as parent, or no parent for types 1..3; -13, -14 for an unknown
// class or variant; -100 for an unknown type; -99 for null pointers or a full registry. Finalise derived
// climates before their parent.
SORVANE_API int setClimateDerivated(
    ClimateId* id, ClimateId parentId, int type, int nParams, const double* params);

// ---- running --------------------------------------------------------------------------------------

// Starts a climate at a date of the 365-day climate calendar and an hour of the day (0..24; the row
// current is the one that holds the start, the sun at its middle). The first start of an outdoor
// climate reads its file. The rows repeat cyclically, a year of rows from the data start on. A file
// without dates of its own (every kind but a KLI file with its start date: EPW, test reference years,
// WET, VBC, VAC, IWEC) takes 1 January, 0:00 of the year of its climate's first start as its data start:
// later starts of that climate in that year or after give the same row for the same day and hour, while
// a later start in an earlier year returns 7 (and the queries 21 until a start succeeds): startCalcS
// 2001, then 2000 gives 7, where a climate registered anew accepts 2000. 1 January 2004, 0:00 is always
// accepted and means the first row. A derived climate starts its parent at the same date and prepares
// its running means. The clock stands at the start; the first nextTimeStepS keeps it (see the time
// convention above). Returns 0; -98 unknown id; 101..107 an invalid date; 7 a date before the data;
// 20 the file cannot be opened or is no regular file; 23 the file is larger than
// SORVANE_MAX_CLIMATE_FILE_BYTES; 22 the file is another than at its first reading;
// the reader's codes with getFaultyLineNumber naming the line: -31 a data line with fewer values than the
// others (EPW: fewer fields than most of its data lines, as a line cut short, also the last line and also
// when a line end closes it; a comma after the last field adds no field and a line of blanks holds no
// record), -42 .. -45, 11, 12, -32 .. -35 a site value of the header (see ClimateSetupParamId), 111 a data
// line dated before the line above it (rows out of order; the line named is the one out of place: two rows
// swapped the first of them), an hour past 24 (an hour of 25 names its own line, also in the last row) or a
// time past the end of 31 December with records after it (EPW: 12/31 at hour 25, or at hour 24 and minute
// 60, inside the file), -99 for a rejected header (EPW: a DATA PERIODS line, line 8, other than one record
// an hour from 1/1 to 12/31, such as a few days of observations) or an EPW file with fewer records than
// that period: a left-out hour names the line that stands where the hour is missing (the first record more
// than an hour after the one above), a file cut short the first line missing. A repeated hour is read as
// it stands: in place of the next hour, that hour is not read; as a record of its own, the records after it
// come an hour late in the climate year and the last one is not reached. 13 .. 16 missing site or cloud
// data; 40 no start row; -97 a derived climate whose parent was deleted. Until a start succeeds the
// climate's values cannot be queried (21).
SORVANE_API int startCalcS(ClimateId id, int year, int month, int day, double hour);

// startCalcS for every registered climate in id order; the sum of their results.
SORVANE_API int startCalc(int year, int month, int day, double hour);

// *n = the number of data rows of the climate's file, as its start read them (not the length of a run):
// - outdoor climate: 0 until a start has read the file (the first start does; a start that read nothing,
//   such as one refused for its header, leaves 0 and the next start reads again). Then the file's records,
//   whether the start succeeded or not: 8760 for a year of hourly records, 8761 for an EPW file that
//   repeats an hour as a record of its own (its run of one year is still 8760 hours and never reaches
//   the last record), and for a file a start refused what it held (8759 with an hour left out, 4992 when
//   cut after line 5000). A later start, also a failed one, leaves the count as it is.
// - derived climate: its outdoor climate's count, whatever its own state (0 while the outdoor climate
//   has read nothing); the annual sine curves (DerivedWTA) answer 8760 instead of 0 once they have been
//   started themselves.
// To read one climate year hour by hour, step min(n, 8760) hours (as docs/libraries/examples do): a
// loop of n hours reads the first hour of the next year when n is 8761.
// Returns 0, -98 unknown id, -99 null n.
SORVANE_API int getNumberOfTimeStepsS(ClimateId id, int* n);

// Advances the climate's clock by dtHours [h] (>= 0) and the data with it (see the time convention
// above). The first call after a start moves neither the clock nor the row, whatever dtHours is. A step
// shorter than one second keeps the row. Outdoor climates: a step passes as many rows as it spans, so
// that at clock time t the row that holds t is current for every step that divides an hour or is a whole
// number of hours (from a whole-hour start: the row of t .. t + 1 h, hourly data). flag 0: the values
// are the current row's, the sun that of the row's middle. flag != 0 (outdoor climates of every file
// kind): the values are the means over the step that begins at the clock, t .. t + dtHours, weighted by
// the hours each row shares with it, with the wind averaged as a vector; the sun is that of
// t + dtHours / 2; the first call after a start averages the first step from the start, a call of 0 h
// averages nothing (the row stays). Derived climates ignore flag and move one row per hour passed.
// Returns 0; -98 unknown id; -96 dtHours below 0 or not a number (nothing changes); 111 a step beyond
// the calendar; 40 a row that cannot be read. Before any start an outdoor climate returns 40 for a step
// of one second or more (it has no rows to move through; 0 for a shorter step), and so does one whose
// start read no rows, from the second call after that start on; a derived climate returns 0. Neither has
// values to query until a start succeeds (21).
SORVANE_API int nextTimeStepS(ClimateId id, double dtHours, int flag);

// nextTimeStepS for every registered climate; -96 (nothing changes) for dtHours below 0 or not a
// number, else the sum of the results.
SORVANE_API int nextTimeStep(double dtHours, int flag);

// The month (1..12) whose ground temperatures value 148 reports. Returns 0, -98 unknown id, 103 for a
// month outside 1..12 (the month set before stays).
SORVANE_API int setManualMonth(ClimateId id, int month);

// ---- querying (pressure [Pa], temperature [°C], relative humidity [0..1]) ---------------------------

// The current station pressure [Pa] (101300 Pa where the file gives neither pressure nor height;
// derived climates 101300 Pa), air temperature [°C] (outdoor: with the temperature shift of set-up id 5) and
// relative humidity [0..1]. Returns 0, -98 unknown id, -99 a null pointer, 21 for a climate not started.
SORVANE_API int getClimateData(ClimateId id, double* pressure, double* temperature, double* relHumidity);

// The quantities SorvaneSurfaceQuantity numbered in which[0 .. count) at the current time on a surface
// (azimuth and inclination [rad], SorvaneSurface.h) into values[0 .. count); numbers outside 0..14
// leave their entry unchanged. kind: SorvaneSurfaceKind. r1, r2: coefficients of the driving rain on
// the surface, r_s = (r1 + r2 v max(u, 0)) RN with the wind velocity v [m/s], u the windward factor
// (quantity 12) and RN the rain on the horizontal [mm/h]: r1 [-] the part of the rain that reaches
// the surface without wind, r2 [s/m] the wind-driven part per m/s of wind (r2 = 0 needs no wind data;
// with r2 != 0 and no wind data the driving rain is 0). The driving rain has the unit of RN (mm per
// hour, i.e. kg/(m² h)), or is the measured RM where the file has it. The heat-transfer coefficient
// (quantity 10) is -1 without wind data. The direct radiation (quantity 3) is the direct radiation on
// the horizontal divided by the sine of the sun height h (at most 1200 W/m²), times the cosine of
// incidence where it is positive; it is 0 while sin h is not above 0.1 (a sun lower than 5.74°), unless
// the file measures the radiation on the surface (ISM) or kind 1 gives the night's long-wave exchange.
// With averaging (flag != 0 of nextTimeStepS, steps of 2 or 3 h for instance) the step's mean direct
// radiation is divided by the sine of the sun height at the step's middle. Derived climates give
// pressure, temperature and humidity (0..2) and 0 for every other number. Returns 0, -98 unknown id,
// -99 null arrays with count > 0, 21 a climate not started.
SORVANE_API int getClimateDataExt(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, int count, const int* which, double* values);

// getClimateDataExt with the four coefficients of the heat-transfer coefficient (quantity 10) for this
// call: h = convective + radiative + v * (windward or leeward) [W/(m² K)], v the wind velocity [m/s];
// leeward for a surface steeper than 10° that the wind does not face. Without arguments the library
// uses 4.5, 6.5, 1.6 and 0.33.
SORVANE_API int getClimateDataExt2(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double convective, double radiative, double windward, double leeward, int count,
    const int* which, double* values);

// Quantities 3..14 of getClimateDataExt into twelve variables (every pointer needed), in that order.
// Returns 0, -98 unknown id, -99 a null pointer, 21 a climate not started.
SORVANE_API int getOrientedClimateData(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double* direct, double* diffuse, double* reflected, double* counterRadiation, double* emission,
    double* reflectedCounterRadiation, double* drivingRain, double* heatTransfer, double* cosIncidence,
    double* windFactor, double* tanSunHeight, double* tanAzimuthDifference);

// getOrientedClimateData with the heat-transfer coefficients of getClimateDataExt2.
SORVANE_API int getOrientedClimateData2(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double convective, double radiative, double windward, double leeward, double* direct,
    double* diffuse, double* reflected, double* counterRadiation, double* emission,
    double* reflectedCounterRadiation, double* drivingRain, double* heatTransfer, double* cosIncidence,
    double* windFactor, double* tanSunHeight, double* tanAzimuthDifference);

// One value (ClimateValueId or column id 0..33) of the current time. For 142, 143 and 148 the caller
// puts the index of the ground-temperature depth into *value first. Returns 0; 21 when the value is not
// defined for the climate, or depends on the current row, the clock or the sun of a climate not started
// (nothing written); -98 unknown id; -99 null value.
SORVANE_API int getValue(ClimateId id, int which, double* value);

// getValue for count ids; stops at the first undefined one with 21. -99 for null arrays with count > 0.
SORVANE_API int getValueExt(ClimateId id, const int* which, double* values, int count);

// The sun's height [rad] above the horizon and azimuth [rad] (from south, positive west) at the middle
// of the interval the current values describe (hourly rows: the row's start + 0.5 h; averaging: the
// middle of the step). Returns 0, -98 unknown id, -99 null pointers, 21 for a climate not started and
// for a derived climate without parent.
SORVANE_API int getSunAngles(ClimateId id, double* height, double* azimuth);

// The station name of the file's header ("NOT SET" where it has none), and the file name. A climate
// that has not been started reads its file for this. The texts stay valid until the climate is
// finalised; "ID NOT VALID" for an unknown id.
SORVANE_API const char* getStationNameJ(ClimateId id);
SORVANE_API const char* getFileNameJ(ClimateId id);

// The site's longitude and latitude [degrees] (a climate not yet started reads its file first; call it
// before startCalcS or after). Returns 0 or the reading's code, -98 unknown id, -99 null pointers.
SORVANE_API int getLongitudeLatitude(ClimateId id, double* longitude, double* latitude);

// The line of the file at which the last reading failed (0 when none); -98 for an unknown id.
SORVANE_API int getFaultyLineNumber(ClimateId id);

// ---- deleting ---------------------------------------------------------------------------------------

// Deletes a climate; its derived climates stay registered but cannot be started again (-97). An unknown
// id is ignored. Returns 0.
SORVANE_API int finalizeClimateS(ClimateId id);
// Deletes every climate. Returns 0.
SORVANE_API int finalizeClimate(void);

// ---- helpers ----------------------------------------------------------------------------------------

// English text of a ClimateErrorCode (static storage): every code the library returns has one; "" for 0
// and for numbers that are no ClimateErrorCode.
SORVANE_API const char* decodeError(int code);

// Centred running mean with window m over n values taken as a cycle: out[k] = mean of
// in[(k - m/2 + j) mod n], j = 0 .. m-1. Nothing is written when n < m, m < 1 or a pointer is null.
// in and out must not overlap.
SORVANE_API void average(const double* in, double* out, int n, int m);

// Design moisture generation rate of a dwelling [kg/s], for the vapour-pressure excess of ASHRAE 160
// (type 3, value 32) with getHL: userDefined != 0 returns userRate; else by the number of bedrooms
// (1: 8.064e-5, 2: 1.0458e-4, 3: 1.1592e-4, 4: 1.2600e-4 kg/s, each further bedroom 1.260e-5 kg/s
// more; 0 or fewer: userRate), plus 1.512e-5 kg/s when jettedTub != 0.
SORVANE_API double getMGR(int userDefined, int bedrooms, int jettedTub, double userRate);

// Vapour-pressure excess [Pa] of a moisture generation rate [kg/s] in a volume [m³] ventilated with an
// air change rate [1/h]: rate * 3600 / (n * volume) * 136000. constructionType 1 takes n = 0.2 1/h,
// 2 n = 0.1 1/h, any other the given airChangeRate.
SORVANE_API double getHL(double rate, int constructionType, double airChangeRate, double volume);

// Date and hour <-> day number (days since 1 January of year 0, the hour as a fraction). flag 0: the
// 365-day climate calendar (29 February is refused with 107); other: the historical calendar (Julian up
// to 4.10.1582, Gregorian from 15.10.1582). hour 0..24. Return 0 or a date code (101..111); on failure
// *vjd is -1/86400 and the outputs of VJDToDate are -1. Every output is needed: a null one gives -99 and
// nothing is written.
SORVANE_API int DateToVJD(int day, int month, int year, double hour, int flag, double* vjd);
SORVANE_API int VJDToDate(double vjd, int flag, int* day, int* month, int* year, double* hour);

// Diagnostic: writes conversions between the date-time value (days since 30.12.1899) and the C
// library's calendar time, and the current time, to the debug log (see setDebug; nothing is written
// while the log is off). Any dateTime is accepted (one that is no calendar time is logged as such).
// Returns the current time as a date-time value.
SORVANE_API double printCDate(double dateTime, int32_t seconds);

#ifdef __cplusplus
} // extern "C"

// These two keep C++ linkage: they are exported as _Z14getParamNumberPc and _Z11printCDate1d (a C
// caller finds them by those names with dlsym).
// getParamInfo's count for a file (6 on failure).
SORVANE_API int getParamNumber(char* fileName);
// Diagnostic as printCDate, for the given date-time only.
SORVANE_API double printCDate1(double dateTime);
#endif

#endif // SORVANE_H
