// SPDX-License-Identifier: MIT
// Readers of test reference years (1990/1991, 2004, 2011), EPW, IWEC, WET and KLI climate files.
#pragma once

#include "VBClimate.h"

#include <memory>

// The layout year of a "TRY"/"DAT" file from its third line: 1990, 1991, 2004 or 2011; 20 when the
// file cannot be opened; 2015 for the 2015/2017 layout (header down to "***" with a "Rechtswert"
// or "Hochwert" coordinate line), which is not read.
int tryFileYear(const char* fileName);

// Test reference year 1990 and 1991.
class TRYClimate : public VAClimate {
public:
    explicit TRYClimate(std::string name);
    // p0..p5 as setParameters; p6 height, p7 latitude, p8 longitude, p9 time zone (checked).
    int setTryParameters(double p0, double p1, double p2, double p3, double p4, double p5, double p6,
        double p7, double p8, double p9);
    bool readHeader(std::FILE* file) override;
    void readData(std::FILE* file) override;
    double terrestrialEmission(double emissivity, double viewFactor, double temperatureC) override;

    bool isTry1991 = false; // the third line lacks "METER"
};

// Test reference year 2004: fixed character columns, no header.
class TRY2004Climate : public TRYClimate {
public:
    explicit TRY2004Climate(std::string name);
    bool readHeader(std::FILE* file) override;
    void readData(std::FILE* file) override;
    double terrestrialEmission(double emissivity, double viewFactor, double temperatureC) override;
    double drivingRain(double r1, double r2, double windFactorU) override;
    double heatTransferCoefficient(double azimuth, double windFactorU, double sinBeta) override;
};

// Test reference year 2011: header down to "***", columns named by the heading line.
class TRY2011Climate : public TRY2004Climate {
public:
    explicit TRY2011Climate(std::string name);
    bool readHeader(std::FILE* file) override;
    void readData(std::FILE* file) override;

private:
    int m_headerLines = 0; // lines read by the header, down to "***"
};

// One ground-temperature entry of an EPW file.
struct EpwGroundTemperature {
    float depth = 0.0f; // [m]
    std::array<float, 12> monthly {}; // [°C] January..December
};

// EnergyPlus weather file; its header is read once, at construction (ground temperatures, site).
class EPWClimate : public VAClimate {
public:
    explicit EPWClimate(std::string name);
    bool readHeader(std::FILE* file) override;
    void readData(std::FILE* file) override;
    bool getValue(int which, double* value) override;
    double counterRadiation(double cloud, double viewFactor, double temperatureC) override;
    bool groundTemperature(int index, double* value) override;
    bool groundTemperatureManualMonth(int index, double* value) override;
    bool groundTemperatureDepths(int count, double* values) override;
    // Besides the checks of every file: the rows must fill the data period of the header, a year of hourly
    // records; a file short of it is refused (-99) instead of being repeated from its start, naming the
    // line where an hour is left out, or the first line missing after a file cut short.
    int checkData() override;

    int groundTempCount = 0;
    std::vector<EpwGroundTemperature> groundTemps;
    bool headerAccepted = false; // the DATA PERIODS line declares hourly data from 1/1 to 12/31
    bool periodDeclared = false; // the DATA PERIODS line has its fields (whatever period they name)

private:
    // Site, station name, ground temperatures and the data period of the first eight lines; throws the
    // code of a site value or ground temperature that is not a finite number.
    void parseHeader(std::FILE* file);
    bool m_headerParsed = false;
    int m_lastDataLine = 0; // file line of the last data line read (0: none)
    int m_firstGapLine = 0; // file line of the first record more than an hour after the one above (0: none)
};

// IWEC weather file: fixed character columns after one header line.
class IWECClimate : public VAClimate {
public:
    explicit IWECClimate(std::string name);
    bool readHeader(std::FILE* file) override;
    void readData(std::FILE* file) override;
    double drivingRain(double r1, double r2, double windFactorU) override;
};

// WET file: 21 header lines, 37 tokens per record, wind shares of 16 directions.
class QORClimate : public VAClimate {
public:
    explicit QORClimate(std::string name);
    int setWetParameters(double p0, double p1, double p2, double p3, double p4, double p5, double p6,
        double p7, double p8, double p9, int temperatureSelectionIn, bool keepVapourPressureIn,
        double fixedRelHumidityIn, int radiationSourceIn, int rainSourceIn);
    bool readHeader(std::FILE* file) override;
    void readData(std::FILE* file) override;
    bool getValue(int which, double* value) override;
    double windFactor(double azimuth, double windDirectionRad) override;
    double getTemperature() override;
    double getRelHumidity() override;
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
    double stationPressureFromSeaLevel(double pmsl) override;

    // Signed wind share (0..30) of direction i = 1..16 (angle i * pi/8) of the current row.
    int windShare(int i) const;

    int temperatureSelection = 0; // set-up id 10
    bool keepVapourPressure = false; // set-up id 11
    double fixedRelHumidity = 0.0; // set-up id 12 [0..1]
    int radiationSource = 0; // set-up id 13
    int rainSource = 0; // set-up id 14
};

// KLI file ("$VELM$" header, 7 tokens per record); its data fix the end of the climate period.
class Sorvane : public VAClimate {
public:
    explicit Sorvane(std::string name);
    int setKliParameters(double temperatureShiftIn, int layout);
    bool readHeader(std::FILE* file) override;
    void readData(std::FILE* file) override;
    bool isOuter() const override { return false; }
    double directRadiation(
        double azimuth, double sinBeta, double cosBeta, double viewFactor, int kind) override;
    double diffuseRadiation(double viewFactor) override;
    double reflectedRadiation(double reflectivity, double viewFactor) override;
    double counterRadiation(double cloud, double viewFactor, double temperatureC) override;
    double terrestrialEmission(double emissivity, double viewFactor, double temperatureC) override;
    double reflectedCounterRadiation(
        double cloud, double longWaveReflectivity, double viewFactor, double temperatureC) override;

    int kliLayout = 0; // set-up id 33
};
