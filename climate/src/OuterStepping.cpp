// SPDX-License-Identifier: MIT
// Outdoor climate stepping: start date, locating the start row, row countdown, current values, value queries.
#include "ClimateReaders.h"
#include "OuterModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr int kDaysBeforeMonth[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
constexpr double kDegree = 0.017453292519943295; // [rad]
constexpr int64_t kAlwaysAcceptedStart = 63198144000; // 1 January 2004, 0:00, climate calendar [s]
constexpr int kMaxLocateRows = 17522; // two years of hourly rows

// Whole seconds of a step [h], truncated; false for a step that is not a number or beyond any calendar.
bool StepSeconds(double dtHours, int64_t* seconds)
{
    const double s = dtHours * 3600.0;
    if (!std::isfinite(s) || std::fabs(s) > 1e15) {
        return false;
    }
    *seconds = static_cast<int64_t>(s);
    return true;
}

// Seconds by which a start lies past its whole hour: the row of that hour is current, and is so for its
// remaining part only.
int SecondsPastHour(int64_t startSeconds)
{
    return static_cast<int>(((startSeconds % 3600) + 3600) % 3600);
}

// Seconds of one data row, rounded.
int RowSeconds(double timeStepHours)
{
    const double s = timeStepHours * 3600.0 + 0.5;
    if (!(s >= 1.0) || s > std::numeric_limits<int>::max() / 4) {
        return 3600; // readRow keeps timeStep at or above one second; a wild value falls back to an hour
    }
    return static_cast<int>(s);
}

} // namespace

namespace OuterModel {

int DayOfYear(int day, int month)
{
    if (month < 1 || month > 12) {
        return 0;
    }
    return day + kDaysBeforeMonth[month - 1];
}

} // namespace OuterModel

// ---- time keeping of every climate ------------------------------------------------------------------

int Climate::startCalc(int startYear, int startMonth, int startDay, double startHour)
{
    isFresh = true;
    year = startYear;
    month = startMonth;
    day = startDay;
    hour = startHour;
    int64_t seconds = 0;
    const int rc = dateToSeconds(startDay, startMonth, startYear, startHour, false, &seconds);
    if (rc != 0) {
        return rc;
    }
    currentSeconds = seconds;
    startSeconds = seconds;
    endSeconds = seconds + kClimateYearSeconds;
    dayOfYear = OuterModel::DayOfYear(day, month);
    // The hour of the year counts from 1 for the first hour of 1 January; at the start it is whole.
    hourOfYear = 24.0 * (dayOfYear - 1) + std::trunc(startHour) + 1.0;
    return 0;
}

int Climate::getNumberOfTimeSteps()
{
    return static_cast<int>(std::llround(double(endSeconds - startSeconds) / 3600.0));
}

int Climate::nextTimeStep(double dtHours, bool)
{
    if (isFresh) {
        // The first step after a start only ends the fresh state: the start time is the first time.
        isFresh = false;
        return 0;
    }
    int64_t step = 0;
    if (!StepSeconds(dtHours, &step)) {
        return ClimateInvalidDate;
    }
    const int64_t before = currentSeconds;
    currentSeconds += step;
    int d = 0, m = 0, y = 0;
    double h = 0.0;
    const int rc = secondsToDate(currentSeconds, false, &d, &m, &y, &h);
    if (rc != 0) {
        currentSeconds = before;
        return rc;
    }
    day = d;
    month = m;
    year = y;
    hour = h;
    dayOfYear = OuterModel::DayOfYear(day, month);
    hourOfYear = 24.0 * (dayOfYear - 1) + hour + 1.0;
    return 0;
}

// ---- outdoor climates -------------------------------------------------------------------------------

int Outer::startCalc(int startYear, int startMonth, int startDay, double startHour)
{
    // Until this start succeeds there are no current values to query.
    started = false;
    int rc = Climate::startCalc(startYear, startMonth, startDay, startHour);
    if (rc != 0) {
        return rc;
    }
    if (dataStartSeconds == kNotSetSeconds) {
        // Data without a date of their own begin on 1 January of the first start year.
        int64_t s = 0;
        if (dateToSeconds(1, 1, startYear, 0.0, false, &s) == 0) {
            dataStartSeconds = s;
        }
    }
    if (store.empty()) {
        // The first start reads the file; later starts reposition within the rows read.
        rc = readFile();
        if (rc != 0) {
            return rc;
        }
    }
    if (currentSeconds < dataStartSeconds && currentSeconds != kAlwaysAcceptedStart) {
        return ClimateStartBeforeData;
    }
    const int64_t span = int64_t(storeSize) - firstRowOffset;
    const int64_t rowBytes = int64_t(rowWidth) * 4;
    if (span <= 0 || rowBytes <= 0 || rowCount <= 0) {
        return ClimateUnspecifiedError;
    }
    // The search below may pass the end of the data; that is no end of the run.
    const int64_t keepEnd = endSeconds;
    const int r = locateStart(dataStartSeconds);
    endSeconds = keepEnd;
    const int64_t offset = int64_t(r) * rowBytes;
    if (offset < 0 && offset % span != 0) {
        return ClimateSeekError;
    }
    const int64_t within = ((offset % span) + span) % span;
    readOffset = static_cast<int>(firstRowOffset + within);
    // endOfData: the row now current is the last one.
    endOfData = readOffset + rowBytes >= storeSize;
    readRow(false);
    currentIsPrepared = false;
    // The site may have changed with the reading: compute the declination afresh.
    dayOfSunPosition = -1;
    updateSunPosition();
    rc = checkData();
    started = rc == 0;
    return rc;
}

int Outer::locateStart(int64_t dataStart)
{
    // Rows without a time of their own: count the whole hours from the data start to the start's hour.
    // Counted downwards (not towards zero), so that a start whole years before the data (the accepted
    // 1 January 2004) lands on a whole number of data spans and thus on the first row. A start within an
    // hour (12:30) stands in that hour's row, whose rest is what remains of it.
    const int rowSeconds = RowSeconds(timeStep);
    const int past = SecondsPastHour(startSeconds - dataStart);
    remainingSeconds = past < rowSeconds ? rowSeconds - past : rowSeconds;
    const double hours
        = std::floor((double(startSeconds - past) / 86400.0 - double(dataStart) / 86400.0) * 24.0 + 0.5);
    if (!(std::fabs(hours) < 2e9)) {
        return 0;
    }
    return static_cast<int>(hours);
}

int VBClimate::locateStart(int64_t dataStart)
{
    if (!hasColumn(TIME)) {
        return Outer::locateStart(dataStart);
    }
    // Hour of the year of the data start.
    int d = 0, m = 0, y = 0;
    double h = 0.0;
    if (secondsToDate(dataStart, false, &d, &m, &y, &h) != 0) {
        return Outer::locateStart(dataStart);
    }
    const double h0 = 24.0 * (OuterModel::DayOfYear(d, m) - 1) + std::trunc(h + 0.5) + 1.0;
    if (seekRow(0, 0) != 0) {
        return Outer::locateStart(dataStart);
    }
    double target = std::max(hourOfYear - h0, 0.0);
    double t = 0.0;
    double previous = -1.0;
    int index = -1;
    // The target counts whole hours (the hour of the year at a start is whole); a start within an hour
    // (12:30) stands in that hour's row for the rest of the row only, so that the row, the clock and the
    // sun (at the row's middle) stay together.
    const int past = SecondsPastHour(startSeconds);
    auto rowRest = [past](double rowHours) {
        const int rowSeconds = RowSeconds(rowHours);
        return past < rowSeconds ? rowSeconds - past : rowSeconds;
    };
    for (int loaded = 0; loaded < kMaxLocateRows; ++loaded) {
        if (target < t) {
            remainingSeconds = rowRest(t - previous);
            return index;
        }
        readRow(false);
        updateSunPosition();
        seekRow(1, 1);
        const double rowTime = currentValue(TIME);
        if (rowTime < t) {
            // The TIME column started again: a new pass through the data.
            target -= t;
        }
        previous = t;
        t = rowTime;
        ++index;
    }
    if (target < t) {
        remainingSeconds = rowRest(t - previous);
        return index;
    }
    // No row covers the start: fall back to counting hours.
    const int keep = remainingSeconds;
    const int r = Outer::locateStart(dataStart);
    remainingSeconds = keep;
    return r;
}

int VBClimate::startCalc(int startYear, int startMonth, int startDay, double startHour)
{
    return Outer::startCalc(startYear, startMonth, startDay, startHour);
}

int VBClimate::nextTimeStep(double dtHours, bool average)
{
    const bool first = isFresh;
    if (isFresh) {
        isFresh = false; // the first step after a start keeps the start time and the start row
    } else {
        const int rc = Climate::nextTimeStep(dtHours, average);
        if (rc != 0) {
            return rc;
        }
    }
    const bool moves = !first && dtHours >= 1.0 / 3600.0;
    const bool averages
        = average && dtHours >= 1.0 / 3600.0 && std::isfinite(dtHours) && rowCount > 0 && rowWidth > 0;
    int n = 0; // the step in whole seconds
    if (moves || averages) {
        int64_t n64 = 0;
        if (!StepSeconds(dtHours + 0.5 / 3600.0, &n64) || n64 > std::numeric_limits<int>::max() / 2) {
            return ClimateInvalidDate;
        }
        n = static_cast<int>(n64);
    }
    bool advanced = false;
    if (moves) {
        // Countdown of the current row: the clock has moved n seconds into it. The next row becomes
        // current when the clock has come closer to its start than one step, and at most half a row:
        // a step that divides the row length, or is a whole multiple of it, finds the row that begins at
        // the clock; steps of a whole number of seconds that do not divide the row (an hour in seven
        // steps of 514 s) change rows at the step nearest to the row's start.
        remainingSeconds -= n;
        for (int rows = 0; remainingSeconds < std::min(n, RowSeconds(timeStep) / 2) && rows <= rowCount;
             ++rows) {
            if (seekRow(1, 1) != 0) {
                return ClimateSeekError;
            }
            readRow(false);
            remainingSeconds += RowSeconds(timeStep);
            advanced = true;
        }
        if (remainingSeconds < std::min(n, RowSeconds(timeStep) / 2)) {
            remainingSeconds = RowSeconds(timeStep); // a step longer than the whole data: keep counting
        }
        if (advanced) {
            currentIsPrepared = false;
        }
    }
    if (!averages) {
        if (currentIsPrepared) {
            // The last step averaged: the row at the position is current again.
            readRow(false);
            currentIsPrepared = false;
            updateSunPosition();
        } else if (advanced) {
            updateSunPosition();
        }
        return 0;
    }
    averageInterval(n);
    return 0;
}

void VBClimate::averageInterval(int stepSeconds)
{
    // Interval averaging over the step that begins at the clock: the rows are taken as consecutive spans
    // of the data time step from the current row on (cyclically over the data), and weighted by the hours
    // they share with the interval t .. t + dt.
    const double rowHours = timeStep;
    const double dtHours = stepSeconds / 3600.0;
    // The clock in hours after the start of the current row (below 0 when the row became current shortly
    // before its start).
    const double a = rowHours - remainingSeconds / 3600.0;
    const double b = a + dtHours;
    const size_t w = static_cast<size_t>(rowWidth);
    const int64_t span = int64_t(storeSize) - firstRowOffset;
    auto decodedRow = [&](int k) {
        // The row k rows after the current one.
        const int64_t at
            = ((int64_t(readOffset) - firstRowOffset + int64_t(k) * rowBytes()) % span + span) % span;
        const float* row = rowAt(static_cast<int>(firstRowOffset + at));
        std::vector<float> decoded(row, row + w);
        if (rowKey != 0) {
            for (float& v : decoded) {
                v = std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ rowKey);
            }
        }
        return decoded;
    };
    std::vector<double> sum(w, 0.0);
    double windX = 0.0, windY = 0.0, directionSum = 0.0, speedSum = 0.0;
    const int firstRow = static_cast<int>(std::floor(a / rowHours));
    for (int k = firstRow; k * rowHours < b && k - firstRow <= rowCount * 4; ++k) {
        const double weight = std::min((k + 1) * rowHours, b) - std::max(k * rowHours, a); // [h]
        if (weight <= 0.0) {
            continue;
        }
        const std::vector<float> decoded = decodedRow(k);
        for (size_t c = 0; c < w; ++c) {
            sum[c] += decoded[c] * weight;
        }
        if (hasColumn(WD)) {
            const double direction = decoded[static_cast<size_t>(columnIndex[WD])] * kDegree;
            const int speedColumn = hasColumn(WV) ? WV : (hasColumn(WS) ? WS : -1);
            const double speed
                = speedColumn >= 0 ? decoded[static_cast<size_t>(columnIndex[speedColumn])] : 0.0;
            windX += std::cos(direction) * speed * weight;
            windY += std::sin(direction) * speed * weight;
            directionSum += decoded[static_cast<size_t>(columnIndex[WD])] * weight;
            speedSum += std::fabs(speed) * weight;
        }
    }
    // TIME of the mean row: the end of the interval on the data's time axis (the current row ends at its
    // own TIME).
    const double rowEndTime = hasColumn(TIME) ? decodedRow(0)[static_cast<size_t>(columnIndex[TIME])] : 0.0;
    preparedRow.assign(w, 0.0f);
    for (int c = 0; c < kColumnCount; ++c) {
        const int at = columnIndex[static_cast<size_t>(c)];
        if (at < 0) {
            continue;
        }
        double value = sum[static_cast<size_t>(at)] / dtHours;
        if (c == TIME) {
            value = rowEndTime - rowHours + b;
        } else if (c == WD) {
            // Wind as a vector: the mean direction of the summed vector, in 0..360 degrees.
            value = speedSum > 0.0 ? std::atan2(windY, windX) / kDegree : directionSum / dtHours;
            if (value < 0.0) {
                value += 360.0;
            }
        } else if ((c == WS || c == WV) && hasColumn(WD)) {
            value = std::hypot(windX, windY) / dtHours;
        }
        preparedRow[static_cast<size_t>(at)] = static_cast<float>(value);
    }
    if (rowKey != 0) {
        // readRow decodes what it loads; the prepared row is stored encoded like the store.
        for (float& v : preparedRow) {
            v = std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ rowKey);
        }
    }
    // The position stays on the row of the clock; the mean row is current until the next step. Its TIME
    // is no row length: the data time step and the stepping's record of TIME stay as they were.
    const float keepLastTime = lastTime;
    readRow(true);
    timeStep = rowHours;
    lastTime = keepLastTime;
    currentIsPrepared = true;
    // The sun of the interval: at its middle.
    updateSunPosition(currentSeconds + stepSeconds / 2);
}

void Outer::updateSunPosition()
{
    const int rowSeconds = RowSeconds(timeStep);
    updateSunPosition(currentSeconds + remainingSeconds - rowSeconds / 2);
}

// ---- current values -----------------------------------------------------------------------------------

void Outer::updateCurrentValues()
{
    if (currentRow.size() < static_cast<size_t>(rowWidth) || rowWidth <= 0) {
        return;
    }
    auto has = [this](int c) { return hasColumn(c) && size_t(columnIndex[size_t(c)]) < currentRow.size(); };
    auto value = [this](int c) { return double(currentValue(c)); };

    current.temperature = has(TA) ? value(TA) : 20.0;
    current.relHumidity = has(HREL) ? value(HREL) : 0.0;
    if (has(ISDH)) {
        current.directHorizontal = value(ISDH);
    }
    if (has(ISD)) {
        current.diffuseHorizontal = value(ISD);
        if (has(ISGH) && !has(ISDH)) {
            current.directHorizontal = value(ISGH) - value(ISD); // global minus diffuse
        }
    }
    if (has(ISM)) {
        current.surfaceShortWave = value(ISM);
    }
    if (has(ILAH)) {
        current.atmosphericLongWave = value(ILAH);
    }
    if (has(ILTH)) {
        current.terrestrialLongWave = value(ILTH);
    }
    if (has(ILM)) {
        current.surfaceLongWave = value(ILM);
    }
    current.rain = has(RN) ? value(RN) : 0.0;
    if (has(RM)) {
        current.measuredDrivingRain = value(RM);
    }
    if (has(WD)) {
        current.windDirection = value(WD) * kDegree;
    }
    // Either speed column stands in for the other.
    if (has(WS)) {
        current.windSpeed = value(WS);
        if (!has(WV)) {
            current.windVelocity = current.windSpeed;
        }
    }
    if (has(WV)) {
        current.windVelocity = value(WV);
        if (!has(WS)) {
            current.windSpeed = current.windVelocity;
        }
    }
    if (has(PSTA)) {
        current.stationPressure = value(PSTA) * 100.0; // [hPa] -> [Pa]
    } else if (has(PMSL) && height > kNotGiven) {
        if (auto* vb = dynamic_cast<VBClimate*>(this)) {
            current.stationPressure = vb->stationPressureFromSeaLevel(value(PMSL));
        }
    }
    if (has(CI)) {
        current.cloudIndex = value(CI);
    }
}

// ---- value queries ------------------------------------------------------------------------------------

bool VBClimate::getValue(int which, double* value)
{
    if (value == nullptr) {
        return false;
    }
    auto column = [this](int c, double* out) {
        if (!hasColumn(c) || size_t(columnIndex[size_t(c)]) >= currentRow.size()) {
            return false;
        }
        *out = currentValue(c);
        return true;
    };
    if (which >= 0 && which < kColumnCount) {
        if (column(which, value)) {
            return true;
        }
        if (which == WS || which == WV) {
            // A missing speed column answers the other one, or 0.
            if (!column(which == WS ? WV : WS, value)) {
                *value = 0.0;
            }
            return true;
        }
        return false;
    }
    switch (which) {
    case 129:
        *value = height;
        return true;
    case 130:
        *value = dayOfYear;
        return true;
    case 131:
        *value = hourOfYear;
        return true;
    case 132:
        *value = double(currentSeconds) / 86400.0;
        return true;
    case 133:
        *value = timeStep;
        return true;
    case 134:
        *value = timeZone;
        return true;
    case 135:
        *value = (endOfData || currentSeconds >= endSeconds) ? 1.0 : 0.0;
        return true;
    case 136:
        *value = (hasColumn(ILAH) || hasColumn(CI) || hasColumn(ILM)) ? 1.0 : 0.0;
        return true;
    case 137:
        *value = humidityRatio;
        return true;
    case 138:
        *value = latitude;
        return true;
    case 139:
        *value = longitude;
        return true;
    case 140:
        *value = temperatureShift;
        return true;
    case 141:
        *value = 0.0;
        return true;
    case 144:
        *value = std::asin(std::clamp(sinSunHeight, -1.0, 1.0));
        return true;
    case 145:
        *value = sunAzimuth;
        return true;
    case 146:
        *value = current.cloudIndex;
        return true;
    case 147:
        *value = (hasColumn(WD) && (hasColumn(WV) || hasColumn(WS))) ? 1.0 : 0.0;
        return true;
    default:
        return false;
    }
}

namespace {
// An entry index that the caller put into the value, truncated; -1 when it is no usable number.
int EntryIndex(double v)
{
    if (!std::isfinite(v) || v <= -1.0 || v >= 1e6) {
        return -1;
    }
    return static_cast<int>(v);
}
} // namespace

bool EPWClimate::getValue(int which, double* value)
{
    if (value == nullptr) {
        return false;
    }
    switch (which) {
    case 141:
        *value = groundTempCount;
        return true;
    case 142: {
        const int i = EntryIndex(*value);
        if (i < 0 || i >= groundTempCount || size_t(i) >= groundTemps.size()) {
            return false;
        }
        *value = groundTemps[size_t(i)].depth;
        return true;
    }
    case 143:
        return groundTemperature(EntryIndex(*value), value);
    case 148:
        return groundTemperatureManualMonth(EntryIndex(*value), value);
    default:
        return VAClimate::getValue(which, value);
    }
}

namespace {
bool GroundEntry(
    const std::vector<EpwGroundTemperature>& temps, int count, int index, int monthNumber, double* value)
{
    // The table is indexed by the month number (1 = January).
    if (index < 0 || index >= count || size_t(index) >= temps.size() || monthNumber < 1 || monthNumber > 12) {
        return false;
    }
    *value = temps[size_t(index)].monthly[size_t(monthNumber - 1)];
    return true;
}
} // namespace

// Only EPW files carry ground temperatures; every other outdoor climate has none.
bool Outer::groundTemperature(int, double*)
{
    return false;
}

bool Outer::groundTemperatureManualMonth(int, double*)
{
    return false;
}

bool Outer::groundTemperatureDepths(int, double*)
{
    return false;
}

bool EPWClimate::groundTemperature(int index, double* value)
{
    return value != nullptr && GroundEntry(groundTemps, groundTempCount, index, month, value);
}

bool EPWClimate::groundTemperatureManualMonth(int index, double* value)
{
    return value != nullptr && GroundEntry(groundTemps, groundTempCount, index, manualMonth, value);
}

bool EPWClimate::groundTemperatureDepths(int count, double* values)
{
    if (values == nullptr || count > groundTempCount || count > int(groundTemps.size())) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        values[i] = groundTemps[size_t(i)].depth;
    }
    return true;
}

bool QORClimate::getValue(int which, double* value)
{
    if (value == nullptr) {
        return false;
    }
    switch (which) {
    case 136:
        *value = 0.0;
        return true;
    case 141:
        *value = 3.0; // ground temperatures at the surface, 0.5 m and 1 m
        return true;
    case 142: {
        const int i = EntryIndex(*value);
        static constexpr double kDepths[3] = { 0.0, 0.5, 1.0 }; // [m]
        if (i >= 0 && i < 3) {
            *value = kDepths[i];
            return true;
        }
        return VAClimate::getValue(which, value);
    }
    case 143: {
        const int i = EntryIndex(*value);
        if (i < 0 || i > 2) {
            return false;
        }
        return VAClimate::getValue(TGS + i, value);
    }
    default:
        return VAClimate::getValue(which, value);
    }
}
