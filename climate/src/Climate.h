// SPDX-License-Identifier: MIT
// Base classes of every climate: Climate (time keeping), Outer (file-backed row store), Indoor.
//
// Ownership: the registry (ClimateRegistry.h) owns every registered climate; an Indoor climate keeps a
// plain, not owning pointer to its Outer parent.
//
// The operations of the outdoor model (stepping and current values, sun position and surface loads,
// indoor climates) are declared here and in VBClimate.h / ClimateReaders.h; their definitions live in
// the files of that model: OuterStepping.cpp, OuterSurface.cpp and Indoor.cpp.
#pragma once

#include "ClimateDates.h"
#include "ClimateError.h"
#include "RegularFile.h"
#include "SurfaceLoads.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// Column ids of a climate row.
enum ColumnId : int {
    TA = 0,
    TBS,
    TWS,
    TGS,
    TG05,
    TG1,
    HREL,
    HRAT,
    HWB,
    HSP,
    HWC,
    ISGH,
    ISDH,
    ISDN,
    ISD,
    ISM,
    ILAH,
    ILTH,
    ILM,
    RN,
    RM,
    WD,
    WS,
    WV,
    PSTA,
    PMSL,
    CI,
    TIME,
    RG,
    IS,
    X,
    W,
    IK,
    IL
};
constexpr int kColumnCount = 34;
// Column names as they stand in vbc/vac column heads, indexed by ColumnId.
extern const std::array<const char*, kColumnCount> kColumnNames;
// The id of a column name, or -1.
int columnIdOfName(const std::string& name);

// A value at or below this marks a site value (height, latitude, longitude, time zone) as not given.
constexpr double kNotGiven = -1e10;

// The site values of a climate and the ranges they are taken in, from a set-up or from a file's header:
// height -1000..10000 m, latitude -90..90 degrees, longitude -360..360 degrees (-180..180, or 0..360
// east), time zone -12..14 h. A finite value at or below kNotGiven means "not given" and is taken too.
enum class SiteValue { Height, Latitude, Longitude, TimeZone };
// 0 for a value taken, else the value's code: -35 height, -32 latitude, -33 longitude, -34 time zone
// (also for a value that is no number).
int siteValueCode(SiteValue which, double v);
// What is wrong with a value that siteValueCode refuses, as "latitude 91 outside -90..90".
std::string siteValueProblem(SiteValue which, double v);

// The values that the loaded row of an outdoor climate stands for, set by updateCurrentValues after
// every row load. The station pressure and the cloud index hold the site's and the set-up's values
// until a row with a pressure (PSTA, PMSL) or cloud (CI) column replaces them.
struct RowValues {
    double stationPressure = 101300.0; // [Pa]
    double cloudIndex = 0.0; // 0..1, negative: not given; set-up id 0
    double temperature = 0.0; // [°C]
    double relHumidity = 0.0; // [0..1]
    double directHorizontal = 0.0; // [W/m²]
    double diffuseHorizontal = 0.0; // [W/m²]
    double surfaceShortWave = 0.0; // [W/m²] measured on the surface (ISM)
    double atmosphericLongWave = 0.0; // [W/m²]
    double terrestrialLongWave = 0.0; // [W/m²]
    double surfaceLongWave = 0.0; // [W/m²] measured on the surface (ILM)
    double rain = 0.0; // [mm/h]
    double measuredDrivingRain = 0.0; // measured on the surface (RM)
    double windDirection = 0.0; // [rad]
    double windSpeed = 0.0; // [m/s]
    double windVelocity = 0.0; // [m/s]
};

// Any climate: current date and time in the climate calendar, start and end of a run.
class Climate {
public:
    Climate();
    virtual ~Climate();
    Climate(const Climate&) = delete;
    Climate& operator=(const Climate&) = delete;

    bool isFresh = false; // true from startCalc until the first nextTimeStep
    int day = 1, month = 1, year = 0;
    double hour = 0.0; // hour of the current day [h]
    int64_t currentSeconds = 0; // [s] climate calendar
    int64_t startSeconds = 0; // [s] start of the run
    int64_t endSeconds = 0; // [s] start + one 365-day climate year
    int64_t dataStartSeconds = kNotSetSeconds; // [s] first time of the data; 1.1.1801 = not set
    int dayOfYear = 1;
    double timeStep = 1.0; // data time step [h]
    double hourOfYear = 1.0;
    int manualMonth = 0; // set by setManualMonth only
    int faultyLine = 0; // line of the last parse error of the file; 0 = none
    double convectiveConstant = 4.5; // [W/(m² K)]
    double radiativeConstant = 6.5; // [W/(m² K)]
    double windwardCoefficient = 1.6; // [W s/(m³ K)]
    double leewardCoefficient = 0.33; // [W s/(m³ K)]
    std::optional<std::string> stationName; // none until a file or set-up gives one

    int getYear() const { return year; }
    int getMonth() const { return month; }
    int getDay() const { return day; }
    double getHour() const { return hour; }

    virtual bool hasColumn(int columnId) const;
    // Whether a start has succeeded, so that there are current values to query.
    virtual bool hasCurrentValues() const { return true; }
    virtual bool getValue(int which, double* value) = 0;
    virtual bool isOuter() const = 0;
    virtual int startCalc(int startYear, int startMonth, int startDay, double startHour); // model
    virtual int getNumberOfTimeSteps(); // model
    virtual int nextTimeStep(double dtHours, bool flag); // model
    virtual int setParameters(double p0, double p1, double p2, double p3, double p4, double p5);
    virtual void getClimateData(double* pressure, double* temperature, double* relHumidity) = 0;
    virtual int getClimateDataExt(int kind, double azimuth, double inclination, double r1, double r2,
        int count, const int* which, double* values)
        = 0;
    // The loads on a surface (azimuth and inclination [rad], rain coefficients r1, r2) at the current time.
    virtual SurfaceLoads::OrientedLoads getOrientedLoads(
        int kind, double azimuth, double inclination, double r1, double r2)
        = 0;
    virtual int checkData() = 0;
    virtual int readFile() = 0;
    virtual double getHeight() const;
    virtual double getLongitude() const;
    virtual double getLatitude() const;
    virtual double getWindDirection() const;
    virtual double getRain() const;
    virtual const std::string& getFileName() const;
};

// An outdoor climate backed by a climate file whose rows are held in memory as float32 values.
// Byte offsets (readOffset, firstRowOffset, storeSize) address `store`; a row is rowWidth * 4 bytes.
class Outer : public Climate {
public:
    explicit Outer(std::string fileName);
    ~Outer() override;

    double height = 0.0; // [m]; <= kNotGiven: not given
    double latitude = 0.0; // [degrees] north positive; <= kNotGiven: not given
    double sinLatitude = 0.0;
    double cosLatitude = 1.0;
    // Sun position (updated after every row load by the model).
    double sinSunHeight = 0.0;
    double cosSunHeight = 1.0;
    double sunAzimuth = 0.0; // [rad]
    double sinDeclination = 0.0;
    double cosDeclination = 1.0;
    double equationOfTime = 0.0; // [h], with the longitude correction to the zone meridian
    double groundShortWaveReflectivity = 0.0; // set-up id 2
    int dayOfSunPosition = -1; // day of year of the declination; -1 = none yet
    int rowCount = 0;
    bool endOfData = false; // the row at readOffset is the last one
    bool started = false; // the last startCalc succeeded: there are current values to query
    bool currentIsPrepared = false; // currentRow holds the means of an averaging step, not a stored row
    std::string fileName;
    double humidityRatio = 0.0; // set-up id 4
    std::vector<float> store; // the rows (plus one spare row after reading); empty = not read
    int readOffset = 0; // [byte] current row
    int firstRowOffset = 0; // [byte] first data row
    int storeSize = 0; // [byte] end of the row data
    double groundEmissivity = 0.0; // set-up id 1
    double groundLongWaveReflectivity = 0.0; // set-up id 3
    double longitude = 0.0; // [degrees]; <= kNotGiven: not given
    double timeZone = 0.0; // [h]; <= kNotGiven: not given
    RowValues current; // values of the loaded row
    double temperatureShift = 0.0; // [K] set-up id 5
    int remainingSeconds = 0; // seconds of the current row not yet stepped over
    std::vector<float> currentRow; // rowWidth values each
    std::vector<float> workRow;
    std::vector<float> preparedRow;
    float lastTime = 0.0f; // [h] largest TIME seen while stepping
    int rowWidth = 0; // values per row
    uint32_t rowKey = 0; // combined (xor) with every word of a row when it is loaded
    std::array<int, kColumnCount> columnIndex; // position of each column id in a row; -1 = absent

    bool hasColumn(int columnId) const override;
    bool isOuter() const override { return true; }
    bool hasCurrentValues() const override { return started; }
    int startCalc(int startYear, int startMonth, int startDay, double startHour) override; // model
    int getNumberOfTimeSteps() override { return rowCount; }
    int setParameters(double p0, double p1, double p2, double p3, double p4, double p5) override;
    void getClimateData(double* pressure, double* temperatureOut, double* relHumidityOut) override; // model
    int getClimateDataExt(int kind, double azimuth, double inclination, double r1, double r2, int count,
        const int* which, double* values) override; // model
    SurfaceLoads::OrientedLoads getOrientedLoads(
        int kind, double azimuth, double inclination, double r1, double r2) override; // model
    int checkData() override { return afterReading(); }
    int readFile() override;
    double getHeight() const override { return height; }
    double getLongitude() const override { return longitude; }
    double getLatitude() const override { return latitude; }
    double getWindDirection() const override; // model
    double getRain() const override; // model
    const std::string& getFileName() const override { return fileName; }

    // Outdoor model (stepping, sun, surface loads).
    virtual double windFactor(double azimuth, double windDirectionRad);
    virtual double getTemperature();
    virtual double getRelHumidity();
    virtual double directRadiation(
        double azimuth, double sinBeta, double cosBeta, double viewFactor, int kind);
    virtual double diffuseRadiation(double viewFactor);
    virtual double reflectedRadiation(double reflectivity, double viewFactor);
    virtual double counterRadiation(double cloud, double viewFactor, double temperatureC);
    virtual double terrestrialEmission(double emissivity, double viewFactor, double temperatureC);
    virtual double reflectedCounterRadiation(
        double cloud, double longWaveReflectivity, double viewFactor, double temperatureC);
    virtual double drivingRain(double r1, double r2, double windFactorU);
    virtual double heatTransferCoefficient(double azimuth, double windFactorU, double sinBeta);
    // File reading and the row store.
    virtual bool readHeader(std::FILE* file);
    virtual void readData(std::FILE* file);
    virtual bool readContents(std::FILE* file);
    virtual int seekRow(int rows, int whence);
    virtual void readRow(bool fromPrepared);
    virtual int afterReading();
    // Ground temperatures (EPW only) and start location (model).
    virtual bool groundTemperature(int index, double* value);
    virtual bool groundTemperatureManualMonth(int index, double* value);
    virtual bool groundTemperatureDepths(int count, double* values);
    virtual int locateStart(int64_t dataStart);

    // Current values from currentRow (model), called at the end of readRow.
    void updateCurrentValues();
    // Sun position for the middle of the current row: the clock plus the row's remaining seconds minus
    // half a row (model).
    void updateSunPosition();
    // Sun position for the middle of the interval that the current values describe [s, climate calendar].
    void updateSunPosition(int64_t middleSeconds);

    // Pointer to the row that starts at a byte offset of the store (no range check: callers keep
    // the row store invariants).
    float* rowAt(int byteOffset) { return store.data() + byteOffset / 4; }
    int rowBytes() const { return rowWidth * 4; }
    // Value of a column in currentRow; the column must be present.
    float currentValue(int columnId) const { return currentRow[static_cast<size_t>(columnIndex[columnId])]; }

    // Site values with their checks: a non-finite value throws -35 height, -32 latitude,
    // -33 longitude, -34 time zone.
    void setHeight(double h);
    void setLatitude(double degrees);
    void setLongitude(double degrees);
    void setTimeZone(double hours);
    // The four header values of a station, checked in the order longitude, latitude, height, time zone;
    // longitude and time zone are stored only when they differ from the values held. A value that is no
    // number or lies outside its range (siteValueCode) refuses the file at `line`, the header line that
    // holds the values (0: a header without lines, faultyLine stays); `lines` gives one line for each value
    // (longitude, latitude, height, time zone) where they stand on lines of their own.
    void applyHeaderStation(double lon, double lat, double h, double zone, const std::array<int, 4>& lines);
    void applyHeaderStation(double lon, double lat, double h, double zone, int line)
    {
        applyHeaderStation(lon, lat, h, zone, { line, line, line, line });
    }
    // One site value read from a header line: refused as in applyHeaderStation, else stored.
    void setHeaderSite(SiteValue which, double v, int line);
    // Refuses the file at a line (faultyLine = line) with a code and what is wrong there.
    [[noreturn]] void refuseLine(int line, ClimateErrorCode code, const std::string& what);
    // Opens the climate's file for one reading (regular files only, never blocking). The first reading
    // takes note of the file's identity; a later one that finds another file there (renamed or written
    // over in between) is refused, so that header and rows always come from one file. Null with `code`
    // ClimateFileNotFound, ClimateFileTooLarge (errno EFBIG: past SORVANE_MAX_CLIMATE_FILE_BYTES) or
    // ClimateFileChanged.
    std::FILE* openOwnFile(int& code);

protected:
    std::optional<FileIdentity> m_fileIdentity; // of the file at its first reading
    void resetColumns() { columnIndex.fill(-1); }
    // The quantities of a file's data columns, in file order: kinds[i] is column i; all others absent.
    template <std::size_t count> void setColumnsInOrder(const int (&kinds)[count])
    {
        resetColumns();
        for (std::size_t i = 0; i < count; ++i)
            columnIndex[static_cast<size_t>(kinds[i])] = static_cast<int>(i);
    }
    // The quantities of a file's data columns as (column, quantity) pairs; all others absent.
    template <std::size_t count> void setColumnsAt(const int (&positions)[count][2])
    {
        resetColumns();
        for (const auto& pc : positions)
            columnIndex[static_cast<size_t>(pc[1])] = pc[0];
    }
    // A fresh row store layout of `width` values a row, sized for a year of hourly rows plus one.
    void startRowLayout(int width)
    {
        rowWidth = width;
        firstRowOffset = readOffset = 0;
        rowKey = 0;
        storeSize = 8761 * rowWidth * 4;
    }
    void allocateRowBuffers();
    // Row store growth: appends currentRow at readOffset (capacity doubles from 8760 rows). `line` is
    // where the row stands in the file; a value that is not a finite number ("nan", "inf", or a number
    // beyond the float range) is no data: the file is refused with -99 and faultyLine = line. Positions
    // from `packedFrom` on hold packed bytes rather than values and are not checked (-1: none).
    void beginRows();
    void appendCurrentRow(int line, int packedFrom = -1);
    void finishRows();
    // Refuses the file (-99) at `line` when a value read from it is not a finite number.
    void requireFinite(double value, int line);
    // Refuses the file at `line` when a value of the row `row` (laid out by columnIndex, values in the
    // row's units: °C, fraction, hPa, W/m²) lies outside the physical range of its quantity, with the
    // code that names the quantity (ClimateTemperatureOutOfRange ...). A wrong unit (pressure in Pa,
    // humidity in percent where a fraction belongs, temperature in kelvin) shows as such a value.
    void requireRowInRange(const float* row, size_t width, int line);

private:
    int m_capacityRows = 8760; // growth rule of the store
};

// A climate derived from an outdoor parent (indoor models), declared in Indoor.h. The parent is not
// owned; deleting a parent detaches the climates derived from it (Outer's destructor).
class Indoor;
