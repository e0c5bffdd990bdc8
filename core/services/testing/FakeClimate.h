// SPDX-License-Identifier: MIT
// Climate test doubles: a climate side with settable answers and a climate stream scripted from a table.
#pragma once

#include "IClimate.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

// A point table of texts held in a vector.
class FakeFunction final : public IFunction {
public:
    struct Point {
        QString x;
        QString y;
    };
    int Count() const override { return static_cast<int>(points.size()); }
    void Add() override { points.push_back({}); }
    void Insert(int index) override;
    void Delete(int index) override;
    QString GetX(int index) const override { return Valid(index) ? points[size_t(index)].x : QString(); }
    void SetX(int index, const QString& text) override;
    QString GetY(int index) const override { return Valid(index) ? points[size_t(index)].y : QString(); }
    void SetY(int index, const QString& text) override;

    std::vector<Point> points;

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }
};

// A climate side whose answers the test sets; it remembers every record it was bound to.
class FakeClimate final : public IClimate {
public:
    explicit FakeClimate(int side)
        : m_side(side)
    {
    }
    int Version() const override { return 40; }
    void AssignVersion(int) override { }
    int GetSide() const override { return m_side; }
    void SetRecord(TKlima_LSR* record) override { boundRecords.push_back(record); }
    int GetClimateTypeID() const override { return climateTypeId; }
    int GetClimateSelectTypeID() const override { return climateSelectTypeId; }
    QString GetClimateFileName() const override { return climateFileName; }
    int GetKLIClimateSideID() const override { return kliClimateSideId; }
    int GetWETTempID() const override { return wetTempId; }
    bool GetWETUseWestRadiation() const override { return wetUseWestRadiation; }
    bool GetWETUseDrivingRain() const override { return wetUseDrivingRain; }
    bool GetWETIsRHAdjusted() const override { return wetIsRHAdjusted; }
    QString GetWETConstRH() const override { return wetConstRH; }
    int GetWTAMoistureLoadID() const override { return wtaMoistureLoadId; }
    bool GetWTAIsTempConstant() const override { return wtaIsTempConstant; }
    bool GetWTAIsRHConstant() const override { return wtaIsRHConstant; }
    QString GetWTATempMean() const override { return wtaTempMean; }
    QString GetWTATempAmpl() const override { return wtaTempAmpl; }
    double GetWTATempMaxDate() const override { return wtaTempMaxDate; }
    QString GetWTARHMean() const override { return wtaRHMean; }
    QString GetWTARHAmpl() const override { return wtaRHAmpl; }
    double GetWTARHMaxDate() const override { return wtaRHMaxDate; }
    QString GetEN13788Temp() const override { return en13788Temp; }
    int GetEN13788MoistureLoadID() const override { return en13788MoistureLoadId; }
    IFunction* GetMoistureLoadFunction() override { return &moistureLoadFunction; }
    int GetEN15026MoistureLoadID() const override { return en15026MoistureLoadId; }
    int GetASH160ACSystemID() const override { return ash160ACSystemId; }
    QString GetASH160FloatShift() const override { return ash160FloatShift; }
    QString GetASH160SetPointH() const override { return ash160SetPointH; }
    QString GetASH160SetPointC() const override { return ash160SetPointC; }
    QString GetASH160SetPointDehum() const override { return ash160SetPointDehum; }
    int GetASH160BedroomCount() const override { return ash160BedroomCount; }
    bool GetASH160HasJettedTub() const override { return ash160HasJettedTub; }
    bool GetASH160IsUserDefMoisRate() const override { return ash160IsUserDefMoisRate; }
    QString GetASH160MoisRate() const override { return ash160MoisRate; }
    int GetASH160ConstructionID() const override { return ash160ConstructionId; }
    QString GetASH160AirChangeRate() const override { return ash160AirChangeRate; }
    QString GetASH160Volume() const override { return ash160Volume; }
    QString GetTempShift() const override { return tempShift; }

    TKlima_LSR* Record() const { return boundRecords.empty() ? nullptr : boundRecords.back(); }

    int climateTypeId = 0;
    int climateSelectTypeId = 0;
    QString climateFileName;
    int kliClimateSideId = 0;
    int wetTempId = 0;
    bool wetUseWestRadiation = false;
    bool wetUseDrivingRain = false;
    bool wetIsRHAdjusted = false;
    QString wetConstRH;
    int wtaMoistureLoadId = 0;
    bool wtaIsTempConstant = false;
    bool wtaIsRHConstant = false;
    QString wtaTempMean;
    QString wtaTempAmpl;
    double wtaTempMaxDate = 0; // date-time [d]
    QString wtaRHMean;
    QString wtaRHAmpl;
    double wtaRHMaxDate = 0; // date-time [d]
    QString en13788Temp;
    int en13788MoistureLoadId = 0;
    FakeFunction moistureLoadFunction;
    int en15026MoistureLoadId = 0;
    int ash160ACSystemId = 0;
    QString ash160FloatShift;
    QString ash160SetPointH;
    QString ash160SetPointC;
    QString ash160SetPointDehum;
    int ash160BedroomCount = 0;
    bool ash160HasJettedTub = false;
    bool ash160IsUserDefMoisRate = false;
    QString ash160MoisRate;
    int ash160ConstructionId = 0;
    QString ash160AirChangeRate;
    QString ash160Volume;
    QString tempShift;
    std::vector<TKlima_LSR*> boundRecords; // every SetRecord argument, in order

private:
    int m_side;
};

// One row of a scripted climate: the values in force from `hour` until the next row's hour.
struct ScriptedClimateRow {
    double hour = 0; // [h] since the start of the stream
    double temperature = 0; // [°C]
    double relativeHumidity = 0; // [0..1]
    double pressure = 101325; // [Pa]
    double windSpeed = 0; // [m/s]
    QString dateText;
    OrientedClimate oriented; // the answer to every oriented query at this row
};

// The failure a scripted stream raises at its failing step.
class ScriptedClimateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A climate stream that answers from a table of rows. The stream starts at the first row's hour; NextStep
// advances its clock by the given hours and answers the last row whose hour is reached. The period ends one
// data time step after the last row. Every step's hours and every oriented query are recorded.
class ScriptedClimateStream final : public IClimateDataExt {
public:
    // Throws std::invalid_argument for an empty table, hours going backwards or a time step not above 0.
    explicit ScriptedClimateStream(std::vector<ScriptedClimateRow> rows, double timeStep = 1.0);

    QString GetFileName() const override { return fileName; }
    bool IsIndoorClimate() const override { return indoor; }
    int GetFileType() const override { return fileType; }
    double GetDayNumber() const override { return -1.0; }
    double GetHourOfYear() const override { return m_clock; }
    double GetUnsetValue() const override { return 0.0; }
    double GetRain() const override { return 0.0; }
    double GetWindSpeed() const override { return Current().windSpeed; }
    double GetWindDirection() const override { return 0.0; }
    double GetRelativeHumidity() const override { return Current().relativeHumidity; }
    double GetTemperature() const override { return Current().temperature; }
    double GetDirectRadiation() const override { return m_lastOriented.direct; }
    double GetDiffuseRadiation() const override { return m_lastOriented.diffuse; }
    double GetReflectedRadiation() const override { return m_lastOriented.reflected; }
    double GetCounterRadiation() const override { return m_lastOriented.counterRadiation; }
    double GetTerrestrialRadiation() const override { return m_lastOriented.groundCounterRadiation; }
    double GetWeightedCounterRadiation() const override { return m_lastOriented.reflectedCounterRadiation; }
    double GetPressure() const override { return Current().pressure; }
    double GetHeatTransferCoefficient() const override { return m_lastOriented.heatTransfer; }
    double GetHeight() const override { return 0.0; }
    double GetLatitude() const override { return 0.0; }
    double GetLongitude() const override { return 0.0; }
    double GetHumidityRatio() const override { return 0.0; }
    double GetTimeZone() const override { return 0.0; }
    double GetTimeStep() const override { return m_timeStep; }
    double GetDayOfYear() const override { return 1.0; }
    QString GetDateText() const override { return Current().dateText; }
    // Throws ScriptedClimateError on the step numbered failAtStep (from 1) and leaves the stream where it
    // was.
    bool NextStep(double hours) override;
    bool IsEndOfPeriod() const override { return m_ended; }
    bool HasLongWaveData() const override { return hasLongWaveData; }
    bool HasWindData() const override { return hasWindData; }
    double GetTemperatureShift() const override { return 0.0; }
    bool HasRainData() const override { return hasRainData; }
    double GetCloudIndex() const override { return 0.66; }
    RadiationSums GetRadiationSums(const OrientedClimateQuery& query) override;
    OrientedClimate GetOrientedData(const OrientedClimateQuery& query) override;
    OrientedClimate GetOrientedData2(const OrientedClimateQuery& query) override
    {
        return GetOrientedData(query);
    }
    const IClimateData* GetImplementation() const override { return this; }
    int GetClimateId() const override { return -1; }

    double Clock() const { return m_clock; } // [h]
    size_t RowIndex() const { return m_row; }

    QString fileName;
    bool indoor = false;
    int fileType = 0;
    bool hasWindData = true;
    bool hasLongWaveData = false;
    bool hasRainData = true;
    std::optional<int> failAtStep;
    std::vector<double> steps; // the hours of every NextStep call, in order
    std::vector<OrientedClimateQuery> queries; // every oriented query, in order

private:
    const ScriptedClimateRow& Current() const { return m_rows[m_row]; }

    std::vector<ScriptedClimateRow> m_rows;
    double m_timeStep; // [h]
    double m_clock; // [h]
    size_t m_row = 0;
    bool m_ended = false;
    OrientedClimate m_lastOriented;
};
