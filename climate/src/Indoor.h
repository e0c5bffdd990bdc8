// SPDX-License-Identifier: MIT
// Indoor climates derived from an outdoor parent: sine curves, EN 15026 tables, EN 13788 classes, ASHRAE 160.
//
// An Indoor climate keeps a plain, not owning pointer to its Outer parent. When the parent is deleted
// first, its derived climates are detached (the parent pointer becomes null): they keep the series they
// collected and answer their values, but a new start is refused with -97 ("Invalid parent climate").
//
// Row alignment: at every start the parent is started at the same date, and the derived climate begins on
// the row the parent itself stands on then (hourly data that begin on 1 January: the hour of the year
// counted from 0). From there one row is taken per hour of the indoor clock, cyclically over the rows.
// A parent whose data begin on another day is thus read in its own calendar, not shifted by the offset
// of its first row from 1 January.
#pragma once

#include "Climate.h"

#include <cstdint>
#include <vector>

// Saturation vapour pressure [Pa] over water (T >= 0 °C) or ice (T < 0 °C); T in [°C].
double SaturationVapourPressure(double temperature);

// Vapour density [g/m³] of air at temperature [°C] and relative humidity [0..1], with the real-gas
// factor Z(T) of the moist-air state.
double VapourDensity(double temperature, double relHumidity);

// One (x, y) point of a piecewise-linear table.
struct TablePoint {
    double x;
    double y;
};

// Ordering of table pairs by x: -1, 0 or 1.
int compare(const double* a, const double* b);

// Piecewise-linear interpolation of a table ascending in x, constant beyond both ends; NaN for an x that
// is not a number. The table must hold at least one point.
double tableValue(const std::vector<TablePoint>& table, double x);

// The common part of every derived climate: the clock, the parent's series and the current hour.
class Indoor : public Climate {
public:
    explicit Indoor(Outer* parentClimate);
    ~Indoor() override;

    bool getValue(int which, double* value) override;
    bool isOuter() const override { return false; }
    // As an outdoor climate: the clock, the row and the sun are there once a start has succeeded.
    bool hasCurrentValues() const override { return m_started; }
    int startCalc(int startYear, int startMonth, int startDay, double startHour) override;
    int getNumberOfTimeSteps() override;
    int nextTimeStep(double dtHours, bool flag) override;
    int getClimateDataExt(int kind, double azimuth, double inclination, double r1, double r2, int count,
        const int* which, double* values) override;
    // An indoor climate has no radiation, rain or exterior heat transfer: every load is 0.
    SurfaceLoads::OrientedLoads getOrientedLoads(int, double, double, double, double) override { return {}; }
    int checkData() override;
    int readFile() override { return 0; }

    // Width of the running mean [h].
    virtual int averagingWindow() { return 24; }
    // Starts the parent at the date, collects the series and replaces them by their running means.
    virtual int prepareFromParent(int startYear, int startMonth, int startDay, double startHour);
    // Fills tempSeries and moistSeries with one value per parent row; the parent's pressure of its
    // first row goes to *pressure. Returns 0 or an error code; the parent's position is kept.
    virtual int collectParentSeries(double* pressure);

    // Called when the parent is deleted: the climate no longer touches it.
    void DetachParent()
    {
        parent = nullptr;
        m_parentLost = true;
    }
    // Whether the series of a successful start are available.
    bool HasSeries() const { return m_rows > 0 && tempSeries.size() == static_cast<size_t>(m_rows); }

    Outer* parent; // not owned; null without parent (WTA) or after the parent was deleted
    std::vector<double> tempSeries; // [°C] outdoor temperature per parent row, then its running mean
    std::vector<double> moistSeries; // [0..1] outdoor relative humidity per row (Ashrae160P: vapour pressure
                                     // [Pa]), then its running mean
    int hourIndex = 0; // current row of the series, 0 .. rows - 1

protected:
    // Number of rows of one pass: the series' length after a start, else the parent's rows, else 8760.
    int RowsOfPass() const;
    // The series row of the current hour; throws 21 ("Querying undefined value") before a successful start.
    int CurrentRow() const;

    int m_rows = 0; // rows of the collected series; 0 before a successful start
    bool m_started = false; // the last start succeeded
    bool m_parentLost = false; // the parent was deleted before this climate

private:
    friend void DetachDerivedClimates(const Climate* parent) noexcept;
    // Every live Indoor, linked through these two (a trivially destructible list that stays usable while
    // the library's static objects are destroyed).
    Indoor* m_nextLive = nullptr;
    Indoor* m_previousLive = nullptr;
};

// Annual sine curves of temperature and relative humidity (WTA recommendation 6-2); a parent is optional.
class WTA : public Indoor {
public:
    // Variants 0..3 are the preset curves; 4 takes the values of variant 0 until setParameters.
    // Throws -14 for any other variant.
    WTA(Outer* parentClimate, int variant);

    int startCalc(int startYear, int startMonth, int startDay, double startHour) override;
    int getNumberOfTimeSteps() override;
    int nextTimeStep(double dtHours, bool flag) override;
    // p0 rhMean, p1 rhAmplitude, p2 rhPeakDay, p3 tempMean, p4 tempAmplitude, p5 tempPeakDay.
    int setParameters(double p0, double p1, double p2, double p3, double p4, double p5) override;
    void getClimateData(double* pressure, double* temperature, double* relHumidity) override;
    int prepareFromParent(int, int, int, double) override { return 0; }

    double tempMean = 0.0; // [°C]
    double tempAmplitude = 0.0; // [K]
    double tempPeakDay = 0.0; // day of the year of the highest temperature, counted from 0
    double rhMean = 0.0; // [0..1]
    double rhAmplitude = 0.0; // [0..1]
    double rhPeakDay = 0.0; // day of the year of the highest relative humidity, counted from 0
};

// EN 15026: indoor relative humidity and temperature as tables over the 24-hour mean outdoor temperature.
class TC89 : public Indoor {
public:
    // Variants 1 (normal) and 2 (high moisture load) have fixed tables; variant 4 takes the caller's
    // tables (setTables), holding those of variant 1 until then. Throws -14 for any other variant.
    TC89(Outer* parentClimate, int variant);

    // moistureTable := (first[0], first[1]), (first[2], first[3]); temperatureTable := m pairs of second.
    int setFixedTables(const double first[4], int m, const double* second);
    // moistureTable := n pairs of first; temperatureTable := m pairs of second (x, y, x, y, ...). Both are
    // sorted ascending by x. Throws -96 for an empty table or a value that is not a finite number.
    int setTables(int n, const double* first, int m, const double* second);
    void getClimateData(double* pressure, double* temperature, double* relHumidity) override;

    std::vector<TablePoint>
        temperatureTable; // indoor temperature [°C] over the mean outdoor temperature [°C]
    std::vector<TablePoint>
        moistureTable; // TC89: indoor relative humidity [0..1]; CEN: moisture excess [g/m³]

protected:
    struct NoPresetTables { };
    TC89(Outer* parentClimate, NoPresetTables)
        : Indoor(parentClimate)
    {
    }
};

// EN 13788 humidity classes: indoor vapour density = outdoor vapour density + an excess over the monthly
// mean outdoor temperature; the indoor temperature is constant.
class CEN : public TC89 {
public:
    // Classes 0..3 (excess 2, 4, 6, 8 g/m³ below 0 °C, none above 20 °C); class 4 takes the caller's
    // table (setTables). Throws -13 for any other class.
    CEN(Outer* parentClimate, int humidityClass, double indoorTemperature);

    int averagingWindow() override { return 730; }
    void getClimateData(double* pressure, double* temperature, double* relHumidity) override;
};

// ASHRAE Standard 160 simplified method: indoor temperature from the 24-hour mean outdoor temperature within
// heating and cooling set points; indoor vapour pressure = 24-hour mean outdoor vapour pressure + an excess.
class Ashrae160P : public Indoor {
public:
    // Needs a parent (throws -97 without); sets the parent's temperatureShift to 0 for good.
    Ashrae160P(Outer* parentClimate, int airConditioning, double offset, double heatingSetPoint,
        double coolingSetPoint, double dehumidificationSetPoint, double excess);

    int collectParentSeries(double* pressure) override;
    void getClimateData(double* pressure, double* temperature, double* relHumidity) override;

    double minTemperature; // [°C] heating set point
    double maxTemperature; // [°C] cooling set point
    double maxRelHumidity; // [0..1] dehumidification set point
    double temperatureOffset; // [K] added to the 24-hour mean outdoor temperature
    int mode; // 0 no air conditioning, 1 cooling, 2 cooling and dehumidification
    double coolingRelHumidity = 0.0; // [0..1] indoor relative humidity while cooling, computed at the start
    double vapourPressureExcess; // [Pa] indoor over outdoor vapour pressure
};
