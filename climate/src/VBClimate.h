// SPDX-License-Identifier: MIT
// Readers of the library's own climate files: binary (vbc, VBClimate) and ASCII (vac, VAClimate).
#pragma once

#include "Climate.h"

// A binary climate file (versions 1 and 2); also the base of every other file reader, which all
// share its row store, data checks and outdoor model.
class VBClimate : public Outer {
public:
    explicit VBClimate(std::string name);

    void readData(std::FILE* file) override;
    int afterReading() override;

    // Outdoor model (stepping, values, surface loads) for all file readers.
    bool getValue(int which, double* value) override;
    int startCalc(int startYear, int startMonth, int startDay, double startHour) override;
    int nextTimeStep(double dtHours, bool average) override;
    int locateStart(int64_t dataStart) override;
    double directRadiation(
        double azimuth, double sinBeta, double cosBeta, double viewFactor, int kind) override;
    double diffuseRadiation(double viewFactor) override;
    double reflectedRadiation(double reflectivity, double viewFactor) override;
    double counterRadiation(double cloud, double viewFactor, double temperatureC) override;
    double terrestrialEmission(double emissivity, double viewFactor, double temperatureC) override;
    double reflectedCounterRadiation(
        double cloud, double longWaveReflectivity, double viewFactor, double temperatureC) override;
    double drivingRain(double r1, double r2, double windFactorU) override;
    double heatTransferCoefficient(double azimuth, double windFactorU, double sinBeta) override;
    virtual double stationPressureFromSeaLevel(double pmsl); // [hPa] -> [Pa]

protected:
    // Interprets the vbc bytes now in `store`: header, column map, row span.
    void interpretBinary(size_t length);

private:
    // Loads the means of the rows over the step of stepSeconds that begins at the clock as the current
    // row, with the sun at the middle of that step.
    void averageInterval(int stepSeconds);
};

// An ASCII climate file: header lines, a column-count line, column names and data lines.
class VAClimate : public VBClimate {
public:
    explicit VAClimate(std::string name);

    bool readHeader(std::FILE* file) override;
    void readData(std::FILE* file) override;

private:
    int m_headerRows = 0; // row count of the header
};
