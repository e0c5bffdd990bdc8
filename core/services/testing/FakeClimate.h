// SPDX-License-Identifier: MIT
// Climate test doubles: a climate side with settable answers and a climate stream scripted from a table.
#pragma once

#include "IClimate.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

// A climate side whose answers the test sets; it remembers every record it was bound to.
class FakeClimate final : public IClimate {
public:
    explicit FakeClimate(int side)
        : m_side(side)
    {
    }
    int GetSide() const override { return m_side; }
    void SetRecord(TKlima_LSR* record) override { boundRecords.push_back(record); }
    int GetClimateTypeID() const override { return climateTypeId; }
    int GetClimateSelectTypeID() const override { return climateSelectTypeId; }
    int GetWTAMoistureLoadID() const override { return wtaMoistureLoadId; }
    QString GetClimateFileName() const override { return climateFileName; }

    TKlima_LSR* Record() const { return boundRecords.empty() ? nullptr : boundRecords.back(); }

    int climateTypeId = 0;
    int climateSelectTypeId = 0;
    int wtaMoistureLoadId = 0;
    QString climateFileName;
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

    int GetFileType() const override { return fileType; }
    double GetTemperature() const override { return Current().temperature; }
    double GetRelativeHumidity() const override { return Current().relativeHumidity; }
    double GetPressure() const override { return Current().pressure; }
    double GetTimeStep() const override { return m_timeStep; }
    double GetWindSpeed() const override { return Current().windSpeed; }
    bool HasWindData() const override { return hasWindData; }
    bool HasLongWaveData() const override { return hasLongWaveData; }
    bool HasRainData() const override { return hasRainData; }
    OrientedClimate GetOrientedData(const OrientedClimateQuery& query) override;
    // Throws ScriptedClimateError on the step numbered failAtStep (from 1) and leaves the stream where it
    // was.
    bool NextStep(double hours) override;
    QString GetDateText() const override { return Current().dateText; }

    double Clock() const { return m_clock; } // [h]
    size_t RowIndex() const { return m_row; }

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
};
