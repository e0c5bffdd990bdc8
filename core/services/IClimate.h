// SPDX-License-Identifier: MIT
// The climate settings of one side of the current case and an opened climate stream, as the data model
// and the calculation use them; implemented by the climate module.
#pragma once

#include <QString>

class TKlima_LSR;

// The climate settings of one side (0 exterior, 1 interior) of the current case, read through the climate
// record it is bound to. The climate module implements it with the full settings; the model reads these.
class IClimate {
public:
    virtual ~IClimate() = default;
    // 0 exterior (left side), 1 interior (right side).
    virtual int GetSide() const = 0;
    // Binds the object to a case's climate record (not owned; null unbinds); everything it answers and
    // changes afterwards is that record's field of this side, and its moisture-load table follows. Never
    // fails.
    virtual void SetRecord(TKlima_LSR* record) = 0;
    // The side's ".ClimateTypeID", ".ClimateSelectTypeID" and ".WTAMoistureLoad" (small integers).
    virtual int GetClimateTypeID() const = 0;
    virtual int GetClimateSelectTypeID() const = 0;
    virtual int GetWTAMoistureLoadID() const = 0;
    // The side's climate file: the user's file, or the climate folder followed by the database's file name.
    virtual QString GetClimateFileName() const = 0;
};

// The oriented-surface question to a climate stream.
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

// One opened climate stream. Every answer refers to the stream's current time, in SI units. Shared through
// std::shared_ptr: the last holder closes it.
class IClimateDataExt {
public:
    virtual ~IClimateDataExt() = default;
    // The climate file type of the opened file (the ClimateFileTypeId numbering).
    virtual int GetFileType() const = 0;
    virtual double GetTemperature() const = 0; // air [°C]
    virtual double GetRelativeHumidity() const = 0; // [0..1]
    virtual double GetPressure() const = 0; // air pressure [Pa]
    virtual double GetTimeStep() const = 0; // data time step [h]; 1 when the file gives none
    virtual double GetWindSpeed() const = 0; // [m/s]; 0 when none
    virtual bool HasWindData() const = 0;
    virtual bool HasLongWaveData() const = 0; // long-wave counter-radiation
    virtual bool HasRainData() const = 0;
    virtual OrientedClimate GetOrientedData(const OrientedClimateQuery& query) = 0;
    // Advances the stream by `hours` and refreshes temperature, humidity and pressure; answers whether the
    // end of the climate period is not yet reached. Throws on a failure of the climate library.
    virtual bool NextStep(double hours) = 0;
    // The stream's current date and time as text.
    virtual QString GetDateText() const = 0;
};
