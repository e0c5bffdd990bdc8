// SPDX-License-Identifier: MIT
// The climate settings of one side of the current case, an editable point table of those settings and an
// opened climate stream, as the data model, the calculation and the climate binding use them; implemented
// by the climate module.
#pragma once

#include <QString>

class TKlima_LSR;

// An editable point table whose x and y are texts (the moisture-load function of a side). Indices from 0.
class IFunction {
public:
    virtual ~IFunction() = default;
    virtual int Count() const = 0;
    // Appends a point with two empty texts.
    virtual void Add() = 0;
    // Inserts a point with two empty texts before `index`.
    virtual void Insert(int index) = 0;
    virtual void Delete(int index) = 0;
    // The x or y text; empty for an index at or beyond the end.
    virtual QString GetX(int index) const = 0;
    virtual void SetX(int index, const QString& text) = 0;
    virtual QString GetY(int index) const = 0;
    virtual void SetY(int index, const QString& text) = 0;
};

// The climate settings of one side (0 exterior, 1 interior) of the current case, read through the climate
// record it is bound to. Numbers are texts as the user typed them, in the project's unit system; dates are
// date-time values (days since 30 December 1899). The climate module implements it with the full settings.
class IClimate {
public:
    virtual ~IClimate() = default;
    // The interface version of the module object.
    virtual int Version() const = 0;
    virtual void AssignVersion(int version) = 0;
    // 0 exterior (left side), 1 interior (right side).
    virtual int GetSide() const = 0;
    // Binds the object to a case's climate record (not owned; null unbinds); everything it answers and
    // changes afterwards is that record's field of this side, and its moisture-load table follows. Never
    // fails.
    virtual void SetRecord(TKlima_LSR* record) = 0;
    // 0 file, 1 sine curves, 2 EN 13788, 3 EN 15026, 4 ASHRAE 160.
    virtual int GetClimateTypeID() const = 0;
    // 0 database file, 1 user file.
    virtual int GetClimateSelectTypeID() const = 0;
    // The side's climate file: the user's file, or the climate folder followed by the database's file name.
    virtual QString GetClimateFileName() const = 0;
    virtual int GetKLIClimateSideID() const = 0;
    // WET files: temperature column, west radiation and driving rain choices, humidity adjustment and the
    // constant relative humidity [%] as text.
    virtual int GetWETTempID() const = 0;
    virtual bool GetWETUseWestRadiation() const = 0;
    virtual bool GetWETUseDrivingRain() const = 0;
    virtual bool GetWETIsRHAdjusted() const = 0;
    virtual QString GetWETConstRH() const = 0;
    // Sine curves: the moisture-load choice 0-4 and, for choice 4, the user's curves (means and
    // amplitudes as texts, relative humidity in %, dates of the maxima).
    virtual int GetWTAMoistureLoadID() const = 0;
    virtual bool GetWTAIsTempConstant() const = 0;
    virtual bool GetWTAIsRHConstant() const = 0;
    virtual QString GetWTATempMean() const = 0;
    virtual QString GetWTATempAmpl() const = 0;
    virtual double GetWTATempMaxDate() const = 0;
    virtual QString GetWTARHMean() const = 0;
    virtual QString GetWTARHAmpl() const = 0;
    virtual double GetWTARHMaxDate() const = 0;
    // EN 13788: indoor temperature text and the moisture-load choice 0-4 (4: the moisture-load function).
    virtual QString GetEN13788Temp() const = 0;
    virtual int GetEN13788MoistureLoadID() const = 0;
    // The side's moisture-load table (owned by the side; null when it has none).
    virtual IFunction* GetMoistureLoadFunction() = 0;
    // EN 15026: 0 normal, 1 high moisture load.
    virtual int GetEN15026MoistureLoadID() const = 0;
    // ASHRAE 160: system (0 heating only, 1 air-conditioning, 2 with dehumidification), the texts of the
    // floating shift, set points and dehumidification set point [%], the moisture generation inputs, the
    // construction choice with its air change rate, and the volume.
    virtual int GetASH160ACSystemID() const = 0;
    virtual QString GetASH160FloatShift() const = 0;
    virtual QString GetASH160SetPointH() const = 0;
    virtual QString GetASH160SetPointC() const = 0;
    virtual QString GetASH160SetPointDehum() const = 0;
    virtual int GetASH160BedroomCount() const = 0;
    virtual bool GetASH160HasJettedTub() const = 0;
    virtual bool GetASH160IsUserDefMoisRate() const = 0;
    virtual QString GetASH160MoisRate() const = 0;
    virtual int GetASH160ConstructionID() const = 0;
    virtual QString GetASH160AirChangeRate() const = 0;
    virtual QString GetASH160Volume() const = 0;
    // Temperature shift of the outdoor climate, as text (a temperature difference).
    virtual QString GetTempShift() const = 0;
};

// The oriented-surface question to a climate stream. The first four numbers are those of the plain
// question; the last four those of the question with the heat transfer split.
struct OrientedClimateQuery {
    int radiationMode = 0; // 0, 1 or 2 (2: with the long-wave terms)
    double azimuth = 0; // [rad]
    double inclination = 0; // [rad]
    double rainCoefficient1 = 0; // driving rain: constant part [-]
    double rainCoefficient2 = 0; // driving rain: wind-dependent part [s/m]
    double radiativePart = 0; // radiative part of the heat transfer [W/(m2 K)]
    double convectivePart = 0; // convective part of the heat transfer [W/(m2 K)]
    double windwardFactor = 0; // wind factor on the windward side [W s/(m3 K)]
    double leeFactor = 0; // wind factor on the lee side [W s/(m3 K)]
};

// The stream's answer for an oriented surface at its current time, in this order.
struct OrientedClimate {
    double direct = 0; // direct short-wave radiation [W/m2]
    double diffuse = 0; // diffuse short-wave radiation [W/m2]
    double reflected = 0; // short-wave radiation reflected by the ground [W/m2]
    double counterRadiation = 0; // atmospheric counter-radiation [W/m2]
    double groundCounterRadiation = 0; // long-wave emission of the ground [W/m2]
    double reflectedCounterRadiation = 0; // counter-radiation reflected by the ground [W/m2]
    double drivingRain = 0; // driving rain on the surface [mm/h]
    double heatTransfer = 0; // the climate's heat-transfer term [W/(m2 K)]; -1 without wind data
    double windwardFactor = 0; // windward factor of the current wind direction [-]
    double cosIncidence = 0; // cosine of the sun's angle of incidence on the surface [-]
};

// The loads of an oriented surface summed by kind.
struct RadiationSums {
    double shortWave = 0; // direct + diffuse + reflected [W/m2]
    double longWave = 0; // counter-radiation + ground emission + reflected counter-radiation [W/m2]
    double rain = 0; // driving rain [mm/h]
    double heatTransfer = 0; // [W/(m2 K)]
};

// One opened climate stream. Every answer refers to the stream's current time, in SI units.
class IClimateData {
public:
    virtual ~IClimateData() = default;
    virtual QString GetFileName() const = 0;
    // True for a derived indoor climate.
    virtual bool IsIndoorClimate() const = 0;
    // The climate file type of the opened file (the ClimateFileTypeId numbering).
    virtual int GetFileType() const = 0;
    virtual double GetDayNumber() const = 0; // climate day number [d]; -1 when unknown
    virtual double GetHourOfYear() const = 0; // [h]
    virtual double GetUnsetValue() const = 0; // always 0
    virtual double GetRain() const = 0; // [mm/h]
    virtual double GetWindSpeed() const = 0; // [m/s]; 0 when none
    virtual double GetWindDirection() const = 0; // [°]
    virtual double GetRelativeHumidity() const = 0; // [0..1]
    virtual double GetTemperature() const = 0; // air [°C]
    // The loads of the last oriented question (GetOrientedData, GetOrientedData2 or GetRadiationSums).
    virtual double GetDirectRadiation() const = 0; // [W/m2]
    virtual double GetDiffuseRadiation() const = 0; // [W/m2]
    virtual double GetReflectedRadiation() const = 0; // [W/m2]
    virtual double GetCounterRadiation() const = 0; // [W/m2]
    virtual double GetTerrestrialRadiation() const = 0; // [W/m2]
    virtual double GetWeightedCounterRadiation() const = 0; // [W/m2]
    virtual double GetPressure() const = 0; // air pressure [Pa]
    virtual double GetHeatTransferCoefficient() const = 0; // [W/(m2 K)]
    virtual double GetHeight() const = 0; // above sea level [m]
    virtual double GetLatitude() const = 0; // [°]
    virtual double GetLongitude() const = 0; // [°]
    virtual double GetHumidityRatio() const = 0; // [-]
    virtual double GetTimeZone() const = 0; // [h from UTC]
    virtual double GetTimeStep() const = 0; // data time step [h]; 1 when the file gives none
    virtual double GetDayOfYear() const = 0; // 1..365
    // The stream's current date and time as text.
    virtual QString GetDateText() const = 0;
    // Advances the stream by `hours` and refreshes temperature, humidity and pressure; answers whether the
    // end of the climate period is not yet reached.
    virtual bool NextStep(double hours) = 0;
    virtual bool IsEndOfPeriod() const = 0;
    virtual bool HasLongWaveData() const = 0; // long-wave counter-radiation
    virtual bool HasWindData() const = 0;
    virtual double GetTemperatureShift() const = 0; // [K]
    virtual bool HasRainData() const = 0;
    virtual double GetCloudIndex() const = 0; // [-]
    // The loads of a surface summed by kind (the plain question: the first four numbers of the query).
    virtual RadiationSums GetRadiationSums(const OrientedClimateQuery& query) = 0;
    // The loads of a surface: the plain question, and the question with the heat transfer split.
    virtual OrientedClimate GetOrientedData(const OrientedClimateQuery& query) = 0;
    virtual OrientedClimate GetOrientedData2(const OrientedClimateQuery& query) = 0;
    // The implementing object, for a dynamic_cast to its class.
    virtual const IClimateData* GetImplementation() const = 0;
};

// A climate stream with its climate library id. Shared through std::shared_ptr: the last holder closes it.
class IClimateDataExt : public IClimateData {
public:
    // The climate library's id of the stream's climate; -1 when it has none.
    virtual int GetClimateId() const = 0;
};
