// SPDX-License-Identifier: MIT
// Climate and Outer: time-keeping fields, file reading steps, the row store, seeking and data checks.
#include "Climate.h"

#include "ClimateRegistry.h"
#include "ClimateText.h"
#include "IndoorFactory.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <locale>
#include <new>
#include <sstream>
#include <utility>

// Indexed by ColumnId, so the order must follow the enum exactly. The array size is fixed at
// kColumnCount (34): a name left out would leave a null pointer at the end, which the comparison
// in columnIdOfName must not meet.
const std::array<const char*, kColumnCount> kColumnNames = { "TA", "TBS", "TWS", "TGS", "TG05", "TG1", "HREL",
    "HRAT", "HWB", "HSP", "HWC", "ISGH", "ISDH", "ISDN", "ISD", "ISM", "ILAH", "ILTH", "ILM", "RN", "RM",
    "WD", "WS", "WV", "PSTA", "PMSL", "CI", "TIME", "RG", "IS", "X", "W", "IK", "IL" };

int columnIdOfName(const std::string& name)
{
    // Exact, case-sensitive match, tried in id order: "TWS" gives 2, "tws" gives -1.
    for (int i = 0; i < kColumnCount; ++i)
        if (name == kColumnNames[static_cast<size_t>(i)])
            return i;
    return -1;
}

// ---- Climate --------------------------------------------------------------------------------------

Climate::Climate() = default;
Climate::~Climate() = default;

// The base class answers true for any id, even one outside the enum; Outer overrides this with a
// lookup in its own column layout.
bool Climate::hasColumn(int) const
{
    return true;
}

// The base class ignores the six values and still returns 0, so the result does not tell whether a
// climate has taken them.
int Climate::setParameters(double, double, double, double, double, double)
{
    return 0;
}

double Climate::getHeight() const
{
    return 0.0;
}
double Climate::getLongitude() const
{
    return 0.0;
}
double Climate::getLatitude() const
{
    return 0.0;
}
double Climate::getWindDirection() const
{
    return 0.0;
}
double Climate::getRain() const
{
    return 0.0;
}

const std::string& Climate::getFileName() const
{
    // Static because the method returns a reference, which has to outlive the call.
    static const std::string notOuter = "not Outer";
    return notOuter;
}

// ---- Outer ----------------------------------------------------------------------------------------

Outer::Outer(std::string name)
    : fileName(std::move(name))
{
    // columnIndex has no initializer of its own, and 0 would be a valid position, so each id has
    // to be marked absent before a layout is set.
    columnIndex.fill(-1);
}

Outer::~Outer()
{
    DetachDerivedClimates(this); // no derived climate may reach a deleted parent
}

bool Outer::hasColumn(int columnId) const
{
    // The range is tested first because the id is used directly as an array index below.
    if (columnId < 0 || columnId >= kColumnCount)
        return false;
    return columnIndex[static_cast<size_t>(columnId)] >= 0;
}

// Stores the values as they come, without a range check. The parameter number is the set-up id
// noted at the fields in the header.
int Outer::setParameters(double p0, double p1, double p2, double p3, double p4, double p5)
{
    current.cloudIndex = p0;
    groundEmissivity = p1;
    groundShortWaveReflectivity = p2;
    groundLongWaveReflectivity = p3;
    humidityRatio = p4;
    temperatureShift = p5;
    return 0;
}

void Outer::setHeight(double h)
{
    // Height and station pressure are written by one call so that they stay in step; assigning
    // height directly would leave the old pressure in place.
    heightToPressure(h, &height, &current.stationPressure);
}

void Outer::setLatitude(double degrees)
{
    if (!std::isfinite(degrees))
        throw ClimateError(ClimateLatitudeNotFinite);
    latitude = degrees;
    // The factor is pi/180. Sine and cosine are kept next to the angle, so latitude must be
    // changed through this method or they go stale.
    sinLatitude = std::sin(degrees * 0.017453292519943295);
    cosLatitude = std::cos(degrees * 0.017453292519943295);
}

void Outer::setLongitude(double degrees)
{
    if (!std::isfinite(degrees))
        throw ClimateError(ClimateLongitudeNotFinite);
    longitude = degrees;
}

void Outer::setTimeZone(double hours)
{
    if (!std::isfinite(hours))
        throw ClimateError(ClimateTimeZoneNotFinite);
    timeZone = hours;
}

namespace {

struct SiteRange {
    double low;
    double high;
    ClimateErrorCode code;
    const char* name;
};

const SiteRange& siteRangeOf(SiteValue which)
{
    // Indexed by the numeric value of SiteValue: the rows must stay in the enum's order Height,
    // Latitude, Longitude, TimeZone.
    static constexpr SiteRange kRanges[] = {
        { -1000.0, 10000.0, ClimateHeightNotFinite, "height" }, // [m]
        { -90.0, 90.0, ClimateLatitudeNotFinite, "latitude" }, // [degrees]
        { -360.0, 360.0, ClimateLongitudeNotFinite, "longitude" }, // [degrees]
        { -12.0, 14.0, ClimateTimeZoneNotFinite, "time zone" }, // [h]
    };
    return kRanges[static_cast<size_t>(which)];
}

std::string numberText(double v)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point and leaves out digit grouping, whatever global
    // locale the program has set.
    text.imbue(std::locale::classic());
    text << v;
    return text.str();
}

} // namespace

int siteValueCode(SiteValue which, double v)
{
    const SiteRange& range = siteRangeOf(which);
    // NaN fails both comparisons and is refused. The isfinite test is there for minus infinity,
    // which would otherwise pass as "not given". So -1e10 is taken, while 91 as a latitude gives
    // the latitude code.
    const bool taken = (v >= range.low && v <= range.high) || (std::isfinite(v) && v <= kNotGiven);
    return taken ? 0 : int(range.code);
}

std::string siteValueProblem(SiteValue which, double v)
{
    const SiteRange& range = siteRangeOf(which);
    return std::string(range.name) + " " + numberText(v) + " outside " + numberText(range.low) + ".."
        + numberText(range.high);
}

void Outer::setHeaderSite(SiteValue which, double v, int line)
{
    // Refusal leaves by an exception on either path, so the switch below sees only values that
    // were taken.
    if (const int code = siteValueCode(which, v); code != 0) {
        if (line > 0)
            refuseLine(line, static_cast<ClimateErrorCode>(code), siteValueProblem(which, v));
        throw ClimateError(static_cast<ClimateErrorCode>(code), siteValueProblem(which, v));
    }
    switch (which) {
    case SiteValue::Height:
        setHeight(v);
        break;
    case SiteValue::Latitude:
        setLatitude(v);
        break;
    case SiteValue::Longitude:
        setLongitude(v);
        break;
    case SiteValue::TimeZone:
        setTimeZone(v);
        break;
    }
}

void Outer::applyHeaderStation(double lon, double lat, double h, double zone, const std::array<int, 4>& lines)
{
    const std::pair<SiteValue, double> values[] = { { SiteValue::Longitude, lon },
        { SiteValue::Latitude, lat }, { SiteValue::Height, h }, { SiteValue::TimeZone, zone } };
    // All four values are checked before the first is stored, so a refused header leaves the site
    // values as they were.
    for (size_t i = 0; i < std::size(values); ++i) {
        const auto& [which, v] = values[i];
        const int line = lines[i];
        if (const int code = siteValueCode(which, v); code != 0) {
            if (line > 0)
                refuseLine(line, static_cast<ClimateErrorCode>(code), siteValueProblem(which, v));
            throw ClimateError(static_cast<ClimateErrorCode>(code), siteValueProblem(which, v));
        }
    }
    // Direct assignment is enough here, since the loop has already refused non-finite values.
    // Latitude and height go through their setters because sine, cosine and pressure depend on
    // them.
    if (lon != longitude)
        longitude = lon;
    if (zone != timeZone)
        timeZone = zone;
    setLatitude(lat);
    setHeight(h);
}

bool Outer::readHeader(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long length = std::ftell(file);
    // The margin of 8 keeps storeSize + 3 in readContents from overflowing an int.
    if (length < 0 || length > INT32_MAX - 8)
        return false;
    std::rewind(file);
    storeSize = static_cast<int>(length);
    return true;
}

// Reads from byte 0 wherever the file position stands. The store must already cover storeSize
// bytes, which readContents sees to; a short read throws and ends up as an error code in readFile.
void Outer::readData(std::FILE* file)
{
    std::rewind(file);
    const size_t n = static_cast<size_t>(storeSize);
    if (n > 0 && std::fread(store.data(), 1, n, file) != n)
        throw ClimateError(ClimateUnspecifiedError);
}

bool Outer::readContents(std::FILE* file)
{
    if (!readHeader(file))
        return false;
    // storeSize is in bytes; the store holds whole floats (one more when the size is not a multiple).
    store.assign(static_cast<size_t>(storeSize + 3) / 4, 0.0f);
    readData(file);
    return true;
}

// Runs the virtual readContents and turns every exception into a code, so none thrown while
// reading escapes and the file is closed on each path. On success the result is that of the
// virtual afterReading.
int Outer::readFile()
{
    // Cleared before each reading, so that a line number from an earlier failure does not outlive
    // it; refuseLine sets it again.
    faultyLine = 0;
    int opened = ClimateOk;
    std::FILE* file = openOwnFile(opened);
    if (file == nullptr)
        return opened;
    int result = ClimateOk;
    std::string reason; // for the debug log
    try {
        if (!readContents(file)) {
            result = ClimateUnspecifiedError;
            reason = "not a file of this kind";
        }
    } catch (const ClimateError& e) {
        result = e.Code();
        reason = e.what();
    } catch (const std::bad_alloc&) {
        result = ClimateUnspecifiedError;
        reason = "out of memory";
    } catch (...) {
        result = ClimateUnspecifiedError;
        reason = "unexpected failure";
    }
    std::fclose(file);
    if (result != ClimateOk) {
        if (DebugLog::Instance().On())
            DebugLog::Instance().Write("readFile " + fileName + ": " + reason + "\n");
        // A file rejected half-way leaves no rows that a later start could step through.
        store.clear();
        rowCount = 0;
        storeSize = 0;
        firstRowOffset = 0;
        readOffset = 0;
        return result;
    }
    return afterReading();
}

std::FILE* Outer::openOwnFile(int& code)
{
    FileIdentity identity;
    std::FILE* file = OpenRegularFile(fileName, &identity);
    if (file == nullptr) {
        // A file past the bound is there: it is told apart from one that cannot be opened.
        code = errno == EFBIG ? ClimateFileTooLarge : ClimateFileNotFound;
        return nullptr;
    }
    // The file is closed here because the caller gets null and could not close it.
    if (m_fileIdentity && *m_fileIdentity != identity) {
        std::fclose(file);
        code = ClimateFileChanged;
        return nullptr;
    }
    m_fileIdentity = identity;
    code = ClimateOk;
    return file;
}

void Outer::allocateRowBuffers()
{
    // rowWidth must be set before this. appendCurrentRow copies a full row out of currentRow and
    // relies on the size given here.
    const size_t w = static_cast<size_t>(rowWidth);
    currentRow.assign(w, 0.0f);
    workRow.assign(w, 0.0f);
    preparedRow.assign(w, 0.0f);
}

// Starts the append sequence: the layout (rowWidth, firstRowOffset) comes first, then this call,
// then appendCurrentRow for each row, and finishRows at the end.
void Outer::beginRows()
{
    rowCount = 0;
    readOffset = firstRowOffset;
    // Replaces the full-year size set by startRowLayout; from here on storeSize grows with each
    // appended row and marks the end of real data.
    storeSize = firstRowOffset;
    m_capacityRows = 8760;
    const size_t needed = static_cast<size_t>(firstRowOffset / 4) + static_cast<size_t>(rowWidth);
    if (store.size() < needed)
        store.resize(needed, 0.0f);
}

void Outer::refuseLine(int line, ClimateErrorCode code, const std::string& what)
{
    // Set before the throw, and not touched by the clean-up in readFile, so the line is still
    // there for the caller after the error code comes back.
    faultyLine = line;
    throw ClimateError(code, "line " + std::to_string(line) + ": " + what);
}

void Outer::requireFinite(double value, int line)
{
    if (!std::isfinite(value))
        refuseLine(line, ClimateUnspecifiedError, "a value that is not a finite number");
}

namespace {

// The physical range of a row quantity. The limits leave room for every climate on earth and for
// laboratory conditions, and still catch a value in a wrong unit: air and surface temperatures
// -100..100 °C (kelvin lies above), relative humidity 0..1.1 (measured data reach a few percent
// over saturation; percent lies above), air pressure 500..1100 hPa (the highest stations and the
// deepest depressions lie inside; pascal lies above), short-wave irradiance -50..1500 W/m² (the
// solar constant is 1361 W/m²; pyranometers read a few W/m² below zero at night), long-wave
// -1200..1200 W/m² (a black body at 100 °C emits 1100 W/m²; upward terrestrial radiation may
// carry a minus sign).
struct ColumnRange {
    // A ColumnId, not a position in the row; requireRowInRange translates it through columnIndex.
    int column;
    double low;
    double high;
    ClimateErrorCode code;
    const char* quantity;
};

// Quantities without an entry here, such as wind, rain and TIME, are checked by appendCurrentRow
// for being finite only.
constexpr ColumnRange kColumnRanges[] = {
    { TA, -100.0, 100.0, ClimateTemperatureOutOfRange, "air temperature [C]" },
    { TBS, -100.0, 100.0, ClimateTemperatureOutOfRange, "surface temperature [C]" },
    { TWS, -100.0, 100.0, ClimateTemperatureOutOfRange, "surface temperature [C]" },
    { TGS, -100.0, 100.0, ClimateTemperatureOutOfRange, "ground surface temperature [C]" },
    { TG05, -100.0, 100.0, ClimateTemperatureOutOfRange, "ground temperature [C]" },
    { TG1, -100.0, 100.0, ClimateTemperatureOutOfRange, "ground temperature [C]" },
    { HREL, 0.0, 1.1, ClimateHumidityOutOfRange, "relative humidity [-]" },
    { PSTA, 500.0, 1100.0, ClimatePressureOutOfRange, "station pressure [hPa]" },
    { PMSL, 500.0, 1100.0, ClimatePressureOutOfRange, "sea-level pressure [hPa]" },
    { ISGH, -50.0, 1500.0, ClimateRadiationOutOfRange, "global radiation [W/m2]" },
    { ISDH, -50.0, 1500.0, ClimateRadiationOutOfRange, "direct radiation [W/m2]" },
    { ISDN, -50.0, 1500.0, ClimateRadiationOutOfRange, "direct normal radiation [W/m2]" },
    { ISD, -50.0, 1500.0, ClimateRadiationOutOfRange, "diffuse radiation [W/m2]" },
    { ISM, -50.0, 1500.0, ClimateRadiationOutOfRange, "short-wave radiation [W/m2]" },
    { ILAH, -1200.0, 1200.0, ClimateRadiationOutOfRange, "atmospheric long-wave radiation [W/m2]" },
    { ILTH, -1200.0, 1200.0, ClimateRadiationOutOfRange, "terrestrial long-wave radiation [W/m2]" },
    { ILM, -1200.0, 1200.0, ClimateRadiationOutOfRange, "long-wave radiation [W/m2]" },
};

} // namespace

void Outer::requireRowInRange(const float* row, size_t width, int line)
{
    for (const ColumnRange& range : kColumnRanges) {
        const int at = columnIndex[static_cast<size_t>(range.column)];
        // Skips columns the file does not have and those past the checked width. With PSTA at
        // position 3 and a width of 3, the pressure is not tested.
        if (at < 0 || static_cast<size_t>(at) >= width)
            continue;
        const double v = row[at];
        // Written as a negated "inside" test so that NaN is refused too.
        if (!(v >= range.low && v <= range.high))
            refuseLine(line, range.code,
                std::string(range.quantity) + " " + std::to_string(v) + " outside "
                    + std::to_string(range.low) + ".." + std::to_string(range.high));
    }
}

void Outer::appendCurrentRow(int line, int packedFrom)
{
    const size_t w = static_cast<size_t>(rowWidth);
    // With rowWidth 10 and packedFrom 7, positions 0 to 6 are checked; the packed bytes from 7 on
    // could look like NaN or absurd values when read as floats.
    const size_t checked = packedFrom >= 0 ? std::min(w, static_cast<size_t>(packedFrom)) : w;
    for (size_t p = 0; p < checked && p < currentRow.size(); ++p)
        requireFinite(currentRow[p], line);
    requireRowInRange(currentRow.data(), std::min(checked, currentRow.size()), line);
    // readOffset counts bytes while the store is indexed in floats, hence the division by 4.
    const size_t at = static_cast<size_t>(readOffset / 4);
    // Byte offsets of the store are 32-bit: a file with more rows than they can address is refused.
    if (int64_t(readOffset) + 2 * int64_t(rowWidth) * 4 > int64_t(INT32_MAX) - 64)
        throw ClimateError(ClimateUnspecifiedError);
    if (rowCount + 1 > m_capacityRows) {
        // Capacity doubles when exceeded; one spare row always follows the data.
        while (rowCount + 1 > m_capacityRows)
            m_capacityRows *= 2;
    }
    // For width 10, offset 0 and a store of one row from beginRows, the second row enlarges it to
    // 8761 * 10 = 87610 floats. Row 8761 doubles the capacity but still fits in the spare row; row
    // 8762 then resizes to 17521 * 10 = 175210.
    const size_t needed
        = static_cast<size_t>(firstRowOffset / 4) + (static_cast<size_t>(m_capacityRows) + 1) * w;
    if (at + w > store.size())
        store.resize(std::max(needed, at + 2 * w), 0.0f);
    if (w > 0)
        std::memcpy(store.data() + at, currentRow.data(), w * sizeof(float));
    readOffset += rowWidth * 4;
    storeSize = readOffset;
    ++rowCount;
}

void Outer::finishRows()
{
    // Trim to the rows read plus one spare row.
    const size_t w = static_cast<size_t>(rowWidth);
    // storeSize stays at the end of the last real row, so the spare row is allocated but lies
    // outside what seekRow can reach.
    store.resize(static_cast<size_t>(firstRowOffset / 4) + (static_cast<size_t>(rowCount) + 1) * w, 0.0f);
    store.shrink_to_fit();
    readOffset = firstRowOffset;
    endOfData = rowCount <= 1;
}

// Moves readOffset by whole rows, with whence as in fseek: 0 from the first row, 1 from the
// current row, 2 from the end. A failed seek leaves readOffset where it was; the row itself is
// loaded by readRow.
int Outer::seekRow(int rows, int whence)
{
    const int64_t span = int64_t(storeSize) - firstRowOffset;
    if (span <= 0)
        return ClimateUnspecifiedError;
    // The distance is taken modulo the data size, so it is always shorter than one full pass: with
    // 8760 rows, a move of 8761 counts as 1. The product is formed in 64 bits because it can
    // exceed an int.
    const int64_t d = (std::llabs(int64_t(rows)) * rowWidth * 4) % span;
    int64_t target = readOffset;
    switch (whence) {
    case 0:
        if (rows >= 0)
            target = firstRowOffset + d;
        else if (d == 0)
            target = firstRowOffset;
        else
            return ClimateSeekError;
        break;
    case 1:
        // With 3 rows of 8 bytes, one step from offset 8 gives 16, and 16 + 8 reaches 24, so
        // endOfData is set. The next step gives 24, which wraps to offset 0.
        if (rows >= 0) {
            target = readOffset + d;
            if (target >= storeSize) {
                // Past the last row: continue from the first row; the climate period ends here.
                target = firstRowOffset + (target - storeSize);
                // readRow takes the time step as the difference to lastTime, so it has to restart
                // from zero together with the rows.
                lastTime = 0.0f;
                endSeconds = currentSeconds;
            }
        } else {
            // Backward moves do not wrap: a target before the first row is caught by the range
            // check below.
            target = readOffset - d;
        }
        break;
    case 2:
        // Only negative moves make sense from the end: -1 gives the last row. Zero and whole
        // multiples of the data size are refused.
        if (rows < 0 && d != 0)
            target = storeSize - d;
        else
            return ClimateSeekError;
        break;
    default:
        // Any other whence moves nothing; it only tests whether a step of that size would reach
        // the end of the data.
        endOfData = readOffset + d >= storeSize;
        return 0;
    }
    if (target < firstRowOffset || target >= storeSize)
        return ClimateSeekError;
    readOffset = static_cast<int>(target);
    endOfData = target + d >= storeSize;
    return 0;
}

// Fills currentRow from the prepared means or from the store, derives timeStep from TIME and then
// refreshes the current values. An offset outside the data copies nothing.
void Outer::readRow(bool fromPrepared)
{
    const size_t w = static_cast<size_t>(rowWidth);
    if (currentRow.size() != w)
        currentRow.assign(w, 0.0f);
    if (fromPrepared) {
        if (preparedRow.size() == w && w > 0)
            std::memcpy(currentRow.data(), preparedRow.data(), w * sizeof(float));
    } else if (w > 0 && readOffset >= firstRowOffset && readOffset + rowBytes() <= storeSize) {
        std::memcpy(currentRow.data(), rowAt(readOffset), w * sizeof(float));
    }
    if (rowKey != 0) {
        // The key applies to the 32 bits of each float, not to its numeric value, hence the casts.
        // Only the copy in currentRow changes; the store keeps its words as they were read.
        for (float& v : currentRow)
            v = std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ rowKey);
    }
    if (hasColumn(TIME)) {
        const float t = currentValue(TIME);
        // With fewer than two rows there is no earlier time to subtract, so TIME itself is taken
        // as the step.
        if (rowCount < 2) {
            timeStep = t;
        } else {
            const double d = double(t) - double(lastTime);
            // 1/3600 h is one second. From lastTime 5 to 6 the step becomes 1 h; a TIME of 1 after
            // 5 gives -4, so the former step and lastTime both stay.
            if (d >= 1.0 / 3600.0)
                timeStep = d;
            if (t > lastTime)
                lastTime = t;
        }
        // A step below one second (or not a number) cannot be stepped through.
        if (!(timeStep >= 1.0 / 3600.0))
            timeStep = 1.0;
    }
    updateCurrentValues();
}

// Also serves as checkData, so it can run again without a new reading.
int Outer::afterReading()
{
    // The negated comparison also holds for a height that is NaN. Without a usable height the
    // standard value is set in place of one derived from it.
    if (!(height > kNotGiven))
        current.stationPressure = 101300.0;
    return 0;
}
