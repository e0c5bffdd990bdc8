// SPDX-License-Identifier: MIT
// Indoor climates derived from an outdoor parent: clock, parent series, running means and the four models.
#include "Indoor.h"

#include "IndoorFactory.h"
#include "Sorvane.h"
#include "SurfaceLoads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kIndoorPressure = 101300.0; // [Pa] pressure every indoor model reports
constexpr double kRadiansPerDay = 0.01721420632103996; // 2 pi / 365 [rad/d]
constexpr double kMolarMassRatio = 0.6219800221013629; // M_water / M_dry air [-]
constexpr int kDesignYearRows = 8760; // the ASHRAE design humidity works on one year of hours

// Head of the list of live indoor climates. A plain pointer: constant-initialised and never destroyed,
// so a parent deleted while the library's statics are torn down still finds a valid list.
Indoor* g_firstLive = nullptr;

int FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}

int Modulo(int64_t a, int n)
{
    const int64_t r = a % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// What collecting the series changes of a parent: its position, its current row and the values loaded
// from it. Saved before and put back after, so that the parent stands where its own start put it.
struct ParentState {
    int readOffset;
    bool endOfData;
    double timeStep;
    float lastTime;
    std::vector<float> currentRow;
    RowValues current;
};

ParentState Save(const Outer& p)
{
    return ParentState { p.readOffset, p.endOfData, p.timeStep, p.lastTime, p.currentRow, p.current };
}

void Restore(Outer& p, const ParentState& s)
{
    p.readOffset = s.readOffset;
    p.endOfData = s.endOfData;
    p.timeStep = s.timeStep;
    p.lastTime = s.lastTime;
    p.currentRow = s.currentRow;
    p.current = s.current;
}

// Puts the saved state back however the collection ends.
class ParentStateGuard {
public:
    explicit ParentStateGuard(Outer& p)
        : m_parent(p)
        , m_saved(Save(p))
    {
    }
    ~ParentStateGuard() { Restore(m_parent, m_saved); }
    ParentStateGuard(const ParentStateGuard&) = delete;
    ParentStateGuard& operator=(const ParentStateGuard&) = delete;

private:
    Outer& m_parent;
    ParentState m_saved;
};

// Centred running mean with window w over the values taken as a cycle (the export `average`).
void ReplaceByRunningMean(std::vector<double>& series, int w)
{
    const std::vector<double> in = series;
    average(in.data(), series.data(), static_cast<int>(series.size()), w);
}

bool IsFinite(const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

} // namespace

// ---- physics and tables ------------------------------------------------------------------------------

double SaturationVapourPressure(double t)
{
    return SurfaceLoads::SaturationPressure(t);
}

double VapourDensity(double t, double relHumidity)
{
    // nu = phi psat(T) / (Z(T) R_v (T + 273.15)) [kg/m³] * 1000 [g/kg], R_v = 461.51 J/(kg K); the factor
    // Z(T) corrects the ideal-gas law for moist air.
    const double z = t >= 0.0 ? 1.0 - ((0.1 * t + 1.0) * (0.1 * t + 1.0) + 4.0) * 0.0001
                              : 1.0 - 0.00002 * (0.1 * (t + 60.0) - 1.0) * (0.1 * (t + 60.0) - 1.0);
    return relHumidity * SaturationVapourPressure(t) / (z * 461.51 * (t + 273.15)) * 1000.0;
}

int compare(const double* a, const double* b)
{
    if (a[0] < b[0])
        return -1;
    if (a[0] > b[0])
        return 1;
    return 0;
}

double tableValue(const std::vector<TablePoint>& table, double x)
{
    if (table.empty())
        throw ClimateError(ClimateInvalidParameter); // the set-up refuses empty tables; never read past one
    // A look-up value that is not a number has no place in the table; every comparison below would be
    // false and the search would run past the last point.
    if (std::isnan(x))
        return std::numeric_limits<double>::quiet_NaN();
    // Constant beyond both ends.
    if (x <= table.front().x)
        return table.front().y;
    if (x >= table.back().x)
        return table.back().y;
    // k: the first point from index 1 on with x <= x_k; it exists because x < x_(count-1).
    const auto it = std::lower_bound(
        table.begin() + 1, table.end(), x, [](const TablePoint& p, double v) { return p.x < v; });
    const size_t k = static_cast<size_t>(it - table.begin());
    if (x >= table[k].x)
        return table[k].y;
    // Linear between the neighbours; x_(k-1) < x < x_k, so the difference is not 0.
    const TablePoint& a = table[k - 1];
    const TablePoint& b = table[k];
    return a.y + (b.y - a.y) / (b.x - a.x) * (x - a.x);
}

// ---- Indoor --------------------------------------------------------------------------------------------

Indoor::Indoor(Outer* parentClimate)
    : parent(parentClimate)
{
    m_nextLive = g_firstLive;
    if (g_firstLive != nullptr)
        g_firstLive->m_previousLive = this;
    g_firstLive = this;
}

Indoor::~Indoor()
{
    if (m_previousLive != nullptr)
        m_previousLive->m_nextLive = m_nextLive;
    else
        g_firstLive = m_nextLive;
    if (m_nextLive != nullptr)
        m_nextLive->m_previousLive = m_previousLive;
}

void DetachDerivedClimates(const Climate* deleted) noexcept
{
    for (Indoor* c = g_firstLive; c != nullptr; c = c->m_nextLive)
        if (c->parent != nullptr && c->parent == deleted)
            c->DetachParent();
}

int Indoor::RowsOfPass() const
{
    if (m_rows > 0)
        return m_rows;
    if (parent != nullptr && parent->rowCount > 0)
        return parent->rowCount;
    return 8760;
}

int Indoor::CurrentRow() const
{
    if (!HasSeries() || moistSeries.size() != tempSeries.size() || hourIndex < 0 || hourIndex >= m_rows)
        throw ClimateError(ClimateUndefinedValue);
    return hourIndex;
}

bool Indoor::getValue(int which, double* value)
{
    if (value == nullptr)
        return false;
    if ((which >= 11 && which <= 23) || which == 26) {
        // Radiation, rain and wind have no indoor value.
        *value = 0.0;
        return false;
    }
    switch (which) {
    case 131:
        *value = hourIndex;
        return true;
    case 132:
        *value = double(currentSeconds) / 86400.0;
        return true;
    case 133:
        *value = timeStep;
        return true;
    case 135: {
        // The end of the period: as many hours since the start as the parent has rows.
        const double hours = (double(currentSeconds) / 86400.0 - double(startSeconds) / 86400.0) * 24.0;
        *value = hours >= RowsOfPass() ? 1.0 : 0.0;
        return true;
    }
    case 136:
    case 147:
        *value = 0.0;
        return true;
    default:
        // Everything else is the parent's at its current position.
        if (parent == nullptr)
            return false;
        return parent->getValue(which, value);
    }
}

int Indoor::startCalc(int startYear, int startMonth, int startDay, double startHour)
{
    // A start rebuilds the series; until it succeeds there are none to read.
    m_rows = 0;
    m_started = false;
    const int rc = Climate::startCalc(startYear, startMonth, startDay, startHour);
    if (rc != 0)
        return rc;
    // Hour of the year counted from 0; replaced by the parent's row once the parent is started.
    hourIndex = static_cast<int>(std::trunc(hourOfYear - 0.5));
    if (parent == nullptr)
        return m_parentLost ? ClimateInvalidParent : ClimateUnspecifiedError;
    const int r = prepareFromParent(startYear, startMonth, startDay, startHour);
    if (r != 0)
        return r;
    hourIndex = Modulo(hourIndex, RowsOfPass());
    m_started = true;
    return 0;
}

int Indoor::getNumberOfTimeSteps()
{
    if (parent != nullptr)
        return parent->getNumberOfTimeSteps();
    if (m_rows > 0)
        return m_rows;
    return Climate::getNumberOfTimeSteps();
}

int Indoor::nextTimeStep(double dtHours, bool flag)
{
    int rc = 0;
    if (isFresh) {
        // The first step after a start ends the fresh state; the time and the row stay.
        isFresh = false;
    } else {
        const int64_t before = currentSeconds;
        rc = Climate::nextTimeStep(dtHours, flag);
        if (rc == 0) {
            // The row advances by the whole hours the clock passed: hour h -> h' moves by
            // floor(t'/3600) - floor(t/3600), also across the end of the climate year.
            const int64_t passed = int64_t(FloorDiv(currentSeconds, 3600)) - FloorDiv(before, 3600);
            const int n = RowsOfPass();
            hourIndex = Modulo(int64_t(hourIndex) + passed % n, n);
        }
    }
    if (std::isfinite(dtHours) && dtHours > 0.0)
        timeStep = dtHours;
    return rc;
}

int Indoor::getClimateDataExt(
    int, double, double, double, double, int count, const int* which, double* values)
{
    double pressure = 0.0, temperatureValue = 0.0, relHumidityValue = 0.0;
    getClimateData(&pressure, &temperatureValue, &relHumidityValue);
    if (which == nullptr || values == nullptr)
        return 0;
    for (int i = 0; i < count; ++i) {
        switch (which[i]) {
        case 0:
            values[i] = pressure;
            break;
        case 1:
            values[i] = temperatureValue;
            break;
        case 2:
            values[i] = relHumidityValue;
            break;
        default:
            values[i] = 0.0;
            break;
        }
    }
    return count;
}

int Indoor::checkData()
{
    return parent != nullptr ? parent->checkData() : 0;
}

int Indoor::prepareFromParent(int startYear, int startMonth, int startDay, double startHour)
{
    if (parent == nullptr)
        return m_parentLost ? ClimateInvalidParent : ClimateUnspecifiedError;
    m_rows = 0;
    const int rc = parent->startCalc(startYear, startMonth, startDay, startHour);
    if (rc != 0)
        return rc;
    Outer& p = *parent;
    const int n = p.rowCount;
    if (n <= 0 || p.rowBytes() <= 0)
        return ClimateUnspecifiedError;
    // The row the parent itself stands on at the start date.
    const int startRow = Modulo((int64_t(p.readOffset) - p.firstRowOffset) / p.rowBytes(), n);
    tempSeries.assign(static_cast<size_t>(n), 0.0);
    moistSeries.assign(static_cast<size_t>(n), 0.0);
    const int w = averagingWindow();
    double firstPressure = 0.0; // [Pa]
    const int collected = collectParentSeries(&firstPressure);
    if (collected != 0) {
        tempSeries.clear();
        moistSeries.clear();
        return collected;
    }
    // With fewer rows than the window the series stay as collected.
    if (w >= 1 && n >= w) {
        ReplaceByRunningMean(tempSeries, w);
        ReplaceByRunningMean(moistSeries, w);
    }
    m_rows = n;
    hourIndex = startRow;
    return 0;
}

int Indoor::collectParentSeries(double* pressure)
{
    if (parent == nullptr)
        return 0;
    Outer& p = *parent;
    const int n = p.rowCount;
    const int64_t rowBytes = p.rowBytes();
    // Every row read lies inside the row data; a store shorter than its row count is refused.
    if (n <= 0 || rowBytes <= 0 || int64_t(p.firstRowOffset) + int64_t(n) * rowBytes > int64_t(p.storeSize)
        || int64_t(p.storeSize) > int64_t(p.store.size()) * 4)
        return ClimateIndexOutOfBounds;
    tempSeries.resize(static_cast<size_t>(n), 0.0);
    moistSeries.resize(static_cast<size_t>(n), 0.0);
    ParentStateGuard guard(p);
    for (int i = 0; i < n; ++i) {
        // Row i of the data, loaded as the parent loads a row while stepping; its values as the parent
        // reports them (with its temperature shift and, for WET files, its column selection).
        p.readOffset = static_cast<int>(p.firstRowOffset + int64_t(i) * rowBytes);
        p.endOfData = i == n - 1;
        p.readRow(false);
        double rowPressure = 0.0, rowTemperature = 0.0, rowRelHumidity = 0.0;
        p.getClimateData(&rowPressure, &rowTemperature, &rowRelHumidity);
        if (i == 0 && pressure != nullptr)
            *pressure = rowPressure;
        tempSeries[static_cast<size_t>(i)] = rowTemperature;
        moistSeries[static_cast<size_t>(i)] = rowRelHumidity;
    }
    return 0;
}

// ---- WTA: sine curves ----------------------------------------------------------------------------------

WTA::WTA(Outer* parentClimate, int variant)
    : Indoor(parentClimate)
{
    // tempMean [°C], tempAmplitude [K], tempPeakDay, rhMean, rhAmplitude, rhPeakDay
    static constexpr double kPresets[4][6] = {
        { 21, 1, 154, 0.45, 0.15, 228 },
        { 21, 1, 154, 0.5, 0.1, 228 },
        { 21, 1, 154, 0.55, 0.05, 228 },
        { 9, 9, 196, 0.8, 0.08, 349 },
    };
    if (variant < 0 || variant > 4)
        throw ClimateError(ClimateInvalidMoistureLoad);
    const double* v = kPresets[variant == 4 ? 0 : variant];
    tempMean = v[0];
    tempAmplitude = v[1];
    tempPeakDay = v[2];
    rhMean = v[3];
    rhAmplitude = v[4];
    rhPeakDay = v[5];
}

int WTA::setParameters(double p0, double p1, double p2, double p3, double p4, double p5)
{
    rhMean = p0;
    rhAmplitude = p1;
    rhPeakDay = p2;
    tempMean = p3;
    tempAmplitude = p4;
    tempPeakDay = p5;
    return 0;
}

int WTA::startCalc(int startYear, int startMonth, int startDay, double startHour)
{
    // The parent is started so that its row count is known; its result does not matter to the curves.
    m_started = false;
    if (parent != nullptr)
        (void)parent->startCalc(startYear, startMonth, startDay, startHour);
    const int rc = Climate::startCalc(startYear, startMonth, startDay, startHour);
    if (rc != 0)
        return rc;
    hourIndex = static_cast<int>(std::trunc(hourOfYear)) - 1;
    m_started = true;
    return 0;
}

int WTA::getNumberOfTimeSteps()
{
    if (parent != nullptr) {
        const int n = parent->getNumberOfTimeSteps();
        if (n > 0)
            return n;
    }
    return Climate::getNumberOfTimeSteps();
}

int WTA::nextTimeStep(double dtHours, bool flag)
{
    const int rc = Climate::nextTimeStep(dtHours, flag);
    if (rc == 0)
        hourIndex = static_cast<int>(std::trunc(hourOfYear)) - 1; // hour of the year counted from 0
    return rc;
}

void WTA::getClimateData(double* pressure, double* temperatureOut, double* relHumidityOut)
{
    // T = Tm + Ta cos(2 pi (d - dT) / 365), phi = phim + phia cos(2 pi (d - dphi) / 365), d = hour of year
    // / 24.
    const double d = hourOfYear / 24.0;
    if (pressure != nullptr)
        *pressure = kIndoorPressure;
    if (temperatureOut != nullptr)
        *temperatureOut = tempMean + tempAmplitude * std::cos((d - tempPeakDay) * kRadiansPerDay);
    if (relHumidityOut != nullptr)
        *relHumidityOut
            = std::clamp(rhMean + rhAmplitude * std::cos((d - rhPeakDay) * kRadiansPerDay), 0.0, 1.0);
}

// ---- TC89: EN 15026 ------------------------------------------------------------------------------------

TC89::TC89(Outer* parentClimate, int variant)
    : Indoor(parentClimate)
{
    // Relative humidity 30 % (40 %) at a mean outdoor temperature of -10 °C up to 60 % (70 %) at 20 °C;
    // temperature 20 °C up to 10 °C outdoors, 25 °C from 20 °C on.
    static constexpr double kNormalMoisture[4] = { -10, 0.3, 20, 0.6 };
    static constexpr double kHighMoisture[4] = { -10, 0.4, 20, 0.7 };
    static constexpr double kTemperature[4] = { 10, 20, 20, 25 };
    if (variant != 1 && variant != 2 && variant != 4)
        throw ClimateError(ClimateInvalidMoistureLoad);
    setFixedTables(variant == 2 ? kHighMoisture : kNormalMoisture, 2, kTemperature);
}

int TC89::setFixedTables(const double first[4], int m, const double* second)
{
    return setTables(2, first, m, second);
}

int TC89::setTables(int n, const double* first, int m, const double* second)
{
    // A table needs a point to look up, and only numbers can be ordered.
    if (n < 1 || m < 1 || first == nullptr || second == nullptr || !IsFinite(first, 2 * n)
        || !IsFinite(second, 2 * m))
        throw ClimateError(ClimateInvalidParameter);
    auto build = [](int count, const double* xy) {
        std::vector<TablePoint> table;
        table.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            table.push_back(TablePoint { xy[2 * i], xy[2 * i + 1] });
        std::stable_sort(table.begin(), table.end(), [](const TablePoint& a, const TablePoint& b) {
            const double pa[2] = { a.x, a.y };
            const double pb[2] = { b.x, b.y };
            return compare(pa, pb) < 0;
        });
        return table;
    };
    moistureTable = build(n, first);
    temperatureTable = build(m, second);
    return 0;
}

void TC89::getClimateData(double* pressure, double* temperatureOut, double* relHumidityOut)
{
    const double x = tempSeries[static_cast<size_t>(CurrentRow())]; // 24-hour mean outdoor temperature [°C]
    if (pressure != nullptr)
        *pressure = kIndoorPressure;
    if (relHumidityOut != nullptr)
        *relHumidityOut = std::clamp(tableValue(moistureTable, x), 0.1, 0.9);
    if (temperatureOut != nullptr)
        *temperatureOut = tableValue(temperatureTable, x);
}

// ---- CEN: EN 13788 humidity classes --------------------------------------------------------------------

CEN::CEN(Outer* parentClimate, int humidityClass, double indoorTemperature)
    : TC89(parentClimate, NoPresetTables {})
{
    if (humidityClass < 0 || humidityClass > 4)
        throw ClimateError(ClimateInvalidHumidityClass);
    if (!std::isfinite(indoorTemperature))
        throw ClimateError(ClimateInvalidParameter);
    // Vapour excess 2, 4, 6 or 8 g/m³ at mean outdoor temperatures up to 0 °C, falling to 0 at 20 °C.
    const double excess = 2.0 * ((humidityClass == 4 ? 0 : humidityClass) + 1); // [g/m³]
    moistureTable = { TablePoint { 0.0, excess }, TablePoint { 20.0, 0.0 } };
    temperatureTable = { TablePoint { 0.0, indoorTemperature } };
}

void CEN::getClimateData(double* pressure, double* temperatureOut, double* relHumidityOut)
{
    // nu_i = nu_e(Te, phi_e) + excess(Te); phi_i = nu_i / nu_sat(Ti), with the 730-hour means Te, phi_e.
    const size_t row = static_cast<size_t>(CurrentRow());
    const double te = tempSeries[row];
    const double phiE = moistSeries[row];
    const double ti = tableValue(temperatureTable, te);
    const double nuI = tableValue(moistureTable, te) + VapourDensity(te, phiE);
    if (pressure != nullptr)
        *pressure = kIndoorPressure;
    if (temperatureOut != nullptr)
        *temperatureOut = ti;
    if (relHumidityOut != nullptr)
        *relHumidityOut = std::clamp(nuI / VapourDensity(ti, 1.0), 0.1, 0.9);
}

// ---- Ashrae160P: ASHRAE 160 simplified method ----------------------------------------------------------

Ashrae160P::Ashrae160P(Outer* parentClimate, int airConditioning, double offset, double heatingSetPoint,
    double coolingSetPoint, double dehumidificationSetPoint, double excess)
    : Indoor(parentClimate)
    , minTemperature(heatingSetPoint)
    , maxTemperature(coolingSetPoint)
    , maxRelHumidity(dehumidificationSetPoint)
    , temperatureOffset(offset)
    , mode(airConditioning)
    , vapourPressureExcess(excess)
{
    if (parentClimate == nullptr)
        throw ClimateError(ClimateInvalidParent);
    // The model takes the outdoor temperature as it stands in the data.
    parentClimate->temperatureShift = 0.0;
}

int Ashrae160P::collectParentSeries(double* pressure)
{
    if (parent == nullptr)
        return 0;
    Outer& p = *parent;
    const bool needsDesignRatio = p.humidityRatio == -1.0;
    // The design humidity ratio reads one whole year of hours.
    if (needsDesignRatio && p.rowCount < kDesignYearRows)
        return ClimateIndexOutOfBounds;
    const double stationPressure = p.current.stationPressure; // [Pa] at the start row
    const double savedShift = p.temperatureShift;
    p.temperatureShift = 0.0;
    double firstPressure = 0.0; // [Pa] of the first row
    const int rc = Indoor::collectParentSeries(&firstPressure);
    p.temperatureShift = savedShift;
    if (rc != 0)
        return rc;
    if (pressure != nullptr)
        *pressure = firstPressure;

    if (needsDesignRatio) {
        // Design condition: To = the temperature exceeded in about 1 % of the hours of the year; phi_d = the
        // mean relative humidity of the hours within t of To (t doubled from 0.1 K until more than 10 hours
        // are found or t exceeds 5 K); W = 0.62198 pw / (P - pw) with pw = phi_d psat(To).
        std::vector<double> sorted(tempSeries.begin(), tempSeries.begin() + kDesignYearRows);
        std::sort(sorted.begin(), sorted.end());
        const double to = (sorted[8671] + sorted[8672]) / 2.0;
        double t = 0.05;
        int found = 0;
        double sum = 0.0;
        do {
            t *= 2.0;
            found = 0;
            sum = 0.0;
            for (int j = 0; j < kDesignYearRows; ++j) {
                if (std::fabs(to - tempSeries[static_cast<size_t>(j)]) < t) {
                    ++found;
                    sum += moistSeries[static_cast<size_t>(j)];
                }
            }
        } while (found <= 10 && t <= 5.0);
        const double phiD = found > 0 ? sum / found : 0.4;
        const double pw = SaturationVapourPressure(to) * phiD;
        p.humidityRatio = kMolarMassRatio * pw / (stationPressure - pw);
    }

    if (mode == 1 || mode == 2) {
        // While cooling the indoor air holds the humidity ratio g = 0.4 W + 0.004:
        // pv = P1 / (0.62198 / g + 1), phi = pv / psat(Tcool).
        const double g = 0.4 * p.humidityRatio + 0.004;
        const double pv = g > 0.0 ? firstPressure / (kMolarMassRatio / g + 1.0) : 0.0;
        coolingRelHumidity = pv / SaturationVapourPressure(maxTemperature);
    } else {
        coolingRelHumidity = 0.0;
    }

    // The moisture series becomes the outdoor vapour pressure pv = phi psat(T) [Pa].
    for (size_t i = 0; i < tempSeries.size(); ++i)
        moistSeries[i] = SaturationVapourPressure(tempSeries[i]) * moistSeries[i];
    return 0;
}

void Ashrae160P::getClimateData(double* pressure, double* temperatureOut, double* relHumidityOut)
{
    const size_t row = static_cast<size_t>(CurrentRow());
    // T = 24-hour mean outdoor temperature + offset, not below the heating set point.
    const double t = std::max(tempSeries[row] + temperatureOffset, minTemperature);
    double indoorTemperature = t;
    double phi = 0.0;
    if (t > maxTemperature && (mode == 1 || mode == 2)) {
        indoorTemperature = maxTemperature;
        phi = coolingRelHumidity;
    } else {
        // phi = (24-hour mean outdoor vapour pressure + excess) / psat(T)
        phi = (moistSeries[row] + vapourPressureExcess) / SaturationVapourPressure(t);
    }
    if (mode == 2)
        phi = std::min(phi, maxRelHumidity);
    if (pressure != nullptr)
        *pressure = kIndoorPressure;
    if (temperatureOut != nullptr)
        *temperatureOut = indoorTemperature;
    if (relHumidityOut != nullptr)
        *relHumidityOut = std::clamp(phi, 0.1, 0.7);
}

// ---- constructors for setClimateDerivated ----------------------------------------------------------------

std::unique_ptr<Climate> CreateWTA(Outer* parent, int variant)
{
    return std::make_unique<WTA>(parent, variant);
}

std::unique_ptr<Climate> CreateTC89(Outer* parent, int variant)
{
    return std::make_unique<TC89>(parent, variant);
}

void SetTC89Tables(Climate& tc89, int n, const double* first, int m, const double* second)
{
    auto* model = dynamic_cast<TC89*>(&tc89);
    if (model == nullptr)
        throw ClimateError(ClimateUnspecifiedError);
    model->setTables(n, first, m, second);
}

std::unique_ptr<Climate> CreateCEN(Outer* parent, int variant, double p1)
{
    return std::make_unique<CEN>(parent, variant, p1);
}

void SetCENTables(Climate& cen, int n, const double* pairs, double p1)
{
    auto* model = dynamic_cast<CEN*>(&cen);
    if (model == nullptr)
        throw ClimateError(ClimateUnspecifiedError);
    const double indoorTemperature[2] = { 0.0, p1 };
    model->setTables(n, pairs, 1, indoorTemperature);
}

std::unique_ptr<Climate> CreateAshrae160P(
    Outer* parent, int variant, double p1, double p2, double p3, double p4, double p5)
{
    return std::make_unique<Ashrae160P>(parent, variant, p1, p2, p3, p4, p5);
}
